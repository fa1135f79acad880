#pragma once

#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// An article row as the tests write it.
struct Article {
    QString code;
    double disp = 0, res = 0, pmp = 0, coef = 0;
    bool stkneg = false;
    double tampon = 0;
    bool lots = false;
};

// A fresh stock database (an SQLite file, or a schema of the PostgreSQL test database) with the
// catalogue's stock tables, routed in a fresh run context whose Db_Stock is open as the start-up
// leaves it. Each case runs once per engine.
class StockTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    bool isPg() const { return GetParam() == db::Engine::PostgreSQL; }
    // A second connection to the stock database, as another workstation has.
    std::unique_ptr<db::Database> openAgain() const { return db::Database::open(folder, file); }
    db::Database &base();
    void exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    void insert(const Article &a);
    // The article's own place (site, aisle, position).
    void placer(const QString &codart, const QString &site, const QString &allee = {},
                const QString &poste = {});
    void lot(const QString &codart, int lot, double qte);
    // A location row; a Null aisle or position is missing.
    void emplacement(const QString &codart, const QVariant &site, const QVariant &allee,
                     const QVariant &poste, int lot, double qte);
    // The stock parameters and, when `sites`, the sites ATL and DEP.
    void parametres(bool lots, bool emplacements, bool sites, int nbrdec = 3);
    // ouvre_stock, with its failure shown.
    void ouvrir();
    // Fills the stock-exit request with the global record sets and these values.
    void demande(const QString &codart, double qte, const QString &imp1 = QStringLiteral("A0101"),
                 const QString &imp2 = QStringLiteral("CARRO01"), const QString &site = {});
    // Every row of the article, movement, reservation, batch and location tables, as text, to
    // compare states.
    QStringList etat();
    // Messages shown (and logged) since the case began or since the last call.
    QStringList messages();

    testsupport::TempDir tmp;
    QString folder;
    QString file;
    qint64 logRead = 0;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info);

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace db {
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace db

#define INSTANTIATE_ENGINES(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),  \
                             engineName)
