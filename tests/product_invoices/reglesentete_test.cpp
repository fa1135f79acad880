// The rules of the product-invoice header without the window: what a customer taken brings into
// the header, and the standard job of a new invoice looked up and refused.
#include "familyfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/database.h"
#include "product_invoices/reglescharges.h"
#include "product_invoices/reglesentete.h"

#include <gtest/gtest.h>

using core::ctx;
using namespace product_invoices;

namespace {

ClientLu client(const char *pays, QVariant valide = true)
{
    ClientLu c;
    c.code = "DUPONT";
    c.raisonSociale = "Dupont SA";
    c.alerte = "  Payer d'avance  ";
    c.pays = QString::fromUtf8(pays);
    c.modPaie = "CHQ";
    c.typTrait = "F";
    c.condPaie = "30J";
    c.categ = "B";
    c.valide = valide;
    c.pcRemise = 5.0;
    return c;
}

} // namespace

TEST(FacProdEntete, WhatACustomerBringsIntoTheHeader)
{
    // The VAT codes end with the arrays' spare element.
    const QStringList codes = {"1", "2", "5", ""};
    const QList<float> taux = {20.0f, 0.0f, 5.5f, 0.0f};
    const QStringList codesSansZero = {"1", "3", ""};
    const QList<float> tauxSansZero = {20.0f, 10.0f, 0.0f};
    const struct {
        const char *cas;
        ClientLu client;
        bool creation, direct;
        const char *modPaie, *condPaie; // held by the header
        bool zero;                      // the VAT table holds a zero rate
        // expected
        bool valide;
        std::optional<QString> tva, mode, trait, cond;
        bool estDirect;
    } cas[] = {
        {"display: name and alert only",
         client("D"),
         false,
         false,
         "",
         "",
         true,
         true,
         {},
         {},
         {},
         {},
         false},
        {"creation, foreign, zero rate", client("D"), true, false, "", "", true, true, "2", "CHQ", "F", "30J",
         false},
        {"creation, foreign, no zero rate", client("B"), true, false, "", "", false, true, "DEF", "CHQ", "F",
         "30J", false},
        {"creation, country F", client("F"), true, false, "", "", true, true, {}, "CHQ", "F", "30J", false},
        {"creation, country blank",
         client("  "),
         true,
         false,
         "",
         "",
         true,
         true,
         {},
         "CHQ",
         "F",
         "30J",
         false},
        {"job's terms and mode kept",
         client(""),
         true,
         false,
         "VIR",
         "45N",
         true,
         true,
         {},
         {},
         "F",
         {},
         false},
        {"direct sale: the customer's mode",
         client(""),
         true,
         true,
         "VIR",
         "45N",
         true,
         true,
         {},
         "CHQ",
         "F",
         {},
         true},
        {"not validated", client("D", false), true, true, "", "", true, false, {}, {}, {}, {}, false},
        {"Null validation counts as validated",
         client("", QVariant()),
         false,
         false,
         "",
         "",
         true,
         true,
         {},
         {},
         {},
         {},
         false},
    };
    for (const auto &c : cas) {
        EtatEntete etat{c.creation, c.direct, QString::fromUtf8(c.modPaie), QString::fromUtf8(c.condPaie)};
        const PriseClientFacture p = Prise_Client_Facture(c.client, etat, "DEF", c.zero ? taux : tauxSansZero,
                                                          c.zero ? codes : codesSansZero);
        SCOPED_TRACE(c.cas);
        EXPECT_EQ(p.valide, c.valide);
        EXPECT_EQ(p.alerte, "Payer d'avance"); // even for a customer not validated
        EXPECT_EQ(p.codeTVA, c.tva);
        EXPECT_EQ(p.modPaie, c.mode);
        EXPECT_EQ(p.typTrait, c.trait);
        EXPECT_EQ(p.condPaie, c.cond);
        EXPECT_EQ(p.direct, c.estDirect);
        EXPECT_EQ(p.raisonSociale, c.valide ? "Dupont SA" : "");
        EXPECT_DOUBLE_EQ(p.remise, c.valide ? 5.0 : 0.0);
        EXPECT_EQ(p.categ.has_value(), c.valide);
    }
    ClientLu sansRemise = client("");
    sansRemise.pcRemise = QVariant();
    EXPECT_DOUBLE_EQ(Prise_Client_Facture(sansRemise, {}, "DEF", taux, codes).remise, 0.0);
}

TEST(FacProdEntete, TheJobOfANewInvoice)
{
    Family fam;
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    db::Database &appli = *ctx().Db_Appli;
    appli.execute(
        "INSERT INTO TAFS (TAFS_Numaff, TAFS_CodCli, TAFS_Site, TAFS_CondPaie, TAFS_Cal, TAFS_NumCmde, "
        "TAFS_Stat1, TAFS_Stat2, TAFS_Stat3, TAFS_NomClient) "
        "VALUES ('Z9001', 'VOLTRANS', 'ATL', '45N', 'JD', 'CDE-1', 'S1', 'S2', 'S3', 'Voltrans')");
    appli.execute("INSERT INTO TAFS (TAFS_Numaff, TAFS_CodCli) VALUES ('Z9002', 'VOLTRANS')");
    const AffaireLue a = Lire_Affaire(appli, "Z9001");
    ASSERT_TRUE(a.trouvee);
    EXPECT_EQ(a.codCli, "VOLTRANS");
    EXPECT_EQ(a.site, "ATL");
    EXPECT_EQ(a.condPaie, "45N");
    EXPECT_EQ(a.cal, "JD");
    EXPECT_EQ(a.numCmde, "CDE-1");
    EXPECT_EQ(QStringList({a.stat1, a.stat2, a.stat3}), QStringList({"S1", "S2", "S3"}));
    const AffaireLue sansSite = Lire_Affaire(appli, "Z9002");
    EXPECT_TRUE(sansSite.trouvee);
    EXPECT_TRUE(sansSite.numCmde.isEmpty());
    // A number holding a quote is a value like any other.
    EXPECT_FALSE(Lire_Affaire(appli, "Z9' OR '1'='1").trouvee);
    EXPECT_FALSE(Lire_Affaire(appli, "").trouvee);

    const struct {
        const char *numero;
        const AffaireLue *affaire;
        bool multiSites;
        RefusAffaire refus;
    } cas[] = {
        {"Z9001", &a, true, RefusAffaire::Aucun},
        {"Z9002", &sansSite, true, RefusAffaire::SansSite},
        {"Z9002", &sansSite, false, RefusAffaire::Aucun},
        {"*", &a, true, RefusAffaire::Etoile},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Refus_Affaire(c.numero, *c.affaire, c.multiSites), c.refus) << c.numero;
    EXPECT_EQ(Refus_Affaire("Z0000", AffaireLue{}, false), RefusAffaire::Inconnue);
    ctx().closeAllDatabases();
}

TEST(FacProdEntete, ChargesRemainingDueAndCounterValue)
{
    using Opt = std::optional<double>;
    const struct {
        const char *texte, *type;
        Opt attendu;
    } charges[] = {
        {"", "F", 0.0},       // emptied: 0
        {"", "A", 0.0},       //
        {"12,5", "F", {}},    // an invoice keeps what was typed
        {"-3", "F", {}},      //
        {"12,5", "A", -12.5}, // a credit note's charge is negative
        {"-12,5", "A", {}},   //
        {"0", "A", {}},       //
        {"   ", "F", {}},     // blanks only stay as typed
    };
    for (const auto &c : charges)
        EXPECT_EQ(Charge_Quittee(QString::fromUtf8(c.texte), c.type), c.attendu) << c.texte << " " << c.type;

    const struct {
        const char *ttc, *regle;
        Opt du;
    } restes[] = {
        {"120", "20", 100.0},       {"120", "150", 0.0}, // overpaid
        {"-60", "0", 0.0},                               // a credit note owes nothing
        {"100,10", "0,05", 100.05}, {"", "20", {}},      {"120", "", {}},
    };
    for (const auto &r : restes)
        EXPECT_EQ(Reste_Du(r.ttc, r.regle), r.du) << r.ttc << " " << r.regle;

    EXPECT_EQ(Contre_Valeur("1234,5", 2), Opt(2469.0));
    EXPECT_EQ(Contre_Valeur("1234,5", 0), Opt());
    EXPECT_EQ(Contre_Valeur("", 2), Opt());
}

TEST(FacProdEntete, TheInvoicingFeeOfADocument)
{
    const struct {
        const char *type;
        bool client;
        double base, seuil, attendu;
    } cas[] = {
        {"F", true, 50, 100, 7.5},    // charged
        {"F", true, 100, 100, 0},     // the threshold itself: no fee
        {"F", true, 0, 100, 0},       // nothing to invoice: no fee
        {"F", true, 99.99, 100, 7.5}, //
        {"F", false, 50, 100, 0},     // a customer not charged
        {"A", true, 50, 100, 0},      // a credit note
        {"F", true, 50, 0, 0},        // no threshold: never charged
    };
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(Frais_Calcules(c.type, c.client, c.base, c.seuil, 7.5), c.attendu)
            << c.type << " " << c.client << " " << c.base << " " << c.seuil;
}
