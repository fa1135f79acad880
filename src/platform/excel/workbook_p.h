#pragma once

#include "cellref.h"
#include "cellvalue.h"
#include "package_p.h"
#include "workbook.h"
#include "xmlout_p.h"

#include <QHash>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace excel::detail {

// A value written by the program and not yet merged into the sheet's XML: it is merged
// when the workbook is saved, so that a hundred thousand rows cost no DOM nodes.
enum class CellKind : quint8 { Clear, Text, Number, Boolean, Date, DateTime, NumError };

struct PendingCell {
    int column;
    CellKind kind;
    int stringIndex; // Text: index in the shared strings
    double number;   // Number, Boolean (0/1), Date and DateTime (serial)
};
using PendingRow = std::vector<PendingCell>; // ordered by column

// A row of the sheet as read, with its cells by column.
struct DomRow {
    pugi::xml_node node;
    std::vector<std::pair<int, pugi::xml_node>> cells; // ordered by column
};

enum class SheetKind { Worksheet, Chartsheet, Dialogsheet, Macrosheet, Other };

struct SheetData {
    QString name;
    QString part;
    SheetKind kind = SheetKind::Worksheet;
    bool hidden = false;

    std::unique_ptr<pugi::xml_document> doc; // null until the sheet is first used
    std::map<int, DomRow> domRows;
    std::map<int, PendingRow> pending;
    std::map<int, PendingRow>::iterator lastPending; // the row written last, for appends
    bool hasLastPending = false;
    bool domChanged = false; // an attribute of the sheet's XML changed (tab selection)
    std::optional<std::optional<CellRange>> usedRange; // known until the next write
};

struct DefinedName {
    QString name;
    int localSheet = -1; // 0-based sheet of a sheet-level name, -1 for the workbook
    QString formula;     // "Feuil1!$B$3"
};

// A check box of a sheet with the parts that hold it.
struct CheckBoxData {
    CheckBox box;
    int shapeId = -1;
    int linkSheetIndex = -1; // 0-based
    QString ctrlPropPart;    // empty when the box has no properties part
    QString vmlPart;         // empty when the legacy drawing does not show it
    int vmlIndex = -1;       // among the check boxes of the legacy drawing
    QString link;            // the linked cell as stored
};

// Date kind of a cell format: 0 not a date, 1 a date, 2 a date or time with a time of day.
using DateKind = quint8;
DateKind dateKindOfFormat(int numFmtId, const QString &formatCode, bool custom);

class WorkbookPrivate
{
public:
    void load(Package package);

    // Sheets, 0-based here.
    SheetData &loadedSheet(int index);
    void loadSheet(SheetData &sheet);
    int sheetIndexOf(const QString &name) const;
    int activeSheet() const;
    void setActiveSheet(int index);

    const DefinedName *findName(const QString &name) const;
    std::optional<std::pair<int, CellRange>> resolve(const DefinedName &name) const;

    // Cells.
    void setCell(SheetData &sheet, int row, int column, const CellValue &value);
    CellValue cell(SheetData &sheet, int row, int column);
    QString formula(SheetData &sheet, int row, int column);
    std::optional<CellRange> usedRange(SheetData &sheet);
    CellValue decode(const pugi::xml_node &cell) const;
    CellValue pendingValue(const PendingCell &cell) const;

    int addString(const QString &text);
    DateKind dateKindOfStyle(int xf) const;
    int dateStyle(int baseXf, bool withTime);

    // Check boxes of a sheet, 0-based (checkbox.cpp).
    std::vector<CheckBoxData> checkBoxes(int sheetIndex);
    bool setCheckBox(int sheetIndex, const QString &name, CheckBox::State state);
    bool lacksFormulaResults();
    // Puts each box's name, shape number, state and link into its shape of the legacy drawing,
    // which some programs read alone, so that a box written by one program reads the same in
    // all of them.
    void alignLegacyCheckBoxes();
    void addCheckBox(int sheetIndex, const QString &name, const CellRef &at, std::optional<CellRef> linked,
                     CheckBox::State state);
    void setDefinedName(const QString &name, int sheetIndex, const CellRange &range);

    void save(const QString &path);

    bool saveAsTemplate = false;
    Package package;
    ContentTypes contentTypes;
    QString workbookPart;
    pugi::xml_document workbookDoc;
    Relationships workbookRels;
    bool date1904 = false;
    bool fromTemplate = false;
    bool cellsWritten = false;
    std::vector<SheetData> sheets;
    std::vector<DefinedName> names;

    // Shared strings: the plain text of every entry, the entries read from the file
    // first; entries with formatted runs are never reused for a new text.
    QString sstPart;
    std::unique_ptr<pugi::xml_document> sstDoc;
    std::vector<QString> strings;
    std::vector<bool> stringPlain;
    size_t readStringCount = 0;
    QHash<QString, int> stringIndex;
    bool stringIndexReady = false;
    bool sstCreated = false;

    // Styles: the date kind of each cell format, and the formats added for dates.
    QString stylesPart;
    pugi::xml_document stylesDoc;
    std::vector<DateKind> xfDateKind;
    std::map<std::pair<int, bool>, int> dateStyles;
    bool stylesChanged = false;

private:
    void loadStrings();
    void loadStyles();
    void loadNames();
    void dropMacros();
    void prepareSave();
    void prepareDateStyles(SheetData &sheet);
    void dropFormulaResults(SheetData &sheet);
    void writeWorksheet(SheetData &sheet, XmlOut &out);
    void writeSharedStrings(XmlOut &out);
    void writeNewCell(XmlOut &out, const std::string &prefix, int row, const PendingCell &cell,
                      const pugi::xml_node &existing);
};

// The styles part of a new workbook: one font, the two fills every workbook has, one border,
// the Normal style and one cell format.
QByteArray minimalStylesXml();

// A fast reading of "AB12" from an attribute; false when it is not a cell reference.
bool parseRefAttribute(const char *text, int &row, int &column);
// The element named local under parent, created at its place in the schema's order of
// children when missing.
pugi::xml_node ensureChild(pugi::xml_node parent, const char *local,
                           std::initializer_list<const char *> order);

} // namespace excel::detail
