#pragma once

#include "db/database.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// The program's database and the stock module's database, made fresh from the catalogue (two
// SQLite files of one data folder, or two schemas of the PostgreSQL test database) and open in a
// fresh run context as Db_Appli and Db_Stock. Each case runs once per engine.
class NumFactTest : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPg() const { return GetParam() == db::Engine::PostgreSQL; }
    db::Database &appli();
    db::Database &stock();
    // A connection of its own to the program's database, as another workstation's.
    std::unique_ptr<db::Database> autreAppli() const { return db::Database::open(dossier, fichierAppli); }

    // A row of TFAC with its number and date.
    void facture(const QString &numero, const QDate &date);
    // The numbers of TFAC in key order, read on a connection of their own.
    QStringList numeros() const;

    testsupport::TempDir tmp;
    QString dossier, fichierAppli, fichierStock;
};

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info);

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

#define INSTANTIER_MOTEURS(Suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),  \
                             nomMoteur)
