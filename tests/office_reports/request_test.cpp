// The report request carried out by the report window, read back from PDF with pdftotext.
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "office/f_rpt.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QLocale>

using core::ctx;
using office::requete;
using reporttest::hasLinesInOrder;
using reporttest::pdfLines;

namespace {

// Jobs of a work table of the local database by customer, the customer names from the
// program's database: neither table has a location of the run, so only the request feeds them.
const char *const listLayout = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="LSTRPT" fontSize="10">
  <page size="A4" margins="15"/>
  <table name="TMP_LISTE" location="nowhere"/>
  <table name="TCLI" location="nowhere"/>
  <link from="TMP_LISTE.CodCli" to="TCLI.TCLI_Code" join="left"/>
  <formula name="TITRESOC">""</formula>
  <formula name="PERIODE">""</formula>
  <formula name="SELECTION">"Toutes"</formula>
  <formula name="NUMERO">"N° " &amp; {TMP_LISTE.NumAff}</formula>
  <selection>{TMP_LISTE.Etat} = "X"</selection>
  <group name="client" by="{TMP_LISTE.CodCli}"/>
  <reportHeader height="20">
    <field x="0" y="0" width="180" height="6" value="{@TITRESOC}"/>
    <field x="0" y="7" width="180" height="6" value="{@PERIODE}"/>
    <field x="0" y="14" width="180" height="6" value="{@SELECTION}"/>
  </reportHeader>
  <groupHeader group="client" height="8">
    <field x="0" y="1" width="120" height="6" bold="true" value="{TCLI.TCLI_RS}"/>
  </groupHeader>
  <detail height="6">
    <field x="0" y="0" width="40" height="5" value="{@NUMERO}"/>
    <field x="60" y="0" width="40" height="5" align="right" decimals="2" value="{TMP_LISTE.Montant}"/>
  </detail>
  <groupFooter group="client" height="8">
    <text x="0" y="1" width="40" height="6">Total client</text>
    <summary x="60" y="1" width="40" height="6" align="right" decimals="2" function="sum" value="{TMP_LISTE.Montant}"/>
    <summary x="110" y="1" width="20" height="6" function="count" value="{TMP_LISTE.NumAff}"/>
  </groupFooter>
  <reportFooter height="8">
    <text x="0" y="1" width="40" height="6">Total général</text>
    <summary x="60" y="1" width="40" height="6" align="right" decimals="2" function="sum" value="{TMP_LISTE.Montant}"/>
  </reportFooter>
</report>
)xml";

// Texts to translate: text objects, and the literals of formulas.
const char *const translatedLayout = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="TRADRPT" fontSize="10">
  <page size="A4" margins="15"/>
  <table name="TMP_LISTE" location="local"/>
  <formula name="TITRESOC">""</formula>
  <formula name="LIBELLE">"Total" &amp; ' / Total / ' &amp; {TMP_LISTE.TotalLib}</formula>
  <formula name="CITATION">"Le ""Total"" du mois"</formula>
  <selection>{TMP_LISTE.NumAff} = "A0001"</selection>
  <detail height="40">
    <text x="0" y="0" width="100" height="6">Total client</text>
    <text x="0" y="7" width="100" height="6" translate="false">Total client</text>
    <field x="0" y="14" width="150" height="6" value="{@LIBELLE}"/>
    <field x="0" y="21" width="150" height="6" value="{@CITATION}"/>
    <field x="0" y="28" width="150" height="6" value="{@TITRESOC}"/>
  </detail>
</report>
)xml";

QString amount(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

void createWorkTable()
{
    db::Database &loc = *ctx().Db_Loc;
    loc.tableDefs().createTable({"TMP_LISTE",
                                 {schema::text("NumAff", 10), schema::text("CodCli", 10),
                                  schema::column("Montant", db::FieldType::Double), schema::text("Etat", 1),
                                  schema::text("TotalLib", 20)},
                                 {},
                                 {}});
    const QVariantList rows[] = {
        {"A0003", "CARRO01", 300.0, "E", "Totalisation"},
        {"A0001", "CARRO01", 100.0, "E", "Totalisation"},
        {"A0005", "TRANS02", 5.0, "E", ""},
        {"A0004", "TRANS02", 1000.5, "E", ""},
        {"A0002", "TRANS02", 250.0, "E", ""},
    };
    for (const QVariantList &row : rows)
        loc.execute("INSERT INTO TMP_LISTE (NumAff, CodCli, Montant, Etat, TotalLib) VALUES (?, ?, ?, ?, ?)",
                    row);
}

} // namespace

// One request: two databases, formulas by name and by position, a selection and a sort; the
// report is printed on the default printer, the request then emptied but for its output mode.
TEST(ReportRequest, ListFromTwoDatabasesWithGroupsFormulasSelectionAndSort)
{
    ReportFamily fam;
    createWorkTable();
    fam.writeLayout("LSTRPT.rpt.xml", listLayout);
    const QString pdf = fam.out("list.pdf");
    fam.printTo(pdf);

    office::RequeteRpt &r = requete();
    r.Rpt_Base(1) = ReportFamily::local(); // first table, by position
    r.Rpt_Base(2) = ReportFamily::appli();
    r.Rpt_Table(2) = "TCLI";
    r.Rpt_Fichier = "LSTRPT.RPT";
    r.Rpt_Formule(1) = "{@TITRESOC}";
    r.Rpt_Valeur(1) = report::formulaLiteral(QStringLiteral("Atelier \"Dupont\" & 'fils'"));
    r.Rpt_Valeur(2) = report::formulaLiteral(QStringLiteral("Année 2024")); // the second formula
    r.Rpt_Formule(9) = "{@SELECTION}";
    r.Rpt_Valeur(9) = report::formulaLiteral(QStringLiteral("Montants de 10 et plus"));
    r.Rpt_Selection = "{TMP_LISTE.Montant} >= " + report::formulaLiteral(10);
    r.Rpt_Tri(1) = "numaff";
    r.Rpt_Sortie = 1;
    office::Afficher_F_RPT();

    EXPECT_TRUE(hasLinesInOrder(pdfLines(pdf), {
                                                   "Atelier \"Dupont\" & 'fils'",
                                                   "Année 2024",
                                                   "Montants de 10 et plus",
                                                   "Carrosserie Martin SARL",
                                                   "N° A0001 " + amount(100),
                                                   "N° A0003 " + amount(300),
                                                   "Total client " + amount(400) + " 2",
                                                   "Transports Lefèvre & Fils",
                                                   "N° A0002 " + amount(250),
                                                   "N° A0004 " + amount(1000.5),
                                                   "Total client " + amount(1250.5) + " 2",
                                                   "Total général " + amount(1650.5),
                                               }));
    EXPECT_FALSE(pdfLines(pdf).join('\n').contains("A0005"));
    EXPECT_EQ(fam.takeMessages(), QStringList{"Confirmation"});

    // Emptied, but for the output mode.
    EXPECT_TRUE(r.Rpt_Fichier.isEmpty());
    EXPECT_TRUE(r.Rpt_Base(1).isEmpty() && r.Rpt_Base(2).isEmpty() && r.Rpt_Table(2).isEmpty());
    EXPECT_TRUE(r.Rpt_Formule(1).isEmpty() && r.Rpt_Valeur(2).isEmpty() && r.Rpt_Formule(9).isEmpty());
    EXPECT_TRUE(r.Rpt_Selection.isEmpty() && r.Rpt_Tri(1).isEmpty());
    EXPECT_EQ(r.Rpt_Sortie, 1);
}

// Text objects take their stored translation; a formula's double-quoted literals theirs, each
// literal alone: the field name holding the same letters and the single-quoted literal stay.
// A caller's value is data and is not translated.
TEST(ReportRequest, TranslatesTextObjectsAndDoubleQuotedLiterals)
{
    ReportFamily fam({{"Total client", "Customer total"},
                      {"Total", "Sum"},
                      {"Le \"Total\" du mois", "The \"Total\" of the month"}});
    ASSERT_EQ(ctx().Trad_Langue, 1);
    createWorkTable();
    fam.writeLayout("TRADRPT.rpt.xml", translatedLayout);
    const QString pdf = fam.out("trad.pdf");
    fam.printTo(pdf);

    office::RequeteRpt &r = requete();
    r.Rpt_Fichier = "TRADRPT.RPT";
    r.Rpt_Formule(1) = "{@TITRESOC}";
    r.Rpt_Valeur(1) = report::formulaLiteral(QStringLiteral("Total"));
    r.Rpt_Sortie = 1;
    office::Afficher_F_RPT();

    EXPECT_EQ(pdfLines(pdf), (QStringList{"Customer total", "Total client", "Sum / Total / Totalisation",
                                          "The \"Total\" of the month", "Total"}));
}

TEST(ReportRequest, LiteralTranslationTouchesOnlyTheLiteralTokens)
{
    const auto trad = [](const QString &text) {
        static const QHash<QString, QString> table = {
            {"Total", "Sum"}, {"un \"mot\"", "a \"word\""}, {"Page", "Sheet"}};
        return table.value(text, text);
    };
    const struct {
        const char *formula, *expected;
    } cases[] = {
        {R"("Total" & {T.Total})", R"("Sum" & {T.Total})"},
        {R"("Total" & 'Total')", R"("Sum" & 'Total')"},
        {R"('l''"Total"' & "Total")", R"('l''"Total"' & "Sum")"},
        {R"("un ""mot""")", R"("a ""word""")"},
        {R"({@Total} & "Totale")", R"({@Total} & "Totale")"},
        {"// \"Total\"\n\"Total\"", "// \"Total\"\n\"Sum\""},
        {R"("Page" & "Total)", R"("Sheet" & "Total)"}, // never closed: the rest stays
        {R"("" & "Total")", R"("" & "Sum")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(office::traduireLitteraux(QString::fromUtf8(c.formula), trad),
                  QString::fromUtf8(c.expected))
            << c.formula;
}

TEST(ReportRequest, TranslationFontGoesToTextObjectsOnly)
{
    ReportFamily fam;
    fam.writeLayout("TRADRPT.rpt.xml", translatedLayout);
    report::Report report = report::Report::load(fam.layouts() + "TRADRPT.rpt.xml");
    ctx().Trad_Font = QStringLiteral("DejaVu Serif");
    office::traduireRapport(report);
    for (const report::ReportObject &o : std::as_const(report).layout().sections.first().objects)
        EXPECT_EQ(o.style.fontFamily, o.kind == report::ObjectKind::Text ? "DejaVu Serif" : "");
    // Without a translation font the layout keeps its own.
    ctx().Trad_Font.clear();
    report::Report other = report::Report::load(fam.layouts() + "TRADRPT.rpt.xml");
    office::traduireRapport(other);
    EXPECT_TRUE(std::as_const(other).layout().sections.first().objects.first().style.fontFamily.isEmpty());
}

// Names compare exactly; positions count from 1; what the layout lacks is left alone.
TEST(ReportRequest, NamesAndPositionsOfTablesAndFormulas)
{
    ReportFamily fam;
    fam.writeLayout("TWICE.rpt.xml", R"xml(<report name="TWICE">
  <table name="TCLI" alias="C1" location="nowhere"/>
  <table name="TCLI" alias="C2" location="nowhere"/>
  <link from="C1.TCLI_Code" to="C2.TCLI_Code"/>
  <formula name="TITRESOC">"a"</formula>
  <formula name="SECOND">"b"</formula>
  <detail height="5"><field x="0" y="0" width="50" height="5" value="{C2.TCLI_RS}"/></detail>
</report>)xml");
    const QString missing = fam.root() + "nowhere/NOPE.db";
    const auto load = [&] { return report::Report::load(fam.layouts() + "TWICE.rpt.xml"); };

    // Both tables of that name take the path; a name of another case and a position beyond the
    // layout's tables are not applied, so their (missing) databases are never opened.
    office::RequeteRpt r;
    r.Rpt_Base(1) = ReportFamily::appli();
    r.Rpt_Table(1) = "TCLI";
    r.Rpt_Base(2) = missing;
    r.Rpt_Table(2) = "tcli";
    r.Rpt_Base(3) = missing;
    r.Rpt_Formule(1) = "{@TITRESOC}";
    r.Rpt_Valeur(1) = "'named'";
    r.Rpt_Formule(2) = "{@titresoc}"; // no such name: dropped
    r.Rpt_Valeur(2) = "'other case'";
    r.Rpt_Valeur(3) = "'third'"; // beyond the two formulas: ignored
    r.Rpt_Tri(1) = "NO_SUCH_FIELD";
    report::Report named = load();
    office::appliquerRequete(named, r);
    EXPECT_EQ(named.rowCount(), 2);
    EXPECT_EQ(named.formulaText("TITRESOC"), "'named'");
    EXPECT_EQ(named.formulaText("SECOND"), "\"b\"");

    // The next request, after the window emptied this one, sets the second formula by position
    // and its path goes to the first table by position.
    r.vider();
    r.Rpt_Base(1) = ReportFamily::appli();
    r.Rpt_Base(2) = ReportFamily::appli();
    r.Rpt_Valeur(2) = "'by position'";
    report::Report positional = load();
    office::appliquerRequete(positional, r);
    EXPECT_EQ(positional.rowCount(), 2);
    EXPECT_EQ(positional.formulaText("TITRESOC"), "\"a\"");
    EXPECT_EQ(positional.formulaText("SECOND"), "'by position'");
}

TEST(ReportRequest, IndexesOutsideTheArraysAreRefused)
{
    office::RequeteRpt r;
    EXPECT_THROW(r.Rpt_Base(0), core::AppError);
    EXPECT_THROW(r.Rpt_Table(7), core::AppError);
    EXPECT_THROW(r.Rpt_Valeur(61), core::AppError);
    EXPECT_NO_THROW(r.Rpt_Tri(0));
    EXPECT_NO_THROW(r.Rpt_Formule(60));
}

// The path of an open database of the run reads through its handle; another is opened.
TEST(ReportRequest, DatabasePathsUseTheOpenHandleOrOpenTheFile)
{
    ReportFamily fam;
    // A row not yet committed on the run's handle is seen: the same connection reads it.
    db::Transaction t(*ctx().Db_Appli);
    ctx().Db_Appli->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('ZZ', 'Pending')");
    auto open = office::sourceDeBase(ReportFamily::appli());
    EXPECT_TRUE(open->rows("TCLI", {"TCLI_Code"}).contains(QVariantList{"ZZ"}));
    const QString other = fam.data() + "BDTRAD.db";
    auto opened = office::sourceDeBase(other);
    EXPECT_TRUE(opened->columns("TTRAD").contains("T_TRAD1", Qt::CaseInsensitive));
    EXPECT_THROW(office::sourceDeBase(fam.root() + "nowhere/NOPE.db"), db::DbError);
}

// A module database on the server: its routed path names the schema after the database folder.
TEST(ReportRequest, ServerDatabasePath)
{
    REQUIRE_PG();
    ReportFamily fam;
    const QString schema = testsupport::uniqueSchemaName("rpt");
    {
        auto server = db::Database::create(testsupport::pgFolder(), schema);
        server->tableDefs().createTable(
            {"TCLI", {schema::text("TCLI_Code", 10, true), schema::text("TCLI_RS", 50)}, {"TCLI_Code"}, {}});
        server->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)", {"PG01", "Client du serveur"});
    }
    fam.writeLayout("SRVCLI.rpt.xml", R"xml(<report name="SRVCLI">
  <table name="TCLI" location="appli"/>
  <detail height="6">
    <field x="0" y="0" width="30" height="5" value="{TCLI.TCLI_Code}"/>
    <field x="40" y="0" width="100" height="5" value="{TCLI.TCLI_RS}"/>
  </detail>
</report>)xml");
    const QString pdf = fam.out("server.pdf");
    fam.printTo(pdf);
    office::RequeteRpt &r = requete();
    r.Rpt_Base(1) = testsupport::pgFolder() + schema;
    r.Rpt_Fichier = "SRVCLI.RPT";
    r.Rpt_Sortie = 1;
    office::Afficher_F_RPT();
    EXPECT_EQ(pdfLines(pdf), QStringList{"PG01 Client du serveur"});
    testsupport::dropSchema(schema);
}
