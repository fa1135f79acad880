#include "ui/windows.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "desktop/programs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSysInfo>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace ui {

namespace {

// True when a window of the program is active with a widget in focus, or is so within a
// moment: while one of its windows closes and another takes over, none is for a few events.
bool programmeActif()
{
    const QDeadlineTimer limite(1000);
    while (!QApplication::activeWindow() || !QApplication::focusWidget()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The system keys that change the workstation's state rather than a window's: read, never sent.
constexpr int droppedKey = -1;
// A repeat count above this is refused ("{TAB 3}" repeats Tab three times).
constexpr int maxRepeat = 1000;

int namedKey(const QString &name)
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("TAB"), Qt::Key_Tab},
        {QStringLiteral("ENTER"), Qt::Key_Return},
        {QStringLiteral("ESC"), Qt::Key_Escape},
        {QStringLiteral("ESCAPE"), Qt::Key_Escape},
        {QStringLiteral("LEFT"), Qt::Key_Left},
        {QStringLiteral("RIGHT"), Qt::Key_Right},
        {QStringLiteral("UP"), Qt::Key_Up},
        {QStringLiteral("DOWN"), Qt::Key_Down},
        {QStringLiteral("DEL"), Qt::Key_Delete},
        {QStringLiteral("DELETE"), Qt::Key_Delete},
        {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
        {QStringLiteral("BS"), Qt::Key_Backspace},
        {QStringLiteral("BKSP"), Qt::Key_Backspace},
        {QStringLiteral("HOME"), Qt::Key_Home},
        {QStringLiteral("END"), Qt::Key_End},
        {QStringLiteral("PGUP"), Qt::Key_PageUp},
        {QStringLiteral("PGDN"), Qt::Key_PageDown},
        {QStringLiteral("INSERT"), Qt::Key_Insert},
        {QStringLiteral("INS"), Qt::Key_Insert},
        {QStringLiteral("PRTSC"), droppedKey},
        {QStringLiteral("CAPSLOCK"), droppedKey},
        {QStringLiteral("NUMLOCK"), droppedKey},
        {QStringLiteral("SCROLLLOCK"), droppedKey},
    };
    const QString upper = name.toUpper();
    if (keys.contains(upper))
        return keys.value(upper);
    if (upper.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

[[noreturn]] void invalidKeys(const QString &keys)
{
    throw core::AppError(5, QStringLiteral("Argument ou appel de procédure incorrect : ") + keys);
}

// Reads the key syntax: "+" shift, "^" control, "%" alt before a key or before a group "(...)"
// whose keys they all hold; "{NAME}" a named key, "{NAME n}" that key n times, "{+}" a literal
// character; "~" the Enter key; any other character itself. The whole text is read before any
// key goes out, so a text with an unknown key sends nothing, nor one whose keys, added to
// `before` already read, pass MaxTouchesMacro.
QList<Stroke> parseKeys(const QString &keys, qint64 before = 0)
{
    QList<Stroke> strokes;
    Qt::KeyboardModifiers mods;  // prefixes waiting for their key
    Qt::KeyboardModifiers group; // held over a group
    bool inGroup = false;
    const auto add = [&](int key, const QString &text, int count = 1) {
        if (key != droppedKey) {
            if (before + strokes.size() + count > MaxTouchesMacro)
                throw core::AppError(5, messageMacroTropLongue());
            for (int n = 0; n < count; ++n)
                strokes.append({key, mods | group, text});
        }
        mods = {};
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('+')) {
            mods |= Qt::ShiftModifier;
            continue;
        }
        if (c == QLatin1Char('^')) {
            mods |= Qt::ControlModifier;
            continue;
        }
        if (c == QLatin1Char('%')) {
            mods |= Qt::AltModifier;
            continue;
        }
        if (c == QLatin1Char('(') && mods && !inGroup) {
            group = mods;
            mods = {};
            inGroup = true;
            continue;
        }
        if (c == QLatin1Char(')') && inGroup) {
            group = {};
            inGroup = false;
            continue;
        }
        if (c == QLatin1Char('~')) {
            add(Qt::Key_Return, QStringLiteral("\r"));
            continue;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0)
                invalidKeys(keys);
            QString name = keys.mid(i + 1, close - i - 1);
            i = close;
            int count = 1;
            const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
            if (blank > 0) {
                bool ok = false;
                count = name.mid(blank + 1).toInt(&ok);
                if (!ok || count < 0 || count > maxRepeat)
                    invalidKeys(keys);
                name.truncate(blank);
            }
            if (name.size() == 1) {
                const QChar k = name.at(0);
                const QString text = mods & Qt::ShiftModifier ? QString(k.toUpper()) : QString(k);
                add(k.toUpper().unicode(), text, count);
            } else {
                const int key = namedKey(name);
                if (!key)
                    invalidKeys(keys);
                const QString text = key == Qt::Key_Tab      ? QStringLiteral("\t")
                                     : key == Qt::Key_Return ? QStringLiteral("\r")
                                                             : QString();
                add(key, text, count);
            }
            continue;
        }
        const QString text = (mods | group) & Qt::ShiftModifier ? QString(c.toUpper()) : QString(c);
        add(c.toUpper().unicode(), text);
    }
    return strokes;
}

// The access key of a stroke: Alt with a letter or a digit, without Control.
bool toucheAcces(const Stroke &s)
{
    if (!(s.modifiers & Qt::AltModifier) || (s.modifiers & Qt::ControlModifier))
        return false;
    return (s.key >= Qt::Key_A && s.key <= Qt::Key_Z) || (s.key >= Qt::Key_0 && s.key <= Qt::Key_9);
}

// What holds an access key in a window, and what the key does to it.
struct CibleAcces {
    QWidget *widget;
    std::function<void()> presser;
};

// The controls of the active window that the access key names, as Qt's shortcuts of the
// window would find them: buttons (check boxes and options included), tabs, the menus of a
// menu bar and labels with a buddy, each shown and enabled.
QList<CibleAcces> ciblesAcces(QWidget *fenetre, const QKeySequence &touche)
{
    QList<CibleAcces> cibles;
    const auto accessible = [fenetre](QWidget *w) {
        return w->window() == fenetre && w->isVisible() && w->isEnabled();
    };
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        if (!accessible(w))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->shortcut() == touche || QKeySequence::mnemonic(b->text()) == touche)
                cibles.append({b, [b] {
                                   if (b->focusPolicy() & Qt::TabFocus)
                                       b->setFocus(Qt::ShortcutFocusReason);
                                   b->click();
                               }});
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) &&
                    QKeySequence::mnemonic(tabs->tabText(i)) == touche)
                    cibles.append({tabs, [tabs, i] { tabs->setCurrentIndex(i); }});
        } else if (auto *menus = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : menus->actions())
                if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == touche)
                    cibles.append({menus, [menus, a] {
                                       if (a->menu())
                                           menus->setActiveAction(a);
                                       else
                                           a->trigger();
                                   }});
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            QWidget *buddy = label->buddy();
            if (buddy && accessible(buddy) && QKeySequence::mnemonic(label->text()) == touche)
                cibles.append({buddy, [buddy] {
                                   buddy->setFocus(Qt::ShortcutFocusReason);
                                   if (auto *b = qobject_cast<QAbstractButton *>(buddy))
                                       b->click();
                               }});
        }
    }
    return cibles;
}

// An access key typed in the program's active window, as the keyboard's: the focus widget may
// keep it for itself (it accepts the shortcut override); otherwise the one control that holds
// it is pressed, and when several do the focus goes to the next of them, pressing nothing.
// False when the key is for the focus widget after all.
bool presserAcces(const Stroke &s)
{
    QWidget *fenetre = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!fenetre)
        return true; // no window of the program: the key goes nowhere
    if (focus) {
        QKeyEvent surcharge(QEvent::ShortcutOverride, s.key, s.modifiers, s.text);
        surcharge.ignore();
        QCoreApplication::sendEvent(focus, &surcharge);
        if (surcharge.isAccepted())
            return false;
    }
    const QKeySequence touche(QKeyCombination(s.modifiers & Qt::AltModifier, Qt::Key(s.key)));
    const QList<CibleAcces> cibles = ciblesAcces(fenetre, touche);
    if (cibles.isEmpty())
        return false;
    if (cibles.size() == 1) {
        cibles.first().presser();
        return true;
    }
    qsizetype suivante = 0;
    for (qsizetype i = 0; i < cibles.size(); ++i)
        if (cibles.at(i).widget == focus)
            suivante = (i + 1) % cibles.size();
    cibles.at(suivante).widget->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// This run's waiting message and help file. The waiting message goes with its run.
struct EtatFenetres {
    QPointer<Fmessage> message;
    QString aide;
    ~EtatFenetres()
    {
        if (message && QCoreApplication::instance()) {
            message->close();
            message->deleteLater();
        }
    }
};

QPointer<Fmessage> &currentMessage()
{
    return core::ctx().state<EtatFenetres>().message;
}

QString &helpFile()
{
    return core::ctx().state<EtatFenetres>().aide;
}

// The help key opens the help file with the desktop's viewer.
class HelpKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
            QFileInfo::exists(helpFile())) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile()));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString messageMacroTropLongue()
{
    return core::TRAD(QStringLiteral("Argument ou appel de procédure incorrect : la macro envoie plus de ")) +
           QString::number(MaxTouchesMacro) + core::TRAD(QStringLiteral(" touches"));
}

qint64 verifierTouches(const QString &keys, qint64 before)
{
    return before + parseKeys(keys, before).size();
}

bool Envoi_Touches(const QString &keys, bool wait)
{
    const QList<Stroke> strokes = parseKeys(keys);
    for (const Stroke &s : strokes) {
        QWidget *target = QApplication::focusWidget();
        if (!target && !wait)
            return false;
        if (!wait) {
            // Posted, as keystrokes are: they are handled once the caller lets events run.
            if (toucheAcces(s)) {
                QPointer<QWidget> cible(target);
                QMetaObject::invokeMethod(
                    qApp,
                    [s, cible] {
                        if (!presserAcces(s) && cible) {
                            QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
                            QCoreApplication::sendEvent(cible, &press);
                            if (cible) {
                                QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
                                QCoreApplication::sendEvent(cible, &release);
                            }
                        }
                    },
                    Qt::QueuedConnection);
                continue;
            }
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, s.key, s.modifiers, s.text));
            QCoreApplication::postEvent(target,
                                        new QKeyEvent(QEvent::KeyRelease, s.key, s.modifiers, s.text));
            continue;
        }
        // Each key is handled before the next goes out, so that the keys follow the focus; as
        // soon as no window of the program is active the rest is dropped.
        if (!programmeActif())
            return false;
        target = QApplication::focusWidget();
        if (!target)
            return false;
        // An access key presses the control of the window that holds it, as the keyboard does.
        if (toucheAcces(s) && presserAcces(s)) {
            QCoreApplication::processEvents();
            continue;
        }
        QPointer<QWidget> pressed(target);
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
        QCoreApplication::sendEvent(target, &press);
        if (pressed) {
            QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
            QCoreApplication::sendEvent(pressed, &release);
        }
        QCoreApplication::processEvents();
    }
    return true;
}

Fmessage::Fmessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Fmessage"));
    setWindowTitle(QStringLiteral("Message"));
    auto *layout = new QVBoxLayout(this);
    m_texte = new QLabel(this);
    m_texte->setObjectName(QStringLiteral("CTL_Texte"));
    m_texte->setWordWrap(true);
    m_infos = new QLabel(this);
    m_infos->setObjectName(QStringLiteral("CTL_Infos"));
    auto *wait = new QLabel(QStringLiteral("Veuillez patienter ..."), this);
    wait->setObjectName(QStringLiteral("CTL_Patienter"));
    layout->addWidget(m_texte);
    layout->addWidget(m_infos);
    layout->addWidget(wait);
    setMinimumWidth(320);
}

void Affiche_Message(const QString &text, const QVariant &detail)
{
    QPointer<Fmessage> &window = currentMessage();
    if (text.isEmpty()) {
        delete window.data();
        return;
    }
    if (!window)
        window = new Fmessage;
    window->texte()->setText(text);
    if (detail.isValid())
        window->infos()->setText(detail.toString());
    QCoreApplication::processEvents();
    window->show();
    window->repaint();
}

Fmessage *messageCourant()
{
    return currentMessage();
}

QWidget *Trouver_Fenetre(const QString &fragment)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle().isEmpty())
            continue;
        if (w->windowTitle().contains(fragment, Qt::CaseInsensitive))
            return w;
    }
    return nullptr;
}

void Premier_Plan(const QString &fragment, std::optional<Qt::WindowState> state)
{
    QWidget *w = Trouver_Fenetre(fragment);
    if (!w)
        return;
    w->raise();
    w->activateWindow();
    if (state)
        w->setWindowState(*state);
}

bool Afficher_Appli(const QString &fragment)
{
    Premier_Plan(fragment);
    return true;
}

void Fermer_Fenetres(const QString &fragment)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle().contains(fragment, Qt::CaseSensitive))
            w->close();
    desktop::closePrograms(fragment);
}

QString Version_Windows()
{
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    return parts.value(0, QStringLiteral("0")) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
}

void Init_Aide(const QString &programName)
{
    try {
        helpFile() = programName + QStringLiteral(".hlp");
        const QString folder = QCoreApplication::applicationDirPath();
        const QString chm = QDir(folder).filePath(programName + QStringLiteral(".chm"));
        if (QFileInfo::exists(chm))
            helpFile() = chm;
        // One key filter for the application, whatever the number of runs.
        QCoreApplication *app = QCoreApplication::instance();
        const QString name = QStringLiteral("volskarHelpKey");
        if (app && !app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)) {
            auto *filter = new HelpKey(app);
            filter->setObjectName(name);
            app->installEventFilter(filter);
        }
    } catch (...) {
        core::logTrap(core::currentErrorInfo()); // the program runs on without its help key
    }
}

QString fichierAide()
{
    return helpFile();
}

} // namespace ui
