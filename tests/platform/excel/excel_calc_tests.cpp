// Calculation workbooks: check boxes, the hand-off to the spreadsheet program, binary files
// and recalculation by LibreOffice.
#include "fixtures.h"
#include "platform/excel/conversion.h"
#include "platform/excel/handoff.h"
#include "platform/excel/spreadsheetprogram.h"
#include "platform/excel/workbook.h"
#include "platform/word/libreoffice.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace excel;
using fixtures::BoxStyle;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string describe(const QList<CheckBox> &boxes)
{
    std::string text;
    for (const CheckBox &b : boxes)
        text += b.name.toStdString() + "=" + std::to_string(int(b.state)) + "@" +
                b.linkedSheet.toStdString() + "!" +
                (b.linkedCell ? cellName(*b.linkedCell).toStdString() : std::string("-")) + " ";
    return text;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every program's way of storing a box reads the same: name, state, linked cell. The
// ActiveX control is not a form control and is not listed.
TEST(ExcelCheckBoxes, ReadAsEachProgramStoresThem)
{
    testsupport::TempDir dir;
    for (const BoxStyle style : {BoxStyle::Excel, BoxStyle::LibreOffice, BoxStyle::LegacyOnly}) {
        SCOPED_TRACE(int(style));
        const QString path = dir.file(QStringLiteral("boxes%1.xltx").arg(int(style)));
        fixtures::writeCheckBoxTemplate(path, style);
        const Workbook workbook = Workbook::open(path);
        const QList<CheckBox> boxes = workbook.sheet(1).checkBoxes();
        ASSERT_EQ(boxes.size(), 2) << describe(boxes);
        EXPECT_EQ(boxes[0].name, S("CHK_010"));
        EXPECT_TRUE(boxes[0].isChecked());
        EXPECT_EQ(boxes[0].linkedSheet, S("Calcul"));
        EXPECT_EQ(boxes[0].linkedCell, (CellRef{10, 7}));
        EXPECT_EQ(boxes[1].name, S("CHK_011"));
        EXPECT_EQ(boxes[1].state, CheckBox::State::Unchecked);
        EXPECT_FALSE(boxes[1].linkedCell);
        EXPECT_TRUE(workbook.sheet(1).checkBox(S("chk_011")));
        EXPECT_FALSE(workbook.sheet(1).checkBox(S("CHK_012")));
    }
}

// A box shows its linked cell, as the spreadsheet does; writing a state reaches every copy
// of it, so that any program reads it back, and the linked cell.
TEST(ExcelCheckBoxes, WrittenStatesReadBackFromTheSavedWorkbook)
{
    testsupport::TempDir dir;
    for (const BoxStyle style : {BoxStyle::Excel, BoxStyle::LibreOffice, BoxStyle::LegacyOnly}) {
        SCOPED_TRACE(int(style));
        const QString path = dir.file(QStringLiteral("boxes%1.xltx").arg(int(style)));
        fixtures::writeCheckBoxTemplate(path, style);
        Workbook workbook = Workbook::open(path);
        Sheet sheet = workbook.sheet(1);
        sheet.setCell(10, 7, CellValue::boolean(false));
        EXPECT_FALSE(sheet.checkBox(S("CHK_010"))->isChecked()); // the cell rules

        EXPECT_TRUE(sheet.setCheckBox(S("CHK_010"), CheckBox::State::Checked));
        EXPECT_TRUE(sheet.setCheckBox(S("chk_011"), CheckBox::State::Mixed));
        EXPECT_FALSE(sheet.setCheckBox(S("CHK_012"), CheckBox::State::Checked)); // ActiveX
        EXPECT_FALSE(sheet.setCheckBox(S("CHK_099"), CheckBox::State::Checked));
        const QString saved = dir.file(QStringLiteral("saved%1.xlsx").arg(int(style)));
        workbook.save(saved);

        const Workbook back = Workbook::open(saved);
        const QList<CheckBox> boxes = back.sheet(1).checkBoxes();
        ASSERT_EQ(boxes.size(), 2) << describe(boxes);
        EXPECT_EQ(boxes[0].state, CheckBox::State::Checked);
        EXPECT_EQ(back.sheet(1).cell(10, 7), CellValue::boolean(true));
        EXPECT_EQ(boxes[1].state, CheckBox::State::Mixed);
        const QByteArray vml = fixtures::zipPart(saved, S("xl/drawings/vmlDrawing1.vml"));
        if (style != BoxStyle::LibreOffice) {
            EXPECT_TRUE(vml.contains("<x:Checked>1</x:Checked>")) << vml.toStdString();
            EXPECT_TRUE(vml.contains("<x:Checked>2</x:Checked>")) << vml.toStdString();
        }
        if (style != BoxStyle::LegacyOnly) {
            EXPECT_TRUE(
                fixtures::zipPart(saved, S("xl/ctrlProps/ctrlProp2.xml")).contains(R"(checked="Mixed")"));
        }

        // Clearing removes the state everywhere.
        Workbook again = Workbook::open(saved);
        EXPECT_TRUE(again.sheet(1).setCheckBox(S("CHK_010"), CheckBox::State::Unchecked));
        again.save(saved);
        EXPECT_EQ(Workbook::open(saved).sheet(1).checkBox(S("CHK_010"))->state, CheckBox::State::Unchecked);
        EXPECT_EQ(Workbook::open(saved).sheet(1).cell(10, 7), CellValue::boolean(false));
    }
}

// A drawing nested past the limit is refused with the layer's error; a sheet without
// boxes has none.
TEST(ExcelCheckBoxes, CraftedDrawingsAreRefusedAndPlainSheetsHaveNone)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("boxes.xltx"));
    fixtures::writeCheckBoxTemplate(path, BoxStyle::LegacyOnly);
    Workbook workbook = Workbook::open(path);
    const QString crafted = dir.file(S("crafted.xlsx"));
    workbook.save(crafted);
    // The legacy drawing of the saved copy replaced by a deep one.
    QList<std::pair<QString, QByteArray>> parts;
    for (const QString &name :
         {S("[Content_Types].xml"), S("_rels/.rels"), S("xl/workbook.xml"), S("xl/_rels/workbook.xml.rels"),
          S("xl/worksheets/sheet1.xml"), S("xl/worksheets/_rels/sheet1.xml.rels"), S("xl/styles.xml")})
        if (fixtures::zipHasPart(crafted, name))
            parts.append({name, fixtures::zipPart(crafted, name)});
    parts.append({S("xl/drawings/vmlDrawing1.vml"), QByteArray("<xml>") + QByteArray("<a>").repeated(5000) +
                                                        QByteArray("</a>").repeated(5000) + "</xml>"});
    const QString deep = dir.file(S("deep.xlsx"));
    fixtures::writeZip(deep, parts);
    const Workbook opened = Workbook::open(deep);
    EXPECT_THROW(opened.sheet(1).checkBoxes(), ExcelError);

    EXPECT_TRUE(Workbook::create().sheet(1).checkBoxes().isEmpty());
}

// A template made by the program: names and boxes of its own, saved as a template.
TEST(ExcelCheckBoxes, MadeByTheProgram)
{
    testsupport::TempDir dir;
    Workbook made = Workbook::create({S("Calcul"), S("Tarifs")});
    made.sheet(1).setCell(8, 2, CellValue::text(S("CODART")));
    made.setDefinedName(S("CODART"), 1, {{8, 2}, {8, 2}});
    made.setDefinedName(S("Zone_1.b"), 2, {{1, 1}, {3, 2}});
    made.setDefinedName(S("codart"), 1, {{8, 3}, {8, 3}}); // defined again
    for (const char *refused : {"", "1A", "A1", "R1C1", "C", "a b", "x/y"})
        EXPECT_THROW(made.setDefinedName(S(refused), 1, {{1, 1}, {1, 1}}), ExcelError) << refused;
    made.sheet(1).addCheckBox(S("CHK_009"), {9, 8}, CellRef{9, 7}, CheckBox::State::Checked);
    made.sheet(1).addCheckBox(S("CHK_010"), {10, 8});
    made.sheet(2).addCheckBox(S("Case tarif"), {2, 3});
    EXPECT_THROW(made.sheet(1).addCheckBox(S("chk_009"), {11, 8}), ExcelError);
    EXPECT_THROW(made.sheet(1).addCheckBox(S(" "), {11, 8}), ExcelError);
    const QString path = dir.file(S("CALCUL.xltx"));
    made.saveAsTemplate(path);

    const Workbook back = Workbook::open(path);
    EXPECT_TRUE(back.isFromTemplate());
    EXPECT_EQ(back.namedRange(S("CODART"))->range.first, (CellRef{8, 3}));
    EXPECT_EQ(back.namedRange(S("ZONE_1.B"))->sheetName, S("Tarifs"));
    EXPECT_EQ(back.definedNames().size(), 2);
    const QList<CheckBox> boxes = back.sheet(1).checkBoxes();
    ASSERT_EQ(boxes.size(), 2) << describe(boxes);
    EXPECT_EQ(boxes[0].name, S("CHK_009"));
    EXPECT_TRUE(boxes[0].isChecked());
    EXPECT_EQ(boxes[0].linkedCell, (CellRef{9, 7}));
    EXPECT_EQ(back.sheet(1).cell(9, 7), CellValue::boolean(true));
    EXPECT_EQ(boxes[1].name, S("CHK_010"));
    EXPECT_EQ(boxes[1].state, CheckBox::State::Unchecked);
    ASSERT_EQ(back.sheet(2).checkBoxes().size(), 1);
    EXPECT_EQ(back.sheet(2).checkBoxes()[0].name, S("Case tarif"));
    Workbook::open(path).save(dir.file(S("CALCUL_K0042.xls"))); // a workbook made from it
    EXPECT_FALSE(Workbook::open(dir.file(S("CALCUL_K0042.xls"))).isFromTemplate());
}

// The old sheet's limits (columns A to Z, rows up to 32767) are not the layer's.
TEST(ExcelWorkbook, NamesAndRowsPastTheOldLimits)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("grand.xlsx"));
    fixtures::writeCheckBoxTemplate(path);
    Workbook workbook = Workbook::open(path);
    workbook.sheet(1).setCell(40000, 28, CellValue::text(S("=SOMME(A1:A2)")));
    workbook.save(path);
    const Workbook back = Workbook::open(path);
    EXPECT_EQ(back.sheet(1).usedRange()->last, (CellRef{40000, 28}));
    EXPECT_EQ(back.sheet(1).cell(u"AB40000"_qs), CellValue::text(S("=SOMME(A1:A2)")));
    EXPECT_EQ(back.sheet(1).formula(40000, 28), QString());
}

TEST(ExcelHandoff, OpenChangedAndRestoredStates)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("DEVIS_K0042.xls"));
    Workbook workbook = Workbook::create();
    workbook.sheet(1).setCell(1, 1, CellValue::text(S("écrit")));
    workbook.save(path);
    const QByteArray written = readFile(path);

    Handoff handoff = Handoff::keep(path);
    ASSERT_TRUE(handoff.isActive());
    EXPECT_EQ(handoff.digest(), Handoff::digestOf(path));
    EXPECT_FALSE(handoff.isOpen());
    EXPECT_FALSE(handoff.isChanged());

    const QString lock = dir.file(S(".~lock.DEVIS_K0042.xls#"));
    EXPECT_EQ(Handoff::lockFileOf(path), lock);
    writeFile(lock, ",user,host,19.12.2026 09:00,file:///tmp/;");
    EXPECT_TRUE(handoff.isOpen());
    QFile::remove(lock);
    EXPECT_FALSE(handoff.isOpen());

    writeFile(path, "changed by the user");
    EXPECT_TRUE(handoff.isChanged());
    handoff.restore();
    EXPECT_FALSE(handoff.isChanged());
    EXPECT_EQ(readFile(path), written);

    QFile::remove(path); // a file gone counts as changed and comes back whole
    EXPECT_TRUE(handoff.isChanged());
    handoff.restore();
    EXPECT_EQ(Workbook::open(path).sheet(1).cell(1, 1), CellValue::text(S("écrit")));

    handoff.end();
    EXPECT_FALSE(handoff.isActive());
    EXPECT_FALSE(handoff.isChanged());
    EXPECT_THROW(handoff.restore(), ExcelError);
}

// The workstation a lock file names, and whether the workbook is open on another one: a lock
// of this workstation or of none may be one a stopped program left; it is set aside, renamed
// beside the workbook, never deleted.
TEST(ExcelHandoff, LockFilesOfThisAndOtherWorkstations)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("DEVIS_K0042.xls"));
    writeFile(path, "classeur");
    Handoff handoff = Handoff::keep(path);
    const QString lock = Handoff::lockFileOf(path);
    const QString ici = QSysInfo::machineHostName();
    const struct {
        QByteArray contenu;
        QString poste;
        bool ailleurs;
    } cas[] = {
        {",jean,poste-atelier,19.12.2026 09:00,file:///home/jean/.config/libreoffice/4;", S("poste-atelier"),
         true},
        {"Jean Dupont,jean," + ici.toUtf8() + ",19.12.2026 09:00,file:///tmp/;", ici, false},
        {",jean," + ici.toUpper().toUtf8() + ".atelier.local,19.12.2026 09:00,file:///tmp/;",
         ici.toUpper() + S(".atelier.local"), false},
        {"D\\,upont,jean,poste\\,2,date;", S("poste,2"), true}, // escaped separators
        {"", QString(), false},                                 // names no workstation
        {"verrou", QString(), false},
        {QByteArray(100000, ','), QString(), false}, // only its start is read
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.contenu.left(60).toStdString());
        writeFile(lock, c.contenu);
        EXPECT_EQ(Handoff::lockHostOf(lock), c.poste);
        EXPECT_TRUE(handoff.isOpen());
        EXPECT_EQ(handoff.isOpenElsewhere(), c.ailleurs);
    }

    // Set aside: the lock renamed beside the workbook with its content, twice without clash.
    writeFile(lock, "premier");
    const QString premier = handoff.setLockAside();
    EXPECT_FALSE(handoff.isOpen());
    EXPECT_TRUE(premier.startsWith(lock + S("."))) << premier.toStdString();
    EXPECT_EQ(QFileInfo(premier).dir(), QFileInfo(path).dir());
    EXPECT_EQ(readFile(premier), "premier");
    writeFile(lock, "second");
    const QString second = handoff.setLockAside();
    EXPECT_NE(second, premier);
    EXPECT_EQ(readFile(second), "second");
    EXPECT_EQ(readFile(premier), "premier");
    EXPECT_EQ(readFile(path), "classeur");
    EXPECT_TRUE(handoff.setLockAside().isEmpty()); // no lock: nothing to set aside
}

TEST(ExcelHandoff, ProgramThatCannotStartLeavesNothing)
{
    testsupport::TempDir dir;
    const QString path = dir.file(S("DEVIS_K0042.xls"));
    Workbook::create().save(path);
    EXPECT_THROW(Handoff::start(path, {S("/nonexistent/spreadsheet")}), ExcelError);
    EXPECT_THROW(Handoff::keep(dir.file(S("missing.xls"))), ExcelError);

    // The setting: a list is the argument vector, a text is split without a shell.
    EXPECT_EQ(spreadsheetCommand(QStringList{S("localc"), S("--norestore")}),
              (QStringList{S("localc"), S("--norestore")}));
    EXPECT_EQ(spreadsheetCommand(S(R"("/opt/my calc/calc" --view)")),
              (QStringList{S("/opt/my calc/calc"), S("--view")}));
    EXPECT_EQ(spreadsheetCommand(QVariant()), defaultSpreadsheetCommand());
    EXPECT_EQ(spreadsheetCommand(S("  ")), defaultSpreadsheetCommand());
}

// ---- with LibreOffice

bool haveCalc()
{
    return !QStandardPaths::findExecutable(S("soffice")).isEmpty();
}

#define REQUIRE_CALC()                                                                                       \
    do {                                                                                                     \
        if (!haveCalc()) {                                                                                   \
            if (testsupport::inCi())                                                                         \
                FAIL() << "soffice is not installed under CI";                                               \
            GTEST_SKIP() << "soffice not found: install libreoffice-calc-nogui";                             \
        }                                                                                                    \
    } while (0)

// Binary workbooks and templates are converted once, then read like any other.
TEST(ExcelCalc, BinaryWorkbooksAndTemplatesAreConvertedOnce)
{
    REQUIRE_CALC();
    testsupport::TempDir dir;
    word::Settings office;
    office.conversionCache = dir.file(S("cache"));
    const QString source = dir.file(S("source.xltx"));
    fixtures::writeCalculationTemplate(source);
    {
        Workbook filled = Workbook::open(source);
        filled.setNamedValue(S("NUMAFF"), CellValue::text(S("K0042")));
        filled.save(dir.file(S("filled.xlsx")));
    }
    // The binary files, made by LibreOffice from Office Open XML ones.
    const word::LibreOffice lo(office);
    QString error;
    ASSERT_TRUE(lo.convert({{dir.file(S("filled.xlsx")), dir.file(S("DEVIS_K0042.xls")), S("xlsx")}},
                           S("xls:MS Excel 97"), &error))
        << error.toStdString();
    ASSERT_TRUE(lo.convert({{source, dir.file(S("DEVIS.XLT")), S("xltx")}},
                           S("xlt:MS Excel 97 Vorlage/Template"), &error))
        << error.toStdString();
    ASSERT_TRUE(isBinaryWorkbook(dir.file(S("DEVIS.XLT"))));

    const Workbook binaryTemplate = openConverted(dir.file(S("DEVIS.XLT")), office);
    EXPECT_TRUE(binaryTemplate.isFromTemplate());
    EXPECT_EQ(binaryTemplate.namedRange(S("NUMAFF"))->range.first, (CellRef{3, 2}));
    EXPECT_EQ(binaryTemplate.sheetNames(), (QStringList{S("Calcul"), S("Tarifs d'atelier")}));

    const QString converted = readablePath(dir.file(S("DEVIS_K0042.xls")), office);
    const QDateTime madeAt = QFileInfo(converted).lastModified();
    EXPECT_EQ(readablePath(dir.file(S("DEVIS_K0042.xls")), office), converted); // from the cache
    EXPECT_EQ(QFileInfo(converted).lastModified(), madeAt);
    const Workbook binary = Workbook::open(converted);
    EXPECT_EQ(binary.namedValue(S("NUMAFF")), CellValue::text(S("K0042")));
    EXPECT_EQ(readablePath(source, office), source); // Office Open XML as it is

    word::Settings none = office;
    none.soffice = S("/nonexistent/soffice");
    none.conversionCache = dir.file(S("cache2"));
    EXPECT_THROW(openConverted(dir.file(S("DEVIS_K0042.xls")), none), ExcelError);
}

// The workbook the layer writes has no formula results; it is calculated by LibreOffice
// before it is read, and keeps its names, values and boxes through that round trip.
TEST(ExcelCalc, RoundTripKeepsNamesValuesAndBoxes)
{
    REQUIRE_CALC();
    testsupport::TempDir dir;
    const QString path = dir.file(S("CALCUL_K0042.xls"));
    fixtures::writeCheckBoxTemplate(dir.file(S("CALCUL.xltx")));
    {
        Workbook workbook = Workbook::open(dir.file(S("CALCUL.xltx")));
        Sheet sheet = workbook.sheet(1);
        EXPECT_FALSE(workbook.lacksFormulaResults());
        sheet.setCell(9, 3, CellValue::number(4));
        sheet.setCell(12, 2, CellValue::text(S("=C9")));
        sheet.setCell(12, 3, CellValue::date(QDate(2026, 12, 19)));
        sheet.setCheckBox(S("CHK_011"), CheckBox::State::Checked);
        workbook.save(path);
    }
    EXPECT_TRUE(Workbook::open(path).lacksFormulaResults());
    const QByteArray written = readFile(path);

    const Workbook calculated = openCalculated(path);
    EXPECT_EQ(readFile(path), written); // the file itself is not touched
    EXPECT_FALSE(calculated.lacksFormulaResults());
    const Sheet sheet = calculated.sheet(S("Calcul"));
    EXPECT_EQ(sheet.cell(9, 5), CellValue::number(40)); // =C9*10
    EXPECT_EQ(sheet.cell(12, 2), CellValue::text(S("=C9")));
    EXPECT_EQ(sheet.cell(12, 3), CellValue::date(QDate(2026, 12, 19)));
    EXPECT_EQ(sheet.cell(11, 2), CellValue::text(S("MO*SOUD")));
    EXPECT_EQ(calculated.namedRange(S("CODART"))->range.first, (CellRef{8, 2}));
    EXPECT_EQ(calculated.namedRange(S("LIBART1"))->range.first, (CellRef{8, 4}));
    const QList<CheckBox> boxes = sheet.checkBoxes();
    ASSERT_EQ(boxes.size(), 2) << describe(boxes);
    EXPECT_EQ(boxes[0].name, S("CHK_010"));
    EXPECT_TRUE(boxes[0].isChecked());
    EXPECT_EQ(boxes[0].linkedCell, (CellRef{10, 7}));
    EXPECT_EQ(boxes[1].name, S("CHK_011"));
    EXPECT_TRUE(boxes[1].isChecked());

    // The user saves it in LibreOffice, the program fills it again, the user saves it once
    // more: the boxes keep their names, states and links.
    const word::LibreOffice lo;
    QString error;
    ASSERT_TRUE(
        lo.convert({{path, dir.file(S("saved1.xlsx")), S("xlsx")}}, S("xlsx:Calc MS Excel 2007 XML"), &error))
        << error.toStdString();
    {
        Workbook again = Workbook::open(dir.file(S("saved1.xlsx")));
        again.sheet(1).setCell(9, 4, CellValue::text(S("Tôle 3 mm")));
        again.sheet(1).setCheckBox(S("CHK_011"), CheckBox::State::Unchecked);
        again.save(dir.file(S("refilled.xlsx")));
    }
    ASSERT_TRUE(lo.convert({{dir.file(S("refilled.xlsx")), dir.file(S("saved2.xlsx")), S("xlsx")}},
                           S("xlsx:Calc MS Excel 2007 XML"), &error))
        << error.toStdString();
    const Workbook twice = Workbook::open(dir.file(S("saved2.xlsx")));
    EXPECT_EQ(twice.sheet(1).cell(9, 4), CellValue::text(S("Tôle 3 mm")));
    const QList<CheckBox> kept = twice.sheet(1).checkBoxes();
    ASSERT_EQ(kept.size(), 2) << describe(kept);
    EXPECT_EQ(kept[0].name, S("CHK_010"));
    EXPECT_TRUE(kept[0].isChecked());
    EXPECT_EQ(kept[0].linkedCell, (CellRef{10, 7}));
    EXPECT_EQ(kept[1].name, S("CHK_011"));
    EXPECT_EQ(kept[1].state, CheckBox::State::Unchecked);

    // Boxes the program made itself are read by LibreOffice too.
    {
        Workbook made = Workbook::create({S("Calcul")});
        made.sheet(1).addCheckBox(S("CHK_012"), {12, 8}, CellRef{12, 7}, CheckBox::State::Checked);
        made.sheet(1).addCheckBox(S("CHK_013"), {13, 8});
        made.saveAsTemplate(dir.file(S("MADE.xltx")));
    }
    ASSERT_TRUE(lo.convert({{dir.file(S("MADE.xltx")), dir.file(S("made.xlsx")), S("xltx")}},
                           S("xlsx:Calc MS Excel 2007 XML"), &error))
        << error.toStdString();
    const QList<CheckBox> made = Workbook::open(dir.file(S("made.xlsx"))).sheet(1).checkBoxes();
    ASSERT_EQ(made.size(), 2) << describe(made);
    EXPECT_EQ(made[0].name, S("CHK_012"));
    EXPECT_TRUE(made[0].isChecked());
    EXPECT_EQ(made[0].linkedCell, (CellRef{12, 7}));
    EXPECT_EQ(made[1].name, S("CHK_013"));
    EXPECT_FALSE(made[1].isChecked());

    // A workbook with its results is read as it is, without LibreOffice.
    word::Settings none;
    none.soffice = S("/nonexistent/soffice");
    EXPECT_EQ(openCalculated(dir.file(S("CALCUL.xltx")), none).sheet(1).cell(9, 5), CellValue::number(20));
    EXPECT_THROW(openCalculated(path, none), ExcelError);
}

} // namespace
