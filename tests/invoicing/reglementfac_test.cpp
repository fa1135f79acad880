// The payments of an invoice, the job's down payments taken as a payment, the computed cells of
// the invoice list and the date checks of the invoice window: the rules on their own, then the
// window offscreen on the demo family on both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "excel/workbook.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/ffacgen.h"
#include "invoicing/reglementfac.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/documents.h"
#include "ui/listprint.h"
#include "ventes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;
using invoicing::ResultatReglement;

namespace {

// --- The rules on their own

TEST(Reglements, ThePendingPaymentFoldedIn)
{
    forms::setDecimalMarkSetting(',');
    struct Cas {
        const char *nom;
        QString montant, date, regle;
        ResultatReglement::Etat etat;
        QString nouveauRegle, nouvelleDate;
    };
    const Cas cas[] = {
        {"nothing pending", "", "  ", "500,00", ResultatReglement::Aucun, "", ""},
        {"first payment", "1 234,50", "5/3/2024", "", ResultatReglement::Valide, "1 234,50", "05/03/2024"},
        {"added to the paid amount", "1 234,50", "05/03/2024", "500,00", ResultatReglement::Valide, "1 734,50",
         "05/03/2024"},
        {"a negative amount lowers it", "-200", "01/02/2024", "500,00", ResultatReglement::Valide, "300,00",
         "01/02/2024"},
        {"below zero is not compared", "-600", "01/02/2024", "500,00", ResultatReglement::Valide, "-100,00",
         "01/02/2024"},
        {"an amount without date", "100", "", "500,00", ResultatReglement::SansDate, "", ""},
        {"a date without amount", "", "01/02/2024", "500,00", ResultatReglement::SansMontant, "", ""},
        {"a date that is no date", "100", "31/02/2024", "500,00", ResultatReglement::DateIncorrecte, "", ""},
        {"an amount that is no number", "1O0", "01/02/2024", "", ResultatReglement::MontantIncorrect, "", ""},
    };
    for (const Cas &c : cas) {
        const ResultatReglement r = invoicing::controle_reglement(c.montant, c.date, c.regle);
        EXPECT_EQ(r.etat, c.etat) << c.nom;
        EXPECT_EQ(r.regle, c.nouveauRegle) << c.nom;
        EXPECT_EQ(r.date, c.nouvelleDate) << c.nom;
    }
    EXPECT_EQ(invoicing::Texte_Regle(""), "0,00");
    EXPECT_EQ(invoicing::Texte_Regle("1234,5"), "1 234,50");
    forms::setDecimalMarkSetting(QChar());
}

TEST(Reglements, TheSecondCurrency)
{
    forms::setDecimalMarkSetting(',');
    EXPECT_EQ(invoicing::Conversion_Devise("100", 2), "50");
    EXPECT_EQ(invoicing::Conversion_Devise("100", 3), "33,33");
    EXPECT_EQ(invoicing::Conversion_Devise("100", 0), std::nullopt);
    EXPECT_EQ(invoicing::Conversion_Devise(" ", 2), std::nullopt);
    EXPECT_THROW(invoicing::Conversion_Devise("abc", 2), std::exception);
    forms::setDecimalMarkSetting(QChar());
}

TEST(Reglements, TheDownPaymentsTotalAndItsLimit)
{
    forms::setDecimalMarkSetting(',');
    std::vector<invoicing::LigneAcompte> lignes(2);
    lignes[0].ttc = 1200;
    lignes[0].date = QDate(2024, 2, 1);
    lignes[1].ttc = 600;
    lignes[1].date = QDate(2024, 3, 10);
    const invoicing::TotalAcomptes t = invoicing::Total_Acomptes(lignes);
    EXPECT_DOUBLE_EQ(t.total, 1800);
    EXPECT_EQ(t.date, "10/03/2024"); // the last row's
    EXPECT_EQ(invoicing::Question_Acomptes(1800.5),
              "Total des acomptes : 1800,5\nIntégrer ce montant au réglement de la facture ?");
    const invoicing::TotalAcomptes aucun = invoicing::Total_Acomptes({});
    EXPECT_EQ(aucun.total, 0);
    EXPECT_EQ(aucun.date, "");
    // Paid 0, total 1000: 1000,01 is too much, 1000 exactly is taken.
    EXPECT_FALSE(invoicing::Acomptes_Admissibles(1000, 0, 1000.01));
    EXPECT_TRUE(invoicing::Acomptes_Admissibles(1000, 0, 1000));
    EXPECT_TRUE(invoicing::Acomptes_Admissibles(1000, 0.1, 999.9));
    EXPECT_FALSE(invoicing::Acomptes_Admissibles(1000, 500, 500.01));
    forms::setDecimalMarkSetting(QChar());
}

TEST(Reglements, TheSimplifiedSearchAndThePeriodDates)
{
    const QStringList cellules = {"BX-100", "AB-200", "ab-2", "AB-2"};
    EXPECT_EQ(invoicing::Recherche_Simplifiee(cellules, "AB-2"), 2); // equal first
    EXPECT_EQ(invoicing::Recherche_Simplifiee(cellules, "AB"), 1);   // then beginning with it
    EXPECT_EQ(invoicing::Recherche_Simplifiee(cellules, "ZZ"), -1);
    EXPECT_EQ(invoicing::Recherche_Simplifiee({}, "AB"), -1);

    EXPECT_EQ(invoicing::Controle_Date_Periode("3/2/2024"), "03/02/2024");
    EXPECT_EQ(invoicing::Controle_Date_Periode(""), "");
    EXPECT_EQ(invoicing::Controle_Date_Periode("01/01/1950"), "01/01/1950");
    EXPECT_EQ(invoicing::Controle_Date_Periode("31/12/1949"), std::nullopt);
    EXPECT_EQ(invoicing::Controle_Date_Periode("32/01/2024"), std::nullopt);
    EXPECT_EQ(invoicing::Controle_Date_Periode("demain"), std::nullopt);
}

// --- On the demo family

class FfacgenReglement : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's invoices under their keys of before the numbering.
        numerosAnterieurs(*fam);
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC WHERE TFAC_NumFact LIKE 'F2405%' OR TFAC_NumFact = 'A24051'");
        d.execute("UPDATE TAFF SET TAFF_CM = 'CM-108', TAFF_Immatr = 'AB-108-CD', TAFF_ComplIdent = 'Plateau' "
                  "WHERE TAFF_Numaff = 'A0108'");
        // The list's rows: products 1000, VAT 200, carriage 50 and fee 10 at 20 %.
        const QVariantList lignes[] = {
            {"F24901", "A0108", 1000.0, 200.0, 50.0, "1", 10.0, "1", 0.0},
            {"F24902", "A0108", 1000.0, 200.0, 50.0, "1", 10.0, "1", 1272.0},
            {"F24903", "A0108", 1000.0, 200.0, 50.0, "1", 10.0, "1", 1500.0},
            {"F24904", "A0108", 1000.0, 200.0, 50.0, "1", 10.0, "1", -100.0},
            {"F24905", "ZZ999", 100.0, 20.0, 0.0, "1", 0.0, "1", 0.0},
            {"F24906", "A0108", 100.0, 20.0, 50.0, "9", 10.0, QVariant(), 0.0},
            {"F24907", "A0108", 100.0, 20.0, 0.0, "1", 0.0, "1", 119.99},
        };
        for (const QVariantList &l : lignes)
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
                      "TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, TFAC_Regle, TFAC_TypAff, TFAC_CodCli, "
                      "TFAC_DatFact, TFAC_Acompte) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'SPE', 'CARRO01', ?, ?)",
                      l + QVariantList{QDate(2024, 3, 1), false});
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting(',');
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().ParamG_COEFFDEV = 0;
    }

    // The payments typed in the window: no receipts module.
    FFACGEN &open(bool encaissement = false)
    {
        if (!encaissement)
            ctx().Rep_Encaissement.clear();
        delete w;
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    int ligne(const QString &numero) const
    {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numero)
                return row;
        return -1;
    }

    // Shows an invoice of the list on the sheet.
    void fiche(const QString &numero)
    {
        const int row = ligne(numero);
        ASSERT_GE(row, 1) << numero.toStdString();
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row - 1);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }

    // The payment left unsaved (the save is not this window's part here).
    void oublier()
    {
        w->CTX_FAC_Regle->setDataChanged(false);
        w->CTX_FAC_DatRegl->setDataChanged(false);
        w->CTX_FAC_DatFact->setDataChanged(false);
    }

    // A key typed in a field as the user types it.
    void touche(QWidget *champ, Qt::Key key)
    {
        QTest::keyClick(champ, key);
        QApplication::processEvents();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

TEST_P(FfacgenReglement, TheListsComputedRows)
{
    open();
    struct Cas {
        const char *numero;
        double htFrais, totalHT, totalTVA, ttc;
        QString du;
        bool bleu;
        QString cm, immat, complement;
    };
    const Cas cas[] = {
        {"F24901", 60, 1060, 212, 1272, "1272,00", false, "CM-108", "AB-108-CD", "Plateau"},
        {"F24902", 60, 1060, 212, 1272, "** soldé **", true, "CM-108", "AB-108-CD", "Plateau"},
        // Overpaid: settled as well.
        {"F24903", 60, 1060, 212, 1272, "** soldé **", true, "CM-108", "AB-108-CD", "Plateau"},
        // A negative payment adds to what is due.
        {"F24904", 60, 1060, 212, 1272, "1372,00", false, "CM-108", "AB-108-CD", "Plateau"},
        // The job is gone: its columns empty, the amounts still worked out.
        {"F24905", 0, 100, 20, 120, "120,00", false, "", "", ""},
        // An unknown carriage code and an empty fee code count no VAT.
        {"F24906", 60, 160, 20, 180, "180,00", false, "CM-108", "AB-108-CD", "Plateau"},
        // One cent left is still due.
        {"F24907", 0, 100, 20, 120, "0,01", false, "CM-108", "AB-108-CD", "Plateau"},
    };
    for (const Cas &c : cas) {
        const int row = ligne(c.numero);
        ASSERT_GE(row, 1) << c.numero;
        EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(row, 7).toDouble(), c.htFrais) << c.numero;
        EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(row, 8).toDouble(), c.totalHT) << c.numero;
        EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(row, 12).toDouble(), c.totalTVA) << c.numero;
        EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(row, 13).toDouble(), c.ttc) << c.numero;
        EXPECT_EQ(w->DBG_Liste->cellText(row, 14), c.du) << c.numero;
        EXPECT_EQ(w->DBG_Liste->rowForeColor(row), c.bleu ? QColor(0, 0, 255) : QColor(Qt::black)) << c.numero;
        EXPECT_EQ(w->DBG_Liste->cellText(row, 5), c.cm) << c.numero;
        EXPECT_EQ(w->DBG_Liste->cellText(row, 20), c.immat) << c.numero;
        EXPECT_EQ(w->DBG_Liste->cellText(row, 21), c.complement) << c.numero;
    }
    EXPECT_EQ(w->DBG_Liste->toolTip(), "Factures de sur mesure");

    // "En-cours" hides the settled rows, and shows them again once unticked.
    w->CHK_EnCours->setChecked(true);
    w->CHK_EnCours_Click();
    for (const char *numero : {"F24902", "F24903"})
        EXPECT_TRUE(w->DBG_Liste->rowHidden(ligne(numero))) << numero;
    for (const char *numero : {"F24901", "F24904", "F24907"})
        EXPECT_FALSE(w->DBG_Liste->rowHidden(ligne(numero))) << numero;
    w->CHK_EnCours->setChecked(false);
    w->CHK_EnCours_Click();
    EXPECT_FALSE(w->DBG_Liste->rowHidden(ligne("F24902")));
}

TEST_P(FfacgenReglement, TheSimplifiedSearch)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("UPDATE TAFF SET TAFF_Immatr = 'XY-001-ZZ' WHERE TAFF_Numaff = 'A0102'");
    open();
    const int haut = ligne("F24907"), bas = ligne("F24003");
    ASSERT_LT(haut, bas);
    // From the top: the job of F24003 (A0102) is found below.
    forms::testing::queueInput("XY-001");
    w->DBG_Liste_RightClick(haut, 20, QPoint(10, 10));
    EXPECT_EQ(w->DBG_Liste->activeRow(), bas);
    EXPECT_EQ(w->Derniere_Recherche, "XY-001");
    // From below, a value present only further up: the clicked row stays selected.
    const int dessous = ligne("F24001");
    forms::testing::queueInput("AB-108-CD");
    w->DBG_Liste_RightClick(dessous, 20, QPoint(10, 10));
    EXPECT_EQ(w->DBG_Liste->activeRow(), dessous);
    // The prompt offers the last value searched; an empty answer ends the search.
    forms::testing::reset();
    forms::testing::queueInput("");
    w->DBG_Liste_RightClick(haut, 5, QPoint(10, 10));
    EXPECT_EQ(w->Derniere_Recherche, "");
    EXPECT_EQ(w->DBG_Liste->activeRow(), haut);
    ASSERT_FALSE(forms::testing::shownMessages().isEmpty());
    EXPECT_TRUE(forms::testing::shownMessages().first().contains("Recherche simplifiée à partir de la ligne courante"));
}

TEST_P(FfacgenReglement, PrintAndExportOfTheList)
{
    open();
    // Declined: no question about opening the file.
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_ToolBar_Click(4);
    EXPECT_FALSE(forms::testing::shownMessages().contains("Désirez-vous ouvrir ce fichier ???"));
    EXPECT_FALSE(QFileInfo::exists(ctx().Rep_Courant + "Factures de sur mesure.xlsx"));

    // Made, then not opened; the workbook holds the computed cells.
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_ToolBar_Click(4);
    EXPECT_TRUE(forms::testing::shownMessages().contains("Désirez-vous ouvrir ce fichier ???"));
    const QString xlsx = ctx().Rep_Courant + "Factures de sur mesure.xlsx";
    ASSERT_TRUE(QFileInfo(xlsx).isFile());
    const excel::Workbook classeur = excel::Workbook::open(xlsx);
    const excel::Sheet feuille = classeur.sheet(1);
    EXPECT_EQ(feuille.cell(1, 14), excel::CellValue::text("Reste dû"));
    int immat = 0;
    for (int col = 1; col <= feuille.usedRange()->last.column; ++col)
        if (feuille.cell(1, col) == excel::CellValue::text("Immat."))
            immat = col;
    ASSERT_GT(immat, 0);
    int trouvees = 0;
    for (int row = 2; row <= feuille.usedRange()->last.row; ++row) {
        const QString numero = feuille.cell(row, 1).toString();
        if (numero == "F24901") {
            ++trouvees;
            EXPECT_EQ(feuille.cell(row, 13), excel::CellValue::number(1272));
            EXPECT_EQ(feuille.cell(row, immat), excel::CellValue::text("AB-108-CD"));
            EXPECT_EQ(feuille.cell(row, immat + 1), excel::CellValue::text("Plateau"));
        } else if (numero == "F24902") {
            ++trouvees;
            EXPECT_EQ(feuille.cell(row, 14), excel::CellValue::text("** soldé **"));
        }
    }
    EXPECT_EQ(trouvees, 2);

    // An empty list: nothing printed nor exported, the focus on the list.
    w->DBD_FAC->setRecordSource("SELECT * FROM (" + invoicing::requeteFactures() + ") l WHERE 1 = 0");
    w->DBD_FAC->refresh();
    forms::testing::reset();
    const QString pdf = fam->root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    w->Cmd_ToolBar_Click(3);
    w->Cmd_ToolBar_Click(4);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST_P(FfacgenReglement, PaymentsThroughThePanel)
{
    open();
    fiche("F24901");
    // A paid amount of 0: shown 0,00, the last payment date emptied, no correction offered.
    w->CTX_FAC_DatRegl->setText("01/01/2024");
    w->Cmd_Reglement_Click();
    EXPECT_TRUE(w->Frm_regl->isVisible());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "0,00");
    EXPECT_EQ(w->CTX_FAC_DatRegl->text(), "");
    EXPECT_FALSE(w->CTX_FAC_Regle->dataChanged());
    EXPECT_FALSE(w->CMD_ModifRegl->isVisible());
    EXPECT_TRUE(w->CTX_FAC_Regle->isReadOnly());

    // 1234,5 typed, Enter: 1 234,50 and the focus on the date.
    w->CTX_NEWREGL->setFocus();
    QTest::keyClicks(w->CTX_NEWREGL, "1234,5");
    touche(w->CTX_NEWREGL, Qt::Key_Return);
    EXPECT_EQ(w->CTX_NEWREGL->text(), "1 234,50");
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_NEWDATREGL);
    // Escape with a pending entry leaves the panel open.
    touche(w->CTX_NEWDATREGL, Qt::Key_Escape);
    EXPECT_TRUE(w->Frm_regl->isVisible());
    // Amount without date stops the save.
    EXPECT_FALSE(w->Valider_Reglement());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_NEWDATREGL);
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "0,00");
    // An invalid date: refused, nothing changed.
    w->CTX_NEWDATREGL->setText("30/02/2024");
    touche(w->CTX_NEWDATREGL, Qt::Key_Return);
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "30/02/2024");
    EXPECT_FALSE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "0,00");
    EXPECT_TRUE(forms::testing::shownMessages().contains("Date incorrecte"));
    // A first payment: the paid amount is the new amount alone, the date the new one.
    w->CTX_NEWDATREGL->setText("5/3/2024");
    touche(w->CTX_NEWDATREGL, Qt::Key_Return);
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "05/03/2024");
    EXPECT_TRUE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 234,50");
    EXPECT_EQ(w->CTX_FAC_DatRegl->text(), "05/03/2024");
    EXPECT_FALSE(w->Frm_regl->isVisible());
    EXPECT_EQ(w->CTX_NEWREGL->text(), "");

    // Added to the paid amount, dated even earlier than the last one.
    w->Cmd_Reglement_Click();
    EXPECT_TRUE(w->CMD_ModifRegl->isVisible());
    w->CTX_NEWREGL->setText("500");
    w->CTX_NEWDATREGL->setText("01/03/2024");
    EXPECT_TRUE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 734,50");
    EXPECT_EQ(w->CTX_FAC_DatRegl->text(), "01/03/2024");
    // A negative amount lowers it.
    w->Cmd_Reglement_Click();
    w->CTX_NEWREGL->setText("-34,5");
    w->CTX_NEWDATREGL->setText("02/03/2024");
    EXPECT_TRUE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 700,00");

    // A date without amount stops the save.
    w->Cmd_Reglement_Click();
    w->CTX_NEWDATREGL->setText("2/3/2024");
    EXPECT_FALSE(w->Valider_Reglement());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_NEWREGL);
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "02/03/2024");
    // Reopening drops what was pending; Escape on empty fields closes the panel.
    w->Cmd_Reglement_Click();
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "");
    w->CTX_NEWREGL->setFocus();
    touche(w->CTX_NEWREGL, Qt::Key_Escape);
    EXPECT_FALSE(w->Frm_regl->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_Reglement);
    // Left-overs of a closed panel are ignored by the save.
    w->CTX_NEWREGL->setText("999");
    EXPECT_TRUE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 700,00");

    // "Corriger le réglé" unlocks the paid amount, until another invoice is shown.
    w->Cmd_Reglement_Click();
    w->CMD_ModifRegl_Click();
    EXPECT_FALSE(w->CTX_FAC_Regle->isReadOnly());
    w->Fermer_Reglement();
    oublier();
    w->SST_Onglet->setTab(0);
    w->DBD_FAC->moveTo(ligne("F24902") - 1);
    EXPECT_TRUE(w->CTX_FAC_Regle->isReadOnly());
}

TEST_P(FfacgenReglement, TheSecondCurrencyKeyAndAReadOnlyWindow)
{
    open();
    fiche("F24901");
    struct Cas {
        double coefficient;
        QString avant, apres;
    };
    const Cas cas[] = {{0, "100", "100"}, {2, "100", "50"}, {2, "", ""}};
    for (const Cas &c : cas) {
        ctx().ParamG_COEFFDEV = c.coefficient;
        w->Cmd_Reglement_Click();
        w->CTX_NEWREGL->setText(c.avant);
        touche(w->CTX_NEWREGL, Qt::Key_F5);
        EXPECT_EQ(w->CTX_NEWREGL->text(), c.apres) << c.coefficient;
    }
    ctx().ParamG_COEFFDEV = 0;
    // Read-only: a payment, a correction and an integration are refused, nothing changed.
    forms::setWindowAccess(w, 1);
    w->Cmd_Reglement_Click();
    w->CTX_NEWREGL->setText("100");
    w->CTX_NEWDATREGL->setText("01/03/2024");
    forms::testing::reset();
    EXPECT_FALSE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "0,00");
    w->CTX_FAC_Regle->setText("10,00");
    w->CMD_ModifRegl_Click();
    EXPECT_TRUE(w->CTX_FAC_Regle->isReadOnly());
    w->CMD_ImportAcompte_Click();
    EXPECT_EQ(w->CTX_NEWREGL->text(), "100");
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList(3, "Accès en lecture seule : modification refusée."));
}

TEST_P(FfacgenReglement, OpeningThePanel)
{
    // From the list: only the list's focus.
    open();
    w->Cmd_Reglement_Click();
    EXPECT_FALSE(w->Frm_regl->isVisible());
    // No invoice shown and none being created: a beep, the focus on "Nouveau".
    w->DBD_FAC->setRecordSource("SELECT * FROM (" + invoicing::requeteFactures() + ") l WHERE 1 = 0");
    w->DBD_FAC->refresh();
    w->SST_Onglet->setTab(1);
    const int bips = forms::beepCount();
    w->Cmd_Reglement_Click();
    EXPECT_FALSE(w->Frm_regl->isVisible());
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_EQ(QApplication::focusWidget(), w->Cmd_ADD);

    // With the receipts module the new payment is not typed here: the paid amount has the focus.
    ctx().Rep_Encaissement = fam->root();
    open(true);
    fiche("F24902");
    w->Cmd_Reglement_Click();
    EXPECT_TRUE(w->Frm_regl->isVisible());
    EXPECT_FALSE(w->Pic_NewRegl->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_Regle);
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 272,00");
    // Escape with nothing pending closes the panel.
    touche(w->CTX_FAC_Regle, Qt::Key_Escape);
    EXPECT_FALSE(w->Frm_regl->isVisible());
    // The panel reopens where it first opened, even when dragged away.
    w->Cmd_Reglement_Click();
    const QPoint place = w->Frm_regl->pos();
    w->Frm_regl->move(place + QPoint(30, 40));
    w->Cmd_Reglement_Click();
    EXPECT_EQ(w->Frm_regl->pos(), place);
    ctx().Rep_Encaissement.clear();
}

TEST_P(FfacgenReglement, DownPaymentsOfTheJob)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe) "
              "VALUES ('T9001', 'V', 'CARRO01', ?, 'Essai')",
              {QDate(2024, 1, 2)});
    // A down-payment invoice of 1000 + 200, its down payment billed, one not billed of 500 at 20 %.
    d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_Regle, TFAC_TypAff, "
              "TFAC_CodCli, TFAC_DatFact, TFAC_Acompte) VALUES ('F24950', 'T9001', 1000, 200, 1200, 'SPE', "
              "'CARRO01', ?, ?)",
              {QDate(2024, 2, 1), true});
    d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_Regle, TFAC_TypAff, "
              "TFAC_CodCli, TFAC_DatFact, TFAC_Acompte, TFAC_FRAISTRANSP, TFAC_FraisFac) VALUES ('F24951', "
              "'T9001', 2500, 500, 0, 'SPE', 'CARRO01', ?, ?, 0, 0)",
              {QDate(2024, 4, 1), false});
    const QVariantList acomptes[] = {{QDate(2024, 1, 20), 1000.0, "F24950"}, {QDate(2024, 3, 10), 500.0, QString()}};
    for (const QVariantList &a : acomptes)
        d.execute("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, TAFF_ACPTE_MontantHT, "
                  "TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact) VALUES ('T9001', ?, ?, 1, ?)",
                  a);

    // The rows: the invoice, then the payment not billed ("---"); the billed one not twice.
    const std::vector<invoicing::LigneAcompte> lignes = invoicing::Lignes_Acomptes(d, "T9001", "F24951");
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0].numFact, "F24950");
    EXPECT_DOUBLE_EQ(lignes[0].ttc, 1200); // empty carriage and fee count 0
    EXPECT_EQ(lignes[1].numFact, "---");
    EXPECT_DOUBLE_EQ(lignes[1].tva, 100);
    EXPECT_DOUBLE_EQ(lignes[1].ttc, 600);
    // The current invoice itself is never listed.
    EXPECT_EQ(invoicing::Lignes_Acomptes(d, "T9001", "F24950").size(), 1u);

    open();
    fiche("F24951");
    w->Cmd_Reglement_Click();
    w->CMD_ListeAcpte_Click();
    EXPECT_TRUE(w->FRM_ListeFactAcpte->isVisible());
    ASSERT_EQ(w->DBG_ListeFactAcpte->maxRows(), 2);
    EXPECT_EQ(w->DBG_ListeFactAcpte->cellText(2, 1), "---");
    EXPECT_EQ(w->DBG_ListeFactAcpte->cellText(2, 2), "10/03/2024");
    EXPECT_EQ(w->DBG_ListeFactAcpte->cellText(2, 6), "");
    // Cancel: nothing filled; OK: the total and the last row's date pending.
    forms::testing::queueAnswer(QMessageBox::Cancel);
    w->CMD_ImportAcompte_Click();
    EXPECT_EQ(w->CTX_NEWREGL->text(), "");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CMD_ImportAcompte_Click();
    EXPECT_EQ(forms::testing::shownMessages().value(0),
              "Total des acomptes : 1800\nIntégrer ce montant au réglement de la facture ?");
    EXPECT_EQ(w->CTX_NEWREGL->text(), "1800");
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "10/03/2024");
    EXPECT_TRUE(w->Valider_Reglement());
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "1 800,00");
    // A second time would pass the invoice total (3000): refused, nothing filled.
    w->Cmd_Reglement_Click();
    w->CTX_FAC_Regle->setText("1 200,01");
    w->CMD_ListeAcpte_Click();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CMD_ImportAcompte_Click();
    EXPECT_TRUE(forms::testing::shownMessages().contains(
        "Le total des règlements dépasse le montant TTC de la facture !"));
    EXPECT_EQ(w->CTX_NEWREGL->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_NEWREGL);
    // Exactly the invoice total is taken.
    w->CTX_FAC_Regle->setText("1 200,00");
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CMD_ImportAcompte_Click();
    EXPECT_EQ(w->CTX_NEWREGL->text(), "1800");
    // The list panel toggles.
    w->CMD_ListeAcpte_Click();
    EXPECT_FALSE(w->FRM_ListeFactAcpte->isVisible());

    // A job with neither: an empty list, a total of 0 without a date, which the save refuses.
    oublier();
    w->SST_Onglet->setTab(0);
    fiche("F24901");
    w->Cmd_Reglement_Click();
    d.execute("DELETE FROM TFAC WHERE TFAC_NumFact = 'F24004'");
    d.execute("DELETE FROM TAFF_ACPTE WHERE TAFF_ACPTE_NumAff = 'A0108'");
    w->CMD_ListeAcpte_Click();
    EXPECT_TRUE(w->FRM_ListeFactAcpte->isVisible());
    EXPECT_EQ(w->DBG_ListeFactAcpte->maxRows(), 0);
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CMD_ImportAcompte_Click();
    EXPECT_EQ(forms::testing::shownMessages().value(0),
              "Total des acomptes : 0\nIntégrer ce montant au réglement de la facture ?");
    EXPECT_EQ(w->CTX_NEWREGL->text(), "0");
    EXPECT_EQ(w->CTX_NEWDATREGL->text(), "");
    EXPECT_FALSE(w->Valider_Reglement());

    // With the receipts module the button only moves the focus.
    ctx().Rep_Encaissement = fam->root();
    w->CTX_NEWREGL->clear();
    forms::testing::reset();
    w->CMD_ImportAcompte_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(w->CTX_NEWREGL->text(), "");
    ctx().Rep_Encaissement.clear();
}

TEST_P(FfacgenReglement, PanelsAndDateChecks)
{
    open();
    fiche("F24901");
    // The billing address, its bar along the bottom edge.
    w->Cmd_AdrFact_Click();
    EXPECT_TRUE(w->FRM_AdrFact->isVisible());
    EXPECT_EQ(w->Frm_boutons_FermerAdrLivr->y() + w->Frm_boutons_FermerAdrLivr->height(), w->FRM_AdrFact->height());
    EXPECT_EQ(w->Frm_boutons_FermerAdrLivr->width(), w->FRM_AdrFact->width());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_RSFact);
    w->CMD_AdrClient_Click();
    EXPECT_TRUE(w->FRM_AdrFact->isVisible());
    w->Cmd_FermerAdrFact_Click();
    EXPECT_FALSE(w->FRM_AdrFact->isVisible());
    // Escape on the options' close button closes the panel.
    w->FRM_Options->show();
    w->Cmd_FermerOption->setFocus();
    touche(w->Cmd_FermerOption, Qt::Key_Escape);
    EXPECT_FALSE(w->FRM_Options->isVisible());
    w->Frm_Mult->show();
    w->Cmd_Fermer_Mult_Click();
    EXPECT_FALSE(w->Frm_Mult->isVisible());
    // The list taking the focus hides the grouped edition.
    w->Frm_Mult->show();
    w->SST_Onglet->setTab(0);
    w->DBG_Liste->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(w->Frm_Mult->isHidden());
    w->SST_Onglet->setTab(1);
    fiche("F24901");

    // The period bounds.
    struct Cas {
        QString tape, ecrit;
        bool refuse;
    };
    const Cas periodes[] = {{"3/2/2024", "03/02/2024", false}, {"31/12/1949", "31/12/1949", true},
                            {"", "", false}, {"2024/13/45", "2024/13/45", true}};
    for (const Cas &c : periodes) {
        forms::testing::reset();
        w->Ctx_Mult_Datdeb->setText(c.tape);
        w->Ctx_Mult_Date_LostFocus(w->Ctx_Mult_Datdeb);
        EXPECT_EQ(w->Ctx_Mult_Datdeb->text(), c.ecrit) << c.tape.toStdString();
        EXPECT_EQ(forms::testing::shownMessages().contains("Date incorrecte."), c.refuse) << c.tape.toStdString();
    }

    // The invoice date: empty refused, 1/1/1900 passes the field's own check.
    forms::testing::reset();
    w->CTX_FAC_DatFact->setText("");
    w->CTX_FAC_DatFact_LostFocus();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Date incorrecte"});
    ctx().Calendrier_Actif = true; // silent while the picker is open
    forms::testing::reset();
    w->CTX_FAC_DatFact_LostFocus();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    ctx().Calendrier_Actif = false;
    w->CTX_FAC_DatFact->setText("1/1/1900");
    w->CTX_FAC_DatFact->setDataChanged(false);
    w->CTX_FAC_DatFact_LostFocus();
    EXPECT_EQ(w->CTX_FAC_DatFact->text(), "01/01/1900");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join('|').toStdString();

    // F4 on a locked date field does nothing.
    w->CTX_FAC_DatFact->setReadOnly(true);
    int f4 = forms::KeyF4;
    w->CTX_FAC_DatFact_KeyDown(&f4);
    EXPECT_EQ(f4, 0);
    EXPECT_FALSE(ctx().Calendrier_Actif);
}

TEST_P(FfacgenReglement, ANumberedInvoiceKeepsItsPlace)
{
    // A custom-job invoice numbered after this year's second one, on its date.
    db::Database &d = *ctx().Db_Appli;
    const QString annee = QString::number(QDate::currentDate().year());
    const QDate precedente =
        d.scalar("SELECT TFAC_DatFact FROM TFAC WHERE TFAC_NumFact = ?", {QString(annee + "00002")}).toDate();
    ASSERT_TRUE(precedente.isValid());
    d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_Regle, TFAC_TypAff, "
              "TFAC_CodCli, TFAC_DatFact, TFAC_Acompte) VALUES (?, 'A0108', 100, 20, 0, 'SPE', 'CARRO01', ?, ?)",
              {QString(annee + "00003"), precedente, false});
    const bool continu = ctx().ParamG_NumContinue;
    ctx().ParamG_NumContinue = true;
    open();
    fiche(annee + "00003");
    // Moved before its previous number's date: refused, the neighbour named.
    forms::testing::reset();
    w->CTX_FAC_DatFact->setText(forms::dateText(precedente.addDays(-1)));
    w->CTX_FAC_DatFact->setDataChanged(true);
    w->CTX_FAC_DatFact_LostFocus();
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().first().contains(annee + "00002"))
        << forms::testing::shownMessages().first().toStdString();
    // The same day is accepted.
    forms::testing::reset();
    w->CTX_FAC_DatFact->setText(forms::dateText(precedente));
    w->CTX_FAC_DatFact_LostFocus();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // An older number, outside the numbering's shape, is not checked.
    oublier();
    w->SST_Onglet->setTab(0);
    fiche("F24003");
    w->CTX_FAC_DatFact->setText("01/01/2020");
    w->CTX_FAC_DatFact->setDataChanged(true);
    w->CTX_FAC_DatFact_LostFocus();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    w->CTX_FAC_DatFact->setDataChanged(false);
    ctx().ParamG_NumContinue = continu;
}

INSTANTIER_MOTEURS(FfacgenReglement);

} // namespace
