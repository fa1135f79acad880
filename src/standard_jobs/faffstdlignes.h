#pragma once

// The rules of the standard-job lines apart from their grid: the rounding to whole packs, the
// floor price, the discount of a new line, the locks of a loaded line by its article and its
// manufacturing order, the recalculated unit price and the texts of the message line.

#include "reference/prix.h"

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

// The rounding of a quantity to whole packs (reference::Arrondi_Condi), and the same for an
// article of the stock module.
using reference::Arrondi_Condi;
inline double arrondi_condi(const QString &code, double quantite)
{
    return reference::Arrondi_Condi(code, quantite);
}

// The floor price to put on a line whose price is below it (reference::Prix_Plancher).
inline std::optional<double> Prix_Plancher_Ligne(double prix, const QVariant &plancher)
{
    return reference::Prix_Plancher(prix, plancher);
}

// The discount of a new line: the customer's, or the second rate of the customer's category for
// the article's discount class (Control_Remise on price list 2, which may ask about a 0 % rate).
inline double Remise_Ligne(double remiseClient, const QString &categorie, const QString &classe)
{
    return reference::Remise_Classe(remiseClient, categorie, classe, 2);
}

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
inline QString Texte_Disponible(double quantite)
{
    return reference::Texte_Disponible(QStringLiteral("Quantité disponible : "), quantite);
}
inline QString Texte_Tranche(double plafond)
{
    return reference::Texte_Tranche(plafond, reference::FormeTranche::Fenetre);
}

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
