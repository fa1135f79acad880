#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// Where the rows of a layout's tables come from. The engine asks once per table for its
// columns, to resolve field names, then for the rows with the columns it needs.
// Failures are thrown (any std::exception); the engine reports them naming the table.
class DataSource
{
public:
    virtual ~DataSource();

    // The table's column names in their stored order.
    virtual QStringList columns(const QString &table) = 0;
    // Every row of the table with the columns asked for, in that order.
    virtual QList<QVariantList> rows(const QString &table, const QStringList &columns) = 0;
    // Names the source in messages, as a file path.
    virtual QString description() const = 0;
};

// Tables held in memory: rows a caller has computed, and tests.
class MemorySource : public DataSource
{
public:
    explicit MemorySource(const QString &description = QStringLiteral("memory"));

    // Adds or replaces a table; each row holds one value per column.
    void addTable(const QString &name, const QStringList &columns, const QList<QVariantList> &rows = {});
    void addRow(const QString &table, const QVariantList &row);

    QStringList columns(const QString &table) override;
    QList<QVariantList> rows(const QString &table, const QStringList &columns) override;
    QString description() const override { return m_description; }

private:
    struct Table {
        QStringList columns;
        QList<QVariantList> rows;
    };
    Table &table(const QString &name);

    QString m_description;
    QHash<QString, Table> m_tables; // by lower-case name: names compare without regard to case
};

} // namespace report
