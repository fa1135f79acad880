// The purchase account of an article from the account prefixes, on one small purchasing
// database per engine.
#include "db/database.h"
#include "db/tabledefs.h"
#include "reference/compteachat.h"
#include "schema/catalogue.h"
#include "testsupport.h"

namespace {

class CompteAchat : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        QString folder, file;
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            folder = testsupport::pgFolder();
            file = m_schema = testsupport::uniqueSchemaName(QStringLiteral("compte"));
        } else {
            folder = m_tmp.path();
            file = QStringLiteral("ACHATS.db");
        }
        m_db = db::Database::create(folder, file);
        m_db->tableDefs().createTable(*schema::find(schema::Base::Achats, QStringLiteral("TARTI_IMPUT")));
    }
    void TearDown() override
    {
        m_db.reset();
        if (!m_schema.isEmpty())
            testsupport::dropSchema(m_schema);
    }
    void prefixe(const QString &debut, const QString &compte)
    {
        m_db->execute("INSERT INTO TARTI_IMPUT (TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE) VALUES (?, ?)",
                      {debut, compte});
    }

    testsupport::TempDir m_tmp;
    QString m_schema;
    std::unique_ptr<db::Database> m_db;
};

TEST_P(CompteAchat, TheFirstPrefixInAscendingOrderElseTheDefaultAccount)
{
    EXPECT_EQ(reference::compteAchat(*m_db, "ABC12"), "607000"); // no prefix at all
    // Written out of order: the walk is in ascending order of the prefixes.
    prefixe("BX", "B1");
    prefixe("ABC", "A2");
    prefixe("AB", "A1");
    const struct {
        const char *codart, *compte;
    } cas[] = {
        {"ABC12", "A1"},  // "AB" comes before the longer "ABC"
        {"abz", "A1"},    // letter case ignored
        {"AB", "A1"},     // the code is the prefix itself
        {"A", "607000"},  // shorter than every prefix
        {"AA9", "607000"}, // before the first prefix
        {"BX-7", "B1"},
        {"BY", "607000"}, // past the last prefix
        {"", "607000"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(reference::compteAchat(*m_db, c.codart), c.compte) << c.codart;
}

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

INSTANTIATE_TEST_SUITE_P(Engines, CompteAchat, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         engineName);

} // namespace
