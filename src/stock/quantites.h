#pragma once

#include <QtGlobal>

namespace stock {

// x rounded to n decimals as a number mask "#0.000" formats it and the text is read back: the
// value taken to 15 significant digits, then halves away from zero (-2.5 gives -3), where
// Arrondi takes the value by its shortest text. Stock quantities are rounded this way; other
// sums use Arrondi.
double arrondiMasque(double x, qint16 n);

// x as a fixed-point amount of 4 decimals (ties to even), the type of the movements' prices.
double arrondiMonetaire(double x);

} // namespace stock
