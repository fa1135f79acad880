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
           text(QStringLiteral("TENC_TIERS"), 10), column(QStringLiteral("TENC_DatCrea"), FieldType::Date)},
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

    return t;
}

} // namespace schema
