#pragma once

#include "word/range.h"

#include <QStringList>

namespace word {

class Document;

// The bookmarks of a document, in all its stories (text, headers, footers, notes). Names
// compare without regard to case. Names that begin with "_" are hidden: they are not counted
// nor listed, but can be asked for by name.
class Bookmarks
{
public:
    bool exists(const QString &name) const;
    // The bookmark's range; throws WordError(ErrNoSuchMember) when there is none.
    Range range(const QString &name) const;
    // Selects the bookmark's range (moving to its story when it lies in a header or a note).
    void select(const QString &name) const;
    // Adds the bookmark on `range`, replacing a bookmark of that name; throws on a name that is
    // not valid (a letter first, or "_" for a hidden one, then letters, digits and "_", at most
    // 40 characters).
    void add(const QString &name, const Range &range);
    void remove(const QString &name);
    int count() const;
    // Visible bookmark names in alphabetical order (the collection's default order).
    QStringList names() const;

    static bool isValidName(const QString &name);

private:
    friend class Document;
    explicit Bookmarks(Document *doc)
        : m_doc(doc)
    {
    }
    Document *m_doc;
};

} // namespace word
