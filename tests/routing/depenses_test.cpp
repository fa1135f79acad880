// A job's expenses without the window: the store, supplies and labour frames' lines and
// forecasts on a small job of their own, and the report work tables adding up to them.
#include "gammefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "routing/depenses.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"

#include <QProcess>

using namespace routing;
using core::ctx;

namespace {

class Depenses : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        const QDate d(2025, 6, 2);
        // Articles: a plain one (average 10, overhead 20 %), a "FOR" one, one with no sub-type.
        fam->run(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PMP, "
                    "TARTI_COEFFRG) VALUES ('ZA', 'Tôle', 'S', NULL, 10, 20), ('ZF', 'Caisse', 'F', 'FOR', 5, 0), "
                    "('ZK', 'Kit', 'F', NULL, 4, 0), ('ZR', 'Rivet', 'S', NULL, 1, 0)");
        // Exits of Q7777: ZA at 12 (2), at 0 (1: 10 × 1.2) and one unit's at -1 (1: 12);
        // ZR out and back; ZF; ZK for a unit; a gone article; another job's.
        fam->run(1, "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
                    "VALUES ('ZA', 'S', ?, 2, 12, 'Q7777'), ('ZA', 'S', ?, 1, 0, 'Q7777'), "
                    "('ZA', 'S', ?, 1, -1, 'Q7777-02'), ('ZR', 'S', ?, 3, 1, 'Q7777'), ('ZR', 'S', ?, -3, 1, 'Q7777'), "
                    "('ZF', 'S', ?, 1, 5, 'Q7777'), ('ZK', 'S', ?, 2, 4, 'Q7777-01'), ('ZGONE', 'S', ?, 1, 9, 'Q7777'), "
                    "('ZA', 'S', ?, 5, 12, 'Q7778'), ('ZA', 'E', ?, 5, 12, 'Q7777')",
                 {d, d, d, d, d, d, d, d, d, d});
        // Orders: a line at 0, one received in full, one in three deliveries (10 % off).
        fam->run(5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CodFourn, TCMD_DATCMDE, "
                    "TCMD_DATLIVRSOUH) VALUES ('Q7777-1', 'A', 'Q7777', 'ZZFOUR', ?, ?), "
                    "('Q7777-2', 'A', 'Q7777', 'AAFOUR', ?, ?), ('Q7778-1', 'A', 'Q7778', 'AAFOUR', ?, ?)",
                 {d, d, d, d, d, d});
        fam->run(5, "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                    "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr, TCMD_DETAIL_PrixUnit, "
                    "TCMD_DETAIL_PCRemise) VALUES ('Q7777-1', 1, 'R0', 'Gratuit', 1, 0, 0, 0), "
                    "('Q7777-1', 2, 'R1', 'Vérin', 2, 2, 100, 0), ('Q7777-2', 1, 'R3', 'Bâche', 3, 2, 50, 10), "
                    "('Q7778-1', 1, 'R9', 'Autre', 1, 1, 1000, 0)");
        fam->run(5, "INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, TCMD_DETAIL_BL_NumBL, "
                    "TCMD_DETAIL_BL_IdLot, TCMD_DETAIL_BL_Date, TCMD_DETAIL_BL_Qte) VALUES "
                    "('Q7777-2', 'R3', 'BL1', NULL, ?, 1), ('Q7777-2', 'R3', 'BL2', 'LOT7', ?, 0.5), "
                    "('Q7777-2', 'R3', 'BL3', '', ?, 0.5), ('Q7777-1', 'R1', 'BL4', NULL, ?, 2)",
                 {d, d, d, d});
        // Sections ZT (30 an hour), ZM (no cost row); operation ZO1 at 45, ZO0 at 0.
        fam->run(3, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES ('ZT', 'Tôlerie Z', 30)");
        fam->run(3, "INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient) VALUES ('ZO1', 45), ('ZO0', 0)");
        fam->run(3, "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
                    "(?, 'ZO0', 'Q7777', 'ZT', 2), (?, 'ZO0', 'Q7777', 'ZT', 3), (?, 'ZO1', 'Q7777', 'ZT', 1), "
                    "(?, 'ZO0', 'Q7777-01', 'ZT', 4), (?, 'ZO0', 'Q7778', 'ZT', 8)",
                 {d, d.addDays(1), d, d, d});
        // The bill of materials and routing per unit.
        fam->run(2, "INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodArt, TNOM_Qte, TNOM_PrixAch) VALUES "
                    "('Q7777', 'S', 'ZA', 2, NULL), ('Q7777', 'S', 'ZGONE', 5, NULL), ('Q7777', 'A', '*', 3, 7), "
                    "('Q7777', 'A', '*', 1, NULL)");
        fam->run(2, "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES ('Q7777', 'ZT', 5), "
                    "('Q7777', 'ZM', 2)");
    }
    void TearDown() override { fam.reset(); }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(Depenses, StoreLinesAndForecast)
{
    QStringList out;
    for (const LigneMag &l : lignesMagasin(*ctx().Db_Stock, "Q7777"))
        out.append(QString("%1|%2|%3|%4").arg(l.codArt, l.libArt).arg(l.qte).arg(l.montant));
    // ZA: 2 × 12 + 1 × 12 + 1 × 12; ZK (no sub-type) for a unit; ZR nets to 0; ZF and the gone
    // article are left out.
    EXPECT_EQ(out, QStringList({"ZA|Tôle|4|48", "ZK|Kit|2|8"}));
    EXPECT_DOUBLE_EQ(prevuMagasin(*ctx().Db_Appli, *ctx().Db_Stock, "Q7777", 1), 24);
    EXPECT_DOUBLE_EQ(prevuMagasin(*ctx().Db_Appli, *ctx().Db_Stock, "Q7777", 2), 48);
}

TEST_P(Depenses, SupplyLinesTotalAndReceptions)
{
    const double coef = 10;
    for (bool zero : {false, true}) {
        QStringList out;
        const QList<LigneFou> l = lignesFournitures(*ctx().Db_Achats, "Q7777", zero);
        for (const LigneFou &f : l)
            out.append(QString("%1|%2|%3|%4").arg(f.codFourn, f.numCmde, f.refFourn).arg(f.livre()));
        QStringList attendu{"AAFOUR|Q7777-2|R3|0", "ZZFOUR|Q7777-1|R1|1"};
        if (zero)
            attendu.insert(1, "ZZFOUR|Q7777-1|R0|0");
        EXPECT_EQ(out, attendu) << zero;
        // 3 × 55 × 0.9 + 2 × 110, whatever the option.
        EXPECT_NEAR(totalFournitures(l, coef), 148.5 + 220, 1e-9) << zero;
    }
    EXPECT_DOUBLE_EQ(prevuFournitures(*ctx().Db_Appli, "Q7777", 2), 42);
    QStringList recus;
    for (const Reception &r : receptions(*ctx().Db_Achats, "Q7777-2", "R3"))
        recus.append(r.bl + "|" + QString::number(r.qte));
    EXPECT_EQ(recus, QStringList({"BL1|1", "LOT7|0.5", "BL3|0.5"}));
    EXPECT_TRUE(receptions(*ctx().Db_Achats, "Q7777-1", "R0").isEmpty());
}

TEST_P(Depenses, LabourLinesAndForecast)
{
    struct Cas {
        bool parDates;
        QStringList attendu;
    } cas[] = {
        {false, {"Q7777|ZT|5|30", "Q7777|ZT|1|45", "Q7777-01|ZT|4|30"}},
        {true, {"02/06|Q7777|ZT|2|30", "02/06|Q7777|ZT|1|45", "02/06|Q7777-01|ZT|4|30", "03/06|Q7777|ZT|3|30"}},
    };
    for (const Cas &c : cas) {
        const QList<LigneMdo> l = lignesMdo(*ctx().Db_Planning, "Q7777", c.parDates);
        QStringList out;
        for (const LigneMdo &m : l)
            out.append((c.parDates ? m.date.toString("dd/MM") + "|" : QString()) + m.numAff + "|" + m.codSec + "|"
                       + QString::number(m.heures) + "|" + QString::number(m.cout));
        EXPECT_EQ(out, c.attendu) << c.parDates;
        EXPECT_DOUBLE_EQ(totalMdo(l).heures, 10);
        EXPECT_DOUBLE_EQ(totalMdo(l).montant, 9 * 30 + 45);
        ASSERT_FALSE(l.isEmpty());
        EXPECT_EQ(l.first().libSec, "ZT: Tôlerie Z");
    }
    // ZM has no cost: its hours count, not its amount.
    const Totaux p = prevuMdo(*ctx().Db_Appli, *ctx().Db_Planning, "Q7777", 2);
    EXPECT_DOUBLE_EQ(p.heures, 14);
    EXPECT_DOUBLE_EQ(p.montant, 300);
}

TEST_P(Depenses, ReportTablesAddUpToTheScreen)
{
    const double coef = 10;
    const QList<LigneMag> mag = lignesMagasin(*ctx().Db_Stock, "Q7777");
    const QList<LigneMdo> mdo = lignesMdo(*ctx().Db_Planning, "Q7777", false);
    db::Database &loc = *ctx().Db_Loc;
    remplirEdition(loc, mag, ctx().Db_Achats.get(), "Q7777", false, coef, mdo);
    EXPECT_DOUBLE_EQ(loc.scalar("SELECT SUM(TARTI_PMP) FROM TMP_DEP_MAG").toDouble(), 56);
    EXPECT_DOUBLE_EQ(loc.scalar("SELECT SUM(NbrHrea * CoutRevient) FROM TMP_DEP_MDO").toDouble(), 315);
    QStringList fou;
    auto rs = loc.openRecordset("SELECT TCMD_CodFourn, TCMD_DETAIL_RefFourn, IdLot, TCMD_DETAIL_PrixUnit FROM "
                                "TMP_DEP_FOU ORDER BY TCMD_CodFourn, TCMD_DETAIL_RefFourn, IdLot");
    for (; !rs->eof(); rs->moveNext())
        fou.append(rs->text("TCMD_CodFourn") + "|" + rs->text("TCMD_DETAIL_RefFourn") + "|" + rs->text("IdLot") + "|"
                   + QString::number(rs->toDouble("TCMD_DETAIL_PrixUnit")));
    // Three receptions of R3: its raised price once.
    ASSERT_EQ(fou.size(), 4);
    EXPECT_EQ(fou.filter("|R3|").join(" ").count("|55"), 1);
    EXPECT_TRUE(fou.contains("ZZFOUR|R1|BL4|110"));
    // Without the purchasing module nothing is ordered.
    remplirEdition(loc, {}, nullptr, "Q7777", false, coef, {});
    for (const char *t : {"TMP_DEP_MAG", "TMP_DEP_FOU", "TMP_DEP_MDO"})
        EXPECT_EQ(loc.scalar(QString("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t;
}

TEST_P(Depenses, ReportsToPdf)
{
    ctx().ParamG_TITRESOC = "Carrosserie \"Démo\"";
    remplirEdition(*ctx().Db_Loc, lignesMagasin(*ctx().Db_Stock, "Q7777"), ctx().Db_Achats.get(), "Q7777", false, 10,
                   lignesMdo(*ctx().Db_Planning, "Q7777", false));
    MontantsEdition m;
    m.prevMag = 48;
    m.devMag = 40.5;
    m.reelMag = 56;
    m.reelFou = 368.5;
    m.reelMdo = 315;
    struct Cas {
        const char *fichier;
        QStringList attendus;
    } cas[] = {
        {"IMPDEP.rpt.xml", {"Affaire: Q7777", "Tôle", "56.00", "368.50", "315.00", "739.50", "40.50"}},
        {"IMDEPMAG.rpt.xml", {"Affaire: Q7777", "Kit", "12.00", "56.00", "48.00"}},
        // The three receptions price the line once: the total is the screen's.
        {"IMDEPFOU.rpt.xml", {"LOT7", "BL3", "55.00", "368.50"}},
        {"IMDEPMDO.rpt.xml", {"ZT: Tôlerie Z", "10.00", "315.00"}},
    };
    for (const Cas &k : cas) {
        requeteDepenses(k.fichier, "Q7777", m, 0);
        report::Report r = office::preparerRapport(office::requete());
        const QString pdf = fam->root() + k.fichier + ".pdf";
        r.exportPdf(pdf);
        office::requete().vider();
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Either decimal mark, as the workstation has it.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(',', '.');
        EXPECT_TRUE(text.contains("Carrosserie \"Démo\"")) << k.fichier;
        for (const QString &a : k.attendus)
            EXPECT_TRUE(text.contains(a)) << k.fichier << " " << a.toStdString() << "\n" << text.toStdString();
    }
}

TEST_P(Depenses, TheDemoJobAndItsMonth)
{
    core::Context &c = ctx();
    // A0112: two boxes for its units, the sheet, the screws at 0 valued at 0.08 + 20 %; the joint
    // out and back and the installation package left out.
    QStringList mag;
    for (const LigneMag &l : lignesMagasin(*c.Db_Stock, "A0112"))
        mag.append(QString("%1|%2|%3").arg(l.codArt).arg(l.qte).arg(l.montant));
    EXPECT_EQ(mag, QStringList({"CAIS-ALU|2|2195.2", "TOLE-ALU2|8|391", "VIS-M8|150|14.4"}));
    // The line at 0 shown on request only; the three deliveries of the cooling units priced once.
    EXPECT_EQ(lignesFournitures(*c.Db_Achats, "A0112", false).size(), 2);
    EXPECT_EQ(lignesFournitures(*c.Db_Achats, "A0112", true).size(), 3);
    EXPECT_NEAR(totalFournitures(lignesFournitures(*c.Db_Achats, "A0112", true), 0), 620 + 3420, 1e-9);
    EXPECT_EQ(receptions(*c.Db_Achats, "A0112-2", "GF-3000").size(), 3);
    // Sheet metal at the section's cost and at the touch-up's, the units' fitting apart.
    QStringList mdo;
    for (const LigneMdo &l : lignesMdo(*c.Db_Planning, "A0112", false))
        mdo.append(QString("%1|%2|%3|%4").arg(l.numAff, l.codSec).arg(l.heures).arg(l.cout));
    EXPECT_EQ(mdo, QStringList({"A0112-01|MON|3|45", "A0112-02|MON|3.5|45", "A0112|TOL|11|48", "A0112|TOL|2|58"}));
    const std::pair<const char *, double> devis[] = {{"TAFF_MtDevMAG", 450}, {"TAFF_MtDevFOU", 3800}, {"TAFF_MtDevMO", 1500}};
    for (const auto &[champ, montant] : devis)
        EXPECT_DOUBLE_EQ(
            c.Db_Appli->scalar(QString("SELECT %1 FROM TAFF WHERE TAFF_Numaff = 'A0112'").arg(champ)).toDouble(), montant)
            << champ;
    // May 2024: the new build's invoice less its credit note, the repair's; hours, exits and orders.
    const TotauxCompares t =
        depensesComparees(*c.Db_Appli, c.Db_Stock.get(), c.Db_Planning.get(), c.Db_Achats.get(), 5, 2024);
    EXPECT_NEAR(t.facN, 9550, 1e-9);
    EXPECT_NEAR(t.facR, 620, 1e-9);
    EXPECT_NEAR(t.mdoN, 936.5, 1e-9);
    EXPECT_NEAR(t.mdoR, 200, 1e-9);
    EXPECT_NEAR(t.pieN, 2736.2 + 4040, 1e-6);
    EXPECT_NEAR(t.pieR, 97.75, 1e-9);
}

// The text of a report printed to PDF, either decimal mark read as ".".
QString textePdf(const QString &pdf)
{
    report::Report r = office::preparerRapport(office::requete());
    r.exportPdf(pdf);
    office::requete().vider();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).replace(',', '.');
}

TEST_P(Depenses, ReportsToPdfWithoutOverheadAndWithNothingOrderedNorHours)
{
    ctx().ParamG_TITRESOC = "Carrosserie Démo";
    struct Cas {
        const char *nom;
        const char *numAff;
        double coef;
        MontantsEdition montants;
        QList<std::pair<const char *, QStringList>> attendus;
    };
    MontantsEdition sansFrais;
    sansFrais.reelMag = 56;
    sansFrais.reelFou = 335;
    sansFrais.reelMdo = 315;
    // A job with exits only: its supplies and hours print at 0 on every layout.
    fam->run(1, "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
                "VALUES ('ZA', 'S', ?, 3, 12, 'Q7779')",
             {QDate(2025, 6, 2)});
    MontantsEdition rien;
    rien.reelMag = 36;
    rien.prevFou = 20;
    const Cas cas[] = {
        // The stored prices: the three-delivery line once at 50 with 10 % off, the other at 100.
        {"overhead 0",
         "Q7777",
         0,
         sansFrais,
         {{"IMPDEP.rpt.xml", {"56.00", "335.00", "315.00", "706.00"}},
          {"IMDEPFOU.rpt.xml", {"50.00", "100.00", "135.00", "335.00"}}}},
        {"nothing ordered, no hours",
         "Q7779",
         10,
         rien,
         {{"IMPDEP.rpt.xml", {"Affaire: Q7779", "36.00", "20.00"}},
          {"IMDEPMAG.rpt.xml", {"Tôle", "36.00"}},
          {"IMDEPFOU.rpt.xml", {"Affaire: Q7779", "20.00"}},
          {"IMDEPMDO.rpt.xml", {"Affaire: Q7779"}}}},
    };
    db::Database &loc = *ctx().Db_Loc;
    for (const Cas &k : cas) {
        const QList<LigneMag> mag = lignesMagasin(*ctx().Db_Stock, k.numAff);
        const QList<LigneFou> fou = lignesFournitures(*ctx().Db_Achats, k.numAff, false);
        const QList<LigneMdo> mdo = lignesMdo(*ctx().Db_Planning, k.numAff, false);
        EXPECT_NEAR(totalFournitures(fou, k.coef), k.montants.reelFou, 1e-9) << k.nom;
        EXPECT_NEAR(totalMdo(mdo).montant, k.montants.reelMdo, 1e-9) << k.nom;
        // As the window prepares them: supplies and hours only when their totals are not 0.
        remplirEdition(loc, mag, k.montants.reelFou != 0 ? ctx().Db_Achats.get() : nullptr, k.numAff, false, k.coef,
                       k.montants.reelMdo != 0 ? mdo : QList<LigneMdo>());
        if (k.montants.reelFou == 0) {
            EXPECT_EQ(loc.scalar("SELECT COUNT(*) FROM TMP_DEP_FOU").toInt(), 0) << k.nom;
            EXPECT_EQ(loc.scalar("SELECT COUNT(*) FROM TMP_DEP_MDO").toInt(), 0) << k.nom;
        }
        for (const auto &[fichier, attendus] : k.attendus) {
            requeteDepenses(QString::fromLatin1(fichier), k.numAff, k.montants, 0);
            const QString text = textePdf(fam->root() + fichier + ".pdf");
            EXPECT_TRUE(text.contains("Carrosserie Démo")) << k.nom << " " << fichier;
            for (const QString &a : attendus)
                EXPECT_TRUE(text.contains(a)) << k.nom << " " << fichier << " " << a.toStdString() << "\n"
                                              << text.toStdString();
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Depenses, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });

// --- The window

#include "forms/containers.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "routing/faffgam.h"
#include "routing/fdepense.h"
#include "core/rights.h"
#include "fenetrefaff.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

routing::FDEPENSE *fenetreDepenses()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<routing::FDEPENSE *>(w); d && !d->testAttribute(Qt::WA_WState_Hidden))
            return d;
    return nullptr;
}

routing::FDEPENSE *ouvrir(const QString &numAff, double qte)
{
    routing::ouvrirFDEPENSE(numAff, qte);
    routing::FDEPENSE *w = fenetreDepenses();
    if (w) {
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
        QApplication::processEvents();
    }
    return w;
}

TEST_P(Depenses, WindowFramesTotalsAndAbsentModules)
{
    fam->run(2, "INSERT INTO TAFF (TAFF_NUMAFF, TAFF_MtDevMAG, TAFF_MtDevFOU, TAFF_MtDevMO) VALUES "
                "('Q7777', 40, 300, 250)");
    core::Context &c = ctx();
    c.ParamG_CoefFRGAff = 10;
    struct Cas {
        const char *nom;
        QString *module; // emptied: the module is absent
        const char *total;
    } cas[] = {
        {"all modules", nullptr, "739,50"}, // 56 + 368.5 + 315
        {"no stock", &c.Rep_Stock, "683,50"},
        {"no purchasing", &c.Rep_Achats, "371,00"},
        {"no planning", &c.Rep_Planning, "424,50"},
    };
    for (const Cas &k : cas) {
        const QString garde = k.module ? *k.module : QString();
        if (k.module)
            k.module->clear();
        routing::FDEPENSE *w = ouvrir("Q7777", 2);
        ASSERT_TRUE(w) << k.nom;
        EXPECT_TRUE(w->windowTitle().startsWith("Détail des dépenses pour l'affaire [Q7777]")) << k.nom;
        EXPECT_EQ(w->CTX_TOTGEN->text(), QString(k.total)) << k.nom;
        EXPECT_EQ(w->CTL_MAG->isVisibleTo(w), k.module == &c.Rep_Stock) << k.nom;
        EXPECT_EQ(w->CTL_FOU->isVisibleTo(w), k.module == &c.Rep_Achats) << k.nom;
        EXPECT_EQ(w->CTL_MDO->isVisibleTo(w), k.module == &c.Rep_Planning) << k.nom;
        if (!k.module) {
            EXPECT_EQ(w->DBG_MAG->maxRows(), 2);
            EXPECT_EQ(w->CTX_TOTMAGFPrev->text(), "48,00");
            EXPECT_EQ(w->CTX_TOTMagDev->text(), "40,00");
            EXPECT_EQ(w->CTX_TotMDOHprev->text(), "14,00");
            EXPECT_EQ(w->DBG_FOU->maxRows(), 2);
            EXPECT_EQ(w->DBG_FOU->cellText(1, 5), "55,00"); // raised once
            EXPECT_EQ(w->DBG_FOU->cellText(2, 9), "1");     // received in full
            // Zero-price lines shown on request; the total stays.
            w->Chk_LignesAZero->click();
            EXPECT_EQ(w->DBG_FOU->maxRows(), 3);
            EXPECT_EQ(w->CTX_TOTGEN->text(), "739,50");
            // The receptions of the three-delivery line.
            w->DBG_FOU->setActiveCell(1, 1);
            w->DBG_FOU_DblClick();
            EXPECT_TRUE(w->Frm_DetCmde->isVisibleTo(w));
            EXPECT_EQ(w->DBG_DETCMDE->maxRows(), 3);
            EXPECT_EQ(w->DBG_DETCMDE->cellText(2, 1), "LOT7");
            w->Cmd_CloseDetCmde->click();
            EXPECT_FALSE(w->Frm_DetCmde->isVisibleTo(w));
            w->Chk_Detail_MO->click();
            EXPECT_EQ(w->DBG_MDO->maxRows(), 4);
            EXPECT_FALSE(w->DBG_MDO->colHidden(1));
        }
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(c.Appel_NumAff.isEmpty());
        QApplication::processEvents();
        if (k.module)
            *k.module = garde;
    }
}

// The window carries the macro box of the work windows, its button ready.
TEST_P(Depenses, TheMacroButton)
{
    fam->run(2, "INSERT INTO TAFF (TAFF_NUMAFF) VALUES ('Q7778')");
    routing::FDEPENSE *w = ouvrir("Q7778", 1);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->TLB_MACRO);
    EXPECT_EQ(w->TLB_MACRO->objectName(), QStringLiteral("TLB_MACRO"));
    EXPECT_TRUE(w->TLB_MACRO->isVisibleTo(w));
    EXPECT_TRUE(w->TLB_MACRO->isEnabled());
    // Closed, or the next case would find this window still open.
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
}

TEST_P(Depenses, TheProfileRightsApplyFromTheLoad)
{
    fam->run(2, "INSERT INTO TAFF (TAFF_NUMAFF) VALUES ('Q7777')");
    fam->run(2, "INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_ACCES) VALUES "
                "('ADMIN', 'FDEPENSE', 'Chk_LignesAZero', 1)");
    core::Context &c = ctx();
    c.Profil_Courant = "ADMIN";
    c.Appel_NumAff = "Q7777";
    c.Appel_QteAff = 1;
    auto w = std::make_unique<routing::FDEPENSE>();
    w->Form_Load();
    // Before any activation, and still after several.
    for (int activations = 0; activations < 3; ++activations) {
        EXPECT_FALSE(w->Chk_LignesAZero->isEnabled()) << activations;
        EXPECT_TRUE(w->Chk_Detail_MO->isEnabled()) << activations;
        w->Form_Activate();
    }
    EXPECT_EQ(w->DBG_FOU->maxRows(), 2);
}

// The window takes the level of the job's menu item, as the other windows of the job do: a
// read-only item makes it read-only and says so in its caption; the profile "*" is never limited.
TEST_P(Depenses, TheJobItemsReadOnlyMarkGivesLevelOne)
{
    fam->run(2, "INSERT INTO TAFF (TAFF_NUMAFF) VALUES ('Q7777')");
    core::Context &c = ctx();
    const struct {
        const char *profil;
        bool marque;
        qint16 niveau;
    } cas[] = {{"ADMIN", true, 1}, {"ADMIN", false, 2}, {"*", true, 2}};
    for (const auto &k : cas) {
        SCOPED_TRACE(std::string(k.profil) + (k.marque ? " read-only item" : " full item"));
        core::MENUVSKR band;
        band.menuItem("M_SAIAFF")->setProperty("Tag", k.marque ? core::marqueLectureSeule() : QString());
        c.Profil_Courant = k.profil;
        c.Appel_NumAff = "Q7777";
        c.Appel_QteAff = 1;
        auto w = std::make_unique<routing::FDEPENSE>();
        w->Form_Load();
        EXPECT_EQ(core::niveauForm(w.get()), k.niveau);
        EXPECT_EQ(w->windowTitle().contains("(Lecture seule)"), k.niveau == 1) << w->windowTitle().toStdString();
        EXPECT_TRUE(w->windowTitle().contains("[Q7777]"));
    }
    c.Profil_Courant = "*";
}

TEST_P(Depenses, AnUnknownJobClosesTheWindow)
{
    routing::ouvrirFDEPENSE("Q9999", 1);
    routing::FDEPENSE *w = fenetreDepenses();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_FALSE(fenetreDepenses());
}

} // namespace

TEST(FaffDepenses, TheExpensesButtonOpensTheJobShown)
{
    FenetreFaff f;
    routing::installRoutingServices();
    f.open();
    f.fiche("A0107");
    ASSERT_TRUE(f.w->CMD_DEPENSES->isEnabled());
    QTest::mouseClick(f.w->CMD_DEPENSES, Qt::LeftButton);
    QApplication::processEvents();
    routing::FDEPENSE *w = fenetreDepenses();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(w->windowTitle().contains("[A0107]"));
    EXPECT_EQ(ctx().Appel_QteAff, 2);
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
}

// --- The compared expenses of a month

#include "core/services.h"
#include "forms/messages.h"
#include "routing/fimdcomp.h"

TEST(DepensesComparees, MonthTyped)
{
    const std::pair<const char *, std::optional<int>> cas[] = {
        {"3", 3}, {"03", 3}, {" 12 ", 12}, {"0", std::nullopt}, {"13", std::nullopt}, {"-1", std::nullopt},
        {"mars", std::nullopt}, {"", std::nullopt},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(moisSaisi(texte), attendu) << texte;
    EXPECT_EQ(moisEnLettres(3, 2024), "MARS 2024");
    EXPECT_EQ(moisEnLettres(2, 2031), "FÉVRIER 2031");
}

TEST_P(Depenses, ComparedExpensesOfAMonth)
{
    const QDate d(2031, 3, 3);
    fam->run(2, "INSERT INTO TAFF (TAFF_NUMAFF, TAFF_LieuN) VALUES ('Q7777', 'Atelier'), ('Q7778', '')");
    // Hours: the job's and its unit's (new), the repair job's and a row of no job (repair), and
    // one of the next month.
    fam->run(3, "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
                "(?, 'ZO0', 'Q7777', 'ZT', 2), (?, 'ZO1', 'Q7777-01', 'ZT', 1), (?, 'ZO0', 'Q7778', 'ZT', 1), "
                "(?, 'ZO0', 'ZZZZZ', 'ZT', 1), (?, 'ZO0', 'Q7777', 'ZT', 10)",
             {d, d, d, d, QDate(2031, 4, 1)});
    // Exits: a unit's, a reinstatement, the repair job's; an entry and an exit of no job.
    fam->run(1, "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
                "VALUES ('ZA', 'S', ?, 2, 12, 'Q7777-03'), ('ZA', 'S', ?, -1, 12, 'Q7777'), "
                "('ZA', 'S', ?, 1, 5, 'Q7778'), ('ZA', 'E', ?, 9, 9, 'Q7778'), ('ZA', 'S', ?, 1, 100, 'XXXXX')",
             {d, d, d, d, d});
    // Orders: one line with 10 % off; an order without lines.
    fam->run(5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CodFourn, TCMD_DATCMDE) VALUES "
                "('Q7777-9', 'A', 'Q7777', 'ZZFOUR', ?), ('Q7778-9', 'A', 'Q7778', 'ZZFOUR', ?)",
             {d, d});
    fam->run(5, "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_Qte, "
                "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise) VALUES ('Q7777-9', 1, 2, 50, 10)");
    // Invoices: one with carriage and fee, a credit note, a pre-invoice, the repair job's, and a
    // standard job's invoice under the same number, which counts in neither class.
    fam->run(2, "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_DATFACT, TFAC_MtHT, "
                "TFAC_FRAISTRANSP, TFAC_FRAISFAC) "
                "VALUES ('31000001', 'Q7777', 'SPE', ?, 1000, 50, 10), "
                "('31000002', 'Q7777', 'SPE', ?, -200, NULL, NULL), "
                "('PF-Q7778', 'Q7778', 'SPE', ?, 500, 0, 0), ('31000003', 'Q7778', 'SPE', ?, 300, 0, 0), "
                "('31000004', 'Q7777', 'STD', ?, 4000, 0, 0)",
             {d, d, d, d, d});
    core::Context &c = ctx();
    auto calcul = [&](int mois, int annee, bool planning = true) {
        return depensesComparees(*c.Db_Appli, c.Db_Stock.get(), planning ? c.Db_Planning.get() : nullptr,
                                 c.Db_Achats.get(), mois, annee);
    };
    auto texte = [](const TotauxCompares &t) {
        return QString("%1 %2 %3 %4 %5 %6").arg(t.facN).arg(t.facR).arg(t.mdoN).arg(t.mdoR).arg(t.pieN).arg(t.pieR);
    };
    EXPECT_EQ(texte(calcul(3, 2031)), "860 300 105 60 102 5");
    EXPECT_EQ(texte(calcul(3, 2031, false)), "860 300 0 0 102 5");
    EXPECT_EQ(texte(calcul(2, 2031)), "0 0 0 0 0 0");
    EXPECT_EQ(texte(calcul(3, 31)), "0 0 0 0 0 0");

    ctx().ParamG_TITRESOC = "Carrosserie Démo";
    requeteDepensesComparees("IMPDCOMP.rpt.xml", calcul(3, 2031), 3, 2031, 0);
    EXPECT_EQ(office::requete().Rpt_Valeur(1), "ToNumber(860)");
    report::Report r = office::preparerRapport(office::requete());
    const QString pdf = fam->root() + "IMPDCOMP.pdf";
    r.exportPdf(pdf);
    office::requete().vider();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(',', '.');
    for (const char *a : {"Carrosserie Démo", "MARS 2031", "105.00", "60.00", "102.00", "860.00", "300.00", "1160.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(a))) << a << "\n" << text.toStdString();

    // An invoice written before invoices recorded their kind counts as a custom job's.
    fam->run(2, "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_DATFACT, TFAC_MtHT) "
                "VALUES ('31000005', 'Q7777', ?, 40)",
             {d});
    EXPECT_EQ(texte(calcul(3, 2031)), "900 300 105 60 102 5");
}

TEST_P(Depenses, ComparedExpensesWindowRefusesMonthZero)
{
    routing::installRoutingServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_DEPCOMP"));
    forms::testing::reset();
    routing::FIMDCOMP w;
    w.Form_Load();
    w.Form_Activate();
    EXPECT_EQ(w.CTX_Mois->text(), QString::number(QDate::currentDate().month()));
    w.CTX_Mois->setText("0");
    EXPECT_FALSE(w.CTX_Mois_Valide());
    w.Cmd_Imprimer_Click(0);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Mois incorrect.", "Mois incorrect."}));
    EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty());
    w.CTX_Mois->setText("03");
    EXPECT_TRUE(w.CTX_Mois_Valide());
    forms::testing::reset();
}
