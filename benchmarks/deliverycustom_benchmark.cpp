// The custom job's delivery note. The work table of a job with 5,000 hours rows over 20 sections
// and 20,000 stock movements over 200 articles, rebuilt in the local database, against the two
// grouped queries alone: the table adds only the writing of its 220 rows (about a tenth more on the
// development machine). A note of 200 work rows composed on a seven-column template against the
// same cells typed through GWORD alone: the note adds the prices looked up by code, the group rows,
// the character format of each cell and the header passes (three to four times the rows alone).
//
//   deliverycustom_benchmark [--benchmark_filter=...]
#include "docxbuilder.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fblismedition.h"
#include "delivery/fblismregles.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace wt = wordtest;

namespace {

constexpr int kHeures = 5000, kMouvements = 20000, kRangs = 200;

QString &dossier()
{
    static QTemporaryDir dir;
    static QString path = dir.path() + QLatin1Char('/');
    return path;
}

// The job, its hours and movements among other jobs', its pre-invoice; the template.
void preparer()
{
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dossier();
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    c.Db_Planning = db::Database::create(folder, QStringLiteral("OSKEVARD.db"));
    c.Db_Loc = db::Database::create(folder, QStringLiteral("BDLOC.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    schema::createMissingTables(*c.Db_Planning, schema::Base::Planning);
    schema::createMissingTables(*c.Db_Loc, schema::Base::Loc);
    c.Stock_NBRDEC = 3;
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    db::Database &a = *c.Db_Appli;
    a.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('CLI1', 'Carrosserie')"));
    a.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_CODCLI, TAFF_Qte, TAFF_TypFact) VALUES "
                             "('A0001', 'CLI1', 1, 'C'), ('A0002', 'CLI1', 1, 'C')"));
    {
        db::Transaction t(a);
        for (int i = 0; i < 100; ++i)
            a.execute(
                QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                               "TFAC_DETAIL_Codart, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise) VALUES "
                               "('PF-A0001', ?, ?, 12.5, 5)"),
                {i + 1, QStringLiteral("ART%1").arg(i)});
        t.commit();
    }
    {
        db::Database &p = *c.Db_Planning;
        db::Transaction t(p);
        for (int s = 0; s < 20; ++s)
            p.execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES (?, ?)"),
                      {QStringLiteral("S%1").arg(s), QStringLiteral("Section %1").arg(s)});
        for (int i = 0; i < 2 * kHeures; ++i)
            p.execute(QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                     "THEU_NbrHRea) VALUES (?, ?, ?, ?, 1.5)"),
                      {QDate(2026, 1, 1).addDays(i % 300), QStringLiteral("OP%1").arg(i / 300),
                       i % 2 ? QStringLiteral("A0002") : QStringLiteral("A0001  "),
                       QStringLiteral("S%1").arg(i % 20)});
        t.commit();
    }
    {
        db::Database &s = *c.Db_Stock;
        db::Transaction t(s);
        for (int i = 0; i < 200; ++i)
            s.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES (?, ?)"),
                      {QStringLiteral("ART%1").arg(i), QStringLiteral("Article %1").arg(i)});
        for (int i = 0; i < 2 * kMouvements; ++i)
            s.execute(
                QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) VALUES "
                               "(?, ?, 1, ?)"),
                {QStringLiteral("ART%1").arg(i % 200), i % 10 ? QStringLiteral("S") : QStringLiteral("E"),
                 i % 2 ? QStringLiteral("A0002")
                       : QStringLiteral("A0001-%1").arg(i % 3, 2, 10, QLatin1Char('0'))});
        t.commit();
    }
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    QStringList heads, cells;
    for (const QString &n : delivery::Signets_Detail_BLS()) {
        heads << wt::tc(wt::r(n));
        cells << wt::tc(wt::p(wt::bm(n, wt::r(QStringLiteral(" ")))));
    }
    b.body = wt::tbl({wt::tr(heads), wt::tr(cells)}, int(heads.size())) + wt::p(wt::r("Fin"));
    b.write(folder + QStringLiteral("BLS.dotx"));
}

void BM_TableTravail(benchmark::State &state)
{
    preparer();
    core::Context &c = core::ctx();
    const delivery::ModulesBLS m{c.Db_Planning.get(), c.Db_Stock.get(), nullptr};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            delivery::preparer_tmp(*c.Db_Appli, m, *c.Db_Loc, QStringLiteral("A0001"), true, true));
}
BENCHMARK(BM_TableTravail)->Unit(benchmark::kMillisecond);

// The peer: the two grouped queries alone, their rows read and nothing written.
void BM_RequetesSeules(benchmark::State &state)
{
    preparer();
    core::Context &c = core::ctx();
    for (auto _ : state) {
        const db::ResultRows h = c.Db_Planning->readRows(
            QStringLiteral(
                "SELECT h.THEU_CodSec, s.TSEC_LibSec, SUM(h.THEU_NbrHRea) FROM THEU h LEFT JOIN TSEC s "
                "ON s.TSEC_CodSec = h.THEU_CodSec WHERE UPPER(TRIM(h.THEU_NumAff)) = ? "
                "GROUP BY h.THEU_CodSec, s.TSEC_LibSec"),
            {QStringLiteral("A0001")});
        const db::ResultRows m = c.Db_Stock->readRows(
            QStringLiteral(
                "SELECT m.TMVTS_CODART, a.TARTI_LIBART, SUM(m.TMVTS_QTE) FROM TMVTS m LEFT JOIN TARTI a "
                "ON a.TARTI_CODART = m.TMVTS_CODART WHERE UPPER(SUBSTR(m.TMVTS_IMP1, 1, 5)) = ? AND "
                "m.TMVTS_CODMVT = 'S' GROUP BY m.TMVTS_CODART, a.TARTI_LIBART"),
            {QStringLiteral("A0001")});
        benchmark::DoNotOptimize(h.size() + m.size());
    }
}
BENCHMARK(BM_RequetesSeules)->Unit(benchmark::kMillisecond);

// The work table of a note: 200 rows, labour then parts.
void remplirTravail()
{
    db::Database &loc = *core::ctx().Db_Loc;
    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_FTRAV"));
    for (int i = 0; i < kRangs; ++i)
        loc.execute(QStringLiteral("INSERT INTO TMP_FTRAV (Ordre, Code, Lib, Qte) VALUES (?, ?, ?, ?)"),
                    {i < 20 ? QStringLiteral("0") : QStringLiteral("1"), QStringLiteral("ART%1").arg(i),
                     QStringLiteral("Article %1").arg(i), i % 7 + 1});
    t.commit();
}

void BM_NoteBLS(benchmark::State &state)
{
    preparer();
    remplirTravail();
    delivery::DonneesBLS note;
    note.numAff = QStringLiteral("A0001");
    note.valorise = true;
    note.mtHT = QStringLiteral("1000");
    note.mtTVA = QStringLiteral("200");
    auto cli = core::ctx().Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    cli->setIndex(QStringLiteral("PrimaryKey"));
    cli->seek(QStringLiteral("="), {QStringLiteral("CLI1")});
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("BLS"));
        delivery::Composer_BLS(w, note, *cli, true);
    }
}
BENCHMARK(BM_NoteBLS)->Unit(benchmark::kMillisecond);

// The peer: the same 200 rows (and the two group rows) typed through GWORD from the template's row.
void BM_RangsGwordSeul(benchmark::State &state)
{
    preparer();
    office::GWORD &g = office::Obj_Word();
    const QStringList &colonnes = delivery::Signets_Detail_BLS();
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("BLS"));
        g.W_Existe_Signet(w, colonnes.first());
        for (int i = 0; i < kRangs + 2; ++i)
            for (const QString &n : colonnes) {
                g.W_Insertion(w, QString(n + QString::number(i)));
                g.W_CelluleSuiv(w);
            }
    }
}
BENCHMARK(BM_RangsGwordSeul)->Unit(benchmark::kMillisecond);

} // namespace
