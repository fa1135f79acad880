// The workstation settings of the family settings file MAVRILEK.ini, shared with the sister
// programs: one KEY=value per line, keys in any case; an empty line ends the reading.
#include "core/context.h"
#include "core/errors.h"
#include "core/inifile_p.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/textes.h"

#include <QFile>
#include <QStringDecoder>

namespace core {

QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

namespace {

bool beginsWithKey(const QString &line, const QString &key)
{
    return line.startsWith(key + QLatin1Char('='), Qt::CaseInsensitive) ||
           line.startsWith(key + QStringLiteral(" ="), Qt::CaseInsensitive);
}

// The text of the file: UTF-8 when it is valid UTF-8, else the Windows code page.
QStringList decodeLines(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

qint16 integerValue(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("Incompatibilité de type"));
    if (v < -32768.5 || v >= 32767.5)
        throw AppError(6, QStringLiteral("Dépassement de capacité"));
    return qint16(qRound(v));
}

} // namespace

std::optional<QStringList> lignesIni()
{
    QFile file(fichierIni());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Erreur d'accès au chemin/fichier"));
    return decodeLines(file.readAll());
}

QString fichierIni()
{
    return repertFamille() + QStringLiteral("MAVRILEK.ini");
}

void Init_Params_Locaux()
{
    Context &c = ctx();
    c.Ini_Mire = true;
    c.Ini_Mire_Appli.clear();
    c.Ini_Calendrier = 0;

    try {
        const std::optional<QStringList> lines = lignesIni();
        if (!lines)
            return;
        for (const QString &raw : *lines) {
            QString line = trimBlanks(raw);
            if (line.isEmpty())
                break;
            if (beginsWithKey(line, QStringLiteral("MIRE")) &&
                line.endsWith(QLatin1String("OFF"), Qt::CaseInsensitive))
                c.Ini_Mire = false;
            if (beginsWithKey(line, QStringLiteral("MIREVSK"))) {
                const qsizetype first = line.indexOf(QLatin1Char('"'));
                if (line.endsWith(QLatin1Char('"')) && first != line.size() - 1)
                    c.Ini_Mire_Appli = line.mid(first + 1, line.size() - 1 - (first + 1));
            }
            // The sister programs' keys (MIREDRQ ... DEVCAL) are theirs: nothing is read from them.
            line.remove(QLatin1Char(' '));
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const bool hasValue = eq >= 0 && eq != line.size() - 1;
            if (line.startsWith(QLatin1String("SITE="), Qt::CaseInsensitive) && hasValue)
                c.Ini_Site = line.mid(eq + 1);
            if (line.startsWith(QLatin1String("CALENDRIER"), Qt::CaseInsensitive) && hasValue)
                c.Ini_Calendrier = integerValue(line.mid(eq + 1));
        }
    } catch (...) {
        const ErrInfo e = currentErrorInfo();
        showTrap(QStringLiteral("Procedure Init_Params_Locaux : ") + e.description);
    }
}

} // namespace core
