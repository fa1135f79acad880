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
    // Purchasing module: the purchase account of the articles whose code begins with a prefix.
    t.append({Base::Achats,
              {QStringLiteral("TARTI_IMPUT"),
               {text(QStringLiteral("TARTI_IMPUT_CODART"), 30, true),
                text(QStringLiteral("TARTI_IMPUT_COMPTE"), 10)},
               {QStringLiteral("TARTI_IMPUT_CODART")},
               {}}});

    return t;
}

} // namespace schema
