#include "forms/recordcontrol.h"

#include "db/dberror.h"
#include "db/listopen.h"
#include "db/sqlquote.h"
#include "desktop/runlog.h"
#include "forms/boundfield.h"
#include "forms/form.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "forms/widgets.h"

#include <algorithm>
#include <mutex>

namespace forms {

namespace {
// The live record controls, in the order they were made.
struct LiveControls {
    std::mutex mutex;
    std::vector<RecordControl *> controls;
};
LiveControls &live()
{
    static LiveControls l;
    return l;
}
} // namespace

void RecordControl::setFirstScreen(QObject *list, std::function<int()> rows)
{
    dropFirstScreen(list);
    m_firstScreens.append({list, std::move(rows)});
}

void RecordControl::dropFirstScreen(QObject *list)
{
    m_firstScreens.removeIf([list](const FirstScreen &l) { return !l.list || l.list == list; });
}

int RecordControl::firstScreen() const
{
    int rows = 0;
    for (const FirstScreen &l : m_firstScreens) {
        if (!l.list)
            continue;
        const int wanted = l.rows();
        if (wanted <= 0)
            return 0; // a list that reads as much as the record set reads ahead
        rows = std::max(rows, wanted);
    }
    return rows;
}

RecordControl::RecordControl(QObject *parent)
    : QObject(parent)
{
    LiveControls &l = live();
    const std::lock_guard lock(l.mutex);
    l.controls.push_back(this);
}

RecordControl::~RecordControl()
{
    {
        LiveControls &l = live();
        const std::lock_guard lock(l.mutex);
        l.controls.erase(std::remove(l.controls.begin(), l.controls.end(), this), l.controls.end());
    }
    for (BoundField *field : std::as_const(m_fields))
        field->m_source = nullptr;
    m_fields.clear();
}

QList<RecordControl *> RecordControl::ofForm(const QObject *form)
{
    QList<RecordControl *> found;
    if (!form)
        return found;
    LiveControls &l = live();
    const std::lock_guard lock(l.mutex);
    for (RecordControl *control : l.controls)
        if (descendsFrom(control, form))
            found.append(control);
    return found;
}

void RecordControl::setDatabase(db::Database *database)
{
    if (m_database == database)
        return;
    m_recordset.reset();
    m_database = database;
}

void RecordControl::setRecordSource(const QString &source, const QVariantList &parameters)
{
    m_recordSource = source;
    m_parameters = parameters;
}

bool RecordControl::writeAllowed() const
{
    return windowAccess(this) >= 2;
}

namespace {
QString refusalOf(const QObject *control)
{
    const QString refusal = accessRefusal(control);
    return refusal.isEmpty() ? QStringLiteral("Accès en lecture seule : modification refusée.") : refusal;
}
} // namespace

bool RecordControl::mayWrite() const
{
    if (writeAllowed())
        return true;
    messageBox(refusalOf(this));
    return false;
}

void RecordControl::requireWrite() const
{
    if (!writeAllowed())
        throw db::DbError(db::ErrReadOnly, refusalOf(this));
}

std::unique_ptr<db::Recordset> RecordControl::open(const QString &field, const QVariant &value, bool *started)
{
    if (!m_database || !m_database->isOpen())
        throw db::DbError(db::ErrCannotOpen,
                          QStringLiteral("Aucune base de données pour %1").arg(objectName()));
    const QString source = m_recordSource.trimmed();
    const db::OpenMode mode = m_readOnly ? db::OpenMode::ReadOnly : db::OpenMode::ReadWrite;
    std::unique_ptr<db::Recordset> opened;
    if (db::isPlainName(source) && m_parameters.isEmpty()) {
        if (m_type == db::RecordsetType::Table)
            opened = m_database->openTable(source, mode);
        else
            opened = db::openList(*m_database, QStringLiteral("SELECT * FROM ") + db::checkedName(source), {},
                                  mode, firstScreen());
    } else if (started) {
        opened =
            db::openListAt(*m_database, source, m_parameters, mode, field, value, started, firstScreen());
    } else {
        opened = db::openList(*m_database, source, m_parameters, mode, firstScreen());
    }
    opened->setWriteGuard([this] {
        requireWrite();
        Q_EMIT writing();
    });
    return opened;
}

void RecordControl::opened(std::unique_ptr<db::Recordset> recordset)
{
    m_recordset = std::move(recordset);
    Q_EMIT refreshed();
    show();
    Q_EMIT reposition();
}

void RecordControl::refresh()
{
    opened(open());
}

bool RecordControl::refreshAt(const QString &field, const QVariant &value)
{
    bool started = false;
    std::unique_ptr<db::Recordset> recordset = open(field, value, &started);
    if (started)
        recordset->setHeadCounted([this](int count) { Q_EMIT rowsBeforeCounted(count); });
    opened(std::move(recordset));
    return started;
}

void RecordControl::close()
{
    if (!m_recordset)
        return;
    m_recordset.reset();
    Q_EMIT refreshed();
    show();
    Q_EMIT reposition();
}

bool RecordControl::hasRecord() const
{
    if (!m_recordset)
        return false;
    if (m_recordset->editMode() == db::EditMode::Add)
        return true;
    // A record deleted by code on the record set reads as no record (see loadField).
    return !m_recordset->bof() && !m_recordset->eof();
}

bool RecordControl::bof() const
{
    return !m_recordset || m_recordset->bof();
}

bool RecordControl::eof() const
{
    return !m_recordset || m_recordset->eof();
}

int RecordControl::absolutePosition() const
{
    return m_recordset ? m_recordset->absolutePosition() : -1;
}

db::EditMode RecordControl::editMode() const
{
    return m_recordset ? m_recordset->editMode() : db::EditMode::None;
}

bool RecordControl::isDirty() const
{
    for (const BoundField *field : m_fields)
        if (field->dataChanged() && field->writesBack() && !field->dataField().isEmpty())
            return true;
    return false;
}

QVariant RecordControl::value(const QString &field) const
{
    if (!hasRecord())
        return QVariant();
    return m_recordset->value(field);
}

// Asks the form, then writes or drops the changes; false when the form cancelled.
bool RecordControl::leaveCurrent(Action action)
{
    bool save = isDirty();
    Q_EMIT validate(&action, &save);
    if (action == Action::Cancel)
        return false;
    // A read-only window drops the changes instead of writing them.
    if (save && !writeAllowed())
        save = false;
    if (save)
        writeFields(); // also completes an addition or edit begun by code
    else if (editMode() != db::EditMode::None)
        m_recordset->cancelUpdate();
    return true;
}

void RecordControl::writeFields()
{
    db::Recordset &rs = *m_recordset;
    if (rs.editMode() == db::EditMode::None) {
        if (!isDirty())
            return;
        rs.edit();
    }
    for (BoundField *field : std::as_const(m_fields)) {
        if (!field->dataChanged() || !field->writesBack() || field->dataField().isEmpty())
            continue;
        const int index = rs.fieldIndex(field->dataField());
        if (index < 0)
            throw db::DbError(
                db::ErrItemNotFound,
                QStringLiteral("Élément non trouvé dans cette collection : %1").arg(field->dataField()));
        // A text keeps no control character but tab and line breaks.
        rs.setValue(index, storedValue(field->fieldValue(rs.fieldType(index))));
    }
    const bool added = rs.editMode() == db::EditMode::Add;
    rs.update();
    for (BoundField *field : std::as_const(m_fields))
        field->setDataChanged(false);
    if (added) {
        try {
            rs.setBookmark(rs.lastModified());
        } catch (const db::DbError &) {
            // The new record is not part of this record set: the previous one stays current.
        }
    }
    Q_EMIT recordsChanged();
}

void RecordControl::loadField(BoundField *field, bool current)
{
    QVariant value;
    db::FieldType type = db::FieldType::Text;
    if (current && !field->dataField().isEmpty()) {
        const int index = m_recordset->fieldIndex(field->dataField());
        if (index >= 0) {
            type = m_recordset->fieldType(index);
            try {
                value = m_recordset->value(index);
            } catch (const db::DbError &) {
                value = QVariant(); // no current record after all
            }
        }
    }
    field->load(value, type);
}

void RecordControl::show()
{
    const bool current = hasRecord();
    for (BoundField *field : std::as_const(m_fields))
        loadField(field, current);
}

void RecordControl::updateControls()
{
    show();
}

bool RecordControl::moveBy(Action action)
{
    if (!m_recordset)
        return false;
    if (!leaveCurrent(action))
        return false;
    db::Recordset &rs = *m_recordset;
    if (rs.bof() && rs.eof())
        return false; // no record to go to
    bool moved = true;
    switch (action) {
    case Action::MoveFirst:
        rs.moveFirst();
        moved = !rs.eof();
        break;
    case Action::MoveLast:
        rs.moveLast();
        moved = !rs.eof();
        break;
    case Action::MoveNext:
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast(); // stays on the last record
            moved = false;
        }
        break;
    case Action::MovePrevious:
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            moved = false;
        }
        break;
    default:
        break;
    }
    show();
    Q_EMIT reposition();
    return moved;
}

bool RecordControl::moveFirst()
{
    return moveBy(Action::MoveFirst);
}
bool RecordControl::moveLast()
{
    return moveBy(Action::MoveLast);
}
bool RecordControl::moveNext()
{
    return moveBy(Action::MoveNext);
}
bool RecordControl::movePrevious()
{
    return moveBy(Action::MovePrevious);
}

bool RecordControl::moveTo(int position)
{
    if (!m_recordset || position < 0)
        return false;
    if (position == absolutePosition() && editMode() == db::EditMode::None)
        return true;
    if (!leaveCurrent(Action::Bookmark))
        return false;
    m_recordset->setAbsolutePosition(position);
    show();
    Q_EMIT reposition();
    return true;
}

db::Bookmark RecordControl::bookmark() const
{
    return m_recordset ? m_recordset->bookmark() : db::Bookmark();
}

bool RecordControl::setBookmark(const db::Bookmark &bookmark)
{
    if (!m_recordset)
        return false;
    if (!leaveCurrent(Action::Bookmark))
        return false;
    m_recordset->setBookmark(bookmark);
    show();
    Q_EMIT reposition();
    return true;
}

bool RecordControl::addNew()
{
    if (!m_recordset || !mayWrite())
        return false;
    if (!leaveCurrent(Action::AddNew))
        return false;
    m_recordset->addNew();
    show();
    Q_EMIT reposition();
    return true;
}

bool RecordControl::update()
{
    if (!m_recordset || !mayWrite())
        return false;
    Action action = Action::Update;
    bool save = true;
    Q_EMIT validate(&action, &save);
    if (action == Action::Cancel)
        return false;
    if (save)
        writeFields();
    show();
    Q_EMIT reposition();
    return true;
}

void RecordControl::cancelUpdate()
{
    if (m_recordset && m_recordset->editMode() != db::EditMode::None)
        m_recordset->cancelUpdate();
    show();
    Q_EMIT reposition();
}

bool RecordControl::remove()
{
    if (!m_recordset || !mayWrite())
        return false;
    Action action = Action::Delete;
    bool save = false;
    Q_EMIT validate(&action, &save);
    if (action == Action::Cancel)
        return false;
    db::Recordset &rs = *m_recordset;
    if (rs.editMode() == db::EditMode::Add) {
        // Deleting a record not yet written is dropping it.
        rs.cancelUpdate();
        show();
        Q_EMIT reposition();
        return true;
    }
    if (rs.editMode() == db::EditMode::Edit)
        rs.cancelUpdate();
    if (!hasRecord())
        return false;
    rs.remove();
    rs.moveNext();
    if (rs.eof())
        rs.moveLast();
    Q_EMIT recordsChanged();
    show();
    Q_EMIT reposition();
    return true;
}

bool RecordControl::readRows(int from, int count, const QList<int> &fieldIndexes,
                             std::vector<QVariantList> *out, bool *atEnd)
{
    *atEnd = true;
    if (!m_recordset || m_recordset->editMode() != db::EditMode::None)
        return false;
    db::Recordset &rs = *m_recordset;
    const int position = rs.absolutePosition();
    const bool wasBof = rs.bof();
    const bool wasEof = rs.eof();
    try {
        // Positions of a list opened at a key count from its row until those before are counted.
        if (from == 0 && !rs.headPending()) {
            rs.moveFirst();
        } else if (from == 0) {
            rs.setAbsolutePosition(0);
        } else {
            rs.setAbsolutePosition(from - 1);
            rs.moveNext();
        }
        int read = 0;
        while (!rs.eof() && read < count) {
            QVariantList row;
            row.reserve(fieldIndexes.size());
            for (int index : fieldIndexes)
                row.append(rs.value(index));
            out->push_back(std::move(row));
            ++read;
            rs.moveNext();
        }
        *atEnd = rs.eof();
    } catch (const db::DbError &) {
        *atEnd = true; // fewer rows than thought: what was read stands
    }
    // Back where the record set was.
    try {
        if (position >= 0) {
            rs.setAbsolutePosition(position);
        } else if (wasEof && !wasBof) {
            rs.moveLast();
            if (!rs.eof())
                rs.moveNext();
        } else {
            rs.moveFirst();
            if (wasBof && !rs.eof())
                rs.movePrevious();
        }
    } catch (const db::DbError &e) {
        // What was read stands; the record set is left where the failure left it.
        desktop::RunLog::appendError(e.number(), e.description());
    }
    return true;
}

void RecordControl::attach(BoundField *field)
{
    if (m_fields.contains(field))
        return;
    m_fields.append(field);
    loadField(field, hasRecord());
}

void RecordControl::detach(BoundField *field)
{
    m_fields.removeAll(field);
}

} // namespace forms
