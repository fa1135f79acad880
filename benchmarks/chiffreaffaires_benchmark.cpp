// The turnover statistics (`reports::traiter_CA`) over 100,000 invoices of five years, with
// 1,000,000 invoice lines, 500 customers, 5,000 custom jobs and 2,000 standard jobs, beside its
// peer: its selection query read to the end and each row appended to the work table with its
// sixteen columns, in one transaction; nothing of the rules between. Invoice mode takes the five years; line
// mode the lines whose article begins with "A" (nine in ten). Argument 0 is the engine of the program's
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
    // A server database in use has its statistics; one just filled is given them.
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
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
    // The selection as the computation writes it: the invoices (or lines) of the period with their
    // jobs, customers and, for an invoice, its cost summed over its lines.
    const QString clients =
        QStringLiteral("ci.TCLI_Code, ci.TCLI_RS, ci.TCLI_Categ, ci.TCLI_CODP, ci.TCLI_CODPFACT, "
                       "ci.TCLI_USER1, ci.TCLI_USER2");
    const QString sql =
        lignes ? QStringLiteral(
                     "SELECT f.TFAC_NumFact, f.TFAC_DATFACT, f.TFAC_CodCli, f.TFAC_TypAff, f.TFAC_NumAff, "
                     "f.TFAC_NumCmdCli, f.TFAC_Stat1, f.TFAC_Stat2, f.TFAC_Stat3, d.TFAC_DETAIL_Qte, "
                     "d.TFAC_DETAIL_PrixVenUnitHT, d.TFAC_DETAIL_PCRemise, d.TFAC_DETAIL_PrixRevUnitHT, "
                     "s.TAFS_NUMAFF, s.TAFS_USER1, s.TAFS_USER2, s.TAFS_Cal, s.TAFS_CodCli, ") +
                     clients +
                     QStringLiteral(
                         " FROM TFAC_DETAIL d LEFT JOIN TFAC f ON f.TFAC_NumFact = d.TFAC_DETAIL_NumFact "
                         "LEFT JOIN TAFS s ON s.TAFS_NUMAFF = f.TFAC_NumAff AND f.TFAC_TypAff = 'STD' "
                         "LEFT JOIN TCLI ci ON ci.TCLI_Code = f.TFAC_CodCli "
                         "WHERE SUBSTR(d.TFAC_DETAIL_Codart, 1, 1) = ? AND f.TFAC_TypAff <> 'SPE' "
                         "AND SUBSTR(f.TFAC_NumFact, 1, 3) <> 'PF-' AND f.TFAC_Acompte = ? "
                         "AND f.TFAC_DATFACT >= ? AND f.TFAC_DATFACT < ?")
               : QStringLiteral(
                     "SELECT f.TFAC_NumFact, f.TFAC_DATFACT, f.TFAC_CodCli, f.TFAC_TypAff, f.TFAC_NumAff, "
                     "f.TFAC_NumCmdCli, f.TFAC_Stat1, f.TFAC_Stat2, f.TFAC_Stat3, f.TFAC_MtHT, "
                     "f.TFAC_FRAISTRANSP, f.TFAC_FRAISFAC, a.TAFF_Numaff, a.TAFF_TypTrav, a.TAFF_STYPTRAV, "
                     "a.TAFF_CM, a.TAFF_Cal, a.TAFF_USER1, a.TAFF_USER2, a.TAFF_CodCli, a.TAFF_LieuN, "
                     "s.TAFS_NUMAFF, s.TAFS_USER1, s.TAFS_USER2, s.TAFS_Cal, s.TAFS_CodCli, ") +
                     clients +
                     QStringLiteral(
                         ", CASE WHEN f.TFAC_TypAff IN ('***', 'STD') THEN (SELECT "
                         "SUM(d.TFAC_DETAIL_PrixRevUnitHT * d.TFAC_DETAIL_Qte) FROM TFAC_DETAIL d "
                         "WHERE d.TFAC_DETAIL_NumFact = f.TFAC_NumFact) END AS PDR "
                         "FROM TFAC f LEFT JOIN TAFF a ON a.TAFF_Numaff = f.TFAC_NumAff AND f.TFAC_TypAff = "
                         "'SPE' "
                         "LEFT JOIN TAFS s ON s.TAFS_NUMAFF = f.TFAC_NumAff AND f.TFAC_TypAff = 'STD' "
                         "LEFT JOIN TCLI ci ON ci.TCLI_Code = f.TFAC_CodCli "
                         "WHERE SUBSTR(f.TFAC_NumFact, 1, 3) <> 'PF-' AND f.TFAC_Acompte = ? "
                         "AND f.TFAC_DATFACT >= ? AND f.TFAC_DATFACT < ? ORDER BY f.TFAC_NumFact");
    const reports::CriteresCA c = criteres(lignes);
    const QVariantList params = lignes ? QVariantList{QStringLiteral("A"), false, c.debut, c.fin.addDays(1)}
                                       : QVariantList{false, c.debut, c.fin.addDays(1)};
    db::Database &loc = *poste().loc;
    const QString insertion = QStringLiteral(
        "INSERT INTO TMP_CHIFFAFF (TMP_CodCli, TMP_RS, TMP_NumFact, TMP_DatFact, TMP_NumAff, TMP_NumCmdeCli, "
        "TMP_MtHT, TMP_FraisTransp, TMP_FraisFac, TMP_TypTrav, TMP_STypTrav, TMP_CM, TMP_Cal, TMP_Stat1, "
        "TMP_Stat2, TMP_Stat3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int n = 0;
    for (auto _ : state) {
        db::Transaction t(loc);
        loc.execute(QStringLiteral("DELETE FROM TMP_CHIFFAFF"));
        auto rs = appli->openRecordset(sql, params, db::OpenMode::ReadOnly);
        n = 0;
        const int iMt = rs->fieldIndex(QStringLiteral("TFAC_MtHT"));
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v.append(rs->value(i));
            // The row as the work table takes it: its sixteen columns.
            loc.execute(insertion, {v.at(2), v.at(rs->fieldIndex(QStringLiteral("TCLI_RS"))), v.at(0),
                                    v.at(1), v.at(4), v.at(5), iMt >= 0 ? v.at(iMt) : v.at(10), 0.0, 0.0,
                                    QString(), QString(), QString(), QString(), v.at(6), v.at(7), v.at(8)});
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
