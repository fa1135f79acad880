#include "word/range.h"

#include "word/application.h"
#include "word/clipboard_p.h"
#include "word/document_p.h"
#include "word/edit_p.h"
#include "word/table.h"
#include "word/worderror.h"

namespace word {

using namespace detail;

namespace {

void requireValid(const std::shared_ptr<RangeData> &d)
{
    if (!d || !d->story || d->start.isNull() || d->end.isNull())
        throw WordError(ErrBadRange, QStringLiteral("La plage n'est plus valide."));
}

int depthOf(const xml_node &n)
{
    int depth = 0;
    for (xml_node a = n; a; a = a.parent())
        if (is(a, "w:tbl"))
            ++depth;
    return depth;
}

} // namespace

Range::Range() = default;

Range::Range(std::shared_ptr<RangeData> data)
    : d(std::move(data))
{
}

bool Range::isNull() const
{
    return !d || !d->story;
}

Document *Range::document() const
{
    return d ? d->doc->q : nullptr;
}

StoryType Range::storyType() const
{
    requireValid(d);
    return d->doc->storyType(d->story);
}

int Range::start() const
{
    requireValid(d);
    return d->story->position(d->start);
}

int Range::end() const
{
    requireValid(d);
    return d->story->position(d->end);
}

void Range::setRange(int start, int end)
{
    requireValid(d);
    if (start > end)
        std::swap(start, end);
    d->start = d->story->pointAt(start);
    d->end = d->story->pointAt(end);
}

bool Range::isCollapsed() const
{
    requireValid(d);
    return d->start == d->end;
}

void Range::collapse(bool toStart)
{
    requireValid(d);
    if (toStart)
        d->end = d->start;
    else
        d->start = d->end;
}

QString Range::text() const
{
    requireValid(d);
    return rangeText(*d->story, d->start, d->end);
}

void Range::setText(const QString &text)
{
    requireValid(d);
    DocumentPrivate &doc = *d->doc;
    doc.scratch.reset();
    Story &s = *d->story;
    Point at = d->start;
    TextFormat fmt;
    Deletion del;
    if (d->start != d->end) {
        del = deleteRange(doc, s, d->start, d->end);
        at = del.point;
        fmt.rPr = del.rPr;
        fmt.given = del.hasFormat;
    }
    const Point end = insertText(doc, s, at, text, fmt, del.hasHole ? &del.hole : nullptr);
    d->start = at;
    d->end = end;
}

void Range::remove()
{
    requireValid(d);
    const Deletion del = deleteRange(*d->doc, *d->story, d->start, d->end);
    d->start = d->end = del.point;
}

Font Range::font() const
{
    requireValid(d);
    return fontOfRange(*d->doc, *d->story, d->start, d->end);
}

void Range::setFont(const Font &font)
{
    requireValid(d);
    applyFontRange(*d->doc, *d->story, d->start, d->end, font);
}

void Range::copy() const
{
    requireValid(d);
    d->doc->app->m_clipboard = copyFragment(*d->doc, *d->story, d->start, d->end);
}

void Range::cut()
{
    copy();
    const Deletion del = deleteRange(*d->doc, *d->story, d->start, d->end, DeleteMode::Cut);
    d->start = d->end = del.point;
}

void Range::paste()
{
    requireValid(d);
    const std::shared_ptr<Fragment> f = d->doc->app->m_clipboard;
    if (!f)
        throw WordError(ErrNotInTable, QStringLiteral("Le presse-papiers est vide."));
    const auto [start, end] = pasteFragment(*d->doc, *d->story, d->start, d->end, *f);
    d->start = start;
    d->end = end;
}

void Range::select() const
{
    requireValid(d);
    d->doc->selectIn(d->story, d->start, d->end);
}

bool Range::inTable() const
{
    requireValid(d);
    return bool(cellOf(d->start.para, d->story));
}

Table Range::table() const
{
    requireValid(d);
    xml_node tc = cellOf(d->start.para, d->story);
    if (!tc) {
        for (xml_node p = d->start.para; p; p = d->story->nextParagraph(p)) {
            if ((tc = cellOf(p, d->story)))
                break;
            if (p == d->end.para)
                break;
        }
    }
    if (!tc)
        throw WordError(
            ErrNotInTable,
            QStringLiteral(
                "Le membre de collection requis n'existe pas : la plage n'est pas dans un tableau."));
    const xml_node tbl = tableOf(tc);
    const Point anchor = rowStart(rowsOf(tbl).first());
    return Table(d->doc->range(d->story, anchor, anchor), depthOf(tbl));
}

QList<Cell> Range::cells() const
{
    requireValid(d);
    QList<Cell> list;
    const xml_node ca = cellOf(d->start.para, d->story);
    const xml_node cb = cellOf(d->end.para, d->story);
    if (!ca)
        return list;
    if (ca == cb || !cb || tableOf(ca) != tableOf(cb)) {
        const Point p = cellStart(ca);
        list << Cell(d->doc->range(d->story, p, p));
        return list;
    }
    bool on = false;
    for (const xml_node &tr : rowsOf(tableOf(ca))) {
        for (const xml_node &tc : cellsOf(tr)) {
            if (tc == ca)
                on = true;
            if (tc == cb && d->end == cellStart(cb))
                return list;
            if (on) {
                const Point p = cellStart(tc);
                list << Cell(d->doc->range(d->story, p, p));
            }
            if (tc == cb)
                return list;
        }
    }
    return list;
}

int Range::sectionNumber() const
{
    requireValid(d);
    if (d->story == d->doc->main.get())
        return d->doc->sectionOf(d->start);
    return d->doc->seekSection;
}

bool Range::operator==(const Range &other) const
{
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    return d->story == other.d->story && d->start == other.d->start && d->end == other.d->end;
}

} // namespace word
