#pragma once

// The rules of the custom-job window, callable without it: the colours of the job states, the
// manual choice of a state, the invoiced-job guard and the state step of a save, the history
// row, the customer of a job, and what the record shows of a job's invoices and bill of
// materials.

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Database;
}

namespace jobs {

// --- State colours

// A state's list colour from its TETAT_Couleur, a colour number of the form code (red + 256 x
// green + 65536 x blue); invalid (the grid's own colour) for Null, an empty text, a text that is
// no whole number, or a number outside 0..0xFFFFFF.
QColor couleurEtat(const QVariant &couleur);
// Every state of TETAT that has a colour, by code; read once when the list is shown so that the
// rows are coloured without one look-up per cell.
QHash<QString, QColor> lireCouleursEtats(db::Database &appli);

// --- Manual choice of a state

// The code of the warranty mode of TAFF_TypFact ("Sous garantie (SAV)").
inline QString codeGarantie()
{
    return QStringLiteral("G");
}
// Whether a state chosen by hand is refused: "F" for a job not remembered as "F" whose invoicing
// mode is not the warranty one. The mode is its code, so a translated label changes nothing.
bool passageFactureRefuse(const QString &etatInitial, const QString &nouvelEtat, const QString &typFact);

// --- Invoiced-job guard (before a save that changes the state of a job remembered as "F")

enum class GardeFacture {
    Libre,     // the guard does not apply
    Confirmer, // only down-payment invoices (or none): the user confirms twice
    Refuser    // an invoice, pre-invoice or credit note exists: refused
};
// What the guard does for that job; the job number is a bound value.
GardeFacture gardeAffaireFacturee(db::Database &appli, const QString &numAff, const QString &etatInitial,
                                  bool etatModifie);
// The guard with its messages: true when the save goes on; false when it must stop, the edit
// being cancelled by the caller as its cancel button does.
bool Garde_Affaire_Facturee(db::Database &appli, const QString &numAff, const QString &etatInitial,
                            bool etatModifie);

// --- State step of the save of an existing job

enum class IssueEtape {
    Continuer,     // the save goes on
    AnnulerSaisie, // nothing is saved and the edit is cancelled (stored values back)
    Arreter        // nothing is saved; the edit stays pending for the user to change
};
struct EtapeEtat {
    IssueEtape issue = IssueEtape::Continuer;
    // A history row is to be written for the new state (before the job row).
    bool historique = false;
};
// The state step with its questions and messages: "V" newly chosen asks for confirmation, then
// issues the pre-invoice's stock lines through `destockage` (its False stops the save); leaving
// "V" warns that the pre-invoice stays. A new job (`modeAjout`) writes no history.
EtapeEtat Etape_Etat(const QString &etat, bool etatModifie, const QString &etatInitial, bool modeAjout,
                     const std::function<bool()> &destockage);
// Appends a row to the state history (job, state, day); the caller holds the write right.
void ajouterHistoriqueEtat(db::Database &appli, const QString &numAff, const QString &code,
                           const QDate &jour);

// --- Customer of a job

// The state once the customer code field is left: a code typed into a job in "S" makes it " ";
// a code emptied while the job is being added makes it "S"; otherwise the state stays.
QString etatApresCodeClient(const QString &etat, const QString &code, bool codeModifie, bool enAjout);

struct ChoixClient {
    enum Issue {
        TableVide, // no customer: the field is emptied with a message
        Exact,     // the customer of that code is taken without the list
        Liste      // the list opens on `code`, the first code not below the typed one
    };
    Issue issue = TableVide;
    QString code; // the customer found (or the last one when none is at or after the typed code)
};
// Mode 0 after typing, 1 to force the list. Codes compare as the key does (without case). With
// `auDelaPremier`, a code past the last customer's gives the first customer in place of the last.
ChoixClient choixClient(db::Database &appli, const QString &saisi, int mode, bool auDelaPremier = false);

// What INIT_CLI takes of a customer into the job.
struct PriseClient {
    bool trouve = false;
    bool valide = false;   // a Null validation counts as validated
    QString code;          // TCLI_Code as stored (written into the field when it differs)
    QString raisonSociale; // TCLI_RS
    QString nomClient;     // its first 15 characters
    bool reprendreConditions = false;
    QString condPaie; // TCLI_CondPaie, taken only when the code field was changed
    QString modPaie;  // TCLI_ModPaie, likewise
    QString alerte;   // TCLI_Alerte trimmed
};
PriseClient priseClient(db::Database &appli, const QString &code, bool codeModifie);

// --- Record display

struct LigneFacture {
    QString numFact;
    QVariant date;
    double totalHT = 0, totalTVA = 0, ttc = 0, resteDu = 0;
    bool acompte = false;
};
struct FacturesAffaire {
    // A warranty job in "F": no invoice is shown and the last invoice is masked.
    bool masque = false;
    QList<LigneFacture> lignes; // every TFAC row of the job, by descending number
    QString derniereFacture;    // the last real invoice (neither "PF-" nor a credit note)
    QString montantDerniere;    // its amount before tax, "### ##0.00"
};
// The job's invoices as the record shows them; `creation` while a new job is being entered.
FacturesAffaire facturesAffaire(db::Database &appli, const QString &numAff, const QString &typFact,
                                const QString &etat, bool creation);
// Whether the number of units can no longer change: for one unit, a bill-of-materials line
// already issued from stock; for several, a line with a unit multiplier.
bool quantiteVerrouillee(db::Database &appli, const QString &numAff, int quantite);

} // namespace jobs
