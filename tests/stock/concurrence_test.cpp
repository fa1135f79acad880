// Eight workstations issuing and reserving the same article at once.
#include "stockfixture.h"

#include "core/context.h"
#include "stock/reservation.h"
#include "stock/sortie.h"

#include <QProcess>

namespace {

using ConcurrenceTest = StockTest;

TEST_P(ConcurrenceTest, EightProcessesIssueAndReserveTheSameArticle)
{
    constexpr int Workers = 8, Each = 50;
    insert({"ART", 5000, 0, 10, 15});
    exec("INSERT INTO TPARA (TPARA_NBRDEC) VALUES (3)");
    core::ctx().Db_Stock.reset(); // SQLite: no connection of ours in the way

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < Workers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(STOCK_WORKER));
        p->setArguments({"mixte", folder, file, QString::number(Each)});
        p->start();
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    auto d = openAgain();
    const int n = Workers * Each;
    EXPECT_DOUBLE_EQ(d->scalar("SELECT TARTI_QTEDISP FROM TARTI").toDouble(), 5000 - 3 * n);
    EXPECT_DOUBLE_EQ(d->scalar("SELECT TARTI_QTERES FROM TARTI").toDouble(), 2 * n);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TMVTS").toInt(), n);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODART = 'ART' AND TMVTS_CODMVT = 'S' AND "
                        "TMVTS_QTE = 1 AND TMVTS_PU = 11.5 AND TMVTS_IMP1 = 'A0101'")
                  .toInt(),
              n);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TMVTS_RESERVE").toInt(), 1);
    EXPECT_DOUBLE_EQ(d->scalar("SELECT TMVTS_QTE FROM TMVTS_RESERVE").toDouble(), 2 * n);
}

INSTANTIATE_ENGINES(ConcurrenceTest);

} // namespace

namespace {

// A row held by another workstation beyond the lock timeout (shortened here). On SQLite the
// other workstation's write transaction holds the whole file, which the exit's own transaction
// meets first; the row lock is the server engine's.
using VerrouTest = StockTest;

TEST_P(VerrouTest, ALockNotHadEndsAfterThreeRestartsWithNothingWritten)
{
    insert({"ART", 10, 2, 10, 15});
    ouvrir();
    base().setLockTimeout(100);
    auto autre = openAgain();
    autre->beginTrans();
    autre->execute("UPDATE TARTI SET TARTI_PMP = 11 WHERE TARTI_CODART = 'ART'");
    const QStringList avant = etat();

    demande("ART", 1);
    EXPECT_FALSE(stock::ST_OUTO());
    double qte = 1, disp = 0, res = 0;
    EXPECT_FALSE(stock::ST_res0(*core::ctx().Rs_TARTI, "ART", qte, disp, res));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith("ST_OUTO, Err. 3260 ")) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).startsWith("ST_res0, Err. n° 3260 lors de la mise à jour de l'article"))
        << shown.at(1).toStdString();
    autre->rollback();
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(core::ctx().Db_Stock->transactionDepth(), 0);

    // Once the row is free the same request goes through.
    EXPECT_TRUE(stock::ST_OUTO());
    EXPECT_DOUBLE_EQ(scalar("SELECT TARTI_QTEDISP FROM TARTI").toDouble(), 9);
}

INSTANTIATE_TEST_SUITE_P(Server, VerrouTest, ::testing::Values(db::Engine::PostgreSQL), engineName);

} // namespace
