#include "dbfixture.h"

#include "db/attachments.h"

#include <QUrl>
#include <stdexcept>
#include <vector>

using namespace db;

namespace {

// One table Items(I_Id key, I_Label) in `database`.
void makeItems(Database &database)
{
    TableDef t;
    t.name = QStringLiteral("Items");
    t.columns = {{QStringLiteral("I_Id"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("I_Label"), FieldType::Text, 20, false, {}}};
    t.primaryKey = {QStringLiteral("I_Id")};
    database.tableDefs().createTable(t);
    database.execute(QStringLiteral("INSERT INTO Items (I_Id, I_Label) VALUES (1, 'first')"));
}

int items(Database &database)
{
    return database.scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt();
}

} // namespace

class AttachmentsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        second = createOther(QStringLiteral("second"));
        third = createOther(QStringLiteral("third"));
        for (Database *d : {database.get(), second.get(), third.get()})
            makeItems(*d);
    }
    void TearDown() override
    {
        second.reset();
        third.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<Database> second, third;
};

// One piece of work over three databases lands whole or not at all, and leaves nothing attached
// however it ends; the same names attach again for the next piece of work.
TEST_P(AttachmentsTest, WorkOverThreeDatabasesLandsWholeAndDetaches)
{
    enum class End { Commit, FailureInTheThird, Exception };
    const struct {
        End end;
        int expected; // rows of Items in each database afterwards
    } cases[] = {{End::Commit, 2}, {End::FailureInTheThird, 1}, {End::Exception, 1}};
    int id = 10;
    for (const auto &k : cases) {
        SCOPED_TRACE(int(k.end));
        ++id;
        const int before = items(*database);
        try {
            Attachments attachments(*database);
            EXPECT_EQ(attachments.attach(*database, QStringLiteral("self")), QString());
            const QString p2 = attachments.attach(*second, QStringLiteral("g_second"));
            const QString p3 = attachments.attach(*third, QStringLiteral("g_third"));
            EXPECT_EQ(attachments.attach(*second, QStringLiteral("g_again")), p2);
            EXPECT_TRUE(database->isAttached(QStringLiteral("g_second")));
            EXPECT_TRUE(database->isAttached(QStringLiteral("g_third")));
            Transaction t(*database);
            const QString insert = QStringLiteral("INSERT INTO %1Items (I_Id, I_Label) VALUES (?, 'x')");
            database->execute(insert.arg(QString()), {id});
            database->execute(insert.arg(p2), {id});
            if (k.end == End::FailureInTheThird)
                expectDbError(
                    ErrDuplicateKey, [&] { database->execute(insert.arg(p3), {1}); }, "duplicate in the third");
            else
                database->execute(insert.arg(p3), {id});
            if (k.end == End::Exception)
                throw std::runtime_error("stop");
            if (k.end == End::Commit)
                t.commit();
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(k.end, End::Exception) << e.what();
        }
        EXPECT_EQ(database->transactionDepth(), 0);
        EXPECT_FALSE(database->isAttached(QStringLiteral("g_second")));
        EXPECT_FALSE(database->isAttached(QStringLiteral("g_third")));
        EXPECT_FALSE(database->isAttached(QStringLiteral("g_again")));
        if (!isPg()) {
            EXPECT_THROW(database->scalar(QStringLiteral("SELECT COUNT(*) FROM g_second.Items")), DbError);
        }
        const int expected = before + (k.expected - 1);
        EXPECT_EQ(items(*database), expected);
        EXPECT_EQ(items(*second), expected);
        EXPECT_EQ(items(*third), expected);
    }
}

// Work stops before anything is attached when two databases cannot share a transaction, and says
// why in French; the work that goes on without the other database is told so instead.
TEST_P(AttachmentsTest, RefusesTwoDatabasesThatCannotShareATransaction)
{
    std::vector<std::unique_ptr<Database>> apart;
    if (isPg()) {
        // An SQLite file, and a schema of another database of the same server.
        apart.push_back(Database::create(tmp.path(), QStringLiteral("apart.db")));
        QUrl url(folder);
        url.setPath(QStringLiteral("/postgres/"));
        apart.push_back(Database::create(url.toString(), testsupport::uniqueSchemaName(QStringLiteral("apart"))));
    } else if (!testsupport::pgFolder().isEmpty()) {
        const QString schema = testsupport::uniqueSchemaName(QStringLiteral("apart"));
        schemas.append(schema);
        apart.push_back(Database::create(testsupport::pgFolder(), schema));
    } else {
        GTEST_SKIP() << "no PostgreSQL server to stand apart from the SQLite file";
    }
    for (const auto &other : apart) {
        SCOPED_TRACE(other->folder().toStdString());
        EXPECT_FALSE(Attachments::canShare(*database, *other));
        {
            Attachments attachments(*database);
            EXPECT_EQ(attachments.attach(*second, QStringLiteral("g_second")), attachments.attach(*second, QStringLiteral("g_second")));
            try {
                attachments.attach(*other, QStringLiteral("g_apart"));
                ADD_FAILURE() << "attached";
            } catch (const DbError &e) {
                EXPECT_EQ(e.number(), ErrCannotShare);
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Les bases de données ")))
                    << e.what();
                EXPECT_TRUE(e.description().contains(other->engine() == database->engine()
                                                         ? QStringLiteral("même base du serveur")
                                                         : QStringLiteral("même moteur")))
                    << e.what();
            }
            EXPECT_EQ(attachments.tryAttach(*other, QStringLiteral("g_apart")), std::nullopt);
            EXPECT_FALSE(database->isAttached(QStringLiteral("g_apart")));
            // The databases that can share stay reachable.
            EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM %1Items")
                                           .arg(*attachments.tryAttach(*second, QStringLiteral("g_second"))))
                          .toInt(),
                      1);
        }
        expectDbError(
            ErrCannotShare, [&] { database->attach(*other, QStringLiteral("g_apart")); }, "by hand");
        EXPECT_FALSE(database->isAttached(QStringLiteral("g_second")));
    }
    if (isPg())
        apart.back()->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(apart.back()->fileName()));
}

INSTANTIATE_ENGINES(AttachmentsTest);
