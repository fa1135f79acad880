// Tables of invoices, credit notes and pre-invoices in the program's database.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> invoiceTables()
{
    QList<Table> t;

    // One row per document; a pre-invoice is numbered "PF-" followed by its job number. The
    // amounts are before VAT but for the VAT of the lines; TFAC_REGLE is what was paid so far.
    const db::TableDef tfac{
        QStringLiteral("TFAC"),
        {text(QStringLiteral("TFAC_NumFact"), 20, true), text(QStringLiteral("TFAC_CodCli"), 10),
         column(QStringLiteral("TFAC_DATFACT"), FieldType::Date), text(QStringLiteral("TFAC_ModRegl"), 3),
         text(QStringLiteral("TFAC_condpaie"), 3), column(QStringLiteral("TFAC_MtHT"), FieldType::Double),
         column(QStringLiteral("TFAC_FRAISTRANSP"), FieldType::Double),
         column(QStringLiteral("TFAC_FRAISFAC"), FieldType::Double),
         column(QStringLiteral("TFAC_MtTVA"), FieldType::Double), text(QStringLiteral("TFAC_CodTVAport"), 5),
         text(QStringLiteral("TFAC_CodTVAFraisFac"), 5),
         column(QStringLiteral("TFAC_REGLE"), FieldType::Double), memo(QStringLiteral("TFAC_Detail")),
         text(QStringLiteral("TFAC_NumAff"), 10),
         column(QStringLiteral("TFAC_Acompte"), FieldType::Boolean, false, false),
         text(QStringLiteral("TFAC_TypAff"), 3), text(QStringLiteral("TFAC_CodTVA"), 5),
         text(QStringLiteral("TFAC_ImputPort"), 10), text(QStringLiteral("TFAC_ImputFraisFac"), 10),
         text(QStringLiteral("TFAC_ImputDef"), 10), column(QStringLiteral("TFAC_TxESC"), FieldType::Double),
         text(QStringLiteral("TFAC_TypTrait"), 1), text(QStringLiteral("TFAC_NumCmdCli"), 30),
         text(QStringLiteral("TFAC_Site"), 10), text(QStringLiteral("TFAC_Cal"), 10),
         text(QStringLiteral("TFAC_Stat1"), 10), text(QStringLiteral("TFAC_Stat2"), 10),
         text(QStringLiteral("TFAC_Stat3"), 10), column(QStringLiteral("TFAC_DatRegl"), FieldType::Date),
         column(QStringLiteral("TFAC_EXPORTE"), FieldType::Boolean, false, false),
         column(QStringLiteral("TFAC_LCREdite"), FieldType::Boolean, false, false),
         text(QStringLiteral("TFAC_NumFactRef"), 20), column(QStringLiteral("TFAC_DatFactRef"), FieldType::Date),
         column(QStringLiteral("TFAC_OptCompo1"), FieldType::Boolean, false, false),
         column(QStringLiteral("TFAC_OptCompo2"), FieldType::Boolean, false, false),
         column(QStringLiteral("TFAC_OptCompo3"), FieldType::Boolean, false, false),
         column(QStringLiteral("TFAC_OptCompo4"), FieldType::Boolean, false, false),
         column(QStringLiteral("TFAC_OptTextDevis"), FieldType::Boolean, false, false),
         text(QStringLiteral("TFAC_RSFact"), 50), text(QStringLiteral("TFAC_AdrFact1"), 50),
         text(QStringLiteral("TFAC_AdrFact2"), 50), text(QStringLiteral("TFAC_AdrFact3"), 50),
         text(QStringLiteral("TFAC_CodpFact"), 10), text(QStringLiteral("TFAC_VilleFact"), 50)},
        {QStringLiteral("TFAC_NumFact")},
        {{QStringLiteral("TFAC_CodCli"), {QStringLiteral("TFAC_CodCli")}, false},
         {QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TFAC_NumAff")}, false},
         // The pre-invoice list's total, a range of the numbers read from the index alone.
         {QStringLiteral("NTX_TOTAL"),
          {QStringLiteral("TFAC_NumFact"), QStringLiteral("TFAC_MtHT"), QStringLiteral("TFAC_FRAISTRANSP")},
          false}}};
    t.append({Base::Appli, tfac});

    // The lines of a document, numbered within it. TFAC_DETAIL_Destocke: a stock-article line
    // still to be issued from stock.
    const db::TableDef lignes{
        QStringLiteral("TFAC_DETAIL"),
        {text(QStringLiteral("TFAC_DETAIL_NumFact"), 20, true),
         column(QStringLiteral("TFAC_DETAIL_NumLig"), FieldType::Long, true),
         text(QStringLiteral("TFAC_DETAIL_TypLig"), 1), text(QStringLiteral("TFAC_DETAIL_Codart"), 20),
         column(QStringLiteral("TFAC_DETAIL_Qte"), FieldType::Double),
         column(QStringLiteral("TFAC_DETAIL_Destocke"), FieldType::Boolean, false, false),
         text(QStringLiteral("TFAC_DETAIL_LibArt"), 255), text(QStringLiteral("TFAC_DETAIL_Unite"), 10),
         column(QStringLiteral("TFAC_DETAIL_PrixRevUnitHT"), FieldType::Double),
         column(QStringLiteral("TFAC_DETAIL_PCCoeff"), FieldType::Double),
         column(QStringLiteral("TFAC_DETAIL_PrixVenUnitHT"), FieldType::Double),
         column(QStringLiteral("TFAC_DETAIL_PCRemise"), FieldType::Double),
         text(QStringLiteral("TFAC_DETAIL_CodTVA"), 5), text(QStringLiteral("TFAC_DETAIL_Imput"), 10),
         text(QStringLiteral("TFAC_DETAIL_NumBL"), 20), column(QStringLiteral("TFAC_DETAIL_NumLigBL"), FieldType::Long)},
        {QStringLiteral("TFAC_DETAIL_NumFact"), QStringLiteral("TFAC_DETAIL_NumLig")},
        {}};
    t.append({Base::Appli, lignes});

    // The lock of the invoice number space: one row, whose counter is increased by every
    // numbering of TFAC inside the writer's transaction, so that the engine holds one number at a
    // time until the row that carries it is committed. The counter itself means nothing.
    t.append({Base::Appli,
              {QStringLiteral("TVERROU_FAC"),
               {column(QStringLiteral("TVERROU_FAC_Cle"), FieldType::Long, true),
                column(QStringLiteral("TVERROU_FAC_Compteur"), FieldType::Long)},
               {QStringLiteral("TVERROU_FAC_Cle")},
               {}}});

    // The product-invoice list's work table: every column of TFAC then of TFAC_DETAIL, no key
    // (what the structure upgrade makes for an older database).
    db::TableDef liste{QStringLiteral("TMP_FACT"), {}, {}, {}};
    for (const db::TableDef *source : {&tfac, &lignes})
        for (db::ColumnDef c : source->columns) {
            c.required = false;
            liste.columns.append(c);
        }
    t.append({Base::Appli, liste});

    // The pre-invoice print's work tables of the workstation: its lines, each labour line with
    // the hours recorded for its section in QteInitMDO, and one row of job and customer data.
    db::TableDef impression{QStringLiteral("TMP_FAC_DETAIL"), {}, {}, {}};
    for (db::ColumnDef c : lignes.columns) {
        c.required = false;
        impression.columns.append(c);
    }
    impression.columns.append(column(QStringLiteral("QteInitMDO"), FieldType::Double));
    t.append({Base::Loc, impression});
    t.append({Base::Loc,
              {QStringLiteral("TMP_FAC_ENTETEAFF"),
               {text(QStringLiteral("TMP_NumFact"), 20), memo(QStringLiteral("TMP_DETAIL")),
                text(QStringLiteral("TMP_LIBOPE"), 100), text(QStringLiteral("TMP_NATVEH"), 50),
                text(QStringLiteral("TMP_IMMATR"), 20), text(QStringLiteral("TMP_USER1"), 50),
                text(QStringLiteral("TMP_USER2"), 50), text(QStringLiteral("TMP_NUMCMDE"), 30),
                text(QStringLiteral("TMP_RS"), 50), text(QStringLiteral("TMP_ADR1"), 50),
                text(QStringLiteral("TMP_ADR2"), 50), text(QStringLiteral("TMP_ADR3"), 50),
                text(QStringLiteral("TMP_CODP"), 10), text(QStringLiteral("TMP_VILLE"), 50),
                column(QStringLiteral("TMP_TXTVADEF"), FieldType::Double)},
               {},
               {}}});

    // The bills of exchange and the magnetic bill list of the workstation: one row per invoice
    // or credit note, its amount still due, due date, customer address and bank parts.
    t.append({Base::Loc,
              {QStringLiteral("TMP_TRAITE"),
               {text(QStringLiteral("TFAC_ModRegl"), 3), text(QStringLiteral("TFAC_CondPaie"), 3),
                text(QStringLiteral("TCDP_Libelle"), 20), column(QStringLiteral("TCDP_FDM"), FieldType::Boolean),
                column(QStringLiteral("TCDP_Jours"), FieldType::Integer),
                column(QStringLiteral("TCDP_Le"), FieldType::Integer), text(QStringLiteral("TFAC_NumFact"), 20),
                text(QStringLiteral("TFAC_CodCli"), 12), column(QStringLiteral("TFAC_DatFact"), FieldType::Date),
                column(QStringLiteral("TFAC_MtHT"), FieldType::Double),
                column(QStringLiteral("TFAC_MtTVA"), FieldType::Double),
                column(QStringLiteral("TFAC_FRAISTRANSP"), FieldType::Double),
                column(QStringLiteral("TFAC_FraisFac"), FieldType::Double), text(QStringLiteral("TFAC_CodTVA"), 5),
                column(QStringLiteral("TFAC_TVAPort"), FieldType::Double),
                column(QStringLiteral("TFAC_TVAFraisFac"), FieldType::Double),
                column(QStringLiteral("TFAC_TxESC"), FieldType::Double),
                column(QStringLiteral("MtTTC"), FieldType::Double), text(QStringLiteral("TCLI_Code"), 12),
                text(QStringLiteral("TCLI_RS"), 50), text(QStringLiteral("TCLI_AdrFact1"), 50),
                text(QStringLiteral("TCLI_AdrFact2"), 50), text(QStringLiteral("TCLI_CodPFact"), 10),
                text(QStringLiteral("TCLI_VilleFact"), 50), text(QStringLiteral("TCLI_PaysFact"), 5),
                text(QStringLiteral("TCLI_Banque"), 30), text(QStringLiteral("TCLI_RIB1"), 5),
                text(QStringLiteral("TCLI_RIB2"), 5), text(QStringLiteral("TCLI_RIB3"), 11),
                text(QStringLiteral("TCLI_RIB4"), 2), column(QStringLiteral("TFAC_Regle"), FieldType::Double),
                text(QStringLiteral("TCLI_USER1"), 30), text(QStringLiteral("TCLI_SIRET"), 20),
                column(QStringLiteral("TTVA_Taux"), FieldType::Single),
                column(QStringLiteral("DateTraite"), FieldType::Date)},
               {},
               {}}});

    // The turnover statistics of the workstation: one row per invoice counted (per invoice line
    // with an article code), the customer's name beside its code, no key.
    t.append({Base::Loc,
              {QStringLiteral("TMP_CHIFFAFF"),
               {text(QStringLiteral("TMP_CodCli"), 12), text(QStringLiteral("TMP_RS"), 50),
                text(QStringLiteral("TMP_NumFact"), 20), column(QStringLiteral("TMP_DatFact"), FieldType::Date),
                text(QStringLiteral("TMP_NumAff"), 10), text(QStringLiteral("TMP_NumCmdeCli"), 30),
                column(QStringLiteral("TMP_MtHT"), FieldType::Double),
                column(QStringLiteral("TMP_FraisTransp"), FieldType::Double),
                column(QStringLiteral("TMP_FraisFac"), FieldType::Double), text(QStringLiteral("TMP_TypTrav"), 5),
                text(QStringLiteral("TMP_STypTrav"), 50), text(QStringLiteral("TMP_CM"), 50),
                text(QStringLiteral("TMP_Cal"), 10), text(QStringLiteral("TMP_Stat1"), 10),
                text(QStringLiteral("TMP_Stat2"), 10), text(QStringLiteral("TMP_Stat3"), 10)},
               {},
               {}}});

    // The cost price and work in progress of the custom jobs of the workstation: one row per job
    // with its costs, invoiced amount and margin; a component not computed is Null. No key.
    t.append({Base::Loc,
              {QStringLiteral("TMP_PXREV"),
               {text(QStringLiteral("TAFF_Numaff"), 10), text(QStringLiteral("TAFF_CodCli"), 12),
                text(QStringLiteral("TAFF_TYPTRAV"), 5), text(QStringLiteral("TAFF_CM"), 50),
                text(QStringLiteral("TAFF_Cal"), 10), text(QStringLiteral("TAFF_Stat1"), 10),
                text(QStringLiteral("TAFF_Stat2"), 10), text(QStringLiteral("TAFF_Stat3"), 10),
                column(QStringLiteral("TotMDO"), FieldType::Double), column(QStringLiteral("TotHeu"), FieldType::Double),
                column(QStringLiteral("TotFOU"), FieldType::Double), column(QStringLiteral("TotMAG"), FieldType::Double),
                column(QStringLiteral("TotGEN"), FieldType::Double),
                column(QStringLiteral("TotFACT"), FieldType::Double),
                column(QStringLiteral("TotMarge"), FieldType::Double)},
               {},
               {}}});

    return t;
}

} // namespace schema
