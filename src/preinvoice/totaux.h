#pragma once

// The figures of a pre-invoice apart from its window: the real cost of its job read from the
// stock, purchasing and planning modules, the totals of its lines per category and VAT code, the
// margins, and the situation of the amount to invoice against the quote and the lines.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace core {
struct ErrInfo;
}
namespace db {
class Database;
}
namespace reference {
class TauxTVA;
}

namespace preinvoice {

// --- Real cost of a job

// The stock issues of the job and of its units (the first five characters of the imputation):
// quantity x the price, or the article's weighted average price with its overhead when
// that price is 0 or below. One aggregate on the stock database.
double PDR_Magasin(db::Database &stock, const QString &numAff);
// The lines of the supplier orders of the job (the order's job number whole), each rounded to the
// cent after its discount, the price raised by the jobs' overhead percentage.
double PDR_Fournitures(db::Database &achats, const QString &numAff, double coefFraisAffaire);
// One supplier-order line's cost; an empty quantity or price gives 0, an empty discount none.
double Cout_Ligne_Fourniture(const QVariant &qte, const QVariant &prix, const QVariant &remise,
                             double coefFraisAffaire);
// The hours recorded on the job and on its units (the job number, "-" and the unit's number) at
// the operation's hourly cost, or the section's when the operation has none. One aggregate on the
// planning database.
double PDR_MainOeuvre(db::Database &planning, const QString &numAff);
// The message of a failure of the real-cost computation, shown as it stands.
QString Texte_Erreur_PDR(const core::ErrInfo &e);

// --- Totals of the lines

// The categories of priced lines: "M" store, "F" supplies, "T" labour; -1 for any other type.
enum Categorie : int { CAT_MAG, CAT_FOU, CAT_MO, NB_CAT };
int Categorie_Ligne(const QString &type);

// The totals of the lines walked in grid order. Costs and sales add up as amounts of four
// decimals; the early-payment discount lowers each sale (rounded to the cent) before it counts in
// its category, its VAT code's base and the running subtotal.
class TotauxLignes
{
public:
    TotauxLignes(const QStringList &codesTVA, double tauxEscompte);

    // A priced line; returns its sale after the discount.
    double ajouter(int categorie, double quantite, double coutUnitaire, double venteLigne,
                   const QString &codeTVA);
    // A subtotal line: the sales since the previous one, and the count starts again.
    double sousTotal();

    double cout(int categorie) const { return double(m_cout[size_t(categorie)]) / 10000; }
    double vente(int categorie) const { return double(m_vente[size_t(categorie)]) / 10000; }
    double coutTotal() const;
    double venteTotale() const;
    // The VAT of the products: over the codes in their order, the VAT of each code's base at its
    // rate (Montant_TVA's amounts, the rates read once by `taux`).
    double tva(reference::TauxTVA &taux) const;

private:
    QStringList m_codes;
    QList<double> m_bases;
    double m_escompte;
    double m_sousTotal = 0;
    std::array<qint64, NB_CAT> m_cout{};
    std::array<qint64, NB_CAT> m_vente{};
};

// The texts of the totals frame, each as its field shows it.
struct TextesTotaux {
    std::array<QString, NB_CAT> cout, vente, marge, pcMarge;
    QString coutTotal, venteTotale, margeTotale, tva;
};
TextesTotaux Textes_Totaux(const TotauxLignes &t, reference::TauxTVA &taux);

// A margin as a percentage of its sale, "# ### ##0.00"; empty for a sale of 0.
QString Texte_Pourcentage(double marge, double vente);

// --- Realised margins

struct MargesRealisees {
    QString totale, pcTotale;              // always written while there is a record
    bool parCategorie = false;             // shown only while the amount is the lines' total
    std::array<QString, NB_CAT> marge, pc; // when shown
};
// From the header's texts (total HT with carriage, carriage, the lines' total and the category
// sales as shown) and the job's real costs.
MargesRealisees Marges_Realisees(const QString &totHT, const QString &port, const QString &totVen,
                                 const std::array<QString, NB_CAT> &ventes,
                                 const std::array<double, NB_CAT> &couts);

// --- The amount to invoice

// Two amounts that are the same to the cent.
bool Meme_Montant(double a, double b);

// What a typed "Total HT" makes of the amount to invoice: the quote amount (tested first), the
// lines' total, or a forced amount; the total typed includes the carriage.
enum class Situation { Devis, Calcule, Force };
Situation Situation_Total(double totalSaisi, double port, double devis, double venteCalculee);

// The option boxes a ticked box unticks, by name ("CHK_FAC_OptTextDevis" ...).
QStringList Options_Exclues(const QString &coche);

} // namespace preinvoice
