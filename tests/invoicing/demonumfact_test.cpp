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
    const struct {
        int sequence;
        QString attendu;
    } cas[] = {{1, annee + "00004"}, {2, annee + "50001"}};
    for (const auto &c : cas) {
        db::Transaction t(*appli);
        EXPECT_EQ(invoicing::Calcul_NumFact(*appli, QString(), jour, {true, c.sequence}, p), c.attendu);
    }
}

} // namespace
