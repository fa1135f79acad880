#pragma once

#include <QApplication>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;

namespace ui {

// Sends keystrokes, written as "{TAB}", "+{TAB}", "{ENTER}", "{F4}", "^{LEFT}", "{BKSP}", "abc" ...,
// to the program's own widget that has the focus (never to another program).
// Without the wait flag the keys are posted and handled once the caller lets events run. With
// it, each key goes to the widget that has the focus at that moment and is handled before the
// next one, so "{TAB}" then text types into the next field; the call returns once all are
// handled, or false as soon as no window of the program is active (the rest is dropped).
// "{PRTSC}", "{CAPSLOCK}", "{NUMLOCK}" and "{SCROLLLOCK}" are dropped, never sent. An access key
// ("%E", Alt and a letter or digit) presses, as the keyboard does, the button, tab, menu or
// labelled field of the active window that holds it, unless the focus widget takes the key itself;
// when no control holds it, it goes to the focus widget. Unknown key names, or more keys than
// MaxTouchesMacro, raise an AppError before any key is sent. False when no widget had the focus.
bool Envoi_Touches(const QString &keys, bool wait = false);
// The keys one text, or one macro in all its blocks, may send: past them the text is refused as
// an unknown key is (a repeat count multiplies a short text into hours of replay).
constexpr qint64 MaxTouchesMacro = 32767;
QString messageMacroTropLongue();
// Reads keys as Envoi_Touches does, sending nothing: raises its AppError for an unknown key name,
// or when its keys with the `before` already read pass MaxTouchesMacro. Returns the keys read so far.
qint64 verifierTouches(const QString &keys, qint64 before = 0);

// The small waiting window of long operations.
class Fmessage : public QWidget
{
    Q_OBJECT

public:
    explicit Fmessage(QWidget *parent = nullptr);
    QLabel *texte() const { return m_texte; }
    QLabel *infos() const { return m_infos; }

private:
    QLabel *m_texte;
    QLabel *m_infos;
};

// Shows or updates the waiting window with a text and, when given, a detail line; an empty
// text removes it.
void Affiche_Message(const QString &text, const QVariant &detail = QVariant());
Fmessage *messageCourant();

// The first visible window of the program whose title contains the fragment, case ignored.
QWidget *Trouver_Fenetre(const QString &fragment);
// Brings that window to the front and, when a state is given, applies it.
void Premier_Plan(const QString &fragment, std::optional<Qt::WindowState> state = std::nullopt);
// Brings an application's window to the front; always true. The word processor and the
// spreadsheet run as programs of their own here, opened on their documents: only the
// program's own windows are raised.
bool Afficher_Appli(const QString &fragment);
// Asks every window of the program, and every program it started, whose title contains the
// fragment (case respected) to close.
void Fermer_Fenetres(const QString &fragment);

// Shows the program's one window of class W (exactly: a window derived from W is another one):
// the open one brought forward (restored when minimised; with `activer`, its Form_Activate run
// at once when it is the active window already, since no activation will come to read a
// hand-off), or a new one, loaded and shown, unless its load asked to close it
// (`Fermeture_Demandee`, for the windows that have one).
template <class W>
void Ouvrir_Fenetre_Unique(bool activer = false)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<W *>(w);
            open && open->metaObject() == &W::staticMetaObject && open->isVisible()) {
            if (open->isMinimized())
                open->showNormal();
            open->raise();
            open->activateWindow();
            if (activer && open->isActiveWindow())
                open->Form_Activate();
            return;
        }
    }
    auto *window = new W;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load();
    if constexpr (requires { window->Fermeture_Demandee; }) {
        if (window->Fermeture_Demandee) {
            window->close();
            return;
        }
    }
    window->show();
    QCoreApplication::processEvents();
}

// The system's version, major "." minor.
QString Version_Windows();
// Chooses the help file of the program, opened with the desktop's viewer by the help key.
void Init_Aide(const QString &programName);
QString fichierAide();

} // namespace ui
