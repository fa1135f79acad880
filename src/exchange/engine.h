#pragma once

// The import/export engine: runs one definition against a database, writing the rows of its
// saved query to its text file (export) or reading the lines of that file into new rows
// (import). It talks to the user through message and input boxes only.

#include <QList>
#include <QSaveFile>
#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Database;
}

namespace exchange {

// One condition of an export's filter: a column of the saved query, an operator among "=", "<",
// "<=", ">" and ">=", and the value, bound. The conditions of a filter all hold.
struct Condition {
    QString colonne;
    QString operateur;
    QVariant valeur;
};

// Bound on the size of a file an import reads.
inline constexpr qint64 TailleMaxImport = 64LL * 1024 * 1024;

// The path a definition's file name stands for: "\" counts as "/"; an absolute path as written;
// a relative one taken in the family folder (core::repertFamille), which it may not leave.
// Empty for an empty name or a relative one holding "..".
QString Chemin_Definition(const QString &nom);

// A run whose export file is written but not yet given its name.
struct Execution {
    QString chemin;                     // the path used, empty when the run did not go through
    std::unique_ptr<QSaveFile> export_; // an export's file, every line written, not committed
};

// Runs definition `numDef` (steps and messages as Executer_Definition), an export's file left
// uncommitted for the caller to commit at its own moment (the earlier file of that name stays
// whole until then; dropping it leaves no file).
Execution Executer_Definition_Differee(db::Database &base, qint16 numDef,
                                       const QList<Condition> &filtre = {});

// Runs definition `numDef`: the path of the file written or read, as finally used, or "" when
// nothing went through (definition absent or without fields, a type other than "E" and "I", a
// path the user would not correct, an export without source rows, an error, shown as "Def. "
// number ": " description). An import is one transaction: an error adds no row.
QString Executer_Definition(db::Database &base, qint16 numDef, const QList<Condition> &filtre = {});

} // namespace exchange
