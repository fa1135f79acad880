#include "demo/demofactdocs_p.h"

#include "db/database.h"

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
    for (const QVariantList &a : affaires)
        appli.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                           "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, TAFF_NUMDEV, "
                           "TAFF_NomClient) VALUES (?, 'F', 'N', ?, ?, ?, ?, ?, ?, ?, (SELECT "
                           "SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
            a + QVariantList{a.at(1)});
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
                                     "TAFF_DETAIL_NumFact) VALUES ('A0135', ?, ?, ?, ?, 'F24127')"),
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
    for (const QVariantList &f : factures)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, "
                           "TFAC_TypAff, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_REGLE, "
                           "TFAC_FRAISFAC, TFAC_CodTVA, TFAC_CodTVAPort, TFAC_ImputDef, TFAC_condpaie, "
                           "TFAC_ModRegl, TFAC_Acompte, TFAC_OptCompo3) VALUES (?, ?, ?, ?, 'SPE', ?, ?, "
                           "?, ?, 0, '1', '1', '706000', '30F', 'VIR', ?, ?)"),
            f + QVariantList{false, true});
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_OptTextDevis = ? WHERE TFAC_NumFact = 'F24126'"),
                  {true});

    // The quote document of A0134, whose text the invoice prints, beside the quotes database.
    QFile::copy(QStringLiteral(VOLSKAR_TEMPLATES_DIR "/devis/00001_02.01"),
                data + QStringLiteral("00000134.DEV"));
}

} // namespace demo
