#include "demo/demofacadresse_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoFactureAdresse(db::Database &appli)
{
    appli.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_Contact, "
                       "TAFF_DatCrea, TAFF_LibOpe, TAFF_DetailOpe, TAFF_STYPTRAV, TAFF_Cal, TAFF_QTE, "
                       "TAFF_MONTANT, TAFF_NomClient) "
                       "VALUES ('A0132', ' ', 'N', 'VANDAMME', ?, ?, ?, ?, ?, 'JD', 1, 4200, "
                       "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = 'VANDAMME'))"),
        {QStringLiteral("M. Janssens"), QDate(2024, 2, 26),
         QStringLiteral("Caisse frigorifique, porteur loué"),
         QStringLiteral("Caisse isotherme 20 m3 posée sur porteur 12 t, groupe froid et hayon repris."),
         QStringLiteral("Isotherme")});
    // Created, as the job window writes it.
    jobs::ajouterHistoriqueEtat(appli, QStringLiteral("A0132"), QStringLiteral(" "), QDate(2024, 2, 26));
    // Its pre-invoice, made out to the Belgian customer's leasing company at the 0 % VAT code, then
    // invoiced by the invoice's save.
    appli.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff, TFAC_Cal, "
            "TFAC_NumCmdCli, TFAC_RSFact, TFAC_AdrFact1, TFAC_AdrFact2, TFAC_AdrFact3, TFAC_CodPFact, "
            "TFAC_VilleFact, TFAC_OptTextDevis, TFAC_OptCompo1, TFAC_OptCompo2, TFAC_OptCompo3, "
            "TFAC_OptCompo4) "
            "VALUES ('PF-A0132', 'VANDAMME', ?, 4200, 0, 0, 0, 'A0132', 'VIR', 'CPT', '1', '1', 'E', 0, ?, "
            "'SPE', 'JD', 'LTB-2024-118', ?, ?, '', ?, '1050', 'Bruxelles', ?, ?, ?, ?, ?)"),
        {QDate(2024, 3, 28), false, QStringLiteral("Lease Trucks Benelux SA"),
         QStringLiteral("Service fournisseurs"), QStringLiteral("Avenue Louise 54"), false, true, true, true,
         false});
    const QVariantList lignes[] = {
        {1, QStringLiteral("M"), QStringLiteral("CAISSE-ISO"), QStringLiteral("Caisse isotherme"), 1.0,
         3600.0},
        {2, QStringLiteral("T"), QStringLiteral("AT1"), QStringLiteral("Pose et réglages"), 12.0, 50.0},
    };
    for (const QVariantList &l : lignes)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                           "TFAC_DETAIL_Imput) VALUES ('PF-A0132', ?, ?, ?, ?, ?, ?, 0, 'E', '706000')"),
            l);
    facturerPrefacture(appli, QStringLiteral("PF-A0132"), QStringLiteral("F24120"), QDate(2024, 3, 28));
}

} // namespace demo
