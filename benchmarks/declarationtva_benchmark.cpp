// The monthly VAT statement's four runs (`reports::traiter_encaissements` and
// `reports::traiter_reglements`, month and year of December) over a year of 20,000 invoices with
// 100,000 lines and 5,000 supplier invoices covering 20,000 receptions of 2,500 orders, beside
// their peer: the same selection queries read to the end, every value of every row taken, and
// nothing of the rules between. Argument 0 is the engine (0 SQLite, 1 PostgreSQL on
// VOLSKAR_TEST_PG).
//
//   declarationtva_benchmark [--benchmark_filter=...]
#include "benchdb.h"

#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reports/declarationtva.h"
#include "schema/catalogue.h"

#include <QDate>
#include <memory>

namespace {

constexpr int kFactures = 20000, kLignes = 5, kFacturesFournisseurs = 5000, kReceptions = 4;
constexpr int kMois = 12, kAnnee = 2023;
const QDate kDebut(kAnnee, 1, 1);

void remplirAppli(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d, db::Transaction::Mode::Whole);
    d.execute(
        QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5), ('3', 10)"));
    const QString facture = QStringLiteral(
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, TFAC_CodTVA, TFAC_FRAISTRANSP, "
        "TFAC_CodTVAport, TFAC_FRAISFAC, TFAC_CodTVAFraisFac, TFAC_TxESC) VALUES (?, ?, ?, ?, '1', ?, '1', "
        "0, '1', 0)");
    const QString ligne = QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                         "TFAC_DETAIL_TypLig, TFAC_DETAIL_Qte, "
                                         "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, "
                                         "TFAC_DETAIL_CodTVA) VALUES (?, ?, 'M', ?, ?, 0, '1')");
    for (int i = 0; i < kFactures; ++i) {
        const QString num = QStringLiteral("%1%2").arg(kAnnee).arg(i + 1, 5, 10, QLatin1Char('0'));
        double ht = 0;
        for (int l = 0; l < kLignes; ++l)
            ht += (1 + l % 3) * (10.0 + l);
        d.execute(facture, {num, kDebut.addDays(i * 365 / kFactures), ht, core::Arrondi(ht * 0.2, 2),
                            double(i % 4 == 0 ? 15 : 0)});
        for (int l = 0; l < kLignes; ++l)
            d.execute(ligne, {num, l + 1, double(1 + l % 3), 10.0 + l});
    }
    t.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
}

void remplirAchats(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Achats);
    db::Transaction t(d, db::Transaction::Mode::Whole);
    d.execute(
        QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_COMPTE) VALUES ('1', 20, '445660'), "
                       "('2', 5.5, '445660'), ('4', 20, '445620')"));
    for (int c = 0; c < kFacturesFournisseurs / 2; ++c) {
        const QString cmde = QStringLiteral("C%1").arg(c, 5, 10, QLatin1Char('0'));
        d.execute(QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_DATCMDE) VALUES (?, ?)"),
                  {cmde, kDebut.addDays(c * 365 / (kFacturesFournisseurs / 2))});
        for (int l = 0; l < kReceptions; ++l)
            d.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                     "TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_Qte, "
                                     "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_CodTVA, "
                                     "TCMD_DETAIL_Imput) VALUES (?, ?, ?, ?, 10, ?, 0, ?, '601000')"),
                      {cmde, l + 1, QStringLiteral("ART%1").arg(l), QStringLiteral("R%1").arg(l), 4.0 + l,
                       l == 3 ? QStringLiteral("2") : QStringLiteral("1")});
    }
    for (int i = 0; i < kFacturesFournisseurs; ++i) {
        const QString num = QStringLiteral("FF%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString cmde = QStringLiteral("C%1").arg(i / 2, 5, 10, QLatin1Char('0'));
        double ht = 0, tva = 0;
        for (int l = 0; l < kReceptions; ++l) {
            const double base = 2 * (4.0 + l);
            ht += base;
            tva += core::Arrondi(base * (l == 3 ? 0.055 : 0.2), 2);
            d.execute(
                QStringLiteral("INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                               "TCMD_DETAIL_BL_Codart, TCMD_DETAIL_BL_Qte, TCMD_DETAIL_BL_Date, "
                               "TCMD_DETAIL_BL_NUMFACT) VALUES (?, ?, ?, 2, ?, ?)"),
                {cmde, QStringLiteral("R%1").arg(l), QStringLiteral("ART%1").arg(l),
                 kDebut.addDays(i * 365 / kFacturesFournisseurs), num});
        }
        d.execute(QStringLiteral(
                      "INSERT INTO TFAF (TFAF_NumFact, TFAF_NumCmde, TFAF_DATFACT, TFAF_MtHT, TFAF_MtTVA, "
                      "TFAF_CODTVADEF) VALUES (?, ?, ?, ?, ?, '1')"),
                  {num, i % 10 == 0 ? QStringLiteral("*") : cmde,
                   kDebut.addDays(i * 365 / kFacturesFournisseurs), ht, core::Arrondi(tva, 2)});
    }
    t.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
}

struct Bases {
    std::unique_ptr<db::Database> appli, achats;
};

std::optional<Bases> bases(benchmark::State &state)
{
    const auto appli = benchdb::database(state, QStringLiteral("TVAAPPLI"), remplirAppli);
    const auto achats =
        appli ? benchdb::database(state, QStringLiteral("TVAACHATS"), remplirAchats) : std::nullopt;
    if (!appli || !achats)
        return std::nullopt;
    state.SetLabel(benchdb::engineName(state));
    return Bases{db::Database::open(appli->folder, appli->file),
                 db::Database::open(achats->folder, achats->file)};
}

void Statement(benchmark::State &state)
{
    auto b = bases(state);
    if (!b)
        return;
    double tva = 0;
    for (auto _ : state) {
        tva = reports::traiter_encaissements(*b->appli, kMois, kAnnee, reports::RunMois).total;
        tva += reports::traiter_encaissements(*b->appli, kMois, kAnnee, reports::RunAnnee).tvaAn;
        tva += reports::traiter_reglements(*b->achats, kMois, kAnnee, reports::RunMois).total;
        tva += reports::traiter_reglements(*b->achats, kMois, kAnnee, reports::RunAnnee).tvaAn;
        benchmark::DoNotOptimize(tva);
    }
    state.counters["vat"] = tva;
}

// The peer: each run's selections as the computation states them, read to the end.
void Peer(benchmark::State &state)
{
    auto b = bases(state);
    if (!b)
        return;
    const QString ventes = QStringLiteral(
        "SELECT f.TFAC_NumFact, f.TFAC_MtHT, f.TFAC_MtTVA, f.TFAC_CodTVA, f.TFAC_FRAISTRANSP, "
        "f.TFAC_CodTVAport, "
        "f.TFAC_FRAISFAC, f.TFAC_CodTVAFraisFac, f.TFAC_TxESC, d.TFAC_DETAIL_NumFact, d.TFAC_DETAIL_TypLig, "
        "d.TFAC_DETAIL_Qte, d.TFAC_DETAIL_PrixVenUnitHT, d.TFAC_DETAIL_PCRemise, d.TFAC_DETAIL_CodTVA "
        "FROM TFAC f LEFT JOIN TFAC_DETAIL d ON d.TFAC_DETAIL_NumFact = f.TFAC_NumFact "
        "WHERE f.TFAC_DATFACT >= ? AND f.TFAC_DATFACT < ? AND SUBSTR(f.TFAC_NumFact, 1, 3) <> 'PF-' "
        "ORDER BY f.TFAC_DATFACT, f.TFAC_NumFact, d.TFAC_DETAIL_NumLig");
    const QString receptions = QStringLiteral(
        "SELECT b.TCMD_DETAIL_BL_NUMFACT, b.TCMD_DETAIL_BL_Qte, d.TCMD_DETAIL_PrixUnit, "
        "d.TCMD_DETAIL_PCRemise, "
        "d.TCMD_DETAIL_CodTVA FROM TFAF f JOIN TCMD_DETAIL_BL b ON b.TCMD_DETAIL_BL_NUMFACT = f.TFAF_NumFact "
        "AND b.TCMD_DETAIL_BL_NumCmde = f.TFAF_NumCmde JOIN TCMD_DETAIL d ON d.TCMD_DETAIL_NUMCMDE = "
        "b.TCMD_DETAIL_BL_NumCmde AND d.TCMD_DETAIL_RefFourn = b.TCMD_DETAIL_BL_RefFourn "
        "AND (COALESCE(b.TCMD_DETAIL_BL_Codart, '') = '' OR d.TCMD_DETAIL_CodArt = b.TCMD_DETAIL_BL_Codart) "
        "WHERE f.TFAF_DATFACT >= ? AND f.TFAF_DATFACT < ? AND f.TFAF_NumCmde <> '*' "
        "ORDER BY b.TCMD_DETAIL_BL_NUMFACT, d.TCMD_DETAIL_Imput");
    const QString factures = QStringLiteral(
        "SELECT f.TFAF_NumFact, f.TFAF_NumCmde, f.TFAF_MtHT, f.TFAF_MtTVA, f.TFAF_CODTVADEF, c.TCMD_NumCmde "
        "FROM TFAF f LEFT JOIN TCMD c ON c.TCMD_NumCmde = f.TFAF_NumCmde WHERE f.TFAF_DATFACT >= ? "
        "AND f.TFAF_DATFACT < ? ORDER BY f.TFAF_DATFACT, f.TFAF_NumFact");
    const QDate mois(kAnnee, kMois, 1), fin = mois.addMonths(1);
    const auto lire = [](db::Database &d, const QString &sql, const QDate &de, const QDate &a) {
        qint64 n = 0;
        auto rs = d.openRecordset(sql, {de, a}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isNull() ? 0 : 1;
        return n;
    };
    qint64 n = 0;
    for (auto _ : state) {
        n = lire(*b->appli, ventes, mois, fin) + lire(*b->appli, ventes, kDebut, fin);
        for (const QDate &de : {mois, kDebut})
            n += lire(*b->achats, receptions, de, fin) + lire(*b->achats, factures, de, fin);
        benchmark::DoNotOptimize(n);
    }
    state.counters["values"] = double(n);
}

BENCHMARK(Statement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Peer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
