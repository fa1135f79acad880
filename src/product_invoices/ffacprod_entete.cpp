#include "product_invoices/ffacprod_entete.h"

#include "core/context.h"
#include "core/errors.h"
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
#include "jobs/faffregles.h"
#include "product_invoices/ffacprod.h"
#include "product_invoices/reglesentete.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace product_invoices {

using core::TRAD;
using forms::named;

namespace {

// The background of an unlocked customer field.
const QColor kCouleurSaisie = QColor::fromRgb(238, 238, 238);

// The row of `code` in a statistics combo (column 0), -1 when it holds none.
int ligneCode(const forms::MultiColumnCombo *combo, const QString &code)
{
    for (int row = 0; row < combo->rowCount(); ++row)
        if (combo->columnText(row, 0) == code)
            return row;
    return -1;
}

void choisirCode(forms::MultiColumnCombo *combo, const QString &code)
{
    const int row = code.isEmpty() ? -1 : ligneCode(combo, code);
    combo->setListIndex(row);
    if (row < 0 && combo->isEditable())
        combo->setEditText(QString());
    combo->setDataChanged(true);
}

} // namespace

EnteteFFACPROD::EnteteFFACPROD(FFACPROD *form)
    : QObject(form)
    , f(form)
{
    // The customer list: code, name, postcode, town and validation, with the list tools.
    auto *v = static_cast<QVBoxLayout *>(f->FRM_CLI->layout());
    v->addWidget(new QLabel(QStringLiteral("Liste des clients"), f->FRM_CLI));
    DBG_CLI = named<forms::DataGrid>(f->FRM_CLI, QStringLiteral("DBG_CLI"));
    DBG_CLI->setDataSource(f->DBD_CLI);
    DBG_CLI->setColumns({{QStringLiteral("TCLI_CODE"), QStringLiteral("Code"), 1400, -1},
                         {QStringLiteral("TCLI_RS"), QStringLiteral("Raison sociale"), 2600, -1},
                         {QStringLiteral("TCLI_CODP"), QStringLiteral("Code postal"), 800, -1},
                         {QStringLiteral("TCLI_VILLE"), QStringLiteral("Ville"), 1500, -1},
                         {QStringLiteral("TCLI_VALIDE"), QStringLiteral("Validé"), 500, -1}});
    v->addWidget(DBG_CLI, 1);
    auto *h = new QHBoxLayout;
    const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(f->FRM_CLI, "Cmd_Op_ListeCli", h);
    for (int i = 0; i < 4; ++i)
        Cmd_Op_ListeCli[i] = ops.at(i);
    Cmd_Fermer_Cli = forms::namedButton(f->FRM_CLI, "Cmd_Fermer_Cli", "&Fermer", "Fermer la fenêtre");
    h->addWidget(Cmd_Fermer_Cli);
    v->addLayout(h);
    f->FRM_CLI->setGeometry(40, 80, 720, 360);

    // The print panel's period.
    auto *e = static_cast<QVBoxLayout *>(f->Frm_Edition->layout());
    auto *periode = new QHBoxLayout;
    CTX_DATDEB = named<forms::DateField>(f->Frm_Edition, QStringLiteral("CTX_DATDEB"));
    CTX_DATFIN = named<forms::DateField>(f->Frm_Edition, QStringLiteral("CTX_DATFIN"));
    Cmd_Cal_Deb = forms::namedButton(f->Frm_Edition, "Cmd_Cal_Deb", "...", "Appel calendrier");
    Cmd_Cal_Fin = forms::namedButton(f->Frm_Edition, "Cmd_Cal_Fin", "...", "Appel calendrier");
    periode->addWidget(new QLabel(QStringLiteral("Du"), f->Frm_Edition));
    periode->addWidget(CTX_DATDEB);
    periode->addWidget(Cmd_Cal_Deb);
    periode->addWidget(new QLabel(QStringLiteral("au"), f->Frm_Edition));
    periode->addWidget(CTX_DATFIN);
    periode->addWidget(Cmd_Cal_Fin);
    e->addLayout(periode);

    // The kind of the invoice: "STD" for a standard job's, "***" for a direct sale.
    CTX_FAC_TypAff = named<forms::TextBox>(f->FRM1_Detail, QStringLiteral("CTX_FAC_TypAff"));
    CTX_FAC_TypAff->setDataField(QStringLiteral("TFAC_TypAff"));
    CTX_FAC_TypAff->setDataSource(f->DBD_FAC);
    CTX_FAC_TypAff->hide();
    f->CTX_FAC_NumCmdCli->setMaxLength(25);
    f->CTX_FAC_NumCmdCli->setToolTip(QStringLiteral("N° de commande du client"));
    f->CTX_FAC_DatFact->setMaxLength(10);
    f->CTX_FAC_DatFact->setAlignment(Qt::AlignCenter);
    f->CTX_Alerte->setStyleSheet(QStringLiteral("color: red;"));
    // Enter in the customer code is its own; in the other header fields it moves on.
    forms::setEnterMovesFocus(f->CTX_FAC_CodCli, false);
    forms::setEnterMovesFocus(f->DBC_FAC_NumAff, false);
    if (f->DBC_FAC_NumAff->lineEdit())
        forms::setEnterMovesFocus(f->DBC_FAC_NumAff->lineEdit(), false);

    m_stats = reference::ListesStats({f->DBC_Stat1, f->DBC_Stat2, f->DBC_Stat3},
                                     {f->DBD_Stat1, f->DBD_Stat2, f->DBD_Stat3});

    for (QObject *o : QList<QObject *>{f->CTX_FAC_CodCli, f->CTX_FAC_Numaff, f->CTX_Alerte, f->DBC_FAC_NumAff,
                                       f->CTX_FAC_NumCmdCli, f->CTX_FAC_DatFact, f->DBC_Stat1, f->DBC_Stat2,
                                       f->DBC_Stat3, f->CTX_DEB1, f->CTX_FIN1, CTX_DATDEB, CTX_DATFIN})
        o->installEventFilter(this);
    // F4 in the dates is seen before the forms' own rule opens the picker on any date field.
    if (f->DBC_FAC_NumAff->lineEdit())
        f->DBC_FAC_NumAff->lineEdit()->installEventFilter(this);

    connect(DBG_CLI, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_CLI_KeyDown(keyCode); });
    connect(DBG_CLI, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_CLI_DblClick();
    });
    for (int i = 0; i < 4; ++i)
        connect(Cmd_Op_ListeCli[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeCli_Click(i); });
    connect(Cmd_Fermer_Cli, &QPushButton::clicked, this, &EnteteFFACPROD::Cmd_Fermer_Cli_Click);
    connect(f->CMD_CLIENT, &QPushButton::clicked, this, &EnteteFFACPROD::CMD_CLIENT_Click);
    connect(f->CTX_FAC_Numaff, &QLineEdit::textChanged, this, &EnteteFFACPROD::CTX_FAC_Numaff_Change);
    connect(f->DBC_Stat1, &QComboBox::currentIndexChanged, this, &EnteteFFACPROD::DBC_Stat1_Change);
    connect(f->DBC_Stat2, &QComboBox::currentIndexChanged, this, &EnteteFFACPROD::DBC_Stat2_Change);
    connect(Cmd_Cal_Deb, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATDEB); });
    connect(Cmd_Cal_Fin, &QPushButton::clicked, this, [this] { Cmd_Cal_Click(CTX_DATFIN); });
}

void EnteteFFACPROD::Form_Load()
{
    m_stats.aLire();
}

void EnteteFFACPROD::lireStatsSiBesoin()
{
    m_stats.lire(f->DBD_FAC);
}

void EnteteFFACPROD::piege(const char *procedure) const
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FFACPROD/") + QLatin1String(procedure) + QStringLiteral(" : "),
                       core::currentErrorInfo()));
}

bool EnteteFFACPROD::verrouille(const QWidget *field) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(field);
    return (edit && edit->isReadOnly()) || !field->isEnabled() || f->Niveau_Acces < 2 ||
           forms::windowAccess(field) < 2;
}

// --- The customer

void EnteteFFACPROD::RECH_CLI(int mode)
{
    try {
        core::Context &c = core::ctx();
        if (!f->DBD_CLI->recordset())
            f->DBD_CLI->refresh();
        db::Recordset *rs = f->DBD_CLI->recordset();
        const QString saisi = f->CTX_FAC_CodCli->text();
        if (mode != 1) {
            // The typed code is a bound key, whatever it holds.
            if (c.Rs_TCLI && c.Rs_TCLI->seek(QStringLiteral("="), {saisi}) && !saisi.isEmpty()) {
                f->FRM_CLI->hide();
                init_cli();
                return;
            }
        }
        if (rs && !(rs->bof() && rs->eof())) {
            const db::Bookmark avant = rs->bookmark();
            rs->moveFirst();
            if (mode != 1 && !saisi.isEmpty()) {
                // The first code not below the typed one, as the key compares them.
                const jobs::ChoixClient choix = jobs::choixClient(*c.Db_Appli, saisi, 1);
                if (!choix.code.isEmpty())
                    rs->findFirst(QStringLiteral("TCLI_CODE = ?"), {choix.code});
            }
            ui::allerAuTrouve(DBG_CLI, f->DBD_CLI, avant, rs->bookmark());
        }
        ouvrirListe();
    } catch (const std::exception &) {
        piege("rech_cli");
    }
}

void EnteteFFACPROD::ouvrirListe()
{
    f->FRM_CLI->raise();
    f->FRM_CLI->show();
    DBG_CLI->show();
    ui::Donner_Focus(DBG_CLI);
    // The active cell shown on the current customer.
    if (DBG_CLI->maxRows() > 0)
        DBG_CLI->setActiveCell(DBG_CLI->activeRow() > 0 ? DBG_CLI->activeRow() : 1, 1);
}

void EnteteFFACPROD::deverrouillerClient()
{
    for (forms::TextBox *t : {f->CTX_FAC_CodCli, f->CTX_FAC_NumCmdCli}) {
        t->setReadOnly(f->Niveau_Acces < 2);
        forms::setBackColor(t, kCouleurSaisie);
    }
}

void EnteteFFACPROD::afficherDirect(bool direct)
{
    f->LBL_Direct->setVisible(direct);
    f->CTL_NumAff->setVisible(!direct);
    if (direct) {
        f->DBC_FAC_NumAff->hide();
        f->CTX_FAC_Numaff->hide();
    }
}

void EnteteFFACPROD::init_cli()
{
    try {
        core::Context &c = core::ctx();
        Remise_Client = 0;
        f->CTX_RSClient->clear();
        f->CTX_Alerte->clear();
        f->Frm_Alerte->hide();
        f->Frm_Alerte->lower();
        QString alerte;
        db::Recordset *cli = c.Rs_TCLI.get();
        if (cli && !cli->eof() && !cli->bof()) {
            EtatEntete etat;
            etat.creation = f->Mode_Creation;
            etat.direct = f->Mode_Creation && f->DBC_FAC_NumAff->currentText().trimmed().isEmpty() &&
                          f->CTX_FAC_Numaff->text().isEmpty();
            etat.modPaie = f->CTX_FAC_ModPaie->text();
            etat.condPaie = f->CTX_FAC_CondPaie->text();
            const PriseClientFacture p = Prise_Client_Facture(Lire_Client(*cli), etat, c.ParamG_CODTVA,
                                                              c.Tab_TTVA_Taux, c.Tab_TTVA_Code);
            alerte = p.alerte;
            if (!p.valide) {
                forms::messageBox(TRAD(QStringLiteral("Ce client n'est pas validé !")));
                if (!f->CTX_FAC_CodCli->isReadOnly())
                    ui::Donner_Focus(f->CTX_FAC_CodCli);
            } else {
                if (f->CTX_FAC_CodCli->text() != p.code)
                    f->CTX_FAC_CodCli->setText(p.code);
                f->CTX_RSClient->setText(p.raisonSociale);
                f->CTX_Alerte->setText(p.alerte);
                if (p.codeTVA)
                    for (forms::TextBox *t :
                         {f->CTX_FAC_CodTVA, f->CTX_FAC_CodTVAPort, f->CTX_FAC_CodTVAFraisFac})
                        t->setText(*p.codeTVA);
                if (p.modPaie)
                    f->CTX_FAC_ModPaie->setText(*p.modPaie);
                if (p.typTrait) {
                    f->CTX_FAC_TypTrait->setText(*p.typTrait);
                    reference::Select_Combo(f->BXC_TYPTRAIT, *p.typTrait, c.Tab_ModeFact_Code);
                }
                if (p.condPaie)
                    f->CTX_FAC_CondPaie->setText(*p.condPaie);
                Remise_Client = p.remise;
                if (p.categ)
                    Categ_Client = *p.categ;
                if (p.direct) {
                    afficherDirect(true);
                    f->CTX_FAC_Numaff->setText(QStringLiteral("*"));
                    CTX_FAC_TypAff->setText(QStringLiteral("***"));
                }
                ui::Donner_Focus(f->CTX_FAC_NumCmdCli);
            }
        }
        // The down payments received for a new invoice come with the payments' code.
        if (!alerte.isEmpty()) {
            f->CTX_Alerte->setText(alerte);
            // Under the customer code, wide enough for its text.
            QWidget *page = f->Frm_Alerte->parentWidget();
            f->Frm_Alerte->resize(std::max(f->Frm_Alerte->minimumWidth(),
                                           f->CTX_Alerte->fontMetrics().horizontalAdvance(alerte) + 40),
                                  f->Frm_Alerte->sizeHint().height());
            const QPoint sous = f->CTX_FAC_CodCli->mapTo(page, QPoint(0, f->CTX_FAC_CodCli->height()));
            f->Frm_Alerte->move(std::max(0, std::min(sous.x(), page->width() - f->Frm_Alerte->width())),
                                sous.y());
            f->Frm_Alerte->raise();
            f->Frm_Alerte->show();
            ui::Donner_Focus(f->CTX_Alerte);
        }
    } catch (const std::exception &) {
        piege("init_cli");
    }
}

void EnteteFFACPROD::CTX_FAC_CodCli_KeyDown(int *keyCode)
{
    const int key = *keyCode;
    if (key != forms::KeyF4 && key != forms::KeyReturn)
        return;
    *keyCode = 0;
    if (verrouille(f->CTX_FAC_CodCli))
        return;
    if (key == forms::KeyF4) {
        RECH_CLI(1);
        return;
    }
    const QString code = f->CTX_FAC_CodCli->text();
    if (!code.isEmpty()) {
        if (f->CTX_FAC_CodCli->dataChanged())
            RECH_CLI(0);
        else
            ui::Donner_Focus(f->CTX_FAC_NumCmdCli);
        return;
    }
    if (f->Aucun_BL) {
        forms::beep();
        return;
    }
    retourChoixAffaire();
}

void EnteteFFACPROD::retourChoixAffaire()
{
    f->CTX_RSClient->clear();
    const QSignalBlocker garde(f->CTX_FAC_Numaff);
    f->CTX_FAC_Numaff->clear();
    f->CTX_FAC_Numaff->setDataChanged(false);
    f->CTX_FAC_NumCmdCli->clear();
    f->CTL_NumAff->show();
    f->DBC_FAC_NumAff->show();
    f->CTX_FAC_Numaff->hide();
    f->LBL_Direct->hide();
    ui::Donner_Focus(f->DBC_FAC_NumAff);
}

void EnteteFFACPROD::CTX_FAC_CodCli_LostFocus()
{
    db::Recordset *cli = core::ctx().Rs_TCLI.get();
    if (m_dansSortie || f->FRM_CLI->isVisible() || verrouille(f->CTX_FAC_CodCli))
        return;
    const QString code = f->CTX_FAC_CodCli->text();
    if (code.isEmpty())
        return;
    const bool pris = cli && !cli->eof() && !cli->bof() &&
                      code.compare(cli->text(QStringLiteral("TCLI_CODE")), Qt::CaseInsensitive) == 0;
    if (pris)
        return;
    // A code is left only once taken through Enter, F4 or the list.
    m_dansSortie = true;
    forms::beep();
    ui::Donner_Focus(f->CTX_FAC_CodCli);
    m_dansSortie = false;
}

void EnteteFFACPROD::DBG_CLI_DblClick()
{
    int key = forms::KeyReturn;
    DBG_CLI_KeyDown(&key);
}

void EnteteFFACPROD::DBG_CLI_KeyDown(int *keyCode)
{
    const int key = *keyCode;
    if (key == forms::KeyReturn) {
        *keyCode = 0;
        try {
            f->FRM_CLI->hide();
            if (verrouille(f->CTX_FAC_CodCli)) {
                ui::Donner_Focus(f->CTX_FAC_CodCli);
                return;
            }
            const QString code = f->DBD_CLI->hasRecord()
                                     ? f->DBD_CLI->value(QStringLiteral("TCLI_CODE")).toString()
                                     : QString();
            db::Recordset *cli = core::ctx().Rs_TCLI.get();
            if (!cli || code.isEmpty() || !cli->seek(QStringLiteral("="), {code})) {
                forms::messageBox(TRAD(QStringLiteral("Client inaccessible")));
                return;
            }
            f->CTX_FAC_CodCli->setText(cli->text(QStringLiteral("TCLI_CODE")));
            init_cli();
        } catch (const std::exception &) {
            piege("dbg_cli_keydown");
        }
        return;
    }
    if (key == forms::KeyEscape) {
        *keyCode = 0;
        f->FRM_CLI->hide();
        ui::Donner_Focus(f->CTX_FAC_CodCli);
        return;
    }
    // A letter or digit: the first code not below it, else the last.
    try {
        ui::sauterDansListe(DBG_CLI, f->DBD_CLI, QStringLiteral("TCLI_CODE"), keyCode);
    } catch (const std::exception &) {
        piege("dbg_cli_keydown");
    }
}

void EnteteFFACPROD::Cmd_Op_ListeCli_Click(int index)
{
    try {
        ui::Recherche_Liste(f->DBD_CLI, DBG_CLI, index);
    } catch (const std::exception &) {
        piege("cmd_op_listecli_click");
    }
}

void EnteteFFACPROD::Cmd_Fermer_Cli_Click()
{
    ui::Donner_Focus(DBG_CLI);
    int key = forms::KeyEscape;
    DBG_CLI_KeyDown(&key);
}

// --- Alert and the customers window

void EnteteFFACPROD::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    ui::Donner_Focus(f->CTX_FAC_NumCmdCli);
}

void EnteteFFACPROD::CTX_Alerte_LostFocus()
{
    f->Frm_Alerte->hide();
    f->Frm_Alerte->lower();
    f->CTX_Alerte->clear();
}

void EnteteFFACPROD::CMD_CLIENT_Click()
{
    try {
        core::Context &c = core::ctx();
        f->Retour_Client = true;
        c.Appel_CodeCli = f->CTX_FAC_CodCli->text();
        c.Appel_Externe = true;
        customers::ouvrirFCLIVSK();
    } catch (const std::exception &) {
        piege("cmd_client_click");
    }
}

// --- The standard job

void EnteteFFACPROD::DBC_FAC_NumAff_GotFocus()
{
    if (f->listeVide() && !f->Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(f->Cmd_ADD);
        return;
    }
    Affaire_Choisie = false;
}

void EnteteFFACPROD::DBC_FAC_NumAff_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    if (verrouille(f->DBC_FAC_NumAff))
        return;
    const QString texte = f->DBC_FAC_NumAff->currentText().trimmed();
    if (texte.isEmpty()) {
        // A direct sale: the customer is typed.
        init_aff();
        return;
    }
    const QString numero = texte.left(5);
    if (numero != f->CTX_FAC_Numaff->text()) {
        Affaire_Choisie = true;
        f->CTX_FAC_Numaff->setText(numero);
    } else {
        ui::Donner_Focus(f->CTX_FAC_CodCli);
    }
}

void EnteteFFACPROD::CTX_FAC_Numaff_Change()
{
    if (!f->Mode_Creation || f->Enreg_En_Cours || !Affaire_Choisie)
        return;
    Affaire_Choisie = false;
    if (init_aff())
        return;
    forms::messageBox(TRAD(QStringLiteral("Affaire inconnue")));
    if (f->DBC_FAC_NumAff->isVisible()) {
        f->DBC_FAC_NumAff->setListIndex(-1);
        f->DBC_FAC_NumAff->setEditText(QString());
        const QSignalBlocker garde(f->CTX_FAC_Numaff);
        f->CTX_FAC_Numaff->clear();
        f->CTX_FAC_Numaff->setDataChanged(false);
        ui::Donner_Focus(f->DBC_FAC_NumAff);
    }
}

void EnteteFFACPROD::DBC_FAC_NumAff_LostFocus()
{
    const QString numero = f->CTX_FAC_Numaff->text();
    if (numero.isEmpty() || numero == QLatin1String("*"))
        return;
    try {
        const AffaireLue a = Lire_Affaire(*core::ctx().Db_Appli, numero);
        const RefusAffaire refus = Refus_Affaire(numero, a, core::ctx().MultiSites);
        if (refus == RefusAffaire::Inconnue || refus == RefusAffaire::SansSite) {
            forms::messageBox(TRAD(refus == RefusAffaire::Inconnue
                                       ? QStringLiteral(" Cette affaire n'existe plus")
                                       : QStringLiteral("Il est impossible de faire une facture pour cette "
                                                        "affaire (Site non saisi)")));
            f->CTX_RSClient->clear();
            f->CTX_FAC_NumCmdCli->clear();
            f->CTX_FAC_CodCli->clear();
            f->DBC_FAC_SITE->setBoundText(QVariant());
            return;
        }
        f->CTX_RSClient->setText(a.nomClient);
        f->CTX_FAC_NumCmdCli->setText(a.numCmde);
    } catch (const std::exception &) {
        piege("dbc_fac_numaff_lostfocus");
    }
}

bool EnteteFFACPROD::init_aff()
{
    try {
        core::Context &c = core::ctx();
        const QString numero = f->CTX_FAC_Numaff->text();
        if (!f->Mode_Creation) {
            const bool direct = numero == QLatin1String("*");
            f->LBL_Direct->setVisible(direct);
            f->DBC_FAC_NumAff->hide();
            f->CTL_NumAff->setVisible(!direct);
            f->CTX_FAC_Numaff->setVisible(!direct);
            if (f->CTX_FAC_CodCli->text().isEmpty())
                f->CTX_RSClient->clear();
            else
                RECH_CLI(0);
            return true;
        }
        deverrouillerClient();
        const bool liste = f->DBC_FAC_NumAff->isVisible();
        if (liste && numero == QLatin1String("*"))
            return false;
        if (liste && numero.isEmpty()) {
            // The focus on the code before the job list goes, so that it passes to no other field.
            f->CTX_FAC_CodCli->clear();
            ui::Donner_Focus(f->CTX_FAC_CodCli);
            afficherDirect(true);
        }
        if (numero.isEmpty() || numero == QLatin1String("*"))
            return true;
        const AffaireLue a = Lire_Affaire(*c.Db_Appli, numero);
        f->DBC_FAC_SITE->setBoundText(QVariant());
        switch (Refus_Affaire(numero, a, c.MultiSites)) {
        case RefusAffaire::Aucun:
            break;
        case RefusAffaire::SansSite:
            forms::messageBox(TRAD(QStringLiteral(
                "Il est impossible de faire une facture pour cette affaire (Site non saisi)")));
            [[fallthrough]];
        default:
            deverrouillerClient();
            return false;
        }
        CTX_FAC_TypAff->setText(QStringLiteral("STD"));
        f->CTX_FAC_CondPaie->setText(a.condPaie);
        reference::Select_Combo(f->BXC_CondPaie, a.condPaie, c.Tab_TCDP_CODE);
        f->CTX_FAC_CAL->setText(a.cal);
        reference::Select_Combo(f->BXC_Cal, a.cal, c.Tab_TCAL_CODE);
        f->CTX_FAC_CodCli->setText(a.codCli);
        if (db::Recordset *sites = f->DBD_SITE->recordset(); sites && !(sites->bof() && sites->eof())) {
            sites->moveFirst();
            if (!a.site.isEmpty() && sites->findFirst(QStringLiteral("TSITE_CODE = ?"), {a.site}))
                f->DBC_FAC_SITE->setBoundText(sites->value(f->DBC_FAC_SITE->boundColumn()));
        }
        f->DBC_FAC_SITE->setEnabled(false);
        f->LBL_Direct->hide();
        f->CTX_FAC_NumCmdCli->setText(a.numCmde);
        // The statistics codes of the job, whatever their parents: the lists hold every code.
        lireStatsSiBesoin();
        Refresh_Stat = true;
        try {
            choisirCode(f->DBC_Stat1, a.stat1);
            reference::remplir_stat(f->DBC_Stat2, f->DBD_Stat2, QStringLiteral("TSTAT2"), true);
            choisirCode(f->DBC_Stat2, a.stat2);
            reference::remplir_stat(f->DBC_Stat3, f->DBD_Stat3, QStringLiteral("TSTAT3"), true);
            choisirCode(f->DBC_Stat3, a.stat3);
        } catch (const std::exception &) {
            Refresh_Stat = false;
            throw;
        }
        Refresh_Stat = false;
        RECH_CLI(0);
        // The job's delivery notes to invoice are offered by the imports' code.
        return true;
    } catch (const std::exception &) {
        piege("init_aff");
        return true;
    }
}

// --- Order number, date, statistics, relays

void EnteteFFACPROD::CTX_FAC_NumCmdCli_GotFocus()
{
    if (f->Mode_Creation && f->CTX_FAC_CodCli->text().isEmpty() && f->CTX_FAC_Numaff->text().isEmpty()) {
        f->CTX_FAC_CodCli->show();
        deverrouillerClient();
        if (f->Aucun_BL) {
            afficherDirect(true);
            ui::Donner_Focus(f->CTX_FAC_CodCli);
        } else {
            f->CTL_NumAff->show();
            f->DBC_FAC_NumAff->show();
            f->CTX_FAC_Numaff->hide();
            f->LBL_Direct->hide();
            ui::Donner_Focus(f->DBC_FAC_NumAff);
        }
        return;
    }
    ui::Selection_Texte(f->CTX_FAC_NumCmdCli);
}

void EnteteFFACPROD::Date_KeyDown(forms::DateField *field, int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    if (verrouille(field) && field == f->CTX_FAC_DatFact)
        return;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(field);
}

void EnteteFFACPROD::Cmd_Cal_Click(forms::DateField *field)
{
    ui::Donner_Focus(field);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    Date_KeyDown(field, &key);
}

void EnteteFFACPROD::CTX_FAC_DatFact_LostFocus()
{
    forms::DateField *field = f->CTX_FAC_DatFact;
    const QString text = field->text().trimmed();
    if (text.isEmpty() || field->isReadOnly())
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
    forms::messageBox(TRAD(QStringLiteral("Date incorrecte")));
    ui::Donner_Focus(field);
}

void EnteteFFACPROD::DBC_Stat1_Change()
{
    if (f->SST_Onglet->tab() != 1 || Refresh_Stat)
        return;
    // A code valid under every parent ("*") stays; any other is emptied.
    for (forms::MultiColumnCombo *c : {f->DBC_Stat2, f->DBC_Stat3})
        reference::vider_stat_fille(c);
}

void EnteteFFACPROD::DBC_Stat2_Change()
{
    if (f->SST_Onglet->tab() != 1 || Refresh_Stat)
        return;
    reference::vider_stat_fille(f->DBC_Stat3);
}

void EnteteFFACPROD::DBC_Stat_GotFocus(int level)
{
    lireStatsSiBesoin();
    Refresh_Stat = true;
    try {
        level == 2 ? reference::refresh_stat2(f, 1) : reference::refresh_stat3(f, 1);
    } catch (const std::exception &) {
        piege("dbc_stat_gotfocus");
    }
    Refresh_Stat = false;
}

void EnteteFFACPROD::DBC_Stat_LostFocus(int level)
{
    Refresh_Stat = true;
    try {
        level == 2 ? reference::refresh_stat2(f, 2) : reference::refresh_stat3(f, 2);
    } catch (const std::exception &) {
        piege("dbc_stat_lostfocus");
    }
    Refresh_Stat = false;
}

void EnteteFFACPROD::CTX_DEB1_GotFocus()
{
    ui::Donner_Focus(f->CTX_FAC_NumCmdCli);
}

void EnteteFFACPROD::CTX_FIN1_GotFocus()
{
    ui::Donner_Focus(f->CTX_DEB1);
}

// --- Keys and focus

bool EnteteFFACPROD::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int code = forms::keyCode(static_cast<QKeyEvent *>(event));
        int key = code;
        if (code == 0)
            return false;
        if (watched == f->CTX_FAC_CodCli)
            CTX_FAC_CodCli_KeyDown(&key);
        else if (watched == f->CTX_Alerte)
            CTX_Alerte_KeyDown(&key);
        else if (watched == f->DBC_FAC_NumAff || watched == f->DBC_FAC_NumAff->lineEdit())
            DBC_FAC_NumAff_KeyDown(&key);
        else if (watched == f->CTX_FAC_DatFact || watched == CTX_DATDEB || watched == CTX_DATFIN)
            Date_KeyDown(static_cast<forms::DateField *>(watched), &key);
        else if ((watched == f->CTX_FAC_NumCmdCli || watched == f->DBC_Stat1 || watched == f->DBC_Stat2 ||
                  watched == f->DBC_Stat3) &&
                 code == forms::KeyReturn) {
            key = 0;
            if (auto *w = qobject_cast<QWidget *>(watched))
                w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        }
        return key == 0;
    }
    if (type == QEvent::MouseButtonPress &&
        (watched == f->DBC_Stat1 || watched == f->DBC_Stat2 || watched == f->DBC_Stat3))
        lireStatsSiBesoin();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    const bool entree = type == QEvent::FocusIn;
    try {
        if (watched == f->CTX_FAC_CodCli || watched == f->CTX_FAC_Numaff) {
            if (entree)
                ui::Selection_Texte(static_cast<QWidget *>(watched));
            else if (watched == f->CTX_FAC_CodCli)
                CTX_FAC_CodCli_LostFocus();
        } else if (watched == f->CTX_Alerte && !entree) {
            CTX_Alerte_LostFocus();
        } else if (watched == f->DBC_FAC_NumAff) {
            entree ? DBC_FAC_NumAff_GotFocus() : DBC_FAC_NumAff_LostFocus();
        } else if (watched == f->CTX_FAC_NumCmdCli && entree) {
            CTX_FAC_NumCmdCli_GotFocus();
        } else if (watched == f->CTX_FAC_DatFact && !entree) {
            CTX_FAC_DatFact_LostFocus();
        } else if (watched == f->DBC_Stat1 && entree) {
            lireStatsSiBesoin();
        } else if (watched == f->DBC_Stat2 || watched == f->DBC_Stat3) {
            const int level = watched == f->DBC_Stat2 ? 2 : 3;
            entree ? DBC_Stat_GotFocus(level) : DBC_Stat_LostFocus(level);
        } else if (watched == f->CTX_DEB1 && entree) {
            CTX_DEB1_GotFocus();
        } else if (watched == f->CTX_FIN1 && entree) {
            CTX_FIN1_GotFocus();
        }
    } catch (const std::exception &) {
        piege("entete");
    }
    return false;
}

} // namespace product_invoices
