// The purchasing tables the VAT statement reads reach a purchasing database made before them
// through the structure upgrade, on both engines, its rows kept.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"

using core::ctx;

namespace {

class StructureAchats : public ::testing::TestWithParam<db::Engine>
{
};

TEST_P(StructureAchats, AnOlderPurchasingDatabaseGetsTheSupplierInvoicesAndAccounts)
{
    if (GetParam() == db::Engine::PostgreSQL)
        REQUIRE_PG();
    VentesFamily fam(GetParam());
    db::Database &achats = *ctx().Db_Achats;
    // The database as it stood before: no supplier invoices, no account, no article on a reception.
    achats.execute("DROP TABLE TFAF");
    achats.execute("ALTER TABLE TTVA DROP COLUMN TTVA_COMPTE");
    achats.execute("ALTER TABLE TCMD_DETAIL_BL DROP COLUMN TCMD_DETAIL_BL_Codart");
    achats.execute("DELETE FROM TTVA");
    achats.execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20)");
    achats.tableDefs().refresh();
    const QList<schema::Addition> manque = schema::missingFrom(achats, schema::Base::Achats);
    QStringList noms;
    for (const schema::Addition &a : manque)
        noms.append(a.table + "." + a.name);
    EXPECT_TRUE(noms.contains("TFAF.TFAF")) << noms.join(' ').toStdString();
    EXPECT_TRUE(noms.contains("TTVA.TTVA_COMPTE")) << noms.join(' ').toStdString();
    EXPECT_TRUE(noms.filter("TCMD_DETAIL_BL_Codart", Qt::CaseInsensitive).size() == 1)
        << noms.join(' ').toStdString();

    schema::createMissingTables(achats, schema::Base::Achats);
    achats.tableDefs().refresh();
    EXPECT_TRUE(schema::missingFrom(achats, schema::Base::Achats).isEmpty());
    achats.execute("UPDATE TTVA SET TTVA_COMPTE = '445620' WHERE TTVA_Code = '1'");
    EXPECT_EQ(achats.scalar("SELECT TTVA_Taux FROM TTVA WHERE TTVA_COMPTE = '445620'").toDouble(), 20);
    achats.execute(
        "INSERT INTO TFAF (TFAF_NumFact, TFAF_NumCmde, TFAF_DATFACT, TFAF_MtHT, TFAF_MtTVA, TFAF_CODTVADEF) "
        "VALUES ('F1', '*', ?, 100, 20, '1')",
        {QDate(2025, 3, 4)});
    EXPECT_EQ(
        achats.scalar("SELECT TFAF_MtTVA FROM TFAF WHERE TFAF_DATFACT >= ?", {QDate(2025, 3, 1)}).toDouble(),
        20);
    achats.execute("UPDATE TCMD_DETAIL_BL SET TCMD_DETAIL_BL_Codart = 'A1'");
}

INSTANTIER_MOTEURS(StructureAchats);

} // namespace
