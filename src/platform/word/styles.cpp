#include "word/styles_p.h"

#include "word/package_p.h"

namespace word::detail {

void Styles::load(Package &pkg, const QString &mainPart)
{
    m_styles.clear();
    m_root = {};
    m_defaults = {};
    m_defaultParagraphStyle.clear();
    m_minorFont.clear();
    m_majorFont.clear();
    const QString stylesPart = pkg.relatedPart(mainPart, QString::fromLatin1(reltype::styles));
    if (pugi::xml_document *doc = stylesPart.isEmpty() ? nullptr : pkg.xml(stylesPart)) {
        m_root = doc->child("w:styles");
        m_defaults = m_root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr");
        for (xml_node s = m_root.child("w:style"); s; s = s.next_sibling("w:style")) {
            const QString id = attr(s, "w:styleId");
            m_styles.insert(id, s);
            const QString isDefault = attr(s, "w:default");
            if (attr(s, "w:type") == QLatin1String("paragraph") &&
                (isDefault == QLatin1String("1") || isDefault == QLatin1String("true")))
                m_defaultParagraphStyle = id;
        }
    }
    const QString themePart = pkg.relatedPart(mainPart, QString::fromLatin1(reltype::theme));
    if (pugi::xml_document *doc = themePart.isEmpty() ? nullptr : pkg.xml(themePart)) {
        const xml_node fonts = doc->first_child().child("a:themeElements").child("a:fontScheme");
        m_minorFont = attr(fonts.child("a:minorFont").child("a:latin"), "typeface");
        m_majorFont = attr(fonts.child("a:majorFont").child("a:latin"), "typeface");
    }
    m_loaded = true;
}

void Styles::chain(const QString &id, QList<xml_node> &out) const
{
    QString current = id;
    for (int guard = 0; guard < 32 && !current.isEmpty(); ++guard) {
        const xml_node s = m_styles.value(current);
        if (!s || out.contains(s))
            return;
        out << s;
        current = val(s.child("w:basedOn"));
    }
}

xml_node Styles::find(const char *element, const xml_node &rPr, const xml_node &para,
                      const char *attribute) const
{
    auto accept = [&](const xml_node &props) -> xml_node {
        xml_node e = props.child(element);
        if (!e)
            return {};
        if (attribute) {
            // rFonts: only an element that names the font counts.
            if (!e.attribute(attribute) && !e.attribute("w:asciiTheme"))
                return {};
        }
        return e;
    };
    if (xml_node e = accept(rPr))
        return e;
    QList<xml_node> styles;
    chain(val(rPr.child("w:rStyle")), styles);
    const xml_node pPr = para.child("w:pPr");
    QString pStyle = val(pPr.child("w:pStyle"));
    if (pStyle.isEmpty())
        pStyle = m_defaultParagraphStyle;
    chain(pStyle, styles);
    for (const xml_node &s : std::as_const(styles))
        if (xml_node e = accept(s.child("w:rPr")))
            return e;
    return accept(m_defaults);
}

Font Styles::resolve(const xml_node &run, const xml_node &para) const
{
    const xml_node rPr = run ? run.child("w:rPr") : para.child("w:pPr").child("w:rPr");
    return resolveWith(rPr, para);
}

Font Styles::resolveWith(const xml_node &rPr, const xml_node &para) const
{
    Font f;
    const xml_node sz = find("w:sz", rPr, para);
    f.size = sz ? val(sz).toDouble() / 2.0 : 10.0;
    const xml_node fonts = find("w:rFonts", rPr, para, "w:ascii");
    QString name = attr(fonts, "w:ascii");
    if (name.isEmpty()) {
        const QString theme = attr(fonts, "w:asciiTheme");
        if (theme.startsWith(QLatin1String("minor")))
            name = m_minorFont;
        else if (theme.startsWith(QLatin1String("major")))
            name = m_majorFont;
    }
    f.name = name.isEmpty() ? QStringLiteral("Times New Roman") : name;
    f.bold = onOff(find("w:b", rPr, para));
    f.italic = onOff(find("w:i", rPr, para));
    const xml_node u = find("w:u", rPr, para);
    f.underline = u && val(u) != QLatin1String("none") && !val(u).isEmpty();
    f.hidden = onOff(find("w:vanish", rPr, para));
    return f;
}

static void setOnOff(xml_node rPr, const char *name, const char *csName, bool on)
{
    for (const char *n : {name, csName}) {
        if (!n)
            continue;
        xml_node e = ensureChild(rPr, n, rPrOrder);
        e.remove_attribute("w:val");
        if (!on)
            setAttr(e, "w:val", QStringLiteral("0"));
    }
}

void applyFont(xml_node rPr, const Font &font)
{
    if (font.name) {
        xml_node f = ensureChild(rPr, "w:rFonts", rPrOrder);
        for (const char *a : {"w:asciiTheme", "w:hAnsiTheme", "w:cstheme", "w:eastAsiaTheme"})
            f.remove_attribute(a);
        for (const char *a : {"w:ascii", "w:hAnsi", "w:cs"})
            setAttr(f, a, *font.name);
    }
    if (font.bold)
        setOnOff(rPr, "w:b", "w:bCs", *font.bold);
    if (font.italic)
        setOnOff(rPr, "w:i", "w:iCs", *font.italic);
    if (font.hidden)
        setOnOff(rPr, "w:vanish", nullptr, *font.hidden);
    if (font.size) {
        const QString half = QString::number(qRound(*font.size * 2.0));
        setAttr(ensureChild(rPr, "w:sz", rPrOrder), "w:val", half);
        setAttr(ensureChild(rPr, "w:szCs", rPrOrder), "w:val", half);
    }
    if (font.underline)
        setAttr(ensureChild(rPr, "w:u", rPrOrder), "w:val",
                *font.underline ? QStringLiteral("single") : QStringLiteral("none"));
}

} // namespace word::detail
