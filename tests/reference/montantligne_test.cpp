// The net amount of a sales line, shared by every sales document.
#include "reference/montantligne.h"

#include <gtest/gtest.h>

TEST(MontantLigne, QuantityTimesTheDiscountedPriceOnDecimalValues)
{
    const struct {
        double qte, prix, remise, total;
    } cas[] = {
        {6.18, 184.75, 0, 1141.76},   // 1141.7549999... in binary: the decimal product is rounded
        {-6.18, 184.75, 0, -1141.76}, // a half cent away from zero for a negative quantity too
        {1, 184.75, 12.5, 161.66},    // the discounted price 161.65625 is rounded before the product
        {3, 9.99, 10, 26.97},         // 8.991 gives 8.99, times 3
        {0.499, 0.01, 0, 0},
        {0, 100, 0, 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(reference::Montant_Ligne(c.qte, c.prix, c.remise), c.total)
            << c.qte << " x " << c.prix << " - " << c.remise << " %";
}
