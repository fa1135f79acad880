#pragma once

// The internal clipboard: a copied stretch of a document with what it needs from its document
// (styles, list definitions, pictures and links), so that it can be pasted into another
// document, also after its own document was closed.

#include "word/document_p.h"

#include <QByteArray>
#include <QList>
#include <memory>

namespace word::detail {

struct Fragment
{
    // <fragment> holding the copied blocks. When `inlineOnly`, one w:p whose content is pasted
    // at the point. Otherwise blocks; the first paragraph's content joins the text before the
    // point when `openStart` (its paragraph properties then apply there), the last
    // paragraph's content joins the text after it when `openEnd` (it carries no mark).
    pugi::xml_document xml;
    bool inlineOnly = false;
    bool openStart = false;
    bool openEnd = false;
    QString text;

    quint64 sourceDocument = 0;
    QString sourcePart;

    pugi::xml_document styles;    // <styles> with the w:style elements used
    pugi::xml_document numbering; // <numbering> with the w:abstractNum and w:num used
    struct Resource
    {
        QString id;
        QString type;
        QString target; // external targets
        bool external = false;
        QByteArray data;
        QString contentType;
        QString sourceName; // part name in the source package
    };
    QList<Resource> resources;

    xml_node root() const { return xml.child("fragment"); }
};

std::shared_ptr<Fragment> copyFragment(DocumentPrivate &d, Story &s, const Point &a, const Point &b);
// Replaces [a, b) with the fragment; returns the pasted range.
std::pair<Point, Point> pasteFragment(DocumentPrivate &d, Story &s, const Point &a, const Point &b,
                                      const Fragment &f);

} // namespace word::detail
