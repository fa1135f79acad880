// The row helpers of the edit grids, with their confirmations.
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "ui/gridrows.h"
#include "uitest.h"

#include <QApplication>
#include <QTest>

using namespace ui;

namespace {
const QString kConfirm = QStringLiteral("Confirmez-vous la suppression?");
} // namespace

class GridRows : public UiTest
{
protected:
    // A shown grid of `rows` rows "L1".."Ln" in column 1, 3 columns.
    void make(int rows)
    {
        grid = std::make_unique<forms::SpreadGrid>();
        grid->setMaxCols(3);
        grid->setMaxRows(rows);
        for (int r = 1; r <= rows; ++r)
            grid->setCellText(r, 1, QStringLiteral("L%1").arg(r));
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    QStringList column1() const
    {
        QStringList texts;
        for (int r = 1; r <= grid->maxRows(); ++r)
            texts.append(grid->rowHidden(r) ? QStringLiteral("(%1)").arg(grid->cellText(r, 1))
                                            : grid->cellText(r, 1));
        return texts;
    }
    std::unique_ptr<forms::SpreadGrid> grid;
};

TEST_F(GridRows, NewLineFromTheLastRowShown)
{
    struct Case {
        const char *what;
        int activeRow, activeCol, key, lastCol;
        bool emptyFirstCell, hiddenAfter;
        bool added;
    };
    const Case cases[] = {
        {"down on the last row", 3, 2, forms::KeyDown, 0, false, false, true},
        {"down on an empty last row", 3, 2, forms::KeyDown, 0, true, false, false},
        {"down above the last row", 2, 2, forms::KeyDown, 0, false, false, false},
        {"enter in the last column", 3, 3, forms::KeyReturn, 0, false, false, true},
        {"enter in another column", 3, 2, forms::KeyReturn, 0, false, false, false},
        {"enter in the column given", 3, 2, forms::KeyReturn, 2, false, false, true},
        {"hidden rows after it do not count", 3, 3, forms::KeyReturn, 0, false, true, true},
    };
    for (const Case &c : cases) {
        make(3);
        if (c.hiddenAfter) {
            grid->setMaxRows(5);
            grid->setRowHidden(4, true);
            grid->setRowHidden(5, true);
        }
        if (c.emptyFirstCell)
            grid->clearCell(3, 1);
        grid->setActiveCell(c.activeRow, c.activeCol);
        const int rows = grid->maxRows();
        int key = c.key;
        Grille_Nouvelle_Ligne(grid.get(), key, c.lastCol);
        EXPECT_EQ(grid->maxRows(), c.added ? rows + 1 : rows) << c.what;
        EXPECT_EQ(key, c.added ? 0 : c.key) << c.what;
        if (c.added) {
            EXPECT_EQ(grid->activeRow(), grid->maxRows()) << c.what;
            EXPECT_EQ(grid->activeCol(), 1) << c.what;
        }
    }
}

TEST_F(GridRows, AnEmptyRowIsDropped)
{
    struct Case {
        const char *what;
        int rows, active;
        bool autoSave;
        int hiddenFrom; // rows from there on are hidden; 0 for none
        QStringList after;
    };
    const Case cases[] = {
        {"a row within the list", 3, 2, true, 0, {"L1", "L3"}},
        {"within, the grid not writing its rows", 3, 2, false, 0, {"L1", "L3", ""}},
        {"the last row", 3, 3, true, 0, {"L1", "L2"}},
        {"the last row shown, deleted lines after it", 4, 2, true, 3, {"L1", "(L3)", "(L4)"}},
    };
    for (const Case &c : cases) {
        make(c.rows);
        grid->setDAutoSave(c.autoSave);
        for (int r = c.hiddenFrom; c.hiddenFrom > 0 && r <= c.rows; ++r)
            grid->setRowHidden(r, true);
        grid->clearCell(c.active, 1);
        grid->setActiveCell(c.active, 2);
        Grille_Suppr_Ligne_Vide(grid.get());
        EXPECT_EQ(column1(), c.after) << c.what;
    }
    // A filled key cell stays; another key column can be named.
    make(2);
    grid->setActiveCell(2, 1);
    Grille_Suppr_Ligne_Vide(grid.get());
    EXPECT_EQ(grid->maxRows(), 2);
    Grille_Suppr_Ligne_Vide(grid.get(), 3);
    EXPECT_EQ(column1(), QStringList({QStringLiteral("L1")}));
}

TEST_F(GridRows, InsertAndSelectRows)
{
    make(3);
    grid->setActiveCell(2, 2);
    Grille_Inserer_Ligne(grid.get()); // no block: nothing
    EXPECT_EQ(grid->maxRows(), 3);
    Grille_Select_Ligne(grid.get(), 2, 0);
    EXPECT_TRUE(grid->isBlockSelected());
    EXPECT_EQ(grid->block(), QRect(QPoint(1, 2), QPoint(3, 2)));
    EXPECT_TRUE(grid->editModePermanent());
    Grille_Inserer_Ligne(grid.get());
    EXPECT_EQ(column1(), QStringList({"L1", "", "L2", "L3"}));
    EXPECT_FALSE(grid->isBlockSelected());
    Grille_Select_Ligne(grid.get(), 1, 0);
    Grille_Select_Ligne(grid.get(), 1, 2);
    EXPECT_FALSE(grid->isBlockSelected());
}

TEST_F(GridRows, DeletingAskedRowsAndWhereTheCursorGoes)
{
    struct Case {
        const char *what;
        int rows, active;
        QMessageBox::StandardButton answer;
        bool lockFirst;
        QStringList after;
        int activeRow, activeCol;
        bool deleted;
    };
    const Case cases[] = {
        {"a middle row", 3, 2, QMessageBox::Yes, false, {"L1", "L3"}, 2, 1, true},
        {"the last row: to the row above", 3, 3, QMessageBox::Yes, false, {"L1", "L2"}, 2, 1, true},
        {"the only row: a new empty one", 1, 1, QMessageBox::Yes, false, {""}, 1, 1, true},
        {"No keeps the rows", 3, 2, QMessageBox::No, true, {"L1", "L2", "L3"}, 2, 2, false},
    };
    for (const Case &c : cases) {
        make(c.rows);
        if (c.lockFirst)
            grid->setColumnLocked(1, true);
        grid->setActiveCell(c.active, 3);
        Grille_Select_Ligne(grid.get(), c.active, 0);
        forms::testing::reset();
        forms::testing::queueAnswer(c.answer);
        EXPECT_EQ(Grille_Suppr_Lignes(grid.get()), c.deleted) << c.what;
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{kConfirm}) << c.what;
        EXPECT_EQ(column1(), c.after) << c.what;
        EXPECT_EQ(grid->activeRow(), c.activeRow) << c.what;
        EXPECT_EQ(grid->activeCol(), c.activeCol) << c.what;
        EXPECT_FALSE(grid->isBlockSelected()) << c.what;
        EXPECT_EQ(grid->changeMade(), c.deleted) << c.what;
        EXPECT_TRUE(grid->editModePermanent()) << c.what;
    }
    // Without a block nothing is asked.
    make(2);
    forms::testing::reset();
    EXPECT_FALSE(Grille_Suppr_Lignes(grid.get()));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST_F(GridRows, DetailGridsAskEvenWithoutABlock)
{
    make(3);
    grid->setActiveCell(2, 2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(Suppr_Lignes_Grille(grid.get()));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{kConfirm});
    EXPECT_EQ(column1(), QStringList({"L1", "L3", ""})); // MaxRows unchanged
    EXPECT_TRUE(grid->changeMade());
}

TEST_F(GridRows, MarquerColonneItalicisesOneHeader)
{
    make(2);
    grid->setActiveCell(1, 3);
    Marquer_Colonne(grid.get());
    EXPECT_TRUE(grid->fontItalic(0, 3));
    grid->setActiveCell(1, 1);
    Marquer_Colonne(grid.get());
    EXPECT_TRUE(grid->fontItalic(0, 1));
    EXPECT_FALSE(grid->fontItalic(0, 3));

    forms::DataGrid empty; // no column: nothing to mark
    Marquer_Colonne(&empty);
    EXPECT_FALSE(empty.fontItalic(0, 1));
}
