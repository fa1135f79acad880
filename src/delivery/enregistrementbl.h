#pragma once

// The save of a delivery note, apart from its window: the return rules of a quantity typed, the
// sharing of a short physical stock over a new note's lines, the job line's reservation and
// delivered quantity after a line's change, the note's yearly number, and the save itself: the
// number, the stock movements with the job lines, the note and its lines in one transaction.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace delivery {

// --- The returns

// A row of the detail grid as the return rules read it.
struct LigneRetour {
    QString codArt;
    double qte = 0;
    bool cachee = false;
};

// What the return rules know of the note and of the row being entered.
struct ContexteRetour {
    bool creation = false;         // a new note
    QString numFact;               // the note's invoice number, empty when not invoiced
    bool ligneVerrouillee = false; // every cell of the row locked
    bool codeVerrouille = false;   // the row's article cell locked (a stored line)
    QList<LigneRetour> lignes;     // the grid's rows, row 1 first
};

enum class RefusRetour {
    Aucun,
    RetourEnCreation, // a negative quantity on a new note
    Facture,          // a positive quantity on an invoiced note
    SansLivraison,    // a return of an article no other line of the note delivers
    Depassement       // a return beyond what the other lines of the note deliver
};

// The rules of a non-zero quantity typed on grid row `row` (from 1): a return only on an existing
// note, within what the note's other visible lines of the article deliver; nothing more on an
// invoiced note. On a refusal the quantity becomes 0 and, for a new line (article not locked) of
// an invoiced note, or a return without delivery on a line not stored yet, the article "".
RefusRetour controleRetour(const ContexteRetour &contexte, int row, QString &codArt, double &qte);

// The message of a refusal (translated), "" for Aucun.
QString texteRefusRetour(RefusRetour refus, const QString &codArt);

// --- The physical stock of a new note

// The physical stock as the question shows it: a plain decimal number with a point, one blank
// before it when it is not negative.
QString texteStockPhysique(double physique);

// The OK/Cancel question of an article whose lines ask more than its physical stock: six
// pieces, a line feed and a carriage return after each of the first five.
QString texteStockInsuffisant(const QString &codArt, double physique);

// Shares the physical stock over an article's quantities in grid order: a line within what is
// left keeps its quantity, the first beyond gets what is left, the others nothing (nullopt: the
// line leaves the note). A negative physical stock shares nothing.
QList<std::optional<double>> partagerStock(const QList<double> &quantites, double physique);

// --- The job line

// What a line's change d does to its job line: the reservation change r asked of the stock
// engine, the job line's new reservation and delivered quantity. `qte` is ordered, `res` reserved
// (taken as at most `qte`), `livr` delivered over every stored note before this change. A
// delivery releases what it takes of the reservation; a return reserves again what it takes back,
// up to what remains to deliver, and the job line's reservation grows by just that.
struct ChangementLigneAffaire {
    double r = 0;
    double reserve = 0;
    double livre = 0;
};
ChangementLigneAffaire changementLigneAffaire(double d, double qte, double res, double livr);

// --- The number

// "BL", the year's letter and the six last digits of the counter: K and 42 give BLK000042.
QString Numero_BL(const QString &lettre, qint64 compteur);

// Takes the next note number of the year of `jour` in the caller's transaction on `base`, where
// the program's tables are reached as `prefixe` + name: TSEQ_NumCourBL moves on by one under the
// lock of the year's row, held to the caller's commit; a number a note holds already is passed
// over; the counter goes up to 999999. Throws reference::RefusNumerotation (counter unchanged)
// for a year without a row or a letter, or past the last number.
QString Prendre_Numero_BL(db::Database &base, const QString &prefixe, const QDate &jour);

// --- The save

// One line of the note as the grid holds it.
struct LigneBL {
    int row = 0;                    // the grid's row, for the cell to make active on a refusal
    QMap<QString, QVariant> champs; // the stored fields (TBLI_DETAIL_...), Null for an empty cell
    QString codArt;
    double qte = 0;
    double punit = 0;
    qint64 numLig = 0;    // 0 for a line not stored yet
    qint64 numLigAfs = 0; // 0: no job line
};

struct NoteBL {
    bool creation = false;
    QString numero; // the stored note's number; empty for a new note
    QString numAff, site;
    QMap<QString, QVariant> entete; // the header's fields to write (TBLI_...), not the number
    QList<LigneBL> lignes;          // the visible rows holding an article, in grid order
};

enum class IssueBL {
    Enregistree, // committed
    Refusee,     // a rule, the counter or the stock engine refused (message shown): nothing written
    Echec        // a failure or a lock (message shown): nothing written
};

struct ResultatBL {
    IssueBL issue = IssueBL::Echec;
    QString numero;       // the note's number once saved
    int ligneRefusee = 0; // the grid row the stock engine refused, else 0
    int erreur = 0;       // the error number of a failure (db::ErrLocked: a lock not had)
};

struct OptionsBL {
    QDate jour = QDate::currentDate();
    // A new note's number of its own (a note carried over from before the yearly numbering);
    // empty: the next number of the year of `jour`.
    QString numero;
    // Called once the lot splits are asked, before the transaction opens (a test's other
    // workstation).
    std::function<void()> avantTransaction;
    // Called inside the transaction once the note's row is written (a test's failure).
    std::function<void()> apresEntete;
};

// Saves the note: the lines' differences with their stored quantities are worked out, an article
// gone from stock is warned about and passed over, the lines that together would take a guarded
// physical stock below 0 are refused and each movement's lot split asked, all before any lock; then,
// in one transaction on the stock database's connection with the program's database attached:
// a new note's number, each line's reservation change, stock exit or return imputed to the note
// and the job's customer, and job line (reference, reservation, delivered quantity), the note's
// row and every line's row. A line whose job line is gone moves the stock alone. Any refusal or
// failure rolls all of it back and gives the counter back; a lock is said and not retried.
// Messages are shown here. Called with no transaction open and the stock module open.
ResultatBL enregistrerBL(const NoteBL &note, const OptionsBL &options = {});

} // namespace delivery
