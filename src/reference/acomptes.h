#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace reference {

// The date that goes with the down payments of a job: none when there is no down payment,
// Null when their amounts add up to exactly 0, otherwise the date of the last one read.
struct DateAcomptes {
    enum class Etat { Vide, Nulle, Date };
    Etat etat = Etat::Vide;
    QDate date;
};

// The down payments of a job for a customer (receipts database, Db_Encaissement): the shares of
// type "A" of the job, then the customer's "*" shares, each group by receipt number. An empty job
// number gives the customer's "*" shares only.
//
// Calcul_Acptes_Recus: their total, unrounded, also stored in `total`, and in `date` the date of
// the last one's receipt (see DateAcomptes). A share without amount raises an error.
double Calcul_Acptes_Recus(const QString &numAff, const QString &codCli, double &total, DateAcomptes &date);

// Allocates them, in that order, to the invoice up to `montant`: each share used becomes "F"
// with the invoice and the job; the last one, when larger than what is left, keeps what is left
// and a new "A" share of the same receipt (its next line number) carries the rest, unrounded,
// with the former job or "*". One transaction on the receipts database: all of it or nothing.
// Failures go to the caller.
void Affecter_Acptes_Recus(const QString &numAff, const QString &codCli, const QString &numFact,
                           double montant);
// The same two through `base` inside the caller's transaction, the receipts tables named with
// `prefixe` ("alias." where the receipts database is attached to `base`, empty on its own
// connection).
double Calcul_Acptes_Recus(db::Database &base, const QString &prefixe, const QString &numAff,
                           const QString &codCli, double &total, DateAcomptes &date);
void Affecter_Acptes_Recus(db::Database &base, const QString &prefixe, const QString &numAff,
                           const QString &codCli, const QString &numFact, double montant);

// The customer's outstanding (what is left to pay on its invoices, credit notes and pre-invoices
// left out) and the part of it already due before today; a bill of exchange ("TRT") falls due
// by its payment condition, any other invoice on its date. 1 with both outputs set when the
// customer has such invoices; 0, the outputs untouched, otherwise. Failures go to the caller.
int Calcul_Encours_Cli(const QString &codCli, double &encours, double &echu);

} // namespace reference
