// The list grid over a record control: rows read as scrolled to, cursor and record together.
#include "demodb.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using forms::DataGrid;
using forms::RecordControl;

namespace {
struct List {
    explicit List(db::Database &database, int block)
    {
        control.setDatabase(&database);
        control.setRecordSource(QStringLiteral("SELECT DEM_CODE, DEM_NOM, DEM_MONTANT, DEM_ACTIF FROM TDEMO "
                                               "ORDER BY DEM_CODE"));
        grid.setBlockSize(block);
        grid.setDataSource(&control);
        code.setDataField(QStringLiteral("DEM_CODE"));
        code.setDataSource(&control);
        control.refresh();
        grid.resize(500, 300);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    RecordControl control;
    DataGrid grid;
    forms::TextBox code;
};
} // namespace

TEST(DataGrid, ReadsRowsAsTheyAreScrolledTo)
{
    auto demo = DemoDb::sqlite(500);
    List list(demo->database(), 40);
    DataGrid &grid = list.grid;
    EXPECT_EQ(grid.maxRows(), 40);
    EXPECT_FALSE(grid.allRowsRead());
    EXPECT_EQ(grid.maxCols(), 4);
    EXPECT_EQ(grid.headerText(2), QStringLiteral("DEM_NOM"));
    EXPECT_EQ(grid.cellText(3, 1), QStringLiteral("C003"));
    EXPECT_EQ(grid.columnCellType(3), forms::CellType::Float);
    EXPECT_EQ(grid.columnCellType(4), forms::CellType::CheckBox);
    EXPECT_EQ(grid.columnDataField(1), QStringLiteral("DEM_CODE"));

    // Scrolling to the bottom of what is read asks for the next block.
    QScrollBar *bar = grid.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(grid.maxRows(), 40);
    EXPECT_EQ(list.code.text(), QStringLiteral("C001")); // reading moved no record

    grid.fetchAll();
    EXPECT_EQ(grid.maxRows(), 500);
    EXPECT_TRUE(grid.allRowsRead());
    EXPECT_EQ(grid.cellText(500, 1), QStringLiteral("C500"));
}

TEST(DataGrid, RowColoursComeFromEachRowsValuesAsItIsRead)
{
    auto demo = DemoDb::sqlite(100);
    List list(demo->database(), 30);
    DataGrid &grid = list.grid;
    // Before a colour is asked for, the grid's own.
    EXPECT_FALSE(grid.rowForeColor(1).isValid());
    const auto rouge = [](const QVariantList &values) {
        return values.value(0).toString().endsWith(QLatin1Char('7')) ? QColor(Qt::red) : QColor();
    };
    grid.setRowForeColor(rouge);
    // The rows read so far, then those read later, each by its own values.
    EXPECT_EQ(grid.rowForeColor(7), QColor(Qt::red));
    EXPECT_FALSE(grid.rowForeColor(8).isValid());
    EXPECT_EQ(grid.view()->model()->index(6, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid.rowForeColor(57).isValid()); // not read yet
    grid.fetchAll();
    EXPECT_EQ(grid.rowForeColor(57), QColor(Qt::red));
    EXPECT_FALSE(grid.rowForeColor(58).isValid());
    // A list read again colours its new rows.
    demo->database().execute("UPDATE TDEMO SET DEM_CODE = 'C007X' WHERE DEM_CODE = 'C007'");
    list.control.refresh();
    EXPECT_FALSE(grid.rowForeColor(7).isValid());
    EXPECT_EQ(grid.rowForeColor(17), QColor(Qt::red));
}

// A cell's own look (colour, bold) from its row's values as the row is read, over the row's
// colour; a column's back colour that stays when the list is read again; grouped amounts.
TEST(DataGrid, CellLooksColumnColoursAndGroupedAmounts)
{
    forms::setDecimalMarkSetting('.');
    auto demo = DemoDb::sqlite(200);
    demo->database().execute("UPDATE TDEMO SET DEM_MONTANT = -1234567.5 WHERE DEM_CODE = 'C002'");
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(
        QStringLiteral("SELECT DEM_CODE, DEM_NOM, DEM_MONTANT FROM TDEMO ORDER BY DEM_CODE"));
    DataGrid grid;
    grid.setBlockSize(20);
    grid.setDataSource(&control);
    grid.setColumns({{QStringLiteral("DEM_CODE"), {}, 0, -1},
                     {QStringLiteral("DEM_NOM"), {}, 0, -1},
                     {QStringLiteral("DEM_MONTANT"), {}, 0, 2, true}});
    // Set before the list is read: it follows the column's field.
    grid.setColBackColor(2, QColor(192, 192, 192));
    grid.setRowForeColor([](const QVariantList &) { return QColor(Qt::blue); });
    grid.setCellLooks([](const QVariantList &v) {
        QList<DataGrid::CellLook> looks;
        if (v.value(2).toDouble() > 1000)
            looks.append({3, QColor(Qt::red), true});
        return looks;
    });
    control.refresh();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto donnee = [&grid](int row, int col, int role) {
        return grid.view()->model()->index(row - 1, col - 1).data(role);
    };
    EXPECT_EQ(grid.cellText(2, 3), "-1 234 567.50");
    EXPECT_EQ(grid.cellText(5, 3), "52.50");
    // Row 95 (997.50) keeps its row's colour; row 96 (1 008.00) is the first red and bold.
    grid.fetchAll();
    EXPECT_EQ(grid.cellText(99, 3), "1 039.50");
    EXPECT_EQ(grid.cellForeColor(96, 3), QColor(Qt::red));
    EXPECT_TRUE(grid.cellBold(96, 3));
    EXPECT_EQ(donnee(96, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(donnee(96, 3, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(donnee(96, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(grid.cellBold(96, 1));
    EXPECT_FALSE(grid.cellForeColor(95, 3).isValid());
    EXPECT_EQ(donnee(95, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(donnee(95, 3, Qt::FontRole).isValid());
    EXPECT_EQ(donnee(7, 2, Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_FALSE(donnee(7, 1, Qt::BackgroundRole).isValid());
    // Read again: the looks of the new rows, the column's colour kept.
    demo->database().execute("UPDATE TDEMO SET DEM_MONTANT = 5 WHERE DEM_CODE = 'C096'");
    control.refresh();
    grid.fetchAll();
    EXPECT_FALSE(grid.cellBold(96, 3));
    EXPECT_TRUE(grid.cellBold(97, 3));
    EXPECT_EQ(grid.colBackColor(2), QColor(192, 192, 192));
    EXPECT_EQ(donnee(150, 2, Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    forms::setDecimalMarkSetting(QChar());
}

// A cell's back colour computed from a column the grid hides, for the rows as they are read
// while scrolling; it goes before its column's and leaves the other cells alone.
TEST(DataGrid, CellBackColourFromAHiddenColumnAsRowsAreScrolledTo)
{
    auto demo = DemoDb::sqlite(300);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(
        QStringLiteral("SELECT DEM_CODE, DEM_NOM, DEM_MONTANT FROM TDEMO ORDER BY DEM_CODE"));
    DataGrid grid;
    grid.setBlockSize(20);
    grid.setDataSource(&control);
    grid.setColumns({{QStringLiteral("DEM_CODE"), {}, 0, -1},
                     {QStringLiteral("DEM_NOM"), {}, 0, -1},
                     {QStringLiteral("DEM_MONTANT"), {}, 0, 2}});
    grid.setColBackColor(1, QColor(Qt::yellow));
    int lues = 0;
    grid.setCellLooks([&lues](const QVariantList &v) {
        ++lues;
        QList<DataGrid::CellLook> looks;
        if (v.value(2).toDouble() > 1000)
            looks.append({1, QColor(Qt::white), false, QColor(Qt::red)});
        return looks;
    });
    control.refresh();
    grid.setColHidden(3, true);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int premieres = lues;
    EXPECT_LT(premieres, 300);
    const auto fond = [&grid](int row, int col) {
        return grid.view()->model()->index(row - 1, col - 1).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(fond(5, 1), QColor(Qt::yellow));
    EXPECT_FALSE(grid.cellBackColor(5, 1).isValid());
    QScrollBar *bar = grid.view()->verticalScrollBar();
    while (grid.maxRows() < 100 && bar->value() < bar->maximum()) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    ASSERT_GE(grid.maxRows(), 100);
    EXPECT_GT(lues, premieres);
    EXPECT_EQ(grid.cellBackColor(96, 1), QColor(Qt::red));
    EXPECT_EQ(fond(96, 1), QColor(Qt::red));
    EXPECT_EQ(grid.view()->model()->index(95, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(fond(96, 2).isValid());
    EXPECT_EQ(fond(95, 1), QColor(Qt::yellow));
}

TEST(DataGrid, CursorAndCurrentRecordFollowEachOther)
{
    auto demo = DemoDb::sqlite(100);
    List list(demo->database(), 10);
    DataGrid &grid = list.grid;
    EXPECT_EQ(grid.activeRow(), 1);
    list.control.moveLast(); // the grid reads up to the last record
    EXPECT_EQ(grid.activeRow(), 100);
    EXPECT_EQ(grid.maxRows(), 100);

    grid.view()->setCurrentIndex(grid.view()->model()->index(4, 0));
    EXPECT_EQ(list.code.text(), QStringLiteral("C005"));
    EXPECT_EQ(list.control.absolutePosition(), 4);

    // A form that keeps its record keeps the cursor on it.
    QObject::connect(&list.control, &RecordControl::validate,
                     [](RecordControl::Action *action, bool *) { *action = RecordControl::Action::Cancel; });
    grid.view()->setCurrentIndex(grid.view()->model()->index(8, 0));
    EXPECT_EQ(list.code.text(), QStringLiteral("C005"));
    EXPECT_EQ(grid.activeRow(), 5);
}

TEST(DataGrid, ShowsWhatTheControlWrote)
{
    auto demo = DemoDb::sqlite(3);
    List list(demo->database(), 10);
    list.grid.setColumns({{QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), 2000, -1},
                          {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), 0, 2}});
    EXPECT_EQ(list.grid.maxCols(), 2);
    EXPECT_EQ(list.grid.headerText(1), QStringLiteral("Nom"));
    EXPECT_EQ(list.grid.cellText(1, 2),
              QStringLiteral("10.50").replace(QLatin1Char('.'), forms::decimalMark()));
    forms::TextBox name;
    name.setDataField(QStringLiteral("DEM_NOM"));
    name.setDataSource(&list.control);
    name.setText(QStringLiteral("Nouveau nom"));
    ASSERT_TRUE(list.control.update());
    EXPECT_EQ(list.grid.cellText(1, 1), QStringLiteral("Nouveau nom"));
    ASSERT_TRUE(list.control.remove());
    EXPECT_EQ(list.grid.maxRows(), 2);
    EXPECT_EQ(list.grid.activeRow(), 1);
}

// A row the window wrote itself, given its new values: filled, coloured and looked at again as
// when it was read, the other rows and the record set left as they are.
TEST(DataGrid, ARowGivenNewValuesIsFilledAndColouredAgain)
{
    forms::setDecimalMarkSetting('.');
    auto demo = DemoDb::sqlite(30);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(
        QStringLiteral("SELECT DEM_CODE, DEM_NOM, DEM_MONTANT, NULL AS DOUBLE_MT FROM TDEMO "
                       "ORDER BY DEM_CODE"));
    DataGrid grid;
    grid.setDataSource(&control);
    grid.setColumns({{QStringLiteral("DEM_CODE"), {}, 0, -1},
                     {QStringLiteral("DEM_NOM"), {}, 0, -1},
                     {QStringLiteral("DEM_MONTANT"), {}, 0, 2, true},
                     {QStringLiteral("DOUBLE_MT"), {}, 0, 2, true}});
    grid.setRowFill([](QVariantList &v) { v[3] = v.value(2).toDouble() * 2; });
    grid.setRowForeColor([](const QVariantList &v) {
        return v.value(2).toDouble() > 1000 ? QColor(Qt::blue) : QColor(Qt::black);
    });
    grid.setCellLooks([](const QVariantList &v) {
        return QList<DataGrid::CellLook>{
            {1, v.value(2).toDouble() > 1000 ? QColor(Qt::red) : QColor(), true}};
    });
    control.refresh();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QString avant = grid.cellText(4, 3);
    QVariantList v;
    for (int c = 1; c <= 4; ++c)
        v.append(grid.cellValue(3, c));
    v[2] = 1500.0;
    grid.setRowValues(3, v);
    EXPECT_EQ(grid.cellText(3, 3), "1 500.00");
    EXPECT_EQ(grid.cellText(3, 4), "3 000.00");
    EXPECT_EQ(grid.rowForeColor(3), QColor(Qt::blue));
    EXPECT_EQ(grid.cellForeColor(3, 1), QColor(Qt::red));
    EXPECT_EQ(grid.cellText(4, 3), avant);
    EXPECT_EQ(grid.rowForeColor(4), QColor(Qt::black));
    // Out of the rows read: nothing.
    grid.setRowValues(0, v);
    grid.setRowValues(grid.maxRows() + 1, v);
    EXPECT_EQ(demo->database().scalar("SELECT COUNT(*) FROM TDEMO WHERE DEM_MONTANT = 1500").toInt(), 0);
    forms::setDecimalMarkSetting(QChar());
}

// The list read again keeps its columns as the user and the window left them (widths, hidden
// columns, headings); columns given anew take their definitions' widths and headings, and
// another query's fields are shown as they are.
TEST(DataGrid, ReadAgainKeepsTheColumnsAsLeftAndNewColumnsComeAsDefined)
{
    auto demo = DemoDb::sqlite(50);
    List list(demo->database(), 20);
    DataGrid &grid = list.grid;
    const QList<DataGrid::Column> columns{
        {QStringLiteral("DEM_CODE"), QStringLiteral("Code"), 900, -1},
        {QStringLiteral("DEM_NOM"), QStringLiteral("Nom"), 1500, -1},
        {QStringLiteral("DEM_MONTANT"), QStringLiteral("Montant"), 1200, 2}};
    grid.setColumns(columns);
    const int defined = grid.view()->columnWidth(1);
    grid.view()->setColumnWidth(1, defined + 77);
    grid.setColHidden(3, true);
    grid.setHeaderText(1, QStringLiteral("Code client"));
    const int headingHeight = grid.view()->horizontalHeader()->sizeHint().height();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        demo->database().execute("UPDATE TDEMO SET DEM_NOM = 'changé' WHERE DEM_CODE = 'C002'");
        list.control.refresh();
        EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("changé"));
        EXPECT_EQ(grid.view()->columnWidth(1), defined + 77);
        EXPECT_TRUE(grid.colHidden(3));
        EXPECT_EQ(grid.headerText(1), QStringLiteral("Code client"));
        EXPECT_EQ(grid.view()->horizontalHeader()->count(), 3);
        EXPECT_EQ(grid.view()->horizontalHeader()->sizeHint().height(), headingHeight);
    }
    // A heading changed and changed back between two readings.
    grid.setHeaderText(2, QStringLiteral("Nom long"));
    grid.setHeaderText(2, QStringLiteral("Nom"));
    list.control.refresh();
    EXPECT_EQ(grid.headerText(2), QStringLiteral("Nom"));

    grid.setColumns(columns);
    EXPECT_EQ(grid.view()->columnWidth(1), defined);
    EXPECT_EQ(grid.headerText(1), QStringLiteral("Code"));

    // Another query's fields, every one shown.
    grid.setColumns({});
    list.control.setRecordSource(QStringLiteral("SELECT DEM_NOM, DEM_CODE FROM TDEMO ORDER BY DEM_CODE"));
    list.control.refresh();
    EXPECT_EQ(grid.maxCols(), 2);
    EXPECT_EQ(grid.headerText(1), QStringLiteral("DEM_NOM"));
    EXPECT_EQ(grid.cellText(3, 2), QStringLiteral("C003"));
}

// Without a block size of the window's, the first reading takes the rows the list can show and
// a few more (before it is shown, as many as its window's height holds); a resize showing rows
// beyond them reads those, scrolling reads on to the end, and the record stays where it was.
TEST(DataGrid, FirstReadingTakesWhatTheListShowsAndTheRestWhenShown)
{
    auto demo = DemoDb::sqlite(500);
    QWidget window;
    window.resize(400, 200);
    auto *layout = new QVBoxLayout(&window);
    RecordControl control;
    control.setDatabase(&demo->database());
    control.setRecordSource(QStringLiteral("SELECT DEM_CODE, DEM_NOM FROM TDEMO ORDER BY DEM_CODE"));
    auto *grid = new DataGrid(&window);
    layout->addWidget(grid);
    grid->setDataSource(&control);
    forms::TextBox code;
    code.setDataField(QStringLiteral("DEM_CODE"));
    code.setDataSource(&control);
    const auto codeOf = [](int row) { return QStringLiteral("C%1").arg(row, 3, 10, QLatin1Char('0')); };
    const int rowHeight = grid->view()->verticalHeader()->defaultSectionSize();

    control.refresh();
    const int first = grid->maxRows();
    EXPECT_GE(first, 200 / rowHeight);
    EXPECT_LE(first, 200 / rowHeight + 6);
    EXPECT_EQ(grid->cellText(first, 1), codeOf(first));
    EXPECT_FALSE(grid->allRowsRead());

    // Shown taller than what was read.
    window.resize(400, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const int shown = grid->view()->viewport()->height() / rowHeight;
    ASSERT_GT(shown, first);
    EXPECT_GE(grid->maxRows(), shown);
    EXPECT_EQ(grid->cellText(shown, 1), codeOf(shown));
    EXPECT_EQ(code.text(), QStringLiteral("C001"));

    // Read again shown: what the view shows now, a block at most.
    control.refresh();
    EXPECT_GE(grid->maxRows(), shown);
    EXPECT_LE(grid->maxRows(), std::min(64, shown + 6));
    EXPECT_EQ(grid->activeRow(), 1);

    // Scrolled to the end, a block at a time.
    QScrollBar *bar = grid->view()->verticalScrollBar();
    for (int guard = 0; !grid->allRowsRead() && guard < 100; ++guard) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(grid->maxRows(), 500);
    EXPECT_EQ(grid->cellText(500, 1), codeOf(500));
    EXPECT_EQ(grid->cellText(first + 1, 1), codeOf(first + 1));
    EXPECT_EQ(code.text(), QStringLiteral("C001"));
    control.moveLast();
    EXPECT_EQ(grid->activeRow(), 500);
}

namespace {
// A list opened at a code: its first screen read from the code, the row found current; the rows
// before it counted afterwards and put at the top, the screen staying on the same rows; Up, the
// first row and the last reach the whole list.
void opensAtAKey(db::Database &database)
{
    RecordControl control;
    control.setDatabase(&database);
    control.setRecordSource(
        QStringLiteral("SELECT DEM_ID, DEM_CODE, DEM_NOM FROM TDEMO ORDER BY DEM_CODE, DEM_ID"));
    DataGrid grid;
    grid.setBlockSize(40);
    grid.setDataSource(&control);
    forms::TextBox code;
    code.setDataField(QStringLiteral("DEM_CODE"));
    code.setDataSource(&control);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const struct {
        const char *what;
        QString key;
        QString found; // empty: the list opens at its first row
        int before;
    } cases[] = {
        {"a code not there, in the middle", QStringLiteral("c150x"), QStringLiteral("C151"), 150},
        {"the first code", QStringLiteral("C001"), QStringLiteral("C001"), 0},
        {"the last code", QStringLiteral("C300"), QStringLiteral("C300"), 299},
        {"after the last code", QStringLiteral("D"), QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(control.refreshAt(QStringLiteral("DEM_CODE"), c.key), !c.found.isEmpty());
        const QString found = c.found.isEmpty() ? QStringLiteral("C001") : c.found;
        EXPECT_EQ(code.text(), found);
        EXPECT_EQ(grid.activeRow(), 1);
        EXPECT_EQ(grid.cellText(grid.activeRow(), 2), found);
        // Up: the rows before are counted and come at the top, the cursor going to the one before.
        QTest::keyClick(grid.view(), Qt::Key_Up);
        EXPECT_FALSE(control.recordset()->headPending());
        EXPECT_EQ(grid.activeRow(), std::max(1, c.before));
        EXPECT_EQ(code.text(), QStringLiteral("C%1").arg(std::max(1, c.before), 3, 10, QLatin1Char('0')));
        EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("C001"));
        control.moveLast();
        EXPECT_EQ(grid.activeRow(), 300);
        EXPECT_EQ(grid.cellText(300, 2), QStringLiteral("C300"));
        QTest::keyClick(grid.view(), Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(code.text(), QStringLiteral("C001"));

        // Counted from the event loop: the found row stays current and at the top of the screen.
        control.refreshAt(QStringLiteral("DEM_CODE"), c.key);
        QCoreApplication::processEvents();
        EXPECT_FALSE(control.recordset()->headPending());
        EXPECT_EQ(code.text(), found);
        const int row = c.found.isEmpty() ? 1 : c.before + 1;
        EXPECT_EQ(grid.activeRow(), row);
        const QRect shown = grid.view()->visualRect(grid.view()->model()->index(row - 1, 0));
        EXPECT_TRUE(grid.view()->viewport()->rect().contains(shown.center()));
        if (row + 40 <= 300) {
            EXPECT_EQ(grid.view()->rowAt(0), row - 1);
        }
        EXPECT_EQ(grid.cellText(row, 2), found);
        EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("C001"));
        grid.fetchAll();
        EXPECT_EQ(grid.maxRows(), 300);
        EXPECT_TRUE(grid.allRowsRead());
    }
}
} // namespace

TEST(DataGrid, OpensAtAKeyOnSqlite)
{
    auto demo = DemoDb::sqlite(300);
    opensAtAKey(demo->database());
}

TEST(DataGrid, OpensAtAKeyOnPostgres)
{
    REQUIRE_PG();
    auto demo = DemoDb::postgres(300);
    opensAtAKey(demo->database());
}
