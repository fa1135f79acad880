// The invoice record's rules: number patterns, kinds, number shapes, lines and amounts, and the
// writes that keep the lines with their header on both engines.
#include "core/context.h"
#include "db/database.h"
#include "forms/values.h"
#include "invoicing/factures.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/valuehelpers.h"
#include "ventes.h"

#include <gtest/gtest.h>

using namespace invoicing;

TEST(Factures, NumberPatterns)
{
    const struct {
        double valeur;
        const char *motif;
        QChar marque;
        const char *texte;
    } cas[] = {
        // Blanks are literal, also before the first significant digit.
        {5, "# ### ##0.00", '.', "  5.00"},
        {0, "# ### ##0.00", '.', "  0.00"},
        {2400, "# ### ##0.00", ',', " 2 400,00"},
        {1234567.5, "# ### ##0.00", '.', "1 234 567.50"},
        // Digits beyond the pattern go before its first place.
        {1234567890, "# ### ##0.00", '.', "1234 567 890.00"},
        // The sign stands before the first digit; nothing left is not negative.
        {-1234.5, "# ### ##0.00", '.', " -1 234.50"},
        {-0.004, "# ### ##0.00", '.', "  0.00"},
        // Halves go away from zero.
        {0.125, "0.00", '.', "0.13"},
        {-0.125, "0.00", '.', "-0.13"},
        {42, "00000", '.', "00042"},
        {0, "#", '.', ""},
        {7.5, "#0", '.', "8"},
    };
    for (const auto &c : cas) {
        forms::setDecimalMarkSetting(c.marque);
        EXPECT_EQ(ui::Format_Nombre(c.valeur, QString::fromLatin1(c.motif)), QString::fromUtf8(c.texte))
            << c.valeur << " " << c.motif;
    }
    forms::setDecimalMarkSetting('.');
    // The amounts of the documents and lists: the same pattern, trimmed.
    EXPECT_EQ(ui::Format_Montant(5), "5.00");
    EXPECT_EQ(ui::Format_Montant(-1234.5), "-1 234.50");
    forms::setDecimalMarkSetting(QChar());
}

TEST(Factures, KindsOfRows)
{
    const struct {
        const char *numero, *typAff;
        double mtHT;
        bool acompte;
        GenreFacture genre;
    } cas[] = {
        {"PF-A0101", "SPE", 100, false, GenreFacture::Prefacture},
        {"pf-A0101", "", -5, false, GenreFacture::Prefacture},
        {"202400009", "SPE", -150, false, GenreFacture::Avoir},
        {"202400001", "SPE", 500, true, GenreFacture::Acompte},
        {"202400002", "SPE", 2400, false, GenreFacture::FactureAffaire},
        {"202400006", "", 0, false, GenreFacture::FactureAffaire}, // no origin: a custom job's
        {"F24005", "STD", 10, false, GenreFacture::FactureProduits},
        {"F24006", "***", 10, false, GenreFacture::FactureProduits},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Genre_Facture(c.numero, c.typAff, c.mtHT, c.acompte), c.genre) << c.numero;
    EXPECT_EQ(Numero_Prefacture("A0101"), "PF-A0101");
}

TEST(Factures, NumberShapes)
{
    const struct {
        const char *numero;
        bool continu, conforme;
    } cas[] = {
        {"202400001", true, true},  {"20240001", true, false},  {"2024000A1", true, false},
        {"202403001", false, true}, {"202403999", false, true}, {"202403A00", false, true},
        {"202403Z99", false, true}, {"202413001", false, false}, {"202403000", false, false},
        {"202403a00", false, false}, {"PF-A0101", false, false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Numero_Conforme(c.numero, c.continu), c.conforme) << c.numero;
}

TEST(Factures, LinesAndCodes)
{
    EXPECT_TRUE(Ligne_SousTotal("X", "="));
    EXPECT_TRUE(Ligne_SousTotal("x", " = "));
    EXPECT_FALSE(Ligne_SousTotal("X", "A="));
    EXPECT_FALSE(Ligne_SousTotal("M", "="));
    EXPECT_TRUE(Ligne_Texte("X"));
    EXPECT_FALSE(Ligne_Texte("T"));
    const struct {
        double qte, prix, remise, total;
    } cas[] = {{3, 10, 0, 30}, {3, 9.99, 10, 26.97}, {0, 100, 0, 0}, {-2, 12.5, 20, -20}};
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(Montant_Ligne(c.qte, c.prix, c.remise), c.total) << c.qte << " " << c.prix;
    EXPECT_EQ(Codes_ModRegl().size(), 13);
    EXPECT_TRUE(Mode_Avec_Traite("TRT"));
    EXPECT_TRUE(Mode_Avec_Traite("LCR"));
    EXPECT_FALSE(Mode_Avec_Traite("CHQ"));
    EXPECT_EQ(Libelle_TypTrait("R"), QString::fromUtf8("Sur relevé"));
}

namespace {

class Enregistrement : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
    }
    db::Database &appli() { return *core::ctx().Db_Appli; }
    QStringList lignes(const QString &numero) const
    {
        QStringList l;
        for (const QString &r : fam->etat(2, {"TFAC_DETAIL"}))
            if (r.startsWith("TFAC_DETAIL|" + numero + "|"))
                l.append(r.mid(int(QString("TFAC_DETAIL|").size() + numero.size())));
        return l;
    }
    bool entete(const QString &numero)
    {
        return appli().scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toInt() == 1;
    }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(Enregistrement, TheLinesFollowTheirHeader)
{
    const QStringList avant = lignes("PF-A0105");
    ASSERT_EQ(avant.size(), 5);
    EXPECT_EQ(Prochain_NumLig(appli(), "PF-A0105"), 6);
    EXPECT_EQ(Prochain_NumLig(appli(), "F99999"), 1);

    // A pre-invoice renumbered into its invoice keeps all its lines.
    EXPECT_TRUE(Renumeroter_Facture(appli(), "PF-A0105", "F24010"));
    EXPECT_FALSE(entete("PF-A0105"));
    EXPECT_TRUE(entete("F24010"));
    EXPECT_TRUE(lignes("PF-A0105").isEmpty());
    EXPECT_EQ(lignes("F24010"), avant);
    // A number taken: nothing changes.
    const QStringList tout = fam->etat(2, {"TFAC", "TFAC_DETAIL"});
    EXPECT_ANY_THROW(Renumeroter_Facture(appli(), "F24010", "202400002"));
    EXPECT_EQ(fam->etat(2, {"TFAC", "TFAC_DETAIL"}), tout);
    // No such header: nothing written.
    EXPECT_FALSE(Renumeroter_Facture(appli(), "F99999", "F99998"));

    // Deleting a header takes its lines.
    EXPECT_TRUE(Supprimer_Facture(appli(), "F24010"));
    EXPECT_FALSE(entete("F24010"));
    EXPECT_TRUE(lignes("F24010").isEmpty());
    EXPECT_FALSE(Supprimer_Facture(appli(), "F24010"));
}

TEST_P(Enregistrement, AFailureMidwayLeavesHeaderAndLines)
{
    const struct {
        const char *cas, *table, *operation;
        bool supprimer;
    } cas[] = {
        {"lines refused while renumbering", "TFAC_DETAIL", "UPDATE", false},
        {"header refused while deleting", "TFAC", "DELETE", true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        fam.reset();
        fam = std::make_unique<VentesFamily>(GetParam());
        const QStringList avant = fam->etat(2, {"TFAC", "TFAC_DETAIL"});
        fam->refuserEcriture(2, c.table, c.operation);
        if (c.supprimer)
            EXPECT_ANY_THROW(Supprimer_Facture(appli(), "PF-A0105"));
        else
            EXPECT_ANY_THROW(Renumeroter_Facture(appli(), "PF-A0105", "F24010"));
        EXPECT_EQ(fam->etat(2, {"TFAC", "TFAC_DETAIL"}), avant);
        EXPECT_EQ(appli().transactionDepth(), 0);
    }
}

TEST_P(Enregistrement, TheAmountsOfADocument)
{
    reference::TauxTVA tva;
    // Products 2400 (VAT 480), carriage 80 and fee 10 at 20 %, 500 paid.
    MontantsDocument m = Montants_Document(2400, 480, 80, "1", 10, "1", 500, tva);
    EXPECT_DOUBLE_EQ(m.totalHT, 2490);
    EXPECT_DOUBLE_EQ(m.tvaPort, 16);
    EXPECT_DOUBLE_EQ(m.tvaFrais, 2);
    EXPECT_DOUBLE_EQ(m.totalTVA, 498);
    EXPECT_DOUBLE_EQ(m.ttc, 2988);
    EXPECT_DOUBLE_EQ(m.du, 2488);
    // A blank or unknown code carries no VAT.
    m = Montants_Document(100, 20, 50, " ", 5, "ZZ", 0, tva);
    EXPECT_DOUBLE_EQ(m.totalTVA, 20);
    EXPECT_DOUBLE_EQ(m.ttc, 175);
    // Only the codes are stored: a changed rate changes the carriage and fee VAT.
    appli().execute("UPDATE TTVA SET TTVA_Taux = 10 WHERE TTVA_Code = '1'");
    core::ctx().Rs_TTVA->requery();
    reference::TauxTVA nouveau;
    m = Montants_Document(2400, 480, 80, "1", 10, "1", 0, nouveau);
    EXPECT_DOUBLE_EQ(m.tvaPort, 8);
    EXPECT_DOUBLE_EQ(m.tvaFrais, 1);
}

INSTANTIER_MOTEURS(Enregistrement);

} // namespace
