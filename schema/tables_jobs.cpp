// Tables of custom and standard jobs.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> jobTables()
{
    QList<Table> t;

    // Custom jobs: the first five characters of the number identify the job. Free fields:
    // 22 typed ones and 10 check boxes, whose labels the general parameters hold. The customer's
    // order date is the column the structure upgrade adds to older databases.
    {
        db::TableDef taff{
            QStringLiteral("TAFF"),
            {text(QStringLiteral("TAFF_Numaff"), 10, true), text(QStringLiteral("TAFF_Etat"), 5),
             text(QStringLiteral("TAFF_CodCli"), 12), text(QStringLiteral("TAFF_Contact"), 50),
             text(QStringLiteral("TAFF_CM"), 50), column(QStringLiteral("TAFF_DatCrea"), FieldType::Date),
             text(QStringLiteral("TAFF_LibOpe"), 100), text(QStringLiteral("TAFF_STYPTRAV"), 50),
             text(QStringLiteral("TAFF_Cal"), 10), column(QStringLiteral("TAFF_DatCdeCli"), FieldType::Date),
             text(QStringLiteral("TAFF_NatVeh"), 50), text(QStringLiteral("TAFF_Immatr"), 20)},
            {QStringLiteral("TAFF_Numaff")},
            {{QStringLiteral("TAFF_CodCli"), {QStringLiteral("TAFF_CodCli")}, false}}};
        for (int n = 1; n <= 22; ++n)
            taff.columns.append(text(QStringLiteral("TAFF_USER%1").arg(n), 50));
        for (int n = 1; n <= 10; ++n)
            taff.columns.append(
                column(QStringLiteral("TAFF_USERX%1").arg(n), FieldType::Boolean, false, false));
        t.append({Base::Appli, taff});
    }

    // Standard jobs: the number, the customer and the operation's wording.
    t.append(
        {Base::Appli,
         {QStringLiteral("TAFS"),
          {text(QStringLiteral("TAFS_NUMAFF"), 10, true), text(QStringLiteral("TAFS_CodCli"), 12),
           text(QStringLiteral("TAFS_LIBOPE"), 100), column(QStringLiteral("TAFS_DatCrea"), FieldType::Date)},
          {QStringLiteral("TAFS_NUMAFF")},
          {{QStringLiteral("TAFS_CodCli"), {QStringLiteral("TAFS_CodCli")}, false}}}});

    return t;
}

} // namespace schema
