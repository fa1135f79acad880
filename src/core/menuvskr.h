#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace core {

// One entry of the band's menu tree.
struct MenuEntry {
    const char *name;    // the item's name: the key of its menu right
    const char *caption; // shown through the form translation
    const char *parent;  // nullptr for the menu bar
    int number;          // tree number, 0 when the item has none
    enum Kind { Menu, Item, Separator } kind;
};
const QList<MenuEntry> &menuTree();

struct QuickButton {
    const char *name;
    const char *caption;
    const char *tooltip;
    const char *runs; // the menu item whose action it performs (nullptr: its own action)
};
const QList<QuickButton> &quickButtons();

// The main menu band: the program's first and last window. Its load runs the start-up.
class MENUVSKR : public QMainWindow
{
    Q_OBJECT

public:
    explicit MENUVSKR(QWidget *parent = nullptr);
    ~MENUVSKR() override;

    // Runs the start-up sequence; false when a step ended the program (exitStatus() tells).
    bool load();
    int exitStatus() const { return m_exitStatus; }

    // Menu item or quick-access button by name, without regard to case.
    QAction *menuItem(const QString &name) const;
    QPushButton *quickButton(const QString &name) const;
    QWidget *macroBox() const { return m_macroBox; }
    const QList<QAction *> &menuItems() const { return m_items; }

    // Shows a window button at the right-hand end of the buttons already shown (a shown one
    // moves there); false when the band has no window button of that name.
    bool allumerBouton(const QString &name);
    // Hides a control of the band, the gap in the button row closing; false when unknown.
    bool eteindreControle(const QString &name);
    // The window buttons shown, left to right.
    QStringList boutonsAllumes() const;

    // Enables exactly the items whose window is registered.
    void refreshActions();
    // Quit: closes every open database, last opened first, then ends the program. When an
    // open window holds unsaved input it asks first; false when the user stays.
    bool quit();
    // The other windows of the program (the home window and the business windows).
    QList<QWidget *> autresFenetres() const;

Q_SIGNALS:
    // The band was closed: the program ends. The program's main ends its event loop on it;
    // the band itself ends no loop, since none may be running (a test closing the band).
    void finDuProgramme();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildButtons();
    void runItem(const QString &name);

    QHash<QString, QAction *> m_byName; // lower-case name
    QList<QAction *> m_items;           // in the band's order
    QHash<QString, QPushButton *> m_buttons;
    QHBoxLayout *m_buttonRow = nullptr;
    QWidget *m_macroBox = nullptr;
    QToolButton *m_macroButton = nullptr;
    int m_exitStatus = 0;
    bool m_quitting = false;
    bool m_restoring = false; // set while the band restores itself after a refused minimising
};

// The customer check of the items that need customers: false after "La table des clients est vide."
bool verifierClients();

// The menu band of the run, nullptr before it is made.
MENUVSKR *bandeau();

// The home window: a picture filling the work area under the band.
class FAcceuil : public QWidget
{
    Q_OBJECT

public:
    explicit FAcceuil(QWidget *parent = nullptr);
    // Loads the picture as the workstation settings say and sets the work-area height.
    void load();
    // Paints the window once, unseen, at its present size: the picture is scaled then, and the
    // first paint on screen only copies it.
    void preparerAffichage();
};

} // namespace core
