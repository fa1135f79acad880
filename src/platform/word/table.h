#pragma once

#include "word/range.h"

namespace word {

// A table of a document, found again from a position inside it at every call: a handle stays
// usable while rows are added or removed; once the table itself is gone it throws.
// Rows and columns count from 1. Cells of a row are its cells as the user sees them: a cell
// merged into the one above is not one of them.
class Table
{
public:
    int rowCount() const;
    // The greatest number of cells in a row.
    int columnCount() const;
    int cellCount(int row) const;
    Cell cell(int row, int column) const;
    Range range() const;
    void select() const;
    // Appends a row at the end, shaped and formatted like the last row, empty.
    void addRow();
    // Inserts an empty row shaped like row `row` before or after it.
    void insertRow(int row, bool below);
    void deleteRow(int row);
    int nestingLevel() const; // 1 for a table in the text, 2 for a table in a cell of it, ...

private:
    friend class Range;
    friend class Selection;
    friend class Document;
    friend class Cell;
    Table(const Range &anchor, int depth);
    Range m_anchor; // collapsed, in the table's first cell
    int m_depth;
};

class Cell
{
public:
    int rowIndex() const;
    int columnIndex() const;
    // The cell's content without its end-of-cell mark.
    Range range() const;
    void select() const;
    Table table() const;

private:
    friend class Range;
    friend class Selection;
    friend class Table;
    explicit Cell(const Range &anchor);
    Range m_anchor;
};

} // namespace word
