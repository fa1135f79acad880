// The code-table editor driven offscreen on a demo family: the table rules, refused writes,
// deletions, job states and their colours, the arrays reloaded on Quit, rights.
#include "modal.h"
#include "appli.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "reference/codetables.h"
#include "reference/ftabvskr.h"
#include "reference/referenceservices.h"
#include "testsupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using core::ctx;
using forms::BoundGrid;
using reference::FTABVSKR;

namespace {

using testsupport::whenModal;

struct Editor {
    std::unique_ptr<AppliFamily> fam;
    std::unique_ptr<FTABVSKR> w;

    explicit Editor(db::Engine engine = db::Engine::SQLite)
        : fam(std::make_unique<AppliFamily>(engine))
    {
        forms::testing::reset();
        ctx().ParamG_LibStat1 = "Familles";
        ctx().ParamG_LibStat2 = "Sous-familles";
        ctx().ParamG_LibStat3 = "Finitions";
    }
    ~Editor()
    {
        w.reset();
        forms::testing::reset();
    }
    void open()
    {
        w = std::make_unique<FTABVSKR>();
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
    // What the user types into a cell (the cursor put there first).
    bool type(BoundGrid *g, int row, int col, const QString &text)
    {
        show(g);
        g->setActiveCell(row, col);
        g->setEditMode(false);
        return g->typeCellText(row, col, text);
    }
    void show(BoundGrid *g)
    {
        for (int tab = 0; tab < w->SST_Onglet->count(); ++tab)
            if (w->SST_Onglet->widget(tab)->isAncestorOf(g))
                w->SST_Onglet->setCurrentIndex(tab);
    }
    void key(BoundGrid *g, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (g->editMode())
            g->setEditMode(false);
        QTest::keyClick(g->view(), Qt::Key(key), modifiers);
    }
    // The user leaves the active row for its neighbour.
    void leaveRow(BoundGrid *g) { key(g, g->activeRow() < g->maxRows() ? Qt::Key_Down : Qt::Key_Up); }
    // A new row at the end, the cursor on it.
    int newRow(BoundGrid *g)
    {
        show(g);
        g->setActiveCell(g->maxRows(), g->maxCols());
        key(g, Qt::Key_Return);
        return g->maxRows();
    }
    int rowOf(BoundGrid *g, int col, const QString &text)
    {
        for (int r = 1; r <= g->maxRows(); ++r)
            if (g->cellText(r, col) == text)
                return r;
        return -1;
    }
    int count(const QString &sql, const QVariantList &params = {}) { return fam->count(sql, params); }
    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        return fam->appli().scalar(sql, params);
    }
    QStringList messages() { return fam->takeMessages(); }
};

} // namespace

TEST(CodeTableRules, Completions)
{
    const struct {
        const char *typed, *imputation, *account;
    } cases[] = {
        {"41", "410000", "410000"},     {" 41 ", "410000", " 41 00"}, // trimmed only for imputations
        {"445712", "445712", "445712"}, {"4457001", "4457001", "4457001"}, {"", "", ""},
        {"7", "700000", "700000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reference::completerImputation(c.typed), c.imputation) << c.typed;
        EXPECT_EQ(reference::completerCompteTVA(c.typed), c.account) << c.typed;
    }
}

TEST(CodeTableRules, PaymentConditionLabels)
{
    const struct {
        const char *days;
        bool fdm;
        const char *le;
        const char *label; // nullptr: nothing written
    } cases[] = {
        {"30", true, "10", "30 jours FDM le 10"},
        {"45", false, "", "45 jours net"},
        {"45", false, "0", "45 jours net"},
        {"60", true, "", "60 jours FDM"},
        {"30", false, "5", "30 jours le 5"},
        {"0", true, "10", nullptr},
        {"", true, "10", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> label = reference::libelleConditionPaiement(c.days, c.fdm, c.le);
        if (c.label)
            EXPECT_EQ(label.value_or("<rien>"), c.label) << c.days << c.fdm << c.le;
        else
            EXPECT_FALSE(label.has_value()) << c.days << c.fdm << c.le;
    }
}

TEST(CodeTableRules, StoredColours)
{
    const QColor c(0x10, 0x20, 0x30);
    EXPECT_EQ(reference::valeurCouleur(c), 16 + 256 * 32 + 65536 * 48); // not Qt's 0xRRGGBB
    EXPECT_EQ(reference::couleurDeValeur("3153936"), c);
    EXPECT_EQ(reference::couleurDeValeur("255"), QColor(Qt::red));
    EXPECT_FALSE(reference::couleurDeValeur("").isValid());
    EXPECT_FALSE(reference::couleurDeValeur("rouge").isValid());
}

TEST(CodeTableEditor, LayoutAndHeadings)
{
    Editor e;
    e.open();
    FTABVSKR &w = *e.w;
    EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Tables de codification                 "));
    EXPECT_EQ(w.SST_Onglet->count(), 12);
    EXPECT_EQ(w.grilles().size(), 14);
    EXPECT_EQ(w.SST_Onglet->tabText(11), "&Etats affaires SM");
    EXPECT_EQ(w.Frm1_TAB(9)->title(), "Table des commerciaux");
    EXPECT_EQ(w.CTL_STAT2->text(), "Sous-familles");
    // Two heading rows over the job states: the six flags under one heading.
    EXPECT_EQ(w.DBG_ETAT->upperHeading(4), "Blocages automatiques");
    EXPECT_EQ(w.DBG_ETAT->upperHeading(9), "Blocages automatiques");
    EXPECT_EQ(w.DBG_ETAT->headerText(4), "Accusé");
    EXPECT_EQ(w.DBG_ETAT->upperHeading(2), "Code");
    EXPECT_EQ(w.DBG_ETAT->upperHeading(10), "Code couleur");
    // Rows as stored: states by their order, the reserved codes locked, the others free.
    EXPECT_EQ(w.DBG_ETAT->cellText(7, 2), "ATT");
    EXPECT_TRUE(w.DBG_ETAT->cellLocked(e.rowOf(w.DBG_ETAT, 2, "F"), 2));
    EXPECT_TRUE(w.DBG_ETAT->cellLocked(e.rowOf(w.DBG_ETAT, 2, " "), 2));
    EXPECT_FALSE(w.DBG_ETAT->cellLocked(7, 2));
    EXPECT_EQ(w.DBG_ETAT->cellBackColor(7, 11), QColor(Qt::red)); // its stored colour 255
    EXPECT_EQ(w.DBG_TIMP->cellText(1, 1), "665000");
    EXPECT_TRUE(e.messages().isEmpty());
}

TEST(CodeTableEditor, ImputationCodesAreCompletedWhenTheCellIsLeft)
{
    Editor e;
    e.open();
    BoundGrid *g = e.w->DBG_TIMP;
    const struct {
        const char *typed, *stored;
    } cases[] = {{"41", "410000"}, {" 62 ", "620000"}, {"4457123", "445712"}}; // 6 characters at most
    for (const auto &c : cases) {
        const int row = e.newRow(g);
        ASSERT_TRUE(e.type(g, row, 1, c.typed));
        e.key(g, Qt::Key_Right);
        EXPECT_EQ(g->cellText(row, 1), c.stored);
        ASSERT_TRUE(e.type(g, row, 2, "Compte"));
        e.leaveRow(g);
        EXPECT_EQ(e.count("SELECT COUNT(*) FROM TIMP WHERE TIMP_CODE = ?", {c.stored}), 1) << c.typed;
    }
}

namespace {
void vatRules(db::Engine engine)
{
    Editor e(engine);
    e.open();
    BoundGrid *g = e.w->DBG_TTVA;
    const int row = e.newRow(g);
    ASSERT_TRUE(e.type(g, row, 1, "7"));
    EXPECT_EQ(g->cellValue(row, 2).toDouble(), 0.0); // the rate as soon as the code is typed
    EXPECT_FALSE(g->cellValue(row, 2).isNull());
    ASSERT_TRUE(e.type(g, row, 3, "4457"));
    EXPECT_EQ(g->cellText(row, 3), "445700");
    ASSERT_TRUE(e.type(g, row, 4, "4457"));
    EXPECT_EQ(g->cellText(row, 4), "4457");
    e.leaveRow(g);
    EXPECT_EQ(e.value("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Code = '7'").toDouble(), 0.0);
    EXPECT_FALSE(e.value("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Code = '7'").isNull());
    EXPECT_EQ(e.value("SELECT TTVA_Compte FROM TTVA WHERE TTVA_Code = '7'").toString(), "445700");
    EXPECT_EQ(e.value("SELECT TTVA_CompteEsc FROM TTVA WHERE TTVA_Code = '7'").toString(), "4457");
    // A change of an existing row writes only what changed.
    ASSERT_TRUE(e.type(g, 1, 2, "19,6"));
    e.leaveRow(g);
    EXPECT_NEAR(e.value("SELECT TTVA_Taux FROM TTVA WHERE TTVA_Code = '1'").toDouble(), 19.6, 1e-5);
    EXPECT_EQ(e.value("SELECT TTVA_Compte FROM TTVA WHERE TTVA_Code = '1'").toString(), "445710");
    EXPECT_TRUE(e.messages().isEmpty());
}

// A code typed a second time is refused by the table's key: a refused addition said in one
// message that names the column by its heading, and the cursor back on the row.
const QString kDoublonCode =
    "Erreur ligne 3 : Doublon : la valeur de « Code » existe déjà.\n\rVotre saisie n'a "
    "pu être enregistrée.";

void duplicateCode(db::Engine engine)
{
    Editor e(engine);
    e.open();
    BoundGrid *g = e.w->DBG_TFIA;
    const int row = e.newRow(g);
    ASSERT_EQ(row, 3);
    const int beeps = forms::beepCount();
    ASSERT_TRUE(e.type(g, row, 1, "A"));
    ASSERT_TRUE(e.type(g, row, 2, "Encore A"));
    e.leaveRow(g);
    const QStringList shown = forms::testing::shownMessages();
    EXPECT_EQ(shown, QStringList{kDoublonCode});
    for (const QString &m : shown)
        EXPECT_FALSE(m.contains("TFIA_", Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_GT(forms::beepCount(), beeps);
    EXPECT_EQ(g->activeRow(), 3);
    EXPECT_EQ(g->activeCol(), 1);
    EXPECT_EQ(g->cellText(3, 2), "Encore A"); // kept for correction
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TFIA"), 2);
    EXPECT_EQ(e.value("SELECT TFIA_libelle FROM TFIA WHERE TFIA_Code = 'A'").toString(), "Bon payeur");
    // Corrected, it is written when left.
    ASSERT_TRUE(e.type(g, row, 1, "B"));
    e.leaveRow(g);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TFIA WHERE TFIA_Code = 'B'"), 1);
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
}

// The refused row given up by Escape, pressed where the user is (the cell editor open or not):
// the table's rows shown again, nothing written, and "&Quit" then closes the editor.
void duplicateGivenUp(db::Engine engine, bool editeur)
{
    Editor e(engine);
    e.open();
    BoundGrid *g = e.w->DBG_TFIA;
    const int row = e.newRow(g);
    ASSERT_TRUE(e.type(g, row, 1, "A"));
    e.leaveRow(g);
    ASSERT_EQ(forms::testing::shownMessages(), QStringList{kDoublonCode});
    forms::testing::reset();
    ASSERT_EQ(g->activeRow(), row);
    g->view()->setFocus();
    if (editeur)
        g->setEditMode(true);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_TRUE(e.w->isVisible());
    EXPECT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->cellText(1, 1), "A");
    EXPECT_FALSE(g->rowChanged(g->activeRow()));
    QTest::mouseClick(e.w->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_FALSE(e.w->isVisible());
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TFIA"), 2);
}

void deletionWithQuestion(db::Engine engine)
{
    Editor e(engine);
    e.open();
    BoundGrid *g = e.w->DBG_TCAT;
    e.show(g);
    // Shift+Delete on the active row, answered No: nothing goes.
    g->setActiveCell(1, 1);
    forms::testing::queueAnswer(QMessageBox::No);
    e.key(g, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(e.messages(), QStringList{"Confirmez-vous la suppression?"});
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TCAT"), 3);
    EXPECT_FALSE(g->isBlockSelected());
    // The three rows selected from their headings and Delete, answered Yes: all go, together.
    g->selectBlock(1, 0, 3, g->maxCols());
    forms::testing::queueAnswer(QMessageBox::Yes);
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Confirmez-vous la suppression?"});
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TCAT"), 0);
    EXPECT_EQ(g->maxRows(), 1); // an empty row to type in
    EXPECT_FALSE(g->rowHasData(1));
}
} // namespace

TEST(CodeTableEditor, VatRules)
{
    vatRules(db::Engine::SQLite);
}

TEST(CodeTableEditor, VatRulesOnPostgreSQL)
{
    REQUIRE_PG();
    vatRules(db::Engine::PostgreSQL);
}

TEST(CodeTableEditor, DuplicateCodeIsARefusedAddition)
{
    duplicateCode(db::Engine::SQLite);
}

TEST(CodeTableEditor, DuplicateCodeIsARefusedAdditionOnPostgreSQL)
{
    REQUIRE_PG();
    duplicateCode(db::Engine::PostgreSQL);
}

TEST(CodeTableEditor, EscapeGivesUpTheRefusedRow)
{
    for (bool editeur : {false, true}) {
        SCOPED_TRACE(editeur ? "in the cell editor" : "on the grid");
        duplicateGivenUp(db::Engine::SQLite, editeur);
    }
}

TEST(CodeTableEditor, EscapeGivesUpTheRefusedRowOnPostgreSQL)
{
    REQUIRE_PG();
    duplicateGivenUp(db::Engine::PostgreSQL, true);
}

TEST(CodeTableEditor, DeletionAfterTheQuestion)
{
    deletionWithQuestion(db::Engine::SQLite);
}

TEST(CodeTableEditor, DeletionAfterTheQuestionOnPostgreSQL)
{
    REQUIRE_PG();
    deletionWithQuestion(db::Engine::PostgreSQL);
}

TEST(CodeTableEditor, EmptyRowsGoWithoutTheQuestionAndAnyDataAsksIt)
{
    Editor e;
    e.open();
    BoundGrid *g = e.w->DBG_TMTR;
    const int first = e.newRow(g);
    e.newRow(g);
    e.newRow(g);
    ASSERT_EQ(g->maxRows(), first + 2);
    // Two empty rows: no question.
    g->selectBlock(first, 0, first + 1, g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_TRUE(e.messages().isEmpty());
    EXPECT_EQ(g->maxRows(), first);
    // An empty first row and a stored one below it: the question is asked.
    g->selectBlock(first - 1, 0, first, g->maxCols());
    forms::testing::queueAnswer(QMessageBox::No);
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Confirmez-vous la suppression?"});
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TMTR"), 2);
}

TEST(CodeTableEditor, TableRulesOnLeavingCellsAndRows)
{
    Editor e;
    e.open();
    FTABVSKR &w = *e.w;

    // A representative without a name gets the placeholder when the row is left.
    int row = e.newRow(w.DBG_CAL);
    ASSERT_TRUE(e.type(w.DBG_CAL, row, 1, "MB"));
    e.leaveRow(w.DBG_CAL);
    EXPECT_EQ(e.value("SELECT TCAL_NOM FROM TCAL WHERE TCAL_CODE = 'MB'").toString(), "XXXXXXXXX");

    // Payment conditions compose their label from the days, end of month and day.
    BoundGrid *cdp = w.DBG_TCDP;
    row = e.newRow(cdp);
    ASSERT_TRUE(e.type(cdp, row, 1, "60F"));
    ASSERT_TRUE(e.type(cdp, row, 5, "à la main"));
    ASSERT_TRUE(e.type(cdp, row, 4, "10"));
    EXPECT_EQ(cdp->cellText(row, 5), "à la main"); // no days yet: nothing written
    ASSERT_TRUE(e.type(cdp, row, 2, "60"));
    EXPECT_EQ(cdp->cellText(row, 5), "60 jours le 10");
    ASSERT_TRUE(e.type(cdp, row, 3, "1"));
    EXPECT_EQ(cdp->cellText(row, 5), "60 jours FDM le 10");
    e.leaveRow(cdp);
    EXPECT_EQ(e.value("SELECT TCDP_Libelle FROM TCDP WHERE TCDP_CODE = '60F'").toString(),
              "60 jours FDM le 10");
    EXPECT_TRUE(e.value("SELECT TCDP_FDM FROM TCDP WHERE TCDP_CODE = '60F'").toBool());

    // A level-2 code needs "*" or a level-1 code as parent; the cell cannot be left otherwise.
    BoundGrid *s2 = w.DBG_STAT2;
    row = e.newRow(s2);
    ASSERT_TRUE(e.type(s2, row, 1, "BEN"));
    ASSERT_TRUE(e.type(s2, row, 2, "Benne"));
    const QString refus = "Le code père doit être égal a * ou exister dans la table Familles";
    for (const char *parent : {"", "ZZZ"}) {
        e.type(s2, row, 3, parent);
        e.key(s2, Qt::Key_Left);
        EXPECT_EQ(e.messages(), QStringList{refus}) << parent;
        EXPECT_EQ(s2->activeCol(), 3);
        e.leaveRow(s2);
        EXPECT_EQ(e.messages(), QStringList{refus}) << parent;
        EXPECT_EQ(s2->activeRow(), row);
    }
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TSTAT2 WHERE TSTAT2_CODE = 'BEN'"), 0);
    ASSERT_TRUE(e.type(s2, row, 3, "CAR"));
    e.leaveRow(s2);
    EXPECT_EQ(e.value("SELECT TSTAT2_PERE FROM TSTAT2 WHERE TSTAT2_CODE = 'BEN'").toString(), "CAR");
    // Level 3 checks against level 2, and "*" is always accepted.
    BoundGrid *s3 = w.DBG_STAT3;
    row = e.newRow(s3);
    ASSERT_TRUE(e.type(s3, row, 1, "OCC"));
    ASSERT_TRUE(e.type(s3, row, 3, "CAR")); // a level-1 code, not a level-2 one
    e.leaveRow(s3);
    EXPECT_EQ(e.messages(),
              QStringList{"Le code père doit être égal a * ou exister dans la table Sous-familles"});
    ASSERT_TRUE(e.type(s3, row, 3, "*"));
    e.leaveRow(s3);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TSTAT3 WHERE TSTAT3_CODE = 'OCC'"), 1);
    EXPECT_TRUE(e.messages().isEmpty());
}

TEST(CodeTableEditor, ReservedAndUsedStatesAreRefusedByEveryGesture)
{
    Editor e;
    e.fam->run("INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre) VALUES ('LIB', 'Libre', 8)");
    e.fam->run("UPDATE TAFF SET TAFF_Etat = 'ATT' WHERE TAFF_Numaff IN ('A0101', 'A0102')");
    e.open();
    BoundGrid *g = e.w->DBG_ETAT;
    e.show(g);
    const int f = e.rowOf(g, 2, "F"), att = e.rowOf(g, 2, "ATT"), lib = e.rowOf(g, 2, "LIB");
    const QString reserved = "Cette ligne ne peut pas être supprimée";
    const QString used = " 3 affaires sont dans l'état ATT : Suppression impossible";
    const auto states = [&] { return e.count("SELECT COUNT(*) FROM TETAT"); };

    // Delete on a selected row, Shift+Delete on the active row, and a block holding a free state.
    g->selectBlock(f, 0, f, g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{reserved});
    g->setActiveCell(att, 1);
    e.key(g, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(e.messages(), QStringList{used});
    g->selectBlock(att, 0, lib, g->maxCols());
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{used});
    g->selectBlock(1, 0, 2, g->maxCols());
    e.key(g, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(e.messages(), QStringList{reserved});
    EXPECT_EQ(states(), 8);
    EXPECT_FALSE(g->isBlockSelected());
    EXPECT_TRUE(g->editModePermanent());

    // A state that no job has goes after the question.
    g->selectBlock(lib, 0, lib, g->maxCols());
    forms::testing::queueAnswer(QMessageBox::Yes);
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Confirmez-vous la suppression?"});
    EXPECT_EQ(states(), 7);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TETAT WHERE TETAT_CODE = 'LIB'"), 0);
}

TEST(CodeTableEditor, StateColourIsStoredAsTheWindowsValueAndPaintedOnReopening)
{
    Editor e;
    e.open();
    BoundGrid *g = e.w->DBG_ETAT;
    e.show(g);
    const int row = e.rowOf(g, 2, "N");
    const QColor chosen(0x10, 0x20, 0x30);
    whenModal<QColorDialog>([&](QColorDialog *d) {
        d->setCurrentColor(chosen);
        d->accept();
    });
    e.w->Grille_Click(g, row, 11);
    EXPECT_EQ(g->cellText(row, 10), "3153936");
    EXPECT_EQ(g->cellBackColor(row, 11), chosen);
    EXPECT_EQ(g->cellForeColor(row, 11), chosen);
    // Cancelled, the dialog changes nothing.
    whenModal<QColorDialog>([](QColorDialog *d) {
        d->setCurrentColor(Qt::green);
        d->reject();
    });
    e.w->Grille_Click(g, row, 11);
    EXPECT_EQ(g->cellText(row, 10), "3153936");

    e.w->Cmd_Quitter_Click();
    EXPECT_EQ(e.value("SELECT TETAT_Couleur FROM TETAT WHERE TETAT_CODE = 'N'").toString(), "3153936");
    e.reopen();
    g = e.w->DBG_ETAT;
    EXPECT_EQ(g->cellBackColor(e.rowOf(g, 2, "N"), 11), chosen);
    EXPECT_TRUE(e.messages().isEmpty());
}

TEST(CodeTableEditor, QuitReloadsFiveArraysAndLeavesThreeForTheNextStart)
{
    Editor e;
    reference::init_tables();
    const QStringList states = ctx().Tab_TETAT_CODE, kinds = ctx().Tab_TTYP_Code, reps = ctx().Tab_TCAL_CODE;
    e.open();
    FTABVSKR &w = *e.w;
    int row = e.newRow(w.DBG_TTVA);
    ASSERT_TRUE(e.type(w.DBG_TTVA, row, 1, "7"));
    row = e.newRow(w.DBG_TCAT);
    ASSERT_TRUE(e.type(w.DBG_TCAT, row, 1, "PAR"));
    row = e.newRow(w.DBG_TIMP);
    ASSERT_TRUE(e.type(w.DBG_TIMP, row, 1, "411000"));
    row = e.newRow(w.DBG_TYP);
    ASSERT_TRUE(e.type(w.DBG_TYP, row, 1, "PNT"));
    row = e.newRow(w.DBG_CAL);
    ASSERT_TRUE(e.type(w.DBG_CAL, row, 1, "AB"));
    row = e.newRow(w.DBG_ETAT);
    ASSERT_TRUE(e.type(w.DBG_ETAT, row, 2, "NEW"));
    // The last row typed is still pending: Quit writes it, then reloads.
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ctx().Tab_TTVA_Code.contains("7"));
    EXPECT_TRUE(ctx().Tab_TCAT_CODE.contains("PAR"));
    EXPECT_TRUE(ctx().Tab_TIMP_Code.contains("411000"));
    EXPECT_EQ(ctx().Tab_TETAT_CODE, states);
    EXPECT_EQ(ctx().Tab_TTYP_Code, kinds);
    EXPECT_EQ(ctx().Tab_TCAL_CODE, reps);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TETAT WHERE TETAT_CODE = 'NEW'"), 1);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TCAL WHERE TCAL_CODE = 'AB'"), 1);
}

TEST(CodeTableEditor, QuitStaysOpenOnARefusedRow)
{
    Editor e;
    e.open();
    BoundGrid *g = e.w->DBG_TFIA;
    const int row = e.newRow(g);
    ASSERT_TRUE(e.type(g, row, 1, "A")); // exists already
    e.w->Cmd_Quitter_Click();
    EXPECT_TRUE(e.w->isVisible());
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(e.w->SST_Onglet->currentIndex(), 0);
    EXPECT_EQ(g->activeRow(), row);
}

TEST(CodeTableEditor, EnterAtTheEndOfTheLastRowAddsOne)
{
    Editor e;
    e.open();
    BoundGrid *g = e.w->DBG_TPAYS;
    e.show(g);
    const int rows = g->maxRows();
    g->setActiveCell(rows, 2);
    e.key(g, Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), rows); // not in the last column: the cursor moves on
    EXPECT_EQ(g->activeCol(), 3);
    e.key(g, Qt::Key_Return);
    EXPECT_EQ(g->maxRows(), rows + 1);
    EXPECT_EQ(g->activeRow(), rows + 1);
    EXPECT_EQ(g->activeCol(), 1);
    EXPECT_TRUE(g->isNewRow(rows + 1));
    // Left untouched, the new row writes nothing.
    e.leaveRow(g);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TPAYS"), 2);
}

TEST(CodeTableEditor, ReadOnlyProfileWritesNothing)
{
    Editor e;
    core::MENUVSKR band;
    band.menuItem("M_TAB")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    e.open();
    FTABVSKR &w = *e.w;
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    for (BoundGrid *g : w.grilles())
        for (int r = 1; r <= g->maxRows(); ++r)
            for (int c = 1; c <= g->maxCols(); ++c)
                ASSERT_TRUE(g->cellLocked(r, c)) << g->objectName().toStdString() << " " << r << "," << c;
    EXPECT_FALSE(e.type(w.DBG_TCAT, 1, 2, "Changé"));
    e.messages();

    // Deletion, colour and a new row: refused, nothing written.
    BoundGrid *cat = w.DBG_TCAT;
    cat->selectBlock(1, 0, 2, cat->maxCols());
    e.key(cat, Qt::Key_Delete);
    EXPECT_EQ(e.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    e.show(w.DBG_ETAT);
    w.Grille_Click(w.DBG_ETAT, 1, 11);
    EXPECT_EQ(e.messages(), QStringList{"Accès en lecture seule : modification refusée."});
    EXPECT_FALSE(w.DBG_TFIA->addRow());
    w.DBG_TFIA->markCellChanged(1, 2); // even a change made by code is not written
    w.DBG_TFIA->setCellText(1, 2, "Changé");
    w.Cmd_Quitter_Click();
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TCAT"), 3);
    EXPECT_EQ(e.value("SELECT TFIA_libelle FROM TFIA WHERE TFIA_Code = 'A'").toString(), "Bon payeur");
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TETAT WHERE TETAT_Couleur IS NOT NULL"), 1);
}

TEST(CodeTableEditor, AMissingTableIsReportedAndTheEditorStaysUsable)
{
    Editor e;
    e.fam->run("DROP TABLE TMTR");
    e.open();
    const QStringList shown = e.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Proc. FTAB/Form_Load : ")) << shown.first().toStdString();
    BoundGrid *g = e.w->DBG_TTRA;
    const int row = e.newRow(g);
    ASSERT_TRUE(e.type(g, row, 1, "POSTE"));
    e.leaveRow(g);
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TTRA WHERE TTRA_Code = 'POSTE'"), 1);
    e.w->Cmd_Quitter_Click();
    EXPECT_FALSE(e.w->isVisible());
}

TEST(CodeTableEditor, MenuItemOpensTheEditorModally)
{
    Editor e;
    reference::installReferenceServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_TAB"));
    ASSERT_TRUE(core::services().init_tables);
    bool seen = false;
    whenModal<FTABVSKR>([&](FTABVSKR *w) {
        seen = w->isModal() && w->DBG_TFIA->maxRows() == 2;
        w->Cmd_Quitter_Click();
    });
    core::services().menuActions.value("M_TAB")();
    EXPECT_TRUE(seen);
    core::services().menuActions.remove("M_TAB");
    core::services().init_tables = nullptr;
}

TEST(CodeTableEditor, RefusedDeletionOfABlockDeletesNothing)
{
    Editor e;
    // A row of the block is refused by the database (a rule of another program).
    e.fam->run("CREATE TRIGGER garde_tcat BEFORE DELETE ON TCAT WHEN OLD.TCAT_CODE = 'TRA' "
               "BEGIN SELECT RAISE(ABORT, 'catégorie utilisée'); END");
    e.open();
    BoundGrid *g = e.w->DBG_TCAT;
    e.show(g);
    g->selectBlock(1, 0, 3, g->maxCols());
    forms::testing::queueAnswer(QMessageBox::Yes);
    e.key(g, Qt::Key_Delete);
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"Confirmez-vous la suppression?",
                           "Erreur ligne 1: Ce code est utilisé.\n\rLa suppression n'a pu être effectuée."}));
    EXPECT_EQ(e.count("SELECT COUNT(*) FROM TCAT"), 3);
    EXPECT_EQ(g->maxRows(), 3);
    EXPECT_EQ(g->cellText(1, 1), "GAR");
    EXPECT_EQ(g->activeRow(), 1);
    EXPECT_EQ(g->activeCol(), 1);
}
