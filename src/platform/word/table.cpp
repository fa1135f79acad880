#include "word/table.h"

#include "word/document_p.h"
#include "word/edit_p.h"
#include "word/worderror.h"

namespace word {

using namespace detail;

namespace {

[[noreturn]] void noMember()
{
    throw WordError(ErrNoSuchMember, QStringLiteral("Le membre de collection requis n'existe pas."));
}

// The table `depth` levels deep around the anchor (1 = outermost).
xml_node tableAt(const Point &anchor, int depth)
{
    QList<xml_node> tables;
    for (xml_node a = anchor.para; a; a = a.parent())
        if (is(a, "w:tbl"))
            tables.prepend(a);
    if (depth < 1 || depth > tables.size())
        throw WordError(ErrNoSuchMember, QStringLiteral("Le tableau n'existe plus."));
    return tables.at(depth - 1);
}

xml_node cellAt(const Point &anchor)
{
    // The cell the anchor was put in is the innermost one holding its paragraph.
    for (xml_node a = anchor.para.parent(); a; a = a.parent())
        if (is(a, "w:tc"))
            return a;
    throw WordError(ErrNoSuchMember, QStringLiteral("La cellule n'existe plus."));
}

} // namespace

Table::Table(const Range &anchor, int depth)
    : m_anchor(anchor)
    , m_depth(depth)
{
}

int Table::rowCount() const
{
    return int(rowsOf(tableAt(m_anchor.d->start, m_depth)).size());
}

int Table::columnCount() const
{
    int n = 0;
    for (const xml_node &tr : rowsOf(tableAt(m_anchor.d->start, m_depth)))
        n = std::max(n, int(cellsOf(tr).size()));
    return n;
}

int Table::cellCount(int row) const
{
    const QList<xml_node> rows = rowsOf(tableAt(m_anchor.d->start, m_depth));
    if (row < 1 || row > rows.size())
        noMember();
    return int(cellsOf(rows.at(row - 1)).size());
}

Cell Table::cell(int row, int column) const
{
    const QList<xml_node> rows = rowsOf(tableAt(m_anchor.d->start, m_depth));
    if (row < 1 || row > rows.size())
        noMember();
    const QList<xml_node> cells = cellsOf(rows.at(row - 1));
    if (column < 1 || column > cells.size())
        noMember();
    const Point p = cellStart(cells.at(column - 1));
    return Cell(m_anchor.d->doc->range(m_anchor.d->story, p, p));
}

Range Table::range() const
{
    const xml_node tbl = tableAt(m_anchor.d->start, m_depth);
    return m_anchor.d->doc->range(m_anchor.d->story, rowStart(rowsOf(tbl).first()),
                                  pointAfter(*m_anchor.d->story, tbl));
}

void Table::select() const
{
    range().select();
}

void Table::addRow()
{
    const QList<xml_node> rows = rowsOf(tableAt(m_anchor.d->start, m_depth));
    insertRowLike(*m_anchor.d->doc, *m_anchor.d->story, rows.last(), true);
}

void Table::insertRow(int row, bool below)
{
    const QList<xml_node> rows = rowsOf(tableAt(m_anchor.d->start, m_depth));
    if (row < 1 || row > rows.size())
        noMember();
    insertRowLike(*m_anchor.d->doc, *m_anchor.d->story, rows.at(row - 1), below);
}

void Table::deleteRow(int row)
{
    const QList<xml_node> rows = rowsOf(tableAt(m_anchor.d->start, m_depth));
    if (row < 1 || row > rows.size())
        noMember();
    removeRow(*m_anchor.d->doc, *m_anchor.d->story, rows.at(row - 1));
}

int Table::nestingLevel() const
{
    return m_depth;
}

Cell::Cell(const Range &anchor)
    : m_anchor(anchor)
{
}

int Cell::rowIndex() const
{
    const xml_node tc = cellAt(m_anchor.d->start);
    const xml_node tr = rowOf(tc);
    return int(rowsOf(tableOf(tr)).indexOf(tr)) + 1;
}

int Cell::columnIndex() const
{
    const xml_node tc = cellAt(m_anchor.d->start);
    const QList<xml_node> cells = cellsOf(rowOf(tc));
    const int i = int(cells.indexOf(tc));
    return i < 0 ? int(cellsOf(rowOf(tc), false).indexOf(tc)) + 1 : i + 1;
}

Range Cell::range() const
{
    const xml_node tc = cellAt(m_anchor.d->start);
    return m_anchor.d->doc->range(m_anchor.d->story, cellStart(tc), cellEnd(tc));
}

void Cell::select() const
{
    range().select();
}

Table Cell::table() const
{
    const xml_node tc = cellAt(m_anchor.d->start);
    const xml_node tbl = tableOf(tc);
    int depth = 0;
    for (xml_node a = tbl; a; a = a.parent())
        if (is(a, "w:tbl"))
            ++depth;
    const Point p = rowStart(rowsOf(tbl).first());
    return Table(m_anchor.d->doc->range(m_anchor.d->story, p, p), depth);
}

} // namespace word
