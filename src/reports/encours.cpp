#include "reports/encours.h"

#include <QColor>

namespace reports {

RequeteEnCours requeteAffairesEnCours(const QString &codeCli)
{
    return {QStringLiteral("SELECT * FROM TAFF WHERE TAFF_CodCli = ? AND TAFF_Etat <> 'F' "
                           "ORDER BY TAFF_DatCrea DESC"),
            {codeCli}};
}

RequeteEnCours requeteProduitsEnCours(const QString &codeCli)
{
    return {QStringLiteral("SELECT TAFS_DETAIL.* FROM TAFS_DETAIL LEFT JOIN TAFS ON "
                           "TAFS_DETAIL.TAFS_DETAIL_NUMAFF = TAFS.TAFS_Numaff "
                           "WHERE COALESCE(TAFS_DETAIL.TAFS_DETAIL_QTELIVR, 0) < TAFS_DETAIL.TAFS_DETAIL_QTE "
                           "AND TAFS.TAFS_CodCli = ? ORDER BY TAFS_DETAIL.TAFS_DETAIL_NUMAFF DESC"),
            {codeCli}};
}

QList<forms::DataGrid::CellLook> Couleurs_EnCours(const QVariantList &v, const QDate &aujourdhui)
{
    const QColor noir(0, 0, 0), blanc(255, 255, 255), rouge(255, 0, 0), vert(0, 255, 0);
    QList<forms::DataGrid::CellLook> looks;
    const QVariant date = v.value(5);
    const QDate d = date.isNull() ? QDate() : date.toDate();
    if (d.isValid() && d < aujourdhui)
        looks.append({6, blanc, false, rouge});
    else
        looks.append({6, noir, false, blanc});
    const QVariant cde = v.value(6), livr = v.value(7), stock = v.value(9);
    // A value missing on either side leaves the cell as it is (the comparison is not true).
    const bool couvert = !cde.isNull() && !livr.isNull() && !stock.isNull() &&
                         cde.toDouble() - livr.toDouble() <= stock.toDouble();
    looks.append(couvert ? forms::DataGrid::CellLook{10, QColor(), false, vert}
                         : forms::DataGrid::CellLook{10, noir, false, blanc});
    return looks;
}

} // namespace reports
