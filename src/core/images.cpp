#include "core/images.h"

#include "core/valeurs.h"
#include "forms/values.h"

#include <QRegularExpression>

namespace core {

namespace {

// The workstation's grouping character, written as a plain no-break space when the locale gives
// a narrower one that the 8-bit files cannot hold.
QChar groupMark()
{
    const QString g = forms::programLocale().groupSeparator();
    if (g.isEmpty())
        return QLatin1Char(' ');
    const QChar c = g.at(0);
    return c == QChar(0x202F) ? QChar(0x00A0) : c;
}

} // namespace

QString Image_Nombre(double value, const QString &picture)
{
    if (picture.isEmpty())
        return forms::numberText(value);
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    // Rounded first on the decimal value, so that 2.345 goes to 2.35 whatever its binary tail.
    int decimales = 0;
    for (qsizetype i = point < 0 ? picture.size() : point + 1; i < picture.size(); ++i)
        if (picture.at(i) == u'0' || picture.at(i) == u'#')
            ++decimales;
    value = forms::Decimal(value).arrondi(decimales, forms::Decimal::Moitie::LoinDeZero);
    const QString entiere = point < 0 ? picture : picture.left(point);
    if (!entiere.contains(QLatin1Char(',')))
        return Format_Nombre(value, picture);
    QString sansVirgules = entiere;
    sansVirgules.remove(QLatin1Char(','));
    const QString texte = Format_Nombre(value, sansVirgules + (point < 0 ? QString() : picture.mid(point)));
    // The run of digits that ends the integer part takes the grouping, three by three.
    qsizetype fin = point < 0 ? texte.size() : texte.lastIndexOf(forms::decimalMark());
    if (fin < 0)
        fin = texte.size();
    qsizetype debut = fin;
    while (debut > 0 && texte.at(debut - 1).isDigit())
        --debut;
    QString groupe;
    for (qsizetype i = debut; i < fin; ++i) {
        if (i > debut && (fin - i) % 3 == 0)
            groupe.append(groupMark());
        groupe.append(texte.at(i));
    }
    return texte.left(debut) + groupe + texte.mid(fin);
}

QString Image_Date(const QDateTime &value, const QString &picture)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    if (picture.isEmpty()) {
        QString s = d.toString(QStringLiteral("dd/MM/yyyy"));
        if (t.isValid() && t != QTime(0, 0))
            s += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    const auto deux = [](int n, qsizetype lettres) {
        return lettres >= 2 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
    };
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i).toLower();
        qsizetype n = 1;
        while (i + n < picture.size() && picture.at(i + n).toLower() == c)
            ++n;
        if (c == u'd')
            out += deux(d.day(), n);
        else if (c == u'm')
            out += deux(d.month(), n);
        else if (c == u'y')
            out += n >= 4 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))
                          : deux(d.year() % 100, 2);
        else if (c == u'h')
            out += deux(t.hour(), n);
        else if (c == u'n')
            out += deux(t.minute(), n);
        else if (c == u's')
            out += deux(t.second(), n);
        else if (c == u'/')
            out += QString(n, QLatin1Char('/'));
        else if (c == u':')
            out += QString(n, QLatin1Char(':'));
        else
            out += picture.mid(i, n);
        i += n;
    }
    return out;
}

QDateTime Lire_Date(const QString &text)
{
    static const QRegularExpression forme(QStringLiteral(
        "^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = forme.match(text);
    if (!m.hasMatch())
        return QDateTime();
    int annee = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        annee += annee < 30 ? 2000 : 1900;
    const QDate d(annee, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return QDateTime();
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                  m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!t.isValid())
            return QDateTime();
    }
    return QDateTime(d, t);
}

} // namespace core
