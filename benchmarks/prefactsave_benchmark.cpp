// Saving a shown pre-invoice of 200 lines (`FPREFACT::enregistrer`: the header, the lines in one
// transaction, the list read again and the saved row found and shown) beside 1 and beside 20,000
// other pre-invoices: the two within a small factor of each other when the list is read again
// from the saved row on, the rows before it counted afterwards from the event loop (also timed,
// `SaveBesideOthersCounted`). The saved pre-invoice is the list's last row (numbers listed highest
// first); the demo family holds the rest. SQLite.
//
//   prefactsave_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "demo/demo.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "preinvoice/fprefact.h"
#include "reference/codetables.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int kLignes = 200;
const QString kNumero = QStringLiteral("PF-A00001");

struct Fixture {
    explicit Fixture(int autres)
    {
        QString error;
        if (!demo::creerFamilleDemo(dir.path() + QStringLiteral("/fam"), &error))
            qFatal("demo family: %s", qPrintable(error));
        auto c = std::make_unique<core::Context>();
        c->Rep_Courant = dir.path() + QStringLiteral("/fam/VOLSKAR/");
        core::setContext(std::move(c));
        core::Init_Path();
        if (!core::Ouverture_Bases())
            qFatal("the family's databases did not open");
        core::Context &ctx = core::ctx();
        db::Database &appli = *ctx.Db_Appli;
        {
            db::Transaction t(appli);
            const QString job =
                QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_CodCli) "
                               "VALUES (?, 'P', 1, 'TRANS02')");
            const QString fac = QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, "
                                               "TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_MtTVA, "
                                               "TFAC_CodTVA, TFAC_ModRegl, TFAC_CondPaie) VALUES (?, ?, "
                                               "'TRANS02', ?, 0, 0, '1', 'CHQ', 'CPT')");
            appli.execute(job, {QStringLiteral("A00001")});
            appli.execute(fac, {kNumero, QStringLiteral("A00001"), double(kLignes) * 10});
            for (int i = 0; i < autres; ++i) {
                const QString num = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
                appli.execute(job, {num});
                appli.execute(fac, {QString(QStringLiteral("PF-") + num), num, 1000.0 + i % 700});
            }
            for (int i = 0; i < kLignes; ++i)
                appli.execute(
                    QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                   "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, "
                                   "TFAC_DETAIL_Qte, TFAC_DETAIL_PrixRevUnitHT, "
                                   "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA) "
                                   "VALUES (?, ?, 'F', ?, 'Fourniture', 1, 8, 10, '1')"),
                    {kNumero, i + 1, QStringLiteral("C%1").arg(i)});
            t.commit();
        }
        ctx.Rs_TTVA = appli.openTable(QStringLiteral("TTVA"));
        ctx.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
        ctx.Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ctx.ParamG_CODTVA = QStringLiteral("1");
        ctx.ParamG_IMPUTCLI = QStringLiteral("706000");
        ctx.ParamG_IMPUTPORT = QStringLiteral("706000");
        band = std::make_unique<core::MENUVSKR>();
        w = std::make_unique<preinvoice::FPREFACT>();
        w->Form_Load();
        w->Form_Activate();
        // The pre-invoice shown on the sheet, its lines read.
        w->DBD_FAC->moveLast();
        w->SST_Onglet->setTab(1);
        w->init_detail_fiche();
        for (int r = 1; r <= w->DBG_Detail->maxRows(); ++r)
            benchmark::DoNotOptimize(w->DBG_Detail->cellText(r, 1));
        forms::testing::reset();
    }
    ~Fixture()
    {
        w.reset();
        band.reset();
        core::ctx().closeAllDatabases();
        core::setContext(nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<preinvoice::FPREFACT> w;
};

std::unique_ptr<Fixture> fixture;
int fixtureArg = -1;

Fixture &fixtureFor(int autres)
{
    if (fixtureArg != autres) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(autres);
        fixtureArg = autres;
    }
    return *fixture;
}

// `counted`: the events processed after each save until the list has counted the rows before the
// saved one (read from it on, they are counted from the event loop).
void save(benchmark::State &state, bool counted)
{
    Fixture &f = fixtureFor(int(state.range(0)));
    preinvoice::FPREFACT &w = *f.w;
    if (w.DBD_FAC->value(QStringLiteral("TFAC_NumFact")).toString() != kNumero ||
        w.DBG_Detail->maxRows() != kLignes) {
        state.SkipWithError("the pre-invoice is not shown");
        return;
    }
    for (auto _ : state) {
        w.DBG_Detail->setChangeMade(true);
        if (!w.enregistrer()) {
            state.SkipWithError(QString(QStringLiteral("not saved: ") +
                                        forms::testing::shownMessages().join(QStringLiteral(" | ")))
                                    .toStdString()
                                    .c_str());
            return;
        }
        for (int i = 0; counted && i < 1000 && w.DBD_FAC->recordset()->headPending(); ++i)
            QCoreApplication::processEvents();
    }
    if (w.DBD_FAC->value(QStringLiteral("TFAC_NumFact")).toString() != kNumero ||
        w.DBG_Detail->maxRows() != kLignes)
        state.SkipWithError("another row shown after the save");
    state.counters["rows"] = double(w.DBD_FAC->recordset()->countRecords());
}

void SaveBesideOthers(benchmark::State &state)
{
    save(state, false);
}
BENCHMARK(SaveBesideOthers)->Arg(1)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SaveBesideOthersCounted(benchmark::State &state)
{
    save(state, true);
}
BENCHMARK(SaveBesideOthersCounted)->Arg(1)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
