#pragma once

// The ways out of a record just saved in a list-and-record window, pressed as the user presses
// them: F8, a click on the list's tab, "+" and Quit each work at once, with no message.

#include "forms/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

enum class Sortie { F8, OngletListe, Ajout, Quitter };

inline const char *nomSortie(Sortie s)
{
    switch (s) {
    case Sortie::F8:
        return "F8";
    case Sortie::OngletListe:
        return "the list's tab";
    case Sortie::Ajout:
        return "+";
    case Sortie::Quitter:
        return "Quit";
    }
    return "";
}

inline constexpr Sortie Sorties[] = {Sortie::F8, Sortie::OngletListe, Sortie::Ajout, Sortie::Quitter};

// The window as the ways out need it: its tab control, its "+" and Quit buttons, and whether a
// new record is being made.
struct FenetreEnregistree {
    QWidget *fenetre = nullptr;
    QTabWidget *onglets = nullptr;
    QAbstractButton *ajout = nullptr;
    QAbstractButton *quitter = nullptr;
    std::function<bool()> enCreation;
};

// Presses `sortie` on a window that shows the record it has just saved, and checks it worked at
// once: the list shown, a new record started, or the window closed, and no message shown.
inline void verifierSortie(const FenetreEnregistree &f, Sortie sortie)
{
    SCOPED_TRACE(nomSortie(sortie));
    ASSERT_EQ(f.onglets->currentIndex(), 1);
    ASSERT_FALSE(f.enCreation());
    forms::testing::reset();
    // A message that should not come is answered, so that it is read back rather than waited for.
    for (int i = 0; i < 3; ++i)
        forms::testing::queueAnswer(QMessageBox::Ok);
    switch (sortie) {
    case Sortie::F8: {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && f.fenetre->isAncestorOf(focus) ? focus : f.fenetre, Qt::Key_F8);
        EXPECT_EQ(f.onglets->currentIndex(), 0);
        break;
    }
    case Sortie::OngletListe: {
        QTabBar *bar = f.onglets->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        EXPECT_EQ(f.onglets->currentIndex(), 0);
        break;
    }
    case Sortie::Ajout:
        QTest::mouseClick(f.ajout, Qt::LeftButton);
        EXPECT_TRUE(f.enCreation());
        EXPECT_EQ(f.onglets->currentIndex(), 1);
        break;
    case Sortie::Quitter:
        QTest::mouseClick(f.quitter, Qt::LeftButton);
        EXPECT_FALSE(f.fenetre->isVisible());
        break;
    }
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    forms::testing::reset();
}

} // namespace testsupport
