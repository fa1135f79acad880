// A report over tables of two SQLite databases, joined in memory.
#include "report/formulaliteral.h"
#include "report/report.h"

#include "db/database.h"
#include "db/tabledefs.h"
#include "reporttest.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

db::ColumnDef column(const char *name, db::FieldType type, int size = 0)
{
    db::ColumnDef def;
    def.name = QString::fromUtf8(name);
    def.type = type;
    def.size = size;
    return def;
}

} // namespace

TEST(ReportDatabase, JoinsTablesOfTwoDatabases)
{
    testsupport::TempDir dir;
    auto local = db::Database::create(dir.path(), QStringLiteral("BDLOC.db"));
    auto appli = db::Database::create(dir.path(), QStringLiteral("VOLSKAR.db"));

    db::TableDef lines;
    lines.name = QStringLiteral("TMP_FAC_DETAIL");
    lines.columns = {column("NumLig", db::FieldType::Long), column("NumAff", db::FieldType::Text, 10),
                     column("Libelle", db::FieldType::Text, 50), column("Montant", db::FieldType::Double),
                     column("DatLig", db::FieldType::Date)};
    lines.primaryKey = {QStringLiteral("NumLig")};
    local->tableDefs().createTable(lines);
    const QList<QVariantList> lineRows = {
        {1, QStringLiteral("A0001"), QStringLiteral("Châssis"), 1200.0, QDate(2024, 1, 5)},
        {2, QStringLiteral("a0001"), QStringLiteral("Peinture"), 300.25, QDate(2024, 1, 8)},
        {3, QStringLiteral("A0002"), QStringLiteral("Hayon"), 850.0, QDate(2024, 2, 1)},
        {4, QStringLiteral("A0009"), QStringLiteral("Sans affaire"), 1.0, QDate(2024, 2, 2)},
        {5, QStringLiteral("A0002"), QStringLiteral("Ancien"), 5.0, QDate(2023, 12, 31)},
    };
    for (const QVariantList &row : lineRows)
        local->execute(QStringLiteral("INSERT INTO TMP_FAC_DETAIL (NumLig, NumAff, Libelle, Montant, DatLig) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       row);

    db::TableDef jobs;
    jobs.name = QStringLiteral("TAFF");
    jobs.columns = {column("TAFF_NumAff", db::FieldType::Text, 10),
                    column("TAFF_CodCli", db::FieldType::Text, 10)};
    jobs.primaryKey = {QStringLiteral("TAFF_NumAff")};
    appli->tableDefs().createTable(jobs);
    appli->execute(QStringLiteral("INSERT INTO TAFF VALUES (?, ?)"),
                   {QStringLiteral("A0001"), QStringLiteral("DUPONT")});
    appli->execute(QStringLiteral("INSERT INTO TAFF VALUES (?, ?)"),
                   {QStringLiteral("A0002"), QStringLiteral("MARTIN")});

    Report report(ReportLayout::fromXml(QStringLiteral(R"xml(<report name="IMPFAC">
        <table name="TMP_FAC_DETAIL" location="local"/>
        <table name="TAFF" location="appli"/>
        <link from="TMP_FAC_DETAIL.NumAff" to="TAFF.TAFF_NumAff"/>
        <group name="client" by="{TAFF.TAFF_CodCli}"/>
        <sort by="{TMP_FAC_DETAIL.DatLig}"/>
        <groupHeader group="client" height="6"><field x="0" y="0" width="60" height="5" value="{TAFF.TAFF_CodCli}"/></groupHeader>
        <detail height="6">
          <field x="0" y="0" width="20" height="5" value="{TAFF.TAFF_NumAff}"/>
          <field x="25" y="0" width="40" height="5" value="{TMP_FAC_DETAIL.Libelle}"/>
          <field x="70" y="0" width="25" height="5" value="{TMP_FAC_DETAIL.DatLig}"/>
          <field x="100" y="0" width="30" height="5" align="right" decimals="2" value="{TMP_FAC_DETAIL.Montant}"/>
        </detail>
        <groupFooter group="client" height="6">
          <summary x="100" y="0" width="30" height="5" align="right" decimals="2" function="sum" value="{TMP_FAC_DETAIL.Montant}"/>
        </groupFooter>
      </report>)xml")));
    // As the report window does it: the first table by position, the other by its name.
    EXPECT_TRUE(report.setTableSource(0, *local));
    EXPECT_EQ(report.setTableSource(QStringLiteral("TAFF"), *appli), 1);
    EXPECT_EQ(report.setTableSource(QStringLiteral("taff"), *appli), 0);
    report.setSelection(QStringLiteral("{TMP_FAC_DETAIL.DatLig} >= ") + formulaLiteral(QDate(2024, 1, 1)));
    report.setLocale(QLocale::c());
    report.exportPdf(dir.file(QStringLiteral("fac.pdf")));

    // The job number of the work table matches without regard to case; a line without its job
    // is left out by the inner join.
    EXPECT_EQ(reporttest::pdfLines(dir.file(QStringLiteral("fac.pdf"))),
              QStringList({QStringLiteral("DUPONT"), QStringLiteral("A0001 Châssis 05/01/2024 1200.00"),
                           QStringLiteral("A0001 Peinture 08/01/2024 300.25"), QStringLiteral("1500.25"),
                           QStringLiteral("MARTIN"), QStringLiteral("A0002 Hayon 01/02/2024 850.00"),
                           QStringLiteral("850.00")}));
}
