// Upkeep of SQLite files: whole-file copies through the engine's backup interface, VACUUM, the
// integrity check and the exclusive lock; a server database refuses each, the server keeping its
// own files.
#include "dbfixture.h"

#include <QFile>
#include <QFileInfo>

using namespace db;

namespace {

class MaintenanceTest : public EngineTest
{
protected:
    void remplir(int n)
    {
        database->execute("CREATE TABLE T (T_Id INTEGER PRIMARY KEY, T_Texte TEXT)");
        Transaction t(*database);
        for (int i = 1; i <= n; ++i)
            database->execute("INSERT INTO T (T_Id, T_Texte) VALUES (?, ?)",
                              {i, QString(200, QChar('a' + i % 26))});
        t.commit();
    }
    int lignes(Database &d) { return d.scalar("SELECT COUNT(*) FROM T").toInt(); }
};

} // namespace

// The copy is a whole database of its own; an older copy is replaced only once the new one is
// written, and the copy back brings the content of the copy into the open database.
TEST_P(MaintenanceTest, CopyToAndBack)
{
    if (isPg()) {
        expectDbError(ErrNotForEngine, [&] { database->copyTo(tmp.file("x.db")); });
        expectDbError(ErrNotForEngine, [&] { database->copyFrom(tmp.file("x.db")); });
        EXPECT_FALSE(QFileInfo::exists(tmp.file("x.db")));
        return;
    }
    remplir(50);
    const QString copie = tmp.file("test.BAKDB");
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older copy");
    }
    database->copyTo(copie);
    EXPECT_FALSE(QFileInfo::exists(copie + ".partiel"));
    {
        auto lue = Database::open(tmp.path(), "test.BAKDB", OpenMode::ReadOnly);
        EXPECT_EQ(lignes(*lue), 50);
        EXPECT_EQ(lue->integrityProblem(), QString());
    }
    // A copy that cannot be written leaves nothing behind.
    expectDbError(ErrCannotOpen, [&] { database->copyTo(tmp.file("absent/x.db")); });
    EXPECT_FALSE(QFileInfo::exists(tmp.file("absent")));

    auto autre = openAgain();
    database->execute("DELETE FROM T WHERE T_Id > 10");
    database->execute("CREATE TABLE Nouvelle (N INTEGER)");
    EXPECT_EQ(lignes(*autre), 10);
    database->copyFrom(copie);
    EXPECT_EQ(lignes(*database), 50);
    EXPECT_EQ(lignes(*autre), 50); // the same file, read by another connection
    EXPECT_FALSE(database->tableDefs().exists("Nouvelle"));
    database->execute("INSERT INTO T (T_Id, T_Texte) VALUES (51, 'x')");
    EXPECT_EQ(lignes(*autre), 51);
    expectDbError(ErrFileNotFound, [&] { database->copyFrom(tmp.file("absent.db")); });
    EXPECT_EQ(lignes(*database), 51);
    {
        Transaction t(*database);
        expectDbError(ErrTransaction, [&] { database->vacuum(); });
    }
}

// VACUUM gives the room of deleted rows back and keeps every row; the file stays the one other
// connections have open.
TEST_P(MaintenanceTest, VacuumInPlace)
{
    if (isPg()) {
        expectDbError(ErrNotForEngine, [&] { database->vacuum(); });
        return;
    }
    remplir(2000);
    database->execute("DELETE FROM T WHERE T_Id > 100");
    const qint64 avant = QFileInfo(tmp.file(file)).size();
    auto autre = openAgain();
    EXPECT_EQ(lignes(*autre), 100);
    database->vacuum();
    EXPECT_LT(QFileInfo(tmp.file(file)).size(), avant / 4);
    EXPECT_EQ(lignes(*database), 100);
    EXPECT_EQ(database->integrityProblem(), QString());
    autre->execute("INSERT INTO T (T_Id, T_Texte) VALUES (5000, 'apres')");
    EXPECT_EQ(lignes(*database), 101);
}

// A file whose pages were overwritten: the check names the first problem.
TEST_P(MaintenanceTest, IntegrityCheckFindsDamage)
{
    if (isPg()) {
        expectDbError(ErrNotForEngine, [&] { database->integrityProblem(); });
        return;
    }
    remplir(500);
    database->execute("CREATE INDEX IdxTexte ON T (T_Texte)");
    database->close();
    {
        QFile f(tmp.file(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 taille = f.size();
        ASSERT_GT(taille, 8 * 4096);
        f.seek(taille / 2);
        f.write(QByteArray(3 * 4096, '\x5a'));
    }
    std::unique_ptr<Database> abimee;
    try {
        abimee = Database::open(tmp.path(), file);
    } catch (const DbError &e) {
        FAIL() << e.description().toStdString();
    }
    EXPECT_FALSE(abimee->integrityProblem().isEmpty());
}

// The exclusive lock waits for another connection's write and fails after the lock timeout;
// held, it makes the others wait and fail in turn, and once let go they write again.
TEST_P(MaintenanceTest, ExclusiveLock)
{
    if (isPg()) {
        expectDbError(ErrNotForEngine, [&] { database->lockExclusive(); });
        expectDbError(ErrNotForEngine, [&] { database->unlockExclusive(); });
        return;
    }
    remplir(5);
    auto autre = openAgain();
    autre->setLockTimeout(200);
    database->setLockTimeout(200);
    {
        Transaction ecriture(*autre);
        autre->execute("INSERT INTO T (T_Id, T_Texte) VALUES (6, 'x')");
        expectDbError(ErrLocked, [&] { database->lockExclusive(); });
    }
    EXPECT_EQ(lignes(*database), 5);
    database->lockExclusive();
    expectDbError(ErrLocked, [&] { autre->execute("INSERT INTO T (T_Id, T_Texte) VALUES (7, 'x')"); });
    expectDbError(ErrLocked, [&] { autre->scalar("SELECT COUNT(*) FROM T"); });
    database->execute("INSERT INTO T (T_Id, T_Texte) VALUES (8, 'x')");
    database->unlockExclusive();
    autre->execute("INSERT INTO T (T_Id, T_Texte) VALUES (9, 'x')");
    EXPECT_EQ(lignes(*autre), 7);
}

INSTANTIATE_ENGINES(MaintenanceTest);
