#include "report/databasesource.h"

#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"

namespace report {

DatabaseSource::DatabaseSource(db::Database &database)
    : m_db(database)
{
}

DatabaseSource::DatabaseSource(std::unique_ptr<db::Database> database)
    : m_owned(std::move(database))
    , m_db(*m_owned)
{
}

DatabaseSource::~DatabaseSource() = default;

QStringList DatabaseSource::columns(const QString &table)
{
    QStringList names;
    for (const db::ColumnDef &column : m_db.tableDefs().table(table).columns)
        names.append(column.name);
    return names;
}

QList<QVariantList> DatabaseSource::rows(const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names.append(db::checkedName(column));
    // A table read without any of its columns still gives its number of rows.
    const QString list = names.isEmpty() ? QStringLiteral("1") : names.join(QStringLiteral(", "));
    const auto recordset = m_db.openRecordset(
        QStringLiteral("SELECT %1 FROM %2").arg(list, db::checkedName(table)), {}, db::OpenMode::ReadOnly);
    QList<QVariantList> result;
    for (; !recordset->eof(); recordset->moveNext()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.append(recordset->value(i));
        result.append(row);
    }
    return result;
}

QString DatabaseSource::description() const
{
    return m_db.path();
}

} // namespace report
