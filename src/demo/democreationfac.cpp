#include "demo/democreationfac_p.h"

#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoCreationFactures(schema::Base base, db::Database &module)
{
    if (base == schema::Base::Encaissement) {
        module.execute(
            QStringLiteral("INSERT INTO TENC (TENC_NUMPIECE, TENC_TIERS, TENC_DatCrea) VALUES (?, ?, ?)"),
            {1004, QStringLiteral("CARRO01"), QDate(2024, 5, 20)});
        module.execute(QStringLiteral("INSERT INTO TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, "
                                      "TENC_DETAIL_TYPE, TENC_DETAIL_NumAff, TENC_DETAIL_Montant, "
                                      "TENC_DETAIL_CodTvaFact) VALUES (1004, 1, 'A', 'A0115', 400, '1')"));
        return;
    }
    if (base != schema::Base::Appli)
        return;
    module.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                       "TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_MONTANT, TAFF_NomClient) "
                       "VALUES ('A0119', 'V', 'N', 'VANDAMME', ?, ?, 3, ?, 21900, 'Belgafroid SPRL')"),
        {QDate(2023, 11, 6), QStringLiteral("Trois caisses isothermes"), QStringLiteral("Porteurs 12 t")});
    const QVariantList etats[] = {{QStringLiteral(" "), QDate(2023, 11, 6)},
                                  {QStringLiteral("P"), QDate(2024, 6, 10)},
                                  {QStringLiteral("V"), QDate(2024, 6, 12)}};
    for (const QVariantList &e : etats)
        module.execute(
            QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                           "VALUES ('A0119', ?, ?)"),
            e);
    for (int unite = 1; unite <= 3; ++unite)
        module.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                      "TAFF_DETAIL_DatLivrPrev) VALUES ('A0119', ?, ?)"),
                       {unite, QDate(2024, 6, 28)});
    module.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
            "VALUES ('PF-A0119', 'VANDAMME', ?, 0, 300, 0, 0, 'A0119', 'VIR', 'CPT', 'E', '1', 'E', "
            "0, ?, 'SPE')"),
        {QDate(2024, 6, 10), false});
    // Three bodies, their installation package (heading, its article, closing text) and labour,
    // making the quote; the Belgian customer's products and carriage at the 0 % code.
    const QVariantList lignes[] = {
        {1, QStringLiteral("M"), QStringLiteral("CAISSE-ISO"), QStringLiteral("Caisse isotherme"), 3.0,
         6900.0},
        {2, QStringLiteral("X"), QStringLiteral("FORFAIT-POSE"), QStringLiteral("Forfait de pose"),
         QVariant(), QVariant()},
        {3, QStringLiteral("F"), QStringLiteral("JOINT-EPDM"), QStringLiteral("Joints de porte"), 6.0, 50.0},
        {4, QStringLiteral("X"), QString(), QStringLiteral("Fin du forfait"), QVariant(), QVariant()},
        {5, QStringLiteral("T"), QStringLiteral("AT1"), QStringLiteral("Pose et réglages"), 20.0, 45.0},
    };
    for (const QVariantList &l : lignes)
        module.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                           "VALUES ('PF-A0119', ?, ?, ?, ?, ?, ?, 'E', '706000')"),
            l);
    calculerMontantPrefacture(module, QStringLiteral("PF-A0119"));
}

} // namespace demo
