#pragma once

// A fresh program database on each engine (an SQLite file, or a schema of the PostgreSQL test
// database), with a context of its own.
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "schema/catalogue.h"

#include <memory>
#include <string>

class BaseAppliMoteurs : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("appli"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            d = db::Database::create(dir.path(), "APPLI.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
    }
    void TearDown() override
    {
        d.reset();
        if (!schemaPg.isEmpty())
            testsupport::dropSchema(schemaPg);
        core::setContext(nullptr);
    }
    testsupport::TempDir dir;
    QString schemaPg;
    std::unique_ptr<db::Database> d;
};

// The engine in the cases' names.
inline std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}
