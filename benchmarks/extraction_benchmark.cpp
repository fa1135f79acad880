// A year of 20,000 invoices of 5 lines extracted, beside its peer: the same invoices posted with
// Ecritures_Facture and their rows written by the engine's export.
//
//   extraction_benchmark [--benchmark_filter=...]   (argument 0 SQLite, 1 PostgreSQL)
#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "exchange/definitions.h"
#include "exchange/ecritures.h"
#include "exchange/engine.h"
#include "exchange/extraction.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 20000;
constexpr int kLines = 5;

QString dossier()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

bool extractionDatabase(benchmark::State &state)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    const auto place = benchdb::database(state, QStringLiteral("extraction"), [](db::Database &d) {
        schema::createMissingTables(d, schema::Base::Appli);
        db::Transaction t(d);
        d.execute(
            QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES "
                           "('1', 20, '445710', '445719')"));
        d.execute(
            QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_DatMaj) VALUES ('C1', 'Client', ?)"),
            {QDate(2026, 3, 1)});
        d.execute(QStringLiteral(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe, TAFF_MONTANT) VALUES ('A0001', 'Caisse', 0)"));
        for (int i = 0; i < kInvoices; ++i) {
            const QString num = QStringLiteral("2026%1").arg(i, 5, 10, QLatin1Char('0'));
            double net = 0;
            for (int l = 0; l < kLines; ++l) {
                net += 10.0 + l;
                d.execute(
                    QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                   "TFAC_DETAIL_TypLig, TFAC_DETAIL_Imput, TFAC_DETAIL_PrixVenUnitHT, "
                                   "TFAC_DETAIL_Qte, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                                   "VALUES (?, ?, 'A', ?, ?, 1, 0, '1')"),
                    {num, l + 1, l % 2 ? QStringLiteral("707000") : QStringLiteral("706000"), 10.0 + l});
            }
            d.execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, "
                               "TFAC_TypAff, TFAC_TxESC, TFAC_FRAISTRANSP, TFAC_MtHT, TFAC_MtTVA, "
                               "TFAC_ImputDef, TFAC_CodTVA) VALUES (?, 'C1', ?, 'A0001', 'SPE', 0, 0, ?, ?, "
                               "'706000', '1')"),
                {num, QDate(2026, 1, 1).addDays(i % 365), net, core::Arrondi(net * 0.2, 2)});
        }
        exchange::Definition ventes{1,
                                    QStringLiteral("Ventes"),
                                    QStringLiteral("E"),
                                    {},
                                    QStringLiteral("QVENTES"),
                                    dossier() + QStringLiteral("VENTES.TXT"),
                                    {},
                                    {},
                                    {}};
        for (qint32 r = 1; r <= 4; ++r)
            ventes.champs += {{r, 1, QStringLiteral("TEXPV_NumFact"), QStringLiteral("C"), 12, {}},
                              {r, 13, QStringLiteral("TEXPV_COMPTE"), QStringLiteral("C"), 10, {}},
                              {r, 23, QStringLiteral("TEXPV_MONTANT"), QStringLiteral("N"), 0,
                               QStringLiteral("000000000.00")}};
        exchange::Enregistrer_Definition(
            d, ventes,
            QStringLiteral(
                "SELECT TEXPV_CODLIG AS CODLIG, TEXPV_NumFact, TEXPV_COMPTE, TEXPV_MONTANT FROM TEXPV"));
        exchange::Definition clients{2,
                                     QStringLiteral("Clients"),
                                     QStringLiteral("E"),
                                     QStringLiteral(";"),
                                     QStringLiteral("QCLIENTS"),
                                     dossier() + QStringLiteral("CLIENTS.TXT"),
                                     {},
                                     {},
                                     {{1, 1, QStringLiteral("TCLI_Code"), QStringLiteral("C"), 0, {}}}};
        exchange::Enregistrer_Definition(
            d, clients,
            QStringLiteral("SELECT '1' AS CODLIG, TCLI_Code, TCLI_DatMaj FROM TCLI ORDER BY TCLI_Code"));
        t.commit();
    });
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    core::ctx().Tab_TIMP_Code = {QStringLiteral("706000"), QStringLiteral("707000"), QString()};
    core::ctx().Tab_TIMP_Detaille = {false, false, false};
    return true;
}

void Extraction(benchmark::State &state)
{
    if (!extractionDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        state.PauseTiming();
        d.execute(QStringLiteral("UPDATE TFAC SET TFAC_EXPORTE = ?"), {false});
        state.ResumeTiming();
        if (!exchange::Extraction_Ventes(d, {QDate(2026, 1, 1), QDate(2026, 12, 31), {}, 1, 2, false})
                 .termine)
            state.SkipWithError("run failed");
    }
}
BENCHMARK(Extraction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the same invoices posted, then the rows exported.
void PostingAndExport(benchmark::State &state)
{
    if (!extractionDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        {
            db::Transaction t(d);
            d.execute(QStringLiteral("DELETE FROM TEXPV"));
            const exchange::Table_TVA tva = exchange::Lire_Table_TVA(d);
            exchange::Recherches_Ecritures recherches(d);
            auto rs = d.openRecordset(QStringLiteral("SELECT * FROM TFAC ORDER BY TFAC_NumFact"), {},
                                      db::OpenMode::ReadOnly);
            qint32 ordinal = 0;
            for (; !rs->eof(); rs->moveNext())
                exchange::Ecritures_Facture(d, *rs, ordinal++, tva, recherches);
            t.commit();
        }
        if (exchange::Executer_Definition(d, 1).isEmpty())
            state.SkipWithError("export failed");
    }
}
BENCHMARK(PostingAndExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
