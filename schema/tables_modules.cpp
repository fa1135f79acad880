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

    // Quotes module: the quote files, each for one customer.
    t.append({Base::Devis,
              {QStringLiteral("TDOS"),
               {text(QStringLiteral("TDOS_NumDos"), 10, true), text(QStringLiteral("TDOS_Client"), 12),
                text(QStringLiteral("TDOS_Libelle"), 100),
                column(QStringLiteral("TDOS_DatCrea"), FieldType::Date)},
               {QStringLiteral("TDOS_NumDos")},
               {{QStringLiteral("TDOS_Client"), {QStringLiteral("TDOS_Client")}, false}}}});

    return t;
}

} // namespace schema
