#include "demo/demoimports_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

namespace {
const QDate kArrete(2023, 9, 29);
const QDate kAvant(2023, 9, 15);
const QDate kApres(2023, 10, 12);
} // namespace

void demoImportsPrefacture(schema::Base base, db::Database &d)
{
    switch (base) {
    case schema::Base::Appli: {
        d.execute(QStringLiteral(
                      "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                      "TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_DATEARRETE, TAFF_NomClient) "
                      "VALUES ('A0122', ' ', 'N', 'TRANS02', ?, 'Trois bennes basculantes', 3, "
                      "'Porteurs 19 t', ?, (SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE "
                      "TCLI_Code = 'TRANS02'))"),
                  {QDate(2023, 9, 4), kArrete});
        d.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                 "VALUES ('A0122', ' ', ?)"),
                  {QDate(2023, 9, 4)});
        const QVariantList unites[] = {
            {1, QStringLiteral("BB-121-01"), QDate(2023, 9, 27), QStringLiteral("F24060")},
            {2, QStringLiteral("BB-121-02"), QDate(2023, 10, 16), QVariant()},
            {3, QStringLiteral("BB-121-03"), QVariant(), QVariant()},
        };
        for (const QVariantList &u : unites)
            d.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_DatSortieEff, TAFF_DETAIL_NumFact) "
                                     "VALUES ('A0122', ?, ?, ?, ?)"),
                      u);
        // The invoice of the first unit, on the stop date.
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                                 "TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, "
                                 "TFAC_condpaie, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, "
                                 "TFAC_Acompte, TFAC_TypAff) VALUES ('F24060', 'TRANS02', ?, 6500, 0, 0, 1300, "
                                 "'A0122', 'VIR', '45N', '1', '1', '1', 0, ?, 'SPE')"),
                  {kArrete, false});
        break;
    }
    case schema::Base::Stock: {
        // Articles withdrawn since: the pick lists leave them out, their issues still count.
        const QVariantList articles[] = {
            {QStringLiteral("IB-VERIN"), QStringLiteral("Vérin de benne"), 420.0, 10.0, 690.0, QString()},
            {QStringLiteral("IB-TOLE"), QStringLiteral("Tôle de fond 4 mm"), 85.0, 0.0, 0.0, QString()},
            {QStringLiteral("IB-KIT"), QStringLiteral("Kit hydraulique de benne"), 900.0, 0.0, 1500.0,
             QStringLiteral("FOR")},
        };
        for (const QVariantList &a : articles)
            d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, "
                                     "TARTI_COEFFRG, TARTI_PVU1, TARTI_SOUS_TYPE, TARTI_UNST_LIB, "
                                     "TARTI_CLREM, TARTI_Desactive) "
                                     "VALUES (?, ?, 'F', ?, ?, ?, ?, 'U', 'A', True)"),
                      a);
        // The job's own issues and each unit's, before and after the stop date; a return.
        const QVariantList sorties[] = {
            {QStringLiteral("IB-TOLE"), QStringLiteral("A0122"), kAvant, 2.0, 80.0},
            {QStringLiteral("IB-TOLE"), QStringLiteral("A0122"), kApres, 3.0, 0.0},
            {QStringLiteral("IB-VERIN"), QStringLiteral("A0122-01"), kAvant, 1.0, 430.0},
            {QStringLiteral("IB-VERIN"), QStringLiteral("A0122-02"), kAvant, 1.0, 430.0},
            {QStringLiteral("IB-VERIN"), QStringLiteral("A0122-03"), kApres, 2.0, 0.0},
            {QStringLiteral("IB-VERIN"), QStringLiteral("A0122-03"), kApres, -1.0, 0.0},
            {QStringLiteral("IB-KIT"), QStringLiteral("A0122-02"), kApres, 1.0, 0.0},
        };
        for (const QVariantList &s : sorties)
            d.execute(
                QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_IMP1, TMVTS_DATE, "
                               "TMVTS_QTE, TMVTS_PU, TMVTS_site1, TMVTS_MAG1) VALUES (?, 'S', ?, ?, ?, ?, "
                               "'ATL', '')"),
                {s.at(0), s.at(1), s.at(2), s.at(3), s.at(4)});
        break;
    }
    case schema::Base::Achats: {
        d.execute(
            QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CODCLI, "
                           "TCMD_DATCMDE, TCMD_Site) VALUES ('A0122-1', 'A', 'A0122', 'TRANS02', ?, 'ATL')"),
            {QDate(2023, 9, 5)});
        const QVariantList lignes[] = {
            {1, QStringLiteral("HYD-P12"), QStringLiteral("Pompe hydraulique 12 V"), 3.0, 310.0, 10.0, 450.0},
            {2, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("Frais de port fournisseur"), 1.0,
             45.0, 0.0, 0.0},
            {3, QStringLiteral("FLEX-08"), QStringLiteral("Flexibles haute pression"), 6.0, 22.5, 0.0, 0.0},
        };
        for (const QVariantList &l : lignes)
            d.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                     "TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, "
                                     "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_PrixVen) "
                                     "VALUES ('A0122-1', ?, ?, ?, ?, ?, ?, ?)"),
                      l);
        break;
    }
    case schema::Base::Planning: {
        d.execute(QStringLiteral("INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient, TOPE_CoutHVente) "
                                 "VALUES ('SOUDBEN', 38, 62)"));
        const QVariantList heures[] = {
            {kAvant, QStringLiteral("SOUDBEN"), QStringLiteral("A0122"), QStringLiteral("AT1"), 4.0},
            {kApres, QStringLiteral("SOUDBEN"), QStringLiteral("A0122"), QStringLiteral("AT1"), 6.0},
            {kAvant, QStringLiteral("SOUDBEN"), QStringLiteral("A0122-02"), QStringLiteral("AT1"), 7.5},
            {kApres, QStringLiteral("SOUDBEN"), QStringLiteral("A0122-03"), QStringLiteral("AT1"), 5.0},
        };
        for (const QVariantList &h : heures)
            d.execute(QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                     "THEU_NbrHRea) VALUES (?, ?, ?, ?, ?)"),
                      h);
        break;
    }
    default:
        break;
    }
}

} // namespace demo
