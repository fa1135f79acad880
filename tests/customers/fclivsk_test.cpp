// The customer window driven offscreen on a demo family: the empty file, the hand-off, the list
// (colours, typing to jump, the query stack), the page guards, the record checks and field rules,
// the code change with and without the stock and quotes modules, deletion, contacts and rights.
#include "apresenregistrement.h"
#include "familyfixture.h"
#include "fichierclients.h"
#include "modal.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/customerservices.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

using core::ctx;
using customers::FCLIVSK;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kPending = "Enregistrez ou Annulez d'abord votre saisie.";
const QString kToday = forms::dateText(QDate::currentDate());

QString nomLigne(const FCLIVSK &w)
{
    return w.DBD_CLI->value("TCLI_Code").toString();
}

} // namespace

TEST(FCLIVSK, AnEmptyFileStartsANewCustomerAndCancellingStartsAnotherOne)
{
    Fichier f([](Family &fam) { fam.exec("VOLSKAR.db", "DELETE FROM TCLI"); });
    f.open();
    FCLIVSK &w = *f.w;
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
    EXPECT_TRUE(w.windowTitle().endsWith("     (Création)"));
    EXPECT_TRUE(w.Frm_Contacts->isHidden());
    w.Cmd_Annul_Click();
    EXPECT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
    // A later activation starts nothing more.
    w.Form_Activate();
    EXPECT_EQ(f.messages(), QStringList());
    // The first customer of the file is saved and shown.
    f.taper(w.CTX_CLI_Code, "PREMIER");
    f.taper(w.CTX_CLI_RS, "Premier client");
    f.taper(w.CTX_CLI_CodP, "35000");
    f.taper(w.CTX_CLI_Ville, "Rennes");
    f.choisir(w.BXC_Categ, 0);
    f.choisir(w.BXC_Fiabilite, 0);
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = 'PREMIER'"), 1);
    EXPECT_EQ(w.DBD_CLI->editMode(), db::EditMode::None);
    EXPECT_EQ(w.Nav_CLI->caption(), "Fiche : 1 / 1");
}

TEST(FCLIVSK, HandOffShowsTheCustomerOnceAndClearsTheVariables)
{
    Fichier f([](Family &fam) {
        fam.exec("VOLSKAR.db", "INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('O''NEIL', 'Garage O''Neil')");
    });
    f.open();
    FCLIVSK &w = *f.w;
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    for (const QString code : {"ULTRAFROID", "O'NEIL"}) {
        ctx().Appel_CodeCli = code;
        ctx().Appel_Externe = true;
        w.Form_Activate();
        EXPECT_EQ(w.SST_Onglet->tab(), 1);
        EXPECT_EQ(w.SST_Adresse->tab(), 0);
        EXPECT_EQ(w.CTX_CLI_Code->text(), code);
        EXPECT_EQ(f.focus(), "CTX_CLI_Code");
        EXPECT_TRUE(ctx().Appel_CodeCli.isEmpty());
        EXPECT_FALSE(ctx().Appel_Externe);
    }
    // Without a hand-off the page and the record stay.
    w.Form_Activate();
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_CLI_Code->text(), "O'NEIL");
    EXPECT_EQ(w.Nav_CLI->caption(), QString("Fiche : %1 / 9").arg(w.DBD_CLI->absolutePosition() + 1));
}

TEST(FCLIVSK, RowColoursShapeAndFreeFields)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    const QColor noir = forms::fromBgr(0), bleu = forms::fromBgr(0xFF0000);
    const QHash<QString, QColor> attendu = {
        {"YVETOT", bleu}, {"XAVIER", noir}, {"WAGNER", bleu}, {"ULTRAFROID", noir}, {"CARRO01", noir}};
    for (int row = 1; row <= w.DBG_Liste->maxRows(); ++row) {
        const QString code = w.DBG_Liste->cellText(row, 1);
        if (attendu.contains(code)) {
            EXPECT_EQ(w.DBG_Liste->rowForeColor(row), attendu.value(code)) << code.toStdString();
        }
    }
    // A Null validation is a red shape.
    f.fiche("YVETOT");
    EXPECT_EQ(w.SHP_ClientOK->palette().color(QPalette::Window), forms::fromBgr(0xFF));
    f.fiche("ULTRAFROID");
    EXPECT_EQ(w.SHP_ClientOK->palette().color(QPalette::Window), forms::fromBgr(0xFF00));
    // Labelled free fields head their columns; the others read as not in use.
    EXPECT_EQ(w.DBG_Liste->headerText(8), "Flotte");
    EXPECT_FALSE(w.DBG_Liste->colHidden(9));
    EXPECT_EQ(w.CTL_USER[2]->text(), "Champ libre 3--- (Inutilisé)");
    EXPECT_FALSE(w.CTX_TCLI_USER[2]->isEnabled());
    EXPECT_TRUE(w.CTX_TCLI_USER[0]->isEnabled());
    EXPECT_FALSE(w.CHK_FraisFac->isHidden());
}

TEST(FCLIVSK, AnUnusedFreeFieldHidesItsColumnAndNoThresholdHidesTheFees)
{
    Fichier f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TPAR SET TPAR_CLIUSER1 = '', TPAR_SeuilFraisFac = 0");
    });
    f.open();
    FCLIVSK &w = *f.w;
    EXPECT_TRUE(w.DBG_Liste->colHidden(8));
    EXPECT_EQ(w.CTL_USER[0]->text(), "Champ libre 1--- (Inutilisé)");
    EXPECT_TRUE(w.CHK_FraisFac->isHidden());
    f.fiche("CARRO01");
    w.SST_Infos->setTab(1);
    w.SST_Infos_GotFocus();
    EXPECT_EQ(f.focus(), "CTX_TCLI_USER2");
}

TEST(FCLIVSK, TypingACharacterInTheCodeColumnJumps)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    const struct {
        int key;
        const char *code;
    } cas[] = {{'F', "TRANS02"},  {103, "CARRO01"}, {'Z', "YVETOT"},    {'7', "CARRO01"},
               {'V', "VANDAMME"}, {'X', "XAVIER"},  {'U', "ULTRAFROID"}};
    for (const auto &c : cas) {
        int key = c.key;
        w.DBG_Liste_KeyDown(&key);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(nomLigne(w), c.code) << c.key;
        EXPECT_EQ(w.DBG_Liste->cellText(w.DBG_Liste->activeRow(), 1), c.code);
    }
    // Another column: the key is the grid's own.
    w.DBG_Liste_Click(0, 2);
    int key = 'T';
    w.DBG_Liste_KeyDown(&key);
    EXPECT_EQ(key, 'T');
    EXPECT_EQ(nomLigne(w), "ULTRAFROID");
    // Enter opens the record; a double click on the header row does nothing.
    w.DBG_Liste_DblClick(0, 1);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    key = forms::KeyReturn;
    w.DBG_Liste_KeyDown(&key);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
}

TEST(FCLIVSK, TheQueryStackGoesBackOneSelectionAtATime)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    const auto selection = [&](int n) {
        w.DBD_CLI->setRecordSource(
            QString("select * from TCLI where TCLI_Code < 'Z%1' order by TCLI_Code;").arg(n));
        w.DBD_CLI->refresh();
        w.empiler_requete(w.DBD_CLI);
    };
    const QString initiale = "select * from TCLI order by TCLI_Code;";
    for (int n = 1; n <= 6; ++n)
        selection(n);
    const QString attendus[] = {"Z3", "Z2", "Z1", "", ""};
    for (const QString &a : attendus) {
        w.Cmd_RestaureSQL_Click();
        if (a.isEmpty()) {
            EXPECT_EQ(w.DBD_CLI->recordSource(), initiale);
        } else {
            EXPECT_TRUE(w.DBD_CLI->recordSource().contains("'" + a + "'"))
                << w.DBD_CLI->recordSource().toStdString();
        }
    }
    EXPECT_EQ(w.DBD_CLI->recordset()->recordCount(), 8);
}

// The list read again by a sort, a filter, a selection from a column header and the restores
// keeps what the window set on its columns: widths, hidden free-field columns, their headings.
TEST(FCLIVSK, TheListKeepsItsColumnsWhenReadAgain)
{
    Fichier f([](Family &fam) { fam.exec("VOLSKAR.db", "UPDATE TPAR SET TPAR_CLIUSER1 = ''"); });
    f.open();
    FCLIVSK &w = *f.w;
    const auto disposition = [&w] {
        QStringList d;
        for (int c = 1; c <= w.DBG_Liste->maxCols(); ++c)
            d << QString("%1|%2|%3")
                     .arg(w.DBG_Liste->headerText(c))
                     .arg(w.DBG_Liste->colHidden(c))
                     .arg(w.DBG_Liste->view()->horizontalHeader()->sectionSize(c - 1));
        return d;
    };
    // As the window set it: the widths of its columns, the unused free field hidden, the other
    // headed by its label.
    ASSERT_EQ(w.DBG_Liste->maxCols(), 16);
    EXPECT_TRUE(w.DBG_Liste->colHidden(8));
    EXPECT_EQ(w.DBG_Liste->headerText(9), ctx().ParamG_CLIUSER2);
    EXPECT_NEAR(w.DBG_Liste->colWidthTwips(2), 2800, 30);
    // A width the window sets later stays too.
    w.DBG_Liste->setColWidthTwips(11, 2500);
    const QStringList avant = disposition();

    w.DBG_Liste->setActiveCell(1, 2);
    testsupport::whenModal<ui::FCLASSE>([](ui::FCLASSE *d) {
        d->FND3_OPTClasser[1]->setChecked(true);
        d->Cmd_GoClasser->click();
    });
    w.Cmd_ToolBar_Click(2);
    EXPECT_TRUE(w.DBD_CLI->recordSource().contains("DESC")) << w.DBD_CLI->recordSource().toStdString();
    EXPECT_EQ(disposition(), avant) << "after the sort";

    w.DBG_Liste->setActiveCell(1, 1);
    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(0);
        d->CTX3_SELECTION->setText("C");
        d->Cmd_GoSelection->click();
    });
    w.Cmd_ToolBar_Click(0);
    EXPECT_TRUE(w.DBD_CLI->recordSource().contains("LIKE")) << w.DBD_CLI->recordSource().toStdString();
    EXPECT_EQ(disposition(), avant) << "after the filter";

    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(0);
        d->CTX3_SELECTION->setText("CA");
        d->Cmd_GoSelection->click();
    });
    w.DBG_Liste_RightClick(0, 1, w.DBG_Liste->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(w.Pile_Requetes.nombre(), 2); // the filter and the selection
    EXPECT_EQ(disposition(), avant) << "after the selection";

    for (int n = 0; n < 2; ++n)
        w.Cmd_RestaureSQL_Click();
    EXPECT_EQ(w.DBD_CLI->recordSource(), "select * from TCLI order by TCLI_Code;");
    EXPECT_EQ(disposition(), avant) << "after the restores";
    w.CMD_REFRESH_Click();
    EXPECT_EQ(disposition(), avant) << "after a refresh";
}

TEST(FCLIVSK, F8F10AndQuitGuards)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    // F10 on the list writes nothing; F8 there does nothing either.
    int key = forms::KeyF10;
    w.Form_KeyDown(&key);
    EXPECT_EQ(f.messages(), QStringList());
    // F8 while adding: only a beep.
    w.Cmd_ADD_Click();
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    int beeps = forms::beepCount();
    key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList());
    w.Cmd_Annul_Click();
    // A changed field: F8 refuses, as does the list page and Quit.
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_RS, "Autre nom");
    beeps = forms::beepCount();
    key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(f.messages(), QStringList{kPending});
    w.SST_Onglet->setTab(0);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList{kPending});
    w.Cmd_ADD_Click();
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_FALSE(w.Cmd_Quitter_Click());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    // Moving to another customer would write what was typed without its checks: refused too.
    const QString shown = w.CTX_CLI_Code->text();
    EXPECT_FALSE(w.DBD_CLI->moveNext());
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_EQ(w.CTX_CLI_Code->text(), shown);
    EXPECT_EQ(w.CTX_CLI_RS->text(), "Autre nom");
    // Cancelled: F8 shows the list, Quit from there closes.
    w.Cmd_Annul_Click();
    key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_TRUE(w.Cmd_Quitter_Click());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.value("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(),
              "Carrosserie Martin SARL");
}

// The record's keys as the user presses them: F8 over a change is refused with its beep and
// message, F10 saves it, then F8 shows the list; the save button does as F10 does.
TEST(FCLIVSK, TheRecordKeysPressedOnTheFields)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_RS, "Autre nom");
    int beeps = forms::beepCount();
    QTest::keyClick(w.CTX_CLI_RS, Qt::Key_F8);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    w.CTX_CLI_RS->setFocus();
    QTest::keyClick(w.CTX_CLI_RS, Qt::Key_F10);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(f.value("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(), "Autre nom");
    f.taper(w.CTX_CLI_RS, "Troisieme nom");
    QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(f.value("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(), "Troisieme nom");
    w.CTX_CLI_RS->setFocus();
    QTest::keyClick(w.CTX_CLI_RS, Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FCLIVSK, RecordChecksRefuseWithMessageFocusPageAndBeep)
{
    struct Cas {
        const char *nom;
        std::function<void(FCLIVSK &)> saisie;
        const char *message; // empty: none
        const char *focus;
        int pageAdresse; // -1: not looked at
        bool bip;
    };
    const Cas cas[] = {
        {"code", [](FCLIVSK &w) { w.CTX_CLI_Code->setText(""); }, "", "CTX_CLI_Code", -1, true},
        {"name", [](FCLIVSK &w) { w.CTX_CLI_RS->setText(""); }, "Saisie de la raison sociale obligatoire.",
         "CTX_CLI_RS", -1, true},
        {"postcode",
         [](FCLIVSK &w) {
             w.SST_Adresse->setTab(1);
             w.CTX_CLI_CodP->setText("");
         },
         "Saisie du code postal de livraison obligatoire.", "CTX_CLI_CodP", 0, true},
        {"category absent from its list", [](FCLIVSK &w) { w.BXC_Categ->setCurrentIndex(-1); },
         "Saisie de la catégorie de client obligatoire.", "BXC_Categ", -1, true},
        {"invoicing town", [](FCLIVSK &w) { w.CTX_CLI_VilleFact->setText(""); },
         "Saisie de l'adresse de facturation incomplete (Ville obligatoire).", "CTX_CLI_VilleFact", 1, true},
        {"bill type",
         [](FCLIVSK &w) {
             w.CTX_CLI_ModPaie->setText("TRT");
             w.CTX_CLI_TYPTRAIT->setText("");
         },
         "Type de traite obligatoire", "BXC_TYPTRAIT", -1, false},
        {"bank", [](FCLIVSK &w) { w.CTX_CLI_Banque->setText(" "); },
         "Saisie des coordonnées bancaires obligatoire.", "CTX_CLI_Banque", -1, true},
    };
    for (const Cas &c : cas) {
        Fichier f;
        f.open();
        FCLIVSK &w = *f.w;
        f.fiche("ULTRAFROID");
        c.saisie(w);
        const int beeps = forms::beepCount();
        EXPECT_FALSE(w.Cmd_Update_Click()) << c.nom;
        EXPECT_EQ(f.messages(), c.message[0] ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.nom;
        EXPECT_EQ(f.focus(), c.focus) << c.nom;
        if (c.pageAdresse >= 0) {
            EXPECT_EQ(w.SST_Adresse->tab(), c.pageAdresse) << c.nom;
        }
        EXPECT_EQ(forms::beepCount() > beeps, c.bip) << c.nom;
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_DatMaj IS NOT NULL"), 0) << c.nom;
    }
}

TEST(FCLIVSK, SavingAValidatedCustomerWithoutIbanPutsThePlaceholderAndANewOneShowsItsContacts)
{
    // A validated customer without IBAN, as a file kept before the check holds one.
    Fichier f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TCLI SET TCLI_IBAN = '' WHERE TCLI_Code = 'XAVIER'");
    });
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("XAVIER");
    w.CTX_CLI_Notes1->setText("Note");
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(f.value("SELECT TCLI_IBAN FROM TCLI WHERE TCLI_Code = 'XAVIER'").toString(),
              "----00000 00000 00000000000 00");
    EXPECT_EQ(f.value("SELECT TCLI_DatMaj FROM TCLI WHERE TCLI_Code = 'XAVIER'").toDate(),
              QDate::currentDate());
    EXPECT_EQ(f.focus(), "CTX_CLI_Code");

    // A new customer, not validated, with only what the checks ask.
    w.Cmd_ADD_Click();
    ASSERT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
    f.taper(w.CTX_CLI_Code, "NEUF09");
    f.taper(w.CTX_CLI_RS, "Nouvelle carrosserie");
    f.taper(w.CTX_CLI_CodP, "35000");
    f.taper(w.CTX_CLI_Ville, "Rennes");
    f.choisir(w.BXC_Categ, 0);
    f.choisir(w.BXC_Fiabilite, 1);
    EXPECT_EQ(w.CTX_CLI_DatValFiabilite->text(), kToday);
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(f.value("SELECT TCLI_Categ || TCLI_Fiabilite FROM TCLI WHERE TCLI_Code = 'NEUF09'").toString(),
              "GARC");
    EXPECT_EQ(nomLigne(w), "NEUF09");
    EXPECT_FALSE(w.Frm_Contacts->isHidden());
    EXPECT_EQ(f.focus(), "Cmd_ADD");
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
}

// A new customer saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit each
// work at once.
TEST(FCLIVSK, ANewCustomerSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        Fichier f;
        f.open();
        FCLIVSK &w = *f.w;
        QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
        ASSERT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
        f.taper(w.CTX_CLI_Code, "NEUF09");
        f.taper(w.CTX_CLI_RS, "Nouvelle carrosserie");
        f.taper(w.CTX_CLI_CodP, "35000");
        f.taper(w.CTX_CLI_Ville, "Rennes");
        f.choisir(w.BXC_Categ, 0);
        f.choisir(w.BXC_Fiabilite, 1);
        forms::testing::reset();
        QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        ASSERT_EQ(forms::testing::shownMessages(), QStringList());
        ASSERT_EQ(nomLigne(w), "NEUF09");
        testsupport::verifierSortie({&w, w.SST_Onglet, w.Cmd_ADD, w.Cmd_Quitter,
                                     [&w] { return w.DBD_CLI->editMode() == db::EditMode::Add; }},
                                    sortie);
    }
}

TEST(FCLIVSK, FieldRules)
{
    Fichier f([](Family &fam) {
        // A category that is no longer in its list.
        fam.exec("VOLSKAR.db", "UPDATE TCLI SET TCLI_Categ = 'OLD' WHERE TCLI_Code = 'WAGNER'");
    });
    f.open();
    FCLIVSK &w = *f.w;
    // A code absent from its list: no selection; passing through the combo empties the code.
    f.fiche("WAGNER");
    EXPECT_EQ(w.BXC_Categ->currentIndex(), -1);
    f.quitter(w.BXC_Categ);
    EXPECT_EQ(w.CTX_CLI_Categ->text(), "");
    w.Cmd_Annul_Click();

    // The rating already stored leaves its date; another one dates itself today.
    f.fiche("ULTRAFROID");
    w.CTX_CLI_DatValFiabilite->setText("01/01/2020");
    f.choisir(w.BXC_Fiabilite, 0); // "A", stored
    EXPECT_EQ(w.CTX_CLI_DatValFiabilite->text(), "01/01/2020");
    f.choisir(w.BXC_Fiabilite, 1);
    EXPECT_EQ(w.CTX_CLI_Fiabilite->text(), "C");
    EXPECT_EQ(w.CTX_CLI_DatValFiabilite->text(), kToday);

    // The bill type follows the payment mode "TRT"; leaving "TRT" keeps the stored type.
    w.SST_Infos->setTab(0);
    f.choisir(w.BXC_ModPaie, 4); // TRT
    EXPECT_EQ(w.CTX_CLI_ModPaie->text(), "TRT");
    EXPECT_FALSE(w.BXC_TYPTRAIT->isHidden());
    f.choisir(w.BXC_TYPTRAIT, 1);
    EXPECT_EQ(w.CTX_CLI_TYPTRAIT->text(), "R");
    f.choisir(w.BXC_ModPaie, 0);
    EXPECT_TRUE(w.BXC_TYPTRAIT->isHidden());
    EXPECT_EQ(w.CTX_CLI_TYPTRAIT->text(), "R");
    w.Cmd_Annul_Click();

    // Typed values once the field is left.
    const struct {
        QLineEdit *field;
        const char *typed;
        const char *kept;
        const char *message;
    } champs[] = {
        {w.CTX_CLI_TauxMDO, "", "0", ""},
        {w.CTX_CLI_TauxMDO, "12.5", nullptr, ""},
        {w.CTX_TCLI_PCRemise, "", "0", ""},
        {w.CTX_TCLI_PCRemise, "150", "150", ""},
        {w.CTX_CLI_DatValFiabilite, "", nullptr, ""},
        {w.CTX_CLI_DatValFiabilite, "1/2/24", "01/02/2024", ""},
        {w.CTX_CLI_DatValFiabilite, "31/02/2024", "31/02/2024", "Date incorrecte."},
    };
    for (const auto &c : champs) {
        f.fiche("CARRO01");
        f.taper(c.field, c.typed);
        f.quitter(c.field);
        const QString kept =
            c.kept ? QString(c.kept) : (c.field == w.CTX_CLI_TauxMDO ? forms::numberText(12.5) : kToday);
        EXPECT_EQ(c.field->text(), kept) << c.typed;
        EXPECT_EQ(f.messages(), c.message[0] ? QStringList{c.message} : QStringList()) << c.typed;
        w.Cmd_Annul_Click();
    }
    // Leaving the date field for the cancel button dated the record again: cancelled once more.
    w.Cmd_Annul_Click();
    f.messages();
    // A refused date says so at once and takes the focus back.
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_DatValFiabilite, "31/02/2024");
    w.CTX_CLI_DatValFiabilite_LostFocus();
    EXPECT_EQ(f.focus(), "CTX_CLI_DatValFiabilite");
    EXPECT_EQ(f.messages(), QStringList{"Date incorrecte."});
    // A labour rate that is no number: beep, message, the text stays.
    w.CTX_CLI_TauxMDO->setText("douze");
    const int beeps = forms::beepCount();
    w.CTX_CLI_TauxMDO_LostFocus();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(f.messages(), QStringList{"Valeur numérique incorrecte."});
    EXPECT_EQ(w.CTX_CLI_TauxMDO->text(), "douze");
    EXPECT_EQ(f.focus(), "CTX_CLI_TauxMDO");
    w.Cmd_Annul_Click();
}

TEST(FCLIVSK, TheCustomerCode)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    // An apostrophe or a blank is not typed; letters keep their case.
    w.Cmd_ADD_Click();
    f.taper(w.CTX_CLI_Code, "ab' c'D");
    EXPECT_EQ(w.CTX_CLI_Code->text(), "abcD");
    // An existing code on a new customer: message and the code emptied, whatever its case.
    f.taper(w.CTX_CLI_Code, "ultrafroid");
    f.quitter(w.CTX_CLI_Code);
    EXPECT_EQ(f.messages(), QStringList{"Ce code client existe déjà !!!"});
    EXPECT_EQ(w.CTX_CLI_Code->text(), "");
    EXPECT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
    w.Cmd_Annul_Click();
    // On a customer being edited it is not checked here.
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_Code, "ULTRAFROID");
    f.quitter(w.CTX_CLI_Code);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(w.CTX_CLI_Code->text(), "ULTRAFROID");
}

namespace {

// The demo's customer of the jobs, with what its checks ask.
void completer(Family &fam)
{
    fam.exec("VOLSKAR.db",
             "UPDATE TCLI SET TCLI_CodP = '35400', TCLI_Ville = 'Saint-Malo', TCLI_Categ = 'GAR', "
             "TCLI_Fiabilite = 'A' WHERE TCLI_Code = 'CARRO01'");
}

// The references of a code in the program's, stock and quotes databases: custom jobs, standard
// jobs, contacts, movements, quote files.
QList<int> references(Fichier &f, const QString &code, bool modules = true)
{
    QList<int> n = {f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_CodCli = ?", {code}),
                    f.count("SELECT COUNT(*) FROM TAFS WHERE TAFS_CodCli = ?", {code}),
                    f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ?", {code})};
    if (modules) {
        n.append(f.module("LURIMBAS.db", "SELECT COUNT(*) FROM TMVTS WHERE TMVTS_IMP2 = ?", {code}).toInt());
        n.append(f.module("TELUMBRA.db", "SELECT COUNT(*) FROM TDOS WHERE TDOS_Client = ?", {code}).toInt());
    }
    return n;
}

} // namespace

TEST(FCLIVSK, ACodeChangeConfirmedOrCancelledWithTheModulesPresentOrAbsent)
{
    for (const bool modules : {true, false}) {
        Fichier f([&](Family &fam) {
            completer(fam);
            for (int n : {1, 2, 4})
                fam.exec("VOLSKAR.db",
                         "INSERT INTO TCLI_Contact (TCLI_Contact_Codcli, TCLI_Contact_Num, TCLI_Contact_Nom) "
                         "VALUES ('CARRO01', ?, ?)",
                         {n, QString("Contact %1").arg(n)});
            if (!modules) {
                fam.removeRoute(1);
                fam.removeRoute(4);
            }
        });
        ASSERT_EQ(ctx().Rep_Stock.isEmpty(), !modules);
        f.open();
        FCLIVSK &w = *f.w;
        const QList<int> avant = references(f, "CARRO01");
        // Cancelled: the old code stays, the other change is saved.
        f.fiche("CARRO01");
        f.taper(w.CTX_CLI_Code, "MARTIN01");
        f.taper(w.CTX_CLI_Tel, "02 99 99 99 99");
        forms::testing::queueAnswer(QMessageBox::Cancel);
        ASSERT_TRUE(w.Cmd_Update_Click());
        EXPECT_EQ(f.value("SELECT TCLI_TEL FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(),
                  "02 99 99 99 99");
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = 'MARTIN01'"), 0);
        EXPECT_EQ(references(f, "CARRO01"), avant);
        // Confirmed: every reference follows; invoices-like data are not there to follow.
        f.taper(w.CTX_CLI_Code, "MARTIN01");
        forms::testing::queueAnswer(QMessageBox::Ok);
        ASSERT_TRUE(w.Cmd_Update_Click());
        EXPECT_TRUE(
            f.messages().first().startsWith("Veuillez confirmer la modification de code du client !!!"));
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code IN ('CARRO01', 'MARTIN01')"), 1);
        // The stock movements and quote files as the demo holds them (read from the files, so
        // also when the modules are not routed).
        const int mouvements = avant.value(3), dossiers = avant.value(4);
        EXPECT_EQ(references(f, "MARTIN01"), (QList<int>{avant.value(0), avant.value(1), 3,
                                                         modules ? mouvements : 0, modules ? dossiers : 0}));
        EXPECT_EQ(references(f, "CARRO01"),
                  (QList<int>{0, 0, 0, modules ? 0 : mouvements, modules ? 0 : dossiers}));
        // The contacts are shown under the new code.
        EXPECT_EQ(w.Nav_Contacts->caption(), "1 / 3");
    }
}

TEST(FCLIVSK, AFailureAtTheLastRewriteLeavesEveryDatabaseAsItWas)
{
    Fichier f([](Family &fam) {
        completer(fam);
        fam.exec("TELUMBRA.db",
                 "CREATE TRIGGER refus_tdos BEFORE UPDATE ON TDOS BEGIN SELECT RAISE(ABORT, 'refus'); END");
    });
    f.open();
    FCLIVSK &w = *f.w;
    const QList<int> avant = references(f, "CARRO01");
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_Code, "MARTIN01");
    f.taper(w.CTX_CLI_Tel, "02 99 99 99 99");
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(w.Cmd_Update_Click());
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1).startsWith("Proc. FCLI/cmd_update_click : ")) << shown.at(1).toStdString();
    EXPECT_EQ(references(f, "CARRO01"), avant);
    EXPECT_EQ(references(f, "MARTIN01"), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.value("SELECT TCLI_TEL FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString(), "02 99 00 00 01");
    // What was typed is still there to save once the cause is gone.
    EXPECT_EQ(w.CTX_CLI_Code->text(), "MARTIN01");
    EXPECT_EQ(w.CTX_CLI_Tel->text(), "02 99 99 99 99");
}

TEST(FCLIVSK, DeletionShowsThePreviousCustomerOrTheNextOneAndTheLastStartsANewOne)
{
    Fichier f([](Family &fam) {
        fam.exec("VOLSKAR.db",
                 "DELETE FROM TCLI WHERE TCLI_Code NOT IN ('CARRO01', 'TRANS02', 'ULTRAFROID')");
        // No row names the three any more (the rows stay, naming a customer gone before).
        for (const char *sql :
             {"UPDATE TAFF SET TAFF_CodCli = 'ANCIEN'", "UPDATE TAFS SET TAFS_CodCli = 'ANCIEN'",
              "UPDATE TFAC SET TFAC_CodCli = 'ANCIEN'", "UPDATE TVIS SET TVIS_CodCli = 'ANCIEN'"})
            fam.exec("VOLSKAR.db", sql);
    });
    f.open();
    FCLIVSK &w = *f.w;
    const int affaires = f.count("SELECT COUNT(*) FROM TAFF");
    // CARRO01, TRANS02, ULTRAFROID. Refused: nothing deleted.
    f.fiche("TRANS02");
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_Delete_Click();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI"), 3);
    const struct {
        const char *supprime, *montre;
    } cas[] = {{"TRANS02", "CARRO01"}, {"CARRO01", "ULTRAFROID"}};
    for (const auto &c : cas) {
        f.fiche(c.supprime);
        forms::testing::queueAnswer(QMessageBox::Yes);
        w.Cmd_Delete_Click();
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = ?", {c.supprime}), 0);
        EXPECT_EQ(nomLigne(w), c.montre) << c.supprime;
    }
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Click();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI"), 0);
    EXPECT_EQ(w.DBD_CLI->editMode(), db::EditMode::Add);
    // Nothing else goes with a customer.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), affaires);
    // Deleting while adding only beeps.
    const int beeps = forms::beepCount();
    f.messages();
    w.Cmd_Delete_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FCLIVSK, ACustomerStillNamedByJobsInvoicesOrVisitsIsNotDeleted)
{
    Fichier f([](Family &fam) {
        for (const char *sql :
             {"UPDATE TAFF SET TAFF_CodCli = 'ANCIEN'", "UPDATE TAFS SET TAFS_CodCli = 'ANCIEN'",
              "UPDATE TFAC SET TFAC_CodCli = 'ANCIEN'", "UPDATE TVIS SET TVIS_CodCli = 'ANCIEN'",
              "UPDATE TAFF SET TAFF_CodCli = 'CARRO01' WHERE TAFF_Numaff = 'A0101'",
              "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('S0999', 'VOLTRANS')",
              "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli) VALUES ('F99999', 'VOLTRANS')",
              "INSERT INTO TVIS (TVIS_CodCli, TVIS_Resume) VALUES ('VANDAMME', 'Visite')",
              "DELETE FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'TRANS02'"})
            fam.exec("VOLSKAR.db", sql);
    });
    f.open();
    FCLIVSK &w = *f.w;
    ASSERT_GT(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'ULTRAFROID'"), 0);
    const struct {
        const char *code;
        const char *refus; // empty: deleted
    } cas[] = {
        {"CARRO01", "affaires"}, {"VOLTRANS", "affaires types, factures"},
        {"VANDAMME", "visites"}, {"ULTRAFROID", ""}, // only contacts: they go with it
        {"TRANS02", ""},                             // nothing at all
    };
    for (const auto &c : cas) {
        f.fiche(c.code);
        f.messages();
        const bool refuse = *c.refus != 0;
        if (!refuse)
            forms::testing::queueAnswer(QMessageBox::Yes);
        w.Cmd_Delete_Click();
        const QStringList shown = f.messages();
        const int clients = f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = ?", {c.code});
        const int contacts =
            f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ?", {c.code});
        if (refuse) {
            // Said before the question: nothing asked, nothing deleted.
            EXPECT_EQ(
                shown,
                QStringList{
                    QString("Suppression impossible : ce client est encore cité par des %1.").arg(c.refus)})
                << c.code;
            EXPECT_EQ(clients, 1) << c.code;
        } else {
            EXPECT_EQ(shown, QStringList{"Confirmer la suppression"}) << c.code;
            EXPECT_EQ(clients, 0) << c.code;
            EXPECT_EQ(contacts, 0) << c.code;
        }
    }
    // The rule without the window: a row naming the customer keeps it.
    EXPECT_EQ(customers::supprimerClient(f.appli(), "CARRO01"), QStringList{"affaires"});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = 'CARRO01'"), 1);
}

TEST(FCLIVSK, TheTitleBarAndEscapeLoseNoTypedChange)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("CARRO01");
    f.taper(w.CTX_CLI_RS, "Voltrans Logistique XYZ");
    // The close box asks as Quit does, and the window stays with what was typed.
    EXPECT_FALSE(w.windowHandle()->close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    // Escape closes no record window.
    QTest::keyClick(w.CTX_CLI_RS, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CTX_CLI_RS->text(), "Voltrans Logistique XYZ");
    // Cancelled, it closes by its title bar without a word.
    w.Cmd_Annul_Click();
    f.messages();
    EXPECT_TRUE(w.windowHandle()->close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FCLIVSK, ANewContactTakesTheFirstFreeNumber)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    const struct {
        const char *client;
        int numero;
    } cas[] = {{"ULTRAFROID", 3}, {"VOLTRANS", 2}, {"VANDAMME", 1}};
    for (const auto &c : cas) {
        f.fiche(c.client);
        EXPECT_EQ(w.Num_Contact_Libre(), c.numero) << c.client;
        w.Cmd_add_Contact_Click();
        EXPECT_EQ(w.CTX_CLI_NumC->text(), QString::number(c.numero));
        EXPECT_EQ(w.CTX_CLI_CodcliC->text(), c.client);
        EXPECT_TRUE(w.Nav_Contacts->isHidden());
        EXPECT_TRUE(w.Cmd_Liste_Contact->isHidden());
        EXPECT_FALSE(w.Cmd_Update_Contact->isHidden());
        w.Cmd_Annul_Contact_Click();
    }
    // A customer without contact: its fields send the focus to the new-contact button.
    EXPECT_TRUE(w.Cmd_Update_Contact->isHidden());
    w.CTX_CLI_RS->setFocus();
    w.CTX_CLI_NomC->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.focus(), "Cmd_add_Contact");
}

TEST(FCLIVSK, MainContactRules)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    // A first contact numbered 1: its name is the customer's main contact at once.
    f.fiche("VANDAMME");
    w.Cmd_add_Contact_Click();
    f.taper(w.CTX_CLI_NomC, "Luc Peeters");
    ASSERT_TRUE(w.Cmd_Update_Contact_Click());
    EXPECT_EQ(w.CTX_CLI_Contact1->text(), "Luc Peeters");
    EXPECT_EQ(w.Nav_Contacts->caption(), "1 / 1");
    // The list button with one contact only moves the focus.
    w.Cmd_Liste_Contact_Click();
    EXPECT_TRUE(w.Frm_Liste_Contacts->isHidden());
    EXPECT_EQ(f.focus(), "CTX_CLI_NomC");
    ASSERT_TRUE(w.Cmd_Update_Click());

    // Contact 3 saved while the main name differs: the lowest-numbered contact's name is taken
    // and the panel shows that contact.
    f.fiche("ULTRAFROID");
    w.CTX_CLI_Contact1->setText("Quelqu'un d'autre");
    w.Cmd_add_Contact_Click();
    f.taper(w.CTX_CLI_NomC, "Nina Roux");
    ASSERT_TRUE(w.Cmd_Update_Contact_Click());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'ULTRAFROID' AND "
                      "TCLI_Contact_Num = 3 AND TCLI_Contact_Nom = 'Nina Roux'"),
              1);
    EXPECT_EQ(w.CTX_CLI_Contact1->text(), "Yann Le Goff");
    EXPECT_EQ(w.CTX_CLI_NumC->text(), "1");
    // Deleting contact 1 empties the main contact, even with others left.
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Contact_Click();
    EXPECT_EQ(w.CTX_CLI_Contact1->text(), "");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'ULTRAFROID'"), 3);
    EXPECT_EQ(w.CTX_CLI_NumC->text(), "2");
    EXPECT_EQ(f.messages(), QStringList{"Confirmez la suppression du contact"});
    w.Cmd_Annul_Click();

    // Deleting the last contact hides the save button.
    f.fiche("XAVIER");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Contact_Click();
    EXPECT_TRUE(w.Cmd_Update_Contact->isHidden());
    EXPECT_FALSE(w.Cmd_Delete_Contact->isHidden());
    // A delete with no contact left does nothing.
    w.Cmd_Delete_Contact_Click();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'XAVIER'"), 0);
}

TEST(FCLIVSK, ContactNumbers)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("ULTRAFROID");
    // Leaving a saved contact's own number is no duplicate.
    w.CTX_CLI_NumC->setFocus();
    w.CTX_CLI_NumC_LostFocus();
    EXPECT_EQ(f.messages(), QStringList());
    // Empty, or held by another contact: message and the stored number back.
    for (const char *typed : {"", "2"}) {
        w.CTX_CLI_NumC->setText(typed);
        w.CTX_CLI_NumC_LostFocus();
        EXPECT_EQ(f.messages(),
                  QStringList{QString(typed).isEmpty() ? "Numéro à blanc impossible" : "Ce n° existe déjà"});
        EXPECT_EQ(w.CTX_CLI_NumC->text(), "1");
        EXPECT_FALSE(w.CTX_CLI_NumC->dataChanged());
    }
    // A new contact's refused number goes back to the number proposed.
    w.Cmd_add_Contact_Click();
    w.CTX_CLI_NumC->setText("4");
    w.CTX_CLI_NumC_LostFocus();
    EXPECT_EQ(f.messages(), QStringList{"Ce n° existe déjà"});
    EXPECT_EQ(w.CTX_CLI_NumC->text(), "3");
    // Saved with a number held already: said, nothing written.
    w.CTX_CLI_NumC->setText("2");
    f.taper(w.CTX_CLI_NomC, "Doublon");
    EXPECT_FALSE(w.Cmd_Update_Contact_Click());
    EXPECT_EQ(f.messages(), QStringList{"Ce n° existe déjà"});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Nom = 'Doublon'"), 0);
    w.Cmd_Annul_Contact_Click();

    // The list: letters or a number held by another row are refused in place; 1 names the main contact.
    w.Cmd_Liste_Contact_Click();
    ASSERT_FALSE(w.Frm_Liste_Contacts->isHidden());
    forms::BoundGrid *g = w.DBG_Liste_Contacts;
    w.DBG_Liste_Contacts_GotFocus();
    EXPECT_EQ(g->activeCol(), 4);
    const struct {
        int row;
        const char *typed;
        const char *message;
        const char *back;
    } cas[] = {{2, "deux", "Le n° doit être numérique", "2"}, {2, "4", "Ce n° existe déjà", "2"}};
    for (const auto &c : cas) {
        bool cancel = false;
        w.DBG_Liste_Contacts_LeaveCell(1, 4, c.row, 5, &cancel); // entering the cell remembers its number
        g->setCellText(c.row, 5, c.typed);
        w.DBG_Liste_Contacts_LeaveCell(c.row, 5, c.row, 4, &cancel);
        EXPECT_TRUE(cancel) << c.typed;
        EXPECT_EQ(g->cellText(c.row, 5), c.back) << c.typed;
        EXPECT_EQ(f.messages(), QStringList{c.message}) << c.typed;
    }
    bool cancel = false;
    g->setCellText(1, 5, "7");
    g->setCellText(2, 5, "1");
    w.DBG_Liste_Contacts_LeaveCell(2, 5, 2, 4, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(w.CTX_CLI_Contact1->text(), "Julie Martin");
}

TEST(FCLIVSK, AReadOnlyProfileWritesNothing)
{
    Fichier f;
    f.band->menuItem("M_SAICLI")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FCLIVSK &w = *f.w;
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    EXPECT_EQ(w.Niveau_Acces, 1);
    const QString refus = "Accès en lecture seule : modification refusée.";
    f.fiche("CARRO01");
    w.CTX_CLI_RS->setText("Changé");
    EXPECT_FALSE(w.Cmd_Update_Click());
    w.Cmd_Annul_Click();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Click();
    w.Cmd_ADD_Click();
    w.Cmd_add_Contact_Click();
    w.CTX_CLI_NomC->setText("Changé");
    EXPECT_FALSE(w.Cmd_Update_Contact_Click());
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Contact_Click();
    EXPECT_TRUE(w.DBG_Liste_Contacts->isReadOnly());
    w.DBG_Liste_Contacts->setCellText(1, 1, "Changé");
    w.DBG_Liste_Contacts->markCellChanged(1, 1);
    w.DBG_Liste_Contacts->writeRow(1);
    for (const QString &m : f.messages())
        EXPECT_EQ(m, refus);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI"), 8);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI WHERE TCLI_RS = 'Changé'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Nom = 'Changé'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TCLI_Contact"), 5);
}

TEST(FCLIVSK, TheMenuItemOpensTheWindowOnTheDemoCustomers)
{
    Fichier f;
    customers::installCustomerServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_SAICLI"));
    core::services().menuActions.value("M_SAICLI")();
    FCLIVSK *open = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<FCLIVSK *>(top); w && w->isVisible())
            open = w;
    ASSERT_TRUE(open);
    EXPECT_EQ(open->DBG_Liste->maxRows(), 8);
    EXPECT_EQ(open->DBG_Liste->cellText(1, 1), "CARRO01");
    // A second call raises the same window.
    core::services().menuActions.value("M_SAICLI")();
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<FCLIVSK *>(top) && top->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::services().menuActions.remove("M_SAICLI");
}

// The same code change on a server database: the program's, stock and quotes modules are schemas
// of one database, so that the save spans them in one transaction.
TEST(FCLIVSK, ACodeChangeOnPostgreSQLLandsWholeOrNotAtAll)
{
    REQUIRE_PG();
    QStringList schemas;
    std::unique_ptr<Fichier> f;
    const auto make = [&](schema::Base base, const char *stem) {
        const QString name = testsupport::uniqueSchemaName(QString::fromLatin1(stem));
        schemas.append(name);
        auto d = db::Database::create(testsupport::pgFolder(), name);
        schema::createMissingTables(*d, base);
        return d;
    };
    {
        auto appli = make(schema::Base::Appli, "cli");
        auto stock = make(schema::Base::Stock, "stk");
        auto devis = make(schema::Base::Devis, "dev");
        appli->execute("INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES ('GAR', 'Garages')");
        appli->execute("INSERT INTO TFIA (TFIA_Code, TFIA_libelle) VALUES ('A', 'Bon payeur')");
        appli->execute(
            "INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre) VALUES (' ', 'Nouvelle', 1)");
        appli->execute(
            "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_CodP, TCLI_Ville, TCLI_Categ, TCLI_Fiabilite) "
            "VALUES ('O''NEIL', 'Garage O''Neil', '35000', 'Rennes', 'GAR', 'A')");
        appli->execute("INSERT INTO TCLI_Contact (TCLI_Contact_Codcli, TCLI_Contact_Num, TCLI_Contact_Nom) "
                       "VALUES ('O''NEIL', 1, 'Sean')");
        appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli) VALUES ('A0001', 'O''NEIL')");
        appli->execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('5001', 'O''NEIL')");
        stock->execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP2) "
                       "VALUES ('ART', 'S', 1, 'O''NEIL')");
        devis->execute("INSERT INTO TDOS (TDOS_NumDos, TDOS_Client) VALUES ('D1', 'O''NEIL')");
    }
    const auto lignes = [&](const QString &code) {
        const QString sql = "SELECT (SELECT COUNT(*) FROM %1.TCLI WHERE TCLI_Code = ?) + "
                            "(SELECT COUNT(*) FROM %1.TCLI_Contact WHERE TCLI_Contact_Codcli = ?) + "
                            "(SELECT COUNT(*) FROM %1.TAFF WHERE TAFF_CodCli = ?) + "
                            "(SELECT COUNT(*) FROM %1.TAFS WHERE TAFS_CodCli = ?) + "
                            "(SELECT COUNT(*) FROM %2.TMVTS WHERE TMVTS_IMP2 = ?) + "
                            "(SELECT COUNT(*) FROM %3.TDOS WHERE TDOS_Client = ?)";
        return ctx()
            .Db_Appli
            ->scalar(sql.arg(schemas.at(0), schemas.at(1), schemas.at(2)),
                     {code, code, code, code, code, code})
            .toInt();
    };
    f = std::make_unique<Fichier>([&](Family &fam) {
        fam.setRoute(2, schemas.at(0), testsupport::pgFolder(), "VOLSKAR");
        fam.setRoute(1, schemas.at(1), testsupport::pgFolder(), "LURIMBAS");
        fam.setRoute(4, schemas.at(2), testsupport::pgFolder(), "TELUMBRA");
    });
    ASSERT_TRUE(ctx().Db_Appli && ctx().Db_Appli->engine() == db::Engine::PostgreSQL);
    f->open();
    FCLIVSK &w = *f->w;
    f->fiche("O'NEIL");
    ASSERT_EQ(lignes("O'NEIL"), 6);

    // A failure at the last rewrite: every schema as it was.
    ctx().Db_Devis->execute("CREATE FUNCTION refus_tdos() RETURNS trigger AS "
                            "'BEGIN RAISE EXCEPTION ''refus''; END' LANGUAGE plpgsql");
    ctx().Db_Devis->execute(
        "CREATE TRIGGER refus_tdos BEFORE UPDATE ON TDOS FOR EACH ROW EXECUTE FUNCTION refus_tdos()");
    f->taper(w.CTX_CLI_Code, "NEUF");
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(lignes("O'NEIL"), 6);
    EXPECT_EQ(lignes("NEUF"), 0);

    // Without the fault: all of it lands.
    ctx().Db_Devis->execute("DROP TRIGGER refus_tdos ON TDOS");
    f->messages();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(lignes("O'NEIL"), 0);
    EXPECT_EQ(lignes("NEUF"), 6);
    EXPECT_EQ(w.Nav_Contacts->caption(), "1 / 1");
    f.reset();
    for (const QString &name : schemas)
        testsupport::dropSchema(name);
}

// The customer's number boxes take the French decimal comma and the point, whatever the
// workstation's locale, and refuse letters when left, with nothing stored.
TEST(FCLIVSK, NumberBoxesTakeTheCommaAndThePointAndRefuseLetters)
{
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        Fichier f;
        f.open();
        FCLIVSK &w = *f.w;
        const struct {
            QLineEdit *box;
            const char *column;
        } boxes[] = {{w.CTX_CLI_TauxMDO, "TCLI_TauxMDO"}, {w.CTX_TCLI_PCRemise, "TCLI_PCRemise"}};
        for (const auto &b : boxes) {
            const QString sql =
                QStringLiteral("SELECT %1 FROM TCLI WHERE TCLI_Code = 'VOLTRANS'").arg(b.column);
            for (const char *typed : {"40,5", "40.5", "4O,5"}) {
                f.fiche("VOLTRANS");
                const QVariant avant = f.value(sql);
                f.taper(b.box, QString::fromLatin1(typed));
                f.quitter(b.box);
                if (typed[1] == 'O') {
                    EXPECT_EQ(f.messages(), QStringList{"Valeur numérique incorrecte."}) << b.column;
                    EXPECT_EQ(f.focus(), b.box->objectName()) << b.column;
                    EXPECT_EQ(b.box->text(), "4O,5") << b.column;
                    EXPECT_EQ(f.value(sql), avant) << b.column;
                    w.Cmd_Annul_Click();
                } else {
                    EXPECT_EQ(b.box->text(), "40,5") << b.column << " " << typed;
                    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
                    EXPECT_DOUBLE_EQ(f.value(sql).toDouble(), 40.5) << b.column << " " << typed;
                }
                f.messages();
            }
        }
    }
    QLocale::setDefault(kept);
}

TEST(FCLIVSK, TheRecordPageReadsItsCountAndContactsWhenItIsShown)
{
    Fichier f;
    f.open();
    FCLIVSK &w = *f.w;
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    // The list page shows neither: nothing of them is read at the opening.
    EXPECT_EQ(w.DBD_Contacts->recordset(), nullptr);
    const QString avecContacts =
        f.value("SELECT TCLI_Contact_Codcli FROM TCLI_Contact GROUP BY TCLI_Contact_Codcli "
                "ORDER BY COUNT(*) DESC, TCLI_Contact_Codcli")
            .toString();
    ASSERT_FALSE(avecContacts.isEmpty());
    const int contacts =
        f.count("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ?", {avecContacts});
    const QString premier = f.value("SELECT TCLI_Contact_Nom FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ? "
                                    "ORDER BY TCLI_Contact_Num",
                                    {avecContacts})
                                .toString();
    const QString sansContact = f.value("SELECT TCLI_Code FROM TCLI WHERE TCLI_Code NOT IN "
                                        "(SELECT TCLI_Contact_Codcli FROM TCLI_Contact) ORDER BY TCLI_Code")
                                    .toString();
    ASSERT_FALSE(sansContact.isEmpty());
    const int clients = f.count("SELECT COUNT(*) FROM TCLI");
    // Moved through the list, then the record page shown: the count and the contacts are the
    // customer's now shown, whichever way the page is reached.
    const auto allerSur = [&](const QString &code) {
        ASSERT_TRUE(w.DBD_CLI->moveFirst());
        while (nomLigne(w) != code)
            ASSERT_TRUE(w.DBD_CLI->moveNext());
    };
    for (const QString &code : {avecContacts, sansContact, avecContacts}) {
        SCOPED_TRACE(code.toStdString());
        w.SST_Onglet->setTab(0);
        allerSur(code);
        w.SST_Onglet->setTab(1);
        EXPECT_EQ(w.Nav_CLI->caption(),
                  QString("Fiche : %1 / %2").arg(w.DBD_CLI->absolutePosition() + 1).arg(clients));
        const bool aDesContacts = code == avecContacts;
        EXPECT_EQ(w.Nav_Contacts->caption(), aDesContacts ? QString("1 / %1").arg(contacts) : QString());
        EXPECT_EQ(w.CTX_CLI_NomC->text(), aDesContacts ? premier : QString());
        EXPECT_EQ(w.Cmd_Update_Contact->isHidden(), !aDesContacts);
    }
    // On the record page, a move reads them at once.
    allerSur(sansContact);
    EXPECT_EQ(w.Nav_Contacts->caption(), QString());
    allerSur(avecContacts);
    EXPECT_EQ(w.Nav_Contacts->caption(), QString("1 / %1").arg(contacts));
}
