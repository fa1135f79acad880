#pragma once

// The rules of the forecast bill of materials that need no window: the record sources of its
// three orders, the quantity already issued to a job, the closing rule of the job's quantity,
// the cutting calculation, the tariff look-up, the default VAT rate and the weight text.

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace bom {

// The orders of the lines: blocks (the loading order), type and article code, type and the
// article's aisle and position in the store.
enum class OrdreNomenclature { Blocs, TypeCode, AlleePoste };

// The record source of a job's lines in that order, the job number its one parameter. The aisle
// order reads TARTI through `prefixeStock` (the stock database attached to the program's one,
// "alias." on SQLite, "schema." on PostgreSQL); an empty prefix gives the block order. The
// query reads TNOM alone, so its lines stay writable.
QString sourceNomenclature(OrdreNomenclature ordre, const QString &prefixeStock = {});

// The quantity issued to a job for an article: the sum of the stock exits ("S") whose imputation
// 1 is the job number exactly (exits of one unit of the job are not counted), each rounded to
// `decimales` with Arrondi; returns, stored as negative exits, lower it.
double Deja_Destocke(db::Database &stock, const QString &numAff, const QString &codArt, int decimales);
// The same sums for every article of the job at once, by article code folded to one case (codes
// compare without regard to case, as in the database): one read of the job's exits.
QHash<QString, double> Deja_Destocke_Affaire(db::Database &stock, const QString &numAff, int decimales);

// What a line of the grid shows of its stock article.
struct ArticleStock {
    bool manu = false;
    double dispo = 0, reserve = 0;
    QVariant poids;
    QString unite, allee, poste;
};
// The stock articles of `codes`, by code folded to one case (codes not in the stock file left out).
QHash<QString, ArticleStock> articlesStock(db::Database &stock, QStringList codes);
// The stock articles of a job's lines, by code folded to one case, read in a few queries (the
// grid's row display would otherwise seek each line's article in turn), and what the job's stored
// stock lines weigh, each as a line of the grid shows it: both from one aggregate of the lines by
// article and quantity (quantities rounded to the stock module's `decimales`).
struct ArticlesAffaire {
    QHash<QString, ArticleStock> articles;
    double poidsStocke = 0;
};
ArticlesAffaire articlesAffaire(db::Database &appli, db::Database &stock, const QString &numAff,
                                int decimales);
// The weight of a line of `type` (only stock lines weigh), rounded to the gram.
double poidsLigne(const QHash<QString, ArticleStock> &articles, const QString &type, const QString &code,
                  double qte);

// Whether the job's quantity field is to be locked when the window closes: nullopt when the job
// has no line (the field keeps its state), true as soon as one line is reserved or issued (on a
// job of exactly one unit a line whose TNOM_Destocke is not blank, on any other job a line whose
// TNOM_MultR or TNOM_MultS is not 0).
std::optional<bool> quantiteBloquee(db::Database &appli, const QString &numAff, double unites);

// The cutting calculation of a line from the texts of its boxes.
struct Debit {
    QString nouvelleQte;        // empty when no quantity can be computed
    bool avertissement = false; // the stock unit does not fit the dimensions given
    bool erreur = false;        // a text is not a number
};
Debit Calcul_Qte_Debit(const QString &longueur, const QString &largeur, const QString &pieces,
                       const QString &unite);

// What the tariff look-up found for a bought line of supplier `fournisseur` and reference
// `reference`, among the tariffs of articles outside the stock file (article "*").
struct Tarif {
    enum class Trouve { Rien, Exact, Partiel } trouve = Trouve::Rien;
    QString libelle, unite;
    double prixAchat = 0, prixVente = 0;
};
// Seeks the first tariff at or after ("*", supplier, reference) on the index NTX_TRF_REF of
// `ttrf` (a table record set on TTRF), then compares exactly, letter case included: the same
// reference is an exact match, a reference that begins with it a partial one.
Tarif Recherche_Tarif(db::Recordset &ttrf, const QString &fournisseur, const QString &reference);

// The rate of the default VAT code in the code arrays (the first code's rate when the default
// code is not among them; 0 without codes).
double tauxTVADefaut();

// A weight as "### ##0.000": three decimals, a blank between thousands, the workstation's mark.
QString textePoids(double poids);

} // namespace bom
