// Check of the database components the program was built with: a component whose major or
// minor version differs from the one of the build ends the program before any database is
// written through it; one that differs only in build or revision is logged to DAOCHECK.LOG.
#include "core/context.h"
#include "core/errors.h"
#include "core/opening.h"
#include "core/trad.h"
#include "desktop/msgbox.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QStringEncoder>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <pg_config.h>
#include <sqlite3.h>

namespace core {

namespace {

// The shared library that holds a function.
QString libraryOf(const void *symbol)
{
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

QString dotted(int a, int b)
{
    return QString::number(a) + QLatin1Char('.') + QString::number(b);
}

// "3.40.1" gives 3.40 and 1.0.
QPair<QString, QString> splitVersion(const QString &text)
{
    const QStringList p = text.split(QLatin1Char('.'));
    const auto at = [&](int i) { return i < p.size() ? p.at(i).toInt() : 0; };
    return {dotted(at(0), at(1)), dotted(at(2), at(3))};
}

// PostgreSQL numbers its releases major * 10000 + minor since version 10; the minor release
// is a bug-fix release, as a build is.
QPair<QString, QString> pgVersion(int number)
{
    return {dotted(number / 10000, 0), dotted(number % 10000, 0)};
}

// A plugin records the major and minor version of the Qt that built it, with patch 0.
QPair<QString, QString> qtVersionOfPlugin(const QString &path)
{
    const QJsonObject meta = QPluginLoader(path).metaData();
    const int v = meta.value(QStringLiteral("version")).toInt();
    return {dotted((v >> 16) & 0xFF, (v >> 8) & 0xFF), dotted(v & 0xFF, 0)};
}

} // namespace

QList<ComposantMoteur> composantsMoteur()
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/");
    QList<ComposantMoteur> list;
    const auto builtQt = splitVersion(QStringLiteral(QT_VERSION_STR));
    const auto add = [&](const QString &path, QPair<QString, QString> expected,
                         const std::function<QPair<QString, QString>()> &found) {
        list.append({path, expected.first, expected.second, found});
    };
    add(libraryOf(reinterpret_cast<const void *>(&sqlite3_libversion)),
        splitVersion(QStringLiteral(SQLITE_VERSION)),
        [] { return splitVersion(QString::fromLatin1(sqlite3_libversion())); });
    add(libraryOf(reinterpret_cast<const void *>(&QSqlDatabase::drivers)), builtQt,
        [] { return splitVersion(QString::fromLatin1(qVersion())); });
    for (const char *driver : {"libqsqlite.so", "libqsqlpsql.so"}) {
        const QString path = plugins + QString::fromLatin1(driver);
        add(path, {builtQt.first, QStringLiteral("0.0")}, [path] { return qtVersionOfPlugin(path); });
    }
    add(libraryOf(reinterpret_cast<const void *>(&PQlibVersion)), pgVersion(PG_VERSION_NUM),
        [] { return pgVersion(PQlibVersion()); });
    return list;
}

void verifierComposants(const QList<ComposantMoteur> &composants, const QString &logFolder)
{
    QFile log(logFolder + QStringLiteral("DAOCHECK.LOG"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(75, QStringLiteral("Erreur d'accès au chemin/fichier : ") + log.fileName());
    QStringEncoder ansi(QStringEncoder::Latin1);
    const auto line = [&](const QString &text) { log.write(ansi.encode(text + QStringLiteral("\r\n"))); };
    line(QStringLiteral("Contrôle des Version de modules pour l'accès aux bases de données"));
    line(QString(66, QLatin1Char('-')));
    line(QStringLiteral(" "));
    for (const ComposantMoteur &c : composants) {
        if (c.chemin.isEmpty() || !QFile::exists(c.chemin))
            continue; // a component that is not there is not checked
        const auto [majorMinor, buildRevision] = c.versionTrouvee();
        if (majorMinor != c.majeurMineur) {
            log.close();
            desktop::msgBox(
                TRAD(QStringLiteral("Le module d'accès aux données ")) + c.chemin +
                TRAD(QStringLiteral(" n'a pas la bonne version")) + QLatin1Char('\r') +
                TRAD(QStringLiteral(" Version attendue ")) + c.majeurMineur +
                TRAD(QStringLiteral("     Version rencontrée ")) + majorMinor + QLatin1Char('\r') +
                TRAD(QStringLiteral(
                    " Le programme ne peut continuer sous peine d'endommager gravement vos données")));
            throw EndProgram{1};
        }
        if (buildRevision != c.buildRevision)
            line(c.chemin + QStringLiteral(" : version ") + majorMinor + QLatin1Char('.') + buildRevision +
                 QStringLiteral(" au lieu de ") + c.majeurMineur + QLatin1Char('.') + c.buildRevision);
    }
    line(QString(81, QLatin1Char('-')));
}

void Controle_Version_Moteur()
{
    verifierComposants(composantsMoteur(), ctx().Rep_Courant);
}

} // namespace core
