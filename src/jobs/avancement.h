#pragma once

// The progress report of the custom jobs: the jobs of the job list copied into the work table
// TMP_LSTAFF of the local work database, each completed with its invoicing, its recorded and
// planned hours and its open supplier orders, then printed with the layout ImpAffAv (or
// ImpAffAvDet, with the supplier order lines).

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace jobs {

// The query that gives the report its jobs.
struct RequeteAvancement {
    QString sql;
    QVariantList params;
};

// The jobs of the report from the job list's own record source and its bound values: for the
// list's current selection, that record source as it stands (a list without a condition gives
// every job); for every job, the same query without its condition, keeping its order. No text
// is added to the query.
RequeteAvancement requeteAvancement(const QString &recordSource, const QVariantList &params,
                                    bool selectionEnCours);

// Empties TMP_LSTAFF of `local` and copies into it, in the query's order, the job columns the
// report prints of every job the query reads from `appli`, with one blank in TAFF_FournLivre and
// `site` in TAFF_site. Columns the catalogue gives TMP_LSTAFF and the table lacks (a table copied
// from an older database) are added first. One transaction; returns the number of rows.
int Remplir_TMP_LSTAFF(db::Database &appli, db::Database &local, const RequeteAvancement &requete,
                       const QString &site);

// What the invoices, hours and supplier orders say of one job.
struct SuiviAffaire {
    // TFAC rows of the job, counted up to 2, and the date of the first in the order of their
    // numbers.
    int factures = 0;
    QVariant dateFacture;
    // First and last days of hour rows with real hours (invalid: none).
    QDate debutFab, finFab;
    // Whether an hour row has planned hours; empty when the job has no hour row or the planning
    // module is absent.
    std::optional<bool> planifie;
    // A supplier order of the job is not settled.
    bool commandeOuverte = false;
};

// The three look-ups of the jobs, reading only their own rows (TFAC, THEU, TCMD) through each
// table's index on the job number, for up to Paquet jobs in one statement per table: a statement
// per job and table cost the engines more than the job's rows. The planning and purchasing
// databases may be absent (nullptr): their look-ups are then left out. Read-only; nothing is
// held from one statement to the next.
class RecherchesAvancement
{
public:
    static constexpr int Paquet = 500;

    RecherchesAvancement(db::Database &appli, db::Database *planning, db::Database *achats);

    // By job number in capitals (numbers compare without regard to case), one entry per job.
    QHash<QString, SuiviAffaire> lire(const QStringList &numeros);
    SuiviAffaire lire(const QString &numAff);

private:
    db::Database &m_appli;
    db::Database *m_planning, *m_achats;
};

// The invoicing mark of TAFF_DETAIL_ComplIdent: one blank for one TFAC row, "*" for more, "G"
// for none on an invoiced ("F") job under warranty ("G"), Null otherwise.
QVariant marqueFacturation(int factures, const QString &etat, const QString &typFact);

// Completes every row of TMP_LSTAFF from the look-ups of its job, written over the copy only
// where a look-up found something; with `nonFacturees`, the rows of jobs with a TFAC row are
// deleted instead. One transaction; returns the rows kept.
int Completer_TMP_LSTAFF(db::Database &local, RecherchesAvancement &recherches, bool nonFacturees);

// The layout prefix: "ImpAffAvDet" with the detail of supplies, else "ImpAffAv".
QString prefixeAvancement(bool detailFournitures);

// Fills the report request of the layout `fichier`: TMP_LSTAFF of the local work database, TAFF
// of the program's database, TCMD_DETAIL and TCMD of the purchasing database (empty without it),
// the company name and the two unit labels as literals, and the output (0 preview, 1 print).
void requeteImpressionAvancement(const QString &fichier, int sortie);

} // namespace jobs
