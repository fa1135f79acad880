// The read-back of a 5,000-row calculation sheet into a job, against the workbook layer's plain
// read of the sheet's used range: both open the file, the read-back then finds its columns, its
// boxes, each row's mark and cells, the articles, sections and price list of the rows.
#include "core/context.h"
#include "db/database.h"
#include "excel/workbook.h"
#include "jobs/calculexcel.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using excel::CellValue;

namespace {

constexpr int Rows = 5000;
constexpr int Header = 2;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Database> appli, stock, planning, achats;

    Fixture()
    {
        core::setContext(std::make_unique<core::Context>());
        const auto base = [&](schema::Base b, const char *name) {
            auto d = db::Database::create(dir.path() + "/", QString::fromLatin1(name));
            schema::createMissingTables(*d, b);
            return d;
        };
        appli = base(schema::Base::Appli, "appli.db");
        stock = base(schema::Base::Stock, "stock.db");
        planning = base(schema::Base::Planning, "planning.db");
        achats = base(schema::Base::Achats, "achats.db");
        appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_TmpsPrev) VALUES ('K0042', 0)");
        planning->execute("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES "
                          "('SOUD', 'Soudure', 40)");
        {
            db::Transaction t(*stock);
            for (int r = Header + 1; r <= Header + Rows; r += 3)
                stock->execute(
                    "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) VALUES (?, ?, 'A')",
                    {QStringLiteral("ART%1").arg(r), QStringLiteral("Article %1").arg(r)});
            t.commit();
        }

        path = dir.filePath("CALCUL_K0042.xls");
        excel::Workbook w = excel::Workbook::create({"Calcul"});
        excel::Sheet s = w.sheet(1);
        const char *names[] = {"CODART", "QTE", "LIBART1", "LIBART2", "CODFOURN", "PRIXACH"};
        for (int c = 0; c < 6; ++c) {
            s.setCell(Header, c + 2, CellValue::text(names[c]));
            w.setDefinedName(names[c], 1, {{Header, c + 2}, {Header, c + 2}});
        }
        for (int r = Header + 1; r <= Header + Rows; ++r)
            s.setRow(
                r,
                {CellValue::text(r % 7 == 0 ? QString() : QStringLiteral("#")),
                 CellValue::text(r % 5 == 0 ? QStringLiteral("MO*SOUD") : QStringLiteral("ART%1").arg(r)),
                 CellValue::number(1 + r % 13), CellValue::text(QStringLiteral("Tôle inox ligne %1 ").arg(r)),
                 CellValue::text(QStringLiteral("suite %1").arg(r)), CellValue::text("FOUR1"),
                 CellValue::number(r % 11 == 0 ? 0 : r * 0.25)});
        // Boxes for the first rows, as a template brings them.
        for (int r = Header + 1; r <= 999; r += 7)
            s.addCheckBox(QStringLiteral("CHK_%1").arg(r, 3, 10, QLatin1Char('0')), {r, 9}, std::nullopt,
                          excel::CheckBox::State::Checked);
        w.save(path);
    }
    ~Fixture()
    {
        appli.reset();
        stock.reset();
        planning.reset();
        achats.reset();
        core::setContext(nullptr);
    }
};

void BM_PlainReadOfUsedRange(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        const excel::Workbook workbook = excel::Workbook::open(f.path);
        const excel::Sheet sheet = workbook.sheet(workbook.activeSheetIndex());
        const excel::CellRange used = *sheet.usedRange();
        double sum = 0;
        for (int r = used.first.row; r <= used.last.row; ++r)
            for (int c = used.first.column; c <= used.last.column; ++c)
                sum += double(sheet.cell(r, c).toString().size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_PlainReadOfUsedRange)->Unit(benchmark::kMillisecond);

// Everything before the write: a fresh look-up cache each time, as each press of the button has.
void BM_ReadBack(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        const excel::Workbook workbook = excel::Workbook::open(f.path);
        jobs::Nomenclatures n(f.stock.get(), f.planning.get());
        const jobs::LectureCalcul l = jobs::Lire_Calcul(workbook, n, f.achats.get(), "K0042");
        benchmark::DoNotOptimize(l.matieres.size());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

// The read-back and its one transaction into TNOM and TAFFGAM.
void BM_ReadBackAndWrite(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        const excel::Workbook workbook = excel::Workbook::open(f.path);
        jobs::Nomenclatures n(f.stock.get(), f.planning.get());
        const jobs::LectureCalcul l = jobs::Lire_Calcul(workbook, n, f.achats.get(), "K0042");
        jobs::Ecrire_Calcul(*f.appli, "K0042", l);
        state.PauseTiming();
        f.appli->execute("DELETE FROM TNOM");
        f.appli->execute("DELETE FROM TAFFGAM");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadBackAndWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
