#include "fixtures.h"
#include "platform/excel/spreadsheetprogram.h"
#include "platform/excel/workbook.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace excel {
// Failure messages show a value as its type and text.
void PrintTo(const CellValue &value, std::ostream *os)
{
    static const char *const names[] = {"empty", "text", "number", "boolean", "date", "error"};
    *os << names[int(value.type())] << " \"" << value.toString().toStdString() << '"';
}
} // namespace excel

using namespace excel;
using fixtures::zipHasPart;
using fixtures::zipPart;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(ExcelReferences, ColumnsCellsAndRanges)
{
    const struct {
        int column;
        const char *name;
    } columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto &c : columns) {
        EXPECT_EQ(columnName(c.column), S(c.name));
        EXPECT_EQ(columnNumber(S(c.name)), c.column);
        EXPECT_EQ(columnNumber(S(c.name).toLower()), c.column);
    }
    EXPECT_EQ(columnName(0), QString());
    EXPECT_EQ(columnName(16385), QString());
    EXPECT_EQ(columnNumber(u"XFE"), 0);

    const struct {
        const char *text;
        std::optional<CellRange> range;
    } ranges[] = {
        {"B3", CellRange{{3, 2}, {3, 2}}},
        {"$b$3", CellRange{{3, 2}, {3, 2}}},
        {"$D$5:$B$3", CellRange{{3, 2}, {5, 4}}},
        {"$C:$C", CellRange{{1, 3}, {MaxRows, 3}}},
        {"$3:$4", CellRange{{3, 1}, {4, MaxColumns}}},
        {"XFD1048576", CellRange{{MaxRows, MaxColumns}, {MaxRows, MaxColumns}}},
        {"A0", std::nullopt},
        {"A1048577", std::nullopt},
        {"XFE1", std::nullopt},
        {"B3:", std::nullopt},
        {"3B", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &r : ranges)
        EXPECT_EQ(parseRange(S(r.text)), r.range) << r.text;
    EXPECT_EQ(cellName({3, 2}, true), u"$B$3");
    EXPECT_EQ(rangeName({{3, 2}, {5, 4}}), u"B3:D5");
}

TEST(ExcelDates, SerialNumbersOfBothDateSystems)
{
    const struct {
        QDate date;
        QTime time;
        bool date1904;
        double serial;
    } cases[] = {
        {QDate(1900, 1, 1), {}, false, 1},      {QDate(1900, 2, 28), {}, false, 59},
        {QDate(1900, 3, 1), {}, false, 61}, // after the phantom 29th of February
        {QDate(2024, 1, 15), {}, false, 45306}, {QDate(2024, 1, 15), QTime(18, 0), false, 45306.75},
        {QDate(1904, 1, 1), {}, true, 0},       {QDate(2024, 1, 15), {}, true, 43844},
    };
    for (const auto &c : cases) {
        const auto serial = serialFromDateTime(c.date, c.time, c.date1904);
        ASSERT_TRUE(serial) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_DOUBLE_EQ(*serial, c.serial);
        EXPECT_EQ(dateFromSerial(c.serial, c.date1904),
                  std::make_pair(c.date, c.time.isValid() ? c.time : QTime(0, 0)));
    }
    EXPECT_FALSE(serialFromDateTime(QDate(1899, 12, 31), {}));
    EXPECT_FALSE(dateFromSerial(-1));
}

// Every kind of value goes through a save and comes back with its type.
TEST(ExcelWorkbook, EveryCellTypeReadsBackAfterSave)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *label;
        CellValue value;
        CellValue expected;
    } cases[] = {
        {"text", CellValue::text(S("Carrosserie")), CellValue::text(S("Carrosserie"))},
        {"text like a formula", CellValue::text(S("=1+1")), CellValue::text(S("=1+1"))},
        {"XML characters", CellValue::text(S(R"(<b>"Dupont" & Fils</b> 'SA')")),
         CellValue::text(S(R"(<b>"Dupont" & Fils</b> 'SA')"))},
        {"French", CellValue::text(S("Évier à côté — 12,50 € ½ œuvre")),
         CellValue::text(S("Évier à côté — 12,50 € ½ œuvre"))},
        {"blanks", CellValue::text(S("  deux  espaces ")), CellValue::text(S("  deux  espaces "))},
        {"lines", CellValue::text(S("ligne 1\nligne 2")), CellValue::text(S("ligne 1\nligne 2"))},
        {"control character",
         CellValue::text(S("a\x01"
                           "b\rc")),
         CellValue::text(S("a\x01"
                           "b\rc"))},
        {"escape look-alike", CellValue::text(S("_x0041_ reste")), CellValue::text(S("_x0041_ reste"))},
        {"empty text", CellValue::text(QString()), CellValue()},
        {"number", CellValue::number(12.5), CellValue::number(12.5)},
        {"small negative", CellValue::number(-0.1), CellValue::number(-0.1)},
        {"large", CellValue::number(1e20), CellValue::number(1e20)},
        {"whole", CellValue::number(3), CellValue::number(3)},
        {"not a number", CellValue::number(notANumber), CellValue::error(S("#NUM!"))},
        {"true", CellValue::boolean(true), CellValue::boolean(true)},
        {"false", CellValue::boolean(false), CellValue::boolean(false)},
        {"date", CellValue::date(QDate(2024, 2, 29)), CellValue::date(QDate(2024, 2, 29))},
        {"first date", CellValue::date(QDate(1900, 1, 1)), CellValue::date(QDate(1900, 1, 1))},
        {"date and time", CellValue::dateTime(QDateTime(QDate(2024, 1, 15), QTime(13, 45, 30))),
         CellValue::dateTime(QDateTime(QDate(2024, 1, 15), QTime(13, 45, 30)))},
        {"empty", CellValue(), CellValue()},
        {"database text", CellValue::fromVariant(QVariant(S("Lefèvre"))), CellValue::text(S("Lefèvre"))},
        {"database integer", CellValue::fromVariant(QVariant(42)), CellValue::number(42)},
        {"database null", CellValue::fromVariant(QVariant()), CellValue()},
        {"database yes/no", CellValue::fromVariant(QVariant(true)), CellValue::boolean(true)},
        {"database date", CellValue::fromVariant(QVariant(QDate(2023, 12, 31))),
         CellValue::date(QDate(2023, 12, 31))},
    };
    const int count = int(std::size(cases));

    Workbook workbook = Workbook::create();
    Sheet sheet = workbook.sheet(S("Feuille1"));
    for (int i = 0; i < count; ++i) {
        sheet.setCell(i + 1, 1, CellValue::text(S(cases[i].label)));
        sheet.setCell(QStringLiteral("B%1").arg(i + 1), cases[i].value);
        EXPECT_EQ(sheet.cell(i + 1, 2), cases[i].expected) << cases[i].label << " before the save";
    }
    sheet.setCell(u"C1"_qs, CellValue::text(S("premier")));
    sheet.setCell(u"C1"_qs, CellValue::text(S("remplacé")));

    testsupport::TempDir dir;
    const QString path = dir.file(S("Liste des clients.XLS"));
    workbook.save(path);

    const Workbook read = Workbook::open(path);
    EXPECT_EQ(read.sheetNames(), QStringList{S("Feuille1")});
    const Sheet back = read.sheet(1);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(back.cell(i + 1, 2), cases[i].expected) << cases[i].label;
        EXPECT_EQ(back.formula(i + 1, 2), QString()) << cases[i].label;
    }
    EXPECT_EQ(back.cell(u"$C$1"_qs), CellValue::text(S("remplacé")));
    EXPECT_EQ(back.usedRange(), (CellRange{{1, 1}, {count, 3}}));
    EXPECT_EQ(back.row(2), (QList<CellValue>{CellValue::text(S("text like a formula")),
                                             CellValue::text(S("=1+1")), CellValue()}));
    EXPECT_FALSE(zipPart(path, S("xl/worksheets/sheet1.xml")).contains("<f>"));
}

// A template keeps everything the program does not write: its styles, its other sheet,
// its formulas, its row heights and merged cells.
TEST(ExcelWorkbook, TemplateFilledThroughItsNamesKeepsTheRest)
{
    testsupport::TempDir dir;
    const QString templatePath = dir.file(S("DEVIS.xltx"));
    fixtures::writeCalculationTemplate(templatePath);

    Workbook workbook = Workbook::open(templatePath);
    EXPECT_TRUE(workbook.isFromTemplate());
    EXPECT_EQ(workbook.sheetNames(), (QStringList{S("Calcul"), S("Tarifs d'atelier")}));

    const auto codart = workbook.namedRange(S("codart"));
    ASSERT_TRUE(codart);
    EXPECT_EQ(codart->sheetIndex, 1);
    EXPECT_EQ(codart->range.first, (CellRef{8, 2}));
    const auto taux = workbook.namedRange(S("TAUX"));
    ASSERT_TRUE(taux);
    EXPECT_EQ(taux->sheetName, S("Tarifs d'atelier"));
    EXPECT_EQ(workbook.namedValue(S("TAUX")), CellValue::number(45));
    // Results as the spreadsheet program saved them: number, text, error, shared formula.
    EXPECT_EQ(workbook.sheet(1).cell(u"E9"_qs), CellValue::number(90));
    EXPECT_EQ(workbook.sheet(1).cell(u"B10"_qs), CellValue::text(S("MO*SOUD")));
    EXPECT_EQ(workbook.sheet(1).cell(u"E10"_qs), CellValue::error(S("#DIV/0!")));
    EXPECT_EQ(workbook.sheet(1).cell(u"F10"_qs), CellValue::number(2.5));
    EXPECT_FALSE(workbook.namedRange(S("CONSTANTE"))); // a name that designates no cells
    EXPECT_FALSE(workbook.setNamedValue(S("AFFUSER1"), CellValue::text(S("x"))));

    const struct {
        const char *name;
        CellValue value;
    } fill[] = {
        {"NUMAFF", CellValue::text(S("K0042"))}, {"CLIRS", CellValue::text(S("Carrosserie Lefèvre & Fils"))},
        {"QTEVEH", CellValue::number(3)},        {"DATCREA", CellValue::date(QDate(2024, 1, 15))},
        {"ZONE", CellValue::text(S("zone"))},
    };
    for (const auto &f : fill)
        EXPECT_TRUE(workbook.setNamedValue(S(f.name), f.value)) << f.name;
    Sheet calcul = workbook.sheet(1);
    calcul.setCell(u"B7"_qs, CellValue::text(S("=1+1"))); // a row between two rows of the template
    calcul.setCell(9, 7, CellValue::number(7));           // after the last cell of a row
    calcul.setCell(10, 1, CellValue::text(S("#")));       // before the first cell of a row
    EXPECT_THROW(calcul.setCell(u"F9"_qs, CellValue::number(1)), ExcelError); // holds a shared formula
    EXPECT_THROW(calcul.setCell(0, 1, CellValue::number(1)), ExcelError);

    const QString path = dir.file(S("DEVIS_K0042.xls"));
    workbook.save(path);

    const Workbook read = Workbook::open(path);
    EXPECT_FALSE(read.isFromTemplate());
    for (const auto &f : fill)
        EXPECT_EQ(read.namedValue(S(f.name)), f.value) << f.name;
    const Sheet back = read.sheet(S("calcul"));
    for (const char *ref : {"E3", "F3", "E4", "F4"})
        EXPECT_EQ(back.cell(S(ref)), CellValue::text(S("zone"))) << ref;

    const struct {
        const char *ref;
        CellValue value;
        const char *formula;
    } kept[] = {
        {"A1", CellValue::text(S("Calcul de l'affaire")), ""},
        {"A3", CellValue::text(S("N° affaire")), ""},
        {"A4", CellValue::text(S("Client")), ""},
        {"C5", CellValue(), "B5*2"}, // no result until a spreadsheet program calculates it
        {"B7", CellValue::text(S("=1+1")), ""},
        {"E9", CellValue(), "C9*TAUX"},
        {"F9", CellValue(), "C9+1"},
        {"G9", CellValue::number(7), ""},
        {"A10", CellValue::text(S("#")), ""},
        {"B10", CellValue(), R"("MO*"&"SOUD")"},
        {"C10", CellValue::number(1.5), ""},
        {"D10", CellValue::boolean(true), ""},
        {"E10", CellValue(), "1/0"},
        {"F10", CellValue(), ""},
    };
    for (const auto &k : kept) {
        const auto ref = parseCellRef(S(k.ref));
        EXPECT_EQ(back.cell(S(k.ref)), k.value) << k.ref;
        EXPECT_EQ(back.formula(ref->row, ref->column), S(k.formula)) << k.ref;
    }
    EXPECT_EQ(back.row(9), (QList<CellValue>{CellValue::text(S("#")), CellValue::text(S("ART001")),
                                             CellValue::number(2), CellValue::text(S("Tôle inox 2 mm")),
                                             CellValue(), CellValue(), CellValue::number(7)}));
    EXPECT_EQ(back.usedRange(), (CellRange{{1, 1}, {10, 7}}));
    EXPECT_EQ(read.sheet(S("TARIFS D'ATELIER")).cell(u"B2"_qs), CellValue::number(45));

    // What the spreadsheet program will find in the file.
    const QByteArray types = zipPart(path, S("[Content_Types].xml"));
    EXPECT_TRUE(types.contains("spreadsheetml.sheet.main+xml"));
    EXPECT_FALSE(types.contains("template.main"));
    EXPECT_FALSE(types.contains("calcChain"));
    EXPECT_FALSE(zipHasPart(path, S("xl/calcChain.xml")));
    EXPECT_TRUE(zipPart(path, S("xl/workbook.xml")).contains(R"(fullCalcOnLoad="1")"));
    const QByteArray sheetXml = zipPart(path, S("xl/worksheets/sheet1.xml"));
    for (const char *fragment : {R"(<dimension ref="A1:G10"/>)", R"(<c r="B3" s="1" t="s">)",
                                 R"(<row r="6" ht="20" customHeight="1">)", R"(<mergeCell ref="A1:D1"/>)",
                                 R"(<col min="1" max="1" width="12" customWidth="1"/>)"})
        EXPECT_TRUE(sheetXml.contains(fragment)) << fragment;
    // The date cell keeps the bold font of its template cell, with a date format.
    EXPECT_TRUE(zipPart(path, S("xl/styles.xml")).contains(R"(<xf numFmtId="14" fontId="1")"));
    EXPECT_EQ(zipPart(path, S("xl/worksheets/sheet2.xml")),
              zipPart(templatePath, S("xl/worksheets/sheet2.xml")));
    EXPECT_EQ(zipPart(path, S("docProps/core.xml")), zipPart(templatePath, S("docProps/core.xml")));
}

TEST(ExcelWorkbook, MacroTemplateSavesAsPlainWorkbookWithActiveSheet)
{
    testsupport::TempDir dir;
    const QString templatePath = dir.file(S("CHIFFRAGE.xltm"));
    fixtures::writeCalculationTemplate(templatePath, fixtures::TemplateKind::MacroTemplate);

    Workbook workbook = Workbook::open(templatePath);
    EXPECT_EQ(workbook.activeSheetIndex(), 1);
    workbook.setActiveSheet(2);
    const QString path = dir.file(S("CHIFFRAGE_K0042.xlsx"));
    workbook.save(path);

    EXPECT_FALSE(zipHasPart(path, S("xl/vbaProject.bin")));
    for (const char *part : {"[Content_Types].xml", "xl/_rels/workbook.xml.rels"}) {
        const QByteArray xml = zipPart(path, S(part));
        EXPECT_FALSE(xml.contains("vbaProject")) << part;
        EXPECT_FALSE(xml.contains("macroEnabled")) << part;
    }
    EXPECT_TRUE(zipHasPart(path, S("xl/calcChain.xml"))); // nothing written: the chain still holds
    EXPECT_FALSE(zipPart(path, S("xl/worksheets/sheet1.xml")).contains("tabSelected"));
    EXPECT_TRUE(zipPart(path, S("xl/worksheets/sheet2.xml")).contains(R"(tabSelected="1")"));

    const Workbook read = Workbook::open(path);
    EXPECT_EQ(read.activeSheetIndex(), 2);
    EXPECT_EQ(read.sheet(1).cell(u"B9"_qs), CellValue::text(S("ART001")));
}

// Another writer's habits: prefixed elements, rows and cells without references, the 1904
// date system, dates in custom formats or as ISO text, no shared strings yet.
TEST(ExcelWorkbook, OtherWritersHabitsReadAndWrite)
{
    const QByteArray ns = R"(xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    testsupport::TempDir dir;
    const QString path = dir.file(S("autre.xlsx"));
    fixtures::writeZip(
        path,
        {{S("[Content_Types].xml"),
          R"(<?xml version="1.0" encoding="utf-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/book.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
          R"(<Override PartName="/sheets/une feuille.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
          R"(<Override PartName="/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
          "</Types>"},
         {S("_rels/.rels"),
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="R1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book.xml"/>)"
          "</Relationships>"},
         {S("book.xml"),
          "<x:workbook " + ns +
              R"(><x:workbookPr date1904="1"/><x:sheets><x:sheet name="Données" sheetId="1" r:id="R1"/></x:sheets>)"
              R"(<x:definedNames><x:definedName name="Total">'Données'!$C$2</x:definedName></x:definedNames></x:workbook>)"},
         {S("_rels/book.xml.rels"),
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="R1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/une%20feuille.xml"/>)"
          R"(<Relationship Id="R2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
          "</Relationships>"},
         {S("sheets/une feuille.xml"),
          "<x:worksheet " + ns +
              R"(><x:sheetData><x:row><x:c t="inlineStr"><x:is><x:t>Réf.</x:t></x:is></x:c>)"
              R"(<x:c s="1"><x:v>0</x:v></x:c><x:c s="2"><x:v>1.5</x:v></x:c></x:row>)"
              R"(<x:row><x:c t="d"><x:v>2024-01-15T08:30:00</x:v></x:c><x:c t="n"><x:v>+2.5E1</x:v></x:c></x:row>)"
              "</x:sheetData></x:worksheet>"},
         {S("styles.xml"),
          "<x:styleSheet " + ns +
              R"(><x:numFmts><x:numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/>)"
              R"(<x:numFmt numFmtId="165" formatCode="[h]:mm"/><x:numFmt numFmtId="166" formatCode="0.00&quot; d&quot;"/></x:numFmts>)"
              R"(<x:cellXfs><x:xf numFmtId="166"/><x:xf numFmtId="164"/><x:xf numFmtId="165"/></x:cellXfs></x:styleSheet>)"}});

    Workbook workbook = Workbook::open(path);
    EXPECT_EQ(workbook.sheetNames(), QStringList{S("Données")});
    Sheet sheet = workbook.sheet(1);
    EXPECT_EQ(sheet.cell(u"A1"_qs), CellValue::text(S("Réf.")));
    EXPECT_EQ(sheet.cell(u"B1"_qs), CellValue::date(QDate(1904, 1, 1))); // 0 in the 1904 system
    EXPECT_EQ(sheet.cell(u"C1"_qs), CellValue::dateTime(QDate(1904, 1, 2), QTime(12, 0)));
    EXPECT_EQ(sheet.cell(u"A2"_qs), CellValue::dateTime(QDate(2024, 1, 15), QTime(8, 30)));
    EXPECT_EQ(sheet.cell(u"B2"_qs), CellValue::number(25));

    EXPECT_TRUE(workbook.setNamedValue(S("total"), CellValue::text(S("somme"))));
    sheet.setCell(u"D1"_qs, CellValue::date(QDate(2024, 1, 15)));
    workbook.save(path);

    const Workbook read = Workbook::open(path);
    EXPECT_EQ(read.namedValue(S("TOTAL")), CellValue::text(S("somme")));
    EXPECT_EQ(read.sheet(1).row(1),
              (QList<CellValue>{CellValue::text(S("Réf.")), CellValue::date(QDate(1904, 1, 1)),
                                CellValue::dateTime(QDate(1904, 1, 2), QTime(12, 0)),
                                CellValue::date(QDate(2024, 1, 15))}));
    EXPECT_TRUE(
        zipPart(path, S("sheets/une feuille.xml")).contains(R"(<x:c r="C2" t="s"><x:v>0</x:v></x:c>)"));
    EXPECT_TRUE(zipPart(path, S("[Content_Types].xml")).contains("sharedStrings"));
}

TEST(ExcelWorkbook, FailuresAreReportedWithTheFile)
{
    testsupport::TempDir dir;
    auto writeFile = [&](const char *name, const QByteArray &data) {
        QFile f(dir.file(S(name)));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    const QString notZip = dir.file(S("notazip.zip"));
    fixtures::writeZip(notZip, {{S("a.txt"), "x"}});
    const struct {
        QString path;
        const char *says;
    } unreadable[] = {
        {dir.file(S("absent.xlsx")), "impossible d'ouvrir"},
        {writeFile("ancien.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')),
         "97-2003"},
        {writeFile("texte.xlsx", "CODART;QTE\n"), "n'est pas un classeur"},
        {notZip, "ce n'est pas un classeur"},
    };
    for (const auto &u : unreadable) {
        try {
            Workbook::open(u.path);
            ADD_FAILURE() << "opened " << u.path.toStdString();
        } catch (const ExcelError &e) {
            EXPECT_TRUE(e.message().contains(u.path)) << e.what();
            EXPECT_TRUE(e.message().contains(S(u.says))) << e.what();
        }
    }

    Workbook workbook = Workbook::create({S("Feuille1"), S("Données")});
    workbook.sheet(2).setCell(1, 1, CellValue::number(1));
    QDir(dir.path()).mkdir(S("dossier"));
    for (const QString &path : {dir.file(S("pas/de/dossier/Liste.XLS")), dir.file(S("dossier"))}) {
        try {
            workbook.save(path);
            ADD_FAILURE() << "saved " << path.toStdString();
        } catch (const ExcelError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
    }

    for (const QStringList &names :
         {QStringList{}, QStringList{S("")}, QStringList{S("a/b")}, QStringList{S("[x]")},
          QStringList{S("Feuille1"), S("FEUILLE1")}, QStringList{QString(32, u'x')}})
        EXPECT_THROW(Workbook::create(names), ExcelError) << names.join(u'|').toStdString();
    Sheet sheet = workbook.sheet(1);
    EXPECT_THROW(sheet.setCell(1, MaxColumns + 1, CellValue::number(1)), ExcelError);
    EXPECT_THROW(sheet.setCell(u"ZZZZ1"_qs, CellValue::number(1)), ExcelError);
    EXPECT_THROW(sheet.setCell(1, 1, CellValue::date(QDate(1899, 1, 1))), ExcelError);
    EXPECT_THROW(sheet.setCell(1, 1, CellValue::error(S("#N/A"))), ExcelError);
    EXPECT_THROW(workbook.sheet(3), ExcelError);
    EXPECT_THROW(workbook.sheet(S("Feuil3")), ExcelError);
}

// Workbooks a user may be sent, built to break the reader: each gets the layer's error.
TEST(ExcelWorkbook, CraftedWorkbooksAreRefused)
{
    testsupport::TempDir dir;
    // The template with some of its parts replaced (or added); `edit` is given each part.
    auto crafted = [&](const char *name, const std::function<void(QString &, QByteArray &)> &edit,
                       const QList<std::pair<QString, QByteArray>> &added = {}) {
        auto parts = fixtures::calculationTemplateParts();
        for (auto &[part, data] : parts)
            edit(part, data);
        parts.append(added);
        const QString path = dir.file(S(name));
        fixtures::writeZip(path, parts);
        return path;
    };
    auto replace = [](const char *part, const QByteArray &from, const QByteArray &to) {
        return [=](QString &name, QByteArray &data) {
            if (name == S(part))
                data.replace(from, to);
        };
    };
    const auto unchanged = [](QString &, QByteArray &) {};
    const QByteArray blanks((qsizetype(64) << 20) + 1, ' ');
    QList<std::pair<QString, QByteArray>> fiveParts;
    for (int i = 1; i <= 5; ++i)
        fiveParts.append({S("xl/media/blank%1.bin").arg(i), QByteArray(qsizetype(60) << 20, ' ')});
    const QString bigBook = crafted("bigbook.xlsx", unchanged, fiveParts);
    const struct {
        QString path;
        QString says;
    } cases[] = {
        {crafted("nested.xlsx", replace("xl/worksheets/sheet1.xml", "</worksheet>",
                                        QByteArray("<extLst>").repeated(50000) +
                                            QByteArray("</extLst>").repeated(50000) + "</worksheet>")),
         S("imbrique ses éléments sur plus de 256 niveaux")},
        {crafted("nestedstrings.xlsx", replace("xl/sharedStrings.xml", "</sst>",
                                               "<si>" + QByteArray("<r>").repeated(50000) +
                                                   QByteArray("</r>").repeated(50000) + "</si></sst>")),
         S("imbrique ses éléments sur plus de 256 niveaux")},
        {crafted("bigpart.xlsx", unchanged, {{S("xl/media/blank.bin"), blanks}}),
         S("dépasse 64 Mo après décompression")},
        {bigBook, S("le classeur ") + bigBook + S(" dépasse 256 Mo après décompression")},
        {crafted("climbing.xlsx", replace("xl/_rels/workbook.xml.rels", "Target=\"worksheets/sheet1.xml\"",
                                          "Target=\"../../../../worksheets/sheet1.xml\"")),
         S("n'a pas de partie dans le classeur")},
    };
    for (const auto &c : cases) {
        try {
            Workbook workbook = Workbook::open(c.path);
            workbook.sheet(1).cell(1, 1);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const ExcelError &e) {
            // A sheet is read when it is first used, and named by the error.
            EXPECT_TRUE(e.message().contains(c.path) || e.message().contains(S("la feuille \"Calcul\"")))
                << e.what();
            EXPECT_TRUE(e.message().contains(c.says)) << e.what();
        }
    }
    EXPECT_LT(QFileInfo(dir.file(S("bigpart.xlsx"))).size(), 1 << 20);

    // Shared strings named above the package's root are no part of it: the sheet reads without them.
    Workbook workbook = Workbook::open(
        crafted("climbingstrings.xlsx", replace("xl/_rels/workbook.xml.rels", "Target=\"sharedStrings.xml\"",
                                                "Target=\"/../sharedStrings.xml\"")));
    EXPECT_EQ(workbook.sheet(2).cell(2, 2), CellValue::number(45));

    // A reference of more letters than a column has is refused by its length, before its value
    // is counted: the cell takes the place after the one before it.
    for (const char *ref : {"AAAAAAAB9", "ZZZZZZZ9"}) {
        Workbook longRef = Workbook::open(
            crafted("longref.xlsx", replace("xl/worksheets/sheet1.xml", "<c r=\"C9\"><v>2</v></c>",
                                            QByteArray("<c r=\"") + ref + "\"><v>2</v></c>")));
        EXPECT_EQ(longRef.sheet(1).cell(9, 3), CellValue::number(2)) << ref;
    }
}

TEST(ExcelSpreadsheetProgram, StartsTheCommandWithThePathAsItsLastArgument)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("Liste d'été $(rm -rf x) ; `y`.xlsx"));
    Workbook::create().save(path);

    EXPECT_THROW(openInSpreadsheetProgram(dir.file(S("absent.xlsx"))), ExcelError);
    EXPECT_THROW(openInSpreadsheetProgram(path, {}), ExcelError);
    EXPECT_THROW(openInSpreadsheetProgram(path, {dir.file(S("no-such-program"))}), ExcelError);

    // "cp -t FOLDER PATH" copies the workbook under its own name, whatever it holds.
    QDir(dir.path()).mkdir(S("copie"));
    openInSpreadsheetProgram(path, {S("cp"), S("-t"), dir.file(S("copie"))});
    const QString copy = dir.file(S("copie/")) + QFileInfo(path).fileName();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(copy) && waited.elapsed() < 60000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(copy));
}

} // namespace
