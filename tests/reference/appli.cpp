#include "appli.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/recordset.h"
#include "schema/catalogue.h"
#include "testsupport.h"

AppliFamily::AppliFamily(db::Engine engine)
{
    if (engine == db::Engine::PostgreSQL) {
        // The demo's own database lends its code-table rows to the server's schema.
        m_schema = testsupport::uniqueSchemaName(QStringLiteral("ref"));
        auto server = db::Database::create(testsupport::pgFolder(), m_schema);
        schema::createMissingTables(*server, schema::Base::Appli);
        auto demo = db::Database::open(data(), "VOLSKAR.db");
        for (const char *table : {"TETAT", "TSTAT1", "TSTAT2", "TSTAT3", "TCAL", "TTYP", "TPAYS", "TTRA",
                                  "TMTR", "TIMP", "TFIA", "TCDP", "TTVA", "TCAT", "TAFF", "TPAR", "TSEQ"}) {
            const db::TableDef *def = schema::find(schema::Base::Appli, table);
            QStringList names, marks;
            for (const db::ColumnDef &c : def->columns) {
                names.append(c.name);
                marks.append("?");
            }
            auto rs = demo->openRecordset(QString("SELECT %1 FROM %2").arg(names.join(", "), table));
            const QString insert =
                QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
            for (; !rs->eof(); rs->moveNext()) {
                QVariantList values;
                for (const QString &n : names)
                    values.append(rs->value(n));
                server->execute(insert, values);
            }
        }
        server.reset();
        setRoute(2, m_schema, testsupport::pgFolder(), "VOLSKAR");
    }
    core::Init_Path();
    if (!core::Ouverture_Bases())
        ADD_FAILURE() << "the family's databases did not open";
    openGlobalSets();
}

AppliFamily::~AppliFamily()
{
    core::ctx().closeAllDatabases();
    if (!m_schema.isEmpty())
        testsupport::dropSchema(m_schema);
}

db::Database &AppliFamily::appli()
{
    return *core::ctx().Db_Appli;
}

void AppliFamily::run(const QString &sql, const QVariantList &params)
{
    appli().execute(sql, params);
}

int AppliFamily::count(const QString &sql, const QVariantList &params)
{
    return appli().scalar(sql, params).toInt();
}

void AppliFamily::openGlobalSets()
{
    core::Context &c = core::ctx();
    if (!c.Db_Appli)
        return;
    c.Rs_TIMP = c.Db_Appli->openTable("TIMP");
    c.Rs_TIMP->setIndex("PrimaryKey");
    c.Rs_TTVA = c.Db_Appli->openTable("TTVA");
    c.Rs_TTVA->setIndex("PrimaryKey");
}
