#include "word/bookmarks.h"

#include "word/document.h"
#include "word/document_p.h"
#include "word/edit_p.h"
#include "word/worderror.h"

#include <QRegularExpression>

namespace word {

using namespace detail;

namespace {

[[noreturn]] void missing(const QString &name)
{
    throw WordError(ErrNoSuchMember,
                    QStringLiteral("Le membre de collection requis n'existe pas (signet \"%1\").").arg(name));
}

} // namespace

bool Bookmarks::isValidName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]{0,39}$"));
    return re.match(name).hasMatch();
}

bool Bookmarks::exists(const QString &name) const
{
    return dptr(m_doc)->bookmark(name) != nullptr;
}

Range Bookmarks::range(const QString &name) const
{
    DocumentPrivate *d = dptr(m_doc);
    const BookmarkEntry *e = d->bookmark(name);
    if (!e)
        missing(name);
    const Point a = pointOfNode(e->start);
    const Point b = pointOfNode(e->end);
    return d->range(e->story, a, b);
}

void Bookmarks::select(const QString &name) const
{
    DocumentPrivate *d = dptr(m_doc);
    const BookmarkEntry *e = d->bookmark(name);
    if (!e)
        missing(name);
    Point a = pointOfNode(e->start);
    Point b = pointOfNode(e->end);
    if (e->story->compare(a, b) > 0)
        std::swap(a, b);
    d->selectIn(e->story, a, b);
}

void Bookmarks::add(const QString &name, const Range &range)
{
    if (!isValidName(name))
        throw WordError(ErrBadBookmarkName,
                        QStringLiteral("Le nom de signet \"%1\" n'est pas valide.").arg(name));
    if (range.isNull() || range.document() != m_doc)
        throw WordError(ErrBadRange, QStringLiteral("La plage du signet n'est pas dans ce document."));
    DocumentPrivate *d = dptr(m_doc);
    const RangeData &r = *range.d;
    d->removeBookmark(name);
    const Point a = r.start;
    Point b = r.end;
    b.offset = std::min(b.offset, paragraphLength(b.para));
    const bool collapsed = a == b;
    const qint64 id = d->newBookmarkId();
    const Location ls = markLocation(a.para, a.offset, true, collapsed);
    xml_node start = ls.insert("w:bookmarkStart");
    start.append_attribute("w:id").set_value(id);
    setAttr(start, "w:name", name);
    xml_node end;
    if (collapsed) {
        end = start.parent().insert_child_after("w:bookmarkEnd", start);
    } else {
        const Location le = markLocation(b.para, b.offset, false, false);
        end = le.insert("w:bookmarkEnd");
    }
    end.append_attribute("w:id").set_value(id);
    BookmarkEntry e;
    e.name = name;
    e.id = id;
    e.story = r.story;
    e.start = start;
    e.end = end;
    d->bookmarks.insert(name.toLower(), e);
    d->saved = false;
}

void Bookmarks::remove(const QString &name)
{
    DocumentPrivate *d = dptr(m_doc);
    if (!d->bookmark(name))
        missing(name);
    d->removeBookmark(name);
}

int Bookmarks::count() const
{
    return int(names().size());
}

QStringList Bookmarks::names() const
{
    QStringList list;
    for (const BookmarkEntry &e : std::as_const(dptr(m_doc)->bookmarks))
        if (!e.name.startsWith(QLatin1Char('_')))
            list << e.name;
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

} // namespace word
