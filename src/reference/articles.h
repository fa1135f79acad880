#pragma once

// The article look-up of the line grids and the projected stock of an article, over the stock
// module's record sets (Rs_TARTI, Rs_TFAM, opened by the stock engine, reached as the core's
// ouvre_stock service) and the purchasing module's database.

#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace reference {

// Checks a typed article code. True when the stock module is absent (any code goes) or when the
// code is an article of TARTI, compared character for character (case counts); Rs_TARTI then
// stands on it. The code of an article family opens the code-composition window with the family
// code in Appel_CodArt, and gives False once the window is closed (Appel_CodArt then holds what
// the caller is to type back). Otherwise False, Rs_TARTI on the first article at or after the
// code (the last one when none is), where the caller's article list opens. An empty code and an
// empty article file give False. Failures of the record sets go to the caller.
bool Cherche_Article(const QString &code);

// The projected stock of an article in stock units: available quantity, plus the purchase
// requests and the quantities still due on the open supplier-order lines (a Null delivered
// quantity counting as 0), both converted from purchase units by the article's coefficient when
// its purchase unit differs from its stock unit. 0 for an article outside the stock file, and
// 0 without the purchasing module. Leaves Rs_TARTI on the article. Failures go to the caller.
double Calcul_Stock_Prev(const QString &code);
// The same with the purchase requests and order lines read through `base`, their tables under
// `prefixe` there (empty when `base` is the purchasing database itself): inside a transaction
// on `base`, what that transaction wrote counts.
double Calcul_Stock_Prev(const QString &code, db::Database &base, const QString &prefixe);

// Opens the stock module's record sets through the core's service; false (the user told why)
// when they cannot be opened or the program has no stock engine.
bool stockOuvert();

// Whether an article is a package is the stock engine's stock::Article_Forfait (stock/forfait.h).
// The last row of the block a package heading at `row` opens in a line grid: the next text line
// (`ligneTexte`, which also passes over deleted rows), or `lastRow` when none follows.
int Fin_Bloc_Forfait(int row, int lastRow, const std::function<bool(int)> &ligneTexte);

} // namespace reference
