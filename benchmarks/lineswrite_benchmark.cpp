// Writing a pre-invoice's 200 new lines from its grid (`FPREFACT::ecrire_detail`: the grid's rows
// written back in one transaction through the record set, the grid read again and the totals
// computed once at the end) beside the same 200 rows inserted raw in one transaction: the sqlite3
// C API on SQLite, libpq on PostgreSQL, each statement prepared once. Argument: 0 SQLite,
// 1 PostgreSQL (VOLSKAR_TEST_PG).
//
//   lineswrite_benchmark [--benchmark_filter=...]
#include "benchdb.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "schema/catalogue.h"

#include <QScopeGuard>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kLignes = 200;
const QString kNumero = QStringLiteral("PF-B0001");

void remplir(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    appli.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff) VALUES (?, 'B0001')"), {kNumero});
}

// The values of line i, as the grid holds them once the window has completed it.
struct Ligne {
    QString code, libelle;
    double qte, prixRev, prixVen, remise;
};
Ligne ligne(int i)
{
    return {QStringLiteral("C%1").arg(i), QStringLiteral("Fourniture %1").arg(i), double(1 + i % 7),
            1.5 + i % 11, 2.347 + i % 13, double(i % 4) * 5};
}

const char *const kInsert =
    "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
    "TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_Destocke, "
    "TFAC_DETAIL_PrixRevUnitHT, TFAC_DETAIL_PCCoeff, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, "
    "TFAC_DETAIL_CodTVA) VALUES (%1)";

struct Fenetre {
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<preinvoice::FPREFACT> w;
    QString folder, file;
};

// The window on the benchmark's engine, made once per engine.
Fenetre *fenetre(benchmark::State &state)
{
    static std::unique_ptr<Fenetre> made[2];
    const int engine = int(state.range(0));
    const auto place = benchdb::database(state, QStringLiteral("lineswrite"), remplir);
    if (!place)
        return nullptr;
    benchdb::useProgramDatabase(*place);
    if (!made[engine]) {
        made[engine] = std::make_unique<Fenetre>();
        made[engine]->band = std::make_unique<core::MENUVSKR>();
        made[engine]->w = std::make_unique<preinvoice::FPREFACT>();
        made[engine]->w->Form_Load();
        made[engine]->w->CTX_FAC_NumFact->setText(kNumero);
        made[engine]->w->CTX_FAC_CODTVADef->setText(QStringLiteral("1"));
        made[engine]->folder = place->folder;
        made[engine]->file = place->file;
    }
    return made[engine].get();
}

void effacerLignes()
{
    core::ctx().Db_Appli->execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"),
                                  {kNumero});
}

void WriteLinesFromTheGrid(benchmark::State &state)
{
    Fenetre *f = fenetre(state);
    if (!f)
        return;
    preinvoice::FPREFACT &w = *f->w;
    forms::BoundGrid *g = w.DBG_Detail;
    using namespace preinvoice;
    for (auto _ : state) {
        state.PauseTiming();
        effacerLignes();
        w.refresh_detail();
        {
            FPREFACT::LotLignes lot(w);
            for (int i = 0; i < kLignes; ++i) {
                const Ligne l = ligne(i);
                g->insertNewRow(g->maxRows() + 1);
                const int r = g->maxRows();
                g->setCellText(r, COL_TYPE, QStringLiteral("F"));
                g->setCellText(r, COL_CODE, l.code);
                g->setCellText(r, COL_LIBELLE, l.libelle);
                g->setCellValue(r, COL_QTE, l.qte);
                g->setCellValue(r, COL_PRIXREV, l.prixRev);
                g->setCellValue(r, COL_PRIXVEN, l.prixVen);
                g->setCellValue(r, COL_REMISE, l.remise);
            }
        }
        state.ResumeTiming();
        if (!w.ecrire_detail(kNumero)) {
            state.SkipWithError("the lines were not written");
            return;
        }
    }
    const qlonglong stored =
        core::ctx()
            .Db_Appli->scalar(QStringLiteral("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"),
                              {kNumero})
            .toLongLong();
    if (stored != kLignes || g->maxRows() != kLignes)
        state.SkipWithError("not 200 lines stored and shown");
    state.SetLabel(benchdb::engineName(state));
}
BENCHMARK(WriteLinesFromTheGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void insertRawSqlite(benchmark::State &state, const Fenetre &f)
{
    sqlite3 *db = nullptr;
    const QByteArray path = (f.folder + f.file).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("the file did not open");
        sqlite3_close(db);
        return;
    }
    const auto close = qScopeGuard([db] { sqlite3_close(db); });
    sqlite3_busy_timeout(db, 10000);
    const QByteArray sql = QString::fromLatin1(kInsert).arg(QStringLiteral("?, ?, 'F', ?, ?, ?, 0, ?, 0, ?, ?, '1'")).toUtf8();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const auto finalize = qScopeGuard([insert] { sqlite3_finalize(insert); });
    const QByteArray numero = kNumero.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        effacerLignes();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kLignes; ++i) {
            const Ligne l = ligne(i);
            const QByteArray code = l.code.toUtf8(), libelle = l.libelle.toUtf8();
            sqlite3_bind_text(insert, 1, numero.constData(), int(numero.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, i + 1);
            sqlite3_bind_text(insert, 3, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, libelle.constData(), int(libelle.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 5, l.qte);
            sqlite3_bind_double(insert, 6, l.prixRev);
            sqlite3_bind_double(insert, 7, l.prixVen);
            sqlite3_bind_double(insert, 8, l.remise);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return;
            }
            sqlite3_reset(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            return;
        }
    }
}

void insertRawLibpq(benchmark::State &state, const Fenetre &f)
{
    QString uri = f.folder;
    while (uri.endsWith(QLatin1Char('/')))
        uri.chop(1);
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    const auto cleanup = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        return;
    }
    const auto once = [&](PGresult *r) {
        const ExecStatusType s = PQresultStatus(r);
        const bool good = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        if (!good)
            state.SkipWithError(PQresultErrorMessage(r));
        PQclear(r);
        return good;
    };
    const QByteArray path = "SET search_path TO " + f.file.toLower().toUtf8() + ", public";
    const QByteArray sql =
        QString::fromLatin1(kInsert)
            .arg(QStringLiteral("$1, $2, 'F', $3, $4, $5, false, $6, 0, $7, $8, '1'"))
            .toLower()
            .toUtf8();
    if (!once(PQexec(conn, path.constData())) || !once(PQprepare(conn, "ligne", sql.constData(), 0, nullptr)))
        return;
    const QByteArray numero = kNumero.toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        effacerLignes();
        state.ResumeTiming();
        if (!once(PQexec(conn, "BEGIN")))
            return;
        for (int i = 0; i < kLignes; ++i) {
            const Ligne l = ligne(i);
            const QByteArray texts[] = {numero,
                                        QByteArray::number(i + 1),
                                        l.code.toUtf8(),
                                        l.libelle.toUtf8(),
                                        QByteArray::number(l.qte, 'g', 17),
                                        QByteArray::number(l.prixRev, 'g', 17),
                                        QByteArray::number(l.prixVen, 'g', 17),
                                        QByteArray::number(l.remise, 'g', 17)};
            const char *values[8];
            for (int k = 0; k < 8; ++k)
                values[k] = texts[k].constData();
            if (!once(PQexecPrepared(conn, "ligne", 8, values, nullptr, nullptr, 0))) {
                PQclear(PQexec(conn, "ROLLBACK"));
                return;
            }
        }
        if (!once(PQexec(conn, "COMMIT")))
            return;
    }
}

void RawInserts(benchmark::State &state)
{
    Fenetre *f = fenetre(state);
    if (!f)
        return;
    if (state.range(0) == 0)
        insertRawSqlite(state, *f);
    else
        insertRawLibpq(state, *f);
    state.SetLabel(benchdb::engineName(state));
}
BENCHMARK(RawInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
