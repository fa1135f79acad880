// Module M_GOOGLE: coordinates of a postal address from the geocoding service.
#include "ui/geocoding.h"

#include "core/errors.h"
#include "core/reglages.h"
#include "http/client.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace ui {

namespace {

const QString defaultBase = QStringLiteral("https://geocodage.invalid");
constexpr int defaultDelaySeconds = 15;
constexpr int maxDelaySeconds = 300;

[[noreturn]] void fail(const QString &description)
{
    throw core::AppError(ErrGeocodage, description);
}

int delayMs()
{
    bool ok = false;
    const int seconds = core::reglage(QString::fromLatin1(cleDelaiGeocodage), defaultDelaySeconds).toInt(&ok);
    if (!ok || seconds <= 0)
        return defaultDelaySeconds * 1000;
    return qMin(seconds, maxDelaySeconds) * 1000;
}

// A coordinate as the service writes it: a decimal number with "." and an optional sign.
bool isCoordinate(const QString &text, double limit)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]{1,3}(\\.[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    const double value = text.toDouble();
    return value >= -limit && value <= limit;
}

// The wait cursor while the request runs.
struct WaitCursor {
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

struct Answer {
    bool hasStatus = false;
    QString status;
    bool hasLat = false, hasLng = false;
    QString lat, lng;
};

// Reads the whole answer (a document malformed anywhere is refused): the first "status"
// element anywhere, and the first latitude and longitude of
// /GeocodeResponse/result/geometry/location.
Answer readAnswer(const QByteArray &body)
{
    static const QStringList locationPath = {QStringLiteral("GeocodeResponse"), QStringLiteral("result"),
                                             QStringLiteral("geometry"), QStringLiteral("location")};
    Answer a;
    QXmlStreamReader xml(body);
    QStringList path;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const bool inLocation = path == locationPath;
        if (!a.hasStatus && name == QLatin1String("status")) {
            a.status = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            a.hasStatus = true;
        } else if (inLocation && !a.hasLat && name == QLatin1String("lat")) {
            a.lat = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            a.hasLat = true;
        } else if (inLocation && !a.hasLng && name == QLatin1String("lng")) {
            a.lng = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            a.hasLng = true;
        } else {
            path.append(name);
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("Réponse illisible du service de géocodage : ") + xml.errorString());
    return a;
}

} // namespace

QString encodeAddress(const QString &address)
{
    QString out;
    const QByteArray utf8 = address.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~')
            out += QLatin1Char(char(c));
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QUrl geocodingUrl(const QString &address)
{
    QString base = core::reglage(QString::fromLatin1(cleAdresseGeocodage), defaultBase).toString().trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        fail(QStringLiteral("Adresse du service de géocodage incorrecte : ") + base);
    url.setPath(url.path() + QStringLiteral("/maps/api/geocode/xml"));
    // The value is encoded already: the query is given as it goes on the wire.
    url.setQuery(QStringLiteral("sensor=false&address=") + encodeAddress(address), QUrl::StrictMode);
    return url;
}

QString Coord_GPS(const QString &address)
{
    const QUrl url = geocodingUrl(address);
    http::Response response;
    {
        const WaitCursor wait;
        try {
            response = http::get(url, delayMs());
        } catch (const http::HttpError &e) {
            if (e.failure() == http::Failure::Timeout)
                fail(QStringLiteral("Le service de géocodage n'a pas répondu dans le délai"));
            fail(QStringLiteral("Service de géocodage injoignable : ") + e.description());
        }
    }
    if (response.status != 200)
        fail(QStringLiteral("Le service de géocodage a répondu ") + QString::number(response.status));

    const Answer a = readAnswer(response.body);
    if (!a.hasStatus)
        fail(QStringLiteral("Réponse du service de géocodage sans statut"));
    if (a.status != QLatin1String("OK"))
        return QString();
    if (!a.hasLat || !a.hasLng)
        fail(QStringLiteral("Réponse du service de géocodage sans coordonnées"));
    if (!isCoordinate(a.lat, 90) || !isCoordinate(a.lng, 180))
        fail(QStringLiteral("Coordonnées incorrectes dans la réponse du service de géocodage"));
    return a.lat + QStringLiteral(", ") + a.lng;
}

} // namespace ui
