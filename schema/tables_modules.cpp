// Tables of the sister modules' databases that the program reads or writes.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> moduleTables()
{
    QList<Table> t;

    // Receipts module: a receipt and its shares.
    t.append(
        {Base::Encaissement,
         {QStringLiteral("TENC"),
          {column(QStringLiteral("TENC_NUMPIECE"), FieldType::Long, true),
           text(QStringLiteral("TENC_TIERS"), 12), column(QStringLiteral("TENC_DatCrea"), FieldType::Date)},
          {QStringLiteral("TENC_NUMPIECE")},
          {}}});
    t.append({Base::Encaissement,
              {QStringLiteral("TENC_DETAIL"),
               {column(QStringLiteral("TENC_DETAIL_NumPiece"), FieldType::Long, true),
                column(QStringLiteral("TENC_DETAIL_NumLig"), FieldType::Long, true),
                text(QStringLiteral("TENC_DETAIL_TYPE"), 1), text(QStringLiteral("TENC_DETAIL_NumAff"), 10),
                text(QStringLiteral("TENC_DETAIL_NumFact"), 20),
                column(QStringLiteral("TENC_DETAIL_Montant"), FieldType::Double),
                text(QStringLiteral("TENC_DETAIL_CodTvaFact"), 5)},
               {QStringLiteral("TENC_DETAIL_NumPiece"), QStringLiteral("TENC_DETAIL_NumLig")},
               {}}});

    // Purchasing module: supplier tariffs in up to three quantity tranches (the third key part
    // tells two tariffs of one supplier apart; the empty text for the usual one), purchase
    // requests and supplier-order lines, quantities in purchase units.
    t.append(
        {Base::Achats,
         {QStringLiteral("TTRF"),
          {text(QStringLiteral("TTRF_CODART"), 30, true), text(QStringLiteral("TTRF_CODFOURN"), 10, true),
           text(QStringLiteral("TTRF_VARIANTE"), 20, true), text(QStringLiteral("TTRF_REFFOURN"), 30),
           column(QStringLiteral("TTRF_DELAI"), FieldType::Integer),
           column(QStringLiteral("TTRF_Punit"), FieldType::Double),
           column(QStringLiteral("TTRF_maxtranche1"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TTRF_Punit2"), FieldType::Double),
           column(QStringLiteral("TTRF_maxtranche2"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TTRF_Punit3"), FieldType::Double), text(QStringLiteral("TTRF_LIBART"), 60),
           text(QStringLiteral("TTRF_UN"), 10), column(QStringLiteral("TTRF_DatMaj"), FieldType::Date),
           column(QStringLiteral("TTRF_PrixVen"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TTRF_TauxTVA"), FieldType::Double)},
          {QStringLiteral("TTRF_CODART"), QStringLiteral("TTRF_CODFOURN"), QStringLiteral("TTRF_VARIANTE")},
          // The tariffs of an article by supplier and supplier reference ("*" for the articles
          // outside the stock file, told apart by their reference).
          {{QStringLiteral("NTX_TRF_REF"),
            {QStringLiteral("TTRF_CODART"), QStringLiteral("TTRF_CODFOURN"), QStringLiteral("TTRF_REFFOURN")},
            false}}}});
    t.append(
        {Base::Achats,
         {QStringLiteral("TDEM"),
          {column(QStringLiteral("TDEM_Num"), FieldType::Counter, true),
           text(QStringLiteral("TDEM_Codart"), 30),
           column(QStringLiteral("TDEM_Qte"), FieldType::Double, false, 0.0),
           text(QStringLiteral("TDEM_NumAff"), 10),
           column(QStringLiteral("TDEM_DatLivrSouh"), FieldType::Date),
           text(QStringLiteral("TDEM_CodFour"), 12), text(QStringLiteral("TDEM_Ref"), 30),
           column(QStringLiteral("TDEM_Pun"), FieldType::Double, false, 0.0),
           text(QStringLiteral("TDEM_Imput"), 10),
           column(QStringLiteral("TDEM_PCrem"), FieldType::Double, false, 0.0),
           text(QStringLiteral("TDEM_ORI"), 1), column(QStringLiteral("TDEM_DatDem"), FieldType::Date),
           column(QStringLiteral("TDEM_DatCmde"), FieldType::Date), text(QStringLiteral("TDEM_Emploi"), 10),
           text(QStringLiteral("TDEM_INITOPER"), 10), text(QStringLiteral("TDEM_Site"), 10)},
          {QStringLiteral("TDEM_Num")},
          // A job's request of an article from its bill of materials (origin "C").
          {{QStringLiteral("NTX_DEM_ART"), {QStringLiteral("TDEM_Codart")}, false},
           {QStringLiteral("NDX_ARTAFF"),
            {QStringLiteral("TDEM_Codart"), QStringLiteral("TDEM_ORI"), QStringLiteral("TDEM_Emploi")},
            false}}}});
    // Order lines, numbered within their order; "*" as article code for a line outside the
    // stock file. An open line counts Qte - QteLivr as still to come.
    t.append(
        {Base::Achats,
         {QStringLiteral("TCMD_DETAIL"),
          {text(QStringLiteral("TCMD_DETAIL_NUMCMDE"), 12, true),
           column(QStringLiteral("TCMD_DETAIL_NumLig"), FieldType::Integer, true),
           text(QStringLiteral("TCMD_DETAIL_CodArt"), 30),
           column(QStringLiteral("TCMD_DETAIL_Qte"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TCMD_DETAIL_QteLivr"), FieldType::Double),
           column(QStringLiteral("TCMD_DETAIL_Solde"), FieldType::Boolean, false, false),
           text(QStringLiteral("TCMD_DETAIL_RefFourn"), 30), text(QStringLiteral("TCMD_DETAIL_LIBART"), 60),
           column(QStringLiteral("TCMD_DETAIL_PrixUnit"), FieldType::Double, false, 0.0),
           column(QStringLiteral("TCMD_DETAIL_PrixVen"), FieldType::Double, false, 0.0),
           text(QStringLiteral("TCMD_DETAIL_Imput"), 10), text(QStringLiteral("TCMD_DETAIL_CodTVA"), 5),
           memo(QStringLiteral("TCMD_DETAIL_Notes")),
           column(QStringLiteral("TCMD_DETAIL_DATCRE"), FieldType::Date),
           column(QStringLiteral("TCMD_DETAIL_PCRemise"), FieldType::Double, false, 0.0),
           text(QStringLiteral("TCMD_DETAIL_UNITE"), 10),
           column(QStringLiteral("TCMD_DETAIL_DatConfirm"), FieldType::Date),
           text(QStringLiteral("TCMD_DETAIL_RefInterne"), 20)},
          {QStringLiteral("TCMD_DETAIL_NUMCMDE"), QStringLiteral("TCMD_DETAIL_NumLig")},
          {{QStringLiteral("NTX_CMD_ART"), {QStringLiteral("TCMD_DETAIL_CodArt")}, false}}}});
    // The job expenses' report lines of the supplier orders: the order line's columns, its
    // supplier and the reception's lot (else delivery note); a work table of the program's
    // database, copied empty into the local work database at every start.
    {
        db::TableDef fou{QStringLiteral("TMP_DEP_FOU"), t.last().def.columns, {}, {}};
        for (db::ColumnDef &c : fou.columns)
            c.required = false;
        fou.columns.append({text(QStringLiteral("TCMD_CodFourn"), 12), text(QStringLiteral("IdLot"), 20)});
        t.append({Base::Appli, fou});
    }
    // The job expenses' store lines (staged exits or report lines per article) and recorded
    // hours by section and cost, work tables of the same kind.
    t.append({Base::Appli,
              {QStringLiteral("TMP_DEP_MAG"),
               {text(QStringLiteral("TMVTS_CODART"), 30), column(QStringLiteral("TMVTS_DATE"), FieldType::Date),
                column(QStringLiteral("TMVTS_QTE"), FieldType::Double),
                column(QStringLiteral("TARTI_PMP"), FieldType::Double), text(QStringLiteral("TARTI_LIBART"), 60)},
               {},
               {}}});
    t.append({Base::Appli,
              {QStringLiteral("TMP_DEP_MDO"),
               {text(QStringLiteral("THEU_CodSec"), 10), column(QStringLiteral("NbrHrea"), FieldType::Double),
                column(QStringLiteral("CoutRevient"), FieldType::Double), text(QStringLiteral("LibSec"), 64),
                column(QStringLiteral("THEU_DATE"), FieldType::Date)},
               {},
               {}}});
    // Receptions of an order line: one row per delivery note (or lot), with its supplier invoice.
    t.append({Base::Achats,
              {QStringLiteral("TCMD_DETAIL_BL"),
               {column(QStringLiteral("TCMD_DETAIL_BL_Id"), FieldType::Counter, true),
                text(QStringLiteral("TCMD_DETAIL_BL_NumCmde"), 12), text(QStringLiteral("TCMD_DETAIL_BL_RefFourn"), 30),
                text(QStringLiteral("TCMD_DETAIL_BL_NumBL"), 20), text(QStringLiteral("TCMD_DETAIL_BL_IdLot"), 20),
                column(QStringLiteral("TCMD_DETAIL_BL_Date"), FieldType::Date),
                column(QStringLiteral("TCMD_DETAIL_BL_Qte"), FieldType::Double, false, 0.0),
                text(QStringLiteral("TCMD_DETAIL_BL_NUMFACT"), 20), text(QStringLiteral("TCMD_DETAIL_BL_Codart"), 20)},
               {QStringLiteral("TCMD_DETAIL_BL_Id")},
               {{QStringLiteral("NTX_BL_LIGNE"),
                 {QStringLiteral("TCMD_DETAIL_BL_NumCmde"), QStringLiteral("TCMD_DETAIL_BL_RefFourn")},
                 false}}}});
    // Planning module: its working calendar, one row per working day with the day's activity
    // rate, and the weekday rates of its parameter record (not the program's own TCAL and TPAR).
    t.append(
        {Base::Planning,
         {QStringLiteral("TCAL"),
          {column(QStringLiteral("TCAL_DATE"), FieldType::Date, true), text(QStringLiteral("TCAL_LIB"), 3),
           column(QStringLiteral("TCAL_TxACTIV"), FieldType::Double)},
          {QStringLiteral("TCAL_DATE")},
          {}}});
    {
        db::TableDef tpar{QStringLiteral("TPAR"),
                          {column(QStringLiteral("TPAR_Cle"), FieldType::Counter, true)},
                          {QStringLiteral("TPAR_Cle")},
                          {}};
        for (const char *jour : {"DIM", "LUN", "MAR", "MER", "JEU", "VEN", "SAM"})
            tpar.columns.append(
                column(QStringLiteral("TPAR_TxActiv_") + QLatin1String(jour), FieldType::Double, false, 0));
        t.append({Base::Planning, tpar});
    }
    // Quotes module: the quote files, each for one customer.
    t.append({Base::Devis,
              {QStringLiteral("TDOS"),
               {text(QStringLiteral("TDOS_NumDos"), 10, true), text(QStringLiteral("TDOS_Client"), 12),
                text(QStringLiteral("TDOS_Libelle"), 100),
                column(QStringLiteral("TDOS_DatCrea"), FieldType::Date)},
               {QStringLiteral("TDOS_NumDos")},
               {{QStringLiteral("TDOS_Client"), {QStringLiteral("TDOS_Client")}, false}}}});
    {
        // What the quote import reads of a file: its company and folder number (the versions'
        // join), its summary, its work codes, its vehicle, its contact and its free fields.
        db::TableDef &tdos = t.last().def;
        tdos.columns.append(
            {text(QStringLiteral("TDOS_Soc"), 5), column(QStringLiteral("TDOS_NumDoss"), FieldType::Long),
             text(QStringLiteral("TDOS_RESUME"), 100), text(QStringLiteral("TDOS_TYPE"), 5),
             text(QStringLiteral("TDOS_CAL"), 10), text(QStringLiteral("TDOS_CM"), 50),
             text(QStringLiteral("TDOS_STYPTRAV"), 50), text(QStringLiteral("TDOS_IMMAT"), 20),
             text(QStringLiteral("TDOS_COMPLIDENT"), 30), text(QStringLiteral("TDOS_NATVEH"), 50),
             text(QStringLiteral("TDOS_CONTACT"), 50)});
        for (int n = 1; n <= 15; ++n)
            tdos.columns.append(text(QStringLiteral("TDOS_USER%1").arg(n), 50));
        tdos.indexes.append({QStringLiteral("NTX_SOC_DOSS"),
                             {QStringLiteral("TDOS_Soc"), QStringLiteral("TDOS_NumDoss")},
                             false});
    }

    // Quotes module: the versions of a quote file, joined to it on company and folder number.
    t.append({Base::Devis,
              {QStringLiteral("TDEV"),
               {text(QStringLiteral("TDEV_SOC"), 5, true),
                column(QStringLiteral("TDEV_NUMDOSS"), FieldType::Long, true),
                column(QStringLiteral("TDEV_NSEQ"), FieldType::Integer, true),
                column(QStringLiteral("TDEV_DATE"), FieldType::Date),
                column(QStringLiteral("TDEV_MONTANT"), FieldType::Double),
                column(QStringLiteral("TDEV_TEMPS"), FieldType::Double),
                column(QStringLiteral("TDEV_DATREL"), FieldType::Date)},
               {QStringLiteral("TDEV_SOC"), QStringLiteral("TDEV_NUMDOSS"), QStringLiteral("TDEV_NSEQ")},
               {}}});
    // Planning module: the standard routings of the articles, ordered by article in their key,
    // and the workshop sections with the cost of one hour.
    t.append({Base::Planning,
              {QStringLiteral("TGAM"),
               {text(QStringLiteral("TGAM_Codart"), 30, true),
                column(QStringLiteral("TGAM_Ordre"), FieldType::Integer, true),
                text(QStringLiteral("TGAM_CodSec"), 10), text(QStringLiteral("TGAM_Libope"), 50),
                column(QStringLiteral("TGAM_TmpPrep"), FieldType::Double, false, 0.0),
                column(QStringLiteral("TGAM_TmpPie"), FieldType::Double, false, 0.0),
                // The operation number, which orders an article's operations, and the
                // subcontractor of an operation not done in the workshop.
                column(QStringLiteral("TGAM_NumOpe"), FieldType::Integer),
                text(QStringLiteral("TGAM_CodFourn"), 12)},
               {QStringLiteral("TGAM_Codart"), QStringLiteral("TGAM_Ordre")},
               {}}});
    t.append({Base::Planning,
              {QStringLiteral("TSEC"),
               {text(QStringLiteral("TSEC_CodSec"), 10, true), text(QStringLiteral("TSEC_LIBSEC"), 50),
                column(QStringLiteral("TSEC_CoutHRevient"), FieldType::Double, false, 0.0),
                // The capacity of a working day in hours, the sale price of one hour and the
                // section's account.
                column(QStringLiteral("TSEC_Capa"), FieldType::Double, false, 0.0),
                column(QStringLiteral("TSEC_CoutHVente"), FieldType::Double, false, 0.0),
                text(QStringLiteral("TSEC_Imput"), 10)},
               {QStringLiteral("TSEC_CodSec")},
               {}}});
    // Planning module: the operations, with hourly cost and sale rates of their own (0: the
    // section's rates apply).
    t.append({Base::Planning,
              {QStringLiteral("TOPE"),
               {text(QStringLiteral("TOPE_CodOpe"), 10, true),
                column(QStringLiteral("TOPE_CoutHRevient"), FieldType::Double, false, 0.0),
                column(QStringLiteral("TOPE_CoutHVente"), FieldType::Double, false, 0.0)},
               {QStringLiteral("TOPE_CodOpe")},
               {}}});

    // Planning module: the hours of the jobs, one row per day, operation, imputation (the job
    // number, or the job number, "-" and the unit's number) and section; planned and realised
    // hours, and the closing mark set when the job has left the workshop.
    t.append({Base::Planning,
              {QStringLiteral("THEU"),
               {column(QStringLiteral("THEU_DATE"), FieldType::Date, true),
                text(QStringLiteral("THEU_CODOPE"), 10, true), text(QStringLiteral("THEU_NumAff"), 10, true),
                text(QStringLiteral("THEU_CODSEC"), 10, true),
                column(QStringLiteral("THEU_NbrHPlan"), FieldType::Double, false, 0.0),
                column(QStringLiteral("THEU_NbrHRea"), FieldType::Double, false, 0.0),
                column(QStringLiteral("THEU_Cloture"), FieldType::Boolean, false, false)},
               {QStringLiteral("THEU_DATE"), QStringLiteral("THEU_CODOPE"), QStringLiteral("THEU_NumAff"),
                QStringLiteral("THEU_CODSEC")},
               {{QStringLiteral("NTX_HEU_NUMAFF"), {QStringLiteral("THEU_NumAff")}, false},
                // A section's hours day by day.
                {QStringLiteral("NTX_DATE"), {QStringLiteral("THEU_CODSEC"), QStringLiteral("THEU_DATE")}, false}}}});
    // Planning module: its manufacturing orders, as the standard-job lines read them (the
    // planning module writes them): the article made, the imputation (beginning with the job's
    // number) and the job line the order serves.
    t.append({Base::Planning,
              {QStringLiteral("TOFA"),
               {text(QStringLiteral("TOFA_Codart"), 30), text(QStringLiteral("TOFA_Imput"), 10),
                column(QStringLiteral("TOFA_AffNumLig"), FieldType::Long)},
               {},
               {{QStringLiteral("NTX_OFA_IMPUT"), {QStringLiteral("TOFA_Imput")}, false}}}});
    // Purchasing module: the suppliers, with their town, payment terms and whether they are
    // approved.
    t.append({Base::Achats,
              {QStringLiteral("TFOU"),
               {text(QStringLiteral("TFOU_CodFourn"), 12, true), text(QStringLiteral("TFOU_RSFourn"), 50),
                text(QStringLiteral("TFOU_CmdeVille"), 40), text(QStringLiteral("TFOU_ModRegl"), 5),
                text(QStringLiteral("TFOU_CONDREGL"), 5),
                column(QStringLiteral("TFOU_Valide"), FieldType::Boolean, false, false)},
               {QStringLiteral("TFOU_CodFourn")},
               {}}});
    // Purchasing module: the purchase account of the articles whose code begins with a prefix.
    t.append({Base::Achats,
              {QStringLiteral("TARTI_IMPUT"),
               {text(QStringLiteral("TARTI_IMPUT_CODART"), 30, true),
                text(QStringLiteral("TARTI_IMPUT_COMPTE"), 10)},
               {QStringLiteral("TARTI_IMPUT_CODART")},
               {}}});

    // Purchasing module: supplier orders, "A" made from a job (its number begins with the job
    // number), "N" trading orders; a job's orders are found by NTX_NUMAFF.
    t.append(
        {Base::Achats,
         {QStringLiteral("TCMD"),
          {text(QStringLiteral("TCMD_NumCmde"), 12, true), text(QStringLiteral("TCMD_TYPCMDE"), 1),
           text(QStringLiteral("TCMD_NumAff"), 10), text(QStringLiteral("TCMD_CODCLI"), 12),
           text(QStringLiteral("TCMD_CodFourn"), 12), column(QStringLiteral("TCMD_DATCMDE"), FieldType::Date),
           column(QStringLiteral("TCMD_DATLIVRSOUH"), FieldType::Date),
           text(QStringLiteral("TCMD_CONDPAIE"), 5), text(QStringLiteral("TCMD_MODREGL"), 5),
           text(QStringLiteral("TCMD_NumCmdCli"), 30), text(QStringLiteral("TCMD_InitOper"), 4),
           text(QStringLiteral("TCMD_Site"), 10), text(QStringLiteral("TCMD_AdrLivr1"), 50),
           text(QStringLiteral("TCMD_AdrLivr2"), 50), text(QStringLiteral("TCMD_CodPLivr"), 10),
           text(QStringLiteral("TCMD_VilleLivr"), 50),
           column(QStringLiteral("TCMD_SOLDE"), FieldType::Boolean, false, false),
           column(QStringLiteral("TCMD_LivreClient"), FieldType::Boolean, false, false)},
          {QStringLiteral("TCMD_NumCmde")},
          {{QStringLiteral("NTX_NUMAFF"), {QStringLiteral("TCMD_NumAff")}, false}}}});
    // Purchasing module: the company's delivery addresses (the first row serves).
    t.append({Base::Achats,
              {QStringLiteral("TLIV"),
               {column(QStringLiteral("TLIV_Num"), FieldType::Counter, true),
                text(QStringLiteral("TLIV_AdrLivr1"), 50), text(QStringLiteral("TLIV_AdrLivr2"), 50),
                text(QStringLiteral("TLIV_CodPLivr"), 10), text(QStringLiteral("TLIV_VilleLivr"), 50)},
               {QStringLiteral("TLIV_Num")},
               {}}});
    // Purchasing module: its parameter record, VAT rates and the supplier-order counter of each
    // year (not the program's own TPAR, TTVA and TSEQ).
    t.append({Base::Achats,
              {QStringLiteral("TPAR"),
               {column(QStringLiteral("TPAR_Cle"), FieldType::Counter, true),
                column(QStringLiteral("TPAR_TarAAuto"), FieldType::Boolean, false, false),
                text(QStringLiteral("TPAR_IMPUTFOU"), 10), text(QStringLiteral("TPAR_CODTVA"), 5)},
               {QStringLiteral("TPAR_Cle")},
               {}}});
    t.append({Base::Achats,
              {QStringLiteral("TTVA"),
               {text(QStringLiteral("TTVA_Code"), 5, true),
                column(QStringLiteral("TTVA_Taux"), FieldType::Double, false, 0.0),
                text(QStringLiteral("TTVA_COMPTE"), 10)},
               {QStringLiteral("TTVA_Code")},
               {}}});
    // Supplier invoices: the order each settles ("*" for none), their amounts and their default
    // VAT code of the module's TTVA, held as a text whose leading digits give the code.
    t.append({Base::Achats,
              {QStringLiteral("TFAF"),
               {text(QStringLiteral("TFAF_NumFact"), 20, true), text(QStringLiteral("TFAF_NumCmde"), 12),
                column(QStringLiteral("TFAF_DATFACT"), FieldType::Date),
                column(QStringLiteral("TFAF_MtHT"), FieldType::Double),
                column(QStringLiteral("TFAF_MtTVA"), FieldType::Double), text(QStringLiteral("TFAF_CODTVADEF"), 10)},
               {QStringLiteral("TFAF_NumFact")},
               {{QStringLiteral("TFAF_NTX_DATFACT"), {QStringLiteral("TFAF_DATFACT")}, false}}}});
    t.append({Base::Achats,
              {QStringLiteral("TSEQ"),
               {text(QStringLiteral("TSEQ_Annee"), 4, true), text(QStringLiteral("TSEQ_LettreAnnee"), 1),
                column(QStringLiteral("TSEQ_NumCourCmde"), FieldType::Long, false, 0)},
               {QStringLiteral("TSEQ_Annee")},
               {}}});
    // Local work database: the components of a CAD assembly handed over by the vault window,
    // in the order it appended them (TMP_CAO_Rang keeps that order for the readers).
    t.append({Base::Loc,
              {QStringLiteral("TMP_CAO"),
               {column(QStringLiteral("TMP_CAO_Rang"), FieldType::Counter, true),
                column(QStringLiteral("TMP_CAO_Niveau"), FieldType::Integer),
                text(QStringLiteral("TMP_CAO_Fichier"), 255), text(QStringLiteral("TMP_CAO_Codart"), 20),
                text(QStringLiteral("TMP_CAO_Libart"), 50),
                column(QStringLiteral("TMP_CAO_Qte"), FieldType::Double),
                text(QStringLiteral("TMP_CAO_CodPere"), 20),
                column(QStringLiteral("TMP_CAO_Existe"), FieldType::Boolean, false, false),
                column(QStringLiteral("TMP_CAO_NUMLIG"), FieldType::Long)},
               {QStringLiteral("TMP_CAO_Rang")},
               {}}});

    return t;
}

} // namespace schema
