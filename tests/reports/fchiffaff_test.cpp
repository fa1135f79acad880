// The turnover statistics window offscreen on the demo family: its defaults, the keyboard of its
// criteria, the exclusions of the category, the clearing of the results, and the IMPCHAFF print.
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "office/f_rpt.h"
#include "office/rpt_requete.h"
#include "reference/codetables.h"
#include "reports/fchiffaff.h"
#include "reports/reportsservices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using core::ctx;
using reports::FCHIFFAFF;

namespace {

class Fenetre : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx().Profil_Courant = "*";
        reference::init_tables();
        // The family's invoices of customers it does not hold would stop every run.
        ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_CodCli NOT IN (SELECT TCLI_Code FROM TCLI)");
        ctx().ParamG_CLIUSER1 = "Flotte";
        ctx().ParamG_CLIUSER2.clear();
        ctx().ParamG_LibStat1 = "Région";
        forms::testing::reset();
    }
    void ouvrir()
    {
        w = new FCHIFFAFF;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        delete w.data();
        forms::testing::reset();
    }
    // Types into a field from an empty text and leaves it by Tab.
    void saisir(QLineEdit *champ, const QString &texte)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        QTest::keyClicks(champ, texte);
        QTest::keyClick(champ, Qt::Key_Tab);
    }
    // A run over every invoice of the demo.
    void executer()
    {
        saisir(w->CTX_DATDEB, "01/01/2000");
        saisir(w->CTX_DATFIN, "31/12/2099");
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Ok); // answers a message, should one come
        QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
        ASSERT_FALSE(w->CTX_TOTAL->text().isEmpty())
            << forms::testing::shownMessages().join('\n').toStdString();
        forms::testing::reset();
    }
    ReportFamily fam;
    QPointer<FCHIFFAFF> w;
};

TEST_F(Fenetre, Defaults)
{
    ouvrir();
    EXPECT_EQ(w->windowTitle(), "VOLSKAR: Chiffre d'affaire" + QString(17, ' ') + ctx().Rep_Donnees);
    EXPECT_TRUE(w->CHK_PROD->isChecked());
    EXPECT_TRUE(w->CHK_SM->isChecked());
    EXPECT_FALSE(w->Chk_CliOrig->isChecked());
    EXPECT_TRUE(w->BXC_SEQ->isHidden());
    EXPECT_TRUE(w->DBC_SITE->currentText().isEmpty());
    // A labelled user field is shown with its label, an unlabelled one hidden.
    EXPECT_FALSE(w->CTX_CLI_USER1->isHidden());
    EXPECT_EQ(w->CTL_CLI_USER1->text(), "Flotte");
    EXPECT_TRUE(w->CTX_CLI_USER2->isHidden());
    EXPECT_TRUE(w->CTL_CLI_USER2->isHidden());
    EXPECT_EQ(w->CTL_Stat1->text(), "Région");
    EXPECT_EQ(w->BXC_Categ->count(), ctx().Tab_TCAT_Libelle.size() - 1); // the arrays' spare entry left out
    EXPECT_GT(w->DBC_Stat1->rowCount(), 0);
    for (QWidget *b : {static_cast<QWidget *>(w->CTX_DATDEB), static_cast<QWidget *>(w->CTX_CODCLI)})
        EXPECT_TRUE(qobject_cast<QLineEdit *>(b)->text().isEmpty());
    EXPECT_EQ(w->CTX_CODCLI->maxLength(), 12);
    EXPECT_EQ(w->CTX_Codart->maxLength(), 20);
    // Within a 1280 x 1024 screen.
    EXPECT_LE(w->frameGeometry().width(), 1280);
    EXPECT_LE(w->frameGeometry().height(), 1024);
}

TEST_F(Fenetre, SequencesShownWhenUsed)
{
    ctx().ParamG_SeqFac2 = 50000;
    ctx().ParamG_SeqFac3 = 0;
    ouvrir();
    EXPECT_FALSE(w->BXC_SEQ->isHidden());
    EXPECT_EQ(w->BXC_SEQ->count(), 2);
}

TEST_F(Fenetre, DateShortcutsByTheKeyboard)
{
    ouvrir();
    struct Cas {
        const char *debut, *finAvant, *debutApres, *finApres;
        bool refus;
    };
    const Cas cas[] = {
        {"2024", "15/05/2024", "01/01/2024", "31/12/2024", false},
        {"01/02/2024", "", "01/02/2024", "29/02/2024", false},
        {"15/03/2024", "", "15/03/2024", "", false},
        {"abcd", "", "abcd", "", true},
        {"32/01/2024", "", "32/01/2024", "", true},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.debut);
        forms::testing::reset();
        if (k.refus)
            forms::testing::queueAnswer(QMessageBox::Ok);
        w->CTX_DATFIN->setText(k.finAvant);
        saisir(w->CTX_DATDEB, k.debut);
        EXPECT_EQ(w->CTX_DATDEB->text(), k.debutApres);
        EXPECT_EQ(w->CTX_DATFIN->text(), k.finApres);
        EXPECT_EQ(forms::testing::shownMessages(), k.refus ? QStringList{"Date incorrecte"} : QStringList());
        EXPECT_EQ(QApplication::focusWidget(),
                  k.refus ? static_cast<QWidget *>(w->CTX_DATDEB) : static_cast<QWidget *>(w->CTX_DATFIN));
    }
    // The end date rewritten; Enter moves on to the next field.
    w->CTX_DATDEB->clear();
    w->CTX_DATFIN->setFocus();
    QTest::keyClicks(w->CTX_DATFIN, "5/6/2024");
    QTest::keyClick(w->CTX_DATFIN, Qt::Key_Return);
    EXPECT_EQ(w->CTX_DATFIN->text(), "05/06/2024");
    EXPECT_NE(QApplication::focusWidget(), w->CTX_DATFIN);

    // One year on, and its refusal a leap day later.
    w->CTX_DATDEB->setText("15/03/2024");
    QTest::mouseClick(w->CMD_PLUS1AN, Qt::LeftButton);
    EXPECT_EQ(w->CTX_DATFIN->text(), "14/03/2025");
    forms::testing::reset();
    w->CTX_DATDEB->setText("29/02/2024");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->CMD_PLUS1AN, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Date incorrecte ..."});
    EXPECT_EQ(w->CTX_DATFIN->text(), "14/03/2025");
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_DATDEB);
}

TEST_F(Fenetre, CategoryCustomerCodeAndCategoryTextExcludeOneAnother)
{
    ouvrir();
    ASSERT_GT(w->BXC_Categ->count(), 0);
    saisir(w->CTX_CODCLI, "CAR");
    w->CTX_LIBCATEG->setText("gar");
    w->BXC_Categ->setFocus();
    w->BXC_Categ->setCurrentIndex(0);
    QTest::keyClick(w->BXC_Categ, Qt::Key_Tab);
    EXPECT_EQ(w->CTX_CATEG->text(), ctx().Tab_TCAT_CODE.at(0));
    EXPECT_TRUE(w->CTX_CODCLI->text().isEmpty());
    EXPECT_TRUE(w->CTX_LIBCATEG->text().isEmpty());
    // A customer code typed afterwards empties the category and its code.
    saisir(w->CTX_CODCLI, "C");
    EXPECT_TRUE(w->BXC_Categ->currentText().isEmpty());
    EXPECT_TRUE(w->CTX_CATEG->text().isEmpty());
    // A sales rep's name turns into its code.
    ASSERT_GT(w->BXC_Cal->count(), 0);
    w->BXC_Cal->setFocus();
    w->BXC_Cal->setCurrentIndex(0);
    QTest::keyClick(w->BXC_Cal, Qt::Key_Tab);
    EXPECT_EQ(w->CTX_CAL->text(), ctx().Tab_TCAL_CODE.at(0));
}

TEST_F(Fenetre, DataCombosKeys)
{
    ouvrir();
    ASSERT_GT(w->DBC_Stat1->rowCount(), 0);
    w->DBC_Stat1->setFocus();
    w->DBC_Stat1->setCurrentIndex(0);
    EXPECT_FALSE(w->DBC_Stat1->currentText().isEmpty());
    // Delete empties the combo; F4 opens its list; Enter moves on.
    QTest::keyClick(w->DBC_Stat1, Qt::Key_Delete);
    EXPECT_TRUE(w->DBC_Stat1->currentText().isEmpty());
    QTest::keyClick(w->DBC_Stat1, Qt::Key_F4);
    EXPECT_TRUE(w->DBC_Stat1->view()->isVisible() || w->DBC_Stat1->tableView()->isVisible());
    w->DBC_Stat1->hidePopup();
    w->DBC_Stat1->setFocus();
    QTest::keyClick(w->DBC_Stat1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->DBC_Stat2);
}

TEST_F(Fenetre, RunClearAndPrintGate)
{
    ouvrir();
    // Nothing printed before a run: the focus goes to the execute button.
    QTest::mouseClick(w->Cmd_Imprimer[0], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Ok);
    EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty());
    executer();
    EXPECT_FALSE(w->CTX_NBR->text().isEmpty());
    EXPECT_EQ(w->CTL_NBR->text(), "factures traitées");
    // Moving the focus keeps the results; any change of a criterion clears them.
    w->CTX_CODPL->setFocus();
    QTest::keyClick(w->CTX_CODPL, Qt::Key_Tab);
    EXPECT_FALSE(w->CTX_TOTAL->text().isEmpty());
    const std::function<void()> changements[] = {
        [this] { QTest::keyClicks(w->CTX_CM, "x"); },
        [this] { w->CHK_SM->click(); },
        [this] { w->DBC_Stat1->setCurrentIndex(0); },
    };
    for (const auto &changer : changements) {
        QTest::mouseClick(w->Cmd_Ok, Qt::LeftButton);
        ASSERT_FALSE(w->CTX_TOTAL->text().isEmpty());
        changer();
        EXPECT_TRUE(w->CTX_TOTAL->text().isEmpty());
        EXPECT_TRUE(w->CTL_NBR->text().isEmpty());
    }
}

TEST_F(Fenetre, EmptyPeriodGivesItsMessage)
{
    ouvrir();
    forms::testing::queueAnswer(QMessageBox::Ok);
    saisir(w->CTX_DATDEB, "01/01/1990");
    saisir(w->CTX_DATFIN, "02/01/1990");
    w->Cmd_Ok->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_X, Qt::AltModifier);
    QTest::qWait(300); // the mnemonic clicks once its press is shown
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Aucune facture trouvée durant cette période."});
    EXPECT_EQ(w->CTX_NBR->text(), "0");
    EXPECT_TRUE(w->CTX_TOTAL->text().isEmpty());
}

TEST_F(Fenetre, PrintsImpchaffWithTheCriteriaAndEachButtonsOutput)
{
    fam.installProjectLayout("IMPCHAFF");
    ctx().ParamG_TITRESOC = "Atelier \"Zeta\"";
    ouvrir();
    // A criterion holding double quotes, as the fleet of every customer.
    ctx().Db_Appli->execute("UPDATE TCLI SET TCLI_USER1 = ?", {QString("F \"1\"")});
    w->CTX_CLI_USER1->setText("F \"1\"");
    executer();
    const int lignes = ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_CHIFFAFF").toInt();
    ASSERT_GT(lignes, 0);

    // Printing and printer choice answered No at the report window's question: the request only.
    for (int i : {1, 2}) {
        forms::testing::queueAnswer(QMessageBox::No);
        QTest::mouseClick(w->Cmd_Imprimer[i], Qt::LeftButton);
        EXPECT_EQ(office::requete().Rpt_Sortie, i);
    }
    // The preview by its key, exported to PDF.
    const QString pdf = fam.out("impchaff.pdf");
    auto recu = std::make_shared<office::RequeteRpt>();
    testsupport::whenModal<office::F_RPT>([pdf, recu](office::F_RPT *d) {
        *recu = office::requete();
        QTest::qWait(100);
        d->exporterPdf(pdf);
        d->reject();
    });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::AltModifier);
    QTest::qWait(300); // the mnemonic clicks once its press is shown
    EXPECT_EQ(recu->Rpt_Sortie, 0);
    EXPECT_EQ(recu->Rpt_Base(1), ctx().Db_Loc->folder() + ctx().Db_Loc->fileName());
    EXPECT_EQ(recu->Rpt_Table(1), "TMP_CHIFFAFF");
    EXPECT_EQ(recu->Rpt_Base(2), ReportFamily::appli());
    EXPECT_EQ(recu->Rpt_Table(2), "TCLI");
    EXPECT_EQ(recu->Rpt_Formule(3), "{@SELECTION}");
    EXPECT_EQ(recu->Rpt_Valeur(3), "\"Du 01/01/2000 Jusqu'au 31/12/2099; Flotte: F \"\"1\"\"\"");
    ASSERT_TRUE(QFile::exists(pdf)) << forms::testing::shownMessages().join('\n').toStdString();
    EXPECT_EQ(w->Texte_Criteres, "Du 01/01/2000 Jusqu'au 31/12/2099; Flotte: F \"1\"");
    const QString texte = reporttest::pdfLines(pdf).join('\n');
    EXPECT_TRUE(texte.contains("Atelier \"Zeta\"")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("Du 01/01/2000 Jusqu'au 31/12/2099; Flotte: F \"1\""));
    EXPECT_TRUE(texte.contains("Total général"));
    EXPECT_TRUE(texte.contains("Total client"));
    // Every invoice of the work table printed.
    auto rs = ctx().Db_Loc->openRecordset("SELECT TMP_NumFact FROM TMP_CHIFFAFF", {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        EXPECT_TRUE(texte.contains(rs->text("TMP_NumFact"))) << rs->text("TMP_NumFact").toStdString();
}

TEST_F(Fenetre, RightsOfTheMenuItem)
{
    reports::installReportsServices();
    core::MENUVSKR band;
    // Read only: the window says so and still computes, writing only the workstation's table.
    core::appliquerDroitsMenu(band, {{"M_CHIFAFF", core::Acces_Lecture}});
    ctx().Profil_Courant = "ADMIN";
    ouvrir();
    EXPECT_TRUE(w->windowTitle().endsWith(" (Lecture seule)")) << w->windowTitle().toStdString();
    executer();
    delete w.data();
    // Hidden: the item opens nothing.
    core::appliquerDroitsMenu(band, {{"M_CHIFAFF", core::Acces_Invisible}});
    band.menuItem("M_CHIFAFF")->trigger();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FCHIFFAFF *>(t) && t->isVisible());
}

TEST_F(Fenetre, QuitButtonClosesAndTheBandOpensItByItsItem)
{
    ouvrir();
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());

    core::services().menuActions.remove("M_CHIFAFF");
    {
        core::MENUVSKR band;
        EXPECT_FALSE(band.menuItem("M_CHIFAFF")->isEnabled());
    }
    reports::installReportsServices();
    core::MENUVSKR band;
    QAction *item = band.menuItem("M_CHIFAFF");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    FCHIFFAFF *ouverte = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FCHIFFAFF *>(t); f && f->isVisible())
            ouverte = f;
    ASSERT_TRUE(ouverte);
    EXPECT_TRUE(ouverte->isModal());
    QTest::keyClick(ouverte->windowHandle(), Qt::Key_Q, Qt::AltModifier);
    QTest::qWait(300); // the mnemonic clicks once its press is shown
    QApplication::processEvents();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FCHIFFAFF *>(t) && t->isVisible());
}

} // namespace
