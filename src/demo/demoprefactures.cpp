#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoPrefactures(schema::Base base, db::Database &appli)
{
    if (base != schema::Base::Appli)
        return;
    const QVariantList affaires[] = {
        {QStringLiteral("A0114"), QStringLiteral("P"), QStringLiteral("TRANS02"), QDate(2024, 4, 18),
         QStringLiteral("Ridelles latérales rehaussées"), 1, QStringLiteral("Semi-remorque"),
         QStringLiteral("EF-456-GH")},
        {QStringLiteral("A0115"), QStringLiteral("V"), QStringLiteral("CARRO01"), QDate(2024, 4, 19),
         QStringLiteral("Hayon rabattable 750 kg"), 1, QStringLiteral("Fourgon 3,5 t"), QStringLiteral("RS-115-TU")},
        {QStringLiteral("A0116"), QStringLiteral("P"), QStringLiteral("VANDAMME"), QDate(2024, 4, 20),
         QStringLiteral("Caisse frigorifique bi-température"), 1, QStringLiteral("Porteur 19 t"),
         QStringLiteral("1-ABC-116")},
        {QStringLiteral("A0117"), QStringLiteral(" "), QStringLiteral("TRANS02"), QDate(2024, 4, 21),
         QStringLiteral("Trois plateaux porte-engins"), 3, QStringLiteral("Porteurs 26 t"), QString()},
        {QStringLiteral("A0118"), QStringLiteral(" "), QStringLiteral("CARRO01"), QDate(2024, 4, 21),
         QStringLiteral("Deux habillages de fourgon"), 2, QStringLiteral("Fourgons 3,5 t"), QString()},
    };
    for (const QVariantList &a : affaires)
        appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                                     "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, TAFF_NomClient) "
                                     "VALUES (?, ?, 'N', ?, ?, ?, ?, ?, ?, "
                                     "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
                      a + QVariantList{a.at(2)});
    const QVariantList historique[] = {
        {QStringLiteral("A0114"), QStringLiteral(" "), QDate(2024, 4, 18)},
        {QStringLiteral("A0115"), QStringLiteral(" "), QDate(2024, 4, 19)},
        {QStringLiteral("A0116"), QStringLiteral(" "), QDate(2024, 4, 20)},
        {QStringLiteral("A0114"), QStringLiteral("P"), QDate(2024, 5, 27)},
        {QStringLiteral("A0115"), QStringLiteral("P"), QDate(2024, 5, 29)},
        {QStringLiteral("A0115"), QStringLiteral("V"), QDate(2024, 5, 31)},
        {QStringLiteral("A0117"), QStringLiteral(" "), QDate(2024, 4, 21)},
        {QStringLiteral("A0116"), QStringLiteral("P"), QDate(2024, 6, 5)},
        {QStringLiteral("A0118"), QStringLiteral(" "), QDate(2024, 4, 21)},
    };
    for (const QVariantList &h : historique)
        appli.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                     "VALUES (?, ?, ?)"),
                      h);
    // A0117's three units, the first delivered and invoiced on its own.
    const QVariantList unites[] = {
        {1, QStringLiteral("PE-117-01"), QDate(2024, 6, 24), QStringLiteral("F24053")},
        {2, QStringLiteral("PE-117-02"), QDate(2024, 7, 8), QVariant()},
        {3, QStringLiteral("PE-117-03"), QDate(2024, 7, 8), QVariant()},
    };
    for (const QVariantList &u : unites)
        appli.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_DatLivrPrev, TAFF_DETAIL_NumFact) "
                                     "VALUES ('A0117', ?, ?, ?, ?)"),
                      u);
    // The pre-invoices, and the invoice of A0117's first unit. The Belgian customer's carries no
    // VAT.
    const QVariantList factures[] = {
        {QStringLiteral("PF-A0114"), QStringLiteral("TRANS02"), QDate(2024, 5, 27), 2350.0, 120.0, 470.0,
         QStringLiteral("A0114"), QStringLiteral("VIR"), QStringLiteral("CPT")},
        {QStringLiteral("PF-A0115"), QStringLiteral("CARRO01"), QDate(2024, 5, 29), 3180.0, 0.0, 636.0,
         QStringLiteral("A0115"), QStringLiteral("TRT"), QStringLiteral("30F")},
        {QStringLiteral("PF-A0116"), QStringLiteral("VANDAMME"), QDate(2024, 6, 5), 14600.0, 650.0, 0.0,
         QStringLiteral("A0116"), QStringLiteral("VIR"), QStringLiteral("CPT")},
        {QStringLiteral("F24053"), QStringLiteral("TRANS02"), QDate(2024, 6, 25), 4100.0, 0.0, 820.0,
         QStringLiteral("A0117"), QStringLiteral("VIR"), QStringLiteral("45N")},
    };
    for (const QVariantList &f : factures)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
                           "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
                           "TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, '1', '1', 0, ?, 'SPE')"),
            f + QVariantList{false});
}

} // namespace demo
