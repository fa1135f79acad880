// An export of 50,000 rows by a fixed-width definition, beside its peer: the same rows read
// through the saved query and their texts written to a plain file.
//
//   exports_benchmark [--benchmark_filter=...]   (argument 0 SQLite, 1 PostgreSQL)
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/savedqueries.h"
#include "db/tabledefs.h"
#include "exchange/definitions.h"
#include "exchange/engine.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;

QString target(const char *name)
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/') + QLatin1String(name);
}

bool exportsDatabase(benchmark::State &state)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    const auto place = benchdb::database(state, QStringLiteral("exports"), [](db::Database &d) {
        schema::createMissingTables(d, schema::Base::Appli);
        d.tableDefs().createTable(
            {QStringLiteral("TBENCH"),
             {schema::text(QStringLiteral("B_Code"), 12, true), schema::text(QStringLiteral("B_Nom"), 40),
              schema::column(QStringLiteral("B_Montant"), db::FieldType::Double),
              schema::column(QStringLiteral("B_Date"), db::FieldType::Date)},
             {QStringLiteral("B_Code")},
             {}});
        db::Transaction t(d);
        for (int i = 0; i < kRows; ++i)
            d.execute(QStringLiteral("INSERT INTO TBENCH VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')),
                       QStringLiteral("Client %1").arg(i), i * 1.25, QDate(2026, 1, 1).addDays(i % 365)});
        exchange::Definition def;
        def.numDef = 1;
        def.libelle = QStringLiteral("Fixe");
        def.type = QStringLiteral("E");
        def.requete = QStringLiteral("QBENCH");
        def.fichier = target("fixe.txt");
        def.champs = {
            {1, 1, QStringLiteral("$CPT"), {}, 0, QStringLiteral("00000")},
            {1, 6, QStringLiteral("B_Code"), QStringLiteral("C"), 12, {}},
            {1, 18, QStringLiteral("B_Nom"), QStringLiteral("C"), 30, {}},
            {1, 48, QStringLiteral("B_Montant"), QStringLiteral("N"), 0, QStringLiteral("000000000.00")},
            {1, 60, QStringLiteral("B_Date"), QStringLiteral("D"), 0, QStringLiteral("ddmmyyyy")}};
        exchange::Enregistrer_Definition(
            d, def,
            QStringLiteral(
                "SELECT '1' AS CODLIG, B_Code, B_Nom, B_Montant, B_Date FROM TBENCH ORDER BY B_Code"));
        t.commit();
    });
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    return true;
}

void Export(benchmark::State &state)
{
    if (!exportsDatabase(state))
        return;
    for (auto _ : state)
        if (exchange::Executer_Definition(*core::ctx().Db_Appli, 1).isEmpty())
            state.SkipWithError("export failed");
    state.counters["bytes"] = double(QFile(target("fixe.txt")).size());
}
BENCHMARK(Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the saved query's rows read and their texts written as they come.
void ReadAndWrite(benchmark::State &state)
{
    if (!exportsDatabase(state))
        return;
    for (auto _ : state) {
        auto rs = db::openQuery(*core::ctx().Db_Appli, QStringLiteral("QBENCH"), db::OpenMode::ReadOnly);
        QFile f(target("peer.txt"));
        if (!f.open(QIODevice::WriteOnly))
            state.SkipWithError("peer file");
        for (; !rs->eof(); rs->moveNext()) {
            QString line;
            for (int c = 1; c < rs->fieldCount(); ++c)
                line += rs->value(c).toString();
            f.write(line.toLatin1() + "\r\n");
        }
    }
}
BENCHMARK(ReadAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
