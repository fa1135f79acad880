#include "testsupport.h"

#include "mail/mailclient.h"
#include "mail/message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A small reader of what the tests write: headers unfolded, MIME parts split, encoded words
// and base64 decoded.
struct Entity
{
    QList<QPair<QString, QString>> headers; // lower-case name, value
    QByteArray body;
    QStringList headerLines;

    QString header(const QString &name) const
    {
        for (const auto &h : headers)
            if (h.first == name)
                return h.second;
        return {};
    }
    QStringList names() const
    {
        QStringList n;
        for (const auto &h : headers)
            n << h.first;
        return n;
    }
};

Entity parse(const QByteArray &raw)
{
    Entity e;
    const int split = int(raw.indexOf("\r\n\r\n"));
    const QByteArray head = split < 0 ? raw : raw.left(split);
    e.body = split < 0 ? QByteArray() : raw.mid(split + 4);
    for (const QByteArray &line : head.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        e.headerLines << QString::fromLatin1(l);
        if ((l.startsWith(' ') || l.startsWith('\t')) && !e.headers.isEmpty()) {
            e.headers.last().second += QString::fromLatin1(l);
            continue;
        }
        const int colon = int(l.indexOf(':'));
        if (colon > 0)
            e.headers << qMakePair(QString::fromLatin1(l.left(colon)).toLower(),
                                   QString::fromLatin1(l.mid(colon + 1)).trimmed());
    }
    return e;
}

QString decodeWords(QString value)
{
    static const QRegularExpression gap(QStringLiteral("\\?=\\s+=\\?"));
    value.replace(gap, QStringLiteral("?==?"));
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    QString out;
    int last = 0;
    QByteArray pending;
    for (auto it = word.globalMatch(value); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() > last) {
            out += QString::fromUtf8(pending);
            pending.clear();
            out += value.mid(last, m.capturedStart() - last);
        }
        pending += QByteArray::fromBase64(m.captured(1).toLatin1());
        last = int(m.capturedEnd());
    }
    out += QString::fromUtf8(pending) + value.mid(last);
    return out;
}

QList<Entity> parts(const Entity &e)
{
    static const QRegularExpression boundaryRe(QStringLiteral("boundary=\"([^\"]+)\""));
    const QString boundary = boundaryRe.match(e.header(QStringLiteral("content-type"))).captured(1);
    QList<Entity> list;
    const QList<QByteArray> lines = e.body.split('\n');
    QByteArray current;
    bool in = false;
    for (const QByteArray &line : lines) {
        const QByteArray l = line.endsWith('\r') ? line.left(line.size() - 1) : line;
        if (l == "--" + boundary.toLatin1() || l == "--" + boundary.toLatin1() + "--") {
            if (in)
                list << parse(current);
            current.clear();
            in = true;
            continue;
        }
        if (in)
            current += line + '\n';
    }
    return list;
}

QString fileName(const Entity &part)
{
    static const QRegularExpression re(QStringLiteral("filename=\"([^\"]*)\""));
    return decodeWords(re.match(part.header(QStringLiteral("content-disposition"))).captured(1));
}

QString writeFile(const testsupport::TempDir &dir, const QString &name, const QByteArray &data)
{
    QFile f(dir.file(name));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

TEST(Mail, DraftWithAttachmentsReadsBack)
{
    testsupport::TempDir dir;
    const QByteArray pdf = randomBytes(3000);
    const QByteArray statement = randomBytes(200);
    mail::Message m;
    m.to = {QStringLiteral("Jean Müller <jean@example.org>"),
            QStringLiteral("compta@example.org; achats@example.org")};
    m.cc = {QStringLiteral("\"Dupont, Paul\" <paul@example.org>")};
    m.subject =
        QStringLiteral("Facture n° FA0042 – échéance du 30/06, carrosserie frigorifique et hayon élévateur");
    m.body = QStringLiteral("Bonjour,\nCi-joint la facture.\n\nCordialement, Émile");
    m.attachments = {
        {writeFile(dir, QStringLiteral("0000042.PDF"), pdf), {}},
        {writeFile(dir, QStringLiteral("s.pdf"), statement), QStringLiteral("relevé de compte.pdf")}};
    QString error;
    const QByteArray raw = m.toMime(&error);
    ASSERT_FALSE(raw.isEmpty()) << error.toStdString();

    const Entity e = parse(raw);
    EXPECT_EQ(e.header(QStringLiteral("x-unsent")), QStringLiteral("1"));
    EXPECT_EQ(e.header(QStringLiteral("mime-version")), QStringLiteral("1.0"));
    EXPECT_EQ(decodeWords(e.header(QStringLiteral("subject"))), m.subject);
    EXPECT_EQ(decodeWords(e.header(QStringLiteral("to"))),
              QStringLiteral("Jean Müller <jean@example.org>, compta@example.org, achats@example.org"));
    EXPECT_EQ(e.header(QStringLiteral("cc")), QStringLiteral("\"Dupont, Paul\" <paul@example.org>"));
    EXPECT_FALSE(e.names().contains(QStringLiteral("from")));
    for (const QString &line : e.headerLines)
        EXPECT_LE(line.size(), 78) << line.toStdString();

    const QList<Entity> ps = parts(e);
    ASSERT_EQ(ps.size(), 3);
    EXPECT_EQ(ps[0].header(QStringLiteral("content-type")), QStringLiteral("text/plain; charset=UTF-8"));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(ps[0].body)),
              QStringLiteral("Bonjour,\r\nCi-joint la facture.\r\n\r\nCordialement, Émile"));
    EXPECT_EQ(fileName(ps[1]), QStringLiteral("0000042.PDF"));
    EXPECT_EQ(QByteArray::fromBase64(ps[1].body), pdf);
    EXPECT_EQ(fileName(ps[2]), QStringLiteral("relevé de compte.pdf"));
    EXPECT_TRUE(ps[2]
                    .header(QStringLiteral("content-disposition"))
                    .contains(QStringLiteral("filename*=UTF-8''relev%C3%A9%20de%20compte.pdf")));
    EXPECT_EQ(QByteArray::fromBase64(ps[2].body), statement);
}

TEST(Mail, LineBreaksInValuesCannotAddHeaders)
{
    testsupport::TempDir dir;
    const QString attachment = writeFile(dir, QStringLiteral("a.pdf"), QByteArray("%PDF"));
    const QString evil = QStringLiteral("\r\nBcc: spy@example.org\r\nX-Evil: 1");
    struct Case
    {
        const char *field;
        std::function<void(mail::Message &)> poison;
    };
    const std::vector<Case> cases = {
        {"to", [&](mail::Message &m) { m.to = {QStringLiteral("client@example.org") + evil}; }},
        {"to name",
         [&](mail::Message &m) {
             m.to = {QStringLiteral("Client") + evil + QStringLiteral(" <client@example.org>")};
         }},
        {"cc", [&](mail::Message &m) { m.cc = {QStringLiteral("x@example.org\nX-Evil: 1")}; }},
        {"subject", [&](mail::Message &m) { m.subject = QStringLiteral("Facture") + evil; }},
        {"subject beyond ASCII", [&](mail::Message &m) { m.subject = QStringLiteral("Échéance") + evil; }},
        {"attachment name",
         [&](mail::Message &m) {
             m.attachments = {{attachment, QStringLiteral("a.pdf") + evil}};
         }},
        {"body",
         [&](mail::Message &m) { m.body = QStringLiteral("\r\n\r\nBcc: spy@example.org\r\n") + evil; }},
    };
    auto base = [&] {
        mail::Message m;
        m.to = {QStringLiteral("client@example.org")};
        m.cc = {QStringLiteral("x@example.org")};
        m.subject = QStringLiteral("Facture");
        m.attachments = {{attachment, {}}};
        return m;
    };
    const QStringList cleanNames = parse(base().toMime()).names();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        mail::Message m = base();
        c.poison(m);
        const Entity e = parse(m.toMime());
        EXPECT_EQ(e.names(), cleanNames);
        for (const Entity &part : parts(e))
            EXPECT_FALSE(part.names().contains(QStringLiteral("bcc")) ||
                         part.names().contains(QStringLiteral("x-evil")));
    }
    EXPECT_EQ(mail::sanitizeHeaderValue(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b"));
}

// An address or a subject that holds a line break or a NUL (as an import can leave it in a
// customer's mail address) is cut there: the draft read back from its file has one recipient per
// header, the one before the break, and nothing of what followed.
TEST(Mail, ValuesAreCutAtTheirFirstControlCharacter)
{
    testsupport::TempDir dir;
    const QString attachment = writeFile(dir, QStringLiteral("a.pdf"), QByteArray("%PDF"));
    const struct
    {
        const char *nom;
        QString coupure;
    } breaks[] = {{"CR LF", QStringLiteral("\r\n")}, {"CR", QStringLiteral("\r")},
                  {"LF", QStringLiteral("\n")}, {"NUL", QString(QChar(0))}};
    const QString suite = QStringLiteral("Bcc: spy@example.org");
    for (const auto &b : breaks) {
        const QString tail = b.coupure + suite;
        const struct
        {
            const char *field;
            std::function<void(mail::Message &)> poison;
            const char *header;
            QString expected;
        } cases[] = {
            {"to", [&](mail::Message &m) { m.to = {QStringLiteral("compta@example.org") + tail}; }, "to",
             QStringLiteral("compta@example.org")},
            {"second to of an entry",
             [&](mail::Message &m) { m.to = {QStringLiteral("a@example.org;compta@example.org") + tail}; }, "to",
             QStringLiteral("a@example.org, compta@example.org")},
            {"to with a name",
             [&](mail::Message &m) { m.to = {QStringLiteral("Compta <compta@example.org>") + tail}; }, "to",
             QStringLiteral("\"Compta\" <compta@example.org>")},
            {"cc", [&](mail::Message &m) { m.cc = {QStringLiteral("x@example.org") + tail}; }, "cc",
             QStringLiteral("x@example.org")},
            {"subject", [&](mail::Message &m) { m.subject = QStringLiteral("Facture F0001") + tail; }, "subject",
             QStringLiteral("Facture F0001")},
            {"subject beyond ASCII", [&](mail::Message &m) { m.subject = QStringLiteral("Échéance") + tail; },
             "subject", QStringLiteral("Échéance")},
            {"attachment name",
             [&](mail::Message &m) { m.attachments = {{attachment, QStringLiteral("f.pdf") + tail}}; }, nullptr,
             QStringLiteral("f.pdf")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(b.nom) + " in " + c.field);
            mail::Message m;
            m.to = {QStringLiteral("client@example.org")};
            m.cc = {QStringLiteral("copie@example.org")};
            m.subject = QStringLiteral("Facture");
            m.attachments = {{attachment, {}}};
            c.poison(m);
            const QString path = dir.file(QStringLiteral("brouillon.eml"));
            QString error;
            ASSERT_TRUE(m.writeTo(path, &error)) << error.toStdString();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray raw = f.readAll();
            EXPECT_FALSE(raw.contains("spy@example.org"));
            EXPECT_FALSE(raw.contains('\0'));
            const Entity e = parse(raw);
            EXPECT_EQ(e.names().count(QStringLiteral("to")), 1);
            EXPECT_FALSE(e.names().contains(QStringLiteral("bcc")));
            if (c.header)
                EXPECT_EQ(decodeWords(e.header(QString::fromLatin1(c.header))), c.expected);
            else
                EXPECT_EQ(fileName(parts(e).at(1)), c.expected);
            // Every header line is a header or the fold of one.
            for (const QString &line : e.headerLines)
                EXPECT_TRUE(line.startsWith(' ') || line.indexOf(QRegularExpression("^[A-Za-z-]+: ")) == 0)
                    << line.toStdString();
        }
    }
}

TEST(Mail, PlainMessageWithoutRecipient)
{
    mail::Message m;
    m.subject = QString();
    m.body = QStringLiteral("texte");
    const Entity e = parse(m.toMime());
    EXPECT_FALSE(e.names().contains(QStringLiteral("to")));
    EXPECT_EQ(e.header(QStringLiteral("content-type")), QStringLiteral("text/plain; charset=UTF-8"));
    EXPECT_EQ(QByteArray::fromBase64(e.body), QByteArray("texte"));
    EXPECT_EQ(e.header(QStringLiteral("x-unsent")), QStringLiteral("1"));
}

TEST(Mail, DraftOpenedInTheMailClient)
{
    testsupport::TempDir dir;
    const QString log = dir.file(QStringLiteral("args.txt"));
    const QString script =
        writeFile(dir, QStringLiteral("fake-mailer.sh"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log.toUtf8() +
                      ".tmp\"\nmv \"" + log.toUtf8() + ".tmp\" \"" + log.toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mail::Settings settings;
    settings.mailClient = script;
    settings.draftFolder = dir.file(QStringLiteral("drafts"));
    mail::MailClient client(settings);

    mail::Message missing;
    missing.attachments = {{dir.file(QStringLiteral("absent.PDF")), {}}};
    QString error;
    EXPECT_FALSE(client.openDraft(missing, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("absent.PDF")));
    EXPECT_TRUE(QDir(settings.draftFolder).entryList(QDir::Files).isEmpty());

    mail::Message m;
    m.to = {QStringLiteral("client@example.org")};
    m.subject = QStringLiteral("Factures ");
    QString draft;
    ASSERT_TRUE(client.openDraft(m, &error, &draft)) << error.toStdString();
    EXPECT_TRUE(draft.endsWith(QLatin1String(".eml")));
    for (int i = 0; i < 100 && !QFileInfo::exists(log); ++i)
        QThread::msleep(50);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), draft + QLatin1Char('\n'));
    QFile eml(draft);
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    EXPECT_EQ(parse(eml.readAll()).header(QStringLiteral("x-unsent")), QStringLiteral("1"));

    settings.mailClient = dir.file(QStringLiteral("no-such-client"));
    EXPECT_FALSE(mail::MailClient(settings).openDraft(m, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("n'a pas pu être lancé")));
}

} // namespace
