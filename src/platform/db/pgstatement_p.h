#pragma once

// PostgreSQL statements prepared once per connection and run through the extended protocol:
// the values go bound as text (PQexecPrepared), not written into an EXECUTE statement as the Qt
// driver does, so the server neither parses a new statement text nor its literals each time.

#include <QByteArray>
#include <QList>
#include <QSqlResult>
#include <memory>

struct pg_conn;
struct pg_result;

namespace db::detail {

// What the prepared statements of one connection share: the driver's own libpq handle, the
// numbering of their names, and the names no longer used, freed at the next statement prepared.
struct PgSession {
    pg_conn *conn = nullptr;
    int next = 0;
    QList<QByteArray> stale;
    // The statement savepoint (vsk_stmt) of the next kept statement run: Wanted, it is sent
    // with the statement and its release in one round trip (Released after), or before the
    // statement's preparation when it needs one (Taken: the caller releases it). Refused: the
    // savepoint itself failed, nothing else was run.
    enum class Savepoint { None, Wanted, Taken, Released, Refused };
    Savepoint savepoint = Savepoint::None;
};

// The driver's libpq handle of an open QPSQL connection, null when it gives none.
pg_conn *pgHandleOf(const QSqlDriver *driver);

// Runs a statement without values or rows (transaction control) on the connection itself;
// false with the error as the driver would give it in `failure`.
bool pgExec(const PgSession &session, const QString &sql, QSqlError *failure);
// Whether the connection is inside a transaction block (aborted or not).
bool pgInTransaction(const PgSession &session);

// One prepared statement, used through a QSqlQuery like the driver's own: bindValue by position,
// exec(), next(), value(), numRowsAffected(), finish(). Values read are typed as the driver
// types them (by the column's server type), so callers see the same values either way.
class PgStatement : public QSqlResult
{
public:
    PgStatement(const QSqlDriver *driver, std::shared_ptr<PgSession> session);
    ~PgStatement() override;

    // Prepares `sql`, its '?' parameters numbered in order; false with lastError() set.
    bool prepareText(const QString &sql);
    // Runs `sql` as it is, unprepared and without values (it may hold several statements: the
    // rows are those of the last one); false with lastError() set.
    bool execText(const QString &sql);

protected:
    // Values bound by position are kept here as given, without the base class's bookkeeping of
    // placeholder names.
    using QSqlResult::bindValue;
    void bindValue(int pos, const QVariant &value, QSql::ParamType type) override;
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool reset(const QString &sql) override;
    bool prepare(const QString &sql) override;
    bool exec() override;
    bool fetch(int i) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant handle() const override;
    void detachFromResultSet() override;

private:
    bool prepareOnServer();
    // The prepared statement between SAVEPOINT vsk_stmt and its release, the three sent at once;
    // the savepoint stays (Taken) when the statement fails.
    bool execUnderSavepoint(int count, const char *const *values);
    // SAVEPOINT vsk_stmt on its own (Taken), false with lastError() set.
    bool takeSavepoint();
    void setFailure(const QString &what, pg_result *result);
    void clearResult();

    std::shared_ptr<PgSession> m_session;
    QString m_sql;
    QByteArray m_text; // the statement with $1, $2... for libpq
    QByteArray m_name;
    QList<unsigned int> m_paramTypes; // as the server inferred them
    QVariantList m_values;
    pg_result *m_result = nullptr;
    int m_rows = 0;
};

} // namespace db::detail
