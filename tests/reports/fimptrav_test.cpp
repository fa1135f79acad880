// The workshop job sheets window offscreen: opened from the menu band on a range and from the
// custom-job window on its job, the keys of its combos, its refusals, and the IMPFTRAV print of a
// demo multi-unit job read back from PDF.
#include "fenetrefaff.h"
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/rpt_requete.h"
#include "reference/codetables.h"
#include "reports/fimptrav.h"
#include "reports/reportsservices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using core::ctx;
using reports::FIMPTRAV;

namespace {

FIMPTRAV *fenetreOuverte()
{
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FIMPTRAV *>(t); f && f->isVisible())
            return f;
    return nullptr;
}

void fermerTout()
{
    while (FIMPTRAV *f = fenetreOuverte()) {
        f->close();
        QApplication::processEvents();
    }
}

class FenetreFichesAtelier : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx().Profil_Courant = "*";
        reference::init_tables();
        forms::testing::reset();
        reports::installReportsServices();
    }
    void TearDown() override
    {
        fermerTout();
        forms::testing::reset();
    }
    FIMPTRAV *ouvrir(const QString &numAff)
    {
        reports::ouvrirFIMPTRAV(numAff);
        FIMPTRAV *w = fenetreOuverte();
        if (w) {
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // The preview of the sheets exported to a PDF file; the request the report window received.
    office::RequeteRpt apercu(FIMPTRAV *w, const QString &pdf)
    {
        auto recu = std::make_shared<office::RequeteRpt>();
        testsupport::whenModal<office::F_RPT>([pdf, recu](office::F_RPT *d) {
            *recu = office::requete();
            QTest::qWait(100);
            d->exporterPdf(pdf);
            d->reject();
        });
        forms::testing::queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(w->Cmd_Imprimer(0), Qt::LeftButton);
        QApplication::processEvents();
        return *recu;
    }
    ReportFamily fam;
};

TEST_F(FenetreFichesAtelier, FromTheBandARangeWithItsDefaultsAndKeys)
{
    core::MENUVSKR band;
    QAction *item = band.menuItem("M_ATELDET");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    FIMPTRAV *w = fenetreOuverte();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isModal());
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->tag().isEmpty());
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Edition des fiches d'atelier" + QString(17, ' ')));
    EXPECT_TRUE(w->FRM_ChoixAff->isVisible());
    EXPECT_TRUE(w->DBC_NumAff(0)->isEnabled());
    EXPECT_TRUE(w->CTL_Numaff1->isVisible());
    EXPECT_FALSE(w->CHK_Multi->isChecked());
    for (QCheckBox *c : {static_cast<QCheckBox *>(w->Chk_Pieces), static_cast<QCheckBox *>(w->Chk_DistSS),
                         static_cast<QCheckBox *>(w->Chk_temps), static_cast<QCheckBox *>(w->CHK_User),
                         static_cast<QCheckBox *>(w->CHK_Detail)})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(w->Cmd_Imprimer(1)->toolTip(), "Impression par défaut");
    // The job list, newest creation first.
    forms::MultiColumnCombo *de = w->DBC_NumAff(0);
    ASSERT_GT(de->rowCount(), 1);
    const QString plusRecente =
        ctx().Db_Appli->scalar("SELECT TAFF_Numaff FROM TAFF ORDER BY TAFF_DatCrea DESC").toString();
    EXPECT_EQ(de->columnText(0, 0), plusRecente);

    // Enter in a combo goes to the next field; Escape closes an open list and keeps the window.
    de->setFocus();
    QTest::keyClick(de->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(QApplication::focusWidget() == w->DBC_NumAff(1) ||
                QApplication::focusWidget() == w->DBC_NumAff(1)->lineEdit());
    forms::MultiColumnCombo *a = w->DBC_NumAff(1);
    QTest::keyClick(a->lineEdit(), Qt::Key_F4);
    QApplication::processEvents();
    QWidget *liste = a->tableView()->isVisible() ? static_cast<QWidget *>(a->tableView()) : a->view();
    ASSERT_TRUE(liste->isVisible());
    QTest::keyClick(liste, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(a->view()->isVisible() || a->tableView()->isVisible());
    EXPECT_TRUE(w->isVisible());

    // The refusals: an empty first combo beeps; a reversed range says so and prints nothing.
    const int bips = forms::beepCount();
    QTest::mouseClick(w->Cmd_Imprimer(0), Qt::LeftButton);
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    de->setEditText("A0110");
    w->DBC_NumAff(1)->setEditText("A0100");
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Imprimer(2), Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Sélection incorrecte..."}));
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV").toInt(), 0);
    EXPECT_EQ(forms::screenPointer(), 0);

    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(fenetreOuverte());
}

TEST_F(FenetreFichesAtelier, NoLayoutThenTheSheetsOfAMultiUnitJobOnePerUnit)
{
    // The demo's job of two units, its units, routing and bill as the demo holds them.
    ctx().Db_Appli->execute(
        "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_NomClient, TAFF_LibOpe, TAFF_QTE, "
        "TAFF_TypFact, TAFF_DetailOpe, TAFF_NatVeh, TAFF_Immatr) VALUES ('A0112', "
        "'ULTRAFROID', 'Ultrafroid', 'Deux caisses frigorifiques', 2, 'N', "
        "'Caisse isotherme, groupe en façade', 'Porteur 19 t', 'AB-112-CD')");
    FIMPTRAV *w = ouvrir("A0112");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tag(), "A0112");
    EXPECT_EQ(w->DBC_NumAff(0)->currentText(), "A0112");
    EXPECT_EQ(w->DBC_NumAff(1)->currentText(), "A0112");
    EXPECT_FALSE(w->DBC_NumAff(0)->isEnabled());
    EXPECT_FALSE(w->FRM_ChoixAff->isVisible());
    EXPECT_TRUE(w->CHK_Multi->isEnabled());

    // No layout: the chooser says so, the pointer is normal and the next click prints.
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Imprimer(0), Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(forms::screenPointer(), 0);
    forms::testing::reset();

    fam.installProjectLayout("IMPFTRAV");
    QTest::mouseClick(w->CHK_Multi, Qt::LeftButton);
    ASSERT_TRUE(w->CHK_Multi->isChecked());
    w->Chk_temps->setChecked(false);
    const QString pdf = fam.out("impftrav.pdf");
    const office::RequeteRpt r = apercu(w, pdf);
    EXPECT_EQ(r.Rpt_Sortie, 0);
    EXPECT_EQ(r.Rpt_Valeur(5), "'N'") << forms::testing::shownMessages().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << forms::testing::shownMessages().join('\n').toStdString();
    const QList<QStringList> pages = reporttest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2) << reporttest::pdfLines(pdf).join('\n').toStdString();
    const QStringList idents = {"OP-112-AA", "OP-113-AA"};
    for (int p = 0; p < 2; ++p) {
        const QString page = pages.at(p).join('\n');
        EXPECT_TRUE(page.contains("Fiche de travail atelier")) << page.toStdString();
        EXPECT_TRUE(page.contains(idents.at(p))) << page.toStdString();
        EXPECT_FALSE(page.contains(idents.at(1 - p)));
        EXPECT_TRUE(page.contains("Caisse isotherme, groupe en façade"));
        EXPECT_TRUE(page.contains("Main d'oeuvre"));
        EXPECT_TRUE(page.contains("GROUPE-FROID"));
        EXPECT_FALSE(page.contains("Heures")) << page.toStdString();
    }

    // With the hours and without the detailed object, on one sheet.
    QTest::mouseClick(w->CHK_Multi, Qt::LeftButton);
    w->Chk_temps->setChecked(true);
    w->CHK_Detail->setChecked(false);
    const QString pdf2 = fam.out("impftrav2.pdf");
    apercu(w, pdf2);
    const QList<QStringList> une = reporttest::pdfPages(pdf2);
    ASSERT_EQ(une.size(), 1);
    const QString page = une.at(0).join('\n');
    EXPECT_TRUE(page.contains("Heures")) << page.toStdString();
    EXPECT_TRUE(page.contains("Total des heures"));
    EXPECT_FALSE(page.contains("Caisse isotherme, groupe en façade"));
    EXPECT_FALSE(page.contains("OP-112-AA"));
}

// A failure while the sheets are written stops the print: the message, nothing previewed, the
// pointer normal, the work table as it was.
TEST_F(FenetreFichesAtelier, AFailedFillStopsThePrint)
{
    fam.installProjectLayout("IMPFTRAV");
    ctx().Db_Loc->execute("INSERT INTO TMP_FTRAV (TAFF_Numaff, Ordre) VALUES ('AVANT', '0')");
    ctx().Db_Loc->execute("CREATE TRIGGER vsk_refus BEFORE INSERT ON TMP_FTRAV "
                          "BEGIN SELECT RAISE(ABORT, 'écriture refusée'); END");
    FIMPTRAV *w = ouvrir("A0101");
    ASSERT_TRUE(w);
    bool apercu = false;
    QTimer *attente = testsupport::whenModal<office::F_RPT>([&apercu](office::F_RPT *d) {
        apercu = true;
        d->reject();
    });
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->Cmd_Imprimer(1), Qt::LeftButton);
    QApplication::processEvents();
    delete attente;
    const QStringList m = forms::testing::shownMessages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.front().startsWith("Proc. FIMPTRAV/cmd_imprimer_click : ")) << m.front().toStdString();
    EXPECT_FALSE(apercu);
    EXPECT_EQ(forms::screenPointer(), 0);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV").toInt(), 1);
}

TEST_F(FenetreFichesAtelier, AProfileThatMayNotSeeTheItemOpensNothing)
{
    core::MENUVSKR band;
    core::appliquerDroitsMenu(band, {{"M_ATELDET", core::Acces_Invisible}});
    ctx().Profil_Courant = "ADMIN";
    reports::ouvrirFIMPTRAV("A0112");
    EXPECT_FALSE(fenetreOuverte());
    band.menuItem("M_ATELDET")->trigger();
    EXPECT_FALSE(fenetreOuverte());
}

} // namespace

// From the custom-job window: the button follows the service, refuses while adding or with
// unsaved changes, and opens the job shown.
TEST(FaffFicheAtelier, TheButtonOpensTheSheetsOfTheJobShown)
{
    core::services().Ouvrir_FIMPTRAV = nullptr;
    {
        FenetreFaff sans;
        sans.open();
        EXPECT_FALSE(sans.w->Cmd_Fatelier->isEnabled());
    }
    FenetreFaff f;
    reports::installReportsServices();
    f.open();
    f.fiche("A0107");
    ASSERT_TRUE(f.w->Cmd_Fatelier->isEnabled());
    QTest::mouseClick(f.w->Cmd_Fatelier, Qt::LeftButton);
    QApplication::processEvents();
    FIMPTRAV *w = fenetreOuverte();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->tag(), "A0107");
    EXPECT_EQ(w->DBC_NumAff(0)->currentText(), "A0107");
    EXPECT_FALSE(w->FRM_ChoixAff->isVisible());
    fermerTout();

    // By its key.
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    QTest::keyClick(f.w->windowHandle(), Qt::Key_F, Qt::AltModifier);
    QTest::qWait(300);
    ASSERT_TRUE(fenetreOuverte());
    fermerTout();

    // A job being added: nothing.
    f.messages();
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    QTest::mouseClick(f.w->Cmd_ADD, Qt::LeftButton);
    QTest::mouseClick(f.w->Cmd_Fatelier, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(fenetreOuverte());
    EXPECT_TRUE(f.messages().isEmpty());
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(f.w->Cmd_Annul, Qt::LeftButton);
    forms::testing::reset();
    f.fiche("A0107");

    // Unsaved changes: the message and a beep, nothing opened.
    f.messages();
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    f.w->CTX_AFF_LibOpe->setFocus();
    QTest::keyClicks(f.w->CTX_AFF_LibOpe, " bis");
    const int bips = forms::beepCount();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(f.w->Cmd_Fatelier, Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList({"Enregistrez ou annulez d'abord votre saisie."}));
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_FALSE(fenetreOuverte());
}
