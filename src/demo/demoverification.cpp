#include "demo/demoverification_p.h"

#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoVerificationPrefacture(schema::Base base, db::Database &module)
{
    if (base == schema::Base::Planning) {
        // A0127's tôlerie: before the cut-off, in the period (two operations), after the
        // pre-invoice date; and a unit's hours, never counted for the job itself.
        const QVariantList heures[] = {
            {QDate(2024, 3, 15), QStringLiteral("DEMO1"), QStringLiteral("A0127"), QStringLiteral("TOL"),
             5.0},
            {QDate(2024, 4, 2), QStringLiteral("DEMO1"), QStringLiteral("A0127"), QStringLiteral("TOL"), 6.0},
            {QDate(2024, 6, 28), QStringLiteral("DEMO2"), QStringLiteral("A0127"), QStringLiteral("TOL"),
             4.5},
            {QDate(2024, 7, 3), QStringLiteral("DEMO1"), QStringLiteral("A0127"), QStringLiteral("TOL"), 3.0},
            {QDate(2024, 6, 3), QStringLiteral("DEMO1"), QStringLiteral("A0127-02"), QStringLiteral("TOL"),
             2.0},
        };
        for (const QVariantList &h : heures)
            module.execute(
                QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                               "THEU_NbrHRea) VALUES (?, ?, ?, ?, ?)"),
                h);
        return;
    }
    if (base != schema::Base::Appli)
        return;
    const struct {
        const char *numAff, *libelle;
        int qte;
        QVariant site, arrete;
        QDate datFact;
    } affaires[] = {
        {"A0126", "Réparation de hayon (sans site)", 1, QVariant(), QVariant(), QDate(2024, 4, 30)},
        {"A0127", "Trois plateaux identiques", 3, QStringLiteral("ATL"), QDate(2024, 3, 31),
         QDate(2024, 6, 30)},
    };
    for (const auto &a : affaires) {
        const QString numAff = QString::fromLatin1(a.numAff);
        const QVariant numFact = QString(QStringLiteral("PF-") + numAff);
        // Made after the demo's jobs are completed (which gives every job a site): the rest of
        // what that step fills is written here.
        const QDate creation(2024, 1, 8);
        module.execute(
            QStringLiteral(
                "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                "TAFF_LibOpe, TAFF_DetailOpe, TAFF_QTE, TAFF_Site, TAFF_DATEARRETE, TAFF_LieuN, "
                "TAFF_TmpsPrev, TAFF_DatLivrSouh, TAFF_DatLivrPrev, TAFF_NomClient) VALUES (?, 'P', 'N', "
                "'CARRO01', ?, ?, ?, ?, ?, ?, 'Atelier principal', 40, ?, ?, (SELECT SUBSTR(TCLI_RS, 1, "
                "15) FROM TCLI WHERE TCLI_Code = 'CARRO01'))"),
            {numAff, creation, QString::fromUtf8(a.libelle), QString::fromUtf8(a.libelle), a.qte, a.site,
             a.arrete, creation.addDays(56), creation.addDays(63)});
        for (const QVariantList &h : {QVariantList{numAff, QStringLiteral(" "), creation},
                                      QVariantList{numAff, QStringLiteral("P"), a.datFact}})
            module.execute(
                QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                               "VALUES (?, ?, ?)"),
                h);
        module.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
                "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
                "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff, TFAC_Site) "
                "VALUES (?, 'CARRO01', ?, 520, 0, 0, 104, ?, 'VIR', 'CPT', '1', '1', '1', 0, ?, 'SPE', ?)"),
            {numFact, a.datFact, numAff, false, a.site});
        const QVariantList lignes[] = {
            {1, QStringLiteral("X"), QString(), QStringLiteral("Travaux de la période"), QVariant(),
             QVariant()},
            {2, QStringLiteral("T"), QStringLiteral("MO*TOL"), QStringLiteral("Tôlerie"), 8.0, 65.0},
        };
        for (const QVariantList &l : lignes)
            module.execute(
                QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                               "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                               "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, '1', '706000')"),
                QVariantList{numFact} + l);
        calculerMontantPrefacture(module, numFact.toString());
        if (a.qte > 1)
            for (int u = 1; u <= a.qte; ++u)
                module.execute(
                    QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                   "TAFF_DETAIL_NumFact, TAFF_DETAIL_DatLivrPrev) VALUES (?, ?, ?, ?)"),
                    {numAff, u, numFact, creation.addDays(63)});
    }
}

} // namespace demo
