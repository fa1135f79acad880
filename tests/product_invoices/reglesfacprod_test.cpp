// The rules of the product-invoice window without the window: the kind of a document by its
// amounts, the read-only rule, the imputation entries, the totals under the grid and the
// reference date of the numbering.
#include "familyfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "product_invoices/reglesfacprod.h"
#include "reference/codetables.h"
#include "reference/regles.h"

#include <QDate>
#include <gtest/gtest.h>

using core::ctx;
using namespace product_invoices;

TEST(FacProdRegles, TheKindOfADocumentFollowsItsAmounts)
{
    const struct {
        const char *ht, *port, *frais, *type;
    } cas[] = {
        {"", "10", "5", ""},        // no products shown: no kind
        {"0", "", "", "F"},         // zero is an invoice
        {"120,50", "", "", "F"},    //
        {"-100", "", "", "A"},      //
        {"-10", "15", "", "F"},     // the carriage makes it positive
        {"5", "-10", "", "A"},      // a negative carriage makes it a credit note
        {"5", "", "-5,01", "A"},    // and so does a negative fee
        {"-0,01", "0,01", "", "F"}, // to the cent, no binary rest
    };
    forms::setDecimalMarkSetting(',');
    for (const auto &c : cas)
        EXPECT_EQ(Type_Selon_Montants(c.ht, c.port, c.frais), QString::fromLatin1(c.type))
            << c.ht << " " << c.port << " " << c.frais;
    const LibellesType f = Libelles_Type("F"), a = Libelles_Type("A");
    EXPECT_EQ(f.numFact, "Facture n°");
    EXPECT_EQ(f.editer, "Editer la facture");
    EXPECT_EQ(f.voir, "Voir la facture");
    EXPECT_EQ(f.direct, "Facture en direct");
    EXPECT_EQ(a.numFact, "Avoir n°");
    EXPECT_EQ(a.editer, "Editer l'avoir");
    EXPECT_EQ(a.voir, "Voir l'avoir");
    EXPECT_EQ(a.direct, "Avoir en direct");
}

TEST(FacProdRegles, TheReadOnlyRule)
{
    const struct {
        bool document;
        QVariant exporte;
        int niveau;
        bool lecture;
    } cas[] = {
        {false, false, 2, false},      {true, false, 2, true}, {false, true, 2, true},
        {false, QVariant(), 2, false}, // an export mark never set counts as not exported
        {false, false, 1, true},       // a read-only profile
    };
    for (const auto &c : cas)
        EXPECT_EQ(Facture_Lecture_Seule(c.document, c.exporte, c.niveau), c.lecture)
            << c.document << " " << c.exporte.toString().toStdString() << " " << c.niveau;
}

TEST(FacProdRegles, TheImputationEntriesAndTheirCodes)
{
    EXPECT_EQ(Entree_Imputation("7070", "Ventes"), "7070  : Ventes");
    EXPECT_EQ(Entree_Imputation("70700012", "Ventes"), "707000: Ventes");
    const QStringList codes{"706000", "70700012", ""};
    // The code itself, never the entry cut to six characters.
    EXPECT_EQ(Code_Imputation(1, codes), "70700012");
    EXPECT_EQ(Code_Imputation(-1, codes), "");
    EXPECT_EQ(Code_Imputation(5, codes), "");
}

TEST(FacProdRegles, TheReferenceDateOfTheNumbering)
{
    const QDate facture(2026, 3, 4), dupli(2026, 5, 6);
    EXPECT_EQ(Date_Numerotation(facture, false, dupli), QVariant(facture));
    EXPECT_EQ(Date_Numerotation(facture, true, dupli), QVariant(dupli));
    EXPECT_EQ(Date_Numerotation(QVariant(), false, dupli), QVariant(QDate::currentDate()));
    EXPECT_EQ(Date_Numerotation(facture, true, QVariant()), QVariant(QDate::currentDate()));
}

// The totals on the demo's VAT codes: 1 at 20 %, 2 at 5.5 %, EXO at 0 %.
TEST(FacProdRegles, TheTotalsUnderTheGrid)
{
    Family fam;
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    reference::init_tables();
    ctx().Rs_TTVA = ctx().Db_Appli->openTable("TTVA", db::OpenMode::ReadOnly);
    ctx().Rs_TTVA->setIndex("PrimaryKey");
    struct Cas {
        const char *nom;
        QList<LigneProduit> lignes;
        double escompte, port;
        const char *codPort;
        double frais;
        const char *codFrais;
        TotauxProduits attendu;
    };
    const auto totaux = [](double revMag, double revFou, double venMag, double venFou, double tva,
                           double pcMarge, double tvaPort, double tvaFrais) {
        TotauxProduits t;
        t.revMag = revMag, t.revFou = revFou, t.venMag = venMag, t.venFou = venFou, t.tvaProduits = tva;
        t.pcMarge = pcMarge, t.tvaPort = tvaPort, t.tvaFrais = tvaFrais;
        return t;
    };
    const Cas cas[] = {
        {"escompte 2 % on 100.00",
         {{"M", 1, 60, 100, "1"}},
         2,
         0,
         "",
         0,
         "",
         totaux(60, 0, 98, 0, 19.6, 63.33, 0, 0)},
        {"three lines of 0.05 at 5.5 %: the base rounded once",
         {{"F", 1, 0, 0.05, "2"}, {"F", 1, 0, 0.05, "2"}, {"F", 1, 0, 0.05, "2"}},
         0,
         0,
         "",
         0,
         "",
         totaux(0, 0, 0, 0.15, 0.01, 0, 0, 0)},
        {"empty and unknown VAT codes count in the amounts only",
         {{"M", 1, 0, 10, ""}, {"M", 1, 0, 20, "ZZ"}, {"M", 1, 0, 100, "1"}},
         0,
         0,
         "",
         0,
         "",
         totaux(0, 0, 130, 0, 20, 0, 0, 0)},
        {"hidden, text and untyped lines count nothing",
         {{"M", 2, 10, 50, "1", true}, {"X", 1, 5, 40, "1"}, {"", 1, 5, 40, "1"}, {"m", 1, 5, 10, "1"}},
         0,
         0,
         "",
         0,
         "",
         totaux(5, 0, 10, 0, 2, 100, 0, 0)},
        {"carriage without code, fee at 20 %",
         {{"F", 1, 0, 100, "1"}},
         0,
         10,
         "",
         5,
         "1",
         totaux(0, 0, 0, 100, 20, 0, 0, 1)},
        {"a VAT code on a zero carriage",
         {{"F", 1, 0, 100, "1"}},
         0,
         0,
         "1",
         0,
         "1",
         totaux(0, 0, 0, 100, 20, 0, 0, 0)},
        {"a credit note: the margin over a negative cost",
         {{"M", -1, 60, -100, "1"}},
         0,
         0,
         "",
         0,
         "",
         totaux(-60, 0, -100, 0, -20, 66.67, 0, 0)},
        {"no cost and a margin: no percentage",
         {{"F", 3, 0, 30, "EXO"}},
         0,
         0,
         "",
         0,
         "",
         totaux(0, 0, 0, 30, 0, 0, 0, 0)},
        {"a cost whose binary product falls under the half cent",
         {{"M", 184.75, 6.18, 2000, "1"}},
         0,
         0,
         "",
         0,
         "",
         totaux(1141.76, 0, 2000, 0, 400, 75.17, 0, 0)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        reference::TauxTVA taux;
        const TotauxProduits t =
            Totaux_Facture_Produits(c.lignes, c.escompte, c.port, QString::fromLatin1(c.codPort), c.frais,
                                    QString::fromLatin1(c.codFrais), taux);
        const TotauxProduits &a = c.attendu;
        EXPECT_DOUBLE_EQ(t.revMag, a.revMag);
        EXPECT_DOUBLE_EQ(t.revFou, a.revFou);
        EXPECT_DOUBLE_EQ(t.rev, a.revMag + a.revFou);
        EXPECT_DOUBLE_EQ(t.venMag, a.venMag);
        EXPECT_DOUBLE_EQ(t.venFou, a.venFou);
        EXPECT_DOUBLE_EQ(t.produits, a.venMag + a.venFou);
        EXPECT_DOUBLE_EQ(t.tvaProduits, a.tvaProduits);
        EXPECT_NEAR(t.marge, a.venMag + a.venFou - a.revMag - a.revFou, 1e-9);
        EXPECT_DOUBLE_EQ(t.pcMarge, a.pcMarge);
        EXPECT_DOUBLE_EQ(t.tvaPort, a.tvaPort);
        EXPECT_DOUBLE_EQ(t.tvaFrais, a.tvaFrais);
        EXPECT_NEAR(t.totalHT, t.produits + c.port + c.frais, 1e-9);
        EXPECT_NEAR(t.totalTVA, a.tvaProduits + a.tvaPort + a.tvaFrais, 1e-9);
        EXPECT_NEAR(t.ttc, t.totalHT + t.totalTVA, 1e-9);
    }
    ctx().closeAllDatabases();
}
