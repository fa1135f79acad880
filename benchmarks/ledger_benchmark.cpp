// The sales-ledger rows of 5,000 invoices of 10 lines, beside its peer: the same invoices and their
// lines read once.
//
//   ledger_benchmark [--benchmark_filter=...]   (argument 0 SQLite, 1 PostgreSQL)
#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "exchange/ecritures.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 5000;
constexpr int kLines = 10;
const char *const kSelection = "SELECT * FROM TFAC ORDER BY TFAC_NumFact";

bool ledgerDatabase(benchmark::State &state)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    const auto place = benchdb::database(state, QStringLiteral("ledger"), [](db::Database &d) {
        schema::createMissingTables(d, schema::Base::Appli);
        db::Transaction t(d);
        d.execute(
            QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES "
                           "('1', 20, '445710', '445719')"));
        d.execute(
            QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES "
                           "('2', 5.5, '445712', '445718')"));
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('C1', 'Client')"));
        d.execute(QStringLiteral(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe, TAFF_MONTANT) VALUES ('A0001', 'Caisse', 0)"));
        for (int i = 0; i < kInvoices; ++i) {
            const QString num = QStringLiteral("F%1").arg(i, 8, 10, QLatin1Char('0'));
            // Ten lines of 10.00 to 19.00 on two accounts and two codes, 2 % cash discount.
            double net = 0;
            for (int l = 0; l < kLines; ++l) {
                const double montant = 10.0 + l;
                net += core::Arrondi(montant * 0.98, 2);
                d.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                         "TFAC_DETAIL_TypLig, TFAC_DETAIL_Imput, TFAC_DETAIL_PrixVenUnitHT, "
                                         "TFAC_DETAIL_Qte, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                                         "VALUES (?, ?, 'A', ?, ?, 1, 0, ?)"),
                          {num, l + 1, l % 2 ? QStringLiteral("707000") : QStringLiteral("706000"), montant,
                           l % 3 ? QStringLiteral("1") : QStringLiteral("2")});
            }
            d.execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, "
                               "TFAC_TypAff, TFAC_TxESC, TFAC_FRAISTRANSP, TFAC_MtHT, TFAC_MtTVA, "
                               "TFAC_ImputDef, TFAC_CodTVA) VALUES (?, 'C1', ?, 'A0001', 'SPE', 2, 0, ?, 0, "
                               "'706000', '1')"),
                {num, QDate(2026, 1, 1).addDays(i % 365), core::Arrondi(net, 2)});
        }
        t.commit();
    });
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    core::ctx().Tab_TIMP_Code = {QStringLiteral("706000"), QStringLiteral("707000"), QString()};
    core::ctx().Tab_TIMP_Detaille = {false, false, false};
    return true;
}

void Posting(benchmark::State &state)
{
    if (!ledgerDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        db::Transaction t(d);
        d.execute(QStringLiteral("DELETE FROM TEXPV"));
        const exchange::Table_TVA tva = exchange::Lire_Table_TVA(d);
        exchange::Recherches_Ecritures recherches(d);
        auto rs = d.openRecordset(QString::fromLatin1(kSelection), {}, db::OpenMode::ReadOnly);
        qint32 ordinal = 0;
        for (; !rs->eof(); rs->moveNext())
            if (!exchange::Ecritures_Facture(d, *rs, ordinal++, tva, recherches).postee)
                state.SkipWithError("refused");
        t.commit();
    }
    state.counters["rows"] = d.scalar(QStringLiteral("SELECT COUNT(*) FROM TEXPV")).toDouble();
}
BENCHMARK(Posting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the invoices and, for each, its lines read once.
void ReadOnce(benchmark::State &state)
{
    if (!ledgerDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = d.openRecordset(QString::fromLatin1(kSelection), {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            benchmark::DoNotOptimize(
                d.readRows(
                     QStringLiteral("SELECT TFAC_DETAIL_Imput, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_Qte, "
                                    "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA FROM TFAC_DETAIL WHERE "
                                    "TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_Imput"),
                     {rs->value(QStringLiteral("TFAC_NumFact"))})
                    .size());
    }
}
BENCHMARK(ReadOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
