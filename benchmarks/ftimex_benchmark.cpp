// FTIMEX opened on 500 definitions of 8 fields each (20 saved queries between them) and stepped
// from the first to the last, each step showing the definition's fields, its query's text and its
// columns; beside its peer: the same rows, fields and query texts read alone, as the window shows
// them.
//
//   ftimex_benchmark [--benchmark_filter=...]   (argument 0 SQLite, 1 PostgreSQL)
#include "core/context.h"
#include "db/database.h"
#include "db/savedqueries.h"
#include "exchange/definitions.h"
#include "exchange/ftimex.h"
#include "forms/recordcontrol.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDefinitions = 500;
constexpr int kQueries = 20;

bool ftimexDatabase(benchmark::State &state)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    const auto place = benchdb::database(state, QStringLiteral("ftimex"), [](db::Database &d) {
        schema::createMissingTables(d, schema::Base::Appli);
        db::Transaction t(d);
        for (int q = 0; q < kQueries; ++q)
            db::createQuery(d, QStringLiteral("QBENCH%1").arg(q),
                            QStringLiteral("SELECT '1' AS CODLIG, TCLI_Code, TCLI_RS, TCLI_ADR1, TCLI_CODP, "
                                           "TCLI_DatMaj FROM TCLI ORDER BY TCLI_Code"));
        for (int i = 1; i <= kDefinitions; ++i) {
            exchange::Definition def;
            def.numDef = qint16(i);
            def.libelle = QStringLiteral("Définition %1").arg(i, 4, 10, QLatin1Char('0'));
            def.type = QStringLiteral("E");
            def.separateur = QStringLiteral(";");
            def.requete = QStringLiteral("QBENCH%1").arg(i % kQueries);
            def.fichier = QStringLiteral("export/F%1.TXT").arg(i);
            for (int f = 0; f < 8; ++f)
                def.champs.append({1,
                                   f + 1,
                                   f % 2 ? QStringLiteral("TCLI_RS") : QStringLiteral("TCLI_Code"),
                                   QStringLiteral("C"),
                                   0,
                                   {}});
            exchange::Enregistrer_Definition(d, def);
        }
        t.commit();
    });
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    return true;
}

void OpenAndStep(benchmark::State &state)
{
    if (!ftimexDatabase(state))
        return;
    for (auto _ : state) {
        exchange::FTIMEX w;
        w.Form_Load();
        int vues = 1;
        while (w.DBD_TIMEX->moveNext())
            ++vues;
        if (vues != kDefinitions)
            state.SkipWithError("not every definition shown");
    }
}
BENCHMARK(OpenAndStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the definitions by label, and for each its fields, its query's text and its columns.
void ReadAlone(benchmark::State &state)
{
    if (!ftimexDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        const db::ResultRows defs =
            d.readRows(QStringLiteral("SELECT TIMEX_NumDef, TIMEX_Requete FROM TIMEX ORDER BY TIMEX_LibDef"));
        qsizetype lus = 0;
        for (int i = 0; i < defs.size(); ++i) {
            lus += d.readRows(
                        QStringLiteral("SELECT * FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = ? ORDER BY "
                                       "TIMEX_DETAIL_NumDef, TIMEX_DETAIL_NumEnreg, TIMEX_DETAIL_PosDebut"),
                        {defs.value(i, 0)})
                       .size();
            lus += db::querySql(d, defs.value(i, 1).toString()).size();
            lus += db::queryColumns(d, defs.value(i, 1).toString()).size();
        }
        benchmark::DoNotOptimize(lus);
    }
}
BENCHMARK(ReadAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
