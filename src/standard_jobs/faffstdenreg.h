#pragma once

// The save of a standard job: its yearly number, the entry checks, and the header with its lines
// and their stock reservations written in one transaction.

#include "core/errors.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace standard_jobs {

class EtatReservation;

// --- The number

// The counter values of the standard series: from the first standard number (numMinAffSTD, 0
// when not set) up to 10000 excluded.
qint64 debutSerieStandard(int numMinAffSTD);

// Takes the next standard-job number of the year of `jour` inside the caller's transaction on
// `base`, where the program's tables are reached as `prefixe` + name (empty: `base` is the
// program's database): the year's letter followed by the last four digits of TSEQ_NumCourAffSTD,
// which moves on by one under the lock of the year's row, held until the caller commits. A number
// a standard job holds already is passed over. Throws reference::RefusNumerotation (counter
// unchanged) for a year without a row or a letter, or a counter outside the series; db::DbError
// with db::ErrLocked when another workstation holds the row beyond the lock timeout.
QString Calcul_NumAff(db::Database &base, const QString &prefixe, const QDate &jour, int numMinAffSTD);

// --- The entry checks

// The values of the record page the checks read, named after their controls. CONTROL_SAISIE
// may write the payment-term code back.
struct SaisieStandard {
    QString codCli;              // CTX_TAFF_CodCli
    QString condPaie;            // CTX_AFF_CondPaie
    int selectionCondPaie = -1;  // BXC_CondPaie, a position in Tab_TCDP_CODE
    QString libOpe;              // CTX_AFF_LibOpe
    QString datLivrSouh;         // CTX_AFF_DatLivrSouh
    QString stat1, stat2, stat3; // the texts DBC_Stat1 to DBC_Stat3 show
    QString site;                // the text DBC_SITE shows
};

struct ParametresSaisieStandard {
    bool stat1Oblig = false, stat2Oblig = false, stat3Oblig = false;
    bool multiSites = false; // the stock module has active sites
    QStringList tcdpCodes;   // Tab_TCDP_CODE
};
// From the run's general parameters, sites and code arrays.
ParametresSaisieStandard parametresSaisieStandard();

// The checks in their order; nothing when the job may be saved, else the objectName of the
// control to complete (the message is "Saisie obligatoire"). An empty payment-term code takes the
// code of the combo's selection first, whatever the outcome.
std::optional<QString> controleSaisieStandard(SaisieStandard &saisie, const ParametresSaisieStandard &p);

// --- The save

// One line of the job as the grid holds it: its stored fields by name (TAFS_DETAIL_..., in any
// case), Null for an empty cell. TAFS_DETAIL_NUMLIG is Null for a line not stored yet.
struct LigneStandard {
    QMap<QString, QVariant> champs;
};

// What the save writes: the header's fields by name (TAFS_..., in any case) and the lines.
struct AffaireStandard {
    QString numero;                  // empty for a new job: the save numbers it
    QMap<QString, QVariant> entete;  // the fields to write; TAFS_NUMAFF, the dates of creation and
                                     // of update are the save's own
    QMap<QString, QVariant> valeurs; // every header field as shown: the lines' defaults
    QList<LigneStandard> lignes;     // the rows holding an article code, in grid order
    QList<LigneStandard> retirees;   // stored lines the user removed: released and deleted
};

// Where a lock stopped the save.
enum class EtapeSauvegarde { Numero, Ecriture };
// The Retry/Cancel question after a lock (the transaction rolled back); true for Retry. For the
// counter: "La table des n° d'affaire est momentanément inaccessible"; for the rows:
// "<number>: Le fichier des affaires ne peut être mis à jour".
bool Repeter_Sauvegarde(EtapeSauvegarde etape, const core::ErrInfo &erreur);
using QuestionSauvegarde = std::function<bool(EtapeSauvegarde, const core::ErrInfo &)>;

enum class IssueSauvegarde {
    Enregistree, // committed
    Annulee,     // a lock and Cancel: nothing written
    Refusee,     // no number could be given (message shown): nothing written
    Echec        // a failure (message shown): nothing written
};
struct ResultatSauvegarde {
    IssueSauvegarde issue = IssueSauvegarde::Echec;
    QString numero;              // the job's number once Enregistree
    QList<LigneStandard> lignes; // the lines as written, their reserved quantity adjusted
};

// Saves the job in one transaction: on the stock database's connection with the program's and
// purchasing databases attached when the stock module is present, else on the program's
// database. A new job takes its number first; the header is inserted or updated with today's
// update date (and creation date for a new job); each line takes its defaults (0 for quantity,
// delivered, discount and reserved; the header's wished date, order number and order date), its
// reservation adjusted through `reservation` (a line on hold releases all it holds, the others
// reserve what is still to deliver), and is inserted or updated; the removed lines release their
// reservation and are deleted. Any failure rolls all of it back; a lock is answered through
// `repeter` once the transaction is gone, and Retry runs the whole save again. Messages are
// shown here ("Les données sont incompletes." after a missing year, the trap
// "Proc. FAFFSTD/enregistrer : ..." or the reservation's for the rest). Called with no
// transaction open.
ResultatSauvegarde enregistrerAffaireStandard(EtatReservation &etat, const AffaireStandard &affaire,
                                              const QDate &jour,
                                              const QuestionSauvegarde &repeter = Repeter_Sauvegarde);

} // namespace standard_jobs
