#include "standard_jobs/faffstdentete.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace standard_jobs {

using core::TRAD;
using forms::named;

namespace {

// The customer list in code order, so that its positioning has one meaning on every engine.
const QString kSourceClients =
    QStringLiteral("select TCLI_CODE, TCLI_RS, TCLI_CODP, TCLI_VILLE, TCLI_PCREMISE, "
                   "TCLI_VALIDE from TCLI order by TCLI_CODE");
const QString kSourceContacts =
    QStringLiteral("SELECT * FROM TCLI_CONTACT WHERE TCLI_Contact_Codcli = ? ORDER BY TCLI_Contact_Num");

// Puts `extras` beside `field` in the cell the field holds in its grid layout.
void accoler(QGridLayout *grid, QWidget *field, const QList<QWidget *> &extras)
{
    const int at = grid->indexOf(field);
    if (at < 0)
        return;
    int row = 0, col = 0, rows = 1, cols = 1;
    grid->getItemPosition(at, &row, &col, &rows, &cols);
    grid->removeWidget(field);
    auto *cell = new QWidget(field->parentWidget());
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(field, 1);
    for (QWidget *w : extras)
        h->addWidget(w);
    grid->addWidget(cell, row, col, rows, cols);
}

bool verrouille(const QWidget *field)
{
    const auto *edit = qobject_cast<const QLineEdit *>(field);
    return (edit && edit->isReadOnly()) || !field->isEnabled() || forms::windowAccess(field) < 2;
}

int toucheBas(QEvent *event)
{
    return forms::keyCode(static_cast<QKeyEvent *>(event));
}

// F4 in the header's dates, seen before the forms' own keyboard rule (which opens the picker on
// any date field): the header opens it only on a field that is not locked.
class ToucheCalendrier : public QObject
{
public:
    ToucheCalendrier(EnteteFAFFSTD *entete, QList<forms::DateField *> dates)
        : QObject(entete)
        , m_entete(entete)
        , m_dates(std::move(dates))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F4 ||
            static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
            return false;
        for (forms::DateField *d : std::as_const(m_dates))
            if (watched == d) {
                int key = forms::KeyF4;
                m_entete->Date_KeyDown(d, &key);
                return true;
            }
        return false;
    }

private:
    EnteteFAFFSTD *m_entete;
    QList<forms::DateField *> m_dates;
};

} // namespace

EnteteFAFFSTD::EnteteFAFFSTD(FAFFSTD *form)
    : QObject(form)
    , f(form)
{
    const auto controle = [form](const char *name, const QString &source = {},
                                 const QVariantList &params = {}) {
        auto *c = new forms::RecordControl(form);
        c->setObjectName(QString::fromLatin1(name));
        if (!source.isEmpty())
            c->setRecordSource(source, params);
        return c;
    };
    f->DBD_CLI->setRecordSource(kSourceClients);
    DBD_Contacts = controle("DBD_Contacts", kSourceContacts, {QString()});
    DBD_Contacts->setReadOnly(true);
    DBD_Stat1 = controle("DBD_Stat1", QStringLiteral("select * from TSTAT1 order by TSTAT1_CODE"));
    DBD_Stat2 = controle("DBD_Stat2", QStringLiteral("select * from TSTAT2 order by TSTAT2_CODE"));
    DBD_Stat3 = controle("DBD_Stat3", QStringLiteral("select * from TSTAT3 order by TSTAT3_CODE"));

    QWidget *page = f->FRM1_Fiche;
    auto *grid = static_cast<QGridLayout *>(page->layout());

    // The customer code with its list button, the contact with its list of the customer's contacts.
    f->CTX_TAFF_CodCli->setToolTip(QStringLiteral("Code client"));
    Cmd_Lst_CodCli = forms::namedButton(page, "Cmd_Lst_CodCli", "...", "Liste des clients");
    Cmd_Lst_CodCli->setFocusPolicy(Qt::NoFocus);
    accoler(grid, f->CTX_TAFF_CodCli, {Cmd_Lst_CodCli});
    DBC_Contact = named<forms::DataCombo>(page, QStringLiteral("DBC_Contact"));
    DBC_Contact->setListField(QStringLiteral("TCLI_Contact_Nom"));
    DBC_Contact->setRowSource(DBD_Contacts);
    accoler(grid, f->CTX_TAFF_CONTACT, {DBC_Contact});

    // The date pickers.
    Cmd_Cal_DatCmde = forms::namedButton(page, "Cmd_Cal_DatCmde", "...", "Calendrier");
    Cmd_Cal_DatLivrSouh = forms::namedButton(page, "Cmd_Cal_DatLivrSouh", "...", "Calendrier");
    for (QPushButton *b : {Cmd_Cal_DatCmde, Cmd_Cal_DatLivrSouh})
        b->setFocusPolicy(Qt::NoFocus);
    accoler(grid, f->CTX_AFF_DatCmde, {Cmd_Cal_DatCmde});
    accoler(grid, f->CTX_AFF_DatLivrSouh, {Cmd_Cal_DatLivrSouh});
    f->BXC_CondPaie->setToolTip(QStringLiteral("Conditions de paiement"));
    f->BXC_Cal->setToolTip(QStringLiteral("Commercial en charge"));

    // The statistics codes beside their labels: level 1 shows code and label, levels 2 and 3
    // their parent too.
    const auto stat = [this, page](const char *name, const char *field, int columns) {
        auto *c = named<forms::MultiColumnCombo>(page, QString::fromLatin1(name));
        c->setColumnCount(columns);
        QStringList headers = {QStringLiteral("Code"), QStringLiteral("Libellé")};
        if (columns > 2)
            headers << QStringLiteral("Père");
        c->setColumnHeaders(headers);
        c->setBoundColumn(0);
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(f->DBD_AFS);
        return c;
    };
    DBC_Stat1 = stat("DBC_Stat1", "TAFS_Stat1", 2);
    DBC_Stat2 = stat("DBC_Stat2", "TAFS_Stat2", 3);
    DBC_Stat3 = stat("DBC_Stat3", "TAFS_Stat3", 3);
    m_stats = reference::ListesStats({DBC_Stat1, DBC_Stat2, DBC_Stat3}, {DBD_Stat1, DBD_Stat2, DBD_Stat3});
    const std::pair<QLabel *, forms::MultiColumnCombo *> stats[] = {
        {f->CTL_Stat1, DBC_Stat1}, {f->CTL_Stat2, DBC_Stat2}, {f->CTL_Stat3, DBC_Stat3}};
    for (const auto &[label, combo] : stats) {
        int row = 0, col = 0, rows = 1, cols = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &col, &rows, &cols);
        grid->addWidget(combo, row, col + 1);
    }
    // The last stop of the page closes the tab cycle on the customer code.
    FIN = named<QWidget>(page, QStringLiteral("FIN"));
    FIN->setFocusPolicy(Qt::TabFocus);
    FIN->setFixedSize(0, 0);
    grid->addWidget(FIN, grid->rowCount(), 0);

    // The customer list.
    FRM_CLI = named<forms::PictureBox>(f, QStringLiteral("FRM_CLI"));
    FRM_CLI->setFrameShape(QFrame::Box);
    FRM_CLI->setAutoFillBackground(true);
    FRM_CLI->hide();
    auto *v = new QVBoxLayout(FRM_CLI);
    DBG_CLI = named<forms::DataGrid>(FRM_CLI, QStringLiteral("DBG_CLI"));
    DBG_CLI->setDataSource(f->DBD_CLI);
    DBG_CLI->setColumns({{QStringLiteral("TCLI_CODE"), QStringLiteral("Code"), 1400, -1},
                         {QStringLiteral("TCLI_RS"), QStringLiteral("Raison sociale"), 2600, -1},
                         {QStringLiteral("TCLI_CODP"), QStringLiteral("Code postal"), 800, -1},
                         {QStringLiteral("TCLI_VILLE"), QStringLiteral("Ville"), 1500, -1},
                         {QStringLiteral("TCLI_PCREMISE"), QStringLiteral("Remise"), 600, -1},
                         {QStringLiteral("TCLI_VALIDE"), QStringLiteral("Validé"), 500, -1}});
    v->addWidget(DBG_CLI, 1);
    auto *h = new QHBoxLayout;
    const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(FRM_CLI, "Cmd_Op_ListeCli", h);
    for (int i = 0; i < 4; ++i)
        Cmd_Op_ListeCli[i] = ops.at(i);
    Cmd_Fermer_Cli = forms::namedButton(FRM_CLI, "Cmd_Fermer_Cli", "&Fermer", "Fermer la fenêtre");
    h->addWidget(Cmd_Fermer_Cli);
    v->addLayout(h);
    FRM_CLI->setGeometry(40, 80, 760, 360);

    // The twin pairs: the combo shows the label, the hidden text box holds the stored code.
    m_condPaie = new reference::ComboCode(f->BXC_CondPaie, f->CTX_AFF_CondPaie, &core::Context::Tab_TCDP_CODE,
                                          &core::Context::Tab_TCDP_libelle);
    m_cal = new reference::ComboCode(f->BXC_Cal, f->CTX_CAL, &core::Context::Tab_TCAL_CODE,
                                     &core::Context::Tab_TCAL_NOM);

    // Enter in the customer code and in the alert is theirs; the other fields' Enter moves on.
    forms::setEnterMovesFocus(f->CTX_TAFF_CodCli, false);
    ui::installNumberField(f->CTX_AFF_MONTANT, 2);
    for (QLineEdit *e :
         QList<QLineEdit *>{f->CTX_TAFF_CodCli, f->CTX_TAFF_CONTACT, f->CTX_AFF_NumCmde, f->CTX_AFF_LibOpe,
                            f->CTX_AFF_Notes1, f->CTX_AFF_Notes2, f->CTX_TAFF_USER[0], f->CTX_TAFF_USER[1],
                            f->CTX_AFF_DatCmde, f->CTX_AFF_DatLivrSouh})
        ui::installSelectOnEntry(e);
    for (QObject *o : QList<QObject *>{f->CTX_TAFF_CodCli, f->CTX_Alerte, DBC_Contact, DBC_Stat2, DBC_Stat3,
                                       f->CTX_AFF_DatCmde, f->CTX_AFF_DatLivrSouh, FIN})
        o->installEventFilter(this);

    new ToucheCalendrier(this, {f->CTX_AFF_DatCmde, f->CTX_AFF_DatLivrSouh});
    connect(Cmd_Lst_CodCli, &QPushButton::clicked, this, &EnteteFAFFSTD::Cmd_Lst_CodCli_Click);
    connect(DBG_CLI, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_CLI_KeyDown(keyCode); });
    connect(DBG_CLI, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_CLI_DblClick();
    });
    for (int i = 0; i < 4; ++i)
        connect(Cmd_Op_ListeCli[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeCli_Click(i); });
    connect(Cmd_Fermer_Cli, &QPushButton::clicked, this, &EnteteFAFFSTD::Cmd_Fermer_Cli_Click);
    connect(DBC_Contact, &QComboBox::activated, this, &EnteteFAFFSTD::DBC_Contact_Click);
    connect(DBC_Stat1, &QComboBox::currentIndexChanged, this, &EnteteFAFFSTD::DBC_Stat1_Change);
    connect(DBC_Stat2, &QComboBox::currentIndexChanged, this, &EnteteFAFFSTD::DBC_Stat2_Change);
    connect(Cmd_Cal_DatCmde, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(f->CTX_AFF_DatCmde); });
    connect(Cmd_Cal_DatLivrSouh, &QPushButton::clicked, this,
            [this] { Cmd_Cal_Click(f->CTX_AFF_DatLivrSouh); });
    connect(f->CMD_CLIENT, &QPushButton::clicked, this, &EnteteFAFFSTD::CMD_CLIENT_Click);
    connect(f->CMD_ACCR, &QPushButton::clicked, this, &EnteteFAFFSTD::CMD_ACCR_Click);
    f->CMD_CLIENT->setToolTip(QStringLiteral("Consultation de la fiche clients"));
    f->CMD_CLIENT->setText(QStringLiteral("Client"));
    f->CMD_CLIENT->setEnabled(true);
    f->CMD_ACCR->setText(QStringLiteral("Accusé Réception"));
    // The acknowledgement's window is the menu item's.
    f->CMD_ACCR->setEnabled(core::services().menuActions.contains(QStringLiteral("M_ACCUSSTD")));
}

void EnteteFAFFSTD::Form_Load()
{
    core::Context &c = core::ctx();
    for (forms::RecordControl *r : {DBD_Contacts, DBD_Stat1, DBD_Stat2, DBD_Stat3})
        r->setDatabase(c.Db_Appli.get());
    // The statistics lists are read when the record page first needs them.
    m_stats.aLire();
    m_condPaie->fill();
    m_cal->fill();
}

void EnteteFAFFSTD::lireStatsSiBesoin()
{
    m_stats.lire(f->DBD_AFS);
}

void EnteteFAFFSTD::piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

// --- The customer

void EnteteFAFFSTD::RECH_CLI(int mode)
{
    try {
        db::Recordset *cli = core::ctx().Rs_TCLI.get();
        if (!cli || cli->isEmpty()) {
            f->CTX_TAFF_CodCli->setText(QString());
            forms::messageBox(TRAD(QStringLiteral("La table des clients est vide.")));
            return;
        }
        const QString saisi = f->CTX_TAFF_CodCli->text();
        // The list not read yet, for a code not found: read from the code on, not from its
        // first customer (the rows before it are counted afterwards).
        const bool aLaCle = mode == 0 && !saisi.isEmpty() && !f->DBD_CLI->recordset();
        if (!f->DBD_CLI->recordset() && !aLaCle)
            f->DBD_CLI->refresh();
        db::Recordset *rs = f->DBD_CLI->recordset();
        if (mode == 1) {
            if (rs && !(rs->bof() && rs->eof())) {
                const db::Bookmark before = rs->bookmark();
                rs->moveFirst();
                ui::allerAuTrouve(DBG_CLI, f->DBD_CLI, before, rs->bookmark());
            }
            ouvrirListe();
            return;
        }
        // The typed code is a bound key, whatever it holds.
        if (cli->seek(QStringLiteral("="), {saisi})) {
            if (aLaCle)
                f->DBD_CLI->refresh();
            FRM_CLI->hide();
            init_cli();
            return;
        }
        if (aLaCle) {
            // At the first code after it; after the last code, at the first customer, as a find
            // that fails leaves the list.
            f->DBD_CLI->refreshAt(QStringLiteral("TCLI_CODE"), saisi);
        } else if (rs && !(rs->bof() && rs->eof())) {
            const db::Bookmark before = rs->bookmark();
            rs->moveFirst();
            if (!saisi.isEmpty() && !rs->findFirst(QStringLiteral("TCLI_CODE >= ?"), {saisi}))
                rs->setBookmark(before);
            ui::allerAuTrouve(DBG_CLI, f->DBD_CLI, before, rs->bookmark());
        }
        ouvrirListe();
    } catch (const std::exception &) {
        piege("rech_cli");
    }
}

void EnteteFAFFSTD::ouvrirListe()
{
    FRM_CLI->raise();
    FRM_CLI->show();
    ui::Donner_Focus(DBG_CLI);
}

void EnteteFAFFSTD::init_cli()
{
    try {
        f->CTX_RSClient->setText(QString());
        f->CTX_Alerte->setText(QString());
        f->Frm_Alerte->hide();
        f->Frm_Alerte->lower();
        ui::Donner_Focus(f->CTX_TAFF_CodCli);
        db::Recordset *cli = core::ctx().Rs_TCLI.get();
        if (!cli || cli->eof() || cli->bof())
            return;
        if (!cli->isNull(QStringLiteral("TCLI_Valide")) && !cli->toBool(QStringLiteral("TCLI_Valide"))) {
            forms::messageBox(TRAD(QStringLiteral("Ce client n'est pas validé !")));
            return;
        }
        if (cli->isNull(QStringLiteral("TCLI_RS")))
            throw core::AppError(94, TRAD(QStringLiteral("Utilisation incorrecte de Null")));
        f->CTX_RSClient->setText(cli->text(QStringLiteral("TCLI_RS")));
        const QString code = cli->text(QStringLiteral("TCLI_CODE"));
        if (f->CTX_TAFF_CodCli->text() != code)
            f->CTX_TAFF_CodCli->setText(code);
        DBD_Contacts->setRecordSource(kSourceContacts, {code});
        DBD_Contacts->refresh();
        DBC_Contact->refreshList();
        DBC_Contact->setCurrentIndex(-1);
        DBC_Contact->setDataChanged(false);
        // A job shown keeps its terms; a customer chosen brings its own.
        if (f->CTX_TAFF_CodCli->dataChanged()) {
            const QString terms = cli->text(QStringLiteral("TCLI_CondPaie"));
            if (f->CTX_AFF_CondPaie->text() != terms)
                f->CTX_AFF_CondPaie->setText(terms);
            reference::Select_Combo(f->BXC_CondPaie, terms, core::ctx().Tab_TCDP_CODE);
        }
        PcRemise_Client = cli->toDouble(QStringLiteral("TCLI_Pcremise"));
        Categ_Client = cli->text(QStringLiteral("TCLI_CATEG"));
        f->CTX_Alerte->setText(cli->text(QStringLiteral("TCLI_Alerte")).trimmed());
        // The Tab that moves the focus out of the code runs once the events let it; a creation
        // begun meanwhile (a job shown as the record page opens, then "Nouveau") drops it, or it
        // would carry the focus past the empty code of the new job.
        QPointer<FAFFSTD> fenetre(f);
        const int fiche = f->Numero_Fiche;
        QTimer::singleShot(0, f, [fenetre, fiche] {
            if (fenetre && fenetre->Numero_Fiche == fiche)
                ui::Envoi_Touches(QStringLiteral("{TAB}"));
        });
    } catch (const std::exception &) {
        piege("init_cli");
    }
}

bool EnteteFAFFSTD::codeACherche() const
{
    db::Recordset *cli = core::ctx().Rs_TCLI.get();
    if (!cli || cli->isEmpty())
        return false;
    if (cli->eof() || cli->bof())
        cli->moveLast();
    // A code typed but not looked up yet: not empty, and not the customer the table stands on.
    const QString code = f->CTX_TAFF_CodCli->text();
    return !FRM_CLI->isVisible() && !code.isEmpty() &&
           code.compare(cli->text(QStringLiteral("TCLI_CODE")), Qt::CaseInsensitive) != 0;
}

void EnteteFAFFSTD::CTX_TAFF_CodCli_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (!f->CTX_TAFF_CodCli->dataChanged())
            ui::Donner_Focus(f->CTX_AFF_NumCmde);
        else
            RECH_CLI(0);
    } else if (*keyCode == forms::KeyTab && !verrouille(f->CTX_TAFF_CodCli)) {
        // A code typed and left by Tab is looked up as by Enter: the customer taken over moves
        // the focus on, a code not found opens the list near it.
        try {
            if (codeACherche()) {
                *keyCode = 0;
                RECH_CLI(0);
            }
        } catch (const std::exception &) {
            piege("ctx_taff_codcli_keydown");
        }
    } else if (*keyCode == forms::KeyF4 && !verrouille(f->CTX_TAFF_CodCli)) {
        *keyCode = 0;
        RECH_CLI(1);
    }
}

void EnteteFAFFSTD::Cmd_Lst_CodCli_Click()
{
    if (!f->CTX_TAFF_CodCli->isVisible())
        return;
    ui::Donner_Focus(f->CTX_TAFF_CodCli);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    CTX_TAFF_CodCli_KeyDown(&key);
}

void EnteteFAFFSTD::CTX_TAFF_CodCli_LostFocus()
{
    db::Recordset *cli = core::ctx().Rs_TCLI.get();
    if (!cli || cli->isEmpty() || m_dansSortie)
        return;
    m_dansSortie = true;
    try {
        if (codeACherche()) {
            // A code is left only once looked up, or emptied.
            forms::beep();
            ui::Donner_Focus(f->CTX_TAFF_CodCli);
        } else if (!f->CTX_Alerte->text().isEmpty()) {
            f->CTX_Alerte->setText(cli->text(QStringLiteral("TCLI_Alerte")).trimmed());
            if (!f->CTX_Alerte->text().isEmpty()) {
                f->Frm_Alerte->raise();
                f->Frm_Alerte->show();
                ui::Donner_Focus(f->CTX_Alerte);
                f->CTX_Alerte->deselect();
            }
        }
    } catch (const std::exception &) {
        piege("ctx_taff_codcli_lostfocus");
    }
    m_dansSortie = false;
}

void EnteteFAFFSTD::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    ui::Donner_Focus(f->CTX_AFF_NumCmde);
}

void EnteteFAFFSTD::CTX_Alerte_LostFocus()
{
    f->Frm_Alerte->hide();
    f->Frm_Alerte->lower();
    f->CTX_Alerte->setText(QString());
}

// --- The customer list

void EnteteFAFFSTD::DBG_CLI_DblClick()
{
    int key = forms::KeyReturn;
    DBG_CLI_KeyDown(&key);
}

void EnteteFAFFSTD::DBG_CLI_KeyDown(int *keyCode)
{
    const int key = *keyCode;
    if (key == forms::KeyReturn) {
        *keyCode = 0;
        try {
            FRM_CLI->hide();
            const QString code = f->DBD_CLI->hasRecord()
                                     ? f->DBD_CLI->value(QStringLiteral("TCLI_CODE")).toString()
                                     : QString();
            db::Recordset *cli = core::ctx().Rs_TCLI.get();
            if (!cli || code.isEmpty() || !cli->seek(QStringLiteral("="), {code}))
                forms::messageBox(TRAD(QStringLiteral("Client inaccessible")));
            else
                init_cli();
        } catch (const std::exception &) {
            piege("dbg_cli_keydown");
        }
        return;
    }
    if (key == forms::KeyEscape) {
        *keyCode = 0;
        FRM_CLI->hide();
        ui::Donner_Focus(f->CTX_TAFF_CodCli);
        return;
    }
    QChar typed;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        typed = QChar(key);
    else if (key >= 96 && key <= 105)
        typed = QChar('0' + key - 96);
    else
        return;
    *keyCode = 0;
    db::Recordset *rs = f->DBD_CLI->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    const db::Bookmark before = rs->bookmark();
    rs->moveFirst();
    if (!rs->findFirst(QStringLiteral("TCLI_CODE >= ?"), {QString(typed)}))
        rs->moveLast();
    ui::allerAuTrouve(DBG_CLI, f->DBD_CLI, before, rs->bookmark());
}

void EnteteFAFFSTD::Cmd_Op_ListeCli_Click(int index)
{
    try {
        ui::Recherche_Liste(f->DBD_CLI, DBG_CLI, index);
    } catch (const std::exception &) {
        piege("cmd_op_listecli_click");
    }
}

void EnteteFAFFSTD::Cmd_Fermer_Cli_Click()
{
    ui::Donner_Focus(DBG_CLI);
    int key = forms::KeyEscape;
    DBG_CLI_KeyDown(&key);
}

// --- Contact and statistics codes

void EnteteFAFFSTD::DBC_Contact_Click()
{
    if (DBC_Contact->currentIndex() < 0)
        return;
    f->CTX_TAFF_CONTACT->setText(DBC_Contact->currentText());
    ui::Donner_Focus(f->CTX_TAFF_CONTACT);
}

void EnteteFAFFSTD::DBC_Stat1_Change()
{
    if (f->SST_Onglet->tab() != 1)
        return;
    // A code valid under every parent ("*") stays; any other is emptied.
    for (forms::MultiColumnCombo *c : {DBC_Stat2, DBC_Stat3})
        reference::vider_stat_fille(c);
}

void EnteteFAFFSTD::DBC_Stat2_Change()
{
    if (f->SST_Onglet->tab() != 1 || Focus_Stat)
        return;
    reference::vider_stat_fille(DBC_Stat3);
}

void EnteteFAFFSTD::DBC_Stat_GotFocus(int level)
{
    lireStatsSiBesoin();
    Focus_Stat = true;
    try {
        level == 2 ? reference::refresh_stat2(f, 1) : reference::refresh_stat3(f, 1);
    } catch (const std::exception &) {
        Focus_Stat = false;
        throw;
    }
    Focus_Stat = false;
}

void EnteteFAFFSTD::DBC_Stat_LostFocus(int level)
{
    Focus_Stat = true;
    try {
        level == 2 ? reference::refresh_stat2(f, 2) : reference::refresh_stat3(f, 2);
    } catch (const std::exception &) {
        Focus_Stat = false;
        throw;
    }
    Focus_Stat = false;
}

// --- Dates

bool EnteteFAFFSTD::dateOuvrable(const forms::DateField *field) const
{
    return field->isVisible() && !verrouille(field);
}

void EnteteFAFFSTD::Date_KeyDown(forms::DateField *field, int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    if (!dateOuvrable(field))
        return;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(field);
}

void EnteteFAFFSTD::Cmd_Cal_Click(forms::DateField *field)
{
    if (!dateOuvrable(field))
        return;
    ui::Donner_Focus(field);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    Date_KeyDown(field, &key);
}

void EnteteFAFFSTD::Date_LostFocus(forms::DateField *field)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return;
    const QDate d = forms::parseDate(text);
    if (d.isValid()) {
        const QString court = forms::dateText(d);
        if (field->text() != court)
            field->setText(court);
        return;
    }
    if (core::ctx().Calendrier_Actif)
        return;
    forms::messageBox(TRAD(QStringLiteral("Date incorrecte.")));
    ui::Donner_Focus(field);
}

// --- Buttons

void EnteteFAFFSTD::CMD_CLIENT_Click()
{
    try {
        ui::Donner_Focus(f->CTX_TAFF_CodCli);
        core::Context &c = core::ctx();
        c.Appel_CodeCli = f->CTX_TAFF_CodCli->text();
        c.Appel_Externe = true;
        customers::ouvrirFCLIVSK();
    } catch (const std::exception &) {
        piege("cmd_client_click");
    }
}

void EnteteFAFFSTD::CMD_ACCR_Click()
{
    if (f->En_Creation)
        return;
    if (ui::Saisie_En_Cours(f)) {
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        forms::beep();
        return;
    }
    // The acknowledgement's window works on this job; opening it writes nothing.
    core::Context &c = core::ctx();
    c.Appel_Accuse = true;
    c.Appel_Accuse_NumAff =
        f->DBD_AFS->hasRecord() ? f->DBD_AFS->value(QStringLiteral("TAFS_NUMAFF")).toString() : QString();
    // The window reads this job from the window's boxes and undoes the hand-off as it closes.
    if (const auto ouvrir = core::services().menuActions.value(QStringLiteral("M_ACCUSSTD")))
        ouvrir();
    else
        c.Appel_Accuse = false;
}

// --- Keys and focus

bool EnteteFAFFSTD::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int code = toucheBas(event);
        int key = code;
        if (code == 0) {
            // A key with no key-down code (a punctuation mark) is only typed.
        } else if (watched == f->CTX_TAFF_CodCli)
            CTX_TAFF_CodCli_KeyDown(&key);
        else if (watched == f->CTX_Alerte)
            CTX_Alerte_KeyDown(&key);
        else if (watched == f->CTX_AFF_DatCmde || watched == f->CTX_AFF_DatLivrSouh)
            Date_KeyDown(static_cast<forms::DateField *>(watched), &key);
        if (code != 0 && key == 0)
            return true;
    } else if (type == QEvent::FocusIn) {
        if (watched == FIN)
            ui::Donner_Focus(f->CTX_TAFF_CodCli);
        else if (watched == DBC_Stat2 || watched == DBC_Stat3)
            DBC_Stat_GotFocus(watched == DBC_Stat2 ? 2 : 3);
    } else if (type == QEvent::FocusOut) {
        if (watched == f->CTX_TAFF_CodCli)
            CTX_TAFF_CodCli_LostFocus();
        else if (watched == f->CTX_Alerte)
            CTX_Alerte_LostFocus();
        else if (watched == DBC_Contact)
            DBC_Contact->setDataChanged(false);
        else if (watched == DBC_Stat2 || watched == DBC_Stat3)
            DBC_Stat_LostFocus(watched == DBC_Stat2 ? 2 : 3);
        else if (watched == f->CTX_AFF_DatCmde || watched == f->CTX_AFF_DatLivrSouh)
            Date_LostFocus(static_cast<forms::DateField *>(watched));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace standard_jobs
