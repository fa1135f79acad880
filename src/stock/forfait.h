#pragma once

#include <QString>

namespace stock {

// Whether the stock module knows the article as a package (sub-type "FOR"), leaving Rs_TARTI on
// it; false for an empty code or without the stock module (opened here when it is not yet).
bool Article_Forfait(const QString &code);

} // namespace stock

namespace reference {
// The name the line grids of the pre-invoices and invoices call it by, beside the reference
// data's other article rules (reference/articles.h).
using stock::Article_Forfait;
} // namespace reference
