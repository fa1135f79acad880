#pragma once

// The stock reservation of a standard-job line and the job's purchase request of its article
// (TDEM, origin "C", use = the job number), kept in step with the article's projected stock.
//
// A save, a job's deletion or a line's deletion is one unit of work on the stock database's
// connection, the program's and the purchasing databases attached to it:
//
//     if (!standard_jobs::articleReservable(code)) ... // before the transaction: shows the message
//     standard_jobs::TravailReservations travail(etat); // attaches, before the transaction
//     db::Transaction t(*core::ctx().Db_Stock, db::Transaction::Mode::Whole);
//     ... the job's rows, written as travail.prefixeAppli() + table ...
//     qteRes += standard_jobs::reservation(etat, code, change, numAff, date, site);
//     t.commit();
//     travail.valider(); // after the commit: the requests kept for a purchasing database
//                        // that could not be attached
//
// A failure inside the transaction is thrown to the caller, which rolls back and then shows
// standard_jobs::texteErreurReservation() of it.

#include <QDate>
#include <QString>
#include <memory>

namespace core {
struct ErrInfo;
}

namespace standard_jobs {

class TravailReservations;

// What a standard-job window keeps between reservations: the purchasing tables' record sets and
// the unit of work running. One per window, kept as long as the window is loaded.
class EtatReservation
{
public:
    EtatReservation();
    ~EtatReservation();
    EtatReservation(const EtatReservation &) = delete;
    EtatReservation &operator=(const EtatReservation &) = delete;

    struct Impl;
    Impl &impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// One unit of work of reservations: made before the caller's transaction on Db_Stock begins and
// dropped after it ends. It attaches the program's and the purchasing databases to the stock
// database's connection (detached on every path out). Without the stock module it does nothing.
class TravailReservations
{
public:
    explicit TravailReservations(EtatReservation &etat);
    ~TravailReservations();
    TravailReservations(const TravailReservations &) = delete;
    TravailReservations &operator=(const TravailReservations &) = delete;

    // The prefix of the program database's tables on the stock database's connection.
    QString prefixeAppli() const;
    // Whether the purchase requests land in the caller's transaction (false when the purchasing
    // database cannot share it: they are then written by valider()).
    bool achatsDansLaTransaction() const;

    // After the caller's commit: writes the requests kept for a purchasing database that could
    // not be attached, in a transaction of their own on it. Not called (the caller rolled back):
    // they are dropped with the work.
    void valider();

private:
    EtatReservation &m_etat;
};

// Checks the line's article before the caller's transaction opens: true when the stock module is
// absent or the article is in TARTI; else shows "Article <" + code + "> inconnu." and gives
// false (the caller's change for the line is then 0).
bool articleReservable(const QString &codart);

// Applies one change of a line's reserved quantity (stock units; negative releases): the stock
// engine moves it from available to reserved (`change` then holds what it moved: it lowers a
// release to what is reserved), and for a bought or subcontracted article the job's request is
// created, raised, lowered or deleted as the projected stock requires. The result is the change
// as passed when the stock engine applied it, else 0 (stock module absent, change 0, unknown
// article, refusal). Runs in the caller's transaction of `etat`'s unit of work, or, called
// outside a transaction, in a unit of work and transaction of its own. Shows nothing; a failure
// is thrown (see texteErreurReservation).
double reservation(EtatReservation &etat, const QString &codart, double &change, const QString &numAff,
                   const QDate &dateSouhaitee, const QString &site);

// "Proc. FAFFSTD/reservation : <description> (<number>)", the text a caller shows after its
// rollback.
QString texteErreurReservation(const core::ErrInfo &e);

} // namespace standard_jobs
