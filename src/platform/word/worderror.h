#pragma once

#include <QString>
#include <stdexcept>

namespace word {

// Error numbers of the word-processor layer. Where the word processor the program was first
// written for had a number for the same failure, that number is kept, so that messages read
// the same to users who know them.
enum ErrorNumber : int {
    ErrFileNotFound = 5174,    // no file at the path given
    ErrCannotOpen = 5151,      // the file is not a document this layer can read
    ErrNoSuchMember = 5941,    // "the requested member of the collection does not exist"
    ErrBadBookmarkName = 5828, // a bookmark name that is not valid
    ErrNotInTable = 4605,      // a table operation outside a table, a command not available here
    ErrNoDocument = 4248,      // no document is open
    ErrReadOnly = 4198,        // save of a document opened read-only
    ErrSaveFailed = 5153,      // the file could not be written
    ErrNoConverter = 5096,     // a binary document and no LibreOffice to convert it
    ErrConversion = 5097,      // LibreOffice ran and gave no usable output
    ErrBadRange = 4608,        // a position outside the story
};

// Every failure of the layer's document operations is thrown as a WordError; the description
// is meant to be shown to the user as it stands.
class WordError : public std::runtime_error
{
public:
    WordError(int number, const QString &description);

    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

} // namespace word
