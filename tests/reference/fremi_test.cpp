// The discount editor driven offscreen on a demo family: categories checked in TCAT and picked in
// their list, the labels of the lines, the rate limits, the line gestures, a duplicate pair, a
// read-only profile and the menu item.
#include "appli.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "reference/fremi.h"
#include "reference/referenceservices.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

using core::ctx;
using forms::BoundGrid;
using reference::FREMI;

namespace {

struct Editor {
    AppliFamily fam;
    std::unique_ptr<FREMI> w;

    Editor() { forms::testing::reset(); }
    ~Editor()
    {
        w.reset();
        forms::testing::reset();
    }
    void open()
    {
        w = std::make_unique<FREMI>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the editor did not come up";
    }
    void reopen()
    {
        w.reset();
        open();
    }
    bool type(int row, int col, const QString &text)
    {
        BoundGrid *g = w->DBG_REMI;
        g->setFocus();
        g->setActiveCell(row, col);
        g->setEditMode(false);
        return g->typeCellText(row, col, text);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        BoundGrid *g = w->DBG_REMI;
        if (g->editMode())
            g->setEditMode(false);
        QTest::keyClick(g->view(), Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    }
    // A new line at the end (Enter in the last column of the last line).
    int newLine()
    {
        BoundGrid *g = w->DBG_REMI;
        g->setFocus();
        g->setActiveCell(g->maxRows(), FREMI::kLibelle);
        key(Qt::Key_Return);
        return g->maxRows();
    }
    int rows() { return fam.count("SELECT COUNT(*) FROM TREMI"); }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
};

} // namespace

TEST(DiscountEditor, LinesShowTheirCategoryLabels)
{
    Editor e;
    e.open();
    FREMI &w = *e.w;
    BoundGrid *g = w.DBG_REMI;
    EXPECT_TRUE(
        w.windowTitle().startsWith("Remises par categ. clients / Classes de remises                 "));
    EXPECT_EQ(g->headerText(3), "% prix 1");
    EXPECT_TRUE(g->colHidden(5));
    // The demo's rates, with their labels; a category TCAT lost leaves its label empty.
    e.fam.run("DELETE FROM TCAT WHERE TCAT_CODE = 'TRA'");
    e.reopen();
    g = e.w->DBG_REMI;
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->cellText(1, 1), "GAR");
    EXPECT_EQ(g->cellText(1, FREMI::kLibelle), "Garages");
    EXPECT_EQ(g->cellText(2, FREMI::kLibelle), "Garages");
    EXPECT_EQ(g->cellText(3, 1), "TRA");
    EXPECT_TRUE(g->cellText(3, FREMI::kLibelle).isEmpty());
    EXPECT_TRUE(g->cellLocked(1, FREMI::kLibelle));
    EXPECT_TRUE(e.messages().isEmpty());
}

TEST(DiscountEditor, CategoryRefusedThenPicked)
{
    Editor e;
    e.open();
    FREMI &w = *e.w;
    BoundGrid *g = w.DBG_REMI;
    const int row = e.newLine();
    ASSERT_EQ(row, 4);
    // A known code shows its label at once.
    ASSERT_TRUE(e.type(row, 1, "TRA"));
    EXPECT_EQ(g->cellText(row, FREMI::kLibelle), "Transporteurs");
    // An unknown one is emptied and the list opens to pick one.
    ASSERT_TRUE(e.type(row, 1, "XX"));
    EXPECT_TRUE(g->cellText(row, 1).isEmpty());
    EXPECT_TRUE(w.listeVisible());
    EXPECT_EQ(g->activeRow(), row);
    EXPECT_EQ(g->activeCol(), 1);
    w.DBG_CATEG->setActiveCell(1, 1);
    ASSERT_EQ(w.DBD_CATEG->value("TCAT_CODE").toString(), "GAR");
    w.DBG_CATEG_DblClick();
    EXPECT_FALSE(w.listeVisible());
    EXPECT_EQ(g->cellText(row, 1), "GAR");
    EXPECT_EQ(g->cellText(row, FREMI::kLibelle), "Garages");
    // F4 in the category column opens the list again; Escape closes it.
    g->setActiveCell(row, 1);
    e.key(Qt::Key_F4);
    EXPECT_TRUE(w.listeVisible());
    QTest::keyClick(w.DBG_CATEG->view(), Qt::Key_Escape);
    EXPECT_FALSE(w.listeVisible());
    EXPECT_TRUE(w.isVisible());

    ASSERT_TRUE(e.type(row, 2, "C"));
    ASSERT_TRUE(e.type(row, 3, "100"));
    ASSERT_TRUE(e.type(row, 4, "2.5"));
    g->setActiveCell(row, 1);
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.fam.count("SELECT COUNT(*) FROM TREMI WHERE TREMI_CATEG = 'GAR' AND TREMI_CLREM = 'C' "
                          "AND TREMI_PC1 = 100 AND TREMI_PC2 = 2.5"),
              1);
    EXPECT_TRUE(e.messages().isEmpty());
}

TEST(DiscountEditor, LineGesturesAndADuplicatePair)
{
    Editor e;
    e.open();
    FREMI &w = *e.w;
    BoundGrid *g = w.DBG_REMI;
    // Enter elsewhere than the last column adds no line.
    g->setActiveCell(3, 2);
    e.key(Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), 3);
    // A second row for a pair refused by the table's key, reported in one message (the record
    // layer's), never by a bare number.
    const int row = e.newLine();
    ASSERT_TRUE(e.type(row, 1, "GAR"));
    ASSERT_TRUE(e.type(row, 2, "A"));
    ASSERT_TRUE(e.type(row, 3, "1"));
    g->setActiveCell(row, 1);
    e.key(Qt::Key_Up);
    const QStringList shown = e.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown.at(0), QString::number(int(BoundGrid::Refusal::Addition)));
    EXPECT_EQ(e.rows(), 3);
    ASSERT_TRUE(e.type(row, 2, "D"));
    g->setActiveCell(row, 1);
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.rows(), 4);

    // Deleting a block of lines deletes their rows; deleting every line leaves one empty line.
    g->selectBlock(1, 0, 2, g->maxCols());
    e.key(Qt::Key_Delete);
    EXPECT_EQ(e.rows(), 2);
    EXPECT_EQ(g->activeRow(), g->maxRows());
    g->selectBlock(1, 0, g->maxRows(), g->maxCols());
    e.key(Qt::Key_Delete);
    EXPECT_EQ(e.rows(), 0);
    EXPECT_EQ(g->maxRows(), 1);
    EXPECT_FALSE(g->rowHasData(1));
}

TEST(DiscountEditor, TabAtTheEndARateBeyondItsBoundsAndALineWithoutCategory)
{
    const QString sansCategorie = "Categ. Cli. : la catégorie client est obligatoire.";
    const QString taux1 = "% prix 1 : le taux doit être compris entre 0 et 100.";
    const QString taux2 = "% prix 2 : le taux doit être compris entre 0 et 100.";
    const struct Cas {
        const char *nom;
        const char *categ, *classe, *pc1, *pc2;
        int derniereCol;       // the cell left by Tab
        QStringList messages;  // what is said
        int colActive;         // where the cursor then stands (0: on a new line)
        bool ecrite;           // the line reached TREMI
    } cas[] = {
        {"a whole line, Tab at its last cell", "TRA", "Z", "10", "20", FREMI::kLibelle, {}, 0, true},
        {"a rate of 150", "TRA", "Z", "150", "", FREMI::kTaux1, {taux1}, FREMI::kTaux1, false},
        {"a second rate of 150", "TRA", "Z", "10", "150", FREMI::kTaux2, {taux2}, FREMI::kTaux2, false},
        {"a line without category", "", "Z", "10", "20", FREMI::kLibelle, {sansCategorie}, FREMI::kCategorie,
         false},
    };
    for (const Cas &c : cas) {
        Editor e;
        e.open();
        FREMI &w = *e.w;
        BoundGrid *g = w.DBG_REMI;
        const int avant = e.rows();
        const QString premiere = g->cellText(1, FREMI::kCategorie);
        const int row = e.newLine();
        if (*c.categ) {
            ASSERT_TRUE(e.type(row, FREMI::kCategorie, c.categ)) << c.nom;
        }
        ASSERT_TRUE(e.type(row, FREMI::kClasse, c.classe)) << c.nom;
        ASSERT_TRUE(e.type(row, FREMI::kTaux1, c.pc1)) << c.nom;
        if (*c.pc2) {
            ASSERT_TRUE(e.type(row, FREMI::kTaux2, c.pc2)) << c.nom;
        }
        g->setActiveCell(row, c.derniereCol);
        e.key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(e.messages(), c.messages) << c.nom;
        // Tab never goes back to the first line.
        EXPECT_EQ(g->cellText(1, FREMI::kCategorie), premiere) << c.nom;
        EXPECT_NE(g->activeRow(), 1) << c.nom;
        if (c.colActive == 0) {
            EXPECT_EQ(g->maxRows(), row + 1) << c.nom;
            EXPECT_EQ(g->activeRow(), row + 1) << c.nom;
        } else {
            EXPECT_EQ(g->activeRow(), row) << c.nom;
            EXPECT_EQ(g->activeCol(), c.colActive) << c.nom;
        }
        EXPECT_EQ(e.rows(), avant + (c.ecrite ? 1 : 0)) << c.nom;
        if (c.ecrite)
            continue;
        // Closing (Fermer, Escape or the title bar) keeps the line as typed and says why.
        w.Cmd_Quitter_Click();
        EXPECT_TRUE(w.isVisible()) << c.nom;
        EXPECT_EQ(e.messages(), c.messages) << c.nom;
        QTest::keyClick(g->view(), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << c.nom;
        EXPECT_EQ(e.messages(), c.messages) << c.nom;
        EXPECT_FALSE(w.windowHandle()->close()) << c.nom;
        EXPECT_TRUE(w.isVisible()) << c.nom;
        EXPECT_EQ(e.messages(), c.messages) << c.nom;
        EXPECT_EQ(g->cellText(row, FREMI::kClasse), c.classe) << c.nom;
        EXPECT_EQ(e.rows(), avant) << c.nom;
    }
}

TEST(DiscountEditor, ReadOnlyProfileWritesNothing)
{
    Editor e;
    core::MENUVSKR band;
    band.menuItem("M_TABREMI")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    e.open();
    FREMI &w = *e.w;
    BoundGrid *g = w.DBG_REMI;
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    EXPECT_FALSE(e.type(1, 3, "50"));
    g->selectBlock(1, 0, 1, g->maxCols());
    e.key(Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_FALSE(g->addRow());
    g->setCellText(1, 3, "50"); // even a change made by code
    g->markCellChanged(1, 3);
    w.DBG_CATEG_DblClick();
    w.Cmd_Quitter->click();
    EXPECT_EQ(e.rows(), 3);
    EXPECT_EQ(e.fam.count("SELECT COUNT(*) FROM TREMI WHERE TREMI_PC1 = 50"), 0);
}

TEST(DiscountEditor, MenuItemOpensTheEditorModally)
{
    Editor e;
    reference::installReferenceServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_TABREMI"));
    bool seen = false;
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&seen, timer] {
        if (auto *w = qobject_cast<FREMI *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            seen = w->DBG_REMI->maxRows() == 3;
            w->Cmd_Quitter->click();
        }
    });
    timer->start();
    core::services().menuActions.value("M_TABREMI")();
    EXPECT_TRUE(seen);
    core::services().menuActions.clear();
}
