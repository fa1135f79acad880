#include "report/datasource.h"

#include <stdexcept>

namespace report {

DataSource::~DataSource() = default;

MemorySource::MemorySource(const QString &description)
    : m_description(description)
{
}

void MemorySource::addTable(const QString &name, const QStringList &columns, const QList<QVariantList> &rows)
{
    m_tables.insert(name.toLower(), Table{columns, {}});
    for (const QVariantList &row : rows)
        addRow(name, row);
}

void MemorySource::addRow(const QString &name, const QVariantList &row)
{
    Table &t = table(name);
    if (row.size() != t.columns.size())
        throw std::invalid_argument(QStringLiteral("une ligne de %1 a %2 valeurs pour %3 colonnes")
                                        .arg(name)
                                        .arg(row.size())
                                        .arg(t.columns.size())
                                        .toStdString());
    t.rows.append(row);
}

MemorySource::Table &MemorySource::table(const QString &name)
{
    const auto it = m_tables.find(name.toLower());
    if (it == m_tables.end())
        throw std::runtime_error(
            QStringLiteral("aucune table %1 dans %2").arg(name, m_description).toStdString());
    return *it;
}

QStringList MemorySource::columns(const QString &name)
{
    return table(name).columns;
}

QList<QVariantList> MemorySource::rows(const QString &name, const QStringList &columns)
{
    const Table &t = table(name);
    QList<int> indexes;
    for (const QString &column : columns) {
        int index = -1;
        for (int i = 0; i < t.columns.size() && index < 0; ++i)
            if (t.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            throw std::runtime_error(
                QStringLiteral("aucune colonne %1 dans la table %2").arg(column, name).toStdString());
        indexes.append(index);
    }
    QList<QVariantList> result;
    result.reserve(t.rows.size());
    for (const QVariantList &row : t.rows) {
        QVariantList values;
        values.reserve(indexes.size());
        for (int index : indexes)
            values.append(row[index]);
        result.append(values);
    }
    return result;
}

} // namespace report
