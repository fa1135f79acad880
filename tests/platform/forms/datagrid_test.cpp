// The list grid over a record control: rows read as scrolled to, cursor and record together.
#include "demodb.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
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
