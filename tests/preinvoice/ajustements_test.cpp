// The tools that bring a pre-invoice to the amount agreed: the adjustment lines to the quote, the
// products VAT stated rate by rate, and the labour lines rescaled to the header amount, driven
// on the demo family's pre-invoice PF-A0101, on both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "preinvoice/fprefact.h"
#include "reference/codetables.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using core::ctx;
using namespace preinvoice;

namespace {

QString t(const char *s)
{
    return QString::fromUtf8(s).replace(QLatin1Char('.'), forms::decimalMark());
}

class Ajust : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        // A quote on the demo's job A0101; a second code at 20 % and one without VAT.
        fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_MONTANT = 1500 WHERE TAFF_Numaff = 'A0101'"));
        fam->run(2, QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES "
                                   "('4', 20, '445710'), ('0', 0, '445700')"));
        fam->run(3, QStringLiteral("UPDATE TSEC SET TSEC_CoutHVente = 40, TSEC_Imput = '706100' "
                                   "WHERE TSEC_CodSec = 'MON'"));
        reference::init_tables();
        core::ouvre_cli();
        band = std::make_unique<core::MENUVSKR>();
        decimales = ctx().Stock_NBRDEC;
        forms::testing::reset();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        ctx().Stock_NBRDEC = decimales;
        core::services().Ouvrir_FDEPENSE = nullptr;
        forms::testing::reset();
    }

    // The window on the record of a pre-invoice (PF-A0101 unless told).
    FPREFACT &open(const char *numFact = "PF-A0101")
    {
        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        w->DBG_Liste->fetchAll();
        for (int r = 1; r <= w->DBG_Liste->maxRows(); ++r)
            if (w->DBG_Liste->cellText(r, 1) == QLatin1String(numFact)) {
                w->SST_Onglet->setTab(0);
                w->DBD_FAC->moveTo(r - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
            }
        g = w->DBG_Detail;
        aj = w->DBG_AjustDevis;
        forms::testing::reset();
        return *w;
    }
    // The adjustment panel opened on a quote and a header total.
    void ouvrirAjust(const char *devis, const char *totHT)
    {
        w->CTX_MtDevis->setText(t(devis));
        w->CTX_TotHT->setText(t(totHT));
        w->Cmd_AjustDevis_Click();
    }
    double val(int row, int col) const { return aj->cellValue(row, col).toDouble(); }
    int lignes() const
    {
        int n = 0;
        for (int r = 1; r <= g->maxRows(); ++r)
            n += g->rowRemoved(r) ? 0 : 1;
        return n;
    }
    // A line typed in by the test, with its total.
    void ligne(const char *type, const char *code, double qte, double pu, double remise = 0)
    {
        g->insertNewRow(g->maxRows() + 1);
        const int r = g->maxRows();
        g->setCellText(r, COL_TYPE, QString::fromLatin1(type));
        g->setCellText(r, COL_CODE, QString::fromLatin1(code));
        g->setCellValue(r, COL_QTE, qte);
        g->setCellValue(r, COL_PRIXVEN, pu);
        g->setCellValue(r, COL_REMISE, remise);
        g->setCellText(r, COL_TVA, QString::fromLatin1(*type == 'T' ? "3" : "1"));
        g->setCellText(r, COL_IMPUT, QString::fromLatin1(*type == 'T' ? "706100" : "706000"));
        if (*type != 'X')
            w->calcul_total_ligne(r);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
    forms::BoundGrid *g = nullptr;
    forms::SpreadGrid *aj = nullptr;
    int decimales = 3;
};

// --- Adjustment lines to the quoted amount

TEST_P(Ajust, QuoteAdjustmentRowsAndInsertion)
{
    open();
    const int avant = lignes();
    struct Cas {
        const char *nom;
        double heures;
        bool negativesPermises;
        // The "Pièces" row and the remainder before the insertion.
        double puPieces;
        bool rouge;
        bool insere;
        const char *message;
    };
    const Cas cas[] = {
        {"one hour", 1, false, 20, false, true, nullptr},
        {"two hours", 2, false, -20, true, false, "Lignes négatives non autorisées ..."},
        {"two hours, negative lines allowed", 2, true, -20, true, true, nullptr},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        ouvrirAjust("1000", "940");
        EXPECT_EQ(w->CTX_DeltaDevis->text(), "60");
        EXPECT_EQ(aj->activeRow(), 1);
        EXPECT_EQ(aj->activeCol(), 2);
        ASSERT_TRUE(aj->typeCellText(1, 2, "mon"));
        EXPECT_EQ(aj->cellText(1, 2), "MON");
        EXPECT_FALSE(aj->cellText(1, 3).isEmpty());
        EXPECT_DOUBLE_EQ(val(1, 5), 40);
        ASSERT_TRUE(aj->typeCellText(1, 4, forms::numberText(c.heures)));
        EXPECT_DOUBLE_EQ(val(1, 6), 40 * c.heures);
        EXPECT_DOUBLE_EQ(val(2, 4), 1);
        EXPECT_DOUBLE_EQ(val(2, 5), c.puPieces);
        EXPECT_EQ(aj->cellBackColor(2, 4), c.rouge ? QColor(Qt::red) : QColor(Qt::white));
        EXPECT_EQ(aj->cellForeColor(2, 5), c.rouge ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(w->CTX_DeltaDevisReste->text(), "0");
        aj->setCellText(2, 2, "AJ");
        aj->setCellText(2, 3, "Ajustement pièces");
        w->CKD_OKLigNeg->setChecked(c.negativesPermises);
        const int n = lignes();
        const double vente = ui::Val_Decimal(w->CTX_TotVen->text());
        w->CMD_OKAjustDevis_Click();
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(w->Frm_AjustDevis->isVisible(), !c.insere);
        if (!c.insere) {
            EXPECT_EQ(lignes(), n);
            w->CMD_AnnulAjustDevis_Click();
            continue;
        }
        ASSERT_EQ(lignes(), n + 2);
        const int mo = g->maxRows() - 1, pieces = g->maxRows();
        EXPECT_EQ(g->cellText(mo, COL_TYPE), "T");
        EXPECT_EQ(g->cellText(mo, COL_CODE), "MON");
        EXPECT_EQ(g->cellText(mo, COL_UNITE), "H");
        EXPECT_EQ(g->cellText(mo, COL_IMPUT), "706100");
        EXPECT_DOUBLE_EQ(g->cellValue(mo, COL_QTE).toDouble(), c.heures);
        EXPECT_DOUBLE_EQ(g->cellValue(mo, COL_TOTVEN).toDouble(), 40 * c.heures);
        EXPECT_EQ(g->cellText(pieces, COL_TYPE), "F");
        EXPECT_EQ(g->cellText(pieces, COL_CODE), "AJ");
        EXPECT_EQ(g->cellText(pieces, COL_UNITE), "UN");
        EXPECT_EQ(g->cellText(pieces, COL_TVA), w->CTX_FAC_CODTVADef->text());
        EXPECT_EQ(g->cellText(pieces, COL_IMPUT), w->CTX_FAC_IMPUTDef->text());
        EXPECT_TRUE(g->cellText(pieces, COL_PRIXREV).isEmpty());
        EXPECT_DOUBLE_EQ(g->cellValue(pieces, COL_TOTVEN).toDouble(), c.puPieces);
        EXPECT_EQ(g->activeRow(), pieces);
        EXPECT_EQ(g->activeCol(), COL_CODE);
        // The window's totals took the two lines.
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_TotVen->text()), vente + 40 * c.heures + c.puPieces);
    }
    EXPECT_EQ(lignes(), avant + 4);
}

TEST_P(Ajust, QuoteAdjustmentRemaindersAndRefusals)
{
    open();
    // The "Pièces" quantity with a rest of 20.00: a price to the cent, and a cent left over.
    ouvrirAjust("1000", "940");
    aj->typeCellText(1, 2, "MON");
    aj->typeCellText(1, 4, "1");
    struct Pieces {
        const char *qte;
        double pu;
        const char *reste;
    };
    for (const Pieces &p : {Pieces{"4", 5, "0"}, Pieces{"3", 6.67, "-0.01"}}) {
        SCOPED_TRACE(p.qte);
        ASSERT_TRUE(aj->typeCellText(2, 4, QString::fromLatin1(p.qte)));
        EXPECT_DOUBLE_EQ(val(2, 5), p.pu);
        EXPECT_EQ(w->CTX_DeltaDevisReste->text(), t(p.reste));
    }
    aj->setCellText(2, 2, "AJ");
    aj->setCellText(2, 3, "Pièces");
    const int n = lignes();
    forms::testing::reset();
    w->CMD_OKAjustDevis_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Données saisies incomplètes (reste <> 0) ..."});
    EXPECT_EQ(lignes(), n);
    // A row with a quantity and no label: the cursor on the label, no message.
    aj->typeCellText(2, 4, "4");
    aj->setCellText(2, 3, QString());
    forms::testing::reset();
    w->CMD_OKAjustDevis_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(aj->activeRow(), 2);
    EXPECT_EQ(aj->activeCol(), 3);
    EXPECT_TRUE(w->Frm_AjustDevis->isVisible());
    // Reopening while open keeps what was typed.
    w->Cmd_AjustDevis_Click();
    EXPECT_DOUBLE_EQ(val(2, 4), 4);
    EXPECT_EQ(aj->cellText(1, 2), "MON");
    // An unknown section: the code emptied and the section list opened.
    ASSERT_TRUE(aj->typeCellText(1, 2, "ZZZ"));
    EXPECT_TRUE(aj->cellText(1, 2).isEmpty());
    EXPECT_TRUE(w->FRM1_ListeSec2->isVisible());
    // Cancelling: nothing inserted, the header untouched; the next opening starts afresh.
    const QString mtHT = w->CTX_FAC_MtHT->text();
    w->CMD_AnnulAjustDevis_Click();
    EXPECT_FALSE(w->Frm_AjustDevis->isVisible());
    EXPECT_EQ(lignes(), n);
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), mtHT);
    ouvrirAjust("1000", "940");
    EXPECT_DOUBLE_EQ(val(2, 4), 0);
    EXPECT_TRUE(aj->cellText(2, 5).isEmpty());
    EXPECT_FALSE(w->FRM1_ListeSec2->isVisible());
}

TEST_P(Ajust, QuoteOfZeroAndTheBlankRow)
{
    open();
    // The grid holding one blank row only.
    g->setMaxRows(0);
    g->insertNewRow(1);
    for (const char *devis : {"0", "", "abc"}) {
        SCOPED_TRACE(devis);
        ouvrirAjust(devis, "940");
        EXPECT_EQ(w->CTX_DeltaDevis->text(), "0");
        aj->typeCellText(1, 2, "MON");
        aj->typeCellText(1, 4, "1");
        // Not filled from the difference; the remainder stays 0.
        EXPECT_DOUBLE_EQ(val(2, 4), 0);
        EXPECT_EQ(w->CTX_DeltaDevisReste->text(), "0");
        w->CMD_AnnulAjustDevis_Click();
    }
    ouvrirAjust("0", "940");
    aj->typeCellText(1, 2, "MON");
    aj->typeCellText(1, 4, "0");
    aj->setCellText(2, 2, "AJ");
    aj->setCellText(2, 3, "Pièces");
    aj->typeCellText(2, 4, "2");
    aj->typeCellText(2, 5, "7");
    forms::testing::reset();
    w->CMD_OKAjustDevis_Click();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // The labour row without quantity is left out; the supply line took the blank row.
    ASSERT_EQ(g->maxRows(), 1);
    EXPECT_EQ(g->cellText(1, COL_TYPE), "F");
    EXPECT_DOUBLE_EQ(g->cellValue(1, COL_TOTVEN).toDouble(), 14);
}

TEST_P(Ajust, ForcingToTheQuote)
{
    open();
    for (const char *devis : {"", "0"}) {
        SCOPED_TRACE(devis);
        const QString mtHT = w->CTX_FAC_MtHT->text();
        ouvrirAjust(devis, "940");
        w->CMD_RetourMtDevis_Click();
        EXPECT_TRUE(w->Frm_AjustDevis->isVisible());
        EXPECT_EQ(w->CTX_FAC_MtHT->text(), mtHT);
        w->CMD_AnnulAjustDevis_Click();
    }
    const QString tva = w->CTX_FAC_MtTVA->text();
    ouvrirAjust("1 234.50", "940");
    w->CMD_RetourMtDevis_Click();
    EXPECT_FALSE(w->Frm_AjustDevis->isVisible());
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), t("1 234.50"));
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), tva);
    EXPECT_EQ(w->CTX_TotHT->text(), t("1 234.50"));
}

// --- VAT detail

TEST_P(Ajust, VatDetailOpensOnlyOnAQuote)
{
    open();
    for (const char *devis : {"", "0"}) {
        w->CTX_MtDevis->setText(QString::fromLatin1(devis));
        w->CMD_RecalcTVA_Click();
        EXPECT_FALSE(w->FRM_RecalcTVA->isVisible()) << devis;
    }
    w->CTX_MtDevis->setText("1500");
    w->Mode_Creation = true;
    w->CMD_RecalcTVA_Click();
    EXPECT_FALSE(w->FRM_RecalcTVA->isVisible());
    w->Mode_Creation = false;
    w->CMD_RecalcTVA_Click();
    ASSERT_TRUE(w->FRM_RecalcTVA->isVisible());
    // One row per code of a rate other than 0, in code order.
    auto rs = ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Taux <> 0 ORDER BY TTVA_Code"), {},
        db::OpenMode::ReadOnly);
    int n = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++n;
        EXPECT_DOUBLE_EQ(w->DBG_RecalcTVA->cellValue(n, 1).toDouble(), rs->value(0).toDouble()) << n;
        EXPECT_TRUE(w->DBG_RecalcTVA->cellText(n, 2).isEmpty());
    }
    EXPECT_EQ(w->DBG_RecalcTVA->maxRows(), n);
    EXPECT_GE(n, 4);
    EXPECT_EQ(w->DBG_RecalcTVA->activeRow(), 1);
    EXPECT_EQ(w->DBG_RecalcTVA->activeCol(), 2);
}

TEST_P(Ajust, VatDetailAmountsAndClosing)
{
    open();
    w->CTX_MtDevis->setText("1500");
    w->CTX_FAC_MtHT->setText("1000");
    w->CTX_FAC_MtTVA->setText("200");
    const QString port = w->CTX_FAC_FraisTransp->text();
    std::optional<double> tvaPort;
    struct Cas {
        const char *nom;
        QList<std::pair<int, const char *>> saisies;
        const char *total;
        int fermeture; // 0 "ok", 1 the panel's button again, 2 "Annuler"
        const char *tva;
    };
    const Cas cas[] = {
        {"ok without typing", {}, "200", 0, "200"},
        {"two rates", {{1, "20"}, {2, "5.5"}}, "25.5", 0, "25.5"},
        {"typed then cleared", {{1, "20"}, {1, ""}}, "0", 0, "0"},
        {"closed by the button", {{1, "12"}}, "12", 1, "200"},
        {"closed by Annuler", {{1, "12"}}, "12", 2, "200"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        w->CTX_FAC_MtTVA->setText("200");
        w->CMD_RecalcTVA_Click();
        ASSERT_TRUE(w->FRM_RecalcTVA->isVisible());
        EXPECT_EQ(w->CTX_NewTotalTVA->text(), "200");
        for (const auto &[row, texte] : c.saisies)
            ASSERT_TRUE(w->DBG_RecalcTVA->typeCellText(row, 2, t(texte)));
        EXPECT_EQ(w->CTX_NewTotalTVA->text(), t(c.total));
        if (c.fermeture == 0)
            w->CMD_OKRecalcTVA_Click();
        else if (c.fermeture == 1)
            w->CMD_RecalcTVA_Click();
        else
            w->CMD_AnnulRecalcTVA_Click();
        EXPECT_FALSE(w->FRM_RecalcTVA->isVisible());
        EXPECT_EQ(w->CTX_FAC_MtTVA->text(), t(c.tva));
        // The total with VAT follows the header amounts.
        EXPECT_DOUBLE_EQ(ui::Val_Decimal(w->CTX_MtTTC->text()),
                         ui::Val_Decimal(w->CTX_TotHT->text()) + ui::Val_Decimal(w->CTX_TotTVA->text()));
        // The carriage's VAT stays what it was.
        const double portTVA = ui::Val_Decimal(w->CTX_TotTVA->text()) - ui::Val_Decimal(t(c.tva));
        if (!tvaPort)
            tvaPort = portTVA;
        EXPECT_DOUBLE_EQ(portTVA, *tvaPort);
    }
    EXPECT_EQ(w->CTX_FAC_FraisTransp->text(), port);
}

// --- Labour rescaled to the header amount

TEST_P(Ajust, LabourRescaledToTheHeader)
{
    open();
    ctx().Stock_NBRDEC = 2;
    struct Ligne {
        const char *type, *code;
        double qte, pu, remise;
    };
    struct Cas {
        const char *nom;
        double entete;
        QList<Ligne> lignes;
        QList<double> quantites; // the lines' quantities after the run, in order
        double arrondi;          // the quantity of the "Arrondi" line added (0: none)
        bool atteint;            // the lines then total the header amount
        const char *message;
    };
    const Cas cas[] = {
        {"one labour line", 1000, {{"T", "MO*TOL", 10, 30, 0}}, {33.33}, 0.10, true, nullptr},
        {"a part and two labour lines",
         1000,
         {{"M", "TOLE-ALU2", 4, 100, 0}, {"T", "MO*TOL", 6, 50, 0}, {"T", "MO*PEI", 2.5, 40, 0}},
         {4, 9, 3.75},
         0,
         true,
         nullptr},
        {"a 10 % discount kept", 1000, {{"T", "MO*TOL", 10, 30, 10}}, {37.04}, -0.08, true, nullptr},
        {"a block left as it was",
         1000,
         {{"X", "", 1, 0, 0},
          {"T", "MO*FOR", 2, 50, 0},
          {"M", "VIS-M8", 10, 10, 0},
          {"X", "", 0, 0, 0},
          {"T", "MO*TOL", 10, 30, 0}},
         {1, 2, 10, 0, 26.67},
         -0.10,
         true,
         nullptr},
        {"a header below the other lines",
         300,
         {{"M", "TOLE-ALU2", 4, 100, 0}, {"T", "MO*TOL", 6, 50, 0}},
         {4, 6},
         0,
         false,
         nullptr},
        {"a negative labour line",
         1000,
         {{"T", "MO*TOL", 10, 30, 0}, {"T", "MO*REP", -1, 100, 0}},
         {50, -5},
         0,
         true,
         nullptr},
        {"labour totalling 0",
         1000,
         {{"T", "MO*TOL", 1, 100, 0}, {"T", "MO*REP", -1, 100, 0}},
         {1, -1},
         0,
         false,
         "Main d'oeuvre non ajustée : les lignes de main d'oeuvre hors forfait totalisent 0."},
        {"a line without price and one at 100 %",
         1000,
         {{"T", "MO*TOL", 10, 30, 0}, {"T", "MO*OFF", 3, 0, 0}, {"T", "MO*GRA", 2, 40, 100}},
         {33.33, 3, 2},
         0.10,
         true,
         "Lignes de main d'oeuvre sans prix ou remisées à 100 % laissées telles quelles : 2, 3"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        forms::testing::reset();
        g->setMaxRows(0);
        for (const Ligne &l : c.lignes)
            ligne(l.type, l.code, l.qte, l.pu, l.remise);
        w->CTX_FAC_MtHT->setText(forms::numberText(c.entete));
        w->Cmd_AjustMO_Click();
        const int n = int(c.lignes.size());
        ASSERT_EQ(g->maxRows(), n + (c.arrondi != 0 ? 1 : 0));
        double somme = 0;
        for (int r = 1; r <= n; ++r) {
            EXPECT_DOUBLE_EQ(g->cellValue(r, COL_QTE).toDouble(), c.quantites[r - 1]) << r;
            somme += g->cellValue(r, COL_TOTVEN).toDouble();
        }
        if (c.arrondi != 0) {
            const int a = n + 1;
            EXPECT_EQ(g->cellText(a, COL_TYPE), "T");
            EXPECT_EQ(g->cellText(a, COL_CODE), "MO*TOL");
            EXPECT_EQ(g->cellText(a, COL_LIBELLE), "Arrondi");
            EXPECT_EQ(g->cellText(a, COL_IMPUT), "706100");
            EXPECT_EQ(g->cellText(a, COL_TVA), "3");
            EXPECT_DOUBLE_EQ(g->cellValue(a, COL_QTE).toDouble(), c.arrondi);
            EXPECT_DOUBLE_EQ(g->cellValue(a, COL_PRIXVEN).toDouble(), 1);
            somme += g->cellValue(a, COL_TOTVEN).toDouble();
        }
        EXPECT_EQ(ui::Arrondi(somme, 2) == c.entete, c.atteint) << somme;
        EXPECT_EQ(ui::Arrondi(ui::Val_Decimal(w->CTX_TotVen->text()), 2), ui::Arrondi(somme, 2));
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_P(Ajust, ToolsNeedTheRightsAndAnEditableRecord)
{
    open();
    for (QPushButton *b : {w->Cmd_AjustDevis, w->CMD_RecalcTVA, w->Cmd_AjustMO})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w->verrouiller_fiche(true);
    for (QPushButton *b : {w->Cmd_AjustDevis, w->CMD_RecalcTVA, w->Cmd_AjustMO})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Not even when called directly.
    w->CTX_MtDevis->setText("1500");
    w->Cmd_AjustDevis_Click();
    w->CMD_RecalcTVA_Click();
    const int n = g->maxRows();
    w->CTX_FAC_MtHT->setText("5000");
    w->Cmd_AjustMO_Click();
    EXPECT_FALSE(w->Frm_AjustDevis->isVisible());
    EXPECT_FALSE(w->FRM_RecalcTVA->isVisible());
    EXPECT_EQ(g->maxRows(), n);
    w->verrouiller_fiche(false);
    w->Niveau_Droits = 1;
    w->verrouiller_fiche(false);
    for (QPushButton *b : {w->Cmd_AjustDevis, w->CMD_RecalcTVA, w->Cmd_AjustMO})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The demo's quoted job, its pre-invoice taken back to before the body's paint made the quote
// (its lines then 965.50): forced to the quote, its labour outside the package block rescaled to
// it, the block and the supply line kept.
TEST_P(Ajust, DemoJobBroughtToItsQuote)
{
    fam->run(2, QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-A0121' AND "
                               "TFAC_DETAIL_CodArt = 'MO*PEI'"));
    fam->run(2, QStringLiteral(
                    "UPDATE TFAC SET TFAC_MtHT = 965.5, TFAC_MtTVA = 193.1 WHERE TFAC_NumFact = 'PF-A0121'"));
    open("PF-A0121");
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), "PF-A0121");
    EXPECT_EQ(w->CTX_MtDevis->text(), t("1 200.00"));
    EXPECT_EQ(w->CTX_TotVen->text(), t("965.50"));
    w->Cmd_AjustDevis_Click();
    EXPECT_EQ(w->CTX_DeltaDevis->text(), t("234.5"));
    w->CMD_RetourMtDevis_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), t("1 200.00"));
    QList<double> avant;
    for (int r = 1; r <= g->maxRows(); ++r)
        avant.append(g->cellValue(r, COL_QTE).toDouble());
    w->Cmd_AjustMO_Click();
    double somme = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        somme += g->cellValue(r, COL_TOTVEN).toDouble();
    EXPECT_DOUBLE_EQ(ui::Arrondi(somme, 2), 1200);
    for (int r = 3; r <= 7; ++r)
        EXPECT_DOUBLE_EQ(g->cellValue(r, COL_QTE).toDouble(), avant[r - 1]) << r;
    EXPECT_GT(g->cellValue(1, COL_QTE).toDouble(), avant[0]);
    EXPECT_GT(g->cellValue(2, COL_QTE).toDouble(), avant[1]);
    EXPECT_DOUBLE_EQ(g->cellValue(7, COL_TOTVEN).toDouble(), 40.5);
}

INSTANTIER_MOTEURS(Ajust);

} // namespace
