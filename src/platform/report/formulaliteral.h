#pragma once

#include <QString>
#include <QVariant>

namespace report {

// The one way to put a data value into formula text: a text becomes a literal between double
// quotes with every double quote doubled, a number its digits with "." as the decimal mark, a
// boolean true or false, a date Date(y,m,d), a date with a time of day DateTime(y,m,d,h,m,s).
// Null becomes the empty text "". Callers never paste data into formula code themselves.
QString formulaLiteral(const QVariant &value);

} // namespace report
