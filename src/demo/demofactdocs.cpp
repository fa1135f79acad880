#include "demo/demofactdocs_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QFile>
#include <QVariant>

namespace demo {

void demoFacturesDocuments(db::Database &appli, const QString &data)
{
    const QVariantList affaires[] = {
        {QStringLiteral("A0133"), QStringLiteral("CARRO01"), QDate(2024, 2, 5),
         QStringLiteral("Remise en état après sinistre"), 1, QStringLiteral("Fourgon 3,5 t"),
         QStringLiteral("GH-133-AB"), QVariant()},
        {QStringLiteral("A0134"), QStringLiteral("CARRO01"), QDate(2024, 2, 6),
         QStringLiteral("Caisse frigorifique sur porteur 19 t"), 1, QStringLiteral("Porteur 19 t"),
         QStringLiteral("GH-134-AB"), QStringLiteral("DEV00000134")},
        {QStringLiteral("A0135"), QStringLiteral("TRANS02"), QDate(2024, 2, 7),
         QStringLiteral("Trois plateaux ridelles"), 3, QStringLiteral("Porteurs 7,5 t"), QVariant(),
         QVariant()},
    };
    // Created, as the job window writes them; invoiced below by the invoice's save.
    for (const QVariantList &a : affaires) {
        appli.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                           "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, TAFF_NUMDEV, "
                           "TAFF_NomClient) VALUES (?, ' ', 'N', ?, ?, ?, ?, ?, ?, ?, (SELECT "
                           "SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
            a + QVariantList{a.at(1)});
        jobs::ajouterHistoriqueEtat(appli, a.at(0).toString(), QStringLiteral(" "), a.at(2).toDate());
    }
    // The insured job: 10 % depreciation, a deductible of 150, the VAT paid by the customer.
    appli.execute(
        QStringLiteral("UPDATE TAFF SET TAFF_Assur_PEC = ?, TAFF_Assur_Vetuste = 10, "
                       "TAFF_Assur_Franchise = 150, TAFF_Assur_TVACLI = ? WHERE TAFF_Numaff = 'A0133'"),
        {true, true});
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_DetailOpe = ? WHERE TAFF_Numaff = 'A0134'"),
                  {QStringLiteral("Caisse isotherme, groupe froid, hayon élévateur")});
    for (int n = 1; n <= 3; ++n)
        appli.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DatSortieEff, "
                                     "TAFF_DETAIL_NumFact) VALUES ('A0135', ?, ?, ?, ?, 'PF-A0135')"),
                      {n, QStringLiteral("JK-13%1-CD").arg(n), QStringLiteral("VF7135000%1").arg(n),
                       QDate(2024, 3, 4 + 7 * n)});

    const QVariantList factures[] = {
        {QStringLiteral("F24125"), QStringLiteral("CARRO01"), QDate(2024, 3, 15), QStringLiteral("A0133"),
         1000.0, 200.0, 50.0, 0.0},
        {QStringLiteral("F24126"), QStringLiteral("CARRO01"), QDate(2024, 3, 18), QStringLiteral("A0134"),
         18500.0, 3700.0, 0.0, 5000.0},
        {QStringLiteral("F24127"), QStringLiteral("TRANS02"), QDate(2024, 3, 29), QStringLiteral("A0135"),
         9600.0, 1920.0, 0.0, 0.0},
    };
    // Each job's pre-invoice (the quote text printed on A0134's), invoiced by the invoice's save;
    // A0135's units, which carried its pre-invoice, go with its invoice.
    for (const QVariantList &f : factures) {
        const QString prefacture = QStringLiteral("PF-") + f.at(3).toString();
        appli.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, "
                "TFAC_TypAff, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_REGLE, "
                "TFAC_FRAISFAC, TFAC_CodTVA, TFAC_CodTVAPort, TFAC_ImputDef, TFAC_condpaie, "
                "TFAC_ModRegl, TFAC_Acompte, TFAC_OptCompo3, TFAC_OptTextDevis) VALUES (?, ?, ?, ?, "
                "'SPE', ?, ?, ?, ?, 0, '1', '1', '706000', '30F', 'VIR', ?, ?, ?)"),
            QVariantList{prefacture} + f.mid(1) +
                QVariantList{false, true, f.at(0).toString() == QLatin1String("F24126")});
        facturerPrefacture(appli, prefacture, f.at(0).toString(), f.at(2).toDate(),
                           f.at(3).toString() == QLatin1String("A0135"));
    }

    // The quote document of A0134, whose text the invoice prints, beside the quotes database.
    QFile::copy(QStringLiteral(VOLSKAR_TEMPLATES_DIR "/devis/00001_02.01"),
                data + QStringLiteral("00000134.DEV"));
}

} // namespace demo
