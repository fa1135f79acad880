// The candidate list of an exit, the entry movement of a batch and the highest batch of an
// article, on real stock databases.
#include "stockfixture.h"

#include "core/context.h"
#include "stock/lots.h"

using core::ctx;

namespace {

class LotsTest : public StockTest
{
public:
    // The entries of the list as "batch|quantity|site|aisle|position|imp1|imp2|date".
    QStringList entrees(int n)
    {
        QStringList r;
        const core::Context &c = ctx();
        for (int i = 1; i <= n; ++i) {
            const QVariant d = c.Lots_Date.at(i);
            const QString date = d.isNull()                      ? QStringLiteral("Null")
                                 : d.toDate() == stock::DateZero ? QStringLiteral("zéro")
                                                                 : d.toDate().toString(Qt::ISODate);
            r.append(QStringList{QString::number(c.Lots_Num.at(i)), QString::number(c.Lots_Qte.at(i)),
                                 c.Lots_Site.at(i), c.Lots_Allee.at(i), c.Lots_Poste.at(i), c.Lots_Imp1.at(i),
                                 c.Lots_Imp2.at(i), date}
                         .join(QLatin1Char('|')));
        }
        return r;
    }
    void entree(int lot, const QString &imp1, const QVariant &imp2, const QVariant &date, double qte = 5,
                const QString &code = QStringLiteral("E"))
    {
        exec("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, "
             "TMVTS_LOT) VALUES ('ART', ?, ?, ?, ?, ?, ?)",
             {code, date, qte, imp1, imp2, lot});
    }
};

TEST_P(LotsTest, TheCandidateList)
{
    struct Case {
        const char *name;
        bool lots = false, emplacements = false, articleLots = false;
        QString site;
        std::function<void(LotsTest &)> donnees = {};
        int n = 0;
        QStringList attendu = {};
        int lignesEmplacement = -1; // rows of the location set handed back; -1 none
        QString message = {};
    };
    const QString Erreur100 =
        "Procedure Init_Liste_Lots    err. 9    L'indice n'appartient pas à la sélection";
    const Case cases[] = {
        {.name = "locations all at other sites",
         .emplacements = true,
         .site = "ATL",
         .donnees = [](LotsTest &t) { t.emplacement("ART", "DEP", "A", "1", 0, 4); },
         .n = 0,
         .lignesEmplacement = 1},
        {.name = "an empty exit site lists every site in order",
         .emplacements = true,
         .site = "",
         .donnees =
             [](LotsTest &t) {
                 t.emplacement("ART", "DEP", "B", "2", 0, -1);
                 t.emplacement("ART", "ATL", QVariant(), QVariant(), 0, 0);
                 t.emplacement("ART", QVariant(), "C", "3", 0, 2);
                 t.emplacement("ARU", "ATL", "A", "1", 0, 9);
             },
         .n = 3,
         .attendu = {"0|2||C|3|||Null", "0|0|ATL|||||Null", "0|-1|DEP|B|2|||Null"},
         .lignesEmplacement = 3},
        {.name = "no rows give batch 0 at the exit site and the article's place",
         .emplacements = true,
         .site = "ATL",
         .n = 1,
         .attendu = {"0|0|ATL|R1|P2|||zéro"},
         .lignesEmplacement = 0},
        {.name = "a batch article without batch or location row",
         .lots = true,
         .articleLots = true,
         .site = "ATL",
         .n = 1,
         .attendu = {"0|0|ATL|R1|P2|||zéro"}},
        {.name = "batches in their order with their entry",
         .lots = true,
         .articleLots = true,
         .site = "DEP",
         .donnees =
             [](LotsTest &t) {
                 t.lot("ART", 3, 1.5);
                 t.lot("ART", 1, 4);
                 t.lot("ARU", 2, 7);
                 t.entree(3, "F0012", "FOURN", QDate(2024, 2, 3));
             },
         .n = 2,
         .attendu = {"1|4|DEP|R1|P2|||zéro", "3|1.5|DEP|R1|P2|F0012|FOURN|2024-02-03"}},
        {.name = "batch management of the module without the article's flag",
         .lots = true,
         .site = "DEP",
         .donnees = [](LotsTest &t) { t.lot("ART", 1, 4); },
         .n = 1,
         .attendu = {"0|0|DEP|R1|P2|||zéro"}},
        {.name = "location rows of a batch article carry its entry",
         .lots = true,
         .emplacements = true,
         .articleLots = true,
         .site = "ATL",
         .donnees =
             [](LotsTest &t) {
                 t.lot("ART", 2, 10);
                 t.emplacement("ART", "ATL", "A", "1", 2, 6);
                 t.emplacement("ART", "ATL", "A", "1", 0, 1);
                 t.entree(2, "F0001", QVariant(), QVariant());
             },
         .n = 2,
         .attendu = {"0|1|ATL|A|1|||zéro", "2|6|ATL|A|1|F0001||zéro"},
         .lignesEmplacement = 2},
        {.name = "99 rows",
         .emplacements = true,
         .site = "ATL",
         .donnees =
             [](LotsTest &t) {
                 for (int i = 0; i < 99; ++i)
                     t.emplacement("ART", "ATL", "A", QString::number(i), 0, 1);
             },
         .n = 99,
         .lignesEmplacement = 99},
        {.name = "100 rows",
         .emplacements = true,
         .site = "ATL",
         .donnees =
             [](LotsTest &t) {
                 for (int i = 0; i < 100; ++i)
                     t.emplacement("ART", "ATL", "A", QString::number(i), 0, 1);
             },
         .n = 0,
         .lignesEmplacement = 100,
         .message = Erreur100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Article art{"ART", 10};
        art.lots = c.articleLots;
        insert(art);
        insert({"ARU", 1});
        placer("ART", "DEP", "R1", "P2");
        parametres(c.lots, c.emplacements, false);
        if (c.donnees)
            c.donnees(*this);
        ouvrir();
        demande("ART", 4, "A0101", "CARRO01", c.site);
        // What an earlier exit left in the arrays stays after the end mark.
        ctx().Lots_Num[c.n + 2] = 77;
        ASSERT_TRUE(ctx().Rs_TARTI->seek("=", {"ART"}));

        QString codart = "ART";
        std::unique_ptr<db::Recordset> emplacements;
        bool echec = false;
        EXPECT_EQ(stock::Init_Liste_Lots(codart, emplacements, &echec), c.n);
        EXPECT_EQ(echec, !c.message.isEmpty());
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.message.isEmpty()) {
            if (!c.attendu.isEmpty()) {
                EXPECT_EQ(entrees(c.n), c.attendu);
            }
            EXPECT_EQ(ctx().Lots_Num.at(c.n + 1), -1);
            EXPECT_EQ(ctx().Lots_Num.at(c.n + 2), 77);
        }
        if (c.lignesEmplacement < 0) {
            EXPECT_FALSE(emplacements);
        } else {
            ASSERT_TRUE(emplacements);
            EXPECT_EQ(emplacements->recordCount(), c.lignesEmplacement);
        }
    }
}

TEST_P(LotsTest, TheEntryMovementOfABatch)
{
    insert({"ART", 10});
    parametres(true, false, false);
    entree(5, "S1", "X", QDate(2024, 1, 1), 2, "S");
    entree(5, "NEG", "X", QDate(2024, 1, 2), -1);
    entree(5, "F0007", QVariant(), QDate(2024, 1, 3), 0);
    entree(5, "F0008", "Y", QDate(2024, 1, 4), 3);
    entree(6, "S1", "X", QDate(2024, 1, 1), 2, "S");
    entree(6, "NEG", "X", QDate(2024, 1, 2), -4);
    entree(7, "F0009", "Z", QVariant(), 1);
    entree(0, "F0010", "Z", QDate(2024, 1, 5), 1);
    ouvrir();
    demande("ART", 1);

    const struct {
        int lot;
        QString imp1, imp2;
        QDate date;
    } cases[] = {
        {5, "F0007", "", QDate(2024, 1, 3)}, {6, "", "", stock::DateZero}, {7, "F0009", "Z", stock::DateZero},
        {0, "", "", stock::DateZero},        {9, "", "", stock::DateZero},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lot);
        QString imp1 = "avant", imp2 = "avant";
        QDate date(2000, 1, 1);
        stock::lire_entree_lot("ART", qint16(c.lot), imp1, imp2, date);
        EXPECT_EQ(imp1, c.imp1);
        EXPECT_EQ(imp2, c.imp2);
        EXPECT_EQ(date, c.date);
    }
}

TEST_P(LotsTest, TheHighestBatchOfAnArticle)
{
    const QString SansLot = "ERREUR INTERNE : L'article ART n'a pas de lot";
    const struct {
        const char *name;
        QList<std::pair<QString, int>> lots;
        int attendu;
    } cases[] = {
        {"an empty batch table", {}, 0},
        {"batches 1, 2 and 7", {{"ARS", 40}, {"ART", 1}, {"ART", 2}, {"ART", 7}, {"ARU", 3}}, 7},
        {"batches from 32000 up", {{"ARS", 4}, {"ART", 32000}, {"ART", 32500}}, -1},
        {"batches from 32000 up, first in the table", {{"ART", 32000}, {"ARU", 1}}, -1},
        {"batches on both sides of 32000", {{"ART", 31999}, {"ART", 32000}}, 31999},
        {"an article without batch", {{"ARS", 4}, {"ARU", 9}}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto &[codart, numero] : c.lots)
            lot(codart, numero, 1);
        auto lots = base().openTable("TARTIS");
        EXPECT_EQ(stock::premier_lot("ART", *lots), c.attendu);
        EXPECT_EQ(messages(), c.attendu == -1 ? QStringList{SansLot} : QStringList());
        // A caller holding locks gets the message to show later.
        QStringList differes;
        EXPECT_EQ(stock::premier_lot("ART", *lots, &differes), c.attendu);
        EXPECT_EQ(differes, c.attendu == -1 ? QStringList{SansLot} : QStringList());
        EXPECT_TRUE(messages().isEmpty());
    }
}

INSTANTIATE_ENGINES(LotsTest);

} // namespace
