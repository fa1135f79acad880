#include "db/savedqueries.h"

#include "db/database_p.h"
#include "db/dberror.h"
#include "db/sqlscan_p.h"
#include "db/tabledefs.h"

#include <sqlite3.h>

namespace db {

namespace {

const QString Table = QString::fromLatin1(SavedQueriesTableName);

// Every refusal of a query's text reads "Erreur expression SQL: " and why.
[[noreturn]] void refuse(const QString &why)
{
    throw DbError(ErrSql, QStringLiteral("Erreur expression SQL: ") + why);
}

QString refusedText()
{
    return QStringLiteral(
        "une requête enregistrée doit être une seule instruction SELECT qui ne fait que lire");
}

// The text without its blanks and final ";" at the end.
QString withoutEnd(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

void checkName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.size() > SavedQueryNameSize)
        throw DbError(ErrBadName,
                      QStringLiteral("Nom de requête incorrect : « %1 »").arg(name.left(SavedQueryNameSize)));
}

void checkOnSqlite(Database &database, const QString &sql)
{
    sqlite3 *handle = database.d_func()->sqliteHandle();
    if (!handle)
        refuse(QStringLiteral("connexion SQLite indisponible"));
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        refuse(why);
    }
    const bool reads = stmt && sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0;
    sqlite3_finalize(stmt);
    if (!reads)
        refuse(refusedText());
    // What follows may hold nothing but blanks and ";".
    for (const char *c = tail; c && *c; ++c)
        if (*c != ';' && !QChar::isSpace(static_cast<unsigned char>(*c)))
            refuse(refusedText());
}

void checkOnServer(Database &database, const QString &sql)
{
    // A subquery holds one SELECT only; the bound parameter keeps the text to one prepared
    // statement; the read-only transaction refuses what would write or lock. Nothing is kept.
    Transaction t(database);
    database.scalar(QStringLiteral("SELECT set_config('transaction_read_only', 'on', true)"));
    try {
        database.readRows(QStringLiteral("SELECT * FROM (\n") + withoutEnd(sql) +
                              QStringLiteral("\n) vsk_q WHERE 1 = ?"),
                          {0});
    } catch (const DbError &e) {
        refuse(e.description().left(500));
    }
}

} // namespace

TableDef savedQueriesTable()
{
    TableDef t;
    t.name = Table;
    t.columns = {{QStringLiteral("Query_Name"), FieldType::Text, SavedQueryNameSize, true, {}},
                 {QStringLiteral("Query_Sql"), FieldType::Memo, 0, false, {}}};
    t.primaryKey = {QStringLiteral("Query_Name")};
    return t;
}

void checkReadOnlySelect(Database &database, const QString &sql)
{
    if (sql.size() > SavedQueryMaxLength)
        refuse(QStringLiteral("texte de requête trop long"));
    if (!detail::analyzeSelect(sql).isSelect)
        refuse(refusedText());
    if (database.engine() == Engine::SQLite)
        checkOnSqlite(database, sql);
    else
        checkOnServer(database, sql);
}

QStringList queryNames(Database &database)
{
    QStringList names;
    if (!database.tableDefs().exists(Table))
        return names;
    const ResultRows rows =
        database.readRows(QStringLiteral("SELECT Query_Name FROM VSK_QUERIES ORDER BY Query_Name"));
    for (int i = 0; i < rows.size(); ++i)
        names.append(rows.value(i, 0).toString());
    return names;
}

QString querySql(Database &database, const QString &name)
{
    const QVariant sql =
        database.tableDefs().exists(Table)
            ? database.scalar(QStringLiteral("SELECT Query_Sql FROM VSK_QUERIES WHERE Query_Name = ?"),
                              {name})
            : QVariant();
    if (!sql.isValid())
        throw DbError(ErrItemNotFound,
                      QStringLiteral("Requête « %1 » introuvable").arg(name.left(SavedQueryNameSize)));
    const QString text = sql.toString();
    if (text.size() > SavedQueryMaxLength)
        refuse(QStringLiteral("texte de requête trop long"));
    return text;
}

void createQuery(Database &database, const QString &name, const QString &sql)
{
    checkName(name);
    checkReadOnlySelect(database, sql);
    Transaction t(database);
    if (!database.tableDefs().exists(Table))
        database.tableDefs().createTable(savedQueriesTable());
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM VSK_QUERIES WHERE Query_Name = ?"), {name})
            .toInt() > 0)
        throw DbError(ErrDuplicateKey, duplicateText(Table, {QStringLiteral("Query_Name")}));
    database.execute(QStringLiteral("INSERT INTO VSK_QUERIES (Query_Name, Query_Sql) VALUES (?, ?)"),
                     {name, sql});
    t.commit();
}

void setQuerySql(Database &database, const QString &name, const QString &sql)
{
    querySql(database, name);
    checkReadOnlySelect(database, sql);
    database.execute(QStringLiteral("UPDATE VSK_QUERIES SET Query_Sql = ? WHERE Query_Name = ?"),
                     {sql, name});
}

std::unique_ptr<Recordset> openQuery(Database &database, const QString &name, OpenMode mode)
{
    const QString sql = querySql(database, name);
    checkReadOnlySelect(database, sql);
    return database.openRecordset(withoutEnd(sql), {}, mode);
}

QList<QueryColumn> queryColumns(Database &database, const QString &name)
{
    const std::unique_ptr<Recordset> rs = openQuery(database, name, OpenMode::ReadOnly);
    QList<QueryColumn> columns;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        QueryColumn c;
        c.name = rs->fieldName(i);
        c.type = rs->fieldType(i);
        if (const detail::ColumnInfo *info = database.d_func()->findColumn(c.name);
            info && info->name.compare(c.name, Qt::CaseInsensitive) == 0) {
            c.sourceTable = info->table;
            const TableDef def = database.tableDefs().table(info->table);
            if (const ColumnDef *col = def.column(c.name))
                c.size = col->type == FieldType::Text ? col->size : 0;
        }
        columns.append(c);
    }
    return columns;
}

} // namespace db
