// The amounts block of the custom-job invoice window offscreen on the demo family, both engines:
// the products and their VAT from the lines, the invoicing fee, a forced total, the carriage,
// the discount, what remains due and the second currency.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/ffacgen.h"
#include "invoicing/totauxfac.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/documents.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;
namespace D = invoicing;

namespace {

struct Ligne {
    const char *type;
    double total;
    const char *tva;
    bool cachee = false;
};

class FfacgenTotaux : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        retirerFacturesAnnexes(*ctx().Db_Appli);
        // 202400001 (CARRO01) is the editable invoice of the cases, its own VAT code 20 %.
        ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_CodTva = '1' WHERE TFAC_NumFact = '202400001'");
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        ctx().ParamG_SeuilFraisFac = 1000;
        ctx().ParamG_MtFraisFac = 15;
        ctx().ParamG_CODTVA = "1";
        ctx().ParamG_COEFFDEV = 0;
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == "202400001")
                w->DBD_FAC->moveTo(row - 1);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
        ASSERT_EQ(w->CTX_FAC_NumFact->text(), "202400001");
        ASSERT_TRUE(w->Fiche_Modifiable);
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    // The grid holds these lines only.
    void lignes(const std::vector<Ligne> &l)
    {
        forms::BoundGrid *g = w->DBG_Detail;
        g->setMaxRows(int(l.size()));
        for (int i = 0; i < int(l.size()); ++i) {
            const int row = i + 1;
            g->setCellText(row, D::ColonnesDetail::TypLig, QString::fromUtf8(l[size_t(i)].type));
            g->setCellValue(row, D::ColonnesDetail::TotVen, l[size_t(i)].total);
            g->setCellText(row, D::ColonnesDetail::CodTVA, QString::fromUtf8(l[size_t(i)].tva));
            g->setRowHidden(row, l[size_t(i)].cachee);
        }
    }
    // Types a text into a field as the user does: its change mark raised.
    static void taper(forms::TextBox *b, const QString &text)
    {
        b->setText(text);
        b->setDataChanged(true);
    }
    QStringList totaux() const
    {
        return {w->CTX_FAC_MtHT->text(), w->CTX_FAC_MtTVA->text(), w->CTX_TotHT->text(), w->CTX_TotTVA->text(),
                w->CTX_MtTTC->text()};
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

// The VAT the document's breakdown prints for lines: per VAT code of the table, the VAT of the
// summed bases after the discount.
double tvaVentilee(const std::vector<Ligne> &l, double escompte)
{
    double total = 0;
    for (const QString &code : ctx().Tab_TTVA_Code) {
        double base = 0;
        for (const Ligne &x : l)
            if (!x.cachee && QString::fromUtf8(x.type).toUpper() != "X" && code == QString::fromUtf8(x.tva))
                base += ui::Arrondi((1 - escompte / 100) * x.total, 2);
        total += reference::Montant_TVA(base, code);
    }
    return total;
}

TEST_P(FfacgenTotaux, TheProductsAndTotalsFromTheLines)
{
    struct Cas {
        const char *cas;
        std::vector<Ligne> lignes;
        const char *escompte, *port, *codPort;
        QStringList attendu; // products, their VAT, total HT, total VAT, with tax
    };
    const Cas cas[] = {
        {"a discounted line", {{"M", 100, "1"}}, "2", "", "1", {"98.00", "19.60", "98.00", "19.60", "117.60"}},
        {"text and hidden lines skipped",
         {{"M", 100, "1"}, {"x", 50, "1"}, {"X", 70, "1"}, {"F", 30, "1", true}},
         "0", "", "1", {"100.00", "20.00", "100.00", "20.00", "120.00"}},
        // The VAT of each code's summed base: 0.09 at 20 % is 0.02 (not three times 0.01).
        {"cents summed per code", {{"M", 0.03, "1"}, {"M", 0.03, "1"}, {"M", 0.03, "1"}}, "0", "", "1",
         {"0.09", "0.02", "0.09", "0.02", "0.11"}},
        {"several codes, carriage",
         {{"M", 10.05, "1"}, {"F", 10.05, "2"}, {"T", 10.05, "3"}, {"M", 0.05, "2"}, {"F", 99.99, "9"}},
         "3", "50", "3", {"126.29", "3.47", "176.29", "8.47", "184.76"}},
        {"no line", {}, "0", "20", "1", {"0.00", "0.00", "20.00", "4.00", "24.00"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        lignes(c.lignes);
        w->CTX_FAC_TxESC->setText(c.escompte);
        w->CTX_MtPortHT->setText(c.port);
        w->CTX_FAC_CodTVAPort->setText(c.codPort);
        w->Saisie_Modifiee = false;
        w->calcul_totaux();
        EXPECT_EQ(totaux(), c.attendu);
        EXPECT_TRUE(w->Saisie_Modifiee);
        // The VAT kept is the one the document's breakdown prints, to the cent.
        EXPECT_NEAR(ui::Val_Decimal(w->CTX_FAC_MtTVA->text()), tvaVentilee(c.lignes, ui::Val_Decimal(c.escompte)),
                    0.001);
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_FAC_MtHT->text()) + ui::Val_Decimal(w->CTX_MtPortHT->text()),
                         ui::Val_Decimal(w->CTX_TotHT->text()));
    }
}

TEST_P(FfacgenTotaux, TheInvoicingFee)
{
    struct Cas {
        const char *cas;
        QVariant fraisClient; // TCLI_FraisFac of CARRO01
        double seuil;
        const char *produits, *port, *frais, *codFrais;
        bool creation;
        QMessageBox::StandardButton reponse; // NoButton: no question expected
        const char *fraisAttendu, *codFraisAttendu, *totHT, *totTVA;
    };
    const Cas cas[] = {
        {"below the threshold", true, 1000, "500.00", "100.00", "15.00", "1", false, QMessageBox::NoButton, "15.00",
         "1", "615.00", "123.00"},
        {"at the threshold", true, 600, "500.00", "100.00", "15.00", "1", false, QMessageBox::Yes, "0.00", "1",
         "600.00", "120.00"},
        {"a base of 0", true, 1000, "0.00", "", "0", "", false, QMessageBox::NoButton, "0.00", "", "0.00", "0.00"},
        {"not charged", false, 1000, "500.00", "100.00", "0", "1", false, QMessageBox::NoButton, "0.00", "1",
         "600.00", "120.00"},
        {"a Null flag", QVariant(), 1000, "500.00", "100.00", "0", "1", false, QMessageBox::NoButton, "0.00", "1",
         "600.00", "120.00"},
        {"a threshold of 0", true, 0, "500.00", "100.00", "0", "1", false, QMessageBox::NoButton, "0.00", "1",
         "600.00", "120.00"},
        {"typed and kept", true, 1000, "500.00", "100.00", "7.50", "1", false, QMessageBox::No, "7.50", "1",
         "607.50", "121.50"},
        {"typed, replaced in creation", true, 1000, "500.00", "100.00", "7.50", "1", true, QMessageBox::NoButton,
         "15.00", "1", "615.00", "123.00"},
        {"a fee without VAT code", true, 1000, "500.00", "100.00", "", "", false, QMessageBox::Yes, "15.00", "1",
         "615.00", "123.00"},
        {"a fee at 5.5 %", true, 1000, "500.00", "100.00", "15.00", "2", false, QMessageBox::NoButton, "15.00", "2",
         "615.00", "120.83"},
    };
    // The demo charges CARRO01 the fee and not TRANS02.
    EXPECT_TRUE(ctx().Db_Appli->scalar("SELECT TCLI_FraisFac FROM TCLI WHERE TCLI_CODE = 'CARRO01'").toBool());
    EXPECT_FALSE(ctx().Db_Appli->scalar("SELECT TCLI_FraisFac FROM TCLI WHERE TCLI_CODE = 'TRANS02'").toBool());
    EXPECT_DOUBLE_EQ(ctx().Db_Appli->scalar("SELECT TPAR_MtFraisFac FROM TPAR").toDouble(), 8.5);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cas);
        forms::testing::reset();
        ctx().Db_Appli->execute("UPDATE TCLI SET TCLI_FraisFac = ? WHERE TCLI_CODE = 'CARRO01'", {c.fraisClient});
        ctx().Rs_TCLI->requery();
        ctx().ParamG_SeuilFraisFac = c.seuil;
        w->CTX_FAC_MtHT->setText(c.produits);
        w->CTX_FAC_MtTVA->setText(ui::Format_Montant(ui::Val_Decimal(c.produits) * 0.2));
        w->CTX_FAC_FraisTransp->setText(c.port);
        w->CTX_FAC_CodTVAPort->setText("1");
        w->CTX_FAC_FraisFac->setText(c.frais);
        w->CTX_FAC_CodTVAFraisFac->setText(c.codFrais);
        w->Mode_Creation = c.creation;
        if (c.reponse != QMessageBox::NoButton)
            forms::testing::queueAnswer(c.reponse);
        w->calcul_frais_fac(0);
        w->Mode_Creation = false;
        EXPECT_EQ(forms::testing::shownMessages().size(), c.reponse == QMessageBox::NoButton ? 0 : 1);
        EXPECT_EQ(w->CTX_FAC_FraisFac->text(), c.fraisAttendu);
        EXPECT_EQ(w->CTX_FAC_CodTVAFraisFac->text(), c.codFraisAttendu);
        EXPECT_EQ(w->CTX_TotHT->text(), c.totHT);
        EXPECT_EQ(w->CTX_TotTVA->text(), c.totTVA);
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_MtTTC->text()),
                         ui::Val_Decimal(c.totHT) + ui::Val_Decimal(c.totTVA));
    }
    // A customer gone: its message, fee 0, the totals untouched.
    forms::testing::reset();
    w->CTX_TotHT->setText("1.00");
    w->CTX_FAC_CodCli->setText("PERSONNE");
    w->calcul_frais_fac(0);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Le client PERSONNE n'existe plus"}));
    EXPECT_EQ(w->CTX_FAC_FraisFac->text(), "0");
    EXPECT_EQ(w->CTX_TotHT->text(), "1.00");
    // Kept (the fee's VAT combo): an empty fee becomes 0.
    w->CTX_FAC_FraisFac->clear();
    w->calcul_frais_fac(1);
    EXPECT_EQ(w->CTX_FAC_FraisFac->text(), "0");
}

TEST_P(FfacgenTotaux, AForcedTotalThenALineLeft)
{
    w->CHK_TFAC_OptCompo3->setChecked(true);
    w->CTX_MtPortHT->setText("50.00");
    w->CTX_FAC_CodTVAPort->setText("3");
    w->CTX_FAC_FraisFac->setText("10.00");
    w->CTX_FAC_CodTVAFraisFac->setText("2");
    forms::testing::reset();
    // Unchanged: nothing happens.
    w->CTX_TotHT->setText("1 000.00");
    w->CTX_TotHT->setDataChanged(false);
    w->CTX_TotHT_LostFocus();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // Typed: products 940 at the invoice's code, the valued print set to "NON".
    taper(w->CTX_TotHT, "1 000.00");
    w->Saisie_Modifiee = false;
    w->CTX_TotHT_LostFocus();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList({"Attention : les lignes détail ne seront plus valorisées sur votre facture"}));
    EXPECT_FALSE(w->CHK_TFAC_OptCompo3->isChecked());
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "940.00");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "188.00");
    EXPECT_EQ(w->CTX_TotTVA->text(), "193.55"); // 188 + 5 + 0.55
    EXPECT_EQ(w->CTX_MtTTC->text(), "1 193.55");
    EXPECT_TRUE(w->Saisie_Modifiee);
    // During a creation, or on a locked field, a typed total does nothing.
    w->Mode_Creation = true;
    taper(w->CTX_TotHT, "2 000.00");
    w->CTX_TotHT_LostFocus();
    w->Mode_Creation = false;
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "940.00");
    // The discount recomputes nothing while the print is not valued.
    lignes({{"M", 100, "1"}});
    taper(w->CTX_FAC_TxESC, "10");
    w->CTX_FAC_TxESC_LostFocus();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "940.00");
    // A line left for another: the products from the lines again, the option kept "NON".
    w->calcul_totaux();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "90.00");
    EXPECT_FALSE(w->CHK_TFAC_OptCompo3->isChecked());
    // Valued again, the discount changed recomputes.
    w->CHK_TFAC_OptCompo3->setChecked(true);
    taper(w->CTX_FAC_TxESC, "0");
    w->CTX_FAC_TxESC_LostFocus();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "100.00");
}

TEST_P(FfacgenTotaux, TheCarriageAndItsVatCode)
{
    w->CTX_FAC_MtHT->setText("200.00");
    w->CTX_FAC_MtTVA->setText("40.00");
    w->CTX_FAC_CodTVAPort->setText("1");
    taper(w->CTX_MtPortHT, "30");
    w->CTX_MtPortHT_LostFocus();
    EXPECT_EQ(w->CTX_FAC_FraisTransp->text(), "30");
    EXPECT_EQ(QStringList({w->CTX_TotHT->text(), w->CTX_TotTVA->text(), w->CTX_MtTTC->text()}),
              QStringList({"230.00", "46.00", "276.00"}));
    // The code changed: the VAT again, the total HT left.
    w->CTX_FAC_CodTVAPort->setText("3");
    EXPECT_EQ(QStringList({w->CTX_TotHT->text(), w->CTX_TotTVA->text(), w->CTX_MtTTC->text()}),
              QStringList({"230.00", "43.00", "273.00"}));
    EXPECT_EQ(w->BXC_TVAPort->currentIndex(), int(ctx().Tab_TTVA_Code.indexOf("3")));
    // The combo chosen puts its code in.
    w->BXC_TVAPort->setCurrentIndex(int(ctx().Tab_TTVA_Code.indexOf("2")));
    w->BXC_TVAPort_Click();
    EXPECT_EQ(w->CTX_FAC_CodTVAPort->text(), "2");
    // The second box copies back into the first.
    w->CTX_FAC_FraisTransp->setText("12.00");
    EXPECT_EQ(w->CTX_MtPortHT->text(), "12.00");
    // The fee's combo: its code, then the fee kept with the totals.
    w->CTX_FAC_FraisFac->setText("10.00");
    w->BXC_TVAFraisFac->setCurrentIndex(int(ctx().Tab_TTVA_Code.indexOf("3")));
    w->BXC_TVAFraisFac_Click();
    EXPECT_EQ(w->CTX_FAC_CodTVAFraisFac->text(), "3");
    EXPECT_EQ(w->CTX_FAC_FraisFac->text(), "10.00");
    EXPECT_EQ(w->CTX_TotHT->text(), "222.00");
}

TEST_P(FfacgenTotaux, WhatRemainsDueAndTheSecondCurrency)
{
    w->CTX_FAC_Regle->clear();
    w->CTX_DU->setText("avant");
    w->CTX_MtTTC->setText("120.00");
    EXPECT_EQ(w->CTX_DU->text(), "avant"); // no paid amount: left
    EXPECT_EQ(w->CTX_DEVISE->text(), "");  // no second currency
    w->CTX_FAC_Regle->setText("20");
    ctx().ParamG_COEFFDEV = 2;
    ctx().ParamG_LIBDEV2 = "USD";
    w->CTX_MtTTC->setText("1 200.00");
    EXPECT_EQ(w->CTX_DU->text(), "1 180.00");
    EXPECT_EQ(w->CTX_DEVISE->text(), "2 400.00 USD");
    ctx().ParamG_COEFFDEV = 0;
}

TEST_P(FfacgenTotaux, ARecordReadOnlyWritesNoAmount)
{
    w->Etat_Fiche(false);
    w->CTX_FAC_MtHT->setText("200.00");
    taper(w->CTX_MtPortHT, "30");
    w->CTX_TotHT->setText("1.00");
    w->CTX_MtPortHT_LostFocus();
    taper(w->CTX_TotHT, "500.00");
    w->CTX_TotHT_LostFocus();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "200.00");
    EXPECT_EQ(w->CTX_TotHT->text(), "500.00");
}

TEST_P(FfacgenTotaux, TheKeysOfTheAmountFields)
{
    for (forms::TextBox *b : {w->CTX_TotHT, w->CTX_MtPortHT, w->CTX_FAC_TxESC}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->clear();
        b->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(b, "1a2.5");
        EXPECT_EQ(b->text(), "12.5"); // a letter refused
        QTest::keyClick(b, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(b->hasFocus()); // Enter moves on
    }
}

INSTANTIER_MOTEURS(FfacgenTotaux);

} // namespace
