// The turnover statistics (`reports::traiter_CA`) over 100,000 invoices of five years, with
// 1,000,000 invoice lines, 500 customers, 5,000 custom jobs and 2,000 standard jobs, beside its
// peer: the same invoices (or lines) read to the end by one plain statement and appended one by
// one to the work table in one transaction. Invoice mode takes the five years; line mode the
// lines whose article begins with "A" (nine in ten). Argument 0 is the engine of the program's
// database (0 SQLite, 1 PostgreSQL on VOLSKAR_TEST_PG); the work table is SQLite, as BDLOC is.
//
//   chiffreaffaires_benchmark [--benchmark_filter=...]
#include "benchdb.h"

#include "db/database.h"
#include "db/recordset.h"
#include "reports/chiffreaffaires.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kFactures = 100000, kLignes = 10, kClients = 500, kAffaires = 5000, kAffairesStd = 2000;
const QDate kDebut(2020, 1, 1);

QString numero(int i)
{
    return QStringLiteral("%1%2").arg(2020 + i / 20000).arg(i % 20000 + 1, 5, 10, QLatin1Char('0'));
}

void remplir(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d, db::Transaction::Mode::Whole);
    for (int c = 0; c < kClients; ++c)
        d.execute(QStringLiteral(
                      "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Categ, TCLI_CODP) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("C%1").arg(c), QStringLiteral("Client %1").arg(c),
                   QStringLiteral("K%1").arg(c % 5), QStringLiteral("%1000").arg(10 + c % 80)});
    for (int a = 0; a < kAffaires; ++a)
        d.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LieuN, TAFF_Cal, TAFF_TypTrav) "
                           "VALUES (?, ?, ?, 'R1', 'T1')"),
            {QStringLiteral("A%1").arg(a, 4, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(a % kClients),
             a % 3 == 0 ? QStringLiteral("Atelier") : QString()});
    for (int a = 0; a < kAffairesStd; ++a)
        d.execute(
            QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_Cal) VALUES (?, ?, 'R1')"),
            {QStringLiteral("S%1").arg(a, 4, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(a % kClients)});
    d.execute(QStringLiteral("INSERT INTO TCAL (TCAL_CODE, TCAL_NOM) VALUES ('R1', 'Commercial')"));
    d.execute(QStringLiteral("INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE) VALUES ('T1', 'Travaux')"));
    const QString facture = QStringLiteral(
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_TypAff, TFAC_NumAff, TFAC_MtHT, TFAC_DATFACT, "
        "TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_Acompte, TFAC_NumCmdCli) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, "
        "?)");
    const QString ligne = QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                         "TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, "
                                         "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, "
                                         "TFAC_DETAIL_PrixRevUnitHT) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kFactures; ++i) {
        // Custom jobs, standard jobs and direct sales in turn; one in fifty a down payment.
        const int genre = i % 3;
        const QString num = numero(i);
        d.execute(facture,
                  {num, QStringLiteral("C%1").arg(i % kClients),
                   genre == 0   ? QStringLiteral("SPE")
                   : genre == 1 ? QStringLiteral("STD")
                                : QStringLiteral("***"),
                   genre == 0   ? QStringLiteral("A%1").arg(i % kAffaires, 4, 10, QLatin1Char('0'))
                   : genre == 1 ? QStringLiteral("S%1").arg(i % kAffairesStd, 4, 10, QLatin1Char('0'))
                                : QStringLiteral("*"),
                   100.0 + i % 900, kDebut.addDays(i * 1826 / kFactures), double(i % 7), i % 50 == 0,
                   QStringLiteral("CDE%1").arg(i)});
        for (int l = 0; l < kLignes; ++l)
            d.execute(ligne, {num, l + 1, QStringLiteral("%1RT%2").arg(l == 9 ? 'B' : 'A').arg(l),
                              1.0 + l % 3, 10.5 + l, double(l % 4 * 5), 6.25 + l});
    }
    t.commit();
}

struct Poste {
    Poste()
    {
        loc = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*loc, schema::Base::Loc);
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> loc;
};

Poste &poste()
{
    static Poste p;
    return p;
}

std::unique_ptr<db::Database> programme(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("CHIFFAFF"), remplir);
    if (!place)
        return nullptr;
    return db::Database::open(place->folder, place->file);
}

reports::CriteresCA criteres(bool lignes)
{
    reports::CriteresCA c;
    c.debut = kDebut;
    c.fin = QDate(2024, 12, 31);
    if (lignes)
        c.codart = QStringLiteral("A");
    return c;
}

void Turnover(benchmark::State &state, bool lignes)
{
    auto appli = programme(state);
    if (!appli)
        return;
    state.SetLabel(benchdb::engineName(state));
    int n = 0;
    for (auto _ : state) {
        const reports::ResultatCA r = reports::traiter_CA(*appli, *poste().loc, criteres(lignes), {});
        n = r.nombre;
    }
    state.counters["rows"] = n;
}

// The peer: the selection read to the end, every row appended.
void Peer(benchmark::State &state, bool lignes)
{
    auto appli = programme(state);
    if (!appli)
        return;
    state.SetLabel(benchdb::engineName(state));
    const QString sql =
        lignes
            ? QStringLiteral(
                  "SELECT f.TFAC_CodCli, f.TFAC_NumFact, f.TFAC_DATFACT, f.TFAC_NumAff, f.TFAC_NumCmdCli, "
                  "d.TFAC_DETAIL_Qte, d.TFAC_DETAIL_PrixVenUnitHT, d.TFAC_DETAIL_PCRemise, "
                  "d.TFAC_DETAIL_PrixRevUnitHT FROM TFAC_DETAIL d INNER JOIN TFAC f ON "
                  "f.TFAC_NumFact = d.TFAC_DETAIL_NumFact WHERE SUBSTR(d.TFAC_DETAIL_Codart, 1, 1) = ? "
                  "AND f.TFAC_TypAff <> 'SPE' AND f.TFAC_Acompte = ? AND f.TFAC_DATFACT >= ? "
                  "AND f.TFAC_DATFACT < ?")
            : QStringLiteral("SELECT TFAC_CodCli, TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_NumCmdCli, "
                             "TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC FROM TFAC WHERE TFAC_Acompte = ? "
                             "AND TFAC_DATFACT >= ? AND TFAC_DATFACT < ? ORDER BY TFAC_NumFact");
    const reports::CriteresCA c = criteres(lignes);
    const QVariantList params = lignes ? QVariantList{QStringLiteral("A"), false, c.debut, c.fin.addDays(1)}
                                       : QVariantList{false, c.debut, c.fin.addDays(1)};
    db::Database &loc = *poste().loc;
    int n = 0;
    for (auto _ : state) {
        db::Transaction t(loc);
        loc.execute(QStringLiteral("DELETE FROM TMP_CHIFFAFF"));
        auto rs = appli->openRecordset(sql, params, db::OpenMode::ReadOnly);
        n = 0;
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v.append(rs->value(i));
            loc.execute(
                QStringLiteral("INSERT INTO TMP_CHIFFAFF (TMP_CodCli, TMP_NumFact, TMP_DatFact, TMP_NumAff, "
                               "TMP_NumCmdeCli, TMP_MtHT) VALUES (?, ?, ?, ?, ?, ?)"),
                {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)});
            ++n;
        }
        t.commit();
    }
    state.counters["rows"] = n;
}

void InvoiceMode(benchmark::State &state)
{
    Turnover(state, false);
}
void InvoiceModePeer(benchmark::State &state)
{
    Peer(state, false);
}
void LineMode(benchmark::State &state)
{
    Turnover(state, true);
}
void LineModePeer(benchmark::State &state)
{
    Peer(state, true);
}
BENCHMARK(InvoiceMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InvoiceModePeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LineMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LineModePeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
