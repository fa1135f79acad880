#include "demodb.h"

#include "db/tabledefs.h"
#include "schema/catalogue.h"

namespace {
db::TableDef demoTable()
{
    db::TableDef def;
    def.name = QStringLiteral("TDEMO");
    def.columns = {
        schema::column(QStringLiteral("DEM_ID"), db::FieldType::Counter),
        schema::text(QStringLiteral("DEM_CODE"), 10, true),
        schema::text(QStringLiteral("DEM_NOM"), 50),
        schema::column(QStringLiteral("DEM_MONTANT"), db::FieldType::Double),
        schema::column(QStringLiteral("DEM_DATE"), db::FieldType::Date),
        schema::column(QStringLiteral("DEM_ACTIF"), db::FieldType::Boolean),
        schema::text(QStringLiteral("DEM_CAT"), 5),
        schema::text(QStringLiteral("DEM_NOTE"), 50),
        schema::column(QStringLiteral("DEM_MODE"), db::FieldType::Integer),
    };
    def.primaryKey = {QStringLiteral("DEM_ID")};
    return def;
}

db::TableDef categoryTable()
{
    db::TableDef def;
    def.name = QStringLiteral("TCAT");
    def.columns = {schema::text(QStringLiteral("CAT_CODE"), 5, true),
                   schema::text(QStringLiteral("CAT_LIB"), 30)};
    def.primaryKey = {QStringLiteral("CAT_CODE")};
    return def;
}
} // namespace

std::unique_ptr<DemoDb> DemoDb::sqlite(int rows)
{
    auto demo = std::make_unique<DemoDb>();
    demo->db = db::Database::create(demo->dir.path(), QStringLiteral("DEMO.db"));
    demo->createTables();
    demo->addRows(1, rows);
    return demo;
}

std::unique_ptr<DemoDb> DemoDb::postgres(int rows)
{
    auto demo = std::make_unique<DemoDb>();
    demo->schema = testsupport::uniqueSchemaName(QStringLiteral("forms"));
    demo->db = db::Database::create(testsupport::pgFolder(), demo->schema);
    demo->createTables();
    demo->addRows(1, rows);
    return demo;
}

DemoDb::~DemoDb()
{
    if (db)
        db->close();
    if (!schema.isEmpty())
        testsupport::dropSchema(schema);
}

void DemoDb::createTables()
{
    db->tableDefs().createTable(demoTable());
    db->tableDefs().createTable(categoryTable());
    db::Transaction t(*db);
    db->execute(QStringLiteral("INSERT INTO TCAT (CAT_CODE, CAT_LIB) VALUES (?, ?)"),
                {QStringLiteral("A"), QStringLiteral("Atelier")});
    db->execute(QStringLiteral("INSERT INTO TCAT (CAT_CODE, CAT_LIB) VALUES (?, ?)"),
                {QStringLiteral("B"), QStringLiteral("Bureau")});
    db->execute(QStringLiteral("INSERT INTO TCAT (CAT_CODE, CAT_LIB) VALUES (?, ?)"),
                {QStringLiteral("C"), QStringLiteral("Chantier")});
    t.commit();
}

void DemoDb::addRows(int from, int count)
{
    db::Transaction t(*db);
    for (int i = from; i < from + count; ++i) {
        db->execute(
            QStringLiteral("INSERT INTO TDEMO (DEM_CODE, DEM_NOM, DEM_MONTANT, DEM_DATE, DEM_ACTIF, DEM_CAT, "
                           "DEM_MODE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Nom %1").arg(i), 10.5 * i,
             QDateTime(QDate(2009, 3, 1).addDays(i - 1), QTime(0, 0)), i % 2 == 1,
             i % 2 == 1 ? QStringLiteral("A") : QStringLiteral("B"), i % 3});
    }
    t.commit();
}

QVariant DemoDb::scalar(const QString &sql, const QVariantList &params)
{
    return db->scalar(sql, params);
}
