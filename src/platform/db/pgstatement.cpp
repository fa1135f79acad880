#include "db/pgstatement_p.h"

#include "db/engine_p.h"
#include "db/sqlscan_p.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <libpq-fe.h>
#include <vector>

namespace db::detail {

namespace {

// Server type numbers (pg_type.oid) of the built-in types the driver tells apart.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// The value type the driver gives a column of server type `type`.
QMetaType::Type metaTypeOf(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::Bool;
    case Int8Oid:
        return QMetaType::LongLong;
    case Int2Oid:
    case Int4Oid:
    case OidOid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return QMetaType::Int;
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::Double;
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return QMetaType::QDate;
    case TimeOid:
    case TimeTzOid:
        return QMetaType::QTime;
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::QDateTime;
    case ByteaOid:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

bool integerType(Oid type)
{
    return type == Int2Oid || type == Int4Oid || type == Int8Oid;
}

// A bound value as the text the server reads for a parameter of type `type` (0: not known).
// A fractional number for an integer parameter is rounded half away from zero, as the server
// rounds a numeric literal.
QByteArray paramText(const QVariant &v, Oid type)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        if (integerType(type) && d >= -9.2e18 && d <= 9.2e18)
            return QByteArray::number(qlonglong(std::llround(d)));
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    case QMetaType::QString:
        return v.toString().toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

// Whether a bound value is Null, as the driver tells: an empty variant, or a null text, byte
// array, date or time.
bool nullParam(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    default:
        return false;
    }
}

// "2024-05-14 08:30:00" as a local date and time, without the cost of a parse by format.
QVariant dateTimeOf(const char *text)
{
    const QString s = QString::fromLatin1(text);
    QDate date;
    QTime time;
    if (s.size() == 19 && splitDateText(s, &date, &time))
        return localDateTime(date, time);
    return QDateTime::fromString(s, Qt::ISODate).toLocalTime();
}

} // namespace

pg_conn *pgHandleOf(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant h = driver->handle();
    // The driver's pointer type is named by the struct or by libpq's typedef, as Qt was built.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

namespace {
// The error of a failed statement as the driver says it: the connection's message, then the
// SQLSTATE on a line of its own.
QSqlError pgFailure(pg_conn *conn, const QString &what, PGresult *result)
{
    QString message = QString::fromUtf8(PQerrorMessage(conn));
    QString code;
    if (result) {
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        message += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + what, message, QSqlError::StatementError, code);
}

// The same from the failed result alone: in pipeline mode the connection's message is cleared
// as each next result is read.
QSqlError pgResultFailure(const QString &what, PGresult *result)
{
    const QString code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const QString message =
        QString::fromUtf8(PQresultErrorMessage(result)) + QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: ") + what, message, QSqlError::StatementError, code);
}

bool succeeded(PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

const char *const SavepointSql = "SAVEPOINT vsk_stmt";
const char *const ReleaseSql = "RELEASE SAVEPOINT vsk_stmt";
} // namespace

bool pgExec(const PgSession &session, const QString &sql, QSqlError *failure)
{
    PGresult *r = PQexec(session.conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        *failure = pgFailure(session.conn, QStringLiteral("Unable to execute statement"), r);
    PQclear(r);
    return ok;
}

bool pgInTransaction(const PgSession &session)
{
    const PGTransactionStatusType status = PQtransactionStatus(session.conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

PgStatement::PgStatement(const QSqlDriver *driver, std::shared_ptr<PgSession> session)
    : QSqlResult(driver)
    , m_session(std::move(session))
{
}

PgStatement::~PgStatement()
{
    clearResult();
    if (!m_name.isEmpty() && m_session->conn)
        m_session->stale.append(m_name);
}

void PgStatement::clearResult()
{
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    m_rows = 0;
}

void PgStatement::setFailure(const QString &what, PGresult *result)
{
    setLastError(pgFailure(m_session->conn, what, result));
}

bool PgStatement::prepareText(const QString &sql)
{
    m_sql = sql;
    m_text = withParamsWritten(
                 sql, [](int i) -> QString { return QLatin1Char('$') + QString::number(i + 1); }, nullptr)
                 .toUtf8();
    return prepareOnServer();
}

bool PgStatement::prepareOnServer()
{
    PGconn *conn = m_session->conn;
    if (!conn) {
        setLastError(QSqlError(QStringLiteral("QPSQL: the connection is closed"), QString(),
                               QSqlError::ConnectionError));
        return false;
    }
    // The statement's savepoint comes before its preparation, which may fail as well.
    if (m_session->savepoint == PgSession::Savepoint::Wanted && !takeSavepoint())
        return false;
    // Outside a transaction, where a failure could abort nothing of the caller's.
    if (!m_session->stale.isEmpty() && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        QByteArray free;
        for (const QByteArray &name : std::as_const(m_session->stale))
            free += "DEALLOCATE " + name + ";";
        m_session->stale.clear();
        PQclear(PQexec(conn, free.constData()));
    }
    m_name.clear();
    const QByteArray name = "vsk_" + QByteArray::number(++m_session->next);
    PGresult *r = PQprepare(conn, name.constData(), m_text.constData(), 0, nullptr);
    const bool prepared = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!prepared) {
        setFailure(QStringLiteral("Unable to prepare statement"), r);
        PQclear(r);
        return false;
    }
    PQclear(r);
    m_name = name;
    r = PQdescribePrepared(conn, m_name.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        setFailure(QStringLiteral("Unable to prepare statement"), r);
        PQclear(r);
        return false;
    }
    m_paramTypes.clear();
    for (int i = 0; i < PQnparams(r); ++i)
        m_paramTypes.append(PQparamtype(r, i));
    PQclear(r);
    return true;
}

bool PgStatement::execText(const QString &sql)
{
    clearResult();
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);
    PGconn *conn = m_session->conn;
    if (!conn) {
        setLastError(QSqlError(QStringLiteral("QPSQL: the connection is closed"), QString(),
                               QSqlError::ConnectionError));
        return false;
    }
    m_sql = sql;
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        setFailure(QStringLiteral("Unable to execute statement"), r);
        PQclear(r);
        return false;
    }
    m_result = r;
    m_rows = status == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    setSelect(status == PGRES_TUPLES_OK);
    setActive(true);
    return true;
}

bool PgStatement::prepare(const QString &sql)
{
    return prepareText(sql);
}

bool PgStatement::reset(const QString &sql)
{
    return prepareText(sql) && exec();
}

void PgStatement::bindValue(int pos, const QVariant &value, QSql::ParamType)
{
    if (pos < 0)
        return;
    if (pos >= m_values.size())
        m_values.resize(pos + 1);
    m_values[pos] = value;
}

bool PgStatement::exec()
{
    clearResult();
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);
    PGconn *conn = m_session->conn;
    if (m_name.isEmpty() || !conn) {
        setLastError(QSqlError(QStringLiteral("QPSQL: the statement is not prepared"), QString(),
                               QSqlError::StatementError));
        return false;
    }
    const QVariantList &values = m_values;
    const qsizetype n = m_paramTypes.size();
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<const char *> pointers(static_cast<size_t>(n), nullptr);
    for (qsizetype i = 0; i < n && i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (nullParam(v))
            continue;
        texts[size_t(i)] = paramText(v, m_paramTypes.at(i));
        pointers[size_t(i)] = texts[size_t(i)].constData();
    }
    if (values.size() < n) {
        setLastError(QSqlError(QStringLiteral("QPSQL: Unable to execute statement"),
                               QStringLiteral("%1 values bound for %2 parameters").arg(values.size()).arg(n),
                               QSqlError::StatementError));
        return false;
    }
    if (m_session->savepoint == PgSession::Savepoint::Wanted) {
        if (PQenterPipelineMode(conn))
            return execUnderSavepoint(int(n), pointers.data());
        if (!takeSavepoint())
            return false;
    }
    for (int attempt = 0;; ++attempt) {
        PGresult *r = PQexecPrepared(conn, m_name.constData(), int(n), pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            m_result = r;
            m_rows = status == PGRES_TUPLES_OK ? PQntuples(r) : 0;
            setSelect(status == PGRES_TUPLES_OK);
            setActive(true);
            return true;
        }
        // Another connection changed the table so that the columns of the kept statement are
        // no longer those of its result ("cached plan must not change result type"), or the
        // statement is gone (DEALLOCATE ALL): outside a transaction it is prepared again.
        const QByteArray code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        if (attempt == 0 && (code == "0A000" || code == "26000") &&
            PQtransactionStatus(conn) == PQTRANS_IDLE) {
            PQclear(r);
            if (code == "0A000")
                m_session->stale.append(m_name);
            if (!prepareOnServer())
                return false;
            continue;
        }
        setFailure(QStringLiteral("Unable to execute statement"), r);
        PQclear(r);
        return false;
    }
}

bool PgStatement::takeSavepoint()
{
    PGresult *r = PQexec(m_session->conn, SavepointSql);
    const bool ok = succeeded(r);
    m_session->savepoint = ok ? PgSession::Savepoint::Taken : PgSession::Savepoint::Refused;
    if (!ok)
        setFailure(QStringLiteral("Unable to execute statement"), r);
    PQclear(r);
    return ok;
}

bool PgStatement::execUnderSavepoint(int count, const char *const *values)
{
    PGconn *conn = m_session->conn;
    m_session->savepoint = PgSession::Savepoint::None;
    bool intact = PQsendQueryParams(conn, SavepointSql, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                  PQsendQueryPrepared(conn, m_name.constData(), count, values, nullptr, nullptr, 0) &&
                  PQsendQueryParams(conn, ReleaseSql, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                  PQpipelineSync(conn);
    // Each of the three gives one result and a null, then the sync its own (after a failure the
    // ones left give PGRES_PIPELINE_ABORTED).
    PGresult *results[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3 && intact; ++i) {
        results[i] = PQgetResult(conn);
        intact = results[i] != nullptr;
        if (PGresult *extra = intact ? PQgetResult(conn) : nullptr) {
            PQclear(extra);
            intact = false;
        }
    }
    if (intact) {
        PGresult *sync = PQgetResult(conn);
        intact = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    PQexitPipelineMode(conn);
    const auto done = [&](bool ok) {
        for (PGresult *r : results)
            if (r && r != m_result)
                PQclear(r);
        return ok;
    };
    const QString what = QStringLiteral("Unable to execute statement");
    if (!results[0] || !succeeded(results[0])) {
        m_session->savepoint = PgSession::Savepoint::Refused;
        setLastError(results[0] ? pgResultFailure(what, results[0]) : pgFailure(conn, what, nullptr));
        return done(false);
    }
    if (!results[1] || !succeeded(results[1])) {
        m_session->savepoint = PgSession::Savepoint::Taken;
        setLastError(results[1] ? pgResultFailure(what, results[1]) : pgFailure(conn, what, nullptr));
        return done(false);
    }
    if (!results[2] || !succeeded(results[2]) || !intact) {
        setLastError(results[2] ? pgResultFailure(what, results[2]) : pgFailure(conn, what, nullptr));
        return done(false);
    }
    m_session->savepoint = PgSession::Savepoint::Released;
    m_result = results[1];
    const ExecStatusType status = PQresultStatus(m_result);
    m_rows = status == PGRES_TUPLES_OK ? PQntuples(m_result) : 0;
    setSelect(status == PGRES_TUPLES_OK);
    setActive(true);
    return done(true);
}

QVariant PgStatement::data(int i)
{
    if (!m_result || i < 0 || i >= PQnfields(m_result) || at() < 0 || at() >= m_rows)
        return QVariant();
    const int row = at();
    if (PQgetisnull(m_result, row, i))
        return QVariant(QMetaType(metaTypeOf(PQftype(m_result, i))));
    const char *val = PQgetvalue(m_result, row, i);
    const Oid type = PQftype(m_result, i);
    switch (metaTypeOf(type)) {
    case QMetaType::Bool:
        return QVariant(val[0] == 't');
    case QMetaType::LongLong:
        return QByteArray::fromRawData(val, qstrlen(val)).toLongLong();
    case QMetaType::Int:
        return QByteArray::fromRawData(val, qstrlen(val)).toInt();
    case QMetaType::Double: {
        if (type == NumericOid && numericalPrecisionPolicy() == QSql::HighPrecision)
            return QString::fromLatin1(val);
        bool ok = false;
        double d = QByteArray::fromRawData(val, qstrlen(val)).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                d = std::nan("");
            else if (qstricmp(val, "Infinity") == 0)
                d = HUGE_VAL;
            else if (qstricmp(val, "-Infinity") == 0)
                d = -HUGE_VAL;
            else
                return QVariant();
        }
        if (type == NumericOid) {
            if (numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
                return QVariant(qlonglong(d));
            if (numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
                return QVariant(int(d));
        }
        return d;
    }
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(val), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(val), Qt::ISODate);
    case QMetaType::QDateTime:
        return dateTimeOf(val);
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(val), &length);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(val);
    }
}

bool PgStatement::isNull(int i)
{
    if (!m_result || i < 0 || i >= PQnfields(m_result) || at() < 0 || at() >= m_rows)
        return true;
    return PQgetisnull(m_result, at(), i) != 0;
}

bool PgStatement::fetch(int i)
{
    if (!isActive() || !isSelect() || i < 0 || i >= m_rows)
        return false;
    setAt(i);
    return true;
}

bool PgStatement::fetchFirst()
{
    return fetch(0);
}

bool PgStatement::fetchLast()
{
    return fetch(m_rows - 1);
}

int PgStatement::size()
{
    return isSelect() ? m_rows : -1;
}

int PgStatement::numRowsAffected()
{
    if (!m_result)
        return -1;
    const char *tuples = PQcmdTuples(m_result);
    return QByteArray::fromRawData(tuples, qstrlen(tuples)).toInt();
}

QSqlRecord PgStatement::record() const
{
    QSqlRecord r;
    if (!m_result)
        return r;
    for (int i = 0; i < PQnfields(m_result); ++i)
        r.append(
            QSqlField(QString::fromUtf8(PQfname(m_result, i)), QMetaType(metaTypeOf(PQftype(m_result, i)))));
    return r;
}

QVariant PgStatement::handle() const
{
    return QVariant::fromValue(static_cast<void *>(m_result));
}

void PgStatement::detachFromResultSet()
{
    clearResult();
}

} // namespace db::detail
