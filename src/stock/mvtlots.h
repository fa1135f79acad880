#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace stock {

// One entry of the candidate list, with the quantity to take from it.
struct EntreeLot {
    qint16 num = 0;
    double qte = 0;
    QString site, allee, poste, imp1, imp2;
    QVariant date;
};

// How an exit is spread over the article's batches and places, asked before any lock is taken:
// the request it was asked for and, for an exit going through the batch and location step, the
// entries (empty for a return or a plain exit).
struct RepartitionLots {
    QString codart;
    double qte = 0;
    QString site;
    QVector<EntreeLot> entrees;
};

// The stock engine's run state: the splits prepared and not yet taken by their exit, and who
// asks the user for a split (FCHXLOTS unless set; tests set it to answer in its place).
struct EtatLots {
    QList<RepartitionLots> preparees;
    std::function<void()> choixLots;
};
EtatLots &etatLots();

// Builds the candidate list of the request's exit of `qte` > 0 and gets the quantities to take:
// the whole exit from a single entry (or from batch 0 at the exit site when the list is empty),
// the user's split in FCHXLOTS from two entries or more. False when the list failed (after its
// message) or the user gave up; `repartition` then holds no entry. Writes nothing.
bool demanderRepartition(RepartitionLots &repartition);

// The batch and location movements of an exit or a return: called by ST_OUTO, inside its
// transaction, with the article row in edit (its new available quantity set) and the movement
// price. An exit takes the prepared split and re-reads each batch and place it changes; a return
// goes back into the batches of the job's earlier exits, newest batch first, or into a new batch.
// True when every row is written; False with its message in `messages` (shown by the caller once
// its transaction has ended), the caller then rolling everything back. A lock not had is thrown.
bool ST_OUT0_MvtLots(double &prixMouvement, const RepartitionLots &repartition, QStringList &messages);

// Removes the empty batch rows of an article through the registered service (nothing when
// none is registered). A failure's message goes into `messages` when given, for the caller to
// show once its transaction has ended, else it is shown at once.
void appelerDELETE_LOT0(const QString &codart, QStringList *messages = nullptr);

} // namespace stock
