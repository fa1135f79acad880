// The demo family's credit notes: the one that cancels a whole job leaves it at 0 invoiced, as
// the credit-note save's rule reads it, with its state emptied.
#include "familyfixture.h"

#include "db/database.h"
#include "invoicing/favoirenreg.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoAvoirs, UnAvoirSoldeToutSonAffaire)
{
    Family f;
    auto appli = db::Database::open(f.data(), QStringLiteral("VOLSKAR.db"));
    const double avoir =
        appli->scalar(QStringLiteral("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = '202400014'")).toDouble();
    EXPECT_LT(avoir, 0);
    EXPECT_EQ(appli->scalar(QStringLiteral("SELECT TFAC_NumFactRef FROM TFAC WHERE TFAC_NumFact = '202400014'"))
                  .toString(),
              QStringLiteral("202400004"));
    // Before the credit note, the job's total; with it, nothing left.
    const double total = invoicing::Total_Facture_Affaire(*appli, QStringLiteral("A0138"));
    EXPECT_DOUBLE_EQ(total, 0);
    EXPECT_TRUE(invoicing::Avoir_Solde_Affaire(avoir, total - avoir));
    EXPECT_EQ(
        appli->scalar(QStringLiteral("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0138'")).toString(),
        QStringLiteral(" "));
}

} // namespace
