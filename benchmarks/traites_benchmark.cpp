// The bills on statement of 10,000 invoices of one period on SQLite: the fill of TMP_TRAITE
// (Remplissage) beside its two parts, the invoices read by their one query with each bill computed
// (Lecture) and the rows written in one transaction (Ecriture). The fill is meant to stay within
// twice the sum of its parts: compare the time par_facture of the runs.
//
// The invoices belong to 200 customers, by turns with carriage and a fee at known VAT codes, under
// terms with and without end of month.
#include "core/context.h"
#include "db/database.h"
#include "receivables/traites.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Factures = 10000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> appli, local;
    receivables::CriteresTraites criteres;

    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        appli = db::Database::create(folder, QStringLiteral("appli.db"));
        local = db::Database::create(folder, QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*appli, schema::Base::Appli);
        schema::createMissingTables(*local, schema::Base::Loc);
        local->setDurable(false);
        db::Transaction t(*appli);
        appli->execute(
            QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
        appli->execute(
            QStringLiteral("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) "
                           "VALUES ('30F', '30 jours FDM le 10', 30, ?, 10), "
                           "('45N', '45 jours net', 45, ?, 0)"),
            {true, false});
        for (int c = 0; c < 200; ++c)
            appli->execute(
                QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_RSFact, TCLI_Banque, "
                               "TCLI_IBAN, TCLI_TVAINTRA) VALUES (?, ?, ?, 'Banque', ?, 'FR12345678901')"),
                {QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(c),
                 QStringLiteral("Client %1").arg(c),
                 c % 5 == 0 ? QStringLiteral("----00000 00000 00000000000 00")
                            : QStringLiteral("FR7630004 00823 00012345678 42")});
        for (int i = 0; i < Factures; ++i)
            appli->execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                               "TFAC_condpaie, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, "
                               "TFAC_FRAISFAC, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_TypTrait, TFAC_CodTVA) "
                               "VALUES (?, ?, ?, 'TRT', ?, ?, ?, ?, '1', ?, '2', 0, 'R', '1')"),
                {QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("C%1").arg(i % 200, 4, 10, QLatin1Char('0')),
                 QDate(2024, 3, 1).addDays(i % 31),
                 i % 2 == 0 ? QStringLiteral("30F") : QStringLiteral("45N"), 100.0 + i, 20.0 + i / 5.0,
                 i % 3 == 0 ? 15.0 : 0.0, i % 4 == 0 ? 5.0 : 0.0});
        t.commit();
        criteres.surReleve = true;
        criteres.debut = QDate(2024, 3, 1);
        criteres.fin = QDate(2024, 3, 31);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void parFacture(benchmark::State &state)
{
    state.counters["par_facture"] = benchmark::Counter(
        double(Factures), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Remplissage(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        if (receivables::Remplir_TMP_TRAITE(*f.appli, *f.local, f.criteres) != Factures)
            state.SkipWithError("not every invoice billed");
    parFacture(state);
}

void Lecture(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(receivables::Lire_Traites(*f.appli, f.criteres));
    parFacture(state);
}

void Ecriture(benchmark::State &state)
{
    Fixture &f = fixture();
    const std::vector<receivables::LigneTraite> lignes = receivables::Lire_Traites(*f.appli, f.criteres);
    for (auto _ : state)
        receivables::Ecrire_TMP_TRAITE(*f.local, lignes);
    parFacture(state);
}

BENCHMARK(Remplissage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Lecture)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Ecriture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::setContext(std::make_unique<core::Context>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::setContext(nullptr);
    return 0;
}
