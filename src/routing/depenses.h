#pragma once

// The valuation of a job's expenses without the window: its stock exits, its supplier-order
// lines and its recorded hours, each grouped in its own module's database, the forecasts of the
// job's bill of materials and routing, the receptions of an order line and the report lines the
// work tables receive.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace routing {

// A store line: the job's exits of one article (the job's and its units'), valued at each
// exit's own price when positive, else at the article's average cost raised by its overhead.
struct LigneMag {
    QString codArt, libArt;
    double qte = 0, montant = 0;
    double prixMoyen() const { return qte == 0 ? 0 : montant / qte; }
};
// In article-code order; articles "F"/"FOR", articles gone from TARTI and articles whose
// quantities net to 0 are left out.
QList<LigneMag> lignesMagasin(db::Database &stock, const QString &numAff);
// The bill of materials' stock articles per unit at their raised average cost, times the units.
double prevuMagasin(db::Database &appli, db::Database &stock, const QString &numAff, double qteAff);

// A supplier-order line of an order whose number begins with the job's.
struct LigneFou {
    QString numCmde, refFourn, libArt, codFourn, initOper, site;
    double qte = 0, prixUnit = 0, pcRemise = 0, qteLivr = 0;
    QDate datCmde, datLivrSouh; // the confirmed date, else the order's wished date
    bool livre() const { return qteLivr >= qte; } // "L": received in full
    // The unit price shown: raised once by the jobs' overhead percentage.
    double prixAffiche(double coefFRG) const { return prixUnit * (1 + coefFRG / 100); }
    // Ordered quantity × raised price × (1 − discount).
    double montant(double coefFRG) const { return qte * prixAffiche(coefFRG) * (1 - pcRemise / 100); }
};
// In (supplier, order, reference) order; lines at price 0 only with `lignesAZero`.
QList<LigneFou> lignesFournitures(db::Database &achats, const QString &numAff, bool lignesAZero);
double totalFournitures(const QList<LigneFou> &lignes, double coefFRG);
// The bill of materials' bought articles with a purchase price, per unit, times the units.
double prevuFournitures(db::Database &appli, const QString &numAff, double qteAff);

// A reception of an order line: lot identifier (else delivery note), date, quantity, invoice.
struct Reception {
    QString bl;
    QDate date;
    double qte = 0;
    QString facture;
};
QList<Reception> receptions(db::Database &achats, const QString &numCmde, const QString &refFourn);

// A labour line: hours of one imputation (the job or one of its units), date when detailed,
// section and hourly cost (the operation's when not 0, else the section's).
struct LigneMdo {
    QString numAff, codSec, libSec;
    QDate date;
    double heures = 0, cout = 0;
};
QList<LigneMdo> lignesMdo(db::Database &planning, const QString &numAff, bool parDates);
struct Totaux {
    double heures = 0, montant = 0;
};
Totaux totalMdo(const QList<LigneMdo> &lignes);
// The routing's hours per unit, and their amount over the sections that have a cost, times the
// units.
Totaux prevuMdo(db::Database &appli, db::Database &planning, const QString &numAff, double qteAff);

// Refills the three report work tables of the local work database with the screen's lines:
// TMP_DEP_MAG per article, TMP_DEP_FOU one row per reception with a line's raised price on its
// first row only, TMP_DEP_MDO the labour lines. Without the purchasing module (null) the
// supplies table stays empty.
void remplirEdition(db::Database &loc, const QList<LigneMag> &mag, db::Database *achats, const QString &numAff,
                    bool lignesAZero, double coefFRG, const QList<LigneMdo> &mdo);

// The amounts a report receives beside its lines.
struct MontantsEdition {
    double prevMag = 0, devMag = 0, prevFou = 0, devFou = 0, prevMdo = 0, devMdo = 0;
    double reelMag = 0, reelFou = 0, reelMdo = 0;
};
// Fills the run's report request for `fichier` ("IMPDEP…", "IMDEPMAG.RPT", "IMDEPFOU.RPT" or
// "IMDEPMDO.RPT") over the local work database, amounts written with "." as decimal mark.
void requeteDepenses(const QString &fichier, const QString &numAff, const MontantsEdition &m, int sortie);

// One month's compared expenses of new-manufacture ("N": TAFF_LieuN filled) and repair ("R")
// custom jobs. Each module (null when absent) is read on its own, grouped by job; a unit's
// hours and exits count in its job's class (the imputation's first five characters); hours
// matching no job count as repair.
struct TotauxCompares {
    double facN = 0, facR = 0, mdoN = 0, mdoR = 0, pieN = 0, pieR = 0;
};
TotauxCompares depensesComparees(db::Database &appli, db::Database *stock, db::Database *planning,
                                 db::Database *achats, int mois, int annee);
// The month as the report shows it: "MARS 2024".
QString moisEnLettres(int mois, int annee);
// The month typed, 1 to 12 ("03" as 3); nothing for anything else, 0 included.
std::optional<int> moisSaisi(const QString &texte);
// Fills the run's report request of the compared expenses.
void requeteDepensesComparees(const QString &fichier, const TotauxCompares &t, int mois, int annee, int sortie);

} // namespace routing
