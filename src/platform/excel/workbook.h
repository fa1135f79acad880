#pragma once

#include "cellref.h"
#include "cellvalue.h"
#include "excelerror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace excel {

namespace detail {
class WorkbookPrivate;
}

// A defined name of the workbook that designates cells.
struct NamedRange {
    QString name;
    int sheetIndex = 0; // from 1
    QString sheetName;
    CellRange range;
};

// A form-control check box of a sheet (the spreadsheet's own kind, not an ActiveX control,
// which is not read). A box linked to a cell shows that cell's TRUE or FALSE.
struct CheckBox {
    enum class State { Unchecked, Checked, Mixed };

    QString name;
    State state = State::Unchecked;
    QString linkedSheet;               // the sheet of the linked cell; empty when not linked
    std::optional<CellRef> linkedCell; // nothing when the box is not linked to a cell

    bool isChecked() const { return state == State::Checked; }
};

// One sheet of a Workbook, a light handle that stays valid as long as its workbook.
// Rows and columns are counted from 1; a cell outside the sheet throws ExcelError.
class Sheet
{
public:
    QString name() const;
    int index() const { return m_index + 1; } // from 1
    // False for a chart sheet (and the other sheets that hold no cells): writing to one
    // throws, reading one gives empty cells.
    bool isWorksheet() const;

    // The cell keeps its format (a date gets a copy of it with a date number format) and
    // loses its formula. Throws ExcelError for an error value, a date before the workbook's
    // first date, and the cell that holds the formula a group of cells shares. A text longer
    // than a cell holds (32,767 characters) is cut there.
    void setCell(int row, int column, const CellValue &value);
    void setCell(const QString &a1, const CellValue &value); // "B3" or "$B$3"
    // values[0] goes to (row, firstColumn), the next ones to the right.
    void setRow(int row, const QList<CellValue> &values, int firstColumn = 1);

    // The value stored in the cell: what the program wrote, or what the spreadsheet
    // program saved (for a formula, the result of its last calculation).
    CellValue cell(int row, int column) const;
    CellValue cell(const QString &a1) const;
    // Columns 1 to the last column of the used range.
    QList<CellValue> row(int row) const;
    // The formula of the cell without "=", empty when it has none. A cell that shares the
    // formula of the first cell of its group gives an empty text too.
    QString formula(int row, int column) const;
    // From the top-left to the bottom-right cell present in the sheet, counting cells that
    // hold only a format, as the spreadsheet's last cell does; nothing for an empty sheet.
    std::optional<CellRange> usedRange() const;

    // The sheet's form-control check boxes, in the order the sheet lists them. The state of a
    // box linked to a cell that holds TRUE or FALSE is that value, as the spreadsheet shows it.
    QList<CheckBox> checkBoxes() const;
    // The first box of that name (compared without regard to case), or nothing.
    std::optional<CheckBox> checkBox(const QString &name) const;
    // Ticks or clears the box of that name and writes TRUE or FALSE into its linked cell;
    // false (and nothing changed) when the sheet has no such box. A mixed state leaves the
    // linked cell as it is.
    bool setCheckBox(const QString &name, CheckBox::State state);
    // Adds a form-control check box over the cell, linked to a cell of this sheet when one is
    // given (which then receives TRUE or FALSE). Throws ExcelError for an empty name, a name
    // the sheet's boxes already use, or a sheet that holds no cells.
    void addCheckBox(const QString &name, const CellRef &at, std::optional<CellRef> linkedCell = {},
                     CheckBox::State state = CheckBox::State::Unchecked);

private:
    friend class Workbook;
    Sheet(detail::WorkbookPrivate *d, int index)
        : d(d)
        , m_index(index)
    {
    }

    detail::WorkbookPrivate *d;
    int m_index;
};

// An Office Open XML workbook in memory: made new, or opened from a workbook or a template
// (.xlsx, .xltx, .xlsm, .xltm, whatever the file's name). Everything the program does not
// write (styles, other sheets, formulas, pictures) is saved as it was read.
//
// A template or a macro-enabled file opens as a new plain workbook: saving writes a .xlsx
// workbook (under any file name, ".xls" included) and never keeps the macros.
// Saving a workbook whose cells were written leaves its formulas without their saved
// results, so that the spreadsheet program calculates them all when it opens the file;
// until a spreadsheet program has saved it again, a formula cell reads empty.
class Workbook
{
public:
    // A new workbook with these sheets, in this order (at least one); names are checked as
    // the spreadsheet program checks them (1 to 31 characters, none of : \ / ? * [ ],
    // unique without regard to case).
    static Workbook create(const QStringList &sheetNames = {QStringLiteral("Feuille1")});
    // Throws ExcelError when the file cannot be read, is a binary workbook of the 97-2003
    // kind, or is not a workbook.
    static Workbook open(const QString &path);

    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // The workbook was opened from a template (.xltx, .xltm).
    bool isFromTemplate() const;

    int sheetCount() const;
    QStringList sheetNames() const; // in the workbook's order, chart sheets included
    // From 1; a name without regard to case. Throws ExcelError for an unknown sheet.
    Sheet sheet(int index);
    Sheet sheet(const QString &name);
    const Sheet sheet(int index) const;
    const Sheet sheet(const QString &name) const;
    std::optional<int> sheetIndex(const QString &name) const;

    // Some formula cell of a worksheet has no saved result: the workbook was written by this
    // layer and not saved again by a spreadsheet program, so its formulas read empty until it
    // is calculated (see openCalculated, libreoffice.h).
    bool lacksFormulaResults() const;

    // The sheet shown when the workbook is opened, from 1. A hidden sheet cannot be made
    // the active one (ExcelError).
    int activeSheetIndex() const;
    Sheet activeSheet();
    void setActiveSheet(int index);

    // Names compare without regard to case; a workbook-level name wins over a sheet-level
    // name of the active sheet.
    QStringList definedNames() const;
    // Nothing when the workbook lacks the name or the name is not a range of one sheet.
    std::optional<NamedRange> namedRange(const QString &name) const;
    // Writes the value into every cell of the named range; false (and nothing written) when
    // the workbook has no such range.
    bool setNamedValue(const QString &name, const CellValue &value);
    // Defines, or defines again, a workbook-level name over cells of a worksheet (from 1).
    // Throws ExcelError for a name the spreadsheet refuses (it begins with a letter, "_" or
    // "\\", goes on with letters, digits, "_" and ".", and is no cell reference).
    void setDefinedName(const QString &name, int sheetIndex, const CellRange &range);
    // The value of the top-left cell of the named range.
    std::optional<CellValue> namedValue(const QString &name) const;

    // Writes the workbook to a temporary file beside path and renames it over path, so that
    // a failed save leaves any earlier file whole. Throws ExcelError naming the file and the
    // reason when the workbook cannot be written, or holds a macro sheet, which a .xlsx
    // workbook cannot keep.
    void save(const QString &path);
    // save(), as a template (.xltx): opening it makes a new workbook.
    void saveAsTemplate(const QString &path);

private:
    explicit Workbook(std::unique_ptr<detail::WorkbookPrivate> d);
    std::unique_ptr<detail::WorkbookPrivate> d;
};

} // namespace excel
