#include "exchange/ftimexregles.h"

#include "db/database.h"
#include "db/dberror.h"

namespace exchange {

qint16 NumDef_Suivant(db::Database &base)
{
    const QVariant max = base.scalar(QStringLiteral("SELECT MAX(TIMEX_NumDef) FROM TIMEX"));
    return (max.isNull() || !max.isValid()) ? qint16(1) : qint16(max.toInt() + 1);
}

QStringList Charger_Liste_Requetes(db::Database &base)
{
    return db::queryNames(base);
}

std::optional<QString> Requete_Existe(const QStringList &requetes, const QString &nom)
{
    for (const QString &r : requetes)
        if (r.compare(nom, Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

QString Type_Champ(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Long:
    case db::FieldType::Counter:
    case db::FieldType::Single:
    case db::FieldType::Double:
        return QStringLiteral("N");
    // A computed text column of a query reads as a long text.
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return QStringLiteral("C");
    case db::FieldType::Date:
        return QStringLiteral("D");
    case db::FieldType::Boolean:
        return QStringLiteral("B");
    default:
        return QStringLiteral("???");
    }
}

Manque Controle_Definition(const QString &requete, const QString &type, const QString &fichier)
{
    if (requete.isEmpty())
        return Manque::Requete;
    if (type.isEmpty())
        return Manque::Type;
    if (fichier.isEmpty())
        return Manque::Fichier;
    return Manque::Aucun;
}

std::optional<QString> Type_Definition(const QString &texte)
{
    const QString t = texte.toUpper();
    if (t == QLatin1String("E") || t == QLatin1String("I"))
        return t;
    return std::nullopt;
}

QString Tester_SQL(db::Database &base, const QString &sql)
{
    try {
        db::checkReadOnlySelect(base, sql);
        return {};
    } catch (const db::DbError &e) {
        const QString texte = e.description();
        const QString debut = QStringLiteral("Erreur expression SQL: ");
        return texte.startsWith(debut) ? texte : debut + texte;
    }
}

Champ_Saisi Analyser_Champ(const QString &nom, const QString &typeActuel,
                           const QList<db::QueryColumn> &colonnes)
{
    Champ_Saisi s;
    if (nom == QLatin1String("$CPT")) {
        s.connu = true;
        if (typeActuel.isEmpty()) {
            s.type = QStringLiteral("C");
            s.longueur = 5;
            s.masque = QStringLiteral("00000");
        }
        return s;
    }
    if (nom.size() >= 2 && nom.startsWith(QLatin1Char('"')) && nom.endsWith(QLatin1Char('"'))) {
        s.connu = true;
        s.type = QStringLiteral("C");
        s.longueur = int(nom.size() - 2);
        return s;
    }
    for (const db::QueryColumn &c : colonnes)
        if (c.name.compare(nom, Qt::CaseInsensitive) == 0)
            s.connu = true;
    return s;
}

void Enregistrer_Requete(db::Database &base, const QString &requete, const QString &sql, bool creer)
{
    if (creer)
        db::createQuery(base, requete, sql);
    else
        db::setQuerySql(base, requete, sql);
}

void Renumeroter_Champs(db::Database &base, qint16 ancien, qint16 nouveau)
{
    if (ancien == nouveau)
        return;
    base.execute(
        QStringLiteral("UPDATE TIMEX_DETAIL SET TIMEX_DETAIL_NumDef = ? WHERE TIMEX_DETAIL_NumDef = ?"),
        {int(nouveau), int(ancien)});
}

} // namespace exchange
