// The import of a quote of 300 item lines into the standard-job window's line grid (each code
// looked up in the stock module, written with its prices, discount and dates) within about twice
// the time of reading the document's tables alone; the component list of an article with 500
// links against its query alone, and the integration of those 500 components against writing as
// many rows into the grid.
//
//   faffstddevis_benchmark [--benchmark_filter=...]
#include "docxbuilder.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "office/tableauxdevis.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstddevis.h"
#include "standard_jobs/faffstdnomenc.h"
#include "stock/ouvrestock.h"
#include "word/application.h"
#include "word/document.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace wordtest;

namespace {

constexpr int kLines = 300;
constexpr int kLinks = 500;

QString code(int i)
{
    return QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The stock module with the quote's articles, and the quote document: 300 items over three tables
// and a sub-total, the totals, one option table.
QString prepare()
{
    static QTemporaryDir dir;
    static QString document;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return document;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    c.Rep_Appli = c.Rep_Stock = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    {
        db::Database &s = *c.Db_Stock;
        db::Transaction t(s);
        s.execute(QStringLiteral(
                      "INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
                  {false, false});
        s.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_Desactive) "
                           "VALUES ('KIT', 'Kit', 'F', ?)"),
            {false});
        for (int i = 0; i < kLinks; ++i)
            s.execute(
                QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, "
                               "TLIEN_QTEUNI) VALUES ('KIT', '1', ?, ?, 2)"),
                {i + 1, code(i)});
        for (int i = 0; i < kLinks; ++i)
            s.execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB, "
                               "TARTI_Desactive) VALUES (?, 'Article', 'A', 'U', ?)"),
                {code(i), false});
        t.commit();
    }
    c.Profil_Courant = QStringLiteral("*");

    const auto ligne = [](const QStringList &textes) {
        QStringList cells;
        for (int i = 0; i < 7; ++i)
            cells << tc(i < textes.size() ? textes[i] : QString());
        return tr(cells);
    };
    QStringList entete;
    for (const char *n : {"CODART", "LIBART", "QTE", "UNITE", "PUBRUT", "PCREM", "PUNET"})
        entete << tc(p(bm(QString::fromLatin1(n), r(QString::fromLatin1(n)))));
    QString body =
        p(r("Devis ") + bm(QStringLiteral("NUMDEV"), r(QStringLiteral("0100001_01")))) + tbl({tr(entete)}, 7);
    for (int t = 0; t < 3; ++t) {
        QStringList rows;
        for (int i = t * kLines / 3; i < (t + 1) * kLines / 3; ++i)
            rows << ligne({code(i), QStringLiteral("Article %1").arg(i), QStringLiteral("2"), QString(),
                           QStringLiteral("1 250,00"), QString(), QStringLiteral("1 100,00")});
        body += p(r(QStringLiteral("Tableau %1").arg(t + 1))) + tbl(rows, 7);
        if (t == 0)
            body += p(QString()) + tbl({ligne({p(bm(QStringLiteral("STOT1"), r(QStringLiteral("s"))))})}, 7);
    }
    body += p(QString()) +
            tbl({ligne({QStringLiteral("Total"), QString(), QString(), QString(),
                        p(bm(QStringLiteral("SMTBRUT"), r(QStringLiteral("1"))))})},
                7) +
            p(r(QStringLiteral("Options"))) +
            tbl({ligne({code(0), QStringLiteral("Option"), QStringLiteral("1")})}, 7);
    DocxBuilder b;
    b.body = body;
    document = folder + QStringLiteral("00001_01.01");
    b.write(document);
    return document;
}

// The document's tables read, as the import walks them.
void TablesRead(benchmark::State &state)
{
    const QString document = prepare();
    word::Application app;
    word::Document *doc = app.open(document, true);
    for (auto _ : state) {
        const office::ParcoursDevis t = office::Parcourir_Tableaux_Devis(*doc);
        benchmark::DoNotOptimize(t.articles.size());
    }
    state.counters["lines"] = double(office::Parcourir_Tableaux_Devis(*doc).articles.size());
}
BENCHMARK(TablesRead)->Unit(benchmark::kMillisecond);

// The quote imported into an empty line grid.
void QuoteImported(benchmark::State &state)
{
    const QString document = prepare();
    word::Application app;
    word::Document *doc = app.open(document, true);
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    stock::ouvre_stock();
    for (auto _ : state) {
        state.PauseTiming();
        window.DBG_DetailAff->setMaxRows(0);
        state.ResumeTiming();
        window.Devis->Import_devis(*doc);
    }
    state.counters["lines"] = window.DBG_DetailAff->maxRows();
}
BENCHMARK(QuoteImported)->Unit(benchmark::kMillisecond);

// The component query of the 500 links alone.
void ComponentQuery(benchmark::State &state)
{
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(standard_jobs::Composants_Nomenclature(
                                     *core::ctx().Db_Stock, QStringLiteral("KIT"), QDate::currentDate())
                                     .size());
}
BENCHMARK(ComponentQuery)->Unit(benchmark::kMillisecond);

// The dialog's component list of the article: queried, listed and ticked.
void ComponentList(benchmark::State &state)
{
    prepare();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    standard_jobs::FAFFSTD_NOMENC dialog(&window);
    dialog.Form_Load();
    for (auto _ : state)
        dialog.DBD_TARTI_F_Reposition();
    state.counters["rows"] = dialog.DBG_NOM->maxRows();
}
BENCHMARK(ComponentList)->Unit(benchmark::kMillisecond);

// 500 rows written into the line grid, as many cells as an integrated line.
void GridRowsWritten(benchmark::State &state)
{
    prepare();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    forms::SpreadGrid *g = window.DBG_DetailAff;
    for (auto _ : state) {
        state.PauseTiming();
        g->setMaxRows(0);
        state.ResumeTiming();
        for (int i = 0; i < kLinks; ++i) {
            g->setMaxRows(g->maxRows() + 1);
            const int t = g->maxRows();
            g->setCellText(t, window.Col_CodArt, code(i));
            g->setCellText(t, window.Col_LibArt, QStringLiteral("Article"));
            g->setCellText(t, window.Col_VarNom, QStringLiteral("00"));
            g->setCellText(t, window.Col_VarGam, QStringLiteral("00"));
            g->setCellValue(t, window.Col_Qte, 2.0);
            g->setCellValue(t, window.Col_QteRes, 0.0);
            g->setCellText(t, window.Col_Unite, QStringLiteral("U"));
            g->setCellValue(t, window.Col_Punit, 0.0);
            g->setCellValue(t, window.Col_Punit2, 0.0);
            g->setCellValue(t, window.Col_PcRemise, 0.0);
            g->setCellText(t, window.Col_NumCmde, QString());
        }
    }
}
BENCHMARK(GridRowsWritten)->Unit(benchmark::kMillisecond);

// The 500 components integrated into an empty line grid.
void ComponentsIntegrated(benchmark::State &state)
{
    prepare();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    standard_jobs::FAFFSTD_NOMENC dialog(&window);
    dialog.Form_Load();
    for (auto _ : state) {
        state.PauseTiming();
        window.DBG_DetailAff->setMaxRows(0);
        dialog.DBD_TARTI_F_Reposition();
        forms::testing::queueAnswer(QMessageBox::Ok);
        state.ResumeTiming();
        dialog.Cmd_Stock_Click();
    }
    state.counters["lines"] = window.DBG_DetailAff->maxRows();
}
BENCHMARK(ComponentsIntegrated)->Unit(benchmark::kMillisecond);

} // namespace
