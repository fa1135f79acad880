#pragma once

#include "familyfixture.h"

#include "db/database.h"

#include <QString>
#include <memory>

// A demo family whose program database is open as Db_Appli, with Rs_TIMP and Rs_TTVA open as
// the start-up opens them. On PostgreSQL the program's module is routed to a fresh schema of
// the test server holding the catalogue's tables and the demo's code-table rows.
class AppliFamily : public Family
{
public:
    explicit AppliFamily(db::Engine engine = db::Engine::SQLite);
    ~AppliFamily();

    db::Database &appli();
    // Runs a statement on the program's database.
    void run(const QString &sql, const QVariantList &params = {});
    int count(const QString &sql, const QVariantList &params = {});
    // Opens Rs_TIMP and Rs_TTVA again (after their tables changed under them).
    void openGlobalSets();

private:
    QString m_schema;
};
