// The batch panel of the invoice list lists a customer's 5,000 invoices (half of them edited,
// among 20,000 of other customers) within about twice the time of its query read whole plus one
// document look-up (ui::Rech_Doc) per row: the rule alone, and the panel's Actualiser filling its
// grid.
//
//   editionmult_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datacombo.h"
#include "forms/spreadgrid.h"
#include "receivables/editionmult.h"
#include "receivables/flstfact.h"
#include "schema/catalogue.h"
#include "ui/documents.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kClient = 5000;
constexpr int kAutres = 20000;

void invoicesFolder()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Profil_Courant = QStringLiteral("*");
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    d.execute(
        QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('GROS', 'Gros'), ('AUTRE', 'Autre')"));
    db::Transaction t(d);
    for (int i = 0; i < kClient + kAutres; ++i) {
        const bool gros = i % 5 == 0;
        const QString numero = QStringLiteral("2%1").arg(i, 8, 10, QLatin1Char('0'));
        d.execute(
            QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                           "TFAC_MtTVA, TFAC_NumAff, TFAC_TypAff) VALUES (?, ?, ?, ?, 0, 'A0001', 'SPE')"),
            {numero, gros ? QStringLiteral("GROS") : QStringLiteral("AUTRE"),
             QDate(2015, 1, 1).addDays(i % 3650), 100.0 + i % 900});
        // Half the customer's invoices edited: a small file is enough to be found.
        if (gros && i % 10 == 0) {
            QFile f(folder + numero.right(7) + QStringLiteral(".FAC"));
            if (f.open(QIODevice::WriteOnly))
                f.write("FAC");
        }
    }
    t.commit();
    ui::Init_Repert_Doc(folder, "VOLSKAR");
}

// The query read whole and one document look-up per row.
void QueryAndLookUps(benchmark::State &state)
{
    invoicesFolder();
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = d.openRecordset(QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT, "
                                                 "TFAC_CodCli FROM TFAC WHERE TFAC_CodCli = ? "
                                                 "ORDER BY TFAC_DatFact DESC"),
                                  {QStringLiteral("GROS")}, db::OpenMode::ReadOnly);
        int rows = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            benchmark::DoNotOptimize(
                ui::Rech_Doc(core::Rep_Fichiers_Appli(),
                             rs->text(QStringLiteral("TFAC_NumFact")).right(7) + QStringLiteral(".FAC")));
        }
        state.counters["rows"] = rows;
    }
}
BENCHMARK(QueryAndLookUps)->Unit(benchmark::kMillisecond);

// The rule: the customer's invoices whose document exists.
void ListeEditionMult(benchmark::State &state)
{
    invoicesFolder();
    for (auto _ : state) {
        const auto liste =
            receivables::Liste_Edition_Mult(*core::ctx().Db_Appli, QStringLiteral("GROS"), {}, {});
        state.counters["listed"] = double(liste.size());
    }
}
BENCHMARK(ListeEditionMult)->Unit(benchmark::kMillisecond);

// The panel's Actualiser in a loaded window: the rule and the grid filled.
void Actualiser(benchmark::State &state)
{
    invoicesFolder();
    receivables::FLSTFACT window;
    window.Form_Load();
    window.Cmd_Editer_Mult_Click();
    window.DBC_Codcli_Mult->setCurrentText(QStringLiteral("GROS"));
    for (auto _ : state) {
        window.CMD_Selection_Click();
        state.counters["rows"] = window.DBG_ImprMult->maxRows();
    }
}
BENCHMARK(Actualiser)->Unit(benchmark::kMillisecond);

} // namespace
