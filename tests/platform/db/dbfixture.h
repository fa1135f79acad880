#pragma once

#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs each case once per engine: on an SQLite file in a temporary folder, and on a schema of
// the PostgreSQL test database (skipped when none is configured).
class EngineTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPg() const { return GetParam() == db::Engine::PostgreSQL; }
    // Another database of the same engine, made for this test and dropped after it.
    std::unique_ptr<db::Database> createOther(const QString &stem);
    std::unique_ptr<db::Database> openAgain() const { return db::Database::open(folder, file); }
    // People(P_Id, P_Name, P_City, P_Born, P_Active, P_Score), six rows, index IdxCity.
    void makePeople();
    // Orders(O_Id counter, O_Ref required, O_Qty default 1, O_Note, O_When).
    void makeOrders();

    testsupport::TempDir tmp;
    QString folder;
    QString file;
    QStringList schemas;
    std::unique_ptr<db::Database> database;
};

// The ids of a record set's rows from where it stands to its end.
QList<int> idsToEnd(db::Recordset &rs, const QString &field);

// Expects `call` to throw a DbError with `number`.
void expectDbError(int number, const std::function<void()> &call, const char *what = "");

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info);

namespace db {
// Names the engine in test names and messages.
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace db

#define INSTANTIATE_ENGINES(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),  \
                             engineName)
