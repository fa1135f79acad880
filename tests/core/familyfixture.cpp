#include "familyfixture.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "demo/demo.h"
#include "desktop/runlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>

namespace {

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &f : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + f.fileName();
        if (f.isDir() ? !copyTree(f.absoluteFilePath(), target) : !QFile::copy(f.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// The demo family is made once per test program for each name, in a folder of its own, and
// kept as it came; each user gets a copy in that same folder (the family's databases name their
// folders), so that no case sees another's changes.
struct SharedFamily {
    testsupport::TempDir dir;
    bool made = false;
    bool inUse = false;
};

SharedFamily &shared(const QString &name)
{
    static std::map<QString, std::unique_ptr<SharedFamily>> families;
    std::unique_ptr<SharedFamily> &family = families[name];
    if (!family)
        family = std::make_unique<SharedFamily>();
    return *family;
}

} // namespace

QString sharedDemoFamily(const QString &name)
{
    SharedFamily &s = shared(name);
    if (s.inUse)
        return QString();
    const QString root = s.dir.path() + name, pristine = s.dir.path() + "pristine";
    QDir(root).removeRecursively();
    QString error;
    if (!s.made) {
        if (!demo::creerFamilleDemo(root, &error)) {
            ADD_FAILURE() << "demo family: " << error.toStdString();
            return QString();
        }
        if (!copyTree(root, pristine)) {
            ADD_FAILURE() << "demo family: cannot keep a copy";
            return QString();
        }
        s.made = true;
    } else if (!copyTree(pristine, root)) {
        ADD_FAILURE() << "demo family: cannot copy";
        return QString();
    }
    s.inUse = true;
    return root + "/";
}

void releaseDemoFamily(const QString &name)
{
    SharedFamily &s = shared(name);
    QDir(s.dir.path() + name).removeRecursively();
    s.inUse = false;
}

Family::Family()
{
    m_root = sharedDemoFamily("fam");
    m_shared = !m_root.isEmpty();
    if (!m_shared) {
        // A second family alive at once is made afresh.
        QString error;
        m_root = m_tmp.path() + "fam/";
        if (!demo::creerFamilleDemo(m_tmp.path() + "fam", &error))
            ADD_FAILURE() << "demo family: " << error.toStdString();
    }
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
    if (m_shared)
        releaseDemoFamily("fam");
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
