// The rules of the standard-job lines without their grid: whole packs, the floor price, the locks
// of a loaded line and the recalculated price.
#include "standard_jobs/faffstdlignes.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace standard_jobs;

TEST(ReglesLignes, TheQuantityGoesUpToWholePacks)
{
    struct Case {
        double quantite;
        QVariant condi;
        double attendu;
    };
    const Case cases[] = {
        {7, 6.0, 12},
        {12, 6.0, 12},
        {0.5, 6.0, 6},
        {-7, 6.0, -12},
        {6, 6.0, 6},
        {0, 6.0, 0},
        {-0.5, 6.0, -6},
        {13, 6.0, 18},
        {7, 0.0, 7},
        {7, QVariant(), 7},
        {1.1, 0.25, 1.25},
        {0.3, 0.1, 0.3},
        {2.0001, 1.0, 3},
        // Far beyond 32,767 packs: the count of packs does not overflow.
        {1200001, 6.0, 1200006},
        {-400000, 3.0, -400002},
        {1e10 + 1, 2.0, 1e10 + 2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Arrondi_Condi(c.quantite, c.condi, 3), c.attendu)
            << c.quantite << " by " << c.condi.toString().toStdString();
}

TEST(ReglesLignes, AFloorPriceReplacesOnlyALowerPrice)
{
    struct Case {
        double prix;
        QVariant plancher;
        std::optional<double> attendu;
    };
    const Case cases[] = {
        {5, QVariant(), std::nullopt}, {5, 0.0, std::nullopt},   {9.99, 10.0, 10.0},
        {10, 10.0, std::nullopt},      {12, 10.0, std::nullopt}, {-1, 10.0, 10.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Prix_Plancher_Ligne(c.prix, c.plancher), c.attendu) << c.prix;
}

// Column 15 "Traité" and column 19 "A" of a loaded line, by its article and its order.
TEST(ReglesLignes, ALoadedLineIsLockedByItsArticleAndItsOrder)
{
    struct Case {
        const char *name;
        bool planning, connu;
        const char *type, *sousType;
        bool lance, ordre;
        bool lanceVerrouille, attenteVerrouillee;
    };
    const Case cases[] = {
        {"bought", true, true, "A", "", true, false, true, true},
        {"subcontracted", true, true, "F", "STT", true, false, true, true},
        {"manufactured with its order", true, true, "F", "", true, true, true, false},
        {"manufactured ticked without order", true, true, "F", "", true, false, false, false},
        {"manufactured unticked without order", true, true, "F", "", false, false, true, false},
        {"a package", true, true, "F", "FOR", true, false, true, true},
        {"a plain stock article", true, true, "M", "", false, false, true, true},
        {"planning module absent", false, true, "F", "", true, false, true, false},
        {"article unknown", true, false, "", "", true, false, true, false},
    };
    for (const Case &c : cases) {
        const VerrousLigne v =
            Verrous_Ligne_Chargee(c.planning, c.connu, c.type, c.sousType, c.lance, c.ordre);
        EXPECT_EQ(v.lance, c.lanceVerrouille) << c.name;
        EXPECT_EQ(v.enAttente, c.attenteVerrouillee) << c.name;
    }
}

TEST(ReglesLignes, TheRecalculatedPriceIsTheBaseTimesTheCoefficientToTheCent)
{
    struct Case {
        const char *base, *coefficient;
        double attendu;
    };
    const Case cases[] = {
        {"12.5", "1.2", 15},  {"10", "1,5", 15},     {"10", "1.333", 13.33}, {"10", "0", 0},
        {"10", "", 0},        {"0", "2", 0},         {"10", "abc", 0},       {"1.005", "1", 1.01},
        {"2.675", "1", 2.68}, {"42.5", "-1", -42.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Nouveau_Prix(c.base, c.coefficient), c.attendu) << c.base << " x " << c.coefficient;
}
