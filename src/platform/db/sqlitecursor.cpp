#include "db/sqlitecursor_p.h"

#include "db/engine_p.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringEncoder>
#include <sqlite3.h>

namespace db::detail {

namespace {

// The Qt driver's value type of a column declared with `declared`.
int metaTypeOfDeclared(const char *declared)
{
    const QString t = QString::fromUtf8(declared).toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int"))
        return QMetaType::Int;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
        t.startsWith(QLatin1String("numeric")))
        return QMetaType::Double;
    if (t == QLatin1String("blob"))
        return QMetaType::QByteArray;
    if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
        return QMetaType::Bool;
    return QMetaType::QString;
}

// The same for a column of no declared type, from the storage class of its first value.
int metaTypeOfStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return QMetaType::Int;
    case SQLITE_FLOAT:
        return QMetaType::Double;
    case SQLITE_BLOB:
        return QMetaType::QByteArray;
    case SQLITE_TEXT:
        return QMetaType::QString;
    default:
        return QMetaType::UnknownType;
    }
}

// Texts and blobs are bound without the engine's copy: their bytes are kept in `kept` until
// the statement is bound again. A text is written into a buffer of `kept` from a former binding
// (`used` of them taken so far), so that a statement run row after row allocates none.
int bind(sqlite3_stmt *stmt, int at, const QVariant &value, QList<QByteArray> &kept, qsizetype &used)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, at);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A null array is Null, as the Qt driver binds it.
        if (bytes.isNull())
            return sqlite3_bind_null(stmt, at);
        QByteArray &slot = used < kept.size() ? kept[used] : kept.emplace_back();
        ++used;
        slot = bytes;
        return sqlite3_bind_blob64(stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, at, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, at, value.toDouble());
    default: {
        // In the file's own encoding, so the engine has nothing to translate as it compares.
        const QString converted = value.typeId() == QMetaType::QString ? QString() : value.toString();
        const QString &string =
            value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : converted;
        QByteArray &text = used < kept.size() ? kept[used] : kept.emplace_back();
        ++used;
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        text.resize(utf8.requiredSpace(string.size()));
        text.truncate(utf8.appendToBuffer(text.data(), string) - text.constData());
        return sqlite3_bind_text64(stmt, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    }
}

QString tr(const char *text)
{
    return QCoreApplication::translate("QSQLiteResult", text);
}

} // namespace

sqlite3 *SqliteCursor::handleOf(const QSqlDatabase &connection)
{
    const QSqlDriver *driver = connection.driver();
    if (!driver)
        return nullptr;
    const QVariant v = driver->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

StatementPool::~StatementPool()
{
    clear();
}

sqlite3_stmt *StatementPool::take(const QString &sql)
{
    auto it = m_idle.find(sql);
    if (it == m_idle.end())
        return nullptr;
    sqlite3_stmt *stmt = it.value();
    m_idle.erase(it);
    return stmt;
}

void StatementPool::give(const QString &sql, sqlite3_stmt *stmt)
{
    // A few of each text (lists open side by side), and a bound on them all.
    constexpr int PerText = 4, All = 128;
    if (m_closed || m_idle.size() >= All || m_idle.count(sql) >= PerText) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_idle.insert(sql, stmt);
}

void StatementPool::clear(bool closing)
{
    for (sqlite3_stmt *stmt : std::as_const(m_idle))
        sqlite3_finalize(stmt);
    m_idle.clear();
    m_closed = m_closed || closing;
}

SqliteCursor::SqliteCursor(sqlite3 *handle, std::shared_ptr<StatementPool> pool)
    : m_handle(handle)
    , m_pool(std::move(pool))
{
}

SqliteCursor::~SqliteCursor()
{
    release();
}

void SqliteCursor::release()
{
    if (!m_stmt)
        return;
    if (m_pool)
        m_pool->give(m_sql, m_stmt);
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

QSqlError SqliteCursor::error(const QString &what) const
{
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(m_handle)));
}

bool SqliteCursor::exec(const QString &sql, const QVariantList &params, QSqlError *failure)
{
    m_pending = false;
    m_hadRow = false;
    if (!m_handle) {
        *failure = QSqlError(tr("Unable to execute statement"), tr("No query"), QSqlError::ConnectionError);
        return false;
    }
    if (m_stmt && sql != m_sql)
        release();
    if (!m_stmt && m_pool) {
        m_stmt = m_pool->take(sql);
        if (m_stmt)
            m_sql = sql;
    }
    if (!m_stmt) {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK) {
            *failure = error(tr("Unable to execute statement"));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return false;
        }
        if (tail && !QByteArray(tail).trimmed().isEmpty()) {
            *failure = QSqlError(tr("Unable to execute multiple statements at a time"), QString(),
                                 QSqlError::StatementError);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return false;
        }
        if (!m_stmt) { // nothing but spaces or comments
            *failure =
                QSqlError(tr("Unable to execute statement"), tr("No query"), QSqlError::StatementError);
            return false;
        }
        m_sql = sql;
    } else {
        sqlite3_reset(m_stmt);
    }
    if (sqlite3_bind_parameter_count(m_stmt) != params.size()) {
        *failure = QSqlError(tr("Parameter count mismatch"), QString(), QSqlError::StatementError);
        return false;
    }
    // Every parameter is bound again below, so no former value's bytes stay in use.
    qsizetype used = 0;
    for (int i = 0; i < params.size(); ++i) {
        // A text, a whole number or a double is its own parameter: bound as it stands.
        const QVariant &value = params.at(i);
        const int id = value.typeId();
        const bool asItStands =
            id == QMetaType::Double || id == QMetaType::LongLong ||
            (id == QMetaType::QString && !static_cast<const QString *>(value.constData())->isNull());
        const int bound = asItStands ? bind(m_stmt, i + 1, value, m_bound, used)
                                     : bind(m_stmt, i + 1, toParam(Engine::SQLite, value), m_bound, used);
        if (bound != SQLITE_OK) {
            *failure = error(tr("Unable to bind parameters"));
            sqlite3_clear_bindings(m_stmt); // nor of those not bound again
            return false;
        }
    }
    const int res = sqlite3_step(m_stmt);
    if (res == SQLITE_ROW) {
        m_pending = true;
        m_hadRow = true;
        const int n = sqlite3_column_count(m_stmt);
        m_firstTypes.resize(n);
        for (int c = 0; c < n; ++c)
            m_firstTypes[c] = sqlite3_column_type(m_stmt, c);
        return true;
    }
    if (res == SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        return true;
    }
    sqlite3_reset(m_stmt);
    *failure = error(tr("Unable to fetch row"));
    return false;
}

bool SqliteCursor::next(QSqlError *failure)
{
    if (m_pending) {
        m_pending = false;
        return true;
    }
    if (!m_stmt || !sqlite3_stmt_busy(m_stmt))
        return false; // at the end already, or finished
    const int res = sqlite3_step(m_stmt);
    if (res == SQLITE_ROW)
        return true;
    if (res != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        *failure = error(tr("Unable to fetch row"));
        return false;
    }
    sqlite3_reset(m_stmt);
    return false;
}

void SqliteCursor::finish()
{
    m_pending = false;
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int SqliteCursor::changes() const
{
    return m_handle ? sqlite3_changes(m_handle) : 0;
}

int SqliteCursor::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqliteCursor::columnName(int column) const
{
    QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    name.remove(QLatin1Char('"'));
    return name;
}

int SqliteCursor::columnMetaType(int column) const
{
    if (const char *declared = sqlite3_column_decltype(m_stmt, column); declared && *declared)
        return metaTypeOfDeclared(declared);
    return m_hadRow && column < m_firstTypes.size() ? metaTypeOfStorage(m_firstTypes.at(column))
                                                    : int(QMetaType::UnknownType);
}

bool SqliteCursor::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteCursor::text(int column) const
{
    // The text first, then its length, as the engine asks.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return QString::fromUtf8(bytes ? bytes : "", size);
}

QVariant SqliteCursor::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(m_stmt, column);
        return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(m_stmt, column));
    }
    default:
        return text(column);
    }
}

QVariant SqliteCursor::typedValue(int column, FieldType type) const
{
    const int storage = sqlite3_column_type(m_stmt, column);
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (storage == SQLITE_TEXT)
            return text(column);
        break;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        if (storage == SQLITE_INTEGER)
            return qlonglong(sqlite3_column_int64(m_stmt, column));
        break;
    case FieldType::Double:
    case FieldType::Currency:
        if (storage == SQLITE_FLOAT)
            return sqlite3_column_double(m_stmt, column);
        break;
    case FieldType::Boolean:
        if (storage == SQLITE_INTEGER)
            return sqlite3_column_int64(m_stmt, column) != 0;
        break;
    case FieldType::Single:
    case FieldType::Date:
        break;
    }
    return fromEngineDeferred(type, value(column));
}

} // namespace db::detail
