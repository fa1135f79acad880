#include "demo/demonumfact_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>
#include <algorithm>

namespace demo {

void demoFacturesNumerotees(db::Database &appli)
{
    appli.execute(
        QStringLiteral("UPDATE TPAR SET TPAR_NumContinue = ?, TPAR_SeqFac2 = 50000, TPAR_SeqFac3 = 0"),
        {true});
    // Direct sales of customer CARRO01 (no job's invoices change), dated this year, none after
    // today, in the order of each sequence's numbers.
    const QDate aujourdhui = QDate::currentDate();
    const auto numero = [&](const char *compteur) {
        return QString(QString::number(aujourdhui.year()) + QLatin1String(compteur));
    };
    const auto jour = [&](int mois, int j) {
        return std::min(QDate(aujourdhui.year(), mois, j), aujourdhui);
    };
    const QVariantList factures[] = {
        {numero("00001"), QStringLiteral("*"), jour(1, 12), 1800.0, 360.0, 0.0},
        {numero("00002"), QStringLiteral("*"), jour(2, 9), 950.0, 190.0, 1140.0},
        {numero("50000"), QStringLiteral("*"), jour(2, 16), 420.0, 84.0, 0.0},
    };
    for (const QVariantList &f : factures) {
        appli.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, "
                "TFAC_REGLE, TFAC_CodCli, TFAC_TypAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVA, "
                "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_Acompte) "
                "VALUES (?, ?, ?, ?, ?, ?, 'CARRO01', '***', 'CHQ', 'CPT', '1', '1', '1', 0, 0, ?)"),
            f + QVariantList{false});
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Destocke) "
                           "VALUES (?, 1, 'F', 'DIV', ?, 1, ?, '1', ?)"),
            {f.at(0), QStringLiteral("Fournitures diverses"), f.at(3), false});
    }
}

} // namespace demo
