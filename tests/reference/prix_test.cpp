// The pricing look-ups on one small database per engine holding bands, rates, a stock file and
// tariffs: band edges and reference quantities, prices of 0, tariff tranches and fallbacks, the
// 0 % question and its default, the projected stock with and without the purchasing module.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/articles.h"
#include "reference/prix.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QFile>

using core::ctx;

namespace {

class Prix : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            m_folder = testsupport::pgFolder();
            m_file = testsupport::uniqueSchemaName(QStringLiteral("prix"));
        } else {
            m_folder = m_tmp.path();
            m_file = QStringLiteral("PRIX.db");
        }
        {
            auto d = db::Database::create(m_folder, m_file);
            const struct {
                schema::Base base;
                const char *table;
            } tables[] = {{schema::Base::Appli, "TPRIX"}, {schema::Base::Appli, "TREMI"},
                          {schema::Base::Stock, "TARTI"}, {schema::Base::Achats, "TTRF"},
                          {schema::Base::Achats, "TDEM"}, {schema::Base::Achats, "TCMD_DETAIL"}};
            for (const auto &t : tables)
                d->tableDefs().createTable(*schema::find(t.base, QString::fromLatin1(t.table)));
        }
        desktop::RunLog::setFolder(m_tmp.path());
        QFile::remove(desktop::RunLog::filePath());
        auto c = std::make_unique<core::Context>();
        c->Db_Appli = db::Database::open(m_folder, m_file);
        c->Db_Achats = db::Database::open(m_folder, m_file);
        c->Rep_Stock = c->Rep_Achats = m_folder;
        core::setContext(std::move(c));
        forms::testing::reset();
        fill();
        ctx().Rs_TPRIX = ctx().Db_Appli->openTable("TPRIX", db::OpenMode::ReadOnly);
        ctx().Rs_TARTI = ctx().Db_Appli->openTable("TARTI");
    }
    void TearDown() override
    {
        core::setContext(nullptr);
        desktop::RunLog::setFolder(QString());
        if (GetParam() == db::Engine::PostgreSQL && !m_file.isEmpty())
            testsupport::dropSchema(m_file);
    }

    void exec(const QString &sql, const QVariantList &params = {}) { ctx().Db_Appli->execute(sql, params); }

    void fill()
    {
        const QVariantList bands[] = {{"ART", 10.0, 12.0, 11.0},      {"ART", 50.0, 9.0, 8.0},
                                      {"ART", 100.0, 7.0, 6.0},       {"P12", 10.0, 12.0, 0.0},
                                      {"P15", 10.0, 0.0, 15.0},       {"P00", 10.0, 0.0, 0.0},
                                      {"PNUL", 10.0, QVariant(), 4.0}};
        for (const QVariantList &b : bands)
            exec("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) VALUES (?, ?, "
                 "?, ?)",
                 b);
        const QVariantList rates[] = {
            {"GAR", "A", 5.0, 8.0}, {"GAR", "Z", 0.0, 5.0}, {"TRA", "Z", 3.0, 0.0}, {"TRA", "", 7.0, 7.0}};
        for (const QVariantList &r : rates)
            exec("INSERT INTO TREMI (TREMI_CATEG, TREMI_CLREM, TREMI_PC1, TREMI_PC2) VALUES (?, ?, ?, ?)", r);
        const QVariantList articles[] = {{"VIS", 100.0, 0.5, 7, "U", QVariant(), QVariant()},
                                         {"BOITE", 10.0, 1.0, 0, "U", "Boîte", 12.0},
                                         {"MEME", 10.0, 1.0, 0, "U", "U", 12.0},
                                         {"SANSCOEF", 10.0, 1.0, 0, "U", "Boîte", 0.0},
                                         {"SEUL", 4.0, 1.0, 0, "U", "Boîte", 12.0}};
        for (const QVariantList &a : articles)
            exec("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_DL, TARTI_UNST_LIB, "
                 "TARTI_UNACH_LIB, TARTI_UNACH_COEF) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 a);
        const QVariantList tariffs[] = {
            {"VIS", "F1", "R1", QVariant(), 1.0, 10.0, 0.9, 0.0, 0.8},
            {"VIS", "F2", "R2", 0, 2.0, 0.0, 1.9, 20.0, 1.8},
            {"VIS", "F3", "R3", 12, 3.0, 0.0, QVariant(), 0.0, QVariant()},
            {"HORS", "F1", "RH", QVariant(), 4.0, 0.0, QVariant(), 0.0, QVariant()},
            {"NUL", "F1", QVariant(), 5, 5.0, 0.0, QVariant(), 0.0, QVariant()},
            {"VIS", "F4", "R4", 3, 6.0, 10.0, QVariant(), 0.0, QVariant()},
        };
        for (const QVariantList &t : tariffs)
            exec("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_DELAI, "
                 "TTRF_Punit, "
                 "TTRF_maxtranche1, TTRF_Punit2, TTRF_maxtranche2, TTRF_Punit3) VALUES (?, ?, '', ?, ?, ?, "
                 "?, ?, ?, ?)",
                 t);
        // Boxes of 12: requests of 2 and 3, open lines of 5 (1 delivered) and 2 (nothing recorded),
        // a settled line and another article's lines that do not count.
        for (const QVariantList &r :
             {QVariantList{"BOITE", 2.0}, QVariantList{"BOITE", 3.0}, QVariantList{"VIS", 50.0},
              QVariantList{"MEME", 1.0}, QVariantList{"SANSCOEF", 1.0}})
            exec("INSERT INTO TDEM (TDEM_Codart, TDEM_Qte) VALUES (?, ?)", r);
        const QVariantList lines[] = {{"C1", 1, "BOITE", 5.0, 1.0, false},
                                      {"C1", 2, "BOITE", 2.0, QVariant(), false},
                                      {"C2", 1, "BOITE", 9.0, 0.0, true},
                                      {"C2", 2, "VIS", 40.0, 0.0, false}};
        for (const QVariantList &l : lines)
            exec("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_CodArt, "
                 "TCMD_DETAIL_Qte, "
                 "TCMD_DETAIL_QteLivr, TCMD_DETAIL_Solde) VALUES (?, ?, ?, ?, ?, ?)",
                 l);
    }

    // The run log's message lines since the case began ("title : text" when titled).
    QStringList logged()
    {
        QFile f(desktop::RunLog::filePath());
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
                if (line.contains("[message] "))
                    out.append(line.mid(line.indexOf("[message] ") + 10));
        return out;
    }

    testsupport::TempDir m_tmp;
    QString m_folder, m_file;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

constexpr double kUntouched = -1;

TEST_P(Prix, BandsByQuantity)
{
    const struct {
        const char *codart;
        double qte, ref;
        qint16 result;
        double p1, p2, ceiling; // kUntouched: left as it was
    } cases[] = {
        {"ART", 10, 0, 1, 12, 11, 10},
        {"ART", 10.5, 0, 1, 9, 8, 50},
        {"ART", 50, 0, 1, 9, 8, 50},
        {"ART", 100, 0, 1, 7, 6, 100},
        {"ART", 0, 0, 1, 12, 11, 10},
        {"ART", -5, 0, 1, 12, 11, 10},
        {"ART", 100.01, 0, 0, kUntouched, kUntouched, kUntouched},
        // The reference quantity in the same band keeps the line's prices: above the previous
        // ceiling, up to and including the band's own.
        {"ART", 30, 20, 2, kUntouched, kUntouched, kUntouched},
        {"ART", 30, 50, 2, kUntouched, kUntouched, kUntouched},
        {"ART", 30, 60, 1, 9, 8, 50},
        {"ART", 30, 10, 1, 9, 8, 50},
        {"ART", 5, 5, 2, kUntouched, kUntouched, kUntouched},
        {"ART", 5, -1, 1, 12, 11, 10},
        // A price of 0 (or empty) takes the band's other price.
        {"P12", 5, 0, 1, 12, 12, 10},
        {"P15", 5, 0, 1, 15, 15, 10},
        {"P00", 5, 0, 1, 0, 0, 10},
        {"PNUL", 5, 0, 1, 4, 4, 10},
        // No band: an article without bands, one beyond every code, a code in other letters.
        {"AR", 5, 0, 0, kUntouched, kUntouched, kUntouched},
        {"ZZZ", 5, 0, 0, kUntouched, kUntouched, kUntouched},
        {"art", 5, 0, 0, kUntouched, kUntouched, kUntouched},
    };
    for (const auto &c : cases) {
        double p1 = kUntouched, p2 = kUntouched, ceiling = kUntouched;
        const qint16 r = reference::Prix_Tranche(c.codart, c.qte, p1, p2, c.ref, ceiling);
        const std::string what =
            std::string(c.codart) + " " + std::to_string(c.qte) + " ref " + std::to_string(c.ref);
        EXPECT_EQ(r, c.result) << what;
        EXPECT_DOUBLE_EQ(p1, c.p1) << what;
        EXPECT_DOUBLE_EQ(p2, c.p2) << what;
        EXPECT_DOUBLE_EQ(ceiling, c.ceiling) << what;
    }
    // A run whose band table was empty at start-up prices nothing.
    ctx().Rs_TPRIX.reset();
    double p1 = kUntouched, p2 = kUntouched, ceiling = kUntouched;
    EXPECT_EQ(reference::Prix_Tranche("ART", 10, p1, p2, 0, ceiling), 0);
    EXPECT_EQ(p1, kUntouched);
}

TEST_P(Prix, SupplierTariffs)
{
    const QString kept = "<ref>";
    const struct {
        const char *fourn, *codart;
        double qte;
        const char *ref; // nullptr: the caller's value kept
        double prix;
        qint16 delai;
    } cases[] = {
        // Tranche limits are inclusive; the second limit applies on its own.
        {"F1", "VIS", 10, "R1", 1.0, 7},
        {"F1", "VIS", 10.001, "R1", 0.9, 7},
        {"F1", "VIS", 1000, "R1", 0.9, 7},
        {"F2", "VIS", 15, "R2", 2.0, 7},
        {"F2", "VIS", 20, "R2", 2.0, 7},
        {"F2", "VIS", 25, "R2", 1.8, 7},
        // The tariff's own delay; an empty or 0 delay is the article's, 0 outside the stock file.
        {"F3", "VIS", 1, "R3", 3.0, 12},
        {"F1", "HORS", 1, "RH", 4.0, 0},
        // No tariff for the pair: the article's average cost and delay, or nothing known.
        {"F9", "VIS", 1, nullptr, 0.5, 7},
        {"F9", "INCONNU", 1, nullptr, 0, 0},
        {"", "VIS", 1, nullptr, 0.5, 7},
    };
    for (const auto &c : cases) {
        QString ref = kept;
        double prix = kUntouched;
        qint16 delai = -1;
        auto tarifs = ctx().Db_Appli->openTable("TTRF", db::OpenMode::ReadOnly);
        reference::Control_Tarif(*tarifs, c.fourn, c.codart, c.qte, ref, prix, delai);
        const std::string what = std::string(c.fourn) + " " + c.codart + " " + std::to_string(c.qte);
        EXPECT_EQ(ref, c.ref ? QString(c.ref) : kept) << what;
        EXPECT_DOUBLE_EQ(prix, c.prix) << what;
        EXPECT_EQ(delai, c.delai) << what;
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // Control_Tarif leaves the stock file on the article.
    EXPECT_EQ(ctx().Rs_TARTI->text("TARTI_CODART"), "VIS");
}

TEST_P(Prix, TariffFailuresAreShownAndKeepTheOutputs)
{
    auto tarifs = ctx().Db_Appli->openTable("TTRF", db::OpenMode::ReadOnly);
    QString ref = "<ref>";
    double prix = kUntouched;
    qint16 delai = -1;
    // An empty code: nothing at all.
    reference::Control_Tarif(*tarifs, "F1", "", 1, ref, prix, delai);
    EXPECT_EQ(ref, "<ref>");
    EXPECT_EQ(prix, kUntouched);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // A tariff row without a reference: the error is shown, nothing was written yet.
    reference::Control_Tarif(*tarifs, "F1", "NUL", 1, ref, prix, delai);
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().at(0).startsWith("Erreur proc Control_Tarif : "));
    EXPECT_EQ(ref, "<ref>");
    EXPECT_EQ(prix, kUntouched);
    EXPECT_EQ(delai, -1);
    // A second tranche without its price: the reference and delay written stay, the price too.
    forms::testing::reset();
    reference::Control_Tarif(*tarifs, "F4", "VIS", 50, ref, prix, delai);
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(ref, "R4");
    EXPECT_EQ(delai, 3);
    EXPECT_DOUBLE_EQ(prix, 6.0);
}

TEST_P(Prix, DiscountRatesAndTheZeroQuestion)
{
    ASSERT_TRUE(ctx().Rs_TARTI->seek("=", {"VIS"}));
    const struct {
        const char *categ, *classe;
        qint16 liste;
        bool quiet;
        int answer; // 0: none queued (the box's default), else the button
        bool result;
        double t1, t2;
        bool asked;
    } cases[] = {
        {"GAR", "A", 1, false, 0, true, 5, 8, false},
        {"GAR", "", 1, false, 0, false, 0, 0, false},  // an empty class: no seek
        {"TRA", "", 1, false, 0, false, 0, 0, false},  // even where TREMI holds the empty class
        {"GAR", "Q", 1, false, 0, false, 0, 0, false}, // a class TREMI does not hold
        {"", "A", 2, false, 0, false, 0, 0, false},
        {"GAR", "Z", 1, false, 0, false, 0, 5, true}, // Enter takes No: the customer's discount
        {"GAR", "Z", 1, false, QMessageBox::Yes, true, 0, 5, true},
        {"GAR", "Z", 1, false, QMessageBox::No, false, 0, 5, true},
        {"GAR", "Z", 2, false, 0, true, 0, 5, false}, // the other list's rate is not 0
        {"GAR", "Z", 1, true, 0, true, 0, 5, false},  // quiet
        {"TRA", "Z", 2, false, 0, false, 3, 0, true},
        {"TRA", "Z", 2, true, 0, true, 3, 0, false},
    };
    for (const auto &c : cases) {
        forms::testing::reset();
        QFile::remove(desktop::RunLog::filePath());
        if (c.answer)
            forms::testing::queueAnswer(QMessageBox::StandardButton(c.answer));
        double t1 = kUntouched, t2 = kUntouched;
        const bool r = reference::Control_Remise(c.categ, c.classe, t1, t2, c.liste, c.quiet);
        const std::string what = std::string(c.categ) + "/" + c.classe + " list " + std::to_string(c.liste);
        EXPECT_EQ(r, c.result) << what;
        EXPECT_DOUBLE_EQ(t1, c.t1) << what;
        EXPECT_DOUBLE_EQ(t2, c.t2) << what;
        EXPECT_EQ(forms::testing::shownMessages().size(), c.asked ? 1 : 0) << what;
        if (c.asked) {
            const QStringList lines = logged();
            ASSERT_FALSE(lines.isEmpty()) << what;
            EXPECT_TRUE(lines.at(0).startsWith("Article VIS : Classe de remise " + QString(c.classe) +
                                               ": Taux de remise à 0% pour cet article"))
                << lines.at(0).toStdString();
            EXPECT_TRUE(forms::testing::shownMessages().at(0).endsWith(
                "\r\n\r\nPar défaut la remise client sera appliquée. Appliquer ce taux de remise 0% ? "));
        }
    }
}

// The line price rules the pre-invoice, standard-job and delivery-note windows share: the class
// discount on each window's price list (the pre-invoices' list 1, the others' list 2), the
// customer's discount otherwise; the floor; the band and availability texts in each window's form.
TEST_P(Prix, TheLinePriceRulesOfEachWindow)
{
    ASSERT_TRUE(ctx().Rs_TARTI->seek("=", {"VIS"}));
    const struct {
        const char *categ, *classe;
        qint16 liste;
        int answer;
        double remise;
    } remises[] = {
        {"GAR", "A", 1, 0, 5},                   // list 1's rate
        {"GAR", "A", 2, 0, 8},                   // list 2's rate
        {"GAR", "Q", 1, 0, 2.5},                 // a class TREMI does not hold: the customer's
        {"GAR", "", 2, 0, 2.5},                  // no class
        {"GAR", "Z", 1, QMessageBox::Yes, 0},    // a 0 % rate, accepted
        {"GAR", "Z", 1, QMessageBox::No, 2.5},   // refused: the customer's
        {"TRA", "Z", 2, QMessageBox::No, 2.5},
    };
    for (const auto &c : remises) {
        forms::testing::reset();
        if (c.answer)
            forms::testing::queueAnswer(QMessageBox::StandardButton(c.answer));
        EXPECT_DOUBLE_EQ(reference::Remise_Classe(2.5, c.categ, c.classe, c.liste), c.remise)
            << c.categ << "/" << c.classe << " list " << c.liste;
    }
    const struct {
        double prix;
        QVariant plancher;
        std::optional<double> attendu;
    } planchers[] = {{4.5, 5.0, 5.0}, {5.0, 5.0, std::nullopt}, {7.0, 5.0, std::nullopt},
                     {0.01, QVariant(), std::nullopt}, {-3.0, 0.0, std::nullopt}, {-3.0, 2.0, 2.0}};
    for (const auto &c : planchers)
        EXPECT_EQ(reference::Prix_Plancher(c.prix, c.plancher), c.attendu) << c.prix;
    const QString m = forms::decimalMark();
    EXPECT_EQ(reference::Texte_Tranche(10, reference::FormeTranche::Conversion), "Par tranche de  10");
    EXPECT_EQ(reference::Texte_Tranche(12.5, reference::FormeTranche::Conversion), "Par tranche de  12.5");
    EXPECT_EQ(reference::Texte_Tranche(-2, reference::FormeTranche::Conversion), "Par tranche de -2");
    EXPECT_EQ(reference::Texte_Tranche(10, reference::FormeTranche::Fenetre), "Par tranche de 10");
    EXPECT_EQ(reference::Texte_Tranche(12.5, reference::FormeTranche::Fenetre), "Par tranche de 12" + m + "5");
    EXPECT_EQ(reference::Texte_Disponible("Qté disponible : ", 3.5), "Qté disponible : 3" + m + "5");
    // The pack rounding of an article: VIS holds no pack size, an unknown code none either.
    EXPECT_DOUBLE_EQ(reference::Arrondi_Condi(QString("VIS"), 7), 7);
    EXPECT_DOUBLE_EQ(reference::Arrondi_Condi(QString("NOPE"), 7), 7);
}

TEST_P(Prix, SilentRatesAndTheSharedRecordset)
{
    const struct {
        const char *categ, *classe;
        double t1, t2;
    } cases[] = {
        {"GAR", "A", 5, 8}, {"GAR", "Z", 0, 5}, {"TRA", "", 7, 7}, {"GAR", "", 0, 0}, {"XXX", "A", 0, 0}};
    for (const auto &c : cases) {
        double t1 = kUntouched, t2 = kUntouched;
        reference::Taux_Remise(c.categ, c.classe, t1, t2);
        EXPECT_DOUBLE_EQ(t1, c.t1) << c.categ << "/" << c.classe;
        EXPECT_DOUBLE_EQ(t2, c.t2) << c.categ << "/" << c.classe;
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // One record set for the run, which sees rates written since it was opened.
    const db::Recordset *opened = ctx().Rs_TREMI.get();
    ASSERT_TRUE(opened);
    exec("INSERT INTO TREMI (TREMI_CATEG, TREMI_CLREM, TREMI_PC1, TREMI_PC2) VALUES ('XXX', 'A', 2, 4)");
    double t1 = 0, t2 = 0;
    EXPECT_TRUE(reference::Control_Remise("XXX", "A", t1, t2, 1));
    EXPECT_DOUBLE_EQ(t2, 4);
    EXPECT_EQ(ctx().Rs_TREMI.get(), opened);
}

TEST_P(Prix, ProjectedStock)
{
    const struct {
        const char *codart;
        double expected;
    } cases[] = {
        {"BOITE", 10 + (2 + 3) * 12 + (4 + 2) * 12}, // boxes of 12, a Null delivered quantity as 0
        {"MEME", 10 + 1},                            // the purchase unit is the stock unit
        {"SANSCOEF", 10 + 1},                        // a coefficient of 0 converts nothing
        {"SEUL", 4},                                 // nothing asked for or ordered
        {"VIS", 100 + 50 + 40},                      // no purchase unit
        {"INCONNU", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(reference::Calcul_Stock_Prev(c.codart), c.expected) << c.codart;
    reference::Calcul_Stock_Prev("SEUL");
    EXPECT_EQ(ctx().Rs_TARTI->text("TARTI_CODART"), "SEUL");
    // Without the purchasing module nothing is projected, whatever the stock holds.
    ctx().Rep_Achats.clear();
    EXPECT_DOUBLE_EQ(reference::Calcul_Stock_Prev("BOITE"), 0);
    EXPECT_DOUBLE_EQ(reference::Calcul_Stock_Prev("SEUL"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Prix, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         engineName);

} // namespace
