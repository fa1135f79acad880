#include "word/selection.h"

#include "word/application.h"
#include "word/clipboard_p.h"
#include "word/document.h"
#include "word/document_p.h"
#include "word/edit_p.h"
#include "word/worderror.h"

#include <algorithm>

namespace word {

using namespace detail;

namespace {

struct Sel {
    DocumentPrivate *d;
    Story &story() const { return *d->sel->story; }
    Point start() const { return d->sel->start; }
    Point end() const { return d->sel->end; }
    bool collapsed() const { return d->sel->start == d->sel->end; }
    Point active() const { return d->selActiveAtStart ? d->sel->start : d->sel->end; }
    Point anchor() const { return d->selActiveAtStart ? d->sel->end : d->sel->start; }
    void set(const Point &anchorPt, const Point &activePt)
    {
        const bool activeFirst = story().compare(activePt, anchorPt) < 0;
        d->sel->start = activeFirst ? activePt : anchorPt;
        d->sel->end = activeFirst ? anchorPt : activePt;
        d->selActiveAtStart = activeFirst;
        d->pending = {};
    }
    void place(const Point &p) { set(p, p); }
    void apply(const Point &to, bool extend)
    {
        if (extend)
            set(anchor(), to);
        else
            place(to);
    }
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QChar(0x2019) || c == QLatin1Char('\'');
}

int charClass(QChar c)
{
    if (c == QLatin1Char(' ') || c == QChar(0xA0))
        return 0;
    if (isWordChar(c))
        return 1;
    if (c.unicode() < 0x20)
        return 3; // tabs, breaks and objects are words of their own
    return 2;
}

// The start of every line of a paragraph: a manual line or page break ends a line.
QList<int> lineStarts(const QString &text)
{
    QList<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QChar(11) || text.at(i) == QChar(12) || text.at(i) == QChar(14))
            starts << i + 1;
    return starts;
}

int lineIndex(const QList<int> &starts, int offset)
{
    int i = 0;
    while (i + 1 < starts.size() && starts.at(i + 1) <= offset)
        ++i;
    return i;
}

bool isLastParagraphOfCell(const Story &s, const xml_node &p)
{
    const xml_node tc = cellOf(p, &s);
    return tc && lastParagraphIn(tc) == p;
}

bool isFirstParagraphOfCell(const Story &s, const xml_node &p)
{
    const xml_node tc = cellOf(p, &s);
    return tc && firstParagraphIn(tc) == p;
}

std::optional<Point> charRight(Story &s, const Point &p, bool extend)
{
    const int len = paragraphLength(p.para);
    if (p.offset < len)
        return Point{p.para, p.offset + 1};
    if (xml_node next = s.nextParagraph(p.para))
        return Point{next, 0};
    if (extend && p.offset == len)
        return Point{p.para, len + 1};
    return std::nullopt;
}

std::optional<Point> charLeft(Story &s, const Point &p)
{
    if (p.offset > 0)
        return Point{p.para, std::min(p.offset - 1, paragraphLength(p.para))};
    if (xml_node prev = s.previousParagraph(p.para))
        return Point{prev, paragraphLength(prev)};
    return std::nullopt;
}

std::optional<Point> wordRight(Story &s, const Point &p)
{
    const QString t = paragraphText(p.para);
    if (p.offset >= t.size()) {
        if (xml_node next = s.nextParagraph(p.para))
            return Point{next, 0};
        return std::nullopt;
    }
    int i = p.offset;
    const int cls = charClass(t.at(i));
    if (cls == 3) {
        ++i;
    } else if (cls != 0) {
        while (i < t.size() && charClass(t.at(i)) == cls)
            ++i;
    }
    while (i < t.size() && charClass(t.at(i)) == 0)
        ++i;
    return Point{p.para, i};
}

std::optional<Point> wordLeft(Story &s, const Point &p)
{
    Point at = p;
    if (at.offset == 0) {
        xml_node prev = s.previousParagraph(at.para);
        if (!prev)
            return std::nullopt;
        at = {prev, paragraphLength(prev)};
        if (at.offset == 0)
            return at;
    }
    const QString t = paragraphText(at.para);
    int i = std::min(at.offset, int(t.size()));
    while (i > 0 && charClass(t.at(i - 1)) == 0)
        --i;
    if (i > 0) {
        const int cls = charClass(t.at(i - 1));
        if (cls == 3)
            --i;
        else
            while (i > 0 && charClass(t.at(i - 1)) == cls)
                --i;
    }
    return Point{at.para, i};
}

std::optional<Point> paragraphDown(Story &s, const Point &p)
{
    if (xml_node next = s.nextParagraph(p.para))
        return Point{next, 0};
    const int len = paragraphLength(p.para);
    if (p.offset < len)
        return Point{p.para, len};
    return std::nullopt;
}

std::optional<Point> paragraphUp(Story &s, const Point &p)
{
    if (p.offset > 0)
        return Point{p.para, 0};
    if (xml_node prev = s.previousParagraph(p.para))
        return Point{prev, 0};
    return std::nullopt;
}

Point atColumn(const xml_node &para, int column, bool lastLine)
{
    const QString t = paragraphText(para);
    const QList<int> starts = lineStarts(t);
    const int line = lastLine ? int(starts.size()) - 1 : 0;
    const int lineEnd = line + 1 < starts.size() ? starts.at(line + 1) - 1 : int(t.size());
    return {para, std::min(starts.at(line) + column, lineEnd)};
}

// The row after (or before) a row of the same table; rows are siblings unless the table
// wraps some of them in content controls.
xml_node adjacentRow(const xml_node &tr, int delta)
{
    if (is(tr.parent(), "w:tbl")) {
        bool wrapped = false;
        for (xml_node n = delta > 0 ? nextElement(tr) : previousElement(tr); n && !wrapped;
             n = delta > 0 ? nextElement(n) : previousElement(n)) {
            if (is(n, "w:tr"))
                return n;
            wrapped = is(n, "w:sdt") || is(n, "w:customXml");
        }
        if (!wrapped)
            return {};
    }
    const QList<xml_node> rows = rowsOf(tableOf(tr));
    const int r = int(rows.indexOf(tr)) + delta;
    return r < 0 || r >= rows.size() ? xml_node() : rows.at(r);
}

xml_node cellBelow(const xml_node &tc, int delta)
{
    const xml_node tr = rowOf(tc);
    const xml_node other = adjacentRow(tr, delta);
    if (!other)
        return {};
    int c = int(cellsOf(tr).indexOf(tc));
    if (c < 0)
        c = 0;
    const QList<xml_node> cells = cellsOf(other);
    if (cells.isEmpty())
        return {};
    return cells.at(std::min(c, int(cells.size()) - 1));
}

std::optional<Point> lineDown(Story &s, const Point &p)
{
    const QString t = paragraphText(p.para);
    const QList<int> starts = lineStarts(t);
    const int line = lineIndex(starts, p.offset);
    const int column = p.offset - starts.at(line);
    if (line + 1 < starts.size()) {
        const int nextEnd = line + 2 < starts.size() ? starts.at(line + 2) - 1 : int(t.size());
        return Point{p.para, std::min(starts.at(line + 1) + column, nextEnd)};
    }
    if (isLastParagraphOfCell(s, p.para)) {
        const xml_node tc = cellOf(p.para, &s);
        if (xml_node below = cellBelow(tc, 1))
            return atColumn(firstParagraphIn(below), column, false);
        const Point after = pointAfter(s, tableOf(tc));
        if (after.isNull() || after.offset > 0)
            return std::nullopt;
        return atColumn(after.para, column, false);
    }
    if (xml_node next = s.nextParagraph(p.para))
        return atColumn(next, column, false);
    return std::nullopt;
}

std::optional<Point> lineUp(Story &s, const Point &p)
{
    const QString t = paragraphText(p.para);
    const QList<int> starts = lineStarts(t);
    const int line = lineIndex(starts, p.offset);
    const int column = p.offset - starts.at(line);
    if (line > 0)
        return Point{p.para, std::min(starts.at(line - 1) + column, starts.at(line) - 1)};
    if (isFirstParagraphOfCell(s, p.para)) {
        const xml_node tc = cellOf(p.para, &s);
        if (xml_node above = cellBelow(tc, -1))
            return atColumn(lastParagraphIn(above), column, true);
        const xml_node tbl = tableOf(tc);
        const xml_node before = s.previousParagraph(firstParagraphIn(tbl));
        if (!before)
            return std::nullopt;
        return atColumn(before, column, true);
    }
    if (xml_node prev = s.previousParagraph(p.para))
        return atColumn(prev, column, true);
    return std::nullopt;
}

// The line of the point: its start and its end (before the break or mark that ends it) and,
// for extending, after that break or mark.
struct LineSpan {
    Point start;
    Point end;
    Point endWithMark;
};

LineSpan lineOf(Story &s, const Point &p)
{
    const QString t = paragraphText(p.para);
    const QList<int> starts = lineStarts(t);
    const int line = lineIndex(starts, std::min(p.offset, int(t.size())));
    LineSpan span;
    span.start = {p.para, starts.at(line)};
    if (line + 1 < starts.size()) {
        span.end = {p.para, starts.at(line + 1) - 1};
        span.endWithMark = {p.para, starts.at(line + 1)};
    } else {
        span.end = {p.para, int(t.size())};
        span.endWithMark = span.end;
        if (!isLastParagraphOfCell(s, p.para)) {
            if (xml_node next = s.nextParagraph(p.para)) {
                if (!cellOf(next, &s) || cellOf(next, &s) == cellOf(p.para, &s) || !cellOf(p.para, &s))
                    span.endWithMark = {next, 0};
            }
        }
    }
    return span;
}

[[noreturn]] void notInTable()
{
    throw WordError(
        ErrNotInTable,
        QStringLiteral("Cette commande n'est pas disponible : la sélection n'est pas dans un tableau."));
}

xml_node currentCell(const Sel &s)
{
    return cellOf(s.active().para, &s.story());
}

xml_node nextCell(DocumentPrivate &d, Story &s, const xml_node &tc)
{
    const xml_node tr = rowOf(tc);
    const QList<xml_node> cells = cellsOf(tr);
    const int i = int(cells.indexOf(tc));
    if (i >= 0 && i + 1 < cells.size())
        return cells.at(i + 1);
    xml_node last = tr;
    for (xml_node r = adjacentRow(tr, 1); r; r = adjacentRow(r, 1)) {
        const QList<xml_node> next = cellsOf(r);
        if (!next.isEmpty())
            return next.first();
        last = r;
    }
    // From the table's last cell a cell move adds a row.
    const xml_node row = insertRowLike(d, s, last, true);
    return cellsOf(row).value(0);
}

xml_node previousCell(const xml_node &tc)
{
    const xml_node tr = rowOf(tc);
    const QList<xml_node> cells = cellsOf(tr);
    const int i = int(cells.indexOf(tc));
    if (i > 0)
        return cells.at(i - 1);
    for (xml_node r = adjacentRow(tr, -1); r; r = adjacentRow(r, -1)) {
        const QList<xml_node> prev = cellsOf(r);
        if (!prev.isEmpty())
            return prev.last();
    }
    return {};
}

Point afterRow(const Story &s, const xml_node &tr)
{
    const QList<xml_node> rows = rowsOf(tableOf(tr));
    const int i = int(rows.indexOf(tr));
    if (i + 1 < rows.size())
        return rowStart(rows.at(i + 1));
    return pointAfter(s, tableOf(tr));
}

QList<xml_node> allTables(const Story &s)
{
    QList<xml_node> list;
    std::function<void(const xml_node &)> scan = [&](const xml_node &n) {
        for (xml_node c = firstElement(n); c; c = nextElement(c)) {
            if (is(c, "w:p"))
                continue;
            if (is(c, "w:tbl"))
                list << c;
            scan(c);
        }
    };
    for (const xml_node &r : s.roots())
        scan(r);
    return list;
}

QList<Point> noteReferences(Story &s, const char *name)
{
    QList<Point> list;
    for (xml_node p = s.firstParagraph(); p; p = s.nextParagraph(p))
        for (const Atom &pc : paragraphAtoms(p))
            if (is(pc.node, name))
                list << Point{p, pc.start};
    return list;
}

// One step of the active end forward (right, down) or back (left, up) by `unit`; nullopt at
// the end of the story.
std::optional<Point> step(Story &s, Unit unit, const Point &at, bool forward, bool extend)
{
    switch (unit) {
    case Unit::Character:
        return forward ? charRight(s, at, extend) : charLeft(s, at);
    case Unit::Word:
        return forward ? wordRight(s, at) : wordLeft(s, at);
    case Unit::Paragraph:
        return forward ? paragraphDown(s, at) : paragraphUp(s, at);
    case Unit::Line:
        return forward ? lineDown(s, at) : lineUp(s, at);
    default:
        throw WordError(ErrNotInTable,
                        forward ? QStringLiteral("Cette unité ne peut pas servir à aller vers la droite.")
                                : QStringLiteral("Cette unité ne peut pas servir à aller vers la gauche."));
    }
}

// The arrow keys: `count` units forward or back, a cell selecting the next (or previous) one.
// A move that does not extend first collapses a selection to its end (or start), which counts
// as one unit moved. Returns the units moved.
int moveBy(Sel s, Unit unit, int count, Movement movement, bool forward)
{
    if (unit == Unit::Cell) {
        int moved = 0;
        for (int i = 0; i < count; ++i) {
            const xml_node tc = currentCell(s);
            if (!tc)
                notInTable();
            const xml_node other = forward ? nextCell(*s.d, s.story(), tc) : previousCell(tc);
            if (!other)
                break;
            s.set(cellStart(other), cellEnd(other));
            ++moved;
        }
        return moved;
    }
    const bool extend = movement == Movement::Extend;
    int moved = 0;
    Point at = s.active();
    if (!extend && !s.collapsed()) {
        at = forward ? s.end() : s.start();
        ++moved;
        --count;
    }
    for (int i = 0; i < count; ++i) {
        const std::optional<Point> next = step(s.story(), unit, at, forward, extend);
        if (!next)
            break;
        at = *next;
        ++moved;
    }
    s.apply(at, extend);
    return moved;
}

// Where the Home (or End) key goes from `at`: the start (or end) of its line, paragraph,
// story, cell, row or column; nullopt for the table units outside a table. The end of a line
// is after its break or mark when extending.
std::optional<Point> keyTarget(Story &s, Unit unit, const Point &at, bool toEnd, bool extend)
{
    switch (unit) {
    case Unit::Line: {
        const LineSpan span = lineOf(s, at);
        return toEnd ? (extend ? span.endWithMark : span.end) : span.start;
    }
    case Unit::Paragraph:
        return Point{at.para, toEnd ? paragraphLength(at.para) : 0};
    case Unit::Story:
        return toEnd ? s.endBeforeMark() : s.start();
    case Unit::Cell:
    case Unit::Row:
    case Unit::Column: {
        const xml_node tc = cellOf(at.para, &s);
        if (!tc)
            return std::nullopt;
        const auto bound = toEnd ? cellEnd : cellStart;
        if (unit == Unit::Cell)
            return bound(tc);
        if (unit == Unit::Row) {
            if (!toEnd)
                return rowStart(rowOf(tc));
            const QList<xml_node> cells = cellsOf(rowOf(tc));
            return cellEnd(cells.isEmpty() ? tc : cells.last());
        }
        const QList<xml_node> rows = rowsOf(tableOf(tc));
        const int c = std::max(0, int(cellsOf(rowOf(tc)).indexOf(tc)));
        const QList<xml_node> edge = cellsOf(toEnd ? rows.last() : rows.first());
        return edge.isEmpty() ? bound(tc) : bound(edge.at(std::min(c, int(edge.size()) - 1)));
    }
    default:
        throw WordError(ErrNotInTable, QStringLiteral("Cette unité ne peut pas servir ici."));
    }
}

// The Home and End keys: 1 when the selection changed, else 0.
int keyMove(Sel s, Unit unit, Movement movement, bool toEnd)
{
    const bool extend = movement == Movement::Extend;
    const Point at = extend ? s.active() : (toEnd ? s.end() : s.start());
    const std::optional<Point> to = keyTarget(s.story(), unit, at, toEnd, extend);
    if (!to)
        return 0;
    const bool moved = *to != s.active() || !s.collapsed();
    s.apply(*to, extend);
    return moved ? 1 : 0;
}

// StartOf and EndOf: the selection's start (or end) moved to `to`, the other end kept when
// extending. 1 when it moved, else 0.
int moveEdge(Sel s, const Point &to, bool toEnd, bool extend)
{
    const bool moved = to != (toEnd ? s.end() : s.start());
    if (extend)
        s.set(toEnd ? s.start() : s.end(), to);
    else
        s.place(to);
    return moved ? 1 : 0;
}

// StartOf and EndOf by the units of the Home and End keys: the key's move from the selection's
// start (or end), the other end kept when extending.
int keyFromEdge(Sel s, Unit unit, bool toEnd, bool extend)
{
    const Point keep = toEnd ? s.start() : s.end();
    s.place(toEnd ? s.end() : s.start());
    const int r = keyMove(s, unit, Movement::Move, toEnd);
    if (extend)
        s.set(keep, toEnd ? s.end() : s.start());
    return r;
}

} // namespace

static Sel sel(Document *doc)
{
    return Sel{dptr(doc)};
}

Range Selection::range() const
{
    DocumentPrivate *d = dptr(m_doc);
    return d->range(d->sel->story, d->sel->start, d->sel->end);
}

int Selection::start() const
{
    const Sel s = sel(m_doc);
    return s.story().position(s.start());
}

int Selection::end() const
{
    const Sel s = sel(m_doc);
    return s.story().position(s.end());
}

QString Selection::text() const
{
    const Sel s = sel(m_doc);
    return rangeText(s.story(), s.start(), s.end());
}

StoryType Selection::storyType() const
{
    DocumentPrivate *d = dptr(m_doc);
    return d->storyType(d->sel->story);
}

bool Selection::isCollapsed() const
{
    return sel(m_doc).collapsed();
}

void Selection::setRange(int start, int end)
{
    Sel s = sel(m_doc);
    s.set(s.story().pointAt(std::min(start, end)), s.story().pointAt(std::max(start, end)));
}

void Selection::collapse(bool toStart)
{
    Sel s = sel(m_doc);
    s.place(toStart ? s.start() : s.end());
}

int Selection::moveRight(Unit unit, int count, Movement movement)
{
    if (count < 0)
        return moveLeft(unit, -count, movement);
    return moveBy(sel(m_doc), unit, count, movement, true);
}

int Selection::moveLeft(Unit unit, int count, Movement movement)
{
    if (count < 0)
        return moveRight(unit, -count, movement);
    return moveBy(sel(m_doc), unit, count, movement, false);
}

int Selection::moveDown(Unit unit, int count, Movement movement)
{
    if (unit == Unit::Line || unit == Unit::Paragraph)
        return moveRight(unit, count, movement);
    throw WordError(ErrNotInTable, QStringLiteral("Cette unité ne peut pas servir à aller vers le bas."));
}

int Selection::moveUp(Unit unit, int count, Movement movement)
{
    if (unit == Unit::Line || unit == Unit::Paragraph)
        return moveLeft(unit, count, movement);
    throw WordError(ErrNotInTable, QStringLiteral("Cette unité ne peut pas servir à aller vers le haut."));
}

int Selection::homeKey(Unit unit, Movement movement)
{
    return keyMove(sel(m_doc), unit, movement, false);
}

int Selection::endKey(Unit unit, Movement movement)
{
    return keyMove(sel(m_doc), unit, movement, true);
}

int Selection::startOf(Unit unit, Movement movement)
{
    Sel s = sel(m_doc);
    const bool extend = movement == Movement::Extend;
    Point to = s.start();
    switch (unit) {
    case Unit::Word: {
        const QString t = paragraphText(to.para);
        int i = std::min(to.offset, int(t.size()));
        if (i < t.size() && charClass(t.at(i)) == 1)
            while (i > 0 && charClass(t.at(i - 1)) == 1)
                --i;
        to.offset = i;
        break;
    }
    case Unit::Section: {
        Story &st = s.story();
        to = st.start();
        if (&st == s.d->main.get()) {
            const int section = s.d->sectionOf(s.start());
            const QList<xml_node> sections = s.d->sectionProperties();
            if (section > 1)
                to = {st.nextParagraph(sections.at(section - 2).parent().parent()), 0};
        }
        break;
    }
    case Unit::Table: {
        const xml_node tc = cellOf(to.para, &s.story());
        if (!tc)
            return 0;
        to = rowStart(rowsOf(tableOf(tc)).first());
        break;
    }
    default:
        // Lines, paragraphs, cells, rows, columns and the story: as the Home key does.
        return keyFromEdge(s, unit, false, extend);
    }
    return moveEdge(s, to, false, extend);
}

int Selection::endOf(Unit unit, Movement movement)
{
    Sel s = sel(m_doc);
    const bool extend = movement == Movement::Extend;
    Point to = s.end();
    switch (unit) {
    case Unit::Word: {
        const QString t = paragraphText(to.para);
        int i = std::min(to.offset, int(t.size()));
        while (i < t.size() && charClass(t.at(i)) == 1)
            ++i;
        while (i < t.size() && charClass(t.at(i)) == 0)
            ++i;
        to.offset = i;
        break;
    }
    case Unit::Paragraph: {
        const LineSpan span = lineOf(s.story(), {to.para, paragraphLength(to.para)});
        to = span.endWithMark;
        break;
    }
    case Unit::Table: {
        const xml_node tc = cellOf(to.para, &s.story());
        if (!tc)
            return 0;
        to = pointAfter(s.story(), tableOf(tc));
        break;
    }
    default:
        return keyFromEdge(s, unit, true, extend);
    }
    return moveEdge(s, to, true, extend);
}

void Selection::typeText(const QString &text)
{
    Sel s = sel(m_doc);
    DocumentPrivate &d = *s.d;
    d.scratch.reset();
    TextFormat fmt;
    fmt.pending = d.pending;
    Point at = s.start();
    Deletion del;
    if (!s.collapsed()) {
        del = deleteRange(d, s.story(), s.start(), s.end());
        at = del.point;
        fmt.rPr = del.rPr;
        fmt.given = del.hasFormat;
    }
    const Point end = insertText(d, s.story(), at, text, fmt, del.hasHole ? &del.hole : nullptr);
    s.place(end);
}

void Selection::typeParagraph()
{
    typeText(QStringLiteral("\r"));
}

int Selection::remove(int count)
{
    Sel s = sel(m_doc);
    DocumentPrivate &d = *s.d;
    d.scratch.reset();
    if (s.collapsed()) {
        if (count == 0)
            return 0;
        const Point at = s.start();
        Point other = at;
        if (count > 0) {
            // At the end of a cell there is nothing to delete forward.
            if (isLastParagraphOfCell(s.story(), at.para) && at.offset >= paragraphLength(at.para))
                return 0;
            for (int i = 0; i < count; ++i)
                if (auto n = charRight(s.story(), other, false))
                    other = *n;
        } else {
            if (isFirstParagraphOfCell(s.story(), at.para) && at.offset == 0)
                return 0;
            for (int i = 0; i < -count; ++i)
                if (auto n = charLeft(s.story(), other))
                    other = *n;
        }
        if (other == at)
            return 0;
        const Deletion del = deleteRange(d, s.story(), at, other);
        s.place(del.point);
        return 1;
    }
    const Deletion del = deleteRange(d, s.story(), s.start(), s.end());
    s.place(del.point);
    return 1;
}

void Selection::copy()
{
    range().copy();
}

void Selection::cut()
{
    Sel s = sel(m_doc);
    range().copy();
    const Deletion del = deleteRange(*s.d, s.story(), s.start(), s.end(), DeleteMode::Cut);
    s.place(del.point);
}

void Selection::paste()
{
    Sel s = sel(m_doc);
    const std::shared_ptr<Fragment> f = s.d->app->m_clipboard;
    if (!f)
        throw WordError(ErrNotInTable, QStringLiteral("Le presse-papiers est vide."));
    const auto [from, to] = pasteFragment(*s.d, s.story(), s.start(), s.end(), *f);
    Q_UNUSED(from);
    s.place(to);
}

Font Selection::font() const
{
    const Sel s = sel(m_doc);
    return fontOfRange(*s.d, s.story(), s.start(), s.end());
}

void Selection::setFont(const Font &font)
{
    Sel s = sel(m_doc);
    if (s.collapsed()) {
        s.d->pending = overlaid(s.d->pending, font);
        return;
    }
    applyFontRange(*s.d, s.story(), s.start(), s.end(), font);
}

bool Selection::inTable() const
{
    const Sel s = sel(m_doc);
    return bool(cellOf(s.start().para, &s.story()));
}

Table Selection::table() const
{
    return range().table();
}

QList<Cell> Selection::cells() const
{
    return range().cells();
}

void Selection::selectCell()
{
    Sel s = sel(m_doc);
    const xml_node tc = cellOf(s.start().para, &s.story());
    if (!tc)
        notInTable();
    s.set(cellStart(tc), cellEnd(tc));
}

static QList<xml_node> selectedRows(const Sel &s)
{
    const xml_node ca = cellOf(s.start().para, &s.story());
    if (!ca)
        notInTable();
    const xml_node tbl = tableOf(ca);
    const xml_node first = rowOf(ca);
    xml_node last = first;
    const xml_node cb = cellOf(s.end().para, &s.story());
    if (cb && tableOf(cb) == tbl) {
        last = rowOf(cb);
        if (s.end() == rowStart(last) && last != first)
            last = rowsOf(tbl).value(int(rowsOf(tbl).indexOf(last)) - 1, first);
    } else if (!s.collapsed()) {
        last = rowsOf(tbl).last();
    }
    QList<xml_node> rows;
    bool on = false;
    for (const xml_node &tr : rowsOf(tbl)) {
        if (tr == first)
            on = true;
        if (on)
            rows << tr;
        if (tr == last)
            break;
    }
    return rows;
}

void Selection::selectRow()
{
    Sel s = sel(m_doc);
    const QList<xml_node> rows = selectedRows(s);
    s.set(rowStart(rows.first()), afterRow(s.story(), rows.last()));
}

void Selection::selectTable()
{
    Sel s = sel(m_doc);
    const xml_node tc = cellOf(s.start().para, &s.story());
    if (!tc)
        notInTable();
    const xml_node tbl = tableOf(tc);
    s.set(rowStart(rowsOf(tbl).first()), pointAfter(s.story(), tbl));
}

void Selection::insertRowsAbove(int count)
{
    Sel s = sel(m_doc);
    const QList<xml_node> rows = selectedRows(s);
    xml_node first;
    for (int i = 0; i < count; ++i) {
        const xml_node added = insertRowLike(*s.d, s.story(), rows.first(), false);
        if (!first)
            first = added;
    }
    if (first)
        s.set(rowStart(first), rowStart(rows.first()));
}

void Selection::insertRowsBelow(int count)
{
    Sel s = sel(m_doc);
    const QList<xml_node> rows = selectedRows(s);
    xml_node last = rows.last();
    xml_node firstAdded;
    for (int i = 0; i < count; ++i) {
        last = insertRowLike(*s.d, s.story(), last, true);
        if (!firstAdded)
            firstAdded = last;
    }
    if (firstAdded)
        s.set(rowStart(firstAdded), afterRow(s.story(), last));
}

void Selection::deleteCells()
{
    Sel s = sel(m_doc);
    const QList<xml_node> rows = selectedRows(s);
    const xml_node ca = cellOf(s.start().para, &s.story());
    const xml_node cb = cellOf(s.end().para, &s.story());
    // Rows wholly selected go; otherwise the cells selected in each row.
    const bool wholeRows = s.start() == rowStart(rows.first()) && s.end() == afterRow(s.story(), rows.last());
    if (wholeRows) {
        for (const xml_node &tr : rows)
            removeRow(*s.d, s.story(), tr);
        return;
    }
    int c1 = std::max(0, int(cellsOf(rowOf(ca)).indexOf(ca)));
    int c2 = cb && tableOf(cb) == tableOf(ca) ? std::max(0, int(cellsOf(rowOf(cb)).indexOf(cb))) : c1;
    if (c1 > c2)
        std::swap(c1, c2);
    QList<xml_node> doomed;
    for (const xml_node &tr : rows) {
        const QList<xml_node> cells = cellsOf(tr);
        for (int c = c1; c <= c2 && c < cells.size(); ++c)
            doomed << cells.at(c);
    }
    for (const xml_node &tc : std::as_const(doomed))
        removeCell(*s.d, s.story(), tc);
}

void Selection::deleteRows()
{
    Sel s = sel(m_doc);
    for (const xml_node &tr : selectedRows(s))
        removeRow(*s.d, s.story(), tr);
}

void Selection::setRowHeightAuto()
{
    Sel s = sel(m_doc);
    for (const xml_node &tr : selectedRows(s)) {
        xml_node trPr = tr.child("w:trPr");
        while (xml_node h = trPr.child("w:trHeight"))
            trPr.remove_child(h);
    }
    s.d->saved = false;
}

void Selection::autoFit()
{
    Sel s = sel(m_doc);
    const xml_node tc = cellOf(s.start().para, &s.story());
    if (!tc)
        notInTable();
    xml_node tblPr = tableOf(tc).child("w:tblPr");
    while (xml_node layout = tblPr.child("w:tblLayout"))
        tblPr.remove_child(layout);
    if (xml_node w = tblPr.child("w:tblW")) {
        setAttr(w, "w:type", QStringLiteral("auto"));
        setAttr(w, "w:w", QStringLiteral("0"));
    }
    s.d->saved = false;
}

bool Selection::goTo(GoToItem what, GoToDirection which, int count, const QString &name)
{
    Sel s = sel(m_doc);
    DocumentPrivate &d = *s.d;
    Story &st = s.story();
    if (count < 1)
        count = 1;
    auto pick = [&](const QList<Point> &targets) -> bool {
        if (targets.isEmpty())
            return false;
        const Point here = s.start();
        std::optional<Point> to;
        switch (which) {
        case GoToDirection::First:
            to = targets.value(std::min(count, int(targets.size())) - 1);
            break;
        case GoToDirection::Last:
            to = targets.last();
            break;
        case GoToDirection::Next: {
            QList<Point> after;
            for (const Point &t : targets)
                if (st.compare(t, here) > 0)
                    after << t;
            if (after.isEmpty())
                return false;
            to = after.at(std::min(count, int(after.size())) - 1);
            break;
        }
        case GoToDirection::Previous: {
            QList<Point> before;
            for (const Point &t : targets)
                if (st.compare(t, here) < 0)
                    before.prepend(t);
            if (before.isEmpty())
                return false;
            to = before.at(std::min(count, int(before.size())) - 1);
            break;
        }
        }
        s.place(*to);
        return true;
    };
    switch (what) {
    case GoToItem::Bookmark:
        if (!m_doc->bookmarks().exists(name))
            return false;
        m_doc->bookmarks().select(name);
        return true;
    case GoToItem::Table: {
        QList<Point> targets;
        for (const xml_node &tbl : allTables(st))
            targets << rowStart(rowsOf(tbl).first());
        return pick(targets);
    }
    case GoToItem::Section: {
        if (&st != d.main.get())
            return false;
        QList<Point> targets{st.start()};
        const QList<xml_node> sections = d.sectionProperties();
        for (int i = 0; i + 1 < sections.size(); ++i)
            if (xml_node next = st.nextParagraph(sections.at(i).parent().parent()))
                targets << Point{next, 0};
        return pick(targets);
    }
    case GoToItem::Page: {
        // The start of each page: after a page break, or a paragraph that starts one.
        if (&st != d.main.get())
            return false;
        QList<Point> targets{st.start()};
        int page = 1;
        for (xml_node p = st.firstParagraph(); p; p = st.nextParagraph(p)) {
            QList<Point> candidates{Point{p, 0}};
            for (const Atom &pc : paragraphAtoms(p))
                if (pc.kind == Atom::Char && pc.ch == QChar(12))
                    candidates << Point{p, pc.start + 1};
            for (const Point &c : std::as_const(candidates)) {
                const int pg = d.pageOf(c);
                if (pg > page) {
                    targets << c;
                    page = pg;
                }
            }
        }
        return pick(targets);
    }
    case GoToItem::Footnote:
        return pick(noteReferences(*d.main, "w:footnoteReference"));
    case GoToItem::Endnote:
        return pick(noteReferences(*d.main, "w:endnoteReference"));
    }
    return false;
}

QVariant Selection::information(Information what) const
{
    const Sel s = sel(m_doc);
    DocumentPrivate &d = *s.d;
    const xml_node ca = cellOf(s.start().para, &s.story());
    const xml_node cb = cellOf(s.end().para, &s.story());
    const StoryType type = d.storyType(&s.story());
    switch (what) {
    case Information::WithInTable:
        return bool(ca);
    case Information::ActiveEndPageNumber:
    case Information::ActiveEndAdjustedPageNumber:
        return d.pageOf(s.active());
    case Information::ActiveEndSectionNumber:
        return &s.story() == d.main.get() ? d.sectionOf(s.active()) : d.seekSection;
    case Information::NumberOfPagesInDocument:
        return m_doc->pageCount();
    case Information::StartOfRangeRowNumber:
        return ca ? int(rowsOf(tableOf(ca)).indexOf(rowOf(ca))) + 1 : -1;
    case Information::EndOfRangeRowNumber:
        return cb ? int(rowsOf(tableOf(cb)).indexOf(rowOf(cb))) + 1 : -1;
    case Information::StartOfRangeColumnNumber:
        return ca ? int(cellsOf(rowOf(ca)).indexOf(ca)) + 1 : -1;
    case Information::EndOfRangeColumnNumber:
        return cb ? int(cellsOf(rowOf(cb)).indexOf(cb)) + 1 : -1;
    case Information::MaximumNumberOfRows:
        return ca ? int(rowsOf(tableOf(ca)).size()) : -1;
    case Information::MaximumNumberOfColumns: {
        if (!ca)
            return -1;
        int n = 0;
        for (const xml_node &tr : rowsOf(tableOf(ca)))
            n = std::max(n, int(cellsOf(tr).size()));
        return n;
    }
    case Information::InHeaderFooter:
        return int(type) >= int(StoryType::EvenPagesHeader);
    case Information::HeaderFooterType:
        switch (type) {
        case StoryType::EvenPagesHeader:
            return 0;
        case StoryType::PrimaryHeader:
            return 1;
        case StoryType::EvenPagesFooter:
            return 2;
        case StoryType::PrimaryFooter:
            return 3;
        case StoryType::FirstPageHeader:
            return 4;
        case StoryType::FirstPageFooter:
            return 5;
        default:
            return -1;
        }
    case Information::InFootnote:
        return type == StoryType::Footnotes;
    case Information::InEndnote:
        return type == StoryType::Endnotes;
    }
    throw WordError(ErrNotInTable, QStringLiteral("Cette information n'est pas disponible."));
}

} // namespace word
