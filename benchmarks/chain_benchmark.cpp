// The office chain of a custom job, from the customer to the month's compared expenses, walked
// 100 times in one family through the program's windows as the chain test walks it (tests/chain),
// without LibreOffice, the mail and the documents they make (the down payment's, the invoice's and
// the credit note's), without the figures' checks and pdftotext; the reports printed to PDF and
// the pre-invoice's preview stay, as the windows make them. Nothing in it should slow down with
// the history the earlier walks leave (their customers, jobs, stock movements, orders, hours,
// pre-invoices, invoices and credit notes). Each walk has its own customer, quote and job. The
// counters give the first walk, the hundredth, and the medians of the first and last ten, in ms,
// and the widgets alive after the first walk and the last; each step's medians go to stderr.
// Offscreen (the chain test runs the same walk under Xvfb). Argument 0 runs on SQLite, 1 with
// the module databases on the PostgreSQL test server (VOLSKAR_TEST_PG; skipped without it).
//
//   [VOLSKAR_CHAIN_TOURS=n] chain_benchmark [--benchmark_filter=...]
#include "chainwalk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// VOLSKAR_CHAIN_TOURS walks fewer (or more) for a quick look.
const int kTours = qEnvironmentVariableIsSet("VOLSKAR_CHAIN_TOURS") ? std::max(10, qEnvironmentVariableIntValue("VOLSKAR_CHAIN_TOURS")) : 100;

// The chain's walk driven by the benchmark rather than by a test.
class Marche : public Chain
{
public:
    void TestBody() override {}
    bool demarrerSans(db::Engine engine)
    {
        m_controles = false;
        m_avecDocuments = false;
        m_tours = kTours;
        demarrer(engine);
        return !HasFailure();
    }
    // One walk, its own customer, quote and job; false when a step failed.
    bool tour(int n)
    {
        m_tour = n;
        etapes();
        fermerFenetres();
        return !HasFailure();
    }
    void finir() { TearDown(); }
    using Chain::m_apresEtape;
};

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Walks(benchmark::State &state)
{
    const auto engine = state.range(0) == 0 ? db::Engine::SQLite : db::Engine::PostgreSQL;
    if (engine == db::Engine::PostgreSQL && testsupport::pgFolder().isEmpty()) {
        state.SkipWithError("VOLSKAR_TEST_PG is not set");
        return;
    }
    for (auto _ : state) {
        Marche marche;
        if (!marche.demarrerSans(engine)) {
            state.SkipWithError("the run did not start");
            marche.finir();
            return;
        }
        std::vector<double> ms;
        double total = 0;
        // Each step's time in each walk, by its name, in the order of the steps.
        std::vector<std::pair<std::string, std::vector<double>>> etapes;
        QElapsedTimer t, etape;
        double widgets1 = 0, widgetsN = 0;
        marche.m_apresEtape = [&](const char *nom) {
            auto it = std::find_if(etapes.begin(), etapes.end(), [nom](const auto &e) { return e.first == nom; });
            if (it == etapes.end())
                it = etapes.insert(etapes.end(), {nom, {}});
            it->second.push_back(etape.nsecsElapsed() / 1e6);
            etape.start();
        };
        for (int n = 0; n < kTours; ++n) {
            t.start();
            etape.start();
            const bool ok = marche.tour(n);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // The widgets alive once the walk's windows are closed: the first walk's and the last's.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            (n == 0 ? widgets1 : widgetsN) = double(QApplication::allWidgets().size());
            total += ms.back();
            if (!ok) {
                state.SkipWithError(("walk " + std::to_string(n + 1) + " failed").c_str());
                marche.finir();
                return;
            }
        }
        marche.finir();
        state.SetIterationTime(total / 1000);
        state.counters["first"] = ms.front();
        state.counters["hundredth"] = ms.back();
        state.counters["first10"] = mediane({ms.begin(), ms.begin() + 10});
        state.counters["last10"] = mediane({ms.end() - 10, ms.end()});
        state.counters["ratio"] = ms.back() / ms.front();
        state.counters["ratio10"] = mediane({ms.end() - 10, ms.end()}) / mediane({ms.begin(), ms.begin() + 10});
        // Each step: the medians of its first and last ten walks, in ms.
        for (const auto &[nom, v] : etapes)
            if (v.size() >= 20)
                std::fprintf(stderr, "%-24s first10 %8.1f  last10 %8.1f  x%.2f\n", nom.c_str(),
                             mediane({v.begin(), v.begin() + 10}), mediane({v.end() - 10, v.end()}),
                             mediane({v.end() - 10, v.end()}) / mediane({v.begin(), v.begin() + 10}));
        state.counters["widgets1"] = widgets1;
        state.counters["widgetsN"] = widgetsN;
    }
}
BENCHMARK(Walks)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
