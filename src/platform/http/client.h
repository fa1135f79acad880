#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <stdexcept>

namespace http {

// Why a request brought no answer.
enum class Failure {
    Timeout,  // no complete answer within the time limit
    Network,  // no connection, refused, broken, TLS failure ...
    TooLarge, // the answer went past the size limit
    BadUrl,   // not an http or https address with a host
};

class HttpError : public std::runtime_error
{
public:
    HttpError(Failure failure, const QString &description);
    Failure failure() const { return m_failure; }
    QString description() const { return m_description; }

private:
    Failure m_failure;
    QString m_description;
};

// An answer of the server, whatever its status.
struct Response {
    int status = 0;
    QByteArray body;
};

// GET of an http or https address, waited for on the calling thread. While it waits, the
// program's windows keep painting but take no input (so the caller cannot be re-entered), and
// the wait ends at the time limit. Redirections are followed, never from https to http.
// Throws HttpError when no answer arrived.
Response get(const QUrl &url, int timeoutMs, qint64 maxBytes = 1024 * 1024);

} // namespace http
