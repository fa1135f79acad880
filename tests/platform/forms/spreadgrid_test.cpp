// The Spread-like grid: typed cells, locks, blocks, rows, editing and the change mark.
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using forms::CellType;
using forms::SpreadGrid;

namespace {
// A shown grid of 3 columns: text, amount (2 decimals, 0..1000, ","), date.
struct Grid {
    explicit Grid(int rows = 3)
    {
        grid.setMaxCols(3);
        grid.setMaxRows(rows);
        grid.setColumnCellType(2, CellType::Float);
        grid.setColumnNumber(2, 2, 0, 1000);
        grid.setColumnDecimalChar(2, QLatin1Char(','));
        grid.setColumnCellType(3, CellType::Date);
        grid.resize(400, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }
    QTableView *view() { return grid.view(); }
    QRect cellRect(int row, int col) { return view()->visualRect(view()->model()->index(row - 1, col - 1)); }
    SpreadGrid grid;
};
} // namespace

TEST(SpreadGrid, CellsAreTypedAndCountedFromOne)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    EXPECT_EQ(grid.maxRows(), 3);
    EXPECT_EQ(grid.maxCols(), 3);
    grid.setCellText(1, 1, QStringLiteral("Vis"));
    grid.setCellText(1, 2, QStringLiteral("12.5"));
    grid.setCellText(1, 3, QStringLiteral("15/03/2009"));
    EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(grid.cellValue(1, 2).toDouble(), 12.5);
    EXPECT_EQ(grid.cellValue(1, 3).toDate(), QDate(2009, 3, 15));
    grid.setCellValue(2, 2, 3.14159);
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("3,14"));
    grid.setCellText(2, 3, QStringLiteral("pas une date"));
    EXPECT_TRUE(grid.cellValue(2, 3).isNull());

    // Addressed cell, headers (row 0, column 0).
    grid.setRow(1);
    grid.setCol(1);
    EXPECT_EQ(grid.text(), QStringLiteral("Vis"));
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("B"));
    grid.setCellText(0, 2, QStringLiteral("Montant"));
    EXPECT_EQ(grid.headerText(2), QStringLiteral("Montant"));
    EXPECT_EQ(grid.cellText(2, 0), QStringLiteral("2"));

    grid.setColumnCellType(1, CellType::CheckBox);
    grid.setCellValue(3, 1, true);
    EXPECT_EQ(grid.cellText(3, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.columnCellType(1), CellType::CheckBox);
    EXPECT_EQ(g.view()->model()->data(g.view()->model()->index(2, 0), Qt::CheckStateRole).toInt(),
              Qt::Checked);
}

TEST(SpreadGrid, ChangeMarkComesFromTheUserOnly)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    QSignalSpy changes(&grid, &SpreadGrid::change);
    grid.setCellText(1, 1, QStringLiteral("code"));
    EXPECT_FALSE(grid.changeMade());
    EXPECT_TRUE(grid.typeCellText(1, 1, QStringLiteral("tapé")));
    EXPECT_TRUE(grid.changeMade());
    EXPECT_EQ(changes.count(), 1);

    // Refused: out of range, not a number, locked.
    grid.setChangeMade(false);
    EXPECT_FALSE(grid.typeCellText(1, 2, QStringLiteral("2000")));
    EXPECT_FALSE(grid.typeCellText(1, 2, QStringLiteral("abc")));
    grid.setCellLocked(1, 1, true);
    EXPECT_FALSE(grid.typeCellText(1, 1, QStringLiteral("x")));
    EXPECT_FALSE(grid.changeMade());
    EXPECT_TRUE(grid.cellLocked(1, 1));
    grid.setColumnLocked(2, true);
    EXPECT_TRUE(grid.cellLocked(3, 2));
}

TEST(SpreadGrid, TypingInACellEditsItAndEnterMovesOn)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    grid.setActiveCell(1, 2);
    QSignalSpy keys(&grid, &SpreadGrid::keyDown);
    QTest::keyClick(g.view(), Qt::Key_7); // the first key opens the editor and goes into it
    ASSERT_TRUE(grid.editMode());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral(".5"));
    EXPECT_EQ(editor->text(), QStringLiteral("7,5")); // "." types the column's mark
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid.editMode());
    EXPECT_EQ(grid.cellText(1, 2), QStringLiteral("7,50"));
    EXPECT_TRUE(grid.changeMade());
    EXPECT_EQ(grid.activeCol(), 3);
    EXPECT_GE(keys.count(), 4); // every key, the editor's included

    // A handler that swallows Enter keeps the cursor where it is.
    QObject::connect(&grid, &SpreadGrid::keyDown, [](int *code, Qt::KeyboardModifiers) {
        if (*code == forms::KeyReturn)
            *code = 0;
    });
    QTest::keyClick(g.view(), Qt::Key_Return);
    EXPECT_EQ(grid.activeCol(), 3);
}

TEST(SpreadGrid, LeaveCellCanKeepTheCursor)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    grid.setActiveCell(1, 1);
    int left = 0;
    QObject::connect(&grid, &SpreadGrid::leaveCell, [&](int row, int, int newRow, int, bool *cancel) {
        ++left;
        *cancel = row == 1 && newRow == 2;
    });
    QTest::keyClick(g.view(), Qt::Key_Down);
    EXPECT_EQ(grid.activeRow(), 1);
    QTest::keyClick(g.view(), Qt::Key_Right);
    EXPECT_EQ(grid.activeCol(), 2);
    grid.setActiveCell(3, 1); // the code's own moves do not ask
    EXPECT_EQ(left, 2);
}

TEST(SpreadGrid, BlocksAreApartFromTheActiveCell)
{
    Grid g(4);
    SpreadGrid &grid = g.grid;
    EXPECT_FALSE(grid.isBlockSelected());
    grid.selectBlock(2, 0, 2, grid.maxCols());
    EXPECT_TRUE(grid.isBlockSelected());
    EXPECT_EQ(grid.block(), QRect(QPoint(1, 2), QPoint(3, 2)));
    EXPECT_EQ(grid.row(), 2);
    grid.clearBlock();
    EXPECT_FALSE(grid.isBlockSelected());

    // A click on a row header selects the row and makes it active; a click on a cell cancels.
    QHeaderView *rows = g.view()->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(5, rows->sectionViewportPosition(2) + rows->sectionSize(2) / 2));
    EXPECT_TRUE(grid.isBlockSelected());
    EXPECT_EQ(grid.block(), QRect(QPoint(1, 3), QPoint(3, 3)));
    EXPECT_EQ(grid.activeRow(), 3);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.cellRect(1, 1).center());
    EXPECT_FALSE(grid.isBlockSelected());
    EXPECT_EQ(grid.activeRow(), 1);
}

TEST(SpreadGrid, InsertAndDeleteKeepMaxRowsAndMoveCellAttributes)
{
    Grid g(4);
    SpreadGrid &grid = g.grid;
    for (int r = 1; r <= 4; ++r)
        grid.setCellText(r, 1, QStringLiteral("L%1").arg(r));
    grid.setRowHidden(3, true);
    grid.setCellBackColor(4, 1, Qt::red);

    grid.deleteRow(2);
    EXPECT_EQ(grid.maxRows(), 4);
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("L3"));
    EXPECT_TRUE(grid.rowHidden(2));
    EXPECT_EQ(grid.cellBackColor(3, 1), QColor(Qt::red));
    EXPECT_TRUE(grid.cellText(4, 1).isEmpty());

    grid.insertRow(1);
    EXPECT_EQ(grid.maxRows(), 4);
    EXPECT_TRUE(grid.cellText(1, 1).isEmpty());
    EXPECT_EQ(grid.cellText(2, 1), QStringLiteral("L1"));
    EXPECT_TRUE(grid.rowHidden(3));
    EXPECT_EQ(grid.cellText(4, 1), QStringLiteral("L4")); // the empty last row dropped off
}

TEST(SpreadGrid, EditModeAndDeleteKey)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    grid.setCellText(1, 1, QStringLiteral("abc"));
    grid.setActiveCell(1, 1);
    QSignalSpy modes(&grid, &SpreadGrid::editModeChanged);
    grid.setEditMode(true);
    EXPECT_TRUE(grid.editMode());
    grid.setEditMode(false);
    EXPECT_FALSE(grid.editMode());
    EXPECT_EQ(modes.count(), 2);
    QTest::keyClick(g.view(), Qt::Key_Delete);
    EXPECT_TRUE(grid.cellText(1, 1).isEmpty());
    EXPECT_TRUE(grid.changeMade());

    // Locked cells open no editor; permanent editing follows the cursor.
    grid.setCellLocked(2, 1, true);
    grid.setActiveCell(2, 1);
    grid.setEditMode(true);
    EXPECT_FALSE(grid.editMode());
    grid.setEditModePermanent(true);
    grid.setActiveCell(2, 2);
    EXPECT_TRUE(grid.editMode());
}

TEST(SpreadGrid, HeadersColumnsAndFonts)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    grid.setFontItalic(0, 2, true);
    EXPECT_TRUE(grid.fontItalic(0, 2));
    EXPECT_FALSE(grid.fontItalic(0, 1));
    grid.setFontItalic(1, 1, true);
    EXPECT_TRUE(grid.fontItalic(1, 1));
    grid.setColHidden(2, true);
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_EQ(grid.leftCol(), 1);
    grid.setColWidthTwips(1, 1500);
    EXPECT_NEAR(grid.colWidthTwips(1), 1500, 15);
    grid.setColumnComboItems(1, {QStringLiteral("un"), QStringLiteral("deux")});
    grid.setColumnCellType(1, CellType::ComboBox);
    EXPECT_TRUE(grid.typeCellText(1, 1, QStringLiteral("deux")));
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("deux"));
}

TEST(SpreadGrid, TabAtTheLastCellNeverWrapsToTheFirstRow)
{
    // A field after the grid, for Tab to go to.
    QWidget window;
    auto *grid = new SpreadGrid(&window);
    auto *after = new QLineEdit(&window);
    grid->setMaxCols(3);
    grid->setMaxRows(2);
    grid->setColHidden(3, true);
    grid->setGeometry(0, 0, 300, 200);
    after->setGeometry(0, 210, 100, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setCellText(1, 1, QStringLiteral("premier"));
    // From the cursor and from an open editor alike: Tab leaves the grid at its last visible cell.
    for (bool editing : {false, true}) {
        grid->setFocus();
        grid->setActiveCell(2, 2);
        if (editing) {
            QTest::keyClick(grid->view(), Qt::Key_7);
            ASSERT_TRUE(grid->editMode());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << editing;
        EXPECT_EQ(grid->activeRow(), 2) << editing;
        EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("premier")) << editing;
    }
    EXPECT_EQ(grid->cellText(2, 2), QStringLiteral("7"));
    // Elsewhere Tab moves on within the grid.
    grid->setFocus();
    grid->setActiveCell(1, 2);
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->activeCol(), 1);
}

TEST(SpreadGrid, ColumnsAreNoNarrowerThanTheirHeadingAndKeepTheUsersWidth)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    QHeaderView *header = g.view()->horizontalHeader();
    grid.setHeaderText(1, QStringLiteral("Quantité F5 : Débit prévu"));
    grid.setColWidthTwips(1, 300); // a width narrower than the heading
    EXPECT_GE(g.view()->columnWidth(0), header->sectionSizeHint(0));
    grid.setColWidthTwips(2, 3000);
    const int wide = g.view()->columnWidth(1);
    EXPECT_GT(wide, header->sectionSizeHint(1));
    // The user widens column 2 by its heading's edge; the code's widths then leave it alone.
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 0)), header->viewport()->mapToGlobal(from + QPoint(60, 0)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
    ASSERT_TRUE(grid.colSizedByUser(2));
    const int widened = g.view()->columnWidth(1);
    EXPECT_GT(widened, wide);
    grid.setColWidthTwips(2, 3000);
    EXPECT_EQ(g.view()->columnWidth(1), widened);
    EXPECT_FALSE(grid.colSizedByUser(1));
}

// The grid keeps the size of each heading between measures: what it gives must stay what the
// style measures for the heading as it stands (text, font of the heading or of the grid, style
// sheet), after any change of them.
TEST(SpreadGrid, KeptHeadingSizesFollowTheTextFontAndStyleSheet)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    QHeaderView *header = g.view()->horizontalHeader();
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(g.view()->model());
    const QString longText = QStringLiteral("Quantité F5 : Débit prévu par poste");
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"as made", [] {}},
        {"longer text", [&] { grid.setHeaderText(1, longText); }},
        {"same text elsewhere", [&] { grid.setHeaderText(2, longText); }},
        {"italic heading", [&] { grid.setFontItalic(0, 2, true); }},
        {"larger font",
         [&] {
             QFont font = header->font();
             font.setPointSize(font.pointSize() + 6);
             header->setFont(font);
             plain.setFont(font);
         }},
        {"style sheet",
         [&] {
             const QString sheet = QStringLiteral("QHeaderView::section { padding: 0 30px; }");
             header->setStyleSheet(sheet);
             plain.setStyleSheet(sheet);
         }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        for (int section = 0; section < 3; ++section) {
            EXPECT_EQ(header->sectionSizeHint(section), plain.sectionSizeHint(section)) << section;
            // Measured again (from what was kept), the same.
            EXPECT_EQ(header->sectionSizeHint(section), plain.sectionSizeHint(section)) << section;
        }
    }
    // Another grid, its headings of both kinds found among the sizes the first one kept (its
    // columns' long text, its rows' numbers), or measured for another font.
    Grid other(12);
    other.grid.setHeaderText(1, longText);
    for (const int larger : {0, 6}) {
        SCOPED_TRACE(larger);
        for (QHeaderView *heading : {other.view()->horizontalHeader(), other.view()->verticalHeader()}) {
            QFont font = heading->font();
            font.setPointSize(font.pointSize() + larger);
            heading->setFont(font);
            QHeaderView alone(heading->orientation());
            alone.setModel(other.view()->model());
            alone.setFont(font);
            for (int section = 0; section < heading->count(); ++section)
                EXPECT_EQ(heading->sectionSizeHint(section), alone.sectionSizeHint(section)) << section;
        }
    }
}

TEST(SpreadGrid, NumberCellsRefuseWhatTheyCannotHoldTypedOrSetByCode)
{
    // Quantity (3 decimals), unit price (2 decimals) with the ranges of a line grid, and a whole
    // number of 0 to 100; each cell holds 7 before the text is tried.
    SpreadGrid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setColumnCellType(1, CellType::Float);
    grid.setColumnNumber(1, 3, -99999999, 99999999);
    grid.setColumnCellType(2, CellType::Float);
    grid.setColumnNumber(2, 2, -99999999.99, 99999999.99);
    grid.setColumnCellType(3, CellType::Integer);
    grid.setColumnNumber(3, 0, 0, 100);
    for (int col = 1; col <= 3; ++col)
        grid.setColumnDecimalChar(col, QLatin1Char('.'));
    grid.resize(400, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QString refusal = QStringLiteral("Valeur numérique incorrecte.");
    struct Case {
        int col;
        const char *text;
        const char *held; // nullptr: refused, the cell keeps 7
    };
    const Case cases[] = {
        {1, "1e15", nullptr},         {2, "1e15", nullptr},        {1, "99999999999", nullptr},
        {2, "99999999999", nullptr},  {1, "12abc", nullptr},       {2, "12abc", nullptr},
        {3, "12abc", nullptr},        {3, "101", nullptr},         {3, "-1", nullptr},
        {2, "1e400", nullptr},        {2, "-100000000", nullptr},  {1, "99999999", "99999999.000"},
        {2, "-99999999.99", "-99999999.99"}, {2, "12.5", "12.50"}, {3, "100", "100"},
        {1, "", ""},
        // Rounded to the column's decimals on the decimal value typed.
        {2, "1.005", "1.01"},         {1, "2.0005", "2.001"},     {2, "-1.005", "-1.01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
        const QString text = QString::fromUtf8(c.text);
        // Set by code.
        grid.setCellValue(1, c.col, 7);
        const QString before = grid.cellText(1, c.col);
        forms::testing::reset();
        grid.setCellText(1, c.col, text);
        EXPECT_EQ(grid.cellText(1, c.col), c.held ? QString::fromUtf8(c.held) : before);
        EXPECT_EQ(forms::testing::shownMessages(), c.held ? QStringList() : QStringList{refusal});

        // Typed: the editor opened by F2, the text typed, Enter.
        grid.setCellValue(1, c.col, 7);
        grid.setActiveCell(1, c.col);
        forms::testing::reset();
        QTest::keyClick(grid.view(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(forms::testing::shownMessages(), c.held ? QStringList() : QStringList{refusal});
        if (!c.held) {
            // Refused: the editor stays on the text; Escape gives the old value back.
            EXPECT_TRUE(grid.editMode());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        EXPECT_FALSE(grid.editMode());
        EXPECT_EQ(grid.cellText(1, c.col), c.held ? QString::fromUtf8(c.held) : before);
    }
    // Values set by code out of the range or no number are refused the same way.
    const std::pair<int, double> values[] = {{1, 1e15}, {2, -1e11}, {3, 101}, {2, HUGE_VAL}, {2, std::nan("")}};
    for (const auto &[col, value] : values) {
        grid.setCellValue(2, col, 7);
        const QString before = grid.cellText(2, col);
        forms::testing::reset();
        grid.setCellValue(2, col, value);
        EXPECT_EQ(grid.cellText(2, col), before) << col << " " << value;
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{refusal}) << col << " " << value;
    }
}

TEST(SpreadGrid, TextCellsDropControlCharactersButTabAndLineBreaks)
{
    Grid g;
    SpreadGrid &grid = g.grid;
    struct Case {
        QString text, held;
    };
    const Case cases[] = {
        {QStringLiteral("Vis") + QChar(0) + QStringLiteral("M8"), QStringLiteral("VisM8")},
        {QString::fromUtf8("a\x01\x08\x0b\x0c\x1b\x1f\x7f" "b"), QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x85) + QChar(0x9f) + QStringLiteral("é"), QString::fromUtf8("aé")},
        {QStringLiteral("a\tb\r\nc\nd"), QStringLiteral("a\tb\r\nc\nd")},
        {QString(QChar(0)), QString()},
    };
    for (const Case &c : cases) {
        grid.setCellText(1, 1, c.text);
        EXPECT_EQ(grid.cellText(1, 1), c.held);
        grid.setCellValue(2, 1, c.text);
        EXPECT_EQ(grid.cellText(2, 1), c.held);
        EXPECT_TRUE(grid.typeCellText(3, 1, c.text));
        EXPECT_EQ(grid.cellText(3, 1), c.held);
    }
    // Typed into the cell's editor.
    grid.setActiveCell(1, 1);
    QTest::keyClick(g.view(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    editor->insert(QString(QChar(0)) + QStringLiteral("c")); // as a paste or an input method gives it
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("abc"));
}

TEST(SpreadGrid, NumbersSetByCodeHoldTheirDecimalValueRounded)
{
    // A column of 2 decimals and one of 0: each value set by code holds the double nearest its
    // decimal text rounded half away from zero, whether or not it has more decimals than the
    // column (binary noise included) and whatever its size.
    SpreadGrid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(1);
    grid.setColumnCellType(1, CellType::Float);
    grid.setColumnNumber(1, 2, -1e15, 1e15);
    grid.setColumnCellType(2, CellType::Float);
    grid.setColumnNumber(2, 0, -1e15, 1e15);
    grid.setColumnDecimalChar(1, QLatin1Char('.'));
    grid.setColumnDecimalChar(2, QLatin1Char('.'));
    struct Case {
        int col;
        double value;
        double held;
        const char *text;
    };
    const Case cases[] = {
        {1, 0.1 + 0.2, 0.3, "0.30"},
        {1, 1.005, 1.01, "1.01"},
        {1, -1.005, -1.01, "-1.01"},
        {1, 2.675, 2.68, "2.68"},
        {1, 12.34, 12.34, "12.34"},
        {1, 12.0, 12.0, "12.00"},
        {1, -0.0, 0.0, "0.00"},
        {1, 0.004999, 0.0, "0.00"},
        {1, 99999999.99, 99999999.99, "99999999.99"},
        {1, 123456789012.345, 123456789012.35, "123456789012.35"},
        {2, 2.5, 3.0, "3"},
        {2, -2.5, -3.0, "-3"},
        {2, 1e14 + 0.5, 1e14 + 1, "100000000000001"},
        {2, 7.0, 7.0, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        grid.setCellValue(1, c.col, c.value);
        EXPECT_EQ(grid.cellValue(1, c.col).toDouble(), c.held);
        EXPECT_FALSE(std::signbit(grid.cellValue(1, c.col).toDouble()) && c.held == 0);
        EXPECT_EQ(grid.cellText(1, c.col), QString::fromUtf8(c.text));
    }
}
