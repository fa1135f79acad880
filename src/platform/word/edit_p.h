#pragma once

// The editing primitives every public operation is made of. Each keeps the live ranges, the
// bookmark index and the position caches right.

#include "word/document_p.h"

namespace word::detail {

struct TextFormat {
    xml_node rPr;       // properties to copy onto new runs (null with `given`: none)
    bool given = false; // false: the format of the text around the point
    Font pending;       // applied on top
};

// Types text at a point; returns the point after it. `hole`, when given, is where the text goes
// (the place left by a deletion) instead of the point's usual place.
Point insertText(DocumentPrivate &d, Story &s, const Point &at, const QString &text, const TextFormat &format,
                 const Location *hole = nullptr);

struct Deletion {
    Point point;   // where the deleted text was
    Location hole; // the place it left, for text typed over it
    bool hasHole = false;
    xml_node rPr;           // the format of the first character deleted (in the scratch document)
    bool hasFormat = false; // a character was deleted: rPr is its format (null: none of its own)
};
// How a deletion treats a range that stays inside one table: the cells are emptied (the Delete
// key), or, for a cut of whole rows, the rows go.
enum class DeleteMode { Clear, Cut };

// Deletes [a, b) with the rules of tables (a range that runs out of a table or into one takes
// the rows it touches; inside one table, see DeleteMode) and of bookmarks (a bookmark wholly
// inside goes, others shrink).
Deletion deleteRange(DocumentPrivate &d, Story &s, Point a, Point b, DeleteMode mode = DeleteMode::Clear);

// Splits the paragraph at a point; returns the start of the second part.
Point splitParagraph(DocumentPrivate &d, Story &s, const Point &at);

// Ensures that no run (and no text element) crosses offset k of paragraph p.
// A property element (w:rPr, w:pPr ...); an inline element that holds runs; whether an element
// holds anything besides its properties.
bool endsWithPr(const char *name);
bool isInlineContainer(const xml_node &n);
bool hasContent(const xml_node &n);

void splitRunsAt(const xml_node &p, int k);

// The point of a zero-width element (a bookmark mark) or of the start of any node in a paragraph.
Point pointOfNode(const xml_node &n);

// Where a bookmark mark goes: a start before the first character of the range, an end after
// its last one; both together where typing would go for a collapsed range. Splits runs as
// needed.
Location markLocation(const xml_node &p, int k, bool isStart, bool collapsed);

// The run properties new text typed at a point would take.
xml_node formatAt(DocumentPrivate &d, const Point &at);

// Rows and cells.
xml_node insertRowLike(DocumentPrivate &d, Story &s, const xml_node &tr, bool after);
void removeNodeBlock(DocumentPrivate &d, Story &s, const xml_node &block, const Point &fallback);
void removeRow(DocumentPrivate &d, Story &s, const xml_node &tr);
void removeCell(DocumentPrivate &d, Story &s, const xml_node &tc);

// Applies a font to [a, b): runs are split at the ends, paragraph marks inside get it too.
void applyFontRange(DocumentPrivate &d, Story &s, const Point &a, const Point &b, const Font &font);
Font fontOfRange(DocumentPrivate &d, Story &s, const Point &a, const Point &b);
// `base` with what `over` sets put over it.
Font overlaid(Font base, const Font &over);

// The text of [a, b) with the marks described in range.h.
QString rangeText(Story &s, const Point &a, const Point &b);

// The range a table, a row or a cell's content covers.
Point cellStart(const xml_node &tc);
Point cellEnd(const xml_node &tc);
Point rowStart(const xml_node &tr);

} // namespace word::detail
