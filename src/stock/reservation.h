#pragma once

#include <QString>
#include <optional>

namespace db {
class Recordset;
}

namespace stock {

// Moves `qte` of an article from its available to its reserved quantity (a negative `qte`
// releases, never more than is reserved), in one transaction on Db_Stock, `articles` being a
// table record set of Db_Stock on TARTI (Rs_TARTI). True with `qte` set to the quantity moved
// and the article's new quantities in the outs; False after its message, nothing written and
// the outs as they were for an unknown article.
bool ST_res0(db::Recordset &articles, const QString &codart, double &qte, double &qteDisp, double &qteRes);

// Adds `qte` (negative to lower) to the article's reservation row for imputation 1 in
// TMVTS_RESERVE, making the table from its catalogue definition when it is missing; with
// imputation 2 given, only the row's imputation 2 is replaced. Rows at or below 0 are removed.
// One transaction on Db_Stock. Traps nothing: a failure goes to the caller.
void ST_res_imput(const QString &codart, double qte, const QString &imp1,
                  const std::optional<QString> &imp2 = std::nullopt);

} // namespace stock
