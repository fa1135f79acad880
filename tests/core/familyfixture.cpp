#include "familyfixture.h"

#include "core/context.h"
#include "core/demo.h"
#include "core/reglages.h"
#include "db/database.h"
#include "desktop/runlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The demo family is made once per test program, in a folder of its own, and kept as it came;
// each case gets a copy in that same folder (the family's databases name their folders), so
// that no case sees another's changes. A second family alive at once is made afresh.
struct SharedFamily {
    testsupport::TempDir dir;
    bool made = false;
    bool inUse = false;
    QString root() const { return dir.path() + "fam"; }
    QString pristine() const { return dir.path() + "pristine"; }
};

SharedFamily &shared()
{
    static SharedFamily family;
    return family;
}

} // namespace

Family::Family()
{
    QString error;
    SharedFamily &s = shared();
    if (!s.inUse) {
        s.inUse = true;
        m_shared = true;
        m_root = s.root() + "/";
        QDir(s.root()).removeRecursively();
        if (!s.made) {
            if (!core::creerFamilleDemo(s.root(), &error))
                ADD_FAILURE() << "demo family: " << error.toStdString();
            else if (!copyTree(s.root(), s.pristine()))
                ADD_FAILURE() << "demo family: cannot keep a copy";
            else
                s.made = true;
        } else if (!copyTree(s.pristine(), s.root())) {
            ADD_FAILURE() << "demo family: cannot copy";
        }
    } else {
        m_root = m_tmp.path() + "fam/";
        if (!core::creerFamilleDemo(m_tmp.path() + "fam", &error))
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
    if (m_shared) {
        QDir(shared().root()).removeRecursively();
        shared().inUse = false;
    }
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
