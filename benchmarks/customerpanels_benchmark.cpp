// The invoice panel of the customer record, for a customer with 10,000 invoices, opens within
// about twice the time of its first-screen query plus the outstanding computation it shows: it
// reads the list as it is scrolled, never the whole of it.
//
//   customerpanels_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "customers/fclivsk.h"
#include "customers/grillefactures.h"
#include "customers/panneaux.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/acomptes.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 10000;
constexpr int kFirstScreen = 64;
const QString kCustomer = QStringLiteral("GROS");

void invoicesDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    c.Db_Appli = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("VOLSKAR.db"));
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    d.execute(QStringLiteral("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) "
                             "VALUES ('30F', '30 jours FDM', 30, 1, 10)"));
    for (const QString &code : {QStringLiteral("AVANT"), kCustomer, QStringLiteral("ZAPRES")})
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)"), {code, code});
    const QDate first(2015, 1, 1);
    for (int i = 0; i < kInvoices; ++i)
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                                 "TFAC_condpaie, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, "
                                 "TFAC_FRAISFAC, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff) "
                                 "VALUES (?, ?, ?, ?, '30F', ?, ?, 10, ?, 5, '1', ?, ?)"),
                  {QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')), kCustomer, first.addDays(i % 3650),
                   i % 4 == 0 ? QStringLiteral("TRT") : QStringLiteral("CHQ"), 100.0 + i % 900,
                   20.0 + i % 180, i % 2 ? QStringLiteral("1") : QStringLiteral("2"), i % 5 ? 0.0 : 138.0,
                   QStringLiteral("A%1").arg(i % 9999, 4, 10, QLatin1Char('0'))});
    transaction.commit();
    c.Rs_TCLI = d.openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    c.Rs_TTVA = d.openTable(QStringLiteral("TTVA"));
    c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    c.Profil_Courant = QStringLiteral("*");
}

// The panel's first-screen query, one screen of rows read, and the outstanding computation.
void FirstScreenAndOutstanding(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs =
            database.openRecordset(customers::requeteFacturesClient(), {kCustomer}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
        double encours = 0, echu = 0;
        benchmark::DoNotOptimize(reference::Calcul_Encours_Cli(kCustomer, encours, echu));
    }
}
BENCHMARK(FirstScreenAndOutstanding)->Unit(benchmark::kMillisecond);

// The click that opens the panel on the customer shown: the list read, its first rows computed,
// the count and the totals.
void PanelOpens(benchmark::State &state)
{
    invoicesDatabase();
    customers::FCLIVSK window;
    window.Form_Load();
    core::ctx().Appel_CodeCli = kCustomer;
    core::ctx().Appel_Externe = true;
    window.Form_Activate();
    for (auto _ : state) {
        window.CMD_ListeFact_Click();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_ListeFact->maxRows();
        window.CMD_FermerListeFact_Click();
        state.ResumeTiming();
    }
}
BENCHMARK(PanelOpens)->Unit(benchmark::kMillisecond);

} // namespace
