#include "demo/demoajustements_p.h"

#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoAjustementsDevis(schema::Base base, db::Database &module)
{
    if (base != schema::Base::Appli)
        return;
    // Quoted 1 200.00, which the lines make with the body's paint.
    module.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                       "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_MONTANT, TAFF_NomClient) "
                       "VALUES ('A0121', 'P', 'N', 'CARRO01', ?, 'Hayon et peinture de caisse', 1, "
                       "1200, (SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = 'CARRO01'))"),
        {QDate(2024, 1, 5)});
    for (const QVariantList &h : {QVariantList{QStringLiteral(" "), QDate(2024, 1, 5)},
                                  QVariantList{QStringLiteral("P"), QDate(2024, 6, 20)}})
        module.execute(
            QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                           "VALUES ('A0121', ?, ?)"),
            h);
    module.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
            "VALUES ('PF-A0121', 'CARRO01', ?, 0, 0, 0, 0, 'A0121', 'VIR', 'CPT', '1', '1', '1', "
            "0, ?, 'SPE')"),
        {QDate(2024, 6, 20), false});
    // Labour on two sections, a package block (its heading with a quantity, an article and its
    // labour, a closing text), a supply line less 10 %, the paint.
    const QVariantList lignes[] = {
        {1, QStringLiteral("T"), QStringLiteral("MO*TOL"), QStringLiteral("Tôlerie"), 8.0, 65.0, 0.0,
         QStringLiteral("H")},
        {2, QStringLiteral("T"), QStringLiteral("MO*SOUD"), QStringLiteral("Soudure"), 4.0, 70.0, 0.0,
         QStringLiteral("H")},
        {3, QStringLiteral("X"), QStringLiteral("FORFAIT-HAYON"), QStringLiteral("Forfait hayon"), 1.0,
         QVariant(), QVariant(), QString()},
        {4, QStringLiteral("M"), QStringLiteral("VIS-M8"), QStringLiteral("Vis M8"), 20.0, 0.25, 0.0,
         QStringLiteral("UN")},
        {5, QStringLiteral("T"), QStringLiteral("MO*MON"), QStringLiteral("Montage hayon"), 2.0, 60.0, 0.0,
         QStringLiteral("H")},
        {6, QStringLiteral("X"), QString(), QStringLiteral("Fin du forfait"), QVariant(), QVariant(),
         QVariant(), QString()},
        {7, QStringLiteral("F"), QStringLiteral("JOINT-EPDM"), QStringLiteral("Joints de porte"), 3.0, 15.0,
         10.0, QStringLiteral("UN")},
        {8, QStringLiteral("T"), QStringLiteral("MO*PEI"), QStringLiteral("Peinture de caisse"), 3.35, 70.0,
         0.0, QStringLiteral("H")},
    };
    for (const QVariantList &l : lignes)
        module.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_UNITE, "
                           "TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                           "VALUES ('PF-A0121', ?, ?, ?, ?, ?, ?, ?, ?, '1', '706000')"),
            l);
    calculerMontantPrefacture(module, QStringLiteral("PF-A0121"));
}

} // namespace demo
