#include "db/fieldwrites.h"

#include "db/database.h"
#include "db/sqlquote.h"

#include <QStringList>

namespace db {

void insertFields(Database &base, const QString &table, const QMap<QString, QVariant> &fields)
{
    QStringList names;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.value().isNull())
            continue;
        names.append(checkedName(it.key()));
        values.append(it.value());
    }
    const QString marks =
        QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", "));
    base.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks),
        values);
}

int updateFields(Database &base, const QString &table, const QMap<QString, QVariant> &fields,
                 const QString &key, const QVariant &keyValue)
{
    QStringList assignments;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            continue;
        assignments.append(checkedName(it.key()) + QStringLiteral(" = ?"));
        values.append(it.value());
    }
    if (assignments.isEmpty())
        return 1;
    values.append(keyValue);
    return base.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(table, assignments.join(QStringLiteral(", ")), checkedName(key)),
                        values);
}

} // namespace db
