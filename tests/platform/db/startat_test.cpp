#include "dbfixture.h"

#include <QCoreApplication>

using namespace db;

// A list opened at a key reads its rows from that key without counting those before it; they are
// counted afterwards (from the event loop, or when a use needs them) and every move, position and
// bookmark then gives what the list read from its first row gives.
class StartAtTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makePeople();
        Transaction t(*database);
        for (int id = 100; id <= 1299; ++id)
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City) VALUES (?, ?, ?)"),
                              {id, QStringLiteral("n%1").arg(id % 400, 3, 10, QLatin1Char('0')),
                               id % 3 == 1 ? QStringLiteral("Lyon") : QStringLiteral("Paris")});
        t.commit();
    }

    QList<int> whole(const QString &sql, const QVariantList &params)
    {
        auto rs = database->openRecordset(sql, params, OpenMode::ReadOnly);
        return idsToEnd(*rs, QStringLiteral("P_Id"));
    }

    // The ids from the current row back to the first.
    static QList<int> idsBackwards(Recordset &rs)
    {
        QList<int> ids;
        while (!rs.bof()) {
            ids.prepend(int(rs.toInt(QStringLiteral("P_Id"))));
            rs.movePrevious();
        }
        return ids;
    }
};

TEST_P(StartAtTest, OpensAtTheKeyAndLearnsTheRowsBeforeLater)
{
    const QString byId = QStringLiteral("SELECT * FROM People ORDER BY P_Id");
    const struct {
        const char *what;
        QString sql;
        QVariantList params;
        QString field;
        QVariant key;
        int expected; // the id found, -1 when the list cannot open there
    } cases[] = {
        {"in the middle", byId, {}, "P_Id", 700, 700},
        {"between two rows", byId, {}, "P_Id", 50, 100},
        {"at the first row", byId, {}, "P_Id", 1, 1},
        {"at the last row", byId, {}, "P_Id", 1299, 1299},
        {"a key after the last", byId, {}, "P_Id", 5000, -1},
        {"a text key, case-blind, under the query's condition",
         QStringLiteral("SELECT P_Id, P_Name FROM People WHERE P_City = ? ORDER BY P_Name, P_Id"),
         {QStringLiteral("Lyon")},
         "p_name",
         QStringLiteral("N200"),
         1000},
        {"an empty list",
         QStringLiteral("SELECT * FROM People WHERE P_Id < 0 ORDER BY P_Id"),
         {},
         "P_Id",
         0,
         -1},
        {"an order led by another field", byId, {}, "P_Name", QStringLiteral("n"), -1},
        {"a descending order",
         QStringLiteral("SELECT * FROM People ORDER BY P_Id DESC"),
         {},
         "P_Id",
         700,
         700},
        {"between two rows, descending",
         QStringLiteral("SELECT * FROM People ORDER BY P_Id DESC"),
         {},
         "P_Id",
         5000,
         1299},
        {"a key after the last, descending",
         QStringLiteral("SELECT * FROM People ORDER BY P_Id DESC"),
         {},
         "P_Id",
         0,
         -1},
        // Its nulls come last: the rows after the key are not those above it.
        {"a descending order on a field that may be Null",
         QStringLiteral("SELECT * FROM People ORDER BY P_City DESC, P_Id"),
         {},
         "P_City",
         QStringLiteral("Lyon"),
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<int> all = whole(c.sql, c.params);
        const qsizetype at = all.indexOf(c.expected);
        const auto opened = [&](int *heard) {
            auto rs = database->openRecordset(c.sql, c.params, OpenMode::ReadOnly);
            EXPECT_EQ(rs->startAt(c.field, c.key), c.expected >= 0);
            rs->setHeadCounted([heard](int n) { *heard = n; });
            return rs;
        };
        int heard = -1;
        auto rs = opened(&heard);
        if (c.expected < 0) {
            // Unchanged: the list at its first row, or without any.
            EXPECT_FALSE(rs->headPending());
            EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), all);
            continue;
        }
        ASSERT_GE(at, 0);
        EXPECT_TRUE(rs->headPending());
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), c.expected);
        EXPECT_EQ(rs->absolutePosition(), 0);
        const Bookmark found = rs->bookmark();
        // Forwards to the end and to the last row, nothing counted.
        EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), all.mid(at));
        rs->moveLast();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.last());
        EXPECT_TRUE(rs->headPending());
        EXPECT_EQ(heard, -1);
        // Counted: the places are the list's own, the bookmark given before still leads to its row.
        EXPECT_EQ(rs->countBefore(), int(at));
        EXPECT_EQ(heard, int(at));
        EXPECT_FALSE(rs->headPending());
        EXPECT_EQ(rs->absolutePosition(), int(all.size()) - 1);
        rs->setBookmark(found);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), c.expected);
        EXPECT_EQ(rs->absolutePosition(), int(at));
        EXPECT_EQ(idsBackwards(*rs), all.mid(0, at + 1));

        // Up from the row found counts them at once.
        heard = -1;
        rs = opened(&heard);
        rs->movePrevious();
        EXPECT_EQ(heard, int(at));
        if (at == 0) {
            EXPECT_TRUE(rs->bof());
        } else {
            EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(at - 1));
            EXPECT_EQ(rs->absolutePosition(), int(at) - 1);
        }
        // A place among them (the scroll bar dragged there), the first row, the count.
        rs->setAbsolutePosition(int(at / 2));
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(at / 2));
        rs->moveFirst();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.front());
        EXPECT_EQ(rs->recordCount(), int(all.size()));
        EXPECT_TRUE(rs->allRead());
        EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), all);

        // The event loop counts them, the row found staying current.
        heard = -1;
        rs = opened(&heard);
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, int(at));
        EXPECT_FALSE(rs->headPending());
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), c.expected);
        EXPECT_EQ(rs->absolutePosition(), int(at));
        EXPECT_TRUE(rs->findFirst(QStringLiteral("P_Id = ?"), {c.expected}));
        EXPECT_EQ(rs->absolutePosition(), int(at));
    }
}

TEST_P(StartAtTest, AWriteCountsTheRowsBeforeFirst)
{
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    ASSERT_TRUE(rs->startAt(QStringLiteral("P_Id"), 700));
    int heard = -1;
    rs->setHeadCounted([&heard](int n) { heard = n; });
    rs->edit();
    EXPECT_EQ(heard, 606);
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("changed"));
    rs->update();
    EXPECT_EQ(rs->absolutePosition(), 606);
    rs->movePrevious();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 699);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Name FROM People WHERE P_Id = 700")).toString(),
              QStringLiteral("changed"));
}

INSTANTIATE_ENGINES(StartAtTest);
