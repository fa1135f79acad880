// The VAT statement window offscreen on the demo family: its opening on the current month, the
// year box and its buttons, "&Calculer" with the amount to pay, the failures that empty it, and
// the IMPTVA print read back from PDF.
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "office/f_rpt.h"
#include "office/rpt_requete.h"
#include "reports/fcalctva.h"
#include "reports/reportsservices.h"

#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using core::ctx;
using reports::FCALCTVA;

namespace {

class FenetreTVA : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx().Profil_Courant = "*";
        forms::testing::reset();
    }
    void ouvrir()
    {
        w = new FCALCTVA;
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
    // The current month's supplier invoices: one on goods, one on a fixed asset.
    void achatsDuMois()
    {
        db::Database &a = *ctx().Db_Achats;
        a.execute("DELETE FROM TFAF");
        a.execute("UPDATE TTVA SET TTVA_COMPTE = '445660'");
        a.execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_COMPTE) VALUES ('9', 20, '445620')");
        const QDate d(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        a.execute("INSERT INTO TFAF (TFAF_NumFact, TFAF_NumCmde, TFAF_DATFACT, TFAF_MtHT, TFAF_MtTVA, "
                  "TFAF_CODTVADEF) VALUES ('ZF1', '*', ?, 1000, 200, '1'), ('ZF2', '*', ?, 2000, 400, '9')",
                  {d, d});
    }
    // "&Calculer" by its key.
    void calculer()
    {
        forms::testing::reset();
        for (int i = 0; i < 5; ++i)
            forms::testing::queueAnswer(QMessageBox::Ok); // answers a message, should one come
        QApplication::setActiveWindow(w);
        QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);
        QTest::qWait(300); // the mnemonic clicks once its press is shown
        const QStringList vus = forms::testing::shownMessages();
        forms::testing::reset();
        for (const QString &m : vus)
            ADD_FAILURE() << m.toStdString();
    }
    // A button pressed with the messages of its press answered and recorded from then on.
    void presser(QAbstractButton *b)
    {
        forms::testing::reset();
        for (int i = 0; i < 5; ++i)
            forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QToolButton *fleche(bool haut) const
    {
        const QList<QToolButton *> b = w->UpDown1->findChildren<QToolButton *>();
        return b.at(haut ? 0 : 1);
    }
    ReportFamily fam;
    QPointer<FCALCTVA> w;
};

TEST_F(FenetreTVA, OpensOnTheCurrentMonthAndYear)
{
    ouvrir();
    const QDate aujourdhui = QDate::currentDate();
    EXPECT_EQ(w->windowTitle(), "VOLSKAR: Calcul TVA");
    ASSERT_EQ(w->BXC_Mois->count(), 12);
    EXPECT_EQ(w->BXC_Mois->itemText(0), QLocale().toString(QDate(2000, 1, 1), "MMMM").toUpper());
    EXPECT_EQ(w->BXC_Mois->currentIndex(), aujourdhui.month() - 1);
    EXPECT_EQ(w->CTX_ANNEE->text(), QString::number(aujourdhui.year()));
    EXPECT_EQ(w->Mois_Choisi, aujourdhui.month());
    EXPECT_EQ(w->Annee_Choisie, aujourdhui.year());
    EXPECT_EQ(w->CTX_CREDITTVA->text(), "0");
    EXPECT_EQ(w->FRM_CUMENCANNEE->title(), "Cumul annuel");
    EXPECT_EQ(w->DBG_TVAENC->maxRows(), 0);
    EXPECT_EQ(w->DBG_TVAENC->cellText(0, 1), "Taux (%)");
    EXPECT_EQ(w->Cmd_Imprimer[2]->toolTip(), "Impression avec choix");
    EXPECT_LE(w->frameGeometry().width(), 1280);
    EXPECT_LE(w->frameGeometry().height(), 1024);
}

TEST_F(FenetreTVA, YearBoxButtonsArrowsAndEnter)
{
    ouvrir();
    const int an = QDate::currentDate().year();
    QTest::mouseClick(fleche(true), Qt::LeftButton);
    EXPECT_EQ(w->CTX_ANNEE->text(), QString::number(an + 1));
    EXPECT_EQ(w->Annee_Choisie, an + 1);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_ANNEE);
    QTest::mouseClick(fleche(false), Qt::LeftButton);
    QTest::mouseClick(fleche(false), Qt::LeftButton);
    EXPECT_EQ(w->Annee_Choisie, an - 1);
    QTest::keyClick(w->CTX_ANNEE, Qt::Key_Up);
    EXPECT_EQ(w->Annee_Choisie, an);
    QTest::keyClick(w->CTX_ANNEE, Qt::Key_Down);
    EXPECT_EQ(w->CTX_ANNEE->text(), QString::number(an - 1));
    // An emptied year is the current one again.
    w->CTX_ANNEE->selectAll();
    QTest::keyClick(w->CTX_ANNEE, Qt::Key_Delete);
    EXPECT_EQ(w->CTX_ANNEE->text(), QString::number(an));
    EXPECT_EQ(w->Annee_Choisie, an);
    // Enter moves on from the month, the year and the credit; the year's text is selected.
    w->BXC_Mois->setFocus();
    QTest::keyClick(w->BXC_Mois, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_ANNEE);
    EXPECT_EQ(w->CTX_ANNEE->selectedText(), QString::number(an));
    QTest::keyClick(w->CTX_ANNEE, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->CMD_Calculer);
    w->CTX_CREDITTVA->setFocus();
    QTest::keyClick(w->CTX_CREDITTVA, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->CTX_CREDITTVA);
    // The month chosen by the keyboard.
    w->BXC_Mois->setFocus();
    w->BXC_Mois->setCurrentIndex(0);
    QTest::keyClick(w->BXC_Mois, Qt::Key_Down);
    EXPECT_EQ(w->Mois_Choisi, 2);
}

TEST_F(FenetreTVA, ComputesTheDemoMonthAndTheAmountToPay)
{
    achatsDuMois();
    ouvrir();
    calculer();
    const QDate aujourdhui = QDate::currentDate();
    ASSERT_GT(w->DBG_TVAENC->maxRows(), 0);
    EXPECT_FALSE(w->CTX_TOTTVAENC->text().isEmpty());
    EXPECT_FALSE(w->CTX_TOTTVAENC_AN->text().isEmpty());
    EXPECT_EQ(w->FRM_CUMENCANNEE->title(),
              QString("Cumul à fin %1/%2").arg(aujourdhui.month()).arg(aujourdhui.year()));
    ASSERT_EQ(w->DBG_TVAREG->maxRows(), 2);
    EXPECT_EQ(w->DBG_TVAREG->cellText(1, 1), "Immobilisations");
    EXPECT_EQ(w->DBG_TVAREG->cellValue(1, 3).toDouble(), 400);
    EXPECT_EQ(w->DBG_TVAREG->cellText(2, 1), "Biens et services");
    EXPECT_EQ(w->CTX_TOTTVAREG->text(), "600");
    EXPECT_EQ(w->CTX_TOTTVAREG_AN->text(), "600");
    EXPECT_EQ(w->CTX_TOTCAREG_AN->text(), "3 000");
    // The amount to pay from the boxes as they show them.
    const double du = w->CTX_TOTTVAENC->text().remove(' ').toDouble();
    EXPECT_EQ(w->CTX_APAYER->text(), *reports::Montant_A_Payer(w->CTX_TOTTVAENC->text(), "600", "0"));
    // A credit typed afterwards counts at the next "&Calculer" only; one with decimals counts its
    // whole part; a credit covering the due leaves the amount empty.
    struct Cas {
        QString credit, attendu;
    };
    const Cas cas[] = {
        {"10,75", *reports::Montant_A_Payer(w->CTX_TOTTVAENC->text(), "600", "10")},
        {QString::number(du - 600, 'f', 0), ""},
        {QString::number(du - 600 + 50, 'f', 0), "(50)"},
    };
    for (const Cas &k : cas) {
        w->CTX_CREDITTVA->setText(k.credit);
        presser(w->CMD_Calculer);
        EXPECT_EQ(w->CTX_APAYER->text(), k.attendu) << k.credit.toStdString();
    }
    forms::testing::reset();
    w->CTX_CREDITTVA->setText("abc");
    presser(w->CMD_Calculer);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Montant incorrect."});
    EXPECT_TRUE(w->CTX_APAYER->text().isEmpty());
    // A year that is no year computes nothing.
    forms::testing::reset();
    w->CTX_CREDITTVA->setText("0");
    w->CTX_ANNEE->setText("20x");
    presser(w->CMD_Calculer);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Année incorrecte."});
}

TEST_F(FenetreTVA, AFailureInARunEmptiesTheWindow)
{
    achatsDuMois();
    ouvrir();
    calculer();
    ASSERT_GT(w->DBG_TVAENC->maxRows(), 0);
    ASSERT_FALSE(w->CTX_APAYER->text().isEmpty());
    for (const auto &[base, table, prefixe] :
         {std::tuple{ctx().Db_Achats.get(), "TFAF", "(Traitement des réglements): "},
          std::tuple{ctx().Db_Appli.get(), "TFAC_DETAIL", "(Traitement des encaissements): "}}) {
        base->execute(QString("ALTER TABLE %1 RENAME TO ZZ_TVA").arg(table));
        presser(w->CMD_Calculer);
        const QStringList m = forms::testing::shownMessages();
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m.first().startsWith(prefixe)) << m.first().toStdString();
        EXPECT_EQ(w->DBG_TVAENC->maxRows(), 0);
        EXPECT_EQ(w->DBG_TVAREG->maxRows(), 0);
        for (forms::TextBox *b : {w->CTX_TOTTVAENC, w->CTX_TOTTVAENC_AN, w->CTX_TOTCAENC_AN, w->CTX_TOTTVAREG,
                                  w->CTX_TOTTVAREG_AN, w->CTX_TOTCAREG_AN, w->CTX_APAYER})
            EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        base->execute(QString("ALTER TABLE ZZ_TVA RENAME TO %1").arg(table));
        presser(w->CMD_Calculer);
        ASSERT_GT(w->DBG_TVAENC->maxRows(), 0);
    }
    // Without the purchasing module nothing is recoverable.
    ctx().Rep_Achats.clear();
    presser(w->CMD_Calculer);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(w->DBG_TVAREG->maxRows(), 0);
    EXPECT_EQ(w->CTX_TOTTVAREG->text(), "0");
    EXPECT_GT(w->DBG_TVAENC->maxRows(), 0);
}

TEST_F(FenetreTVA, PrintsWhatItShows)
{
    // A French workstation: its month names and its decimal comma in the print.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    struct Remettre {
        QLocale l;
        ~Remettre() { QLocale::setDefault(l); }
    } remettre{avant};
    fam.installProjectLayout("IMPTVA");
    achatsDuMois();
    ouvrir();
    // Before "&Calculer": the month, the year and the credit only.
    auto recu = std::make_shared<office::RequeteRpt>();
    testsupport::whenModal<office::F_RPT>([recu](office::F_RPT *d) {
        *recu = office::requete();
        d->reject();
    });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Imprimer[0], Qt::LeftButton);
    EXPECT_EQ(recu->Rpt_Fichier, "IMPTVA.RPT");
    EXPECT_EQ(recu->Rpt_Base(1), ReportFamily::appli());
    EXPECT_TRUE(recu->Rpt_Table(1).isEmpty());
    EXPECT_EQ(recu->Rpt_Valeur(1), '"' + w->BXC_Mois->currentText() + '"');
    EXPECT_EQ(recu->Rpt_Valeur(2), '"' + w->CTX_ANNEE->text() + '"');
    EXPECT_EQ(recu->Rpt_Formule(3), "{@CREDITTVA}");
    EXPECT_TRUE(recu->Rpt_Formule(4).isEmpty());

    calculer();
    const int ventes = w->DBG_TVAENC->maxRows();
    ASSERT_GT(ventes, 0);
    // Printing and printer choice answered No at the report window's question: the request only.
    for (int i : {1, 2}) {
        forms::testing::queueAnswer(QMessageBox::No);
        QTest::mouseClick(w->Cmd_Imprimer[i], Qt::LeftButton);
        EXPECT_EQ(office::requete().Rpt_Sortie, i);
    }
    // The preview by its key, exported to PDF.
    w->CTX_CREDITTVA->setText("120,50");
    const QString pdf = fam.out("imptva.pdf");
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
    QTest::qWait(300);
    EXPECT_EQ(recu->Rpt_Sortie, 0);
    EXPECT_EQ(recu->Rpt_Formule(3), "{@TAUXENC1}");
    EXPECT_EQ(recu->Rpt_Formule(3 * ventes + 3), "{@TVAREG1}");
    EXPECT_EQ(recu->Rpt_Valeur(3 * ventes + 3), "400");
    EXPECT_EQ(recu->Rpt_Formule(3 * ventes + 5), "{@CREDITTVA}");
    EXPECT_EQ(recu->Rpt_Valeur(3 * ventes + 5), "120");
    ASSERT_TRUE(QFile::exists(pdf)) << forms::testing::shownMessages().join('\n').toStdString();
    const QString texte =
        reporttest::pdfLines(pdf).join('\n').replace(QChar(0x202F), ' ').replace(QChar(0xA0), ' ');
    EXPECT_TRUE(texte.contains("Déclaration de TVA")) << texte.toStdString();
    EXPECT_TRUE(texte.contains(w->BXC_Mois->currentText() + ' ' + w->CTX_ANNEE->text()));
    // The figures with the French decimal mark.
    const double base1 = w->DBG_TVAENC->cellValue(1, 2).toDouble();
    const QString attendu =
        QLocale().toString(base1, 'f', 2).replace(QChar(0x202F), ' ').replace(QChar(0xA0), ' ');
    EXPECT_TRUE(attendu.contains(','));
    EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    EXPECT_TRUE(texte.contains("Total TVA récupérable"));
    EXPECT_TRUE(texte.contains("400"));

    // A statement the 60 slots cannot carry: its message and no report.
    w->DBG_TVAENC->setMaxRows(20);
    for (int row = 1; row <= 20; ++row)
        for (int col = 1; col <= 3; ++col)
            w->DBG_TVAENC->setCellValue(row, col, 20.0);
    bool montre = false;
    // The wait for a report window that must not come is removed with the case.
    const QPointer<QTimer> attente = testsupport::whenModal<office::F_RPT>([&montre](office::F_RPT *d) {
        montre = true;
        d->reject();
    });
    presser(w->Cmd_Imprimer[0]);
    QTest::qWait(100);
    EXPECT_FALSE(montre);
    if (attente)
        attente->deleteLater();
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty());
}

TEST_F(FenetreTVA, MenuItemAndQuit)
{
    reports::installReportsServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_CALCTVA"));
    core::services().menuActions.value("M_CALCTVA")();
    auto *f = qobject_cast<FCALCTVA *>(QApplication::activeModalWidget());
    if (!f)
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<FCALCTVA *>(t); c && c->isVisible())
                f = c;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isModal());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QPointer<FCALCTVA> garde(f);
    QTest::mouseClick(f->Cmd_Quitter, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(garde.isNull() || !garde->isVisible());
}

} // namespace
