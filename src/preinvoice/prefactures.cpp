#include "preinvoice/prefactures.h"

#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/values.h"
#include "reference/regles.h"

namespace preinvoice {

QString prefixePrefacture()
{
    return QStringLiteral("PF-");
}

QString conditionPrefixe(db::Engine engine, const QString &colonne)
{
    // The number's own test, then the range of the index that holds its rows: on SQLite the key
    // itself (its texts ignore case, so the range holds the prefix in any case); on the server
    // the index of its bytes (under the server's collation the numbers that begin alike need not
    // lie together).
    const QString plage = engine == db::Engine::SQLite
                              ? colonne
                              : QStringLiteral("CAST(%1 AS TEXT) COLLATE \"C\"").arg(colonne);
    return QStringLiteral("%1 >= ? AND %1 < ? AND substr(%2, 1, 3) = ?").arg(plage, colonne);
}

QVariantList parametresPrefixe(db::Engine engine)
{
    const QString prefixe = prefixePrefacture();
    return {prefixe, db::prefixRangeEnd(prefixe, engine == db::Engine::SQLite), prefixe};
}

QString requetePrefactures(db::Engine engine)
{
    return QStringLiteral("SELECT TFAC.*, TAFF.TAFF_ETAT AS FAC_ETATAFF, TAFF.TAFF_Numaff AS FAC_AFFTROUVEE, "
                          "NULL AS FAC_TOTHT, NULL AS FAC_TOTTVA, NULL AS FAC_TTC "
                          "FROM TFAC LEFT JOIN TAFF ON TAFF.TAFF_Numaff = TFAC.TFAC_NumAff "
                          "WHERE %1 ORDER BY TFAC.TFAC_NumFact DESC")
        .arg(conditionPrefixe(engine, QStringLiteral("TFAC.TFAC_NumFact")));
}

namespace {
const char *const condition1 = "TAFF.TAFF_QTE = 1 AND TAFF.TAFF_Etat NOT IN ('P', 'S', 'V')";
const char *const condition2 = "TAFF.TAFF_QTE > 1 AND (TAFF_DETAIL.TAFF_DETAIL_NumFact = '' OR "
                               "TAFF_DETAIL.TAFF_DETAIL_NumFact IS NULL)";
} // namespace

QString requeteAffairesEligibles()
{
    const QString c1 = QString::fromLatin1(condition1), c2 = QString::fromLatin1(condition2);
    return QStringLiteral("SELECT DISTINCT CASE WHEN %1 THEN 1 ELSE 0 END AS sel1, "
                          "CASE WHEN %2 THEN 1 ELSE 0 END AS sel2, "
                          "TAFF.TAFF_Numaff, TAFF.TAFF_CM, TAFF.TAFF_MONTANT, TAFF.TAFF_QTE, TAFF.TAFF_DATEARRETE, "
                          "TAFF.TAFF_Etat, TAFF.TAFF_TYPFACT, TAFF.TAFF_CAL, TAFF.TAFF_DatCrea, TAFF.TAFF_LibOpe, "
                          "TAFF.TAFF_NumCmde, TAFF.TAFF_NomClient, TAFF.TAFF_DatSortieEff, TAFF.TAFF_CodCli, "
                          "TAFF.TAFF_Site "
                          "FROM TAFF LEFT JOIN TAFF_DETAIL ON TAFF.TAFF_Numaff = TAFF_DETAIL.TAFF_DETAIL_Numaff "
                          "WHERE (%1) OR (%2) ORDER BY TAFF.TAFF_DatCrea DESC")
        .arg(c1, c2);
}

QStringList affairesEligibles(db::Database &database)
{
    QStringList out;
    auto rs = database.openRecordset(requeteAffairesEligibles(), {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out.append(rs->value(QStringLiteral("TAFF_Numaff")).toString());
    return out;
}

bool Prefacture_Verrouillee(const QString &etatAffaire, bool creation)
{
    if (creation)
        return false;
    const QString etat = etatAffaire.trimmed();
    return etat == QLatin1String("V") || etat == QLatin1String("F");
}

void Calcul_Ligne_Liste(QVariantList &v, reference::TauxTVA &tva)
{
    using C = ColonnesListe;
    if (v.size() < C::Nombre)
        v.resize(C::Nombre);
    const auto nombre = [&](int col) {
        const QVariant x = v[col];
        return x.isNull() ? 0.0 : x.toDouble();
    };
    const double port = nombre(C::HTPort);
    const double tvaPort = tva.montant(port, v[C::CodTVAPort].toString());
    v[C::TotalHT] = nombre(C::MtHT) + port;
    v[C::TotalTVA] = nombre(C::MtTVA) + tvaPort;
    v[C::TTC] = nombre(C::MtHT) + port + nombre(C::MtTVA) + tvaPort;
    if (v[C::NumAff].toString().trimmed().isEmpty() || v[C::AffaireTrouvee].isNull())
        v[C::Etat] = QVariant();
}

double totalListe(db::Database &database, const QString &requete, const QVariantList &parametres)
{
    // The whole list: its job is looked up on its key, at most one row each, so the sum needs
    // only the pre-invoices themselves, read by the range of their numbers.
    if (requete == requetePrefactures(database.engine()))
        return database
            .scalar(
                QStringLiteral("SELECT SUM(COALESCE(TFAC_MtHT, 0) + COALESCE(TFAC_FRAISTRANSP, 0)) FROM TFAC "
                               "WHERE ") +
                    conditionPrefixe(database.engine(), QStringLiteral("TFAC_NumFact")),
                parametres)
            .toDouble();
    QString liste = requete.trimmed();
    while (liste.endsWith(QLatin1Char(';')))
        liste.chop(1);
    return database
        .scalar(QStringLiteral("SELECT SUM(COALESCE(liste.TFAC_MtHT, 0) + COALESCE(liste.TFAC_FRAISTRANSP, 0)) "
                               "FROM (%1) liste")
                    .arg(liste),
                parametres)
        .toDouble();
}

} // namespace preinvoice
