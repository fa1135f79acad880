#include "demo/demosoldeaffaire_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "invoicing/favoirenreg.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoSoldeAffaire(db::Database &appli)
{
    const QDate creation(2024, 2, 5), facture(2024, 3, 12), avoir(2024, 4, 5);
    appli.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                       "TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_NomClient) VALUES ('A0138', ' ', 'N', "
                       "'VOLTRANS', ?, 'Hayon élévateur annulé', 1, 'Semi-remorque', "
                       "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = 'VOLTRANS'))"),
        {creation});
    const QString affaire = QStringLiteral("A0138");
    jobs::ajouterHistoriqueEtat(appli, affaire, QStringLiteral(" "), creation);
    const QString tfac = QStringLiteral(
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, TFAC_TypAff, TFAC_MtHT, "
        "TFAC_MtTVA, TFAC_CodTVA, TFAC_CodTVAPort, TFAC_ImputDef, TFAC_condpaie, TFAC_ModRegl, "
        "TFAC_NumFactRef, TFAC_DatFactRef, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, TFAC_Acompte) "
        "VALUES (?, 'VOLTRANS', ?, 'A0138', 'SPE', ?, ?, '1', '1', '707000', '45N', 'TRT', "
        "?, ?, ?, 0, ?, ?)");
    // The invoice: the lift and its fitting, carriage 50 (its VAT 10 by its own code), 2 220 with
    // tax, settled by the credit note; its pre-invoice, then invoiced by the invoice's save.
    const QString prefacture = QStringLiteral("PF-A0138");
    appli.execute(tfac, {prefacture, facture, 1800.0, 360.0, QVariant(QMetaType(QMetaType::QString)),
                         QVariant(QMetaType(QMetaType::QDate)), 50.0, 2220.0, false});
    const QVariantList lignes[] = {
        {1, QStringLiteral("F"), QStringLiteral("HAYON-1500"), QStringLiteral("Hayon élévateur 1 500 kg"),
         1.0, 1500.0},
        {2, QStringLiteral("T"), QStringLiteral("MO*MON"), QStringLiteral("Montage"), 6.0, 50.0},
    };
    for (const QVariantList &l : lignes)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, '1', '707000')"),
            QVariantList{prefacture} + l);
    facturerPrefacture(appli, prefacture, QStringLiteral("F24151"), facture);
    // The credit note: the whole of it, carriage included in its amount before tax. It cancels all
    // the job's invoicing, and the office answered yes to the credit note's question: the job's
    // "Facturée" state is emptied as the credit note's save does.
    const double avoirHT = -1850.0;
    appli.execute(tfac, {QStringLiteral("A24052"), avoir, avoirHT, -370.0, QStringLiteral("F24151"), facture,
                         0.0, -2220.0, false});
    if (invoicing::Avoir_Solde_Affaire(avoirHT, invoicing::Total_Facture_Affaire(appli, affaire) - avoirHT))
        invoicing::Annuler_Etat_Facture(appli, affaire);
}

} // namespace demo
