#pragma once

#include "db/database.h"
#include "testsupport.h"

#include <QString>
#include <memory>

// A small database for the form tests: TDEMO (a few typed columns, counter key) and TCAT (the
// list of a data combo), on SQLite in a temporary folder or in a schema of the PostgreSQL test
// server.
struct DemoDb {
    // Rows of TDEMO: DEM_CODE "C001".., DEM_NOM "Nom 1".., DEM_MONTANT 10.5 * i,
    // DEM_DATE 2009-03-i, DEM_ACTIF on odd rows, DEM_CAT "A" or "B", DEM_NOTE Null.
    static std::unique_ptr<DemoDb> sqlite(int rows = 5);
    static std::unique_ptr<DemoDb> postgres(int rows = 5);
    ~DemoDb();

    db::Database &database() { return *db; }
    void addRows(int from, int count);
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    testsupport::TempDir dir;
    QString schema; // PostgreSQL only
    std::unique_ptr<db::Database> db;

private:
    void createTables();
};
