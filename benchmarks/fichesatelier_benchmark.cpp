// The workshop job sheets (`reports::Remplir_TMP_FTRAV`) of a range of 500 jobs, each with 30
// routing lines and 200 bill lines under sub-assemblies, with the sections and the stock's
// articles, beside its peer: the same routing and bill rows read job by job and appended to
// TMP_FTRAV in one transaction, without the section labels nor the label pass. Argument 0 is the
// engine of the program's database (0 SQLite, 1 PostgreSQL on VOLSKAR_TEST_PG); the work table,
// the planning and the stock databases are SQLite.
//
//   fichesatelier_benchmark [--benchmark_filter=...]
#include "benchdb.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reports/fichesatelier.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kAffaires = 500, kGamme = 30, kNomenclature = 200, kArticles = 400;

QString affaire(int a)
{
    return QStringLiteral("B%1").arg(a, 4, 10, QLatin1Char('0'));
}

void remplir(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d, db::Transaction::Mode::Whole);
    for (int a = 0; a < kAffaires; ++a) {
        const QString num = affaire(a);
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_QTE, TAFF_TypFact) VALUES (?, 1, 'N')"), {num});
        for (int g = 0; g < kGamme; ++g)
            d.execute(QStringLiteral("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH, TGAM_Ordre) "
                                     "VALUES (?, ?, ?, ?)"),
                      {num, QStringLiteral("S%1").arg(g % 12), 1.5 + g % 4, g});
        for (int n = 0; n < kNomenclature; ++n)
            d.execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NumTab, TNOM_NUMORD, TNOM_CodArt, "
                                     "TNOM_LibArt, TNOM_Qte, TNOM_CodPere, TNOM_Lon, TNOM_NIV, TNOM_CodPereNiv1, "
                                     "TNOM_CodPereNiv2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 3, ?, ?)"),
                      {num, n / 20, n, QStringLiteral("ART%1").arg(n * 7 % kArticles), QStringLiteral("Article"),
                       1.0 + n % 5, QStringLiteral("SE%1").arg(n / 10), 100.0 * (n % 9),
                       QStringLiteral("ART%1").arg(n / 20), QStringLiteral("ART%1").arg(n / 10)});
    }
    t.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
}

struct Poste {
    Poste()
    {
        const QString dossier = dir.path() + QLatin1Char('/');
        loc = db::Database::create(dossier, QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*loc, schema::Base::Loc);
        planning = db::Database::create(dossier, QStringLiteral("PLANNING.db"));
        schema::createMissingTables(*planning, schema::Base::Planning);
        for (int s = 0; s < 12; ++s)
            planning->execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES (?, ?)"),
                              {QStringLiteral("S%1").arg(s), QStringLiteral("Section %1").arg(s)});
        stock = db::Database::create(dossier, QStringLiteral("STOCK.db"));
        schema::createMissingTables(*stock, schema::Base::Stock);
        db::Transaction t(*stock);
        for (int a = 0; a < kArticles; ++a)
            stock->execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB) VALUES (?, ?, 'U')"),
                {QStringLiteral("ART%1").arg(a), QStringLiteral("Article %1").arg(a)});
        t.commit();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> loc, planning, stock;
};

Poste &poste()
{
    static Poste p;
    return p;
}

std::unique_ptr<db::Database> programme(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("FTRAV"), remplir);
    if (!place)
        return nullptr;
    return db::Database::open(place->folder, place->file);
}

void Sheets(benchmark::State &state)
{
    auto appli = programme(state);
    if (!appli)
        return;
    state.SetLabel(benchdb::engineName(state));
    // The natures of work, as the start-up gives them.
    core::ctx().Tab_NatureAff_Code = {QStringLiteral("N"), QStringLiteral("A"), QString()};
    core::ctx().Tab_NatureAff_Lib = {QStringLiteral("Normal"), QStringLiteral("Réglé par assurance"), QString()};
    reports::SourcesFichesAtelier s;
    s.appli = appli.get();
    s.local = poste().loc.get();
    s.planning = poste().planning.get();
    s.stock = poste().stock.get();
    reports::OptionsFichesAtelier o;
    o.premiere = affaire(0);
    o.derniere = affaire(kAffaires - 1);
    int jobs = 0;
    for (auto _ : state)
        jobs = reports::Remplir_TMP_FTRAV(s, o);
    state.counters["jobs"] = jobs;
    state.counters["rows"] = poste().loc->scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_FTRAV")).toInt();
}

// The peer: each job's routing and bill read and appended, a row at a time.
void SheetsPeer(benchmark::State &state)
{
    auto appli = programme(state);
    if (!appli)
        return;
    state.SetLabel(benchdb::engineName(state));
    db::Database &loc = *poste().loc;
    const QString gamme = QStringLiteral(
        "INSERT INTO TMP_FTRAV (TAFF_Numaff, Ordre, TAFF_TypFact, Code, Lib, Qte) VALUES (?, '0', ?, ?, ' ', ?)");
    const QString piece = QStringLiteral(
        "INSERT INTO TMP_FTRAV (TAFF_Numaff, Ordre, TAFF_TypFact, Code, Lib, Qte, Pere, Numtab, Lon, LarHau, "
        "NbrPieces, NumOrd, Niv, LibNiv1, LibNiv2) VALUES (?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int n = 0;
    for (auto _ : state) {
        db::Transaction t(loc);
        loc.execute(QStringLiteral("DELETE FROM TMP_FTRAV"));
        n = 0;
        const db::ResultRows jobs = appli->readRows(
            QStringLiteral("SELECT TAFF_Numaff, TAFF_TypFact FROM TAFF WHERE TAFF_Numaff >= ? AND TAFF_Numaff <= ? "
                           "ORDER BY TAFF_Numaff"),
            {affaire(0), affaire(kAffaires - 1)});
        for (int j = 0; j < jobs.size(); ++j) {
            const QVariant num = jobs.value(j, 0), typ = jobs.value(j, 1);
            const db::ResultRows g = appli->readRows(
                QStringLiteral("SELECT TGAM_CodSec, TGAM_QteH FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {num});
            for (int r = 0; r < g.size(); ++r, ++n)
                loc.execute(gamme, {num, typ, g.value(r, 0), g.value(r, 1)});
            const db::ResultRows b = appli->readRows(
                QStringLiteral("SELECT TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_CodPere, TNOM_NumTab, TNOM_Lon, "
                               "TNOM_LarHau, TNOM_NbrPieces, TNOM_NUMORD, TNOM_NIV, TNOM_CodPereNiv1, "
                               "TNOM_CodPereNiv2 FROM TNOM WHERE TNOM_NumAff = ?"),
                {num});
            for (int r = 0; r < b.size(); ++r, ++n) {
                QVariantList v{num, typ};
                for (int c = 0; c < 12; ++c)
                    v << b.value(r, c);
                loc.execute(piece, v);
            }
        }
        t.commit();
    }
    state.counters["rows"] = n;
}

BENCHMARK(Sheets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SheetsPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
