#pragma once

#include "db/recordset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace forms {

class BoundField;

// A record control: a database, a record source and a current record, with the fields bound to
// it showing that record.
//
// The record source is a table name or an SQL query with its bound parameters ('?'); it takes
// effect at the next refresh(). Values never go into the text.
// Moving, adding and deleting go through the control so that the bound fields follow: before
// the current record is left or written, validate() lets the form cancel the action or drop the
// changes; by default the changed bound fields are written before the record is left.
// After every change of the current record reposition() is emitted. Moving past the last or
// before the first record stays on it.
//
// Failures of the record set (DbError) go to the caller; the changes stay in the fields.
//
// Every write asks the access level of the control's window (forms::windowAccess) when it
// happens: below 2, adding, writing and deleting are refused with the window's refusal message,
// changes are dropped when the record is left, and the record set itself refuses edit(),
// addNew(), update() and remove() by code (DbError ErrReadOnly).
class RecordControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ databaseName WRITE setDatabaseName)
    Q_PROPERTY(QString RecordSource READ recordSource WRITE setRecordSource)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)

public:
    // What is about to happen to the current record; validate() may set it to Cancel.
    enum class Action {
        Cancel,
        MoveFirst,
        MovePrevious,
        MoveNext,
        MoveLast,
        AddNew,
        Update,
        Delete,
        Bookmark,
        Refresh,
        Close
    };
    Q_ENUM(Action)

    explicit RecordControl(QObject *parent = nullptr);
    ~RecordControl() override;

    // The record controls of a form at any depth, as findChildren finds them but from the list
    // of the live ones (a form's walk of every object was a tenth of a list window's load).
    static QList<RecordControl *> ofForm(const QObject *form);

    // The database the record source is read from; not owned.
    void setDatabase(db::Database *database);
    db::Database *database() const { return m_database; }
    // The name the form code gives the database (the module database's folder and file).
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }

    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString &source) { setRecordSource(source, {}); }
    void setRecordSource(const QString &source, const QVariantList &parameters);
    // The values bound to the '?' of the record source, in order.
    QVariantList recordSourceParameters() const { return m_parameters; }
    // A table name opens a table-type record set when this is Table, a dynaset otherwise.
    db::RecordsetType recordsetType() const { return m_type; }
    void setRecordsetType(db::RecordsetType type) { m_type = type; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Reads the record source again and shows its first record. Pending changes are dropped.
    void refresh();
    // Reads the record source again from its first record whose `field` is `value` or after it,
    // without counting the records before it (db::Recordset::startAt: a query in a total order
    // led by `field`). False when it could not: the first record is then current, as after
    // refresh(). Positions count from the record found until the records before it are counted;
    // rowsBeforeCounted() then tells how many there are.
    bool refreshAt(const QString &field, const QVariant &value);
    // Closes the record set; the bound fields show nothing.
    void close();

    // The record set, nullptr before the first refresh. Code may work on it directly; then
    // updateControls() shows its current record in the fields again.
    db::Recordset *recordset() const { return m_recordset.get(); }

    // True when the action took place (not cancelled, a record to go to).
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // To the record at a zero-based position.
    bool moveTo(int position);
    bool setBookmark(const db::Bookmark &bookmark);
    db::Bookmark bookmark() const;

    bool hasRecord() const;
    bool bof() const;
    bool eof() const;
    int absolutePosition() const;

    // A new record in the fields; written by update().
    bool addNew();
    // Writes the changed fields into the current (or new) record. After an addition the new
    // record becomes current.
    bool update();
    // Drops the changes of the fields and a pending addition; shows the current record again.
    void cancelUpdate();
    // Deletes the current record and shows the next one (the last one at the end).
    bool remove();
    db::EditMode editMode() const;

    // Whether the window lets this control write now (see the class comment).
    bool writeAllowed() const;

    // Whether a bound field holds a change.
    bool isDirty() const;
    // Shows the current record in every bound field again; their changes are dropped.
    void updateControls();
    // A field of the current record; Null without one.
    QVariant value(const QString &field) const;

    QList<BoundField *> boundFields() const { return m_fields; }

    // The rows a list bound here shows at once, asked at each opening of the record set so that
    // its first reading takes those and the row after them, no more (0 from `rows`: the record
    // set's usual read-ahead). One function per list; the widest list counts.
    void setFirstScreen(QObject *list, std::function<int()> rows);
    void dropFirstScreen(QObject *list);

    // Reads `count` rows from the zero-based position `from` into `out` (the values of the fields
    // at `fieldIndexes`), without moving the current record and without any signal. Returns
    // false, reading nothing, while a record is being edited or added. `atEnd` tells whether the
    // last row was reached.
    bool readRows(int from, int count, const QList<int> &fieldIndexes, std::vector<QVariantList> *out,
                  bool *atEnd);

    // Called by the bound fields themselves.
    void attach(BoundField *field);
    void detach(BoundField *field);

Q_SIGNALS:
    // Before the current record is left, written or deleted. `save` says whether the changes of
    // the fields are to be written; setting `*action` to Action::Cancel stops the action.
    void validate(forms::RecordControl::Action *action, bool *save);
    // The current record changed (moved, added, written, deleted, refreshed).
    void reposition();
    // A new set of records was read (refresh, close).
    void refreshed();
    // A record was written or deleted through this control.
    void recordsChanged();
    // The records before those read from refreshAt's key were counted: `count` of them come
    // first, and every position moved by as many.
    void rowsBeforeCounted(int count);
    // The record set is about to be written (edit, addition, update, deletion), through this
    // control or by code on the record set itself.
    void writing();

private:
    // The record source opened, at the key `field`, `value` when `started` is given (see refreshAt).
    std::unique_ptr<db::Recordset> open(const QString &field = {}, const QVariant &value = {},
                                        bool *started = nullptr);
    void opened(std::unique_ptr<db::Recordset> recordset);
    bool leaveCurrent(Action action);
    // False, with the refusal message, when the window does not let the control write.
    bool mayWrite() const;
    // Throws DbError(ErrReadOnly) when the window does not let the control write.
    void requireWrite() const;
    void writeFields();
    void show();
    void loadField(BoundField *field, bool current);
    bool moveBy(Action action);
    // The rows the first reading takes for the lists bound here; 0 for the usual read-ahead.
    int firstScreen() const;

    db::Database *m_database = nullptr;
    QString m_databaseName;
    QString m_recordSource;
    QVariantList m_parameters;
    db::RecordsetType m_type = db::RecordsetType::Dynaset;
    bool m_readOnly = false;
    std::unique_ptr<db::Recordset> m_recordset;
    QList<BoundField *> m_fields;
    struct FirstScreen {
        QPointer<QObject> list;
        std::function<int()> rows;
    };
    QList<FirstScreen> m_firstScreens;
};

} // namespace forms
