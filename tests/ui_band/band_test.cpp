// The menu band's window buttons and the window, keystroke and message services.
#include "familyfixture.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/trad.h"
#include "desktop/programs.h"
#include "forms/spreadgrid.h"
#include "ui/disposition.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

TEST(Band, WindowButtonsListOpenWindowsInOrder)
{
    Family fam;
    core::MENUVSKR band;
    band.show();
    ui::Allumer_Menu("CMD_M_SAICLI");
    ui::Allumer_Menu("CMD_M_PREFACGEN"); // the button is spelt Cmd_M_Prefacgen
    ui::Allumer_Menu("CMD_M_SAIAFF");
    EXPECT_EQ(band.boutonsAllumes(), (QStringList{"CMD_M_SAICLI", "Cmd_M_Prefacgen", "CMD_M_SAIAFF"}));
    ui::Eteindre_Menu("CMD_M_SAICLI");
    EXPECT_EQ(band.boutonsAllumes(), (QStringList{"Cmd_M_Prefacgen", "CMD_M_SAIAFF"}));
    ui::Allumer_Menu("CMD_M_PREFACGEN"); // lit again: moves to the end
    EXPECT_EQ(band.boutonsAllumes(), (QStringList{"CMD_M_SAIAFF", "Cmd_M_Prefacgen"}));
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    ui::Allumer_Menu("TLB_MACRO"); // not a window button
    ui::Eteindre_Menu("CMD_M_NOWHERE");
    EXPECT_EQ(fam.takeMessages(),
              (QStringList{"Procédure Allumer_Menu : Nom de contrôle inconnu TLB_MACRO",
                           "Procédure Eteindre_Menu : Nom de contrôle inconnu CMD_M_NOWHERE"}));
    EXPECT_EQ(band.boutonsAllumes(), (QStringList{"CMD_M_SAIAFF", "Cmd_M_Prefacgen"}));
}

TEST(Band, QuitAsksWhenInputIsNotSaved)
{
    Family fam;
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    QWidget form;
    form.setWindowTitle("FAFF");
    form.show();
    core::services().saisieEnCours = [&](QWidget *w) { return w == &form; };
    EXPECT_FALSE(band.quit()); // the question's default answer is No
    EXPECT_TRUE(core::ctx().Db_Appli->isOpen());
    core::services().saisieEnCours = [](QWidget *) { return false; };
    EXPECT_TRUE(band.quit());
    EXPECT_FALSE(core::ctx().Db_Appli->isOpen());
    core::services().saisieEnCours = nullptr;
}

// Closing the band ends the program through its main; a band closed with no event loop running
// (as here) leaves the later event loops of the process working.
TEST(Band, ClosingTheBandEndsTheProgramAndNoLaterEventLoop)
{
    Family fam;
    {
        core::MENUVSKR band;
        ASSERT_TRUE(band.load());
        band.show();
        QSignalSpy ends(&band, &core::MENUVSKR::finDuProgramme);
        EXPECT_TRUE(band.quit());
        EXPECT_EQ(ends.count(), 1);
        EXPECT_FALSE(band.isVisible());
    }
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

TEST(Band, FormFittedUnderTheBand)
{
    Family fam;
    core::MENUVSKR band;
    band.show();
    QWidget form;
    form.resize(400, 300);
    // The offscreen screen is not the design height: the form goes under the band, as wide.
    EXPECT_EQ(ui::Dimensionner_Form(&form), 0);
    EXPECT_EQ(form.width(), band.frameGeometry().width());
    EXPECT_EQ(form.y(), band.y() + band.frameGeometry().height() + 1);
    // A form taller than the screen's proportions stops at the bottom of the work area.
    QWidget tall;
    tall.resize(400, 900);
    EXPECT_EQ(ui::Dimensionner_Form(&tall), 0);
    const QRect area = tall.screen()->availableGeometry();
    EXPECT_EQ(tall.width(), band.frameGeometry().width());
    EXPECT_EQ(tall.geometry().bottom(), area.bottom());
    QWidget wide;
    wide.resize(band.frameGeometry().width() + 100, 300);
    EXPECT_EQ(ui::Dimensionner_Form(&wide), -1);
}

// A record page laid out as a band of fields over its grid: the framed group handed goes under
// the grid, in the page and out of the band's scrolling; a check box of the band is only as wide
// as its caption, in a column made wide by a long heading, so that a click on its middle ticks it.
TEST(Band, RecordPageFramesUnderTheGrid)
{
    QWidget page;
    auto *rangee = new QHBoxLayout(&page);
    auto *gauche = new QFormLayout;
    auto *droite = new QFormLayout;
    rangee->addLayout(gauche);
    rangee->addLayout(droite);
    for (int i = 0; i < 6; ++i)
        gauche->addRow(QStringLiteral("Champ %1").arg(i), new QLineEdit(&page));
    droite->addRow(new QLabel(QStringLiteral("Une longue légende au-dessus des options de la facture :"), &page));
    auto *option = new QCheckBox(QStringLiteral("Option"), &page);
    droite->addRow(option);
    auto *grille = new QTableWidget(10, 4, &page);
    droite->addRow(grille);
    auto *cadre = new QGroupBox(QStringLiteral("TOTAUX"), &page);
    auto *dansCadre = new QFormLayout(cadre);
    dansCadre->addRow(QStringLiteral("Total"), new QLineEdit(cadre));
    droite->addRow(cadre);
    auto *boutons = new QVBoxLayout;
    rangee->addLayout(boutons);
    auto *enreg = new QPushButton(QStringLiteral("Enreg."), &page);
    boutons->addWidget(enreg);
    ui::Disposer_Fiche(&page, grille, 2, {cadre});
    page.resize(800, 600);
    page.show();
    QApplication::processEvents();

    EXPECT_EQ(cadre->parentWidget(), &page);
    EXPECT_TRUE(cadre->isVisible());
    EXPECT_GT(cadre->y(), grille->geometry().bottom());
    EXPECT_EQ(cadre->x(), grille->x());
    EXPECT_TRUE(QRect(QPoint(0, 0), page.size()).contains(cadre->geometry()));
    // The buttons stay beside the grid, which keeps the width they leave.
    EXPECT_GT(enreg->x(), grille->geometry().right());
    EXPECT_GT(grille->width(), page.width() / 2);
    // The band holds the fields and the check box, not the frame.
    auto *bandeau = page.findChild<QScrollArea *>();
    ASSERT_TRUE(bandeau);
    EXPECT_TRUE(bandeau->widget()->isAncestorOf(option));
    EXPECT_FALSE(bandeau->isAncestorOf(cadre));
    EXPECT_LT(bandeau->geometry().bottom(), grille->y());

    EXPECT_EQ(option->width(), option->sizeHint().width());
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_TRUE(option->isChecked());
}

TEST(Windows, KeystrokesGoToTheFocusedWidget)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    ui::Envoi_Touches("abc{LEFT}{BACKSPACE}+x");
    QApplication::processEvents();
    EXPECT_EQ(first->text(), "aXc");
    ui::Envoi_Touches("{TAB}", true);
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    EXPECT_THROW(ui::Envoi_Touches("{NOSUCHKEY}"), core::AppError);
}

// With the wait flag each key is handled before the next goes out: the keys follow the focus,
// and the call returns with all of them handled. System keys are read and never sent.
TEST(Windows, KeysSentWithTheWaitFlagFollowTheFocus)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Every key that reaches a widget of the program.
    QList<int> received;
    struct Spy : QObject {
        QList<int> *keys;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                keys->append(static_cast<QKeyEvent *>(e)->key());
            return false;
        }
    } spy;
    spy.keys = &received;
    qApp->installEventFilter(&spy);

    const struct {
        const char *keys;
        QStringList fields;
    } cases[] = {
        {"ab{TAB}cd", {"ab", "cd"}},
        {"ab{BKSP}c", {"ac", ""}},
        {"ab{LEFT}{DEL}", {"a", ""}},
        {"+(ab)c", {"ABc", ""}},
        {"{x 3}{TAB}y", {"xxx", "y"}},
        {"{TAB}+{TAB}z", {"z", ""}},
        {"a{CAPSLOCK}b{PRTSC}c{NUMLOCK}{SCROLLLOCK}", {"abc", ""}},
    };
    for (const auto &c : cases) {
        first->clear();
        second->clear();
        first->setFocus();
        received.clear();
        EXPECT_TRUE(ui::Envoi_Touches(c.keys, true)) << c.keys;
        EXPECT_EQ((QStringList{first->text(), second->text()}), c.fields) << c.keys;
        for (int key : {Qt::Key_CapsLock, Qt::Key_Print, Qt::Key_NumLock, Qt::Key_ScrollLock})
            EXPECT_FALSE(received.contains(key)) << c.keys;
    }

    // A text with an unknown key sends none of its keys.
    first->clear();
    first->setFocus();
    EXPECT_THROW(ui::Envoi_Touches("ab{NOPE}", true), core::AppError);
    EXPECT_THROW(ui::Envoi_Touches("{x 100000}", true), core::AppError);
    QApplication::processEvents();
    EXPECT_EQ(first->text(), "");

    // No window of the program active: nothing is sent.
    QApplication::setActiveWindow(nullptr);
    received.clear();
    EXPECT_FALSE(ui::Envoi_Touches("ab", true));
    EXPECT_EQ(first->text(), "");
    EXPECT_TRUE(received.isEmpty());
    qApp->removeEventFilter(&spy);
}

TEST(Windows, WaitingMessage)
{
    ui::Affiche_Message(""); // nothing shown: nothing happens
    EXPECT_EQ(ui::messageCourant(), nullptr);
    ui::Affiche_Message("Génération des PDF", "Facture 1/3");
    ASSERT_NE(ui::messageCourant(), nullptr);
    ui::Affiche_Message("Envoi du mail");
    EXPECT_EQ(ui::messageCourant()->texte()->text(), "Envoi du mail");
    EXPECT_EQ(ui::messageCourant()->infos()->text(), "Facture 1/3"); // the detail stays
    ui::Affiche_Message("");
    EXPECT_EQ(ui::messageCourant(), nullptr);
}

TEST(Windows, FindAndCloseByTitle)
{
    QWidget shown, hidden;
    shown.setWindowTitle("Document1 - Microsoft Word");
    hidden.setWindowTitle("Microsoft Word (caché)");
    shown.show();
    EXPECT_EQ(ui::Trouver_Fenetre("microsoft word"), &shown);
    EXPECT_EQ(ui::Trouver_Fenetre("caché"), nullptr); // hidden windows are not found
    ui::Fermer_Fenetres("microsoft word");            // case respected: nothing closes
    EXPECT_TRUE(shown.isVisible());
    ui::Fermer_Fenetres("Microsoft Word");
    EXPECT_FALSE(shown.isVisible());

    // A program the program started, known by its label, is asked to end too.
    ASSERT_TRUE(desktop::startProgram("sleep", {"30"}, "ZURK-AFFAIRES-SM 12345"));
    EXPECT_TRUE(desktop::runningPrograms().contains("ZURK-AFFAIRES-SM 12345"));
    ui::Fermer_Fenetres("ZURK-AFFAIRES-SM");
    QTRY_VERIFY_WITH_TIMEOUT(!desktop::runningPrograms().contains("ZURK-AFFAIRES-SM 12345"), 5000);
}

TEST(Windows, HelpFileAndSystemVersion)
{
    ui::Init_Aide("VOLSKAR");
    EXPECT_EQ(ui::fichierAide(), "VOLSKAR.hlp");
    EXPECT_TRUE(ui::Version_Windows().contains('.'));
}

TEST(Translation, GridColumnHeaders)
{
    Family fam;
    QFile ini(fam.root() + "MAVRILEK.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("LANGUE=1\n");
    ini.close();
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    QWidget form;
    auto *grid = new forms::SpreadGrid(&form);
    grid->setMaxCols(2);
    grid->setMaxRows(3);
    grid->setCellText(0, 1, "&Quitter");
    grid->setCellText(0, 2, "Sans traduction");
    grid->setCellText(1, 1, "&Quitter"); // cells below the header are not translated
    core::Trad_Form(&form);
    EXPECT_EQ(grid->cellText(0, 1), "&Quit");
    EXPECT_EQ(grid->cellText(0, 2), "Sans traduction");
    EXPECT_EQ(grid->cellText(1, 1), "&Quitter");
}
