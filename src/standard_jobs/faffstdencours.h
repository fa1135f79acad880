#pragma once

// The work in progress of the standard jobs: what was ordered and not yet invoiced, valued at
// the lines' net unit prices. The valuation writes one row per job into the work table
// TMP_ENCOURS of the local work database, the detailed print one row per job line; the
// invoiced quantity of a job line is what the invoice lines of its delivery-note lines carry.

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace standard_jobs {

// The net unit price of a line: its price less its discount, rounded to the cent; a Null
// price or discount counts as 0.
double Prix_Net_EnCours(const QVariant &punit, const QVariant &pcremise);

// One job's amount in progress.
struct ValeurEnCours {
    QString codCli, numAff;
    QVariant rsCli;
    double montant = 0;
};

// One job line still to invoice.
struct LigneEnCours {
    QString numAff, codCli, numCmde, codart, libart;
    QVariant rsCli, datLivr;
    double qteCde = 0, qteFact = 0, prixNet = 0;
};

// The valuation query: one row per job line (a job without lines once, its line fields Null)
// with the quantity its invoice lines carry, by customer code, job number and line.
QString sqlValorisationEnCours();
// The print query: the job lines whose ordered quantity exceeds the sum of their invoiced
// quantities, with their delivery date and order number, in the same order.
QString sqlDetailEnCours();

// The amounts of the jobs, in the query's order, from `appli`: per job the sum over its lines of
// the net unit price times what is ordered and not yet invoiced (never below 0); a line without
// a quantity adds nothing. Jobs whose amount is 0 are left out. Empty when the query gives no
// row at all (no standard job).
std::optional<std::vector<ValeurEnCours>> Lire_Valorisation_EnCours(db::Database &appli);

// The job lines to print, in the query's order, each labelled by `libelle`(article code) cut to
// 40 characters: those whose remainder, rounded to 2 decimals, is above 0. Empty when the query
// gives no row.
std::optional<std::vector<LigneEnCours>>
Lire_Detail_EnCours(db::Database &appli, const std::function<QString(const QString &)> &libelle);

// Empties TMP_ENCOURS of `local` and writes the rows, in one transaction: the valuation's
// customer, name, job and amount (in PrixUnit), or the detail's line fields.
void Ecrire_Valorisation_EnCours(db::Database &local, const std::vector<ValeurEnCours> &valeurs);
void Ecrire_Detail_EnCours(db::Database &local, const std::vector<LigneEnCours> &lignes);

// The label of an article of the stock module (Rs_TARTI, sought on its key); empty for an
// unknown code or without the stock module.
QString Libelle_Article_Stock(const QString &code);

// The report request of the detailed print "IMENCOUR": TMP_ENCOURS of the local work database as
// the first table, the company title and the number of decimals of quantities as the second and
// third formulas, printed on the default printer.
void requeteImpressionEnCours(const QString &fichier);

} // namespace standard_jobs
