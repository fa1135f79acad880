// Form-control check boxes of a sheet. The spreadsheet stores one box in up to four places:
// the sheet's <controls> list (shape id, name, and the relationship to the box's properties
// part), the properties part (xl/ctrlProps: state and linked cell), the legacy VML drawing
// (name in the shape's id, state and linked cell in its client data) and the drawing part
// (name). Programs differ in what they fill: one writes the name only in the VML and drawing
// parts and the state only in the properties part, another reads the state from the VML.
// Reading takes each item from where it is found first; writing sets every copy.
#include "excelerror.h"
#include "workbook_p.h"

#include <cstring>
#include <map>
#include <tuple>

namespace excel::detail {

namespace {

const QString RelCtrlProp = QStringLiteral("/ctrlProp");
const QString RelVmlDrawing = QStringLiteral("/vmlDrawing");
const QString RelDrawing = QStringLiteral("/drawing");

// Every element under node, depth first, without recursion.
template <typename F> void forEachElement(const pugi::xml_node &root, F &&f)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element)
            f(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
}

// The elements named local among the children of node, looking through markup-compatibility
// wrappers: the first choice that holds some, else the fallback.
std::vector<pugi::xml_node> childrenThrough(const pugi::xml_node &node, std::string_view local)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, local)) {
            found.push_back(c);
        } else if (isElement(c, "AlternateContent")) {
            std::vector<pugi::xml_node> inside;
            for (pugi::xml_node branch = c.first_child(); branch && inside.empty();
                 branch = branch.next_sibling())
                if (isElement(branch, "Choice") || isElement(branch, "Fallback"))
                    inside = childrenThrough(branch, local);
            found.insert(found.end(), inside.begin(), inside.end());
        }
    }
    return found;
}

// The number of a VML shape id "_x0000_s1025"; -1 for any other text.
int vmlShapeNumber(const char *text)
{
    static constexpr std::string_view prefix = "_x0000_s";
    if (std::strncmp(text, prefix.data(), prefix.size()) != 0)
        return -1;
    bool ok = false;
    const int n = QByteArray(text + prefix.size()).toInt(&ok);
    return ok ? n : -1;
}

// VML from the spreadsheet may hold HTML line breaks that are not closed.
bool parseVml(pugi::xml_document &doc, const QByteArray &data)
{
    if (parse(doc, data))
        return true;
    QByteArray fixed = data;
    fixed.replace("<br>", "<br/>");
    return parse(doc, fixed);
}

struct VmlBox {
    pugi::xml_node clientData;
    int shapeNumber = -1;
    QString name;
    std::optional<CheckBox::State> state;
    QString link;
    bool used = false;
};

QString elementText(const pugi::xml_node &node)
{
    return qs(node.child_value()).trimmed();
}

CheckBox::State stateOfVml(const QString &text)
{
    if (text == QLatin1String("1"))
        return CheckBox::State::Checked;
    if (text == QLatin1String("2"))
        return CheckBox::State::Mixed;
    return CheckBox::State::Unchecked;
}

CheckBox::State stateOfProperty(const char *text)
{
    if (qstricmp(text, "Checked") == 0)
        return CheckBox::State::Checked;
    if (qstricmp(text, "Mixed") == 0)
        return CheckBox::State::Mixed;
    return CheckBox::State::Unchecked;
}

} // namespace

std::vector<CheckBoxData> WorkbookPrivate::checkBoxes(int index)
{
    SheetData &sheet = loadedSheet(index);
    std::vector<CheckBoxData> boxes;
    if (sheet.kind != SheetKind::Worksheet)
        return boxes;
    const pugi::xml_node root = sheet.doc->document_element();
    Relationships rels;
    rels.load(sheet.part, package.data(relsPartFor(sheet.part)));
    auto partOf = [&](const pugi::xml_node &node, const QString &typeSuffix) -> QString {
        const Relationship *rel = rels.findId(qs(relationshipId(node).value()));
        if (!rel || rel->external || !rel->type.endsWith(typeSuffix) || !package.contains(rel->target))
            return {};
        return package.storedName(rel->target);
    };

    // Names from the drawing part, by shape id.
    QHash<int, QString> drawingNames;
    if (const pugi::xml_node drawing = child(root, "drawing")) {
        const QString part = partOf(drawing, RelDrawing);
        pugi::xml_document doc;
        if (!part.isEmpty() && parse(doc, *package.data(part)))
            forEachElement(doc, [&](const pugi::xml_node &e) {
                if (isElement(e, "cNvPr") && e.attribute("id"))
                    drawingNames.insert(e.attribute("id").as_int(-1), qs(e.attribute("name").value()));
            });
    }

    // Boxes of the legacy drawing.
    QString vmlPart;
    std::vector<VmlBox> vml;
    if (const pugi::xml_node legacy = child(root, "legacyDrawing")) {
        vmlPart = partOf(legacy, RelVmlDrawing);
        pugi::xml_document doc;
        if (!vmlPart.isEmpty() && parseVml(doc, *package.data(vmlPart)))
            forEachElement(doc, [&](const pugi::xml_node &e) {
                if (!isElement(e, "ClientData") ||
                    qstricmp(e.attribute("ObjectType").value(), "Checkbox") != 0)
                    return;
                const pugi::xml_node shape = e.parent();
                VmlBox box;
                const char *id = shape.attribute("id").value();
                box.shapeNumber = vmlShapeNumber(shape.attribute("o:spid").value());
                if (box.shapeNumber < 0)
                    box.shapeNumber = vmlShapeNumber(id);
                if (vmlShapeNumber(id) < 0)
                    box.name = decodeXString(qs(id));
                if (const pugi::xml_node checked = child(e, "Checked"))
                    box.state = stateOfVml(elementText(checked));
                box.link = elementText(child(e, "FmlaLink"));
                vml.push_back(std::move(box));
            });
    }
    auto vmlBox = [&](int shapeId, size_t order) -> VmlBox * {
        for (VmlBox &b : vml)
            if (!b.used && b.shapeNumber >= 0 && b.shapeNumber == shapeId)
                return &b;
        // Shapes written without their number are matched by order.
        if (order < vml.size() && vml[order].shapeNumber < 0 && !vml[order].used)
            return &vml[order];
        return nullptr;
    };

    auto resolveLink = [&](CheckBoxData &data, const QString &link) {
        if (link.isEmpty())
            return;
        DefinedName name;
        name.formula = link;
        if (!link.contains(QLatin1Char('!')))
            name.formula = QStringLiteral("'%1'!%2").arg(
                QString(sheet.name).replace(QLatin1String("'"), QLatin1String("''")), link);
        const auto resolved = resolve(name);
        if (!resolved)
            return;
        data.box.linkedSheet = sheets[size_t(resolved->first)].name;
        data.box.linkedCell = resolved->second.first;
        data.linkSheetIndex = resolved->first;
    };

    size_t order = 0;
    for (const pugi::xml_node controls : childrenThrough(root, "controls")) {
        for (const pugi::xml_node control : childrenThrough(controls, "control")) {
            const QString part = partOf(control, RelCtrlProp);
            if (part.isEmpty())
                continue; // an ActiveX control, or a box without its properties
            pugi::xml_document props;
            if (!parse(props, *package.data(part)))
                continue;
            const pugi::xml_node pr = props.document_element();
            if (qstricmp(pr.attribute("objectType").value(), "CheckBox") != 0)
                continue;
            CheckBoxData data;
            data.shapeId = control.attribute("shapeId").as_int(-1);
            data.ctrlPropPart = part;
            VmlBox *shape = vmlBox(data.shapeId, order++);
            if (shape)
                shape->used = true;
            data.box.name = drawingNames.value(data.shapeId);
            if (data.box.name.isEmpty())
                data.box.name = qs(control.attribute("name").value());
            if (data.box.name.isEmpty() && shape)
                data.box.name = shape->name;
            data.box.state = pr.attribute("checked") ? stateOfProperty(pr.attribute("checked").value())
                             : shape && shape->state ? *shape->state
                                                     : CheckBox::State::Unchecked;
            QString link = qs(pr.attribute("fmlaLink").value()).trimmed();
            if (link.isEmpty() && shape)
                link = shape->link;
            resolveLink(data, link);
            data.link = link;
            if (shape) {
                data.vmlPart = vmlPart;
                data.vmlIndex = int(shape - vml.data());
            }
            boxes.push_back(std::move(data));
        }
    }
    // Boxes known only to the legacy drawing.
    for (size_t i = 0; i < vml.size(); ++i) {
        if (vml[i].used)
            continue;
        CheckBoxData data;
        data.shapeId = vml[i].shapeNumber;
        data.box.name = vml[i].name.isEmpty() ? drawingNames.value(data.shapeId) : vml[i].name;
        data.box.state = vml[i].state.value_or(CheckBox::State::Unchecked);
        resolveLink(data, vml[i].link);
        data.link = vml[i].link;
        data.vmlPart = vmlPart;
        data.vmlIndex = int(i);
        boxes.push_back(std::move(data));
    }

    // A linked box shows its cell.
    for (CheckBoxData &data : boxes) {
        if (!data.box.linkedCell)
            continue;
        const CellValue value =
            cell(loadedSheet(data.linkSheetIndex), data.box.linkedCell->row, data.box.linkedCell->column);
        if (value.type() == CellValue::Type::Boolean)
            data.box.state = value.toBool() ? CheckBox::State::Checked : CheckBox::State::Unchecked;
    }
    return boxes;
}

bool WorkbookPrivate::setCheckBox(int index, const QString &name, CheckBox::State state)
{
    const std::vector<CheckBoxData> boxes = checkBoxes(index);
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const CheckBoxData &b) {
        return b.box.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == boxes.end())
        return false;
    const CheckBoxData &box = *it;

    if (!box.ctrlPropPart.isEmpty()) {
        pugi::xml_document props;
        if (!parse(props, *package.data(box.ctrlPropPart)))
            throw ExcelError(QStringLiteral("les propriétés de la case \"%1\" sont illisibles").arg(name));
        pugi::xml_node pr = props.document_element();
        pr.remove_attribute("checked");
        if (state != CheckBox::State::Unchecked)
            pr.append_attribute("checked").set_value(state == CheckBox::State::Checked ? "Checked" : "Mixed");
        package.set(box.ctrlPropPart, serialize(props));
    }
    if (!box.vmlPart.isEmpty()) {
        pugi::xml_document doc;
        if (!parseVml(doc, *package.data(box.vmlPart)))
            throw ExcelError(QStringLiteral("le dessin de la case \"%1\" est illisible").arg(name));
        int i = 0;
        forEachElement(doc, [&](pugi::xml_node e) {
            if (!isElement(e, "ClientData") || qstricmp(e.attribute("ObjectType").value(), "Checkbox") != 0)
                return;
            if (i++ != box.vmlIndex)
                return;
            pugi::xml_node checked = child(e, "Checked");
            if (state == CheckBox::State::Unchecked) {
                if (checked)
                    e.remove_child(checked);
                return;
            }
            if (!checked)
                checked = e.append_child((prefixOf(e) + "Checked").c_str());
            checked.text().set(state == CheckBox::State::Checked ? "1" : "2");
        });
        package.set(box.vmlPart, serialize(doc));
    }
    if (box.box.linkedCell && state != CheckBox::State::Mixed)
        setCell(loadedSheet(box.linkSheetIndex), box.box.linkedCell->row, box.box.linkedCell->column,
                CellValue::boolean(state == CheckBox::State::Checked));
    return true;
}

void WorkbookPrivate::alignLegacyCheckBoxes()
{
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].kind != SheetKind::Worksheet)
            continue;
        Relationships rels;
        rels.load(sheets[i].part, package.data(relsPartFor(sheets[i].part)));
        if (!rels.findType(RelVmlDrawing) || !rels.findType(RelCtrlProp))
            continue;
        std::vector<CheckBoxData> boxes;
        try {
            boxes = checkBoxes(int(i));
        } catch (const ExcelError &) {
            continue; // a drawing the layer cannot read is saved as it was
        }
        // Boxes by their place among the check boxes of the legacy drawing.
        std::map<int, const CheckBoxData *> byShape;
        QString part;
        for (const CheckBoxData &box : boxes)
            if (!box.ctrlPropPart.isEmpty() && box.vmlIndex >= 0) {
                byShape.emplace(box.vmlIndex, &box);
                part = box.vmlPart;
            }
        if (byShape.empty())
            continue;
        pugi::xml_document doc;
        if (!parseVml(doc, *package.data(part)))
            continue;
        bool changed = false;
        int index = 0;
        forEachElement(doc, [&](pugi::xml_node e) {
            if (!isElement(e, "ClientData") || qstricmp(e.attribute("ObjectType").value(), "Checkbox") != 0)
                return;
            const auto found = byShape.find(index++);
            if (found == byShape.end())
                return;
            const CheckBoxData &box = *found->second;
            pugi::xml_node shape = e.parent();
            auto set = [&](const char *name, const QByteArray &value) {
                pugi::xml_attribute a = shape.attribute(name);
                if (a && value == a.value())
                    return;
                if (!a)
                    a = shape.append_attribute(name);
                a.set_value(value.constData());
                changed = true;
            };
            const QByteArray spid = "_x0000_s" + QByteArray::number(box.shapeId);
            if (box.shapeId >= 0)
                set("o:spid", spid);
            set("id", box.box.name.isEmpty() ? spid
                                             : encodeXString(box.box.name)
                                                   .replace(QLatin1Char(' '), QLatin1String("_x0020_"))
                                                   .toUtf8());
            auto setChild = [&](const char *local, const QString &value) {
                pugi::xml_node node = child(e, local);
                if (value.isEmpty()) {
                    if (node) {
                        e.remove_child(node);
                        changed = true;
                    }
                    return;
                }
                if (node && qs(node.child_value()).trimmed() == value)
                    return;
                if (!node)
                    node = e.append_child((prefixOf(e) + local).c_str());
                node.text().set(value.toUtf8().constData());
                changed = true;
            };
            setChild("FmlaLink", box.link);
            setChild("Checked", box.box.state == CheckBox::State::Checked ? QStringLiteral("1")
                                : box.box.state == CheckBox::State::Mixed ? QStringLiteral("2")
                                                                          : QString());
        });
        if (changed)
            package.set(part, serialize(doc));
    }
}

namespace {

const char *const NsMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char *const NsX14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const char *const NsXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// The last children of a worksheet, in the schema's order.
const std::initializer_list<const char *> WorksheetTail = {
    "drawing",  "legacyDrawing",   "legacyDrawingHF", "picture", "oleObjects",
    "controls", "webPublishItems", "tableParts",      "extLst"};

// A markup-compatibility wrapper that asks for the 2010 spreadsheet features.
pugi::xml_node appendChoice(pugi::xml_node parent, pugi::xml_node before = {})
{
    pugi::xml_node alternate = before ? parent.insert_child_before("mc:AlternateContent", before)
                                      : parent.append_child("mc:AlternateContent");
    alternate.append_attribute("xmlns:mc").set_value(NsMc);
    pugi::xml_node choice = alternate.append_child("mc:Choice");
    choice.append_attribute("xmlns:x14").set_value(NsX14);
    choice.append_attribute("Requires").set_value("x14");
    return choice;
}

// The prefix under which the element's document names the relationships, declared on its
// root when it has none.
std::string relationshipPrefix(pugi::xml_node root)
{
    const std::string ns = types::NsRelationships.toStdString();
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && ns == a.value())
            return a.name() + 6;
    root.append_attribute("xmlns:r").set_value(ns.c_str());
    return "r";
}

QByteArray newVmlDrawing(int sheetNumber)
{
    return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
           "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap "
           "v:ext=\"edit\" data=\"" +
           QByteArray::number(sheetNumber) +
           "\"/></o:shapelayout><v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\" o:spt=\"201\" "
           "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path shadowok=\"f\" "
           "o:extrusionok=\"f\" strokeok=\"f\" fillok=\"f\" o:connecttype=\"rect\"/><o:lock v:ext=\"edit\" "
           "shapetype=\"t\"/></v:shapetype></xml>";
}

} // namespace

void WorkbookPrivate::addCheckBox(int index, const QString &name, const CellRef &at,
                                  std::optional<CellRef> linked, CheckBox::State state)
{
    SheetData &sheet = loadedSheet(index);
    if (sheet.kind != SheetKind::Worksheet)
        throw ExcelError(QStringLiteral("la feuille \"%1\" ne contient pas de cellules").arg(sheet.name));
    if (name.trimmed().isEmpty())
        throw ExcelError(QStringLiteral("une case à cocher a un nom"));
    if (!at.isValid() || (linked && !linked->isValid()))
        throw ExcelError(QStringLiteral("la case \"%1\" est hors de la feuille").arg(name));
    const std::vector<CheckBoxData> boxes = checkBoxes(index);
    int shapeId = 1024 * (index + 1);
    for (const CheckBoxData &b : boxes) {
        if (b.box.name.compare(name, Qt::CaseInsensitive) == 0)
            throw ExcelError(
                QStringLiteral("la feuille \"%1\" a déjà une case nommée \"%2\"").arg(sheet.name, name));
        shapeId = std::max(shapeId, b.shapeId);
    }
    ++shapeId;

    pugi::xml_node root = sheet.doc->document_element();
    const std::string r = relationshipPrefix(root);
    Relationships rels;
    const QString relsPart = relsPartFor(sheet.part);
    rels.load(sheet.part, package.data(relsPart));

    // The legacy drawing: the sheet's own, or a new one.
    QString vmlPart;
    if (const pugi::xml_node legacy = child(root, "legacyDrawing")) {
        if (const Relationship *rel = rels.findId(qs(relationshipId(legacy).value())); rel && !rel->external)
            vmlPart = package.storedName(rel->target);
    }
    if (vmlPart.isEmpty()) {
        if (child(root, "legacyDrawing"))
            throw ExcelError(
                QStringLiteral("le dessin de la feuille \"%1\" est introuvable").arg(sheet.name));
        vmlPart = package.freeName(QStringLiteral("xl/drawings/vmlDrawing"), QStringLiteral(".vml"));
        package.set(vmlPart, newVmlDrawing(index + 1));
        contentTypes.setOverride(vmlPart,
                                 QStringLiteral("application/vnd.openxmlformats-officedocument.vmlDrawing"));
        const QString id = rels.add(
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing"),
            vmlPart);
        pugi::xml_node legacy = ensureChild(root, "legacyDrawing", WorksheetTail);
        legacy.append_attribute((r + ":id").c_str()).set_value(id.toUtf8().constData());
    }
    pugi::xml_document vml;
    if (!parseVml(vml, *package.data(vmlPart)))
        throw ExcelError(QStringLiteral("le dessin de la feuille \"%1\" est illisible").arg(sheet.name));
    const QString link = linked ? cellName(*linked, true) : QString();
    {
        QByteArray shape =
            "<v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" "
            "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" id=\"" +
            encodeXString(name).replace(QLatin1Char(' '), QLatin1String("_x0020_")).toHtmlEscaped().toUtf8() +
            "\" o:spid=\"_x0000_s" + QByteArray::number(shapeId) +
            "\" type=\"#_x0000_t201\" style=\"position:absolute;z-index:1;visibility:visible\" filled=\"f\" "
            "stroked=\"f\" o:insetmode=\"auto\"><v:textbox style=\"mso-direction-alt:auto\" "
            "o:singleclick=\"f\"><div style=\"text-align:left\"></div></v:textbox><x:ClientData "
            "ObjectType=\"Checkbox\"><x:Anchor>" +
            QByteArray::number(at.column - 1) + ", 2, " + QByteArray::number(at.row - 1) + ", 1, " +
            QByteArray::number(at.column) + ", 0, " + QByteArray::number(at.row) +
            ", 0</x:Anchor><x:AutoFill>False</x:AutoFill><x:AutoLine>False</x:AutoLine><x:TextVAlign>Center</"
            "x:TextVAlign>" +
            (link.isEmpty() ? QByteArray() : "<x:FmlaLink>" + link.toUtf8() + "</x:FmlaLink>") +
            (state == CheckBox::State::Checked ? QByteArray("<x:Checked>1</x:Checked>")
             : state == CheckBox::State::Mixed ? QByteArray("<x:Checked>2</x:Checked>")
                                               : QByteArray()) +
            "<x:NoThreeD/></x:ClientData></v:shape>";
        pugi::xml_document fragment;
        if (!fragment.load_buffer(shape.constData(), size_t(shape.size())))
            throw ExcelError(QStringLiteral("la case \"%1\" ne peut pas être dessinée").arg(name));
        pugi::xml_node added = vml.document_element().append_copy(fragment.document_element());
        // The namespaces are the drawing's own.
        for (const char *ns : {"xmlns:v", "xmlns:o", "xmlns:x"})
            added.remove_attribute(ns);
    }
    package.set(vmlPart, serialize(vml));

    // The properties part.
    const QString propsPart =
        package.freeName(QStringLiteral("xl/ctrlProps/ctrlProp"), QStringLiteral(".xml"));
    QByteArray props = QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) +
                       "<formControlPr xmlns=\"" + NsX14 + "\" objectType=\"CheckBox\"";
    if (state != CheckBox::State::Unchecked)
        props += state == CheckBox::State::Checked ? " checked=\"Checked\"" : " checked=\"Mixed\"";
    if (!link.isEmpty())
        props += " fmlaLink=\"" + link.toUtf8() + "\"";
    props += " lockText=\"1\" noThreeD=\"1\"/>";
    package.set(propsPart, props);
    contentTypes.setOverride(propsPart, QStringLiteral("application/vnd.ms-excel.controlproperties+xml"));
    const QString propsId = rels.add(
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp"),
        propsPart);
    package.set(relsPart, rels.serialize());

    // The sheet's list of controls.
    std::vector<pugi::xml_node> lists = childrenThrough(root, "controls");
    pugi::xml_node controls;
    if (!lists.empty()) {
        controls = lists.front();
    } else {
        pugi::xml_node before;
        for (pugi::xml_node c = root.first_child(); c && !before; c = c.next_sibling())
            for (const char *tail : {"webPublishItems", "tableParts", "extLst"})
                if (isElement(c, tail))
                    before = c;
        controls = appendChoice(root, before).append_child((prefixOf(root) + "controls").c_str());
    }
    pugi::xml_node control = appendChoice(controls).append_child((prefixOf(root) + "control").c_str());
    control.append_attribute("shapeId").set_value(shapeId);
    control.append_attribute((r + ":id").c_str()).set_value(propsId.toUtf8().constData());
    control.append_attribute("name").set_value(name.toUtf8().constData());
    pugi::xml_node pr = control.append_child((prefixOf(root) + "controlPr").c_str());
    for (const auto &[attribute, value] :
         {std::pair{"defaultSize", "0"}, {"autoFill", "0"}, {"autoLine", "0"}, {"autoPict", "0"}})
        pr.append_attribute(attribute).set_value(value);
    pugi::xml_node anchor = pr.append_child((prefixOf(root) + "anchor").c_str());
    anchor.append_attribute("moveWithCells").set_value("1");
    anchor.append_attribute("xmlns:xdr").set_value(NsXdr);
    for (const auto &[corner, column, row] :
         {std::tuple{"from", at.column - 1, at.row - 1}, {"to", at.column, at.row}}) {
        pugi::xml_node c = anchor.append_child((prefixOf(root) + corner).c_str());
        c.append_child("xdr:col").text().set(column);
        c.append_child("xdr:colOff").text().set(0);
        c.append_child("xdr:row").text().set(row);
        c.append_child("xdr:rowOff").text().set(0);
    }
    sheet.domChanged = true;

    if (linked && state != CheckBox::State::Mixed)
        setCell(sheet, linked->row, linked->column, CellValue::boolean(state == CheckBox::State::Checked));
}

} // namespace excel::detail
