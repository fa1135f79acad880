// The price-band editor driven offscreen on a demo family, on each engine: the article by Enter,
// by the list and by a family; bands added and deleted, the last-line rules, a code never
// confirmed writing nothing, a read-only profile, the menu item.
#include "modal.h"
#include "testsupport.h"
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "reference/fcompart.h"
#include "reference/fprix.h"
#include "reference/referenceservices.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using core::ctx;
using forms::BoundGrid;
using reference::FPRIX;

namespace {

using testsupport::whenModal;

struct Editor {
    VentesFamily fam;
    std::unique_ptr<FPRIX> w;

    explicit Editor(db::Engine engine)
        : fam(engine)
    {
        forms::testing::reset();
        stock::installStockServices();
        EXPECT_TRUE(stock::ouvre_stock());
        EXPECT_EQ(ctx().Db_Stock->engine(), engine);
        EXPECT_EQ(ctx().Db_Appli->engine(), engine);
    }
    ~Editor()
    {
        if (w)
            w->Form_Unload();
        w.reset();
        forms::testing::reset();
    }
    void open()
    {
        w = std::make_unique<FPRIX>();
        ASSERT_TRUE(w->Form_Load());
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the editor did not come up";
    }
    void settle() { QCoreApplication::processEvents(); }
    // Types a code in the article field, then Enter.
    void enter(const QString &code)
    {
        w->CTX_Codart->setFocus();
        w->CTX_Codart->selectAll();
        QTest::keyClicks(w->CTX_Codart, code);
        QTest::keyClick(w->CTX_Codart, Qt::Key_Return);
        settle();
    }
    void key(BoundGrid *g, int k)
    {
        if (g->editMode())
            g->setEditMode(false);
        QTest::keyClick(g->view(), Qt::Key(k));
        settle();
    }
    bool type(int row, int col, const QString &text)
    {
        BoundGrid *g = w->DBG_PRIX;
        g->setFocus();
        g->setActiveCell(row, col);
        g->setEditMode(false);
        return g->typeCellText(row, col, text);
    }
    QList<double> ceilings()
    {
        QList<double> out;
        for (int r = 1; r <= w->DBG_PRIX->maxRows(); ++r)
            out.append(w->DBG_PRIX->cellValue(r, 1).toDouble());
        return out;
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return ctx().Db_Appli->scalar(sql, params).toInt();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
};

const QString kBands = "SELECT COUNT(*) FROM TPRIX WHERE TPRIX_CODART = ?";

} // namespace

class PriceBandEditor : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

TEST_P(PriceBandEditor, ArticleByEnterShowsItsBands)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Gestion des prix de vente                 "));
    EXPECT_FALSE(w.listeVisible());
    EXPECT_EQ(w.DBG_PRIX->headerText(1), "Qté max. de la tranche");
    EXPECT_TRUE(w.DBG_PRIX->colHidden(4));
    EXPECT_EQ(w.DBG_PRIX->columnDecimals(1), 3); // the stock module's quantities

    e.enter("CAIS-ALU");
    EXPECT_EQ(w.CTL_LIBART->text(), "Caisse aluminium 6 m");
    EXPECT_EQ(w.CTL_UNITE->text(), "U");
    EXPECT_EQ(w.articleAffiche(), "CAIS-ALU");
    EXPECT_EQ(e.ceilings(), (QList<double>{10, 50, 9999}));
    EXPECT_DOUBLE_EQ(w.DBG_PRIX->cellValue(2, 2).toDouble(), 1150);
    EXPECT_TRUE(w.DBG_PRIX->hasFocus() || w.DBG_PRIX->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(e.messages().isEmpty());

    // The list, first opened after an article confirmed without it, opens on that article.
    e.enter("PLATEAU-6M");
    EXPECT_EQ(w.articleAffiche(), "PLATEAU-6M");
    EXPECT_EQ(w.CTL_LIBART->text(), "Plateau ridelles 6 m"); // the former article's label replaced
    EXPECT_FALSE(w.listeVisible());
    w.Cmd_Lst_Codart->click();
    e.settle();
    ASSERT_TRUE(w.listeVisible());
    EXPECT_EQ(w.DBD_ARTI->value("TARTI_CODART").toString(), "PLATEAU-6M");
    EXPECT_EQ(w.DBG_ListeArti->activeRow(), w.DBD_ARTI->absolutePosition() + 1);
}

// A code that matches an article only without regard to case is no article: the list opens on
// the nearest, whatever the engine's comparison of texts.
TEST_P(PriceBandEditor, ACodeInAnotherCaseIsNotConfirmed)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    e.enter("CAIS-ALU");
    ASSERT_EQ(w.CTL_LIBART->text(), "Caisse aluminium 6 m");
    e.enter("cais-alu");
    EXPECT_TRUE(w.listeVisible());
    EXPECT_TRUE(w.articleAffiche().isEmpty());
    // The article shown before is shown no more.
    EXPECT_TRUE(w.CTL_LIBART->text().isEmpty());
    EXPECT_TRUE(w.CTL_UNITE->text().isEmpty());
}

TEST_P(PriceBandEditor, UnknownCodeOpensTheListOnTheNearestArticle)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    const int beeps = forms::beepCount();
    e.enter("CAIS");
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_TRUE(w.listeVisible());
    EXPECT_EQ(w.DBD_ARTI->value("TARTI_CODART").toString(), "CAIS-ALU");
    // The bands are not read while the list is open.
    EXPECT_TRUE(w.articleAffiche().isEmpty());
    EXPECT_FALSE(w.DBG_PRIX->rowHasData(1));

    // Type-ahead in the list, then Enter picks the article.
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_P);
    EXPECT_EQ(w.DBD_ARTI->value("TARTI_CODART").toString(), "PLATEAU-6M");
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Z); // beyond every code: the last one
    EXPECT_EQ(w.DBD_ARTI->value("TARTI_CODART").toString(), "PLATEAU-6M");
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Return);
    e.settle();
    EXPECT_FALSE(w.listeVisible());
    EXPECT_EQ(w.CTX_Codart->text(), "PLATEAU-6M");
    EXPECT_EQ(w.CTL_LIBART->text(), "Plateau ridelles 6 m");
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_Codart);
    w.DBG_PRIX->setFocus();
    e.settle();
    EXPECT_EQ(w.articleAffiche(), "PLATEAU-6M");
    EXPECT_EQ(w.DBG_PRIX->maxRows(), 2);
}

TEST_P(PriceBandEditor, ListButtonsAndEscape)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    w.Cmd_Lst_Codart->click();
    e.settle();
    ASSERT_TRUE(w.listeVisible());
    EXPECT_EQ(w.Cmd_Op_ListeArti(3)->toolTip(), "Restauration de la liste initiale");
    // Only finished articles; the filter keeps those starting with the text typed.
    w.DBG_ListeArti->setActiveCell(1, 1);
    forms::testing::queueInput("PLA");
    w.Cmd_Op_ListeArti(0)->click();
    EXPECT_EQ(w.DBG_ListeArti->maxRows(), 1);
    w.Cmd_Op_ListeArti(3)->click();
    w.DBG_ListeArti->fetchAll();
    EXPECT_EQ(w.DBG_ListeArti->maxRows(),
              core::ctx().Db_Stock->scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_TYPE = 'F'").toInt());
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Escape);
    EXPECT_FALSE(w.listeVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_Codart);
}

TEST_P(PriceBandEditor, FamilyCodeIsComposed)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    whenModal<reference::FCOMPART>([](reference::FCOMPART *c) {
        c->CTX_ARG(1)->setText("ALU");
        c->CTX_ARG(2)->setText("12.5");
        c->compo_suite_code();
        c->Cmd_OK->click();
    });
    e.enter("CF");
    EXPECT_EQ(w.CTX_Codart->text(), "CF-ALU12.5");
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    EXPECT_TRUE(w.articleAffiche().isEmpty()); // not confirmed: no bands
}

TEST_P(PriceBandEditor, BandsAddedDeletedAndTheLastLine)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    BoundGrid *g = w.DBG_PRIX;
    e.enter("PLATEAU-6M");
    ASSERT_EQ(g->maxRows(), 2);

    // Enter in the last column of the last line adds a line...
    g->setActiveCell(2, 3);
    e.key(g, Qt::Key_Return);
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->activeRow(), 3);
    EXPECT_EQ(g->activeCol(), 1);
    EXPECT_EQ(g->cellText(3, 4), "PLATEAU-6M");
    // ... but not while that line has no ceiling, nor does the Down arrow.
    const int beeps = forms::beepCount();
    g->setActiveCell(3, 3);
    e.key(g, Qt::Key_Return);
    e.key(g, Qt::Key_Down);
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_EQ(forms::beepCount(), beeps + 2);
    // Leaving the empty last line upwards drops it.
    g->setActiveCell(3, 1);
    e.key(g, Qt::Key_Up);
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 2);

    // A band typed out of order is stored, and read back in ascending order.
    w.nouvelle_tranche();
    ASSERT_TRUE(e.type(3, 1, "2"));
    ASSERT_TRUE(e.type(3, 2, "2600"));
    ASSERT_TRUE(e.type(3, 3, "2500"));
    e.key(g, Qt::Key_Return); // Enter in the last column: written, a new line
    EXPECT_EQ(g->maxRows(), 4);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 3);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX WHERE TPRIX_CODART = 'PLATEAU-6M' AND TPRIX_MAXTRANCHE = 2 "
                      "AND TPRIX_PUV2 = 2500"),
              1);
    e.enter("PLATEAU-6M");
    EXPECT_DOUBLE_EQ(g->cellValue(1, 1).toDouble(), 2);

    // A second band with the same ceiling is refused with the engine's message.
    w.nouvelle_tranche();
    const int row = g->maxRows();
    ASSERT_TRUE(e.type(row, 1, "5"));
    g->setActiveCell(row, 3);
    e.key(g, Qt::Key_Return);
    EXPECT_EQ(e.messages().size(), 1);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 3);
    ASSERT_TRUE(e.type(row, 1, "500"));
    g->setActiveCell(row, 1);
    e.key(g, Qt::Key_Up);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 4);

    // Deleting a block of lines deletes their bands; deleting every band leaves one empty line.
    g->selectBlock(1, 0, 2, g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 2);
    g->selectBlock(1, 0, g->maxRows(), g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.count(kBands, {"PLATEAU-6M"}), 0);
    EXPECT_EQ(g->maxRows(), 1);
    EXPECT_TRUE(g->cellText(1, 1).isEmpty());
    EXPECT_EQ(g->cellText(1, 4), "PLATEAU-6M"); // ready for the article's next band
    EXPECT_EQ(e.count(kBands, {"CAIS-ALU"}), 3);
}

TEST_P(PriceBandEditor, SaveQuestionsOnLeavingTheArticleAndOnClosing)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    e.enter("PLATEAU-6M");
    ASSERT_TRUE(e.type(1, 2, "2399"));
    forms::testing::queueAnswer(QMessageBox::No);
    e.enter("CAIS-ALU");
    EXPECT_EQ(e.messages(), QStringList{"Voulez-vous enregistrer votre saisie précédente?"});
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX WHERE TPRIX_PUV1 = 2399"), 0);
    EXPECT_EQ(w.articleAffiche(), "CAIS-ALU");

    ASSERT_TRUE(e.type(1, 2, "1249"));
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Quitter->click();
    EXPECT_EQ(e.messages(), QStringList{"Voulez-vous enregistrer ?"});
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX WHERE TPRIX_CODART = 'CAIS-ALU' AND TPRIX_PUV1 = 1249"), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(PriceBandEditor, ACodeNeverConfirmedWritesNothing)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    BoundGrid *g = w.DBG_PRIX;
    const int before = e.count("SELECT COUNT(*) FROM TPRIX");
    // Typed and left without Enter: checked all the same; not an article, so no bands.
    w.CTX_Codart->setFocus();
    QTest::keyClicks(w.CTX_Codart, "INCONNU");
    g->setFocus();
    e.settle();
    EXPECT_TRUE(w.listeVisible());
    EXPECT_TRUE(w.articleAffiche().isEmpty());
    EXPECT_FALSE(e.type(1, 1, "10")); // the empty grid takes nothing
    QTest::keyClick(w.DBG_ListeArti->view(), Qt::Key_Escape);
    g->setFocus(); // the grid gives the focus back to the field
    e.settle();
    EXPECT_NE(QApplication::focusWidget(), g->view());
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX"), before);

    // With an article shown, a code typed over it and not confirmed: the grid takes nothing
    // until the code is checked, and the bands shown are never written under another code.
    e.enter("PLATEAU-6M");
    ASSERT_EQ(w.articleAffiche(), "PLATEAU-6M");
    w.CTX_Codart->setText("AUTRE");
    EXPECT_FALSE(e.type(1, 2, "1"));
    e.settle();
    EXPECT_EQ(e.count(kBands, {"AUTRE"}), 0);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX"), before);
}

TEST_P(PriceBandEditor, QuitClosesWithAnUnknownCodeInTheField)
{
    Editor e(GetParam());
    e.open();
    FPRIX &w = *e.w;
    // The list's buttons say what they do.
    QStringList captions, tips;
    for (int i = 0; i < 4; ++i) {
        captions << w.Cmd_Op_ListeArti(i)->text();
        tips << w.Cmd_Op_ListeArti(i)->toolTip();
    }
    EXPECT_EQ(captions, (QStringList{"Sélection", "Recherche", "Classement", "Restaurer"}));
    EXPECT_EQ(tips, (QStringList{"Sélection de lignes de la liste", "Recherche dans la liste",
                                 "Classement de la liste", "Restauration de la liste initiale"}));
    w.CTX_Codart->setFocus();
    QTest::keyClicks(w.CTX_Codart, "INCONNU");
    // A click on Quit moves the focus there first: the window closes, no list in its way.
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    e.settle();
    EXPECT_FALSE(w.listeVisible());
    EXPECT_FALSE(w.isVisible());
}

TEST_P(PriceBandEditor, ReadOnlyProfileWritesNothing)
{
    Editor e(GetParam());
    core::MENUVSKR band;
    band.menuItem("M_PRIX")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    e.open();
    FPRIX &w = *e.w;
    BoundGrid *g = w.DBG_PRIX;
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    e.enter("CAIS-ALU");
    ASSERT_EQ(g->maxRows(), 3) << e.messages().join("|").toStdString();
    EXPECT_FALSE(e.type(1, 2, "1"));
    g->selectBlock(1, 0, 1, g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    g->setActiveCell(3, 3);
    e.key(g, Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), 3);
    g->setCellText(1, 2, "1"); // even a change made by code
    g->markCellChanged(1, 2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Quitter->click();
    EXPECT_EQ(e.count(kBands, {"CAIS-ALU"}), 3);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPRIX WHERE TPRIX_PUV1 = 1"), 0);
    EXPECT_TRUE(w.Cmd_Quitter->isEnabled());
}

TEST_P(PriceBandEditor, MenuItemAndTheStockModule)
{
    Editor e(GetParam());
    reference::installReferenceServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_PRIX"));
    bool seen = false;
    whenModal<FPRIX>([&](FPRIX *w) {
        seen = w->isModal();
        w->Cmd_Quitter->click();
    });
    core::services().menuActions.value("M_PRIX")();
    EXPECT_TRUE(seen);

    // Without the stock module the window says so and does not open.
    ctx().Rep_Stock.clear();
    FPRIX w;
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(e.messages(), QStringList{"Cette fonction nécessite LURIMBAS"});
    core::services().menuActions.value("M_PRIX")();
    EXPECT_EQ(e.messages(), QStringList{"Cette fonction ne peut pas fonctionner sans LURIMBAS"});
    core::services().menuActions.clear();
}

// The price cells take the French decimal comma and the point, whatever the workstation's
// locale; letters are refused when the cell is left, the cell kept in edit and nothing stored.
TEST_P(PriceBandEditor, CellsTakeTheCommaAndThePointAndRefuseLetters)
{
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        Editor e(GetParam());
        e.open();
        FPRIX &w = *e.w;
        BoundGrid *g = w.DBG_PRIX;
        e.enter("PLATEAU-6M");
        w.nouvelle_tranche();
        const int row = g->maxRows();
        const auto taper = [&](int col, const char *text, Qt::Key fin) {
            if (!g->editMode()) {
                g->setFocus();
                g->setActiveCell(row, col);
            }
            for (const char *c = text; *c; ++c)
                QTest::keyClick(QApplication::focusWidget(), *c);
            QTest::keyClick(QApplication::focusWidget(), fin);
            e.settle();
        };
        taper(1, "40,5", Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(g->cellValue(row, 1).toDouble(), 40.5);
        taper(2, "40.5", Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(g->cellValue(row, 2).toDouble(), 40.5);
        EXPECT_TRUE(e.messages().isEmpty());
        taper(3, "4O,5", Qt::Key_Return);
        EXPECT_EQ(e.messages(), QStringList{"Valeur numérique incorrecte."});
        EXPECT_TRUE(g->editMode());
        EXPECT_EQ(g->activeCol(), 3);
        EXPECT_TRUE(g->cellText(row, 3).isEmpty());
        EXPECT_EQ(
            e.count(
                "SELECT COUNT(*) FROM TPRIX WHERE TPRIX_CODART = 'PLATEAU-6M' AND TPRIX_MAXTRANCHE = 40.5"),
            0);
        // Put right, the band goes in with the amounts typed.
        qobject_cast<QLineEdit *>(QApplication::focusWidget())->clear();
        taper(3, "39,25", Qt::Key_Return);
        EXPECT_TRUE(e.messages().isEmpty());
        EXPECT_EQ(
            e.count(
                "SELECT COUNT(*) FROM TPRIX WHERE TPRIX_CODART = 'PLATEAU-6M' AND TPRIX_MAXTRANCHE = 40.5 "
                "AND TPRIX_PUV1 = 40.5 AND TPRIX_PUV2 = 39.25"),
            1);
    }
    QLocale::setDefault(kept);
}

INSTANTIER_MOTEURS(PriceBandEditor);
