// Tables of the import/export definitions, in the program's own database.
#include "db/savedqueries.h"
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> exchangeTables()
{
    QList<Table> t;

    // One row per definition of a text file written from, or read into, a saved query.
    t.append({Base::Appli,
              {QStringLiteral("TIMEX"),
               {column(QStringLiteral("TIMEX_NumDef"), FieldType::Integer, true),
                text(QStringLiteral("TIMEX_LibDef"), 30), text(QStringLiteral("TIMEX_TypDef"), 1),
                text(QStringLiteral("TIMEX_Separ"), 1), text(QStringLiteral("TIMEX_Requete"), 15),
                // Room for an absolute path into the accounting program's own folder.
                text(QStringLiteral("TIMEX_NomFASCII"), 255), memo(QStringLiteral("TIMEX_EnteteFic")),
                memo(QStringLiteral("TIMEX_PiedFic"))},
               {QStringLiteral("TIMEX_NumDef")},
               {}}});

    // One row per field of a definition, read in the order of the index; no key of its own.
    t.append({Base::Appli,
              {QStringLiteral("TIMEX_DETAIL"),
               {column(QStringLiteral("TIMEX_DETAIL_NumDef"), FieldType::Integer),
                column(QStringLiteral("TIMEX_DETAIL_NumEnreg"), FieldType::Integer),
                column(QStringLiteral("TIMEX_DETAIL_PosDebut"), FieldType::Integer),
                text(QStringLiteral("TIMEX_DETAIL_NomChamp"), 25),
                text(QStringLiteral("TIMEX_DETAIL_TypeChamp"), 1),
                column(QStringLiteral("TIMEX_DETAIL_LongChamp"), FieldType::Integer),
                text(QStringLiteral("TIMEX_DETAIL_Masque"), 50)},
               {},
               {{QStringLiteral("NTX_ORDRE"),
                 {QStringLiteral("TIMEX_DETAIL_NumDef"), QStringLiteral("TIMEX_DETAIL_NumEnreg"),
                  QStringLiteral("TIMEX_DETAIL_PosDebut")},
                 false}}}});

    // The sales-ledger rows of the latest extraction. The key numbers them in the order they were
    // written, so that a definition's query reads them in that order (ORDER BY TEXPV_ID) on every
    // engine.
    t.append(
        {Base::Appli,
         {QStringLiteral("TEXPV"),
          {column(QStringLiteral("TEXPV_ID"), FieldType::Counter, true),
           column(QStringLiteral("TEXPV_NUM"), FieldType::Long), text(QStringLiteral("TEXPV_CODLIG"), 1),
           text(QStringLiteral("TEXPV_COMPTE"), 20),
           column(QStringLiteral("TEXPV_MONTANT"), FieldType::Double),
           text(QStringLiteral("TEXPV_NumFact"), 20),
           column(QStringLiteral("TEXPV_DatFact"), FieldType::Date), text(QStringLiteral("TEXPV_CODCLI"), 12),
           text(QStringLiteral("TEXPV_NUMAFF"), 10), column(QStringLiteral("TEXPV_TAUX"), FieldType::Double),
           text(QStringLiteral("TEXPV_LIBELLE"), 100), text(QStringLiteral("TEXPV_CLIUSER1"), 30),
           text(QStringLiteral("TEXPV_CLIUSER2"), 30), text(QStringLiteral("TEXPV_AFFUSER1"), 50),
           text(QStringLiteral("TEXPV_AFFUSER2"), 50), text(QStringLiteral("TEXPV_CODANO"), 1),
           text(QStringLiteral("TEXPV_MODREGL"), 3), column(QStringLiteral("TEXPV_DATECH"), FieldType::Date)},
          {QStringLiteral("TEXPV_ID")},
          {}}});

    // The saved queries the definitions name.
    t.append({Base::Appli, db::savedQueriesTable()});
    return t;
}

} // namespace schema
