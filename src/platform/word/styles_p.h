#pragma once

// Resolves the character format of runs through the style chain: direct format, character
// style, paragraph style (or the default paragraph style), document defaults. Table styles
// and theme colours are not looked at.

#include "word/types.h"
#include "word/xml_p.h"

#include <QHash>

namespace word::detail {

class Package;

class Styles
{
public:
    void load(Package &pkg, const QString &mainPart);
    void invalidate() { m_loaded = false; }
    bool isLoaded() const { return m_loaded; }

    // The effective font of a run (or of a paragraph's mark when `run` is null).
    Font resolve(const xml_node &run, const xml_node &para) const;
    // The same with `rPr` standing for the run's direct format.
    Font resolveWith(const xml_node &rPr, const xml_node &para) const;

    xml_node style(const QString &id) const { return m_styles.value(id); }
    xml_node root() const { return m_root; }

private:
    xml_node find(const char *element, const xml_node &rPr, const xml_node &para,
                  const char *attribute = nullptr) const;
    void chain(const QString &id, QList<xml_node> &out) const;

    bool m_loaded = false;
    xml_node m_root;
    xml_node m_defaults; // docDefaults/rPrDefault/rPr
    QString m_defaultParagraphStyle;
    QHash<QString, xml_node> m_styles;
    QString m_minorFont;
    QString m_majorFont;
};

// Writes `font` into a run's properties (the members set only). A value equal to what the
// styles give anyway is written as an explicit off where that is needed to override them.
void applyFont(xml_node rPr, const Font &font);

} // namespace word::detail
