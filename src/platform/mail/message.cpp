#include "mail/message.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace mail {

namespace {

bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 0x7E)
            return false;
    return true;
}

// Folds an ASCII header value at blanks so that no line passes 76 characters.
QByteArray foldAscii(const QByteArray &value, int used)
{
    QByteArray out;
    int line = used;
    const QList<QByteArray> words = value.split(' ');
    for (int i = 0; i < words.size(); ++i) {
        const QByteArray &w = words.at(i);
        if (i > 0) {
            if (line + 1 + w.size() > 76) {
                out += "\r\n ";
                line = 1;
            } else {
                out += ' ';
                ++line;
            }
        }
        out += w;
        line += int(w.size());
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray quotedParameter(const QString &value)
{
    QByteArray v = sanitizeHeaderValue(value).toUtf8();
    v.replace('\\', "\\\\");
    v.replace('"', "\\\"");
    return '"' + v + '"';
}

// A file name as an attachment parameter: RFC 2047 in the plain parameter (read by most
// clients) and RFC 2231 in the starred one (the standard form).
QByteArray fileNameParameters(const char *param, const QString &name)
{
    const QString clean = sanitizeHeaderValue(name);
    if (isAscii(clean))
        return QByteArray(param) + '=' + quotedParameter(clean);
    QByteArray encoded = encodeHeaderText(clean, 0);
    encoded.replace("\r\n ", " ");
    QByteArray out = QByteArray(param) + "=\"" + encoded + "\"";
    out += ";\r\n " + QByteArray(param) + "*=UTF-8''" + clean.toUtf8().toPercentEncoding();
    return out;
}

} // namespace

QString sanitizeHeaderValue(const QString &value)
{
    QString out = value;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (c == u'\t') {
            out[i] = QLatin1Char(' ');
        } else if (c < 0x20 || c == 0x7F) {
            // What follows a line break or a NUL was never part of the value (an import glued a
            // second line to it); kept, it could be read as a header of its own.
            out.truncate(i);
            break;
        }
    }
    return out;
}

QByteArray encodeHeaderText(const QString &value, int used)
{
    const QString clean = sanitizeHeaderValue(value);
    if (isAscii(clean))
        return foldAscii(clean.toLatin1(), used);
    // Encoded words of at most 75 characters, cut between whole UTF-8 sequences.
    const QByteArray utf8 = clean.toUtf8();
    QByteArray out;
    qsizetype i = 0;
    bool first = true;
    while (i < utf8.size()) {
        // Bytes that fit the line: "=?UTF-8?B?" and "?=" take 12 characters, base64 4 per 3.
        const int room = 76 - (first ? used : 1) - 12;
        qsizetype n = std::min<qsizetype>(std::max(room / 4, 1) * 3, utf8.size() - i);
        while (i + n < utf8.size() && (uchar(utf8.at(i + n)) & 0xC0) == 0x80)
            --n;
        if (!first)
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
        first = false;
    }
    return out;
}

static QByteArray encodeAddress(const QString &entry)
{
    static const QRegularExpression withName(QStringLiteral("^\\s*(.*?)\\s*<([^<>]*)>\\s*$"));
    const QString clean = sanitizeHeaderValue(entry).trimmed();
    const auto m = withName.match(clean);
    if (!m.hasMatch()) {
        QString addr = clean;
        addr.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        return addr.toUtf8();
    }
    QString name = m.captured(1);
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    const QByteArray addr = m.captured(2).trimmed().toUtf8();
    if (name.isEmpty())
        return addr;
    QByteArray display;
    if (isAscii(name)) {
        display = quotedParameter(name);
    } else {
        display = encodeHeaderText(name, 0);
        display.replace("\r\n ", " ");
    }
    return display + " <" + addr + '>';
}

QByteArray encodeAddressList(const QStringList &entries)
{
    QList<QByteArray> parts;
    for (const QString &entry : entries)
        for (const QString &one : entry.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!one.trimmed().isEmpty())
                parts << encodeAddress(one);
    QByteArray out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += ",\r\n ";
        out += parts.at(i);
    }
    return out;
}

QByteArray Message::toMime(QString *error) const
{
    struct Encoded
    {
        QByteArray name;
        QByteArray type;
        QByteArray data;
    };
    QList<Encoded> parts;
    QMimeDatabase mimes;
    for (const Attachment &a : attachments) {
        QFile f(a.path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Impossible de joindre %1 : %2").arg(a.path, f.errorString());
            return {};
        }
        const QString shown = a.name.isEmpty() ? QFileInfo(a.path).fileName() : a.name;
        QString type = mimes.mimeTypeForFile(a.path).name();
        if (type.isEmpty())
            type = QStringLiteral("application/octet-stream");
        parts << Encoded{shown.toUtf8(), type.toLatin1(), f.readAll()};
    }

    QByteArray out;
    auto header = [&](const char *name, const QByteArray &value) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    };
    header("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    if (!to.isEmpty())
        header("To", encodeAddressList(to));
    if (!cc.isEmpty())
        header("Cc", encodeAddressList(cc));
    header("Subject", encodeHeaderText(subject, 9));
    header("Message-ID",
           "<" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@volskar.invalid>");
    header("X-Unsent", "1");
    header("MIME-Version", "1.0");

    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(text.toUtf8());
    if (parts.isEmpty()) {
        out += bodyPart;
        return out;
    }
    const QByteArray boundary =
        "=_volskar_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    header("Content-Type", "multipart/mixed;\r\n boundary=\"" + boundary + "\"");
    out += "\r\nThis is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n" + bodyPart;
    for (const Encoded &p : std::as_const(parts)) {
        const QString name = QString::fromUtf8(p.name);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + p.type + ";\r\n " + fileNameParameters("name", name) + "\r\n";
        out += "Content-Disposition: attachment;\r\n " + fileNameParameters("filename", name) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(p.data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

bool Message::writeTo(const QString &path, QString *error) const
{
    const QByteArray mime = toMime(error);
    if (mime.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(mime) != mime.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire %1 : %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace mail
