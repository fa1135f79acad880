#pragma once

// The duplication of a custom job, without the window: new jobs numbered from the year's counter,
// made from the job's row with, as asked, its free fields, forecast materials and labour, Word
// documents and calculation workbooks.

#include "jobs/numerotation.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

// What the copies take from the source besides its row (the boxes of the duplication panel).
struct OptionsDuplication {
    bool champsLibres = true; // the 22 free texts and 10 free boxes; otherwise emptied and 0
    bool matieres = true;     // the forecast materials (TNOM)
    bool mainOeuvre = true;   // the forecast labour (TAFFGAM)
    bool documents = true;    // the job's Word documents
    bool classeurs = true;    // the job's calculation workbooks
};

struct DemandeDuplication {
    QString source; // the job copied
    int nombre = 1; // the copies asked; below 1, one copy is made all the same
    OptionsDuplication options;
    QDate jour;                    // the copies' creation date; its year gives the counter
    int numMinAffSTD = 0;          // the first standard-job number of the year (the end of the range)
    QString dossierDocuments;      // where the job documents lie
    QStringList dossiersClasseurs; // where the job workbooks lie (the template folder, the program's)
};

struct Duplication {
    bool annulee = false;       // the user gave up while a lock held the counter: nothing written
    QStringList numeros;        // the copies' numbers, consecutive from the counter
    QStringList fichiers;       // the files written, full paths
    QStringList echecsFichiers; // "file: reason" of each file that could not be copied
};

// The number of copies typed: read as a number and made whole (halves to the even neighbour);
// nothing for an empty text, a text that is no number or one beyond 16 bits.
std::optional<int> nombreDuplications(const QString &texte);

// The workbooks of a job in a folder: the file names ending with the job number and ".xls" (or
// ".xlsx"), in the order of their names; a unit's workbook (ending "_<unit>.xls") is not one.
QStringList classeursAffaire(const QString &dossier, const QString &numAff);
// Names of a file's copy for job `copie`: J_Offre.doc gives N_Offre.doc, CHIFFRAGE_J.xls gives
// CHIFFRAGE_N.xls.
QString nomCopieDocument(const QString &nom, const QString &source, const QString &copie);
QString nomCopieClasseur(const QString &nom, const QString &source, const QString &copie);

// Writes the copies into `appli` in one transaction: each
// copy's number from the counter, its TAFF row (no state, created on `jour`, no change or
// invoicing date, places Null made empty, free fields as asked), its TNOM lines (not issued, not
// reserved, not ordered) and TAFFGAM lines, new row identities given by the engine, by way of
// the work tables AFFWRK, NOMWRK and GAMWRK of `loc`, left with the last copy's rows. The
// counter is raised only with the copies. Returns the numbers. Throws RefusNumerotation (no
// counter row, range used up), core::AppError when the source is not in TAFF, db::DbError
// (ErrLocked when another workstation holds the counter); nothing is written then.
QStringList Ecrire_Copies_Affaire(db::Database &appli, db::Database &loc, const DemandeDuplication &demande);

// Copies the source's documents and workbooks asked for, in their folders, once for each new
// number, replacing a file of the copy's name. Goes on past a file that cannot be copied; a
// folder that cannot be read is named among the failures.
void Copier_Fichiers_Affaire(const DemandeDuplication &demande, Duplication &duplication);

// The whole duplication: the copies written, then, once committed, their files. On a lock the
// transaction is rolled back before `repeter` asks; Retry runs it all again. Throws as
// Ecrire_Copies_Affaire does.
Duplication Dupliquer_Affaire(db::Database &appli, db::Database &loc, const DemandeDuplication &demande,
                              const QuestionVerrou &repeter = Repeter_Verrou);

} // namespace jobs
