// The work in progress of the standard jobs and their list print, on SQLite.
//
// Valorisation: the valuation of 5,000 jobs of 10 lines each (every other line delivered on a
// note, one line in four invoiced, one in twenty on two invoice lines), read, grouped and written
// to TMP_ENCOURS, beside RequeteSeule, the valuation query alone with its rows read. The valuation
// is meant to stay within twice its query: compare the time par_ligne of the two.
//
// ListeImpression: the copy of a list of 20,000 jobs into TMP_LSTAFS, beside LectureEcriture, the
// same jobs read and as many rows written in one transaction by hand. The copy is meant to stay
// within twice that: compare the time par_affaire of the two.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstdencours.h"
#include "standard_jobs/faffstdimpr.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Affaires = 5000, LignesParAffaire = 10, AffairesListe = 20000;
const QString kListe =
    QStringLiteral("select * from TAFS where TAFS_LIBOPE like ? order by TAFS_CodCli, TAFS_NUMAFF");

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> appli, liste, local;

    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        appli = db::Database::create(folder, QStringLiteral("appli.db"));
        liste = db::Database::create(folder, QStringLiteral("liste.db"));
        local = db::Database::create(folder, QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*appli, schema::Base::Appli);
        schema::createMissingTables(*liste, schema::Base::Appli);
        schema::createMissingTables(*local, schema::Base::Loc);
        local->setDurable(false);
        {
            db::Transaction t(*appli);
            int ligne = 0, noteLigne = 0, facture = 0;
            for (int a = 0; a < Affaires; ++a) {
                const QString numAff = QStringLiteral("S%1").arg(a, 5, 10, QLatin1Char('0'));
                appli->execute(
                    QStringLiteral(
                        "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient) VALUES (?, ?, ?)"),
                    {numAff, QStringLiteral("C%1").arg(a % 300), QStringLiteral("Client %1").arg(a % 300)});
                const QString numBL = QStringLiteral("BL%1").arg(a, 6, 10, QLatin1Char('0'));
                appli->execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)"),
                               {numBL, numAff});
                for (int l = 0; l < LignesParAffaire; ++l) {
                    ++ligne;
                    const QString codart = QStringLiteral("ART%1").arg(l);
                    appli->execute(
                        QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMLIG, TAFS_DETAIL_NUMAFF, "
                                       "TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT, "
                                       "TAFS_DETAIL_PCREMISE) VALUES (?, ?, ?, ?, ?, ?)"),
                        {ligne, numAff, codart, 10.0 + l, 12.345 + l, l % 3 == 0 ? 5.0 : 0.0});
                    if (l % 2 != 0)
                        continue;
                    ++noteLigne;
                    appli->execute(
                        QStringLiteral("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLig, "
                                       "TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {numBL, noteLigne, ligne, codart, 6.0});
                    if (l % 4 != 0)
                        continue;
                    for (int f = 0; f < (ligne % 20 == 1 ? 2 : 1); ++f)
                        appli->execute(
                            QStringLiteral(
                                "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                "TFAC_DETAIL_Qte, TFAC_DETAIL_NumBL, TFAC_DETAIL_NumLigBL) "
                                "VALUES ('F1', ?, 3, ?, ?)"),
                            {++facture, numBL, noteLigne});
                }
            }
            t.commit();
        }
        db::Transaction t(*liste);
        for (int a = 0; a < AffairesListe; ++a)
            liste->execute(
                QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, "
                               "TAFS_DatCrea, TAFS_NumCmde, TAFS_USER1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("S%1").arg(a, 5, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(a % 300),
                 QStringLiteral("Client %1").arg(a % 300), QStringLiteral("Pièces d'atelier %1").arg(a),
                 QDate(2025, 1, 1).addDays(a % 365), QStringLiteral("CDE-%1").arg(a),
                 QStringLiteral("Poste")});
        t.commit();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void par(benchmark::State &state, const char *nom, int n)
{
    state.counters[nom] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void Valorisation(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto valeurs = standard_jobs::Lire_Valorisation_EnCours(*f.appli);
        if (!valeurs || valeurs->size() != std::size_t(Affaires))
            state.SkipWithError("not every job valued");
        standard_jobs::Ecrire_Valorisation_EnCours(*f.local, *valeurs);
    }
    par(state, "par_ligne", Affaires * LignesParAffaire);
}

void RequeteSeule(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto rs = f.appli->openRecordset(standard_jobs::sqlValorisationEnCours(), {}, db::OpenMode::ReadOnly);
        double somme = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                somme += rs->value(i).toDouble();
        benchmark::DoNotOptimize(somme);
    }
    par(state, "par_ligne", Affaires * LignesParAffaire);
}

void ListeImpression(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        if (standard_jobs::Remplir_TMP_LSTAFS(*f.liste, *f.local, kListe, {QStringLiteral("%'%")}) !=
            AffairesListe)
            state.SkipWithError("not every job copied");
    par(state, "par_affaire", AffairesListe);
}

void LectureEcriture(benchmark::State &state)
{
    Fixture &f = fixture();
    const db::TableDef *table = schema::find(schema::Base::Loc, QStringLiteral("TMP_LSTAFS"));
    QStringList noms;
    for (const db::ColumnDef &c : table->columns)
        noms << c.name;
    QString insert = QStringLiteral("INSERT INTO TMP_LSTAFS (") + noms.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(noms.size() - 1) +
                     QLatin1Char(')');
    for (auto _ : state) {
        auto rs = f.liste->openRecordset(kListe, {QStringLiteral("%'%")}, db::OpenMode::ReadOnly);
        db::Transaction t(*f.local);
        f.local->execute(QStringLiteral("DELETE FROM TMP_LSTAFS"));
        QVariantList valeurs;
        for (; !rs->eof(); rs->moveNext()) {
            valeurs.clear();
            for (int i = 0; i < noms.size(); ++i)
                valeurs << rs->value(i);
            f.local->execute(insert, valeurs);
        }
        t.commit();
    }
    par(state, "par_affaire", AffairesListe);
}

BENCHMARK(Valorisation)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RequeteSeule)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ListeImpression)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LectureEcriture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
