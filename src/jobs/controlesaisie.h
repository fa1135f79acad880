#pragma once

// The entry checks of a custom job before its save, and the rules of the record page's fields
// that need no widget: the date fields, the invoicing mode, new build or repair, amount and
// planned time. The window gathers its fields' values into these structures, calls the rule,
// and applies what comes back (values, focus, messages).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace jobs {

// --- Entry checks (CONTROL_SAISIE)

// One row of the unit grid DBG_Detail, by the cells the checks read.
struct LigneUnite {
    QString numero;         // column Col_Detail(1)
    QString identification; // Col_Detail(2)
    QString dateDepot;      // Col_Detail(4)
    QString dateLivraison;  // Col_Detail(5)
    bool masquee = false;   // a unit deleted in this entry, not saved yet
};

// The values of the record page the checks read, named after their controls. A combo's
// selection is its position in its code array, -1 for none. CONTROL_SAISIE writes some back.
struct SaisieAffaire {
    QString quantite;                 // CTX_TAFF_QTE
    QString typFact;                  // CTX_AFF_TypFact
    int selectionTypFact = -1;        // BXC_TypFact, in Tab_NatureAff_Code
    QString condPaie;                 // CTX_AFF_CondPaie
    int selectionCondPaie = -1;       // BXC_CondPaie, in Tab_TCDP_CODE
    QString etat;                     // CTX_AFF_Etat
    int selectionEtat = -1;           // BXC_EtatAff, in Tab_TETAT_CODE
    QString codCli;                   // CTX_TAFF_CodCli
    bool clientInconnu = false;       // a new job's code found in no customer row
    QString lieuN, lieuR;             // CTX_AFF_LieuN, CTX_AFF_LieuR
    QString natVeh;                   // CTX_AFF_NatVeh
    QString site;                     // the text DBC_SITE shows
    bool siteVisible = false;         // DBC_SITE is shown (the stock module has sites)
    QString immatr;                   // CTX_AFF_Immatr
    QList<LigneUnite> unites;         // DBG_Detail, first row to last, hidden ones included
    QString libOpe;                   // CTX_AFF_LibOpe
    QString detailOpe, detailOpeComm; // CTX_AFF_DetailOpe, CTX_AFF_DetailOpeComm
    QString datLivrSouh;              // CTX_AFF_DatLivrSouh
    QString tmpsPrev;                 // CTX_AFF_TmpsPrev
    QString datLivrPrev;              // CTX_AFF_DatLivrPrev
    QString datDepot;                 // CTX_Aff_DatDepot
    QString stat1, stat2, stat3;      // the texts DBC_Stat1 to DBC_Stat3 show
};

// The settings and code arrays the checks read.
struct ParametresSaisie {
    bool natVehOblig = true, immatrOblig = true;
    bool stat1Oblig = false, stat2Oblig = false, stat3Oblig = false;
    QStringList natureAffCodes, tcdpCodes, tetatCodes; // Tab_NatureAff_Code, Tab_TCDP_CODE, Tab_TETAT_CODE
};
// From the run's general parameters and code arrays.
ParametresSaisie parametresSaisie();

// The first check that failed.
struct RefusSaisie {
    enum class Forme {
        Alerte,  // a beep, the focus to `controle`, painted yellow while `message` is shown
        Message, // `message` alone (the focus goes to `controle` when it is not empty)
        Cellule  // a beep, the focus to the grid DBG_Detail, its cell (ligne, colonne) active, then `message`
    };
    Forme forme = Forme::Alerte;
    QString controle; // objectName of the control to correct
    QString message;  // translated
    int ligne = -1;   // Cellule: index in SaisieAffaire::unites
    int colonne = 0;  // Cellule: the Col_Detail number (1, 2 or 5)
};

// The fourteen checks in their order; nothing when the entry may be saved. Whatever the outcome,
// `saisie` holds what the checks wrote: codes taken from the combos, the first visible unit's
// identification and dates, "0" for an empty planned time; the window shows them.
std::optional<RefusSaisie> CONTROL_SAISIE(SaisieAffaire &saisie, const ParametresSaisie &parametres);

// --- Date fields

enum class ChampDate { DatCdeCli, DatLivrSouh, DatLivrPrev, DatDepotPrev, DatDepot, DatSortieEff };
// The control of a date field: CTX_AFF_DatCdeCli ... CTX_AFF_DatSortieEff.
QString nomChampDate(ChampDate champ);

// A typed date once read: empty, a date rewritten dd/mm/yyyy, or refused ("Date incorrecte.")
// because it is no date (the text stays as typed) or its year is before 1950 (the text shows
// the rewritten date).
struct LectureDate {
    enum Issue { Vide, Valide, Incorrecte } issue = Vide;
    QString texte;
    QDate date;
};
LectureDate lireDateSaisie(const QString &texte);

// The other fields a date field's consequence reads.
struct ContexteDate {
    QString datLivrPrev;          // CTX_AFF_DatLivrPrev
    QString datDepotPrev;         // CTX_AFF_DatDepotPrev
    QString datDepot;             // CTX_Aff_DatDepot
    QString numAff;               // CTX_AFF_Numaff
    QString typFact;              // CTX_AFF_TypFact
    bool planningPresent = false; // Rep_Planning not empty
};

// What the window does when a date field loses the focus.
struct SortieDate {
    bool teste = false;                 // the field was examined (the deposit dates only when changed)
    QString texte;                      // the field's new text
    QString message;                    // to show (translated, OK), empty for none
    bool bip = false;                   // a beep before the message
    bool focusRetour = false;           // the focus goes back to the field after the message
    std::optional<QString> datLivrPrev; // CTX_AFF_DatLivrPrev receives this text
    bool decalerPlanning = false;       // err_decal_plan(numAff, date) is to be offered
    QDate date;                         // the date read
    bool etatFacture = false;           // CTX_AFF_Etat = "F", CTX_NumFact = "*********" (warranty exit)
};
// `modifie`: the field changed since the job was shown; `calendrierActif`: the date picker is
// open (Calendrier_Actif), when four of the fields keep their refusal to themselves.
SortieDate sortieChampDate(ChampDate champ, const QString &texte, bool modifie, bool calendrierActif,
                           const ContexteDate &contexte);

// Whether F4 or the calendar button may open the picker on the field.
bool calendrierOuvrable(bool visible, bool verrouille);

// --- Invoicing mode, type of work

// A code combo left: the code at the selected position of its array, empty with no selection.
QString codeSelectionne(const QStringList &codes, int selection);

// What the invoicing mode code shows: Cmd_OptFac (insurance fields) for "A" only; any other code
// unchecks CHK_AFF_PEC ("Prise en charge").
struct EffetModeFacturation {
    bool optFacVisible = false;
    bool decocherPriseEnCharge = false;
};
EffetModeFacturation effetModeFacturation(const QString &code);

// --- New build or repair (exclusive fields)

struct EffetNeufReparation {
    bool bip = false;
    bool viderNeuf = false, viderReparation = false;
    std::optional<bool> quantiteActive; // CTX_TAFF_QTE enabled (entry colour) or not (frame colour)
    std::optional<QString> quantite;    // CTX_TAFF_QTE receives this text
};
// CTX_AFF_LieuN left: the quantity becomes editable; a text there empties the repair field.
EffetNeufReparation sortieLieuN(const QString &lieuN);
// CTX_AFF_LieuR left with a text: the new-build field emptied, one unit, quantity locked.
EffetNeufReparation sortieLieuR(const QString &lieuR);

// --- Amount and time

// CTX_AFF_MONTANT left: "0" for a text blank after trimming, the text otherwise.
QString sortieMontant(const QString &texte);

} // namespace jobs
