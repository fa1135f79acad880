#include "demo/demoreglements_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "invoicing/reglementfac.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoReglements(schema::Base base, db::Database &appli)
{
    if (base != schema::Base::Appli)
        return;
    const QVariantList affaires[] = {
        {QStringLiteral("A0123"), QStringLiteral("CARRO01"), QDate(2024, 2, 12),
         QStringLiteral("Plateau ridelles alu"), QStringLiteral("CM-0123"), QStringLiteral("GH-123-JK"),
         QStringLiteral("Châssis 7,5 t")},
        {QStringLiteral("A0124"), QStringLiteral("TRANS02"), QDate(2024, 2, 19),
         QStringLiteral("Hayon élévateur"), QString(), QStringLiteral("LM-124-NP"), QString()},
        {QStringLiteral("A0125"), QStringLiteral("CARRO01"), QDate(2024, 3, 4),
         QStringLiteral("Coffre de rangement"), QString(), QStringLiteral("QR-125-ST"), QString()},
    };
    // Created, as the job window writes them.
    for (const QVariantList &a : affaires) {
        appli.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                           "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_CM, TAFF_Immatr, "
                           "TAFF_ComplIdent, TAFF_NomClient) VALUES (?, ' ', 'N', ?, ?, ?, 1, ?, ?, ?, "
                           "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
            a + QVariantList{a.at(1)});
        jobs::ajouterHistoriqueEtat(appli, a.at(0).toString(), QStringLiteral(" "), a.at(2).toDate());
    }
    // Number, job, customer, date, products, VAT, carriage, paid, down-payment invoice. The
    // down-payment invoice is written as it stands; each other one is its job's pre-invoice
    // invoiced by the invoice's save. A payment is recorded fifteen days after its invoice.
    const QVariantList factures[] = {
        {QStringLiteral("F24110"), QStringLiteral("A0123"), QStringLiteral("CARRO01"), QDate(2024, 2, 20), 1000.0,
         200.0, 0.0, 1200.0, true},
        {QStringLiteral("F24111"), QStringLiteral("A0123"), QStringLiteral("CARRO01"), QDate(2024, 4, 8), 4500.0,
         900.0, 60.0, 0.0, false},
        {QStringLiteral("F24112"), QStringLiteral("A0124"), QStringLiteral("TRANS02"), QDate(2024, 4, 10), 1500.0,
         300.0, 0.0, 1850.0, false},
        {QStringLiteral("F24113"), QStringLiteral("A0125"), QStringLiteral("CARRO01"), QDate(2024, 4, 12), 800.0,
         160.0, 0.0, 0.0, false},
    };
    for (const QVariantList &f : factures) {
        const QString cle = f.at(0).toString();
        const bool acompte = f.at(8).toBool();
        const QString ecrite = acompte ? cle : QStringLiteral("PF-") + f.at(1).toString();
        const QDate date = f.at(3).toDate();
        const double regle = f.at(7).toDouble();
        appli.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff, TFAC_ModRegl, "
                "TFAC_condpaie, TFAC_CodTva, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_FRAISFAC, "
                "TFAC_DatRegl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'SPE', 'VIR', 'CPT', '1', '1', '1', "
                "0, ?)"),
            QVariantList{ecrite} + f.mid(1, 6) +
                QVariantList{acompte ? regle : 0.0, acompte,
                             acompte && regle != 0 ? QVariant(date.addDays(15)) : QVariant()});
        if (acompte)
            continue;
        facturerPrefacture(appli, ecrite, cle, date);
        if (regle != 0)
            invoicing::Ajouter_Reglement(appli, cle, regle, date.addDays(15));
    }
    // A0123's down payments: the first billed by F24110, the second not yet.
    const QVariantList acomptes[] = {
        {QDate(2024, 2, 15), 1000.0, QStringLiteral("F24110")},
        {QDate(2024, 3, 20), 500.0, QString()},
    };
    for (const QVariantList &a : acomptes)
        appli.execute(QStringLiteral("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, "
                                     "TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact) "
                                     "VALUES ('A0123', ?, ?, 1, ?)"),
                      a);
    // F24113 goes to the customer's accounts department.
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_RSFact = ?, TFAC_AdrFact1 = ?, TFAC_AdrFact2 = ?, "
                                 "TFAC_CodpFact = ?, TFAC_VilleFact = ? WHERE TFAC_NumFact = 'F24113'"),
                  {QStringLiteral("Carrosserie Martin - Comptabilité"),
                   QStringLiteral("Service fournisseurs"), QStringLiteral("12 rue des Forges"),
                   QStringLiteral("76000"), QStringLiteral("ROUEN")});
}

} // namespace demo
