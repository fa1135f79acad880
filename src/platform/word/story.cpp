#include "word/story_p.h"

#include <algorithm>

namespace word::detail {

namespace {

bool endsWithPr(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 2 && name[n - 2] == 'P' && name[n - 1] == 'r';
}

struct Walker {
    explicit Walker(std::vector<Atom> &o)
        : out(o)
    {
    }
    std::vector<Atom> &out;
    int pos = 0;
    int codeDepth = 0;
    std::vector<bool> fields; // true while in the code part of that field

    void add(Atom::Kind kind, const xml_node &node, const xml_node &run, int length, QChar ch = {})
    {
        if (codeDepth > 0 && (kind == Atom::Text || kind == Atom::Char)) {
            kind = Atom::Hidden;
            length = 0;
        }
        Atom p;
        p.node = node;
        p.run = run;
        p.start = pos;
        p.length = length;
        p.kind = kind;
        p.ch = ch;
        out.push_back(p);
        pos += length;
    }

    void runContent(const xml_node &r)
    {
        for (xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const char *n = c.name();
            if (is(c, "w:t")) {
                add(Atom::Text, c, r, int(text(c).size()));
            } else if (is(c, "w:tab") || is(c, "w:ptab")) {
                add(Atom::Char, c, r, 1, QLatin1Char('\t'));
            } else if (is(c, "w:br")) {
                const QString type = attr(c, "w:type");
                const QChar ch = type == QLatin1String("page")     ? QChar(12)
                                 : type == QLatin1String("column") ? QChar(14)
                                                                   : QChar(11);
                add(Atom::Char, c, r, 1, ch);
            } else if (is(c, "w:cr")) {
                add(Atom::Char, c, r, 1, QChar(11));
            } else if (is(c, "w:noBreakHyphen")) {
                add(Atom::Char, c, r, 1, QChar(30));
            } else if (is(c, "w:softHyphen")) {
                add(Atom::Char, c, r, 1, QChar(31));
            } else if (is(c, "w:sym")) {
                bool ok = false;
                const ushort code = attr(c, "w:char").toUShort(&ok, 16);
                add(Atom::Char, c, r, 1, ok ? QChar(code) : QChar(40));
            } else if (is(c, "w:drawing") || is(c, "w:pict") || is(c, "w:object") ||
                       is(c, "mc:AlternateContent") || is(c, "w:ruby") || is(c, "w:embedObject")) {
                add(Atom::Char, c, r, 1, QChar(1));
            } else if (is(c, "w:footnoteReference") || is(c, "w:endnoteReference") ||
                       is(c, "w:footnoteRef") || is(c, "w:endnoteRef")) {
                add(Atom::Char, c, r, 1, QChar(2));
            } else if (is(c, "w:fldChar")) {
                const QString type = attr(c, "w:fldCharType");
                if (type == QLatin1String("begin")) {
                    add(Atom::FieldBegin, c, r, 0);
                    fields.push_back(true);
                    ++codeDepth;
                } else if (type == QLatin1String("separate")) {
                    if (!fields.empty() && fields.back()) {
                        fields.back() = false;
                        --codeDepth;
                    }
                    add(Atom::FieldSeparate, c, r, 0);
                } else {
                    if (!fields.empty()) {
                        if (fields.back())
                            --codeDepth;
                        fields.pop_back();
                    }
                    add(Atom::FieldEnd, c, r, 0);
                }
            } else if (is(c, "w:instrText") || is(c, "w:delInstrText")) {
                add(Atom::Hidden, c, r, 0);
            } else if (endsWithPr(n) || is(c, "w:delText") || is(c, "w:lastRenderedPageBreak")) {
                continue;
            } else {
                add(Atom::Other, c, r, 0);
            }
        }
    }

    void container(const xml_node &parent)
    {
        for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            if (is(c, "w:r")) {
                runContent(c);
            } else if (is(c, "w:hyperlink") || is(c, "w:smartTag") || is(c, "w:customXml") ||
                       is(c, "w:fldSimple") || is(c, "w:ins") || is(c, "w:moveTo") || is(c, "w:dir") ||
                       is(c, "w:bdo")) {
                container(c);
            } else if (is(c, "w:sdt")) {
                if (xml_node content = c.child("w:sdtContent"))
                    container(content);
            } else if (is(c, "w:bookmarkStart")) {
                add(Atom::BookmarkStart, c, {}, 0);
            } else if (is(c, "w:bookmarkEnd")) {
                add(Atom::BookmarkEnd, c, {}, 0);
            } else if (is(c, "m:oMath") || is(c, "m:oMathPara")) {
                add(Atom::Char, c, {}, 1, QChar(1));
            } else if (is(c, "w:del") || is(c, "w:moveFrom") || endsWithPr(c.name())) {
                continue;
            } else {
                add(Atom::Other, c, {}, 0);
            }
        }
    }
};

} // namespace

std::vector<Atom> paragraphAtoms(const xml_node &p)
{
    std::vector<Atom> out;
    out.reserve(8);
    Walker w(out);
    w.container(p);
    return out;
}

int paragraphLength(const xml_node &p)
{
    int n = 0;
    for (const Atom &atom : paragraphAtoms(p))
        n += atom.length;
    return n;
}

QString paragraphText(const xml_node &p, int from, int to)
{
    QString s;
    for (const Atom &atom : paragraphAtoms(p)) {
        if (!atom.isChar())
            continue;
        if (to >= 0 && atom.start >= to)
            break;
        const int end = atom.start + atom.length;
        if (end <= from)
            continue;
        const QString t = atom.kind == Atom::Text ? text(atom.node) : QString(atom.ch);
        const int a = std::max(from - atom.start, 0);
        const int b = to < 0 ? atom.length : std::min(to - atom.start, atom.length);
        s += t.mid(a, b - a);
    }
    return s;
}

// ---- Location ----

static xml_node firstContentChild(const xml_node &parent)
{
    for (xml_node c = firstElement(parent); c; c = nextElement(c))
        if (!endsWithPr(c.name()))
            return c;
    return {};
}

xml_node Location::insert(const char *name) const
{
    xml_node parent = this->parent;
    xml_node after = this->after;
    if (after)
        return parent.insert_child_after(name, after);
    if (xml_node first = firstContentChild(parent))
        return parent.insert_child_before(name, first);
    return parent.append_child(name);
}

xml_node Location::insertMove(xml_node moved) const
{
    xml_node parent = this->parent;
    xml_node after = this->after;
    if (after)
        return parent.insert_move_after(moved, after);
    if (xml_node first = firstContentChild(parent))
        return parent.insert_move_before(moved, first);
    return parent.append_move(moved);
}

xml_node Location::insertCopy(const xml_node &proto) const
{
    xml_node parent = this->parent;
    xml_node after = this->after;
    if (after)
        return parent.insert_copy_after(proto, after);
    if (xml_node first = firstContentChild(parent))
        return parent.insert_copy_before(proto, first);
    return parent.append_copy(proto);
}

// ---- tree helpers ----

bool isBlockContainer(const xml_node &n)
{
    return is(n, "w:body") || is(n, "w:tc") || is(n, "w:hdr") || is(n, "w:ftr") || is(n, "w:footnote") ||
           is(n, "w:endnote") || is(n, "w:sdtContent") || is(n, "w:customXml") || is(n, "w:txbxContent");
}

static bool descends(const xml_node &n)
{
    return is(n, "w:tbl") || is(n, "w:tr") || is(n, "w:tc") || is(n, "w:sdtContent") ||
           is(n, "w:customXml") || is(n, "w:ins") || is(n, "w:moveTo");
}

xml_node firstParagraphIn(const xml_node &n)
{
    if (is(n, "w:p"))
        return n;
    if (is(n, "w:sdt"))
        return firstParagraphIn(n.child("w:sdtContent"));
    if (!descends(n) && !isBlockContainer(n))
        return {};
    for (xml_node c = firstElement(n); c; c = nextElement(c))
        if (xml_node p = firstParagraphIn(c))
            return p;
    return {};
}

xml_node lastParagraphIn(const xml_node &n)
{
    if (is(n, "w:p"))
        return n;
    if (is(n, "w:sdt"))
        return lastParagraphIn(n.child("w:sdtContent"));
    if (!descends(n) && !isBlockContainer(n))
        return {};
    for (xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (c.type() == pugi::node_element)
            if (xml_node p = lastParagraphIn(c))
                return p;
    return {};
}

xml_node ancestor(const xml_node &n, const char *name, const Story *story)
{
    for (xml_node a = n.parent(); a; a = a.parent()) {
        if (story && story->isRoot(a))
            return {};
        if (is(a, name))
            return a;
    }
    return {};
}

// The element that holds n as the table walk (collect) reaches it: past content controls and
// custom XML.
static xml_node walkedParent(const xml_node &n)
{
    xml_node p = n.parent();
    while (p && (is(p, "w:sdtContent") || is(p, "w:sdt") || is(p, "w:customXml")))
        p = p.parent();
    return p;
}

xml_node cellOf(const xml_node &para, const Story *story)
{
    const xml_node tc = ancestor(para, "w:tc", story);
    // A cell only where the table walk finds it, in a row of a table: a crafted file can hold a
    // cell anywhere, and the table operations rely on its row and table.
    if (!tc)
        return {};
    const xml_node tr = walkedParent(tc);
    if (!tr || !is(tr, "w:tr"))
        return {};
    const xml_node tbl = walkedParent(tr);
    if (!tbl || !is(tbl, "w:tbl"))
        return {};
    return tc;
}

xml_node rowOf(const xml_node &n)
{
    return ancestor(n, "w:tr", nullptr);
}

xml_node tableOf(const xml_node &n)
{
    return ancestor(n, "w:tbl", nullptr);
}

static void collect(const xml_node &n, const char *name, QList<xml_node> &out)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, name))
            out << c;
        else if (is(c, "w:sdt"))
            collect(c.child("w:sdtContent"), name, out);
        else if (is(c, "w:customXml"))
            collect(c, name, out);
    }
}

QList<xml_node> rowsOf(const xml_node &tbl)
{
    QList<xml_node> rows;
    collect(tbl, "w:tr", rows);
    return rows;
}

bool isMergedContinuation(const xml_node &tc)
{
    const xml_node vm = tc.child("w:tcPr").child("w:vMerge");
    return vm && attr(vm, "w:val") != QLatin1String("restart");
}

QList<xml_node> cellsOf(const xml_node &tr, bool logicalOnly)
{
    QList<xml_node> cells;
    collect(tr, "w:tc", cells);
    if (logicalOnly)
        cells.removeIf([](const xml_node &tc) { return isMergedContinuation(tc); });
    return cells;
}

Point pointAfter(const Story &story, const xml_node &n)
{
    const xml_node last = lastParagraphIn(n);
    if (!last)
        return {};
    if (xml_node next = story.nextParagraph(last))
        return {next, 0};
    return story.endAfterMark();
}

// ---- Story ----

Story::Story(DocumentPrivate *doc, StoryKind kind, QString part, QList<xml_node> roots)
    : m_doc(doc)
    , m_kind(kind)
    , m_part(std::move(part))
    , m_roots(std::move(roots))
{
}

bool Story::isRoot(const xml_node &n) const
{
    return m_roots.contains(n);
}

bool Story::contains(const xml_node &n) const
{
    for (xml_node a = n; a; a = a.parent())
        if (isRoot(a))
            return true;
    return false;
}

xml_node Story::firstParagraph() const
{
    for (const xml_node &r : m_roots)
        if (xml_node p = firstParagraphIn(r))
            return p;
    return {};
}

xml_node Story::lastParagraph() const
{
    for (auto it = m_roots.crbegin(); it != m_roots.crend(); ++it)
        if (xml_node p = lastParagraphIn(*it))
            return p;
    return {};
}

xml_node Story::nextParagraph(const xml_node &p) const
{
    xml_node n = p;
    while (n) {
        for (xml_node s = nextElement(n); s; s = nextElement(s))
            if (xml_node f = firstParagraphIn(s))
                return f;
        xml_node parent = n.parent();
        if (isRoot(parent)) {
            const int i = m_roots.indexOf(parent);
            for (int j = i + 1; j < m_roots.size(); ++j)
                if (xml_node f = firstParagraphIn(m_roots.at(j)))
                    return f;
            return {};
        }
        n = parent;
    }
    return {};
}

xml_node Story::previousParagraph(const xml_node &p) const
{
    xml_node n = p;
    while (n) {
        for (xml_node s = previousElement(n); s; s = previousElement(s))
            if (xml_node f = lastParagraphIn(s))
                return f;
        xml_node parent = n.parent();
        if (isRoot(parent)) {
            const int i = m_roots.indexOf(parent);
            for (int j = i - 1; j >= 0; --j)
                if (xml_node f = lastParagraphIn(m_roots.at(j)))
                    return f;
            return {};
        }
        n = parent;
    }
    return {};
}

Point Story::endBeforeMark() const
{
    const xml_node last = lastParagraph();
    return {last, last ? paragraphLength(last) : 0};
}

Point Story::endAfterMark() const
{
    const xml_node last = lastParagraph();
    return {last, last ? paragraphLength(last) + 1 : 0};
}

static bool endsRow(const xml_node &p, const Story *story)
{
    const xml_node tc = cellOf(p, story);
    if (!tc || lastParagraphIn(tc) != p)
        return false;
    const xml_node tr = rowOf(tc);
    const QList<xml_node> cells = cellsOf(tr, false);
    return !cells.isEmpty() && cells.last() == tc;
}

void Story::buildCache()
{
    m_cache.clear();
    m_cacheIndex.clear();
    int pos = 0;
    for (xml_node p = firstParagraph(); p; p = nextParagraph(p)) {
        const int len = paragraphLength(p);
        m_cacheIndex.insert(p.internal_object(), int(m_cache.size()));
        m_cache.push_back({p, pos, len});
        pos += len + 1;
        if (endsRow(p, this))
            pos += 1;
    }
    m_total = pos;
    m_cacheVersion = m_version;
}

int Story::position(const Point &pt)
{
    if (m_cacheVersion != m_version)
        buildCache();
    auto it = m_cacheIndex.constFind(pt.para.internal_object());
    if (it == m_cacheIndex.constEnd())
        return 0;
    return m_cache[size_t(it.value())].start + pt.offset;
}

Point Story::pointAt(int position)
{
    if (m_cacheVersion != m_version)
        buildCache();
    if (m_cache.empty())
        return {};
    if (position <= 0)
        return {m_cache.front().para, 0};
    if (position >= m_total)
        return endAfterMark();
    auto it = std::upper_bound(m_cache.begin(), m_cache.end(), position,
                               [](int pos, const Entry &e) { return pos < e.start; });
    --it;
    if (position <= it->start + it->length)
        return {it->para, position - it->start};
    // Past the paragraph mark: an end-of-row mark or the next paragraph's start.
    ++it;
    if (it == m_cache.end())
        return endAfterMark();
    return {it->para, 0};
}

int Story::length()
{
    if (m_cacheVersion != m_version)
        buildCache();
    return m_total;
}

static QList<xml_node> ancestorsOf(const xml_node &n)
{
    QList<xml_node> chain;
    for (xml_node a = n; a; a = a.parent())
        chain.prepend(a);
    return chain;
}

int Story::compare(const Point &a, const Point &b)
{
    if (a.para == b.para)
        return a.offset < b.offset ? -1 : (a.offset > b.offset ? 1 : 0);
    if (m_cacheVersion == m_version) {
        const int pa = position(a);
        const int pb = position(b);
        return pa < pb ? -1 : (pa > pb ? 1 : 0);
    }
    const QList<xml_node> ca = ancestorsOf(a.para);
    const QList<xml_node> cb = ancestorsOf(b.para);
    int i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i])
        ++i;
    if (i >= ca.size() || i >= cb.size())
        return ca.size() < cb.size() ? -1 : 1;
    for (xml_node s = ca[i]; s; s = s.next_sibling())
        if (s == cb[i])
            return -1;
    return 1;
}

// ---- normalisation ----

static void normalizeContainer(xml_node c, const Story &story, bool isBody);

static void ensureTrailingParagraph(xml_node container, bool isBody)
{
    xml_node last;
    for (xml_node n = container.last_child(); n; n = n.previous_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (isBody && is(n, "w:sectPr"))
            continue;
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"))
            continue;
        last = n;
        break;
    }
    if (!last || is(last, "w:tbl") || !firstParagraphIn(container)) {
        xml_node sect = isBody ? container.child("w:sectPr") : xml_node();
        if (sect)
            container.insert_child_before("w:p", sect);
        else
            container.append_child("w:p");
    }
}

static void normalizeContainer(xml_node c, const Story &story, bool isBody)
{
    for (xml_node n = firstElement(c); n; n = nextElement(n)) {
        if (is(n, "w:tbl")) {
            for (const xml_node &tr : rowsOf(n))
                for (const xml_node &tc : cellsOf(tr, false))
                    normalizeContainer(tc, story, false);
        } else if (is(n, "w:sdt")) {
            if (xml_node content = n.child("w:sdtContent"))
                normalizeContainer(content, story, false);
        } else if (is(n, "w:customXml")) {
            normalizeContainer(n, story, false);
        }
    }
    if (!is(c, "w:sdtContent") && !is(c, "w:customXml"))
        ensureTrailingParagraph(c, isBody);
}

// Bookmark marks outside paragraphs (between blocks, rows or cells) are moved into the nearest
// paragraph: a start to the beginning of the next one, an end to the end of the previous one.
static void moveBlockMarks(const Story &story)
{
    QList<xml_node> marks;
    std::function<void(const xml_node &)> scan = [&](const xml_node &n) {
        for (xml_node c = firstElement(n); c; c = nextElement(c)) {
            if (is(c, "w:bookmarkStart") || is(c, "w:bookmarkEnd"))
                marks << c;
            else if (!is(c, "w:p") && (descends(c) || is(c, "w:sdt") || isBlockContainer(c)))
                scan(is(c, "w:sdt") ? c.child("w:sdtContent") : c);
        }
    };
    for (const xml_node &r : story.roots())
        scan(r);
    for (xml_node m : marks) {
        const bool start = is(m, "w:bookmarkStart");
        m.remove_attribute("w:colFirst");
        m.remove_attribute("w:colLast");
        // Find the neighbouring paragraph in document order.
        xml_node prev, next;
        for (xml_node s = previousElement(m); s && !prev; s = previousElement(s))
            prev = lastParagraphIn(s);
        for (xml_node s = nextElement(m); s && !next; s = nextElement(s))
            next = firstParagraphIn(s);
        if (!prev || !next) {
            xml_node up = m.parent();
            while (up && !story.isRoot(up) && (!prev || !next)) {
                if (!prev)
                    for (xml_node s = previousElement(up); s && !prev; s = previousElement(s))
                        prev = lastParagraphIn(s);
                if (!next)
                    for (xml_node s = nextElement(up); s && !next; s = nextElement(s))
                        next = firstParagraphIn(s);
                up = up.parent();
            }
        }
        if (start && next)
            Location{next, {}}.insertMove(m);
        else if (!start && prev)
            prev.append_move(m);
        else if (next)
            Location{next, {}}.insertMove(m);
        else if (prev)
            prev.append_move(m);
    }
}

void Story::normalize()
{
    for (const xml_node &r : m_roots)
        normalizeContainer(r, *this, is(r, "w:body"));
    moveBlockMarks(*this);
    touch();
}

} // namespace word::detail
