#pragma once

// The rules of the definition editor FTIMEX, callable without the window: the next number, the
// saved queries by name, the checks before a save, the test of a query's text, the type letters
// of the field list, what a field typed in the detail grid brings, and the writes of a save.

#include "db/savedqueries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace exchange {

// The highest definition number + 1, or 1 when TIMEX is empty.
qint16 NumDef_Suivant(db::Database &base);

// The saved queries of the database (Charger_Liste_Requetes).
QStringList Charger_Liste_Requetes(db::Database &base);

// The name as the list spells it when `nom` is in it, compared without regard to case.
std::optional<QString> Requete_Existe(const QStringList &requetes, const QString &nom);

// The type letter the field list shows for a column: "N" numbers, "C" texts, "D" dates, "B"
// yes/no, "???" any other.
QString Type_Champ(db::FieldType type);

// The first input a save lacks, in the order of the check; Aucun when none.
enum class Manque { Aucun, Requete, Type, Fichier };
Manque Controle_Definition(const QString &requete, const QString &type, const QString &fichier);

// The type letter as stored ("E" or "I", whatever the case typed); none for any other text.
std::optional<QString> Type_Definition(const QString &texte);

// Empty when `sql` is one statement that only reads, prepared and its columns read without
// running anything else; else "Erreur expression SQL: " and why.
QString Tester_SQL(db::Database &base, const QString &sql);

// The cells a field name typed in the detail grid brings. `connu` is false for a name that is
// neither the counter "$CPT" (capitals), nor a constant between double quotes, nor a column of
// the field list (without regard to case); the other members are the cells to set, none for a
// cell left as it is.
struct Champ_Saisi {
    bool connu = false;
    std::optional<QString> type;
    std::optional<int> longueur;
    std::optional<QString> masque;
};
Champ_Saisi Analyser_Champ(const QString &nom, const QString &typeActuel,
                           const QList<db::QueryColumn> &colonnes);

// A save's writes after the record: the query named `requete` created (`creer`) or given `sql`
// as its text, checked as one read-only SELECT. Throws db::DbError. Part of the caller's
// transaction, which writes the TIMEX record with it.
void Enregistrer_Requete(db::Database &base, const QString &requete, const QString &sql, bool creer);

// The fields of a definition whose number changed follow it (part of the save's transaction).
void Renumeroter_Champs(db::Database &base, qint16 ancien, qint16 nouveau);

} // namespace exchange
