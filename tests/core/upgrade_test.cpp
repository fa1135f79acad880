#include "anciennefamille.h"
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <functional>

using core::ctx;

namespace {

QString runLog()
{
    QFile f(desktop::RunLog::filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A fresh database of one base, as a file or as a schema of the test server.
class Fresh
{
public:
    Fresh(bool serveur, schema::Base base)
    {
        if (serveur) {
            m_schema = testsupport::uniqueSchemaName("maj");
            d = db::Database::create(testsupport::pgFolder(), m_schema);
        } else {
            d = db::Database::create(m_tmp.path(), "BASE.db");
        }
        schema::createMissingTables(*d, base);
        desktop::RunLog::setFolder(m_tmp.path());
    }
    ~Fresh()
    {
        d.reset();
        desktop::RunLog::setFolder(QString());
        if (!m_schema.isEmpty())
            testsupport::dropSchema(m_schema);
    }
    std::unique_ptr<db::Database> d;

private:
    testsupport::TempDir m_tmp;
    QString m_schema;
};

QList<bool> engines()
{
    QList<bool> list{false};
    if (!testsupport::pgFolder().isEmpty())
        list.append(true);
    return list;
}

} // namespace

// A family folder made by the first demo install: its first start upgrades every database and
// ends with the message; the second finds nothing to add and starts, the rows kept.
void upgradeTheOldFamily(bool serveur)
{
    AncienneFamille fam(serveur);
    {
        core::MENUVSKR band;
        EXPECT_FALSE(band.load());
    }
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    const QString &m = messages.front();
    EXPECT_TRUE(m.startsWith("Une mise à jour de structure des données a été effectuée. | "))
        << m.toStdString();
    EXPECT_TRUE(m.endsWith(" |  | L'application doit être redémarrée...")) << m.toStdString();
    for (const char *line : {"- Ajout Table TMACRO", "- Ajout Table TMVTS", "- Ajout Table TDEM",
                             "- Ajout Table TSEQ", "- Ajout champ TAFF_DatLivrPrev - Table : TAFF"})
        EXPECT_TRUE(m.contains(line)) << line << "\n" << m.toStdString();
    const QString log = runLog();
    const QString stock = fam.bases().at(2).file; // the stock module, as the routing names it
    EXPECT_TRUE(log.contains("[structure] " + stock + " : - Ajout Table TMVTS")) << log.toStdString();

    // Nothing is missing anywhere now, server indexes included.
    for (const AncienneFamille::Base &b : fam.bases()) {
        auto d = fam.open(b.base);
        EXPECT_EQ(manques(*d, b.base), QStringList()) << b.file.toStdString();
    }
    ctx().closeAllDatabases();

    {
        core::MENUVSKR band;
        EXPECT_TRUE(band.load());
        for (const QString &message : fam.takeMessages())
            EXPECT_FALSE(message.contains("structure")) << message.toStdString();
        // The work tables of the program's database, upgraded like the others, come whole into
        // the local work database.
        for (const db::TableDef &def : schema::tablesOf(schema::Base::Appli)) {
            if (!def.name.startsWith("TMP_"))
                continue;
            ASSERT_TRUE(ctx().Db_Loc->tableDefs().exists(def.name)) << def.name.toStdString();
            EXPECT_EQ(ctx().Db_Loc->tableDefs().table(def.name).columns.size(), def.columns.size())
                << def.name.toStdString();
        }
        band.quit();
    }
    auto appli = fam.open(schema::Base::Appli);
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TAFF").toInt(), 4);
    EXPECT_EQ(appli->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'TRANS02'").toString(),
              "Transports Lefèvre & Fils");
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TPRIX").toInt(), 3);
    // The down payments, rebuilt with their counter: each row kept and told apart by it.
    EXPECT_TRUE(m.contains("- Reconstruction Table : TAFF_ACPTE")) << m.toStdString();
    auto acomptes =
        appli->openRecordset("SELECT TAFF_ACPTE_Id, TAFF_ACPTE_MontantHT, TAFF_ACPTE_NumFact FROM "
                             "TAFF_ACPTE ORDER BY TAFF_ACPTE_DateAcpte");
    QStringList lus;
    QSet<qlonglong> ids;
    for (; !acomptes->eof(); acomptes->moveNext()) {
        ids.insert(acomptes->value("TAFF_ACPTE_Id").toLongLong());
        lus.append(acomptes->value("TAFF_ACPTE_MontantHT").toString() + "|" +
                   acomptes->value("TAFF_ACPTE_NumFact").toString());
    }
    EXPECT_EQ(lus, (QStringList{"500|", "250.5|202400001"}));
    EXPECT_EQ(ids.size(), 2);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(fam.open(schema::Base::Trad)->scalar("SELECT COUNT(*) FROM TTRAD").toInt(), 5);
    EXPECT_EQ(fam.open(schema::Base::Evolution)->scalar("SELECT COUNT(*) FROM TEVOLUTION").toInt(), 1);
}

TEST(AncienneFamille, UpgradedAtItsFirstStart)
{
    upgradeTheOldFamily(false);
}

TEST(AncienneFamille, UpgradedAtItsFirstStartOnTheServer)
{
    REQUIRE_PG();
    upgradeTheOldFamily(true);
}

// A failure at the last addition of a database leaves the database as it was, the run log
// naming the addition; the next try makes them all.
TEST(StructureUpgrade, AFailureLeavesTheDatabaseAsItWas)
{
    for (const bool serveur : engines()) {
        SCOPED_TRACE(serveur ? "PostgreSQL" : "SQLite");
        Fresh f(serveur, schema::Base::Path);
        db::Database &d = *f.d;
        // A stock database as the first install left it: empty.
        for (const QString &t : d.tableDefs().tables())
            d.tableDefs().dropTable(t);
        d.tableDefs().refresh();
        const QList<schema::Addition> missing = schema::missingFrom(d, schema::Base::Stock);
        ASSERT_GT(missing.size(), 3);
        const schema::Addition &last = missing.last();
        const QString lastLine = last.kind == schema::Addition::Kind::ServerIndex
                                     ? QString("- Ajout index " + last.name + " - Table : " + last.table)
                                     : QString("- Ajout Table " + last.table);
        core::UpgradeProbe probe;
        probe.beforeAddition = [&](const QString &line) {
            if (line == lastLine)
                throw db::DbError(db::ErrBadName, "refusé");
        };
        const core::StructureUpgrade u = core::upgradeStructure(d, schema::Base::Stock, probe);
        EXPECT_TRUE(u.changed);
        EXPECT_TRUE(u.failed);
        EXPECT_TRUE(u.changes.endsWith(lastLine)) << u.changes.toStdString();
        d.tableDefs().refresh();
        EXPECT_EQ(d.tableDefs().tables(), QStringList());
        const QString log = runLog();
        EXPECT_TRUE(log.contains(" : échec de « " + lastLine + " » : refusé")) << log.toStdString();
        EXPECT_TRUE(log.contains(" : rien n'est modifié, échec de « " + lastLine + " »"))
            << log.toStdString();

        const core::StructureUpgrade again = core::upgradeStructure(d, schema::Base::Stock);
        EXPECT_TRUE(again.changed);
        EXPECT_FALSE(again.failed);
        EXPECT_EQ(manques(d, schema::Base::Stock), QStringList());
        EXPECT_FALSE(core::upgradeStructure(d, schema::Base::Stock).changed);
    }
}

// A table lacking its counter key is rebuilt with every row; a failure after the copy leaves
// the old table whole.
TEST(StructureUpgrade, ATableLackingItsCounterIsRebuilt)
{
    struct Case {
        const char *name;
        bool columnPresent; // the counter's column held as a plain number
        bool failAfterCopy;
        QList<int> numbers; // TDEM_Num of the three rows, in the order written, then of a new row
    };
    const Case cases[] = {
        {"column missing", false, false, {1, 2, 3, 4}},
        {"plain column", true, false, {10, 20, 21, 22}},
        {"failure after the copy", true, true, {}},
    };
    for (const bool serveur : engines()) {
        for (const Case &tc : cases) {
            SCOPED_TRACE(std::string(serveur ? "PostgreSQL " : "SQLite ") + tc.name);
            Fresh f(serveur, schema::Base::Achats);
            db::Database &d = *f.d;
            db::TableDefs &defs = d.tableDefs();
            db::TableDef old = *schema::find(schema::Base::Achats, "TDEM");
            old.primaryKey.clear();
            if (tc.columnPresent)
                old.columns[0] = schema::column("TDEM_Num", db::FieldType::Long);
            else
                old.columns.removeFirst();
            defs.dropTable("TDEM");
            defs.createTable(old);
            const QVariantList rows[] = {{"VIS-M8", 10}, {"VIS-M10", 20}, {"VIS-M12", QVariant()}};
            for (const QVariantList &r : rows) {
                if (tc.columnPresent)
                    d.execute("INSERT INTO TDEM (TDEM_Codart, TDEM_Num) VALUES (?, ?)", r);
                else
                    d.execute("INSERT INTO TDEM (TDEM_Codart) VALUES (?)", {r.at(0)});
            }

            core::UpgradeProbe probe;
            if (tc.failAfterCopy)
                probe.afterCopy = [](const QString &) { throw db::DbError(db::ErrBadName, "coupure"); };
            const core::StructureUpgrade u = core::upgradeStructure(d, schema::Base::Achats, probe);
            EXPECT_TRUE(u.changes.contains("- Reconstruction Table : TDEM")) << u.changes.toStdString();
            EXPECT_EQ(u.failed, tc.failAfterCopy);
            defs.refresh();
            const db::TableDef now = defs.table("TDEM");
            EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM TDEM").toInt(), 3);
            if (tc.failAfterCopy) {
                EXPECT_TRUE(now.primaryKey.isEmpty());
                EXPECT_EQ(now.columns.size(), old.columns.size());
                EXPECT_EQ(d.scalar("SELECT TDEM_Num FROM TDEM WHERE TDEM_Codart = 'VIS-M10'").toInt(), 20);
                EXPECT_TRUE(runLog().contains("échec de « - Reconstruction Table : TDEM » : coupure"));
                continue;
            }
            EXPECT_EQ(now.primaryKey, QStringList{"TDEM_Num"});
            EXPECT_EQ(now.column("TDEM_Num")->type, db::FieldType::Counter);
            d.execute("INSERT INTO TDEM (TDEM_Codart) VALUES ('VIS-M14')");
            QList<int> numbers;
            QStringList codes;
            auto rs = d.openRecordset("SELECT TDEM_Num, TDEM_Codart FROM TDEM ORDER BY TDEM_Num");
            for (; !rs->eof(); rs->moveNext()) {
                numbers.append(rs->value("TDEM_Num").toInt());
                codes.append(rs->value("TDEM_Codart").toString());
            }
            EXPECT_EQ(numbers, tc.numbers);
            EXPECT_EQ(codes, (QStringList{"VIS-M8", "VIS-M10", "VIS-M12", "VIS-M14"}));
            EXPECT_EQ(manques(d, schema::Base::Achats), QStringList());
        }
    }
}

// Every database of a complete family passes with no message and no change.
TEST(StructureUpgrade, ACompleteFamilyPassesSilently)
{
    Family fam;
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    EXPECT_FALSE(core::Maj_Structure());
    EXPECT_TRUE(fam.takeMessages().isEmpty());
    EXPECT_FALSE(runLog().contains("[structure]"));
}

namespace {

// A database of the test server prepared by its administrator for the stock module: made
// without the citext extension, with an empty schema of the module's name. With `compte`, that
// role may log in and make tables in the schema, and nothing more.
class BaseDeLAdministrateur
{
public:
    explicit BaseDeLAdministrateur(const QString &compte = {})
        : m_base(testsupport::uniqueSchemaName("admin"))
        , m_schema("stk")
        , m_compte(compte)
    {
        const QUrl url(testsupport::pgFolder());
        serveur("postgres", {"CREATE DATABASE " + m_base});
        QStringList dans = {"CREATE SCHEMA " + m_schema};
        if (!m_compte.isEmpty()) {
            serveur("postgres", {"DROP ROLE IF EXISTS " + m_compte, "CREATE ROLE " + m_compte + " LOGIN"});
            dans << "REVOKE CREATE ON DATABASE " + m_base + " FROM PUBLIC"
                 << "GRANT CONNECT ON DATABASE " + m_base + " TO " + m_compte
                 << "GRANT USAGE, CREATE ON SCHEMA " + m_schema + " TO " + m_compte;
        }
        serveur(m_base, dans);
        m_dossier = QString("postgresql://%1:%2/%3/").arg(url.host()).arg(url.port()).arg(m_base);
    }
    ~BaseDeLAdministrateur()
    {
        serveur("postgres", {"DROP DATABASE IF EXISTS " + m_base + " WITH (FORCE)"});
        if (!m_compte.isEmpty())
            serveur("postgres", {"DROP ROLE IF EXISTS " + m_compte});
    }
    QString dossier() const { return m_dossier; }
    QString base() const { return m_base; }
    QString schema() const { return m_schema; }
    // The answer of one query in that database, as the server's own account reads it.
    QString lire(const QString &sql) const
    {
        QString out;
        serveur(m_base, {}, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                out = q.value(0).toString();
        });
        return out;
    }

private:
    static void serveur(const QString &base, const QStringList &sql,
                        const std::function<void(QSqlDatabase &)> &ensuite = {})
    {
        const QUrl url(testsupport::pgFolder());
        const QString nom = "admin_" + base;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", nom);
            db.setHostName(url.host());
            db.setPort(url.port());
            db.setDatabaseName(base);
            db.setUserName("postgres");
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString &s : sql) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            }
            if (ensuite)
                ensuite(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(nom);
    }

    QString m_base, m_schema, m_compte, m_dossier;
};

// The program's start as the band runs it, up to the structure upgrade; its answer.
bool demarrer()
{
    core::Init_Path();
    EXPECT_TRUE(core::Ouverture_Bases());
    const bool fin = core::Maj_Structure();
    ctx().closeAllDatabases();
    return fin;
}

} // namespace

// A stock module routed to an empty schema of a database made without the extension: the first
// start makes the extension and every table, and ends as after any upgrade; the next one starts.
TEST(ServerDatabasePreparedByItsAdministrator, TheFirstStartMakesTheExtensionAndTheTables)
{
    REQUIRE_PG();
    BaseDeLAdministrateur admin;
    ASSERT_EQ(admin.lire("SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"), "0");
    Family fam;
    fam.setRoute(1, admin.schema(), admin.dossier(), "LURIMBAS");
    EXPECT_TRUE(demarrer());
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.front().startsWith("Une mise à jour de structure des données a été effectuée."))
        << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("- Ajout Table TARTI")) << messages.front().toStdString();
    EXPECT_EQ(admin.lire("SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"), "1");
    EXPECT_EQ(admin.lire("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'stk' AND "
                         "lower(table_name) IN ('tarti', 'tmvts')"),
              "2");
    {
        auto stock = db::Database::open(admin.dossier(), admin.schema());
        EXPECT_EQ(manques(*stock, schema::Base::Stock), QStringList());
    }
    EXPECT_FALSE(demarrer());
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// The same database reached by an account that may make tables in the schema but not the
// extension: the start ends with the French message naming the database and what its
// administrator must run, and nothing of the engine's own text; the schema stays empty.
TEST(ServerDatabasePreparedByItsAdministrator, AnAccountThatMayNotMakeTheExtensionIsToldWhatToRun)
{
    REQUIRE_PG();
    const QString compte = testsupport::uniqueSchemaName("sansext");
    BaseDeLAdministrateur admin(compte);
    Family fam;
    fam.setRoute(1, admin.schema(), admin.dossier(), "LURIMBAS");
    const QByteArray avant = qgetenv("PGUSER");
    qputenv("PGUSER", compte.toUtf8());
    const bool fin = demarrer();
    qputenv("PGUSER", avant);
    EXPECT_TRUE(fin);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    const QString &m = messages.front();
    EXPECT_TRUE(m.startsWith("La mise à jour de structure des données ne peut pas être effectuée.")) << m.toStdString();
    EXPECT_TRUE(m.contains("CREATE EXTENSION citext;")) << m.toStdString();
    EXPECT_TRUE(m.contains("dans la base " + admin.base())) << m.toStdString();
    for (const char *anglais : {"does not exist", "permission denied", "ERROR"})
        EXPECT_FALSE(m.contains(anglais)) << m.toStdString();
    EXPECT_EQ(admin.lire("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'stk'"), "0");
    EXPECT_EQ(admin.lire("SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"), "0");
}
