#include "familyfixture.h"

#include "core/context.h"
#include "core/demo.h"
#include "core/reglages.h"
#include "db/database.h"
#include "desktop/runlog.h"

#include <QDir>
#include <QFile>

Family::Family()
{
    m_root = m_tmp.path() + "fam/";
    QString error;
    if (!core::creerFamilleDemo(m_tmp.path() + "fam", &error))
        ADD_FAILURE() << "demo family: " << error.toStdString();
    desktop::RunLog::setFolder(m_tmp.path());
    QFile::remove(desktop::RunLog::filePath());
    auto c = std::make_unique<core::Context>();
    c->Rep_Courant = work();
    core::setContext(std::move(c));
    core::resetReglages();
    // Headless start-ups log in as the demo's administrator.
    qputenv("VOLSKAR_PROFIL", "ADMIN");
    qputenv("VOLSKAR_MDP", "DEMO");
}

Family::~Family()
{
    core::setContext(nullptr);
    core::resetReglages();
    desktop::RunLog::setFolder(QString());
}

void Family::setRoute(int code, const QVariant &file, const QVariant &folder, const QString &product)
{
    removeRoute(code);
    auto d = db::Database::open(m_root, "DBPATH.db");
    d->execute("INSERT INTO TPATH (TPATH_Code, TPATH_NOMMDB, TPATH_path, TPATH_PROD) VALUES (?, ?, ?, ?)",
               {code, file, folder, product});
}

void Family::removeRoute(int code)
{
    auto d = db::Database::open(m_root, "DBPATH.db");
    d->execute("DELETE FROM TPATH WHERE TPATH_Code = ?", {code});
}

void Family::clearRoutes()
{
    auto d = db::Database::open(m_root, "DBPATH.db");
    d->execute("DELETE FROM TPATH");
}

void Family::exec(const QString &file, const QString &sql, const QVariantList &params)
{
    auto d = db::Database::open(data(), file);
    d->execute(sql, params);
}

QStringList takeLoggedMessages(qint64 *from)
{
    QFile log(desktop::RunLog::filePath());
    QStringList result;
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    log.seek(*from);
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).chopped(1);
        const int at = line.indexOf("[message] ");
        if (at >= 0)
            result.append(line.mid(at + 10));
    }
    *from = log.pos();
    return result;
}

QStringList Family::takeMessages()
{
    return takeLoggedMessages(&m_logRead);
}
