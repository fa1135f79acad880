// The expenses window of one job with 20,000 stock exits (2,000 articles), 2,000 supplier-order
// lines (200 orders) and 20,000 recorded hours opens within about twice the time of the three
// grouped queries its frames show: FirstActivation (the window's load and first activation,
// making its controls left out) against GroupedQueries (the store, supplies and labour queries,
// every row read).
//
//   depenses_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "forms/spreadgrid.h"
#include "routing/depenses.h"
#include "routing/fdepense.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMouvements = 20000;
constexpr int kArticles = 2000;
constexpr int kLignes = 2000;
constexpr int kHeures = 20000;
const QString kAffaire = QStringLiteral("B0001");

// The four module databases and the local work database, open as the run's, with the job and
// another one whose rows the queries leave out.
void famille()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    c.Db_Achats = db::Database::create(folder, QStringLiteral("DRAQUINE.db"));
    c.Db_Planning = db::Database::create(folder, QStringLiteral("OSKEVARD.db"));
    c.Db_Loc = db::Database::create(folder, QStringLiteral("BDLOC.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    schema::createMissingTables(*c.Db_Achats, schema::Base::Achats);
    schema::createMissingTables(*c.Db_Planning, schema::Base::Planning);
    schema::createMissingTables(*c.Db_Loc, schema::Base::Loc);
    c.Rep_Stock = c.Rep_Achats = c.Rep_Planning = folder;
    c.Profil_Courant = QStringLiteral("*");
    c.ParamG_CoefFRGAff = 10;

    db::Transaction ta(*c.Db_Appli), ts(*c.Db_Stock), tc(*c.Db_Achats), tp(*c.Db_Planning);
    c.Db_Appli->execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_QTE, TAFF_MtDevMAG, TAFF_MtDevFOU, "
                                       "TAFF_MtDevMO) VALUES (?, 2, 1000, 2000, 3000)"),
                        {kAffaire});
    const QDate debut(2024, 1, 1);
    for (int a = 0; a < kArticles; ++a) {
        const QString code = QStringLiteral("ART%1").arg(a, 5, 10, QLatin1Char('0'));
        c.Db_Stock->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, "
                                           "TARTI_COEFFRG) VALUES (?, ?, ?, ?, 15)"),
                            {code, QStringLiteral("Article %1").arg(a), a % 50 == 0 ? QStringLiteral("F")
                                                                                      : QStringLiteral("S"),
                             1.0 + a % 90});
        if (a % 10 == 0)
            c.Db_Appli->execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodArt, TNOM_Qte) "
                                               "VALUES (?, 'S', ?, 3)"),
                                {kAffaire, code});
    }
    // Exits of the job and of its two units, some at 0, some returned; as many of another job.
    for (int i = 0; i < 2 * kMouvements; ++i) {
        const bool autre = i >= kMouvements;
        const QString imputation = autre ? QStringLiteral("B0002")
                                   : i % 3 == 0 ? kAffaire
                                                : QStringLiteral("%1-%2").arg(kAffaire).arg(i % 3, 2, 10, QLatin1Char('0'));
        c.Db_Stock->execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                           "TMVTS_IMP1) VALUES (?, 'S', ?, ?, ?, ?)"),
            {QStringLiteral("ART%1").arg(i % kArticles, 5, 10, QLatin1Char('0')), debut.addDays(i % 300),
             i % 17 == 0 ? -1.0 : 2.0, i % 4 == 0 ? 0.0 : 12.5, imputation});
    }
    // 200 orders of ten lines, each line received once or twice.
    for (int l = 0; l < kLignes; ++l) {
        const QString cmde = QStringLiteral("%1-%2").arg(kAffaire).arg(l / 10);
        if (l % 10 == 0)
            c.Db_Achats->execute(QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff, TCMD_CodFourn, "
                                                "TCMD_DATCMDE) VALUES (?, ?, ?, ?)"),
                                 {cmde, kAffaire, QStringLiteral("F%1").arg(l % 7), debut.addDays(l / 10)});
        const QString ref = QStringLiteral("REF%1").arg(l);
        c.Db_Achats->execute(
            QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                           "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr, TCMD_DETAIL_PrixUnit, "
                           "TCMD_DETAIL_PCRemise) VALUES (?, ?, ?, ?, 4, ?, ?, ?)"),
            {cmde, l % 10 + 1, ref, QStringLiteral("Fourniture %1").arg(l), l % 3 == 0 ? 4.0 : 2.0,
             l % 9 == 0 ? 0.0 : 35.0 + l % 40, l % 5 == 0 ? 10.0 : 0.0});
        for (int r = 0; r < 1 + l % 2; ++r)
            c.Db_Achats->execute(QStringLiteral("INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, "
                                                "TCMD_DETAIL_BL_RefFourn, TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_Date, "
                                                "TCMD_DETAIL_BL_Qte) VALUES (?, ?, ?, ?, 1)"),
                                 {cmde, ref, QStringLiteral("BL%1-%2").arg(l).arg(r), debut.addDays(l / 10 + 5)});
    }
    // Hours of the job and its units over eight sections and three operations (one with a cost of
    // its own), one row a day each; as many of another job.
    for (int s = 0; s < 8; ++s) {
        c.Db_Planning->execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) "
                                              "VALUES (?, ?, ?)"),
                               {QStringLiteral("S%1").arg(s), QStringLiteral("Section %1").arg(s), 40.0 + s});
        c.Db_Appli->execute(QStringLiteral("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES (?, ?, 6)"),
                            {kAffaire, QStringLiteral("S%1").arg(s)});
    }
    c.Db_Planning->execute(QStringLiteral("INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient) VALUES ('OP1', 55), "
                                          "('OP0', 0)"));
    const QString ops[] = {QStringLiteral("OP0"), QStringLiteral("OP1"), QStringLiteral("OP2")};
    const QString imputations[] = {kAffaire, kAffaire + QStringLiteral("-01"), kAffaire + QStringLiteral("-02"),
                                   QStringLiteral("B0002"), QStringLiteral("B0002-01"), QStringLiteral("B0002-02")};
    int n = 0;
    for (int jour = 0; n < 2 * kHeures; ++jour)
        for (int k = 0; k < 72 && n < 2 * kHeures; ++k, ++n)
            c.Db_Planning->execute(
                QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {debut.addDays(jour), ops[k % 3], imputations[k / 24 + (n < kHeures ? 0 : 3)],
                 QStringLiteral("S%1").arg(k % 8), 0.5 + k % 4});
    tp.commit();
    tc.commit();
    ts.commit();
    ta.commit();
}

// The three grouped queries, every row read.
void GroupedQueries(benchmark::State &state)
{
    famille();
    core::Context &c = core::ctx();
    for (auto _ : state) {
        const auto mag = routing::lignesMagasin(*c.Db_Stock, kAffaire);
        const auto fou = routing::lignesFournitures(*c.Db_Achats, kAffaire, false);
        const auto mdo = routing::lignesMdo(*c.Db_Planning, kAffaire, false);
        state.counters["magasin"] = double(mag.size());
        state.counters["fournitures"] = double(fou.size());
        state.counters["mdo"] = double(mdo.size());
    }
}
BENCHMARK(GroupedQueries)->Unit(benchmark::kMillisecond);

// The window's load and first activation: the three frames, forecasts and totals.
void FirstActivation(benchmark::State &state)
{
    famille();
    core::Context &c = core::ctx();
    for (auto _ : state) {
        state.PauseTiming();
        c.Appel_NumAff = kAffaire;
        c.Appel_QteAff = 2;
        auto window = std::make_unique<routing::FDEPENSE>();
        state.ResumeTiming();
        window->Form_Load();
        window->Form_Activate();
        state.counters["magasin"] = window->DBG_MAG->maxRows();
        state.counters["fournitures"] = window->DBG_FOU->maxRows();
        state.counters["mdo"] = window->DBG_MDO->maxRows();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstActivation)->Unit(benchmark::kMillisecond);

} // namespace
