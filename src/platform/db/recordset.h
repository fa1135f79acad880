#pragma once

#include "db/database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace db {

enum class RecordsetType { Table, Dynaset };
enum class EditMode { None, Edit, Add };

// A position that can be returned to; opaque to callers.
using Bookmark = QVariantList;

// What an SQLite connection tells, at one moment, of the changes to the table a record set
// writes: the commits of the other connections (PRAGMA data_version of its files), the rows of
// that table this connection wrote (its update hook), every row the hook saw and every one the
// engine counted (sqlite3_total_changes64), and the rollbacks and structure changes. A reader
// keeping rows it read compares two stamps to know whether they still hold.
struct WriteStamp {
    qint64 others = 0;
    qint64 table = 0;
    qint64 seen = 0;
    qint64 counted = 0;
    quint64 era = 0;
    // Whether, from `earlier` to this stamp, the table changed by exactly `writes` rows written
    // by this connection and nothing else: no other connection committed, nothing was rolled
    // back, and the hook saw every change the engine counted (it sees none of a table without
    // row ids, nor of a table emptied at once).
    bool onlyWritesSince(const WriteStamp &earlier, qint64 writes) const
    {
        return others == earlier.others && era == earlier.era && table - earlier.table == writes &&
               seen - earlier.seen == counted - earlier.counted;
    }
};

// SQLite: the stamp of the changes on `database` now, no table's own rows counted (see
// WriteStamp); none on PostgreSQL.
std::optional<WriteStamp> writeStamp(Database &database);

// A record set over a table or a query, with a current record.
//
// Table-type: opened on a table, ordered by its current index ("PrimaryKey" at first). It reads
// from the database at each positioning, so rows written by other record sets or workstations
// are seen. Seek positions on an index key.
//
// Dynaset: opened on an SQL query; rows are fetched as the record set moves forward and kept.
// It is updatable when the query reads one table (no join, grouping, DISTINCT or UNION); the
// primary key of that table identifies the rows that Edit and Delete write.
//
// Fields are found by name without regard to case. Null (QVariant()) is distinct from the
// empty text. Values come back typed by the column: Boolean as bool, Date as QDateTime,
// numbers as qlonglong or double, texts as QString.
class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    RecordsetType type() const;
    bool updatable() const;
    void close();

    // Navigation. After opening, the first record is current (or BOF and EOF both hold).
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Number of records; exact (a dynaset fetches what it has not fetched yet).
    int recordCount();
    // Number of records without reading them: a dynaset still reading its query has the engine
    // count the query's rows (as its own reading sees them); otherwise as recordCount().
    int countRecords();
    // Whether there is no record at all, without counting them (a table reads its first row).
    bool isEmpty();
    // Whether every record is read already (a dynaset read to the end of its query; a table
    // always): counting them then asks nothing of the engine.
    bool allRead() const;
    // Zero-based position of the current record, -1 without one.
    int absolutePosition();
    void setAbsolutePosition(int position);
    Bookmark bookmark() const;
    void setBookmark(const Bookmark &bookmark);
    // Bookmark of the record last added or changed by update().
    Bookmark lastModified() const;
    // Reads the query again (dynaset) or the current row again (table).
    void requery();
    // SQLite, a dynaset that writes a table: the stamp of that table's changes now (see
    // WriteStamp). None elsewhere.
    std::optional<WriteStamp> writeStamp();
    // The same from `start`, a stamp of the connection (writeStamp(Database &)) taken before this
    // record set read its rows: `start` with the table's count, without asking the engine again,
    // when this connection wrote nothing since (its table's count then is what it was). None
    // when it wrote anything, and where writeStamp() gives none. Another connection's commit
    // since `start` is told by the next stamp taken, as it would be of any later one.
    std::optional<WriteStamp> writeStampFrom(const WriteStamp &start);
    // Whether the query, run again now, gives exactly the records of `rows` (bookmarks of this
    // record set), in that order, by their keys; nothing read is kept. False when it gives
    // others or another order, or when it cannot tell (PostgreSQL, a table-type record set, one
    // without keys, a bookmark it does not know).
    bool queryGives(const QList<Bookmark> &rows);

    // A dynaset whose query is in a total order led by `field` (ascending, or descending on a
    // column without Null): reads its rows afresh from the first one whose `field` is `value` or
    // after it in that order, that row current, without counting the rows before it. False,
    // nothing changed, when no row is there, the order is another or the record set is not a
    // fresh dynaset (a table, rows written through it, an edit going on).
    // Until the rows before are counted (headPending), positions, bookmarks and absolutePosition()
    // count from the row found. They are counted from the event loop, or at once when a use
    // needs them (a move to the first row or before the row found, a count, a find, a write, or
    // countBefore() itself); the listener of setHeadCounted then hears how many came before, and
    // positions are the query's own from then on (the bookmarks given before still lead to
    // their rows).
    bool startAt(const QString &field, const QVariant &value);
    bool headPending() const;
    // Counts the rows before those read from startAt's key (see above): how many there are, 0 when
    // nothing was pending.
    int countBefore();
    void setHeadCounted(std::function<void(int rowsBefore)> listener);

    // Find on a criterion: an SQL-like condition over the record's fields, with '?' placeholders
    // bound from params: comparisons (= <> < > <= >=), LIKE with * ? % _ wildcards, IS [NOT] NULL,
    // IN (...), BETWEEN .. AND .., AND, OR, NOT, parentheses; literals 'text', numbers, #date#,
    // True, False, Null. Text compares without regard to case. On no match, noMatch() holds and
    // the current record stays where it was.
    bool findFirst(const QString &criterion, const QVariantList &params = {});
    bool findNext(const QString &criterion, const QVariantList &params = {});
    bool findPrevious(const QString &criterion, const QVariantList &params = {});
    bool findLast(const QString &criterion, const QVariantList &params = {});
    bool noMatch() const;

    // Table-type only (DbError(ErrNotTableType) otherwise).
    void setIndex(const QString &indexName);
    QString index() const;
    // op is "=", ">=", ">", "<=" or "<"; keys are the leading columns of the current index.
    // On no match, noMatch() holds and there is no current record.
    bool seek(const QString &op, const QVariantList &keys);

    // Fields of the current record (or of the record being edited or added).
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when absent
    FieldType fieldType(int index) const;
    // Whether setValue may write the field: a column of the table the record set writes.
    bool fieldUpdatable(int index) const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const; // DbError(ErrItemNotFound) for an unknown field
    bool isNull(const QString &name) const;
    // Typed reads: Null reads as the empty text, 0, false or an invalid date.
    QString text(const QString &name) const;
    qint64 toInt(const QString &name) const;
    double toDouble(const QString &name) const;
    bool toBool(const QString &name) const;
    QDate toDate(const QString &name) const;
    QDateTime toDateTime(const QString &name) const;

    // Editing: setValue only between edit()/addNew() and update()/cancelUpdate().
    void addNew();
    void edit();
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    // Writes the record. After an AddNew the record that was current stays current (the new
    // one is reached through lastModified()); a Counter field holds its number from then on.
    void update();
    // After update() of a record added: whether the record holds the field's value exactly as
    // setValue was given it (a value of the field's own type, stored as bound, so that it reads
    // back the same). False for a field not given, converted or read back from the engine, and
    // after a change of an existing record.
    bool storedAsSet(int index) const;
    void cancelUpdate();
    EditMode editMode() const;
    // Deletes the current record; there is then no current record until the next move.
    void remove();
    // Called before every write (addNew, edit, update, remove); it throws to refuse the write.
    // The owner of the record set decides, at that moment, whether it may write.
    void setWriteGuard(std::function<void()> guard);

    // Internal.
    struct Private;
    explicit Recordset(std::unique_ptr<Private> d);

private:
    std::unique_ptr<Private> d;
};

} // namespace db
