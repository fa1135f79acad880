#include "dbfixture.h"

#include <QCoreApplication>

using namespace db;

class RecordsetTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            makePeople();
    }
};

TEST_P(RecordsetTest, TableTypeMovesInIndexOrder)
{
    auto rs = database->openTable(QStringLiteral("People"));
    EXPECT_EQ(rs->type(), RecordsetType::Table);
    EXPECT_EQ(rs->index(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(rs->recordCount(), 6);
    EXPECT_EQ(rs->fieldCount(), 6);
    EXPECT_EQ(rs->fieldName(1), QStringLiteral("P_Name"));
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(rs->eof());
    expectDbError(
        ErrNoCurrentRecord, [&] { rs->moveNext(); }, "beyond the end");
    expectDbError(
        ErrNoCurrentRecord, [&] { rs->value(0); }, "read at the end");
    rs->movePrevious();
    EXPECT_EQ(rs->toInt(QStringLiteral("p_id")), 6);

    // On IdxCity: Null first, text without regard to case, the primary key breaking ties.
    rs->setIndex(QStringLiteral("idxcity"));
    EXPECT_EQ(rs->index(), QStringLiteral("IdxCity"));
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), (QList<int>{2, 6, 3, 5, 1, 4}));
    QList<int> backwards;
    rs->moveLast();
    while (!rs->bof()) {
        backwards.append(int(rs->toInt(QStringLiteral("P_Id"))));
        rs->movePrevious();
    }
    EXPECT_EQ(backwards, (QList<int>{4, 1, 5, 3, 6, 2}));
    EXPECT_FALSE(rs->eof());

    rs->moveFirst();
    rs->moveNext();
    rs->moveNext();
    EXPECT_EQ(rs->absolutePosition(), 2);
    const Bookmark mark = rs->bookmark();
    rs->setAbsolutePosition(5);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 4);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 3);
    expectDbError(
        ErrInvalidBookmark, [&] { rs->setBookmark({99}); }, "bookmark of no row");

    // Another connection's insert is seen at the next positioning.
    auto other = openAgain();
    other->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City) VALUES (7, 'Zoe', 'Lyon')"));
    rs->moveNext(); // 5
    rs->moveNext();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 7);
    EXPECT_EQ(rs->recordCount(), 7);

    // A table without rows is at both ends.
    database->execute(QStringLiteral("DELETE FROM People"));
    rs->moveFirst();
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
}

// A table opened, or given an index, stands on its first row whichever use comes first: the
// row is read then, not at the opening.
TEST_P(RecordsetTest, TableFirstRowReadAtItsFirstUse)
{
    const auto id = [](Recordset &rs) { return int(rs.toInt(QStringLiteral("P_Id"))); };
    const auto sumOfIds = [&] {
        return database->scalar(QStringLiteral("SELECT SUM(P_Id) FROM People")).toInt();
    };
    const struct {
        const char *what;
        std::function<int(Recordset &)> use;
        int byKey, byCity; // what it gives in primary-key order, and on IdxCity (2, 6, 3, 5, 1, 4)
    } cases[] = {
        {"the value", id, 1, 2},
        {"at neither end", [](Recordset &rs) { return int(rs.bof()) + 2 * int(rs.eof()); }, 0, 0},
        {"the next row", [&](Recordset &rs) { rs.moveNext(); return id(rs); }, 2, 6},
        {"before it is the start", [](Recordset &rs) { rs.movePrevious(); return int(rs.bof()); }, 1, 1},
        {"its position", [](Recordset &rs) { return rs.absolutePosition(); }, 0, 0},
        {"its bookmark",
         [&](Recordset &rs) {
             const Bookmark mark = rs.bookmark();
             rs.moveLast();
             rs.setBookmark(mark);
             return id(rs);
         },
         1, 2},
        {"a find onwards",
         [&](Recordset &rs) {
             rs.findNext(QStringLiteral("P_Score > 0"));
             return id(rs);
         },
         2, 1},
        {"read again", [&](Recordset &rs) { rs.requery(); return id(rs); }, 1, 2},
        {"the row edited",
         [&](Recordset &rs) {
             rs.edit();
             rs.setValue(QStringLiteral("P_Name"), QStringLiteral("Edited"));
             rs.update();
             return database->scalar(QStringLiteral("SELECT P_Id FROM People WHERE P_Name = 'Edited'"))
                 .toInt();
         },
         1, 2},
        {"the row deleted", [&](Recordset &rs) { rs.remove(); return 21 - sumOfIds(); }, 1, 2},
        {"still current after a row added before it",
         [&](Recordset &rs) {
             rs.addNew();
             rs.setValue(QStringLiteral("P_Id"), 0);
             rs.setValue(QStringLiteral("P_Name"), QStringLiteral("Aaron"));
             rs.update();
             return id(rs);
         },
         1, 2},
    };
    for (const auto &c : cases) {
        for (const bool byCity : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byCity ? " on IdxCity" : " on the primary key"));
            // The rows as the fixture made them, whatever the case before changed.
            database->execute(QStringLiteral("DELETE FROM People WHERE P_Id IN (0, 1, 2)"));
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City, P_Born, P_Active, "
                                             "P_Score) VALUES (?, ?, ?, ?, ?, ?)"),
                              {1, QStringLiteral("Alice"), QStringLiteral("Paris"), QDate(1980, 1, 2), true,
                               12.5});
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City, P_Born, P_Active, "
                                             "P_Score) VALUES (?, ?, ?, ?, ?, ?)"),
                              {2, QStringLiteral("bob"), QVariant(), QDate(1975, 6, 30), false, 7});
            auto rs = database->openTable(QStringLiteral("People"));
            if (byCity)
                rs->setIndex(QStringLiteral("IdxCity"));
            EXPECT_EQ(c.use(*rs), byCity ? c.byCity : c.byKey);
        }
    }

    // A table without rows is at both ends, before and after a row is added.
    database->execute(QStringLiteral("DELETE FROM People"));
    auto rs = database->openTable(QStringLiteral("People"));
    EXPECT_TRUE(rs->bof() && rs->eof());
    rs->addNew();
    rs->setValue(QStringLiteral("P_Id"), 9);
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("Ninon"));
    rs->update();
    EXPECT_TRUE(rs->eof());
    rs->moveFirst();
    EXPECT_EQ(id(*rs), 9);
}

TEST_P(RecordsetTest, SeekOnLeadingIndexColumns)
{
    auto rs = database->openTable(QStringLiteral("People"));
    const struct {
        const char *index;
        const char *op;
        QVariant key;
        int expected; // 0: no match
    } cases[] = {
        {"PrimaryKey", "=", 4, 4},
        {"PrimaryKey", "=", QStringLiteral("4"), 4},
        {"PrimaryKey", ">=", 3, 3},
        {"PrimaryKey", ">", 3, 4},
        {"PrimaryKey", "<", 3, 2},
        {"PrimaryKey", "<=", 3, 3},
        {"PrimaryKey", ">", 6, 0},
        {"PrimaryKey", "<=", 0, 0},
        {"IdxCity", "=", QStringLiteral("lyon"), 3},
        {"IdxCity", "=", QStringLiteral("PARIS"), 1},
        {"IdxCity", ">=", QStringLiteral("M"), 1},
        {"IdxCity", ">", QStringLiteral("Lyon"), 1},
        {"IdxCity", "<=", QStringLiteral("Lyon"), 5},
        {"IdxCity", "<", QStringLiteral("Lyon"), 6},
        {"IdxCity", "<", QString(QLatin1String("")), 2},
        {"IdxCity", "=", QVariant(), 2},
        {"IdxCity", ">", QVariant(), 6},
        {"IdxCity", "=", QStringLiteral("Rome"), 0},
        {"IdxCity", ">", QStringLiteral("Rome"), 0},
    };
    for (const auto &c : cases) {
        rs->setIndex(QString::fromLatin1(c.index));
        const bool found = rs->seek(QString::fromLatin1(c.op), {c.key});
        const std::string what = std::string(c.index) + " " + c.op + " " + c.key.toString().toStdString();
        EXPECT_EQ(found, c.expected != 0) << what;
        EXPECT_EQ(rs->noMatch(), c.expected == 0) << what;
        if (found)
            EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), c.expected) << what;
        else
            EXPECT_TRUE(rs->eof() || rs->bof()) << what;
    }
    rs->setIndex(QStringLiteral("IdxCity"));
    ASSERT_TRUE(rs->seek(QStringLiteral("="), {QStringLiteral("paris")}));
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), (QList<int>{1, 4}));
    expectDbError(
        ErrSql, [&] { rs->seek(QStringLiteral("=="), {1}); }, "bad operator");
    expectDbError(
        ErrSql,
        [&] {
            rs->seek(QStringLiteral("="), {1, 2});
        },
        "too many keys");
}

TEST_P(RecordsetTest, DynasetMovesAndCounts)
{
    auto rs = database->openRecordset(QStringLiteral("SELECT P_Id, P_Name, P_Score * 2 AS Twice FROM People "
                                                     "WHERE P_Id > ? ORDER BY P_Id DESC"),
                                      {1});
    EXPECT_EQ(rs->type(), RecordsetType::Dynaset);
    EXPECT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->fieldName(2).toLower(), QStringLiteral("twice"));
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 6);
    EXPECT_EQ(rs->value(QStringLiteral("Twice")).toDouble(), -2);
    EXPECT_EQ(rs->absolutePosition(), 0);
    EXPECT_EQ(rs->recordCount(), 5);
    rs->moveLast();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 2);
    EXPECT_EQ(rs->absolutePosition(), 4);
    const Bookmark mark = rs->bookmark();
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_FALSE(rs->eof());
    expectDbError(
        ErrNoCurrentRecord, [&] { rs->movePrevious(); }, "before the start");
    rs->moveNext();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 6);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 2);
    rs->setAbsolutePosition(1);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 5);
    expectDbError(
        ErrNoCurrentRecord, [&] { rs->setAbsolutePosition(5); }, "position past the end");

    auto none = database->openRecordset(QStringLiteral("SELECT * FROM People WHERE P_Id < 0"));
    EXPECT_TRUE(none->bof());
    EXPECT_TRUE(none->eof());
    EXPECT_EQ(none->recordCount(), 0);
    EXPECT_EQ(none->absolutePosition(), -1);

    // A dynaset keeps the rows it read; requery reads them again.
    database->execute(QStringLiteral("DELETE FROM People WHERE P_Id = 2"));
    EXPECT_EQ(rs->recordCount(), 5);
    rs->requery();
    EXPECT_EQ(rs->recordCount(), 4);
}

// A dynaset's values, names and types whatever the query reads: columns typed by the table,
// expressions by what the engine gives, Null apart from the empty text, and the engine's
// refusals as the layer's errors.
TEST_P(RecordsetTest, DynasetValuesNamesAndErrors)
{
    auto rs = database->openRecordset(
        QStringLiteral(
            "SELECT P_Id, P_Name AS \"Nom\", P_City, P_Born, P_Active, P_Score, P_Id * 2 AS Twice, "
            "P_Score / 2 AS Half, P_Name || '!' AS Shout, NULL AS Rien, ? AS Given FROM People "
            "WHERE P_Id IN (2, 6) ORDER BY P_Id"),
        {QStringLiteral("é")}, OpenMode::ReadOnly);
    ASSERT_EQ(rs->fieldCount(), 11);
    EXPECT_EQ(rs->fieldName(1), QStringLiteral("Nom"));
    EXPECT_EQ(rs->fieldName(6).toLower(), QStringLiteral("twice"));
    EXPECT_EQ(rs->fieldType(0), FieldType::Long);
    EXPECT_EQ(rs->fieldType(3), FieldType::Date);
    EXPECT_EQ(rs->fieldType(4), FieldType::Boolean);
    const struct {
        int field;
        QVariant bob;   // row 2
        QVariant oneil; // row 6
    } cases[] = {
        {0, qlonglong(2), qlonglong(6)},
        {1, QStringLiteral("bob"), QStringLiteral("O'Neil")},
        {2, QVariant(), QStringLiteral("")},
        {3, QDateTime(QDate(1975, 6, 30), QTime(0, 0)), QDateTime(QDate(1999, 9, 9), QTime(0, 0))},
        {4, false, true},
        {5, 7.0, -1.0},
        {6, qlonglong(4), qlonglong(12)},
        {7, 3.5, -0.5},
        {8, QStringLiteral("bob!"), QStringLiteral("O'Neil!")},
        {9, QVariant(), QVariant()},
        {10, QStringLiteral("é"), QStringLiteral("é")},
    };
    for (bool first : {true, false}) {
        for (const auto &c : cases) {
            const QVariant expected = first ? c.bob : c.oneil;
            const QVariant v = rs->value(c.field);
            EXPECT_EQ(v.isNull(), expected.isNull()) << c.field;
            if (expected.isNull())
                continue;
            if (expected.typeId() == QMetaType::QString || expected.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(v.typeId(), expected.typeId()) << c.field;
            }
            EXPECT_EQ(v, expected) << c.field << " " << v.toString().toStdString();
        }
        rs->moveNext();
    }
    EXPECT_TRUE(rs->eof());

    expectDbError(
        ErrSql, [&] { database->openRecordset(QStringLiteral("SELECT P_Nothing FROM People")); },
        "no column");
    expectDbError(
        ErrSql,
        [&] {
            database->openRecordset(QStringLiteral("SELECT P_Id FROM People WHERE P_Id = ?"), {1, 2});
        },
        "one value too many");
}

// Each criterion, found forwards (FindFirst, FindNext...) and backwards (FindLast,
// FindPrevious...), on a dynaset and on the table itself.
TEST_P(RecordsetTest, FindWithCriteria)
{
    const struct {
        const char *criterion;
        QVariantList params;
        QList<int> ids;
    } cases[] = {
        {"P_Name = 'ALICE'", {}, {1}},
        {"P_City = 'paris'", {}, {1, 4}},
        {"P_City IS NULL", {}, {2}},
        {"P_City IS NOT NULL AND P_City = ''", {}, {6}},
        {"P_Name LIKE 'd*'", {}, {4}},
        {"P_Name LIKE '%e'", {}, {1, 5}},
        {"[P_Name] LIKE 'b?b'", {}, {2}},
        {"P_Name LIKE '[a-c]*'", {}, {1, 2, 3}},
        {"P_Name NOT LIKE '*e*'", {}, {2, 3, 4}},
        {"P_Born < #01/01/1985#", {}, {1, 2}},
        {"P_Born >= #1990-12-31#", {}, {3, 5, 6}},
        {"P_Born = #1990-12-31 10:30:00#", {}, {3}},
        {"P_Active = True AND P_Score > 5", {}, {1}},
        {"P_Active AND NOT P_Score > 5", {}, {4, 6}},
        {"P_Score BETWEEN 0 AND 10", {}, {2, 4, 5}},
        {"P_Score NOT BETWEEN 0 AND 10", {}, {1, 6}},
        {"P_Id IN (2, 4, 9)", {}, {2, 4}},
        {"P_City NOT IN ('Lyon', 'Paris')", {}, {6}},
        {"P_Name = ?", {QStringLiteral("o'neil")}, {6}},
        {"P_Score > ? OR P_City LIKE ?", {10, QStringLiteral("ly*")}, {1, 3, 5}},
        {"P_Born > ?", {QDate(1995, 1, 1)}, {5, 6}},
        {"P_Name & P_City = 'AlicePARIS'", {}, {1}},
        {"People.P_Id * 2 = 6 OR (p_id - 1) / 2 = 2", {}, {3, 5}},
        {"P_Active = False", {}, {2, 5}},
        {"P_Id > 100", {}, {}},
    };
    auto dynaset = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto table = database->openTable(QStringLiteral("People"));
    for (Recordset *rs : {dynaset.get(), table.get()}) {
        const char *kind = rs == dynaset.get() ? "dynaset" : "table";
        for (const auto &c : cases) {
            const QString criterion = QString::fromLatin1(c.criterion);
            QList<int> forwards, backwards;
            for (bool ok = rs->findFirst(criterion, c.params); ok; ok = rs->findNext(criterion, c.params))
                forwards.append(int(rs->toInt(QStringLiteral("P_Id"))));
            EXPECT_TRUE(rs->noMatch());
            for (bool ok = rs->findLast(criterion, c.params); ok; ok = rs->findPrevious(criterion, c.params))
                backwards.prepend(int(rs->toInt(QStringLiteral("P_Id"))));
            EXPECT_EQ(forwards, c.ids) << kind << ": " << c.criterion;
            EXPECT_EQ(backwards, c.ids) << kind << ": " << c.criterion;
        }
        // No match leaves the current record where it was.
        rs->moveFirst();
        rs->moveNext();
        EXPECT_FALSE(rs->findNext(QStringLiteral("P_Id = 1")));
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 2) << kind;

        for (const char *bad : {"P_Id =", "P_Nope = 1", "(P_Id = 1", "P_Name = 'x", "P_Id = #13/45/2020#",
                                "P_Id = ?", "", "P_Id IN 1, 2", "P_Id BETWEEN 1", "P_Id ! 2"})
            expectDbError(
                ErrBadCriterion, [&] { rs->findFirst(QString::fromLatin1(bad)); }, bad);
    }
}

// A dynaset on a unique order that has read only its first rows finds in the engine: every
// find gives the row that a search through the rows read gives, criteria the engine cannot
// read as the record set does (arithmetic, a bracketed LIKE set, a Boolean, accented texts on
// SQLite) included, and the rows it skipped are there when moved through.
TEST_P(RecordsetTest, FindBeforeTheRowsAreReadGivesTheSameRows)
{
    TableDef t;
    t.name = QStringLiteral("Many");
    t.columns = {{QStringLiteral("M_Id"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("M_Name"), FieldType::Text, 40, false, {}},
                 {QStringLiteral("M_City"), FieldType::Text, 20, false, {}},
                 {QStringLiteral("M_Born"), FieldType::Date, 0, false, {}},
                 {QStringLiteral("M_Active"), FieldType::Boolean, 0, false, {}},
                 {QStringLiteral("M_Score"), FieldType::Double, 0, false, {}}};
    t.primaryKey = {QStringLiteral("M_Id")};
    database->tableDefs().createTable(t);
    const QStringList cities = {QStringLiteral("Lyon"), QStringLiteral("paris"), QStringLiteral("Nantes"),
                                QString(QLatin1String("")), QStringLiteral("PARIS")};
    {
        Transaction tr(*database);
        for (int i = 1; i <= 400; ++i) {
            const QString name =
                i % 50 == 0 ? QStringLiteral("Élodie %1").arg(i) : QStringLiteral("Name %1").arg(i);
            const QDateTime born(QDate(2000, 1, 1).addDays(i), i % 4 == 0 ? QTime(10, 30) : QTime(0, 0));
            database->execute(
                QStringLiteral("INSERT INTO Many VALUES (?, ?, ?, ?, ?, ?)"),
                {i, name, i % 7 == 0 ? QVariant() : QVariant(cities.at(i % 5)), born, i % 3 == 0, i * 0.5});
        }
        tr.commit();
    }
    const struct {
        const char *criterion;
        QVariantList params;
    } cases[] = {
        {"M_Name = 'name 390'", {}},
        {"M_City = 'PARIS' AND M_Id > 350", {}},
        {"M_City = '' AND M_Id >= 380", {}},
        {"M_City IS NULL AND M_Id > 370", {}},
        {"M_Name LIKE '*39?'", {}},
        {"M_Name NOT LIKE 'name*'", {}},
        {"M_Born = #2001-01-30#", {}},
        {"M_Born > ? AND M_Born <= #2001-02-03 10:30:00#", {QDate(2001, 1, 31)}},
        {"M_Score >= ?", {195.5}},
        {"NOT (M_Id < 396) OR M_Id = 200", {}},
        {"M_Name = ?", {QStringLiteral("élodie 350")}},
        {"M_Name LIKE '[e-é]*' AND M_Id > 300", {}},
        {"M_Id + 1 = 400", {}},
        {"M_Active = True AND M_Id > 390", {}},
        {"M_Id > 1000", {}},
    };
    const QString query = QStringLiteral("SELECT * FROM Many ORDER BY M_Id");
    const auto sequence = [](Recordset &rs, const QString &criterion, const QVariantList &params) {
        QList<int> ids;
        for (bool ok = rs.findFirst(criterion, params); ok; ok = rs.findNext(criterion, params))
            ids.append(int(rs.toInt(QStringLiteral("M_Id"))));
        ids.append(-1);
        for (bool ok = rs.findLast(criterion, params); ok; ok = rs.findPrevious(criterion, params))
            ids.append(int(rs.toInt(QStringLiteral("M_Id"))));
        return ids;
    };
    for (const auto &c : cases) {
        const QString criterion = QString::fromUtf8(c.criterion);
        auto read = database->openRecordset(query, {}, OpenMode::ReadOnly);
        read->moveLast(); // every row read: the rows are searched
        read->moveFirst();
        const QList<int> expected = sequence(*read, criterion, c.params);
        auto fresh = database->openRecordset(query, {}, OpenMode::ReadOnly);
        EXPECT_EQ(sequence(*fresh, criterion, c.params), expected) << c.criterion;
        auto last = database->openRecordset(query, {}, OpenMode::ReadOnly);
        EXPECT_EQ(last->findLast(criterion, c.params), expected.last() != -1) << c.criterion;
    }

    // Found far ahead: the place, the rows skipped on both sides, a bookmark, the count.
    auto rs = database->openRecordset(query, {}, OpenMode::ReadOnly);
    ASSERT_TRUE(rs->findFirst(QStringLiteral("M_Name = ?"), {QStringLiteral("Name 301")}));
    EXPECT_EQ(rs->absolutePosition(), 300);
    const Bookmark mark = rs->bookmark();
    for (int id = 300; id >= 100; --id) {
        rs->movePrevious();
        ASSERT_EQ(rs->toInt(QStringLiteral("M_Id")), id);
    }
    EXPECT_EQ(rs->toDateTime(QStringLiteral("M_Born")),
              QDateTime(QDate(2000, 1, 1).addDays(100), QTime(10, 30)));
    rs->setAbsolutePosition(150);
    EXPECT_EQ(rs->toInt(QStringLiteral("M_Id")), 151);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->text(QStringLiteral("M_Name")), QStringLiteral("Name 301"));
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("M_Id")).size(), 100);
    EXPECT_EQ(rs->recordCount(), 400);
    rs->moveFirst();
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("M_Id")).size(), 400);
}

// LIKE as the record set's find matches it: one character is one code point, whether it is an
// accented letter or a character outside the BMP; case is ignored; brackets make a wildcard
// literal.
// The same on lists ordered on keys of several columns, texts and numbers, either way: found in
// the engine (by the match's place in the order), the rows are those the record set finds.
TEST_P(RecordsetTest, FindOnKeysOfSeveralColumnsGivesTheSameRows)
{
    TableDef t;
    t.name = QStringLiteral("Pairs");
    t.columns = {{QStringLiteral("K_Group"), FieldType::Text, 10, true, {}},
                 {QStringLiteral("K_No"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("K_Label"), FieldType::Text, 20, false, {}}};
    t.primaryKey = {QStringLiteral("K_Group"), QStringLiteral("K_No")};
    database->tableDefs().createTable(t);
    const QStringList groups = {QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("gamma"),
                                QStringLiteral("DELTA"), QStringLiteral("Éta")};
    {
        Transaction tr(*database);
        for (int i = 0; i < 300; ++i)
            database->execute(QStringLiteral("INSERT INTO Pairs VALUES (?, ?, ?)"),
                              {groups.at(i % 5), 100 - i / 5, QStringLiteral("L%1").arg(i % 17)});
        tr.commit();
    }
    const char *queries[] = {
        "SELECT * FROM Pairs ORDER BY K_Group, K_No",
        "SELECT K_Label, K_No, K_Group FROM Pairs ORDER BY K_Group DESC, K_No",
        "SELECT K_Group, K_No, K_Label FROM Pairs WHERE K_No > ? ORDER BY K_No DESC, K_Group DESC",
        "SELECT p.K_Label, p.K_Group, p.K_No FROM Pairs p ORDER BY p.K_No, p.K_Group DESC",
    };
    const char *criteria[] = {"K_Label = 'l3'",     "K_Group = 'BETA' AND K_No < 60",
                              "K_Label LIKE 'L1*'", "K_No = 45",
                              "K_Group = 'éta'",    "K_Label = 'none'"};
    const auto sequence = [](Recordset &rs, const QString &criterion) {
        QStringList found;
        const auto here = [&] {
            found.append(rs.text(QStringLiteral("K_Group")) + QLatin1Char('/') +
                         rs.text(QStringLiteral("K_No")));
        };
        for (bool ok = rs.findFirst(criterion); ok; ok = rs.findNext(criterion))
            here();
        found.append(QStringLiteral("|"));
        for (bool ok = rs.findLast(criterion); ok; ok = rs.findPrevious(criterion))
            here();
        return found;
    };
    for (const char *query : queries) {
        const QString sql = QString::fromLatin1(query);
        const QVariantList params = sql.contains(QLatin1Char('?')) ? QVariantList{50} : QVariantList{};
        for (const char *c : criteria) {
            const QString criterion = QString::fromUtf8(c);
            auto read = database->openRecordset(sql, params, OpenMode::ReadOnly);
            read->moveLast(); // every row read: the rows are searched
            read->moveFirst();
            const QStringList expected = sequence(*read, criterion);
            auto fresh = database->openRecordset(sql, params, OpenMode::ReadOnly);
            EXPECT_EQ(sequence(*fresh, criterion), expected) << query << " " << c;
            auto writable = database->openRecordset(sql, params);
            EXPECT_EQ(sequence(*writable, criterion), expected) << query << " " << c;
        }
    }
}

TEST_P(RecordsetTest, FindLikeOnAnyCharacter)
{
    TableDef t;
    t.name = QStringLiteral("Words");
    t.columns = {{QStringLiteral("W_Id"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("W_Text"), FieldType::Text, 40, false, {}}};
    t.primaryKey = {QStringLiteral("W_Id")};
    database->tableDefs().createTable(t);
    const QStringList texts = {
        QStringLiteral("Vélo 🚲 rouge"), QStringLiteral("Café"),
        QStringLiteral("CAFÉ crème"),   QStringLiteral("😀"),
        QStringLiteral("a*b?c[d]"),     QStringLiteral("cafe"),
        QStringLiteral("x😀y"),          QStringLiteral("a\\b"),
    };
    for (int i = 0; i < texts.size(); ++i)
        database->execute(QStringLiteral("INSERT INTO Words (W_Id, W_Text) VALUES (?, ?)"),
                          {i + 1, texts.at(i)});

    const struct {
        const char *pattern;
        QList<int> ids;
    } cases[] = {
        {"*🚲*", {1}},
        {"vélo 🚲*", {1}},
        {"?", {4}},
        {"x?y", {7}},
        {"x??y", {}},
        {"x_y", {7}},
        {"*[😀-😂]*", {4, 7}},
        {"x[!a]y", {7}},
        {"café", {2}},
        {"CAF[ÉE]*", {2, 3, 6}},
        {"caf_", {2, 6}},
        {"%É%", {1, 2, 3}},
        {"a[*]b[?]c[[]d]", {5}},
        {"*[d*", {5}},
        {"a\\b", {8}},
        {"*(*", {}},
        {"[!]", {}},
    };
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Words ORDER BY W_Id"));
    for (const auto &c : cases) {
        const QVariantList params = {QString::fromUtf8(c.pattern)};
        QList<int> found;
        for (bool ok = rs->findFirst(QStringLiteral("W_Text LIKE ?"), params); ok;
             ok = rs->findNext(QStringLiteral("W_Text LIKE ?"), params))
            found.append(int(rs->toInt(QStringLiteral("W_Id"))));
        EXPECT_EQ(found, c.ids) << c.pattern;
    }
    // A range out of order is a bad criterion, not a silent miss.
    expectDbError(
        ErrBadCriterion, [&] { rs->findFirst(QStringLiteral("W_Text LIKE '[z-a]*'")); },
        "range out of order");
}

TEST_P(RecordsetTest, UpdatableOnlyOnOneTable)
{
    const struct {
        const char *sql;
        bool updatable;
        const char *field; // written when updatable
    } cases[] = {
        {"SELECT * FROM People ORDER BY P_Id", true, "P_Name"},
        {"SELECT P_Name FROM People WHERE P_Id >= ? ORDER BY P_Id", true, "P_Name"},
        {"SELECT p.P_Name AS Nom, P_Score * 2 AS Twice FROM People p ORDER BY p.P_Id", true, "Nom"},
        {"SELECT P_Name FROM People AS x WHERE x.P_Id IN (SELECT P_Id FROM People WHERE P_Id < 3) ORDER BY "
         "P_Name",
         true, "P_Name"},
        {"SELECT DISTINCT P_City FROM People", false, nullptr},
        {"SELECT P_City, COUNT(*) AS N FROM People GROUP BY P_City", false, nullptr},
        {"SELECT COUNT(*) FROM People", false, nullptr},
        {"SELECT a.P_Name FROM People a JOIN People b ON a.P_Id = b.P_Id", false, nullptr},
        {"SELECT a.P_Name FROM People a, People b WHERE a.P_Id = b.P_Id", false, nullptr},
        {"SELECT P_Name FROM People UNION SELECT P_City FROM People", false, nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray sql(c.sql);
        auto rs = database->openRecordset(QString::fromLatin1(c.sql),
                                          sql.contains('?') ? QVariantList{1} : QVariantList{});
        EXPECT_EQ(rs->updatable(), c.updatable) << c.sql;
        if (!c.updatable) {
            expectDbError(
                ErrReadOnly, [&] { rs->edit(); }, c.sql);
            expectDbError(
                ErrReadOnly, [&] { rs->addNew(); }, c.sql);
            expectDbError(
                ErrReadOnly, [&] { rs->remove(); }, c.sql);
            continue;
        }
        EXPECT_EQ(rs->fieldIndex(QStringLiteral("P_Id")) >= 0, sql.startsWith("SELECT *")) << c.sql;
        const QString field = QString::fromLatin1(c.field);
        const QString before = rs->text(field);
        const QString after = before + QStringLiteral("!");
        rs->edit();
        rs->setValue(field, after);
        if (rs->fieldIndex(QStringLiteral("Twice")) >= 0)
            expectDbError(
                ErrReadOnly, [&] { rs->setValue(QStringLiteral("Twice"), 1); }, "expression");
        rs->update();
        EXPECT_EQ(rs->text(field), after) << c.sql;
        EXPECT_EQ(
            database->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Name = ?"), {after}).toInt(),
            1)
            << c.sql;
    }
    auto readOnly = database->openRecordset(QStringLiteral("SELECT * FROM People"), {}, OpenMode::ReadOnly);
    EXPECT_FALSE(readOnly->updatable());
    expectDbError(
        ErrReadOnly, [&] { readOnly->edit(); }, "read-only dynaset");
    auto readOnlyTable = database->openTable(QStringLiteral("People"), OpenMode::ReadOnly);
    expectDbError(
        ErrReadOnly, [&] { readOnlyTable->addNew(); }, "read-only table");
}

TEST_P(RecordsetTest, AddEditRemoveAndCancel)
{
    makeOrders();
    database->execute(QStringLiteral("INSERT INTO Orders (O_Ref, O_Qty) VALUES ('first', 3)"));
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Orders ORDER BY O_Id"));
    ASSERT_EQ(rs->recordCount(), 1);

    // AddNew: only the fields set are written, the counter is numbered, the current record stays.
    rs->addNew();
    EXPECT_EQ(rs->editMode(), EditMode::Add);
    EXPECT_TRUE(rs->isNull(QStringLiteral("O_Id")));
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Qty")), 1); // the default, shown while adding
    rs->setValue(QStringLiteral("o_ref"), QStringLiteral("second"));
    rs->setValue(QStringLiteral("O_When"), QDate(2024, 5, 6));
    rs->update();
    EXPECT_EQ(rs->editMode(), EditMode::None);
    EXPECT_EQ(rs->text(QStringLiteral("O_Ref")), QStringLiteral("first"));
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Id")), 2);
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Qty")), 1);
    EXPECT_TRUE(rs->isNull(QStringLiteral("O_Note")));
    EXPECT_EQ(rs->toDateTime(QStringLiteral("O_When")), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Id")), 2);

    rs->addNew();
    rs->setValue(QStringLiteral("O_Qty"), 9);
    expectDbError(
        ErrRequired, [&] { rs->update(); }, "required field left Null");
    rs->setValue(QStringLiteral("O_Ref"), QVariant());
    expectDbError(
        ErrRequired, [&] { rs->update(); }, "required field set Null");
    rs->cancelUpdate();
    expectDbError(
        ErrNotEditing, [&] { rs->cancelUpdate(); }, "cancel twice");
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 2);

    // Edit and CancelUpdate.
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("O_Qty"), 30);
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Qty")), 30);
    rs->cancelUpdate();
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Qty")), 3);
    rs->edit();
    expectDbError(
        ErrReadOnly, [&] { rs->setValue(QStringLiteral("O_Id"), 5); }, "counter edited");
    rs->setValue(QStringLiteral("O_Qty"), 31);
    rs->setValue(QStringLiteral("O_Note"), QStringLiteral("edited"));
    rs->update();
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Qty")), 31);
    EXPECT_EQ(openAgain()->scalar(QStringLiteral("SELECT O_Note FROM Orders WHERE O_Qty = 31")).toString(),
              QStringLiteral("edited"));

    // Remove: no current record until the next move, which goes on from there.
    rs->remove();
    expectDbError(
        ErrNoCurrentRecord, [&] { rs->value(QStringLiteral("O_Id")); }, "deleted record");
    rs->moveNext();
    EXPECT_EQ(rs->toInt(QStringLiteral("O_Id")), 2);
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->absolutePosition(), 0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 1);

    // The same on a table-type record set.
    auto table = database->openTable(QStringLiteral("Orders"));
    table->addNew();
    table->setValue(QStringLiteral("O_Ref"), QStringLiteral("third"));
    table->update();
    EXPECT_EQ(table->lastModified(), (Bookmark{qlonglong(3)}));
    EXPECT_EQ(table->toInt(QStringLiteral("O_Id")), 2);
    table->setBookmark(table->lastModified());
    EXPECT_EQ(table->text(QStringLiteral("O_Ref")), QStringLiteral("third"));
    table->edit();
    table->setValue(QStringLiteral("O_Ref"), QStringLiteral("third!"));
    table->update();
    table->movePrevious();
    table->remove();
    table->moveNext();
    EXPECT_EQ(table->text(QStringLiteral("O_Ref")), QStringLiteral("third!"));
    EXPECT_EQ(table->recordCount(), 1);
}

// A column shown by two fields holds one value in both, whichever is set; a column shown once
// changes no other field. Each row added starts from the defaults again, whatever the last one
// was given.
TEST_P(RecordsetTest, AColumnShownTwiceHoldsOneValue)
{
    makeOrders();
    auto rs = database->openRecordset(
        QStringLiteral("SELECT O_Id, O_Ref, O_Ref AS Again, O_Qty, O_Note FROM Orders ORDER BY O_Id"));
    // The fields as texts, Null apart.
    const auto fields = [&] {
        QStringList v;
        for (const char *name : {"O_Ref", "Again", "O_Qty", "O_Note"})
            v.append(rs->isNull(QLatin1String(name)) ? QStringLiteral("<null>")
                                                     : rs->text(QLatin1String(name)));
        return v;
    };
    rs->addNew();
    rs->setValue(QStringLiteral("O_Ref"), QStringLiteral("first"));
    rs->setValue(QStringLiteral("O_Qty"), 4);
    EXPECT_EQ(fields(), QStringList({"first", "first", "4", "<null>"}));
    rs->setValue(QStringLiteral("Again"), QStringLiteral("second"));
    EXPECT_EQ(fields(), QStringList({"second", "second", "4", "<null>"}));
    rs->update();
    // The column holds the value given last, which neither field holds as it was given to it
    // alone: "first" was replaced, "second" went in through the other field.
    const int ref = rs->fieldIndex(QStringLiteral("O_Ref")), again = rs->fieldIndex(QStringLiteral("Again"));
    EXPECT_FALSE(rs->storedAsSet(ref));
    EXPECT_FALSE(rs->storedAsSet(again));

    rs->addNew();
    EXPECT_EQ(fields(), QStringList({"<null>", "<null>", "1", "<null>"}));
    rs->setValue(QStringLiteral("O_Note"), QStringLiteral("note"));
    rs->setValue(QStringLiteral("Again"), QStringLiteral("third"));
    EXPECT_EQ(fields(), QStringList({"third", "third", "1", "note"}));
    rs->update();
    EXPECT_TRUE(rs->storedAsSet(again)); // the only field given its column
    EXPECT_FALSE(rs->storedAsSet(ref));
    EXPECT_TRUE(rs->storedAsSet(rs->fieldIndex(QStringLiteral("O_Note"))));

    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("O_Ref"), QStringLiteral("edited"));
    EXPECT_EQ(rs->text(QStringLiteral("Again")), QStringLiteral("edited"));
    rs->update();
    auto other = openAgain();
    auto stored =
        other->openRecordset(QStringLiteral("SELECT O_Ref, O_Qty, O_Note FROM Orders ORDER BY O_Id"));
    QStringList rows;
    for (; !stored->eof(); stored->moveNext())
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(stored->text(QStringLiteral("O_Ref")), stored->text(QStringLiteral("O_Qty")),
                             stored->isNull(QStringLiteral("O_Note"))
                                 ? QStringLiteral("<null>")
                                 : stored->text(QStringLiteral("O_Note"))));
    EXPECT_EQ(rows, QStringList({"edited 4 <null>", "third 1 note"}));
}

// A transaction rolled back leaves the dynaset's rows as the tables hold them again: the row
// changed shows its values as before, the row deleted is reached again through its bookmark, the
// rows added (with the numbers the engine gave them) are gone; an inner level rolled back undoes
// only its own rows, one released belongs to the outer level. The same writes done again and
// committed are then kept, each row once. Whether the query was read to its end or not.
TEST_P(RecordsetTest, RowsWrittenInATransactionRolledBackAreUndone)
{
    makeOrders();
    database->execute(QStringLiteral("INSERT INTO Orders (O_Ref, O_Qty) VALUES ('first', 3)"));
    database->execute(QStringLiteral("INSERT INTO Orders (O_Ref, O_Qty) VALUES ('second', 4)"));
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "read to its end" : "still reading");
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Orders ORDER BY O_Id"));
        if (counted) {
            ASSERT_EQ(rs->recordCount(), 2);
        }
        const Bookmark first = rs->bookmark();
        rs->moveNext();
        const Bookmark second = rs->bookmark();
        const auto add = [&rs](const char *ref) {
            rs->addNew();
            rs->setValue(QStringLiteral("O_Ref"), QString::fromLatin1(ref));
            rs->update();
        };
        const auto rows = [&rs] {
            QStringList out;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                out << rs->text(QStringLiteral("O_Ref")) + u'|' + rs->text(QStringLiteral("O_Qty"));
            return out;
        };
        const auto batch = [&] {
            rs->setBookmark(first);
            rs->edit();
            rs->setValue(QStringLiteral("O_Qty"), 5);
            rs->update();
            rs->setBookmark(second);
            rs->remove();
            add("third");
        };

        database->beginTrans();
        batch();
        database->beginTrans();
        add("inner, undone");
        database->rollback();
        database->beginTrans();
        add("inner, released");
        database->commitTrans();
        EXPECT_EQ(rows(), (QStringList{"first|5", "third|1", "inner, released|1"}));
        database->rollback();
        EXPECT_EQ(rows(), (QStringList{"first|3", "second|4"}));
        EXPECT_EQ(rs->recordCount(), 2);
        rs->setBookmark(second);
        EXPECT_EQ(rs->text(QStringLiteral("O_Ref")), QStringLiteral("second"));

        database->beginTrans();
        batch();
        database->commitTrans();
        EXPECT_EQ(rows(), (QStringList{"first|5", "third|1"}));
        rs->setBookmark(rs->lastModified());
        const int third = rs->toInt(QStringLiteral("O_Id"));
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT O_Id FROM Orders WHERE O_Ref = 'third'")).toInt(),
                  third);
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 2);

        database->execute(QStringLiteral("DELETE FROM Orders WHERE O_Ref = 'third'"));
        database->execute(QStringLiteral("INSERT INTO Orders (O_Ref, O_Qty) VALUES ('second', 4)"));
        database->execute(QStringLiteral("UPDATE Orders SET O_Qty = 3 WHERE O_Ref = 'first'"));
    }
}

// On SQLite a row added is completed from what is known without the engine (the key given or the
// row id it numbered, the constant defaults) rather than read back: it must hold what the file
// holds. What the engine works out itself (a clock) is read back still.
TEST_P(RecordsetTest, AnAddedRowHoldsWhatTheFileHolds)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "a file's own definitions";
    database->execute(QStringLiteral(
        "CREATE TABLE Defaults (D_Id INTEGER PRIMARY KEY AUTOINCREMENT, D_Text VARCHAR(20) DEFAULT 'it''s', "
        "D_Num DOUBLE DEFAULT (2.5), D_Whole INTEGER DEFAULT '5', D_Digits VARCHAR(10) DEFAULT 7, "
        "D_Flag BOOLEAN DEFAULT 1, D_Stamp VARCHAR(30) DEFAULT CURRENT_TIMESTAMP, D_Note VARCHAR(20))"));
    database->execute(QStringLiteral("CREATE TABLE Loose (L_Name VARCHAR(20), L_Qty INTEGER DEFAULT 4)"));
    const struct {
        const char *what;
        QString table;
        QVariantMap given;
        QVariantMap expected; // besides what the file holds
    } cases[] = {
        {"the defaults known, the counter numbered",
         "Defaults",
         {{"D_Stamp", "given"}, {"D_Note", "a"}},
         {{"D_Id", 1}, {"D_Text", "it's"}, {"D_Whole", 5}, {"D_Digits", "7"}, {"D_Flag", true}}},
        {"a default worked out by the engine", "Defaults", {{"D_Note", "b"}}, {{"D_Id", 2}}},
        {"no primary key: the row id", "Loose", {{"L_Name", "x"}}, {{"L_Qty", 4}}},
        {"values given of each kind stored as bound",
         "Defaults",
         {{"D_Note", "c"},
          {"D_Whole", int(9)},
          {"D_Flag", false},
          {"D_Num", 1.25},
          {"D_Text", QString("")},
          {"D_Stamp", "given"}},
         {{"D_Id", 3}, {"D_Whole", 9}, {"D_Flag", false}, {"D_Num", 1.25}, {"D_Text", QString("")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM ") + c.table);
        rs->addNew();
        for (auto it = c.given.begin(); it != c.given.end(); ++it)
            rs->setValue(it.key(), it.value());
        rs->update();
        rs->setBookmark(rs->lastModified());
        auto stored = database->openRecordset(QStringLiteral("SELECT * FROM ") + c.table);
        ASSERT_TRUE(stored->findLast(QStringLiteral("%1 = ?").arg(c.given.firstKey()), {c.given.first()}));
        for (int i = 0; i < stored->fieldCount(); ++i) {
            SCOPED_TRACE(stored->fieldName(i).toStdString());
            EXPECT_EQ(rs->isNull(stored->fieldName(i)), stored->isNull(stored->fieldName(i)));
            EXPECT_EQ(rs->value(i), stored->value(i));
            EXPECT_EQ(rs->value(i).typeId(), stored->value(i).typeId());
        }
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(rs->value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(database->scalar(QStringLiteral("SELECT D_Stamp FROM Defaults WHERE D_Id = 2")).isNull());
}

// An open record set does not keep other connections from writing: a small dynaset is read to
// its end when opened, a large one in the background once the event loop runs, and a
// table-type record set holds nothing between positionings.
TEST_P(RecordsetTest, ReadersLetOthersWrite)
{
    {
        Transaction t(*database);
        for (int id = 100; id < 1100; ++id)
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, 'many')"), {id});
        t.commit();
    }
    auto small =
        database->openRecordset(QStringLiteral("SELECT * FROM People WHERE P_Id < 10 ORDER BY P_Id"));
    auto large = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto table = database->openTable(QStringLiteral("People"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    auto other = openAgain();
    {
        Transaction t(*other);
        other->execute(QStringLiteral("UPDATE People SET P_Name = 'changed' WHERE P_Id = 1"));
        t.commit();
    }
    // The dynasets show what they read; the table-type record set reads again.
    EXPECT_EQ(small->text(QStringLiteral("P_Name")), QStringLiteral("Alice"));
    EXPECT_EQ(large->recordCount(), 1006);
    table->requery();
    EXPECT_EQ(table->text(QStringLiteral("P_Name")), QStringLiteral("changed"));
    small->requery();
    EXPECT_EQ(small->text(QStringLiteral("P_Name")), QStringLiteral("changed"));
}

// A table without primary key (a copy, say) is still read, positioned and written.
TEST_P(RecordsetTest, TableWithoutPrimaryKey)
{
    copyTable(*database, QStringLiteral("People"), *database, QStringLiteral("Loose"));
    EXPECT_TRUE(database->tableDefs().table(QStringLiteral("Loose")).primaryKey.isEmpty());
    auto table = database->openTable(QStringLiteral("Loose"));
    EXPECT_EQ(table->recordCount(), 6);
    expectDbError(
        ErrItemNotFound, [&] { table->setIndex(QStringLiteral("PrimaryKey")); }, "no primary key");
    ASSERT_TRUE(table->findFirst(QStringLiteral("P_Id = 3")));
    table->edit();
    table->setValue(QStringLiteral("P_Name"), QStringLiteral("Third"));
    table->update();
    table->moveFirst();
    table->setBookmark(table->lastModified());
    EXPECT_EQ(table->text(QStringLiteral("P_Name")), QStringLiteral("Third"));

    auto rs =
        database->openRecordset(QStringLiteral("SELECT P_Name FROM Loose WHERE P_Id >= 5 ORDER BY P_Id"));
    ASSERT_TRUE(rs->updatable());
    EXPECT_EQ(rs->fieldCount(), 1);
    rs->remove();
    rs->moveNext();
    rs->edit();
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("Sixth"));
    rs->update();
    rs->addNew();
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("added"));
    expectDbError(
        ErrRequired, [&] { rs->update(); }, "P_Id is required in the copy too");
    rs->cancelUpdate();
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Loose")).toInt(), 5);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Name FROM Loose WHERE P_Id = 6")).toString(),
              QStringLiteral("Sixth"));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Name FROM Loose WHERE P_Id = 3")).toString(),
              QStringLiteral("Third"));
}

TEST_P(RecordsetTest, EditOfARowDeletedMeanwhileIsItsOwnError)
{
    auto outside = database->openTable(QStringLiteral("People"));
    auto inside = database->openTable(QStringLiteral("People"));
    auto dynaset = database->openRecordset(QStringLiteral("SELECT * FROM People WHERE P_Id = 2"));
    ASSERT_TRUE(outside->seek(QStringLiteral("="), {1}));
    ASSERT_TRUE(inside->seek(QStringLiteral("="), {3}));
    dynaset->edit();
    dynaset->setValue(QStringLiteral("P_Score"), 1.0);
    openAgain()->execute(QStringLiteral("DELETE FROM People WHERE P_Id IN (1, 2, 3)"));

    expectDbError(
        ErrRecordDeleted, [&] { outside->edit(); }, "table edit outside a transaction");
    expectDbError(
        ErrNoCurrentRecord, [&] { outside->edit(); }, "no current record once found gone");
    Transaction t(*database);
    expectDbError(
        ErrRecordDeleted, [&] { inside->edit(); }, "table edit inside a transaction");
    expectDbError(
        ErrRecordDeleted, [&] { dynaset->update(); }, "dynaset update");
}

// Inside a transaction an edit reads the row afresh and holds it until the transaction ends.
TEST_P(RecordsetTest, EditInATransactionLocksTheRowItReads)
{
    auto rs = database->openTable(QStringLiteral("People"));
    ASSERT_TRUE(rs->seek(QStringLiteral("="), {4}));
    auto other = openAgain();
    other->execute(QStringLiteral("UPDATE People SET P_Score = 8 WHERE P_Id = 4"));

    database->beginTrans();
    rs->edit();
    EXPECT_EQ(rs->toDouble(QStringLiteral("P_Score")), 8);
    rs->setValue(QStringLiteral("P_Score"), rs->toDouble(QStringLiteral("P_Score")) + 1);
    if (isPg()) {
        // The other workstation cannot take the row before the commit.
        other->beginTrans();
        other->execute(QStringLiteral("SET LOCAL lock_timeout = 200"));
        auto mine = other->openTable(QStringLiteral("People"));
        ASSERT_TRUE(mine->seek(QStringLiteral("="), {4}));
        expectDbError(
            ErrLocked, [&] { mine->edit(); }, "row held by the first edit");
        other->rollback();
        // Another row is free.
        other->beginTrans();
        auto free = other->openTable(QStringLiteral("People"));
        ASSERT_TRUE(free->seek(QStringLiteral("="), {5}));
        free->edit();
        free->cancelUpdate();
        other->commitTrans();
    }
    rs->update();
    database->commitTrans();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT P_Score FROM People WHERE P_Id = 4")).toDouble(), 9);
}

// What a refused write tells the user: French, the table and the field named as the catalogue
// spells them, alike on both engines.
TEST_P(RecordsetTest, RefusedWritesSayWhyInFrench)
{
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto other = openAgain();
    other->setLockTimeout(200);
    auto theirs = other->openRecordset(QStringLiteral("SELECT * FROM People WHERE P_Id = 2"));
    const struct {
        int number;
        const char *what;
        std::function<void()> write;
        QString text;
    } cases[] = {
        {ErrDuplicateKey, "duplicate key",
         [&] {
             rs->addNew();
             rs->setValue(QStringLiteral("P_Id"), 1);
             rs->setValue(QStringLiteral("P_Name"), QStringLiteral("Bis"));
             rs->update();
         },
         QStringLiteral("Doublon : la valeur de People.P_Id existe déjà.")},
        {ErrRequired, "required field Null",
         [&] {
             rs->moveFirst();
             rs->edit();
             rs->setValue(QStringLiteral("P_Name"), QVariant());
             rs->update();
         },
         QStringLiteral("Valeur obligatoire : People.P_Name doit être renseigné.")},
        {ErrTooLong, "text too long",
         [&] {
             rs->moveFirst();
             rs->edit();
             rs->setValue(QStringLiteral("P_City"), QString(31, QLatin1Char('x')));
             rs->update();
         },
         QStringLiteral("Valeur trop longue : People.P_City prend 30 caractères au plus.")},
        {ErrLocked, "row held by another workstation",
         [&] {
             database->beginTrans();
             database->execute(QStringLiteral("UPDATE People SET P_Score = 1 WHERE P_Id = 2"));
             try {
                 theirs->edit();
                 theirs->setValue(QStringLiteral("P_Score"), 5);
                 theirs->update();
             } catch (...) {
                 database->rollback();
                 throw;
             }
             database->rollback();
         },
         QStringLiteral("La base de données est verrouillée par un autre poste. Réessayez dans quelques "
                        "instants.")},
    };
    for (const auto &c : cases) {
        try {
            c.write();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
            EXPECT_EQ(e.description(), c.text) << c.what << ": " << e.description().toStdString();
        }
        for (Recordset *r : {rs.get(), theirs.get()})
            if (r->editMode() != EditMode::None)
                r->cancelUpdate();
    }
    // Nothing of it was written; the 30 characters the field takes still go in.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt(), 6);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Name FROM People WHERE P_Id = 1")).toString(),
              "Alice");
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("P_City"), QString(30, QLatin1Char('x')));
    rs->update();

    // A statement of the program's own says the same kinds in French.
    try {
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (1, 'x')"));
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Doublon : "))) << e.what();
    }
    try {
        database->execute(QStringLiteral("INSERT INTO People (P_Id) VALUES (40)"));
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.description().section(QLatin1Char(':'), 0, 0), QStringLiteral("Valeur obligatoire "))
            << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("P_Name"), Qt::CaseInsensitive)) << e.what();
    }
}

INSTANTIATE_ENGINES(RecordsetTest);
