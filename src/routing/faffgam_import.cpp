// FAFFGAM's import of an article's standard routing: the panel, its list of the manufactured
// articles that have a routing, and the lines appended to the routing grid.
#include "routing/faffgam.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "routing/gamme.h"
#include "ui/listops.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace routing {

using core::TRAD;

namespace {

const QString kAliasPlanning = QStringLiteral("gamplan");

} // namespace

void FAFFGAM::construireImport()
{
    FRM_Import = forms::named<forms::PictureBox>(this, QStringLiteral("FRM_Import"));
    FRM_Import->setWindowTitle(QStringLiteral("Importer une gamme"));
    auto *v = new QVBoxLayout(FRM_Import);
    v->addWidget(new QLabel(QStringLiteral("Importer une gamme"), FRM_Import));
    DBG_TARTI_F = forms::named<forms::DataGrid>(FRM_Import, QStringLiteral("DBG_TARTI_F"));
    DBG_TARTI_F->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Article")},
                             {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé")}});
    DBG_TARTI_F->setDataSource(DBD_TARTI_F);
    v->addWidget(DBG_TARTI_F, 1);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("Code article"), FRM_Import));
    CTX_CODARTF = forms::named<forms::TextBox>(FRM_Import, QStringLiteral("CTX_CODARTF"));
    ligne->addWidget(CTX_CODARTF);
    ligne->addWidget(new QLabel(QStringLiteral("Qté"), FRM_Import));
    CTX_QTEF = forms::named<forms::TextBox>(FRM_Import, QStringLiteral("CTX_QTEF"));
    CTX_QTEF->setText(QStringLiteral("1"));
    ligne->addWidget(CTX_QTEF);
    Cmd_OKImport = forms::namedButton(FRM_Import, "Cmd_OKImport", QStringLiteral("Importer"),
                                      QStringLiteral("Importer la gamme sélectionnée"));
    Cmd_FermerImport = forms::namedButton(FRM_Import, "Cmd_FermerImport", QStringLiteral("&Fermer"),
                                          QStringLiteral("Fermer la fenêtre"));
    ligne->addStretch();
    ligne->addWidget(Cmd_OKImport);
    ligne->addWidget(Cmd_FermerImport);
    v->addLayout(ligne);
    FRM_Import->setVisible(false);

    connect(Cmd_OKImport, &QPushButton::clicked, this, &FAFFGAM::Cmd_OKImport_Click);
    connect(Cmd_FermerImport, &QPushButton::clicked, this, &FAFFGAM::Cmd_FermerImport_Click);
    connect(DBG_TARTI_F, &forms::GridBase::keyDown, this,
            [this](int *k, Qt::KeyboardModifiers) { DBG_TARTI_F_KeyDown(k); });
    connect(DBG_TARTI_F, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_TARTI_F_Choix();
    });
    // A single click chooses the routing clicked too, the focus left on the list.
    connect(DBG_TARTI_F, &forms::GridBase::cellClicked, this, [this](int row, int) {
        if (row >= 1)
            CTX_CODARTF->setText(DBG_TARTI_F->cellText(row, 1));
    });
    CTX_CODARTF->installEventFilter(this);
}

bool FAFFGAM::filtreImport(QObject *watched, QEvent *event)
{
    if (watched != CTX_CODARTF)
        return true;
    if (event->type() == QEvent::FocusIn) {
        CTX_CODARTF->selectAll();
    } else if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            CTX_CODARTF_KeyPress_Enter();
            return false;
        }
        if (k == Qt::Key_Escape) {
            Cmd_FermerImport_Click();
            return false;
        }
    }
    return true;
}

void FAFFGAM::Cmd_Import_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    core::Context &c = core::ctx();
    if (c.Rep_Stock.isEmpty() || !c.Db_Stock || !planning())
        return;
    piege("cmd_import_click", [&] {
        if (DBD_TARTI_F->recordSource().isEmpty()) {
            // The list joins the stock articles to the planning's routings: the planning file is
            // reached from the stock database for the window's life.
            if (!m_attaches)
                m_attaches = std::make_unique<db::Attachments>(*c.Db_Stock);
            if (m_prefixePlanning.isEmpty())
                m_prefixePlanning = m_attaches->attach(*c.Db_Planning, kAliasPlanning);
            DBD_TARTI_F->setDatabase(c.Db_Stock.get());
            DBD_TARTI_F->setRecordSource(sourceArticlesGamme(m_prefixePlanning));
            DBD_TARTI_F->refresh();
        }
        FRM_Import->move(0, 0);
        FRM_Import->raise();
        FRM_Import->setVisible(true);
        QApplication::processEvents();
        DBG_TARTI_F->setFocus();
    });
}

void FAFFGAM::DBG_TARTI_F_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_TARTI_F_Choix();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_FermerImport_Click();
    }
}

void FAFFGAM::DBG_TARTI_F_Choix()
{
    if (!DBD_TARTI_F->hasRecord())
        return;
    CTX_CODARTF->setText(DBD_TARTI_F->value(QStringLiteral("TARTI_Codart")).toString());
    CTX_CODARTF->setFocus();
}

void FAFFGAM::CTX_CODARTF_KeyPress_Enter()
{
    piege("ctx_codartf_keypress", [&] {
        db::Recordset *rs = DBD_TARTI_F->recordset();
        const QString code = CTX_CODARTF->text();
        if (!rs || (rs->bof() && rs->eof())) {
            Cmd_OKImport->setFocus();
            return;
        }
        // The first article of the list at or after the code typed.
        const db::Bookmark avant = DBD_TARTI_F->hasRecord() ? rs->bookmark() : db::Bookmark();
        db::Bookmark trouve;
        if (rs->findFirst(QStringLiteral("TARTI_Codart >= ?"), {code}))
            trouve = rs->bookmark();
        if (!avant.isEmpty())
            rs->setBookmark(avant);
        if (!trouve.isEmpty())
            ui::allerAuTrouve(DBG_TARTI_F, DBD_TARTI_F, avant, trouve);
        if (DBD_TARTI_F->hasRecord() &&
            DBD_TARTI_F->value(QStringLiteral("TARTI_Codart")).toString().compare(code, Qt::CaseInsensitive) == 0)
            Cmd_OKImport->setFocus();
        else
            DBG_TARTI_F->setFocus();
    });
}

void FAFFGAM::Cmd_OKImport_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    core::Context &c = core::ctx();
    if (!planning())
        return;
    piege("cmd_okimport_click", [&] {
        const QString code = CTX_CODARTF->text();
        const QList<OperationStandard> operations = gammeStandard(*c.Db_Planning, code);
        if (operations.isEmpty()) {
            CTX_CODARTF->setFocus();
            forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                              TRAD(QStringLiteral("> n'a pas de gamme.")));
            return;
        }
        if (CTX_QTEF->text().isEmpty())
            CTX_QTEF->setText(QStringLiteral("1"));
        const std::optional<qint16> quantite = quantiteImport(CTX_QTEF->text());
        if (!quantite) {
            forms::messageBox(TRAD(QStringLiteral("Quantité incorrecte")));
            CTX_QTEF->setFocus();
            return;
        }
        const QList<LigneImportee> lignes = lignesImportees(*c.Db_Planning, operations, m_qteFab, *quantite);
        // An empty last line takes the first operation; otherwise the lines follow the last one.
        int row = DBG_GAM->maxRows();
        while (row >= 1 && DBG_GAM->rowRemoved(row))
            --row;
        if (row < 1 || !cell(row, COL_SECTION).isEmpty()) {
            ajouterLigneVide();
            row = DBG_GAM->maxRows();
        }
        for (const LigneImportee &l : lignes) {
            DBG_GAM->setCellValue(row, COL_SECTION, l.section);
            DBG_GAM->setCellValue(row, COL_LIBELLE, l.libelle);
            DBG_GAM->setCellValue(row, COL_HEURES, l.heures);
            DBG_GAM->setCellValue(row, COL_NUMAFF, m_numAff);
            DBG_GAM->setCellValue(row, COL_STT, l.sousTraitant);
            for (int col : {COL_AFFECTE, COL_PRIX, COL_JOURS, COL_CDEOK, COL_ORDRE})
                DBG_GAM->clearCell(row, col);
            if (!l.prix.isNull())
                DBG_GAM->setCellValue(row, COL_PRIX, l.prix);
            marquer(row);
            ajouterLigneVide();
            row = DBG_GAM->maxRows();
        }
        Cmd_FermerImport_Click();
    });
}

void FAFFGAM::Cmd_FermerImport_Click()
{
    CTX_CODARTF->clear();
    CTX_QTEF->clear();
    FRM_Import->lower();
    FRM_Import->setVisible(false);
}

} // namespace routing
