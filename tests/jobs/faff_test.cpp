// The custom-job window driven offscreen on a demo family: the empty table, hand-offs, the list
// (colours, typing to jump, the query stack), the sites, the state combo and the save's state
// rules, the customer of a job, the record display, a read-only profile and the menu item.
#include "fenetrefaff.h"
#include "modal.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "jobs/devispanneau.h"
#include "jobs/faff.h"
#include "jobs/faffservices.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "ui/fclasse.h"
#include "ui/formdata.h"
#include "ui/fselect.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

using core::ctx;
using jobs::FAFF;

namespace {

const QString kPending = "Enregistrez ou Annulez d'abord votre saisie.";

// The job window on a demo family, with this file's own steps.
struct Fenetre : FenetreFaff {
    using FenetreFaff::FenetreFaff;
    // The row of the list showing a job (0 for none).
    int ligne(const QString &numero)
    {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero)
                return row;
        return 0;
    }
    // A state chosen in the combo by the user, then the combo left.
    void choisirEtat(const QString &code)
    {
        const int index = ctx().Tab_TETAT_CODE.indexOf(code);
        ASSERT_GE(index, 0) << code.toStdString();
        w->BXC_EtatAff->setCurrentIndex(index);
        w->BXC_EtatAff_LostFocus();
    }
    void taper(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
};

} // namespace

TEST(FAFF, AnEmptyTableStartsANewJob)
{
    Fenetre f([](Family &fam) { fam.exec("VOLSKAR.db", "DELETE FROM TAFF"); });
    f.open();
    FAFF &w = *f.w;
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_TRUE(w.Mode_Ajout);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "S");
    EXPECT_EQ(w.Etat_Initial, "S");
    EXPECT_TRUE(w.windowTitle().endsWith("(Création)"));
    EXPECT_TRUE(w.CTX_TAFF_QTE->isEnabled());
    EXPECT_EQ(w.DBG_ListeFact->maxRows(), 0);
    EXPECT_TRUE(w.CTX_NumFact->text().isEmpty());

    int beeps = forms::beepCount();
    int key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    beeps = forms::beepCount();
    w.CMD_REFRESH_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 3);
    EXPECT_TRUE(f.messages().isEmpty());
    // The list tab clicked while creating: back to the record, nothing lost.
    w.SST_Onglet->setTab(0);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_TRUE(w.Mode_Ajout);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "S");
    EXPECT_FALSE(w.FRM_CLI->isVisible());
}

TEST(FAFF, AFailingStepOfTheDisplayIsReportedAndTheNextOnesRun)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0108");
    w.CTX_TAFF_QTE->setText("abc");
    f.messages();
    w.INIT_DETAIL_FICHE();
    const QStringList shown = f.messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith("Proc. INIT_DETAIL_FICHE : ")) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith(")"));
    // The later steps ran: the invoices and the customer are shown.
    EXPECT_EQ(w.CTX_NumFact->text(), "202400002");
    EXPECT_EQ(w.CTX_RSClient->text(), "Carrosserie Martin SARL");
    w.Cmd_Annul_Click();
}

TEST(FAFF, HandOffsShowTheJobOnTheRecordPage)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_GE(w.DBG_Liste->maxRows(), 8);

    f.fiche("A0102");
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_TRUE(w.Ouverture_Externe);
    // F8 with a pending entry is refused; without, it goes back to the list.
    f.taper(w.CTX_AFF_LibOpe, "Nouveau libelle");
    int key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    w.Cmd_Annul_Click();
    key = forms::KeyF8;
    w.Form_KeyDown(&key);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_TRUE(f.messages().isEmpty());
    f.fiche("A0102");
    EXPECT_FALSE(ctx().Appel_Externe);
    EXPECT_TRUE(ctx().Appel_NumAff.isEmpty());
    EXPECT_EQ(w.CTX_RSClient->text(), "Transports Lefèvre & Fils");

    // The job already current: no search, nothing said.
    f.fiche("A0102");
    EXPECT_TRUE(f.messages().isEmpty());

    // A hand-off while the job shown holds an entry: the entry stays, nothing is "not found".
    f.taper(w.CTX_AFF_LibOpe, "Autre libelle");
    ctx().Appel_NumAff = "A0104";
    ctx().Appel_Externe = true;
    w.Form_Activate();
    EXPECT_EQ(f.messages(), QStringList{kPending});
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "A0102");
    EXPECT_EQ(w.CTX_AFF_LibOpe->text(), "Autre libelle");
    w.Cmd_Annul_Click();

    ctx().Appel_NumAff = "Z9999";
    ctx().Appel_Externe = true;
    w.Form_Activate();
    EXPECT_EQ(f.messages(), QStringList{"Affaire non trouvée."});
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "A0102");
}

TEST(FAFF, RowsTakeTheColourOfTheirState)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TETAT SET TETAT_Couleur = '16711680' WHERE TETAT_CODE = 'V'");
    });
    f.open();
    FAFF &w = *f.w;
    EXPECT_EQ(w.DBG_Liste->rowForeColor(f.ligne("A0103")), QColor(255, 0, 0)); // ATT, 255
    EXPECT_EQ(w.DBG_Liste->rowForeColor(f.ligne("A0105")), QColor(0, 0, 255)); // V
    EXPECT_FALSE(w.DBG_Liste->rowForeColor(f.ligne("A0104")).isValid());       // no colour
    // A colour changed in the code table shows at the next activation.
    f.appli().execute("UPDATE TETAT SET TETAT_Couleur = '65280' WHERE TETAT_CODE = 'ATT'");
    w.Form_Activate();
    EXPECT_EQ(w.DBG_Liste->rowForeColor(f.ligne("A0103")), QColor(0, 255, 0));
}

// On a server the state colours and the free fields' definitions are read before the list opens,
// in a file just after it: either way the rows of the first screen take their state's colour, the
// rows read afterwards too, fields 1 and 2 head or hide their columns and the panel's fields are
// laid out from the definitions.
class FaffOuverture : public ::testing::TestWithParam<db::Engine>
{
};

TEST_P(FaffOuverture, TheFirstRowsAreColouredAndTheFreeFieldsLaidOut)
{
    const bool serveur = GetParam() == db::Engine::PostgreSQL;
    if (serveur)
        REQUIRE_PG();
    QString schemaAppli;
    {
        Fenetre f([&](Family &fam) {
            fam.exec("VOLSKAR.db", "UPDATE TETAT SET TETAT_Couleur = '16711680' WHERE TETAT_CODE = 'V'");
            // The newest job first, and older ones enough for the list to read them later.
            fam.exec("VOLSKAR.db",
                     "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_NomClient, TAFF_DatCrea, "
                     "TAFF_LibOpe, TAFF_QTE, TAFF_TypFact) VALUES ('Z0001', 'V', 'C001', 'Client', ?, "
                     "'Neuf', 1, 'N')",
                     {QDate(2099, 1, 1)});
            for (int i = 0; i < 150; ++i)
                fam.exec(
                    "VOLSKAR.db",
                    "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_NomClient, "
                    "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_TypFact) VALUES (?, 'V', 'C001', "
                    "'Client', ?, 'Ancien', 1, 'N')",
                    {QStringLiteral("Y%1").arg(i, 4, 10, QLatin1Char('0')), QDate(1990, 1, 1).addDays(i)});
            fam.exec("VOLSKAR.db", "UPDATE TPAR SET TPAR_AFFUSER1_LIB = 'Tonnage', TPAR_AFFUSER2_LIB = '', "
                                   "TPAR_AFFUSER5_LIB = 'Carrosserie', TPAR_AFFUSER5_TYP = 'T', "
                                   "TPAR_AFFUSER5_LNG = 12, TPAR_AFFUSER5_DEC = 0");
            if (serveur)
                schemaAppli = versLeServeur(fam, 2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR");
        });
        ASSERT_EQ(ctx().Db_Appli->engine(), GetParam());
        f.open();
        FAFF &w = *f.w;
        ASSERT_FALSE(w.DBG_Liste->allRowsRead());
        EXPECT_EQ(w.DBG_Liste->cellText(1, 1), "Z0001");
        EXPECT_EQ(w.DBG_Liste->rowForeColor(1), QColor(0, 0, 255));
        EXPECT_EQ(w.DBG_Liste->rowForeColor(f.ligne("Y0000")), QColor(0, 0, 255));
        EXPECT_FALSE(w.DBG_Liste->rowForeColor(f.ligne("A0104")).isValid());
        EXPECT_EQ(w.DBG_Liste->headerText(14), "Tonnage");
        EXPECT_FALSE(w.DBG_Liste->colHidden(14));
        EXPECT_TRUE(w.DBG_Liste->colHidden(15));
        EXPECT_EQ(w.CTL_USER[0]->text(), "Tonnage");
        EXPECT_FALSE(w.CTX_TAFF_USER[1]->isVisibleTo(&w));
        EXPECT_EQ(w.CTL_USER[4]->text(), "Carrosserie");
        EXPECT_TRUE(w.CTX_TAFF_USER[4]->isEnabled());
        EXPECT_EQ(w.CTX_TAFF_USER[4]->maxLength(), 12);
        EXPECT_FALSE(w.CTX_TAFF_USER[5]->isEnabled());
        EXPECT_TRUE(w.Cmd_Infos->isEnabled());
        EXPECT_TRUE(f.messages().isEmpty());
    }
    if (!schemaAppli.isEmpty())
        testsupport::dropSchema(schemaAppli);
}

INSTANTIATE_TEST_SUITE_P(Engines, FaffOuverture,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), [](const auto &info) {
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });

TEST(FAFF, TypingInTheNumberColumnJumps)
{
    Fenetre f([](Family &fam) {
        // C0001 the newest job of the list, B0001 the oldest.
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea) VALUES "
                 "('B0001', ' ', 'CARRO01', '2020-01-01'), ('C0001', ' ', 'CARRO01', ?)",
                 {QDate::currentDate().addDays(1)});
    });
    f.open();
    FAFF &w = *f.w;
    const auto taper = [&](int key) {
        int code = key;
        w.DBG_Liste_KeyDown(&code);
        EXPECT_EQ(code, 0);
        return w.DBD_AFF->value("TAFF_Numaff").toString();
    };
    const struct {
        int key;
        const char *expected;
    } cases[] = {
        {'B', "C0001"},                 // the first job in the list's order whose number is at or after "B"
        {'C', "C0001"}, {'D', "B0001"}, // none: the last job
        {'A', "C0001"}, {103, "C0001"}, // keypad 7
    };
    for (const auto &c : cases)
        EXPECT_EQ(taper(c.key), QString(c.expected)) << char(c.key);
    w.DBD_AFF->moveLast();
    // The list's order: newest first, so "B" from the bottom finds C0001 at the top.
    w.DBG_Liste_Click(1, 3);
    int code = 'A';
    w.DBG_Liste_KeyDown(&code);
    EXPECT_EQ(code, 'A'); // another column: left to the grid
    EXPECT_EQ(w.DBD_AFF->value("TAFF_Numaff").toString(), "B0001");
}

TEST(FAFF, TheQueryStackOverFiveSelections)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    const QString initiale = w.DBD_AFF->recordSource();
    QStringList selections;
    for (int n = 1; n <= 5; ++n) {
        selections << QString("SELECT * FROM TAFF WHERE TAFF_Numaff >= 'A010%1' ORDER BY TAFF_Numaff").arg(n);
        w.DBD_AFF->setRecordSource(selections.last());
        w.DBD_AFF->refresh();
        w.empiler_requete(w.DBD_AFF);
    }
    // The fifth is not recorded: the restores show the third, second, first, then the initial.
    const QString attendues[] = {selections.at(2), selections.at(1), selections.at(0), initiale, initiale};
    for (const QString &q : attendues) {
        w.Cmd_RestaureSQL_Click();
        EXPECT_EQ(w.DBD_AFF->recordSource(), q);
    }
    EXPECT_TRUE(w.Cmd_RestaureSQL->isEnabled());
    // The list read again keeps its layout: hidden columns and the parameters' headers.
    EXPECT_TRUE(w.DBG_Liste->colHidden(25));
    EXPECT_EQ(w.DBG_Liste->headerText(11), ctx().ParamG_LibImmatr);
    EXPECT_EQ(w.DBG_Liste->colHidden(24), ctx().ParamG_LibStat1.isEmpty());
    EXPECT_GE(w.DBG_Liste->maxRows(), 8);
}

// The list read again by a sort, a filter, a selection from a column header and the restores
// keeps what the window set on its columns: widths, hidden columns, the parameters' headings.
TEST(FAFF, TheListKeepsItsColumnsWhenReadAgain)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TPAR SET TPAR_LibStat1 = 'Marché', TPAR_LibStat2 = ''");
    });
    f.open();
    FAFF &w = *f.w;
    const auto disposition = [&w] {
        QStringList d;
        for (int c = 1; c <= w.DBG_Liste->maxCols(); ++c)
            d << QString("%1|%2|%3")
                     .arg(w.DBG_Liste->headerText(c))
                     .arg(w.DBG_Liste->colHidden(c))
                     .arg(w.DBG_Liste->view()->horizontalHeader()->sectionSize(c - 1));
        return d;
    };
    ASSERT_EQ(w.DBG_Liste->maxCols(), 28);
    EXPECT_FALSE(w.DBG_Liste->colHidden(24));
    EXPECT_EQ(w.DBG_Liste->headerText(24), "Marché");
    EXPECT_TRUE(w.DBG_Liste->colHidden(25));
    EXPECT_EQ(w.DBG_Liste->headerText(11), ctx().ParamG_LibImmatr);
    EXPECT_NEAR(w.DBG_Liste->colWidthTwips(9), 2600, 30);
    w.DBG_Liste->setColWidthTwips(7, 2400);
    const QStringList avant = disposition();

    w.DBG_Liste->setActiveCell(1, 3);
    testsupport::whenModal<ui::FCLASSE>([](ui::FCLASSE *d) {
        d->FND3_OPTClasser[1]->setChecked(true);
        d->Cmd_GoClasser->click();
    });
    w.Cmd_ToolBar_Click(2);
    EXPECT_TRUE(w.DBD_AFF->recordSource().contains("DESC")) << w.DBD_AFF->recordSource().toStdString();
    EXPECT_EQ(disposition(), avant) << "after the sort";

    w.DBG_Liste->setActiveCell(1, 1);
    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(0);
        d->CTX3_SELECTION->setText("A");
        d->Cmd_GoSelection->click();
    });
    w.Cmd_ToolBar_Click(0);
    EXPECT_TRUE(w.DBD_AFF->recordSource().contains("LIKE")) << w.DBD_AFF->recordSource().toStdString();
    EXPECT_EQ(disposition(), avant) << "after the filter";

    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) {
        d->DBC3_SELECTION->setCurrentIndex(0);
        d->CTX3_SELECTION->setText("A01");
        d->Cmd_GoSelection->click();
    });
    w.DBG_Liste_RightClick(0, 1, w.DBG_Liste->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(w.Pile_Requetes.nombre(), 2); // the filter and the selection
    EXPECT_EQ(disposition(), avant) << "after the selection";

    const QString initiale = w.Pile_Requetes.initiale();
    for (int n = 0; n < 2; ++n)
        w.Cmd_RestaureSQL_Click();
    EXPECT_EQ(w.DBD_AFF->recordSource(), initiale);
    EXPECT_EQ(disposition(), avant) << "after the restores";
}

TEST(FAFF, TheSiteFieldFollowsTheStockModulesSites)
{
    {
        Fenetre f;
        f.open();
        EXPECT_FALSE(f.w->DBC_SITE->isHidden());
        EXPECT_FALSE(f.w->DBG_Liste->colHidden(20));
        EXPECT_TRUE(ctx().MultiSites);
    }
    {
        Fenetre f([](Family &fam) { fam.exec("LURIMBAS.db", "UPDATE TSITE SET TSITE_Inactif = 1"); });
        f.open();
        EXPECT_TRUE(f.w->DBC_SITE->isHidden());
        EXPECT_TRUE(f.w->CTL_Site->isHidden());
        EXPECT_TRUE(f.w->DBG_Liste->colHidden(20));
        EXPECT_FALSE(ctx().MultiSites);
    }
    {
        Fenetre f([](Family &fam) { fam.removeRoute(1); });
        f.open();
        EXPECT_FALSE(f.w->DBC_SITE->isHidden());
        EXPECT_FALSE(f.w->DBG_Liste->colHidden(20));
    }
}

TEST(FAFF, TheStateComboRule)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_TypFact = 'G' WHERE TAFF_Numaff = 'A0107'");
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Etat = 'Z' WHERE TAFF_Numaff = 'A0103'");
        fam.exec("VOLSKAR.db", "INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                               "VALUES ('A0103', 'Z', '2024-05-02')");
    });
    f.open();
    FAFF &w = *f.w;
    const auto &codes = ctx().Tab_TETAT_CODE;

    // Normal mode: "F" by hand is refused and the state comes back.
    f.fiche("A0104");
    const int beeps = forms::beepCount();
    f.choisirEtat("F");
    EXPECT_EQ(f.messages(), QStringList{"Le passage à l'état facturé ne peut être effectué manuellement."});
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), " ");
    EXPECT_EQ(w.BXC_EtatAff->currentIndex(), codes.indexOf(" "));
    w.Cmd_Annul_Click();

    // Warranty mode: accepted.
    f.fiche("A0107");
    f.choisirEtat("F");
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "F");
    EXPECT_TRUE(w.CTX_AFF_Etat->dataChanged());
    w.Cmd_Annul_Click();
    EXPECT_EQ(w.CTX_AFF_Etat->text(), " ");

    // Another state by hand is taken as it is.
    f.fiche("A0104");
    f.choisirEtat("ATT");
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "ATT");
    w.Cmd_Annul_Click();

    // A code absent from TETAT: no selection, and the history shows it without a label.
    f.fiche("A0103");
    EXPECT_EQ(w.Etat_Initial, "Z");
    EXPECT_EQ(w.BXC_EtatAff->currentIndex(), -1);
    w.Cmd_AffEtat_Click();
    EXPECT_TRUE(w.Frm_AffEtat->isVisible());
    ASSERT_EQ(w.DBG_AFFETAT->maxRows(), 3);
    EXPECT_EQ(w.DBG_AFFETAT->cellText(1, 2), " ");
    EXPECT_EQ(w.DBG_AFFETAT->cellText(1, 3), "Nouvelle");
    EXPECT_EQ(w.DBG_AFFETAT->cellText(2, 3), "En attente de pièces");
    EXPECT_EQ(w.DBG_AFFETAT->cellText(3, 2), "Z");
    EXPECT_TRUE(w.DBG_AFFETAT->cellText(3, 3).isEmpty());
    w.Cmd_Close_AffEtat_Click();
    EXPECT_FALSE(w.Frm_AffEtat->isVisible());
}

TEST(FAFF, TheInvoicedJobGuardCancelsTheEdit)
{
    Fenetre f([](Family &fam) {
        // A0106, closed as invoiced, keeps only a down-payment invoice.
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Etat = 'F' WHERE TAFF_Numaff = 'A0106'");
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_MtHT, TFAC_NumAff, TFAC_Acompte) "
                 "VALUES ('F24090', 'CARRO01', 100, 'A0106', 1)");
    });
    f.open();
    FAFF &w = *f.w;
    // An invoiced job with an invoice: refused, the stored values back.
    f.fiche("A0108");
    f.choisirEtat(" ");
    EXPECT_TRUE(w.CTX_AFF_Etat->dataChanged());
    EXPECT_FALSE(w.Garde_Facturee());
    EXPECT_EQ(f.messages().size(), 2);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "F");
    EXPECT_FALSE(w.CTX_AFF_Etat->dataChanged());

    // A down payment only: asked twice; Cancel to the second restores the stored values.
    f.fiche("A0106");
    f.choisirEtat(" ");
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w.Garde_Facturee());
    EXPECT_EQ(f.messages().size(), 2);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "F");
    f.choisirEtat(" ");
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w.Garde_Facturee());
    EXPECT_EQ(w.CTX_AFF_Etat->text(), " ");
    w.Cmd_Annul_Click();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0106' AND TAFF_Etat = 'F'"), 1);
}

TEST(FAFF, TheStateStepConfirmsVerifiedAndIssuesTheStock)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    QStringList appels;
    bool reponse = false;
    w.destockage = [&](const QString &numAff, const QString &client, const QString &site) {
        appels << numAff + "/" + client + "/" + site;
        return reponse;
    };
    const auto lignes = [&](const char *code) {
        return f.count(
            "SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'A0104' AND TAFF_ETAT_Code = ?",
            {QString(code)});
    };

    // The issue refused: nothing written, the edit stays pending.
    f.fiche("A0104");
    f.choisirEtat("V");
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(w.Etape_Etat_Enregistrement());
    EXPECT_EQ(f.messages().last(), "La mise à jour n'a pas été effectuée (modifiez ou annulez votre saisie)");
    EXPECT_EQ(appels, QStringList{"A0104/TRANS02/ATL"});
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "V");
    EXPECT_EQ(w.Etat_Initial, " ");
    EXPECT_EQ(lignes("V"), 0);

    // Cancelled: the edit is cancelled.
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w.Etape_Etat_Enregistrement());
    EXPECT_EQ(w.CTX_AFF_Etat->text(), " ");
    EXPECT_EQ(appels.size(), 1);

    // Confirmed and issued: one history row.
    f.choisirEtat("V");
    reponse = true;
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w.Etape_Etat_Enregistrement());
    EXPECT_EQ(lignes("V"), 1);
    w.Cmd_Annul_Click();

    // Leaving "V" warns that the pre-invoice stays.
    f.fiche("A0105");
    f.messages();
    f.choisirEtat(" ");
    EXPECT_TRUE(w.Etape_Etat_Enregistrement());
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'A0105'"), 4);
}

TEST(FAFF, TheCustomerOfAJob)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TCLI SET TCLI_Valide = 0 WHERE TCLI_Code = 'XAVIER'");
        fam.exec("VOLSKAR.db", "UPDATE TCLI SET TCLI_CondPaie = '30F' WHERE TCLI_Code = 'TRANS02'");
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_CondPaie = 'CPT' WHERE TAFF_Numaff = 'A0104'");
    });
    f.open();
    FAFF &w = *f.w;
    const auto entree = [&] {
        int key = forms::KeyReturn;
        w.CTX_TAFF_CodCli_KeyDown(&key);
    };

    // Showing a job takes its customer without changing its terms.
    f.fiche("A0104");
    EXPECT_EQ(w.CTX_RSClient->text(), "Transports Lefèvre & Fils");
    EXPECT_EQ(w.CTX_AFF_CondPaie->text(), "CPT");
    EXPECT_FALSE(w.FRM_CLI->isVisible());
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));

    // Re-taking the same customer keeps the job's terms; another customer brings its own.
    f.taper(w.CTX_TAFF_CodCli, "TRANS02");
    entree();
    EXPECT_EQ(w.CTX_AFF_CondPaie->text(), "30F");
    w.Cmd_Annul_Click();
    f.taper(w.CTX_TAFF_CodCli, "CARRO01");
    entree();
    EXPECT_EQ(w.CTX_RSClient->text(), "Carrosserie Martin SARL");
    EXPECT_EQ(w.CTX_AFF_NomClient->text(), "Carrosserie Mar");
    EXPECT_FALSE(w.FRM_CLI->isVisible());
    w.Cmd_Annul_Click();

    // The keys themselves: Enter on an exact code takes the customer.
    f.taper(w.CTX_TAFF_CodCli, "CARRO01");
    QTest::keyClick(w.CTX_TAFF_CodCli, Qt::Key_Return);
    EXPECT_EQ(w.CTX_RSClient->text(), "Carrosserie Martin SARL");
    EXPECT_FALSE(w.FRM_CLI->isVisible());
    w.Cmd_Annul_Click();
    f.taper(w.CTX_TAFF_CodCli, "TR");
    QTest::keyClick(w.CTX_TAFF_CodCli, Qt::Key_F4);
    EXPECT_TRUE(w.FRM_CLI->isVisible());
    EXPECT_EQ(w.DBD_CLI->value("TCLI_CODE").toString(), "TRANS02");
    w.Cmd_Fermer_ListeCli_Click();
    w.Cmd_Annul_Click();

    // A new job: "S" until a code is typed, back to "S" when it is emptied.
    w.Cmd_ADD_Click();
    ASSERT_TRUE(w.Mode_Ajout);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "S");
    const struct {
        const char *name;
        const char *typed;
        bool liste;       // the list is shown
        const char *code; // the code field afterwards
        const char *rs;   // the company name shown
        const char *etat; // the state once the field is left
        QStringList messages;
    } cases[] = {
        {"exact code", "CARRO01", false, "CARRO01", "Carrosserie Martin SARL", " ", {}},
        {"another case", "trans02", false, "TRANS02", "Transports Lefèvre & Fils", " ", {}},
        {"prefix: the list, the name shown stays", "VOL", true, "VOL", "Transports Lefèvre & Fils", " ", {}},
        {"not validated", "XAVIER", false, "XAVIER", "", " ", {"Ce client n'est pas validé !"}},
        {"emptied", "", true, "", "", "S", {}},
    };
    for (const auto &c : cases) {
        f.messages();
        w.FRM_CLI->hide();
        f.taper(w.CTX_TAFF_CodCli, c.typed);
        entree();
        EXPECT_EQ(w.FRM_CLI->isVisible(), c.liste) << c.name;
        EXPECT_EQ(w.CTX_TAFF_CodCli->text(), QString(c.code)) << c.name;
        EXPECT_EQ(w.CTX_RSClient->text(), QString::fromUtf8(c.rs)) << c.name;
        w.CTX_TAFF_CodCli_LostFocus();
        EXPECT_EQ(w.CTX_AFF_Etat->text(), QString(c.etat)) << c.name;
        EXPECT_EQ(f.messages(), c.messages) << c.name;
    }

    // A pick in the list writes the customer's full code; its alert shows once the field is left.
    f.taper(w.CTX_TAFF_CodCli, "VOL");
    entree();
    ASSERT_TRUE(w.FRM_CLI->isVisible());
    EXPECT_EQ(w.DBD_CLI->value("TCLI_CODE").toString(), "VOLTRANS");
    int key = forms::KeyReturn;
    w.DBG_CLI_KeyDown(&key);
    EXPECT_FALSE(w.FRM_CLI->isVisible());
    EXPECT_EQ(w.CTX_TAFF_CodCli->text(), "VOLTRANS");
    EXPECT_FALSE(w.CTX_Alerte->text().isEmpty());
    EXPECT_TRUE(w.Frm_Alerte->isVisible());

    // F4 forces the list even on an exact code.
    f.taper(w.CTX_TAFF_CodCli, "CARRO01");
    key = forms::KeyF4;
    w.CTX_TAFF_CodCli_KeyDown(&key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(w.FRM_CLI->isVisible());
    key = forms::KeyEscape;
    w.DBG_CLI_KeyDown(&key);
    EXPECT_FALSE(w.FRM_CLI->isVisible());
    w.Cmd_Annul_Click();
    EXPECT_FALSE(w.Mode_Ajout);
}

TEST(FAFF, TheRecordDisplay)
{
    Fenetre f([](Family &fam) {
        // A job under warranty closed as invoiced without an invoice.
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Etat = 'F' WHERE TAFF_Numaff = 'A0106'");
        fam.exec("VOLSKAR.db", "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Destocke) VALUES "
                               "('A0104', 'TOLE-ALU2', 'O'), ('A0103', 'VIS-M8', ' ')");
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_MultR) VALUES ('A0107', 'X', 1)");
        // A name kept in the job that the customer no longer has.
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_NomClient = 'Ancien nom' WHERE TAFF_Numaff = 'A0102'");
    });
    f.open();
    FAFF &w = *f.w;
    const struct {
        const char *numero;
        const char *derniere;
        int lignes;
        bool quantite; // the number of units may change
        bool multi;
    } cases[] = {
        {"A0106", "*********", 0, true, false}, // warranty, invoiced
        {"A0101", "", 1, true, false},          // its pre-invoice only
        {"A0108", "202400002", 3, true, false},    // down payment, invoice, credit note
        {"A0102", "202400008", 2, true, false},    // invoice, credit note
        {"A0104", "", 0, false, false},         // a line issued from stock
        {"A0103", "", 0, true, false},                                          // a blank mark
        {"A0107", "", 0, false, true},                                          // two units, a multiplier
    };
    for (const auto &c : cases) {
        f.fiche(c.numero);
        EXPECT_EQ(w.CTX_NumFact->text(), QString(c.derniere)) << c.numero;
        EXPECT_EQ(w.DBG_ListeFact->maxRows(), c.lignes) << c.numero;
        EXPECT_EQ(w.CMD_ListeFact->isVisible(), c.lignes > 0) << c.numero;
        EXPECT_EQ(w.CTX_TAFF_QTE->isEnabled(), c.quantite) << c.numero;
        EXPECT_EQ(w.Multi_Unites, c.multi) << c.numero;
        EXPECT_EQ(w.FRM_Detail->isVisible(), c.multi) << c.numero;
        EXPECT_EQ(w.CTX_AFF_Immatr->isVisible(), !c.multi) << c.numero;
        EXPECT_FALSE(w.Frm_Alerte->isVisible()) << c.numero;
        EXPECT_FALSE(ui::Saisie_En_Cours(&w)) << c.numero;
        EXPECT_TRUE(f.messages().isEmpty()) << c.numero;
    }
    f.fiche("A0106");
    EXPECT_TRUE(w.CTX_MTFact->text().isEmpty());
    f.fiche("A0108");
    // Newest number first: the credit note, the invoice, the down-payment invoice.
    EXPECT_EQ(w.DBG_ListeFact->cellText(1, 1), "202400009");
    EXPECT_LT(w.DBG_ListeFact->cellValue(1, 3).toDouble(), 0); // the credit note, negative
    EXPECT_EQ(w.DBG_ListeFact->cellValue(3, 1).toString(), "202400001");
    EXPECT_TRUE(w.DBG_ListeFact->cellValue(3, 7).toBool());
    f.fiche("A0107");
    EXPECT_EQ(w.DBG_Detail->cellText(2, 2), "CD-234-EF");

    // The contact picker lists the customer's contacts; a pick goes into the contact field.
    f.fiche("A0105");
    ASSERT_EQ(w.DBC_Contact->count(), 3);
    EXPECT_FALSE(w.DBC_Contact->dataChanged());
    w.DBC_Contact->setCurrentIndex(1);
    Q_EMIT w.DBC_Contact->activated(1);
    EXPECT_EQ(w.CTX_TAFF_CONTACT->text(), "Julie Martin");
    EXPECT_TRUE(ui::Saisie_En_Cours(&w));
    w.Cmd_Annul_Click();
}

TEST(FAFF, TheStatisticCombosAreReadWhenTheRecordPageIsFirstShown)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Stat1 = 'CAR', TAFF_Stat2 = 'FRI', TAFF_Stat3 = 'NEUF' "
                               "WHERE TAFF_Numaff = 'A0104'");
    });
    f.open();
    FAFF &w = *f.w;
    // The list page shows none of them.
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    for (forms::MultiColumnCombo *combo : {w.DBC_Stat1, w.DBC_Stat2, w.DBC_Stat3})
        EXPECT_EQ(combo->rowCount(), 0);
    const QString codes = "SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104' AND TAFF_Stat1 = 'CAR' AND "
                          "TAFF_Stat2 = 'FRI' AND TAFF_Stat3 = 'NEUF'";
    // A save before the page was ever shown writes the job's codes, not empty combos.
    ASSERT_TRUE(w.DBD_AFF->moveFirst());
    while (w.DBD_AFF->value("TAFF_Numaff").toString() != "A0104")
        ASSERT_TRUE(w.DBD_AFF->moveNext());
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(f.count(codes), 1);
    // Shown with the job's codes once the page is; the whole tables in their rows.
    f.fiche("A0104");
    EXPECT_EQ(w.DBC_Stat1->currentText(), "CAR");
    EXPECT_EQ(w.DBC_Stat2->currentText(), "FRI");
    EXPECT_EQ(w.DBC_Stat3->currentText(), "NEUF");
    EXPECT_EQ(w.DBC_Stat1->rowCount(), f.count("SELECT COUNT(*) FROM TSTAT1"));
    EXPECT_EQ(w.DBC_Stat3->rowCount(), f.count("SELECT COUNT(*) FROM TSTAT3"));
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(f.count(codes), 1);
}

TEST(FAFF, TheCodeCombosShowTheRecordsCodesWhenFirstNeeded)
{
    Fenetre f;
    const core::Context &c = ctx();
    // Two jobs with their codes (empty ones for the second), read on the list page before the
    // record page was ever shown.
    struct Codes {
        const char *numero;
        QString typFact, condPaie, typTrav, cal, etat;
    };
    const Codes affaires[] = {
        {"A0104", c.Tab_NatureAff_Code.value(1), c.Tab_TCDP_CODE.value(1), c.Tab_TTYP_Code.value(1),
         c.Tab_TCAL_CODE.value(0), c.Tab_TETAT_CODE.value(2)},
        {"A0105", c.Tab_NatureAff_Code.value(0), QString(), QString(), QString(), QString()},
    };
    const auto nul = [](const QString &code) { return code.isEmpty() ? QVariant() : QVariant(code); };
    for (const Codes &a : affaires)
        f.appli().execute(
            "UPDATE TAFF SET TAFF_TypFact = ?, TAFF_CondPaie = ?, TAFF_TypTrav = ?, TAFF_CAL = ?, "
            "TAFF_Etat = ? WHERE TAFF_Numaff = ?",
            {nul(a.typFact), nul(a.condPaie), nul(a.typTrav), nul(a.cal), nul(a.etat),
             QString::fromLatin1(a.numero)});
    f.open();
    FAFF &w = *f.w;
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    // An empty code selects nothing (the arrays end with a spare empty entry).
    const auto indexDe = [](const QStringList &codes, const QString &code) {
        return code.isEmpty() ? -1 : int(codes.indexOf(code));
    };
    const auto attendus = [&](const Codes &a) {
        const std::pair<QComboBox *, int> combos[] = {
            {w.BXC_TypFact, indexDe(c.Tab_NatureAff_Code, a.typFact)},
            {w.BXC_CondPaie, indexDe(c.Tab_TCDP_CODE, a.condPaie)},
            {w.BXC_TypTrav, indexDe(c.Tab_TTYP_Code, a.typTrav)},
            {w.BXC_Cal, indexDe(c.Tab_TCAL_CODE, a.cal)},
            {w.BXC_EtatAff, indexDe(c.Tab_TETAT_CODE, a.etat)},
        };
        for (const auto &[box, index] : combos) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_GT(box->count(), 0);
            EXPECT_EQ(box->currentIndex(), index);
        }
    };
    // Each job shown on the list page, then the second one's record page opened by a double
    // click on its row.
    for (const Codes &a : affaires) {
        const int row = f.ligne(QString::fromLatin1(a.numero));
        ASSERT_GT(row, 0);
        ASSERT_TRUE(w.DBD_AFF->moveTo(row - 1));
    }
    QTableView *v = w.DBG_Liste->view();
    const QRect cellule = v->visualRect(v->model()->index(f.ligne("A0105") - 1, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cellule.center());
    QApplication::processEvents();
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    ASSERT_EQ(w.CTX_AFF_Numaff->text(), "A0105");
    attendus(affaires[1]);
    // Once filled, each job shown selects its own codes at once.
    ASSERT_TRUE(w.DBD_AFF->moveTo(f.ligne("A0104") - 1));
    attendus(affaires[0]);
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FAFF, TheStatisticCascade)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "INSERT INTO TSTAT3 (TSTAT3_CODE, TSTAT3_LIBELLE, TSTAT3_PERE) VALUES "
                               "('ISO', 'Isotherme', 'FRI')");
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Stat1 = 'CAR', TAFF_Stat2 = 'FRI', TAFF_Stat3 = 'NEUF' "
                               "WHERE TAFF_Numaff = 'A0104'");
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Stat1 = 'CAR', TAFF_Stat2 = 'DIV', TAFF_Stat3 = 'ISO' "
                               "WHERE TAFF_Numaff = 'A0103'");
    });
    f.open();
    FAFF &w = *f.w;
    const auto choisir = [&](forms::MultiColumnCombo *combo, const QString &code) {
        for (int row = 0; row < combo->rowCount(); ++row)
            if (combo->columnText(row, 0) == code) {
                combo->setListIndex(row);
                Q_EMIT combo->activated(row);
                return;
            }
        ADD_FAILURE() << "no code " << code.toStdString();
    };
    // A level-2 code under its parent is emptied all the same; a "*" code stays.
    f.fiche("A0104");
    EXPECT_EQ(w.DBC_Stat2->currentText(), "FRI");
    choisir(w.DBC_Stat1, "EQU");
    EXPECT_EQ(w.DBC_Stat2->listIndex(), -1);
    EXPECT_EQ(w.DBC_Stat3->currentText(), "NEUF");
    w.Cmd_Annul_Click();
    f.fiche("A0103");
    choisir(w.DBC_Stat1, "CAR");
    EXPECT_EQ(w.DBC_Stat2->currentText(), "DIV");
    EXPECT_EQ(w.DBC_Stat3->listIndex(), -1);
    w.Cmd_Annul_Click();
    // A level-2 choice empties a level-3 code under a parent.
    f.fiche("A0103");
    choisir(w.DBC_Stat2, "FRI");
    EXPECT_EQ(w.DBC_Stat3->listIndex(), -1);
    w.Cmd_Annul_Click();
    // The level-2 list shows only the codes allowed under the chosen level 1 while it has the focus.
    f.fiche("A0104");
    choisir(w.DBC_Stat1, "EQU");
    w.DBC_Stat2_GotFocus();
    QStringList codes;
    for (int row = 0; row < w.DBC_Stat2->rowCount(); ++row)
        codes << w.DBC_Stat2->columnText(row, 0);
    EXPECT_EQ(codes, QStringList{"DIV"});
    w.DBC_Stat2_LostFocus();
    EXPECT_EQ(w.DBC_Stat2->rowCount(), 2);
    w.Cmd_Annul_Click();
}

TEST(FAFF, AReadOnlyProfileWritesNothing)
{
    Fenetre f;
    f.band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FAFF &w = *f.w;
    EXPECT_EQ(w.Niveau_Acces, 1);
    const int jobs = f.count("SELECT COUNT(*) FROM TAFF");
    const int rows = f.count("SELECT COUNT(*) FROM TAFF_ETAT");
    w.Cmd_ADD_Click();
    EXPECT_FALSE(w.Mode_Ajout);
    f.fiche("A0104");
    f.choisirEtat("ATT");
    EXPECT_FALSE(w.Etape_Etat_Enregistrement());
    w.Cmd_Annul_Click();
    for (const QString &m : f.messages())
        EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), jobs);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF_ETAT"), rows);
}

TEST(FAFF, TheMenuItemOpensTheWindowOnTheDemoJobs)
{
    // The list opens on the newest job of the demo's year, the account of the last months aside.
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "DELETE FROM TAFF WHERE TAFF_Numaff BETWEEN 'A0170' AND 'A0175'");
    });
    jobs::installFaffServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_SAIAFF"));
    core::services().menuActions.value("M_SAIAFF")();
    FAFF *open = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<FAFF *>(top); w && w->isVisible())
            open = w;
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->windowTitle().startsWith("VOLSKAR: Affaires sur mesure"));
    EXPECT_EQ(open->DBG_Liste->maxRows(), f.count("SELECT COUNT(*) FROM TAFF"));
    EXPECT_EQ(open->DBG_Liste->cellText(1, 1), "A0107");
    // Minimised, the menu item brings it back rather than opening a second one.
    open->showMinimized();
    core::services().menuActions.value("M_SAIAFF")();
    EXPECT_FALSE(open->isMinimized());
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<FAFF *>(top) && top->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    open->close();
    QCoreApplication::processEvents();
}

TEST(FAFF, QuitAndTheCloseBoxRefuseWhileAnEntryIsPending)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0104");
    f.taper(w.CTX_AFF_CM, "Lot 10");
    EXPECT_FALSE(w.Cmd_Quitter_Click());
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.messages().size(), 1);
    // The title bar (and Alt+F4, the same request of the window system) asks as Quit does;
    // Escape closes no record window.
    EXPECT_FALSE(w.windowHandle()->close());
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    QTest::keyClick(w.CTX_AFF_CM, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CTX_AFF_CM->text(), "Lot 10");
    w.Cmd_Annul_Click();
    EXPECT_TRUE(w.Cmd_Quitter_Click());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_CM = 'Lot 10'"), 0);
}

TEST(FAFF, RefreshReadsTheJobsAgainAndStaysOnTheJob)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0103");
    // Another workstation changes the job and adds one.
    f.appli().execute("UPDATE TAFF SET TAFF_LibOpe = 'Hayon 2000 kg' WHERE TAFF_Numaff = 'A0103'");
    f.appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea) "
                      "VALUES ('A0199', ' ', 'CARRO01', ?)",
                      {QDate::currentDate().addDays(1)});
    const int beeps = forms::beepCount();
    w.CMD_REFRESH_Click();
    EXPECT_EQ(forms::beepCount(), beeps);
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "A0103");
    EXPECT_EQ(w.CTX_AFF_LibOpe->text(), "Hayon 2000 kg");
    EXPECT_TRUE(w.CMD_REFRESH->isEnabled());
    EXPECT_EQ(f.ligne("A0199"), 1);
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FAFF, TheQuoteButtonShowsTheCustomersQuotesOverTheRecord)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0103");
    ASSERT_TRUE(w.Cmd_Devis->isEnabled());
    auto *panel = jobs::FRM_DEVIS::of(&w);
    EXPECT_EQ(panel, w.FRM_DEVIS);
    w.Cmd_Devis->click();
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->DBG_DEVIS->maxRows(), 1);
    panel->Cmd_Fermer_Devis_Click();
    EXPECT_FALSE(panel->isVisible());
    // Nothing imported: the job's save has nothing to move.
    EXPECT_FALSE(w.property("Devis_Importe").toBool());
}
