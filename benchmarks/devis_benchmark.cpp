// The explosion of a manufactured article against what it costs at least. The bill of
// materials has 5 levels and 2,155 links: 5 sub-assemblies made without an order of their own,
// 5 under each, 5 under those, 4 under those, and 3 bought parts under each of the last. One
// walk of those links is the window's link set read in its order, every field of every link;
// a second baseline adds to it a keyed look-up of each component's article. The explosion
// starts afresh (links, articles), walks the levels and lists the 1,500 parts with their costs.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "jobs/devis.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> stock;
    int liens = 0;

    Fixture()
    {
        core::setContext(std::make_unique<core::Context>());
        stock = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("stk.db"));
        schema::createMissingTables(*stock, schema::Base::Stock);
        db::Transaction t(*stock);
        const int largeurs[] = {5, 5, 5, 4, 3};
        QStringList niveau{QStringLiteral("RACINE")};
        int n = 0;
        for (int l = 0; l < 5; ++l) {
            QStringList suivant;
            for (const QString &pere : niveau) {
                for (int i = 0; i < largeurs[l]; ++i) {
                    const QString fils = QStringLiteral("C%1").arg(++n, 5, 10, QLatin1Char('0'));
                    stock->execute(
                        QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, "
                                       "TLIEN_FILS, TLIEN_QTEUNI) VALUES (?, '1', ?, ?, 2)"),
                        {pere, i + 1, fils});
                    const bool feuille = l == 4;
                    stock->execute(
                        QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, "
                                       "TARTI_SOUS_TYPE, TARTI_PasDOF, TARTI_PMP) VALUES (?, ?, ?, ?, ?, 1)"),
                        {fils, fils, feuille ? QStringLiteral("A") : QStringLiteral("F"),
                         feuille ? QVariant() : QVariant(QStringLiteral("STD")), !feuille});
                    suivant << fils;
                    ++liens;
                }
            }
            niveau = suivant;
        }
        t.commit();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The link set as the job window opens it ("select * from TLIEN order by ..."), walked once
// with each link's fields read.
void BM_UnParcoursDesLiens(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        double somme = 0;
        auto rs = f.stock->openRecordset(
            QStringLiteral("SELECT * FROM TLIEN ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD"), {},
            db::OpenMode::ReadOnly);
        const int champs = rs->fieldCount();
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < champs; ++i)
                somme += rs->value(i).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(somme);
    }
    state.counters["liens"] = f.liens;
}
BENCHMARK(BM_UnParcoursDesLiens)->Unit(benchmark::kMillisecond);

// The same walk with a keyed look-up of each component's article.
void BM_UnParcoursDesLiensEtDesArticles(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        double somme = 0;
        auto rs = f.stock->openRecordset(
            QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI FROM TLIEN ORDER "
                           "BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD"),
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            auto a = f.stock->openRecordset(
                QStringLiteral("SELECT TARTI_TYPE, TARTI_PMP FROM TARTI WHERE TARTI_CODART = ?"),
                {rs->text(QStringLiteral("TLIEN_FILS"))}, db::OpenMode::ReadOnly);
            somme += a->toDouble(QStringLiteral("TARTI_PMP")) * rs->toDouble(QStringLiteral("TLIEN_QTEUNI"));
        }
        benchmark::DoNotOptimize(somme);
    }
    state.counters["liens"] = f.liens;
}
BENCHMARK(BM_UnParcoursDesLiensEtDesArticles)->Unit(benchmark::kMillisecond);

void BM_ExploseEnTNOM(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t lignes = 0;
    for (auto _ : state) {
        jobs::Nomenclatures n(f.stock.get(), nullptr);
        std::vector<jobs::LigneNom> matieres;
        std::vector<jobs::LigneGam> mo;
        int ordre = 0;
        jobs::TotauxExplosion t;
        jobs::ExploseEnTNOM(n, matieres, mo, QStringLiteral("RACINE"), 1, 1, {}, ordre, t,
                            QStringLiteral("A0001"));
        lignes = matieres.size();
        benchmark::DoNotOptimize(t.matieres);
    }
    state.counters["lignes"] = double(lignes);
}
BENCHMARK(BM_ExploseEnTNOM)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::setContext(nullptr);
    return 0;
}
