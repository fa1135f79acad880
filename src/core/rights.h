#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace db {
class Database;
}

namespace core {

class MENUVSKR;

// Access levels of the menu and field rights.
constexpr qint16 Acces_Invisible = 0;
constexpr qint16 Acces_Lecture = 1;
constexpr qint16 Acces_Complet = 2;

// The mark a read-only menu item carries in its Tag.
inline QString marqueLectureSeule()
{
    return QStringLiteral("*RO*");
}

// --- Menu rights

struct DroitMenu {
    QString nom;
    qint16 acces = Acces_Complet;
};

// Place of an item in the band's order (names compared without regard to case); -1 when the
// band has no such item.
int rangMenu(const QString &name);
// Tree level of an item: from its tree number (a multiple of 1000 is 0, of 100 is 1, of 10 is
// 2, otherwise 3), or from its depth in the band for the few items without a number; 5 for a
// name the band lacks.
int niveauArbre(const QString &name);

// The menu-rights rows of a profile, in the band's order whatever order the table returns them
// in; rows naming no item of the band come last. Throws db::DbError when they cannot be read.
QList<DroitMenu> lireDroitsMenu(db::Database &database, const QString &profil);
// Gives the band's items the rights below 2: 1 marks the item's Tag "*RO*", 0 hides the item
// (a hidden menu hides its sub-menu).
void appliquerDroitsMenu(MENUVSKR &band, const QList<DroitMenu> &droits);

// Access of a menu item in this run: 0 when the band hides it or a menu above it, 1 when it
// carries "*RO*", 2 otherwise (also without a band, and for a name that is no menu item).
qint16 accesMenu(const QString &item);

// --- Field rights

// Applies the rights of a profile (the logged-in one when `profil` is null) to a business form
// that is loading, once its record controls point at the database and it is translated:
// - form level 1 when its menu item is marked "*RO*" (or hidden), " (Lecture seule)" added to
//   the caption; 2 otherwise; profile "*" changes nothing;
// - the TZCH rows of the profile and form (TZCH_FRMNOM = the form's objectName) hide (0) or lock
//   (1) the controls of that name: text boxes read-only, combos, check boxes, option buttons
//   and tagged command buttons disabled, tagged spread grids locked;
// - from then on the record controls of the form, and their record sets, refuse to add, write
//   or delete while the form level is 1, whatever asks them (F10, a button, code) and whenever
//   they were made: they ask the level at each write.
// Returns the form level. When the field rights cannot be read, an error message is shown and
// the whole form is made read-only.
qint16 Appliquer_Droits(db::Database *database, QWidget *form, const QString &menuItem,
                        const QString &profil = QString());

// The level Appliquer_Droits gave a form; 2 for a form that never applied rights.
qint16 niveauForm(const QWidget *form);
// Asked by every operation of a form that writes: true when the form may write; otherwise the
// read-only message is shown and the answer is false.
bool Ecriture_Autorisee(QWidget *form);
QString messageLectureSeule();

// The controls of a form as the rights see them, in the form's order: every widget below it
// except the inner parts of compound controls (a combo's edit, a grid's view) and other windows.
QList<QWidget *> controlesForm(QWidget *form);
// A standard command button (a push button; tool buttons stand for picture buttons).
bool estBoutonCommande(const QWidget *w);
// A standard text box (single- or multi-line).
bool estZoneTexte(const QWidget *w);

// The business forms that applied their rights and are still open, first loaded first, with
// the menu item each passed.
struct FormeChargee {
    QPointer<QWidget> form;
    QString menuItem;
};
QList<FormeChargee> formesChargees();

// --- Profiles (all writes are one transaction each; names compare without regard to case)

bool Profil_Existant(db::Database &database, const QString &profil);
// Adds a profile: its first password (stored form) with the note " " and one menu right of 2
// per item of the band, separators excepted, in the band's order. Throws AppError when a
// profile of that name exists.
void Creer_Profil(db::Database &database, const QString &profil, const QString &mdpStocke);
// The first profile of an installation, with every right; throws AppError when a profile
// exists already (another workstation was quicker).
void Creer_Administrateur(db::Database &database, const QString &profil, const QString &mdpStocke);
// Whether a profile may write in the rights editor: its right on M_SECUR is 2 (or unset).
bool gereLesDroits(db::Database &database, const QString &profil);
// How many profiles may write in the rights editor.
int nombreGestionnaires(db::Database &database);
// Removes a profile's passwords, menu rights and field rights together. Throws AppError when
// it is the last profile that may write in the rights editor.
void Supprimer_Profil(db::Database &database, const QString &profil);

// --- The rights editor's statements (each write is one transaction; names compare without
// regard to case)

// Record sources of the editor's record controls; the profile (and the form) are their
// parameters, in that order.
QString sourceProfils();
QString sourceMotsDePasse();  // TZPR_PROFIL, TZPR_MDP, TZPR_NOTE of a profile
QString sourceDroitsMenu();   // TZMN_PROFIL, TZMN_NOM, TZMN_ACCES of a profile
QString sourceDroitsChamps(); // the TZCH rows of a profile on a form

// Writes a password row of a profile: a new row when `ancien` is empty, otherwise the row that
// held the stored form `ancien` gets `stocke` and `note`. Throws AppError(3021) when that row is
// gone (deleted on another workstation).
void Ecrire_Mot_De_Passe(db::Database &database, const QString &profil, const QString &ancien,
                         const QString &stocke, const QString &note);
// Removes the password row holding the stored form `stocke`. Throws AppError when it is the
// last password of the profile.
void Supprimer_Mot_De_Passe(db::Database &database, const QString &profil, const QString &stocke);
// Gives the menu items `noms` of a profile the access `acces`, adding the rows that are
// missing. Throws AppError(5), writing nothing, when it would take M_SECUR below 2 from the
// last profile that may write in the rights editor.
void Changer_Droits_Menu(db::Database &database, const QString &profil, const QStringList &noms,
                         qint16 acces);
// Adds the field right of a control of a form, read-only (1), for a profile.
void Ajouter_Droit_Champ(db::Database &database, const QString &profil, const QString &forme,
                         const QString &champ, const QString &designation);
// Changes the field right of a control; full access (2) removes its row.
void Changer_Droit_Champ(db::Database &database, const QString &profil, const QString &forme,
                         const QString &champ, qint16 acces);

} // namespace core
