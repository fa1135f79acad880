// The bound grid's rows read on demand and its batch mode on both engines, and the Spread grid's line
// selection, button cells, borders and line moves.
#include "db/recordset.h"
#include "demodb.h"
#include "forms/boundgrid.h"
#include "forms/recordcontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using forms::BoundGrid;
using forms::CellType;
using forms::SpreadGrid;

namespace {

// A batch grid over TDEMO: code, name, amount bound, and a column of the form's own that the
// row fetch fills with the name's length.
struct Batch {
    explicit Batch(db::Database &database)
    {
        control.setDatabase(&database);
        control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
        grid.setDataSource(&control);
        grid.setBatchMode(true);
        grid.setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
                         {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50},
                         {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), CellType::Float, 0, 2},
                         {QString(), QStringLiteral("Longueur"), CellType::Integer}});
        QObject::connect(&grid, &BoundGrid::rowLoaded, &grid, [this](int row) {
            grid.setCellValue(row, 4, qlonglong(grid.cellText(row, 2).size()));
        });
        grid.reload();
    }
    int rowOf(const QString &code) const
    {
        for (int r = 1; r <= grid.maxRows(); ++r)
            if (grid.cellText(r, 1) == code)
                return r;
        return 0;
    }
    forms::RecordControl control;
    BoundGrid grid;
};

QStringList table(DemoDb &demo)
{
    auto rs = demo.database().openRecordset(
        QStringLiteral("SELECT DEM_CODE, DEM_NOM, DEM_MONTANT FROM TDEMO ORDER BY DEM_CODE"));
    QStringList rows;
    for (; !rs->eof(); rs->moveNext())
        rows << rs->text(QStringLiteral("DEM_CODE")) + u'|' + rs->text(QStringLiteral("DEM_NOM")) + u'|' +
                    QString::number(rs->toDouble(QStringLiteral("DEM_MONTANT")));
    return rows;
}

// Insert, update, delete of hidden rows and the reload, as one save.
void batchScenario(DemoDb &demo)
{
    Batch b(demo.database());
    ASSERT_EQ(b.grid.maxRows(), 3);
    EXPECT_EQ(b.grid.cellText(1, 4), QStringLiteral("5")); // "Nom 1": the row fetch ran

    // Nothing reaches the table before writeBack, whatever the moves.
    ASSERT_TRUE(b.grid.typeCellText(2, 2, QStringLiteral("Changé")));
    b.grid.setActiveCell(2, 2);
    b.grid.setActiveCell(3, 1);
    EXPECT_TRUE(b.grid.rowMarked(2));
    EXPECT_FALSE(b.grid.rowMarked(1));
    b.grid.removeRows(3, 3);
    EXPECT_TRUE(b.grid.rowHidden(3));
    b.grid.insertNewRow(b.grid.maxRows() + 1);
    const int added = b.grid.maxRows();
    b.grid.setCellText(added, 1, QStringLiteral("C900"));
    b.grid.setCellText(added, 2, QStringLiteral("Nouveau"));
    b.grid.setCellValue(added, 3, 7.5);
    b.grid.markRow(added);
    // An empty new row marked is no record; an unmarked change by code is not written.
    b.grid.insertNewRow(b.grid.maxRows() + 1);
    b.grid.markRow(b.grid.maxRows());
    b.grid.setCellText(1, 2, QStringLiteral("Pas écrit"));
    EXPECT_EQ(table(demo), (QStringList{"C001|Nom 1|10.5", "C002|Nom 2|21", "C003|Nom 3|31.5"}));

    ASSERT_TRUE(b.grid.writeBack());
    EXPECT_EQ(table(demo), (QStringList{"C001|Nom 1|10.5", "C002|Changé|21", "C900|Nouveau|7.5"}));
    // Reloaded: exactly the stored rows, no marks, no hidden rows, computed cells filled again.
    ASSERT_EQ(b.grid.maxRows(), 3);
    EXPECT_EQ(b.grid.cellText(1, 2), QStringLiteral("Nom 1"));
    EXPECT_EQ(b.grid.cellText(2, 4), QStringLiteral("6"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FALSE(b.grid.rowMarked(r)) << r;
        EXPECT_FALSE(b.grid.rowHidden(r)) << r;
        EXPECT_FALSE(b.grid.isNewRow(r)) << r;
    }
    EXPECT_FALSE(b.grid.changeMade());

    // A stored row moved keeps its identity: updated, not added again.
    b.grid.moveRow(3, 1);
    EXPECT_EQ(b.grid.cellText(1, 1), QStringLiteral("C900"));
    EXPECT_TRUE(b.grid.rowMarked(1));
    b.grid.setCellValue(1, 3, 8.0);
    ASSERT_TRUE(b.grid.writeBack());
    EXPECT_EQ(table(demo), (QStringList{"C001|Nom 1|10.5", "C002|Changé|21", "C900|Nouveau|8"}));
}

// A refused write leaves the table as it was, keeps the marks and does not reload: refused by
// the layer (a required field) or by the engine (a duplicate of a unique key), after rows added
// in the same batch, with more rows to add after it.
void refusedScenario(DemoDb &demo)
{
    demo.database().execute(QStringLiteral("CREATE UNIQUE INDEX TDEMO_CODE ON TDEMO (DEM_CODE)"));
    const struct {
        const char *what;
        QString code; // of the refused row
    } cases[] = {{"a required field left empty", QString()},
                 {"a code already stored", QStringLiteral("C003")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Batch b(demo.database());
        ASSERT_TRUE(b.grid.typeCellText(1, 2, QStringLiteral("Premier")));
        b.grid.removeRows(2, 2);
        const auto add = [&b](const QString &code, const QString &name) {
            b.grid.insertNewRow(b.grid.maxRows() + 1);
            const int row = b.grid.maxRows();
            b.grid.setCellText(row, 1, code);
            b.grid.setCellText(row, 2, name);
            b.grid.setCellValue(row, 3, 1.5);
            b.grid.markRow(row);
            return row;
        };
        add(QStringLiteral("C901"), QStringLiteral("Ajouté avant"));
        add(QStringLiteral("C902"), QStringLiteral("Ajouté avant"));
        const int bad = add(c.code, QStringLiteral("Refusé"));
        add(QStringLiteral("C903"), QStringLiteral("Ajouté après"));
        QSignalSpy refused(&b.grid, &BoundGrid::writeRefused);
        EXPECT_FALSE(b.grid.writeBack());
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.at(0).at(0).toInt(), bad);
        EXPECT_EQ(refused.at(0).at(1).value<BoundGrid::Refusal>(), BoundGrid::Refusal::Addition);
        EXPECT_EQ(table(demo), (QStringList{"C001|Nom 1|10.5", "C002|Nom 2|21", "C003|Nom 3|31.5"}));
        EXPECT_TRUE(b.grid.rowMarked(1));
        EXPECT_TRUE(b.grid.rowRemoved(2));
        EXPECT_EQ(b.grid.maxRows(), 7);
        for (int r = 4; r <= 7; ++r)
            EXPECT_TRUE(b.grid.isNewRow(r) && b.grid.rowMarked(r)) << r;

        // The line corrected, the same batch written again: every row once, the removed one gone.
        b.grid.setCellText(bad, 1, QStringLiteral("C904"));
        ASSERT_TRUE(b.grid.writeBack());
        EXPECT_EQ(refused.count(), 1);
        EXPECT_EQ(table(demo),
                  (QStringList{"C001|Premier|10.5", "C003|Nom 3|31.5", "C901|Ajouté avant|1.5",
                               "C902|Ajouté avant|1.5", "C903|Ajouté après|1.5", "C904|Refusé|1.5"}));
        EXPECT_EQ(b.grid.maxRows(), 6);
        demo.database().execute(QStringLiteral("DELETE FROM TDEMO WHERE DEM_CODE LIKE 'C90%'"));
        demo.database().execute(QStringLiteral("INSERT INTO TDEMO (DEM_CODE, DEM_NOM, DEM_MONTANT) "
                                               "VALUES ('C002', 'Nom 2', 21)"));
        demo.database().execute(QStringLiteral("UPDATE TDEMO SET DEM_NOM = 'Nom 1' WHERE DEM_CODE = 'C001'"));
    }
}

// 150 rows read 20 at a time: counted at once, read as they are asked for, written and deleted
// by their own records, the record control's current record kept.
void onDemandScenario(DemoDb &demo)
{
    forms::RecordControl control;
    control.setDatabase(&demo.database());
    control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
    BoundGrid grid;
    grid.setDataSource(&control);
    grid.setBlockSize(20);
    grid.setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
                     {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50},
                     {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), CellType::Float, 0, 2}});
    QSignalSpy loaded(&grid, &BoundGrid::rowLoaded);
    grid.reload();
    ASSERT_EQ(grid.maxRows(), 150);
    EXPECT_EQ(loaded.count(), 20);
    EXPECT_EQ(control.value(QStringLiteral("DEM_CODE")).toString(), QStringLiteral("C001"));

    // A row far down: its block only, the record control left on its record.
    EXPECT_EQ(grid.cellText(140, 1), QStringLiteral("C140"));
    EXPECT_EQ(loaded.count(), 40);
    EXPECT_FALSE(grid.isNewRow(139));
    EXPECT_EQ(control.recordset()->absolutePosition(), 0);

    // A row not read yet deleted: the rows after it are read from their own records.
    ASSERT_TRUE(grid.deleteRows(50, 50));
    EXPECT_EQ(grid.maxRows(), 149);
    EXPECT_EQ(grid.cellText(50, 1), QStringLiteral("C051"));
    EXPECT_EQ(grid.cellText(100, 1), QStringLiteral("C101"));
    EXPECT_EQ(grid.cellText(149, 1), QStringLiteral("C150"));

    // A change typed in a row read late is written to its record.
    ASSERT_TRUE(grid.typeCellText(120, 2, QStringLiteral("Changé")));
    ASSERT_TRUE(grid.writeRow(120));
    const QStringList rows = table(demo);
    ASSERT_EQ(rows.size(), 149);
    EXPECT_FALSE(rows.contains(QStringLiteral("C050|Nom 50|525")));
    EXPECT_EQ(rows.at(119), QStringLiteral("C121|Changé|1270.5"));

    // Batch mode: rows never shown removed and marked, written by their identities.
    grid.setBatchMode(true);
    grid.reload();
    ASSERT_EQ(grid.maxRows(), 149);
    grid.removeRows(90, 91);
    grid.markRow(130);
    ASSERT_TRUE(grid.writeBack());
    const QStringList after = table(demo);
    ASSERT_EQ(after.size(), 147);
    EXPECT_FALSE(after.contains(QStringLiteral("C091|Nom 91|955.5")));
    EXPECT_FALSE(after.contains(QStringLiteral("C092|Nom 92|966")));
    EXPECT_EQ(grid.maxRows(), 147);

    // Scrolled to the end, the grid reads the rows it shows there, not those in between.
    loaded.clear();
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->scrollToBottom();
    QApplication::processEvents();
    grid.view()->viewport()->repaint();
    EXPECT_GT(loaded.count(), 0);
    EXPECT_LE(loaded.count(), 40);
    EXPECT_EQ(grid.cellText(147, 1), QStringLiteral("C150"));
}

// A grid reading 20 rows at a time over TDEMO, not loaded yet.
struct LateCount {
    explicit LateCount(db::Database &database)
        : control(std::make_unique<forms::RecordControl>())
        , grid(std::make_unique<BoundGrid>())
    {
        control->setDatabase(&database);
        setSource();
        grid->setDataSource(control.get());
        grid->setBlockSize(20);
        grid->setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
                          {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50}});
    }
    void setSource(const QString &where = {})
    {
        control->setRecordSource(QStringLiteral("SELECT * FROM TDEMO ") + where + QStringLiteral("ORDER BY DEM_CODE"));
    }
    // The rows the view has.
    int shown() const { return grid->view()->model()->rowCount(); }
    std::unique_ptr<forms::RecordControl> control;
    std::unique_ptr<BoundGrid> grid;
};

// 150 rows: the first block shown at once, the others counted from the event loop or when the
// code asks; a reload, the grid or its record control gone before that count.
void lateCountScenario(DemoDb &demo)
{
    LateCount l(demo.database());
    QSignalSpy loaded(l.grid.get(), &BoundGrid::rowLoaded);
    l.grid->reload();
    EXPECT_EQ(l.shown(), 21); // the block and the row after it
    EXPECT_EQ(loaded.count(), 20);
    EXPECT_EQ(l.grid->cellText(21, 1), QStringLiteral("C021"));
    EXPECT_EQ(l.control->value(QStringLiteral("DEM_CODE")).toString(), QStringLiteral("C001"));
    QApplication::processEvents();
    EXPECT_EQ(l.shown(), 150);
    EXPECT_EQ(l.grid->cellText(150, 1), QStringLiteral("C150"));
    EXPECT_FALSE(l.grid->isNewRow(150));

    // Whatever asks for every row, or for one not known yet, has them counted at once; the
    // queued count adds nothing then.
    const std::pair<const char *, std::function<bool(BoundGrid &)>> askers[] = {
        {"maxRows", [](BoundGrid &g) { return g.maxRows() == 150; }},
        {"isNewRow", [](BoundGrid &g) { return !g.isNewRow(140); }},
        {"cellText", [](BoundGrid &g) { return g.cellText(140, 1) == QStringLiteral("C140"); }},
        {"rowOfPosition", [](BoundGrid &g) { return g.rowOfPosition(139) == 140; }},
        {"markRow",
         [](BoundGrid &g) {
             g.markRow(140);
             return g.rowMarked(140);
         }},
    };
    for (const auto &[what, asks] : askers) {
        SCOPED_TRACE(what);
        l.grid->reload();
        ASSERT_EQ(l.shown(), 21);
        EXPECT_TRUE(asks(*l.grid));
        EXPECT_EQ(l.shown(), 150);
        QApplication::processEvents();
        EXPECT_EQ(l.shown(), 150);
    }

    // Reloaded before the count: each reload's rows once; a small source counted at once.
    l.grid->reload();
    l.grid->reload();
    QApplication::processEvents();
    EXPECT_EQ(l.shown(), 150);
    l.grid->reload();
    l.setSource(QStringLiteral("WHERE DEM_CODE <= 'C010' "));
    l.grid->reload();
    EXPECT_EQ(l.shown(), 10);
    QApplication::processEvents();
    EXPECT_EQ(l.shown(), 10);
    EXPECT_EQ(l.grid->cellText(10, 1), QStringLiteral("C010"));

    // The record control, then the grid, gone before the count.
    l.setSource();
    l.grid->reload();
    l.control.reset();
    QApplication::processEvents();
    EXPECT_EQ(l.grid->maxRows(), 21);
    LateCount other(demo.database());
    other.grid->reload();
    other.grid.reset();
    QApplication::processEvents();
}

// Right after a reload, before any event: each write lands on its row and the grid keeps
// exactly the rows of the table as they were read.
void writesBeforeTheCountScenario(DemoDb &demo)
{
    LateCount l(demo.database());
    const auto count = [&] { return demo.scalar(QStringLiteral("SELECT COUNT(*) FROM TDEMO")).toInt(); };
    const auto nameOf = [&](const QString &code) {
        return demo.scalar(QStringLiteral("SELECT DEM_NOM FROM TDEMO WHERE DEM_CODE = ?"), {code}).toString();
    };
    struct Case {
        const char *what;
        std::function<void(BoundGrid &, int rows)> act;
    };
    const Case cases[] = {
        {"a change far down",
         [&](BoundGrid &g, int) {
             ASSERT_TRUE(g.typeCellText(100, 2, QStringLiteral("Loin")));
             ASSERT_TRUE(g.writeRow(100));
             EXPECT_EQ(nameOf(QStringLiteral("C100")), QStringLiteral("Loin"));
         }},
        {"a change in the first block",
         [&](BoundGrid &g, int rows) {
             ASSERT_TRUE(g.typeCellText(5, 2, QStringLiteral("Près")));
             ASSERT_TRUE(g.writeRow(5));
             EXPECT_EQ(nameOf(QStringLiteral("C005")), QStringLiteral("Près"));
             EXPECT_EQ(g.maxRows(), rows);
         }},
        {"rows deleted far down",
         [&](BoundGrid &g, int rows) {
             ASSERT_TRUE(g.deleteRows(120, 121));
             EXPECT_EQ(count(), rows - 2);
             EXPECT_TRUE(nameOf(QStringLiteral("C120")).isEmpty());
             EXPECT_EQ(g.cellText(120, 1), QStringLiteral("C122"));
             EXPECT_EQ(g.maxRows(), rows - 2);
         }},
        {"a new row at the end",
         [&](BoundGrid &g, int rows) {
             g.insertNewRow(g.maxRows() + 1);
             ASSERT_EQ(g.maxRows(), rows + 1);
             EXPECT_TRUE(g.isNewRow(rows + 1));
             EXPECT_FALSE(g.isNewRow(rows));
             g.setCellText(rows + 1, 1, QStringLiteral("C900"));
             ASSERT_TRUE(g.typeCellText(rows + 1, 2, QStringLiteral("Nouveau")));
             ASSERT_TRUE(g.writeRow(rows + 1));
             EXPECT_EQ(nameOf(QStringLiteral("C900")), QStringLiteral("Nouveau"));
         }},
        {"a record added by code on the record set",
         [&](BoundGrid &g, int rows) {
             db::Recordset &rs = *g.dataSource()->recordset();
             rs.addNew();
             rs.setValue(QStringLiteral("DEM_CODE"), QStringLiteral("C901"));
             rs.update();
             EXPECT_EQ(g.maxRows(), rows); // the rows as the grid read them
         }},
    };
    const auto codes = [&] {
        QStringList all;
        for (const QString &row : table(demo))
            all << row.section(u'|', 0, 0);
        return all;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        l.grid->reload();
        const QStringList before = codes();
        ASSERT_LT(l.shown(), before.size());
        c.act(*l.grid, int(before.size()));
        // The grid shows the table's rows as they were read, in order, each once, less those
        // deleted; rows added since are the grid's own or not shown.
        QStringList shown, kept;
        for (int r = 1; r <= l.grid->maxRows(); ++r)
            if (before.contains(l.grid->cellText(r, 1)))
                shown << l.grid->cellText(r, 1);
        for (const QString &code : codes())
            if (before.contains(code))
                kept << code;
        EXPECT_EQ(shown, kept);
    }
}

} // namespace

TEST(BoundGridLateCount, ShowsTheFirstBlockBeforeCountingOnSqlite)
{
    auto demo = DemoDb::sqlite(150);
    lateCountScenario(*demo);
    writesBeforeTheCountScenario(*demo);
}

TEST(BoundGridLateCount, ShowsTheFirstBlockBeforeCountingOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(150);
    lateCountScenario(*demo);
    writesBeforeTheCountScenario(*demo);
}

// Without a block size of the form's own, a reload reads what the grid shows at once and a few
// more, and the row after them: over 40 rows, fewer than a block, the others are counted from the
// event loop and read when asked for; a block the form chose is read whole at once.
TEST(BoundGridLateCount, ReadsFirstWhatItShowsUnlessTheFormChoseTheBlock)
{
    auto demo = DemoDb::sqlite(40);
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a block chosen" : "no block chosen");
        forms::RecordControl control;
        control.setDatabase(&demo->database());
        control.setRecordSource(QStringLiteral("SELECT * FROM TDEMO ORDER BY DEM_CODE"));
        QWidget window;
        window.resize(400, 300);
        auto *grid = new BoundGrid(&window);
        grid->setDataSource(&control);
        if (chosen)
            grid->setBlockSize(64);
        grid->setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
                          {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50}});
        const int first = chosen ? 40 : grid->rowsAtOnce() + 1;
        ASSERT_LT(grid->rowsAtOnce() + 1, 40);
        QSignalSpy loaded(grid, &BoundGrid::rowLoaded);
        grid->reload();
        EXPECT_EQ(grid->view()->model()->rowCount(), first);
        EXPECT_EQ(loaded.count(), first);
        EXPECT_EQ(grid->cellText(first, 1), QStringLiteral("C%1").arg(first, 3, 10, QLatin1Char('0')));
        QApplication::processEvents();
        EXPECT_EQ(grid->view()->model()->rowCount(), 40);
        EXPECT_EQ(grid->cellText(40, 1), QStringLiteral("C040"));
        EXPECT_EQ(control.value(QStringLiteral("DEM_CODE")).toString(), QStringLiteral("C001"));
    }
}

// A grid emptied without reading its source shows what a reload of a source without rows shows
// (one empty new row, locked when the grid is read-only), its record control holds no record set,
// the former reload's late count adds nothing, and the next reload reads the source again.
TEST(BoundGridNoRows, ShowsWhatAnEmptySourceShowsWithoutReadingIt)
{
    auto demo = DemoDb::sqlite(150);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        LateCount empty(demo->database());
        empty.setSource(QStringLiteral("WHERE DEM_CODE IS NULL "));
        empty.grid->setReadOnly(readOnly);
        empty.grid->reload();

        LateCount l(demo->database());
        l.grid->setReadOnly(readOnly);
        l.grid->reload();
        ASSERT_EQ(l.shown(), 21);
        l.grid->setCellText(1, 2, QStringLiteral("changed"));
        l.grid->showNoRows();
        EXPECT_EQ(l.control->recordset(), nullptr);
        EXPECT_FALSE(l.grid->changeMade());
        QApplication::processEvents();
        ASSERT_EQ(l.grid->maxRows(), empty.grid->maxRows());
        EXPECT_EQ(l.shown(), empty.shown());
        EXPECT_EQ(l.grid->isNewRow(1), empty.grid->isNewRow(1));
        EXPECT_FALSE(l.grid->rowChanged(1));
        for (int c = 1; c <= 2; ++c) {
            EXPECT_EQ(l.grid->cellText(1, c), QString());
            EXPECT_EQ(l.grid->cellLocked(1, c), empty.grid->cellLocked(1, c));
        }
        l.grid->reload();
        EXPECT_EQ(l.shown(), 21);
        EXPECT_EQ(l.grid->cellText(1, 1), QStringLiteral("C001"));
    }
}

TEST(BoundGridOnDemand, ReadsRowsAsTheyAreAskedForOnSqlite)
{
    auto demo = DemoDb::sqlite(150);
    onDemandScenario(*demo);
}

TEST(BoundGridOnDemand, ReadsRowsAsTheyAreAskedForOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(150);
    onDemandScenario(*demo);
}

TEST(BoundGridBatch, WritesMarkedAndRemovedRowsByIdentityOnSqlite)
{
    auto demo = DemoDb::sqlite(3);
    batchScenario(*demo);
}

TEST(BoundGridBatch, WritesMarkedAndRemovedRowsByIdentityOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(3);
    batchScenario(*demo);
}

TEST(BoundGridBatch, ARefusedWriteChangesNothingOnSqlite)
{
    auto demo = DemoDb::sqlite(3);
    refusedScenario(*demo);
}

TEST(BoundGridBatch, ARefusedWriteChangesNothingOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(3);
    refusedScenario(*demo);
}

// After a batch written on SQLite the grid keeps the rows it wrote, with what the engine gave
// them (the counter), and reads again whatever it cannot prove it holds: a row changed by
// another connection or by this one outside the batch, or by a trigger of the batch's own
// writes, and rows the query now orders otherwise. Each case writes the same batch (a name
// changed, a row removed, a row added at the end or in the middle) and expects the table's rows
// in the grid, in the query's order, each told to the form again.
TEST(BoundGridBatch, KeepsTheRowsWrittenOnlyWhenNothingElseChangedThem)
{
    const struct {
        const char *what;
        std::function<void(DemoDb &)> meanwhile; // after the reload, before the write
        bool inTheMiddle;                        // the new row inserted above the others
        bool readAgain;
    } cases[] = {
        {"nothing else", nullptr, false, false},
        {"another connection's change",
         [](DemoDb &demo) {
             auto other = db::Database::open(demo.dir.path(), QStringLiteral("DEMO.db"));
             other->execute(QStringLiteral("UPDATE TDEMO SET DEM_NOM = 'Ailleurs' WHERE DEM_CODE = 'C001'"));
             other->close();
         },
         false, true},
        {"this connection's change outside the batch",
         [](DemoDb &demo) {
             demo.database().execute(QStringLiteral("UPDATE TDEMO SET DEM_NOM = 'Ailleurs' WHERE DEM_CODE = 'C001'"));
         },
         false, true},
        {"a trigger of the batch's writes",
         [](DemoDb &demo) {
             demo.database().execute(QStringLiteral("CREATE TRIGGER TDEMO_VU AFTER INSERT ON TDEMO BEGIN "
                                                    "UPDATE TDEMO SET DEM_NOM = 'Ailleurs' WHERE DEM_CODE = "
                                                    "'C001'; END"));
         },
         false, true},
        {"a row added in the middle", nullptr, true, true},
    };
    // Read a block at a time too: the rows beyond the first block kept are read again from
    // their records when asked for, as after a reload.
    for (const int block : {64, 2}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(block);
            auto demo = DemoDb::sqlite(4);
            Batch b(demo->database());
            b.grid.setBlockSize(block);
            b.grid.setColumns({{QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
                               {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50},
                               {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), CellType::Float, 0, 2},
                               {QString(), QStringLiteral("Longueur"), CellType::Integer},
                               {QStringLiteral("DEM_ID"), QStringLiteral("N°"), CellType::Integer}});
            b.grid.reload();
            ASSERT_EQ(b.grid.maxRows(), 4);
            EXPECT_EQ(b.grid.cellText(4, 1), QStringLiteral("C004")); // every row read
            if (c.meanwhile)
                c.meanwhile(*demo);
            ASSERT_TRUE(b.grid.typeCellText(2, 2, QStringLiteral("Changé")));
            b.grid.removeRows(3, 3);
            const int added = c.inTheMiddle ? 1 : b.grid.maxRows() + 1;
            b.grid.insertNewRow(added);
            b.grid.setCellText(added, 1, QStringLiteral("C900"));
            b.grid.setCellText(added, 2, QStringLiteral("Ajouté"));
            b.grid.setCellValue(added, 3, 7.5);
            b.grid.setCellValue(added, 4, qlonglong(99)); // the form's own cell, filled again
            b.grid.markRow(added);
            QSignalSpy refreshed(&b.control, &forms::RecordControl::refreshed);
            QSignalSpy loaded(&b.grid, &BoundGrid::rowLoaded);
            ASSERT_TRUE(b.grid.writeBack());
            EXPECT_EQ(refreshed.count(), c.readAgain ? 1 : 0);

            const QString first = c.meanwhile ? QStringLiteral("Ailleurs") : QStringLiteral("Nom 1");
            const QStringList stored{"C001|" + first + "|10.5", "C002|Changé|21", "C004|Nom 4|42", "C900|Ajouté|7.5"};
            EXPECT_EQ(table(*demo), stored);
            QStringList shown;
            for (int r = 1; r <= b.grid.maxRows(); ++r)
                shown << b.grid.cellText(r, 1) + u'|' + b.grid.cellText(r, 2) + u'|' +
                             QString::number(b.grid.cellValue(r, 3).toDouble());
            EXPECT_EQ(shown, stored);
            EXPECT_EQ(b.grid.cellValue(4, 5).toLongLong(),
                      demo->scalar(QStringLiteral("SELECT DEM_ID FROM TDEMO WHERE DEM_CODE = 'C900'")).toLongLong());
            EXPECT_EQ(b.grid.cellText(4, 4), QStringLiteral("6"));
            EXPECT_EQ(loaded.count(), 4);
            for (int r = 1; r <= 4; ++r) {
                EXPECT_FALSE(b.grid.rowMarked(r) || b.grid.rowHidden(r) || b.grid.isNewRow(r)) << r;
                EXPECT_EQ(b.grid.readValue(r, 2), b.grid.cellValue(r, 2)) << r;
            }
            EXPECT_FALSE(b.grid.changeMade());

            // The rows kept are written again by their identities, and a row of the table changed
            // since by this connection is read back after the next batch.
            demo->database().execute(QStringLiteral("UPDATE TDEMO SET DEM_MONTANT = 1 WHERE DEM_CODE = 'C004'"));
            b.grid.setCellValue(4, 3, 8.0);
            b.grid.markRow(4);
            b.grid.removeRows(1, 1);
            ASSERT_TRUE(b.grid.writeBack());
            const QStringList again{"C002|Changé|21", "C004|Nom 4|1", "C900|Ajouté|8"};
            EXPECT_EQ(table(*demo), again);
            ASSERT_EQ(b.grid.maxRows(), 3);
            EXPECT_EQ(b.grid.cellValue(2, 3).toDouble(), 1.0);
            EXPECT_EQ(b.grid.cellValue(3, 3).toDouble(), 8.0);
        }
    }
}

// A row added and kept shows in each cell what a reload of the table shows, of the same type:
// what the record set stored as given (a text, a whole number, a Boolean), what it converted
// (a number into a text column, a text into a number column, a date), and what the engine
// completed (the counter, a column not given). Within the first block and beyond it.
TEST(BoundGridBatch, ARowAddedAndKeptShowsWhatAReloadShows)
{
    const QList<BoundGrid::Column> columns{
        {QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
        {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50},
        {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), CellType::Edit, 20},
        {QStringLiteral("DEM_MODE"), QStringLiteral("Mode"), CellType::Integer},
        {QStringLiteral("DEM_ACTIF"), QStringLiteral("Actif"), CellType::CheckBox},
        {QStringLiteral("DEM_DATE"), QStringLiteral("Date"), CellType::Date},
        {QStringLiteral("DEM_ID"), QStringLiteral("N°"), CellType::Integer},
        {QStringLiteral("DEM_CAT"), QStringLiteral("Cat."), CellType::Edit, 5}};
    for (const int block : {64, 1}) {
        SCOPED_TRACE(block);
        auto demo = DemoDb::sqlite(2);
        Batch b(demo->database());
        b.grid.setBlockSize(block);
        b.grid.setColumns(columns);
        b.grid.reload();
        ASSERT_EQ(b.grid.maxRows(), 2);
        ASSERT_EQ(b.grid.cellText(2, 1), QStringLiteral("C002")); // every row read
        const int r = b.grid.maxRows() + 1;
        b.grid.insertNewRow(r);
        b.grid.setCellText(r, 1, QStringLiteral("C900"));
        b.grid.setCellValue(r, 2, qlonglong(12));
        b.grid.setCellText(r, 3, QStringLiteral("7,25"));
        b.grid.setCellValue(r, 4, qlonglong(2));
        b.grid.setCellValue(r, 5, true);
        b.grid.setCellValue(r, 6, QDate(2024, 5, 6));
        b.grid.markRow(r);
        QSignalSpy refreshed(&b.control, &forms::RecordControl::refreshed);
        ASSERT_TRUE(b.grid.writeBack());
        ASSERT_EQ(refreshed.count(), 0); // kept

        Batch reread(demo->database());
        reread.grid.setColumns(columns);
        reread.grid.reload();
        ASSERT_EQ(reread.grid.maxRows(), 3);
        for (int c = 1; c <= int(columns.size()); ++c) {
            SCOPED_TRACE(c);
            const QVariant shown = b.grid.cellValue(r, c), read = reread.grid.cellValue(r, c);
            EXPECT_EQ(shown.typeId(), read.typeId());
            EXPECT_EQ(shown, read);
            EXPECT_EQ(b.grid.readValue(r, c), read);
        }
        EXPECT_EQ(reread.grid.cellText(r, 2), QStringLiteral("12"));
        EXPECT_EQ(reread.grid.cellValue(r, 3).toDouble(), 7.25);
        EXPECT_TRUE(reread.grid.cellValue(r, 8).isNull());
    }
}

// A field shown in two columns of a row added holds the value of the last one written; once the
// row is kept, both cells show it, as a reload does.
TEST(BoundGridBatch, AFieldShownTwiceInARowAddedShowsWhatItHolds)
{
    const QList<BoundGrid::Column> columns{
        {QStringLiteral("DEM_CODE"), QStringLiteral("Code"), CellType::Edit, 10},
        {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), CellType::Edit, 50},
        {QStringLiteral("DEM_NOM"), QStringLiteral("Nom encore"), CellType::Edit, 50}};
    auto demo = DemoDb::sqlite(2);
    Batch b(demo->database());
    b.grid.setColumns(columns);
    b.grid.reload();
    const int r = b.grid.maxRows() + 1;
    b.grid.insertNewRow(r);
    b.grid.setCellText(r, 1, QStringLiteral("C900"));
    b.grid.setCellText(r, 2, QStringLiteral("Premier"));
    b.grid.setCellText(r, 3, QStringLiteral("Second"));
    b.grid.markRow(r);
    QSignalSpy refreshed(&b.control, &forms::RecordControl::refreshed);
    ASSERT_TRUE(b.grid.writeBack());
    ASSERT_EQ(refreshed.count(), 0); // kept

    Batch reread(demo->database());
    reread.grid.setColumns(columns);
    reread.grid.reload();
    ASSERT_EQ(reread.grid.cellText(r, 2), QStringLiteral("Second"));
    EXPECT_EQ(b.grid.cellText(r, 2), reread.grid.cellText(r, 2));
    EXPECT_EQ(b.grid.cellText(r, 3), reread.grid.cellText(r, 3));
}

// The rows beyond the first block kept after a batch are places that show what was kept when
// read, told to the form with the record set on their records; once the record set is written
// by code, or opened again, before they are read, they show their records as they are then.
TEST(BoundGridBatch, TheRowsKeptBeyondTheFirstBlockShowTheirRecordsWhenRead)
{
    const struct {
        const char *what;
        std::function<void(forms::RecordControl &)> meanwhile; // after the batch, before the read
        QString fifth;                                         // the name row 5 shows then
    } cases[] = {
        {"nothing", nullptr, QStringLiteral("Nom 5")},
        {"the record set written by code",
         [](forms::RecordControl &control) {
             db::Recordset &rs = *control.recordset();
             ASSERT_TRUE(rs.findFirst(QStringLiteral("DEM_CODE = 'C005'")));
             rs.edit();
             rs.setValue(QStringLiteral("DEM_NOM"), QStringLiteral("Récrit"));
             rs.update();
         },
         QStringLiteral("Récrit")},
        {"the record source opened again",
         [](forms::RecordControl &control) {
             control.database()->execute(
                 QStringLiteral("UPDATE TDEMO SET DEM_NOM = 'Relu' WHERE DEM_CODE = 'C005'"));
             control.refresh();
         },
         QStringLiteral("Relu")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto demo = DemoDb::sqlite(6);
        Batch b(demo->database());
        b.grid.setBlockSize(2);
        b.grid.reload();
        for (int r = 1; r <= 6; ++r) // every row read
            ASSERT_EQ(b.grid.cellText(r, 1), QStringLiteral("C00%1").arg(r));
        ASSERT_TRUE(b.grid.typeCellText(2, 2, QStringLiteral("Changé")));
        QSignalSpy refreshed(&b.control, &forms::RecordControl::refreshed);
        ASSERT_TRUE(b.grid.writeBack());
        ASSERT_EQ(refreshed.count(), 0); // kept
        for (int r = 3; r <= 6; ++r)
            EXPECT_FALSE(b.grid.rowRead(r)) << r;
        if (c.meanwhile)
            c.meanwhile(b.control);
        // Each row told to the form is on the record set's current record.
        QStringList told;
        QObject::connect(&b.grid, &BoundGrid::rowLoaded, &b.grid, [&](int row) {
            told << QString::number(row) + u'=' + b.control.recordset()->text(QStringLiteral("DEM_CODE"));
        });
        EXPECT_EQ(b.grid.cellText(5, 2), c.fifth);
        EXPECT_EQ(b.grid.cellText(5, 4), QString::number(c.fifth.size())); // the form's own cell
        EXPECT_EQ(b.grid.readValue(5, 2), QVariant(c.fifth));
        EXPECT_EQ(told, (QStringList{"5=C005", "6=C006"}));
        EXPECT_EQ(b.grid.cellText(6, 2), QStringLiteral("Nom 6"));
        EXPECT_EQ(b.grid.cellValue(6, 3).toDouble(), 63.0);
        EXPECT_EQ(b.grid.cellText(2, 2), QStringLiteral("Changé"));
        EXPECT_FALSE(b.grid.changeMade());
    }
}

// A block of rows read, with what the row fetch sets in them, is told to the views once the
// block is in: every cell set, the form's own ones too, lies within a change the views hear.
TEST(BoundGridBatch, TheViewsAreToldOfTheRowsRead)
{
    auto demo = DemoDb::sqlite(3);
    Batch b(demo->database());
    QSignalSpy changes(b.grid.view()->model(), &QAbstractItemModel::dataChanged);
    b.grid.reload();
    ASSERT_FALSE(changes.isEmpty());
    const auto told = [&changes](int row, int col) {
        for (const QList<QVariant> &change : changes) {
            const auto from = change.at(0).value<QModelIndex>(), to = change.at(1).value<QModelIndex>();
            if (from.row() <= row - 1 && row - 1 <= to.row() && from.column() <= col - 1 &&
                col - 1 <= to.column())
                return true;
        }
        return false;
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_TRUE(told(r, c)) << r << ',' << c;
    // Outside a block read, each cell set is told at once.
    changes.clear();
    b.grid.setCellText(2, 2, QStringLiteral("Autre"));
    EXPECT_TRUE(told(2, 2));
}

TEST(BoundGridBatch, AReadOnlyGridWritesNothing)
{
    auto demo = DemoDb::sqlite(2);
    Batch b(demo->database());
    b.grid.setCellText(1, 2, QStringLiteral("Changé"));
    b.grid.markRow(1);
    b.grid.setReadOnly(true);
    b.grid.removeRows(2, 2);
    EXPECT_FALSE(b.grid.rowHidden(2));
    EXPECT_TRUE(b.grid.writeBack());
    EXPECT_EQ(table(*demo), (QStringList{"C001|Nom 1|10.5", "C002|Nom 2|21"}));
}

// Line selection by the row headers and the corner, asked with isRowSelected.
TEST(SpreadGridLines, RowHeadersToggleLinesAndTheCornerSelectsAll)
{
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(4);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setOperationMode(SpreadGrid::OperationMode::MultiSelect);
    QHeaderView *rows = grid.view()->verticalHeader();
    auto clickHeading = [&](int row) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(5, rows->sectionViewportPosition(row - 1) + rows->sectionSize(row - 1) / 2));
    };
    clickHeading(2);
    clickHeading(4);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{2, 4}));
    clickHeading(2);
    EXPECT_EQ(grid.selectedRows(), (QList<int>{4}));
    QSignalSpy clicks(&grid, &forms::GridBase::cellClicked);
    auto *corner = grid.view()->findChild<QAbstractButton *>();
    ASSERT_NE(corner, nullptr);
    corner->click();
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 2, 3, 4}));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 0);
    grid.setOperationMode(SpreadGrid::OperationMode::Normal);
    EXPECT_TRUE(grid.selectedRows().isEmpty());
}

TEST(SpreadGridLines, ButtonCellsBordersAndDraggedLines)
{
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(3);
    grid.setColumnCellType(2, CellType::Button);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int r = 1; r <= 3; ++r) {
        grid.setCellText(r, 1, QStringLiteral("L%1").arg(r));
        grid.setCellText(r, 2, QStringLiteral("Notes"));
        grid.setCellText(r, 0, QString::number(r * 10));
    }
    // A button cell opens no editor and tells its click.
    QSignalSpy buttons(&grid, &SpreadGrid::buttonClicked);
    const QRect button = grid.view()->visualRect(grid.view()->model()->index(1, 1));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(grid.editMode());
    EXPECT_FALSE(grid.typeCellText(2, 2, QStringLiteral("x")));

    grid.setCellBorder(-1, 1, Qt::red);
    grid.setCellBorder(2, 1, QColor());
    EXPECT_EQ(grid.cellBorder(3, 1), QColor(Qt::red));
    grid.setCellBorder(2, 1, Qt::blue);
    EXPECT_EQ(grid.cellBorder(2, 1), QColor(Qt::blue));

    // A drop can be cancelled; otherwise the line moves with its heading.
    bool cancel = true;
    QObject::connect(&grid, &SpreadGrid::dragDrop, &grid, [&](int, int, bool *c) { *c = cancel; });
    grid.dropRow(3, 1);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("L1"));
    cancel = false;
    grid.dropRow(3, 1);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("L3"));
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("L1"));
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("30"));
    EXPECT_EQ(grid.cellText(2, 0), QStringLiteral("10"));

    // A pop-up menu shows and returns at once.
    QMenu menu;
    menu.addAction(QStringLiteral("Import"));
    forms::popupMenu(&menu, grid.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}
