#include "stock/quantites.h"

#include <QString>
#include <cmath>

namespace stock {

double arrondiMasque(double x, qint16 n)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    // "d.dddddddddddddde±XX": the 15 significant digits a formatted number shows.
    const QString e = QString::number(std::fabs(x), 'e', 14);
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const QString digits = e.left(1) + e.mid(2, at - 2);
    const int exponent = e.mid(at + 1).toInt();
    // Digits before the cut, counted from the first significant one.
    const int kept = exponent + 1 + n;
    if (kept >= digits.size())
        return x;
    if (kept < 0)
        return 0.0;
    qint64 whole = kept > 0 ? digits.left(kept).toLongLong() : 0;
    if (digits.at(kept) >= QLatin1Char('5'))
        ++whole;
    if (whole == 0)
        return 0.0;
    // Read back through a decimal text, so that the result is the double nearest that decimal.
    const double value = QStringLiteral("%1e%2").arg(whole).arg(-int(n)).toDouble();
    return x < 0 ? -value : value;
}

double arrondiMonetaire(double x)
{
    return std::nearbyint(x * 10000.0) / 10000.0;
}

} // namespace stock
