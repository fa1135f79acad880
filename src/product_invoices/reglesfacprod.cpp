#include "product_invoices/reglesfacprod.h"

#include "core/valeurs.h"
#include "invoicing/totauxfac.h"
#include "reference/regles.h"

#include <QDate>

namespace product_invoices {

QString requeteFacturesProduits()
{
    return QStringLiteral(
        "SELECT TFAC.*, NULL AS FAC_HTFRAIS, NULL AS FAC_TOTHT, NULL AS FAC_TOTTVA, NULL AS FAC_TTC, "
        "NULL AS FAC_DU, NULL AS FAC_OBJET, NULL AS FAC_EDITEE FROM TFAC "
        "WHERE (TFAC.TFAC_TypAff = '***' OR TFAC.TFAC_TypAff = 'STD') "
        "ORDER BY TFAC.TFAC_NumFact DESC");
}

QString requeteLignes()
{
    return QStringLiteral("SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? "
                          "ORDER BY TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig");
}

QString requeteAffairesAFacturer()
{
    return QStringLiteral(
        "SELECT DISTINCT TAFS.TAFS_Numaff, TBLI_DETAIL.TBLI_DETAIL_FACTURE, TAFS.TAFS_NomClient, "
        "TAFS.TAFS_NumCmde, "
        "TAFS.TAFS_CodCli, TAFS.TAFS_LibOpe, TAFS.TAFS_DatCrea FROM (TAFS INNER JOIN TBLI ON "
        "TBLI.TBLI_NumAff = "
        "TAFS.TAFS_Numaff) LEFT JOIN TBLI_DETAIL ON TBLI_DETAIL.TBLI_DETAIL_NumBL = TBLI.TBLI_NumBL "
        "WHERE TBLI_DETAIL.TBLI_DETAIL_FACTURE = ? AND TBLI.TBLI_NonFact = ? ORDER BY TAFS.TAFS_Numaff");
}

QVariantList requeteAffairesAFacturerParametres()
{
    return {false, false};
}

QString requeteArticles()
{
    return QStringLiteral("SELECT * FROM TARTI WHERE TARTI_Desactive = ? ORDER BY TARTI_CODART");
}

QString requeteSites()
{
    return QStringLiteral("SELECT * FROM TSITE WHERE TSITE_Inactif = ? ORDER BY TSITE_CODE");
}

LibellesType Libelles_Type(const QString &type)
{
    if (type == QLatin1String("A"))
        return {type, QStringLiteral("Avoir n°"), QStringLiteral("Editer l'avoir"),
                QStringLiteral("Voir l'avoir"), QStringLiteral("Avoir en direct")};
    return {QStringLiteral("F"), QStringLiteral("Facture n°"), QStringLiteral("Editer la facture"),
            QStringLiteral("Voir la facture"), QStringLiteral("Facture en direct")};
}

QString Type_Selon_Montants(const QString &mtHT, const QString &port, const QString &frais)
{
    if (mtHT.trimmed().isEmpty())
        return {};
    const auto valeur = [](const QString &t) { return t.trimmed().isEmpty() ? 0.0 : core::Val_Decimal(t); };
    const core::Decimal total = core::Decimal(valeur(mtHT)) + valeur(port) + valeur(frais);
    return total.valeur() >= 0 ? QStringLiteral("F") : QStringLiteral("A");
}

bool Facture_Lecture_Seule(bool documentExiste, const QVariant &exporte, int niveauAcces)
{
    return documentExiste || (!exporte.isNull() && exporte.toBool()) || niveauAcces < 2;
}

QString Entree_Imputation(const QString &code, const QString &libelle)
{
    return code.leftJustified(6, QLatin1Char(' '), true) + QStringLiteral(": ") + libelle;
}

QString Code_Imputation(int index, const QStringList &codes)
{
    return index >= 0 && index < codes.size() ? codes.at(index) : QString();
}

TotauxProduits Totaux_Facture_Produits(const QList<LigneProduit> &lignes, double tauxEscompte, double port,
                                       const QString &codTvaPort, double frais, const QString &codTvaFrais,
                                       reference::TauxTVA &taux)
{
    TotauxProduits t;
    QList<invoicing::LigneTotal> mag, fou, toutes;
    core::Decimal revMag, revFou;
    for (const LigneProduit &l : lignes) {
        if (l.cachee)
            continue;
        const QString type = l.type.trimmed().toUpper();
        if (type != QLatin1String("M") && type != QLatin1String("F"))
            continue;
        const double cout = core::Arrondi(core::Decimal(l.prixRev) * l.qte, 2);
        // A line without a VAT code counts in the amounts and in no VAT base.
        const invoicing::LigneTotal ligne{type, l.montant, l.codeTVA, false};
        if (type == QLatin1String("M")) {
            revMag = revMag + cout;
            mag.append(ligne);
        } else {
            revFou = revFou + cout;
            fou.append(ligne);
        }
        if (!l.codeTVA.isEmpty())
            toutes.append(ligne);
    }
    t.revMag = revMag.valeur();
    t.revFou = revFou.valeur();
    t.rev = (revMag + revFou).valeur();
    t.venMag = invoicing::Produits_Lignes(mag, tauxEscompte, taux).produits;
    t.venFou = invoicing::Produits_Lignes(fou, tauxEscompte, taux).produits;
    t.produits = core::Arrondi(core::Decimal(t.venMag) + t.venFou, 2);
    t.tvaProduits = invoicing::Produits_Lignes(toutes, tauxEscompte, taux).tva;
    t.marge = core::Arrondi(core::Decimal(t.produits) - t.rev, 2);
    t.pcMarge = t.rev != 0 && t.marge != 0 ? core::Arrondi(t.marge / t.rev * 100, 2) : 0;
    t.port = port;
    t.tvaPort = codTvaPort.isEmpty() ? 0 : taux.montant(port, codTvaPort);
    t.frais = frais;
    t.tvaFrais = codTvaFrais.isEmpty() ? 0 : taux.montant(frais, codTvaFrais);
    t.totalHT = core::Arrondi(core::Decimal(t.produits) + port + frais, 2);
    t.totalTVA = core::Arrondi(core::Decimal(t.tvaProduits) + t.tvaPort + t.tvaFrais, 2);
    t.ttc = core::Arrondi(core::Decimal(t.totalHT) + t.totalTVA, 2);
    return t;
}

QVariant Date_Numerotation(const QVariant &dateFacture, bool dupliEnCours, const QVariant &dateDupli)
{
    const QVariant date = dupliEnCours ? dateDupli : dateFacture;
    if (date.isNull() || date.toString().trimmed().isEmpty())
        return QDate::currentDate();
    return date;
}

} // namespace product_invoices
