#include "demo/demoenregfac_p.h"

#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoEnregistrementFactures(schema::Base base, db::Database &module)
{
    if (base != schema::Base::Appli)
        return;
    const QVariantList affaires[] = {
        {QStringLiteral("A0129"), QStringLiteral("V"), QDate(2024, 2, 12), QStringLiteral("Trois plateaux ridelles"), 3,
         1500.0},
        {QStringLiteral("A0130"), QStringLiteral("V"), QDate(2024, 2, 19), QStringLiteral("Caisse et hayon"), 1,
         2400.0},
        {QStringLiteral("A0131"), QStringLiteral(" "), QDate(2024, 3, 4), QStringLiteral("Attelage remorque"), 1,
         800.0}};
    for (const QVariantList &a : affaires) {
        module.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                           "TAFF_LibOpe, TAFF_QTE, TAFF_MONTANT, TAFF_NomClient) "
                           "VALUES (?, ?, 'N', 'CARRO01', ?, ?, ?, ?, 'Carrosserie Mar')"),
            a);
        module.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                      "VALUES (?, ' ', ?)"),
                       {a.at(0), a.at(2)});
    }
    const QDate jour = QDate::currentDate();
    for (const char *numAff : {"A0129", "A0130"})
        module.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                      "VALUES (?, 'V', ?)"),
                       {QString::fromLatin1(numAff), jour});
    // Two of A0129's units go with its pre-invoice, the third with another invoice.
    const QVariantList unites[] = {{1, QStringLiteral("PF-A0129")},
                                   {2, QStringLiteral("PF-A0129")},
                                   {3, QStringLiteral("F24001")}};
    for (const QVariantList &u : unites)
        module.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                      "TAFF_DETAIL_NumFact) VALUES ('A0129', ?, ?)"),
                       u);
    const QVariantList prefactures[] = {{QStringLiteral("PF-A0129"), jour, 1500.0, 300.0, QStringLiteral("A0129")},
                                        {QStringLiteral("PF-A0130"), jour, 2400.0, 480.0, QStringLiteral("A0130")}};
    for (const QVariantList &p : prefactures)
        module.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
                "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
                "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
                "VALUES (?, 'CARRO01', ?, ?, 0, 0, ?, ?, 'VIR', 'CPT', '1', '1', '1', 0, ?, 'SPE')"),
            {p.at(0), p.at(1), p.at(2), p.at(3), p.at(4), false});
    const QVariantList lignes[] = {
        {QStringLiteral("PF-A0129"), 1, QStringLiteral("F"), QStringLiteral("Plateau ridelles"), 3.0, 400.0},
        {QStringLiteral("PF-A0129"), 2, QStringLiteral("T"), QStringLiteral("Pose"), 5.0, 60.0},
        {QStringLiteral("PF-A0130"), 1, QStringLiteral("F"), QStringLiteral("Caisse"), 1.0, 1500.0},
        {QStringLiteral("PF-A0130"), 2, QStringLiteral("F"), QStringLiteral("Hayon"), 1.0, 700.0},
        {QStringLiteral("PF-A0130"), 3, QStringLiteral("T"), QStringLiteral("Montage"), 4.0, 50.0}};
    for (const QVariantList &l : lignes)
        module.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                      "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                      "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                                      "VALUES (?, ?, ?, ?, ?, ?, '1', '706000')"),
                       l);
    for (const QVariantList &p : prefactures)
        calculerMontantPrefacture(module, p.at(0).toString());
}

} // namespace demo
