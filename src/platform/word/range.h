#pragma once

#include "word/types.h"

#include <QList>
#include <QString>
#include <memory>

namespace word {

class Document;
class Table;
class Cell;

namespace detail {
struct RangeData;
class DocumentPrivate;
} // namespace detail

// A stretch of one story of a document. A range stays on its text as the document changes
// around it: text typed before it moves it, text deleted under it shrinks it.
//
// Positions count characters from the story's start; a paragraph mark, an end-of-cell mark and
// an end-of-row mark count one each. Field codes do not count, their results do.
class Range
{
public:
    Range();
    bool isNull() const;
    Document *document() const;
    StoryType storyType() const;

    int start() const;
    int end() const;
    void setRange(int start, int end);
    bool isCollapsed() const;
    void collapse(bool toStart = true);

    // The text with paragraph marks as "\r", end-of-cell and end-of-row marks as "\r\a",
    // tabs, line breaks ("\v") and page breaks ("\f").
    QString text() const;
    // Replaces the text; the range then covers the new text (bookmarks inside are deleted).
    void setText(const QString &text);
    void remove();

    Font font() const;
    void setFont(const Font &font);

    // The internal clipboard of the document's application (never the system clipboard).
    void copy() const;
    void cut();
    // Replaces the range with the clipboard's content (with its formatting, styles, lists and
    // pictures); the range then covers what was pasted.
    void paste();

    // Makes this range the document's selection.
    void select() const;

    bool inTable() const;
    // The table holding the range's start (the innermost one), or the first table the range
    // covers; throws when there is none.
    Table table() const;
    // The cells the range touches, in reading order.
    QList<Cell> cells() const;
    int sectionNumber() const; // 1-based

    bool operator==(const Range &other) const;
    bool operator!=(const Range &other) const { return !(*this == other); }

private:
    friend class Document;
    friend class Selection;
    friend class Table;
    friend class Cell;
    friend class Bookmarks;
    friend struct detail::RangeData;
    friend class detail::DocumentPrivate;
    explicit Range(std::shared_ptr<detail::RangeData> d);
    std::shared_ptr<detail::RangeData> d;
};

} // namespace word
