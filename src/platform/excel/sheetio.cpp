// Cells of the sheets: reading the sheet XML, values written by the program, and the merge
// of both when the workbook is saved. Shared strings and cell formats live here too.
#include "excelerror.h"
#include "workbook_p.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace excel::detail {

namespace {

// The most characters a cell holds; a longer text is cut there, as the spreadsheet
// program cuts a pasted one.
constexpr qsizetype MaxTextLength = 32767;

// The order of the children of a worksheet and of the styles, as the schema fixes it.
// clang-format off
const std::initializer_list<const char *> WorksheetOrder = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

const std::initializer_list<const char *> StyleSheetOrder = {
    "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
    "tableStyles", "colors", "extLst"};
// clang-format on

QString folderOf(const QString &part)
{
    return part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
}

// The text of a shared string or an inline string: its runs put together, phonetic
// guides left out.
QString richText(const pugi::xml_node &node)
{
    QString text;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, "t")) {
            text += decodeXString(qs(c.child_value()));
        } else if (isElement(c, "r")) {
            for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
                if (isElement(t, "t"))
                    text += decodeXString(qs(t.child_value()));
        }
    }
    return text;
}

int styleOf(const pugi::xml_node &cell)
{
    if (!cell)
        return -1;
    const pugi::xml_attribute s = cell.attribute("s");
    return s ? s.as_int(-1) : -1;
}

// Whether a cell is in the sheet once the pending value is merged over the cell as read:
// an empty write removes a cell unless the cell keeps a format.
bool present(const pugi::xml_node &existing, const PendingCell *pending)
{
    if (!pending)
        return true;
    return pending->kind != CellKind::Clear || styleOf(existing) > 0;
}

template <typename F> void forEachRow(SheetData &sheet, F &&f)
{
    auto d = sheet.domRows.begin();
    auto p = sheet.pending.begin();
    while (d != sheet.domRows.end() || p != sheet.pending.end()) {
        if (p == sheet.pending.end() || (d != sheet.domRows.end() && d->first < p->first)) {
            f(d->first, &d->second, nullptr);
            ++d;
        } else if (d == sheet.domRows.end() || p->first < d->first) {
            f(p->first, nullptr, &p->second);
            ++p;
        } else {
            f(d->first, &d->second, &p->second);
            ++d;
            ++p;
        }
    }
}

// f(column, cell as read or null, pending value or null), in column order.
template <typename F> void forEachCell(const DomRow *dom, const PendingRow *pending, F &&f)
{
    static const std::vector<std::pair<int, pugi::xml_node>> noCells;
    static const PendingRow noPending;
    const auto &cells = dom ? dom->cells : noCells;
    const PendingRow &written = pending ? *pending : noPending;
    auto d = cells.begin();
    auto p = written.begin();
    while (d != cells.end() || p != written.end()) {
        if (p == written.end() || (d != cells.end() && d->first < p->column)) {
            f(d->first, d->second, nullptr);
            ++d;
        } else if (d == cells.end() || p->column < d->first) {
            f(p->column, pugi::xml_node(), &*p);
            ++p;
        } else {
            f(d->first, d->second, &*p);
            ++d;
            ++p;
        }
    }
}

void writeStartTag(XmlOut &out, const pugi::xml_node &node, std::initializer_list<const char *> skipped)
{
    out.raw('<');
    out.raw(node.name());
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (std::any_of(skipped.begin(), skipped.end(),
                        [&](const char *s) { return std::strcmp(s, a.name()) == 0; }))
            continue;
        out.attribute(a.name(), a.value());
    }
}

void checkCell(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw ExcelError(
            QStringLiteral("la cellule en ligne %1, colonne %2 est hors de la feuille").arg(row).arg(column));
}

} // namespace

bool parseRefAttribute(const char *text, int &row, int &column)
{
    // The letters are counted before they are read: a sheet has no column of four letters.
    const char *p = text;
    while (*p >= 'A' && *p <= 'Z')
        ++p;
    if (p == text || p - text > 3)
        return false;
    int c = 0;
    for (const char *l = text; l < p; ++l)
        c = c * 26 + (*l - 'A' + 1);
    if (c > MaxColumns)
        return false;
    const char *digits = p;
    int r = 0;
    while (*p >= '0' && *p <= '9' && p - digits < 8) {
        r = r * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || *p || r < 1 || r > MaxRows)
        return false;
    row = r;
    column = c;
    return true;
}

// ---- shared strings and styles

void WorkbookPrivate::loadStrings()
{
    const Relationship *rel = workbookRels.findType(QStringLiteral("/sharedStrings"));
    if (!rel || !package.contains(rel->target))
        return;
    sstPart = package.storedName(rel->target);
    sstDoc = std::make_unique<pugi::xml_document>();
    if (!parse(*sstDoc, *package.data(sstPart)))
        throw ExcelError(QStringLiteral("les chaînes partagées du classeur sont illisibles"));
    for (pugi::xml_node si = sstDoc->document_element().first_child(); si; si = si.next_sibling()) {
        if (!isElement(si, "si"))
            continue;
        strings.push_back(richText(si));
        stringPlain.push_back(!child(si, "r"));
    }
    readStringCount = strings.size();
}

int WorkbookPrivate::addString(const QString &text)
{
    if (!sstDoc) {
        sstPart = package.freeName(folderOf(workbookPart) + QStringLiteral("sharedStrings"),
                                   QStringLiteral(".xml"));
        package.set(sstPart, QByteArray());
        contentTypes.setOverride(sstPart, types::SharedStrings);
        workbookRels.add(types::RelSharedStrings, sstPart);
        sstDoc = std::make_unique<pugi::xml_document>();
        sstDoc->append_child("sst").append_attribute("xmlns").set_value(types::NsMain.toUtf8().constData());
        sstCreated = true;
    }
    if (!stringIndexReady) {
        stringIndex.reserve(qsizetype(strings.size()) + 1024);
        for (size_t i = 0; i < readStringCount; ++i)
            if (stringPlain[i])
                if (!stringIndex.contains(strings[i]))
                    stringIndex.insert(strings[i], int(i));
        stringIndexReady = true;
    }
    if (const auto it = stringIndex.constFind(text); it != stringIndex.constEnd())
        return *it;
    const int index = int(strings.size());
    stringIndex.insert(text, index);
    strings.push_back(text);
    stringPlain.push_back(true);
    return index;
}

DateKind dateKindOfFormat(int numFmtId, const QString &code, bool custom)
{
    if (!custom) {
        if ((numFmtId >= 14 && numFmtId <= 17) || (numFmtId >= 27 && numFmtId <= 31) ||
            (numFmtId >= 34 && numFmtId <= 36) || (numFmtId >= 50 && numFmtId <= 58))
            return 1;
        if ((numFmtId >= 18 && numFmtId <= 22) || numFmtId == 32 || numFmtId == 33 ||
            (numFmtId >= 45 && numFmtId <= 47))
            return 2;
        return 0;
    }
    // The first section decides; quoted texts, escaped characters, fill and padding
    // characters and bracketed colours, conditions and locales say nothing.
    bool date = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() &&
                std::all_of(inside.begin(), inside.end(), [&](QChar x) { return x == inside[0]; }) &&
                QStringLiteral("hms").contains(inside[0]))
                time = true; // elapsed time: [h], [mm], [ss]
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'y':
            case u'm':
                date = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            case u'a':
                if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ||
                    code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0)
                    time = true;
                break;
            default:
                break;
            }
        }
    }
    return time ? 2 : date ? 1 : 0;
}

void WorkbookPrivate::loadStyles()
{
    const Relationship *rel = workbookRels.findType(QStringLiteral("/styles"));
    if (rel && package.contains(rel->target)) {
        stylesPart = package.storedName(rel->target);
        if (!parse(stylesDoc, *package.data(stylesPart)))
            throw ExcelError(QStringLiteral("les styles du classeur sont illisibles"));
    } else {
        // A workbook without styles gets the plain ones, which date cells need.
        stylesPart =
            package.freeName(folderOf(workbookPart) + QStringLiteral("styles"), QStringLiteral(".xml"));
        package.set(stylesPart, QByteArray());
        contentTypes.setOverride(stylesPart, types::Styles);
        workbookRels.add(types::RelStyles, stylesPart);
        parse(stylesDoc, minimalStylesXml());
        stylesChanged = true;
    }
    const pugi::xml_node root = stylesDoc.document_element();
    QHash<int, QString> custom;
    for (pugi::xml_node f : child(root, "numFmts").children())
        if (isElement(f, "numFmt"))
            custom.insert(f.attribute("numFmtId").as_int(-1), qs(f.attribute("formatCode").value()));
    for (pugi::xml_node xf : child(root, "cellXfs").children()) {
        if (!isElement(xf, "xf"))
            continue;
        const int id = xf.attribute("numFmtId").as_int(0);
        xfDateKind.push_back(dateKindOfFormat(id, custom.value(id), custom.contains(id)));
    }
}

DateKind WorkbookPrivate::dateKindOfStyle(int xf) const
{
    return xf >= 0 && size_t(xf) < xfDateKind.size() ? xfDateKind[size_t(xf)] : 0;
}

int WorkbookPrivate::dateStyle(int baseXf, bool withTime)
{
    // A cell that already shows dates keeps its format; another one gets a copy of its
    // format with a date number format, so that its font, borders and fill stay.
    if (dateKindOfStyle(baseXf) != 0)
        return baseXf;
    const int base = std::max(baseXf, 0);
    const auto key = std::make_pair(base, withTime);
    if (const auto it = dateStyles.find(key); it != dateStyles.end())
        return it->second;

    pugi::xml_node cellXfs = ensureChild(stylesDoc.document_element(), "cellXfs", StyleSheetOrder);
    pugi::xml_node source;
    int i = 0;
    for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling())
        if (isElement(xf, "xf") && i++ == base) {
            source = xf;
            break;
        }
    pugi::xml_node copy =
        source ? cellXfs.append_copy(source) : cellXfs.append_child((prefixOf(cellXfs) + "xf").c_str());
    // Built-in formats 14 and 22: the short date, and date with time, of the reader's locale.
    for (const char *name : {"numFmtId", "applyNumberFormat"})
        if (!copy.attribute(name))
            copy.append_attribute(name);
    copy.attribute("numFmtId").set_value(withTime ? 22 : 14);
    copy.attribute("applyNumberFormat").set_value(1);

    int count = 0;
    for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling())
        if (isElement(xf, "xf"))
            ++count;
    if (!cellXfs.attribute("count"))
        cellXfs.append_attribute("count");
    cellXfs.attribute("count").set_value(count);
    // Formats that were missing from the list are counted as plain ones.
    xfDateKind.resize(size_t(count - 1), 0);
    xfDateKind.push_back(withTime ? 2 : 1);
    stylesChanged = true;
    dateStyles.emplace(key, count - 1);
    return count - 1;
}

// ---- sheets

void WorkbookPrivate::loadSheet(SheetData &sheet)
{
    auto doc = std::make_unique<pugi::xml_document>();
    const QByteArray *data = package.data(sheet.part);
    bool read = false;
    try {
        read = data && parse(*doc, *data);
    } catch (const ExcelError &e) {
        throw ExcelError(QStringLiteral("la feuille \"%1\" est illisible : %2").arg(sheet.name, e.message()));
    }
    if (!read)
        throw ExcelError(QStringLiteral("la feuille \"%1\" est illisible").arg(sheet.name));
    sheet.doc = std::move(doc);
    if (sheet.kind != SheetKind::Worksheet)
        return;

    pugi::xml_node sheetData = ensureChild(sheet.doc->document_element(), "sheetData", WorksheetOrder);
    // Rows and cells may leave out their reference (each then follows the one before);
    // every one gets it here, so that cells can be put between them.
    int previousRow = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isElement(row, "row"))
            continue;
        int r = row.attribute("r").as_int(0);
        if (r <= previousRow) {
            r = previousRow + 1;
            if (!row.attribute("r"))
                row.append_attribute("r");
            row.attribute("r").set_value(r);
        }
        previousRow = r;
        DomRow &domRow = sheet.domRows[r];
        domRow.node = row;
        int previousColumn = 0;
        bool ordered = true;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c, "c"))
                continue;
            int cr = 0, cc = 0;
            if (!parseRefAttribute(c.attribute("r").value(), cr, cc) || cr != r) {
                cc = previousColumn + 1;
                if (!c.attribute("r"))
                    c.append_attribute("r");
                c.attribute("r").set_value(cellName({r, cc}).toLatin1().constData());
            }
            ordered = ordered && cc > previousColumn;
            previousColumn = cc;
            domRow.cells.emplace_back(cc, c);
        }
        if (!ordered)
            std::sort(domRow.cells.begin(), domRow.cells.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
    }
}

void WorkbookPrivate::setCell(SheetData &sheet, int row, int column, const CellValue &value)
{
    checkCell(row, column);
    if (sheet.kind != SheetKind::Worksheet)
        throw ExcelError(QStringLiteral("la feuille \"%1\" ne contient pas de cellules").arg(sheet.name));

    PendingCell cell{column, CellKind::Clear, -1, 0};
    switch (value.type()) {
    case CellValue::Type::Empty:
        break;
    case CellValue::Type::Text:
        cell.kind = CellKind::Text;
        cell.stringIndex = addString(value.toString().left(MaxTextLength));
        break;
    case CellValue::Type::Number:
        cell.number = value.toDouble();
        cell.kind = std::isfinite(cell.number) ? CellKind::Number : CellKind::NumError;
        break;
    case CellValue::Type::Boolean:
        cell.kind = CellKind::Boolean;
        cell.number = value.toBool() ? 1 : 0;
        break;
    case CellValue::Type::Date: {
        const auto serial = serialFromDateTime(value.toDate(), value.time(), date1904);
        if (!serial)
            throw ExcelError(
                QStringLiteral("la date %1 précède la première date qu'un classeur peut contenir")
                    .arg(value.toString()));
        cell.kind = value.hasTime() ? CellKind::DateTime : CellKind::Date;
        cell.number = *serial;
        break;
    }
    case CellValue::Type::Error:
        throw ExcelError(QStringLiteral("une valeur d'erreur (%1) ne peut pas être écrite dans une cellule")
                             .arg(value.toString()));
    }

    if (!sheet.domRows.empty()) {
        // The first cell of a shared formula holds the formula of the whole group; writing
        // over it would leave the group's other cells without one.
        const auto r = sheet.domRows.find(row);
        if (r != sheet.domRows.end()) {
            const auto c = std::lower_bound(r->second.cells.begin(), r->second.cells.end(), column,
                                            [](const auto &x, int col) { return x.first < col; });
            if (c != r->second.cells.end() && c->first == column) {
                const pugi::xml_node f = child(c->second, "f");
                if (std::strcmp(f.attribute("t").value(), "shared") == 0 && f.attribute("ref"))
                    throw ExcelError(
                        QStringLiteral(
                            "la cellule %1 de la feuille \"%2\" porte la formule que partagent les "
                            "cellules %3 ; elle ne peut pas être remplacée")
                            .arg(cellName({row, column}), sheet.name, qs(f.attribute("ref").value())));
            }
        }
    }

    PendingRow *pendingRow;
    if (sheet.hasLastPending && sheet.lastPending->first == row) {
        pendingRow = &sheet.lastPending->second;
    } else {
        sheet.lastPending = sheet.pending.try_emplace(row).first;
        sheet.hasLastPending = true;
        pendingRow = &sheet.lastPending->second;
    }
    if (pendingRow->empty() || pendingRow->back().column < column) {
        pendingRow->push_back(cell);
    } else {
        const auto it = std::lower_bound(pendingRow->begin(), pendingRow->end(), column,
                                         [](const PendingCell &x, int col) { return x.column < col; });
        if (it != pendingRow->end() && it->column == column)
            *it = cell;
        else
            pendingRow->insert(it, cell);
    }
    cellsWritten = true;
    sheet.usedRange.reset();
}

CellValue WorkbookPrivate::pendingValue(const PendingCell &cell) const
{
    switch (cell.kind) {
    case CellKind::Clear:
        return {};
    case CellKind::Text:
        return CellValue::text(strings[size_t(cell.stringIndex)]);
    case CellKind::Number:
        return CellValue::number(cell.number);
    case CellKind::Boolean:
        return CellValue::boolean(cell.number != 0);
    case CellKind::Date:
    case CellKind::DateTime:
        if (const auto when = dateFromSerial(cell.number, date1904))
            return cell.kind == CellKind::Date ? CellValue::date(when->first)
                                               : CellValue::dateTime(when->first, when->second);
        return CellValue::number(cell.number);
    case CellKind::NumError:
        return CellValue::error(QStringLiteral("#NUM!"));
    }
    return {};
}

CellValue WorkbookPrivate::decode(const pugi::xml_node &cell) const
{
    const std::string_view type = cell.attribute("t").value();
    if (type == "inlineStr") {
        if (const pugi::xml_node is = child(cell, "is"))
            return CellValue::text(richText(is));
    }
    const pugi::xml_node v = child(cell, "v");
    if (!v)
        return {};
    const char *text = v.child_value();
    if (type == "s") {
        const int index = std::atoi(text);
        return index >= 0 && size_t(index) < strings.size() ? CellValue::text(strings[size_t(index)])
                                                            : CellValue();
    }
    if (type == "b")
        return CellValue::boolean(std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0);
    if (type == "e")
        return CellValue::error(qs(text));
    if (type == "str" || type == "inlineStr")
        return CellValue::text(decodeXString(qs(text)));
    if (type == "d") {
        const QString iso = qs(text);
        const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
        return iso.contains(QLatin1Char('T')) ? CellValue::dateTime(when)
                                              : CellValue::date(QDate::fromString(iso, Qt::ISODate));
    }
    double number = 0;
    const char *end = text + std::strlen(text);
    while (text < end && *text == ' ')
        ++text;
    if (text < end && *text == '+')
        ++text;
    const auto result = std::from_chars(text, end, number);
    if (result.ec != std::errc())
        return {};
    // A number in a date format is a date; a whole one in a format without time of day
    // is a date alone.
    if (const DateKind kind = dateKindOfStyle(styleOf(cell)); kind != 0) {
        if (const auto when = dateFromSerial(number, date1904))
            return kind == 1 && number == std::floor(number) ? CellValue::date(when->first)
                                                             : CellValue::dateTime(when->first, when->second);
    }
    return CellValue::number(number);
}

CellValue WorkbookPrivate::cell(SheetData &sheet, int row, int column)
{
    checkCell(row, column);
    if (const auto p = sheet.pending.find(row); p != sheet.pending.end()) {
        const auto it = std::lower_bound(p->second.begin(), p->second.end(), column,
                                         [](const PendingCell &x, int col) { return x.column < col; });
        if (it != p->second.end() && it->column == column)
            return pendingValue(*it);
    }
    if (const auto r = sheet.domRows.find(row); r != sheet.domRows.end()) {
        const auto c = std::lower_bound(r->second.cells.begin(), r->second.cells.end(), column,
                                        [](const auto &x, int col) { return x.first < col; });
        if (c != r->second.cells.end() && c->first == column)
            return decode(c->second);
    }
    return {};
}

QString WorkbookPrivate::formula(SheetData &sheet, int row, int column)
{
    checkCell(row, column);
    if (const auto p = sheet.pending.find(row); p != sheet.pending.end())
        if (std::any_of(p->second.begin(), p->second.end(),
                        [&](const PendingCell &x) { return x.column == column; }))
            return {};
    if (const auto r = sheet.domRows.find(row); r != sheet.domRows.end())
        for (const auto &[col, node] : r->second.cells)
            if (col == column)
                return qs(child(node, "f").child_value());
    return {};
}

std::optional<CellRange> WorkbookPrivate::usedRange(SheetData &sheet)
{
    if (sheet.usedRange)
        return *sheet.usedRange;
    int firstRow = INT_MAX, lastRow = 0, firstColumn = INT_MAX, lastColumn = 0;
    forEachRow(sheet, [&](int row, const DomRow *dom, const PendingRow *pending) {
        int first = INT_MAX, last = 0;
        forEachCell(dom, pending, [&](int column, const pugi::xml_node &existing, const PendingCell *p) {
            if (!present(existing, p))
                return;
            first = std::min(first, column);
            last = std::max(last, column);
        });
        if (last == 0)
            return;
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, first);
        lastColumn = std::max(lastColumn, last);
    });
    sheet.usedRange =
        lastRow == 0 ? std::optional<CellRange>() : CellRange{{firstRow, firstColumn}, {lastRow, lastColumn}};
    return *sheet.usedRange;
}

// ---- writing

void WorkbookPrivate::dropFormulaResults(SheetData &sheet)
{
    for (auto &[row, domRow] : sheet.domRows) {
        for (auto &[column, cell] : domRow.cells) {
            if (!child(cell, "f"))
                continue;
            if (pugi::xml_node v = child(cell, "v")) {
                cell.remove_child(v);
                sheet.domChanged = true;
            }
            // The type told what the saved result was.
            if (cell.attribute("t")) {
                cell.remove_attribute("t");
                sheet.domChanged = true;
            }
        }
    }
}

void WorkbookPrivate::prepareDateStyles(SheetData &sheet)
{
    forEachRow(sheet, [&](int, const DomRow *dom, const PendingRow *pending) {
        if (!pending)
            return;
        forEachCell(dom, pending, [&](int, const pugi::xml_node &existing, const PendingCell *p) {
            if (p && (p->kind == CellKind::Date || p->kind == CellKind::DateTime))
                dateStyle(styleOf(existing), p->kind == CellKind::DateTime);
        });
    });
}

void WorkbookPrivate::writeNewCell(XmlOut &out, const std::string &prefix, int row, const PendingCell &cell,
                                   const pugi::xml_node &existing)
{
    int style = styleOf(existing);
    if (cell.kind == CellKind::Date || cell.kind == CellKind::DateTime)
        style = dateStyle(style, cell.kind == CellKind::DateTime);
    if (cell.kind == CellKind::Clear && style <= 0)
        return;

    out.raw('<');
    out.raw(prefix);
    out.raw("c r=\"");
    out.cellRef(row, cell.column);
    out.raw('"');
    if (style > 0) {
        out.raw(" s=\"");
        out.integer(style);
        out.raw('"');
    }
    const char *type = nullptr;
    switch (cell.kind) {
    case CellKind::Clear:
        out.raw("/>");
        return;
    case CellKind::Text:
        type = " t=\"s\"";
        break;
    case CellKind::Boolean:
        type = " t=\"b\"";
        break;
    case CellKind::NumError:
        type = " t=\"e\"";
        break;
    default:
        break;
    }
    if (type)
        out.raw(type);
    out.raw("><");
    out.raw(prefix);
    out.raw("v>");
    switch (cell.kind) {
    case CellKind::Text:
        out.integer(cell.stringIndex);
        break;
    case CellKind::Boolean:
        out.raw(cell.number != 0 ? '1' : '0');
        break;
    case CellKind::NumError:
        out.raw("#NUM!");
        break;
    default:
        out.number(cell.number);
        break;
    }
    out.raw("</");
    out.raw(prefix);
    out.raw("v></");
    out.raw(prefix);
    out.raw("c>");
}

void WorkbookPrivate::writeWorksheet(SheetData &sheet, XmlOut &out)
{
    out.raw(XmlDeclaration);
    PugiToXmlOut pugiOut(out);
    const pugi::xml_node root = sheet.doc->document_element();
    if (sheet.kind != SheetKind::Worksheet) {
        root.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
        return;
    }
    const std::string prefix = prefixOf(root);
    const auto used = usedRange(sheet);
    auto writeDimension = [&] {
        out.raw('<');
        out.raw(prefix);
        out.raw("dimension ref=\"");
        out.bytes(rangeName(used.value_or(CellRange{{1, 1}, {1, 1}})).toLatin1());
        out.raw("\"/>");
    };

    writeStartTag(out, root, {});
    out.raw('>');
    bool dimensionDone = false;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && !dimensionDone && !isElement(c, "sheetPr")) {
            writeDimension();
            dimensionDone = true;
            if (isElement(c, "dimension"))
                continue;
        }
        if (!isElement(c, "sheetData")) {
            c.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
            continue;
        }
        writeStartTag(out, c, {});
        out.raw('>');
        forEachRow(sheet, [&](int row, const DomRow *dom, const PendingRow *pending) {
            if (!pending) {
                dom->node.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
                return;
            }
            out.raw('<');
            out.raw(prefix);
            out.raw("row r=\"");
            out.integer(row);
            out.raw('"');
            if (dom) {
                // The row keeps its height and format; its span hint is left to the reader.
                for (pugi::xml_attribute a = dom->node.first_attribute(); a; a = a.next_attribute())
                    if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
                        out.attribute(a.name(), a.value());
            }
            out.raw('>');
            forEachCell(dom, pending, [&](int, const pugi::xml_node &existing, const PendingCell *p) {
                if (p)
                    writeNewCell(out, prefix, row, *p, existing);
                else
                    existing.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
            });
            out.raw("</");
            out.raw(prefix);
            out.raw("row>");
        });
        out.raw("</");
        out.raw(c.name());
        out.raw('>');
    }
    out.raw("</");
    out.raw(root.name());
    out.raw('>');
}

void WorkbookPrivate::writeSharedStrings(XmlOut &out)
{
    out.raw(XmlDeclaration);
    PugiToXmlOut pugiOut(out);
    const pugi::xml_node root = sstDoc->document_element();
    const std::string prefix = prefixOf(root);
    writeStartTag(out, root, {"count", "uniqueCount"});
    out.raw(" uniqueCount=\"");
    out.integer(qint64(strings.size()));
    out.raw("\">");
    pugi::xml_node extension;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, "extLst"))
            extension = c;
        else
            c.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
    }
    for (size_t i = readStringCount; i < strings.size(); ++i) {
        const QString &text = strings[i];
        out.raw('<');
        out.raw(prefix);
        out.raw("si><");
        out.raw(prefix);
        out.raw(needsSpacePreserve(text) ? "t xml:space=\"preserve\">" : "t>");
        out.text(text);
        out.raw("</");
        out.raw(prefix);
        out.raw("t></");
        out.raw(prefix);
        out.raw("si>");
    }
    if (extension)
        extension.print(pugiOut, "", pugi::format_raw, pugi::encoding_utf8);
    out.raw("</");
    out.raw(root.name());
    out.raw('>');
}

} // namespace excel::detail
