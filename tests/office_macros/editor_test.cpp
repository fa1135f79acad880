// The macro editor: create and save, cancel, delete with the question, the help inserted at the
// caret, "*" for an empty window name, Quit refused over unsaved changes, the read-only profile.
#include "macrofixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "office/fmacro.h"
#include "office/macros.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using core::ctx;
using office::FMACRO;

namespace {

struct Editor {
    FMACRO window;
    Editor()
    {
        window.Form_Load();
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            ADD_FAILURE() << "the editor did not become active";
    }
    FMACRO *operator->() { return &window; }
};

// The macros of the table, in the order they were written: name, window, keys.
QList<QStringList> macros()
{
    QList<QStringList> rows;
    auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TMACRO ORDER BY TMACRO_Id");
    for (; !rs->eof(); rs->moveNext())
        rows.append({rs->text("TMACRO_NomMacro"), rs->text("TMACRO_Form"), rs->text("TMACRO_Detail")});
    return rows;
}

QStringList listed(const FMACRO &editor)
{
    QStringList names;
    for (int row = 1; row <= editor.DBG_LSTMAC->maxRows(); ++row)
        names.append(editor.DBG_LSTMAC->cellText(row, 1));
    return names;
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forms::testing::reset();
        fam = std::make_unique<MacroFamily>();
        fam->addMacro("Premier", "*", "a");
        fam->addMacro("Second", "FAFF", "b{TAB}");
    }
    void TearDown() override
    {
        forms::testing::reset();
        fam.reset();
    }
    std::unique_ptr<MacroFamily> fam;
};

} // namespace

// A new macro is typed field after field (Enter moves on, the empty window name becomes "*"),
// saved by F10, and is then the current row of the list.
TEST_F(EditorTest, CreateAndSaveMakesTheNewMacroCurrent)
{
    Editor e;
    EXPECT_TRUE(e->windowTitle().startsWith("Création de macros" + QString(17, ' ')));
    EXPECT_EQ(listed(e.window), (QStringList{"Premier", "Second"}));
    EXPECT_EQ(e->DBG_LSTMAC->headerText(1), "Macros");
    EXPECT_TRUE(e->modeSaisie());

    EXPECT_TRUE(e->Cmd_ADD_Click());
    EXPECT_TRUE(e->ajoutEnCours());
    EXPECT_TRUE(e->CTX_NOMMACRO->hasFocus());
    QTest::keyClicks(e->CTX_NOMMACRO, "Nouvelle");
    QTest::keyClick(e->CTX_NOMMACRO, Qt::Key_Return);
    ASSERT_TRUE(e->CTX_FORNAME->hasFocus());
    QTest::keyClick(e->CTX_FORNAME, Qt::Key_Return);
    EXPECT_EQ(e->CTX_FORNAME->text(), "*");
    ASSERT_TRUE(e->CTX_DETMACRO->hasFocus());
    QTest::keyClicks(e->CTX_DETMACRO, "xy{TAB}[ImpEcran]");
    QTest::keyClick(e->CTX_DETMACRO, Qt::Key_F10);

    EXPECT_EQ(macros(), (QList<QStringList>{{"Premier", "*", "a"},
                                            {"Second", "FAFF", "b{TAB}"},
                                            {"Nouvelle", "*", "xy{TAB}[ImpEcran]"}}));
    EXPECT_FALSE(e->ajoutEnCours());
    EXPECT_EQ(listed(e.window), (QStringList{"Premier", "Second", "Nouvelle"}));
    EXPECT_EQ(e->DBD_LSTMAC->absolutePosition(), 2);
    EXPECT_EQ(e->DBG_LSTMAC->activeRow(), 3);
    EXPECT_EQ(e->CTX_NOMMACRO->text(), "Nouvelle");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());

    // The button saves a change of the current macro as well.
    e->CTX_DETMACRO->setText("z");
    e->Cmd_Update->click();
    EXPECT_EQ(macros().last(), (QStringList{"Nouvelle", "*", "z"}));
}

// Leaving the window name empty writes "*"; a name typed stays.
TEST_F(EditorTest, AnEmptyWindowNameBecomesTheStar)
{
    Editor e;
    const struct {
        const char *typed;
        const char *left;
    } cases[] = {{"", "*"}, {"FCLIVSK", "FCLIVSK"}, {"*", "*"}};
    for (const auto &c : cases) {
        e->CTX_FORNAME->setFocus();
        e->CTX_FORNAME->setText(c.typed);
        QTest::keyClick(e->CTX_FORNAME, Qt::Key_Tab);
        EXPECT_EQ(e->CTX_FORNAME->text(), c.left) << c.typed;
    }
}

// Annul drops the changes of the macro shown, or the new macro; after a new macro is dropped
// from an empty table, the editor is in read mode.
TEST_F(EditorTest, CancelDropsTheChanges)
{
    {
        Editor e;
        e->CTX_NOMMACRO->setText("Renommée");
        e->Cmd_Annul->click();
        EXPECT_EQ(e->CTX_NOMMACRO->text(), "Premier");
        e->Cmd_ADD->click();
        e->CTX_NOMMACRO->setText("Abandonnée");
        e->Cmd_Annul->click();
        EXPECT_EQ(e->CTX_NOMMACRO->text(), "Premier");
        EXPECT_TRUE(e->modeSaisie());
        EXPECT_TRUE(e->Cmd_Quitter_Click());
    }
    EXPECT_EQ(macros().size(), 2);

    ctx().Db_Appli->execute("DELETE FROM TMACRO");
    Editor e;
    EXPECT_FALSE(e->modeSaisie()); // no macro: read mode
    EXPECT_FALSE(e->CTX_NOMMACRO->isEnabled());
    EXPECT_FALSE(e->DBG_AIDE->isEnabled());
    e->Cmd_ADD->click();
    EXPECT_TRUE(e->modeSaisie());
    EXPECT_TRUE(e->CTX_NOMMACRO->isEnabled());
    e->CTX_NOMMACRO->setText("Abandonnée");
    e->Cmd_Annul->click();
    EXPECT_FALSE(e->modeSaisie());
    EXPECT_TRUE(e->ajoutEnCours()); // a cancel does not clear the adding flag
    EXPECT_TRUE(macros().isEmpty());
}

// The Delete key in the list asks first, No being the default answer.
TEST_F(EditorTest, DeleteAsksFirst)
{
    Editor e;
    const QString question = "Etes-vous sur de vouloir supprimer cette macro ?";
    QTest::keyClick(e->DBG_LSTMAC->view(), Qt::Key_Delete); // no answer queued: the default
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{question});
    EXPECT_EQ(macros().size(), 2);

    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::keyClick(e->DBG_LSTMAC->view(), Qt::Key_Delete);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{question});
    EXPECT_EQ(macros(), (QList<QStringList>{{"Second", "FAFF", "b{TAB}"}}));
    EXPECT_EQ(listed(e.window), QStringList{"Second"});
    EXPECT_EQ(e->CTX_NOMMACRO->text(), "Second");
}

// The help's 27 entries, labels as written; a double-click inserts the code at the caret and
// gives the focus back to the keys, the caret after the code.
TEST_F(EditorTest, HelpCodesGoInAtTheCaret)
{
    const QList<office::EntreeAide> &aide = office::aideMacros();
    ASSERT_EQ(aide.size(), 27);
    EXPECT_STREQ(aide.at(8).libelle, "  ->");
    EXPECT_STREQ(aide.at(26).code, "[ImpEcran]");
    for (const office::EntreeAide &entree : aide)
        EXPECT_TRUE(QString(entree.code) != "{F1}" && QString(entree.code) != "{F3}");

    Editor e;
    EXPECT_EQ(e->DBG_AIDE->maxRows(), 27);
    EXPECT_EQ(e->DBG_AIDE->cellText(16, 2), "  F2");
    const struct {
        const char *text;
        int caret;
        int row;
        const char *result;
        int caretAfter;
    } cases[] = {
        {"abcd", 2, 5, "ab{TAB}cd", 7},
        {"", 0, 27, "[ImpEcran]", 10},
        {"abcd", 4, 1, "abcd%", 5},
        {"abcd", 0, 9, "{RIGHT}abcd", 7},
    };
    for (const auto &c : cases) {
        e->CTX_DETMACRO->setText(c.text);
        e->CTX_DETMACRO->setCursorPosition(c.caret);
        e->Cmd_Quitter->setFocus();
        Q_EMIT e->DBG_AIDE->cellDoubleClicked(c.row, 2);
        EXPECT_EQ(e->CTX_DETMACRO->text(), c.result) << c.row;
        EXPECT_EQ(e->CTX_DETMACRO->cursorPosition(), c.caretAfter) << c.row;
        EXPECT_TRUE(e->CTX_DETMACRO->hasFocus()) << c.row;
    }
}

// Quit, Escape and the close button refuse to leave while a change is not saved.
TEST_F(EditorTest, QuitRefusedWithUnsavedChanges)
{
    Editor e;
    QTest::keyClicks(e->CTX_DETMACRO, "x");
    const int beeps = forms::beepCount();
    e->Cmd_Quitter->click();
    QTest::keyClick(e->CTX_DETMACRO, Qt::Key_Escape);
    e.window.close();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList(3, "Veuillez d'abord enregistrer ou annuler vos modifications"));
    EXPECT_EQ(forms::beepCount(), beeps + 3);
    EXPECT_TRUE(e->isVisible());

    e->Cmd_Annul->click();
    e->Cmd_Quitter->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(macros().first(), (QStringList{"Premier", "*", "a"}));
}

// A profile that may only read the editor's item: nothing it does writes, and it still runs the
// macros.
TEST_F(EditorTest, AReadOnlyProfileWritesNothing)
{
    core::MENUVSKR band;
    ctx().Profil_Courant = "ADMIN";
    band.menuItem("M_MACROS")->setProperty("Tag", "*RO*");
    {
        Editor e;
        EXPECT_TRUE(e->windowTitle().endsWith(" (Lecture seule)"));
        const QString refused = "Accès en lecture seule : modification refusée.";

        EXPECT_FALSE(e->Cmd_ADD_Click());
        e->CTX_NOMMACRO->setText("Renommée");
        QTest::keyClick(e->CTX_DETMACRO, Qt::Key_F10);
        forms::testing::queueAnswer(QMessageBox::Yes);
        QTest::keyClick(e->DBG_LSTMAC->view(), Qt::Key_Delete);
        e->CTX_DETMACRO->setText("abc");
        Q_EMIT e->DBG_AIDE->cellDoubleClicked(5, 1);
        EXPECT_EQ(e->CTX_DETMACRO->text(), "abc");
        EXPECT_EQ(forms::testing::shownMessages(), QStringList(3, refused));
        // Moving to another macro does not write the change either.
        e->DBD_LSTMAC->moveNext();
        EXPECT_EQ(macros(), (QList<QStringList>{{"Premier", "*", "a"}, {"Second", "FAFF", "b{TAB}"}}));
        e->Cmd_Annul->click();
    }

    FTESTMACRO window("FCLIVSK");
    window.open();
    window.findChild<QToolButton *>("TLB_MACRO")->click();
    EXPECT_EQ(window.fields(), (QStringList{"a", ""}));
}

// A save the database refuses says so and keeps what was typed, to be corrected or cancelled.
TEST_F(EditorTest, AFailedSaveSaysSoAndKeepsTheInput)
{
    ctx().Db_Appli->execute(
        "CREATE TRIGGER refus BEFORE INSERT ON TMACRO BEGIN SELECT RAISE(ABORT, 'refus'); END");
    Editor e;
    e->Cmd_ADD->click();
    e->CTX_NOMMACRO->setText("Refusée");
    e->CTX_DETMACRO->setText("abc");
    EXPECT_FALSE(e->Cmd_Update_Click());
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Procédure FMACRO/Cmd_Update_Click : ")) << messages[0].toStdString();
    EXPECT_EQ(e->CTX_NOMMACRO->text(), "Refusée");
    EXPECT_EQ(e->CTX_DETMACRO->text(), "abc");
    EXPECT_TRUE(e->ajoutEnCours());
    EXPECT_EQ(macros().size(), 2);
    e->Cmd_Annul->click();
}
