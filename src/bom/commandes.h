#pragma once

// Supplier orders made from a job: the supplier tariff kept in step with an order's prices, the
// purchasing order counter, the orders of a job's bought lines (one per supplier) and the
// subcontracting orders of its labour routing (one per routing line). Each order is written in
// one transaction of the program's database with the purchasing one attached: counter, header,
// lines, the bill-of-materials marks and the tariffs land together or not at all.

#include "db/attachments.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
}

namespace bom {

// The purchasing database reached from the program's one for the time of an operation, so that
// one transaction covers both.
class AchatsJoints
{
public:
    AchatsJoints(db::Database &appli, db::Database &achats);
    AchatsJoints(const AchatsJoints &) = delete;
    AchatsJoints &operator=(const AchatsJoints &) = delete;
    // The prefix of the purchasing tables in statements of the program's database.
    QString prefixe() const { return m_prefixe; }

private:
    db::Attachments m_attaches;
    QString m_prefixe;
};

// Records the price of an order line in the tariff of a non-stock article ("*") of
// `fournisseur` and `reference` in TTRF (`achats` is the prefix of the purchasing tables, empty
// when `base` is the purchasing database itself): a new row with the price as first-tranche
// price, or, when the row's last update is not later than `date`, the price of the quantity's
// tranche and a sale price that is not 0. Nothing when the reference or the supplier is empty.
// Runs inside the caller's transaction; a failure goes to the caller.
void Maj_tarif(db::Database &base, const QString &achats, const QString &fournisseur,
               const QString &reference, const QString &libelle, double prixAchat, double qte,
               const QDate &date, double prixVente);

// The 4 characters of an order counter: the last four digits of the value, zeros in front.
QString numeroCompteur(qint64 valeur);

// Takes the supplier-order counter of the purchasing TSEQ row of year `annee` under the
// engine's lock, inside the caller's transaction: returns its 4 characters and stores the value
// plus 1. Throws DbError(ErrNoCurrentRecord) when the year has no row.
QString prendreCompteur(db::Database &base, const QString &achats, const QString &annee);

// The counter of the date's year on the run's purchasing database, in a transaction of its own:
// empty after the message when the year has no row or on a failure.
QString Calcul_numCmde(const QDate &date);

// The first VAT code of the purchasing TTVA whose rate equals `taux` exactly; empty when none.
QString Recherche_Code_TVA(db::Database &base, const QString &achats, double taux);

// What the supplier-order run knows of the job, as the custom-job window shows it.
struct JobCommande {
    QString numAff, codCli, numCmdCli, site;
    QString datDepot, datLivrPrev; // as typed, dd/mm/yyyy or empty
    double unites = 0;
};

// The outcome of a run: the messages to show, in order, and the orders made.
struct ResultatCommandes {
    QStringList messages;
    QStringList commandes; // "numéro - fournisseur" of each order made
    bool arrete = false;   // the run stopped before its end (no summary)
};

// The supplier orders of the job's bought lines not yet ordered, one per supplier, in
// `appli` (the program's database) with the purchasing tables under prefix `achats`.
ResultatCommandes CMD_CdeFourn(db::Database &appli, const QString &achats, const JobCommande &job,
                               const QDate &today);

// The summary shown after a run that was not stopped.
QString resumeCommandes(const ResultatCommandes &r);

// A line of the labour-routing grid, as the subcontracting generation reads it.
struct LigneGamme {
    QVariant id; // the routing row's key TGAM_Id in TAFFGAM; invalid for a line without a row
    QString libelle, fournisseur, prix, jours;
    bool commande = false; // the "S/Traitant" cell is yellow
};

// The subcontracting orders of the routing lines with a subcontractor, not marked ordered: one
// order per line, its row's TGAM_CdeOK set in the same transaction. Marks `lignes` ordered as it
// goes; the run stops at the first failure (reported in the messages), keeping what was done.
ResultatCommandes CMD_CdesSTT(db::Database &appli, const QString &achats, const QString &numAff,
                              const QString &codCli, QList<LigneGamme> &lignes, const QDate &today);

} // namespace bom
