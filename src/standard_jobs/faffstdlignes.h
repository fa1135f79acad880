#pragma once

// The rules of the standard-job lines apart from their grid: the rounding to whole packs, the
// floor price, the discount of a new line, the locks of a loaded line by its article and its
// manufacturing order, the recalculated unit price and the texts of the message line.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace standard_jobs {

// The quantity rounded away from zero to whole packs of `condi`, to `nbrdec` decimals: 7 in
// packs of 6 gives 12, -7 gives -12, 0.5 gives 6. A pack of 0 (or Null), or a quantity already
// equal to one pack, is returned unchanged. The count of packs is a 64-bit whole number.
double Arrondi_Condi(double quantite, const QVariant &condi, qint16 nbrdec);
// The same for the article `code` of the stock module (Rs_TARTI, sought on its key): an unknown
// code, or no stock module, keeps the quantity.
double arrondi_condi(const QString &code, double quantite);

// The floor price to put on a line whose price is below it; none for a floor that is Null or 0,
// or a price that reaches it.
std::optional<double> Prix_Plancher_Ligne(double prix, const QVariant &plancher);

// The discount of a new line: the customer's, or the second rate of the customer's category for
// the article's discount class (Control_Remise on price list 2, which may ask about a 0 % rate).
double Remise_Ligne(double remiseClient, const QString &categorie, const QString &classe);

// A bought article ("A") or a subcontracted one ("F" with sub-type "STT"): its line is ticked as
// launched and cannot be put on hold.
bool Article_Achete(const QString &type, const QString &sousType);
// A manufactured article: "F" whose sub-type is neither "STT" nor "FOR".
bool Article_Fabrique(const QString &type, const QString &sousType);

// The locks of a line read from the database beyond its code cell, which is always locked.
struct VerrousLigne {
    bool lance = true;      // column 15 "Traité"
    bool enAttente = false; // column 19 "A"
};
// `planning`: the planning module is present; `connu`: the article is in the stock module;
// `ordre`: a manufacturing order exists for the line.
VerrousLigne Verrous_Ligne_Chargee(bool planning, bool connu, const QString &type, const QString &sousType,
                                   bool lance, bool ordre);

// The kind of an article of the stock module, as the locks of a line read it.
struct Article_Ligne {
    QString type, sousType;
};
// The articles of `codes` in TARTI, keyed by their code in capitals (codes compare without
// regard to case); an article not there is absent. One query per 500 codes, the codes bound.
QHash<QString, Article_Ligne> Articles_Lignes(db::Database &stock, const QStringList &codes);

// The manufacturing orders of a job's lines in TOFA of the planning database: the keys
// Cle_Ordre(article, line) of the rows whose imputation's first five characters are the job's
// number. One query, the number bound.
QSet<QString> Ordres_Fabrication(db::Database &planning, const QString &numAff);
QString Cle_Ordre(const QString &codart, qint64 numLig);

// The new unit price of the recalculation: the base shown times the coefficient typed ("," or
// "." as decimal mark), to the cent; 0 for a text that is no number.
double Nouveau_Prix(const QString &base, const QString &coefficient);

// The texts of the message line under the grid (shown as they stand).
QString Texte_Disponible(double quantite);
QString Texte_Tranche(double plafond);

// One delivery of a line: the note, its date and the quantity delivered on it.
struct LivraisonLigne {
    QString numBL;
    QVariant date;
    double qte = 0;
};

// The delivery notes of a job line, read from TBLI and TBLI_DETAIL joined to the line (job, line
// number and article bound).
QList<LivraisonLigne> Livraisons_Ligne(db::Database &appli, const QString &numAff, qint64 numLig,
                                       const QString &codart);

} // namespace standard_jobs
