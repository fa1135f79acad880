// The batch choice dialog under the offscreen platform: the cell check, the sum check of
// "&Appliquer" and F10, every way of giving up; then an exit that shows it for real.
#include "stockfixture.h"

#include "core/context.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "stock/fchxlots.h"
#include "stock/mvtlots.h"
#include "stock/sortie.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using core::ctx;

namespace {

constexpr int ColQteLot = 5, ColQteSortir = 6;

class FCHXLOTSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        forms::testing::reset();
    }
    void TearDown() override
    {
        fenetre.reset();
        forms::testing::reset();
        core::setContext(std::make_unique<core::Context>());
    }
    // The dialog over entries holding `detenus`, for an exit of `total`.
    void ouvrir(const QList<double> &detenus, double total)
    {
        core::Context &c = ctx();
        c.Sortie_CodArt = "ART";
        c.Sortie_Site = "ATL";
        c.Sortie_Qte = total;
        c.Stock_NBRDEC = 3;
        for (int i = 1; i <= detenus.size(); ++i) {
            c.Lots_Num[i] = qint16(i);
            c.Lots_Qte[i] = detenus.at(i - 1);
            c.Lots_Site[i] = "ATL";
            c.Lots_Date[i] = i == 1 ? QVariant(QDate(2024, 3, 2)) : QVariant();
        }
        c.Lots_Num[detenus.size() + 1] = -1;
        // Left by an earlier exit after the end mark.
        c.Lots_Num[detenus.size() + 2] = 5;
        c.Lots_Qte[detenus.size() + 2] = 99;
        fenetre = std::make_unique<stock::FCHXLOTS>();
        fenetre->Form_Load();
        fenetre->show();
        QApplication::setActiveWindow(fenetre.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    }
    forms::SpreadGrid &grille() { return *fenetre->DBG_ChoixLot; }
    QList<double> quantites(int n)
    {
        QList<double> r;
        for (int i = 1; i <= n; ++i)
            r.append(ctx().Lots_Qte.at(i));
        return r;
    }

    std::unique_ptr<stock::FCHXLOTS> fenetre;
};

TEST_F(FCHXLOTSTest, ShowsTheRequestAndTheEntries)
{
    ouvrir({6, 8}, 10);
    EXPECT_EQ(fenetre->windowTitle(), "Choix des lots");
    EXPECT_EQ(fenetre->CTX_Codart->text(), "ART");
    EXPECT_EQ(fenetre->CTX_Site->text(), "ATL");
    EXPECT_EQ(fenetre->CTX_QteOut->text(), "10");
    for (forms::TextBox *box : {fenetre->CTX_Codart, fenetre->CTX_Site, fenetre->CTX_QteOut})
        EXPECT_TRUE(box->isReadOnly());
    forms::SpreadGrid &g = grille();
    EXPECT_EQ(g.maxRows(), 100);
    EXPECT_EQ(g.maxCols(), 9);
    EXPECT_EQ(g.headerText(ColQteSortir), "Qté à sortir");
    EXPECT_EQ(g.columnDecimals(ColQteLot), 3);
    EXPECT_DOUBLE_EQ(g.cellValue(2, ColQteLot).toDouble(), 8);
    EXPECT_DOUBLE_EQ(g.cellValue(1, ColQteSortir).toDouble(), 0);
    EXPECT_EQ(g.cellValue(1, 9).toDate(), QDate(2024, 3, 2));
    EXPECT_TRUE(g.cellText(2, 9).isEmpty());
    EXPECT_TRUE(g.cellText(3, 4).isEmpty()) << "nothing shown after the end mark";
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(g.activeCol(), ColQteSortir);

    // Only the quantities to take of the entries take input.
    EXPECT_FALSE(g.typeCellText(1, ColQteLot, "3"));
    EXPECT_FALSE(g.typeCellText(1, 1, "DEP"));
    EXPECT_FALSE(g.typeCellText(3, ColQteSortir, "1"));
    EXPECT_TRUE(g.typeCellText(2, ColQteSortir, "1"));
}

TEST_F(FCHXLOTSTest, TheCellCheckAndTheSumCheck)
{
    struct Saisie {
        int row;
        const char *text;
        bool refusee = false;
    };
    const QString Somme = "La somme des qtés saisies ne correspond pas à la qté globale de la sortie.";
    const struct {
        const char *name;
        QList<double> detenus;
        double total;
        QList<Saisie> saisies;
        bool appliquee;
        QList<double> attendu; // Lots_Qte of the entries afterwards
        bool parF10 = false;
    } cases[] = {
        {"over an entry's quantity, then within",
         {6, 8},
         10,
         {{1, "7", true}, {1, "6"}, {2, "4"}},
         true,
         {6, 4}},
        {"over the total whatever the entry holds", {20, 8}, 10, {{1, "12", true}}, false, {20, 8}},
        {"entries at 0 and -2 take the whole total", {0, -2}, 10, {{2, "10"}}, true, {0, 10}, true},
        {"entries at 0 and -2, the sum over the total", {0, -2}, 10, {{1, "10"}, {2, "10"}}, false, {0, -2}},
        {"three decimals summing to the total",
         {5, 5, 5},
         10,
         {{1, "3.333"}, {2, "3.333"}, {3, "3.334"}},
         true,
         {3.333, 3.333, 3.334}},
        {"three decimals short of the total",
         {5, 5, 5},
         10,
         {{1, "3.333"}, {2, "3.333"}, {3, "3.333"}},
         false,
         {5, 5, 5}},
        {"a negative row with larger ones",
         {8, 8, 8},
         10,
         {{1, "-2"}, {2, "6"}, {3, "6"}},
         true,
         {-2, 6, 6},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forms::testing::reset();
        ouvrir(c.detenus, c.total);
        forms::SpreadGrid &g = grille();
        for (const Saisie &s : c.saisies) {
            SCOPED_TRACE(s.text);
            g.setActiveCell(s.row, ColQteSortir);
            const int bips = forms::beepCount();
            ASSERT_TRUE(g.typeCellText(s.row, ColQteSortir, QString::fromLatin1(s.text)));
            EXPECT_EQ(forms::beepCount() - bips, s.refusee ? 3 : 0);
            if (!s.refusee)
                continue;
            EXPECT_DOUBLE_EQ(g.cellValue(s.row, ColQteSortir).toDouble(), 0);
            // The cursor stays in the cell once, then moves again.
            const int col = s.row == 1 ? 7 : 5;
            QTest::keyClick(g.view(), s.row == 1 ? Qt::Key_Right : Qt::Key_Left);
            EXPECT_EQ(g.activeCol(), ColQteSortir);
            QTest::keyClick(g.view(), s.row == 1 ? Qt::Key_Right : Qt::Key_Left);
            EXPECT_EQ(g.activeCol(), col);
        }
        if (c.parF10)
            QTest::keyClick(g.view(), Qt::Key_F10);
        else
            fenetre->Cmd_Terminer->click();
        EXPECT_EQ(fenetre->isVisible(), !c.appliquee);
        EXPECT_EQ(fenetre->result(), c.appliquee ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(forms::testing::shownMessages(), c.appliquee ? QStringList() : QStringList{Somme});
        EXPECT_EQ(quantites(int(c.detenus.size())), c.attendu);
        if (c.appliquee) {
            EXPECT_DOUBLE_EQ(ctx().Lots_Qte.at(int(c.detenus.size()) + 2), 0)
                << "slots after the entries hold 0";
        }
        fenetre.reset();
    }
}

TEST_F(FCHXLOTSTest, EveryWayOfGivingUpSetsEveryQuantityTo0)
{
    const struct {
        const char *name;
        std::function<void(stock::FCHXLOTS &)> abandon;
    } cases[] = {
        {"Aba&ndon", [](stock::FCHXLOTS &f) { f.Cmd_Annuler->click(); }},
        {"Escape in the grid",
         [](stock::FCHXLOTS &f) { QTest::keyClick(f.DBG_ChoixLot->view(), Qt::Key_Escape); }},
        {"Escape while typing",
         [](stock::FCHXLOTS &f) {
             QTest::keyClick(f.DBG_ChoixLot->view(), Qt::Key_4);
             ASSERT_TRUE(f.DBG_ChoixLot->editMode());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"the close box", [](stock::FCHXLOTS &f) { f.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ouvrir({6, 8}, 10);
        ASSERT_TRUE(grille().typeCellText(1, ColQteSortir, "6"));
        c.abandon(*fenetre);
        EXPECT_FALSE(fenetre->isVisible());
        EXPECT_EQ(fenetre->result(), QDialog::Rejected);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(ctx().Lots_Qte.at(i), 0) << i;
        fenetre.reset();
    }
}

// An exit that needs the user's split shows the dialog before any transaction.
class ChoixLotsEcran : public StockTest
{
};

TEST_P(ChoixLotsEcran, AnExitShowsTheDialogOutsideAnyTransaction)
{
    insert({"ART", 14, 0, 10, 15, false, 0, true});
    parametres(true, true, true);
    lot("ART", 1, 6);
    lot("ART", 2, 8);
    emplacement("ART", "ATL", "A", "1", 1, 6);
    emplacement("ART", "ATL", "B", "2", 2, 8);
    ouvrir();
    const QStringList avant = etat();

    // Given up with Escape: nothing written.
    bool vu = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<stock::FCHXLOTS *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        vu = true;
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
        QTest::keyClick(f->DBG_ChoixLot->view(), Qt::Key_Escape);
    });
    demande("ART", 10, "A0101", "CARRO01", "ATL");
    EXPECT_FALSE(stock::ST_OUTO());
    EXPECT_TRUE(vu);
    EXPECT_EQ(etat(), avant);

    vu = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<stock::FCHXLOTS *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        vu = true;
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
        EXPECT_TRUE(f->DBG_ChoixLot->typeCellText(1, ColQteSortir, "6"));
        EXPECT_TRUE(f->DBG_ChoixLot->typeCellText(2, ColQteSortir, "4"));
        f->Cmd_Terminer->click();
    });
    EXPECT_TRUE(stock::ST_OUTO());
    EXPECT_TRUE(vu);
    EXPECT_DOUBLE_EQ(scalar("SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_LOT = 1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_LOT = 2").toDouble(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TMVTS").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ecran, ChoixLotsEcran, ::testing::Values(db::Engine::SQLite), engineName);

} // namespace
