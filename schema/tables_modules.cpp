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
    t.append({Base::Achats,
              {QStringLiteral("TDEM"),
               {column(QStringLiteral("TDEM_Num"), FieldType::Counter, true),
                text(QStringLiteral("TDEM_Codart"), 30),
                column(QStringLiteral("TDEM_Qte"), FieldType::Double, false, 0.0),
                text(QStringLiteral("TDEM_NumAff"), 10), text(QStringLiteral("TDEM_Emploi"), 10)},
               {QStringLiteral("TDEM_Num")},
               {{QStringLiteral("NTX_DEM_ART"), {QStringLiteral("TDEM_Codart")}, false}}}});
    t.append({Base::Achats,
              {QStringLiteral("TCMD_DETAIL"),
               {text(QStringLiteral("TCMD_DETAIL_NumCde"), 10, true),
                column(QStringLiteral("TCMD_DETAIL_NumLig"), FieldType::Integer, true),
                text(QStringLiteral("TCMD_DETAIL_CodArt"), 30),
                column(QStringLiteral("TCMD_DETAIL_Qte"), FieldType::Double, false, 0.0),
                column(QStringLiteral("TCMD_DETAIL_QteLivr"), FieldType::Double),
                column(QStringLiteral("TCMD_DETAIL_Solde"), FieldType::Boolean, false, false)},
               {QStringLiteral("TCMD_DETAIL_NumCde"), QStringLiteral("TCMD_DETAIL_NumLig")},
               {{QStringLiteral("NTX_CMD_ART"), {QStringLiteral("TCMD_DETAIL_CodArt")}, false}}}});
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
                column(QStringLiteral("TGAM_TmpPie"), FieldType::Double, false, 0.0)},
               {QStringLiteral("TGAM_Codart"), QStringLiteral("TGAM_Ordre")},
               {}}});
    t.append({Base::Planning,
              {QStringLiteral("TSEC"),
               {text(QStringLiteral("TSEC_CodSec"), 10, true), text(QStringLiteral("TSEC_LIBSEC"), 50),
                column(QStringLiteral("TSEC_CoutHRevient"), FieldType::Double, false, 0.0)},
               {QStringLiteral("TSEC_CodSec")},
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
               {{QStringLiteral("NTX_HEU_NUMAFF"), {QStringLiteral("THEU_NumAff")}, false}}}});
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

    return t;
}

} // namespace schema
