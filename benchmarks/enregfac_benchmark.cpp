// Eight processes saving whole custom-job invoices at once, four in sequence 1 and four in
// sequence 2: every other one the take-over of a pre-invoice (renamed with its two lines, its two
// units linked, the job invoiced with its history row, the fee), the others a new row for a job
// with its units and history; beside eight processes saving a bare numbered row each
// (Enregistrer_Numero_Facture and one insert). SQLite always; PostgreSQL too when VOLSKAR_TEST_PG
// names a server database. Argument 0 is SQLite, 1 PostgreSQL. The time runs from the moment
// every process is connected and ready; the jobs and pre-invoices are made before.
#include "db/database.h"
#include "postes.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int ParProcessus = 50;
constexpr int Processus = 8;
const QDate Jour(2026, 6, 15);

struct Fixture {
    QTemporaryDir dir;
    QString folder, file;
    bool pg = false;
    ~Fixture()
    {
        if (pg)
            db::Database::open(folder, file)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(file));
    }
};
std::unique_ptr<Fixture> fixtures[2];

Fixture *fixture(int engine)
{
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            f->file = QStringLiteral("VOLSKAR.db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            f->file = QStringLiteral("bench_enr_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        auto d = db::Database::create(f->folder, f->file);
        schema::createMissingTables(*d, schema::Base::Appli);
        d->execute(QStringLiteral("INSERT INTO TVERROU_FAC (TVERROU_FAC_Cle, TVERROU_FAC_Compteur) VALUES (1, 0)"));
        fixtures[engine] = std::move(f);
    }
    return fixtures[engine].get();
}

// The jobs of every workstation, the odd ones with a pre-invoice of two lines on both units.
void preparer(db::Database &d)
{
    db::Transaction t(d);
    for (const char *table : {"TFAC", "TFAC_DETAIL", "TAFF", "TAFF_DETAIL", "TAFF_ETAT"})
        d.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    for (int p = 0; p < Processus; ++p) {
        for (int i = 0; i < ParProcessus; ++i) {
            const QString numAff = QStringLiteral("P%1-%2").arg(p).arg(i, 2, 10, QLatin1Char('0'));
            const QString pf = i % 2 ? QStringLiteral("PF-") + numAff : QString();
            d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_Qte) "
                                     "VALUES (?, 'V', 'CLI', 2)"),
                      {numAff});
            for (int u = 1; u <= 2; ++u)
                d.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                         "TAFF_DETAIL_NumFact) VALUES (?, ?, ?)"),
                          {numAff, u, pf});
            if (pf.isEmpty())
                continue;
            d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, "
                                     "TFAC_TypAff, TFAC_MtHT) VALUES (?, ?, 'CLI', ?, 'SPE', 100)"),
                      {pf, numAff, Jour});
            for (int l = 1; l <= 2; ++l)
                d.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                         "TFAC_DETAIL_Qte) VALUES (?, ?, 1)"),
                          {pf, l});
        }
    }
    t.commit();
}

void huitPostes(benchmark::State &state, bool entieres)
{
    Fixture *f = fixture(int(state.range(0)));
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        preparer(*db::Database::open(f->folder, f->file));
        QList<QStringList> arguments;
        for (int i = 0; i < Processus; ++i) {
            arguments.append({f->folder, f->file, QString::number(ParProcessus), QString::number(1 + i % 2),
                              Jour.toString(Qt::ISODate)});
            if (entieres)
                arguments.last().append(QStringLiteral("P%1").arg(i));
        }
        postes::Postes postes =
            entieres ? postes::demarrer(QStringLiteral(ENREGFAC_WORKER), arguments, QStringLiteral("ENREGFAC_WORKER_SIGNAL"))
                     : postes::demarrer(QStringLiteral(INVOICING_WORKER), arguments,
                                        QStringLiteral("INVOICING_WORKER_SIGNAL"));
        state.ResumeTiming();
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        auto d = db::Database::open(f->folder, f->file);
        if (d->scalar(QStringLiteral("SELECT COUNT(DISTINCT TFAC_NumFact) FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%'"))
                .toInt() != Processus * ParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * ParProcessus);
}

void EightProcessesSaveWholeInvoices(benchmark::State &state)
{
    huitPostes(state, true);
}
void EightProcessesSaveANumberedRow(benchmark::State &state)
{
    huitPostes(state, false);
}

BENCHMARK(EightProcessesSaveWholeInvoices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(EightProcessesSaveANumberedRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures[0].reset();
    fixtures[1].reset();
    return 0;
}
