// The custom-job invoice window offscreen on the demo family: its load with the modules and
// parameters it depends on, the hand-offs, the display of an invoice, its edit state, the tabs,
// the list's query stack, a read-only profile, and its openings from the band and the job window.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/ffacgen.h"
#include "jobs/faff.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;
namespace D = invoicing;

namespace {

class Ffacgen : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's first custom-job invoices.
        retirerFacturesAnnexes(*ctx().Db_Appli);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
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

    FFACGEN &open()
    {
        delete w;
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    QStringList numeros() const
    {
        QStringList l;
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            l.append(w->DBG_Liste->cellText(row, 1));
        return l;
    }
    QString courante() const { return w->DBD_FAC->value("TFAC_NumFact").toString(); }

    // Shows an invoice of the list on the sheet.
    void fiche(const QString &numero)
    {
        const int row = int(numeros().indexOf(numero));
        ASSERT_GE(row, 0) << numero.toStdString();
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }

    // The TFAC row given, read into a record set of its own.
    std::unique_ptr<db::Recordset> ligneTfac(const QString &numero)
    {
        auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {numero},
                                                db::OpenMode::ReadOnly);
        EXPECT_FALSE(rs->eof()) << numero.toStdString();
        return rs;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

TEST_P(Ffacgen, LoadsTheCustomJobInvoices)
{
    open();
    // Custom-job invoices only, newest number first: no credit note, no pre-invoice.
    EXPECT_EQ(numeros(), QStringList({"202400008", "202400002", "202400001"}));
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    EXPECT_EQ(w->DBG_Liste->headerText(6), "HT Produits ");
    EXPECT_EQ(w->DBG_Liste->headerText(22), "Acpte");
    // The computed totals of a row: 202400002 is 2400 + 80 carriage, VAT 480 + 16.
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(2, 8).toDouble(), 2480);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(2, 12).toDouble(), 496);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(2, 13).toDouble(), 2976);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(2, 14).toDouble(), 2976);
    EXPECT_TRUE(w->DBG_Liste->colHidden(19)); // no sites
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Factures affaires sur-mesure (clients)" + QString(17, ' ')));
    EXPECT_TRUE(w->affaires());
    EXPECT_EQ(w->Niveau_Acces, 2);
    EXPECT_FALSE(w->Avant_Activation);
    EXPECT_FALSE(w->Premiere_Activation);
    EXPECT_FALSE(w->Fiche_Modifiable);
    for (int col = 1; col <= D::ColonnesDetail::Nombre; ++col)
        EXPECT_EQ(w->Col_Detail[col], col);
    EXPECT_EQ(w->DBG_Detail->headerText(10), "Tot. ven.");
    // The sheet's button groups are for the sheet.
    EXPECT_FALSE(w->Pic_boutons_2->isVisible());
    EXPECT_TRUE(w->Cmd_Quitter->isEnabled());
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join("|").toStdString();
}

TEST_P(Ffacgen, AnEmptyListOpensOnTheSheetOnce)
{
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_TypAff = 'STD'");
    open();
    EXPECT_TRUE(numeros().isEmpty());
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    // Later activations move nothing.
    w->SST_Onglet->setTab(0);
    w->Form_Activate();
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
}

TEST_P(Ffacgen, LoadsWithTheModulesAndParameters)
{
    const struct {
        const char *cas;
        std::function<void()> regler;
        std::function<void(FFACGEN &)> verifier;
    } cas[] = {
        {"sites",
         [] {
             stock::ouvre_stock();
             ctx().MultiSites = true;
         },
         [](FFACGEN &f) { EXPECT_FALSE(f.DBG_Liste->colHidden(19)); }},
        {"second currency",
         [] {
             ctx().ParamG_COEFFDEV = 2;
             ctx().ParamG_LIBDEV2 = "USD";
         },
         [](FFACGEN &f) {
             EXPECT_FALSE(f.CTX_DEVISE->isHidden());
             EXPECT_FALSE(f.CTL_DEVISE->isHidden());
         }},
        {"no second currency", [] { ctx().ParamG_COEFFDEV = 0; },
         [](FFACGEN &f) { EXPECT_TRUE(f.CTX_DEVISE->isHidden()); }},
        {"invoicing fee", [] { ctx().ParamG_SeuilFraisFac = 150; },
         [](FFACGEN &f) { EXPECT_FALSE(f.Pic_FraisFac->isHidden()); }},
        {"no invoicing fee", [] { ctx().ParamG_SeuilFraisFac = 0; },
         [](FFACGEN &f) { EXPECT_TRUE(f.Pic_FraisFac->isHidden()); }},
        {"receipts module: payments come from it", [] { ctx().Rep_Encaissement = "/recettes/"; },
         [](FFACGEN &f) { EXPECT_TRUE(f.Pic_NewRegl->isHidden()); }},
        // Not hidden by the window: it shows with the payment panel.
        {"no receipts module", [] { ctx().Rep_Encaissement.clear(); },
         [](FFACGEN &f) {
             EXPECT_FALSE(f.Pic_NewRegl->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                          f.Pic_NewRegl->isHidden());
         }},
        {"unit cost price shown", [] { ctx().ParamG_PdrSurFact = true; },
         [](FFACGEN &f) { EXPECT_FALSE(f.DBG_Detail->colHidden(6)); }},
        {"unit cost price hidden", [] { ctx().ParamG_PdrSurFact = false; },
         [](FFACGEN &f) { EXPECT_TRUE(f.DBG_Detail->colHidden(6)); }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const QString encaissement = ctx().Rep_Encaissement;
        c.regler();
        open();
        c.verifier(*w);
        EXPECT_FALSE(w->Fermeture_Demandee);
        ctx().Rep_Encaissement = encaissement;
    }
}

TEST_P(Ffacgen, WithoutTheStockModuleItDoesNotOpen)
{
    ctx().Rep_Stock.clear();
    ctx().Rs_TARTI.reset();
    w = new FFACGEN;
    w->Form_Load();
    EXPECT_TRUE(w->Fermeture_Demandee);
    EXPECT_TRUE(forms::testing::shownMessages().contains("Cette fonction ne peut pas fonctionner sans LURIMBAS"));
    // The band's opener shows nothing.
    ctx().Rep_Stock.clear();
    invoicing::ouvrirFFACGEN();
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FFACGEN *>(t); f && f != w) {
            EXPECT_FALSE(f->isVisible());
        }
}

TEST_P(Ffacgen, TheHandOffs)
{
    const struct {
        const char *cas;
        bool appelFacture;
        const char *numFact;
        const char *numAff;
        bool externe;
        const char *prefac;
        const char *liste; // a filtered list first (empty: the designed one)
        const char *montree;
        int onglet;
        const char *numAffApres;
    } cas[] = {
        {"invoice from a list", true, "202400002", "", false, "", "", "202400002", 1, ""},
        {"invoice the list lacks", true, "F24099", "", false, "", "", "202400008", 1, ""},
        {"invoice not in the filtered list", true, "202400002", "", false, "", "202400008", "202400008", 1, ""},
        {"a number with an apostrophe", true, "20240'005", "", false, "", "", "20240'005", 1, ""},
        {"an apostrophe the list lacks", true, "20240'001", "", false, "", "", "202400008", 1, ""},
        {"job with two invoices: the higher", false, "", "A0108", true, "", "", "202400002", 1, ""},
        {"job with one invoice", false, "", "A0102", true, "", "", "202400008", 1, ""},
        {"job without invoice", false, "", "A0101", true, "", "", "202400008", 0, ""},
        {"job with an apostrophe", false, "", "A0'08", true, "", "", "202400008", 0, ""},
        {"job not handed by the job window", false, "", "A0102", false, "", "", "202400008", 0, "A0102"},
        // The take-over numbers it at once (monthly numbering here, one sequence: no question).
        {"pre-invoice: taken over", false, "", "", false, "PF-A0105", "", "202404001", 1, ""},
    };
    ctx().Db_Appli->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_NumAff, TFAC_TypAff, TFAC_MtHT) "
                            "VALUES ('20240''005', 'TRANS02', 'A0102', 'SPE', 10)");
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        forms::testing::reset();
        w->SST_Onglet->setTab(0);
        if (*c.liste)
            w->DBD_FAC->setRecordSource("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {QString(c.liste)});
        else
            w->DBD_FAC->setRecordSource(invoicing::requeteFactures());
        w->DBD_FAC->refresh();
        w->DBD_FAC->moveFirst();
        ctx().Appel_Facture = c.appelFacture;
        ctx().Appel_NumFact = c.numFact;
        ctx().Appel_NumAff = c.numAff;
        ctx().Appel_Externe = c.externe;
        ctx().Appel_NumPrefac = c.prefac;
        w->Form_Activate();
        EXPECT_EQ(courante(), c.montree);
        EXPECT_EQ(w->SST_Onglet->tab(), c.onglet);
        EXPECT_FALSE(ctx().Appel_Facture);
        EXPECT_EQ(ctx().Appel_NumFact, "");
        EXPECT_EQ(ctx().Appel_NumAff, c.numAffApres);
        EXPECT_EQ(ctx().Appel_Externe, c.externe);
        // Read once, whatever follows.
        EXPECT_EQ(ctx().Appel_NumPrefac, "");
        // Nothing failed on the way.
        for (const QString &m : forms::testing::shownMessages())
            EXPECT_FALSE(m.startsWith("Proc.")) << m.toStdString();
        if (c.onglet == 1) {
            EXPECT_EQ(w->CTX_FAC_NumFact->text(), c.montree);
        }
    }
    ctx().Appel_NumAff.clear();
    ctx().Appel_NumPrefac.clear();
    ctx().Appel_Externe = false;
}

TEST_P(Ffacgen, AFailingHandOffIsReportedAndTheWindowStays)
{
    open();
    // The lines' table gone under the window: showing the invoice found fails.
    ctx().Db_Appli->execute("ALTER TABLE TFAC_DETAIL RENAME TO TFAC_DETAIL_X");
    ctx().Appel_Facture = true;
    ctx().Appel_NumFact = "202400002";
    w->Form_Activate();
    ctx().Db_Appli->execute("ALTER TABLE TFAC_DETAIL_X RENAME TO TFAC_DETAIL");
    bool piege = false;
    for (const QString &m : forms::testing::shownMessages())
        piege = piege || m.startsWith("Proc. FFACGEN/");
    EXPECT_TRUE(piege) << forms::testing::shownMessages().join("|").toStdString();
    EXPECT_TRUE(w->isVisible());
}

TEST_P(Ffacgen, TheDisplayOfAnInvoice)
{
    // 202400002: products 2400 (VAT 480), carriage 80 at 20 %, nothing paid.
    open();
    fiche("202400002");
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "202400002");
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), "A0108");
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "2 400.00"); // an amount as every other, no leading blank
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "480.00");
    EXPECT_EQ(w->CTX_FAC_FraisTransp->text(), "80.00");
    EXPECT_EQ(w->CTX_TotHT->text(), "2 480.00");
    EXPECT_EQ(w->CTX_TotTVA->text(), "496.00");
    EXPECT_EQ(w->CTX_MtTTC->text(), "2 976.00");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "0.00");
    EXPECT_EQ(w->CTX_DU->text(), "2 976.00");
    const int cond = ctx().Tab_TCDP_CODE.indexOf("30F");
    ASSERT_GE(cond, 0);
    EXPECT_EQ(w->CTX_CondPaie->text(), ctx().Tab_TCDP_libelle.at(cond));
    EXPECT_EQ(w->Code_CondPaie, "30F");
    EXPECT_EQ(w->Code_ModRegl, "TRT");
    EXPECT_FALSE(w->Saisie_Modifiee);
    EXPECT_TRUE(w->CTX_Fac_Site->isHidden());

    // Null amounts and codes, an empty payment condition, a part paid, a second currency.
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_MtTVA = NULL, TFAC_FRAISTRANSP = NULL, TFAC_CodTVAport = NULL, "
                            "TFAC_FRAISFAC = NULL, TFAC_condpaie = NULL, TFAC_REGLE = 100 WHERE TFAC_NumFact = '202400001'");
    ctx().ParamG_COEFFDEV = 2;
    ctx().ParamG_LIBDEV2 = "USD";
    w->DBD_FAC->refresh();
    fiche("202400001");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "0.00");
    EXPECT_EQ(w->CTX_FAC_FraisTransp->text(), "0.00");
    EXPECT_EQ(w->CTX_FAC_FraisFac->text(), "0.00");
    EXPECT_EQ(w->CTX_TotTVA->text(), "0.00");
    EXPECT_EQ(w->CTX_MtTTC->text(), "500.00");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "100.00");
    EXPECT_EQ(w->CTX_DU->text(), "400.00");
    EXPECT_EQ(w->CTX_DEVISE->text(), "1 000.00 USD");
    EXPECT_EQ(w->Code_CondPaie, "");
    EXPECT_EQ(w->CTX_CondPaie->text(), ctx().Tab_TCDP_libelle.value(0));
    ctx().ParamG_COEFFDEV = 0;
}

TEST_P(Ffacgen, TheSubtotalPass)
{
    struct Ligne {
        const char *type, *produit;
        double qte, prix;
    };
    const struct {
        const char *cas;
        std::vector<Ligne> lignes;
        std::vector<const char *> totaux; // column 10 of each row
    } cas[] = {
        {"two subtotals",
         {{"M", "A", 1, 100}, {"F", "B", 2, 25}, {"X", "=", 0, 0}, {"T", "MO*TOL", 0.5, 40}, {"X", "=", 0, 0}},
         {"100", "50", "150", "20", "20"}},
        {"two subtotal lines in a row", {{"M", "A", 1, 100}, {"X", "=", 0, 0}, {"X", "=", 0, 0}},
         {"100", "100", "0"}},
        {"a text line changes nothing", {{"M", "A", 3, 10}, {"X", "note", 0, 0}, {"X", "=", 0, 0}},
         {"30", "0", "30"}},
        {"an empty line type ends the pass", {{"M", "A", 1, 100}, {"", "A", 1, 7}, {"X", "=", 0, 0}},
         {"100", "7", "0"}},
    };
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        ctx().Db_Appli->execute("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = '202400001'");
        int n = 0;
        for (const Ligne &l : c.lignes)
            ctx().Db_Appli->execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                    "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, "
                                    "TFAC_DETAIL_PrixVenUnitHT) VALUES ('202400001', ?, ?, ?, ?, ?)",
                                    {++n, *l.type ? QVariant(l.type) : QVariant(), l.produit, l.qte, l.prix});
        auto rs = ligneTfac("202400001");
        EXPECT_TRUE(w->affiche_fact(*rs));
        ASSERT_EQ(w->DBG_Detail->maxRows(), int(c.totaux.size()));
        for (int row = 1; row <= w->DBG_Detail->maxRows(); ++row)
            EXPECT_DOUBLE_EQ(w->DBG_Detail->cellValue(row, 10).toDouble(), QString(c.totaux[size_t(row - 1)]).toDouble())
                << "row " << row;
    }
    // The demo's verified pre-invoice shows the same.
    auto pf = ligneTfac("PF-A0105");
    EXPECT_TRUE(w->affiche_fact(*pf));
    ASSERT_EQ(w->DBG_Detail->maxRows(), 5);
    EXPECT_DOUBLE_EQ(w->DBG_Detail->cellValue(3, 10).toDouble(), 150);
    EXPECT_DOUBLE_EQ(w->DBG_Detail->cellValue(5, 10).toDouble(), 20);
    EXPECT_EQ(w->DBG_Detail->operationMode(), forms::SpreadGrid::OperationMode::MultiSelect);
}

TEST_P(Ffacgen, AnUnknownJobLeavesTheSheet)
{
    open();
    fiche("202400002");
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_NumAff = 'Z9999' WHERE TFAC_NumFact = '202400001'");
    forms::testing::reset();
    auto rs = ligneTfac("202400001");
    EXPECT_FALSE(w->affiche_fact(*rs));
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList({"Erreur interne : le n° d'affaire de cette facture est inconnu (Z9999)"}));
    EXPECT_EQ(w->CTX_MtTTC->text(), "2 976.00");
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), "A0108");
}

TEST_P(Ffacgen, TheSiteAndTheStatisticsCodes)
{
    stock::ouvre_stock();
    ctx().MultiSites = true;
    fam->run(1, "INSERT INTO TSITE (TSITE_Code, TSITE_Libelle) VALUES ('NORD', 'Atelier nord')");
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_Site = 'NORD', TFAC_Stat1 = 'CAR' WHERE TFAC_NumFact = '202400002'");
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_Site = 'SUD', TFAC_Stat1 = 'EQU' WHERE TFAC_NumFact = 'PF-A0105'");
    open();
    fiche("202400002");
    EXPECT_FALSE(w->CTX_Fac_Site->isHidden());
    EXPECT_EQ(w->CTX_Fac_Site->text(), "Atelier nord");
    EXPECT_TRUE(w->CTX_Fac_Site->isReadOnly());
    EXPECT_EQ(w->DBC_Stat1->columnText(w->DBC_Stat1->listIndex(), 0), "CAR");
    // The record's own code is no change.
    EXPECT_FALSE(w->DBC_Stat1->dataChanged());
    // A pre-invoice with another code, a site without row: the code counts as entered.
    auto pf = ligneTfac("PF-A0105");
    w->affiche_fact(*pf);
    EXPECT_EQ(w->CTX_Fac_Site->text(), "");
    EXPECT_EQ(w->DBC_Stat1->columnText(w->DBC_Stat1->listIndex(), 0), "EQU");
    EXPECT_TRUE(w->DBC_Stat1->dataChanged());
    // An empty code empties its combo.
    EXPECT_EQ(w->DBC_Stat2->listIndex(), -1);
    EXPECT_FALSE(w->DBC_Stat2->dataChanged());
}

TEST_P(Ffacgen, TheStatisticsListsAreReadWhenFirstNeeded)
{
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_Stat1 = 'CAR', TFAC_Stat2 = 'FRI', TFAC_Stat3 = 'NEUF' "
                            "WHERE TFAC_NumFact = '202400002'");
    const auto compte = [](const QString &sql) { return ctx().Db_Appli->scalar(sql).toInt(); };
    const QString codes = "SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = '202400002' "
                          "AND TFAC_Stat1 = 'CAR' AND TFAC_Stat2 = 'FRI' AND TFAC_Stat3 = 'NEUF'";
    // The first code compulsory: the save checks the one the invoice holds.
    ctx().ParamG_Stat1Oblig = true;
    const auto remettre = qScopeGuard([] { ctx().ParamG_Stat1Oblig = false; });
    open();
    // The list page shows none of them.
    ASSERT_EQ(w->SST_Onglet->tab(), 0);
    for (forms::MultiColumnCombo *combo : {w->DBC_Stat1, w->DBC_Stat2, w->DBC_Stat3})
        EXPECT_EQ(combo->rowCount(), 0);
    // A save before the page was ever shown is not refused and writes the invoice's codes, not
    // empty combos'.
    const int row = int(numeros().indexOf("202400002"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(w->DBD_FAC->moveTo(row));
    forms::testing::reset();
    ASSERT_TRUE(w->Cmd_Update_Click()) << forms::testing::shownMessages().join(" | ").toStdString();
    EXPECT_EQ(compte(codes), 1);
    // Shown with the invoice's codes once the page is, the whole tables in their rows, nothing
    // counted as entered.
    fiche("202400002");
    EXPECT_EQ(w->DBC_Stat1->currentText(), "CAR");
    EXPECT_EQ(w->DBC_Stat2->currentText(), "FRI");
    EXPECT_EQ(w->DBC_Stat3->currentText(), "NEUF");
    EXPECT_EQ(w->DBC_Stat1->rowCount(), compte("SELECT COUNT(*) FROM TSTAT1"));
    EXPECT_EQ(w->DBC_Stat3->rowCount(), compte("SELECT COUNT(*) FROM TSTAT3"));
    for (forms::MultiColumnCombo *combo : {w->DBC_Stat1, w->DBC_Stat2, w->DBC_Stat3})
        EXPECT_FALSE(combo->dataChanged()) << combo->objectName().toStdString();
}

TEST_P(Ffacgen, ForeignCustomersAreInvoicedWithoutVat)
{
    // Rates in code order 20, 5.5, 10, 0, 0: the first code of rate 0 is "4".
    ctx().Db_Appli->execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('4', 0)");
    ctx().Db_Appli->execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('5', 0)");
    ctx().Db_Appli->execute("UPDATE TAFF SET Taff_montant = 1000 WHERE TAFF_Numaff = 'A0101'");
    ctx().Rs_TTVA->requery();
    reference::init_tables();
    ctx().ParamG_CODTVA = "1";
    const struct {
        QVariant pays;
        const char *tva;
    } cas[] = {{"D", "0.00"}, {"F", "200.00"}, {" ", "200.00"}, {QVariant(), "200.00"}};
    open();
    const QString client =
        ctx().Db_Appli->scalar("SELECT TAFF_CODCLI FROM TAFF WHERE TAFF_Numaff = 'A0101'").toString();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.pays.toString().toStdString());
        ctx().Db_Appli->execute("UPDATE TCLI SET TCLI_Pays = ? WHERE TCLI_Code = ?", {c.pays, client});
        ctx().Rs_TCLI->requery();
        auto job = ctx().Db_Appli->openRecordset("SELECT * FROM TAFF WHERE TAFF_Numaff = 'A0101'", {},
                                                 db::OpenMode::ReadOnly);
        EXPECT_TRUE(w->affiche_fact_affaire(*job));
        EXPECT_EQ(w->CTX_FAC_MtHT->text(), "1 000.00");
        EXPECT_EQ(w->CTX_FAC_MtTVA->text(), c.tva);
        EXPECT_EQ(w->CTX_TotHT->text(), "1 000.00");
        EXPECT_EQ(w->DBG_Detail->maxRows(), 0);
    }
}

TEST_P(Ffacgen, TheEditState)
{
    const QString beside = core::Rep_Fichiers_Appli() + "2400001.FAC";
    const struct {
        const char *cas;
        const char *numero;
        bool fichierAcote;
        bool creation;
        bool modifiable;
    } cas[] = {
        {"document in the documents folder", "202400002", false, false, false},
        {"exported", "202400008", false, false, false},
        {"neither", "202400001", false, false, true},
        {"document beside the database", "202400001", true, false, false},
        {"creation mode, a document of the same number", "202400001", true, true, true},
    };
    // 202400002's document in the documents folder (the demo family has it there).
    QFile document(ui::Rep_Doc() + "/2400002.FAC");
    if (!document.exists()) {
        ASSERT_TRUE(QDir().mkpath(ui::Rep_Doc()));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.close();
    }
    ASSERT_FALSE(QFile::exists(core::Rep_Fichiers_Appli() + "2400002.FAC"));
    ASSERT_TRUE(QFile::exists(ui::Rech_Doc(core::Rep_Fichiers_Appli(), "2400002.FAC")));
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        QFile::remove(beside);
        if (c.fichierAcote) {
            QFile f(beside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        w->Mode_Creation = false;
        fiche(c.numero);
        if (c.creation) {
            w->Mode_Creation = true;
            auto rs = ligneTfac(c.numero);
            w->affiche_fact(*rs);
        }
        EXPECT_EQ(w->Fiche_Modifiable, c.modifiable);
        const QColor fond = QColor::fromRgb(c.modifiable ? D::Couleur_Modifiable : D::Couleur_Lecture);
        for (forms::TextBox *b : w->champsModifiables()) {
            EXPECT_EQ(b->isReadOnly(), !c.modifiable) << b->objectName().toStdString();
            EXPECT_EQ(forms::backColor(b), fond) << b->objectName().toStdString();
        }
        EXPECT_EQ(w->CTX_MtPortHT->isHidden(), !c.modifiable);
        EXPECT_EQ(w->CTX_FAC_FraisTransp->isHidden(), c.modifiable);
        EXPECT_EQ(w->BXC_TVAPort->isHidden(), !c.modifiable);
        EXPECT_EQ(w->BXC_TVAFraisFac->isHidden(), !c.modifiable);
        EXPECT_EQ(w->Cmd_Add_Ligne->isHidden(), !c.modifiable);
        // A hidden total takes its label with it.
        for (QWidget *champ : {static_cast<QWidget *>(w->CTX_MtPortHT), static_cast<QWidget *>(w->CTX_FAC_FraisTransp),
                               static_cast<QWidget *>(w->BXC_TVAPort), static_cast<QWidget *>(w->BXC_TVAFraisFac)})
            for (QFormLayout *f : champ->parentWidget()->findChildren<QFormLayout *>()) {
                if (QWidget *etiquette = f->labelForField(champ)) {
                    EXPECT_EQ(etiquette->isHidden(), champ->isHidden()) << champ->objectName().toStdString();
                }
            }
    }
    w->Mode_Creation = false;
    QFile::remove(beside);
}

TEST_P(Ffacgen, TheTabs)
{
    open();
    fiche("202400002");
    EXPECT_TRUE(w->Pic_boutons_2->isVisible());
    EXPECT_TRUE(w->Pic_Boutons_5->isVisible());
    EXPECT_TRUE(w->Cmd_Editer_Mult->isHidden());
    // Leaving the sheet with the payments panel open hides it; coming back does not show it.
    w->Cmd_Reglement_Click();
    EXPECT_TRUE(w->Frm_regl->isVisible());
    w->DBG_ImprMult->setChangeMade(true);
    w->SST_Onglet->setTab(0);
    EXPECT_TRUE(w->Frm_regl->isHidden());
    EXPECT_TRUE(w->Pic_boutons_2->isHidden());
    EXPECT_FALSE(w->Cmd_Editer_Mult->isHidden());
    EXPECT_FALSE(w->DBG_ImprMult->changeMade());
    w->SST_Onglet->setTab(1);
    EXPECT_TRUE(w->Frm_regl->isHidden());
    // F8 goes back to the list; F10 saves nothing while the save is not offered.
    int key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    w->SST_Onglet->setTab(1);

    // A new invoice being prepared: the list is refused and no panel moves.
    w->Mode_Creation = true;
    forms::testing::reset();
    w->SST_Onglet->setTab(0);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().contains(QString::fromUtf8("création en cours.")));
    EXPECT_TRUE(w->Pic_boutons_2->isVisible());
    key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    w->Mode_Creation = false;
}

TEST_P(Ffacgen, TheQueryStackOverFiveSelections)
{
    open();
    // The widths and hidden columns set once stay across every re-read.
    w->DBG_Liste->setColWidthTwips(3, 1710);
    const QString initiale = w->DBD_FAC->recordSource();
    ASSERT_EQ(initiale, invoicing::requeteFactures());
    QStringList selections;
    for (int i = 1; i <= 5; ++i) {
        // The third selection finds no row.
        QString q = initiale;
        q.replace("ORDER BY", QString("AND TFAC.TFAC_MtHT >= %1 ORDER BY").arg(i == 3 ? 99999 : i * 100));
        selections.append(q);
        w->DBD_FAC->setRecordSource(q);
        w->DBD_FAC->refresh();
        w->empiler_requete(w->DBD_FAC);
    }
    EXPECT_EQ(w->Pile_Requetes.nombre(), 4);
    const QString attendu[] = {selections[2], selections[1], selections[0], initiale, initiale};
    for (const QString &q : attendu) {
        w->Cmd_RestaureSQL_Click();
        EXPECT_EQ(w->DBD_FAC->recordSource(), q);
        EXPECT_TRUE(w->DBG_Liste->colHidden(19));
        EXPECT_DOUBLE_EQ(w->DBG_Liste->colWidthTwips(3), 1710);
        EXPECT_EQ(w->DBG_Liste->headerText(6), "HT Produits ");
    }
    EXPECT_EQ(numeros(), QStringList({"202400008", "202400002", "202400001"}));
    EXPECT_EQ(w->Requete_Initiale, initiale);
}

TEST_P(Ffacgen, AReadOnlyProfileEditsAndWritesNothing)
{
    band->menuItem("M_FACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    open();
    EXPECT_EQ(w->Niveau_Acces, 1);
    const QStringList avant = fam->etat(2, {"TFAC", "TFAC_DETAIL"});
    fiche("202400001");
    EXPECT_FALSE(w->Fiche_Modifiable);
    for (forms::TextBox *b : w->champsModifiables())
        EXPECT_TRUE(b->isReadOnly()) << b->objectName().toStdString();
    EXPECT_TRUE(w->Cmd_Add_Ligne->isHidden());
    EXPECT_TRUE(w->BXC_TVAPort->isHidden());
    EXPECT_TRUE(w->BXC_TVAFraisFac->isHidden());
    // Quit, cancel and refresh stay usable.
    EXPECT_TRUE(w->Cmd_Quitter->isEnabled());
    EXPECT_TRUE(w->Cmd_Annul->isEnabled());
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
    int key = forms::KeyF10;
    w->Form_KeyDown(&key);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(fam->etat(2, {"TFAC", "TFAC_DETAIL"}), avant);
}

TEST_P(Ffacgen, OpensFromTheBandAndFromTheJobWindow)
{
    invoicing::installInvoicingServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_FACGEN"));
    ASSERT_TRUE(core::services().Ouvrir_FFACGEN);
    const auto ouverte = [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FFACGEN *>(t); f && f->isVisible())
                return f;
        return static_cast<FFACGEN *>(nullptr);
    };
    // The job window's invoice button, on job A0108: its higher invoice on the sheet.
    auto *faff = new jobs::FAFF;
    faff->Form_Load();
    faff->show();
    QApplication::setActiveWindow(faff);
    QApplication::processEvents();
    db::Recordset *jobs = faff->DBD_AFF->recordset();
    ASSERT_TRUE(jobs);
    ASSERT_TRUE(jobs->findFirst("TAFF_Numaff = ?", {"A0108"}));
    faff->DBD_AFF->setBookmark(jobs->bookmark());
    QApplication::processEvents();
    ASSERT_EQ(faff->CTX_AFF_Numaff->text().trimmed(), "A0108");
    EXPECT_TRUE(faff->CMD_Facture->isEnabled());
    faff->CMD_Facture->click();
    QApplication::processEvents();
    FFACGEN *f = ouverte();
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    QApplication::processEvents();
    EXPECT_EQ(f->DBD_FAC->value("TFAC_NumFact").toString(), "202400002");
    EXPECT_EQ(f->SST_Onglet->tab(), 1);
    EXPECT_TRUE(ctx().Appel_Externe);
    EXPECT_TRUE(ctx().Appel_NumAff.isEmpty());
    ctx().Appel_Externe = false;
    // The band's item raises the open window rather than opening another.
    core::services().menuActions.value("M_FACGEN")();
    int n = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<FFACGEN *>(t) && t->isVisible())
            ++n;
    EXPECT_EQ(n, 1);
    f->close();
    faff->close();
    delete faff;
    QApplication::processEvents();
    core::services().Ouvrir_FFACGEN = nullptr;
    core::services().menuActions.remove("M_FACGEN");
}

INSTANTIER_MOTEURS(Ffacgen);

} // namespace
