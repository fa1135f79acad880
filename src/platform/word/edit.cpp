#include "word/edit_p.h"

#include <QSet>
#include <algorithm>

namespace word::detail {

bool endsWithPr(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 2 && name[n - 2] == 'P' && name[n - 1] == 'r';
}

bool isInlineContainer(const xml_node &n)
{
    return is(n, "w:hyperlink") || is(n, "w:smartTag") || is(n, "w:ins") || is(n, "w:moveTo") ||
           is(n, "w:customXml") || is(n, "w:dir") || is(n, "w:bdo") || is(n, "w:fldSimple");
}

bool hasContent(const xml_node &n)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c))
        if (!endsWithPr(c.name()))
            return true;
    return false;
}

namespace {

void cleanRPr(xml_node rPr)
{
    for (const char *name : {"w:rPrChange", "w:ins", "w:del", "w:moveFrom", "w:moveTo"})
        while (xml_node c = rPr.child(name))
            rPr.remove_child(c);
}

xml_node copyRPr(DocumentPrivate &d, const xml_node &rPr)
{
    if (!rPr)
        return {};
    xml_node copy = d.scratch.append_copy(rPr);
    cleanRPr(copy);
    return copy;
}

void copyAttributes(const xml_node &from, xml_node to)
{
    for (xml_attribute a = from.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(a.name(), "w14:paraId") == 0 || std::strcmp(a.name(), "w14:textId") == 0)
            continue;
        to.append_attribute(a.name()).set_value(a.value());
    }
}

// Splits a w:t that straddles offset k into two.
void splitTextAt(const xml_node &p, int k)
{
    for (const Atom &pc : paragraphAtoms(p)) {
        if (pc.kind == Atom::Text && pc.start < k && k < pc.start + pc.length) {
            const QString t = text(pc.node);
            xml_node right = pc.node.parent().insert_copy_after(pc.node, pc.node);
            setText(pc.node, t.left(k - pc.start));
            setText(right, t.mid(k - pc.start));
            return;
        }
        if (pc.start >= k)
            return;
    }
}

// Moves the children of `run` before `firstRight` into a new run before it (same format).
xml_node splitRunAtNode(xml_node run, const xml_node &firstRight)
{
    xml_node left = run.parent().insert_child_before("w:r", run);
    copyAttributes(run, left);
    if (xml_node rPr = run.child("w:rPr"))
        left.append_copy(rPr);
    for (xml_node c = run.first_child(); c && c != firstRight;) {
        xml_node next = c.next_sibling();
        if (!is(c, "w:rPr"))
            left.append_move(c);
        c = next;
    }
    return left;
}

// Makes atoms g-1 and g sit in different runs.
std::vector<Atom> splitRunBetween(const xml_node &p, std::vector<Atom> ps, size_t g)
{
    if (g > 0 && g < ps.size() && ps[g - 1].run && ps[g - 1].run == ps[g].run) {
        splitRunAtNode(ps[g].run, ps[g].node);
        return paragraphAtoms(p);
    }
    return ps;
}

// The gap where text typed at offset k goes: after the character before k, after bookmark
// ends and field ends there, before bookmark starts and field starts.
size_t insertionGap(const std::vector<Atom> &ps, int k)
{
    size_t g = 0;
    while (g < ps.size() && ps[g].start < k)
        ++g;
    while (g < ps.size() && ps[g].start == k && !ps[g].isChar() &&
           (ps[g].kind == Atom::BookmarkEnd || ps[g].kind == Atom::FieldEnd || ps[g].kind == Atom::Other))
        ++g;
    return g;
}

Location locationAfter(const xml_node &n)
{
    return {n.parent(), n};
}

Location locationBefore(const xml_node &n)
{
    return {n.parent(), previousElement(n)};
}

bool isAncestorOf(const xml_node &anc, const xml_node &n)
{
    for (xml_node x = n; x; x = x.parent())
        if (x == anc)
            return true;
    return false;
}

// After the atom before a gap; when that atom ends a content control, a hyperlink or a smart
// tag that the next atom is not in, after that element: text typed there is not part of it.
Location gapLocation(const xml_node &p, const std::vector<Atom> &ps, size_t g)
{
    if (g > 0) {
        xml_node n = ps[g - 1].runLevel();
        for (;;) {
            xml_node parent = n.parent();
            const bool wrapper =
                is(parent, "w:sdtContent") || is(parent, "w:hyperlink") || is(parent, "w:smartTag");
            if (!wrapper || nextElement(n) || (g < ps.size() && isAncestorOf(parent, ps[g].node)))
                break;
            n = is(parent, "w:sdtContent") ? parent.parent() : parent;
        }
        return locationAfter(n);
    }
    if (!ps.empty())
        return locationBefore(ps[0].runLevel());
    return {p, {}};
}

// The run properties of the text around a gap: the character before, else the one after,
// else the paragraph mark.
xml_node formatSource(const xml_node &p, const std::vector<Atom> &ps, size_t g)
{
    for (size_t i = g; i-- > 0;)
        if (ps[i].isChar() && ps[i].run)
            return ps[i].run.child("w:rPr");
    for (size_t i = g; i < ps.size(); ++i)
        if (ps[i].isChar() && ps[i].run)
            return ps[i].run.child("w:rPr");
    return p.child("w:pPr").child("w:rPr");
}

// Appends the content for `text` to a run; returns the number of characters it makes.
int appendRunContent(xml_node run, const QString &text)
{
    int produced = 0;
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty()) {
            setText(run.append_child("w:t"), pending);
            produced += int(pending.size());
            pending.clear();
        }
    };
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u >= 0x20) {
            pending += ch;
            continue;
        }
        flush();
        switch (u) {
        case '\t':
            run.append_child("w:tab");
            break;
        case 11:
            run.append_child("w:br");
            break;
        case 12:
            run.append_child("w:br").append_attribute("w:type").set_value("page");
            break;
        case 14:
            run.append_child("w:br").append_attribute("w:type").set_value("column");
            break;
        case 30:
            run.append_child("w:noBreakHyphen");
            break;
        case 31:
            run.append_child("w:softHyphen");
            break;
        default:
            continue; // other control characters have no place in a document
        }
        ++produced;
    }
    flush();
    return produced;
}

void removeEmptyContainersUp(xml_node n, Location *hole)
{
    while (n && (is(n, "w:r") || isInlineContainer(n)) && !hasContent(n)) {
        xml_node parent = n.parent();
        if (hole && hole->parent == n)
            *hole = {parent, previousElement(n)};
        if (hole && hole->after == n)
            hole->after = previousElement(n);
        parent.remove_child(n);
        n = parent;
    }
}

struct MarkSet {
    QSet<qint64> starts;
    QSet<qint64> ends;
    void add(const xml_node &m)
    {
        const qint64 id = m.attribute("w:id").as_llong(-1);
        if (is(m, "w:bookmarkStart"))
            starts.insert(id);
        else
            ends.insert(id);
    }
    void addIn(const xml_node &n)
    {
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd")) {
            add(n);
            return;
        }
        for (xml_node c = firstElement(n); c; c = nextElement(c))
            addIn(c);
    }
};

void marksIn(const xml_node &n, QList<xml_node> &out)
{
    if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd")) {
        out << n;
        return;
    }
    for (xml_node c = firstElement(n); c; c = nextElement(c))
        marksIn(c, out);
}

void marksInParagraph(const xml_node &p, int from, int to, MarkSet &set)
{
    for (const Atom &pc : paragraphAtoms(p))
        if ((pc.kind == Atom::BookmarkStart || pc.kind == Atom::BookmarkEnd) && pc.start >= from &&
            pc.start <= to)
            set.add(pc.node);
}

// Deletes every bookmark with both marks in `set`.
void removeEnclosedBookmarks(DocumentPrivate &d, const MarkSet &set)
{
    QStringList doomed;
    for (auto it = d.bookmarks.cbegin(); it != d.bookmarks.cend(); ++it)
        if (set.starts.contains(it->id) && set.ends.contains(it->id))
            doomed << it.key();
    for (const QString &key : std::as_const(doomed))
        d.removeBookmark(key);
}

// Removes the characters [k1, k2) of one paragraph; bookmark marks stay where they are.
Deletion deleteChars(DocumentPrivate &d, const xml_node &p, int k1, int k2)
{
    Deletion del;
    del.point = {p, k1};
    if (k2 <= k1) {
        return del;
    }
    splitRunsAt(p, k1);
    splitRunsAt(p, k2);
    const std::vector<Atom> ps = paragraphAtoms(p);
    // Atoms wholly in [k1, k2], zero-width ones at either end included.
    size_t lo = 0;
    while (lo < ps.size() && ps[lo].start < k1)
        ++lo;
    size_t hi = lo;
    while (hi < ps.size() && ps[hi].start + ps[hi].length <= k2 && (ps[hi].start < k2 || !ps[hi].isChar()))
        ++hi;
    std::vector<bool> doomed(ps.size(), false);
    for (size_t i = lo; i < hi; ++i)
        if (ps[i].isChar())
            doomed[i] = true;
    // A field wholly inside goes with its code.
    for (size_t i = lo; i < hi; ++i) {
        if (ps[i].kind != Atom::FieldBegin)
            continue;
        int depth = 0;
        for (size_t j = i; j < hi; ++j) {
            if (ps[j].kind == Atom::FieldBegin)
                ++depth;
            else if (ps[j].kind == Atom::FieldEnd && --depth == 0) {
                for (size_t x = i; x <= j; ++x)
                    if (ps[x].kind != Atom::BookmarkStart && ps[x].kind != Atom::BookmarkEnd)
                        doomed[x] = true;
                break;
            }
        }
    }
    size_t first = ps.size();
    for (size_t i = lo; i < hi; ++i)
        if (doomed[i]) {
            first = i;
            break;
        }
    if (first == ps.size())
        return del;
    for (size_t i = first; i < hi; ++i)
        if (ps[i].isChar()) {
            del.rPr = ps[i].run ? copyRPr(d, ps[i].run.child("w:rPr")) : xml_node();
            del.hasFormat = true;
            break;
        }
    const xml_node firstLevel = ps[first].runLevel();
    del.hole = locationBefore(firstLevel);
    del.hasHole = true;
    for (size_t i = lo; i < hi; ++i) {
        if (!doomed[i])
            continue;
        xml_node parent = ps[i].node.parent();
        if (del.hole.after == ps[i].node)
            del.hole.after = previousElement(ps[i].node);
        parent.remove_child(ps[i].node);
        removeEmptyContainersUp(parent, &del.hole);
    }
    d.textDeleted(p, k1, k2);
    return del;
}

xml_node childOnPath(const xml_node &ancestorNode, const xml_node &n)
{
    xml_node c = n;
    while (c && c.parent() != ancestorNode)
        c = c.parent();
    return c;
}

xml_node commonAncestor(const xml_node &a, const xml_node &b)
{
    QList<xml_node> chain;
    for (xml_node n = a; n; n = n.parent())
        chain << n;
    for (xml_node n = b; n; n = n.parent())
        if (chain.contains(n))
            return n;
    return {};
}

// Inserts the marks at the place typing at `at` would use.
void placeMarks(const QList<xml_node> &marks, const Point &at)
{
    if (marks.isEmpty())
        return;
    Location loc = markLocation(at.para, std::min(at.offset, paragraphLength(at.para)), true, true);
    for (const xml_node &m : marks) {
        xml_node moved = loc.insertMove(m);
        loc = {moved.parent(), moved};
    }
}

void mergeInto(DocumentPrivate &d, const xml_node &first, xml_node second)
{
    const int shift = paragraphLength(first);
    QList<xml_node> moving;
    for (xml_node c = firstElement(first); c; c = nextElement(c))
        if (!is(c, "w:pPr"))
            moving << c;
    Location loc{second, {}};
    for (const xml_node &c : std::as_const(moving)) {
        xml_node moved = loc.insertMove(c);
        loc = {second, moved};
    }
    d.paragraphMerged(first, second, shift);
    first.parent().remove_child(first);
}

Deletion deleteInTable(DocumentPrivate &d, Story &s, const Point &a, const Point &b, const xml_node &common,
                       DeleteMode mode)
{
    const xml_node tbl = is(common, "w:tbl") ? common : tableOf(common);
    // The row and cell of this table that hold each point.
    auto rowIn = [&](const Point &pt) {
        xml_node n = pt.para;
        while (n && !(is(n, "w:tr") && tableOf(n) == tbl))
            n = n.parent();
        return n;
    };
    auto cellIn = [&](const Point &pt, const xml_node &tr) {
        xml_node n = pt.para;
        while (n && !(is(n, "w:tc") && rowOf(n) == tr))
            n = n.parent();
        return n;
    };
    const xml_node ra = rowIn(a);
    const xml_node rb = rowIn(b); // null: the range ends after the table
    if (mode == DeleteMode::Cut && a == rowStart(ra) && (!rb || b == rowStart(rb))) {
        QList<xml_node> rows;
        bool on = false;
        for (const xml_node &tr : rowsOf(tbl)) {
            if (tr == ra)
                on = true;
            if (tr == rb)
                break;
            if (on)
                rows << tr;
        }
        Deletion del;
        del.point = rb ? rowStart(rb) : pointAfter(s, tbl);
        auto keep = d.newRange(&s, del.point, del.point);
        for (const xml_node &tr : std::as_const(rows))
            removeRow(d, s, tr);
        del.point = keep->start;
        return del;
    }
    const xml_node ca = cellIn(a, ra);
    const xml_node cb = rb ? cellIn(b, rb) : xml_node();
    QList<xml_node> cells;
    bool on = false;
    for (const xml_node &tr : rowsOf(tbl)) {
        for (const xml_node &tc : cellsOf(tr)) {
            if (tc == ca)
                on = true;
            if (tc == cb && b == cellStart(cb) && cb != ca) {
                on = false;
                break;
            }
            if (on && !(tc == ca && a == cellEnd(ca) && ca != cb))
                cells << tc;
            if (tc == cb)
                on = false;
        }
    }
    for (const xml_node &tc : std::as_const(cells)) {
        const Point cs = cellStart(tc);
        const Point ce = cellEnd(tc);
        if (cs != ce)
            deleteRange(d, s, cs, ce, mode);
    }
    Deletion del;
    del.point = cellStart(ca);
    return del;
}

} // namespace

// ---- public primitives ----

void splitRunsAt(const xml_node &p, int k)
{
    splitTextAt(p, k);
    const std::vector<Atom> ps = paragraphAtoms(p);
    size_t j = 0;
    while (j < ps.size() && !(ps[j].isChar() && ps[j].start >= k))
        ++j;
    if (j == ps.size())
        return;
    size_t i = j;
    while (i > 0 && !ps[i - 1].isChar())
        --i;
    if (i == 0)
        return;
    const Atom &before = ps[i - 1];
    if (before.run && before.run == ps[j].run)
        splitRunAtNode(before.run, ps[i].node);
}

Point pointOfNode(const xml_node &n)
{
    xml_node para = is(n, "w:p") ? n : ancestor(n, "w:p", nullptr);
    if (!para)
        return {};
    if (para == n)
        return {para, 0};
    for (const Atom &pc : paragraphAtoms(para)) {
        for (xml_node a = pc.node; a && a != para; a = a.parent())
            if (a == n)
                return {para, pc.start};
    }
    return {para, paragraphLength(para)};
}

Location markLocation(const xml_node &p, int k, bool isStart, bool collapsed)
{
    splitTextAt(p, k);
    std::vector<Atom> ps = paragraphAtoms(p);
    if (collapsed) {
        const size_t g = insertionGap(ps, k);
        ps = splitRunBetween(p, ps, g);
        return gapLocation(p, ps, g);
    }
    if (isStart) {
        size_t g = 0;
        while (g < ps.size() && !(ps[g].isChar() && ps[g].start >= k))
            ++g;
        ps = splitRunBetween(p, ps, g);
        if (g < ps.size())
            return locationBefore(ps[g].runLevel());
        xml_node last = p.last_child();
        while (last && last.type() != pugi::node_element)
            last = last.previous_sibling();
        return {p, last};
    }
    size_t g = ps.size();
    while (g > 0 && !(ps[g - 1].isChar() && ps[g - 1].start + ps[g - 1].length <= k))
        --g;
    ps = splitRunBetween(p, ps, g);
    if (g > 0)
        return locationAfter(ps[g - 1].runLevel());
    return {p, {}};
}

xml_node formatAt(DocumentPrivate &d, const Point &at)
{
    Q_UNUSED(d);
    const std::vector<Atom> ps = paragraphAtoms(at.para);
    return formatSource(at.para, ps, insertionGap(ps, at.offset));
}

static Point insertSegment(DocumentPrivate &d, Story &s, const Point &at, const QString &seg,
                           const TextFormat &format, const Location *hole)
{
    if (seg.isEmpty())
        return at;
    const xml_node p = at.para;
    const int k = at.offset;
    Location loc;
    xml_node rPr = format.rPr;
    bool haveFormat = format.given;
    if (hole && hole->parent) {
        loc = *hole;
    } else {
        splitTextAt(p, k);
        std::vector<Atom> ps = paragraphAtoms(p);
        const size_t g = insertionGap(ps, k);
        bool plain = true;
        for (const QChar ch : seg)
            if (ch.unicode() < 0x20) {
                plain = false;
                break;
            }
        if (plain && format.pending.isEmpty() && !haveFormat && g > 0 && ps[g - 1].kind == Atom::Text &&
            gapLocation(p, ps, g).after == ps[g - 1].run) {
            setText(ps[g - 1].node, text(ps[g - 1].node) + seg);
            d.textInserted(p, k, int(seg.size()));
            s.touch();
            d.changed(&s);
            return {p, k + int(seg.size())};
        }
        ps = splitRunBetween(p, ps, g);
        loc = gapLocation(p, ps, g);
        if (!haveFormat) {
            rPr = formatSource(p, ps, g);
            haveFormat = true;
        }
    }
    xml_node run = loc.insert("w:r");
    if (rPr) {
        xml_node copy = run.append_copy(rPr);
        cleanRPr(copy);
    }
    if (!format.pending.isEmpty())
        applyFont(ensureRPr(run), format.pending);
    const int produced = appendRunContent(run, seg);
    if (produced == 0)
        run.parent().remove_child(run);
    d.textInserted(p, k, produced);
    s.touch();
    d.changed(&s);
    return {p, k + produced};
}

Point insertText(DocumentPrivate &d, Story &s, const Point &at, const QString &text, const TextFormat &format,
                 const Location *hole)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    normalized.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList segments = normalized.split(QLatin1Char('\r'));
    Point cur = at;
    TextFormat fmt = format;
    for (int i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            if (!fmt.given) {
                fmt.rPr = copyRPr(d, formatAt(d, cur));
                fmt.given = true;
            }
            cur = splitParagraph(d, s, cur);
        }
        cur = insertSegment(d, s, cur, segments.at(i), fmt, i == 0 ? hole : nullptr);
        if (i == 0 && !fmt.given && segments.size() > 1) {
            // Later paragraphs take the format of the text just typed.
            const std::vector<Atom> ps = paragraphAtoms(cur.para);
            fmt.rPr = copyRPr(d, formatSource(cur.para, ps, insertionGap(ps, cur.offset)));
            fmt.given = true;
        }
    }
    return cur;
}

Point splitParagraph(DocumentPrivate &d, Story &s, const Point &at)
{
    xml_node p = at.para;
    const int k = std::min(at.offset, paragraphLength(p));
    splitTextAt(p, k);
    std::vector<Atom> ps = paragraphAtoms(p);
    const size_t g = insertionGap(ps, k);
    ps = splitRunBetween(p, ps, g);

    xml_node left = p.parent().insert_child_before("w:p", p);
    copyAttributes(p, left);
    if (xml_node pPr = p.child("w:pPr")) {
        xml_node copy = left.append_copy(pPr);
        while (xml_node sect = copy.child("w:sectPr"))
            copy.remove_child(sect);
    }
    if (g >= ps.size()) {
        for (xml_node c = firstElement(p); c;) {
            xml_node next = nextElement(c);
            if (!is(c, "w:pPr"))
                left.append_move(c);
            c = next;
        }
    } else {
        const xml_node boundary = ps[g].runLevel();
        QList<xml_node> path;
        for (xml_node n = boundary; n && n != p; n = n.parent())
            path.prepend(n);
        xml_node level = p;
        xml_node target = left;
        for (int i = 0; i < path.size(); ++i) {
            const xml_node stop = path.at(i);
            for (xml_node c = level.first_child(); c && c != stop;) {
                xml_node next = c.next_sibling();
                if (c.type() == pugi::node_element && endsWithPr(c.name())) {
                    if (level != p)
                        target.append_copy(c);
                } else if (c.type() == pugi::node_element) {
                    target.append_move(c);
                }
                c = next;
            }
            if (i + 1 < path.size()) {
                xml_node shell = target.append_child(stop.name());
                copyAttributes(stop, shell);
                target = shell;
                level = stop;
            }
        }
    }
    d.paragraphSplit(p, left, k);
    s.touch();
    d.changed(&s);
    return {p, 0};
}

Deletion deleteRange(DocumentPrivate &d, Story &s, Point a, Point b, DeleteMode mode)
{
    if (s.compare(a, b) > 0)
        std::swap(a, b);
    // The story's last mark is never deleted.
    if (b.offset > paragraphLength(b.para))
        b.offset = paragraphLength(b.para);
    if (a.offset > paragraphLength(a.para))
        a.offset = paragraphLength(a.para);
    Deletion result;
    result.point = a;
    if (a == b)
        return result;

    if (a.para == b.para) {
        MarkSet set;
        marksInParagraph(a.para, a.offset, b.offset, set);
        removeEnclosedBookmarks(d, set);
        result = deleteChars(d, a.para, a.offset, b.offset);
        s.touch();
        d.changed(&s);
        return result;
    }

    // A range that ends right after a table it starts in stays inside that table.
    for (xml_node t = tableOf(a.para); t && s.contains(t); t = tableOf(t)) {
        if (b == pointAfter(s, t)) {
            result = deleteInTable(d, s, a, b, t, mode);
            s.touch();
            d.changed(&s);
            return result;
        }
    }
    const xml_node common = commonAncestor(a.para, b.para);
    if (is(common, "w:tbl") || is(common, "w:tr")) {
        result = deleteInTable(d, s, a, b, common, mode);
        s.touch();
        d.changed(&s);
        return result;
    }

    // The format of the first character deleted.
    xml_node firstFormat;
    for (xml_node p = a.para; p; p = s.nextParagraph(p)) {
        for (const Atom &pc : paragraphAtoms(p))
            if (pc.isChar() && (p != a.para || pc.start >= a.offset)) {
                firstFormat = pc.run.child("w:rPr");
                result.hasFormat = true;
                break;
            }
        if (result.hasFormat || p == b.para)
            break;
    }
    result.rPr = copyRPr(d, firstFormat);

    const xml_node ta = childOnPath(common, a.para);
    const xml_node tb = childOnPath(common, b.para);
    const bool notes = is(common, "w:footnotes") || is(common, "w:endnotes");

    // What goes: whole blocks between the two ends, rows of tables the range leaves or enters.
    QList<xml_node> removed;
    QList<xml_node> cleared; // notes between the ends: emptied, not removed
    for (xml_node n = nextElement(ta); n && n != tb; n = nextElement(n)) {
        if (is(n, "w:sectPr"))
            continue;
        if (notes)
            cleared << n;
        else
            removed << n;
    }
    xml_node leftPara = ta == a.para ? a.para : xml_node();
    xml_node rightPara = tb == b.para ? b.para : xml_node();
    if (is(ta, "w:tbl")) {
        const QList<xml_node> rows = rowsOf(ta);
        int ia = -1;
        for (int i = 0; i < rows.size() && ia < 0; ++i)
            if (isAncestorOf(rows.at(i), a.para))
                ia = i;
        if (ia <= 0)
            removed.prepend(ta);
        else
            for (int i = ia; i < rows.size(); ++i)
                removed << rows.at(i);
    }
    Point after; // where the deletion ends when no paragraph of either end survives
    if (is(tb, "w:tbl")) {
        const QList<xml_node> rows = rowsOf(tb);
        xml_node rb;
        for (const xml_node &tr : rows)
            if (isAncestorOf(tr, b.para))
                rb = tr;
        int ib = int(rows.indexOf(rb));
        if (b == rowStart(rb))
            --ib;
        if (ib >= rows.size() - 1) {
            removed << tb;
            after = pointAfter(s, tb);
        } else {
            for (int i = 0; i <= ib; ++i)
                removed << rows.at(i);
            after = rowStart(rows.at(ib + 1));
        }
    } else if (!rightPara) {
        after = {firstParagraphIn(tb), 0};
    } else {
        after = {b.para, 0};
    }

    // Bookmarks: those wholly inside go, marks of the others in removed parts move to the end.
    MarkSet set;
    if (leftPara)
        marksInParagraph(leftPara, a.offset, paragraphLength(leftPara) + 1, set);
    if (rightPara)
        marksInParagraph(rightPara, -1, b.offset, set);
    for (const xml_node &n : std::as_const(removed))
        set.addIn(n);
    removeEnclosedBookmarks(d, set);

    // Partial ends inside wrappers (content controls, custom XML) or notes are emptied as far
    // as the range goes; nothing merges across them.
    if (!leftPara && !is(ta, "w:tbl")) {
        const xml_node last = lastParagraphIn(ta);
        if (last)
            deleteRange(d, s, a, {last, paragraphLength(last)});
    }
    if (!rightPara && !is(tb, "w:tbl")) {
        if (xml_node first = firstParagraphIn(tb))
            deleteRange(d, s, {first, 0}, b);
    }
    for (const xml_node &n : std::as_const(cleared))
        if (xml_node f = firstParagraphIn(n)) {
            const xml_node l = lastParagraphIn(n);
            deleteRange(d, s, {f, 0}, {l, paragraphLength(l)});
        }

    if (leftPara) {
        const Deletion tail = deleteChars(d, leftPara, a.offset, paragraphLength(leftPara));
        result.hole = tail.hole;
        result.hasHole = tail.hasHole;
    }
    if (rightPara)
        deleteChars(d, rightPara, 0, b.offset);

    const Point target = leftPara ? Point{leftPara, a.offset} : after;
    for (const xml_node &n : std::as_const(removed)) {
        QList<xml_node> orphans;
        marksIn(n, orphans);
        placeMarks(orphans, target);
        std::vector<Point *> parked;
        const auto keep = d.parkPointsIn(n, parked);
        n.parent().remove_child(n);
        for (Point *pt : parked)
            *pt = target;
    }

    if (leftPara && rightPara && !notes) {
        mergeInto(d, leftPara, rightPara);
        result.point = {rightPara, a.offset};
        if (result.hole.parent == leftPara)
            result.hole.parent = rightPara;
    } else {
        result.point = target;
    }
    s.touch();
    d.changed(&s);
    return result;
}

// ---- rows and cells ----

Point cellStart(const xml_node &tc)
{
    return {firstParagraphIn(tc), 0};
}

Point cellEnd(const xml_node &tc)
{
    const xml_node last = lastParagraphIn(tc);
    return {last, paragraphLength(last)};
}

Point rowStart(const xml_node &tr)
{
    return {firstParagraphIn(tr), 0};
}

xml_node insertRowLike(DocumentPrivate &d, Story &s, const xml_node &tr, bool after)
{
    xml_node row =
        after ? tr.parent().insert_child_after("w:tr", tr) : tr.parent().insert_child_before("w:tr", tr);
    copyAttributes(tr, row);
    if (xml_node ex = tr.child("w:tblPrEx"))
        row.append_copy(ex);
    if (xml_node trPr = tr.child("w:trPr"))
        row.append_copy(trPr);
    for (const xml_node &tc : cellsOf(tr, false)) {
        xml_node cell = row.append_child("w:tc");
        if (xml_node tcPr = tc.child("w:tcPr")) {
            xml_node copy = cell.append_copy(tcPr);
            while (xml_node vm = copy.child("w:vMerge"))
                copy.remove_child(vm);
        }
        xml_node para = cell.append_child("w:p");
        const xml_node model = lastParagraphIn(tc);
        if (xml_node pPr = model.child("w:pPr")) {
            xml_node copy = para.append_copy(pPr);
            while (xml_node sect = copy.child("w:sectPr"))
                copy.remove_child(sect);
            cleanRPr(copy.child("w:rPr"));
        }
        // Text typed in the new cell looks like the cell it copies.
        if (!para.child("w:pPr").child("w:rPr")) {
            xml_node runFormat;
            for (const Atom &pc : paragraphAtoms(model))
                if (pc.isChar() && pc.run) {
                    runFormat = pc.run.child("w:rPr");
                    break;
                }
            if (runFormat) {
                xml_node rPr = ensureChild(ensurePPr(para), "w:rPr", pPrOrder);
                for (xml_node c = firstElement(runFormat); c; c = nextElement(c))
                    if (!is(c, "w:rStyle"))
                        rPr.append_copy(c);
                cleanRPr(rPr);
            }
        }
    }
    stripUniqueIds(row);
    s.touch();
    d.changed(&s);
    return row;
}

void removeNodeBlock(DocumentPrivate &d, Story &s, const xml_node &block, const Point &fallback)
{
    MarkSet set;
    set.addIn(block);
    removeEnclosedBookmarks(d, set);
    QList<xml_node> orphans;
    marksIn(block, orphans);
    if (!fallback.isNull())
        placeMarks(orphans, fallback);
    std::vector<Point *> parked;
    const auto keep = d.parkPointsIn(block, parked);
    block.parent().remove_child(block);
    for (Point *pt : parked)
        *pt = fallback;
    s.touch();
    d.changed(&s);
}

void removeRow(DocumentPrivate &d, Story &s, const xml_node &tr)
{
    const xml_node tbl = tableOf(tr);
    const QList<xml_node> rows = rowsOf(tbl);
    if (rows.size() <= 1) {
        removeNodeBlock(d, s, tbl, pointAfter(s, tbl));
        return;
    }
    const int i = int(rows.indexOf(tr));
    const Point fallback = i + 1 < rows.size() ? rowStart(rows.at(i + 1)) : pointAfter(s, tbl);
    removeNodeBlock(d, s, tr, fallback);
}

void removeCell(DocumentPrivate &d, Story &s, const xml_node &tc)
{
    const xml_node tr = rowOf(tc);
    const QList<xml_node> cells = cellsOf(tr, false);
    if (cells.size() <= 1) {
        removeRow(d, s, tr);
        return;
    }
    const int i = int(cells.indexOf(tc));
    const Point fallback = i + 1 < cells.size() ? cellStart(cells.at(i + 1)) : cellStart(cells.at(i - 1));
    removeNodeBlock(d, s, tc, fallback);
}

// ---- fonts and text ----

void applyFontRange(DocumentPrivate &d, Story &s, const Point &a, const Point &b, const Font &font)
{
    if (a == b || font.isEmpty())
        return;
    splitRunsAt(a.para, a.offset);
    if (b.offset <= paragraphLength(b.para))
        splitRunsAt(b.para, b.offset);
    QSet<const void *> done;
    for (xml_node p = a.para; p; p = s.nextParagraph(p)) {
        const int len = paragraphLength(p);
        const int k1 = p == a.para ? a.offset : 0;
        const int k2 = p == b.para ? std::min(b.offset, len) : len;
        for (const Atom &pc : paragraphAtoms(p)) {
            if (!pc.isChar() || !pc.run || pc.start < k1 || pc.start + pc.length > k2)
                continue;
            if (done.contains(pc.run.internal_object()))
                continue;
            done.insert(pc.run.internal_object());
            applyFont(ensureRPr(pc.run), font);
        }
        const bool markIncluded = p != b.para || b.offset > len;
        if (markIncluded)
            applyFont(ensureChild(ensurePPr(p), "w:rPr", pPrOrder), font);
        if (p == b.para)
            break;
    }
    s.touch();
    d.changed(&s);
}

Font overlaid(Font base, const Font &over)
{
    if (over.size)
        base.size = over.size;
    if (over.name)
        base.name = over.name;
    if (over.bold)
        base.bold = over.bold;
    if (over.italic)
        base.italic = over.italic;
    if (over.underline)
        base.underline = over.underline;
    if (over.hidden)
        base.hidden = over.hidden;
    return base;
}

Font fontOfRange(DocumentPrivate &d, Story &s, const Point &a, const Point &b)
{
    const Styles &styles = d.stylesResolved();
    if (a == b) {
        const xml_node rPr = formatAt(d, a);
        return overlaid(styles.resolveWith(rPr, a.para), d.pending);
    }
    std::optional<Font> merged;
    auto merge = [&](const Font &f) {
        if (!merged) {
            merged = f;
            return;
        }
        if (merged->size != f.size)
            merged->size.reset();
        if (merged->name != f.name)
            merged->name.reset();
        if (merged->bold != f.bold)
            merged->bold.reset();
        if (merged->italic != f.italic)
            merged->italic.reset();
        if (merged->underline != f.underline)
            merged->underline.reset();
        if (merged->hidden != f.hidden)
            merged->hidden.reset();
    };
    QSet<const void *> seen;
    for (xml_node p = a.para; p; p = s.nextParagraph(p)) {
        const int len = paragraphLength(p);
        const int k1 = p == a.para ? a.offset : 0;
        const int k2 = p == b.para ? std::min(b.offset, len) : len;
        for (const Atom &pc : paragraphAtoms(p)) {
            if (!pc.isChar() || pc.start + pc.length <= k1 || pc.start >= k2)
                continue;
            const xml_node run = pc.run;
            if (run && seen.contains(run.internal_object()))
                continue;
            if (run)
                seen.insert(run.internal_object());
            merge(styles.resolveWith(run.child("w:rPr"), p));
        }
        if (p == b.para)
            break;
    }
    if (!merged)
        return styles.resolve({}, a.para);
    return *merged;
}

QString rangeText(Story &s, const Point &a, const Point &b)
{
    QString out;
    for (xml_node p = a.para; p; p = s.nextParagraph(p)) {
        const int len = paragraphLength(p);
        const int k1 = p == a.para ? a.offset : 0;
        const bool last = p == b.para;
        const int k2 = last ? std::min(b.offset, len) : len;
        if (k2 > k1)
            out += paragraphText(p, k1, k2);
        if (!last || b.offset > len) {
            const xml_node tc = cellOf(p, &s);
            if (tc && lastParagraphIn(tc) == p) {
                out += QLatin1String("\r\a");
                const QList<xml_node> cells = cellsOf(rowOf(tc), false);
                if (!last && !cells.isEmpty() && cells.last() == tc)
                    out += QLatin1String("\r\a");
            } else {
                out += QLatin1Char('\r');
            }
        }
        if (last)
            break;
    }
    return out;
}

} // namespace word::detail
