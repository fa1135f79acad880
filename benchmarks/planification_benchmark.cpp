// The opening of a job's workshop planning on SQLite: a routing of 20 lines over four years of
// working days against 200,000 THEU rows of other jobs. Ouverture is what the panel does once
// the calendar is extended: the working days, the sections, the open load in one grouped read,
// the rows built and filled into the grid with their colours. Reference is the grouped load
// query alone plus the same rows filled into a bare grid. Ouverture is meant to stay within
// twice Reference.
#include "db/database.h"
#include "db/recordset.h"
#include "forms/spreadgrid.h"
#include "routing/faffgam.h"
#include "routing/planification.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Lignes = 20;
constexpr int Heures = 200000;
const QDate Debut(2030, 1, 1);

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> planning;
    QList<routing::LignePlanifGamme> gamme;

    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        planning = db::Database::create(folder, QStringLiteral("planning.db"));
        schema::createMissingTables(*planning, schema::Base::Planning);
        db::Transaction t(*planning);
        QList<QDate> jours;
        for (QDate d = Debut; d < Debut.addYears(4); d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            jours.append(d);
            planning->execute(QStringLiteral("INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES (?, 'j', ?)"),
                              {d, d.dayOfWeek() == 5 ? 0.8 : 1.0});
        }
        for (int s = 0; s < Lignes; ++s) {
            const QString code = QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
            planning->execute(
                QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_Capa) VALUES (?, ?, 7)"),
                {code, QStringLiteral("Section %1").arg(s)});
            gamme.append({code, 10.0 + s, s % 5 == 4});
        }
        for (int i = 0; i < Heures; ++i)
            planning->execute(
                QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, "
                               "THEU_Cloture) VALUES (?, ?, ?, ?, 2, ?)"),
                {jours.at(i % jours.size()), QStringLiteral("OP%1").arg(i / (jours.size() * Lignes)),
                 QStringLiteral("B%1").arg(i % 997, 4, 10, QLatin1Char('0')),
                 QStringLiteral("S%1").arg((i / 7) % Lignes, 2, 10, QLatin1Char('0')), i % 10 == 0});
        t.commit();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

forms::SpreadGrid *grille()
{
    auto *g = new forms::SpreadGrid;
    g->setMaxCols(routing::PL_NB_COLONNES);
    for (int c : {routing::PL_DISPO, routing::PL_AFFECTE}) {
        g->setColumnCellType(c, forms::CellType::Float);
        g->setColumnNumber(c, 2, -1e8, 1e8);
    }
    return g;
}

void Ouverture(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<forms::SpreadGrid> g(grille());
    for (auto _ : state) {
        const QList<routing::JourOuvre> jours = routing::joursOuvres(*f.planning, Debut);
        const QList<routing::LignePlanif> lignes =
            routing::lignesPlanif(jours, f.gamme, routing::sectionsPlanif(*f.planning),
                                  routing::chargeOuverte(*f.planning, jours.first().date, jours.last().date,
                                                         QStringLiteral("A0001")));
        routing::remplirGrillePlanif(g.get(), lignes);
        benchmark::DoNotOptimize(g->maxRows());
    }
}
BENCHMARK(Ouverture)->Unit(benchmark::kMillisecond);

void Reference(benchmark::State &state)
{
    Fixture &f = fixture();
    std::unique_ptr<forms::SpreadGrid> g(grille());
    const QList<routing::JourOuvre> jours = routing::joursOuvres(*f.planning, Debut);
    for (auto _ : state) {
        auto rs = f.planning->openRecordset(
            QStringLiteral("SELECT THEU_CODSEC, THEU_DATE, SUM(THEU_NbrHPlan) AS charge FROM THEU "
                           "WHERE THEU_DATE >= ? AND THEU_DATE <= ? AND THEU_Cloture = ? "
                           "GROUP BY THEU_CODSEC, THEU_DATE"),
            {jours.first().date, jours.last().date, false}, db::OpenMode::ReadOnly);
        double total = 0;
        for (; !rs->eof(); rs->moveNext())
            total += rs->toDouble(QStringLiteral("charge"));
        benchmark::DoNotOptimize(total);
        g->setMaxRows(0);
        g->setMaxRows(int(jours.size() * Lignes));
        int r = 0;
        for (const routing::JourOuvre &j : jours)
            for (int l = 0; l < Lignes; ++l) {
                ++r;
                if (l == 0)
                    g->setCellText(r, routing::PL_DATE, j.date.toString(QStringLiteral("dd/MM/yyyy")));
                g->setCellText(r, routing::PL_SECTION, f.gamme.at(l).section);
                g->setCellValue(r, routing::PL_DISPO, 7.0);
                g->setCellValue(r, routing::PL_AFFECTE, 0.0);
            }
        benchmark::DoNotOptimize(g->maxRows());
    }
}
BENCHMARK(Reference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
