#pragma once

#include "db/criterion_p.h"
#include "db/database_p.h"
#include "db/recordset.h"
#include "db/sqlitecursor_p.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <optional>
#include <vector>

namespace db {

namespace detail {

[[noreturn]] inline void noCurrentRecord()
{
    throw DbError(ErrNoCurrentRecord, QStringLiteral("No current record"));
}

inline bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

std::unique_ptr<Recordset> openTableRecordset(Database &database, const QString &table, OpenMode mode);
// Where a dynaset opens instead of its first row (see Recordset::startAt).
struct StartKey {
    QString field;
    QVariant value;
    bool started = false;
};
// `firstRows`: the rows of its first reading (0: Dynaset::FirstChunk), see openList.
std::unique_ptr<Recordset> openDynaset(Database &database, const QString &sql, const QVariantList &params,
                                       OpenMode mode, StartKey *at = nullptr, int firstRows = 0);
// The query as a dynaset runs it: on PostgreSQL its outer order puts nulls where SQLite does.
QString listSql(Database &database, const QString &sql);
struct Dynaset;
// Sets the dynaset's positionSql and windowSql when its order allows finding in the engine.
void prepareEngineFind(TableDefs &defs, Dynaset &dynaset);

} // namespace detail

// What both kinds of record set share: the fields, the table written to and the edit buffer.
// A row holds the visible fields, then hidden key columns the query did not select.
struct Recordset::Private : detail::RecordsetLink {
    struct Field {
        QString name;
        FieldType type = FieldType::Memo;
        int tableColumn = -1; // index in `table.columns`, rowIdColumn() for the row id, -1 for none
        bool typed = true;    // false: typed by what the driver says
    };

    ~Private() override;

    Database::Private *db = nullptr;
    RecordsetType type = RecordsetType::Table;
    bool writable = false;
    QList<Field> fields;
    int visibleCount = 0;
    QHash<QString, int> byName;  // lower-case field name -> index
    QHash<QString, int> byExact; // each field's name as spelt -> the index byName gives it

    // The table written to; a table without primary key is keyed by the engine's row id.
    TableDef table;
    QString rowIdExpr;
    QList<int> keyColumns;   // table columns (or rowIdColumn()) of the key
    QList<int> keyPositions; // where they are in a row

    EditMode editMode = EditMode::None;
    QVariantList buffer;
    QList<bool> changed;
    // Per field: setValue was given a value its field keeps as it stands; after the insert of a
    // record added, whether the record holds that value (see Recordset::storedAsSet).
    QList<bool> asSet;
    QVariantList original;
    Bookmark lastModified;
    bool noMatch = false;
    bool bofFlag = true;
    bool eofFlag = true;
    std::unique_ptr<detail::Criterion> criterion;
    std::function<void()> writeGuard;

    Database::Private *requireDb() const;
    void registerWith(Database::Private *database);
    void databaseClosing() override;
    void finishReading() override {}
    void indexFields();
    int fieldIndex(const QString &name) const;
    int rowIdColumn() const { return int(table.columns.size()); }
    QString columnSql(int tableColumn) const;
    // The table's name as it goes into SQL text; made once, as the columns' names.
    QString tableSql() const;
    mutable QStringList columnIdents;
    mutable QString tableIdent;
    // The insert statements' texts, by the columns given a value ('1' for each, in table order):
    // with what they read back, and without (the row added completed here on SQLite).
    QHash<QByteArray, QString> insertTexts;
    QHash<QByteArray, QString> localInsertTexts;
    struct InsertScratch {
        QVariantList params;
        QByteArray set;
        QList<int> givenAt;
    } insertScratch; // see insertRow
    // What an insert asks of each table column whatever the row, made at the first insert: the
    // fields showing it, whether it is of the key, and the value a column not given takes in the
    // row added when the definition tells it (see givenByDefault).
    struct InsertColumn {
        int field = -1;          // the first visible field of the column, -1 for none
        bool moreFields = false; // shown by more than one field
        bool key = false;
        std::optional<QVariant> byDefault;
    };
    std::vector<InsertColumn> insertColumns;
    QVariantList addedDefaults; // a row added's fields before any is set (see Recordset::addNew)
    const std::vector<InsertColumn> &insertPlan();
    // The insert of the columns `set` marks given, without what it reads back.
    QString insertSql(const QByteArray &set) const;
    QVariantList keyOf(const QVariantList &row) const;
    QString keyWhere(const QVariantList &key, QVariantList *params) const;
    // Every column of the table (and the row id), as a query reads a whole row; made once.
    QString returningSql() const;
    mutable QString returningText;
    QVariantList readTableRow(const QSqlQuery &query, int first = 0) const;
    QVariantList readTableRow(const detail::SqliteCursor &query) const;
    // Sets the table columns `columns` of `row` from the first values of `query`'s row.
    void readBack(const QSqlQuery &query, const QList<int> &columns, QVariantList *row) const;
    void readBack(const detail::SqliteCursor &query, const QList<int> &columns, QVariantList *row) const;
    // Runs a row write ending in RETURNING and reads the row it gives: the whole table row, or
    // (`back` not empty) its columns `back` into a copy of `*base`. False when it gave no row.
    bool writeReturning(const QString &sql, const QVariantList &params, const QList<int> &back,
                        const QVariantList &base, QVariantList *row);
    QVariantList layoutRow(const QVariantList &tableRow, const QVariantList *previous) const;
    detail::Criterion &criterionFor(const QString &text, const QVariantList &params);

    void requireWritable() const;
    void beginEdit(EditMode mode, const QVariantList &row);
    QVariantList insertRow();
    QVariantList updateRow();
    void deleteRow(const QVariantList &key);

    // Makes a position left pending (a table's first row) current; the record set's own
    // readers and moves call it before they use the position.
    virtual void settle() {}
    // The current row, or null without one.
    virtual const QVariantList *currentRow() = 0;
    virtual void close() = 0;
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual int recordCount() = 0;
    virtual int countRecords() { return recordCount(); }
    virtual bool isEmpty() = 0;
    virtual bool allRead() const { return true; }
    virtual int absolutePosition() = 0;
    virtual void setAbsolutePosition(int position) = 0;
    virtual Bookmark bookmark() const = 0;
    virtual void setBookmark(const Bookmark &bookmark) = 0;
    virtual void requery() = 0;
    // Find from the current position (or an end) in one direction; true when a row matched
    // and became current.
    enum class FindFrom { Start, End, AfterCurrent, BeforeCurrent };
    virtual bool find(detail::Criterion &criterion, FindFrom from) = 0;
    virtual void edit() = 0;
    virtual void inserted(const QVariantList &tableRow) = 0;
    virtual void updated(const QVariantList &tableRow) = 0;
    virtual void removed() = 0;
    // See Recordset::queryGives; false for a table-type record set.
    virtual bool queryGives(const QList<Bookmark> &) { return false; }
    // Whether an added row is wanted whole (a dynaset shows it) or only its key, which is then
    // all that the insert reads back (the other columns of the row given are left Null).
    virtual bool wantsInsertedRow() const { return true; }
    // Before an addition, an edit or a deletion.
    virtual void beforeWrite() {}
    // A list opened at a key (see Recordset::startAt); a table never is.
    virtual bool startAt(const QString &, const QVariant &) { return false; }
    virtual bool headPending() const { return false; }
    virtual int countBefore() { return 0; }
    std::function<void(int)> headCounted;
    // The table row the edit started from, when it was read under a row lock still held: the
    // update then reads back only the columns it sets and the key, and the rest is this row.
    virtual const QVariantList *lockedRow() const { return nullptr; }
};

namespace detail {

// Table-type: every positioning is a query in index order, from the key of the current row.
struct TableCursor final : Recordset::Private {
    enum class Pos { Row, Bof, Eof, Deleted };

    QString indexName = QStringLiteral("PrimaryKey");
    int indexColumnCount = 0; // columns of the index itself
    QList<int> orderColumns;  // the index's columns, then the key's as tie-breaker
    QList<bool> orderNullable;
    Pos pos = Pos::Eof;
    QVariantList row;
    QVariantList orderKey; // the current (or deleted) row's values of orderColumns
    // Opened or given its index, the table's first row is read only when the position is first
    // used (a window opens tables it seeks in later; each read was a statement at its load).
    bool firstPending = false;

    void setIndex(const QString &name);
    bool seek(const QString &op, const QVariantList &keys);

    QString selectSql() const;
    QString orderSql(bool descending) const;
    struct Range {
        QString where;
        QVariantList params;
    };
    // The rows before or after `values` (op "<", "<=", ">", ">=") or equal to them ("=") on the
    // first `count` order columns, as conditions whose rows follow one another in the order of
    // the scan, each an index range.
    QList<Range> ranges(int count, const QVariantList &values, const QString &op) const;
    std::vector<QVariantList> fetch(const QString &where, const QVariantList &params, bool descending,
                                    int limit, int offset = 0);
    std::vector<QVariantList> fetch(const QList<Range> &ranges, bool descending, int limit);
    int count(const QString &where, const QVariantList &params);
    QVariantList orderKeyOf(const QVariantList &r) const;
    void place(const QVariantList &r);
    void noRow(bool atEnd);
    bool step(bool forward); // from the current position; false at an end

    void settle() override;
    const QVariantList *currentRow() override
    {
        settle();
        return pos == Pos::Row ? &row : nullptr;
    }
    void close() override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    int recordCount() override;
    bool isEmpty() override;
    int absolutePosition() override;
    void setAbsolutePosition(int position) override;
    Bookmark bookmark() const override;
    void setBookmark(const Bookmark &bookmark) override;
    void requery() override;
    bool find(Criterion &criterion, FindFrom from) override;
    void edit() override;
    void inserted(const QVariantList &tableRow) override;
    void updated(const QVariantList &tableRow) override;
    bool wantsInsertedRow() const override { return false; }
    const QVariantList *lockedRow() const override;
    // The edit's row was read with its lock (PostgreSQL), in the database's lock period
    // `lockedIn` (see Database::Private::lockPeriod).
    bool lockedEdit = false;
    quint64 lockedIn = 0;
    void removed() override;
};

// Dynaset: the query's rows, fetched as the record set moves forward and kept.
struct Dynaset final : Recordset::Private {
    enum class Pos { Row, Bof, Eof, Deleted };
    // A row's bookmark is its place in `rows`; one added while rows were still being fetched is
    // numbered -1, -2... until it takes its place after the last fetched row.
    // A row found in the engine may be known before the rows ahead of it are read: the rows in
    // between stand as unread places (not `loaded`) until they are needed.
    struct Row {
        QVariantList values;
        int id = 0;
        bool deleted = false;
        bool loaded = true;
        bool gone = false; // a place whose row a resumed reading did not find (deleted, nulls)
    };

    QString sql; // as run, hidden key columns included
    QVariantList params;
    // The rows of the query's first reading, a list's first screen and the row that tells whether
    // more follow: those the list asked for, FirstChunk else.
    static constexpr size_t FirstChunk = 65;
    size_t firstChunk = FirstChunk;
    QList<int> resultColumns; // result column of each field
    // The query being read: through the sqlite3 C API on SQLite, through the Qt driver else.
    // On PostgreSQL the query is a cursor of the server (`serverCursor`), `cursor` the page of
    // its rows fetched last; without one (a statement no cursor takes), the whole result.
    std::unique_ptr<SqliteCursor> raw;
    std::optional<QSqlQuery> cursor;
    QString serverCursor;
    bool lastPage = false; // the page in `cursor` holds the cursor's last rows
    bool complete = false;
    std::optional<DbError> fetchError;
    std::vector<Row> rows;
    std::vector<Row> added; // added while rows were still being fetched: they come last
    QSet<QString> addedKeys;
    QList<int> addedPlaces; // where each of `added` went
    qint64 generation = 0;  // bookmarks of an earlier run of the query are not valid
    int deletedCount = 0;
    Pos pos = Pos::Eof;
    int index = -1;
    std::unique_ptr<QObject> idleContext;
    size_t cursorAt = 0;      // rows the cursor has read
    bool cursorMoved = false; // PostgreSQL: moved to read a row ahead of cursorAt
    bool touched = false;     // a row was added, changed or deleted since the query ran
    bool windowEnd = false;   // no row lies beyond `rows`
    // Opened at a key (startAt): the rows before the first one read are not counted yet, and
    // `rows` (places, positions, bookmarks) starts at that row. Once counted (countBefore), they
    // stand as the first `headEnd` places, unread until needed (loadHead); the bookmarks given
    // before then are moved by `headShift` places.
    bool headPending_ = false;
    size_t headEnd = 0;
    int headShift = 0;
    // Finding in the engine: the query with each row's number ("... WHERE " follows), and on
    // SQLite the query read from a place (LIMIT ? OFFSET ? follow). Empty when the order of
    // the rows is not one the engine gives again (no ORDER BY on a unique key).
    QString positionSql;
    QString windowSql;
    // Finding by counting, cheaper than numbering every row: the query with its order columns
    // as vsk_o0, vsk_o1... (to read from), and the field and direction of each. The engine gives
    // the first match's order values, then counts the rows before them. Empty when a column of
    // the order is no field, or of a type (dates, numbers with decimals) whose order a bound
    // value might not share.
    struct OrderTerm {
        int field;
        bool descending;
        bool nullable = true; // the column may hold Null
    };
    QString orderSource;
    QList<OrderTerm> orderTerms;
    QStringList orderExprs; // each order column as the query names it (table.column)
    // The query without its order, split where a condition goes first in its WHERE: the text
    // before the WHERE (the order columns added as in orderSource), the WHERE's own condition
    // (empty without one) and how many parameters come before it. countHead: the same head
    // for a count, without the joined table when nothing needs it.
    QString boundHead, boundWhere, countHead;
    int paramsBeforeWhere = 0;
    // The query as a source (`FROM` it) holding only the rows that meet `condition`, a condition
    // of orderExprs whose parameters are `conditionParams`; `*all` receives every parameter.
    QString boundSource(const QString &condition, const QVariantList &conditionParams, QVariantList *all,
                        bool count = false) const;
    bool enginePrepared = false; // the above made (at the first find)
    // A reading paused at a write of the connection (pauseReading): the query was let go, and the
    // rows not read yet are read later from the tables as they then stand, from the order values
    // of the last row read. Rows read already about a place found split that reading into
    // segments, each ending before the next of them, so that every row keeps its place.
    bool paused = false;
    static constexpr size_t NoEnd = size_t(-1);
    size_t segmentEnd = NoEnd; // the resumed reader's rows end before this place
    size_t readerBase = 0;     // PostgreSQL, a whole result: the place of its first row
    // Opens the reader of the rows from cursorAt on; false when the reading cannot resume.
    bool resumeReading();
    QVariantList orderValuesOf(const Row &row) const;
    void prepareFind();

    void start(); // runs the query
    bool reading() const { return raw || cursor; }
    // PostgreSQL: the cursor's next `count` rows, after it has read `cursorAt` when moved.
    void fetchPage(size_t count);
    // Ends the reading of the query, its server cursor closed unless the connection goes.
    void dropReader(bool closing = false);
    // The result columns' names and value types, as the Qt driver's record has them.
    struct ResultColumn {
        QString name;
        int metaType = 0;
    };
    QList<ResultColumn> resultShape() const;
    void fetchOne();
    Row readRow(const QSqlQuery &query) const;
    Row readRow(const SqliteCursor &query) const;
    // The row at `i` (an unread place within `rows`) read, with rows about it.
    void load(size_t i);
    void loadWindow(size_t from, size_t count);
    const QVariantList &valuesAt(size_t i);
    // Find through the engine's own query; false when it cannot say (the caller then searches
    // the rows), else `*found` tells the outcome.
    bool findInEngine(Criterion &criterion, FindFrom from, bool *found);
    // The same by counting (see orderSource): `all` holds the query's parameters and those of
    // `condition`; `bound`, the row the match must follow (or precede, backwards), -1 for none.
    bool findByCount(Criterion &criterion, const QString &condition, QVariantList all, bool backwards,
                     int bound, bool *found);
    // The rows before (or after) `key` in the order of the query, as a condition on orderSource;
    // inclusive, the key's own row as well.
    QString keyCondition(const QVariantList &key, bool before, QVariantList *params,
                         bool inclusive = false) const;
    // The same on the order columns themselves (orderExprs), for boundSource.
    QString keyBound(const QVariantList &key, bool before, QVariantList *params,
                     bool inclusive = false) const;
    // The place `at` found by the engine, made current when its row is the one expected.
    bool placeFound(Criterion &criterion, qint64 at, const QVariantList *key);
    // SQLite: the rows about the place `at`, whose order values are `key`, read from the key
    // (reading from a place steps through every row before it).
    void loadAround(size_t at, const QVariantList &key);
    // SQLite: each row of a query on the connection, read as the record set's rows.
    void readRows(const QString &sql, const QVariantList &all, const std::function<void(Row)> &each);
    // Each row of a query on the connection (either engine), read as the record set's rows.
    void eachRow(const QString &sql, const QVariantList &all, const std::function<void(Row)> &each);
    // The order of the query (or its reverse) on orderSource's columns, for ORDER BY.
    QString orderOnSource(bool reversed) const;
    // The unread place `i` among the first headEnd, read with the places about it from the nearest
    // row read before it (or the first row) or after it.
    void loadHead(size_t i);
    bool startAt(const QString &field, const QVariant &value) override;
    bool queryGives(const QList<Bookmark> &rows) override;
    // The place in `rows` of a bookmark of this run, -1 when it names none.
    int placeOf(const Bookmark &bookmark);
    bool headPending() const override { return headPending_; }
    int countBefore() override;
    void beforeWrite() override { countBefore(); }
    void fetchUntil(size_t count);
    void fetchAll();
    void finishCursor();
    void scheduleIdleFetch();
    void append(Row row);
    QString keyText(const QVariantList &key) const;
    int nextLive(int from);
    int prevLive(int from);
    void place(int i);
    bool anyLive();

    ~Dynaset() override;
    void finishReading() override;
    void pauseReading() override;
    void databaseClosing() override;
    const QVariantList *currentRow() override
    {
        return pos == Pos::Row ? &rows[size_t(index)].values : nullptr;
    }
    void close() override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    int recordCount() override;
    int countRecords() override;
    bool isEmpty() override { return !anyLive(); }
    bool allRead() const override { return complete && !headPending_; }
    int absolutePosition() override;
    void setAbsolutePosition(int position) override;
    Bookmark bookmark() const override;
    void setBookmark(const Bookmark &bookmark) override;
    void requery() override;
    bool find(Criterion &criterion, FindFrom from) override;
    void edit() override;
    void inserted(const QVariantList &tableRow) override;
    void updated(const QVariantList &tableRow) override;
    void removed() override;

    // What each write in a transaction did to the rows kept, undone if its level rolls back: a
    // row added (at `at` in `rows`, or of `added` while the query is still read), changed (its
    // values before in `values`) or deleted.
    struct Undo {
        enum class Kind { Added, AddedLate, Changed, Removed } kind;
        int level; // the transaction level it was written in
        size_t at;
        QVariantList values;
    };
    std::vector<Undo> undo;
    void keepUndo(Undo::Kind kind, size_t at, QVariantList values = {});
    void levelEnded(int level, bool committed) override;
};

} // namespace detail

} // namespace db
