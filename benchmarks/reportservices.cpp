// A 10,000-row list of a work table, grouped by customer with summaries and "page N of M",
// printed through the report request: by the report window on a PDF printer, and by the same
// preparation written straight to PDF.
#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "office/f_rpt.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 10000;

const char *const layoutXml = R"xml(<report name="BENCHRPT" fontSize="9">
  <page size="A4" margins="10"/>
  <table name="TMP_LIGNE" location="local"/>
  <formula name="TITRESOC">""</formula>
  <formula name="SELECTION">""</formula>
  <group name="client" by="{TMP_LIGNE.CodCli}"/>
  <reportHeader height="16">
    <field x="0" y="0" width="100" height="8" size="14" value="{@TITRESOC}"/>
    <field x="0" y="9" width="190" height="6" value="{@SELECTION}"/>
  </reportHeader>
  <pageHeader height="8">
    <text x="0" y="0" width="30" height="5">Affaire</text>
    <text x="30" y="0" width="80" height="5">Libellé</text>
    <text x="110" y="0" width="25" height="5">Date</text>
    <text x="140" y="0" width="40" height="5" align="right">Montant</text>
    <line x1="0" y1="6" x2="190" y2="6"/>
  </pageHeader>
  <groupHeader group="client" height="6"><field x="0" y="0" width="100" height="5" bold="true" value="'Client ' &amp; {TMP_LIGNE.CodCli}"/></groupHeader>
  <detail height="5">
    <field x="0" y="0" width="30" height="5" value="{TMP_LIGNE.NumAff}"/>
    <field x="30" y="0" width="80" height="5" value="{TMP_LIGNE.Libelle}"/>
    <field x="110" y="0" width="25" height="5" value="{TMP_LIGNE.DatLig}"/>
    <field x="140" y="0" width="40" height="5" align="right" decimals="2" thousands="true" value="{TMP_LIGNE.Montant}"/>
  </detail>
  <groupFooter group="client" height="7">
    <text x="0" y="1" width="60" height="5">Total client</text>
    <summary x="140" y="1" width="40" height="5" align="right" decimals="2" thousands="true" function="sum" value="{TMP_LIGNE.Montant}"/>
  </groupFooter>
  <reportFooter height="8">
    <summary x="140" y="1" width="40" height="5" align="right" decimals="2" thousands="true" function="sum" value="{TMP_LIGNE.Montant}"/>
  </reportFooter>
  <pageFooter height="8"><special x="0" y="2" width="60" height="5" kind="pageNofM" text="Page %1 / %2"/></pageFooter>
</report>)xml";

// A work database with the rows, a layouts folder with the layout, and the request filled.
struct Bench {
    QTemporaryDir dir;
    QString folder = dir.path() + u'/';
    QString pdf = folder + QStringLiteral("bench.pdf");

    Bench()
    {
        auto database = db::Database::create(folder, QStringLiteral("BDLOC.db"));
        db::TableDef table{QStringLiteral("TMP_LIGNE"), {}, {QStringLiteral("NumLig")}, {}};
        const std::pair<const char *, db::FieldType> columns[] = {
            {"NumLig", db::FieldType::Long}, {"NumAff", db::FieldType::Text},
            {"CodCli", db::FieldType::Text}, {"Libelle", db::FieldType::Text},
            {"DatLig", db::FieldType::Date}, {"Montant", db::FieldType::Double}};
        for (const auto &[name, type] : columns)
            table.columns.append(
                {QString::fromLatin1(name), type, type == db::FieldType::Text ? 60 : 0, false, {}});
        database->tableDefs().createTable(table);
        db::Transaction transaction(*database);
        for (int i = 1; i <= rowCount; ++i)
            database->execute(QStringLiteral("INSERT INTO TMP_LIGNE VALUES (?, ?, ?, ?, ?, ?)"),
                              {i, QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')),
                               QStringLiteral("C%1").arg(i % 100, 3, 10, QLatin1Char('0')),
                               QStringLiteral("Ligne de travaux numéro %1").arg(i),
                               QDate(2024, 1, 1).addDays(i % 365), (i % 1000) * 1.25});
        transaction.commit();
        QFile layout(folder + QStringLiteral("BENCHRPT.rpt.xml"));
        layout.open(QIODevice::WriteOnly);
        layout.write(layoutXml);
        core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), folder);
        desktop::RunLog::setFolder(folder);
        office::setFabriqueImprimante([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
    }
    ~Bench()
    {
        office::setFabriqueImprimante(nullptr);
        desktop::RunLog::setFolder(QString());
    }

    void fill() const
    {
        office::RequeteRpt &r = office::requete();
        r.Rpt_Base(1) = folder + QStringLiteral("BDLOC.db");
        r.Rpt_Fichier = QStringLiteral("BENCHRPT.RPT");
        r.Rpt_Formule(1) = QStringLiteral("{@TITRESOC}");
        r.Rpt_Valeur(1) = report::formulaLiteral(QStringLiteral("Carrosserie Volskar"));
        r.Rpt_Formule(2) = QStringLiteral("{@SELECTION}");
        r.Rpt_Valeur(2) = report::formulaLiteral(QStringLiteral("Toutes les lignes"));
        r.Rpt_Selection = QStringLiteral("{TMP_LIGNE.Montant} >= 0");
        r.Rpt_Tri(1) = QStringLiteral("NumAff");
        r.Rpt_Sortie = 1;
    }
};

void BM_ListThroughReportWindow(benchmark::State &state)
{
    Bench bench;
    for (auto _ : state) {
        bench.fill();
        office::Afficher_F_RPT();
    }
    if (!QFile::exists(bench.pdf))
        state.SkipWithError("no PDF was printed");
    state.counters["rows"] = rowCount;
}

void BM_ListThroughRequestToPdf(benchmark::State &state)
{
    Bench bench;
    int pages = 0;
    for (auto _ : state) {
        bench.fill();
        report::Report report = office::preparerRapport(office::requete());
        report.exportPdf(bench.pdf);
        office::requete().vider();
    }
    bench.fill();
    pages = office::preparerRapport(office::requete()).pageCount();
    office::requete().vider();
    state.counters["rows"] = rowCount;
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_ListThroughReportWindow)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ListThroughRequestToPdf)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report window's confirmation takes its default answer.
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
