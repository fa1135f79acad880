// Eight processes saving new delivery notes at once (25 each, one line), each note taking its
// yearly number in the transaction of its save, beside eight processes taking a bare locked
// increment of the same counter and writing one note row per number, both on the stock
// connection with the program's database attached; the time runs from the moment every process
// is connected and ready, and each iteration checks that the notes written are exactly the
// numbers handed out. A new note of 200 lines saved (its number, 200 exits, the note and its
// lines in one transaction) beside 200 bare exits through the stock engine in one transaction.
// Argument 0 is SQLite, 1 PostgreSQL (when VOLSKAR_TEST_PG names a server database).
//
//   fblienreg_benchmark [--benchmark_filter=...]
#include "benchdb.h"
#include "postes.h"

#include "core/context.h"
#include "db/database.h"
#include "delivery/enregistrementbl.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int Processus = 8, ParProcessus = 25, Lignes = 200;
const QString Job = QStringLiteral("S0001");

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    stock.execute(
        QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
        {false, false});
    db::Transaction t(stock);
    const QString article = QStringLiteral(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, "
        "TARTI_COEFFRG, TARTI_UNST_LIB, TARTI_stkneg, TARTI_GESTLOTS) VALUES (?, 'Article', 'M', 1000000000, "
        "0, "
        "6, 0, 'U', ?, ?)");
    stock.execute(article, {QStringLiteral("BL-W"), true, false});
    for (int i = 0; i < Lignes; ++i)
        stock.execute(article, {QStringLiteral("BN-%1").arg(i, 3, 10, QLatin1Char('0')), true, false});
    t.commit();
}

void fillAppli(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    appli.execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourBL) VALUES "
                                 "('2026', 'K', 0)"));
    appli.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES (?, 'CLI1')"), {Job});
}

void huitPostes(benchmark::State &state, bool brut)
{
    const auto stock = benchdb::database(state, QStringLiteral("blnumstock"), fillStock);
    const auto appli =
        stock ? benchdb::database(state, QStringLiteral("blnumappli"), fillAppli) : std::nullopt;
    if (!appli)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto d = db::Database::open(appli->folder, appli->file);
            d->execute(QStringLiteral("DELETE FROM TBLI_DETAIL"));
            d->execute(QStringLiteral("DELETE FROM TBLI"));
            d->execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourBL = 0"));
        }
        QList<QStringList> arguments;
        for (int i = 0; i < Processus; ++i) {
            arguments.append(
                {stock->folder, stock->file, appli->folder, appli->file, Job, QString::number(ParProcessus)});
            if (brut)
                arguments.last().append(QStringLiteral("brut"));
        }
        postes::Postes postes = postes::demarrer(QStringLiteral(FBLIENREG_WORKER), arguments,
                                                 QStringLiteral("FBLIENREG_WORKER_SIGNAL"));
        state.ResumeTiming();
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        auto d = db::Database::open(appli->folder, appli->file);
        if (d->scalar(QStringLiteral("SELECT COUNT(DISTINCT TBLI_NumBL) FROM TBLI")).toInt() !=
                Processus * ParProcessus ||
            d->scalar(QStringLiteral("SELECT TSEQ_NumCourBL FROM TSEQ")).toInt() != Processus * ParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * ParProcessus);
    state.SetLabel(benchdb::engineName(state));
}

void EightProcessesSaveNewNotes(benchmark::State &state)
{
    huitPostes(state, false);
}
void EightProcessesBareIncrementAndInsert(benchmark::State &state)
{
    huitPostes(state, true);
}

// The run's context on the benchmark's program and stock databases, the stock engine open.
bool ouvrir(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(state, QStringLiteral("bllignesappli"), fillAppli,
                                              QStringLiteral("bllignesstock"), fillStock))
        return false;
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock engine did not open");
        return false;
    }
    core::ctx().MultiSites = false;
    return true;
}

QString code(int i)
{
    return QStringLiteral("BN-%1").arg(i, 3, 10, QLatin1Char('0'));
}

void SaveANew200LineNote(benchmark::State &state)
{
    if (!ouvrir(state))
        return;
    delivery::NoteBL note;
    note.creation = true;
    note.numAff = Job;
    note.entete = {{QStringLiteral("TBLI_NomClient"), QStringLiteral("Client")}};
    for (int i = 0; i < Lignes; ++i) {
        delivery::LigneBL l;
        l.row = i + 1;
        l.codArt = code(i);
        l.qte = 1;
        l.punit = 10;
        l.champs = {{QStringLiteral("TBLI_DETAIL_LibArt"), QStringLiteral("Article")}};
        note.lignes.append(l);
    }
    delivery::OptionsBL options;
    options.jour = QDate(2026, 6, 15);
    for (auto _ : state) {
        if (delivery::enregistrerBL(note, options).issue != delivery::IssueBL::Enregistree) {
            state.SkipWithError("the note was not saved");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Lignes);
    state.SetLabel(benchdb::engineName(state));
}

void TwoHundredBareExits(benchmark::State &state)
{
    if (!ouvrir(state))
        return;
    core::Context &c = core::ctx();
    for (auto _ : state) {
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        for (int i = 0; i < Lignes; ++i) {
            c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
            c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
            c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
            c.Sortie_CodArt = code(i);
            c.Sortie_Qte = 1;
            c.Sortie_Date = QDate(2026, 6, 15);
            c.Sortie_Imp1 = QStringLiteral("BLK000000");
            c.Sortie_Imp2 = QStringLiteral("CLI1");
            c.Sortie_Nature.clear();
            c.Sortie_Site.clear();
            c.Sortie_Emplacement[0].clear();
            c.Sortie_Emplacement[1].clear();
            c.Sortie_MajInv = false;
            c.Sortie_PU = 10;
            if (!stock::ST_OUTO()) {
                state.SkipWithError("an exit was refused");
                return;
            }
        }
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * Lignes);
    state.SetLabel(benchdb::engineName(state));
}

} // namespace

BENCHMARK(EightProcessesSaveNewNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EightProcessesBareIncrementAndInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveANew200LineNote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TwoHundredBareExits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
