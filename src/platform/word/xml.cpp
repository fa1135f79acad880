#include "word/xml_p.h"

namespace word::detail {

const std::initializer_list<const char *> rPrOrder = {"w:rStyle",
                                                      "w:rFonts",
                                                      "w:b",
                                                      "w:bCs",
                                                      "w:i",
                                                      "w:iCs",
                                                      "w:caps",
                                                      "w:smallCaps",
                                                      "w:strike",
                                                      "w:dstrike",
                                                      "w:outline",
                                                      "w:shadow",
                                                      "w:emboss",
                                                      "w:imprint",
                                                      "w:noProof",
                                                      "w:snapToGrid",
                                                      "w:vanish",
                                                      "w:webHidden",
                                                      "w:color",
                                                      "w:spacing",
                                                      "w:w",
                                                      "w:kern",
                                                      "w:position",
                                                      "w:sz",
                                                      "w:szCs",
                                                      "w:highlight",
                                                      "w:u",
                                                      "w:effect",
                                                      "w:bdr",
                                                      "w:shd",
                                                      "w:fitText",
                                                      "w:vertAlign",
                                                      "w:rtl",
                                                      "w:cs",
                                                      "w:em",
                                                      "w:lang",
                                                      "w:eastAsianLayout",
                                                      "w:specVanish",
                                                      "w:oMath",
                                                      "w:ins",
                                                      "w:del",
                                                      "w:moveFrom",
                                                      "w:moveTo",
                                                      "w:rPrChange"};

const std::initializer_list<const char *> pPrOrder = {"w:pStyle",
                                                      "w:keepNext",
                                                      "w:keepLines",
                                                      "w:pageBreakBefore",
                                                      "w:framePr",
                                                      "w:widowControl",
                                                      "w:numPr",
                                                      "w:suppressLineNumbers",
                                                      "w:pBdr",
                                                      "w:shd",
                                                      "w:tabs",
                                                      "w:suppressAutoHyphens",
                                                      "w:kinsoku",
                                                      "w:wordWrap",
                                                      "w:overflowPunct",
                                                      "w:topLinePunct",
                                                      "w:autoSpaceDE",
                                                      "w:autoSpaceDN",
                                                      "w:bidi",
                                                      "w:adjustRightInd",
                                                      "w:snapToGrid",
                                                      "w:spacing",
                                                      "w:ind",
                                                      "w:contextualSpacing",
                                                      "w:mirrorIndents",
                                                      "w:suppressOverlap",
                                                      "w:jc",
                                                      "w:textDirection",
                                                      "w:textAlignment",
                                                      "w:textboxTightWrap",
                                                      "w:outlineLvl",
                                                      "w:divId",
                                                      "w:cnfStyle",
                                                      "w:rPr",
                                                      "w:sectPr",
                                                      "w:pPrChange"};

const std::initializer_list<const char *> sectPrOrder = {"w:headerReference",
                                                         "w:footerReference",
                                                         "w:footnotePr",
                                                         "w:endnotePr",
                                                         "w:type",
                                                         "w:pgSz",
                                                         "w:pgMar",
                                                         "w:paperSrc",
                                                         "w:pgBorders",
                                                         "w:lnNumType",
                                                         "w:pgNumType",
                                                         "w:cols",
                                                         "w:formProt",
                                                         "w:vAlign",
                                                         "w:noEndnote",
                                                         "w:titlePg",
                                                         "w:textDirection",
                                                         "w:bidi",
                                                         "w:rtlGutter",
                                                         "w:docGrid",
                                                         "w:printerSettings",
                                                         "w:sectPrChange"};

const std::initializer_list<const char *> trPrOrder = {
    "w:cnfStyle", "w:divId",     "w:gridBefore", "w:gridAfter", "w:wBefore",
    "w:wAfter",   "w:cantSplit", "w:trHeight",   "w:tblHeader", "w:tblCellSpacing",
    "w:jc",       "w:hidden",    "w:ins",        "w:del",       "w:trPrChange"};

void setAttr(xml_node n, const char *name, const QString &value)
{
    xml_attribute a = n.attribute(name);
    if (!a)
        a = n.append_attribute(name);
    a.set_value(ustr(value).c_str());
}

bool onOff(const xml_node &el)
{
    if (!el)
        return false;
    const xml_attribute a = el.attribute("w:val");
    if (!a)
        return true;
    const char *v = a.value();
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0);
}

xml_node firstElement(const xml_node &n)
{
    for (xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

xml_node nextElement(const xml_node &n)
{
    for (xml_node c = n.next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

xml_node previousElement(const xml_node &n)
{
    for (xml_node c = n.previous_sibling(); c; c = c.previous_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

static int orderIndex(const char *name, std::initializer_list<const char *> order)
{
    int i = 0;
    for (const char *o : order) {
        if (std::strcmp(o, name) == 0)
            return i;
        ++i;
    }
    return -1;
}

xml_node insertOrdered(xml_node parent, const char *name, std::initializer_list<const char *> order)
{
    const int mine = orderIndex(name, order);
    if (mine >= 0) {
        for (xml_node c = firstElement(parent); c; c = nextElement(c)) {
            const int theirs = orderIndex(c.name(), order);
            if (theirs > mine)
                return parent.insert_child_before(name, c);
        }
    }
    return parent.append_child(name);
}

xml_node ensureChild(xml_node parent, const char *name, std::initializer_list<const char *> order)
{
    if (xml_node c = parent.child(name))
        return c;
    return insertOrdered(parent, name, order);
}

xml_node ensureRPr(xml_node run)
{
    if (xml_node r = run.child("w:rPr"))
        return r;
    return run.prepend_child("w:rPr");
}

xml_node ensurePPr(xml_node para)
{
    if (xml_node p = para.child("w:pPr"))
        return p;
    return para.prepend_child("w:pPr");
}

void setText(xml_node t, const QString &value)
{
    const bool needsPreserve = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() ||
                                                    value.contains(QLatin1String("  ")));
    xml_attribute space = t.attribute("xml:space");
    if (needsPreserve && !space)
        t.append_attribute("xml:space").set_value("preserve");
    t.text().set(ustr(value).c_str());
}

QString text(const xml_node &t)
{
    return qstr(t.text().get());
}

bool nestsWithin(const xml_node &root, int limit)
{
    int depth = 0;
    xml_node n = root;
    for (;;) {
        if (xml_node child = n.first_child()) {
            if (++depth > limit)
                return false;
            n = child;
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            return true;
        n = n.next_sibling();
    }
}

void stripUniqueIds(xml_node n)
{
    n.remove_attribute("w14:paraId");
    n.remove_attribute("w14:textId");
    for (xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            stripUniqueIds(c);
}

} // namespace word::detail
