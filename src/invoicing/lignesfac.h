#pragma once

// Rules of the invoice line grid that do not depend on the grid itself.

#include <QString>
#include <functional>

namespace invoicing {

// The last row of the block a package heading at `row` opens: the next text line (included), or
// `lastRow` when none follows. `ignoree` skips rows (deleted ones) when given.
int Fin_Bloc_Forfait(int row, int lastRow, const std::function<QString(int)> &typeLigne,
                     const std::function<bool(int)> &ignoree = {});

// Whether the stock module knows the article as a package (sub-type "FOR"); false without the
// stock module or for an empty code.
bool Article_Forfait(const QString &codArt);

} // namespace invoicing
