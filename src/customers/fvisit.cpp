#include "customers/fvisit.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/macros.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "schema/catalogue.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "ui/menulighting.h"
#include "ui/listtoolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace customers {

using core::TRAD;
using forms::named;

// --- Queries

namespace {
// The visits with the customer columns the list shows and prints: the visits are written, the
// customers only read.
const QString kVisitesClients = QStringLiteral(
    "SELECT TVIS.*, TCLI.TCLI_RS, TCLI.TCLI_CodP, TCLI.TCLI_Ville, TCLI.TCLI_Categ, TCLI.TCLI_USER1, "
    "TCLI.TCLI_USER2 FROM TVIS LEFT JOIN TCLI ON TCLI.TCLI_Code = TVIS.TVIS_CodCli");
} // namespace

QString requeteVisites()
{
    return kVisitesClients + QStringLiteral(" ORDER BY TVIS.TVIS_CodCli, TVIS.TVIS_NumLig");
}

QString requeteVisitesClient()
{
    return kVisitesClients + QStringLiteral(" WHERE TVIS.TVIS_CodCli = ? ORDER BY TVIS.TVIS_NumLig DESC");
}

QString requeteRelances(const QString &condition, const QString &ordre)
{
    QString sql =
        kVisitesClients + QStringLiteral(" WHERE TVIS.TVIS_DatePrev < ? AND TVIS.TVIS_DateRea IS NULL");
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    if (!ordre.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordre;
    return sql;
}

QString requeteToutesVisites(const QString &condition, const QString &ordre)
{
    QString sql = kVisitesClients;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (!ordre.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordre;
    return sql;
}

int Copier_Visites_Impression(db::Database &appli, db::Database &local, const QString &sql,
                              const QVariantList &params)
{
    schema::createMissingTables(local, schema::Base::Loc);
    auto rs = appli.openRecordset(sql, params, db::OpenMode::ReadOnly);
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM RImpVis"));
    int n = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->text(QStringLiteral("TVIS_CodCli"));
        auto cli = appli.openRecordset(
            QStringLiteral("SELECT TCLI_RS, TCLI_CodP, TCLI_Ville FROM TCLI WHERE TCLI_Code = ?"), {code},
            db::OpenMode::ReadOnly);
        const bool connu = !cli->eof();
        local.execute(
            QStringLiteral("INSERT INTO RImpVis (TVIS_NumLig, TVIS_CodCli, TCLI_RS, TCLI_CodP, TCLI_Ville, "
                           "TVIS_DatePrev, TVIS_Resume, TVIS_DateRea, TVIS_Cal, TVIS_Contact, TVIS_Detail) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {rs->value(QStringLiteral("TVIS_NumLig")), code,
             connu ? cli->value(QStringLiteral("TCLI_RS")) : QVariant(),
             connu ? cli->value(QStringLiteral("TCLI_CodP")) : QVariant(),
             connu ? cli->value(QStringLiteral("TCLI_Ville")) : QVariant(),
             rs->value(QStringLiteral("TVIS_DatePrev")), rs->value(QStringLiteral("TVIS_Resume")),
             rs->value(QStringLiteral("TVIS_DateRea")), rs->value(QStringLiteral("TVIS_Cal")),
             rs->value(QStringLiteral("TVIS_Contact")), rs->value(QStringLiteral("TVIS_Detail"))});
        ++n;
    }
    t.commit();
    return n;
}

// --- The window

namespace {

QPushButton *bouton(QWidget *parent, const char *name, const char *text, const char *tip = nullptr,
                    int index = -1)
{
    auto *b = named<QPushButton>(parent, QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    if (index >= 0)
        b->setProperty("Index", index);
    return b;
}

} // namespace

FVISIT::FVISIT(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FVISIT"));
    setWindowTitle(QStringLiteral("Suivi des visites"));

    DBD_TVIS = new forms::RecordControl(this);
    DBD_TVIS->setObjectName(QStringLiteral("DBD_TVIS"));
    DBD_TVIS->setRecordSource(requeteVisites());
    DBD_TCLI = new forms::RecordControl(this);
    DBD_TCLI->setObjectName(QStringLiteral("DBD_TCLI"));
    DBD_TCLI->setReadOnly(true);
    // The customers with the label of their category.
    DBD_TCLI->setRecordSource(
        QStringLiteral("SELECT TCLI.*, (SELECT TCAT_Libelle FROM TCAT WHERE TCAT.TCAT_Code = "
                       "TCLI.TCLI_Categ) AS TCAT_Libelle FROM TCLI ORDER BY TCLI_Code"));
    DBD_TCAT = new forms::RecordControl(this);
    DBD_TCAT->setObjectName(QStringLiteral("DBD_TCAT"));
    DBD_TCAT->setReadOnly(true);
    DBD_TCAT->setRecordSource(QStringLiteral("SELECT TCAT_Code, TCAT_Libelle FROM TCAT"));

    auto *v = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    v->addLayout(haut);
    m_toolbar = ui::Boutons_Outils_Liste(
        this, [haut](int, QPushButton *b) { haut->addWidget(b); }, [this](int i) { Cmd_ToolBar_Click(i); });
    haut->addWidget(office::creerBoiteMacro(this));
    haut->addStretch();
    CHK_RELANCES = named<forms::CheckBox>(this, QStringLiteral("CHK_RELANCES"));
    CHK_RELANCES->setText(QStringLiteral("&Limiter la liste aux relances"));
    CTL_DATEREL = named<QLabel>(this, QStringLiteral("CTL_DATEREL"));
    CTL_DATEREL->setText(QStringLiteral("Date"));
    CTX_DATEREL = named<forms::DateField>(this, QStringLiteral("CTX_DATEREL"));
    forms::setEnterMovesFocus(CTX_DATEREL, false);
    CTL_DATEREL->hide();
    CTX_DATEREL->hide();
    haut->addWidget(CHK_RELANCES);
    haut->addWidget(CTL_DATEREL);
    haut->addWidget(CTX_DATEREL);

    DBG_VISIT = named<forms::BoundGrid>(this, QStringLiteral("DBG_VISIT"));
    DBG_VISIT->setDataSource(DBD_TVIS);
    DBG_VISIT->setToolTip(QStringLiteral("Suivi des visites"));
    using C = forms::BoundGrid::Column;
    using T = forms::CellType;
    DBG_VISIT->setColumns(
        {C{QStringLiteral("TVIS_NumLig"), QStringLiteral("NumAuto"), T::Integer, 0, 0, 850},
         C{QStringLiteral("TVIS_CodCli"), QStringLiteral("Client"), T::Edit, 12, 0, 1100},
         C{QStringLiteral("TCLI_CodP"), QStringLiteral("Cod P."), T::Edit, 0, 0, 700},
         C{QStringLiteral("TCLI_Categ"), QStringLiteral("Categ."), T::Edit, 0, 0, 600},
         C{QStringLiteral("TCLI_USER1"), QString(), T::Edit, 0, 0, 1000},
         C{QStringLiteral("TCLI_USER2"), QString(), T::Edit, 0, 0, 1000},
         C{QStringLiteral("TVIS_DatePrev"), QStringLiteral("Date prévue"), T::Date, 0, 0, 1350},
         C{QStringLiteral("TVIS_Resume"), QStringLiteral("Motif"), T::Edit, 100, 0, 2600},
         C{QStringLiteral("TVIS_DateRea"), QStringLiteral("Date de réalisation"), T::Date, 0, 0, 1350},
         C{QStringLiteral("TVIS_Cal"), QStringLiteral("Qui ?"), T::Edit, 30, 0, 900},
         C{QStringLiteral("TVIS_Contact"), QStringLiteral("Contact(s)"), T::Edit, 100, 0, 1600},
         C{{}, QStringLiteral("Détail"), T::StaticText, 0, 0, 700}});
    for (int c : {int(NumLig), int(CodP), int(Categ), int(User1), int(User2), int(Detail)})
        DBG_VISIT->setColumnLocked(c, true);
    DBG_VISIT->setAddRowOnEnter(false);
    v->addWidget(DBG_VISIT, 1);

    auto *bas = new QHBoxLayout;
    v->addLayout(bas);
    auto *aide =
        new QLabel(QStringLiteral("Pour imprimer une seule fiche de visite, la sélectionner préalablement "
                                  "(sinon toutes les fiches visibles à l'écran seront imprimées)"),
                   this);
    aide->setWordWrap(true);
    bas->addWidget(aide, 1);
    const char *impr[][2] = {
        {"&Aperçu", "Aperçu"}, {"&Impr", "Impression par défaut"}, {"I&mpr/chx", "Impression avec choix"}};
    for (int i = 0; i < 3; ++i) {
        m_imprimer << bouton(this, "Cmd_Imprimer", impr[i][0], impr[i][1], i);
        bas->addWidget(m_imprimer.last());
        connect(m_imprimer.last(), &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    CMD_CLIENT = bouton(this, "CMD_CLIENT", "Client", "Consultation de la fiche clients");
    Cmd_Quitter = bouton(this, "Cmd_Quitter", "&Quit");
    bas->addWidget(CMD_CLIENT);
    bas->addWidget(Cmd_Quitter);

    // The floating customer list and the detail of a visit, over the grid.
    FRM_CLI = named<forms::PictureBox>(this, QStringLiteral("FRM_CLI"));
    FRM_CLI->setFrameShape(QFrame::Box);
    FRM_CLI->setAutoFillBackground(true);
    auto *vc = new QVBoxLayout(FRM_CLI);
    vc->addWidget(new QLabel(QStringLiteral("Liste des clients"), FRM_CLI));
    DBG_CLI = named<forms::DataGrid>(FRM_CLI, QStringLiteral("DBG_CLI"));
    DBG_CLI->setDataSource(DBD_TCLI);
    DBG_CLI->setColumns({{QStringLiteral("TCLI_Code"), QStringLiteral("Code"), 1000, -1},
                         {QStringLiteral("TCLI_RS"), QStringLiteral("RS"), 2600, -1},
                         {QStringLiteral("TCLI_CodP"), QStringLiteral("Code P."), 700, -1},
                         {QStringLiteral("TCLI_Ville"), QStringLiteral("Ville"), 1500, -1},
                         {QStringLiteral("TCLI_Categ"), QStringLiteral("Cat."), 500, -1},
                         {QStringLiteral("TCAT_Libelle"), QStringLiteral("Categ."), 1400, -1},
                         {QStringLiteral("TCLI_USER1"), QStringLiteral("user1"), 900, -1},
                         {QStringLiteral("TCLI_USER2"), QStringLiteral("user2"), 900, -1}});
    vc->addWidget(DBG_CLI, 1);
    Cmd_FermerCli = bouton(FRM_CLI, "Cmd_FermerCli", "&Fermer", "Fermer la fenêtre");
    vc->addWidget(Cmd_FermerCli, 0, Qt::AlignRight);
    FRM_CLI->setGeometry(120, 90, 640, 300);
    FRM_CLI->hide();
    CTX_DETAIL = named<QPlainTextEdit>(this, QStringLiteral("CTX_DETAIL"));
    CTX_DETAIL->setGeometry(300, 120, 480, 220);
    CTX_DETAIL->hide();

    connect(CHK_RELANCES, &QCheckBox::clicked, this, &FVISIT::CHK_RELANCES_Click);
    connect(CMD_CLIENT, &QPushButton::clicked, this, &FVISIT::CMD_CLIENT_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FVISIT::Cmd_Quitter_Click);
    connect(Cmd_FermerCli, &QPushButton::clicked, this, &FVISIT::Cmd_FermerCli_Click);
    connect(DBG_VISIT, &forms::GridBase::cellClicked, this, &FVISIT::DBG_VISIT_Click);
    connect(DBG_VISIT, &forms::SpreadGrid::change, this, &FVISIT::DBG_VISIT_Change);
    connect(DBG_VISIT, &forms::SpreadGrid::leaveCell, this, &FVISIT::DBG_VISIT_LeaveCell);
    connect(DBG_VISIT, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_VISIT_KeyDown(keyCode); });
    connect(DBG_VISIT, &forms::BoundGrid::rowLoaded, this, &FVISIT::afficherClient);
    connect(DBG_VISIT, &forms::BoundGrid::rowWritten, this, [this](int row) {
        try {
            relireClient(row);
        } catch (const std::exception &) {
            piege("dbg_visit_rowwritten");
        }
    });
    connect(
        DBG_VISIT, &forms::BoundGrid::writeRefused, this,
        [](int, forms::BoundGrid::Refusal, const QString &description) { forms::messageBox(description); });
    connect(DBG_CLI, &forms::GridBase::cellDoubleClicked, this, &FVISIT::DBG_CLI_DblClick);
    connect(DBG_CLI, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_CLI_KeyDown(keyCode); });
    for (QWidget *w : QList<QWidget *>{CTX_DATEREL, CTX_DETAIL, DBG_VISIT->view()})
        w->installEventFilter(this);
    // However the window closes, the visit being typed is written first; one the database
    // refuses (said by the grid) keeps the window open.
    ui::Garder_Fermeture(this, [this] {
        if (m_unloaded)
            return true;
        try {
            return DBG_VISIT->commitRow();
        } catch (const std::exception &) {
            piege("form_unload");
            return false;
        }
    });
    resize(1100, 600);
}

FVISIT::~FVISIT()
{
    forms::silenceGrids(this);
}

void FVISIT::piege(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FVISIT/") + QLatin1String(procedure), core::currentErrorInfo()));
}

QPushButton *FVISIT::Cmd_ToolBar(int index) const
{
    return m_toolbar.value(index);
}

QPushButton *FVISIT::Cmd_Imprimer(int index) const
{
    return m_imprimer.value(index);
}

void FVISIT::Form_Load()
{
    core::Context &c = core::ctx();
    const auto etape = [this](const char *name, auto f) {
        try {
            f();
        } catch (const std::exception &) {
            piege(name);
        }
    };
    etape("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_SUIVIS"));
    });
    etape("form_load", [&] { ui::Init_Data_Form(this, c.Db_Appli.get()); });
    etape("form_load", [&] {
        const QString libelles[2] = {c.ParamG_CLIUSER1, c.ParamG_CLIUSER2};
        for (int n = 0; n < 2; ++n) {
            DBG_VISIT->setColHidden(User1 + n, libelles[n].isEmpty());
            if (!libelles[n].isEmpty())
                DBG_VISIT->setHeaderText(User1 + n, libelles[n]);
        }
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        // The customer list is read when it is first needed (RechCli).
        DBG_VISIT->reload();
    });
    // The rights of the menu item that opens the window; a read-only grid writes nothing.
    etape("form_load", [&] {
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SUIVIS"));
        DBG_VISIT->setReadOnly(Niveau_Acces < core::Acces_Complet);
        CTX_DETAIL->setReadOnly(Niveau_Acces < core::Acces_Complet);
    });
    etape("form_load", [&] { ui::Aspect_Plat(this); });
    Premiere_Activation = true;
    m_loaded = true;
}

void FVISIT::afficherClient(int row)
{
    // The customer columns come with the row through the join.
    DBG_VISIT->setCellText(row, Detail, QStringLiteral("Détail"));
}

void FVISIT::relireClient(int row)
{
    // A row written keeps the customer columns it was read with: its customer is read again.
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TCLI_CodP, TCLI_Categ, TCLI_USER1, TCLI_USER2 FROM TCLI WHERE TCLI_Code = ?"),
        {DBG_VISIT->cellText(row, CodCli)}, db::OpenMode::ReadOnly);
    for (int k = 0; k < 4; ++k)
        DBG_VISIT->setCellText(row, CodP + k, rs->eof() ? QString() : rs->value(k).toString());
}

void FVISIT::liste(const QString &sql, const QVariantList &params)
{
    DBD_TVIS->setRecordSource(sql, params);
    DBG_VISIT->reload();
}

void FVISIT::Form_Activate()
{
    if (!m_loaded)
        return;
    core::Context &c = core::ctx();
    try {
        if (Premiere_Activation) {
            Premiere_Activation = false;
            ui::Donner_Focus(DBG_VISIT);
            if (DBG_VISIT->knownRows() > 0)
                DBG_VISIT->setActiveCell(1, CodCli);
        }
        // The hand-off is read at every activation and left for the window that set it.
        if (!c.Appel_CodeCli.isEmpty()) {
            CMD_CLIENT->hide();
            liste(requeteVisitesClient(), {c.Appel_CodeCli});
        } else {
            CMD_CLIENT->show();
        }
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
    } catch (const std::exception &) {
        piege("form_activate");
    }
}

void FVISIT::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        ui::Eteindre_Menu(QStringLiteral("CMD_M_SUIVIS"));
    } catch (...) {
    }
}

void FVISIT::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FVISIT::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

bool FVISIT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        int key = forms::keyCode(static_cast<QKeyEvent *>(event));
        // A key with no key-down code (punctuation, accented letters) is only typed.
        if (key != 0) {
            if (watched == CTX_DATEREL)
                CTX_DATEREL_KeyDown(&key);
            else if (watched == CTX_DETAIL)
                CTX_DETAIL_KeyDown(&key);
            if (key == 0)
                return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == DBG_VISIT->view()) {
        DBG_VISIT_GotFocus();
    }
    return forms::Form::eventFilter(watched, event);
}

// --- Follow-ups due

void FVISIT::CHK_RELANCES_Click()
{
    try {
        const ui::ContexteListe &l = ui::contexteListe();
        if (CHK_RELANCES->isChecked()) {
            CTX_DATEREL->setText(forms::dateText(QDate::currentDate()));
            CTL_DATEREL->show();
            CTX_DATEREL->show();
            ui::Donner_Focus(CTX_DATEREL);
            CTX_DATEREL->selectAll();
        } else {
            CTX_DATEREL->clear();
            CTX_DATEREL->hide();
            CTL_DATEREL->hide();
            liste(requeteToutesVisites(l.Requete_Where, l.Requete_OrderBy));
        }
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        forms::messageBox(QStringLiteral("Proc. CHK_RELANCES_Click : Erreur ") + QString::number(e.number) +
                          QLatin1Char(' ') + e.description);
    }
}

void FVISIT::CTX_DATEREL_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    if (CTX_DATEREL->text().trimmed().isEmpty())
        return;
    const QDate date = forms::parseDate(CTX_DATEREL->text());
    if (!date.isValid()) {
        forms::messageBox(QStringLiteral("Proc. CTX_DATEREL_KeyDown : Erreur 13 ") +
                          TRAD(QStringLiteral("Type incompatible")));
        return;
    }
    try {
        CTX_DATEREL->setText(forms::dateText(date));
        const ui::ContexteListe &l = ui::contexteListe();
        // The date is a bound value; the list tools' condition comes as they built it.
        liste(requeteRelances(l.Requete_Where, l.Requete_OrderBy), {date});
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        forms::messageBox(QStringLiteral("Proc. CTX_DATEREL_KeyDown : Erreur ") + QString::number(e.number) +
                          QLatin1Char(' ') + e.description);
    }
}

// --- Visit grid

void FVISIT::DBG_VISIT_GotFocus()
{
    if (DBG_VISIT->knownRows() == 0 && !DBG_VISIT->isReadOnly())
        DBG_VISIT->addRow();
}

void FVISIT::DBG_VISIT_Click(int row, int col)
{
    if (col == 0 && row > 0) {
        DBG_VISIT->setEditModePermanent(false);
        DBG_VISIT->selectBlock(row, -1, row, -1);
        return;
    }
    DBG_VISIT->clearBlock();
    if (row < 1)
        return;
    if (col == Detail) {
        // The detail of the visit, its row written first so that it has its number.
        if (!DBG_VISIT->commitRow())
            return;
        m_ligneDetail = numeroVisite(row);
        if (m_ligneDetail == 0)
            return;
        CTX_DETAIL->setPlainText(
            core::ctx()
                .Db_Appli
                ->scalar(QStringLiteral("SELECT TVIS_Detail FROM TVIS WHERE TVIS_NumLig = ?"),
                         {m_ligneDetail})
                .toString());
        CTX_DETAIL->raise();
        CTX_DETAIL->show();
        CTX_DETAIL->setFocus();
        return;
    }
    ui::Marquer_Colonne(DBG_VISIT);
}

int FVISIT::numeroVisite(int row) const
{
    return DBG_VISIT->cellValue(row, NumLig).toInt();
}

void FVISIT::CTX_DETAIL_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    CTX_DETAIL->hide();
    try {
        const QVariant avant = core::ctx().Db_Appli->scalar(
            QStringLiteral("SELECT TVIS_Detail FROM TVIS WHERE TVIS_NumLig = ?"), {m_ligneDetail});
        if (m_ligneDetail == 0 || avant.toString() == CTX_DETAIL->toPlainText())
            return;
        if (!core::Ecriture_Autorisee(this))
            return;
        core::ctx().Db_Appli->execute(QStringLiteral("UPDATE TVIS SET TVIS_Detail = ? WHERE TVIS_NumLig = ?"),
                                      {CTX_DETAIL->toPlainText(), m_ligneDetail});
    } catch (const std::exception &) {
        piege("ctx_detail_keydown");
    }
    ui::Donner_Focus(DBG_VISIT);
}

void FVISIT::DBG_VISIT_Change(int row, int col)
{
    try {
        if (col == DatePrev || col == DateRea) {
            // Dates from 1 January 1990 to 31 December 2100.
            const QDate date = DBG_VISIT->cellValue(row, col).toDate();
            if (date.isValid() && (date < QDate(1990, 1, 1) || date > QDate(2100, 12, 31))) {
                forms::messageBox(TRAD(QStringLiteral("Date hors limites (du 01/01/1990 au 31/12/2100).")));
                DBG_VISIT->clearCell(row, col);
            }
        }
        if (col == CodCli) {
            const QString code = DBG_VISIT->cellText(row, CodCli);
            if (!code.isEmpty()) {
                RechCli(0, code);
                if (DBD_TCLI->hasRecord() && DBD_TCLI->value(QStringLiteral("TCLI_Code")).toString() == code)
                    Remplir_Client();
            }
        }
        for (int c = 1; c <= DBG_VISIT->maxCols(); ++c)
            if (!DBG_VISIT->fieldOf(c).isEmpty() && c != NumLig)
                DBG_VISIT->markCellChanged(row, c);
    } catch (const std::exception &) {
        piege("dbg_visit_change");
    }
}

void FVISIT::DBG_VISIT_KeyDown(int *keyCode)
{
    const int row = DBG_VISIT->activeRow();
    const int col = DBG_VISIT->activeCol();
    try {
        if (col >= CodP && col <= User2 && *keyCode >= forms::KeySpace && *keyCode < forms::KeyF1 &&
            *keyCode != forms::KeyDelete && (*keyCode < forms::KeyPageUp || *keyCode > forms::KeyDown)) {
            *keyCode = 0;
            return;
        }
        if (*keyCode == forms::KeyReturn && col == Contact) {
            *keyCode = 0;
            if (row == DBG_VISIT->maxRows()) {
                if (!DBG_VISIT->isReadOnly())
                    DBG_VISIT->addRow();
            } else {
                DBG_VISIT->setActiveCell(row + 1, NumLig);
            }
            return;
        }
        if (*keyCode == forms::KeyF4 && col == CodCli) {
            *keyCode = 0;
            const QString code = DBG_VISIT->cellText(row, CodCli);
            RechCli(code.isEmpty() ? 0 : 1, code);
            return;
        }
        if (*keyCode == forms::KeyDelete && DBG_VISIT->isBlockSelected()) {
            *keyCode = 0;
            const int first = DBG_VISIT->block().top();
            if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) != QMessageBox::Yes)
                return;
            if (!core::Ecriture_Autorisee(this))
                return;
            if (DBG_VISIT->isNewRow(first))
                DBG_VISIT->deleteRow(first), DBG_VISIT->setMaxRows(DBG_VISIT->maxRows() - 1);
            else
                DBG_VISIT->deleteRows(first, first);
            DBG_VISIT->clearBlock();
        }
    } catch (const std::exception &) {
        piege("dbg_visit_keydown");
    }
}

void FVISIT::DBG_VISIT_LeaveCell(int row, int, int newRow, int, bool *cancel)
{
    // A last row left without a customer is dropped.
    if (*cancel || newRow == row || row != DBG_VISIT->maxRows() || !FRM_CLI->isHidden())
        return;
    if (DBG_VISIT->isNewRow(row) && DBG_VISIT->cellText(row, CodCli).isEmpty()) {
        DBG_VISIT->deleteRow(row);
        DBG_VISIT->setMaxRows(DBG_VISIT->maxRows() - 1);
    }
}

// --- Customer list

void FVISIT::RechCli(int mode, const QString &code)
{
    try {
        if (!DBD_TCLI->recordset()) {
            DBD_TCLI->refresh();
            DBD_TCAT->refresh();
        }
        db::Recordset *rs = DBD_TCLI->recordset();
        if (!rs)
            return;
        if (!DBD_TCLI->hasRecord() || DBD_TCLI->value(QStringLiteral("TCLI_Code")).toString() != code) {
            if (!rs->findFirst(QStringLiteral("TCLI_Code >= ?"), {code}))
                DBD_TCLI->moveLast();
            else
                DBD_TCLI->setBookmark(rs->bookmark());
        }
        if (mode == 1 || DBD_TCLI->value(QStringLiteral("TCLI_Code")).toString() != code) {
            FRM_CLI->raise();
            FRM_CLI->show();
            ui::Donner_Focus(DBG_CLI);
        } else {
            FRM_CLI->lower();
        }
    } catch (const std::exception &) {
        forms::messageBox(QStringLiteral("(Rech. Cli): ") + core::currentErrorInfo().description,
                          QMessageBox::Ok, QMessageBox::Critical);
    }
}

void FVISIT::Remplir_Client()
{
    const int row = DBG_VISIT->activeRow();
    if (row < 1)
        return;
    const char *champs[] = {"TCLI_CodP", "TCLI_Categ", "TCLI_USER1", "TCLI_USER2"};
    for (int k = 0; k < 4; ++k)
        DBG_VISIT->setCellText(row, CodP + k, DBD_TCLI->value(QString::fromLatin1(champs[k])).toString());
    for (int c = 1; c <= DBG_VISIT->maxCols(); ++c)
        if (!DBG_VISIT->fieldOf(c).isEmpty() && c != NumLig)
            DBG_VISIT->markCellChanged(row, c);
    ui::Donner_Focus(DBG_VISIT);
    DBG_VISIT->setActiveCell(row, DatePrev);
}

void FVISIT::DBG_CLI_DblClick(int row, int)
{
    if (row < 1)
        return;
    DBG_CLI->setActiveCell(row, 1);
    int key = forms::KeyReturn;
    DBG_CLI_KeyDown(&key);
}

void FVISIT::DBG_CLI_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_FermerCli_Click();
        return;
    }
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const int row = DBG_VISIT->activeRow();
    if (row < 1 || !DBD_TCLI->hasRecord())
        return;
    DBG_VISIT->setCellText(row, CodCli, DBD_TCLI->value(QStringLiteral("TCLI_Code")).toString());
    FRM_CLI->hide();
    Remplir_Client();
}

void FVISIT::Cmd_FermerCli_Click()
{
    FRM_CLI->hide();
    ui::Donner_Focus(DBG_VISIT);
    if (DBG_VISIT->activeRow() > 0)
        DBG_VISIT->setActiveCell(DBG_VISIT->activeRow(), CodCli);
}

// --- Buttons

void FVISIT::CMD_CLIENT_Click()
{
    const int row = DBG_VISIT->activeRow();
    if (row < 1)
        return;
    core::ctx().Appel_CodeCli = DBG_VISIT->cellText(row, CodCli);
    core::ctx().Appel_Externe = true;
    ouvrirFCLIVSK();
}

void FVISIT::Cmd_ToolBar_Click(int index)
{
    try {
        if (!DBG_VISIT->commitRow())
            return;
        if (index == ui::OpListeImprimer && DBG_VISIT->maxRows() == 0) {
            ui::Donner_Focus(DBG_VISIT);
            return;
        }
        ui::Operation_liste(index, DBG_VISIT, DBD_TVIS);
        if (index == ui::OpListeFiltrer || index == ui::OpListeClasser)
            DBG_VISIT->reload();
        ui::Donner_Focus(DBG_VISIT);
    } catch (const std::exception &) {
        piege("cmd_toolbar_click");
    }
}

void FVISIT::Cmd_Imprimer_Click(int index)
{
    try {
        core::Context &c = core::ctx();
        if (!DBG_VISIT->commitRow())
            return;
        // One visit when a row is selected, else every visit of the list.
        int numero = 0;
        if (DBG_VISIT->isBlockSelected())
            numero = numeroVisite(DBG_VISIT->block().top());
        // The workstation's own copy of its list, which the layout reads.
        Copier_Visites_Impression(*c.Db_Appli, *c.Db_Loc, DBD_TVIS->recordSource(),
                                  DBD_TVIS->recordSourceParameters());
        office::RequeteRpt &r = office::requete();
        r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPVISIT"));
        if (fichier.isEmpty())
            return;
        r.Rpt_Fichier = fichier;
        if (numero > 0)
            r.Rpt_Selection = QStringLiteral("{RImpVis.TVIS_NumLig}= ") + QString::number(numero);
        r.Rpt_Sortie = qint16(index);
        office::Afficher_F_RPT(this);
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FVISIT/cmd_imprimer_click"), core::currentErrorInfo()));
    }
}

void FVISIT::Cmd_Quitter_Click()
{
    close();
}

void ouvrirFVISIT()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<FVISIT *>(w); open && open->isVisible()) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            open->Form_Activate();
            return;
        }
    }
    auto *window = new FVISIT;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load();
    window->show();
    QCoreApplication::processEvents();
}

} // namespace customers
