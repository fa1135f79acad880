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

} // namespace demo
