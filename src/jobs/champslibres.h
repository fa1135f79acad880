#pragma once

// The free fields of a custom job: 22 typed fields and 10 check boxes, defined in the general
// parameters (TPAR), laid out by the job window, converted by type when they are left and checked
// against a table of the optional look-up database VELMORIC.db.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

inline constexpr auto nomBaseChampsLibres = "VELMORIC.db";

// A table of the look-up database whose primary key lists the values a field allows.
struct TableReference {
    QString table; // as the look-up database spells it
    QString cle;   // the first column of its primary key
    bool numerique = false;
};

struct DefinitionChamp {
    QString lib, typ, tab;
    qint16 lng = 0, dec = 0;
    std::optional<TableReference> reference; // none: no check
};

struct DefinitionsChampsLibres {
    QList<DefinitionChamp> champs; // the 22 fields, field n at n - 1
    QStringList libX;              // the labels of the 10 check boxes
    bool panneau = false;          // one of fields 3 to 22 is in use
};

// Reads the definitions of TPAR (its first row; none: every field unused). With a look-up
// database, each field naming a table gets it when the base holds a table of that name with a
// primary key; every failing step goes to `erreur` ("Proc. FAFF/init_user : ...") and the next
// goes on. Lengths of unused panel fields stay as read; the window widens them.
DefinitionsChampsLibres lireDefinitionsChampsLibres(db::Database &appli, db::Database *recherche,
                                                    const std::function<void(const QString &)> &erreur);

// The designed width of a box times max(length, 2) / 20 x 1.3.
double largeurChampLibre(double largeur, int longueur);

// The caption of an unused panel field.
QString libelleInutilise(int n);

// A number as the "N" fields show it: groups of three digits separated by a blank, the
// workstation's decimal mark, `decimales` places ("# ### ##0.00").
QString formatNombreChamp(double valeur, int decimales);

// A free field left: the text after the conversion of its type, or a refusal.
struct SortieChampLibre {
    QString texte;
    QString message;    // translated, empty when accepted
    bool vider = false; // the box is emptied after the message
};
SortieChampLibre convertirChampLibre(const DefinitionChamp &def, const QString &texte);

// Whether the look-up table holds the value as a key (a numeric key compared as a number).
bool valeurAutorisee(db::Database &recherche, const TableReference &table, const QString &valeur);

} // namespace jobs
