#include "exchange/definitions.h"

#include "db/database.h"
#include "db/savedqueries.h"

namespace exchange {

std::optional<Definition> Lire_Definition(db::Database &base, qint16 numDef, bool *incomplet)
{
    const db::ResultRows tete = base.readRows(
        QStringLiteral(
            "SELECT TIMEX_NumDef, TIMEX_LibDef, TIMEX_TypDef, TIMEX_Separ, TIMEX_Requete, TIMEX_NomFASCII, "
            "TIMEX_EnteteFic, TIMEX_PiedFic FROM TIMEX WHERE TIMEX_NumDef = ?"),
        {int(numDef)});
    if (tete.isEmpty())
        return std::nullopt;
    Definition d;
    d.numDef = numDef;
    d.libelle = tete.value(0, 1).toString();
    d.type = tete.value(0, 2).toString();
    d.separateur = tete.value(0, 3).toString();
    d.requete = tete.value(0, 4).toString();
    d.fichier = tete.value(0, 5).toString();
    d.entete = tete.value(0, 6).toString();
    d.pied = tete.value(0, 7).toString();
    const db::ResultRows champs = base.readRows(
        QStringLiteral(
            "SELECT TIMEX_DETAIL_NumEnreg, TIMEX_DETAIL_PosDebut, TIMEX_DETAIL_NomChamp, "
            "TIMEX_DETAIL_TypeChamp, TIMEX_DETAIL_LongChamp, TIMEX_DETAIL_Masque FROM TIMEX_DETAIL "
            "WHERE TIMEX_DETAIL_NumDef = ? ORDER BY TIMEX_DETAIL_NumDef, TIMEX_DETAIL_NumEnreg, "
            "TIMEX_DETAIL_PosDebut"),
        {int(numDef)});
    bool manque = false;
    for (int i = 0; i < champs.size(); ++i) {
        const auto vide = [&](int c) {
            const QVariant v = champs.value(i, c);
            return !v.isValid() || v.isNull() || v.toString().isEmpty();
        };
        Champ ch;
        ch.numEnreg = champs.value(i, 0).toInt();
        ch.posDebut = champs.value(i, 1).toInt();
        ch.nomChamp = champs.value(i, 2).toString();
        ch.type = champs.value(i, 3).toString();
        ch.longueur = champs.value(i, 4).toInt();
        ch.masque = champs.value(i, 5).toString();
        // The counter and the constants use no type: theirs may be empty.
        manque = manque || vide(0) || vide(1) || vide(2) || (vide(3) && Est_Colonne(ch)) || vide(4);
        d.champs.append(ch);
    }
    if (incomplet)
        *incomplet = manque;
    return d;
}

void Enregistrer_Definition(db::Database &base, const Definition &def, const QString &sql)
{
    db::Transaction t(base);
    base.execute(QStringLiteral("DELETE FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = ?"), {int(def.numDef)});
    base.execute(QStringLiteral("DELETE FROM TIMEX WHERE TIMEX_NumDef = ?"), {int(def.numDef)});
    const auto texte = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    base.execute(QStringLiteral("INSERT INTO TIMEX (TIMEX_NumDef, TIMEX_LibDef, TIMEX_TypDef, TIMEX_Separ, "
                                "TIMEX_Requete, TIMEX_NomFASCII, TIMEX_EnteteFic, TIMEX_PiedFic) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {int(def.numDef), def.libelle, def.type, texte(def.separateur), def.requete, def.fichier,
                  texte(def.entete), texte(def.pied)});
    for (const Champ &c : def.champs)
        base.execute(
            QStringLiteral("INSERT INTO TIMEX_DETAIL (TIMEX_DETAIL_NumDef, TIMEX_DETAIL_NumEnreg, "
                           "TIMEX_DETAIL_PosDebut, TIMEX_DETAIL_NomChamp, TIMEX_DETAIL_TypeChamp, "
                           "TIMEX_DETAIL_LongChamp, TIMEX_DETAIL_Masque) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {int(def.numDef), c.numEnreg, c.posDebut, c.nomChamp, c.type, c.longueur, texte(c.masque)});
    if (!sql.isEmpty()) {
        if (db::queryNames(base).contains(def.requete, Qt::CaseInsensitive))
            db::setQuerySql(base, def.requete, sql);
        else
            db::createQuery(base, def.requete, sql);
    }
    t.commit();
}

void Supprimer_Definition(db::Database &base, qint16 numDef)
{
    db::Transaction t(base);
    base.execute(QStringLiteral("DELETE FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = ?"), {int(numDef)});
    base.execute(QStringLiteral("DELETE FROM TIMEX WHERE TIMEX_NumDef = ?"), {int(numDef)});
    t.commit();
}

} // namespace exchange
