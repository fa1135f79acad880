// Layouts drawn to PDF and read back with pdftotext.
#include "report/formulaliteral.h"
#include "report/report.h"
#include "report/reportpreview.h"

#include "reporttest.h"
#include "testsupport.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace report;
using reporttest::hasLinesInOrder;
using reporttest::pdfLines;
using reporttest::pdfPages;

namespace {

// A list of jobs by customer: group header and footer with summaries, report totals, formulas.
const char *const jobListLayout = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="LSTAFF" version="1" fontSize="10">
  <page size="A4" orientation="portrait" margins="15"/>
  <table name="TAFF" location="main"/>
  <table name="TCLI" location="main"/>
  <link from="TAFF.CodCli" to="TCLI.Code" join="left"/>
  <formula name="TITRESOC">"Société"</formula>
  <formula name="SELECTION">''</formula>
  <formula name="NUMERO">"N° " &amp; {TAFF.NumAff}</formula>
  <group name="client" by="{TAFF.CodCli}"/>
  <reportHeader height="12">
    <field x="0" y="0" width="90" height="8" size="14" bold="true" value="{@TITRESOC}"/>
    <field x="100" y="0" width="80" height="8" value="{@SELECTION}"/>
  </reportHeader>
  <pageHeader height="10">
    <text x="0" y="0" width="40" height="6">Affaire</text>
    <text x="60" y="0" width="40" height="6" align="right">Montant</text>
    <text x="110" y="0" width="40" height="6" translate="false">Affaire</text>
    <line x1="0" y1="7" x2="180" y2="7" thickness="0.3"/>
  </pageHeader>
  <groupHeader group="client" height="8">
    <text x="0" y="1" width="30" height="6" bold="true">Client</text>
    <field x="30" y="1" width="80" height="6" value="{TCLI.RS}"/>
  </groupHeader>
  <detail height="6">
    <field x="0" y="0" width="40" height="5" value="{@NUMERO}"/>
    <field x="60" y="0" width="40" height="5" align="right" decimals="2" thousands="true" value="{TAFF.Montant}"/>
  </detail>
  <groupFooter group="client" height="8">
    <text x="0" y="1" width="40" height="6">Total client</text>
    <summary x="60" y="1" width="40" height="6" align="right" function="sum" value="{TAFF.Montant}" decimals="2" thousands="true"/>
    <summary x="110" y="1" width="20" height="6" function="count" value="{TAFF.NumAff}"/>
    <box x="58" y="0.5" width="44" height="7" thickness="0.2"/>
  </groupFooter>
  <reportFooter height="10">
    <text x="0" y="2" width="40" height="6">Total général</text>
    <summary x="60" y="2" width="40" height="6" align="right" function="sum" value="{TAFF.Montant}" decimals="2" thousands="true"/>
    <field x="110" y="2" width="40" height="6" value="Sum({TAFF.Montant}) / Count({TAFF.NumAff})" decimals="2"/>
    <summary x="150" y="2" width="30" height="6" function="maximum" value="{TAFF.NumAff}" group="report"/>
  </reportFooter>
  <pageFooter height="8">
    <special x="0" y="1" width="60" height="6" kind="pageNofM"/>
    <special x="120" y="1" width="60" height="6" kind="printDate" align="right"/>
  </pageFooter>
</report>
)xml";

std::shared_ptr<MemorySource> jobs()
{
    auto source = std::make_shared<MemorySource>();
    source->addTable(QStringLiteral("TAFF"),
                     {QStringLiteral("NumAff"), QStringLiteral("CodCli"), QStringLiteral("Montant"),
                      QStringLiteral("Etat")},
                     {
                         {QStringLiteral("A0002"), QStringLiteral("C2"), 250.5, QStringLiteral("E")},
                         {QStringLiteral("A0001"), QStringLiteral("C1"), 100.0, QStringLiteral("E")},
                         {QStringLiteral("A0004"), QStringLiteral("c2"), 1000.0, QStringLiteral("E")},
                         {QStringLiteral("A0003"), QStringLiteral("C1"), 49.5, QStringLiteral("A")},
                         {QStringLiteral("A0005"), QStringLiteral("C3"), 10.0, QStringLiteral("E")},
                     });
    source->addTable(QStringLiteral("TCLI"), {QStringLiteral("Code"), QStringLiteral("RS")},
                     {
                         {QStringLiteral("C1"), QStringLiteral("Alpha")},
                         {QStringLiteral("C2"), QStringLiteral("Bêta & fils")},
                     });
    return source;
}

Report jobList()
{
    Report report(ReportLayout::fromXml(QString::fromUtf8(jobListLayout)));
    report.setLocation(QStringLiteral("main"), jobs());
    report.setLocale(QLocale(QLocale::French, QLocale::France));
    report.setPrintDate(QDateTime(QDate(2024, 6, 30), QTime(9, 15)));
    return report;
}

// Thousands in the French locale use a narrow no-break space, read back as a blank.
QString fr(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(ReportRender, GroupsWithGroupAndReportSummaries)
{
    testsupport::TempDir dir;
    Report report = jobList();
    report.exportPdf(dir.file(QStringLiteral("list.pdf")));

    // Groups follow the customer code (texts compare without regard to case); C3 has no
    // customer row and keeps its jobs through the left join.
    EXPECT_TRUE(hasLinesInOrder(pdfLines(dir.file(QStringLiteral("list.pdf"))),
                                {fr("Société"), fr("Affaire Montant Affaire"), fr("Client Alpha"),
                                 fr("N° A0001 100,00"), fr("N° A0003 49,50"), fr("Total client 149,50 2"),
                                 fr("Client Bêta & fils"), fr("N° A0002 250,50"), fr("N° A0004 1 000,00"),
                                 fr("Total client 1 250,50 2"), fr("Client"), fr("N° A0005 10,00"),
                                 fr("Total client 10,00 1"), fr("Total général 1 410,00 282,00 A0005"),
                                 fr("Page 1 of 1 30/06/2024")}));
    EXPECT_EQ(report.rowCount(), 5);
    EXPECT_EQ(report.pageCount(), 1);
}

// What the report window does with a request: formula values by name and by position, a
// record selection, an added sort field, translated texts.
TEST(ReportRender, RequestSetsFormulasSelectionSortAndTranslation)
{
    testsupport::TempDir dir;
    Report report = jobList();
    EXPECT_EQ(report.formulaNames(), QStringList({QStringLiteral("TITRESOC"), QStringLiteral("SELECTION"),
                                                  QStringLiteral("NUMERO")}));
    EXPECT_TRUE(
        report.setFormula(QStringLiteral("{@TITRESOC}"), formulaLiteral(QStringLiteral("O'Neil \"SA\""))));
    EXPECT_TRUE(report.setFormula(1, QStringLiteral("'Jobs in progress'")));
    // Names compare exactly; positions beyond the layout's formulas change nothing.
    EXPECT_FALSE(report.setFormula(QStringLiteral("{@titresoc}"), QStringLiteral("'x'")));
    EXPECT_FALSE(report.setFormula(QStringLiteral("{@NOPE}"), QStringLiteral("'x'")));
    EXPECT_FALSE(report.setFormula(3, QStringLiteral("'x'")));
    report.setSelection(QStringLiteral("{TAFF.Etat} = 'E' and {TAFF.NumAff} >= ") +
                        formulaLiteral(QStringLiteral("A0001")));
    report.addSortField(QStringLiteral("montant"), SortOrder::Descending);
    report.addSortField(QStringLiteral("NoSuchField"));
    report.setTranslator([](const QString &text) {
        static const QHash<QString, QString> english = {
            {QStringLiteral("Affaire"), QStringLiteral("Job")},
            {QStringLiteral("Total client"), QStringLiteral("Customer total")},
            {QStringLiteral("Page %1 of %2"), QStringLiteral("Page %1 sur %2")},
        };
        return english.value(text, text);
    });
    report.exportPdf(dir.file(QStringLiteral("request.pdf")));

    const QStringList lines = pdfLines(dir.file(QStringLiteral("request.pdf")));
    EXPECT_TRUE(
        hasLinesInOrder(lines, {fr("O'Neil \"SA\" Jobs in progress"), fr("Job Montant Affaire"),
                                fr("Client Alpha"), fr("N° A0001 100,00"), fr("Customer total 100,00 1"),
                                fr("Client Bêta & fils"), fr("N° A0004 1 000,00"), fr("N° A0002 250,50"),
                                fr("Customer total 1 250,50 2"), fr("N° A0005 10,00"),
                                fr("Total général 1 360,50 340,13 A0005"), fr("Page 1 sur 1 30/06/2024")}));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("A0003")));
}

namespace {

// 2 groups of 50 rows on A5: each group fills a page and part of the next, its header (with
// the group's count, known before its rows) repeated there, and its footer asks for a new page.
const char *const longListLayout = R"xml(<report name="LONG">
  <page size="A5" margins="10"/>
  <table name="LIGNES" location="work"/>
  <group name="lot" by="{LIGNES.Lot}" repeatHeader="true"/>
  <pageHeader height="10"><text x="0" y="0" width="100" height="6">Liste des lignes</text></pageHeader>
  <groupHeader group="lot" height="6"><field x="0" y="0" width="100" height="5" value="'Lot ' &amp; {LIGNES.Lot} &amp; ' (' &amp; ToText(Count({LIGNES.Libelle}, {LIGNES.Lot}), 0) &amp; ')'"/></groupHeader>
  <detail height="5"><field x="10" y="0" width="60" height="5" value="{LIGNES.Libelle}"/></detail>
  <groupFooter group="lot" height="6" newPageAfter="true">
    <summary x="0" y="0" width="60" height="5" function="count" value="{LIGNES.Libelle}"/>
  </groupFooter>
  <pageFooter height="8"><special x="0" y="1" width="60" height="6" kind="pageNofM"/></pageFooter>
</report>)xml";

Report longList()
{
    auto source = std::make_shared<MemorySource>();
    source->addTable(QStringLiteral("LIGNES"), {QStringLiteral("Lot"), QStringLiteral("Libelle")});
    for (int i = 1; i <= 100; ++i)
        source->addRow(QStringLiteral("LIGNES"),
                       {i <= 50 ? QStringLiteral("L1") : QStringLiteral("L2"),
                        QStringLiteral("Ligne %1").arg(i, 3, 10, QLatin1Char('0'))});
    Report report(ReportLayout::fromXml(QString::fromUtf8(longListLayout)));
    report.setLocation(QStringLiteral("WORK"), source);
    return report;
}

// The lines of page content expected, by page: 172 mm of room take a group header and 33 rows.
QList<QStringList> longListPages()
{
    QList<QStringList> pages;
    for (int lot = 1; lot <= 2; ++lot) {
        for (int half = 0; half < 2; ++half) {
            QStringList page = {QStringLiteral("Liste des lignes"), QStringLiteral("Lot L%1 (50)").arg(lot)};
            const int first = (lot - 1) * 50 + (half == 0 ? 1 : 34);
            const int last = (lot - 1) * 50 + (half == 0 ? 33 : 50);
            for (int i = first; i <= last; ++i)
                page.append(QStringLiteral("Ligne %1").arg(i, 3, 10, QLatin1Char('0')));
            if (half == 1)
                page.append(QStringLiteral("50"));
            page.append(QStringLiteral("Page %1 of 4").arg(pages.size() + 1));
            pages.append(page);
        }
    }
    return pages;
}

} // namespace

TEST(ReportRender, PagesRepeatHeadersAndCountPages)
{
    testsupport::TempDir dir;
    Report report = longList();
    EXPECT_EQ(report.pageCount(), 4);
    report.exportPdf(dir.file(QStringLiteral("long.pdf")));
    EXPECT_EQ(pdfPages(dir.file(QStringLiteral("long.pdf"))), longListPages());
}

TEST(ReportRender, PrintsThroughAPrinterWithItsPageRange)
{
    testsupport::TempDir dir;
    Report report = longList();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("printed.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    report.print(&printer);

    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(pdfPages(dir.file(QStringLiteral("printed.pdf"))), longListPages().mid(1, 2));
}

TEST(ReportRender, GrowingTextPushesTheFollowingRowsDown)
{
    testsupport::TempDir dir;
    auto source = std::make_shared<MemorySource>();
    source->addTable(QStringLiteral("T"), {QStringLiteral("Code"), QStringLiteral("Detail")},
                     {{QStringLiteral("R1"),
                       QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze")},
                      {QStringLiteral("R2"), QStringLiteral("court")}});
    Report report(ReportLayout::fromXml(QStringLiteral(R"(<report name="GROW">
        <table name="T" location="a"/>
        <detail height="6">
          <field x="0" y="0" width="20" height="5" value="{T.Code}"/>
          <field x="30" y="0" width="30" height="5" canGrow="true" value="{T.Detail}"/>
        </detail></report>)")));
    report.setLocation(QStringLiteral("a"), source);
    report.exportPdf(dir.file(QStringLiteral("grow.pdf")));
    const QStringList lines = pdfLines(dir.file(QStringLiteral("grow.pdf")));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("R1 un deux")));
    EXPECT_EQ(lines.last(), QStringLiteral("R2 court"));
    EXPECT_TRUE(lines.join(u' ').contains(QStringLiteral("onze douze")));
}

// A form made of formula values only, as the VAT statement is: no table, no detail row.
TEST(ReportRender, LayoutWithoutTables)
{
    testsupport::TempDir dir;
    Report report(ReportLayout::fromXml(QStringLiteral(R"xml(<report name="IMPTVA">
        <formula name="BASEENC1">0</formula>
        <formula name="TAUXENC1">0</formula>
        <reportHeader height="10">
          <text x="0" y="0" width="40" height="5">Base</text>
          <field x="40" y="0" width="30" height="5" align="right" decimals="2" value="{@BASEENC1}"/>
          <field x="80" y="0" width="40" height="5" value="'TVA ' &amp; ToText({@BASEENC1} * {@TAUXENC1} / 100, 2)"/>
        </reportHeader>
        <detail height="5"><text x="0" y="0" width="40" height="5">never</text></detail>
      </report>)xml")));
    report.setLocale(QLocale::c());
    report.setFormula(QStringLiteral("{@BASEENC1}"), formulaLiteral(1234.5));
    report.setFormula(QStringLiteral("{@TAUXENC1}"), formulaLiteral(20));
    report.exportPdf(dir.file(QStringLiteral("tva.pdf")));
    EXPECT_EQ(pdfLines(dir.file(QStringLiteral("tva.pdf"))),
              QStringList{QStringLiteral("Base 1234.50 TVA 246.90")});
}

TEST(ReportRender, ErrorsNameTheLayoutAndTheItem)
{
    const std::pair<std::function<void(Report &)>, const char *> cases[] = {
        {[](Report &r) { r.layout().sections[3].objects[1].text = QStringLiteral("{TAFF.Nope}"); },
         "Modèle LSTAFF : <detail> 1 <field value=\"{TAFF.Nope}\"> : champ inconnu {TAFF.Nope} : la table "
         "TAFF "
         "n'a pas cette colonne"},
        {[](Report &r) { r.setSelection(QStringLiteral("{XX.Code} = 1")); },
         "Modèle LSTAFF : sélection des enregistrements : table inconnue XX dans {XX.Code}"},
        {[](Report &r) { r.setSelection(QStringLiteral("{TAFF.Montant}")); },
         "Modèle LSTAFF : sélection des enregistrements : la sélection des enregistrements doit être vraie "
         "ou "
         "fausse, pas un nombre"},
        {[](Report &r) { r.setFormula(QStringLiteral("TITRESOC"), QStringLiteral("'Société")); },
         "Modèle LSTAFF : formule {@TITRESOC} : texte sans son guillemet fermant (au caractère 1)"},
        {[](Report &r) { r.setFormula(QStringLiteral("NUMERO"), QStringLiteral("{TAFF.NumAff} + 1")); },
         "Modèle LSTAFF : <detail> 1 <field value=\"{@NUMERO}\"> : dans {@NUMERO} : impossible d'additionner "
         "un "
         "texte et un nombre"},
        {[](Report &r) {
             r.setLocation(QStringLiteral("main"),
                           std::make_shared<MemorySource>(QStringLiteral("/tmp/empty.db")));
         },
         "Modèle LSTAFF : table TAFF : impossible de lire la table TAFF de /tmp/empty.db : aucune table TAFF "
         "dans "
         "/tmp/empty.db"},
        {[](Report &r) { r.setTableName(QStringLiteral("TCLI"), QStringLiteral("TCLIENTS")); },
         "Modèle LSTAFF : table TCLI : impossible de lire la table TCLIENTS de memory"},
        {[](Report &r) { r = Report(r.layout()); },
         "Modèle LSTAFF : table TAFF : aucune source de données n'est donnée pour son emplacement \"main\""},
    };
    testsupport::TempDir dir;
    for (const auto &[change, message] : cases) {
        Report report = jobList();
        change(report);
        try {
            report.exportPdf(dir.file(QStringLiteral("error.pdf")));
            ADD_FAILURE() << "no error for: " << message;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(message))) << e.message().toStdString();
        }
    }
}

// Outputs that cannot be written say so, naming the layout and the output, in French.
TEST(ReportRender, OutputsThatCannotBeWrittenAreNamed)
{
    const QString missing = QStringLiteral("/nonexistent/folder/list.pdf");
    Report report = longList();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(missing);
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { report.print(&printer); }, missing + QStringLiteral(" : impossible de l'ouvrir en écriture")},
        {[&] { report.exportPdf(missing); },
         missing + QStringLiteral(" : impossible de l'ouvrir en écriture")},
    };
    for (const auto &[output, message] : cases) {
        try {
            output();
            ADD_FAILURE() << "written: " << message.toStdString();
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Modèle %1 : ").arg(report.layout().name) + message);
        }
    }
}

TEST(ReportPreview, ShowsThePagesWithNavigation)
{
    Report report = longList();
    report::ReportPreview preview;
    preview.resize(800, 600);
    preview.setReport(&report);
    preview.show();
    EXPECT_EQ(preview.pageCount(), 4);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.lastPage();
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 4);
    preview.zoomIn();
    preview.fitToWidth();
    EXPECT_TRUE(preview.errorMessage().isEmpty());

    Report broken(report.layout());
    QStringList failures;
    QObject::connect(&preview, &ReportPreview::failed,
                     [&](const QString &message) { failures.append(message); });
    preview.setReport(&broken);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("aucune source de données")));
    EXPECT_EQ(preview.errorMessage(), failures[0]);
}
