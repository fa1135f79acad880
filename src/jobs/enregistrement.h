#pragma once

// Pieces of the save of a custom job that need no window: the planning database reached from
// the save's transaction on the program's database, the closing of the job's hours when its
// exit date changes, the unit rows kept, and the stored form of an emptied date.

#include "db/attachments.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace jobs {

struct LigneUnite;

// Makes the planning database reachable from statements of the program's database for the
// life of this object, so that the save's one transaction spans both (SQLite attaches the file,
// PostgreSQL names the other schema). Made before the transaction begins and dropped after it
// ends: SQLite attaches and detaches outside transactions only. Without the planning module
// (no database) nothing is attached and present() is false.
class PlanningAttache
{
public:
    PlanningAttache(db::Database &appli, db::Database *planning);
    ~PlanningAttache();
    PlanningAttache(const PlanningAttache &) = delete;
    PlanningAttache &operator=(const PlanningAttache &) = delete;

    bool present() const { return !m_prefixe.isEmpty(); }
    // What goes before THEU in a statement of the program's database ("PLANNING.", "schema.").
    QString prefixe() const { return m_prefixe; }

private:
    db::Attachments m_attaches;
    QString m_prefixe;
};

// Closes (`cloturer`) or reopens the hours of job `numAff`: THEU_Cloture of every THEU row whose
// imputation, without blanks around it, is the job number; the rows of its units (the number, "-"
// and the unit) are left alone. Runs through `base` with the planning tables under `prefixe`
// (empty for the planning database itself), inside the caller's transaction; returns the rows
// changed.
int Cloture_Heures(db::Database &base, const QString &prefixe, const QString &numAff, bool cloturer);

// The number of unit rows to write: the trailing rows without identification are dropped, from
// the last upwards, until one has an identification; an empty row between filled ones stays.
int unitesAGarder(const QList<LigneUnite> &unites);

// The stored value of a date field: Null once emptied (blank), otherwise the date read (the
// text itself when it is no date, for the binding to refuse).
QVariant valeurDate(const QString &texte);

} // namespace jobs
