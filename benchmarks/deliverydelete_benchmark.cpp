// Deleting one stored line of a note takes about twice the time of its bare stock return, or
// less, and deleting a note of 200 lines, each delivering a job line of its own, takes about twice the
// time of its 200 bare stock returns in one transaction, or less: the note and its lines are read
// once before and once under the transaction's locks, and each line adds to its return only its
// job line's read, delivered sum, reference and update, and its reservation.
//
//   VOLSKAR_TEST_PG=... deliverydelete_benchmark [--benchmark_filter=...]
#include "benchdb.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fblisuppr.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLignes = 200;
const QString kNote = QStringLiteral("BLB000001");
const QString kJob = QStringLiteral("S0001");

QString article(int i)
{
    return QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'));
}

void fillStock(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Stock);
    db::Transaction t(d);
    d.execute(
        QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
        {false, false});
    for (int i = 0; i < kLignes; ++i)
        d.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES, "
                           "TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, "
                           "TARTI_Desactive) VALUES (?, 'Article', 1000, 0, 10, 0, ?, 0, ?, ?)"),
            {article(i), false, false, false});
    t.commit();
}

void fillAppli(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES (?, 'CLI1')"), {kJob});
}

// The note of `n` lines written again, each on a job line delivered 5 of 10 by it alone.
void ecrireNote(int n)
{
    db::Database &d = *core::ctx().Db_Appli;
    db::Transaction t(d);
    d.execute(QStringLiteral("DELETE FROM TBLI_DETAIL"));
    d.execute(QStringLiteral("DELETE FROM TBLI"));
    d.execute(QStringLiteral("DELETE FROM TAFS_DETAIL"));
    d.execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff) VALUES (?, ?, ?)"),
              {kNote, QDate(2026, 12, 1), kJob});
    for (int i = 0; i < n; ++i) {
        d.execute(
            QStringLiteral(
                "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NUMBL) VALUES (?, ?, 10, 0, 5, ?)"),
            {kJob, article(i), kNote});
        d.execute(
            QStringLiteral(
                "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                "TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_FACTURE) VALUES (?, (SELECT "
                "MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL), ?, 5, 12, ?)"),
            {kNote, article(i), false});
    }
    t.commit();
}

bool ouvrir(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(state, QStringLiteral("blsuppr_appli"), fillAppli,
                                              QStringLiteral("blsuppr_stock"), fillStock))
        return false;
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock module did not open");
        return false;
    }
    return true;
}

// The deletion of the whole note, its lines reversed.
void NoteDeletion(benchmark::State &state)
{
    if (!ouvrir(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        ecrireNote(kLignes);
        state.ResumeTiming();
        if (delivery::supprimer_bl(kNote) != delivery::IssueSuppression::Faite) {
            state.SkipWithError("the note was not deleted");
            return;
        }
    }
    state.SetLabel(benchdb::engineName(state));
}

// The stored line of a note of one line taken off it, reversed.
void LineDeletion(benchmark::State &state)
{
    if (!ouvrir(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        ecrireNote(1);
        const qint64 ligne =
            core::ctx()
                .Db_Appli->scalar(QStringLiteral("SELECT MIN(TBLI_DETAIL_NumLig) FROM TBLI_DETAIL"))
                .toLongLong();
        state.ResumeTiming();
        if (delivery::supprimer_lignes_bl(kNote, {ligne}) != delivery::IssueSuppression::Faite) {
            state.SkipWithError("the line was not deleted");
            return;
        }
    }
    state.SetLabel(benchdb::engineName(state));
}

// `n` returns through the stock engine, nothing else, in one transaction.
void retours(benchmark::State &state, int n)
{
    if (!ouvrir(state))
        return;
    core::Context &c = core::ctx();
    for (auto _ : state) {
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        for (int i = 0; i < n; ++i) {
            c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
            c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
            c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
            c.Sortie_CodArt = article(i);
            c.Sortie_Site.clear();
            c.Sortie_Emplacement[0].clear();
            c.Sortie_Emplacement[1].clear();
            c.Sortie_Date = QDate::currentDate();
            c.Sortie_Imp1 = kNote;
            c.Sortie_Imp2 = QStringLiteral("CLI1");
            c.Sortie_Nature.clear();
            c.Sortie_PU = 12;
            c.Sortie_Qte = -5;
            c.Sortie_QteDisp = 0;
            c.Sortie_MajInv = false;
            if (!stock::ST_OUTO()) {
                state.SkipWithError("a return was refused");
                return;
            }
        }
        t.commit();
    }
    state.SetLabel(benchdb::engineName(state));
}

void BareReturns(benchmark::State &state)
{
    retours(state, kLignes);
}

void BareReturn(benchmark::State &state)
{
    retours(state, 1);
}

} // namespace

BENCHMARK(NoteDeletion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReturns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LineDeletion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
