// The macro runner: the macro list of the work window active last, the replay into it (at once
// for one macro, through the chooser for more), the prints of the active window, the band's
// button, and the stop when the program loses the focus.
#include "macrofixture.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/rights.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "office/fmacro.h"
#include "office/fselmacro.h"
#include "office/macros.h"
#include "ui/focus.h"
#include "ui/windows.h"

#include <QAction>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using core::ctx;

namespace {

QToolButton *macroButton(QWidget *window)
{
    return window->findChild<QToolButton *>("TLB_MACRO");
}

QStringList offered(const office::FSELMACRO *chooser)
{
    QStringList names;
    for (int row = 1; row <= chooser->DBG_LSTMAC->maxRows(); ++row)
        names.append(chooser->DBG_LSTMAC->cellText(row, 1));
    return names;
}

QStringList macrosOf(db::Database &database, const QString &window)
{
    QStringList names;
    auto rs = database.openRecordset(ui::requeteMacros(window));
    for (; !rs->eof(); rs->moveNext())
        names.append(rs->text("TMACRO_NomMacro"));
    return names;
}

} // namespace

// The demo's macros, and the list each window gets: its own and those for every window, the
// name compared without regard to case and quoted whatever it holds.
TEST(Macros, EachWindowGetsItsOwnAndTheCommonMacros)
{
    Family fam;
    auto database = db::Database::open(fam.data(), "VOLSKAR.db");
    EXPECT_EQ(macrosOf(*database, "FCLIVSK"), (QStringList{"Imprimer la fenêtre", "Liste des clients"}));
    EXPECT_EQ(macrosOf(*database, "FAFF"), (QStringList{"Imprimer la fenêtre"}));

    database->execute("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES "
                      "('Apostrophe', 'F''X', 'a'), ('Injection', 'X'' OR ''1''=''1', 'b')");
    const struct {
        const char *window;
        QStringList macros;
    } cases[] = {
        {"fclivsk", {"Imprimer la fenêtre", "Liste des clients"}},
        {"F'X", {"Imprimer la fenêtre", "Apostrophe"}},
        {"X' OR '1'='1", {"Imprimer la fenêtre", "Injection"}},
        {"", {"Imprimer la fenêtre"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(macrosOf(*database, c.window), c.macros) << c.window;

    // The activation of a work window makes its list the run's.
    QWidget window;
    window.setObjectName("FAFF");
    ui::Activation_Form(&window, "VOLSKAR.db");
    EXPECT_EQ(ctx().Requete_Macro, ui::requeteMacros("FAFF"));
    EXPECT_EQ(ctx().Fenetre_Macro, &window);
}

// One macro: replayed at once, the text following the focus across {TAB} and {ENTER} pressing
// the button that has it.
TEST(Macros, OneMacroIsReplayedWithoutAsking)
{
    MacroFamily fam;
    fam.addMacro("Saisie", "FCLIVSK", "abc{TAB}déf{TAB}{ENTER}");
    fam.addMacro("Ailleurs", "FAFF", "zzz");
    FTESTMACRO window("FCLIVSK");
    window.open();
    macroButton(&window)->click();
    EXPECT_EQ(window.fields(), (QStringList{"abc", "déf"}));
    EXPECT_EQ(window.valide, 1);
    EXPECT_EQ(ctx().Base_Macro, ctx().Rep_Appli + ctx().Nom_Appli);
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // A window without a macro of its own or for every window: the button does nothing.
    FTESTMACRO other("FVISIT");
    other.open();
    macroButton(&other)->click();
    EXPECT_EQ(other.fields(), (QStringList{"", ""}));
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// Two macros or more: the chooser lists them in the order they were written; Enter or a
// double-click replays the one chosen into the window underneath, Escape and "&Fermer" nothing.
TEST(Macros, TheChooserReplaysIntoTheWindowUnderneath)
{
    MacroFamily fam;
    fam.addMacro("Pour tous", "*", "tous");
    fam.addMacro("Client", "FCLIVSK", "client{TAB}suite");
    fam.addMacro("Affaires", "FAFF", "affaire");

    enum Choice { EnterOnSecond, DoubleClickOnFirst, Escape, Close };
    const struct {
        Choice choice;
        QStringList fields;
    } cases[] = {
        {EnterOnSecond, {"client", "suite"}},
        {DoubleClickOnFirst, {"tous", ""}},
        {Escape, {"", ""}},
        {Close, {"", ""}},
    };
    for (const auto &c : cases) {
        FTESTMACRO window("FCLIVSK");
        window.open();
        QStringList names;
        bool shown = false;
        whenModal<office::FSELMACRO>([&](office::FSELMACRO *chooser) {
            shown = true;
            names = offered(chooser);
            QTableView *view = chooser->DBG_LSTMAC->view();
            switch (c.choice) {
            case EnterOnSecond:
                chooser->DBG_LSTMAC->setActiveCell(2, 1);
                QTest::keyClick(view, Qt::Key_Return);
                break;
            case DoubleClickOnFirst:
                Q_EMIT chooser->DBG_LSTMAC->cellDoubleClicked(1, 1);
                break;
            case Escape:
                QTest::keyClick(view, Qt::Key_Escape);
                break;
            case Close:
                chooser->Cmd_Quitter->click();
                break;
            }
        });
        macroButton(&window)->click();
        EXPECT_TRUE(shown) << c.choice;
        EXPECT_EQ(names, (QStringList{"Pour tous", "Client"})) << c.choice;
        EXPECT_EQ(window.fields(), c.fields) << c.choice;
        EXPECT_FALSE(QApplication::activeModalWidget()) << c.choice;
    }

    // A macro for every window is offered in each one: alone in a window without macros of its
    // own, it is replayed without asking.
    FTESTMACRO visits("FVISIT");
    visits.open();
    macroButton(&visits)->click();
    EXPECT_EQ(visits.fields(), (QStringList{"tous", ""}));
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// "[ImpEcran]" prints the active window on a landscape page between the right key blocks, and
// leaves the printer in the orientation it had.
TEST(Macros, WindowPrintsBetweenTheKeyBlocks)
{
    MacroFamily fam;
    FTESTMACRO window("FCLIVSK");
    window.open();
    fam.printToPdf([&window] { return window.fields(); });
    const struct {
        const char *macro;
        QList<QStringList> atPrints;
        QStringList after;
    } cases[] = {
        {"ab[ImpEcran]cd", {{"ab", ""}}, {"abcd", ""}},
        {"[ImpEcran]ab", {{"", ""}}, {"ab", ""}},
        {"[ImpEcran]", {{"", ""}}, {"", ""}},
        {"ab[ImpEcran]{TAB}cd[ImpEcran]", {{"ab", ""}, {"ab", "cd"}}, {"ab", "cd"}},
        {"{TAB}{TAB}[ImpEcran]{ESC}", {{"", ""}}, {"", ""}},
        {"ab[impecran]", {}, {"ab[impecran]", ""}}, // the token is written as the help gives it
    };
    for (const auto &c : cases) {
        window.CTX_Premier->clear();
        window.CTX_Second->clear();
        window.CTX_Premier->setFocus();
        fam.printToPdf([&window] { return window.fields(); });
        EXPECT_TRUE(office::ImpEcran(c.macro)) << c.macro;
        EXPECT_EQ(window.fields(), c.after) << c.macro;
        ASSERT_EQ(fam.prints().size(), c.atPrints.size()) << c.macro;
        for (int i = 0; i < c.atPrints.size(); ++i) {
            const MacroFamily::Print &p = fam.prints().at(i);
            EXPECT_EQ(p.fields, c.atPrints.at(i)) << c.macro << " print " << i;
            const QSizeF page = pdfPageSize(p.pdf);
            EXPECT_GT(page.width(), page.height()) << c.macro << " print " << i;
            EXPECT_EQ(p.leftIn, QPageLayout::Portrait) << c.macro << " print " << i;
        }
    }
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// The band's button runs nothing before a work window was active; then it runs the macros of
// the work window active last, into that window.
TEST(Macros, TheBandsButtonRunsTheLastWorkWindowsMacros)
{
    MacroFamily fam;
    office::installMacroServices();
    core::MENUVSKR band;
    band.show();
    QApplication::setActiveWindow(&band);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&band));
    fam.addMacro("Pour tous", "*", "abc");
    ASSERT_TRUE(macroButton(&band)->isEnabled());
    macroButton(&band)->click();
    EXPECT_TRUE(ctx().Requete_Macro.isEmpty());
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    FTESTMACRO window("FCLIVSK");
    window.open();
    QApplication::setActiveWindow(&band);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&band));
    macroButton(&band)->click();
    EXPECT_EQ(window.fields(), (QStringList{"abc", ""}));

    // Once that window is closed its macros are not run elsewhere: no chooser, no key.
    fam.addMacro("Client", "FCLIVSK", "def");
    window.hide();
    bool chooser = false;
    QPointer<QTimer> waiting = whenModal<office::FSELMACRO>([&](office::FSELMACRO *s) {
        chooser = true;
        s->Cmd_Quitter->click();
    });
    macroButton(&band)->click();
    QTest::qWait(100);
    EXPECT_FALSE(chooser);
    delete waiting.data();
    EXPECT_EQ(window.fields(), (QStringList{"abc", ""}));

    // The macro editor's item is shown and opens the editor modally.
    QAction *item = band.menuItem("M_MACROS");
    EXPECT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    bool opened = false;
    whenModal<office::FMACRO>([&](office::FMACRO *editor) {
        opened = editor->isModal();
        editor->Cmd_Quitter->click();
    });
    item->trigger();
    EXPECT_TRUE(opened);

    // A profile without the right on the item: hidden, and it opens nothing.
    core::appliquerDroitsMenu(band, {{"M_MACROS", core::Acces_Invisible}});
    EXPECT_FALSE(item->isVisible());
    opened = false;
    QPointer<QTimer> wait = whenModal<office::FMACRO>([&](office::FMACRO *editor) {
        opened = true;
        editor->Cmd_Quitter->click();
    });
    item->trigger();
    QTest::qWait(100);
    EXPECT_FALSE(opened);
    delete wait.data();
}

// The replay stops, dropping the rest, as soon as no window of the program is active: nothing
// is typed nor printed anywhere after that.
TEST(Macros, ReplayStopsWhenTheProgramLosesTheFocus)
{
    MacroFamily fam;
    FTESTMACRO other("FAFF");
    other.show();
    FTESTMACRO window("FCLIVSK");
    window.open();
    fam.printToPdf([&window] { return window.fields(); });
    // The button's click hands the focus to another program.
    QObject::connect(window.CMD_Valider, &QPushButton::clicked, &window,
                     [] { QApplication::setActiveWindow(nullptr); });
    EXPECT_FALSE(office::ImpEcran("ab{TAB}{TAB}{ENTER}cd[ImpEcran]ef"));
    EXPECT_EQ(window.valide, 1);
    EXPECT_EQ(window.fields(), (QStringList{"ab", ""}));
    EXPECT_EQ(other.fields(), (QStringList{"", ""}));
    EXPECT_TRUE(fam.prints().isEmpty());
}

// A replayed access key presses the control that holds it in the program's active window, as
// the keyboard does, whatever field has the focus; a tab is turned to; a key two buttons hold
// only moves the focus; without a window of the program active nothing is pressed.
TEST(Macros, AnAccessKeyPressesTheControlThatHoldsIt)
{
    MacroFamily fam;
    FTESTMACRO window("FCLIVSK");
    auto *onglets = new QTabWidget(&window);
    onglets->addTab(new QWidget, "&Liste");
    onglets->addTab(new QWidget, "&Détail");
    window.layout()->addWidget(onglets);
    window.open();

    EXPECT_TRUE(office::ImpEcran("ab%E"));
    EXPECT_EQ(window.enregistre, 1);
    EXPECT_EQ(window.fields(), (QStringList{"ab", ""})); // the key typed nothing
    // Through the window's macro button, in lower case.
    fam.addMacro("Enregistrer", "FCLIVSK", "%e");
    window.CTX_Second->setFocus();
    macroButton(&window)->click();
    EXPECT_EQ(window.enregistre, 2);
    EXPECT_EQ(window.fields(), (QStringList{"ab", ""}));

    EXPECT_TRUE(office::ImpEcran("%D"));
    EXPECT_EQ(onglets->currentIndex(), 1);
    // A key no control holds goes to the focus widget as before; a disabled button holds none.
    window.Cmd_Update->setEnabled(false);
    EXPECT_TRUE(office::ImpEcran("%E%X"));
    EXPECT_EQ(window.enregistre, 2);
    window.Cmd_Update->setEnabled(true);

    // Two buttons of one key: the focus goes to one of them, none is pressed.
    auto *autre = new QPushButton("&Effacer", &window);
    int efface = 0;
    QObject::connect(autre, &QPushButton::clicked, [&efface] { ++efface; });
    window.layout()->addWidget(autre);
    autre->show();
    window.CTX_Premier->setFocus();
    EXPECT_TRUE(office::ImpEcran("%E"));
    EXPECT_EQ(window.enregistre + efface, 2);
    EXPECT_TRUE(QApplication::focusWidget() == window.Cmd_Update || QApplication::focusWidget() == autre);
    delete autre;

    // No window of the program active: nothing is pressed.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(office::ImpEcran("%E"));
    EXPECT_EQ(window.enregistre, 2);
}

// A macro with a key the notation lacks sends nothing and says why; the system keys are read
// and dropped.
TEST(Macros, BadAndSystemKeys)
{
    MacroFamily fam;
    FTESTMACRO window("FCLIVSK");
    window.open();
    fam.addMacro("Fautive", "FCLIVSK", "ab[ImpEcran]cd{NOPE}");
    fam.printToPdf([&window] { return window.fields(); });
    macroButton(&window)->click();
    EXPECT_EQ(window.fields(), (QStringList{"", ""}));
    EXPECT_TRUE(fam.prints().isEmpty());
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Procédure APPLI/Lancer_Macro : ")) << messages[0].toStdString();

    ctx().Db_Appli->execute("UPDATE TMACRO SET TMACRO_Detail = 'a{CAPSLOCK}b{PRTSC}c'");
    macroButton(&window)->click();
    EXPECT_EQ(window.fields(), (QStringList{"abc", ""}));
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// A macro is refused before any key goes when its keys pass the cap, counted over all its blocks;
// a text of that many plain keys is refused before it is read whole.
TEST(Macros, AMacroOfTooManyKeysSendsNothing)
{
    MacroFamily fam;
    FTESTMACRO window("FCLIVSK");
    window.open();
    fam.printToPdf([&window] { return window.fields(); });
    const QString repeats = QString("{a 1000}").repeated(4095); // 32,760 characters, 4.1 million keys
    ASSERT_EQ(repeats.size(), 32760);
    const QString blocks = QString("a").repeated(int(ui::MaxTouchesMacro)) + "[ImpEcran]b";
    const QString big = QString("x").repeated(1 << 20); // a 1 MB detail
    for (const QString &keys : {repeats, blocks, big}) {
        fam.addMacro("Longue", "FCLIVSK", keys);
        macroButton(&window)->click();
        EXPECT_EQ(window.fields(), (QStringList{"", ""}));
        EXPECT_TRUE(fam.prints().isEmpty());
        const QStringList messages = fam.takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(ui::messageMacroTropLongue())) << messages[0].left(200).toStdString();
        ctx().Db_Appli->execute("DELETE FROM TMACRO");
    }
    // Right at the cap the macro goes.
    EXPECT_NO_THROW(ui::verifierTouches(QString("{a 1000}").repeated(32) + QString("b").repeated(767)));
    EXPECT_THROW(ui::verifierTouches("b", ui::MaxTouchesMacro), core::AppError);
}
