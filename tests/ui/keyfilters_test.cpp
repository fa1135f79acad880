// The key filters of number and date fields, and the whole-text selection.
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "ui/keyfilters.h"
#include "uitest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace ui;

class KeyFilters : public UiTest
{
};

namespace {
// The code kept and whether the key beeped.
std::pair<int, bool> press(QLineEdit &field, char key, int decimals = 1)
{
    const int before = forms::beepCount();
    const int kept = Filtre_Touche_Num(key, decimals, &field);
    return {kept, forms::beepCount() != before};
}
} // namespace

TEST_F(KeyFilters, NumberFieldsTakeTheWorkstationMarkOnce)
{
    setMark(QLatin1Char(','));
    QLineEdit field;
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(2);
    EXPECT_EQ(press(field, ','), std::make_pair(int(','), false));
    EXPECT_EQ(press(field, '.'), std::make_pair(0, true));
    EXPECT_EQ(press(field, '7'), std::make_pair(int('7'), false));
    EXPECT_EQ(press(field, ' '), std::make_pair(int(' '), false));
    EXPECT_EQ(press(field, 'a'), std::make_pair(0, true));
    EXPECT_EQ(press(field, '\r'), std::make_pair(0, false)); // Enter: for the field's own handler
    EXPECT_EQ(press(field, '\b'), std::make_pair(8, false));
    EXPECT_EQ(press(field, 22), std::make_pair(22, false)); // Ctrl+V
    EXPECT_EQ(press(field, ',', 0), std::make_pair(0, true));
    field.setText(QStringLiteral("12,5"));
    EXPECT_EQ(press(field, ','), std::make_pair(0, true));
    field.setSelection(2, 1); // a selected mark still counts
    EXPECT_EQ(press(field, ','), std::make_pair(0, true));
}

TEST_F(KeyFilters, ASignOnlyAtTheStart)
{
    setMark(QLatin1Char(','));
    QLineEdit field;
    field.setText(QStringLiteral("12"));
    field.setCursorPosition(0);
    EXPECT_EQ(press(field, '-').first, int('-'));
    field.setCursorPosition(1);
    EXPECT_EQ(press(field, '-'), std::make_pair(0, true));
    field.setText(QStringLiteral("-12"));
    field.setCursorPosition(0);
    EXPECT_EQ(press(field, '-'), std::make_pair(0, true));
    field.setSelection(0, 3);
    EXPECT_EQ(press(field, '+').first, int('+'));
    field.clear();
    EXPECT_EQ(press(field, '-').first, int('-'));
}

TEST_F(KeyFilters, DateFieldsTakeDigitsAndSlashes)
{
    for (const char key : {'0', '9', '/'})
        EXPECT_EQ(Filtre_Touche_Date(key), int(key));
    const int before = forms::beepCount();
    EXPECT_EQ(Filtre_Touche_Date('a'), 0);
    EXPECT_EQ(Filtre_Touche_Date('\r'), 0);
    EXPECT_EQ(forms::beepCount(), before + 2);
    EXPECT_EQ(Filtre_Touche_Date(8), 8);
}

TEST_F(KeyFilters, InstalledDateFilterShapesWhatIsTyped)
{
    QLineEdit date;
    installDateFilter(&date);
    QTest::keyClicks(&date, QStringLiteral("15/x03/2009"));
    EXPECT_EQ(date.text(), QStringLiteral("15/03/2009"));
}

// A number box takes either mark as the program's, swallows nothing, and refuses a text that is
// no number when it is left or before F10 acts: message, focus kept, text as typed.
TEST_F(KeyFilters, NumberBoxesTakeEitherMarkAndRefuseWhatIsNoNumber)
{
    const struct {
        const char *typed;
        int decimals;
        const char *shown;
        bool refused;
    } cases[] = {
        {"40,5", 1, "40,5", false}, {"40.5", 1, "40,5", false},  {"-3", 1, "-3", false},
        {"4O,5", 1, "4O,5", true},  {"1,2,3", 1, "1,2,3", true}, {"12", 0, "12", false},
        {"2.5a", 0, "25", false},   {"", 1, "", false},
    };
    for (const auto &c : cases) {
        forms::Form window;
        auto *amount = new QLineEdit(&window);
        auto *next = new QLineEdit(&window);
        installNumberField(amount, c.decimals);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        amount->setFocus();
        QTest::keyClicks(amount, QString::fromUtf8(c.typed));
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(texteNumerique(amount->text(), c.decimals), !c.refused) << c.typed;
        forms::testing::reset();
        const int beeps = forms::beepCount();
        next->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), c.refused ? amount : next) << c.typed;
        EXPECT_EQ(forms::testing::shownMessages(),
                  c.refused ? QStringList{"Valeur numérique incorrecte."} : QStringList())
            << c.typed;
        EXPECT_EQ(forms::beepCount(), beeps + (c.refused ? 1 : 0)) << c.typed;
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.shown)) << c.typed;
        // F10 in the box: a refused text stops the save key.
        int saves = 0;
        QObject::connect(&window, &forms::Form::saveRequested, [&saves] { ++saves; });
        amount->setFocus();
        forms::testing::reset();
        QTest::keyClick(amount, Qt::Key_F10);
        EXPECT_EQ(saves, c.refused ? 0 : 1) << c.typed;
        EXPECT_EQ(forms::testing::shownMessages().size(), c.refused ? 1 : 0) << c.typed;
    }
}

TEST_F(KeyFilters, SelectionTexteSelectsTheWholeText)
{
    QWidget window;
    auto *field = new QLineEdit(QStringLiteral("abc"), &window);
    auto *check = new QCheckBox(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->deselect();
    Selection_Texte();
    EXPECT_EQ(field->selectedText(), QStringLiteral("abc"));
    check->setFocus();
    Selection_Texte(); // nothing to do on a check box
    EXPECT_EQ(QApplication::focusWidget(), check);
}
