#pragma once

#include "word/range.h"
#include "word/table.h"

#include <QVariant>

namespace word {

class Document;

namespace detail {
class DocumentPrivate;
}

// The selection of a document's window: a range with an active end that moves. Moves follow the
// original word processor's rules so that code written for it keeps its meaning:
// - a move without extending first collapses a selection to its start (left, up) or end
//   (right, down), and that counts as one unit moved;
// - a cell move selects the content of the cell reached; moving on from the last cell of a
//   table adds a row;
// - a "line" is a paragraph, or the part of one up to a manual line break; up and down from a
//   table cell go to the cell above or below in the same column;
// - "end of line" with extending takes the paragraph mark along, without it stays before it;
// - the story's end is before its last paragraph mark.
// Each move returns the number of units moved.
class Selection
{
public:
    Range range() const;
    int start() const;
    int end() const;
    QString text() const;
    StoryType storyType() const;
    bool isCollapsed() const;
    void setRange(int start, int end);
    void collapse(bool toStart = true);

    int moveLeft(Unit unit = Unit::Character, int count = 1, Movement movement = Movement::Move);
    int moveRight(Unit unit = Unit::Character, int count = 1, Movement movement = Movement::Move);
    int moveUp(Unit unit = Unit::Line, int count = 1, Movement movement = Movement::Move);
    int moveDown(Unit unit = Unit::Line, int count = 1, Movement movement = Movement::Move);
    // Start or end of the line, paragraph, row, column (of a table), cell or story.
    int homeKey(Unit unit = Unit::Line, Movement movement = Movement::Move);
    int endKey(Unit unit = Unit::Line, Movement movement = Movement::Move);
    int startOf(Unit unit = Unit::Word, Movement movement = Movement::Move);
    int endOf(Unit unit = Unit::Word, Movement movement = Movement::Move);

    // Types over the selection: replaces it (the new text takes the format of the first
    // character replaced) and leaves an insertion point after the text. "\r" or "\n" (or
    // "\r\n", counted as one) starts a new paragraph, "\t" is a tab, "\v" a line break and
    // "\f" a page break.
    void typeText(const QString &text);
    void typeParagraph();
    // Deletes the selection; at an insertion point, `count` characters after it (before it
    // when count is negative).
    int remove(int count = 1);

    void copy();
    void cut();
    void paste();

    Font font() const;
    // On an insertion point the format applies to the next text typed there.
    void setFont(const Font &font);

    bool inTable() const;
    Table table() const;
    QList<Cell> cells() const;
    void selectCell();
    void selectRow();
    void selectTable();
    void insertRowsAbove(int count = 1);
    void insertRowsBelow(int count = 1);
    // Deletes the selected cells, the cells on their right moving left; a row left without
    // cells is removed, a table left without rows too.
    void deleteCells();
    void deleteRows();
    // The rows of the selected cells get an automatic height and the table fits its content.
    void setRowHeightAuto();
    void autoFit();

    // Returns false when there is nothing to go to (the selection then stays where it is).
    bool goTo(GoToItem what, GoToDirection which = GoToDirection::Next, int count = 1,
              const QString &name = {});
    bool goToNext(GoToItem what) { return goTo(what, GoToDirection::Next); }
    bool goToPrevious(GoToItem what) { return goTo(what, GoToDirection::Previous); }

    // The answers that do not need a page layout, and the page answers as the layout rules of
    // the document give them (see Document::pageCount).
    QVariant information(Information what) const;

private:
    friend class Document;
    friend class detail::DocumentPrivate;
    explicit Selection(Document *doc)
        : m_doc(doc)
    {
    }
    Document *m_doc;
};

} // namespace word
