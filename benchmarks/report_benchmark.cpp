// A 10,000-row list drawn to PDF: rows read, grouped by customer with summaries, laid out in
// pages with "page N of M", drawn by QPdfWriter. From memory, and from an SQLite file.
#include "report/report.h"

#include "db/database.h"
#include "db/tabledefs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 10000;

const char *const layoutXml = R"xml(<report name="BENCH" fontSize="9">
  <page size="A4" margins="10"/>
  <table name="TLIGNE" location="work"/>
  <formula name="TITRESOC">"Société"</formula>
  <group name="client" by="{TLIGNE.CodCli}"/>
  <reportHeader height="10"><field x="0" y="0" width="100" height="8" size="14" value="{@TITRESOC}"/></reportHeader>
  <pageHeader height="8">
    <text x="0" y="0" width="30" height="5">Affaire</text>
    <text x="30" y="0" width="80" height="5">Libellé</text>
    <text x="110" y="0" width="25" height="5">Date</text>
    <text x="140" y="0" width="40" height="5" align="right">Montant</text>
    <line x1="0" y1="6" x2="190" y2="6"/>
  </pageHeader>
  <groupHeader group="client" height="6"><field x="0" y="0" width="100" height="5" bold="true" value="'Client ' &amp; {TLIGNE.CodCli}"/></groupHeader>
  <detail height="5">
    <field x="0" y="0" width="30" height="5" value="{TLIGNE.NumAff}"/>
    <field x="30" y="0" width="80" height="5" value="{TLIGNE.Libelle}"/>
    <field x="110" y="0" width="25" height="5" value="{TLIGNE.DatLig}"/>
    <field x="140" y="0" width="40" height="5" align="right" decimals="2" thousands="true" value="{TLIGNE.Montant}"/>
  </detail>
  <groupFooter group="client" height="7">
    <text x="0" y="1" width="60" height="5">Total client</text>
    <summary x="140" y="1" width="40" height="5" align="right" decimals="2" thousands="true" function="sum" value="{TLIGNE.Montant}"/>
  </groupFooter>
  <reportFooter height="8">
    <summary x="140" y="1" width="40" height="5" align="right" decimals="2" thousands="true" function="sum" value="{TLIGNE.Montant}"/>
  </reportFooter>
  <pageFooter height="8"><special x="0" y="2" width="60" height="5" kind="pageNofM"/></pageFooter>
</report>)xml";

QVariantList rowOf(int i)
{
    return {i,
            QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("C%1").arg(i % 100, 3, 10, QLatin1Char('0')),
            QStringLiteral("Ligne de travaux numéro %1").arg(i),
            QDate(2024, 1, 1).addDays(i % 365),
            (i % 1000) * 1.25};
}

const QStringList columns = {QStringLiteral("NumLig"),  QStringLiteral("NumAff"), QStringLiteral("CodCli"),
                             QStringLiteral("Libelle"), QStringLiteral("DatLig"), QStringLiteral("Montant")};

void run(benchmark::State &state, const std::function<void(report::Report &)> &locate)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        report::Report report(report::ReportLayout::fromXml(QString::fromUtf8(layoutXml)));
        locate(report);
        report.exportPdf(pdf);
    }
    report::Report report(report::ReportLayout::fromXml(QString::fromUtf8(layoutXml)));
    locate(report);
    state.counters["rows"] = rowCount;
    state.counters["pages"] = report.pageCount();
}

void BM_ListToPdfFromMemory(benchmark::State &state)
{
    auto source = std::make_shared<report::MemorySource>();
    source->addTable(QStringLiteral("TLIGNE"), columns);
    for (int i = 1; i <= rowCount; ++i)
        source->addRow(QStringLiteral("TLIGNE"), rowOf(i));
    run(state, [&](report::Report &report) { report.setLocation(QStringLiteral("work"), source); });
}

void BM_ListToPdfFromSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    auto database = db::Database::create(dir.path() + u'/', QStringLiteral("BDLOC.db"));
    db::TableDef table;
    table.name = QStringLiteral("TLIGNE");
    const db::FieldType types[] = {db::FieldType::Long, db::FieldType::Text, db::FieldType::Text,
                                   db::FieldType::Text, db::FieldType::Date, db::FieldType::Double};
    for (int c = 0; c < columns.size(); ++c) {
        db::ColumnDef column;
        column.name = columns[c];
        column.type = types[c];
        column.size = column.type == db::FieldType::Text ? 60 : 0;
        table.columns.append(column);
    }
    table.primaryKey = {QStringLiteral("NumLig")};
    database->tableDefs().createTable(table);
    {
        db::Transaction transaction(*database);
        for (int i = 1; i <= rowCount; ++i)
            database->execute(QStringLiteral("INSERT INTO TLIGNE VALUES (?, ?, ?, ?, ?, ?)"), rowOf(i));
        transaction.commit();
    }
    run(state, [&](report::Report &report) { report.setLocation(QStringLiteral("work"), *database); });
}

} // namespace

BENCHMARK(BM_ListToPdfFromMemory)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ListToPdfFromSqlite)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
