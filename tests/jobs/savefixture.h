#pragma once

#include "db/database.h"
#include "testsupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// The program's database and the planning module's database, made fresh from the catalogue (two
// SQLite files of a family's data folder, or two schemas of the PostgreSQL test database) and
// open in a fresh run context as Db_Appli and Db_Planning. Each case runs once per engine.
class SaveBase
{
public:
    // Makes the databases and the context; skips the case (GTEST_SKIP) when PostgreSQL is asked
    // for and no server is configured.
    void monter(db::Engine engine);
    void demonter();
    bool isPg() const { return engine == db::Engine::PostgreSQL; }
    db::Database &appli();
    db::Database &planning();
    // A connection of its own to a database, as another workstation's.
    std::unique_ptr<db::Database> autreAppli() const { return db::Database::open(dossier, fichierAppli); }
    std::unique_ptr<db::Database> autrePlanning() const
    {
        return db::Database::open(dossier, fichierPlanning);
    }

    // The year's counter row.
    void sequence(int annee, const QString &lettre, const QVariant &compteur);
    // A row of hours.
    void heures(const QString &numAff, const QDate &date, const QString &codOpe, const QString &codSec,
                double plan = 8);
    // The calendar from `debut` to `fin`, Monday to Friday working (rate 1); the weekend days as rows
    // of rate 0 when `weekEnds`, absent otherwise (as the calendar extension writes it).
    void calendrier(const QDate &debut, const QDate &fin, bool weekEnds);
    // The hours rows as "numaff op sec yyyy-MM-dd", in that order, read on a connection of their own.
    QStringList lignesHeures() const;
    // Makes the engine refuse the change of THEU_DATE of the rows of operation `codOpe`.
    void refuserDeplacement(const QString &codOpe);
    // Makes the engine refuse every insertion into a table of the program's database.
    void refuserInsertion(const QString &table);

    db::Engine engine = db::Engine::SQLite;
    testsupport::TempDir tmp;
    QString dossier, fichierAppli, fichierPlanning;
};

class SaveTest : public SaveBase, public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override { monter(GetParam()); }
    void TearDown() override { demonter(); }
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
