#pragma once

#include "report/datasource.h"

#include <memory>

namespace db {
class Database;
}

namespace report {

// The tables of one open module database (the local work database or a module's).
class DatabaseSource : public DataSource
{
public:
    // The database is not owned and must stay open while the report reads it.
    explicit DatabaseSource(db::Database &database);
    // The source owns the database and closes it when it goes.
    explicit DatabaseSource(std::unique_ptr<db::Database> database);
    ~DatabaseSource() override;

    QStringList columns(const QString &table) override;
    QList<QVariantList> rows(const QString &table, const QStringList &columns) override;
    QString description() const override;

private:
    std::unique_ptr<db::Database> m_owned;
    db::Database &m_db;
};

} // namespace report
