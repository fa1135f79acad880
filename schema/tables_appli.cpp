// Tables of the program's own database.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> appliTables()
{
    QList<Table> t;

    // Price bands of an article: one row per upper quantity of a band.
    t.append({Base::Appli,
              {QStringLiteral("TPRIX"),
               {text(QStringLiteral("TPRIX_CODART"), 20, true),
                column(QStringLiteral("TPRIX_MAXTRANCHE"), FieldType::Double, true),
                column(QStringLiteral("TPRIX_PUV1"), FieldType::Double),
                column(QStringLiteral("TPRIX_PUV2"), FieldType::Double)},
               {QStringLiteral("TPRIX_CODART"), QStringLiteral("TPRIX_MAXTRANCHE")},
               {}}});

    // Discount rates of a customer category for an article discount class, one per price list.
    t.append({Base::Appli,
              {QStringLiteral("TREMI"),
               {text(QStringLiteral("TREMI_CATEG"), 3, true), text(QStringLiteral("TREMI_CLREM"), 20, true),
                column(QStringLiteral("TREMI_PC1"), FieldType::Double),
                column(QStringLiteral("TREMI_PC2"), FieldType::Double)},
               {QStringLiteral("TREMI_CATEG"), QStringLiteral("TREMI_CLREM")},
               {}}});

    // Imputations (cost and sales accounts of lines).
    t.append({Base::Appli,
              {QStringLiteral("TIMP"),
               {text(QStringLiteral("TIMP_CODE"), 10, true), text(QStringLiteral("TIMP_libelle"), 50),
                column(QStringLiteral("TIMP_Detaille"), FieldType::Boolean, false, false)},
               {QStringLiteral("TIMP_CODE")},
               {}}});

    // VAT codes.
    t.append({Base::Appli,
              {QStringLiteral("TTVA"),
               {text(QStringLiteral("TTVA_Code"), 5, true),
                column(QStringLiteral("TTVA_Taux"), FieldType::Single, false, 0),
                text(QStringLiteral("TTVA_Compte"), 20), text(QStringLiteral("TTVA_CompteEsc"), 20)},
               {QStringLiteral("TTVA_Code")},
               {}}});

    // General parameters: a single record.
    {
        db::TableDef tpar{QStringLiteral("TPAR"),
                          {column(QStringLiteral("TPAR_Cle"), FieldType::Counter, true)},
                          {QStringLiteral("TPAR_Cle")},
                          {}};
        const struct {
            const char *name;
            int size;
        } texts[] = {{"TPAR_IMPUTCLI", 10},      {"TPAR_IMPUTDEFMO", 10},     {"TPAR_IMPUTPORT", 10},
                     {"TPAR_IMPUTFraisFac", 10}, {"TPAR_ImputESC", 10},       {"TPAR_IMPUTACOMPTE", 10},
                     {"TPAR_CODTVA", 5},         {"TPAR_CLIUSER1", 15},       {"TPAR_CLIUSER2", 15},
                     {"TPAR_CLIUSER3", 15},      {"TPAR_CLIUSER4", 15},       {"TPAR_CLIUSER5", 15},
                     {"TPAR_AFFuser1", 15},      {"TPAR_AFFuser2", 15},       {"TPAR_AFSUSER1_LIB", 30},
                     {"TPAR_AFSUSER2_LIB", 30},  {"TPAR_AFFUSER1_LIB", 30},   {"TPAR_AFFUSER2_LIB", 30},
                     {"TPAR_TITRESOC", 50},      {"TPAR_ADR1", 50},           {"TPAR_ADR2", 50},
                     {"TPAR_CODP", 40},          {"TPAR_VILLE", 50},          {"TPAR_LibNatVeh", 30},
                     {"TPAR_LibImmatr", 30},     {"TPAR_LibStat1", 30},       {"TPAR_LibStat2", 30},
                     {"TPAR_LibStat3", 30},      {"TPAR_LIBDEV1", 10},        {"TPAR_LIBDEV2", 10},
                     {"TPAR_PATH_EXCEL", 255},   {"TPAR_NOMFICH_EXCEL", 255}, {"TPAR_Ver", 10}};
        for (const auto &t : texts)
            tpar.columns.append(text(QString::fromLatin1(t.name), t.size));
        tpar.columns.append(column(QStringLiteral("TPAR_DatEchQual"), FieldType::Date));
        // Labels 3 to 22 of the typed free fields of custom jobs (1 and 2 above), the definition
        // of each (type letter, length, decimals, look-up table), the check-box labels.
        for (int n = 3; n <= 22; ++n)
            tpar.columns.append(text(QStringLiteral("TPAR_AFFUSER%1_LIB").arg(n), 30));
        for (int n = 1; n <= 22; ++n) {
            tpar.columns.append(text(QStringLiteral("TPAR_AFFUSER%1_TYP").arg(n), 1));
            tpar.columns.append(column(QStringLiteral("TPAR_AFFUSER%1_LNG").arg(n), FieldType::Integer));
            tpar.columns.append(column(QStringLiteral("TPAR_AFFUSER%1_DEC").arg(n), FieldType::Integer));
            tpar.columns.append(text(QStringLiteral("TPAR_AFFUSER%1_TAB").arg(n), 10));
        }
        for (int n = 1; n <= 10; ++n)
            tpar.columns.append(text(QStringLiteral("TPAR_AffUserX%1_LIB").arg(n), 30));
        const struct {
            const char *name;
            FieldType type;
            QVariant defaultValue;
        } values[] = {{"TPAR_SeuilFraisFac", FieldType::Double, 0},
                      {"TPAR_MtFraisFac", FieldType::Double, 0},
                      {"TPAR_COEFFDEV", FieldType::Double, 1},
                      {"TPAR_CoefFRGAff", FieldType::Double, 0},
                      {"TPAR_NumMinAffSTD", FieldType::Integer, 0},
                      {"TPAR_SeqFac2", FieldType::Long, 0},
                      {"TPAR_SeqFac3", FieldType::Long, 0},
                      {"TPAR_NatVehOblig", FieldType::Boolean, false},
                      {"TPAR_ImmatrOblig", FieldType::Boolean, false},
                      {"TPAR_ActuVeh", FieldType::Boolean, false},
                      {"TPAR_Stat1Oblig", FieldType::Boolean, false},
                      {"TPAR_Stat2Oblig", FieldType::Boolean, false},
                      {"TPAR_Stat3Oblig", FieldType::Boolean, false},
                      {"TPAR_ChoixLotBL", FieldType::Boolean, false},
                      {"TPAR_Word_Rapide", FieldType::Boolean, false},
                      {"TPAR_PdrSurFact", FieldType::Boolean, false},
                      {"TPAR_NumContinue", FieldType::Boolean, false},
                      {"TPAR_ControleMarge", FieldType::Boolean, false},
                      {"TPAR_ControleLignePrefactNeg", FieldType::Boolean, false}};
        for (const auto &v : values)
            tpar.columns.append(column(QString::fromLatin1(v.name), v.type, false, v.defaultValue));
        t.append({Base::Appli, tpar});
    }

    // Yearly counters of the job numbers: the year as its four digits, its letter, the next
    // custom-job and standard-job numbers of that year.
    t.append({Base::Appli,
              {QStringLiteral("TSEQ"),
               {text(QStringLiteral("TSEQ_Annee"), 4, true), text(QStringLiteral("TSEQ_LettreAnnee"), 1),
                column(QStringLiteral("TSEQ_NumCourAffFAB"), FieldType::Integer, false, 0),
                column(QStringLiteral("TSEQ_NumCourAffSTD"), FieldType::Integer, false, 0),
                // The delivery notes' 6-digit counter of the year.
                column(QStringLiteral("TSEQ_NumCourBL"), FieldType::Long, false, 0)},
               {QStringLiteral("TSEQ_Annee")},
               {}}});

    // Down payments recorded on a custom job. The counter identifies a row across updates on
    // both engines; an older table gains it by a rebuild that keeps its rows.
    t.append({Base::Appli,
              {QStringLiteral("TAFF_ACPTE"),
               {text(QStringLiteral("TAFF_ACPTE_NumAff"), 5),
                column(QStringLiteral("TAFF_ACPTE_DateAcpte"), FieldType::Date),
                column(QStringLiteral("TAFF_ACPTE_Num"), FieldType::Long),
                column(QStringLiteral("TAFF_ACPTE_MontantHT"), FieldType::Double),
                column(QStringLiteral("TAFF_ACPTE_CodeTva"), FieldType::Integer),
                text(QStringLiteral("TAFF_ACPTE_NumFact"), 20),
                column(QStringLiteral("TAFF_ACPTE_Id"), FieldType::Counter, true)},
               {QStringLiteral("TAFF_ACPTE_Id")},
               {{QStringLiteral("NTX_NUMAFF"),
                 {QStringLiteral("TAFF_ACPTE_NUMAFF"), QStringLiteral("TAFF_ACPTE_DateAcpte")},
                 false}}}});

    // Work tables: copied into the local work database at every start.
    t.append({Base::Appli,
              {QStringLiteral("TMP_TRAD"),
               {text(QStringLiteral("T_ABREGE"), 20), memo(QStringLiteral("T_VALEUR")),
                memo(QStringLiteral("T_TRAD"))},
               {},
               {}}});

    return t;
}

} // namespace schema
