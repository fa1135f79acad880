#pragma once

// The imports of a pre-invoice: what the stock, purchasing and planning modules recorded against
// the job (or the units chosen, within the billing period) read as rows to turn into lines, and
// the rules of those lines apart from their grid.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace preinvoice {

// The billing period: a dated cost belongs to it when dated after `debut`, up to `fin` included.
struct PeriodeImport {
    QDate debut;
    QDate fin;
};
// From the previous stop date (empty: 01/01/1900) to the pre-invoice date, both dd/mm/yyyy; none
// when either is not a date.
std::optional<PeriodeImport> Periode_Import(const QString &dateArrete, const QString &datFact);

// The unit suffixes of the chosen units ("-" and the unit number on two digits), in their order.
QStringList Suffixes_Unites(const QList<int> &unites);

// The units of a multi-unit job already linked to another pre-invoice or invoice than `numFact`
// (empty for a pre-invoice being created): their costs were billed with that document.
QList<int> Unites_Facturees(db::Database &appli, const QString &numAff, const QString &numFact);

// One article issued from stock for the job, its issues summed (returns netted).
struct SortieStock {
    QString codArt, libArt, libArt2, unite, classeRemise, sousType;
    double qte = 0;
    double pmp = 0;
    double pvu1 = 0;
    // The value of the issues: each at its own price, or at the average cost with overhead.
    double montant = 0;
    // The weighted average of the issue prices.
    double coutUnitaire() const { return montant / qte; }
};
// The job's issues, by article code; with suffixes, those of the chosen units at any date and
// the job's own within the period only. Articles missing from the file are ignored, articles
// whose issues sum to 0 dropped. Costs of the units of `exclus` (their suffixes) are never taken.
std::vector<SortieStock> Selection_Stock(db::Database &stock, const QString &numAff,
                                         const QStringList &suffixes, const PeriodeImport &periode,
                                         const QStringList &exclus = {});

// One line of a supplier order placed for the job (empty numbers read as 0).
struct LigneCommande {
    QString refFourn, libelle;
    double qte = 0, prixUnit = 0, remise = 0, prixVen = 0;
};
// Every line with a supplier reference of every order placed for the job.
std::vector<LigneCommande> Selection_Fournitures(db::Database &achats, const QString &numAff);
// The quantity of a supply line: the ordered one for a single-unit job, else the share of the
// units chosen, rounded to the stock decimals.
double Qte_Fourniture(double qteCommandee, int qteAffaire, int qteFab, qint16 decimales);
// The unit cost of a supply line: net of the order's discount, plus the jobs' overhead, to the cent.
double Cout_Fourniture(double prixUnit, double remise, double coefFraisAffaire);

// Hours worked for the job in one section, for one imputation and one pair of rates.
struct HeuresSection {
    QString imput, codSec, libSec;
    double heures = 0;
    double coutRevient = 0;
    double coutVente = 0;
    // Whether the section is in TSEC, and its account.
    bool sectionConnue = false;
    QString imputSection;
};
// The job's hours (the chosen units' at any date, the job's own within the period), with the
// rates of their operation when not 0, else of their section; sections or operations missing
// from their tables count too; the hours of the units of `exclus` never. Ordered by section.
std::vector<HeuresSection> Selection_Heures(db::Database &planning, const QString &numAff,
                                            const QStringList &suffixes, const PeriodeImport &periode,
                                            const QStringList &exclus = {});
// The account of a labour line: its section's, else the default labour account.
QString Imputation_MO(const HeuresSection &h, const QString &imputDefautMO);
// The label of a labour line: the section's, or "SECTION INCONNUE".
QString Libelle_Section(const QString &libSec);
// The sale rate of a labour line: the customer's labour rate when it has one.
double Taux_Vente_MO(double tauxClient, double coutVente);

// A line of the grid as the package deduction reads it.
struct LigneGrille {
    QString type, code;
    double qte = 0;
    // Added by the run of the labour import now ending.
    bool ajoutee = false;
};
// The hours a package sells per piece, and their section.
struct HeuresForfait {
    QString section;
    double heuresParPiece = 0;
};
// A labour line's new quantity; deleted when brought to exactly 0.
struct Deduction {
    int index = 0;
    double qte = 0;
    bool supprimee = false;
};
// The hours the package headers sell inside their blocks, taken once from the labour lines of
// their section that this run added outside blocks: each header's hours from those lines in
// order, none brought below 0 but the last, which keeps what is left (possibly negative).
// `gamme` gives the first routing row of a package article, none when it has no routing.
std::vector<Deduction>
Deduction_Forfaits(const std::vector<LigneGrille> &lignes,
                   const std::function<std::optional<HeuresForfait>(const QString &)> &gamme);

} // namespace preinvoice
