// The bills window offscreen on a demo family with invoices of its own, on both engines: the
// state of its three choices, its keys and date fields, the bills printed to PDF, the magnetic
// list built, printed as a summary under its title and in full, the full print marking its
// invoices only once printed.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "modal.h"
#include "office/apercugrille.h"
#include "office/rpt_rapport.h"
#include "receivables/flstfact.h"
#include "receivables/ftraite.h"
#include "reporttest.h"
#include "ui/listprint.h"
#include "ventes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using core::ctx;
using receivables::FTRAITE;

namespace {

class Ftraite : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC_DETAIL");
        d.execute("DELETE FROM TFAC");
        d.execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_RSFact, TCLI_Banque, TCLI_IBAN) VALUES "
                  "('TT1', 'Transports Un', 'Transports Un', 'Banque Un', 'FR7630004 00823 00012345678 42')");
        const struct {
            const char *num, *mode;
            QDate date;
            double ht;
            const char *typ;
        } lignes[] = {
            {"T9001", "TRT", QDate(2024, 1, 15), 1000, "F"}, {"T9002", "TRT", QDate(2024, 1, 16), 400, "F"},
            {"R9101", "TRT", QDate(2024, 3, 5), 200, "R"},   {"L9301", "LCR", QDate(2024, 2, 10), 300, "F"},
            {"L9302", "LCR", QDate(2024, 3, 5), 100, "F"},
        };
        for (const auto &l : lignes)
            d.execute(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, TFAC_condpaie, "
                "TFAC_MtHT, TFAC_MtTVA, TFAC_REGLE, TFAC_TypTrait, TFAC_LCREdite) "
                "VALUES (?, 'TT1', ?, ?, '45N', ?, ?, 0, ?, ?)",
                {l.num, l.date, l.mode, l.ht, l.ht / 5, l.typ, false});
        pdf = fam->root() + "sortie.pdf";
        office::setFabriqueImprimante([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        w = new FTRAITE;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        delete w.data();
        office::setFabriqueImprimante({});
        ui::setFichierImpressionListe(QString());
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    QStringList marquees() const
    {
        QStringList l;
        const db::ResultRows r = ctx().Db_Appli->readRows(
            "SELECT TFAC_NumFact FROM TFAC WHERE TFAC_LCREdite = ? ORDER BY TFAC_NumFact", {true});
        for (int i = 0; i < r.size(); ++i)
            l << r.value(i, 0).toString();
        return l;
    }
    void periodeLCR(const QString &debut, const QString &fin)
    {
        QTest::mouseClick(w->BXO_Type(2), Qt::LeftButton);
        w->CTX_DATLCR(0)->setText(debut);
        w->CTX_DATLCR(1)->setText(fin);
    }
    QStringList lignesGrille() const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_LCR->maxRows(); ++row)
            l << w->DBG_LCR->cellText(row, 3) + " " + w->DBG_LCR->cellText(row, 7);
        return l;
    }

    std::unique_ptr<VentesFamily> fam;
    QPointer<FTRAITE> w;
    QString pdf;
};

TEST_P(Ftraite, EachChoiceEnablesItsOwnFieldsAndButtons)
{
    EXPECT_TRUE(w->BXO_Type(0)->isChecked());
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Edition des traites" + QString(17, ' ')));
    EXPECT_EQ(w->DBC_NumFact(0)->rowCount(), 3); // the "TRT" invoices only
    EXPECT_EQ(w->DBC_NumFact(0)->columnText(0, 0), "T9002");
    EXPECT_EQ(w->DBC_NumFact(0)->columnText(0, 1), "16/01/2024");
    for (int choix : {1, 2, 0}) {
        SCOPED_TRACE(choix);
        QTest::mouseClick(w->BXO_Type(choix), Qt::LeftButton);
        EXPECT_TRUE(w->BXO_Type(choix)->isChecked());
        EXPECT_EQ(w->DBC_NumFact(0)->isEnabled(), choix == 0);
        EXPECT_EQ(w->CTL_OPT1(1)->isEnabled(), choix == 0);
        EXPECT_EQ(w->CTX_DATE(1)->isEnabled(), choix == 1);
        EXPECT_EQ(w->DBC_Client->isEnabled(), choix == 1);
        EXPECT_EQ(w->Cmd_Cal_DatDeb->isVisible(), choix == 1);
        EXPECT_EQ(w->CTX_DATLCR(0)->isEnabled(), choix == 2);
        EXPECT_EQ(w->DBG_LCR->isEnabled(), choix == 2);
        EXPECT_EQ(w->Cmd_Lcr->isEnabled(), choix == 2);
        EXPECT_EQ(w->Cmd_Cal_FinLCR->isVisible(), choix == 2);
        EXPECT_EQ(w->Cmd_ImprLcr->isVisible(), choix == 2);
        EXPECT_EQ(w->Cmd_Imprimer(0)->isVisible(), choix != 2);
        EXPECT_EQ(w->CHK_NomSoc->isEnabled(), choix != 2);
        EXPECT_TRUE(w->Chk_avoirs->isEnabled());
        EXPECT_TRUE(w->Cmd_Quitter->isEnabled());
    }
}

TEST_P(Ftraite, EnterMovesOnEscapeEmptiesTheCustomerAndAnImpossibleDateIsRefused)
{
    w->BXO_Type(1)->setFocus();
    QTest::keyClick(w->BXO_Type(1), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w->BXO_Type(1));
    EXPECT_TRUE(w->isVisible());

    QTest::mouseClick(w->BXO_Type(1), Qt::LeftButton);
    w->DBC_Client->setFocus();
    w->DBC_Client->setEditText("TT1");
    QTest::keyClick(w->DBC_Client->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(w->DBC_Client->currentText(), "");
    EXPECT_TRUE(w->isVisible()) << "Escape in the customer empties it and leaves the window open";

    forms::DateField *debut = w->CTX_DATE(0);
    debut->setFocus();
    QTest::keyClicks(debut, "31/02/2024");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::keyClick(debut, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().contains("Date incorrecte."));
    EXPECT_EQ(debut->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), debut);

    // A good date is written back in the short form and the focus moves on.
    forms::testing::reset();
    QTest::keyClicks(debut, "1/3/24");
    QTest::keyClick(debut, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(debut->text(), "01/03/2024");
    EXPECT_NE(QApplication::focusWidget(), debut);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

TEST_P(Ftraite, F4AndThePickerButtonOpenTheDatePicker)
{
    QTest::mouseClick(w->BXO_Type(1), Qt::LeftButton);
    int ouverts = 0;
    bool actif = false;
    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        actif = ctx().Calendrier_Actif;
        d->reject();
    });
    w->CTX_DATE(1)->setFocus();
    QTest::keyClick(w->CTX_DATE(1), Qt::Key_F4);
    EXPECT_EQ(ouverts, 1);
    EXPECT_TRUE(actif);

    testsupport::whenModal<QDialog>([&](QDialog *d) {
        ++ouverts;
        d->reject();
    });
    QTest::mouseClick(w->Cmd_Cal_DatDeb, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ouverts, 2, 5000);
    EXPECT_EQ(w->focusWidget(), w->CTX_DATE(0));
}

TEST_P(Ftraite, TheBillsOfARangePrintAndAMissingOrEmptyRangePrintsNothing)
{
    // No last number: a beep and the focus on the first one.
    const int beeps = forms::beepCount();
    w->DBC_NumFact(0)->setEditText("T9001");
    QTest::mouseClick(w->Cmd_Imprimer(1), Qt::LeftButton);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_FALSE(QFile::exists(pdf));

    w->DBC_NumFact(1)->setEditText("T9000");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Imprimer(1), Qt::LeftButton);
    EXPECT_TRUE(forms::testing::shownMessages().contains("Sélection vide."));
    EXPECT_FALSE(QFile::exists(pdf));

    w->DBC_NumFact(1)->setEditText("T9002");
    forms::testing::queueAnswer(QMessageBox::Yes); // the report window's confirmation
    QTest::mouseClick(w->Cmd_Imprimer(1), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList texte = reporttest::pdfLines(pdf);
    EXPECT_EQ(texte.filter("LETTRE DE CHANGE").size(), 2) << texte.join('\n').toStdString();
    EXPECT_EQ(texte.filter(QRegularExpression("T900[12]")).size(), 2);
    EXPECT_EQ(marquees(), QStringList()) << "a bill print writes nothing in the program's database";
}

TEST_P(Ftraite, BillsOnStatementPrintThePeriodWithoutTheCompanyAndMissingTermsStopThePrint)
{
    ctx().ParamG_TITRESOC = "Ateliers Kerlo";
    QTest::mouseClick(w->BXO_Type(1), Qt::LeftButton);
    w->CTX_DATE(0)->setText("01/03/2024");
    w->CTX_DATE(1)->setText("31/03/2024");
    QTest::mouseClick(w->CHK_NomSoc, Qt::LeftButton);
    ASSERT_FALSE(w->CHK_NomSoc->isChecked());
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Imprimer(1), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList texte = reporttest::pdfLines(pdf);
    const QString tout = texte.join('\n');
    EXPECT_TRUE(tout.contains("Relevé du 01/03/2024 au 31/03/2024")) << tout.toStdString();
    EXPECT_TRUE(tout.contains("Période 01/03 - 31/03")) << tout.toStdString();
    EXPECT_TRUE(tout.contains("R9101"));
    EXPECT_FALSE(tout.contains("T9001"));
    EXPECT_FALSE(tout.contains("Ateliers Kerlo"));

    // Terms missing from their table: the print stops with its message and prints nothing.
    QFile::remove(pdf);
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_condpaie = 'ZZZ' WHERE TFAC_NumFact = 'R9101'");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Imprimer(0), Qt::LeftButton);
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Proc. FTRAITE/Cmd_Imprimer_click : Facture R9101"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("(94)"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(Ftraite, TheMagneticListNeedsItsPeriodAndABuildFindingNothingKeepsTheRows)
{
    periodeLCR("", "31/03/2024");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Date obligatoire"});
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_DATLCR(0));
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
    EXPECT_TRUE(forms::testing::shownMessages().contains("Aucune traite sélectionnée"));

    w->CTX_DATLCR(0)->setText("01/02/2024");
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    EXPECT_EQ(lignesGrille(), (QStringList{"L9301 360.00", "L9302 120.00"}));
    EXPECT_EQ(w->Titre_Liste(), "Relevé LCR du 01/02/2024 au 31/03/2024");

    forms::testing::reset();
    w->CTX_DATLCR(0)->setText("01/01/2023");
    w->CTX_DATLCR(1)->setText("31/01/2023");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Sélection vide."});
    EXPECT_EQ(lignesGrille(), (QStringList{"L9301 360.00", "L9302 120.00"}));
    EXPECT_EQ(w->Titre_Liste(), "Relevé LCR du 01/01/2023 au 31/01/2023");
}

TEST_P(Ftraite, TheSummaryPrintsUnderItsTitleAndOnlyAPrintedFullListIsMarked)
{
    periodeLCR("01/02/2024", "31/03/2024");
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    ASSERT_EQ(w->DBG_LCR->maxRows(), 2);

    // The summary: previewed, then printed after the printer dialog or written as a PDF, the
    // grid under the list's title; nothing marked.
    const QString resume = fam->root() + "resume.pdf";
    int pages = 0;
    QString titre;
    bool ecrit = false;
    testsupport::whenModal<office::F_APERCU>([&](office::F_APERCU *apercu) {
        pages = apercu->nombrePages();
        titre = apercu->windowTitle();
        ecrit = apercu->exporterPdf(resume);
        testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
        apercu->findChild<QAction *>("ACT_Print")->trigger();
        apercu->close();
    });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(titre, "Relevé LCR du 01/02/2024 au 31/03/2024");
    EXPECT_TRUE(ecrit);
    for (const QString &sortie : {resume, pdf}) {
        ASSERT_TRUE(QFile::exists(sortie)) << sortie.toStdString();
        const QStringList texte = reporttest::pdfLines(sortie);
        EXPECT_TRUE(texte.value(0).contains("Relevé LCR du 01/02/2024 au 31/03/2024"))
            << texte.join('\n').toStdString();
        EXPECT_EQ(texte.filter("L9301").size(), 1);
    }
    EXPECT_EQ(marquees(), QStringList());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Imprimer seulement une liste résumée ?"});
    QFile::remove(pdf);

    // The full print given up in the printer dialog marks nothing.
    forms::testing::queueAnswer(QMessageBox::No);
    forms::testing::queueAnswer(QMessageBox::Yes);
    testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(marquees(), QStringList());

    // Printed: its invoices are marked and the next list leaves them out.
    forms::testing::queueAnswer(QMessageBox::No);
    forms::testing::queueAnswer(QMessageBox::Yes);
    testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
    QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList liste = reporttest::pdfLines(pdf);
    EXPECT_EQ(liste.filter(QRegularExpression("L930[12]")).size(), 2) << liste.join('\n').toStdString();
    EXPECT_EQ(marquees(), (QStringList{"L9301", "L9302"}));
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Sélection vide."});
}

// The summary on a workstation without a printer, as it is set up: the preview opens, and its
// print says that no printer is set up; a printer that cannot be written on is named.
TEST_P(Ftraite, TheSummaryWithoutAPrinterSaysSo)
{
    periodeLCR("01/02/2024", "31/03/2024");
    QTest::mouseClick(w->Cmd_Lcr, Qt::LeftButton);
    ASSERT_EQ(w->DBG_LCR->maxRows(), 2);
    const struct {
        const char *nom;
        std::function<std::unique_ptr<QPrinter>()> imprimante; // none: the workstation's own
        QString message;
    } cas[] = {
        {"the workstation's printers",
         {},
         "Proc. ImprLcr   Erreur Impression impossible : aucune imprimante n'est installée."},
        {"a PDF printer in a missing folder",
         [this] {
             auto p = std::make_unique<QPrinter>();
             p->setOutputFormat(QPrinter::PdfFormat);
             p->setOutputFileName(fam->root() + "absent/sortie.pdf");
             return p;
         },
         "Proc. ImprLcr   Erreur Impression impossible dans " + fam->root() + "absent/sortie.pdf"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        if (!c.imprimante && !QPrinterInfo::availablePrinters().isEmpty())
            continue; // a workstation with a printer would print on it
        office::setFabriqueImprimante(c.imprimante);
        forms::testing::reset();
        bool ouvert = false;
        testsupport::whenModal<office::F_APERCU>([&](office::F_APERCU *apercu) {
            ouvert = apercu->nombrePages() == 1;
            // Without a printer no dialog comes up: the timer waiting for it goes with the case.
            const QPointer<QTimer> dialogue =
                testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
            apercu->findChild<QAction *>("ACT_Print")->trigger();
            if (dialogue)
                dialogue->deleteLater();
            // The preview stays open after the failure.
            ouvert = ouvert && apercu->isVisible();
            apercu->close();
        });
        forms::testing::queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
        EXPECT_TRUE(ouvert);
        EXPECT_EQ(forms::testing::shownMessages(),
                  (QStringList{"Imprimer seulement une liste résumée ?", c.message}));
        EXPECT_EQ(marquees(), QStringList());
    }
}

TEST_P(Ftraite, AReadOnlyProfilesFullPrintPrintsAndMarksNothing)
{
    delete w.data();
    core::MENUVSKR band;
    band.menuItem("M_EDITRAITE")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    w = new FTRAITE;
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->Niveau_Acces, 1);
    EXPECT_TRUE(w->windowTitle().contains("(Lecture seule)"));
    EXPECT_TRUE(w->Cmd_Quitter->isEnabled());
    // The rights leave the choices locked; the list built all the same, its full print still
    // refuses the marking.
    EXPECT_FALSE(w->BXO_Type(2)->isEnabled());
    w->BXO_Type(2)->setChecked(true);
    w->BXO_Type_Click(2);
    w->CTX_DATLCR(0)->setText("01/02/2024");
    w->CTX_DATLCR(1)->setText("31/03/2024");
    w->Cmd_Lcr_Click();
    ASSERT_EQ(w->DBG_LCR->maxRows(), 2);
    forms::testing::queueAnswer(QMessageBox::No);
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_ImprLcr, Qt::LeftButton);
    EXPECT_TRUE(forms::testing::shownMessages().contains(core::messageLectureSeule()));
    EXPECT_FALSE(forms::testing::shownMessages().contains("Confirmation"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(marquees(), QStringList());
    delete w.data();
}

TEST_P(Ftraite, TheBandOpensItModallyAndEscapeOrTheQuitButtonClosesIt)
{
    delete w.data();
    receivables::installReceivablesServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_EDITRAITE"));
    bool vue = false;
    testsupport::whenModal<FTRAITE>([&](FTRAITE *f) {
        vue = true;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal pointer once the window is up";
        QTest::keyClick(f, Qt::Key_Escape);
    });
    core::services().menuActions.value("M_EDITRAITE")();
    EXPECT_TRUE(vue);
    testsupport::whenModal<FTRAITE>([](FTRAITE *f) { QTest::mouseClick(f->Cmd_Quitter, Qt::LeftButton); });
    core::services().menuActions.value("M_EDITRAITE")();
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FTRAITE *>(t) && t->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, Ftraite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
