// The rules of the global invoice list without its window: the computed cells of a row, the due
// date of a bill of exchange, the total still due and its late part, and the window that owns a
// row, on a small program database made by the test.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "invoicing/reglementfac.h"
#include "receivables/listefactures.h"
#include "reference/regles.h"
#include "schema/catalogue.h"
#include "testsupport.h"
#include "uitest.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace receivables;

namespace {

// Jobs, invoices and terms as the look-ups find them.
class RecherchesTest : public Recherches
{
public:
    QMap<QString, QString> tafs{{"S100", "Remorques plateau"}, {"D200", "Standard D200"}};
    QMap<QString, QString> taff{{"A300", "Fourgon frigorifique"}, {"D200", "Benne sur mesure"}};
    QMap<QString, QString> detail{{"F1", "Vente comptoir"}};
    QMap<QString, ConditionsPaiement> tcdp{{"30", {30, false, 0}},
                                           {"45F", {45, true, 0}},
                                           {"30L", {30, false, 10}},
                                           {"F05", {30, true, 5}},
                                           {"NUL", {0, false, 0}}};
    int seeksTcdp = 0;

    std::optional<QString> libelleAffaireStandard(const QString &j) override { return trouve(tafs, j); }
    std::optional<QString> libelleAffaireSurMesure(const QString &j) override { return trouve(taff, j); }
    std::optional<QString> detailFacture(const QString &n) override { return trouve(detail, n); }
    std::optional<ConditionsPaiement> conditions(const QString &code) override
    {
        ++seeksTcdp;
        return tcdp.contains(code) ? std::optional(tcdp.value(code)) : std::nullopt;
    }

private:
    static std::optional<QString> trouve(const QMap<QString, QString> &m, const QString &k)
    {
        return m.contains(k) ? std::optional(m.value(k)) : std::nullopt;
    }
};

// A program database with the VAT codes "N" 20 %, "R" 5.5 % and "Z" 0 %.
class ListeFactures : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        core::Context &c = core::ctx();
        c.Db_Appli = db::Database::create(dir.path(), QStringLiteral("appli.db"));
        schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
        for (const auto &[code, taux] : {std::pair{"N", 20.0}, {"R", 5.5}, {"Z", 0.0}})
            c.Db_Appli->execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)", {code, taux});
        c.Rs_TTVA = c.Db_Appli->openTable("TTVA");
        forms::setDecimalMarkSetting('.');
    }
    void TearDown() override
    {
        core::ctx().Rs_TTVA.reset();
        core::ctx().Db_Appli.reset();
        UiTest::TearDown();
    }

    testsupport::TempDir dir;
};

// A row as the grid hands it: the stored columns set, the computed ones Null.
struct Stocke {
    QVariant numFact, date, numAff, ht, tva, port, codPort, frais, codFrais, regle, condPaie;
};
QVariantList ligne(const Stocke &s)
{
    QVariantList v(NombreColonnes);
    v[ColNumFact - 1] = s.numFact;
    v[ColDate - 1] = s.date;
    v[ColNumAff - 1] = s.numAff;
    v[ColHTProduits - 1] = s.ht;
    v[ColTVAProduits - 1] = s.tva;
    v[ColHTPort - 1] = s.port;
    v[ColCodTvaPort - 1] = s.codPort;
    v[ColFraisFac - 1] = s.frais;
    v[ColCodTvaFrais - 1] = s.codFrais;
    v[ColRegleCache - 1] = s.regle;
    v[ColCondPaie - 1] = s.condPaie;
    return v;
}

TEST_F(ListeFactures, TheComputedCellsOfARow)
{
    const QVariant N; // Null
    const QDate d(2024, 3, 20);
    struct Cas {
        const char *nom;
        Stocke s;
        double htFrais, totalHT, totalTVA, ttc;
        QString reste, echeance, objet;
    };
    const Cas cas[] = {
        {"a custom job, carriage and fee at known codes",
         {"F7", d, "A300", 1000.0, 200.0, 100.0, "N", 10.0, "R", 0.0, "30"},
         110,
         1110,
         220.55,
         1330.55,
         "1 330.55",
         "19/04/2024",
         "Fourgon frigorifique"},
        {"a standard job",
         {"F8", d, "S100", 500.0, 100.0, N, N, N, N, 600.0, "30"},
         0,
         500,
         100,
         600,
         "0",
         "19/04/2024",
         "Remorques plateau"},
        {"a job in both tables: the custom job's label",
         {"F9", d, "D200", 10.0, 2.0, N, N, N, N, N, N},
         0,
         10,
         2,
         12,
         "12.00",
         "20/03/2024",
         "Benne sur mesure"},
        {"a direct sale: its own label",
         {"F1", d, "*", 10.0, 2.0, N, N, N, N, N, "NUL"},
         0,
         10,
         2,
         12,
         "12.00",
         "20/03/2024",
         "Vente comptoir"},
        {"a direct sale not found: no label",
         {"F2", d, "*", 10.0, 2.0, N, N, N, N, N, N},
         0,
         10,
         2,
         12,
         "12.00",
         "20/03/2024",
         ""},
        {"a job in neither table",
         {"F3", d, "X999", 10.0, 2.0, N, N, N, N, N, N},
         0,
         10,
         2,
         12,
         "12.00",
         "20/03/2024",
         ""},
        {"an unpaid credit note is not settled",
         {"A1", d, "A300", -100.0, -20.0, N, N, N, N, N, N},
         0,
         -100,
         -20,
         -120,
         "-120.00",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"a paid-back credit note is settled",
         {"A2", d, "A300", -100.0, -20.0, N, N, N, N, -120.0, N},
         0,
         -100,
         -20,
         -120,
         "0",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"unknown and empty carriage and fee codes: no VAT",
         {"F4", d, "A300", 100.0, 20.0, 50.0, "??", 5.0, "", 0.0, N},
         55,
         155,
         20,
         175,
         "175.00",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"Null amounts count 0",
         {"F5", d, "A300", N, N, N, N, N, N, N, N},
         0,
         0,
         0,
         0,
         "0",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"paid within a cent",
         {"F6", d, "A300", 100.0, 20.0, N, N, N, N, 119.995, N},
         0,
         100,
         20,
         120,
         "0",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"over-paid",
         {"F10", d, "A300", 100.0, 20.0, N, N, N, N, 150.0, N},
         0,
         100,
         20,
         120,
         "0",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"terms missing from the table: its own date",
         {"F11", d, "A300", 1.0, N, N, N, N, N, N, "ABS"},
         0,
         1,
         0,
         1,
         "1.00",
         "20/03/2024",
         "Fourgon frigorifique"},
        {"45 days end of month",
         {"F12", d, "A300", 1.0, N, N, N, N, N, N, "45F"},
         0,
         1,
         0,
         1,
         "1.00",
         "31/05/2024",
         "Fourgon frigorifique"},
        {"end of month and 5 days",
         {"F13", d, "A300", 1.0, N, N, N, N, N, N, "F05"},
         0,
         1,
         0,
         1,
         "1.00",
         "05/05/2024",
         "Fourgon frigorifique"},
        {"a day without the end of month is not used",
         {"F14", d, "A300", 1.0, N, N, N, N, N, N, "30L"},
         0,
         1,
         0,
         1,
         "1.00",
         "19/04/2024",
         "Fourgon frigorifique"},
        {"a date as stored text",
         {"F15", "2024-03-20", "A300", 1.0, N, N, N, N, N, N, "30"},
         0,
         1,
         0,
         1,
         "1.00",
         "19/04/2024",
         "Fourgon frigorifique"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        RecherchesTest r;
        reference::TauxTVA tva;
        QVariantList v = ligne(c.s);
        Remplir_Ligne(v, r, tva);
        EXPECT_DOUBLE_EQ(v[ColHTFrais - 1].toDouble(), c.htFrais);
        EXPECT_DOUBLE_EQ(v[ColTotalHT - 1].toDouble(), c.totalHT);
        EXPECT_NEAR(v[ColTotalTVA - 1].toDouble(), c.totalTVA, 1e-9);
        EXPECT_NEAR(v[ColTTC - 1].toDouble(), c.ttc, 1e-9);
        EXPECT_EQ(v[ColResteCache - 1].toString(), c.reste);
        EXPECT_EQ(v[ColEcheance - 1].toString(), c.echeance);
        EXPECT_EQ(v[ColObjet - 1].toString(), c.objet);
    }
}

TEST_F(ListeFactures, TheDueDateCellAndItsColour)
{
    const QDate aujourdhui = QDate::currentDate();
    RecherchesTest r;
    reference::TauxTVA tva;
    struct Cas {
        const char *nom;
        QVariant date;
        bool rouge;
    };
    const Cas cas[] = {{"due yesterday", aujourdhui.addDays(-1), true},
                       {"due today", aujourdhui, false},
                       {"due tomorrow", aujourdhui.addDays(1), false}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QVariantList v = ligne({"F1", c.date, "A300", 1.0, {}, {}, {}, {}, {}, {}, "NUL"});
        Remplir_Ligne(v, r, tva);
        EXPECT_EQ(v[ColEcheance - 1].toString(), forms::dateText(c.date.toDate()));
        EXPECT_EQ(Echeance_Depassee(v[ColEcheance - 1], aujourdhui), c.rouge);
    }
    // Settled rows are coloured by the same rule.
    QVariantList solde = ligne({"F1", aujourdhui.addDays(-3), "A300", 1.0, {}, {}, {}, {}, {}, 1.0, {}});
    Remplir_Ligne(solde, r, tva);
    EXPECT_EQ(solde[ColResteCache - 1].toString(), "0");
    EXPECT_TRUE(Echeance_Depassee(solde[ColEcheance - 1], aujourdhui));
    // Without a date the due date cell stays as it was, and no terms are sought.
    QVariantList sansDate = ligne({"F1", {}, "A300", 1.0, {}, {}, {}, {}, {}, {}, "30"});
    sansDate[ColEcheance - 1] = QStringLiteral("avant");
    r.seeksTcdp = 0;
    Remplir_Ligne(sansDate, r, tva);
    EXPECT_EQ(sansDate[ColEcheance - 1].toString(), "avant");
    EXPECT_EQ(r.seeksTcdp, 0);
    EXPECT_FALSE(Echeance_Depassee(QVariant(), aujourdhui));
}

TEST_F(ListeFactures, TheDueDateOfABillOfExchange)
{
    struct Cas {
        const char *nom;
        QDate date;
        int jours;
        bool fdm;
        int le;
        QDate attendue;
    };
    const Cas cas[] = {
        {"days only", {2024, 3, 20}, 45, false, 0, {2024, 5, 4}},
        {"no days at all", {2024, 3, 20}, 0, false, 0, {2024, 3, 20}},
        {"45 days end of month: two months", {2024, 3, 20}, 45, true, 0, {2024, 5, 31}},
        {"75 days end of month: two months, halves to even", {2024, 1, 10}, 75, true, 0, {2024, 3, 31}},
        {"15 days end of month: no month", {2024, 2, 10}, 15, true, 0, {2024, 2, 29}},
        {"30 days end of month and 10", {2024, 1, 31}, 30, true, 10, {2024, 3, 10}},
        {"30 days the 10th: one month then the next 10th", {2024, 3, 20}, 30, false, 10, {2024, 5, 10}},
        {"the day itself counts", {2024, 3, 10}, 30, false, 10, {2024, 4, 10}},
        {"the 31st after a short month", {2024, 3, 31}, 30, false, 31, {2024, 5, 31}},
        {"the 30th over February", {2023, 1, 30}, 30, false, 30, {2023, 3, 30}},
        {"the 29th in a leap February", {2024, 1, 29}, 30, false, 29, {2024, 2, 29}},
        {"the 29th after a short February", {2023, 1, 29}, 30, false, 29, {2023, 3, 29}},
        {"a day in no month stays at the months added", {2024, 3, 20}, 30, false, 40, {2024, 4, 20}},
        {"a negative day too", {2024, 3, 20}, 60, false, -3, {2024, 5, 20}},
        {"no date", QDate(), 30, true, 0, QDate()},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(B_calcul_date_traite(c.date, c.jours, c.fdm, c.le), c.attendue);
    }
}

// Invoices written to TFAC, then read by the list's query.
struct Facture {
    const char *numFact;
    QVariant date, ht, tva, port, codPort, frais, codFrais, regle, condPaie;
};

TEST_F(ListeFactures, TheTotalStillDueAndItsLatePart)
{
    db::Database &appli = *core::ctx().Db_Appli;
    const QDate aujourdhui = QDate::currentDate();
    const QVariant N;
    appli.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('30L', 30, ?, 10)",
                  {false});
    appli.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('60', 60, ?, 0)",
                  {false});
    struct Cas {
        const char *nom;
        std::vector<Facture> factures;
        double du, retard;
    };
    // Due 30 days on by the row's date, the 10th after a month by the bill of exchange.
    const QDate date30L = aujourdhui.addMonths(-1).addDays(-2);
    const QDate echeanceTraite = B_calcul_date_traite(date30L, 30, false, 10);
    const Cas cas[] = {
        {"no row", {}, 0, 0},
        {"an invoice not due, one late with carriage and fee VAT",
         {{"F1", aujourdhui, 100.0, 20.0, N, N, N, N, N, N},
          {"F2", aujourdhui.addDays(-1), 100.0, 20.0, 10.0, "N", 5.0, "R", 50.0, N}},
         120 + 87.275,
         87.28},
        {"credit notes paid, unpaid and partly paid never count",
         {{"A1", aujourdhui.addDays(-9), -100.0, -20.0, N, N, N, N, N, N},
          {"A2", aujourdhui.addDays(-9), -100.0, -20.0, N, N, N, N, -120.0, N},
          {"A3", aujourdhui.addDays(-9), -100.0, -20.0, N, N, N, N, -50.0, N}},
         0,
         0},
        {"over-paid and settled within the cent",
         {{"F1", aujourdhui.addDays(-9), 100.0, 20.0, N, N, N, N, 130.0, N},
          {"F2", aujourdhui.addDays(-9), 100.0, 20.0, N, N, N, N, 119.996, N}},
         0,
         0},
        {"Null amounts and a Null date: due, never late",
         {{"F1", N, 100.0, N, N, N, N, N, N, N}, {"F2", aujourdhui.addDays(-5), N, N, N, N, N, N, N, N}},
         100,
         0},
        {"due today is not late", {{"F1", aujourdhui, 10.0, N, N, N, N, N, N, N}}, 10, 0},
        {"terms missing: due on its own date",
         {{"F1", aujourdhui.addDays(-1), 10.0, N, N, N, N, N, N, "ABS"}},
         10,
         10},
        {"terms of 60 days: not late yet",
         {{"F1", aujourdhui.addDays(-59), 10.0, N, N, N, N, N, N, "60"}},
         10,
         0},
        {"the bill-of-exchange date, not the row's",
         {{"F1", date30L, 10.0, N, N, N, N, N, N, "30L"}},
         10,
         echeanceTraite < aujourdhui ? 10.0 : 0.0},
        {"pre-invoices are not listed",
         {{"PF-A300", aujourdhui.addDays(-9), 10.0, N, N, N, N, N, N, N},
          {"pf-A301", aujourdhui.addDays(-9), 10.0, N, N, N, N, N, N, N}},
         0,
         0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        appli.execute("DELETE FROM TFAC");
        for (const Facture &f : c.factures)
            appli.execute(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, "
                "TFAC_FRAISTRANSP, TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, TFAC_Regle, "
                "TFAC_CondPaie) VALUES (?, ?, 'A300', ?, ?, ?, ?, ?, ?, ?, ?)",
                {f.numFact, f.date, f.ht, f.tva, f.port, f.codPort, f.frais, f.codFrais, f.regle,
                 f.condPaie});
        auto rs = appli.openRecordset(requeteListeFactures(), {}, db::OpenMode::ReadOnly);
        RecherchesTables r(appli);
        reference::TauxTVA tva;
        const TotauxRestantDu t = calcul_restant_du(*rs, r, tva, aujourdhui);
        EXPECT_NEAR(t.du, c.du, 0.0051);
        EXPECT_NEAR(t.retard, c.retard, 0.0051);
        EXPECT_EQ(t.vide, c.factures.empty() ||
                              QString(c.factures.front().numFact).startsWith("PF", Qt::CaseInsensitive));
    }
    EXPECT_EQ(Texte_Total(1234567.5), "1 234 567.50");
    EXPECT_EQ(Texte_Total(0), "0.00");
}

TEST_F(ListeFactures, TheQueryListsNewestFirstWithItsSums)
{
    db::Database &appli = *core::ctx().Db_Appli;
    const QVariant N;
    const Facture factures[] = {{"F24001", QDate(2024, 1, 5), 100.0, 20.0, 10.0, "N", 5.0, "N", N, N},
                                {"F24003", QDate(2024, 1, 6), 100.0, 20.0, N, N, N, N, 50.0, N},
                                {"PF-A1", QDate(2024, 1, 6), 1.0, N, N, N, N, N, N, N},
                                {"A24002", QDate(2024, 1, 7), -10.0, -2.0, N, N, N, N, N, N}};
    for (const Facture &f : factures)
        appli.execute(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
            "TFAC_CodTVAPort, TFAC_FraisFac, TFAC_CodTVAFraisFac, TFAC_Regle) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {f.numFact, f.date, f.ht, f.tva, f.port, f.codPort, f.frais, f.codFrais, f.regle});
    auto rs = appli.openRecordset(requeteListeFactures(), {}, db::OpenMode::ReadOnly);
    QStringList vus;
    QList<double> restes;
    for (; !rs->eof(); rs->moveNext()) {
        vus.append(rs->value("NUMFACT").toString());
        restes.append(rs->value("RESTEDU").toDouble());
        for (const QString &champ : champsListe())
            EXPECT_GE(rs->fieldIndex(champ), 0) << champ.toStdString();
    }
    EXPECT_EQ(vus, QStringList({"F24003", "F24001", "A24002"}));
    // The stored sums without the VAT of carriage and fee; a Null paid amount counts 0.
    EXPECT_EQ(restes, QList<double>({70, 135, -12}));
}

TEST_F(ListeFactures, TheWindowThatOwnsARow)
{
    RecherchesTest r;
    struct Cas {
        const char *nom;
        QString numAff;
        double totalHT;
        FenetreFacture fenetre;
    };
    const Cas cas[] = {
        {"a direct sale", "*", 10, FenetreFacture::Produits},
        {"a standard job", "S100", -5, FenetreFacture::Produits},
        {"a job in both tables: the standard job's", "D200", 10, FenetreFacture::Produits},
        {"a custom job", "A300", 10, FenetreFacture::SurMesure},
        {"a custom job at zero", "A300", 0, FenetreFacture::SurMesure},
        {"a custom job's credit note", "A300", -0.01, FenetreFacture::Avoir},
        {"a job in neither table", "X999", 10, FenetreFacture::Aucune},
        {"no job", "", 10, FenetreFacture::Aucune},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Fenetre_Facture(c.numAff, c.totalHT, r), c.fenetre);
    }
}

TEST_F(ListeFactures, SettledFollowsTheDocumentsSign)
{
    reference::TauxTVA tva;
    struct Cas {
        const char *nom;
        double ht, tva, regle;
        bool solde;
    };
    const Cas cas[] = {
        {"an invoice unpaid", 100, 20, 0, false},
        {"an invoice a cent short", 100, 20, 119.99, false},
        {"an invoice paid within the cent", 100, 20, 119.995, true},
        {"an invoice over-paid", 100, 20, 200, true},
        {"a credit note unpaid", -100, -20, 0, false},
        {"a credit note paid back within the cent", -100, -20, -119.995, true},
        {"a credit note paid back beyond", -100, -20, -150, true},
        {"a credit note partly paid back", -100, -20, -50, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const invoicing::CellulesFacture cellules =
            invoicing::Calcul_Ligne_Liste(c.ht, c.tva, {}, {}, {}, {}, c.regle, tva);
        EXPECT_EQ(cellules.solde, c.solde);
    }
}

} // namespace
