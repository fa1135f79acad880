#pragma once

// The shift of a job's planned hours on the planning module's working calendar, offered when
// the unit arrives later than the planning assumed: the whole block moves so that it starts no
// earlier than the new date, one row per working day, in its former order.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace jobs {

enum class IssueDecalage {
    Inchange,            // no planned row, or the planning starts on or after the new date
    Refuse,              // the user answered No
    Decale,              // every planned row was moved
    CalendrierTropCourt, // the calendar ends (or begins) before a needed working day
    NonContigu,          // the planning has a gap longer than the delay
    ErreurDecalage       // a day to fill already holds a row of the same key
};

// The work of err_decal_plan on the planning database (THEU and TCAL), without its messages:
// `confirmer` is asked (outside any transaction) once there is something to move. The rows move
// in one transaction; every stop but Decale leaves THEU as it was. Other failures are thrown,
// with THEU as it was too.
IssueDecalage decalerPlanning(db::Database &planning, const QString &numAff, const QDate &nouvelleDate,
                              const std::function<bool()> &confirmer);

// The message of a stop, translated; empty for Inchange, Refuse and Decale.
QString messageDecalage(IssueDecalage issue);

// Offers to shift the planned hours of job `numAff` so that they start no earlier than
// `nouvelleDate`, on the run's planning database (nothing when it is not open); the question,
// the stops and any failure are shown to the user.
void err_decal_plan(const QString &numAff, const QDate &nouvelleDate);

} // namespace jobs
