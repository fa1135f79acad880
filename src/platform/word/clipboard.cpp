#include "word/clipboard_p.h"

#include "word/edit_p.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace word::detail {

namespace {

void removeEmpty(xml_node n)
{
    for (xml_node c = firstElement(n); c;) {
        xml_node next = nextElement(c);
        if (isInlineContainer(c))
            removeEmpty(c);
        if ((is(c, "w:r") || isInlineContainer(c)) && !hasContent(c))
            n.remove_child(c);
        c = next;
    }
}

// Keeps the characters [from, to) of a copied paragraph (to < 0: to its end) and the marks
// between; fields are kept only when wholly inside.
void trimParagraph(xml_node p, int from, int to)
{
    const std::vector<Atom> ps = paragraphAtoms(p);
    const int end = to < 0 ? std::numeric_limits<int>::max() : to;
    std::vector<bool> drop(ps.size(), false);
    for (size_t i = 0; i < ps.size(); ++i) {
        const Atom &pc = ps[i];
        if (pc.isChar()) {
            if (pc.start + pc.length <= from || pc.start >= end) {
                drop[i] = true;
            } else if (pc.kind == Atom::Text && (pc.start < from || pc.start + pc.length > end)) {
                const QString t = text(pc.node);
                const int a = std::max(from - pc.start, 0);
                const int b = std::min(end - pc.start, pc.length);
                setText(pc.node, t.mid(a, b - a));
            }
        } else if (pc.start < from || pc.start > end) {
            drop[i] = true;
        }
    }
    // Fields not wholly inside lose their code and field characters.
    std::vector<size_t> stack;
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].kind == Atom::FieldBegin)
            stack.push_back(i);
        else if (ps[i].kind == Atom::FieldEnd && !stack.empty()) {
            groups.emplace_back(stack.back(), i);
            stack.pop_back();
        }
    }
    for (size_t open : stack)
        groups.emplace_back(open, ps.size());
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].kind == Atom::FieldEnd) {
            bool matched = false;
            for (const auto &g : groups)
                matched = matched || g.second == i;
            if (!matched)
                drop[i] = true;
        }
    for (const auto &[b, e] : groups) {
        const bool inside = e < ps.size() && ps[b].start >= from && ps[e].start <= end;
        if (inside)
            continue;
        for (size_t i = b; i <= std::min(e, ps.size() - 1); ++i)
            if (!ps[i].isChar() && ps[i].kind != Atom::BookmarkStart && ps[i].kind != Atom::BookmarkEnd)
                drop[i] = true;
    }
    for (size_t i = 0; i < ps.size(); ++i)
        if (drop[i])
            ps[i].node.parent().remove_child(ps[i].node);
    removeEmpty(p);
}

void dropSections(xml_node n)
{
    for (xml_node c = firstElement(n); c;) {
        xml_node next = nextElement(c);
        if (is(c, "w:sectPr") && is(n, "w:pPr"))
            n.remove_child(c);
        else
            dropSections(c);
        c = next;
    }
}

// What a pasted fragment cannot carry: comments, notes' references (their notes stay behind),
// permissions, and marks without their partner.
void cleanFragment(xml_node root)
{
    QList<xml_node> doomed;
    QHash<qint64, xml_node> starts;
    QHash<qint64, xml_node> ends;
    std::function<void(const xml_node &)> scan = [&](const xml_node &n) {
        for (xml_node c = firstElement(n); c; c = nextElement(c)) {
            if (is(c, "w:commentRangeStart") || is(c, "w:commentRangeEnd") || is(c, "w:permStart") ||
                is(c, "w:permEnd")) {
                doomed << c;
                continue;
            }
            if (is(c, "w:r") && (c.child("w:commentReference") || c.child("w:footnoteReference") ||
                                 c.child("w:endnoteReference"))) {
                doomed << c;
                continue;
            }
            if (is(c, "w:bookmarkStart"))
                starts.insert(c.attribute("w:id").as_llong(-1), c);
            else if (is(c, "w:bookmarkEnd"))
                ends.insert(c.attribute("w:id").as_llong(-1), c);
            scan(c);
        }
    };
    scan(root);
    for (auto it = starts.cbegin(); it != starts.cend(); ++it)
        if (!ends.contains(it.key()))
            doomed << it.value();
    for (auto it = ends.cbegin(); it != ends.cend(); ++it)
        if (!starts.contains(it.key()))
            doomed << it.value();
    for (xml_node n : std::as_const(doomed))
        n.parent().remove_child(n);
    dropSections(root);
    stripUniqueIds(root);
}

void copyRows(xml_node root, const xml_node &tbl, const QList<xml_node> &rows)
{
    if (rows.isEmpty())
        return;
    xml_node t = root.append_child("w:tbl");
    if (xml_node pr = tbl.child("w:tblPr"))
        t.append_copy(pr);
    if (xml_node grid = tbl.child("w:tblGrid"))
        t.append_copy(grid);
    for (const xml_node &tr : rows)
        t.append_copy(tr);
}

bool contains(const xml_node &anc, const xml_node &n)
{
    for (xml_node x = n; x; x = x.parent())
        if (x == anc)
            return true;
    return false;
}

xml_node commonAncestor(const xml_node &a, const xml_node &b)
{
    for (xml_node n = b; n; n = n.parent())
        if (contains(n, a))
            return n;
    return {};
}

xml_node childOnPath(const xml_node &anc, const xml_node &n)
{
    xml_node c = n;
    while (c && c.parent() != anc)
        c = c.parent();
    return c;
}

int rowIndexHolding(const QList<xml_node> &rows, const xml_node &para)
{
    for (int i = 0; i < rows.size(); ++i)
        if (contains(rows.at(i), para))
            return i;
    return -1;
}

void copyWrapper(xml_node root, const xml_node &w)
{
    if (is(w, "w:sdt") || is(w, "w:customXml")) {
        root.append_copy(w);
        return;
    }
    for (xml_node c = firstElement(w); c; c = nextElement(c))
        if (!endsWithPr(c.name()))
            root.append_copy(c);
}

void collectRefs(const xml_node &n, QSet<QString> &styles, QSet<QString> &nums, QSet<QString> &rels)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:pStyle") || is(c, "w:rStyle") || is(c, "w:tblStyle"))
            styles.insert(val(c));
        else if (is(c, "w:numId") && is(c.parent(), "w:numPr"))
            nums.insert(val(c));
        for (xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            if (std::strncmp(a.name(), "r:", 2) == 0)
                rels.insert(qstr(a.value()));
        collectRefs(c, styles, nums, rels);
    }
}

void remap(xml_node n, const QHash<QString, QString> &nums, const QHash<QString, QString> &rels)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:numId") && is(c.parent(), "w:numPr") && nums.contains(val(c)))
            setAttr(c, "w:val", nums.value(val(c)));
        for (xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            if (std::strncmp(a.name(), "r:", 2) == 0 && rels.contains(qstr(a.value())))
                a.set_value(ustr(rels.value(qstr(a.value()))).c_str());
        remap(c, nums, rels);
    }
}

int maxDocPrId(const xml_node &n)
{
    int m = 0;
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "wp:docPr"))
            m = std::max(m, c.attribute("id").as_int());
        m = std::max(m, maxDocPrId(c));
    }
    return m;
}

void renumberDocPr(xml_node n, int &next)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "wp:docPr"))
            c.attribute("id").set_value(next++);
        renumberDocPr(c, next);
    }
}

void renewContentControlIds(xml_node n)
{
    for (xml_node c = firstElement(n); c; c = nextElement(c)) {
        if (is(c, "w:id") && is(c.parent(), "w:sdtPr"))
            setAttr(c, "w:val", QString::number(QRandomGenerator::global()->bounded(1, 0x7fffffff)));
        renewContentControlIds(c);
    }
}

QString ensureXmlPart(Package &pkg, const QString &mainPart, const char *relType, const char *contentType,
                      const QString &name, const QByteArray &rootElement)
{
    QString part = pkg.relatedPart(mainPart, QString::fromLatin1(relType));
    if (!part.isEmpty() && pkg.xml(part))
        return part;
    part = name;
    pkg.createXml(part, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><" + rootElement +
                            " xmlns:w=\"" + ns::w + "\" xmlns:r=\"" + ns::r + "\"/>");
    pkg.setOverride(part, QString::fromLatin1(contentType));
    pkg.addRelationship(mainPart, QString::fromLatin1(relType), Package::relativeTarget(mainPart, part));
    return part;
}

} // namespace

std::shared_ptr<Fragment> copyFragment(DocumentPrivate &d, Story &s, const Point &a0, const Point &b0)
{
    Point a = a0;
    Point b = b0;
    if (s.compare(a, b) > 0)
        std::swap(a, b);
    auto f = std::make_shared<Fragment>();
    f->text = rangeText(s, a, b);
    f->sourceDocument = d.uid;
    f->sourcePart = s.part();
    xml_node root = f->xml.append_child("fragment");

    const int lenB = paragraphLength(b.para);
    if (a.para == b.para && b.offset <= lenB) {
        f->inlineOnly = true;
        trimParagraph(root.append_copy(a.para), a.offset, b.offset);
    } else if (a.para == b.para) {
        // The story's last paragraph with its mark.
        trimParagraph(root.append_copy(a.para), a.offset, -1);
        f->openStart = true;
    } else {
        const xml_node common = commonAncestor(a.para, b.para);
        if (is(common, "w:tbl") || is(common, "w:tr")) {
            const xml_node tbl = is(common, "w:tbl") ? common : tableOf(common);
            const QList<xml_node> rows = rowsOf(tbl);
            const int ra = rowIndexHolding(rows, a.para);
            int rb = rowIndexHolding(rows, b.para);
            if (rb > ra && b == rowStart(rows.at(rb)))
                --rb;
            copyRows(root, tbl, rows.mid(ra, rb - ra + 1));
        } else {
            const xml_node ta = childOnPath(common, a.para);
            const xml_node tb = childOnPath(common, b.para);
            if (ta == a.para) {
                trimParagraph(root.append_copy(a.para), a.offset, -1);
                f->openStart = true;
            } else if (is(ta, "w:tbl")) {
                const QList<xml_node> rows = rowsOf(ta);
                const int ra = std::max(0, rowIndexHolding(rows, a.para));
                copyRows(root, ta, rows.mid(ra));
            } else {
                copyWrapper(root, ta);
            }
            for (xml_node n = nextElement(ta); n && n != tb; n = nextElement(n))
                if (!is(n, "w:sectPr"))
                    root.append_copy(n);
            if (tb == b.para) {
                if (b.offset > lenB) {
                    root.append_copy(b.para);
                } else if (b.offset > 0) {
                    trimParagraph(root.append_copy(b.para), 0, b.offset);
                    f->openEnd = true;
                }
            } else if (is(tb, "w:tbl")) {
                const QList<xml_node> rows = rowsOf(tb);
                int rb = rowIndexHolding(rows, b.para);
                if (rb >= 0 && b == rowStart(rows.at(rb)))
                    --rb;
                copyRows(root, tb, rows.mid(0, rb + 1));
            } else {
                copyWrapper(root, tb);
            }
        }
    }
    cleanFragment(root);

    // What the fragment needs from its document.
    QSet<QString> styleIds, numIds, relIds;
    collectRefs(root, styleIds, numIds, relIds);
    const Styles &styles = d.stylesResolved();
    xml_node styleRoot = f->styles.append_child("styles");
    QList<QString> queue(styleIds.cbegin(), styleIds.cend());
    QSet<QString> done;
    auto copyStyles = [&] {
        while (!queue.isEmpty()) {
            const QString id = queue.takeFirst();
            if (id.isEmpty() || done.contains(id))
                continue;
            done.insert(id);
            const xml_node st = styles.style(id);
            if (!st)
                continue;
            xml_node copy = styleRoot.append_copy(st);
            for (const char *link : {"w:basedOn", "w:next", "w:link"})
                if (xml_node l = copy.child(link))
                    queue << val(l);
            if (xml_node num = copy.child("w:pPr").child("w:numPr").child("w:numId"))
                numIds.insert(val(num));
        }
    };
    copyStyles();
    const QString numberingPart = d.pkg.relatedPart(d.mainPart, QString::fromLatin1(reltype::numbering));
    if (pugi::xml_document *numbering = numberingPart.isEmpty() ? nullptr : d.pkg.xml(numberingPart)) {
        const xml_node nroot = numbering->child("w:numbering");
        xml_node out = f->numbering.append_child("numbering");
        QSet<QString> abstracts;
        for (xml_node num = nroot.child("w:num"); num; num = num.next_sibling("w:num")) {
            if (!numIds.contains(attr(num, "w:numId")))
                continue;
            abstracts.insert(val(num.child("w:abstractNumId")));
        }
        for (xml_node an = nroot.child("w:abstractNum"); an; an = an.next_sibling("w:abstractNum")) {
            if (!abstracts.contains(attr(an, "w:abstractNumId")))
                continue;
            out.append_copy(an);
            for (const char *link : {"w:numStyleLink", "w:styleLink"})
                if (xml_node l = an.child(link))
                    queue << val(l);
        }
        for (xml_node num = nroot.child("w:num"); num; num = num.next_sibling("w:num"))
            if (numIds.contains(attr(num, "w:numId")))
                out.append_copy(num);
        copyStyles();
    }
    const QList<Relationship> rels = d.pkg.relationships(s.part());
    for (const Relationship &r : rels) {
        if (!relIds.contains(r.id))
            continue;
        Fragment::Resource res;
        res.id = r.id;
        res.type = r.type;
        res.external = r.external;
        if (r.external) {
            res.target = r.target;
        } else {
            res.sourceName = d.pkg.resolve(s.part(), r.target);
            res.data = d.pkg.bytes(res.sourceName);
            res.contentType = d.pkg.contentType(res.sourceName);
        }
        f->resources << res;
    }
    return f;
}

std::pair<Point, Point> pasteFragment(DocumentPrivate &d, Story &s, const Point &a, const Point &b,
                                      const Fragment &f)
{
    Point at = a;
    Deletion del;
    if (a != b) {
        del = deleteRange(d, s, a, b);
        at = del.point;
    }
    at.offset = std::min(at.offset, paragraphLength(at.para));

    // The fragment is copied into this document first, its references are then made to point
    // at this document's styles, lists and parts.
    xml_node storyRoot = s.roots().first();
    xml_node holder = storyRoot.append_child("w:volskarPaste");
    for (xml_node c = firstElement(f.root()); c; c = nextElement(c))
        holder.append_copy(c);

    QHash<QString, QString> numMap, relMap;
    const bool sameDocument = f.sourceDocument == d.uid;
    if (!sameDocument) {
        if (firstElement(f.numbering.child("numbering"))) {
            const QString part = ensureXmlPart(d.pkg, d.mainPart, reltype::numbering, ctype::numbering,
                                               QStringLiteral("word/numbering.xml"), "w:numbering");
            xml_node nroot = d.pkg.xml(part)->child("w:numbering");
            int maxAbstract = -1, maxNum = 0;
            for (xml_node an = nroot.child("w:abstractNum"); an; an = an.next_sibling("w:abstractNum"))
                maxAbstract = std::max(maxAbstract, an.attribute("w:abstractNumId").as_int());
            for (xml_node num = nroot.child("w:num"); num; num = num.next_sibling("w:num"))
                maxNum = std::max(maxNum, num.attribute("w:numId").as_int());
            QHash<QString, QString> abstractMap;
            const xml_node src = f.numbering.child("numbering");
            for (xml_node an = src.child("w:abstractNum"); an; an = an.next_sibling("w:abstractNum")) {
                const QString id = QString::number(++maxAbstract);
                abstractMap.insert(attr(an, "w:abstractNumId"), id);
                xml_node firstNum = nroot.child("w:num");
                xml_node copy = firstNum ? nroot.insert_copy_before(an, firstNum) : nroot.append_copy(an);
                setAttr(copy, "w:abstractNumId", id);
            }
            for (xml_node num = src.child("w:num"); num; num = num.next_sibling("w:num")) {
                const QString id = QString::number(++maxNum);
                numMap.insert(attr(num, "w:numId"), id);
                xml_node cleanup = nroot.child("w:numIdMacAtCleanup");
                xml_node copy = cleanup ? nroot.insert_copy_before(num, cleanup) : nroot.append_copy(num);
                setAttr(copy, "w:numId", id);
                setAttr(copy.child("w:abstractNumId"), "w:val",
                        abstractMap.value(val(num.child("w:abstractNumId"))));
            }
        }
        if (firstElement(f.styles.child("styles"))) {
            const QString part = ensureXmlPart(d.pkg, d.mainPart, reltype::styles, ctype::styles,
                                               QStringLiteral("word/styles.xml"), "w:styles");
            xml_node sroot = d.pkg.xml(part)->child("w:styles");
            QSet<QString> existing;
            for (xml_node st = sroot.child("w:style"); st; st = st.next_sibling("w:style"))
                existing.insert(attr(st, "w:styleId"));
            for (xml_node st = f.styles.child("styles").child("w:style"); st;
                 st = st.next_sibling("w:style")) {
                if (existing.contains(attr(st, "w:styleId")))
                    continue;
                xml_node copy = sroot.append_copy(st);
                if (xml_node num = copy.child("w:pPr").child("w:numPr").child("w:numId"))
                    if (numMap.contains(val(num)))
                        setAttr(num, "w:val", numMap.value(val(num)));
            }
            d.styles.invalidate();
        }
    }
    if (!sameDocument || f.sourcePart.compare(s.part(), Qt::CaseInsensitive) != 0) {
        for (const Fragment::Resource &r : f.resources) {
            if (r.external) {
                relMap.insert(r.id, d.pkg.addRelationship(s.part(), r.type, r.target, true));
                continue;
            }
            const QFileInfo info(r.sourceName);
            QString stem = r.sourceName.left(r.sourceName.size() - info.fileName().size()) +
                           info.completeBaseName().remove(QRegularExpression(QStringLiteral("\\d+$")));
            const QString part = d.pkg.freePartName(stem, info.suffix());
            d.pkg.setBytes(part, r.data);
            if (!r.contentType.isEmpty())
                d.pkg.setOverride(part, r.contentType);
            relMap.insert(r.id,
                          d.pkg.addRelationship(s.part(), r.type, Package::relativeTarget(s.part(), part)));
        }
    }
    remap(holder, numMap, relMap);
    renewContentControlIds(holder);
    int nextDocPr = 0;
    for (Story *st : d.allStories())
        for (const xml_node &r : st->roots())
            nextDocPr = std::max(nextDocPr, maxDocPrId(r));
    ++nextDocPr;
    renumberDocPr(holder, nextDocPr);

    // Bookmarks come along unless this document has one of the same name.
    {
        QHash<qint64, xml_node> starts, ends;
        std::function<void(const xml_node &)> scan = [&](const xml_node &n) {
            for (xml_node c = firstElement(n); c; c = nextElement(c)) {
                if (is(c, "w:bookmarkStart"))
                    starts.insert(c.attribute("w:id").as_llong(-1), c);
                else if (is(c, "w:bookmarkEnd"))
                    ends.insert(c.attribute("w:id").as_llong(-1), c);
                else
                    scan(c);
            }
        };
        scan(holder);
        for (auto it = starts.cbegin(); it != starts.cend(); ++it) {
            xml_node st = it.value();
            xml_node en = ends.value(it.key());
            if (d.bookmark(attr(st, "w:name")) || !en) {
                st.parent().remove_child(st);
                if (en)
                    en.parent().remove_child(en);
                continue;
            }
            const qint64 id = d.newBookmarkId();
            st.attribute("w:id").set_value(id);
            en.attribute("w:id").set_value(id);
        }
    }

    Point startPt = at;
    Point endPt = at;
    if (f.inlineOnly) {
        const xml_node src = firstElement(holder);
        const int n = paragraphLength(src);
        Location loc = del.hasHole ? del.hole : markLocation(at.para, at.offset, true, true);
        QList<xml_node> moving;
        for (xml_node c = firstElement(src); c; c = nextElement(c))
            if (!is(c, "w:pPr"))
                moving << c;
        for (const xml_node &c : std::as_const(moving)) {
            xml_node moved = loc.insertMove(c);
            loc = {moved.parent(), moved};
        }
        d.textInserted(at.para, at.offset, n);
        endPt = {at.para, at.offset + n};
    } else {
        QList<xml_node> blocks;
        for (xml_node c = firstElement(holder); c; c = nextElement(c))
            blocks << c;
        xml_node p = at.para;
        xml_node left;
        if (f.openStart || at.offset > 0) {
            splitParagraph(d, s, at);
            left = previousElement(p);
        }
        if (f.openStart && !blocks.isEmpty()) {
            const xml_node first = blocks.takeFirst();
            const int leftLen = paragraphLength(left);
            if (xml_node pPr = left.child("w:pPr"))
                left.remove_child(pPr);
            if (xml_node pPr = first.child("w:pPr"))
                left.prepend_copy(pPr);
            for (xml_node c = firstElement(first); c;) {
                xml_node next = nextElement(c);
                if (!is(c, "w:pPr"))
                    left.append_move(c);
                c = next;
            }
            startPt = {left, leftLen};
        }
        xml_node last;
        if (f.openEnd && !blocks.isEmpty())
            last = blocks.takeLast();
        for (const xml_node &blk : std::as_const(blocks))
            p.parent().insert_move_before(blk, p);
        if (!f.openStart)
            startPt = blocks.isEmpty() ? Point{p, 0} : Point{firstParagraphIn(blocks.first()), 0};
        if (last) {
            const int n = paragraphLength(last);
            Location loc{p, {}};
            for (xml_node c = firstElement(last); c;) {
                xml_node next = nextElement(c);
                if (!is(c, "w:pPr")) {
                    xml_node moved = loc.insertMove(c);
                    loc = {p, moved};
                }
                c = next;
            }
            d.textInserted(p, 0, n);
            endPt = {p, n};
        } else {
            endPt = {p, 0};
        }
    }
    holder.parent().remove_child(holder);
    d.indexBookmarks();
    d.styles.invalidate();
    s.touch();
    d.changed(&s);
    return {startPt, endPt};
}

} // namespace word::detail
