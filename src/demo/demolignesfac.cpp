#include "demo/demolignesfac_p.h"

#include "db/database.h"

#include <QString>
#include <QVariant>

namespace demo {

void completerLignesFactures(db::Database &appli)
{
    const db::ResultRows seules = appli.readRows(QStringLiteral(
        "SELECT TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_CodTVA, TFAC_Acompte, TFAC_ImputDef FROM TFAC "
        "WHERE TFAC_NumFact NOT LIKE 'PF-%' AND NOT EXISTS (SELECT 1 FROM TFAC_DETAIL "
        "WHERE TFAC_DETAIL_NumFact = TFAC_NumFact)"));
    for (int i = 0; i < seules.size(); ++i) {
        const QString affaire = seules.value(i, 1).toString();
        const bool acompte = seules.value(i, 4).toBool();
        const bool vente = affaire.isEmpty() || affaire == QLatin1String("*");
        const double ht = seules.value(i, 2).toDouble();
        const QString libelle = acompte  ? QStringLiteral("Acompte sur l'affaire ") + affaire
                          : vente  ? QStringLiteral("Fournitures diverses")
                          : ht < 0 ? QStringLiteral("Avoir sur l'affaire ") + affaire
                                   : QStringLiteral("Travaux de l'affaire ") + affaire;
        const QString tva = seules.value(i, 3).toString().trimmed();
        const QString imput = seules.value(i, 5).toString().trimmed();
        appli.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                     "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                     "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                                     "TFAC_DETAIL_Imput, TFAC_DETAIL_Destocke) VALUES (?, 1, ?, ?, 1, ?, 0, ?, ?, ?)"),
                      {seules.value(i, 0), vente ? QStringLiteral("F") : QStringLiteral("T"), libelle, ht,
                       tva.isEmpty() ? QStringLiteral("1") : tva,
                       imput.isEmpty() ? (vente ? QStringLiteral("707000") : QStringLiteral("706000")) : imput,
                       false});
    }
}

void completerSaisieFactures(db::Database &appli)
{
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TxESC = 0 WHERE TFAC_TxESC IS NULL"));
    // A job saved without a quote amount keeps 0, as both job windows save an empty one.
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_MONTANT = 0 WHERE TAFF_MONTANT IS NULL"));
    appli.execute(QStringLiteral("UPDATE TAFS SET TAFS_Montant = 0 WHERE TAFS_Montant IS NULL"));
    // A sale of supplies without a job is a direct sale; a job's invoice names its kind of job.
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_NumAff = '*', TFAC_TypAff = '***' WHERE "
                                 "(TFAC_NumAff IS NULL OR TFAC_NumAff = '') AND "
                                 "(TFAC_TypAff IS NULL OR TFAC_TypAff = '')") +
                  QStringLiteral(" AND TFAC_NumFact NOT LIKE 'PF-%'"));
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TypAff = 'SPE' WHERE (TFAC_TypAff IS NULL OR "
                                 "TFAC_TypAff = '') AND TFAC_NumAff IN (SELECT TAFF_Numaff FROM TAFF)"));
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TypAff = 'STD' WHERE (TFAC_TypAff IS NULL OR "
                                 "TFAC_TypAff = '') AND TFAC_NumAff IN (SELECT TAFS_NUMAFF FROM TAFS)"));
    // A credit note carries the site its window requires: its job's, the workshop's for a direct sale.
    appli.execute(QStringLiteral(
        "UPDATE TFAC SET TFAC_Site = COALESCE((SELECT NULLIF(TAFF_Site, '') FROM TAFF WHERE TAFF_Numaff = "
        "TFAC_NumAff), (SELECT NULLIF(TAFS_Site, '') FROM TAFS WHERE TAFS_NUMAFF = TFAC_NumAff), 'ATL') "
        "WHERE TFAC_MtHT < 0 AND (TFAC_Site IS NULL OR TFAC_Site = '')"));
    // The carriage and the fee at the parameters' accounts and VAT code, as the window proposes them.
    const db::ResultRows par = appli.readRows(
        QStringLiteral("SELECT TPAR_IMPUTPORT, TPAR_IMPUTFraisFac, TPAR_CODTVA, TPAR_IMPUTCLI, "
                       "TPAR_IMPUTDEFMO FROM TPAR"));
    if (par.size() == 0)
        return;
    const QVariant port = par.value(0, 0), frais = par.value(0, 1), codeTva = par.value(0, 2),
                   produits = par.value(0, 3), mainOeuvre = par.value(0, 4);
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_IMPUTPORT = ? WHERE TFAC_FRAISTRANSP <> 0 AND "
                                 "(TFAC_IMPUTPORT IS NULL OR TRIM(TFAC_IMPUTPORT) = '')"),
                  {port});
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_CodTVAport = ? WHERE TFAC_FRAISTRANSP <> 0 AND "
                                 "(TFAC_CodTVAport IS NULL OR TRIM(TFAC_CodTVAport) = '')"),
                  {codeTva});
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_IMPUTFRAISFAC = ? WHERE TFAC_FRAISFAC <> 0 AND "
                                 "(TFAC_IMPUTFRAISFAC IS NULL OR TRIM(TFAC_IMPUTFRAISFAC) = '')"),
                  {frais});
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_CodTVAFraisFac = ? WHERE TFAC_FRAISFAC <> 0 AND "
                                 "(TFAC_CodTVAFraisFac IS NULL OR TRIM(TFAC_CodTVAFraisFac) = '')"),
                  {codeTva});
    // The grid's priced lines: a discount of 0 when none is typed, labour at the labour account,
    // the rest at the invoice's default account or the parameters' one.
    const QString priced = QStringLiteral("(TFAC_DETAIL_TypLig IS NULL OR UPPER(TFAC_DETAIL_TypLig) <> 'X')");
    appli.execute(
        QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_PCRemise = 0 WHERE TFAC_DETAIL_PCRemise IS "
                       "NULL AND ") +
        priced);
    const QString sansCompte =
        QStringLiteral(" AND (TFAC_DETAIL_Imput IS NULL OR TRIM(TFAC_DETAIL_Imput) = '')");
    appli.execute(
        QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_Imput = ? WHERE TFAC_DETAIL_TypLig = 'T'") +
            sansCompte,
        {mainOeuvre});
    appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_Imput = COALESCE((SELECT "
                                 "NULLIF(TRIM(TFAC_ImputDef), '') FROM TFAC WHERE TFAC_NumFact = "
                                 "TFAC_DETAIL_NumFact), ?) WHERE ") +
                      priced + sansCompte,
                  {produits});
}

} // namespace demo
