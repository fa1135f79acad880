// Eight workstations issuing and reserving the same article at once.
#include "stockfixture.h"

#include "core/context.h"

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
