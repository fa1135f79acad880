#include "db/dberror.h"

namespace db {

DbError::DbError(int number, const QString &description)
    : std::runtime_error(QStringLiteral("%1 (%2)").arg(description).arg(number).toStdString())
    , m_number(number)
    , m_description(description)
{
}

namespace {
QString qualified(const QString &table, const QString &field)
{
    return table.isEmpty() ? field : table + QLatin1Char('.') + field;
}
} // namespace

QString duplicateText(const QString &table, const QStringList &fields)
{
    if (fields.isEmpty())
        return table.isEmpty()
                   ? QStringLiteral("Doublon : un enregistrement a déjà cette valeur de clé.")
                   : QStringLiteral("Doublon : un enregistrement de la table %1 a déjà cette valeur de clé.")
                         .arg(table);
    QStringList names;
    for (const QString &f : fields)
        names.append(qualified(table, f));
    return names.size() == 1 ? QStringLiteral("Doublon : la valeur de %1 existe déjà.").arg(names.first())
                             : QStringLiteral("Doublon : les valeurs de %1 existent déjà.")
                                   .arg(names.join(QStringLiteral(", ")));
}

QString requiredText(const QString &table, const QString &field)
{
    return QStringLiteral("Valeur obligatoire : %1 doit être renseigné.").arg(qualified(table, field));
}

QString tooLongText(const QString &table, const QString &field, int size)
{
    const QString name = field.isEmpty() ? QStringLiteral("le champ") : qualified(table, field);
    return size > 0
               ? QStringLiteral("Valeur trop longue : %1 prend %2 caractères au plus.").arg(name).arg(size)
               : QStringLiteral("Valeur trop longue pour %1.").arg(name);
}

QString lockedText()
{
    return QStringLiteral("La base de données est verrouillée par un autre poste. Réessayez dans quelques "
                          "instants.");
}

} // namespace db
