#include "report/formulaliteral.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace report {

QString formulaLiteral(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("\"\"");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return QStringLiteral("0");
        // The shortest digits that read back as the same number, never with an exponent.
        return QLocale::c().toString(number == 0 ? 0.0 : number, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        return QStringLiteral("DateTime(%1,%2,%3,%4,%5,%6)")
            .arg(d.year())
            .arg(d.month())
            .arg(d.day())
            .arg(t.hour())
            .arg(t.minute())
            .arg(t.second());
    }
    default: {
        QString text = value.toString();
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    }
}

} // namespace report
