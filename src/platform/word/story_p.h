#pragma once

// The text model over the XML of one story (the main text, one header or footer, the
// footnotes). The XML stays the one source of truth; a position is a paragraph element and a
// character offset in it, so that moving and typing touch only the paragraphs concerned.
//
// Characters of a paragraph: the text of its runs, one character for each tab, break, symbol,
// drawing or note reference, then the paragraph mark (offset == length). Field codes are not
// characters (their results are); deleted revisions are not either. In a table the last
// paragraph mark of a cell is its end-of-cell mark, and every row has one more position, its
// end-of-row mark, after its last cell: positions count as in the original word processor.
//
// Known limits: a field code is hidden only up to the end of its paragraph (a code that runs on
// over several paragraphs shows from the second on); text boxes (w:txbxContent) are stories of
// their own that are not read; a position in a nested table belongs to the innermost table.

#include "word/xml_p.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace word::detail {

class DocumentPrivate;

struct Point
{
    xml_node para;
    int offset = 0; // 0 .. length of the paragraph (length + 1: after the story's last mark)

    bool isNull() const { return !para; }
    bool operator==(const Point &o) const { return para == o.para && offset == o.offset; }
    bool operator!=(const Point &o) const { return !(*this == o); }
};

// Word's story numbers.
enum class StoryKind {
    Main = 1,
    Footnotes = 2,
    Endnotes = 3,
    EvenPagesHeader = 6,
    PrimaryHeader = 7,
    EvenPagesFooter = 8,
    PrimaryFooter = 9,
    FirstPageHeader = 10,
    FirstPageFooter = 11,
};

// One element of a paragraph as the text model sees it.
struct Atom
{
    enum Kind : quint8 {
        Text, // w:t
        Char, // one character: tab, break, symbol, drawing, note reference
        BookmarkStart,
        BookmarkEnd,
        FieldBegin,
        FieldSeparate,
        FieldEnd,
        Hidden, // field code text: no character
        Other,  // zero-width markup kept where it is (proofing marks, comments' ranges)
    };
    xml_node node; // the element itself
    xml_node run;  // the run holding it; null for markup outside runs
    int start = 0;
    int length = 0;
    Kind kind = Other;
    QChar ch;
    bool isChar() const { return length > 0; }
    // The node that sits at run level: the run for run content, the element for markup.
    xml_node runLevel() const { return run ? run : node; }
};

std::vector<Atom> paragraphAtoms(const xml_node &p);
int paragraphLength(const xml_node &p);
QString paragraphText(const xml_node &p, int from = 0, int to = -1);

// Where to put a node: after `after` in `parent`, or first in `parent` (after its properties)
// when `after` is null.
struct Location
{
    xml_node parent;
    xml_node after;
    xml_node insert(const char *name) const;
    xml_node insertMove(xml_node moved) const;
    xml_node insertCopy(const xml_node &proto) const;
};

class Story
{
public:
    Story(DocumentPrivate *doc, StoryKind kind, QString part, QList<xml_node> roots);

    DocumentPrivate *document() const { return m_doc; }
    StoryKind kind() const { return m_kind; }
    QString part() const { return m_part; }
    const QList<xml_node> &roots() const { return m_roots; }
    bool isRoot(const xml_node &n) const;
    bool contains(const xml_node &n) const;
    bool isHeaderFooter() const { return m_kind >= StoryKind::EvenPagesHeader; }

    xml_node firstParagraph() const;
    xml_node lastParagraph() const;
    xml_node nextParagraph(const xml_node &p) const;
    xml_node previousParagraph(const xml_node &p) const;

    Point start() const { return {firstParagraph(), 0}; }
    // Before the story's last paragraph mark (where "end of story" leaves the cursor).
    Point endBeforeMark() const;
    // After the story's last mark: the end of the whole story's range.
    Point endAfterMark() const;

    // Positions (offsets from the story's start, end marks counted as described above).
    int position(const Point &pt);
    Point pointAt(int position);
    int length();
    int compare(const Point &a, const Point &b);

    // The story changed; cached positions are dropped.
    void touch() { ++m_version; }

    // Guarantees a paragraph after every table and at least one paragraph in every cell and
    // root, as documents need; block-level bookmark marks are moved into the paragraphs.
    void normalize();

private:
    void buildCache();

    DocumentPrivate *m_doc;
    StoryKind m_kind;
    QString m_part;
    QList<xml_node> m_roots;
    quint64 m_version = 1;
    quint64 m_cacheVersion = 0;
    struct Entry
    {
        xml_node para;
        int start;
        int length;
    };
    std::vector<Entry> m_cache;
    QHash<const void *, int> m_cacheIndex;
    int m_total = 0;
};

// Tree helpers.
xml_node firstParagraphIn(const xml_node &n);
xml_node lastParagraphIn(const xml_node &n);
xml_node ancestor(const xml_node &n, const char *name, const Story *story);
xml_node cellOf(const xml_node &para, const Story *story);
xml_node rowOf(const xml_node &n);
xml_node tableOf(const xml_node &n);
QList<xml_node> rowsOf(const xml_node &tbl);
QList<xml_node> cellsOf(const xml_node &tr, bool logicalOnly = true);
bool isMergedContinuation(const xml_node &tc);
bool isBlockContainer(const xml_node &n);

// The paragraph after the whole node (a table, a row): where a range that ends after it ends.
Point pointAfter(const Story &story, const xml_node &n);

} // namespace word::detail
