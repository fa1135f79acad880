#include "core/menuvskr.h"

#include "core/context.h"
#include "core/f_inimdp.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "desktop/msgbox.h"
#include "desktop/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace core {

const QList<MenuEntry> &menuTree()
{
    using K = MenuEntry::Kind;
    static const QList<MenuEntry> tree = {
        {"M_CLIENTS", "&Clients    ", nullptr, 1000, K::Menu},
        {"M_SAICLI", "&Fiches clients", "M_CLIENTS", 1100, K::Item},
        {"M_SEP01", "", "M_CLIENTS", 0, K::Separator},
        {"M_SUIVIS", "&Suivi de visites", "M_CLIENTS", 1200, K::Item},
        {"M_VENPROD", "&Vente produits    ", nullptr, 2000, K::Menu},
        {"M_PRIX", "&Tarifs par tranches", "M_VENPROD", 2100, K::Item},
        {"M_SEP35", "", "M_VENPROD", 0, K::Separator},
        {"M_FAFS", "Fiches &Affaires", "M_VENPROD", 2200, K::Item},
        {"M_SEP34", "", "M_VENPROD", 0, K::Separator},
        {"M_ACCUSSTD", "A&ccusé réception ", "M_VENPROD", 2300, K::Item},
        {"M_SEP36", "", "M_VENPROD", 0, K::Separator},
        {"M_SAIBL", "Bons de &Livraison", "M_VENPROD", 2400, K::Item},
        {"M_AFFSPE", "Fab. sur-&Mesure    ", nullptr, 3000, K::Menu},
        {"M_SAIAFF", "Fiches &affaires", "M_AFFSPE", 3100, K::Item},
        {"M_SEP30", "", "M_AFFSPE", 0, K::Separator},
        {"M_ACCUS", "A&ccusé réception ", "M_AFFSPE", 3200, K::Item},
        {"M_SEP31", "", "M_AFFSPE", 0, K::Separator},
        {"M_FICHEAT", "&Fiches atelier", "M_AFFSPE", 3300, K::Menu},
        {"M_ATELDET", "Fiche &détaillée", "M_FICHEAT", 3310, K::Item},
        {"M_COUVDOSS", "Couverture &dossier", "M_FICHEAT", 3320, K::Item},
        {"M_SEP32", "", "M_AFFSPE", 0, K::Separator},
        {"M_PLSORTIE", "&Planning des sorties", "M_AFFSPE", 3400, K::Item},
        {"M_SEP33", "", "M_AFFSPE", 0, K::Separator},
        {"M_SAIBLSM", "Bons de &Livraison", "M_AFFSPE", 3500, K::Item},
        {"M_PREFACGEN", "&Calcul facture (préfacturation)", "M_AFFSPE", 3600, K::Item},
        {"M_FAC", "&Facturation    ", nullptr, 4000, K::Menu},
        {"M_SEP80", "", "M_FAC", 0, K::Separator},
        {"M_FACMAG", "Factures &produits", "M_FAC", 4100, K::Item},
        {"M_FACGEN", "Factures fabrication sur &mesure", "M_FAC", 4200, K::Item},
        {"M_AVOIR", "&Avoirs (sur mesure)", "M_FAC", 4300, K::Item},
        {"M_SEP81", "", "M_FAC", 0, K::Separator},
        {"M_LSTFACT", "Liste globale des Factures", "M_FAC", 0, K::Item},
        {"M_CALCTVA", "Calcul TVA", "M_FAC", 0, K::Item},
        {"M_SEP21", "", "M_FAC", 0, K::Separator},
        {"M_ENCCLI", "En-cours Factures Clients", "M_FAC", 0, K::Item},
        {"M_EDITRAITE", "Edition de &traites", "M_FAC", 4400, K::Item},
        {"M_SEP20", "", "M_FAC", 0, K::Separator},
        {"M_CHIFAFF", "&Chiffre d'affaire", "M_FAC", 4500, K::Item},
        {"M_EXTRVENTES", "&Extraction pour livre de ventes", "M_FAC", 4600, K::Item},
        {"M_TABLES", "&Tables    ", nullptr, 5000, K::Menu},
        {"M_TAB", "Tables de &Codifications", "M_TABLES", 5100, K::Item},
        {"M_SEP70", "", "M_TABLES", 0, K::Separator},
        {"M_TABREMI", "&Remises par Categ. cli./classes rem.", "M_TABLES", 5200, K::Item},
        {"M_SEP73", "", "M_TABLES", 0, K::Separator},
        {"M_PARAMG", "Paramètres &généraux", "M_TABLES", 5300, K::Item},
        {"M_SEP72", "", "M_TABLES", 0, K::Separator},
        {"M_PERSO", "&Personalisation", "M_TABLES", 5400, K::Item},
        {"M_MACROS", "Créateur de &macros", "M_TABLES", 5500, K::Item},
        {"M_SEP71", "", "M_TABLES", 0, K::Separator},
        {"M_TIMEX", "Format Import / Export", "M_TABLES", 5600, K::Item},
        {"M_STAT", "&Statistiques    ", nullptr, 6000, K::Menu},
        {"M_PRIXREV", "&Prix de revient", "M_STAT", 6100, K::Item},
        {"M_DEPCOMP", "&Dépenses comparées", "M_STAT", 6200, K::Item},
        {"M_PERFMDO", "Performance &main d'oeuvre", "M_STAT", 6300, K::Item},
        {"M_SECUR", "&Sécurité    ", nullptr, 7000, K::Item},
        {"M_INFOS", "I&nformations    ", nullptr, 0, K::Item},
        {"M_QUITTER", "&Quitter", nullptr, 8000, K::Item},
    };
    return tree;
}

const QList<QuickButton> &quickButtons()
{
    static const QList<QuickButton> buttons = {
        {"CMD_M_SAICLI", "Clients", "Fiches clients", "M_SAICLI"},
        {"CMD_M_SUIVIS", "Visites", "Suivi des visites", "M_SUIVIS"},
        {"CMD_M_FAFS", "Aff. Pro.", "Fiche affaire standard", "M_FAFS"},
        {"CMD_M_SAIBL", "BL Pro", "Bon de livraison produits", "M_SAIBL"},
        {"CMD_M_SAIAFF", "Aff. SM", "Affaire sur mesure", "M_SAIAFF"},
        {"CMD_M_AFFNOM", "Mat.prév.", " Matières prévisionnelles affaire SM", nullptr},
        {"Cmd_M_Prefacgen", "Préfact", "Préfacture", "M_PREFACGEN"},
        {"Cmd_M_FACMAG", "Fact. Pro", "Facture produits", "M_FACMAG"},
        {"Cmd_M_Facgen", "Fact. SM", "Facture sur mesure", "M_FACGEN"},
        {"Cmd_M_Avoir", "Avoir SM", "Avoir sur mesure", "M_AVOIR"},
        {"Cmd_M_SECUR", "Sécurités", "Gestion des sécurités", "M_SECUR"},
    };
    return buttons;
}

namespace {
MENUVSKR *theBand = nullptr;
}

MENUVSKR *bandeau()
{
    return theBand;
}

MENUVSKR::MENUVSKR(QWidget *parent)
    : QMainWindow(parent)
{
    theBand = this;
    setObjectName(QStringLiteral("MENUVSKR"));
    setWindowTitle(QStringLiteral("VOLSKAR"));
    buildMenus();
    buildButtons();
    installerServicesSecurite();
    refreshActions();
    resize(desktop::toPixelsX(13080), desktop::toPixelsY(450) + menuBar()->sizeHint().height());
}

MENUVSKR::~MENUVSKR()
{
    if (theBand == this)
        theBand = nullptr;
}

void MENUVSKR::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &e : menuTree()) {
        const QString name = QString::fromUtf8(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        QMenu *parentMenu = e.parent ? menus.value(QString::fromUtf8(e.parent)) : nullptr;
        QAction *action = nullptr;
        if (e.kind == MenuEntry::Menu) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else if (e.kind == MenuEntry::Separator) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu ? parentMenu->addAction(caption) : menuBar()->addAction(caption);
            connect(action, &QAction::triggered, this, [this, name] { runItem(name); });
        }
        action->setObjectName(name);
        action->setProperty("Tag", QString());
        if (e.number)
            action->setData(e.number);
        m_byName.insert(name.toLower(), action);
        m_items.append(action);
    }
}

void MENUVSKR::buildButtons()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto *row = new QHBoxLayout(client);
    m_buttonRow = row;
    row->setContentsMargins(desktop::toPixelsX(60), desktop::toPixelsY(60), desktop::toPixelsX(60), 0);
    row->setSpacing(2);
    for (const QuickButton &b : quickButtons()) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), client);
        button->setObjectName(QString::fromUtf8(b.name));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setFixedHeight(desktop::toPixelsY(345));
        button->setFocusPolicy(Qt::NoFocus);
        button->setVisible(false);
        const QString runs = b.runs ? QString::fromUtf8(b.runs) : QString::fromUtf8(b.name);
        connect(button, &QPushButton::clicked, this, [this, runs] { runItem(runs); });
        row->addWidget(button);
        m_buttons.insert(button->objectName().toLower(), button);
    }
    row->addStretch(1);

    m_macroBox = new QWidget(client);
    m_macroBox->setObjectName(QStringLiteral("Pic_Boutons_Macro"));
    auto *macroRow = new QHBoxLayout(m_macroBox);
    macroRow->setContentsMargins(0, 0, 0, 0);
    m_macroButton = new QToolButton(m_macroBox);
    m_macroButton->setObjectName(QStringLiteral("TLB_MACRO"));
    m_macroButton->setText(QStringLiteral("M"));
    m_macroButton->setToolTip(QStringLiteral("Macro"));
    m_macroButton->setFixedHeight(desktop::toPixelsY(345));
    connect(m_macroButton, &QToolButton::clicked, this, [this] { runItem(QStringLiteral("TLB_MACRO")); });
    macroRow->addWidget(m_macroButton);
    row->addWidget(m_macroBox);
    setCentralWidget(client);
}

QAction *MENUVSKR::menuItem(const QString &name) const
{
    return m_byName.value(name.toLower());
}

QPushButton *MENUVSKR::quickButton(const QString &name) const
{
    return m_buttons.value(name.toLower());
}

bool MENUVSKR::allumerBouton(const QString &name)
{
    QPushButton *button =
        name.startsWith(QLatin1String("CMD_M_"), Qt::CaseInsensitive) ? quickButton(name) : nullptr;
    if (!button)
        return false;
    // The row lists the open windows in the order they were opened: the button goes after the
    // last one shown.
    m_buttonRow->removeWidget(button);
    int after = -1;
    for (int i = 0; i < m_buttonRow->count(); ++i) {
        QWidget *w = m_buttonRow->itemAt(i)->widget();
        if (w && m_buttons.contains(w->objectName().toLower()) && !w->isHidden())
            after = i;
    }
    m_buttonRow->insertWidget(after + 1, button);
    button->setVisible(true);
    return true;
}

bool MENUVSKR::eteindreControle(const QString &name)
{
    if (QPushButton *button = quickButton(name)) {
        button->setVisible(false);
        return true;
    }
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            w->setVisible(false);
            return true;
        }
    }
    if (QAction *a = menuItem(name)) {
        a->setVisible(false);
        return true;
    }
    return false;
}

QStringList MENUVSKR::boutonsAllumes() const
{
    QStringList names;
    for (int i = 0; i < m_buttonRow->count(); ++i) {
        QWidget *w = m_buttonRow->itemAt(i)->widget();
        if (w && m_buttons.contains(w->objectName().toLower()) && !w->isHidden())
            names.append(w->objectName());
    }
    return names;
}

void MENUVSKR::refreshActions()
{
    const auto &actions = services().menuActions;
    for (const MenuEntry &e : menuTree()) {
        if (e.kind != MenuEntry::Item)
            continue;
        const QString name = QString::fromUtf8(e.name);
        if (name == QLatin1String("M_QUITTER"))
            continue;
        menuItem(name)->setEnabled(actions.contains(name));
    }
    m_macroButton->setEnabled(actions.contains(QStringLiteral("TLB_MACRO")));
}

namespace {
// The checks an item runs before it opens its window, in this order, and whether the
// pointer shows the hourglass while the window comes up.
struct ItemRules {
    bool stock = false;
    bool customers = false;
    bool hourglass = false;
};

ItemRules rulesOf(const QString &name)
{
    static const QHash<QString, ItemRules> rules = {
        {QStringLiteral("M_SAICLI"), {false, false, true}},
        {QStringLiteral("M_PRIX"), {true, false, true}},
        {QStringLiteral("M_FAFS"), {true, true, true}},
        {QStringLiteral("M_ACCUSSTD"), {true, false, true}},
        {QStringLiteral("M_SAIBL"), {true, false, true}},
        {QStringLiteral("M_SAIAFF"), {false, true, true}},
        {QStringLiteral("M_ACCUS"), {false, false, true}},
        {QStringLiteral("M_ATELDET"), {false, false, true}},
        {QStringLiteral("M_COUVDOSS"), {false, false, true}},
        {QStringLiteral("M_PLSORTIE"), {false, false, true}},
        {QStringLiteral("M_PREFACGEN"), {false, false, true}},
        {QStringLiteral("M_FACMAG"), {true, true, true}},
        {QStringLiteral("M_FACGEN"), {false, false, true}},
        {QStringLiteral("M_AVOIR"), {false, false, true}},
        {QStringLiteral("M_EDITRAITE"), {false, false, true}},
        {QStringLiteral("M_CHIFAFF"), {false, false, true}},
        {QStringLiteral("M_EXTRVENTES"), {false, false, true}},
        {QStringLiteral("M_TAB"), {false, false, true}},
        {QStringLiteral("M_PARAMG"), {false, false, true}},
        {QStringLiteral("M_PERSO"), {false, false, true}},
        {QStringLiteral("M_TIMEX"), {false, false, true}},
        {QStringLiteral("M_PRIXREV"), {false, false, true}},
        {QStringLiteral("M_DEPCOMP"), {false, false, true}},
        {QStringLiteral("CMD_M_AFFNOM"), {false, false, true}},
    };
    return rules.value(name);
}
} // namespace

bool verifierClients()
{
    // Without a customer record set (it failed to open at start-up) nothing can be looked up
    // either: the same refusal.
    Context &c = ctx();
    if (c.Rs_TCLI && c.Rs_TCLI->recordCount() > 0)
        return true;
    desktop::msgBox(TRAD(QStringLiteral("La table des clients est vide.")));
    return false;
}

void MENUVSKR::runItem(const QString &name)
{
    if (name == QLatin1String("M_QUITTER")) {
        quit();
        return;
    }
    const auto action = services().menuActions.value(name);
    if (!action)
        return;
    // An item the profile may not see opens nothing, from a quick-access button either.
    if (accesMenu(name) == Acces_Invisible)
        return;
    const ItemRules rules = rulesOf(name);
    if (rules.stock && !(services().ouvre_stock && services().ouvre_stock()))
        return;
    if (rules.customers && !verifierClients())
        return;
    if (rules.hourglass) {
        // The window restores the pointer once it is shown: the first pass of the event loop
        // after it came up, in a modal dialog's own loop too.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
    }
    action();
}

QList<QWidget *> MENUVSKR::autresFenetres() const
{
    QList<QWidget *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->isWindow() && !qobject_cast<QMenu *>(w))
            list.append(w);
    return list;
}

bool MENUVSKR::quit()
{
    // Input not yet saved is not lost without a question.
    const auto &unsaved = services().saisieEnCours;
    if (unsaved) {
        for (QWidget *w : autresFenetres()) {
            if (!unsaved(w))
                continue;
            const auto answer = desktop::msgBox(
                TRAD(QStringLiteral("Une saisie n'est pas enregistrée. Quitter quand même ?")),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return false;
            break;
        }
    }
    ctx().closeAllDatabases();
    m_quitting = true;
    close();
    return true;
}

void MENUVSKR::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const QList<QWidget *> others = autresFenetres();
    if (windowState() & Qt::WindowMinimized) {
        // A maximised window refuses the minimising of the band.
        for (QWidget *w : others) {
            if (w->windowState() & Qt::WindowMaximized) {
                m_restoring = true;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                return;
            }
        }
        for (QWidget *w : others)
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        m_restoring = false;
    } else if (m_restoring) {
        m_restoring = false;
    } else {
        for (QWidget *w : others)
            if (w->windowState() & Qt::WindowMinimized)
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
}

void MENUVSKR::closeEvent(QCloseEvent *event)
{
    // Closing the band by any means ends the program; the other windows are not asked.
    ctx().Obj_Word.reset();
    event->accept();
    Q_EMIT finDuProgramme();
}

namespace {
// The built-in home picture: drawn, so the program carries no image file of its own.
QPixmap builtinHomePicture(const QSize &size)
{
    QPixmap pixmap(size.isEmpty() ? QSize(800, 600) : size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, pixmap.height());
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    g.setColorAt(1, QColor(0x9d, 0xb4, 0xcf));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("VOLSKAR"));
    return pixmap;
}
} // namespace

FAcceuil::FAcceuil(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FAcceuil"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Img_acceuil"));
    image->setScaledContents(true);
    image->setMinimumSize(1, 1);
    layout->addWidget(image);
    resize(desktop::toPixelsX(11970), desktop::toPixelsY(9000));
}

void FAcceuil::load()
{
    Context &c = ctx();
    auto *image = findChild<QLabel *>(QStringLiteral("Img_acceuil"));
    if (c.Ini_Mire) {
        QPixmap picture;
        if (!c.Ini_Mire_Appli.isEmpty() && !picture.load(c.Ini_Mire_Appli))
            throw std::runtime_error("Image introuvable : " + c.Ini_Mire_Appli.toStdString());
        image->setPixmap(picture.isNull() ? builtinHomePicture(size()) : picture);
        image->setVisible(true);
    } else {
        image->setVisible(false);
    }
    const double screenHeight = desktop::screenHeightTwips(screen());
    c.Zone_Hauteur = qRound(screenHeight) == 9000 ? 9000 : qRound(desktop::toTwipsY(height(), screen()));
}

void FAcceuil::preparerAffichage()
{
    if (size().isEmpty())
        return;
    if (layout())
        layout()->activate();
    QPixmap unseen(size());
    render(&unseen);
}

} // namespace core
