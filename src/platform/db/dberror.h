#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db {

// Error numbers of the record-set layer; the familiar ones keep the numbers
// that office users know from the old engine's messages.
enum ErrorNumber : int {
    ErrSql = 3000,              // the engine refused a statement; description holds its text
    ErrNoCurrentRecord = 3021,
    ErrRecordDeleted = 3167,    // the record was deleted by another user since it was read
    ErrDuplicateKey = 3022,
    ErrFileNotFound = 3024,
    ErrReadOnly = 3027,
    ErrNotEditing = 3020,       // Update or CancelUpdate without Edit or AddNew
    ErrCannotOpen = 3051,
    ErrLocked = 3260,           // a lock could not be had within the busy timeout
    ErrItemNotFound = 3265,     // unknown field, table or index name
    ErrRequired = 3314,         // a required field is Null
    ErrBadCriterion = 3077,     // a Find criterion that cannot be read
    ErrNotTableType = 3251,     // Seek or Index on a dynaset
    ErrTransaction = 3034,      // commit or rollback without a transaction
    ErrBadName = 3125,          // a name that is not a valid table, column or schema name
    ErrDatabaseExists = 3204,   // create on a file or schema that exists already
    ErrInvalidBookmark = 3159,  // a bookmark whose record is gone or that belongs elsewhere
    ErrTypeMismatch = 3421,     // a value that does not convert to the field's type or range
    ErrTooLong = 3163,          // a text longer than its field
    ErrCannotShare = 3056,      // two databases that cannot share one transaction
    ErrNotForEngine = 3252,     // an upkeep of SQLite files asked of a server database
};

// Every failure of the record-set layer is thrown as a DbError.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString &description);

    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// The layer's French texts of a refused write, as DbError's description gives them to the user;
// `table` and the fields are named as the catalogue spells them ("TREMI.TREMI_CATEG").
// ErrDuplicateKey: `fields` are those of the key whose value exists already (none when unknown).
QString duplicateText(const QString &table, const QStringList &fields);
// ErrRequired.
QString requiredText(const QString &table, const QString &field);
// ErrTooLong; `size` 0 when unknown.
QString tooLongText(const QString &table, const QString &field, int size);
// ErrLocked.
QString lockedText();

} // namespace db
