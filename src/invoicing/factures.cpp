#include "invoicing/factures.h"

#include "customers/panneaux.h"
#include "reference/regles.h"
#include "db/database.h"
#include "db/sqlquote.h"

#include <QRegularExpression>
#include <QVariant>

namespace invoicing {

QString prefixePrefacture()
{
    return QStringLiteral("PF-");
}

bool Est_Prefacture(const QString &numFact)
{
    return numFact.startsWith(prefixePrefacture(), Qt::CaseInsensitive);
}

QString Numero_Prefacture(const QString &numAff)
{
    return prefixePrefacture() + numAff;
}

GenreFacture Genre_Facture(const QString &numFact, const QString &typAff, double mtHT, bool acompte)
{
    if (Est_Prefacture(numFact))
        return GenreFacture::Prefacture;
    if (mtHT < 0)
        return GenreFacture::Avoir;
    if (acompte)
        return GenreFacture::Acompte;
    const QString type = typAff.trimmed().toUpper();
    if (type == QLatin1String("STD") || type == QLatin1String("***"))
        return GenreFacture::FactureProduits;
    return GenreFacture::FactureAffaire;
}

bool Numero_Conforme(const QString &numFact, bool numerotationContinue)
{
    static const QRegularExpression continu(QStringLiteral("^\\d{4}\\d{5}$"));
    static const QRegularExpression mensuel(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])(\\d{3}|[A-Z]\\d{2})$"));
    if (numerotationContinue)
        return continu.match(numFact).hasMatch();
    const QRegularExpressionMatch m = mensuel.match(numFact);
    return m.hasMatch() && m.captured(2) != QLatin1String("000");
}

QString typeAffaireSurMesure()
{
    return QStringLiteral("SPE");
}

QStringList Codes_TypAff()
{
    return {QStringLiteral("SPE"), QStringLiteral("STD"), QStringLiteral("***")};
}

QString Libelle_TypTrait(const QString &code)
{
    if (code == QLatin1String("F"))
        return QStringLiteral("Par facture");
    if (code == QLatin1String("R"))
        return QStringLiteral("Sur relevé");
    return {};
}

QStringList Codes_ModRegl()
{
    return {QStringLiteral("CHQ"), QStringLiteral("VIR"), QStringLiteral("ESP"), QStringLiteral("CBL"),
            QStringLiteral("TRT"), QStringLiteral("BAO"), QStringLiteral("MAN"), QStringLiteral("DOC"),
            QStringLiteral("LCR"), QStringLiteral("DIV"), QStringLiteral("VIA"), QStringLiteral("CRE"),
            QStringLiteral("PRE")};
}

bool Mode_Avec_Traite(const QString &code)
{
    return code == QLatin1String("TRT") || code == QLatin1String("LCR");
}

QStringList Types_Ligne()
{
    return {QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("X")};
}

bool Ligne_Texte(const QString &typLig)
{
    return typLig.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

bool Ligne_SousTotal(const QString &typLig, const QString &codArt)
{
    return Ligne_Texte(typLig) && codArt.trimmed() == QLatin1String("=");
}

MontantsDocument Montants_Document(double mtHT, double mtTVA, double port, const QString &codTvaPort,
                                   double fraisFac, const QString &codTvaFrais, double regle,
                                   reference::TauxTVA &tva)
{
    // The list rows' computation, the one for every document.
    const customers::MontantsFacture m =
        customers::Calcul_Montants_Facture(mtHT, mtTVA, port, codTvaPort, fraisFac, codTvaFrais, regle, tva);
    MontantsDocument d;
    d.totalHT = mtHT + port + fraisFac;
    d.tvaPort = tva.montant(port, codTvaPort);
    d.tvaFrais = tva.montant(fraisFac, codTvaFrais);
    d.totalTVA = m.totalTva;
    d.ttc = m.ttc;
    d.du = m.resteDu;
    return d;
}

int Prochain_NumLig(db::Database &appli, const QString &numFact)
{
    return appli
               .scalar(QStringLiteral("SELECT COALESCE(MAX(TFAC_DETAIL_NumLig), 0) FROM TFAC_DETAIL "
                                      "WHERE TFAC_DETAIL_NumFact = ?"),
                       {numFact})
               .toInt() +
           1;
}

bool Renumeroter_Facture(db::Database &appli, const QString &ancien, const QString &nouveau)
{
    db::Transaction t(appli);
    if (!Renumeroter_Facture(appli, ancien, nouveau, {}))
        return false;
    t.commit();
    return true;
}

bool Renumeroter_Facture(db::Database &appli, const QString &ancien, const QString &nouveau,
                         const QList<QPair<QString, QVariant>> &champs)
{
    QString sql = QStringLiteral("UPDATE TFAC SET TFAC_NumFact = ?");
    QVariantList valeurs{nouveau};
    for (const auto &c : champs) {
        sql += QStringLiteral(", ") + db::checkedName(c.first) + QStringLiteral(" = ?");
        valeurs.append(c.second);
    }
    sql += QStringLiteral(" WHERE TFAC_NumFact = ?");
    valeurs.append(ancien);
    if (appli.execute(sql, valeurs) == 0)
        return false;
    appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_NumFact = ? WHERE TFAC_DETAIL_NumFact = ?"),
                  {nouveau, ancien});
    return true;
}

bool Supprimer_Facture(db::Database &appli, const QString &numFact)
{
    db::Transaction t(appli);
    appli.execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"), {numFact});
    if (appli.execute(QStringLiteral("DELETE FROM TFAC WHERE TFAC_NumFact = ?"), {numFact}) == 0)
        return false;
    t.commit();
    return true;
}

} // namespace invoicing
