// Code tables of the reference data: one row per code, the code as primary key.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

namespace {
// A code table of a code and a label (and any further columns).
Table codeTable(const QString &name, const db::ColumnDef &code, QList<db::ColumnDef> others)
{
    QList<db::ColumnDef> columns{code};
    columns += others;
    return {Base::Appli, {name, columns, {code.name}, {}}};
}
} // namespace

QList<Table> referenceTables()
{
    QList<Table> t;

    // Countries: the label printed in addresses for a customer's country code; the zone is
    // only edited.
    t.append(codeTable(QStringLiteral("TPAYS"), text(QStringLiteral("TPAYS_CODE"), 5, true),
                       {text(QStringLiteral("TPAYS_LIBELLE"), 50), text(QStringLiteral("TPAYS_Zone"), 3)}));

    // Job states, in the editor's order; the flags block documents and operations of a job in
    // that state; the colour is the decimal text of red + 256 x green + 65536 x blue.
    t.append(codeTable(QStringLiteral("TETAT"), text(QStringLiteral("TETAT_CODE"), 3, true),
                       {text(QStringLiteral("TETAT_Libelle"), 50),
                        column(QStringLiteral("TETAT_Ordre"), FieldType::Integer, false, 0),
                        column(QStringLiteral("TETAT_Bloque_ACR"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TETAT_Bloque_BL"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TETAT_Bloque_Fact"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TETAT_Bloque_SaiHeu"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TETAT_Bloque_DeStk"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TETAT_Bloque_CdeSpe"), FieldType::Boolean, false, false),
                        text(QStringLiteral("TETAT_Couleur"), 60)}));

    // Statistics codes on three levels; the parent is a code of the level above or "*".
    t.append(codeTable(QStringLiteral("TSTAT1"), text(QStringLiteral("TSTAT1_CODE"), 60, true),
                       {text(QStringLiteral("TSTAT1_LIBELLE"), 60)}));
    t.append(
        codeTable(QStringLiteral("TSTAT2"), text(QStringLiteral("TSTAT2_CODE"), 60, true),
                  {text(QStringLiteral("TSTAT2_LIBELLE"), 60), text(QStringLiteral("TSTAT2_PERE"), 60)}));
    t.append(
        codeTable(QStringLiteral("TSTAT3"), text(QStringLiteral("TSTAT3_CODE"), 60, true),
                  {text(QStringLiteral("TSTAT3_LIBELLE"), 60), text(QStringLiteral("TSTAT3_PERE"), 60)}));

    // Sales representatives.
    t.append(codeTable(QStringLiteral("TCAL"), text(QStringLiteral("TCAL_CODE"), 10, true),
                       {text(QStringLiteral("TCAL_NOM"), 50), text(QStringLiteral("TCAL_TEL"), 20),
                        text(QStringLiteral("TCAL_MAIL"), 60)}));

    // Types of work, with the periodicity copied into the vehicle history (0 for none).
    t.append(codeTable(QStringLiteral("TTYP"), text(QStringLiteral("TTYP_Code"), 3, true),
                       {text(QStringLiteral("TTYP_LIBELLE"), 50),
                        column(QStringLiteral("TTYP_PERIOD"), FieldType::Integer, false, 0)}));

    // Carriers and shipping modes of delivery notes.
    t.append(codeTable(QStringLiteral("TTRA"), text(QStringLiteral("TTRA_Code"), 12, true),
                       {text(QStringLiteral("TTRA_Libelle"), 30)}));
    t.append(codeTable(QStringLiteral("TMTR"), text(QStringLiteral("TMTR_CODE"), 2, true),
                       {text(QStringLiteral("TMTR_Libelle"), 30)}));

    // Reliability ratings and categories of customers.
    t.append(codeTable(QStringLiteral("TFIA"), text(QStringLiteral("TFIA_Code"), 1, true),
                       {text(QStringLiteral("TFIA_libelle"), 30)}));
    t.append(codeTable(QStringLiteral("TCAT"), text(QStringLiteral("TCAT_CODE"), 3, true),
                       {text(QStringLiteral("TCAT_Libelle"), 20)}));

    // Payment conditions: days of credit, end of month, day term; the inputs of due dates.
    t.append(codeTable(QStringLiteral("TCDP"), text(QStringLiteral("TCDP_CODE"), 3, true),
                       {text(QStringLiteral("TCDP_Libelle"), 20),
                        column(QStringLiteral("TCDP_Jours"), FieldType::Integer, false, 0),
                        column(QStringLiteral("TCDP_FDM"), FieldType::Boolean, false, false),
                        column(QStringLiteral("TCDP_le"), FieldType::Integer, false, 0)}));

    return t;
}

} // namespace schema
