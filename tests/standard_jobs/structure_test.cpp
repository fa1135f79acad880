// An older stock database gains the article's pack size, and an older planning database the
// table of its manufacturing orders, through the structure upgrade, their rows kept.
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"

#include <gtest/gtest.h>

namespace {

class StructureStock : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("stk"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            d = db::Database::create(dir.path(), "STOCK.db");
        }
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

TEST_P(StructureStock, OlderArticlesGainThePackSize)
{
    schema::createMissingTables(*d, schema::Base::Stock);
    d->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES ('ANC-1', 'Ancien')");
    d->execute("ALTER TABLE TARTI DROP COLUMN TARTI_CONDI");
    d->tableDefs().refresh();
    const QList<schema::Addition> manque = schema::missingFrom(*d, schema::Base::Stock);
    ASSERT_EQ(manque.size(), 1);
    EXPECT_EQ(manque.front().kind, schema::Addition::Kind::Column);
    EXPECT_EQ(manque.front().name.toUpper(), "TARTI_CONDI");

    schema::createMissingTables(*d, schema::Base::Stock);
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Stock).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = 'ANC-1'").toString(), "Ancien");
    EXPECT_TRUE(d->scalar("SELECT TARTI_CONDI FROM TARTI WHERE TARTI_CODART = 'ANC-1'").isNull());
    d->execute("UPDATE TARTI SET TARTI_CONDI = 12 WHERE TARTI_CODART = 'ANC-1'");
    EXPECT_EQ(d->scalar("SELECT TARTI_CONDI FROM TARTI").toDouble(), 12);
}

// The same fixture on the planning module's database.
using StructurePlanning = StructureStock;

TEST_P(StructurePlanning, AnOlderPlanningDatabaseGainsItsManufacturingOrders)
{
    schema::createMissingTables(*d, schema::Base::Planning);
    d->execute("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES ('SOU', 'Soudure')");
    d->execute("DROP TABLE TOFA");
    d->tableDefs().refresh();
    const QList<schema::Addition> manque = schema::missingFrom(*d, schema::Base::Planning);
    ASSERT_EQ(manque.size(), 1);
    EXPECT_EQ(manque.front().kind, schema::Addition::Kind::Table);
    EXPECT_EQ(manque.front().name.toUpper(), "TOFA");

    schema::createMissingTables(*d, schema::Base::Planning);
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Planning).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TSEC_LIBSEC FROM TSEC WHERE TSEC_CodSec = 'SOU'").toString(), "Soudure");
    d->execute("INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES ('CAIS', 'S0001', 4)");
    EXPECT_EQ(d->scalar("SELECT TOFA_AffNumLig FROM TOFA WHERE TOFA_Imput = 'S0001'").toInt(), 4);
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, StructureStock,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);
INSTANTIATE_TEST_SUITE_P(Engines, StructurePlanning,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);

} // namespace
