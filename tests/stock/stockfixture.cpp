#include "stockfixture.h"

#include "core/context.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"

#include <QFile>

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void StockTest::SetUp()
{
    if (isPg()) {
        REQUIRE_PG();
        folder = testsupport::pgFolder();
        file = testsupport::uniqueSchemaName(QStringLiteral("stk"));
    } else {
        // A case may start over (TearDown, SetUp) on a fresh database of its own.
        static int made = 0;
        folder = tmp.path();
        file = QStringLiteral("LURIMBAS_%1.db").arg(++made);
    }
    {
        auto created = db::Database::create(folder, file);
        schema::createMissingTables(*created, schema::Base::Stock);
    }
    desktop::RunLog::setFolder(tmp.path());
    QFile::remove(desktop::RunLog::filePath());
    logRead = 0;
    forms::testing::reset();
    auto c = std::make_unique<core::Context>();
    c->Rep_Stock = folder;
    c->Nom_Stock = file;
    c->Db_Stock = db::Database::open(folder, file);
    core::setContext(std::move(c));
}

void StockTest::TearDown()
{
    core::setContext(nullptr);
    desktop::RunLog::setFolder(QString());
    if (isPg() && !file.isEmpty())
        testsupport::dropSchema(file);
}

db::Database &StockTest::base()
{
    return *core::ctx().Db_Stock;
}

void StockTest::exec(const QString &sql, const QVariantList &params)
{
    base().execute(sql, params);
}

QVariant StockTest::scalar(const QString &sql, const QVariantList &params)
{
    return base().scalar(sql, params);
}

void StockTest::insert(const Article &a)
{
    exec(QStringLiteral(
             "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, "
             "TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {a.code, a.disp, a.res, a.pmp, a.coef, a.stkneg, a.tampon, a.lots});
}

void StockTest::placer(const QString &codart, const QString &site, const QString &allee, const QString &poste)
{
    exec(QStringLiteral(
             "UPDATE TARTI SET TARTI_Site = ?, TARTI_Allee = ?, TARTI_Poste = ? WHERE TARTI_CODART = ?"),
         {site, allee, poste, codart});
}

void StockTest::lot(const QString &codart, int lot, double qte)
{
    exec(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
         {codart, lot, qte});
}

void StockTest::emplacement(const QString &codart, const QVariant &site, const QVariant &allee,
                            const QVariant &poste, int lot, double qte)
{
    exec(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_CODART, TARTI_LOC_Site, TARTI_LOC_Allee, "
                        "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES (?, ?, ?, ?, ?, ?)"),
         {codart, site, allee, poste, lot, qte});
}

void StockTest::parametres(bool lots, bool emplacements, bool sites, int nbrdec)
{
    exec(QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (?, ?, ?)"),
         {nbrdec, lots, emplacements});
    if (sites)
        exec(QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle) VALUES ('ATL', 'Atelier'), "
                            "('DEP', 'Dépôt')"));
}

void StockTest::ouvrir()
{
    ASSERT_TRUE(stock::ouvre_stock()) << messages().join(QStringLiteral(" | ")).toStdString();
}

void StockTest::demande(const QString &codart, double qte, const QString &imp1, const QString &imp2,
                        const QString &site)
{
    core::Context &c = core::ctx();
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_CodArt = codart;
    c.Sortie_Qte = qte;
    c.Sortie_Date = QDate(2024, 5, 14);
    c.Sortie_Imp1 = imp1;
    c.Sortie_Imp2 = imp2;
    c.Sortie_Nature = QString();
    c.Sortie_Site = site;
    c.Sortie_Emplacement[0] = c.Sortie_Emplacement[1] = QString();
    c.Sortie_MajInv = false;
}

QStringList StockTest::etat()
{
    QStringList rows;
    auto other = openAgain();
    for (const QString &table :
         {QStringLiteral("TARTI"), QStringLiteral("TMVTS"), QStringLiteral("TMVTS_RESERVE"),
          QStringLiteral("TARTIS"), QStringLiteral("TARTI_LOC")}) {
        if (!other->tableDefs().exists(table))
            continue;
        auto rs = other->openTable(table);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList values{table};
            for (int i = 0; i < rs->fieldCount(); ++i)
                values.append(rs->value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
    }
    return rows;
}

QStringList StockTest::messages()
{
    QFile log(desktop::RunLog::filePath());
    QStringList result;
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    log.seek(logRead);
    // The log writes a message of several lines on one, its lines joined by " | ".
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).chopped(1);
        const int at = line.indexOf(QStringLiteral("[message] "));
        if (at >= 0)
            result.append(line.mid(at + 10));
    }
    logRead = log.pos();
    return result;
}
