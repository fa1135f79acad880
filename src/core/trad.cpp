// Translation of the program's texts: one language per workstation, looked up by the first 20
// characters of the French text in a local copy of that language's translations.
#include "core/trad.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/inifile_p.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTranslator>

namespace core {

namespace {

qsizetype leadingBlanks(const QString &s)
{
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

qsizetype trailingBlanks(const QString &s, qsizetype lead)
{
    qsizetype n = 0;
    while (n < s.size() - lead && s.at(s.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

qint16 integerPart(const QString &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        throw AppError(13, QStringLiteral("Incompatibilité de type"));
    if (v <= -32769 || v >= 32768)
        throw AppError(6, QStringLiteral("Dépassement de capacité"));
    return qint16(v); // cut to the integer part
}

} // namespace

QString convertirCharset(const QString &text)
{
    bool multiByte = false;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text;
        if (c.unicode() >= 0x80)
            multiByte = true;
    }
    if (!multiByte)
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text.toLatin1());
    return utf8.hasError() ? text : decoded;
}

QString TRAD(const QString &text, TradMode mode)
{
    Context &c = ctx();
    if (c.Trad_Langue == 0)
        return text;
    try {
        if (!c.Rs_TMP_TRAD)
            throw AppError(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
        const qsizetype lead = leadingBlanks(text);
        const qsizetype trail = trailingBlanks(text, lead);
        const QString search = text.mid(lead, text.size() - lead - trail);
        const QString key = search.left(20);
        db::Recordset &rs = *c.Rs_TMP_TRAD;
        if (!rs.seek(QStringLiteral(">="), {key}))
            return text;
        while (!rs.eof()) {
            if (rs.text(QStringLiteral("T_VALEUR")).compare(search, Qt::CaseInsensitive) == 0) {
                const QString translated =
                    text.left(lead) + rs.text(QStringLiteral("T_TRAD")) + text.right(trail);
                return mode == TradMode::Brut ? translated : convertirCharset(translated);
            }
            rs.moveNext();
            if (rs.eof())
                return text;
            const QString abrege = rs.text(QStringLiteral("T_ABREGE"));
            if (abrege.compare(key, Qt::CaseInsensitive) != 0 && key < abrege)
                return text; // the rows sharing the key are exhausted
        }
        return text;
    } catch (...) {
        showTrap(QStringLiteral("Proc. TRAD : ") + currentErrorInfo().description);
        return text;
    }
}

void Ouvre_Trad()
{
    Context &c = ctx();
    c.Trad_Langue = 0;
    c.Trad_Charset = 0;
    c.Trad_Font.clear();
    c.Rs_TMP_TRAD.reset();
    try {
        QString langue, charset, font;
        const std::optional<QStringList> lines = lignesIni();
        if (!lines)
            return;
        for (const QString &raw : *lines) {
            const QString line = trimBlanks(raw);
            if (line.isEmpty())
                break;
            const auto valueOf = [&](const char *key, QString &value) {
                const QString k = QString::fromLatin1(key);
                if (line.startsWith(k + QLatin1Char('='), Qt::CaseInsensitive))
                    value = trimBlanks(line.mid(k.size() + 1));
                else if (line.startsWith(k + QStringLiteral(" ="), Qt::CaseInsensitive))
                    value = trimBlanks(line.mid(k.size() + 2));
            };
            valueOf("LANGUE", langue);
            valueOf("CHARSET", charset);
            valueOf("FONT", font);
        }
        c.Trad_Langue = langue.isEmpty() ? 0 : integerPart(langue);
        if (c.Trad_Langue == 0)
            return;
        c.Trad_Charset = charset.isEmpty() ? 0 : integerPart(charset);
        c.Trad_Font = font;

        if (!db::Database::exists(c.Rep_Trad, c.Nom_Trad)) {
            desktop::msgBox(
                QStringLiteral("Base de traduction non trouvée (Translation database not found)"));
            throw EndProgram{1};
        }
        auto bdtrad = db::Database::open(c.Rep_Trad, c.Nom_Trad, db::OpenMode::ReadOnly);
        const QString column = QStringLiteral("T_TRAD") + QString::number(c.Trad_Langue);
        if (!bdtrad->tableDefs().hasColumn(QStringLiteral("TTRAD"), column))
            throw AppError(3265, QStringLiteral("Elément non trouvé dans cette collection : ") + column);
        auto rows = bdtrad->openRecordset(
            QStringLiteral("SELECT T_VALEUR, %1 FROM TTRAD ORDER BY T_VALEUR").arg(column), {},
            db::OpenMode::ReadOnly);
        {
            db::Transaction t(*c.Db_Loc);
            for (; !rows->eof(); rows->moveNext()) {
                const QString translation = rows->text(column);
                if (translation.isEmpty())
                    continue;
                const QString source = rows->text(QStringLiteral("T_VALEUR"));
                c.Db_Loc->execute(
                    QStringLiteral("INSERT INTO TMP_TRAD (T_ABREGE, T_VALEUR, T_TRAD) VALUES (?, ?, ?)"),
                    {source.left(20), source, translation});
            }
            t.commit();
        }
        if (c.Db_Loc->scalar(QStringLiteral("SELECT COUNT(*) FROM TMP_TRAD")).toInt() == 0) {
            c.Trad_Langue = 0;
            return;
        }
        c.Db_Loc->tableDefs().createIndex(
            QStringLiteral("TMP_TRAD"), {QStringLiteral("NTX_ABREGE"), {QStringLiteral("T_ABREGE")}, false});
        c.Rs_TMP_TRAD = c.Db_Loc->openTable(QStringLiteral("TMP_TRAD"), db::OpenMode::ReadOnly);
        c.Rs_TMP_TRAD->setIndex(QStringLiteral("NTX_ABREGE"));
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        showTrap(QStringLiteral("Procedure Ouvre_Trad : ") + currentErrorInfo().description);
    }
}

QLocale langueQt(int tradLangue, const QLocale &systeme)
{
    if (tradLangue == 0)
        return QLocale(QLocale::French, QLocale::France);
    return systeme;
}

bool installerTraductionsQt()
{
    Context &c = ctx();
    c.Traduction_Qt.reset(); // its destruction takes it out of the application
    if (!QCoreApplication::instance())
        return false;
    const QLocale langue = langueQt(c.Trad_Langue, QLocale::system());
    if (langue.language() == QLocale::C || langue.language() == QLocale::English)
        return true; // Qt's texts are written in English
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(langue, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        desktop::RunLog::append(QStringLiteral("[startup] traductions de Qt introuvables pour ") +
                                langue.name() + QStringLiteral(" dans ") + folder);
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    c.Traduction_Qt = std::move(translator);
    return true;
}

} // namespace core
