#pragma once

// The commercial rules every form applies the same way: VAT amount, due date, unit conversion,
// the letter continuation of monthly invoice counters, code checks and labels. They keep no
// state; the VAT and imputation look-ups seek on the run's record sets Rs_TTVA and Rs_TIMP.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace reference {

// The VAT of `base` at the rate of VAT code `code`, rounded to 2 decimals by Arrondi: 0 for a
// base of 0 (no look-up) and for an unknown code; negative for a negative base. Leaves Rs_TTVA on
// the code found. Failures of the record set go to the caller.
double Montant_TVA(double base, const QString &code);

// Montant_TVA over many amounts: the rate of each VAT code is sought once on Rs_TTVA (a rate
// changed meanwhile is not seen); the amounts are those Montant_TVA gives.
class TauxTVA
{
public:
    TauxTVA() = default;
    // The rates of every code of the TTVA of `appli`, read at once: Rs_TTVA is not used, and a
    // code that table lacks gives 0.
    explicit TauxTVA(db::Database &appli);

    double montant(double base, const QString &code);

private:
    QHash<QString, std::optional<double>> m_taux;
    bool m_complet = false;
};

// The due date of a payment: PDATE + PNBJOURS days; with PFDM, the last day of the month in which
// that falls, plus PLEJOURS days (PLEJOURS is not used without PFDM). A date outside the years
// 100 to 9999 shows "Proc Calcul_Date_Regl : ..." and gives PDATE back.
QDate Calcul_Date_Regl(const QDate &PDATE, qint16 PNBJOURS, bool PFDM, qint16 PLEJOURS);

// A quantity in purchase units to stock units (x coefficient) and back (/ coefficient), rounded
// to Stock_NBRDEC decimals; a coefficient of 0 or 1 gives the quantity unchanged, unrounded.
double Conv_Unite_Mult(double quantite, double coefficient);
double Conv_Unite_Div(double quantite, double coefficient);

// The successor of a three-character monthly counter from 999 on: 999 gives A00, A09 A10, A99
// B00 ... Y99 Z00, Z98 Z99. An empty text while the counter is still in digits (below 999, or not
// starting with a capital letter): the caller adds one itself. After Z99 the month's numbers are
// used up: "Numérotation impossible (dépassement de tranche)" is shown and the result is empty
// (std::nullopt), which callers must not take for a counter still in digits.
std::optional<QString> Incr_Num_Alpha(const QString &compteur);

// True when the code is empty or Null, or exists in TIMP (TTVA); seeks on Rs_TIMP (Rs_TTVA).
bool Existe_TIMP(const QVariant &code);
bool Existe_TTVA(const QVariant &code);

// The label of a shipping mode (carrier), the empty text when there is none or the code is
// blank; the table is opened for the one look-up.
QString Libelle_TMTR(const QString &code);
QString Libelle_TTRA(const QString &code);

} // namespace reference
