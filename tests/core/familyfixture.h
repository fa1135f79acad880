#pragma once

#include "testsupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The messages shown (and logged) in the run log from `*from` on; moves `*from` past them.
QStringList takeLoggedMessages(qint64 *from);

// A demo family made once per test program for each `name` and copied afresh for each user into
// the same folder of the program's own, `name` its last part (the family's databases name their
// folders, so the copy always lies there): its path, with its final "/". One user at a time: empty
// while the copy is in use (or, with a test failure, when it cannot be made). The copy goes at
// releaseDemoFamily.
QString sharedDemoFamily(const QString &name);
void releaseDemoFamily(const QString &name);

// A demo family folder in a temporary folder, with a fresh run context whose working folder is
// the family's VOLSKAR folder and whose run log lies in the temporary folder. Headless logins
// answer with the demo's administrator (VOLSKAR_PROFIL=ADMIN, VOLSKAR_MDP=DEMO).
class Family
{
public:
    Family();
    ~Family();

    QString root() const { return m_root; } // family folder, with its final "/"
    QString work() const { return m_root + "VOLSKAR/"; }
    QString data() const { return m_root + "data/"; }

    // Routing rows: replace or remove a module's row, or empty the table.
    void setRoute(int code, const QVariant &file, const QVariant &folder, const QString &product = {});
    void removeRoute(int code);
    void clearRoutes();
    // Runs a statement on a module database of the family's data folder.
    void exec(const QString &file, const QString &sql, const QVariantList &params = {});

    // Messages shown (and logged) since the fixture was made or since the last call.
    QStringList takeMessages();

private:
    testsupport::TempDir m_tmp;
    QString m_root;
    bool m_shared = false; // in the program's shared family folder
    qint64 m_logRead = 0;
};
