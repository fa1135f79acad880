#include "fixtures.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <stdexcept>

namespace fixtures {

void writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot create the fixture zip");
    for (const auto &[name, data] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(data) != data.size())
            throw std::runtime_error("cannot write the fixture zip");
        file.close();
    }
    zip.close();
}

QByteArray zipPart(const QString &path, const QString &name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool zipHasPart(const QString &path, const QString &name)
{
    QuaZip zip(path);
    return zip.open(QuaZip::mdUnzip) && zip.setCurrentFile(name);
}

namespace {

const QByteArray Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
)";
const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray contentTypes(TemplateKind kind)
{
    const QByteArray mainType =
        kind == TemplateKind::Template
            ? "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
            : "application/vnd.ms-excel.template.macroEnabled.main+xml";
    QByteArray xml =
        Declaration +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)";
    if (kind == TemplateKind::MacroTemplate)
        xml += R"(<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/>)";
    xml +=
        R"(<Override PartName="/xl/workbook.xml" ContentType=")" + mainType +
        R"("/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
        R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
        R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
        "</Types>";
    return xml;
}

QByteArray packageRels()
{
    return Declaration +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
           "</Relationships>";
}

QByteArray workbookRels(TemplateKind kind)
{
    QByteArray xml =
        Declaration +
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";
    if (kind == TemplateKind::MacroTemplate)
        xml +=
            R"(<Relationship Id="rId6" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin"/>)";
    return xml + "</Relationships>";
}

QByteArray workbook()
{
    return Declaration + "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
           "\">"
           R"(<workbookPr defaultThemeVersion="124226"/>)"
           R"(<bookViews><workbookView xWindow="0" yWindow="0" windowWidth="16000" windowHeight="9000"/></bookViews>)"
           R"(<sheets><sheet name="Calcul" sheetId="1" r:id="rId1"/><sheet name="Tarifs d'atelier" sheetId="2" r:id="rId2"/></sheets>)"
           "<definedNames>"
           R"(<definedName name="_xlnm.Print_Area" localSheetId="0">Calcul!$A$1:$F$20</definedName>)"
           R"(<definedName name="CLIRS">Calcul!$B$4</definedName>)"
           R"(<definedName name="CODART">Calcul!$B$8</definedName>)"
           R"(<definedName name="CONSTANTE">0.2</definedName>)"
           R"(<definedName name="DATCREA">Calcul!$B$6</definedName>)"
           R"(<definedName name="LIBART1">Calcul!$D$8</definedName>)"
           R"(<definedName name="NUMAFF">Calcul!$B$3</definedName>)"
           R"(<definedName name="QTE">Calcul!$C$8</definedName>)"
           R"(<definedName name="QTEVEH">Calcul!$B$5</definedName>)"
           R"(<definedName name="TAUX">'Tarifs d''atelier'!$B$2</definedName>)"
           R"(<definedName name="ZONE">Calcul!$E$3:$F$4</definedName>)"
           "</definedNames>"
           R"(<calcPr calcId="191029"/>)"
           "</workbook>";
}

QByteArray calculSheet()
{
    return Declaration + "<worksheet xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
           "\">"
           R"(<dimension ref="A1:F10"/>)"
           R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15"/>)"
           R"(<cols><col min="1" max="1" width="12" customWidth="1"/></cols>)"
           "<sheetData>"
           R"(<row r="1" spans="1:4"><c r="A1" t="s"><v>0</v></c></row>)"
           R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="B3" s="1"/></row>)"
           R"(<row r="4"><c r="A4" t="inlineStr"><is><t>Client</t></is></c><c r="B4" s="1"/></row>)"
           R"(<row r="5"><c r="A5" t="s"><v>2</v></c><c r="B5"><v>1</v></c><c r="C5"><f>B5*2</f><v>2</v></c></row>)"
           R"(<row r="6" ht="20" customHeight="1"><c r="B6" s="1"/></row>)"
           R"(<row r="8"><c r="B8" t="s"><v>3</v></c><c r="C8" t="s"><v>4</v></c><c r="D8" t="s"><v>5</v></c></row>)"
           R"(<row r="9"><c r="A9" t="s"><v>6</v></c><c r="B9" t="s"><v>7</v></c><c r="C9"><v>2</v></c>)"
           R"(<c r="D9" t="s"><v>8</v></c><c r="E9"><f>C9*TAUX</f><v>90</v></c>)"
           R"(<c r="F9"><f t="shared" ref="F9:F10" si="0">C9+1</f><v>3</v></c></row>)"
           R"(<row r="10"><c r="B10" t="str"><f>"MO*"&amp;"SOUD"</f><v>MO*SOUD</v></c><c r="C10"><v>1.5</v></c>)"
           R"(<c r="D10" t="b"><v>1</v></c><c r="E10" t="e"><f>1/0</f><v>#DIV/0!</v></c>)"
           R"(<c r="F10"><f t="shared" si="0"/><v>2.5</v></c></row>)"
           "</sheetData>"
           R"(<mergeCells count="1"><mergeCell ref="A1:D1"/></mergeCells>)"
           R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
           "</worksheet>";
}

QByteArray tarifSheet()
{
    return Declaration + "<worksheet xmlns=\"" + Main + "\" xmlns:r=\"" + Rel +
           "\">"
           R"(<dimension ref="A2:B2"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
           R"(<sheetData><row r="2"><c r="A2" t="s"><v>9</v></c><c r="B2"><v>45</v></c></row></sheetData>)"
           "</worksheet>";
}

QByteArray sharedStrings()
{
    return Declaration + "<sst xmlns=\"" + Main +
           "\" count=\"10\" uniqueCount=\"10\">"
           R"(<si><r><rPr><b/></rPr><t>Calcul</t></r><r><t xml:space="preserve"> de l'affaire</t></r></si>)"
           "<si><t>N° affaire</t></si><si><t>Quantité</t></si>"
           "<si><t>CODART</t></si><si><t>QTE</t></si><si><t>LIBART1</t></si>"
           "<si><t>#</t></si><si><t>ART001</t></si><si><t>Tôle inox 2 mm</t></si><si><t>Tarif "
           "horaire</t></si>"
           "</sst>";
}

QByteArray styles()
{
    return Declaration + "<styleSheet xmlns=\"" + Main +
           "\">"
           R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
           R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
           R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>)"
           R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
           "</styleSheet>";
}

QByteArray calcChain()
{
    return Declaration + "<calcChain xmlns=\"" + Main +
           "\">"
           R"(<c r="C5" i="1"/><c r="E9"/><c r="F9"/><c r="F10"/><c r="B10"/><c r="E10"/></calcChain>)";
}

QByteArray coreProperties()
{
    return Declaration +
           R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
           R"(xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>Atelier</dc:creator></cp:coreProperties>)";
}

} // namespace

QList<std::pair<QString, QByteArray>> calculationTemplateParts(TemplateKind kind)
{
    QList<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypes(kind)},
        {QStringLiteral("_rels/.rels"), packageRels()},
        {QStringLiteral("docProps/core.xml"), coreProperties()},
        {QStringLiteral("xl/workbook.xml"), workbook()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(kind)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), calculSheet()},
        {QStringLiteral("xl/worksheets/sheet2.xml"), tarifSheet()},
        {QStringLiteral("xl/sharedStrings.xml"), sharedStrings()},
        {QStringLiteral("xl/styles.xml"), styles()},
        {QStringLiteral("xl/calcChain.xml"), calcChain()},
    };
    if (kind == TemplateKind::MacroTemplate)
        parts.append({QStringLiteral("xl/vbaProject.bin"),
                      QByteArrayLiteral("\xD0\xCF\x11\xE0 not a real macro project")});
    return parts;
}

void writeCalculationTemplate(const QString &path, TemplateKind kind)
{
    writeZip(path, calculationTemplateParts(kind));
}

} // namespace fixtures
