#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Database;
}
namespace forms {
class PictureBox;
}

namespace office {

// The database of the keyboard macros: that of the running module (Code_Appli; 9 takes the
// first entry of Tab_Modules), with its folder and file as the forms name it. No database for
// a module code the macros do not know, or a module that is not open.
struct BaseMacro {
    db::Database *base = nullptr;
    QString chemin; // folder followed by file, empty for an unknown module code
};
BaseMacro baseMacro();

// The token of a macro that prints the active window at that point.
inline QString jetonImpEcran()
{
    return QStringLiteral("[ImpEcran]");
}
// The key blocks of a macro, cut at each "[ImpEcran]": the window is printed after every block
// but the last. "[ImpEcran]" alone gives two empty blocks: one print, no key.
QStringList blocsImpEcran(const QString &touches);

// Replays a macro into the program's window that has the focus: each key block is sent with the
// wait flag, and at each "[ImpEcran]" the active window is printed in landscape on the report
// services' printer, the printer's orientation set back afterwards. Stops, dropping the rest, as
// soon as no window of the program is active; false then. A text with an unknown key sends
// nothing and raises an AppError; a printer that cannot print raises one too.
bool ImpEcran(const QString &touches);

// Prints the active window's image on one landscape page of the report services' printer.
void imprimerFenetreActive();

// Brings back the work window whose macros are current (the last one activated) and waits, for
// a bounded time, until it is the active window; false when it is gone or did not come back.
bool activerFenetreMacro();

// The macro button's action: runs the macros of the work window active last. Nothing before any
// work window was active, nor without a macro; one macro is replayed at once, from two on the
// user picks one in FSELMACRO. A failure (database, query, keys, printer) is shown, never raised.
void Lancer_Macro();

// The macro box that the work windows carry: PIC_BOUTONS_MACRO holding the button TLB_MACRO,
// which runs Lancer_Macro. It is shown always; a window without macros makes the button do
// nothing.
forms::PictureBox *creerBoiteMacro(QWidget *fenetre);

// Registers the macro editor under the item "M_MACROS" (modal) and the runner under the band's
// button "TLB_MACRO".
void installMacroServices();

} // namespace office
