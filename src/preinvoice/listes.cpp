// The pick lists of the pre-invoice's line grid: articles, workshop sections (for the lines and
// for the adjustment to the quote), imputations and VAT codes. A list is hidden, shown in front
// with the focus, or left behind the sheet's controls once it lost the focus or Escape was pressed.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "stock/ouvrestock.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace preinvoice {

namespace {
using forms::named;

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

bool dans(const QWidget *w, const QWidget *zone)
{
    return w && (w == zone || zone->isAncestorOf(w));
}

// A caption above the panel's grid.
void titre(forms::PictureBox *panneau, const char *texte)
{
    static_cast<QVBoxLayout *>(panneau->layout())
        ->insertWidget(0, new QLabel(QString::fromUtf8(texte), panneau));
}

QPushButton *fermer(forms::PictureBox *panneau, const char *name, QHBoxLayout *rangee = nullptr)
{
    QPushButton *b = forms::namedButton(panneau, name, "&Fermer", "Fermer la fenêtre");
    if (!rangee) {
        rangee = new QHBoxLayout;
        static_cast<QVBoxLayout *>(panneau->layout())->addLayout(rangee);
    }
    rangee->addWidget(b);
    return b;
}

void derriere(QWidget *panneau)
{
    panneau->lower();
}

void cacher(QWidget *panneau)
{
    panneau->lower();
    panneau->hide();
}
} // namespace

void FPREFACT::creerListes(QWidget *fiche)
{
    auto *arti = static_cast<forms::DataGrid *>(DBG_ListeArti);
    auto *sec = static_cast<forms::DataGrid *>(DBG_ListeSec);
    FRM1_ListeSec2 = named<forms::PictureBox>(fiche, QStringLiteral("FRM1_ListeSec2"));
    new QVBoxLayout(FRM1_ListeSec2);
    FRM1_ListeSec2->hide();
    DBG_ListeSec2 = named<forms::DataGrid>(FRM1_ListeSec2, QStringLiteral("DBG_ListeSec2"));
    DBG_ListeSec2->setDataSource(DBD_TSEC);
    FRM1_ListeSec2->layout()->addWidget(DBG_ListeSec2);

    titre(FRM1_ListeArti, "Liste des articles");
    titre(FRM1_ListeTVA, "Codes TVA");
    auto *rangee = new QHBoxLayout;
    const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(FRM1_ListeArti, "Cmd_Op_ListeArti", rangee);
    for (int i = 0; i < 4; ++i) {
        m_opListeArti[i] = ops.at(i);
        connect(m_opListeArti[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeArti_Click(i); });
    }
    static_cast<QVBoxLayout *>(FRM1_ListeArti->layout())->addLayout(rangee);
    Cmd_Fermer_ListeArti = fermer(FRM1_ListeArti, "Cmd_Fermer_ListeArti", rangee);
    Cmd_Fermer_ListeSec = fermer(FRM1_ListeSec, "Cmd_Fermer_ListeSec");
    Cmd_Fermer_ListeImput = fermer(FRM1_ListeImput, "Cmd_Fermer_ListeImput");
    Cmd_Fermer_ListeTVA = fermer(FRM1_ListeTVA, "Cmd_Fermer_ListeTVA");
    Cmd_Fermer_DetailAff = fermer(FRM_DetailAff, "Cmd_Fermer_DetailAff");
    connect(Cmd_Fermer_ListeArti, &QPushButton::clicked, this, &FPREFACT::Cmd_Fermer_ListeArti_Click);
    connect(Cmd_Fermer_ListeSec, &QPushButton::clicked, this, &FPREFACT::Cmd_Fermer_ListeSec_Click);
    connect(Cmd_Fermer_ListeImput, &QPushButton::clicked, this, &FPREFACT::Cmd_Fermer_ListeImput_Click);
    connect(Cmd_Fermer_ListeTVA, &QPushButton::clicked, this, &FPREFACT::Cmd_Fermer_ListeTVA_Click);
    connect(Cmd_Fermer_DetailAff, &QPushButton::clicked, this, &FPREFACT::Cmd_Fermer_DetailAff_Click);

    sec->setColumns({{QStringLiteral("TSEC_CodSec"), QStringLiteral("Code"), 600, -1},
                     {QStringLiteral("TSEC_LibSec"), QStringLiteral("Libellé"), 2500, -1},
                     {QStringLiteral("TSEC_Imput"), QStringLiteral("Imput."), 900, -1}});
    DBG_ListeSec2->setColumns({{QStringLiteral("TSEC_CodSec"), QStringLiteral("Code"), 600, -1},
                               {QStringLiteral("TSEC_LibSec"), QStringLiteral("Libellé"), 2500, -1},
                               {QStringLiteral("TSEC_CoutHVente"), QStringLiteral("PUVente"), 900, 2}});
    DBG_ListeImput->setHeaderText(1, QStringLiteral("Code"));
    DBG_ListeImput->setHeaderText(2, QStringLiteral("Libellé"));
    DBG_ListeTVA->setHeaderText(1, QStringLiteral("Code"));
    DBG_ListeTVA->setHeaderText(2, QStringLiteral("Taux"));
    DBG_ListeTVA->setColumnCellType(2, forms::CellType::Float);
    DBG_ListeTVA->setColumnNumber(2, 2, -999.99, 999.99);
    for (forms::GridBase *g :
         std::initializer_list<forms::GridBase *>{arti, sec, DBG_ListeSec2, DBG_ListeImput, DBG_ListeTVA})
        g->view()->verticalHeader()->hide();

    const auto touche = [this](forms::GridBase *g, void (FPREFACT::*f)(int *)) {
        connect(g, &forms::GridBase::keyDown, this,
                [this, f](int *keyCode, Qt::KeyboardModifiers) { (this->*f)(keyCode); });
    };
    const auto pris = [this](forms::GridBase *g, void (FPREFACT::*f)()) {
        connect(g, &forms::GridBase::cellDoubleClicked, this, [this, f](int row, int) {
            if (row >= 1)
                (this->*f)();
        });
    };
    touche(arti, &FPREFACT::DBG_ListeArti_KeyDown);
    touche(sec, &FPREFACT::DBG_ListeSec_KeyDown);
    touche(DBG_ListeSec2, &FPREFACT::DBG_ListeSec2_KeyDown);
    touche(DBG_ListeImput, &FPREFACT::DBG_ListeImput_KeyDown);
    touche(DBG_ListeTVA, &FPREFACT::DBG_ListeTVA_KeyDown);
    pris(arti, &FPREFACT::DBG_ListeArti_DblClick);
    pris(sec, &FPREFACT::DBG_ListeSec_DblClick);
    pris(DBG_ListeSec2, &FPREFACT::DBG_ListeSec2_DblClick);
    // The imputation and VAT lists' double clicks are connected with the grid.
    connect(qApp, &QApplication::focusChanged, this, [this, sec](QWidget *avant, QWidget *apres) {
        if (dans(avant, sec) && !dans(apres, sec))
            DBG_ListeSec_LostFocus();
        if (dans(avant, DBG_ListeImput) && !dans(apres, DBG_ListeImput))
            DBG_ListeImput_LostFocus();
        if (dans(avant, DBG_ListeTVA) && !dans(apres, DBG_ListeTVA))
            DBG_ListeTVA_LostFocus();
    });
}

void FPREFACT::lireListes()
{
    // The article list, its columns too, is read when first shown (its panel, or a code sought
    // in it).
    m_articlesALire = true;
    m_colonnesArticles = true;
    // The sections by their key: the table itself, so that a code is sought on its index.
    if (DBD_TSEC->database() && !DBD_TSEC->recordSource().isEmpty())
        DBD_TSEC->refresh();
    DBG_ListeSec2->setColHidden(3, true);
}

void FPREFACT::cacherPrixArticles()
{
    // The columns shown once read; the prices and the sale rate stay hidden.
    for (int col = 6; col <= 8; ++col)
        static_cast<forms::DataGrid *>(DBG_ListeArti)->setColHidden(col, true);
}

void FPREFACT::lireArticlesSiBesoin()
{
    if (std::exchange(m_colonnesArticles, false)) {
        // The available quantity with the stock's decimals.
        static_cast<forms::DataGrid *>(DBG_ListeArti)
            ->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Code article"), 1800, -1},
                          {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé"), 3000, -1},
                          {QStringLiteral("TARTI_QTEDISP"), QStringLiteral("Disponible"), 1000,
                           core::ctx().Stock_NBRDEC},
                          {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("Unité"), 600, -1},
                          {QStringLiteral("TARTI_FOURN"), QStringLiteral("Fournisseur"), 1200, -1},
                          {QStringLiteral("TARTI_PMP"), QStringLiteral("PMP"), 0, -1},
                          {QStringLiteral("TARTI_PVU1"), QStringLiteral("PVU1"), 0, -1},
                          {QStringLiteral("TARTI_PVU2"), QStringLiteral("PVU2"), 0, -1}});
        if (!DBD_ARTI->database())
            cacherPrixArticles();
    }
    if (!DBD_ARTI->database() || (!m_articlesALire && DBD_ARTI->recordset()))
        return;
    m_articlesALire = false;
    DBD_ARTI->refresh();
    cacherPrixArticles();
}

void FPREFACT::positionnerListeArti(const QString &code)
{
    lireArticlesSiBesoin();
    ui::positionnerListe(static_cast<forms::DataGrid *>(DBG_ListeArti), DBD_ARTI,
                         QStringLiteral("TARTI_CODART"), code);
}

// --- Articles

void FPREFACT::DBG_ListeArti_DblClick()
{
    core::Context &c = core::ctx();
    auto *arti = static_cast<forms::DataGrid *>(DBG_ListeArti);
    const int choisi = arti->activeRow();
    if (choisi < 1)
        return;
    const QString code = arti->cellText(choisi, 1);
    try {
        if (!c.Rs_TARTI)
            stock::ouvre_stock();
        if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
            forms::messageBox(core::TRAD(QStringLiteral("L'article <")) + code +
                              core::TRAD(QStringLiteral("> n'existe plus")));
            return;
        }
        int row = DBG_Detail->activeRow();
        if (row >= 1)
            init_arti(row);
        DBG_Detail->setFocus();
        cacher(FRM1_ListeArti);
    } catch (const std::exception &) {
        trap("DBG_ListeArti_DblClick");
    }
}

void FPREFACT::DBG_ListeArti_KeyDown(int *keyCode)
{
    try {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_ListeArti_DblClick();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            DBG_Detail->setFocus();
            derriere(FRM1_ListeArti);
        } else {
            ui::sauterDansListe(static_cast<forms::DataGrid *>(DBG_ListeArti), DBD_ARTI,
                                QStringLiteral("TARTI_CODART"), keyCode);
        }
    } catch (const std::exception &) {
        trap("DBG_ListeArti_KeyDown");
    }
}

void FPREFACT::Cmd_Op_ListeArti_Click(int index)
{
    try {
        ui::Recherche_Liste(DBD_ARTI, static_cast<forms::DataGrid *>(DBG_ListeArti), index);
    } catch (const std::exception &) {
        trap("Cmd_Op_ListeArti_Click");
    }
}

// --- Sections

void FPREFACT::DBG_ListeSec_DblClick()
{
    const int row = DBG_Detail->activeRow();
    if (row >= 1)
        Init_Section(row);
    DBG_Detail->setFocus();
}

void FPREFACT::DBG_ListeSec_KeyDown(int *keyCode)
{
    try {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_ListeSec_DblClick();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            DBG_Detail->setFocus();
            derriere(FRM1_ListeSec);
        } else {
            ui::sauterDansListe(static_cast<forms::DataGrid *>(DBG_ListeSec), DBD_TSEC,
                                QStringLiteral("TSEC_CodSec"), keyCode);
        }
    } catch (const std::exception &) {
        trap("DBG_ListeSec_KeyDown");
    }
}

void FPREFACT::DBG_ListeSec_LostFocus()
{
    derriere(FRM1_ListeSec);
}

void FPREFACT::DBG_ListeSec2_DblClick()
{
    if (DBG_ListeSec2->activeRow() < 1)
        return;
    if (DBG_AjustDevis) {
        DBG_AjustDevis->setCellText(1, 2, DBD_TSEC->value(QStringLiteral("TSEC_CodSec")).toString());
        DBG_AjustDevis->setCellValue(1, 5, DBD_TSEC->value(QStringLiteral("TSEC_CoutHVente")).toDouble());
        DBG_AjustDevis->setFocus();
    }
    FRM1_ListeSec2->hide();
}

void FPREFACT::DBG_ListeSec2_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_ListeSec2_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        if (DBG_AjustDevis)
            DBG_AjustDevis->setFocus();
        derriere(FRM1_ListeSec2);
    }
}

// --- Imputations and VAT codes

void FPREFACT::DBG_ListeImput_DblClick()
{
    choisir_imput(DBG_Detail->activeRow());
    DBG_Detail->setFocus();
}

void FPREFACT::DBG_ListeImput_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (DBG_ListeImput->activeRow() >= 1)
            DBG_ListeImput_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        DBG_Detail->setFocus();
        derriere(FRM1_ListeImput);
    }
}

void FPREFACT::DBG_ListeImput_LostFocus()
{
    derriere(FRM1_ListeImput);
}

void FPREFACT::DBG_ListeTVA_DblClick()
{
    // Without an active line the pick is the sheet's default VAT code.
    choisir_tva(std::max(0, DBG_Detail->activeRow()));
    cacher(FRM1_ListeTVA);
    DBG_Detail->setFocus();
}

void FPREFACT::DBG_ListeTVA_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (DBG_ListeTVA->activeRow() >= 1)
            DBG_ListeTVA_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        cacher(FRM1_ListeTVA);
        DBG_Detail->setFocus();
    }
}

void FPREFACT::DBG_ListeTVA_LostFocus()
{
    FRM1_ListeTVA->hide();
}

// --- Close buttons

void FPREFACT::Cmd_Fermer_ListeArti_Click()
{
    cacher(FRM1_ListeArti);
    DBG_Detail->setFocus();
}

void FPREFACT::Cmd_Fermer_ListeSec_Click()
{
    cacher(FRM1_ListeSec);
    DBG_Detail->setFocus();
}

void FPREFACT::Cmd_Fermer_ListeImput_Click()
{
    cacher(FRM1_ListeImput);
    DBG_Detail->setFocus();
}

void FPREFACT::Cmd_Fermer_ListeTVA_Click()
{
    cacher(FRM1_ListeTVA);
    DBG_Detail->setFocus();
}

void FPREFACT::Cmd_Fermer_DetailAff_Click()
{
    cacher(FRM_DetailAff);
    DBG_Detail->setFocus();
}

} // namespace preinvoice
