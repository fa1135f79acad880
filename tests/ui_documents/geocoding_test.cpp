#include "docfamily.h"

#include "core/errors.h"
#include "core/reglages.h"
#include "ui/geocoding.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// A geocoding service on 127.0.0.1 that answers every request with one status and body, or
// never answers. It records the target of the last request.
class StubService
{
public:
    StubService()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    QString base() const { return "http://127.0.0.1:" + QString::number(m_server.serverPort()); }
    void answer(int status, const QByteArray &body)
    {
        m_status = status;
        m_body = body;
        m_silent = false;
    }
    void keepSilent() { m_silent = true; }
    QByteArray target() const { return m_target; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        m_target = request.left(request.indexOf("\r\n")).split(' ').value(1);
        m_pending.remove(socket);
        if (m_silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                      " Stub\r\nContent-Type: text/xml; charset=UTF-8\r\n"
                      "Content-Length: " +
                      QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    int m_status = 200;
    QByteArray m_body;
    bool m_silent = false;
    QByteArray m_target;
};

QByteArray answer(const QByteArray &status, const QByteArray &location = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>" + status +
           "</status>\n" +
           (location.isEmpty() ? QByteArray()
                               : " <result>\n  <type>street_address</type>\n  <geometry>\n   <location>\n" +
                                     location + "\n   </location>\n  </geometry>\n </result>\n") +
           "</GeocodeResponse>\n";
}

} // namespace

TEST(Geocoding, AddressEncoding)
{
    const struct {
        QString address;
        QString encoded;
    } cases[] = {
        {"1 rue de la Paix, Paris, France", "1+rue+de+la+Paix%2C+Paris%2C+France"},
        {"A&B #2 + C=D?", "A%26B+%232+%2B+C%3DD%3F"},
        {"Chemin-des_Prés.~", "Chemin-des_Pr%C3%A9s.~"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::encodeAddress(c.address), c.encoded) << c.address.toStdString();
}

TEST(Geocoding, ServiceAddressFromTheSetting)
{
    DocFamily fam;
    // The default names no real service, over https.
    const QUrl byDefault = ui::geocodingUrl("Paris");
    EXPECT_EQ(byDefault.scheme(), "https");
    EXPECT_EQ(byDefault.toString(QUrl::FullyEncoded),
              "https://geocodage.invalid/maps/api/geocode/xml?sensor=false&address=Paris");

    core::setReglage(ui::cleAdresseGeocodage, "https://geo.example.org/api/");
    EXPECT_EQ(ui::geocodingUrl("a&b#c").toString(QUrl::FullyEncoded),
              "https://geo.example.org/api/maps/api/geocode/xml?sensor=false&address=a%26b%23c");
    EXPECT_EQ(QUrlQuery(ui::geocodingUrl("a&address=b#c")).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"sensor", "false"}, {"address", "a&address=b#c"}}));

    for (const char *bad : {"ftp://geo.example.org", "file:///etc", "geo.example.org", "https://h/?x=1"}) {
        core::setReglage(ui::cleAdresseGeocodage, bad);
        EXPECT_THROW(ui::geocodingUrl("Paris"), core::AppError) << bad;
    }
}

TEST(Geocoding, AnswersOfTheService)
{
    DocFamily fam;
    StubService stub;
    core::setReglage(ui::cleAdresseGeocodage, stub.base());
    const QByteArray paris = "    <lat>48.8698</lat>\n    <lng>2.3311</lng>";
    const struct {
        const char *name;
        int status;
        QByteArray body;
        bool raises;
        QString coordinates;
    } cases[] = {
        {"ok", 200, answer("OK", paris), false, "48.8698, 2.3311"},
        {"negative", 200, answer("OK", "<lat>-33.8567844</lat><lng>-151.213108</lng>"), false,
         "-33.8567844, -151.213108"},
        {"no match", 200, answer("ZERO_RESULTS"), false, ""},
        {"refused", 200, answer("REQUEST_DENIED"), false, ""},
        {"not xml", 200, "<html><body>Service indisponible", true, ""},
        {"empty", 200, "", true, ""},
        {"no status", 200, "<GeocodeResponse><result/></GeocodeResponse>", true, ""},
        {"ok without location", 200, answer("OK"), true, ""},
        {"coordinate not a number", 200, answer("OK", "<lat>48.8698; rm</lat><lng>2.3311</lng>"), true, ""},
        {"coordinate out of range", 200, answer("OK", "<lat>148.8</lat><lng>2.3311</lng>"), true, ""},
        {"server error", 500, answer("OK", paris), true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stub.answer(c.status, c.body);
        if (c.raises) {
            try {
                ui::Coord_GPS("1 rue de la Paix, Paris, France");
                ADD_FAILURE() << "no error raised";
            } catch (const core::AppError &e) {
                EXPECT_EQ(e.number(), ui::ErrGeocodage);
                EXPECT_FALSE(e.description().isEmpty());
            }
        } else {
            EXPECT_EQ(ui::Coord_GPS("1 rue de la Paix, Paris, France"), c.coordinates);
        }
        EXPECT_EQ(stub.target(),
                  "/maps/api/geocode/xml?sensor=false&address=1+rue+de+la+Paix%2C+Paris%2C+France");
    }

    // A blank address is still asked for, and an address cannot add to the query.
    stub.answer(200, answer("ZERO_RESULTS"));
    EXPECT_EQ(ui::Coord_GPS(""), QString());
    EXPECT_EQ(stub.target(), "/maps/api/geocode/xml?sensor=false&address=");
    EXPECT_EQ(ui::Coord_GPS("x&sensor=true#y"), QString());
    EXPECT_EQ(stub.target(), "/maps/api/geocode/xml?sensor=false&address=x%26sensor%3Dtrue%23y");
}

TEST(Geocoding, NoAnswer)
{
    DocFamily fam;
    core::setReglage(ui::cleDelaiGeocodage, 1);
    {
        // The service takes the request and never answers: the time limit ends the wait.
        StubService stub;
        stub.keepSilent();
        core::setReglage(ui::cleAdresseGeocodage, stub.base());
        try {
            ui::Coord_GPS("Paris");
            ADD_FAILURE() << "no error raised";
        } catch (const core::AppError &e) {
            EXPECT_EQ(e.description(), "Le service de géocodage n'a pas répondu dans le délai");
        }
    }
    // Nothing listens any more on that port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString base = "http://127.0.0.1:" + QString::number(closed.serverPort());
    closed.close();
    core::setReglage(ui::cleAdresseGeocodage, base);
    try {
        ui::Coord_GPS("Paris");
        ADD_FAILURE() << "no error raised";
    } catch (const core::AppError &e) {
        EXPECT_TRUE(e.description().startsWith("Service de géocodage injoignable : ")) << e.what();
    }
}
