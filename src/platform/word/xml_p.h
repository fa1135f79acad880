#pragma once

// Small helpers over pugixml for WordprocessingML parts. Element and attribute names carry the
// usual prefixes ("w:", "r:", "w14:"); parts that use other prefixes for these namespaces are
// renamed to them when loaded (Package::xml).

#include <QString>
#include <pugixml.hpp>

#include <cstring>
#include <initializer_list>

namespace word::detail {

using pugi::xml_attribute;
using pugi::xml_node;

inline bool is(const xml_node &n, const char *name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

inline QString qstr(const char *s)
{
    return QString::fromUtf8(s);
}

inline std::string ustr(const QString &s)
{
    return s.toStdString();
}

inline QString attr(const xml_node &n, const char *name)
{
    return qstr(n.attribute(name).value());
}

inline QString val(const xml_node &n)
{
    return attr(n, "w:val");
}

void setAttr(xml_node n, const char *name, const QString &value);

// The value of an on/off property element (<w:b/>, <w:b w:val="0"/>); absent counts as off.
bool onOff(const xml_node &el);

// First element child (text and whitespace nodes skipped).
xml_node firstElement(const xml_node &n);
xml_node nextElement(const xml_node &n);
xml_node previousElement(const xml_node &n);

// Returns the child `name` of `parent`, creating it where the schema order puts it: `order`
// lists the children in the order the schema requires.
xml_node ensureChild(xml_node parent, const char *name, std::initializer_list<const char *> order);
xml_node insertOrdered(xml_node parent, const char *name, std::initializer_list<const char *> order);

// Schema orders of the property elements the layer writes.
extern const std::initializer_list<const char *> rPrOrder;
extern const std::initializer_list<const char *> pPrOrder;
extern const std::initializer_list<const char *> sectPrOrder;
extern const std::initializer_list<const char *> trPrOrder;

// The run properties of a run, created when missing (as the run's first child).
xml_node ensureRPr(xml_node run);
// The paragraph properties of a paragraph, created when missing.
xml_node ensurePPr(xml_node para);

// Sets the text of a w:t element, with xml:space="preserve" when blanks need it.
void setText(xml_node t, const QString &text);
QString text(const xml_node &t);

// Whether no element under `root` lies more than `limit` levels below it; walks the tree
// without recursion, so that it may look at any tree.
bool nestsWithin(const xml_node &root, int limit);

// Removes the attributes that must stay unique in a document (paragraph ids) from a subtree
// that was copied.
void stripUniqueIds(xml_node n);

} // namespace word::detail
