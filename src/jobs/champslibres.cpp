#include "jobs/champslibres.h"

#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"
#include "forms/values.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace jobs {

using core::TRAD;

namespace {

QString texteErreur(const std::exception &e)
{
    return core::trapText(QStringLiteral("Proc. FAFF/init_user"), core::errorInfo(e));
}

qint16 entierCourt(const QVariant &v)
{
    if (v.isNull())
        throw core::AppError(94, QStringLiteral("Utilisation incorrecte de Null"));
    return qint16(v.toInt());
}

TableReference tableReference(db::Database &recherche, const QString &nom)
{
    // Only a table the base holds is used, under the base's own spelling of its name.
    QString table;
    for (const QString &t : recherche.tableDefs().tables())
        if (t.compare(nom, Qt::CaseInsensitive) == 0)
            table = t;
    if (table.isEmpty())
        throw db::DbError(
            db::ErrItemNotFound,
            QStringLiteral("La table '%1' est introuvable dans la base de recherche.").arg(nom));
    const db::TableDef def = recherche.tableDefs().table(table);
    if (def.primaryKey.isEmpty())
        throw db::DbError(db::ErrItemNotFound,
                          QStringLiteral("La table '%1' n'a pas de clé primaire.").arg(table));
    TableReference r;
    r.table = db::checkedName(table);
    r.cle = db::checkedName(def.primaryKey.first());
    if (const db::ColumnDef *c = def.column(r.cle))
        r.numerique = c->type != db::FieldType::Text && c->type != db::FieldType::Memo &&
                      c->type != db::FieldType::Date && c->type != db::FieldType::Boolean;
    return r;
}

QString colonneChamp(int n, const char *suffixe)
{
    return QStringLiteral("TPAR_AFFUSER%1_").arg(n) + QLatin1String(suffixe);
}

QString colonneCase(int k)
{
    return QStringLiteral("TPAR_AffUserX%1_LIB").arg(k);
}

// The parameters' row has some 170 columns, most of them for other windows: only the free fields'
// ones are read, those the table has, in its order. A column missing from an older folder is then
// missing from the result, and said when it is read, as when the whole row was.
QString requeteDefinitions(db::Database &appli)
{
    const QString tout = QStringLiteral("SELECT * FROM TPAR");
    if (!appli.tableDefs().exists(QStringLiteral("TPAR")))
        return tout; // the engine's own refusal, as ever
    QStringList colonnes;
    for (const db::ColumnDef &c : appli.tableDefs().table(QStringLiteral("TPAR")).columns)
        if (c.name.startsWith(QLatin1String("TPAR_AFFUSER"), Qt::CaseInsensitive))
            colonnes.append(db::checkedName(c.name));
    if (colonnes.isEmpty())
        return tout;
    return QStringLiteral("SELECT ") + colonnes.join(QStringLiteral(", ")) + QStringLiteral(" FROM TPAR");
}

} // namespace

DefinitionsChampsLibres lireDefinitionsChampsLibres(db::Database &appli, db::Database *recherche,
                                                    const std::function<void(const QString &)> &erreur)
{
    DefinitionsChampsLibres d;
    d.champs.resize(22);
    for (int k = 0; k < 10; ++k)
        d.libX.append(QString());
    const auto etape = [&erreur](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            if (erreur)
                erreur(texteErreur(e));
        }
    };
    // Its first row, read whole in one statement.
    std::optional<db::ResultRows> tpar;
    etape([&] { tpar = appli.readRows(requeteDefinitions(appli)); });
    if (!tpar || tpar->isEmpty())
        return d;
    const auto champ = [&tpar](const QString &nom) { return tpar->value(0, nom); };
    for (int n = 1; n <= 22; ++n) {
        DefinitionChamp &c = d.champs[n - 1];
        etape([&] { c.lib = champ(colonneChamp(n, "LIB")).toString(); });
        etape([&] { c.typ = champ(colonneChamp(n, "TYP")).toString(); });
        // A field not in use has no length to give: its Null is 0 without a message.
        const auto court = [&](const char *suffixe) {
            const QVariant v = champ(colonneChamp(n, suffixe));
            return v.isNull() && c.lib.isEmpty() ? qint16(0) : entierCourt(v);
        };
        etape([&] { c.lng = court("LNG"); });
        etape([&] { c.dec = court("DEC"); });
        if (recherche) {
            etape([&] { c.tab = champ(colonneChamp(n, "TAB")).toString().trimmed(); });
            if (!c.tab.isEmpty())
                etape([&] { c.reference = tableReference(*recherche, c.tab); });
        }
    }
    for (int k = 1; k <= 10; ++k)
        etape([&] { d.libX[k - 1] = champ(colonneCase(k)).toString(); });
    for (int n = 3; n <= 22; ++n)
        if (!d.champs.at(n - 1).lib.isEmpty())
            d.panneau = true;
    return d;
}

double largeurChampLibre(double largeur, int longueur)
{
    return largeur * double(std::max(longueur, 2)) / 20.0 * double(1.3f);
}

QString libelleInutilise(int n)
{
    return QStringLiteral("Champ libre ") + QString::number(n) + QStringLiteral(" --- (Inutilisé)");
}

QString formatNombreChamp(double valeur, int decimales)
{
    const int dec = std::clamp(decimales, 0, 15);
    QString texte = QString::number(std::abs(valeur), 'f', dec);
    QString entiere = texte.section(QLatin1Char('.'), 0, 0);
    const QString fraction = texte.section(QLatin1Char('.'), 1);
    for (int i = entiere.size() - 3; i > 0; i -= 3)
        entiere.insert(i, QLatin1Char(' '));
    const bool negatif = valeur < 0 && texte.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString r = (negatif ? QStringLiteral("-") : QString()) + entiere;
    if (dec > 0)
        r += forms::decimalMark() + fraction;
    return r;
}

SortieChampLibre convertirChampLibre(const DefinitionChamp &def, const QString &texte)
{
    SortieChampLibre s;
    s.texte = texte;
    if (texte.isEmpty())
        return s;
    const QString type = def.typ.toUpper();
    if (type == QLatin1String("N")) {
        // The blanks between digit groups that this format writes are read back.
        const std::optional<double> n = forms::parseNumber(texte);
        if (!n) {
            s.message = TRAD(QStringLiteral("Valeur numérique attendue."));
            return s;
        }
        s.texte = formatNombreChamp(*n, def.dec);
    } else if (type == QLatin1String("D")) {
        const QDate d = forms::parseDate(texte.trimmed());
        if (!d.isValid()) {
            s.message = TRAD(QStringLiteral("Date incorrecte."));
            s.vider = true;
            return s;
        }
        s.texte = forms::dateText(d);
    }
    return s;
}

bool valeurAutorisee(db::Database &recherche, const TableReference &table, const QString &valeur)
{
    const QString nomTable = db::checkedName(table.table);
    const QString nomCle = db::checkedName(table.cle);
    if (table.numerique) {
        const std::optional<double> n = forms::parseNumber(valeur);
        if (!n)
            return false;
        return recherche
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + nomTable + QStringLiteral(" WHERE ") +
                               nomCle + QStringLiteral(" = ?"),
                           {*n})
                   .toLongLong() > 0;
    }
    // The look-up tables are made outside the program: their keys are compared without regard
    // to case here, as every text key of the program is.
    return recherche
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + nomTable + QStringLiteral(" WHERE UPPER(") +
                           nomCle + QStringLiteral(") = UPPER(?)"),
                       {valeur})
               .toLongLong() > 0;
}

} // namespace jobs
