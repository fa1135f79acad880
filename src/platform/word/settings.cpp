#include "word/settings.h"

#include <QSettings>

namespace word {

Settings Settings::fromQSettings(QSettings &qs)
{
    Settings s;
    qs.beginGroup(QStringLiteral("word"));
    s.wordProcessor = qs.value(QStringLiteral("wordProcessor"), s.wordProcessor).toString();
    s.soffice = qs.value(QStringLiteral("soffice"), s.soffice).toString();
    s.officeTimeoutMs = qs.value(QStringLiteral("officeTimeoutMs"), s.officeTimeoutMs).toInt();
    s.conversionCache = qs.value(QStringLiteral("conversionCache"), s.conversionCache).toString();
    qs.endGroup();
    return s;
}

} // namespace word
