// Amounts to the cent: line totals, discounts, VAT per code and header totals of a pre-invoice
// and of an invoice, against an exact decimal computation of the same rules (halves up).
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "invoicing/factures.h"
#include "invoicing/totauxfac.h"
#include "preinvoice/lignes.h"
#include "preinvoice/totaux.h"
#include "reference/regles.h"
#include "ventes.h"

#include <QList>
#include <gtest/gtest.h>

#include <random>

using core::ctx;

namespace {
using Entier = __int128;

// n / d rounded half up, an exact half upwards for both signs (d > 0).
Entier divise(Entier n, Entier d)
{
    Entier q = n / d;
    Entier r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    return r * 2 >= d ? q + 1 : q;
}

double euros(Entier cents)
{
    return double(cents) / 100;
}

// A line in thousandths: quantity, unit price and discount in percent; its VAT code.
struct Ligne {
    Entier q, p, r;
    QString code;
};

// The rules in cents: the net unit price (price less discount) to the cent, times the quantity
// to the cent, then less the early-payment discount `e` (thousandths of a percent) to the cent.
Entier prixNet(const Ligne &l)
{
    return divise(l.p * (100000 - l.r), 1000000);
}
Entier totalLigne(const Ligne &l)
{
    return divise(l.q * prixNet(l), 1000);
}
Entier apresEscompte(Entier cents, Entier e)
{
    return divise(cents * (100000 - e), 100000);
}

class Montants : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fam = std::make_unique<VentesFamily>(db::Engine::SQLite);
        // Rates of the test's own codes, in thousandths of a percent.
        for (auto it = taux.cbegin(); it != taux.cend(); ++it)
            fam->run(2, QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)"),
                     {it.key(), double(it.value()) / 1000});
        ctx().Rs_TTVA = ctx().Db_Appli->openTable(QStringLiteral("TTVA"));
        ctx().Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    }

    const QMap<QString, Entier> taux{{QStringLiteral("Q1"), 20000},
                                     {QStringLiteral("Q2"), 5500},
                                     {QStringLiteral("Q3"), 2100},
                                     {QStringLiteral("Q4"), 10000}};
    std::unique_ptr<VentesFamily> fam;
};
} // namespace

TEST_F(Montants, LineTotalsAreTheExactProductsRoundedHalfAwayFromZero)
{
    // In binary these products fall just under their half cent.
    struct Cas {
        double q, p, r, total;
    };
    const Cas cas[] = {
        {6.18, 184.75, 0, 1141.76},
        {3609.49, 36.50, 0, 131746.39},
        {1, 1.005, 0, 1.01},
        {-6.18, 184.75, 0, -1141.76},
        {1, 184.75, 12.5, 161.66}, // 161.65625
        {0.5, 0.01, 0, 0.01},
        {0.499, 0.01, 0, 0},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(invoicing::Montant_Ligne(c.q, c.p, c.r), c.total) << c.q << " x " << c.p;
        EXPECT_EQ(preinvoice::Total_Ligne(c.q, c.p, c.r), c.total) << c.q << " x " << c.p;
    }
    // VAT on a half cent: 1.05 at 10 % is 0.105, 10.90 at 5.5 % is 0.5995, 5 at 2.1 % is 0.105 (the
    // rate stored in single precision reads 2.0999999046325684 as a double).
    EXPECT_EQ(reference::Montant_TVA(1.05, QStringLiteral("Q4")), 0.11);
    EXPECT_EQ(reference::Montant_TVA(-1.05, QStringLiteral("Q4")), -0.11);
    EXPECT_EQ(reference::Montant_TVA(10.90, QStringLiteral("Q2")), 0.60);
    EXPECT_EQ(reference::Montant_TVA(5, QStringLiteral("Q3")), 0.11);
    EXPECT_EQ(reference::Montant_TVA(-5, QStringLiteral("Q3")), -0.11);
}

TEST_F(Montants, AFiveHundredLineInvoiceEqualsTheDecimalComputation)
{
    std::mt19937 aleas(73);
    const auto tirage = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(aleas); };
    const QStringList codes = taux.keys();
    for (const Entier escompte : {Entier(0), Entier(2500), Entier(3333)}) {
        SCOPED_TRACE(double(escompte) / 1000);
        QList<Ligne> lignes;
        for (int i = 0; i < 500; ++i) {
            Ligne l;
            l.q = tirage(-2000, 999999);           // -2.000 to 999.999
            l.p = tirage(1, 99999999);             // 0.001 to 99999.999
            l.r = tirage(0, 3) == 0 ? 0 : tirage(0, 99999); // 0 to 99.999 %
            l.code = codes.at(tirage(0, int(codes.size()) - 1));
            lignes.append(l);
        }
        // The exact computation.
        Entier produits = 0, tva = 0;
        QMap<QString, Entier> bases;
        for (const Ligne &l : lignes) {
            const Entier net = apresEscompte(totalLigne(l), escompte);
            produits += net;
            bases[l.code] += net;
        }
        for (auto it = bases.cbegin(); it != bases.cend(); ++it)
            tva += divise(it.value() * taux.value(it.key()), 100000);

        // The invoice: each line's total, then the products and their VAT.
        QList<invoicing::LigneTotal> facture;
        for (const Ligne &l : lignes) {
            const double q = double(l.q) / 1000, p = double(l.p) / 1000, r = double(l.r) / 1000;
            const double total = invoicing::Montant_Ligne(q, p, r);
            ASSERT_EQ(total, euros(totalLigne(l))) << q << " x " << p << " - " << r << " %";
            facture.append({QStringLiteral("M"), total, l.code, false});
        }
        reference::TauxTVA tauxFacture;
        const invoicing::ProduitsFacture f =
            invoicing::Produits_Lignes(facture, double(escompte) / 1000, tauxFacture);
        EXPECT_EQ(f.produits, euros(produits));
        EXPECT_EQ(f.tva, euros(tva));

        // The pre-invoice: the same lines through its own total and its totals frame.
        preinvoice::TotauxLignes prefacture(codes, double(escompte) / 1000);
        for (const Ligne &l : lignes) {
            const double q = double(l.q) / 1000;
            const double total = preinvoice::Total_Ligne(q, double(l.p) / 1000, double(l.r) / 1000);
            ASSERT_EQ(total, euros(totalLigne(l)));
            EXPECT_EQ(prefacture.ajouter(preinvoice::CAT_MAG, q, 0, total, l.code),
                      euros(apresEscompte(totalLigne(l), escompte)));
        }
        reference::TauxTVA tauxPrefacture;
        EXPECT_EQ(prefacture.venteTotale(), euros(produits));
        EXPECT_EQ(prefacture.sousTotal(), euros(produits));
        EXPECT_EQ(prefacture.tva(tauxPrefacture), euros(tva));
    }
}
