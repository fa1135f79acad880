#pragma once

// The rules of the custom jobs' delivery note (FBLISM), callable without the window: the list of
// jobs, the units still in the workshop, the work table TMP_FTRAV, the valuation from the
// pre-invoice, the notes' file names and the exit of the job or its units.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace delivery {

// The prefix of the custom-job notes' templates and the extension of their documents.
inline constexpr auto kPrefixeModeleBLS = "BLIVRSM";

// The job list's source: the jobs without exit date (`nonLivrees`) or all of them, newest first.
QString Source_Affaires_BLS(bool nonLivrees);

// A unit of a multi-unit job not yet out, as the units grid shows it.
struct UniteBLS {
    int numSeq = 0;
    QString ident, complIdent;
    QVariant dateDepot, datLivrPrev, datSortieEff; // dates, Null when empty
};
// The units of `numAff` without exit date, by number.
QList<UniteBLS> Unites_A_Livrer(db::Database &appli, const QString &numAff);

// A row of the work table as the note reads it back.
struct LigneTravailBLS {
    QString ordre, typFact, code, lib;
    double qte = 0;
};

// The modules the work table reads (null: the module is absent).
struct ModulesBLS {
    db::Database *planning = nullptr;
    db::Database *stock = nullptr;
    db::Database *achats = nullptr;
};

// Rebuilds TMP_FTRAV of `loc` with the work of job `numAff`: its hours by section (with `gamme`
// and the planning module), its stock issues by article, its units' included (with `nomenc` and
// the stock module), then its supply order lines one by one (with `nomenc` and the purchasing
// module). `Ordre` "0" for labour, "1" for the others; only Ordre, TAFF_TypFact, Code, Lib and
// Qte are written. False with an empty `numAff` (the table untouched), after "Sélection
// incorrecte..." for a job TAFF does not hold, and after the trap's message when a module could
// not be read or the table written: the table is then left empty. One transaction of `loc`.
bool preparer_tmp(db::Database &appli, const ModulesBLS &modules, db::Database &loc, const QString &numAff,
                  bool gamme, bool nomenc);
// The same with the lines of the job's pre-invoice, in their order: `Ordre` "0" for a code that
// begins with "MO*" in any case, "1" otherwise; text lines too. No pre-invoice gives an empty
// table and true.
bool preparer_tmp_prefact(db::Database &appli, db::Database &loc, const QString &numAff);
// The work table as the note prints it: labour first, then parts and supplies, each in writing
// order.
QList<LigneTravailBLS> Lire_Travail_BLS(db::Database &loc);

// The valuation of a job from its pre-invoice: the lines and the carriage without VAT, and their
// VAT (the carriage's by its VAT code); empty amounts count 0. Nothing without pre-invoice.
struct ValorisationBLS {
    double ht = 0, tva = 0;
};
std::optional<ValorisationBLS> Valorisation_BLS(db::Database &appli, const QString &numAff);
// An amount as the valuation boxes show it: the plain number, without fixed decimals.
QString Texte_Montant_BLS(double montant);

// The last note stored for the job: among the ".BLS" files whose name begins with the job number,
// in the documents folder that holds them (see Chemin_BLS), the last by name. Empty when none.
QString Dernier_BLS(const QString &dossier, const QString &numAff);

// Where the next note of a job is written, and its number's suffix: job.BLS for a single-unit
// job; job_NN.BLS for a multi-unit one, NN the first of 00 to 99 with no file, and "/NN" as
// suffix. Nothing when the hundred names are taken or the job number cannot name a file.
struct CheminBLS {
    QString chemin, suffixe;
};
std::optional<CheminBLS> Chemin_BLS(const QString &dossier, const QString &numAff, bool multiUnites);

// The exit the note records.
struct SortieBLS {
    QString numAff;
    QDate dateBL; // the window's delivery date
    bool multiUnites = false;
    QList<int> unites;                 // multi-unit: the numbers of the units ticked
    QDate jour = QDate::currentDate(); // the day of the history row
};
// What the exit did.
struct ResultatSortieBLS {
    bool affaireSortie = false; // nothing of the job is left in the workshop
    bool heuresCloturees = false;
    int unitesRestantes = 0;
};
// Records the exit in one transaction of `appli`, the planning database attached: a single-unit
// job gets its exit date, a warranty job the state "F" with a history row when the state changes;
// a multi-unit job's ticked units get the date. Once nothing of the job is left, its hours are
// closed (nothing without the planning module). Any failure rolls all of it back and is raised.
ResultatSortieBLS Enregistrer_Sortie_BLS(db::Database &appli, db::Database *planning,
                                         const SortieBLS &sortie);

} // namespace delivery
