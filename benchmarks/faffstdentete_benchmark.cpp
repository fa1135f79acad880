// A customer code not found among 50,000 customers opens the standard-job window's customer
// list, positioned on the first code after it, within about twice the time of the list's
// first-screen query.
//
//   faffstdentete_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/recordcontrol.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdentete.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 50000;
constexpr int kFirstScreen = 64;
const QString kListe = QStringLiteral("select TCLI_CODE, TCLI_RS, TCLI_CODP, TCLI_VILLE, TCLI_PCREMISE, "
                                      "TCLI_VALIDE from TCLI order by TCLI_CODE");
// Between C24999 and C25000: the list opens in its middle.
const QString kTyped = QStringLiteral("C24999X");

void customersDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    for (int i = 0; i < kCustomers; ++i)
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_CodP, TCLI_Ville, TCLI_PCRemise, "
                                 "TCLI_Valide) VALUES (?, ?, '35000', 'Rennes', 0, ?)"),
                  {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i), true});
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_DatCrea) VALUES ('S0001', "
                             "'C00001', ?)"),
              {QDate(2025, 1, 6)});
    transaction.commit();
    c.Rs_TCLI = d.openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    c.Profil_Courant = QStringLiteral("*");
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    customersDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(kListe, {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The code not found: the exact seek, then the list read afresh and positioned after the code.
void CodeNotFoundOpensTheList(benchmark::State &state)
{
    customersDatabase();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    for (auto _ : state) {
        state.PauseTiming();
        window.DBD_CLI->close();
        window.Entete->FRM_CLI->hide();
        window.CTX_TAFF_CodCli->setText(kTyped);
        state.ResumeTiming();
        window.RECH_CLI(0);
        benchmark::DoNotOptimize(window.DBD_CLI->value(QStringLiteral("TCLI_CODE")));
    }
    state.counters["found"] = window.DBD_CLI->value(QStringLiteral("TCLI_CODE")).toString() == "C25000";
}
BENCHMARK(CodeNotFoundOpensTheList)->Unit(benchmark::kMillisecond);

} // namespace
