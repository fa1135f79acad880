#pragma once

// The record page of a list-and-record window (page 1 of its SST_Onglet, the list being page 0):
// the keys of the record (F10 saves, F8 back to the list), the guard that keeps the record while
// it is being added or holds pending input, and the grid-width calibration (Rcalibrage). The
// window keeps its handlers, named as the events (Form_KeyDown, SST_Onglet_Click,
// SST_Onglet_GotFocus, Rcalibrage), and each calls these.

#include <QString>
#include <functional>

class QWidget;

namespace forms {
class Form;
class GridBase;
class RecordControl;
class TabControl;
} // namespace forms

namespace ui {

// What a window's record keys do; what is left unset is not done.
struct TouchesFiche {
    // F10: the save (the window's Cmd_Update_Click).
    std::function<void()> enregistrer;
    // When set, F10 saves only while this says the save is offered (its button shown and enabled).
    std::function<bool()> enregistrementOffert;
    // Whether F10 is consumed (the key code set to 0) once handled.
    bool f10Consomme = true;
    // F8 is refused with a beep alone while this holds (a record being added or created).
    std::function<bool()> creation;
    // F8 is refused with a beep and `messageSaisie` while there is pending input: by default
    // ui::Saisie_En_Cours of the window; `sansControleSaisie` leaves the list unguarded.
    std::function<bool()> saisie;
    bool sansControleSaisie = false;
    QString messageSaisie = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");
    // After F8 (gone to the list, or refused for pending input) and after the tab guard: the
    // page shown gets the focus (the window's Focus_Onglet).
    std::function<void(int page)> focus;
    // The window's trap, given the procedure that failed ("form_keydown",
    // "sst_onglet_gotfocus"); unset, the failure goes up to the caller.
    std::function<void(const char *procedure)> piege;
};

class OngletFiche
{
public:
    // Called by the window's constructor: the window's F10 and F8 (saveRequested,
    // listRequested) are connected to toucheBas; `data` is the record control the guard checks.
    void installer(forms::Form *fenetre, forms::TabControl *onglet, forms::RecordControl *data,
                   TouchesFiche touches);

    // The window's Form_KeyDown: on the record page only, F10 saves and F8 goes back to the list
    // unless a creation or pending input refuses it. F8 is consumed.
    void toucheBas(int *keyCode);

    // The tab guard, for SST_Onglet_Click: when the page turned from the record to the list,
    // focusOnglet(). True when the window is back on its record (the click is done).
    bool quitterFiche(int previousTab);
    // The window's SST_Onglet_GotFocus: on the list while a record is being added or holds
    // pending input, back to the record with its beep and message (ui::Controle_Onglet); then
    // the page shown gets the focus. A failure goes to the trap as "sst_onglet_gotfocus".
    void focusOnglet();
    // The check alone, on the page shown: true when it turned back to the record.
    bool garder();
    // While the guard turns the tab back: the window's tab handler, reached again by that turn,
    // returns at once.
    bool enGarde() const { return m_garde; }

private:
    void piege(const char *procedure);
    void f10(int *keyCode);
    void f8(int *keyCode);

    QWidget *m_fenetre = nullptr;
    forms::TabControl *m_onglet = nullptr;
    forms::RecordControl *m_data = nullptr;
    TouchesFiche m_touches;
    bool m_garde = false;
};

// The width of a grid's columns in twips: its visible ones, or all with `avecCachees`.
double Largeur_Colonnes(const forms::GridBase *grille, bool avecCachees = false);

// What Rcalibrage gives the window's own grids and frames.
struct Calibrage {
    double besoin = 0;  // twips: what the pages need (their columns and margins)
    int onglet = 0;     // pixels given to the tab and the button bar
    double parTwip = 1; // the window's pixels per twip
    int pixels(double twips) const { return int(twips * parTwip); }
};

// The grid-width calibration: a window narrower than `besoin` twips gives its tab and its button
// bar (when given) the width of `besoin` + `marge` twips, as far as the screen leaves room right
// of the window, and `grilles` sets the minimum widths of its grids and frames from that; past
// that the grids scroll. A window wide enough is left as it is. A failure is said, as
// "Rcalibrage : ..." and the window goes on.
void Rcalibrage(QWidget *fenetre, forms::TabControl *onglet, QWidget *barre, double besoin,
                const std::function<void(const Calibrage &)> &grilles, double marge = 300);

} // namespace ui
