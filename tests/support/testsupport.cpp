#include "testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace testsupport {

QString pgFolder()
{
    return qEnvironmentVariable("VOLSKAR_TEST_PG");
}

bool inCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString uniqueSchemaName(const QString &stem)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2_%3")
        .arg(stem)
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(8))
        .toLower();
}

void dropSchema(const QString &schema)
{
    const QUrl url(pgFolder());
    if (!url.isValid() || schema.isEmpty())
        return;
    const QString name = QStringLiteral("testsupport_drop");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        db.setDatabaseName(url.path().section(QLatin1Char('/'), 1, 1));
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/volskar-test-XXXXXX"))
{
}

QString TempDir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

} // namespace testsupport
