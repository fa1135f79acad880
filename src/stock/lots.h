#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Recordset;
}

namespace stock {

// The date of a batch whose entry movement is not found.
inline const QDate DateZero{1899, 12, 30};

// Whether batches apply to the article current in Sortie_Rs_TARTI (its TARTI_GESTLOTS and the
// module's batch management), and whether locations apply (sites or locations managed).
bool gestionLots();
bool gestionEmplacements();

// Builds the candidate list of an exit of `codart` into the Lots_* arrays of the run's context,
// from the article row current in Sortie_Rs_TARTI, Sortie_Site and the stock parameters: the
// article's location rows at the exit site (every site when it is empty) when locations apply
// and it has any, else its batches when batches apply, else one batch-0 entry. Returns the
// number of entries, with the end mark after them. When locations apply, `emplacements` is left
// on every location row of the article (all sites). An error, or a 100th entry (the end mark
// needs slot 100), shows its message and gives 0, with `echec` set when given.
qint16 Init_Liste_Lots(QString &codart, std::unique_ptr<db::Recordset> &emplacements, bool *echec = nullptr);

// The entry movement of a batch: the first "E" movement of the article and batch with a
// quantity of 0 or more gives its two imputations and its date; none (or batch 0) gives empty
// imputations and DateZero. Traps nothing.
void lire_entree_lot(const QString &codart, qint64 lot, QString &imp1, QString &imp2, QDate &date);

// The article's highest batch number below 32000 in the batch table of `lots`; 0 when the table
// has no row at all; -1 when the article has none, after the message "ERREUR INTERNE ..." (put
// in `messages` instead when given, for a caller that holds locks). Traps nothing.
qint16 premier_lot(const QString &codart, db::Recordset &lots, QStringList *messages = nullptr);

} // namespace stock
