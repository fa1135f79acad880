#include "docfamily.h"

#include "core/context.h"
#include "core/reglages.h"
#include "demo/demo.h"
#include "desktop/runlog.h"
#include "familyfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

DocFamily::DocFamily()
{
    // The demo family made once for the program, copied afresh; a second one alive at once is
    // made in this fixture's own folder.
    m_root = sharedDemoFamily("fam ily,1");
    m_shared = !m_root.isEmpty();
    if (!m_shared) {
        m_root = m_tmp.path() + "fam ily,1/";
        QString error;
        if (!demo::creerFamilleDemo(m_tmp.path() + "fam ily,1", &error))
            ADD_FAILURE() << "demo family: " << error.toStdString();
    }
    // The tests make the document base and the revision history they need themselves.
    QFile::remove(m_root + "data/GRESSAL.db");
    QFile::remove(m_root + "EvolutionV95.db");
    desktop::RunLog::setFolder(m_tmp.path());
    QFile::remove(desktop::RunLog::filePath());
    auto c = std::make_unique<core::Context>();
    c->Rep_Courant = work();
    core::setContext(std::move(c));
    core::resetReglages();
    // The demo family's administrator, for start-ups that log in.
    qputenv("VOLSKAR_PROFIL", "ADMIN");
    qputenv("VOLSKAR_MDP", "DEMO");
}

DocFamily::~DocFamily()
{
    core::setContext(nullptr);
    core::resetReglages();
    desktop::RunLog::setFolder(QString());
    if (m_shared)
        releaseDemoFamily("fam ily,1");
}

QStringList DocFamily::takeLog(const QString &mark)
{
    QFile log(desktop::RunLog::filePath());
    QStringList result;
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    log.seek(m_logRead);
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).chopped(1);
        const int at = line.indexOf(mark);
        if (at >= 0)
            result.append(line.mid(at + mark.size()));
    }
    m_logRead = log.pos();
    return result;
}

QString DocFamily::writeRecorder(const QString &program)
{
    const QString record = m_tmp.path() + "record";
    QFile file(program);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                   .arg(record)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return record;
}

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

QStringList waitForRecord(const QString &file)
{
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(file) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList items = QString::fromUtf8(f.readAll()).split(QChar(0));
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}
