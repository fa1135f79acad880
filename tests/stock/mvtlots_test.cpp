// Exits and returns spread over batches and places, on real stock databases: what each case
// leaves in TMVTS, TARTIS, TARTI_LOC and TARTI, that a failure anywhere leaves everything as it
// was, and that the user's split is asked before any lock and applied to fresh rows.
#include "stockfixture.h"

#include "core/context.h"
#include "core/services.h"
#include "reference/lotsvides.h"
#include "stock/mvtlots.h"
#include "stock/sortie.h"

#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using core::ctx;

namespace {

QString texte(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("∅");
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

class MvtLotsTest : public StockTest
{
public:
    void SetUp() override
    {
        StockTest::SetUp();
        suppressions.clear();
        core::services().DELETE_LOT0 = [this](const QString &codart, QStringList *) {
            suppressions.append(codart);
        };
    }
    void TearDown() override
    {
        core::services().DELETE_LOT0 = nullptr;
        StockTest::TearDown();
    }

    // The user's split: the quantities typed, entry by entry; counts the times it is asked.
    void repondre(const QList<double> &quantites)
    {
        demandes = 0;
        stock::etatLots().choixLots = [this, quantites] {
            ++demandes;
            EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0) << "the split is asked outside any transaction";
            core::Context &c = ctx();
            for (int i = 1; i < 100; ++i)
                c.Lots_Qte[i] = i <= quantites.size() ? quantites.at(i - 1) : 0.0;
        };
    }
    void sortieAnterieure(int lot, double qte, double pu, const QString &site, const QString &mag,
                          const QString &imp1 = "A0101")
    {
        exec("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
             "TMVTS_IMP2, TMVTS_site1, TMVTS_MAG1, TMVTS_LOT) VALUES ('ART', 'S', ?, ?, ?, ?, 'CARRO01', ?, "
             "?, ?)",
             {QDate(2024, 1, 10), qte, pu, imp1, site, mag, lot == -1 ? QVariant() : QVariant(lot)});
    }
    // New movement rows as "quantity|batch|site|location|price".
    QStringList nouveauxMouvements()
    {
        return lignes(
            "SELECT TMVTS_QTE, TMVTS_LOT, TMVTS_site1, TMVTS_MAG1, TMVTS_PU FROM TMVTS WHERE TMVTS_DATE = ? "
            "ORDER BY TMVTS_NUM",
            {QDate(2024, 5, 14)});
    }
    QStringList lots()
    {
        return lignes(
            "SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'ART' ORDER BY TARTIS_LOT");
    }
    // Location rows as "site|aisle|position|batch|quantity|inventory date".
    QStringList emplacements()
    {
        return lignes(
            "SELECT TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE, "
            "TARTI_LOC_DatDernInv FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'ART' ORDER BY TARTI_LOC_NUM");
    }
    QStringList lignes(const QString &sql, const QVariantList &params = {})
    {
        QStringList r;
        auto other = openAgain();
        auto rs = other->openRecordset(sql, params, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values.append(texte(rs->value(i)));
            r.append(values.join(QLatin1Char('|')));
        }
        return r;
    }
    double disponible()
    {
        return openAgain()->scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'ART'").toDouble();
    }
    // Makes every write of `table` fail once `condition` holds for the new row.
    void panne(const QString &table, const QString &condition)
    {
        QSqlQuery q(base().connection());
        if (isPg()) {
            ASSERT_TRUE(q.exec(
                "CREATE FUNCTION " + file + ".panne() RETURNS trigger AS $$ BEGIN IF " + condition +
                " THEN RAISE EXCEPTION 'panne provoquee'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"))
                << q.lastError().text().toStdString();
            ASSERT_TRUE(q.exec("CREATE TRIGGER panne BEFORE INSERT OR UPDATE ON " + file + "." +
                               table.toLower() + " FOR EACH ROW EXECUTE FUNCTION " + file + ".panne()"))
                << q.lastError().text().toStdString();
        } else {
            for (const char *quand : {"INSERT", "UPDATE"})
                ASSERT_TRUE(
                    q.exec(QStringLiteral("CREATE TRIGGER panne_%1 BEFORE %1 ON %2 WHEN %3 BEGIN SELECT "
                                          "RAISE(ABORT, 'panne provoquee'); END")
                               .arg(QLatin1String(quand), table, condition)))
                    << q.lastError().text().toStdString();
        }
    }

    QStringList suppressions;
    int demandes = 0;
};

const QString Vide6 = "      ";

TEST_P(MvtLotsTest, ExitAndReturnCases)
{
    struct Case {
        const char *name;
        bool lots = false, emplacements = false, sites = true;
        Article art = {};
        QString site = "ATL";
        std::function<void(MvtLotsTest &)> donnees = {};
        double qte = 0;
        QList<double> choix = {};
        bool majInv = false;
        bool ok = true;
        int demandes = 0;
        QStringList mouvements = {}, apresLots = {}, apresEmplacements = {};
        double disp = 0;
        QStringList messages = {};
        int suppressions = 0;
    };
    const Article lotsArt{"ART", 14, 0, 10, 15, false, 0, true};
    const Article simple{"ART", 40, 10, 10, 15};
    const Case cases[] = {
        {.name = "exit of 10 split 6 and 4 over two batches and places",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 1, 6);
                 t.lot("ART", 2, 8);
                 t.emplacement("ART", "ATL", "A", "1", 1, 6);
                 t.emplacement("ART", "ATL", "B", "2", 2, 8);
                 t.emplacement("ART", "DEP", "C", "3", 2, 5);
             },
         .qte = 10,
         .choix = {6, 4},
         .demandes = 1,
         .mouvements = {"6|1|ATL|A  1  |11.5", "4|2|ATL|B  2  |11.5"},
         .apresLots = {"1|0", "2|4"},
         .apresEmplacements = {"ATL|A|1|1|0|∅", "ATL|B|2|2|4|∅", "DEP|C|3|2|5|∅"},
         .disp = 4,
         .suppressions = 1},
        {.name = "a single candidate takes the whole exit",
         .lots = true,
         .sites = false,
         .art = {"ART", 3, 0, 10, 15, true, 0, true},
         .site = "",
         .donnees = [](MvtLotsTest &t) { t.lot("ART", 1, 3); },
         .qte = 10,
         .mouvements = {"10|1||      |11.5"},
         .apresLots = {"1|-7"},
         .disp = -7,
         .suppressions = 1},
        {.name = "locations all at other sites: batch 0 at the exit site",
         .emplacements = true,
         .art = simple,
         .donnees = [](MvtLotsTest &t) { t.emplacement("ART", "DEP", QVariant(), QVariant(), 0, 50); },
         .qte = 5,
         .mouvements = {"5|0|ATL|" + Vide6 + "|11.5"},
         .apresEmplacements = {"DEP|∅|∅|0|50|∅", "ATL|||0|-5|∅"},
         .disp = 35},
        {.name = "no location row, exit at another site than the article's",
         .emplacements = true,
         .art = simple,
         .donnees = [](MvtLotsTest &t) { t.placer("ART", "DEP", "R1", "P2"); },
         .qte = 10,
         .majInv = true,
         .mouvements = {"10|0|ATL|R1 P2 |11.5"},
         .apresEmplacements = {"DEP|R1|P2|0|50|∅", "ATL|||0|-10|2024-05-14"},
         .disp = 30},
        {.name = "no location row, exit at the article's own site",
         .emplacements = true,
         .art = simple,
         .donnees = [](MvtLotsTest &t) { t.placer("ART", "ATL", "R1", "P2"); },
         .qte = 10,
         .mouvements = {"10|0|ATL|R1 P2 |11.5"},
         .disp = 30},
        {.name = "no location row, two batches at another site: the rows add up to the stock",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 1, 6);
                 t.lot("ART", 2, 8);
                 t.placer("ART", "DEP");
             },
         .qte = 10,
         .choix = {6, 4},
         .demandes = 1,
         .mouvements = {"6|1|ATL|" + Vide6 + "|11.5", "4|2|ATL|" + Vide6 + "|11.5"},
         .apresLots = {"1|0", "2|4"},
         .apresEmplacements = {"DEP|||0|14|∅", "ATL|||1|-6|∅", "ATL|||2|-4|∅"},
         .disp = 4,
         .suppressions = 1},
        {.name = "a listed batch without its row is that batch made again, never a new number",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 1, 2);
                 t.lot("ART", 7, 1);
                 t.emplacement("ART", "ATL", "", "", 3, 5);
             },
         .qte = 5,
         .mouvements = {"5|3|ATL|" + Vide6 + "|11.5"},
         .apresLots = {"1|2", "3|-5", "7|1"},
         .apresEmplacements = {"ATL|||3|0|∅"},
         .disp = 9,
         .suppressions = 1},
        {.name = "a place of batch 0 gets a new batch after the highest, at that place",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 4, 1);
                 t.emplacement("ART", "ATL", "A", "1", 0, 5);
                 t.emplacement("ART", "ATL", "B", "2", 0, 9);
             },
         .qte = 5,
         .choix = {0, 5},
         .demandes = 1,
         .mouvements = {"5|0|ATL|B  2  |11.5"},
         .apresLots = {"4|1", "5|-5"},
         .apresEmplacements = {"ATL|A|1|0|5|∅", "ATL|B|2|0|9|∅", "ATL|B|2|5|-5|∅"},
         .disp = 9,
         .suppressions = 1},
        {.name = "no batch number past 32767",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 32767, 2);
                 t.emplacement("ART", "ATL", "", "", 0, 5);
             },
         .qte = 5,
         .ok = false,
         .disp = 14,
         .messages =
             {"Procedure ST_OUT0_MvtLots : err. 6     Numéro de lot supérieur à 32767 impossible pour "
              "l'article ART"}},
        {.name = "an abandoned split writes nothing",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 1, 6);
                 t.lot("ART", 2, 8);
                 t.emplacement("ART", "ATL", "", "", 1, 6);
                 t.emplacement("ART", "ATL", "", "", 2, 8);
             },
         .qte = 10,
         .choix = {0, 0},
         .ok = false,
         .demandes = 1,
         .disp = 14},
        {.name = "a candidate list that fails writes nothing",
         .emplacements = true,
         .art = simple,
         .donnees =
             [](MvtLotsTest &t) {
                 for (int i = 0; i < 100; ++i)
                     t.emplacement("ART", "ATL", "A", QString::number(i), 0, 1);
             },
         .qte = 5,
         .ok = false,
         .disp = 40,
         .messages = {"Procedure Init_Liste_Lots    err. 9    L'indice n'appartient pas à la sélection"}},
        {.name = "return of 5 over batches 9 and 8, newest first",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 8, 1);
                 t.lot("ART", 9, 2);
                 t.emplacement("ART", "ATL", "A", "1", 9, 0);
                 t.emplacement("ART", "ATL", "B", "2", 8, 1);
                 t.sortieAnterieure(8, 4, 11, "ATL", "B  2  ");
                 t.sortieAnterieure(9, 3, 12, "ATL", "A  1  ");
                 t.sortieAnterieure(7, 6, 13, "ATL", "", "A0999");
             },
         .qte = -5,
         .majInv = true,
         .mouvements = {"-3|9|ATL|A  1  |12", "-2|8|ATL|B  2  |11"},
         .apresLots = {"8|3", "9|5"},
         .apresEmplacements = {"ATL|A|1|9|3|∅", "ATL|B|2|8|3|∅"},
         .disp = 19,
         .suppressions = 1},
        {.name = "return not covered by the earlier exits goes into a new batch",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 8, 1);
                 t.lot("ART", 9, 2);
                 t.emplacement("ART", "ATL", "A", "1", 9, 0);
                 t.sortieAnterieure(9, 3, 12, "ATL", "A  1  ");
                 t.sortieAnterieure(8, 1, 11, "ATL", "B  2  ");
             },
         .qte = -5,
         .majInv = true,
         .mouvements = {"-5|10|ATL|" + Vide6 + "|11.5"},
         .apresLots = {"8|1", "9|2", "10|5"},
         .apresEmplacements = {"ATL|A|1|9|0|∅", "ATL|||10|5|2024-05-14"},
         .disp = 19},
        {.name = "return into a new batch credits the site's first row without location management",
         .lots = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 4, 1);
                 t.emplacement("ART", "DEP", "C", "3", 0, 1);
                 t.emplacement("ART", "ATL", "A", "1", 2, 7);
                 t.emplacement("ART", "ATL", "B", "2", 4, 1);
             },
         .qte = -2,
         .mouvements = {"-2|5|ATL|A  1  |11.5"},
         .apresLots = {"4|1", "5|2"},
         .apresEmplacements = {"DEP|C|3|0|1|∅", "ATL|A|1|2|9|∅", "ATL|B|2|4|1|∅"},
         .disp = 16},
        {.name = "a batch whose exits were all returned is passed over",
         .lots = true,
         .sites = false,
         .art = lotsArt,
         .site = "",
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 8, 1);
                 t.lot("ART", 9, 2);
                 t.sortieAnterieure(9, 3, 12, "ATL", "");
                 t.sortieAnterieure(9, -3, 12, "ATL", "");
                 t.sortieAnterieure(8, 4, 11, "DEP", "B  2  ");
             },
         .qte = -2,
         .mouvements = {"-2|8|DEP|B  2  |11"},
         .apresLots = {"8|3", "9|2"},
         .disp = 16,
         .suppressions = 1},
        {.name = "a batch netting below zero stops the return and undoes it",
         .lots = true,
         .sites = false,
         .art = lotsArt,
         .site = "",
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 9, 1);
                 t.sortieAnterieure(9, 2, 12, "ATL", "");
                 t.sortieAnterieure(8, 5, 11, "ATL", "");
                 t.sortieAnterieure(8, -6, 11, "ATL", "");
                 t.sortieAnterieure(7, 10, 10, "ATL", "");
             },
         .qte = -5,
         .ok = false,
         .disp = 14,
         .messages = {"Retour impossible : les sorties du lot 8 pour A0101 ont été reprises au-delà de leur "
                      "quantité, article ART"}},
        {.name = "return of 0 with earlier exits writes no movement",
         .lots = true,
         .sites = false,
         .art = lotsArt,
         .site = "",
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 9, 1);
                 t.sortieAnterieure(9, 2, 12, "ATL", "");
             },
         .qte = 0,
         .apresLots = {"9|1"},
         .disp = 14,
         .suppressions = 1},
        {.name = "return of 0 without earlier exit",
         .lots = true,
         .sites = false,
         .art = lotsArt,
         .site = "",
         .donnees = [](MvtLotsTest &t) { t.lot("ART", 9, 1); },
         .qte = 0,
         .ok = false,
         .disp = 14,
         .messages = {"Procedure ST_OUT0_MvtLots : err. 3021     Aucun enregistrement en cours."}},
        {.name = "return without location row at another site than the article's",
         .emplacements = true,
         .art = simple,
         .donnees =
             [](MvtLotsTest &t) {
                 t.placer("ART", "DEP", "R1", "P2");
                 t.sortieAnterieure(-1, 4, 9, "DEP", "R1 P2 ");
             },
         .qte = -3,
         .mouvements = {"-3|0|DEP|R1 P2 |9"},
         .apresEmplacements = {"DEP|R1|P2|0|50|∅", "ATL|||0|3|∅"},
         .disp = 43},
        {.name = "return into a new batch without location row at another site",
         .lots = true,
         .emplacements = true,
         .art = lotsArt,
         .donnees =
             [](MvtLotsTest &t) {
                 t.lot("ART", 2, 14);
                 t.placer("ART", "DEP");
             },
         .qte = -1,
         .mouvements = {"-1|3|ATL|" + Vide6 + "|11.5"},
         .apresLots = {"2|14", "3|1"},
         .apresEmplacements = {"DEP|||0|14|∅", "ATL|||3|1|∅"},
         .disp = 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        insert(c.art);
        insert({"ARU", 5});
        lot("ARU", 1, 5);
        parametres(c.lots, c.emplacements, c.sites);
        if (c.donnees)
            c.donnees(*this);
        ouvrir();
        demande("ART", c.qte, "A0101", "CARRO01", c.site);
        ctx().Sortie_MajInv = c.majInv;
        repondre(c.choix);
        const QStringList avant = etat();

        EXPECT_EQ(stock::ST_OUTO(), c.ok);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(demandes, c.demandes);
        EXPECT_DOUBLE_EQ(disponible(), c.disp);
        EXPECT_EQ(suppressions.size(), c.suppressions);
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
        if (!c.ok) {
            EXPECT_EQ(etat(), avant) << "nothing is written";
            continue;
        }
        EXPECT_EQ(nouveauxMouvements(), c.mouvements);
        EXPECT_EQ(lots(), c.apresLots);
        EXPECT_EQ(emplacements(), c.apresEmplacements);
    }
}

TEST_P(MvtLotsTest, AFailureHalfWayThroughTheWalkLeavesAllAsBefore)
{
    for (const char *table : {"TARTIS", "TARTI_LOC", "TMVTS"}) {
        SCOPED_TRACE(table);
        TearDown();
        SetUp();
        insert({"ART", 20, 0, 10, 15, false, 0, true});
        parametres(true, true, true);
        for (int i = 1; i <= 3; ++i) {
            lot("ART", i, 6);
            emplacement("ART", "ATL", "A", QString::number(i), i, 6);
        }
        // The second entry's write fails.
        const QString condition = QString(table) == "TARTIS"      ? "NEW.TARTIS_LOT = 2"
                                  : QString(table) == "TARTI_LOC" ? "NEW.TARTI_LOC_lot = 2"
                                                                  : "NEW.TMVTS_LOT = 2";
        panne(table, condition);
        ouvrir();
        demande("ART", 9, "A0101", "CARRO01", "ATL");
        repondre({3, 3, 3});
        const QStringList avant = etat();

        EXPECT_FALSE(stock::ST_OUTO());
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().contains("panne provoquee")) << shown.front().toStdString();
        EXPECT_EQ(etat(), avant);
        EXPECT_TRUE(suppressions.isEmpty());
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    }
}

TEST_P(MvtLotsTest, ASplitAskedAheadIsAppliedToTheRowsAsTheyAreThen)
{
    insert({"ART", 14, 0, 10, 15, false, 0, true});
    parametres(true, true, true);
    lot("ART", 1, 6);
    lot("ART", 2, 8);
    emplacement("ART", "ATL", "A", "1", 1, 6);
    emplacement("ART", "ATL", "B", "2", 2, 8);
    ouvrir();
    demande("ART", 10, "A0101", "CARRO01", "ATL");
    repondre({6, 4});
    ASSERT_TRUE(stock::preparerSortie());
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(nouveauxMouvements(), QStringList());

    // Another workstation changes a batch and a place meanwhile.
    auto autre = openAgain();
    autre->execute("UPDATE TARTIS SET TARTIS_QTE = 9 WHERE TARTIS_CODART = 'ART' AND TARTIS_LOT = 1");
    autre->execute("UPDATE TARTI_LOC SET TARTI_LOC_QTE = 7 WHERE TARTI_LOC_lot = 1");
    autre->execute("UPDATE TARTI SET TARTI_QTEDISP = 17 WHERE TARTI_CODART = 'ART'");

    // The caller's transaction covers the exit; the split is not asked again.
    base().beginTrans();
    EXPECT_TRUE(stock::ST_OUTO());
    base().commitTrans();
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(lots(), QStringList({"1|3", "2|4"}));
    EXPECT_EQ(emplacements(), QStringList({"ATL|A|1|1|1|∅", "ATL|B|2|2|4|∅"}));
    EXPECT_DOUBLE_EQ(disponible(), 7);
    EXPECT_EQ(suppressions, QStringList{"ART"});
    EXPECT_TRUE(messages().isEmpty());

    // A split is taken once: the same request again asks again.
    demande("ART", 5, "A0101", "CARRO01", "ATL");
    repondre({3, 2});
    EXPECT_TRUE(stock::ST_OUTO());
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(lots(), QStringList({"1|0", "2|2"}));
}

TEST_P(MvtLotsTest, APreparedRefusalComesBeforeTheSplitAndTheWarningIsShownOnce)
{
    insert({"ART", 6, 2, 10, 15, false, 0, true});
    parametres(true, true, true);
    lot("ART", 1, 6);
    lot("ART", 2, 2);
    emplacement("ART", "ATL", "", "", 1, 6);
    emplacement("ART", "ATL", "", "", 2, 2);
    ouvrir();
    repondre({5, 3});

    demande("ART", 10, "A0101", "CARRO01", "ATL");
    EXPECT_FALSE(stock::preparerSortie());
    EXPECT_EQ(demandes, 0);
    EXPECT_EQ(messages(), QStringList({"Quantité insuffisante pour l'article ART",
                                       "Stock physique negatif non autorisé pour l'article ART"}));

    demande("ART", 8, "A0101", "CARRO01", "ATL");
    ASSERT_TRUE(stock::preparerSortie());
    EXPECT_TRUE(stock::ST_OUTO());
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(lots(), QStringList({"1|1", "2|-1"}));
}

INSTANTIATE_ENGINES(MvtLotsTest);

// Exits by batch and their reversal with the program's own cleanup of empty batches: the
// movements, the batches and their places stay in step after every step, and the return puts
// every batch and place row back as it was.
class LotsEnPhaseTest : public StockTest
{
public:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped())
            return;
        core::services().DELETE_LOT0 = &reference::DELETE_LOT0;
        // Batch 1 holds 5 and batch 3 holds 3 at the workshop; batch 2 went out in full and
        // the cleanup removed its row, its place staying at 0; batch 4, the highest, went out in
        // full at the depot and keeps its row at 0.
        insert({"ART", 8, 0, 10, 15, false, 0, true});
        parametres(true, true, true);
        const struct {
            int lot;
            double entre, sorti;
            const char *site, *allee, *poste;
        } lots[] = {{1, 5, 0, "ATL", "A", "01"},
                    {2, 2, 2, "ATL", "A", "02"},
                    {3, 3, 0, "ATL", "B", "01"},
                    {4, 1, 1, "DEP", "C", "01"}};
        for (const auto &l : lots) {
            const QString mag = QString(l.allee).leftJustified(3) + QString(l.poste).leftJustified(3);
            exec(
                "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                "TMVTS_site1, TMVTS_MAG1, TMVTS_LOT) VALUES ('ART', 'E', ?, ?, 10, 'CF01', ?, ?, ?)",
                {QDate(2024, 1, 5), l.entre, l.site, mag, l.lot});
            if (l.sorti > 0)
                exec("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                     "TMVTS_IMP1, TMVTS_site1, TMVTS_MAG1, TMVTS_LOT) VALUES ('ART', 'S', ?, ?, 11.5, "
                     "'A0100', "
                     "?, ?, ?)",
                     {QDate(2024, 2, 5), l.sorti, l.site, mag, l.lot});
            if (l.lot != 2)
                lot("ART", l.lot, l.entre - l.sorti);
            emplacement("ART", l.site, l.allee, l.poste, l.lot, l.entre - l.sorti);
        }
        ouvrir();
    }
    void TearDown() override
    {
        core::services().DELETE_LOT0 = nullptr;
        stock::etatLots().choixLots = nullptr;
        StockTest::TearDown();
    }
    // The user's split, by batch number.
    void repondre(const QMap<int, double> &parLot)
    {
        stock::etatLots().choixLots = [parLot] {
            core::Context &c = ctx();
            for (int i = 1; i < 100 && c.Lots_Num[i] != -1; ++i)
                c.Lots_Qte[i] = parLot.value(c.Lots_Num[i]);
        };
    }
    // The batches where the movements (entries less exits), the batch row (none counting as 0)
    // and the places disagree, as "batch|movements|batch row|places".
    QStringList desaccords()
    {
        QStringList r;
        auto d = openAgain();
        auto rs = d->openRecordset(
            "SELECT L.LOT, (SELECT COALESCE(SUM(CASE WHEN TMVTS_CODMVT = 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE "
            "END), "
            "0) FROM TMVTS WHERE TMVTS_CODART = 'ART' AND TMVTS_LOT = L.LOT), (SELECT "
            "COALESCE(SUM(TARTIS_QTE), 0) "
            "FROM TARTIS WHERE TARTIS_CODART = 'ART' AND TARTIS_LOT = L.LOT), (SELECT "
            "COALESCE(SUM(TARTI_LOC_QTE), "
            "0) FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'ART' AND TARTI_LOC_lot = L.LOT) FROM (SELECT "
            "TMVTS_LOT "
            "AS LOT FROM TMVTS WHERE TMVTS_CODART = 'ART' UNION SELECT TARTIS_LOT FROM TARTIS WHERE "
            "TARTIS_CODART = 'ART' UNION SELECT TARTI_LOC_lot FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'ART') "
            "L "
            "ORDER BY 1",
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            const double m = rs->value(1).toDouble(), l = rs->value(2).toDouble(),
                         e = rs->value(3).toDouble();
            if (std::abs(m - l) > 1e-9 || std::abs(m - e) > 1e-9)
                r.append(QStringLiteral("%1|%2|%3|%4").arg(rs->value(0).toString()).arg(m).arg(l).arg(e));
        }
        return r;
    }
    // Every batch and place row of the article, in a stable order, the place's own key left out.
    QStringList rangees()
    {
        QStringList r;
        auto d = openAgain();
        for (const char *sql :
             {"SELECT 'L', TARTIS_LOT, TARTIS_QTE, '', '' FROM TARTIS WHERE TARTIS_CODART = 'ART' ORDER BY 2",
              "SELECT TARTI_LOC_Site, TARTI_LOC_lot, TARTI_LOC_QTE, TARTI_LOC_Allee, TARTI_LOC_Poste FROM "
              "TARTI_LOC WHERE TARTI_LOC_CODART = 'ART' ORDER BY 2, 1, 4, 5"}) {
            auto rs = d->openRecordset(sql, {}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                QStringList v;
                for (int i = 0; i < 5; ++i)
                    v.append(texte(rs->value(i)));
                r.append(v.join(QLatin1Char('|')));
            }
        }
        return r;
    }
    QStringList sorties(const QString &imp1)
    {
        QStringList r;
        auto d = openAgain();
        auto rs = d->openRecordset("SELECT TMVTS_LOT, TMVTS_QTE, TMVTS_site1, TMVTS_MAG1 FROM TMVTS WHERE "
                                   "TMVTS_IMP1 = ? AND TMVTS_QTE > 0 ORDER BY TMVTS_LOT",
                                   {imp1}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            r.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString(),
                              rs->value(3).toString()));
        return r;
    }
};

TEST_P(LotsEnPhaseTest, ExitsByBatchAndTheirReturnsKeepBatchesAndPlacesInStep)
{
    const struct {
        const char *name;
        QString site;
        double qte;
        QMap<int, double> choix;
        QStringList sorties, lots, places; // the exit's movements; its batches and places after it
    } cases[] = {
        {"from a batch holding enough",
         "ATL",
         2,
         {{1, 2}},
         {"1|2|ATL|A  01 "},
         {"1|3", "3|3", "4|0"},
         {"ATL|1|3", "ATL|2|0", "ATL|3|3", "DEP|4|0"}},
        {"from an empty batch, its only place at the site",
         "DEP",
         1,
         {},
         {"4|1|DEP|C  01 "},
         {"1|5", "3|3", "4|-1"},
         {"ATL|1|5", "ATL|2|0", "ATL|3|3", "DEP|4|-1"}},
        {"from a batch whose row the cleanup removed",
         "ATL",
         1,
         {{2, 1}},
         {"2|1|ATL|A  02 "},
         {"1|5", "2|-1", "3|3", "4|0"},
         {"ATL|1|5", "ATL|2|-1", "ATL|3|3", "DEP|4|0"}},
        {"split over two batches, the first emptied",
         "ATL",
         6,
         {{1, 5}, {3, 1}},
         {"1|5|ATL|A  01 ", "3|1|ATL|B  01 "},
         {"3|2", "4|0"},
         {"ATL|1|0", "ATL|2|0", "ATL|3|2", "DEP|4|0"}},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        ASSERT_EQ(desaccords(), QStringList());
        const QStringList avant = rangees();
        const double disp = scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'ART'").toDouble();

        repondre(tc.choix);
        demande("ART", tc.qte, "S0001", "CARRO01", tc.site);
        ASSERT_TRUE(stock::ST_OUTO()) << messages().join(" | ").toStdString();
        EXPECT_EQ(sorties("S0001"), tc.sorties);
        EXPECT_EQ(desaccords(), QStringList());
        QStringList lots, places;
        for (const QString &r : rangees()) {
            const QStringList v = r.split('|');
            if (v.at(0) == "L")
                lots.append(v.at(1) + "|" + v.at(2));
            else
                places.append(v.at(0) + "|" + v.at(1) + "|" + v.at(2));
        }
        EXPECT_EQ(lots, tc.lots);
        EXPECT_EQ(places, tc.places);

        demande("ART", -tc.qte, "S0001", "CARRO01", tc.site);
        ASSERT_TRUE(stock::ST_OUTO()) << messages().join(" | ").toStdString();
        EXPECT_EQ(desaccords(), QStringList());
        EXPECT_EQ(rangees(), avant);
        EXPECT_DOUBLE_EQ(scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'ART'").toDouble(),
                         disp);
        EXPECT_EQ(messages(), QStringList());
    }
}

INSTANTIATE_ENGINES(LotsEnPhaseTest);

// Two workstations returning into new batches of one article at once.
using LotsConcurrenceTest = StockTest;

TEST_P(LotsConcurrenceTest, TwoProcessesReturningIntoNewBatchesGetDistinctBatches)
{
    constexpr int Workers = 2, Each = 20;
    insert({"ART", 100, 0, 10, 15, false, 0, true});
    parametres(true, false, false);
    lot("ART", 1, 100);
    core::ctx().Db_Stock.reset();

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < Workers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(STOCK_WORKER));
        p->setArguments({"retourlot", folder, file, QString::number(Each)});
        p->start();
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    auto d = openAgain();
    const int n = Workers * Each;
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'ART'").toInt(), n + 1);
    EXPECT_EQ(d->scalar("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = 'ART'").toInt(), n + 1);
    EXPECT_EQ(d->scalar("SELECT COUNT(DISTINCT TMVTS_LOT) FROM TMVTS WHERE TMVTS_QTE = -1").toInt(), n);
    EXPECT_DOUBLE_EQ(d->scalar("SELECT TARTI_QTEDISP FROM TARTI").toDouble(), 100 + n);
}

INSTANTIATE_ENGINES(LotsConcurrenceTest);

} // namespace
