#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

struct Attachment
{
    QString path;
    QString name; // the name the recipient sees; empty: the file's own name
};

// A new mail message for the user to complete and send from the desktop mail client. It is
// written as an RFC 5322 message (an .eml file) marked "X-Unsent: 1", which mail clients open
// as a draft. Every header value (each address, the subject, the attachment names) is cut at
// its first control character, so that no address or subject can add a header; texts beyond
// ASCII are written as RFC 2047 encoded words (header values and attachment names).
class Message
{
public:
    // Each entry is one address ("name@example.org" or "Jean Dupont <name@example.org>");
    // several may also be given in one entry separated by ";".
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    QList<Attachment> attachments;

    // The whole message; empty with `error` set when an attachment cannot be read.
    QByteArray toMime(QString *error = nullptr) const;
    // Writes the message to a file (through a temporary file renamed over it).
    bool writeTo(const QString &path, QString *error = nullptr) const;
};

// Helpers, public for the tests and for whoever needs the same rules.
// The value up to its first control character (CR, LF, NUL and the others); a tab becomes a
// blank.
QString sanitizeHeaderValue(const QString &value);
// The value as it stands when it is ASCII, else as encoded words, folded to lines of at most
// 76 characters; `used` is the length already taken on the first line by the header's name.
QByteArray encodeHeaderText(const QString &value, int used = 0);
// One address list for a To or Cc header.
QByteArray encodeAddressList(const QStringList &entries);

} // namespace mail
