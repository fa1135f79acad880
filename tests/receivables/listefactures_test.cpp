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
    QMap<QString, ConditionsPaiement> tcdp{{"30", {30, false, 0}},
                                           {"45F", {45, true, 0}},
                                           {"30L", {30, false, 10}},
                                           {"F05", {30, true, 5}},
                                           {"NUL", {0, false, 0}}};

    std::optional<QString> libelleAffaireStandard(const QString &j) override { return trouve(tafs, j); }
    std::optional<QString> libelleAffaireSurMesure(const QString &j) override { return trouve(taff, j); }
    std::optional<ConditionsPaiement> conditions(const QString &code) override
    {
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

// A row as the grid hands it: the stored columns set, the computed ones Null; the terms as the
// query joins them (none: no such code in TCDP).
struct Stocke {
    QVariant numFact, date, numAff, ht, tva, port, codPort, frais, codFrais, regle, condPaie, objet;
};
QVariantList ligne(const Stocke &s)
{
    const RecherchesTest termes;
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
    v[ColObjet - 1] = s.objet;
    if (const QString code = s.condPaie.toString(); termes.tcdp.contains(code)) {
        const ConditionsPaiement c = termes.tcdp.value(code);
        v[ColCdpCode - 1] = code;
        v[ColCdpJours - 1] = c.jours;
        v[ColCdpFdm - 1] = c.fdm;
        v[ColCdpLe - 1] = c.le;
    }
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
        QString reste, echeance;
    };
    // clang-format off
    const Cas cas[] = {
        {"carriage and fee at known codes", {"F7", d, "A300", 1000.0, 200.0, 100.0, "N", 10.0, "R", 0.0, "30", "Fourgon"},
         110, 1110, 220.55, 1330.55, "1 330.55", "19/04/2024"},
        {"settled", {"F8", d, "S100", 500.0, 100.0, N, N, N, N, 600.0, "30", N}, 0, 500, 100, 600, "0", "19/04/2024"},
        {"an unpaid credit note is not settled", {"A1", d, "A300", -100.0, -20.0, N, N, N, N, N, N, N},
         0, -100, -20, -120, "-120.00", "20/03/2024"},
        {"a paid-back credit note is settled", {"A2", d, "A300", -100.0, -20.0, N, N, N, N, -120.0, N, N},
         0, -100, -20, -120, "0", "20/03/2024"},
        {"unknown and empty carriage and fee codes: no VAT", {"F4", d, "A300", 100.0, 20.0, 50.0, "??", 5.0, "", 0.0, N, N},
         55, 155, 20, 175, "175.00", "20/03/2024"},
        {"Null amounts count 0", {"F5", d, "A300", N, N, N, N, N, N, N, N, N}, 0, 0, 0, 0, "0", "20/03/2024"},
        {"paid within a cent", {"F6", d, "A300", 100.0, 20.0, N, N, N, N, 119.995, N, N}, 0, 100, 20, 120, "0", "20/03/2024"},
        {"over-paid", {"F10", d, "A300", 100.0, 20.0, N, N, N, N, 150.0, N, N}, 0, 100, 20, 120, "0", "20/03/2024"},
        {"terms missing from the table: its own date", {"F11", d, "A300", 1.0, N, N, N, N, N, N, "ABS", N},
         0, 1, 0, 1, "1.00", "20/03/2024"},
        {"terms of no days", {"F12", d, "A300", 1.0, N, N, N, N, N, N, "NUL", N}, 0, 1, 0, 1, "1.00", "20/03/2024"},
        {"45 days end of month", {"F13", d, "A300", 1.0, N, N, N, N, N, N, "45F", N}, 0, 1, 0, 1, "1.00", "31/05/2024"},
        {"end of month and 5 days", {"F14", d, "A300", 1.0, N, N, N, N, N, N, "F05", N}, 0, 1, 0, 1, "1.00", "05/05/2024"},
        {"a day without the end of month is not used", {"F15", d, "A300", 1.0, N, N, N, N, N, N, "30L", N},
         0, 1, 0, 1, "1.00", "19/04/2024"},
        {"a date as stored text", {"F16", "2024-03-20", "A300", 1.0, N, N, N, N, N, N, "30", N},
         0, 1, 0, 1, "1.00", "19/04/2024"},
    };
    // clang-format on
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        reference::TauxTVA tva;
        QVariantList v = ligne(c.s);
        Remplir_Ligne(v, tva);
        EXPECT_DOUBLE_EQ(v[ColHTFrais - 1].toDouble(), c.htFrais);
        EXPECT_DOUBLE_EQ(v[ColTotalHT - 1].toDouble(), c.totalHT);
        EXPECT_NEAR(v[ColTotalTVA - 1].toDouble(), c.totalTVA, 1e-9);
        EXPECT_NEAR(v[ColTTC - 1].toDouble(), c.ttc, 1e-9);
        EXPECT_EQ(v[ColResteCache - 1].toString(), c.reste);
        EXPECT_EQ(v[ColEcheance - 1].toString(), c.echeance);
        // The job's label as read; none shows empty.
        EXPECT_EQ(v[ColObjet - 1].toString(), c.s.objet.toString());
        EXPECT_FALSE(v[ColObjet - 1].isNull());
    }
}

TEST_F(ListeFactures, TheDueDateCellAndItsColour)
{
    const QDate aujourdhui = QDate::currentDate();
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
        QVariantList v = ligne({"F1", c.date, "A300", 1.0, {}, {}, {}, {}, {}, {}, "NUL", {}});
        Remplir_Ligne(v, tva);
        EXPECT_EQ(v[ColEcheance - 1].toString(), forms::dateText(c.date.toDate()));
        EXPECT_EQ(Echeance_Depassee(v[ColEcheance - 1], aujourdhui), c.rouge);
    }
    // Settled rows are coloured by the same rule.
    QVariantList solde = ligne({"F1", aujourdhui.addDays(-3), "A300", 1.0, {}, {}, {}, {}, {}, 1.0, {}, {}});
    Remplir_Ligne(solde, tva);
    EXPECT_EQ(solde[ColResteCache - 1].toString(), "0");
    EXPECT_TRUE(Echeance_Depassee(solde[ColEcheance - 1], aujourdhui));
    // Without a date the due date cell stays as it was.
    QVariantList sansDate = ligne({"F1", {}, "A300", 1.0, {}, {}, {}, {}, {}, {}, "30", {}});
    sansDate[ColEcheance - 1] = QStringLiteral("avant");
    Remplir_Ligne(sansDate, tva);
    EXPECT_EQ(sansDate[ColEcheance - 1].toString(), "avant");
    EXPECT_FALSE(Echeance_Depassee(QVariant(), aujourdhui));
}

TEST_F(ListeFactures, ADueDateIsPastByTheDateItsTextHolds)
{
    // The texts a row holds and those typed or stored otherwise, against 15/03/2026.
    const QDate aujourdhui(2026, 3, 15);
    struct Cas {
        const char *texte;
        bool depassee;
    };
    const Cas cas[] = {
        {"14/03/2026", true},  {"15/03/2026", false}, {"16/03/2026", false}, {"31/12/2025", true},
        {"01/04/2026", false}, {"14/3/2026", true},   {"2026-03-14", true},  {"31/02/2026", false},
        {"1a/03/2026", false}, {"14/03/20x6", false}, {"", false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Echeance_Depassee(QString::fromLatin1(c.texte), aujourdhui), c.depassee) << c.texte;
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
        // A record set without the terms: they are sought in TCDP, with the same totals.
        auto sansTermes =
            appli.openRecordset("SELECT * FROM TFAC WHERE UPPER(SUBSTR(TFAC_NumFact, 1, 3)) <> 'PF-'", {},
                                db::OpenMode::ReadOnly);
        const TotauxRestantDu u = calcul_restant_du(*sansTermes, r, tva, aujourdhui);
        EXPECT_NEAR(u.du, c.du, 0.0051);
        EXPECT_NEAR(u.retard, c.retard, 0.0051);
        EXPECT_EQ(t.vide, c.factures.empty() ||
                              QString(c.factures.front().numFact).startsWith("PF", Qt::CaseInsensitive));
    }
    EXPECT_EQ(Texte_Total(1234567.5), "1 234 567.50");
    EXPECT_EQ(Texte_Total(0), "0.00");
}

TEST_F(ListeFactures, TheQueryListsNewestFirstWithItsSumsLabelsAndTerms)
{
    db::Database &appli = *core::ctx().Db_Appli;
    appli.execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE) VALUES ('S100', 'Remorques plateau')");
    appli.execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE) VALUES ('D200', 'Standard D200')");
    appli.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('A300', 'Fourgon frigorifique')");
    appli.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('D200', 'Benne sur mesure')");
    appli.execute("INSERT INTO TAFF (TAFF_Numaff) VALUES ('E400')");
    appli.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('45F', 45, ?, 5)",
                  {true});
    const QVariant N;
    const struct {
        const char *numFact, *numAff;
        QVariant ht, tva, port, frais, regle, condPaie, detail;
        const char *objet; // nullptr: Null
        double reste;
    } factures[] = {
        {"F24001", "A300", 100.0, 20.0, 10.0, 5.0, N, "45F", N, "Fourgon frigorifique", 135},
        {"F24003", "S100", 100.0, 20.0, N, N, 50.0, "ABS", N, "Remorques plateau", 70},
        {"F24004", "D200", 1.0, N, N, N, N, N, N, "Benne sur mesure", 1},
        {"F24005", "*", 1.0, N, N, N, N, N, "Vente comptoir", "Vente comptoir", 1},
        {"F24006", "X999", 1.0, N, N, N, N, N, N, nullptr, 1},
        {"F24007", "E400", 1.0, N, N, N, N, N, N, nullptr, 1},
        {"PF-A1", "A300", 1.0, N, N, N, N, N, N, nullptr, 0},
        {"A24002", "A300", -10.0, -2.0, N, N, N, N, N, "Fourgon frigorifique", -12},
    };
    for (const auto &f : factures)
        appli.execute(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
            "TFAC_FraisFac, TFAC_Regle, TFAC_CondPaie, TFAC_Detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {f.numFact, f.numAff, f.ht, f.tva, f.port, f.frais, f.regle, f.condPaie, f.detail});
    auto rs = appli.openRecordset(requeteListeFactures(), {}, db::OpenMode::ReadOnly);
    for (const QString &champ : champsListe())
        EXPECT_GE(rs->fieldIndex(champ), 0) << champ.toStdString();
    QStringList vus;
    for (; !rs->eof(); rs->moveNext()) {
        const QString numero = rs->value("NUMFACT").toString();
        SCOPED_TRACE(numero.toStdString());
        vus.append(numero);
        for (const auto &f : factures) {
            if (numero != QLatin1String(f.numFact))
                continue;
            // The stored sums without the VAT of carriage and fee; a Null paid amount counts 0.
            EXPECT_DOUBLE_EQ(rs->value("RESTEDU").toDouble(), f.reste);
            if (f.objet)
                EXPECT_EQ(rs->value("FAC_OBJET").toString(), QString::fromUtf8(f.objet));
            else
                EXPECT_TRUE(rs->value("FAC_OBJET").toString().isEmpty());
            // Terms found, or none.
            EXPECT_EQ(rs->value("CDP_CODE").isNull(), f.condPaie != "45F");
        }
    }
    EXPECT_EQ(vus, QStringList({"F24007", "F24006", "F24005", "F24004", "F24003", "F24001", "A24002"}));
    ASSERT_TRUE(rs->findFirst("TFAC_NumFact = ?", {"F24001"}));
    EXPECT_EQ(rs->value("CDP_JOURS").toInt(), 45);
    EXPECT_TRUE(rs->value("CDP_FDM").toBool());
    EXPECT_EQ(rs->value("CDP_LE").toInt(), 5);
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
