#pragma once

// The rules of pre-invoices kept beside their window: the record sources, the jobs that may be
// pre-invoiced, the read-only rule and the computed cells of the list.

#include "core/valeurs.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
enum class Engine;
}
namespace reference {
class TauxTVA;
}

namespace preinvoice {

// The number of a pre-invoice starts with this prefix, followed by its job number.
QString prefixePrefacture();

// The test that a number `colonne` (a column of TFAC) is a pre-invoice's, as `engine` answers it
// by an index of the numbers; its bound values are parametresPrefixe(). The prefix is tested on
// the first three characters as they are written.
QString conditionPrefixe(db::Engine engine, const QString &colonne);
QVariantList parametresPrefixe(db::Engine engine);

// The pre-invoices with their job's state and whether the job exists (FAC_ETATAFF, FAC_AFFTROUVEE
// from the job), and room for the list's computed amounts (FAC_TOTHT, FAC_TOTTVA, FAC_TTC); highest
// number first. Its bound values: parametresPrefixe(engine).
QString requetePrefactures(db::Engine engine);

// The jobs that may be pre-invoiced, newest first: a job of one unit whose state is none of "P",
// "S" and "V" (a missing state is not listed), or a job of several units with at least one unit not
// yet linked to a document (or no unit row at all). The flags sel1 and sel2 head the columns.
QString requeteAffairesEligibles();
// The job numbers the query gives, in its order.
QStringList affairesEligibles(db::Database &database);

// A pre-invoice is read-only when its job is verified ("V") or invoiced ("F"); a new one never is.
bool Prefacture_Verrouillee(const QString &etatAffaire, bool creation = false);

// The list's values of one row, counted from 0 as the grid's columns: the computed columns are
// written from the stored ones. A blank amount counts as 0; the carriage VAT is Montant_TVA of the
// carriage at its code (0 for a code not in the VAT table).
struct ColonnesListe {
    enum {
        NumFact,
        DatFact,
        NumAff,
        CodCli,
        MtHT,
        HTPort,
        TotalHT,
        MtTVA,
        CodTVAPort,
        TotalTVA,
        TTC,
        Regle,
        Etat,
        Site,
        AffaireTrouvee, // hidden: the job's number as found, Null when it is gone
        Nombre
    };
};
void Calcul_Ligne_Liste(QVariantList &valeurs, reference::TauxTVA &tva);

// The list's "Total H.T." column (HT amount and carriage, a blank counting as 0) summed over
// every row of `requete`, a query of the list (the pre-invoices, or a selection of them).
double totalListe(db::Database &database, const QString &requete, const QVariantList &parametres);

// An amount, trimmed (the quote amount of a job): the one number-pattern helper's.
using core::Format_Montant;

} // namespace preinvoice
