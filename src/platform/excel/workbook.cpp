#include "workbook.h"

#include "workbook_p.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace excel {

using namespace detail;

namespace {

// Deflate level of saved parts: fast, since a big export is mostly sheet XML.
constexpr int CompressionLevel = 1;

QString sheetNameProblem(const QString &name)
{
    if (name.isEmpty() || name.size() > 31)
        return QStringLiteral("un nom de feuille a de 1 à 31 caractères");
    for (const QChar c : name)
        if (QStringLiteral(":\\/?*[]").contains(c))
            return QStringLiteral("un nom de feuille ne peut pas contenir : \\ / ? * [ ou ]");
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("un nom de feuille ne peut ni commencer ni finir par une apostrophe");
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("le tableur se réserve le nom History");
    return {};
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

QByteArray contentTypesXml(int sheetCount)
{
    QByteArray xml = QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) + "<Types xmlns=\"" +
                     utf8(types::NsContentTypes) +
                     "\">"
                     "<Default Extension=\"rels\" ContentType=\"" +
                     utf8(types::Relationships) +
                     "\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                     utf8(types::SheetMain) +
                     "\"/>"
                     "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
                     utf8(types::Styles) + "\"/>";
    for (int i = 1; i <= sheetCount; ++i)
        xml += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(i) + ".xml\" ContentType=\"" +
               utf8(types::Worksheet) + "\"/>";
    return xml + "</Types>";
}

QByteArray packageRelsXml()
{
    return QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) + "<Relationships xmlns=\"" +
           utf8(types::NsPackageRelationships) +
           "\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           utf8(types::RelOfficeDocument) +
           "\" Target=\"xl/workbook.xml\"/>"
           "</Relationships>";
}

QByteArray workbookRelsXml(int sheetCount)
{
    QByteArray xml = QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) +
                     "<Relationships xmlns=\"" + utf8(types::NsPackageRelationships) + "\">";
    for (int i = 1; i <= sheetCount; ++i)
        xml += "<Relationship Id=\"rId" + QByteArray::number(i) + "\" Type=\"" + utf8(types::RelWorksheet) +
               "\" Target=\"worksheets/sheet" + QByteArray::number(i) + ".xml\"/>";
    xml += "<Relationship Id=\"rId" + QByteArray::number(sheetCount + 1) + "\" Type=\"" +
           utf8(types::RelStyles) + "\" Target=\"styles.xml\"/>";
    return xml + "</Relationships>";
}

QByteArray workbookXml(const QStringList &sheetNames)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("workbook");
    root.append_attribute("xmlns").set_value(utf8(types::NsMain).constData());
    root.append_attribute("xmlns:r").set_value(utf8(types::NsRelationships).constData());
    root.append_child("workbookPr");
    root.append_child("bookViews").append_child("workbookView").append_attribute("activeTab").set_value(0);
    pugi::xml_node sheets = root.append_child("sheets");
    for (int i = 0; i < sheetNames.size(); ++i) {
        pugi::xml_node sheet = sheets.append_child("sheet");
        sheet.append_attribute("name").set_value(utf8(sheetNames[i]).constData());
        sheet.append_attribute("sheetId").set_value(i + 1);
        sheet.append_attribute("r:id").set_value(QStringLiteral("rId%1").arg(i + 1).toUtf8().constData());
    }
    return serialize(doc);
}

QByteArray worksheetXml(bool selected)
{
    return QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) + "<worksheet xmlns=\"" +
           utf8(types::NsMain) + "\" xmlns:r=\"" + utf8(types::NsRelationships) +
           "\">"
           "<dimension ref=\"A1\"/>"
           "<sheetViews><sheetView" +
           (selected ? " tabSelected=\"1\"" : "") +
           " workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>"
           "<sheetData/>"
           "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/>"
           "</worksheet>";
}

} // namespace

QByteArray detail::minimalStylesXml()
{
    return QByteArray(XmlDeclaration.data(), qsizetype(XmlDeclaration.size())) + "<styleSheet xmlns=\"" +
           utf8(types::NsMain) +
           "\">"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family "
           "val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
           "xfId=\"0\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

// ---- Workbook

Workbook::Workbook(std::unique_ptr<WorkbookPrivate> d)
    : d(std::move(d))
{
}

Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::create(const QStringList &sheetNames)
{
    if (sheetNames.isEmpty())
        throw ExcelError(QStringLiteral("un classeur a au moins une feuille"));
    for (int i = 0; i < sheetNames.size(); ++i) {
        const QString problem = sheetNameProblem(sheetNames[i]);
        if (!problem.isEmpty())
            throw ExcelError(
                QStringLiteral("nom de feuille \"%1\" non valide : %2").arg(sheetNames[i], problem));
        for (int j = 0; j < i; ++j)
            if (sheetNames[j].compare(sheetNames[i], Qt::CaseInsensitive) == 0)
                throw ExcelError(
                    QStringLiteral("le nom de feuille \"%1\" sert deux fois").arg(sheetNames[i]));
    }

    Package package;
    const int count = int(sheetNames.size());
    package.set(QStringLiteral("[Content_Types].xml"), contentTypesXml(count));
    package.set(QStringLiteral("_rels/.rels"), packageRelsXml());
    package.set(QStringLiteral("xl/workbook.xml"), workbookXml(sheetNames));
    package.set(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelsXml(count));
    package.set(QStringLiteral("xl/styles.xml"), minimalStylesXml());
    for (int i = 1; i <= count; ++i)
        package.set(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), worksheetXml(i == 1));

    auto d = std::make_unique<WorkbookPrivate>();
    d->load(std::move(package));
    return Workbook(std::move(d));
}

Workbook Workbook::open(const QString &path)
{
    auto d = std::make_unique<WorkbookPrivate>();
    try {
        d->load(Package::read(path));
    } catch (const ExcelError &e) {
        if (e.message().contains(path))
            throw;
        throw ExcelError(QStringLiteral("%1 : %2").arg(path, e.message()));
    }
    return Workbook(std::move(d));
}

bool Workbook::isFromTemplate() const
{
    return d->fromTemplate;
}

int Workbook::sheetCount() const
{
    return int(d->sheets.size());
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const SheetData &s : d->sheets)
        names << s.name;
    return names;
}

Sheet Workbook::sheet(int index)
{
    if (index < 1 || index > sheetCount())
        throw ExcelError(
            QStringLiteral("le classeur n'a pas de feuille %1 (il en a %2)").arg(index).arg(sheetCount()));
    return Sheet(d.get(), index - 1);
}

Sheet Workbook::sheet(const QString &name)
{
    const int index = d->sheetIndexOf(name);
    if (index < 0)
        throw ExcelError(QStringLiteral("le classeur n'a pas de feuille nommée \"%1\"").arg(name));
    return Sheet(d.get(), index);
}

const Sheet Workbook::sheet(int index) const
{
    return const_cast<Workbook *>(this)->sheet(index);
}

const Sheet Workbook::sheet(const QString &name) const
{
    return const_cast<Workbook *>(this)->sheet(name);
}

std::optional<int> Workbook::sheetIndex(const QString &name) const
{
    const int index = d->sheetIndexOf(name);
    if (index < 0)
        return std::nullopt;
    return index + 1;
}

bool Workbook::lacksFormulaResults() const
{
    return d->lacksFormulaResults();
}

int Workbook::activeSheetIndex() const
{
    return d->activeSheet() + 1;
}

Sheet Workbook::activeSheet()
{
    return Sheet(d.get(), d->activeSheet());
}

void Workbook::setActiveSheet(int index)
{
    if (index < 1 || index > sheetCount())
        throw ExcelError(
            QStringLiteral("le classeur n'a pas de feuille %1 (il en a %2)").arg(index).arg(sheetCount()));
    d->setActiveSheet(index - 1);
}

QStringList Workbook::definedNames() const
{
    QStringList list;
    for (const DefinedName &n : d->names)
        list << n.name;
    return list;
}

std::optional<NamedRange> Workbook::namedRange(const QString &name) const
{
    const DefinedName *defined = d->findName(name);
    if (!defined)
        return std::nullopt;
    const auto resolved = d->resolve(*defined);
    if (!resolved)
        return std::nullopt;
    return NamedRange{defined->name, resolved->first + 1, d->sheets[size_t(resolved->first)].name,
                      resolved->second};
}

bool Workbook::setNamedValue(const QString &name, const CellValue &value)
{
    const auto range = namedRange(name);
    if (!range)
        return false;
    Sheet target = sheet(range->sheetIndex);
    for (int r = range->range.first.row; r <= range->range.last.row; ++r)
        for (int c = range->range.first.column; c <= range->range.last.column; ++c)
            target.setCell(r, c, value);
    return true;
}

std::optional<CellValue> Workbook::namedValue(const QString &name) const
{
    const auto range = namedRange(name);
    if (!range)
        return std::nullopt;
    return sheet(range->sheetIndex).cell(range->range.first.row, range->range.first.column);
}

void Workbook::setDefinedName(const QString &name, int sheetIndex, const CellRange &range)
{
    if (sheetIndex < 1 || sheetIndex > sheetCount())
        throw ExcelError(QStringLiteral("le classeur n'a pas de feuille %1 (il en a %2)")
                             .arg(sheetIndex)
                             .arg(sheetCount()));
    d->setDefinedName(name, sheetIndex - 1, range);
}

void Workbook::save(const QString &path)
{
    d->saveAsTemplate = false;
    d->save(path);
}

void Workbook::saveAsTemplate(const QString &path)
{
    d->saveAsTemplate = true;
    try {
        d->save(path);
    } catch (...) {
        d->saveAsTemplate = false;
        throw;
    }
    d->saveAsTemplate = false;
}

// ---- Sheet

QString Sheet::name() const
{
    return d->sheets[size_t(m_index)].name;
}

bool Sheet::isWorksheet() const
{
    return d->sheets[size_t(m_index)].kind == SheetKind::Worksheet;
}

void Sheet::setCell(int row, int column, const CellValue &value)
{
    d->setCell(d->loadedSheet(m_index), row, column, value);
}

void Sheet::setCell(const QString &a1, const CellValue &value)
{
    const auto ref = parseCellRef(a1);
    if (!ref)
        throw ExcelError(QStringLiteral("\"%1\" n'est pas une référence de cellule").arg(a1));
    setCell(ref->row, ref->column, value);
}

void Sheet::setRow(int row, const QList<CellValue> &values, int firstColumn)
{
    SheetData &sheet = d->loadedSheet(m_index);
    for (qsizetype i = 0; i < values.size(); ++i)
        d->setCell(sheet, row, firstColumn + int(i), values[i]);
}

CellValue Sheet::cell(int row, int column) const
{
    return d->cell(d->loadedSheet(m_index), row, column);
}

CellValue Sheet::cell(const QString &a1) const
{
    const auto ref = parseCellRef(a1);
    if (!ref)
        throw ExcelError(QStringLiteral("\"%1\" n'est pas une référence de cellule").arg(a1));
    return cell(ref->row, ref->column);
}

QList<CellValue> Sheet::row(int row) const
{
    SheetData &sheet = d->loadedSheet(m_index);
    QList<CellValue> values;
    const auto used = d->usedRange(sheet);
    if (!used)
        return values;
    values.reserve(used->last.column);
    for (int c = 1; c <= used->last.column; ++c)
        values.append(d->cell(sheet, row, c));
    return values;
}

QString Sheet::formula(int row, int column) const
{
    return d->formula(d->loadedSheet(m_index), row, column);
}

std::optional<CellRange> Sheet::usedRange() const
{
    return d->usedRange(d->loadedSheet(m_index));
}

QList<CheckBox> Sheet::checkBoxes() const
{
    QList<CheckBox> list;
    for (const CheckBoxData &data : d->checkBoxes(m_index))
        list << data.box;
    return list;
}

std::optional<CheckBox> Sheet::checkBox(const QString &name) const
{
    for (const CheckBoxData &data : d->checkBoxes(m_index))
        if (data.box.name.compare(name, Qt::CaseInsensitive) == 0)
            return data.box;
    return std::nullopt;
}

bool Sheet::setCheckBox(const QString &name, CheckBox::State state)
{
    return d->setCheckBox(m_index, name, state);
}

void Sheet::addCheckBox(const QString &name, const CellRef &at, std::optional<CellRef> linkedCell,
                        CheckBox::State state)
{
    d->addCheckBox(m_index, name, at, linkedCell, state);
}

namespace detail {

bool WorkbookPrivate::lacksFormulaResults()
{
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].kind != SheetKind::Worksheet)
            continue;
        const SheetData &sheet = loadedSheet(int(i));
        for (const auto &[row, domRow] : sheet.domRows)
            for (const auto &[column, cell] : domRow.cells)
                if (child(cell, "f") && !child(cell, "v"))
                    return true;
    }
    return false;
}

// ---- loading

void WorkbookPrivate::load(Package p)
{
    package = std::move(p);
    const QByteArray *typesData = package.data(QStringLiteral("[Content_Types].xml"));
    if (!typesData)
        throw ExcelError(QStringLiteral("ce n'est pas un classeur : le paquet n'a pas de types de contenu"));
    contentTypes.load(*typesData);

    Relationships packageRels;
    packageRels.load(QString(), package.data(QStringLiteral("_rels/.rels")));
    const Relationship *main = packageRels.findType(QStringLiteral("/officeDocument"));
    if (!main || !package.contains(main->target))
        throw ExcelError(
            QStringLiteral("ce n'est pas un classeur : le paquet n'a pas de document principal"));
    workbookPart = package.storedName(main->target);

    const QString mainType = contentTypes.typeOf(workbookPart);
    const bool macroEnabled = mainType == types::MacroSheetMain || mainType == types::MacroTemplateMain;
    fromTemplate = mainType == types::TemplateMain || mainType == types::MacroTemplateMain;
    if (mainType != types::SheetMain && !macroEnabled && !fromTemplate)
        throw ExcelError(QStringLiteral("ce n'est pas un classeur d'un type lisible (%1)").arg(mainType));

    if (!parse(workbookDoc, *package.data(workbookPart)))
        throw ExcelError(QStringLiteral("la partie %1 du classeur est illisible").arg(workbookPart));
    workbookRels.load(workbookPart, package.data(relsPartFor(workbookPart)));

    const pugi::xml_node root = workbookDoc.document_element();
    const QString date1904Text = qs(child(root, "workbookPr").attribute("date1904").value());
    date1904 = date1904Text == QLatin1String("1") || date1904Text == QLatin1String("true");

    for (pugi::xml_node s : child(root, "sheets").children()) {
        if (!isElement(s, "sheet"))
            continue;
        SheetData sheet;
        sheet.name = qs(s.attribute("name").value());
        const QString state = qs(s.attribute("state").value());
        sheet.hidden = state == QLatin1String("hidden") || state == QLatin1String("veryHidden");
        const Relationship *rel = workbookRels.findId(qs(relationshipId(s).value()));
        if (!rel || !package.contains(rel->target))
            throw ExcelError(
                QStringLiteral("la feuille \"%1\" n'a pas de partie dans le classeur").arg(sheet.name));
        sheet.part = package.storedName(rel->target);
        const QString type = contentTypes.typeOf(sheet.part);
        if (type.endsWith(QLatin1String(".worksheet+xml")) || type == types::Worksheet)
            sheet.kind = SheetKind::Worksheet;
        else if (type.endsWith(QLatin1String(".chartsheet+xml")))
            sheet.kind = SheetKind::Chartsheet;
        else if (type.endsWith(QLatin1String(".dialogsheet+xml")))
            sheet.kind = SheetKind::Dialogsheet;
        else if (type.contains(QLatin1String("macrosheet")))
            sheet.kind = SheetKind::Macrosheet;
        else
            sheet.kind = SheetKind::Other;
        sheets.push_back(std::move(sheet));
    }
    if (sheets.empty())
        throw ExcelError(QStringLiteral("le classeur n'a pas de feuille"));

    loadNames();
    loadStrings();
    loadStyles();

    // A template or a macro-enabled file becomes a plain new workbook.
    if (macroEnabled)
        dropMacros();
    if (mainType != types::SheetMain)
        contentTypes.setOverride(workbookPart, types::SheetMain);
}

void WorkbookPrivate::loadNames()
{
    for (pugi::xml_node n : child(workbookDoc.document_element(), "definedNames").children()) {
        if (!isElement(n, "definedName"))
            continue;
        DefinedName name;
        name.name = qs(n.attribute("name").value());
        if (pugi::xml_attribute local = n.attribute("localSheetId"))
            name.localSheet = local.as_int(-1);
        name.formula = qs(n.child_value()).trimmed();
        names.push_back(name);
    }
}

void WorkbookPrivate::dropMacros()
{
    while (const Relationship *rel = workbookRels.findType(QStringLiteral("/vbaProject"))) {
        const QString part = rel->target;
        Relationships projectRels;
        projectRels.load(part, package.data(relsPartFor(part)));
        for (const Relationship &r : projectRels.list()) {
            if (r.external)
                continue;
            package.remove(r.target);
            contentTypes.removeOverride(r.target);
        }
        package.remove(relsPartFor(part));
        package.remove(part);
        contentTypes.removeOverride(part);
        workbookRels.remove(rel->id);
    }
    // A "bin" default that names the macro project goes when no other binary part is left.
    if (contentTypes.defaultOf(QStringLiteral("bin")) == types::VbaProject) {
        const bool otherBinary =
            std::any_of(package.parts().begin(), package.parts().end(), [](const Package::Part &p) {
                return p.name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
            });
        if (!otherBinary)
            contentTypes.removeDefault(QStringLiteral("bin"));
    }
}

int WorkbookPrivate::sheetIndexOf(const QString &name) const
{
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

SheetData &WorkbookPrivate::loadedSheet(int index)
{
    SheetData &sheet = sheets[size_t(index)];
    if (!sheet.doc)
        loadSheet(sheet);
    return sheet;
}

int WorkbookPrivate::activeSheet() const
{
    const pugi::xml_node view = child(child(workbookDoc.document_element(), "bookViews"), "workbookView");
    const int tab = view.attribute("activeTab").as_int(0);
    return std::clamp(tab, 0, int(sheets.size()) - 1);
}

pugi::xml_node ensureChild(pugi::xml_node parent, const char *local,
                           std::initializer_list<const char *> order)
{
    if (pugi::xml_node existing = child(parent, local))
        return existing;
    auto rank = [&](const char *name) {
        int i = 0;
        for (const char *o : order) {
            if (std::string_view(o) == name)
                return i;
            ++i;
        }
        return -1;
    };
    const int wanted = rank(local);
    const std::string name = prefixOf(parent) + local;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const int r = rank(localName(c));
        if (r > wanted)
            return parent.insert_child_before(name.c_str(), c);
    }
    return parent.append_child(name.c_str());
}

namespace {
// The order of the children of a workbook, as the schema fixes it.
// clang-format off
const std::initializer_list<const char *> WorkbookOrder = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
    "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects",
    "extLst"};
// clang-format on

void setAttribute(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}
} // namespace

void WorkbookPrivate::setActiveSheet(int index)
{
    SheetData &target = sheets[size_t(index)];
    if (target.hidden)
        throw ExcelError(QStringLiteral("la feuille \"%1\" est masquée et ne peut pas être la feuille active")
                             .arg(target.name));
    pugi::xml_node root = workbookDoc.document_element();
    pugi::xml_node views = ensureChild(root, "bookViews", WorkbookOrder);
    pugi::xml_node view = child(views, "workbookView");
    if (!view)
        view = views.append_child((prefixOf(views) + "workbookView").c_str());
    setAttribute(view, "activeTab", QByteArray::number(index).constData());
    if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_int() > index)
        first.set_value(index);

    // The tab of each sheet shows whether it is selected; only the active one is.
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetData &sheet = loadedSheet(int(i));
        pugi::xml_node sheetView = child(child(sheet.doc->document_element(), "sheetViews"), "sheetView");
        if (!sheetView)
            continue;
        const bool selected = sheetView.attribute("tabSelected").as_bool(false);
        if (int(i) == index && !selected) {
            setAttribute(sheetView, "tabSelected", "1");
            sheet.domChanged = true;
        } else if (int(i) != index && selected) {
            sheetView.remove_attribute("tabSelected");
            sheet.domChanged = true;
        }
    }
}

const DefinedName *WorkbookPrivate::findName(const QString &name) const
{
    for (const DefinedName &n : names)
        if (n.localSheet < 0 && n.name.compare(name, Qt::CaseInsensitive) == 0)
            return &n;
    const int active = activeSheet();
    for (const DefinedName &n : names)
        if (n.localSheet == active && n.name.compare(name, Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
}

void WorkbookPrivate::setDefinedName(const QString &name, int sheetIndex, const CellRange &range)
{
    static const QRegularExpression valid(QStringLiteral("^[\\p{L}_\\\\][\\p{L}\\p{N}_.\\\\]*$"));
    static const QRegularExpression r1c1(QStringLiteral("^[Rr]\\d*([Cc]\\d*)?$|^[Cc]\\d*$"));
    if (name.size() > 255 || !valid.match(name).hasMatch() || parseCellRef(name) ||
        r1c1.match(name).hasMatch())
        throw ExcelError(QStringLiteral("\"%1\" n'est pas un nom que le tableur accepte").arg(name));
    const SheetData &sheet = sheets[size_t(sheetIndex)];
    if (sheet.kind != SheetKind::Worksheet)
        throw ExcelError(QStringLiteral("la feuille \"%1\" ne contient pas de cellules").arg(sheet.name));
    if (!range.first.isValid() || !range.last.isValid())
        throw ExcelError(QStringLiteral("la plage du nom %1 est hors de la feuille").arg(name));
    const QString formula = QStringLiteral("'%1'!%2").arg(
        QString(sheet.name).replace(QLatin1String("'"), QLatin1String("''")), rangeName(range, true));
    pugi::xml_node list = ensureChild(workbookDoc.document_element(), "definedNames", WorkbookOrder);
    pugi::xml_node node;
    for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
        if (isElement(n, "definedName") && !n.attribute("localSheetId") &&
            qs(n.attribute("name").value()).compare(name, Qt::CaseInsensitive) == 0)
            node = n;
    if (!node) {
        node = list.append_child((prefixOf(list) + "definedName").c_str());
        node.append_attribute("name").set_value(name.toUtf8().constData());
    }
    node.text().set(formula.toUtf8().constData());
    for (DefinedName &n : names)
        if (n.localSheet < 0 && n.name.compare(name, Qt::CaseInsensitive) == 0) {
            n.formula = formula;
            return;
        }
    names.push_back({name, -1, formula});
}

std::optional<std::pair<int, CellRange>> WorkbookPrivate::resolve(const DefinedName &name) const
{
    QStringView formula(name.formula);
    if (formula.startsWith(QLatin1Char('=')))
        formula = formula.mid(1);
    QString sheetName;
    qsizetype pos = 0;
    if (formula.startsWith(QLatin1Char('\''))) {
        // 'Sheet name'!A1, with '' for an apostrophe inside.
        pos = 1;
        while (pos < formula.size()) {
            if (formula[pos] == QLatin1Char('\'')) {
                if (pos + 1 < formula.size() && formula[pos + 1] == QLatin1Char('\'')) {
                    sheetName += QLatin1Char('\'');
                    pos += 2;
                    continue;
                }
                break;
            }
            sheetName += formula[pos++];
        }
        if (pos >= formula.size())
            return std::nullopt;
        ++pos;
    } else {
        const qsizetype bang = formula.lastIndexOf(QLatin1Char('!'));
        if (bang < 0)
            return std::nullopt;
        sheetName = formula.left(bang).toString();
        pos = bang;
    }
    if (pos >= formula.size() || formula[pos] != QLatin1Char('!'))
        return std::nullopt;
    const auto range = parseRange(formula.mid(pos + 1));
    const int sheet = sheetIndexOf(sheetName);
    if (!range || sheet < 0 || sheets[size_t(sheet)].kind != SheetKind::Worksheet)
        return std::nullopt;
    return std::make_pair(sheet, *range);
}

// ---- saving

void WorkbookPrivate::prepareSave()
{
    for (const SheetData &sheet : sheets)
        if (sheet.kind == SheetKind::Macrosheet)
            throw ExcelError(
                QStringLiteral(
                    "la feuille \"%1\" est une feuille de macros, qu'un classeur .xlsx ne peut pas garder")
                    .arg(sheet.name));
    alignLegacyCheckBoxes();
    contentTypes.setOverride(workbookPart, saveAsTemplate ? types::TemplateMain : types::SheetMain);
    if (!cellsWritten)
        return;
    // Date cells may need new cell formats; the styles part can come before the sheets in
    // the file, so the formats are made before anything is written.
    for (SheetData &sheet : sheets)
        prepareDateStyles(sheet);
    // The calculation chain lists formula cells; written cells may no longer be ones, so
    // it goes, and the spreadsheet program recalculates everything when it opens the file.
    while (const Relationship *rel = workbookRels.findType(QStringLiteral("/calcChain"))) {
        package.remove(rel->target);
        contentTypes.removeOverride(rel->target);
        workbookRels.remove(rel->id);
    }
    pugi::xml_node calc = ensureChild(workbookDoc.document_element(), "calcPr", WorkbookOrder);
    setAttribute(calc, "fullCalcOnLoad", "1");
    // Results saved with the formulas may depend on the written cells. Not every spreadsheet
    // program honours the request above (LibreOffice keeps saved results by default), but all
    // calculate a formula that has no saved result.
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].kind == SheetKind::Worksheet)
            dropFormulaResults(loadedSheet(int(i)));
}

void WorkbookPrivate::save(const QString &path)
{
    prepareSave();

    auto fail = [&](const QString &reason) {
        return ExcelError(QStringLiteral("impossible d'enregistrer le classeur %1 : %2").arg(path, reason));
    };
    if (QFileInfo(path).isDir())
        throw fail(QStringLiteral("un dossier de ce nom existe"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    QuaZip zip(&file);
    zip.setAutoClose(false);
    zip.setDataDescriptorWritingEnabled(false);
    if (!zip.open(QuaZip::mdCreate)) {
        file.cancelWriting();
        throw fail(QStringLiteral("erreur zip %1").arg(zip.getZipError()));
    }

    const QString typesPart = QStringLiteral("[Content_Types].xml");
    const QString workbookRelsPart = relsPartFor(workbookPart);
    try {
        for (const Package::Part &part : package.parts()) {
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name), nullptr, 0, Z_DEFLATED,
                            CompressionLevel))
                throw fail(QStringLiteral("impossible d'ajouter %1 (erreur zip %2)")
                               .arg(part.name)
                               .arg(entry.getZipError()));
            XmlOut out(&entry);
            SheetData *changedSheet = nullptr;
            for (SheetData &sheet : sheets)
                if (sheet.part == part.name && sheet.doc && (!sheet.pending.empty() || sheet.domChanged))
                    changedSheet = &sheet;

            if (part.name.compare(typesPart, Qt::CaseInsensitive) == 0)
                out.bytes(contentTypes.serialize());
            else if (part.name.compare(workbookRelsPart, Qt::CaseInsensitive) == 0)
                out.bytes(workbookRels.serialize());
            else if (part.name == workbookPart)
                out.bytes(serialize(workbookDoc));
            else if (part.name == stylesPart && stylesChanged)
                out.bytes(serialize(stylesDoc));
            else if (part.name == sstPart && (sstCreated || strings.size() > readStringCount))
                writeSharedStrings(out);
            else if (changedSheet)
                writeWorksheet(*changedSheet, out);
            else
                out.bytes(part.data);
            out.flush();
            const bool written = out.ok();
            entry.close();
            if (!written || entry.getZipError() != ZIP_OK)
                throw fail(QStringLiteral("impossible d'écrire %1 (%2)").arg(part.name, file.errorString()));
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            throw fail(QStringLiteral("erreur zip %1 (%2)").arg(zip.getZipError()).arg(file.errorString()));
    } catch (...) {
        zip.close();
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw fail(file.errorString());
}

} // namespace detail
} // namespace excel
