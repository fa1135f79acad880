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

namespace fixtures {

namespace {

const QByteArray BoxDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
)";

QByteArray boxContentTypes(BoxStyle style)
{
    QByteArray xml =
        BoxDeclaration +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    if (style != BoxStyle::LegacyOnly)
        xml +=
            R"(<Override PartName="/xl/ctrlProps/ctrlProp1.xml" ContentType="application/vnd.ms-excel.controlproperties+xml"/>)"
            R"(<Override PartName="/xl/ctrlProps/ctrlProp2.xml" ContentType="application/vnd.ms-excel.controlproperties+xml"/>)"
            R"(<Override PartName="/xl/activeX/activeX1.xml" ContentType="application/vnd.ms-office.activeX+xml"/>)";
    if (style == BoxStyle::LibreOffice)
        xml +=
            R"(<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)";
    return xml + "</Types>";
}

QByteArray boxControl(int shapeId, const char *relId, const QByteArray &name)
{
    return R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="x14"><control shapeId=")" +
           QByteArray::number(shapeId) + R"(" r:id=")" + relId + R"(" name=")" + name +
           R"("><controlPr defaultSize="0" autoFill="0" autoLine="0" autoPict="0"><anchor moveWithCells="1"><from><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></from><to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>10</xdr:row><xdr:rowOff>0</xdr:rowOff></to></anchor></controlPr></control></mc:Choice></mc:AlternateContent>)";
}

QByteArray boxSheet(BoxStyle style)
{
    QByteArray xml =
        BoxDeclaration +
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
        R"(<dimension ref="A1:G11"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews><sheetData>)"
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Calcul</t></is></c></row>)"
        R"(<row r="8"><c r="B8" t="inlineStr"><is><t>CODART</t></is></c><c r="C8" t="inlineStr"><is><t>QTE</t></is></c><c r="D8" t="inlineStr"><is><t>LIBART1</t></is></c><c r="G8" t="inlineStr"><is><t>Lien</t></is></c></row>)"
        R"(<row r="9"><c r="A9" t="inlineStr"><is><t>#</t></is></c><c r="B9" t="inlineStr"><is><t>ART001</t></is></c><c r="C9"><v>2</v></c><c r="D9" t="inlineStr"><is><t>Tôle</t></is></c><c r="E9"><f>C9*10</f><v>20</v></c></row>)"
        R"(<row r="10"><c r="B10" t="inlineStr"><is><t>ART002</t></is></c><c r="C10"><v>3</v></c><c r="G10" t="b"><v>1</v></c></row>)"
        R"(<row r="11"><c r="B11" t="inlineStr"><is><t>MO*SOUD</t></is></c><c r="C11"><v>1.5</v></c></row>)"
        R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)";
    if (style == BoxStyle::LibreOffice)
        xml += R"(<drawing r:id="rId5"/>)";
    xml += R"(<legacyDrawing r:id="rId1"/>)";
    if (style == BoxStyle::LegacyOnly)
        return xml + "</worksheet>";
    const bool libre = style == BoxStyle::LibreOffice;
    xml +=
        R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="x14"><controls>)" +
        boxControl(1025, "rId2", libre ? "Case" : "CHK_010") +
        boxControl(1026, "rId3", libre ? "Case" : "CHK_011") +
        R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="x14"><control shapeId="1027" r:id="rId4" name="CHK_012"/></mc:Choice></mc:AlternateContent>)"
        R"(</controls></mc:Choice></mc:AlternateContent></worksheet>)";
    return xml;
}

QByteArray boxSheetRels(BoxStyle style)
{
    QByteArray xml =
        BoxDeclaration +
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing" Target="../drawings/vmlDrawing1.vml"/>)";
    if (style != BoxStyle::LegacyOnly)
        xml +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp" Target="../ctrlProps/ctrlProp1.xml"/>)"
            R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp" Target="../ctrlProps/ctrlProp2.xml"/>)"
            R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/control" Target="../activeX/activeX1.xml"/>)";
    if (style == BoxStyle::LibreOffice)
        xml +=
            R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/>)";
    return xml + "</Relationships>";
}

QByteArray boxVmlShape(int shapeId, const QByteArray &id, int row, const QByteArray &data)
{
    return R"(<v:shape id=")" + id + R"(" o:spid="_x0000_s)" + QByteArray::number(shapeId) +
           R"(" type="#_x0000_t201" style="position:absolute;margin-left:300pt;margin-top:)" +
           QByteArray::number(row * 15) +
           R"(pt;width:40pt;height:15pt;z-index:1" filled="f" stroked="f" o:insetmode="auto"><v:textbox style="mso-direction-alt:auto" o:singleclick="f"><div style="text-align:left"><font face="Tahoma" size="160" color="auto">Case<br></font></div></v:textbox><x:ClientData ObjectType="Checkbox"><x:Anchor>7, 0, )" +
           QByteArray::number(row - 1) + ", 0, 8, 0, " + QByteArray::number(row) +
           R"(, 0</x:Anchor><x:AutoFill>False</x:AutoFill><x:AutoLine>False</x:AutoLine><x:TextVAlign>Center</x:TextVAlign>)" +
           data + R"(<x:NoThreeD/></x:ClientData></v:shape>)";
}

QByteArray boxVml(BoxStyle style)
{
    QByteArray xml =
        R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel">)"
        R"(<o:shapelayout v:ext="edit"><o:idmap v:ext="edit" data="1"/></o:shapelayout><v:shapetype id="_x0000_t201" coordsize="21600,21600" o:spt="201" path="m,l,21600r21600,l21600,xe"><v:stroke joinstyle="miter"/><v:path shadowok="f" o:extrusionok="f" strokeok="f" fillok="f" o:connecttype="rect"/><o:lock v:ext="edit" shapetype="t"/></v:shapetype>)";
    if (style == BoxStyle::LibreOffice) {
        // Shapes without their number, nor state, nor link: matched to the controls by order.
        xml +=
            R"(<v:shape id="shape_0" type="#_x0000_t201"><x:ClientData ObjectType="Checkbox"><x:Anchor>7, 0, 9, 0, 8, 0, 10, 0</x:Anchor></x:ClientData></v:shape>)"
            R"(<v:shape id="shape_0" type="#_x0000_t201"><x:ClientData ObjectType="Checkbox"><x:Anchor>7, 0, 10, 0, 8, 0, 11, 0</x:Anchor></x:ClientData></v:shape>)";
    } else {
        xml += boxVmlShape(1025, "CHK_010", 10, "<x:FmlaLink>$G$10</x:FmlaLink><x:Checked>1</x:Checked>");
        xml += boxVmlShape(1026, "CHK_011", 11, "");
    }
    return xml + "</xml>";
}

QByteArray boxProperties(bool checked, const QByteArray &link)
{
    return BoxDeclaration +
           R"(<formControlPr xmlns="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" objectType="CheckBox")" +
           (checked ? QByteArray(R"( checked="Checked")") : QByteArray()) +
           (link.isEmpty() ? QByteArray() : R"( fmlaLink=")" + link + '"') +
           R"( lockText="1" noThreeD="1"/>)";
}

QByteArray boxDrawing()
{
    QByteArray xml =
        BoxDeclaration +
        R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)";
    for (const auto &[id, name] : {std::pair{1025, "CHK_010"}, std::pair{1026, "CHK_011"}})
        xml +=
            R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires="a14"><xdr:twoCellAnchor editAs="oneCell"><xdr:from><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>10</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=")" +
            QByteArray::number(id) + R"(" name=")" + name +
            R"(" descr="Case" hidden="0"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></mc:Choice></mc:AlternateContent>)";
    return xml + "</xdr:wsDr>";
}

} // namespace

void writeCheckBoxTemplate(const QString &path, BoxStyle style)
{
    QList<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), boxContentTypes(style)},
        {QStringLiteral("_rels/.rels"),
         BoxDeclaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {QStringLiteral("xl/workbook.xml"),
         BoxDeclaration +
             R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Calcul" sheetId="1" r:id="rId1"/></sheets><definedNames><definedName name="CODART">Calcul!$B$8</definedName><definedName name="LIBART1">Calcul!$D$8</definedName><definedName name="QTE">Calcul!$C$8</definedName></definedNames></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         BoxDeclaration +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), boxSheet(style)},
        {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), boxSheetRels(style)},
        {QStringLiteral("xl/drawings/vmlDrawing1.vml"), boxVml(style)},
    };
    if (style != BoxStyle::LegacyOnly) {
        parts.append({QStringLiteral("xl/ctrlProps/ctrlProp1.xml"),
                      boxProperties(true, style == BoxStyle::LibreOffice ? "Calcul!$G$10" : "$G$10")});
        parts.append({QStringLiteral("xl/ctrlProps/ctrlProp2.xml"), boxProperties(false, {})});
        parts.append(
            {QStringLiteral("xl/activeX/activeX1.xml"),
             BoxDeclaration +
                 R"(<ax:ocx xmlns:ax="http://schemas.microsoft.com/office/2006/activeX" ax:classid="{8BD21D40-EC42-11CE-9E0D-00AA006002F3}" ax:persistence="persistStreamInit"/>)"});
    }
    if (style == BoxStyle::LibreOffice)
        parts.append({QStringLiteral("xl/drawings/drawing1.xml"), boxDrawing()});
    writeZip(path, parts);
}

} // namespace fixtures
