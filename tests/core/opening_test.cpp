#include "familyfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <functional>

using core::ctx;

namespace {
bool routeAndOpen()
{
    core::Init_Path();
    return core::Ouverture_Bases();
}
} // namespace

TEST(Opening, OpensRoutedModulesAndSkipsAbsentOnes)
{
    Family fam;
    fam.setRoute(4, "TELUMBRA.db", "");
    fam.removeRoute(7);
    ASSERT_TRUE(routeAndOpen());
    auto &c = ctx();
    EXPECT_TRUE(c.Db_Appli && c.Db_Stock && c.Db_Achats && c.Db_Planning && c.Db_Loc);
    EXPECT_FALSE(c.Db_Devis);
    EXPECT_FALSE(c.Db_Encaissement);
    EXPECT_TRUE(fam.takeMessages().isEmpty());
    EXPECT_TRUE(QFile::exists(fam.work() + "BDLOC.db"));
}

TEST(Opening, RebuildsWorkDatabaseWithCopiesOfWorkTables)
{
    Family fam;
    fam.exec("VOLSKAR.db",
             "INSERT INTO TMP_TRAD (T_ABREGE, T_VALEUR, T_TRAD) VALUES ('Bonjour', 'Bonjour', 'Hello')");
    {
        auto appli = db::Database::open(fam.data(), "VOLSKAR.db");
        db::TableDef lower{"tmp_lower", {schema::text("X", 5)}, {}, {}};
        appli->tableDefs().createTable(lower);
    }
    // A work database left by an earlier run, holding a table of its own.
    {
        auto old = db::Database::create(fam.work(), "BDLOC.db");
        old->execute("CREATE TABLE FACWRK (A INTEGER)");
    }
    ASSERT_TRUE(routeAndOpen());
    db::TableDefs &defs = ctx().Db_Loc->tableDefs();
    // The copies, and the CAD work table that the catalogue gives the work database.
    QStringList tables = defs.tables();
    tables.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables, (QStringList{"AFFWRK",      "GAMWRK",       "NOMWRK",         "RImpVis",
                                   "TMP_CAO",     "TMP_CHIFFAFF", "TMP_DEP_FOU",    "TMP_DEP_MAG",
                                   "TMP_DEP_MDO", "TMP_ENCOURS",  "TMP_FAC_DETAIL", "TMP_FAC_ENTETEAFF",
                                   "TMP_FACT",    "TMP_FTRAV",    "TMP_KESTRIN",    "TMP_LIENDOC_DEVIS",
                                   "TMP_LSTAFF",  "TMP_LSTAFS",   "TMP_PXREV",      "TMP_TGAM",
                                   "TMP_TNOM",    "TMP_TRAD",     "TMP_TRAITE"}));
    EXPECT_TRUE(defs.table("TMP_TRAD").indexes.isEmpty());
    auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_TRAD");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text("T_TRAD"), "Hello");
}

TEST(Opening, SecondCopyInTheSameWorkingFolderIsRefused)
{
    Family fam;
    ASSERT_TRUE(routeAndOpen());
    // A second run from the same folder, while the first holds its work database.
    auto first = std::make_unique<core::Context>();
    std::swap(first->Verrou_Loc, ctx().Verrou_Loc);
    std::swap(first->Db_Loc, ctx().Db_Loc);
    auto second = std::make_unique<core::Context>();
    second->Rep_Courant = fam.work();
    core::setContext(std::move(second));
    fam.takeMessages();
    EXPECT_FALSE(routeAndOpen());
    EXPECT_EQ(fam.takeMessages(), QStringList{"Cette application est déjà ouverte !"});
    EXPECT_TRUE(QFile::exists(fam.work() + "BDLOC.db")); // the first copy's file is left alone
}

TEST(Opening, EmptyRoutingEndsBeforeAnyOpeningWithItsOneMessage)
{
    Family fam;
    fam.clearRoutes();
    EXPECT_THROW(core::Init_Path(), core::EndProgram);
    EXPECT_EQ(fam.takeMessages(), QStringList{"La table TPATH est vide. Chemins d'accès non définis"});
}

TEST(Opening, UnopenableModuleReportsItsName)
{
    Family fam;
    // Not a database: the file exists, so routing accepts it, and the opening fails on it.
    QFile junk(fam.data() + "DRAQUINE.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    core::Init_Path();
    fam.takeMessages();
    EXPECT_FALSE(core::Ouverture_Bases());
    EXPECT_EQ(fam.takeMessages(), QStringList{"(Ouverture Bases): La base de données " + fam.data() +
                                              "DRAQUINE.db n'a pu être ouverte !"});
}

TEST(Opening, ProgramDatabaseOnServer)
{
    REQUIRE_PG();
    Family fam;
    const QString schemaName = testsupport::uniqueSchemaName("volskar");
    {
        auto appli = db::Database::create(testsupport::pgFolder(), schemaName);
        schema::createMissingTables(*appli, schema::Base::Appli);
        appli->execute("INSERT INTO TMP_TRAD (T_ABREGE, T_VALEUR, T_TRAD) VALUES (?, ?, ?)",
                       {"Oui", "Oui", "Yes"});
    }
    fam.setRoute(2, schemaName, testsupport::pgFolder());
    const bool opened = routeAndOpen();
    EXPECT_TRUE(opened);
    if (opened) {
        EXPECT_EQ(ctx().Db_Appli->engine(), db::Engine::PostgreSQL);
        QStringList tables = ctx().Db_Loc->tableDefs().tables();
        tables.sort(Qt::CaseInsensitive);
        EXPECT_EQ(tables, (QStringList{"AFFWRK",      "GAMWRK",       "NOMWRK",         "RImpVis",
                                       "TMP_CAO",     "TMP_CHIFFAFF", "TMP_DEP_FOU",    "TMP_DEP_MAG",
                                       "TMP_DEP_MDO", "TMP_ENCOURS",  "TMP_FAC_DETAIL", "TMP_FAC_ENTETEAFF",
                                       "TMP_FACT",    "TMP_FTRAV",    "TMP_KESTRIN",    "TMP_LIENDOC_DEVIS",
                                       "TMP_LSTAFF",  "TMP_LSTAFS",   "TMP_PXREV",      "TMP_TGAM",
                                       "TMP_TNOM",    "TMP_TRAD",     "TMP_TRAITE"}));
        auto rs = ctx().Db_Loc->openRecordset("SELECT T_TRAD FROM TMP_TRAD");
        EXPECT_EQ(rs->text("T_TRAD"), "Yes");
    }
    core::setContext(nullptr);
    testsupport::dropSchema(schemaName);
}

// The work database's rebuild says "already open" only when another copy holds the working
// folder; any other failure says what failed and why.
TEST(Opening, RebuildFailuresSayWhatFailed)
{
    struct Case {
        const char *name;
        std::function<void(Family &, std::unique_ptr<QLockFile> &)> prepare;
        QString expectedStart; // the message, or its beginning after the work database's path
    };
    const QString rebuilt = " n'a pu être reconstruite (";
    const Case cases[] = {
        {"held by another copy",
         [](Family &fam, std::unique_ptr<QLockFile> &held) {
             held = std::make_unique<QLockFile>(fam.work() + "BDLOC.lck");
             held->setStaleLockTime(0);
             ASSERT_TRUE(held->tryLock(0));
         },
         "Cette application est déjà ouverte !"},
        {"template that cannot be copied",
         [](Family &fam, std::unique_ptr<QLockFile> &) {
             // A column name that the work database cannot take.
             fam.exec("VOLSKAR.db", "CREATE TABLE TMP_ZNOM (\"A-B\" TEXT)");
         },
         rebuilt + "copie de la table TMP_ZNOM) : "},
        {"file that cannot be removed",
         [](Family &fam, std::unique_ptr<QLockFile> &) { QDir().mkpath(fam.work() + "BDLOC.db/x"); },
         rebuilt + "suppression du fichier) : "},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        Family fam;
        std::unique_ptr<QLockFile> held;
        tc.prepare(fam, held);
        EXPECT_FALSE(routeAndOpen());
        const QStringList messages = fam.takeMessages();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        if (tc.expectedStart.startsWith(rebuilt)) {
            const QString start = "La base de travail " + fam.work() + "BDLOC.db" + tc.expectedStart;
            EXPECT_TRUE(messages[0].startsWith(start)) << messages[0].toStdString();
            EXPECT_GT(messages[0].size(), start.size()); // and why
            QFile log(desktop::RunLog::filePath());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("[error] ")); // the trapped error
        } else {
            EXPECT_EQ(messages[0], tc.expectedStart);
        }
    }
}
