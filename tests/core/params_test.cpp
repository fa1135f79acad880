#include "familyfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

using core::ctx;

namespace {
void openFamily()
{
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
}
} // namespace

TEST(Parameters, EmptyTableGetsItsRecordAndDefaults)
{
    Family fam;
    openFamily();
    ctx().Db_Appli->execute("DELETE FROM TPAR"); // the demo's record
    core::init_paramg();
    auto &c = ctx();
    EXPECT_EQ(c.ParamG_IMPUTCLI, "707000");
    EXPECT_EQ(c.ParamG_NumMinAffSTD, 5000);
    EXPECT_EQ(c.ParamG_LibNatVeh, "Véhicule");
    EXPECT_FALSE(c.ParamG_NatVehOblig); // the field's value, not the preset
    EXPECT_EQ(c.ParamG_LibStat2, "Code stat 2");
    EXPECT_EQ(c.Db_Appli->scalar("SELECT COUNT(*) FROM TPAR").toInt(), 1);
    core::init_paramg(); // a second load creates nothing
    EXPECT_EQ(c.Db_Appli->scalar("SELECT COUNT(*) FROM TPAR").toInt(), 1);
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(Parameters, FieldRules)
{
    Family fam;
    openFamily();
    core::init_paramg();
    auto &c = ctx();
    const struct {
        const char *set; // SQL assignments on the record
        std::function<void()> check;
    } cases[] = {
        {"TPAR_LibNatVeh = '   '", [&] { EXPECT_EQ(c.ParamG_LibNatVeh, "Véhicule"); }},
        {"TPAR_LibNatVeh = ' Car '", [&] { EXPECT_EQ(c.ParamG_LibNatVeh, " Car "); }},
        {"TPAR_LibStat2 = '', TPAR_Stat2Oblig = TRUE",
         [&] {
             EXPECT_EQ(c.ParamG_LibStat2, "Code stat 2");
             EXPECT_FALSE(c.ParamG_Stat2Oblig);
         }},
        {"TPAR_LibStat1 = 'Zone', TPAR_Stat1Oblig = TRUE",
         [&] {
             EXPECT_EQ(c.ParamG_LibStat1, "Zone");
             EXPECT_TRUE(c.ParamG_Stat1Oblig);
         }},
        {"TPAR_PATH_EXCEL = '/srv/excel'", [&] { EXPECT_EQ(c.ParamG_PATH_EXCEL, "/srv/excel/"); }},
        {"TPAR_PATH_EXCEL = 'C:\\XL\\'", [&] { EXPECT_EQ(c.ParamG_PATH_EXCEL, "C:\\XL\\"); }},
        {"TPAR_PATH_EXCEL = 'D:'", [&] { EXPECT_EQ(c.ParamG_PATH_EXCEL, "D:"); }},
        {"TPAR_PATH_EXCEL = ''", [&] { EXPECT_EQ(c.ParamG_PATH_EXCEL, ""); }},
        {"TPAR_ADR1 = NULL, TPAR_SeqFac2 = 40000",
         [&] {
             EXPECT_EQ(c.ParamG_ADR1.toString(), "");
             EXPECT_EQ(c.ParamG_SeqFac2, 40000);
         }},
    };
    for (const auto &tc : cases) {
        c.Db_Appli->execute(QString("UPDATE TPAR SET ") + tc.set);
        core::init_paramg();
        SCOPED_TRACE(tc.set);
        tc.check();
        EXPECT_TRUE(fam.takeMessages().isEmpty());
    }
}

TEST(Parameters, NullValueStopsTheLoading)
{
    Family fam;
    openFamily();
    core::init_paramg();
    auto &c = ctx();
    c.ParamG_ChoixLotBL = true;
    c.ParamG_SeqFac3 = 77;
    c.Db_Appli->execute("UPDATE TPAR SET TPAR_COEFFDEV = NULL, TPAR_LIBDEV1 = 'EUR'");
    core::init_paramg();
    EXPECT_EQ(c.ParamG_LIBDEV1, "EUR"); // read before the failure
    EXPECT_TRUE(c.ParamG_ChoixLotBL);   // not reached: keeps its value
    EXPECT_EQ(c.ParamG_SeqFac3, 77);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Proc. APPLI/init_paramg : ")) << messages[0].toStdString();
}

TEST(Parameters, AFailureLeavesEveryGlobalNotYetReachedAsItWas)
{
    Family fam;
    openFamily();
    core::init_paramg();
    auto &c = ctx();
    c.ParamG_LibImmatr = "Ancien";
    c.ParamG_LibStat1 = "Ancien";
    c.ParamG_Stat1Oblig = true;
    c.ParamG_ActuVeh = true;
    c.Db_Appli->execute("UPDATE TPAR SET TPAR_NatVehOblig = NULL, TPAR_TITRESOC = 'Nouvelle', "
                        "TPAR_LibNatVeh = 'Marque', TPAR_LibImmatr = 'Plaque'");
    core::init_paramg();
    EXPECT_EQ(c.ParamG_TITRESOC, "Nouvelle"); // read before the failure
    EXPECT_EQ(c.ParamG_LibNatVeh, "Marque");
    EXPECT_EQ(c.ParamG_LibImmatr, "Ancien"); // after it: as they were
    EXPECT_EQ(c.ParamG_LibStat1, "Ancien");
    EXPECT_TRUE(c.ParamG_Stat1Oblig);
    EXPECT_TRUE(c.ParamG_ActuVeh);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Proc. APPLI/init_paramg : ")) << messages[0].toStdString();
}

TEST(Parameters, DatabaseVersionCheck)
{
    const struct {
        QVariant ver;
        bool ends;
    } cases[] = {{QVariant(), false},
                 {core::versionProgramme(), false},
                 {QString(core::versionProgramme() + "0"), true},
                 {"0.9", true}};
    for (const auto &tc : cases) {
        Family fam;
        openFamily();
        core::init_paramg();
        ctx().Db_Appli->execute("UPDATE TPAR SET TPAR_Ver = ?", {tc.ver});
        fam.takeMessages();
        if (tc.ends) {
            EXPECT_THROW(core::init_paramg(), core::EndProgram);
            EXPECT_EQ(fam.takeMessages(),
                      QStringList{"Ce programme est en version " + core::versionProgramme() +
                                  " et la base de données en version " + tc.ver.toString()});
        } else {
            EXPECT_NO_THROW(core::init_paramg());
            EXPECT_TRUE(fam.takeMessages().isEmpty());
        }
    }
}

TEST(StructureUpgrade, CompleteDatabasePassesSilently)
{
    Family fam;
    openFamily();
    const core::StructureUpgrade u = core::upgradeStructure(*ctx().Db_Appli);
    EXPECT_FALSE(u.changed);
    EXPECT_TRUE(u.changes.isEmpty());
    EXPECT_FALSE(core::Maj_Structure());
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(StructureUpgrade, MissingColumnsAndTables)
{
    Family fam;
    openFamily();
    db::Database &d = *ctx().Db_Appli;
    db::TableDefs &defs = d.tableDefs();
    // An older database: TCLI without its later columns, no down-payment table, a work table
    // TMP_LSTAFF of the job list without its memo columns, an invoice pair without TMP_FACT.
    defs.dropTable("TCLI");
    defs.createTable({"TCLI",
                      {schema::text("TCLI_Code", 10, true), schema::text("tcli_emailfact", 60)},
                      {"TCLI_Code"},
                      {}});
    defs.dropTable("TAFF_ACPTE");
    defs.createTable({"TMP_LSTAFF", {schema::text("TAFF_Numaff", 5)}, {}, {}});
    for (const char *table : {"TMP_FACT", "TFAC_DETAIL", "TFAC"})
        defs.dropTable(table);
    defs.createTable({"TFAC",
                      {schema::text("TFAC_NumFact", 20, true), schema::memo("TFAC_Detail")},
                      {"TFAC_NumFact"},
                      {}});
    defs.createTable({"TFAC_DETAIL", {schema::text("TFAC_DETAIL_NumFact", 20, true)}, {}, {}});

    const core::StructureUpgrade u = core::upgradeStructure(d);
    EXPECT_TRUE(u.changed);
    EXPECT_FALSE(u.failed);
    const QStringList lines = {"- Ajout champ TAFF_Memo - Table : TMP_LSTAFF",
                               "- Ajout champ TAFF_DetailOpeComm - Table : TMP_LSTAFF",
                               "- Ajout Table TAFF_ACPTE", "- Ajout Table TMP_FACT",
                               "- Ajout champ TCLI_USER3 - Table : TCLI"};
    EXPECT_TRUE(u.changes.startsWith(lines.join("\r\n"))) << u.changes.toStdString();
    EXPECT_FALSE(u.changes.contains("TCLI_EMAILFACT")); // present in other letters
    // The fixed steps in their order, then what else the catalogue has, TCLI's other columns and
    // the columns of the invoice pair (and so of TMP_FACT) among them.
    const QString fixedEnd = "- Ajout champ TCLI_APE - Table : TCLI\r\n";
    ASSERT_TRUE(u.changes.contains(fixedEnd)) << u.changes.toStdString();
    const QString rest = u.changes.mid(u.changes.indexOf(fixedEnd) + fixedEnd.size());
    EXPECT_TRUE(rest.contains("- Ajout champ TCLI_RS - Table : TCLI")) << rest.toStdString();
    EXPECT_TRUE(rest.contains("- Ajout champ TFAC_CodCli - Table : TFAC")) << rest.toStdString();
    EXPECT_TRUE(rest.contains("- Ajout champ TFAC_CodCli - Table : TMP_FACT")) << rest.toStdString();
    EXPECT_FALSE(rest.contains("TAFF_ACPTE")) << rest.toStdString();
    defs.refresh();
    EXPECT_TRUE(defs.hasColumn("TCLI", "TCLI_SIRET"));
    EXPECT_EQ(defs.table("TAFF_ACPTE").indexes.size(), 1);
    // TMP_FACT as the fixed step made it, from the two tables as they were, then completed.
    const db::TableDef tmpFact = defs.table("TMP_FACT");
    EXPECT_EQ(tmpFact.columns.at(0).name, "TFAC_NumFact");
    EXPECT_EQ(tmpFact.columns.at(1).name, "TFAC_Detail");
    EXPECT_EQ(tmpFact.columns.at(2).name, "TFAC_DETAIL_NumFact");
    EXPECT_EQ(tmpFact.columns.size(), schema::find(schema::Base::Appli, "TMP_FACT")->columns.size());

    // The next start finds everything.
    EXPECT_FALSE(core::upgradeStructure(d).changed);
}

TEST(StructureUpgrade, AFailedStepIsLoggedAndReported)
{
    Family fam;
    openFamily();
    db::Database &d = *ctx().Db_Appli;
    // A view holds the name of the down-payment table: the table cannot be made.
    d.tableDefs().dropTable("TAFF_ACPTE");
    d.execute("CREATE VIEW TAFF_ACPTE AS SELECT 1 AS X");
    d.tableDefs().refresh();
    const core::StructureUpgrade u = core::upgradeStructure(d);
    EXPECT_TRUE(u.failed);
    QFile log(desktop::RunLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("[error] ")) << text.toStdString();
    EXPECT_TRUE(text.contains("TAFF_ACPTE", Qt::CaseInsensitive)) << text.toStdString();
}

// A database made before the keyboard macros were kept gets their table.
TEST(StructureUpgrade, MacroTableAdded)
{
    Family fam;
    openFamily();
    db::Database &d = *ctx().Db_Appli;
    d.tableDefs().dropTable("TMACRO");
    const core::StructureUpgrade u = core::upgradeStructure(d);
    EXPECT_TRUE(u.changed);
    EXPECT_FALSE(u.failed);
    EXPECT_EQ(u.changes.trimmed(), "- Ajout Table TMACRO");
    d.execute("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES ('a', '*', ?)",
              {QString(70000, 'x')});
    EXPECT_EQ(d.scalar("SELECT LENGTH(TMACRO_Detail) FROM TMACRO").toInt(), 70000);
    EXPECT_FALSE(core::upgradeStructure(d).changed);
}

TEST(StructureUpgrade, OneColumnMissingAndTheMessage)
{
    Family fam;
    openFamily();
    db::Database &d = *ctx().Db_Appli;
    // TCLI as the catalogue has it but for its mailing address (the table's rows go with it).
    d.execute("DELETE FROM TCLI");
    d.tableDefs().dropTable("TCLI");
    db::TableDef tcli = *schema::find(schema::Base::Appli, "TCLI");
    tcli.columns.removeIf([](const db::ColumnDef &c) { return c.name == "TCLI_EMAILFACT"; });
    d.tableDefs().createTable(tcli);
    EXPECT_TRUE(core::Maj_Structure());
    EXPECT_EQ(fam.takeMessages(),
              QStringList{
                  "Une mise à jour de structure des données a été effectuée. |  | "
                  "- Ajout champ TCLI_EMAILFACT - Table : TCLI |  | L'application doit être redémarrée..."});
}
