#include "numfactfixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "schema/catalogue.h"

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void NumFactTest::SetUp()
{
    if (isPg()) {
        REQUIRE_PG();
        dossier = testsupport::pgFolder();
        fichierAppli = testsupport::uniqueSchemaName(QStringLiteral("app"));
        fichierStock = testsupport::uniqueSchemaName(QStringLiteral("stk"));
    } else {
        dossier = tmp.path();
        fichierAppli = QStringLiteral("VOLSKAR.db");
        fichierStock = QStringLiteral("STOCK.db");
    }
    {
        auto a = db::Database::create(dossier, fichierAppli);
        schema::createMissingTables(*a, schema::Base::Appli);
        auto s = db::Database::create(dossier, fichierStock);
        schema::createMissingTables(*s, schema::Base::Stock);
    }
    desktop::RunLog::setFolder(tmp.path());
    forms::testing::reset();
    auto c = std::make_unique<core::Context>();
    c->Rep_Appli = dossier;
    c->Nom_Appli = fichierAppli;
    c->Rep_Stock = dossier;
    c->Nom_Stock = fichierStock;
    c->Db_Appli = db::Database::open(dossier, fichierAppli);
    c->Db_Stock = db::Database::open(dossier, fichierStock);
    core::setContext(std::move(c));
}

void NumFactTest::TearDown()
{
    core::setContext(nullptr);
    forms::testing::reset();
    desktop::RunLog::setFolder(QString());
    if (isPg()) {
        if (!fichierAppli.isEmpty())
            testsupport::dropSchema(fichierAppli);
        if (!fichierStock.isEmpty())
            testsupport::dropSchema(fichierStock);
    }
}

db::Database &NumFactTest::appli()
{
    return *core::ctx().Db_Appli;
}

db::Database &NumFactTest::stock()
{
    return *core::ctx().Db_Stock;
}

void NumFactTest::facture(const QString &numero, const QDate &date)
{
    appli().execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff) VALUES (?, ?, 'SPE')"),
                    {numero, date.isValid() ? QVariant(date) : QVariant()});
}

QStringList NumFactTest::numeros() const
{
    auto d = autreAppli();
    auto rs = d->openRecordset(QStringLiteral("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact"), {},
                               db::OpenMode::ReadOnly);
    QStringList l;
    for (; !rs->eof(); rs->moveNext())
        l.append(rs->text(QStringLiteral("TFAC_NumFact")));
    return l;
}
