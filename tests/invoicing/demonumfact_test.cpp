// The demo family's numbered invoices: a new invoice of the demo continues each series.
#include "familyfixture.h"

#include "core/context.h"
#include "db/database.h"
#include "invoicing/numerotationfac.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(DemoNumFact, UneNouvelleFactureContinueSaSerie)
{
    Family f;
    auto appli = db::Database::open(f.data(), QStringLiteral("VOLSKAR.db"));
    const invoicing::ParametresNumFact p{
        appli->scalar(QStringLiteral("SELECT TPAR_NumContinue FROM TPAR")).toBool(),
        appli->scalar(QStringLiteral("SELECT TPAR_SeqFac2 FROM TPAR")).toInt(),
        appli->scalar(QStringLiteral("SELECT TPAR_SeqFac3 FROM TPAR")).toInt()};
    EXPECT_TRUE(p.numContinue);
    EXPECT_EQ(p.seqFac2, 50000);
    const QDate jour = QDate::currentDate();
    const QString annee = QString::number(jour.year());
    // The first sequence holds the year's invoices below 50000, the customers' account among them.
    const int premiere = appli
                             ->scalar(QStringLiteral("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact >= ? AND "
                                                     "TFAC_NumFact < ?"),
                                      {QString(annee + "00001"), QString(annee + "50000")})
                             .toInt();
    const struct {
        int sequence;
        QString attendu;
    } cas[] = {{1, annee + QStringLiteral("%1").arg(premiere + 1, 5, 10, QLatin1Char('0'))},
               {2, annee + "50001"}};
    for (const auto &c : cas) {
        db::Transaction t(*appli);
        EXPECT_EQ(invoicing::Calcul_NumFact(*appli, QString(), jour, {true, c.sequence}, p), c.attendu);
    }
}

} // namespace
