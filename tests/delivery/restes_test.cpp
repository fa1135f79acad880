// What is left to deliver of the standard jobs, on both engines: the lines a new note proposes,
// the delivery reference of a job line, and the remaining deliveries written to TMP_ENCOURS.
#include "testsupport.h"

#include "db/database.h"
#include "delivery/fblirestes.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Restes : public ::testing::TestWithParam<db::Engine>
{
public:
    void SetUp() override
    {
        desktop::RunLog::setFolder(dir.path());
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        appli = base(schema::Base::Appli, "APPLI.db", "rst_a");
        stock = base(schema::Base::Stock, "STOCK.db", "rst_s");
        loc = base(schema::Base::Loc, "LOC.db", "rst_l");
    }
    void TearDown() override
    {
        appli.reset();
        stock.reset();
        loc.reset();
        for (const QString &s : std::as_const(schemas))
            testsupport::dropSchema(s);
        desktop::RunLog::setFolder(QString());
    }
    std::unique_ptr<db::Database> base(schema::Base kind, const char *file, const char *prefix)
    {
        std::unique_ptr<db::Database> d;
        if (GetParam() == db::Engine::PostgreSQL) {
            schemas.append(testsupport::uniqueSchemaName(QString::fromLatin1(prefix)));
            d = db::Database::create(testsupport::pgFolder(), schemas.last());
        } else {
            d = db::Database::create(dir.path(), QString::fromLatin1(file));
        }
        schema::createMissingTables(*d, kind);
        return d;
    }
    void job(const QString &numAff, const QVariant &codCli = QStringLiteral("CLI1"))
    {
        appli->execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES (?, ?)", {numAff, codCli});
    }
    // A job line; its number.
    qint64 ligne(const QString &numAff, const QString &codArt, const QVariant &qte,
                 const QVariantList &rest = {})
    {
        QVariantList p{numAff, codArt, qte};
        p += rest.isEmpty()
                 ? QVariantList{61.0,  5.0,       "U", "CDE-1", QDate(2026, 11, 2), QDate(2026, 12, 15),
                                false, QVariant()}
                 : rest;
        appli->execute("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                       "TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, TAFS_DETAIL_Unite, TAFS_DETAIL_NUMCMDE, "
                       "TAFS_DETAIL_DATCMDE, TAFS_DETAIL_DATLIVR, TAFS_DETAIL_FLGATT, TAFS_DETAIL_QTELIVR) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       p);
        return appli->scalar("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL").toLongLong();
    }
    void livre(const QString &numBL, qint64 numLig, const QString &codArt, const QVariant &qte)
    {
        appli->execute(
            "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
            "TBLI_DETAIL_Qte) VALUES (?, ?, ?, ?)",
            {numBL, numLig, codArt, qte});
    }

    testsupport::TempDir dir;
    QStringList schemas;
    std::unique_ptr<db::Database> appli, stock, loc;
};

// The proposal of one job over every kind of line: each proposed row with all its values, and
// the lines left out.
TEST_P(Restes, TheLinesStillToDeliver)
{
    job("A0001");
    job("A0002");
    job("A0003");
    const QVariantList nuls{QVariant(), QVariant(), QVariant(), QVariant(),
                            QVariant(), QVariant(), false,      QVariant()};
    // Delivered 4 and 3, 2 returned: 5 left.
    const qint64 tole = ligne("A0001", "TOLE", 10.0);
    livre("BL1", tole, "TOLE", 4.0);
    livre("BL2", tole, "TOLE", 3.0);
    livre("BL3", tole, "TOLE", -2.0);
    // Delivered in full, and beyond.
    const qint64 vis = ligne("A0001", "VIS", 10.0);
    livre("BL1", vis, "VIS", 10.0);
    const qint64 rivet = ligne("A0001", "RIVET", 10.0);
    livre("BL1", rivet, "RIVET", 12.0);
    // On hold, nothing delivered.
    ligne("A0001", "JOINT", 8.0, {1.0, 0.0, "U", QVariant(), QVariant(), QVariant(), true, QVariant()});
    // Another article on the same job line does not count; no price, discount, unit, order or dates.
    const qint64 ecrou = ligne("A0001", "ECROU", 6.0, nuls);
    livre("BL2", ecrou, "VIS", 6.0);
    livre("BL2", ecrou, "ECROU", QVariant());
    // No ordered quantity: proposed only for what returns took back.
    const qint64 patin = ligne("A0001", "PATIN", QVariant(), nuls);
    livre("BL3", patin, "PATIN", -3.0);
    ligne("A0001", "CALE", QVariant(), nuls);
    // A line of another job is none of this one's.
    ligne("A0002", "TOLE", 4.0);

    const QList<delivery::LigneALivrer> lignes = delivery::lignes_a_livrer(*appli, "A0001");
    ASSERT_EQ(lignes.size(), 3);
    const auto &a = lignes.at(0);
    EXPECT_EQ(a.numLigAfs, tole);
    EXPECT_EQ(a.codArt, "TOLE");
    EXPECT_DOUBLE_EQ(a.reste(), 5.0);
    EXPECT_DOUBLE_EQ(a.punit, 61.0);
    EXPECT_DOUBLE_EQ(a.pcremise, 5.0);
    EXPECT_EQ(a.unite, "U");
    EXPECT_EQ(a.numCmde, "CDE-1");
    EXPECT_EQ(a.datCmde.toDate(), QDate(2026, 11, 2));
    EXPECT_EQ(a.datLivr.toDate(), QDate(2026, 12, 15));
    const auto &b = lignes.at(1);
    EXPECT_EQ(b.numLigAfs, ecrou);
    EXPECT_DOUBLE_EQ(b.reste(), 6.0);
    EXPECT_DOUBLE_EQ(b.punit, 0.0);
    EXPECT_DOUBLE_EQ(b.pcremise, 0.0);
    EXPECT_TRUE(b.unite.isEmpty());
    EXPECT_TRUE(b.numCmde.isEmpty());
    EXPECT_TRUE(b.datCmde.isNull());
    EXPECT_TRUE(b.datLivr.isNull());
    const auto &c = lignes.at(2);
    EXPECT_EQ(c.numLigAfs, patin);
    EXPECT_DOUBLE_EQ(c.qteAfs, 0.0);
    EXPECT_DOUBLE_EQ(c.reste(), 3.0);

    // A job without lines, and a number that is no job (typed, with a quote), give nothing.
    EXPECT_TRUE(delivery::lignes_a_livrer(*appli, "A0003").isEmpty());
    EXPECT_TRUE(delivery::lignes_a_livrer(*appli, "A' OR 1=1 --").isEmpty());
}

// The delivery reference as a table of the notes holding the article's lines and the current
// note; two job lines of the job carrying the article count together.
TEST_P(Restes, TheDeliveryReferenceOfAJobLine)
{
    job("J1");
    const qint64 l1 = ligne("J1", "X", 10.0);
    const qint64 l2 = ligne("J1", "X", 10.0);
    const qint64 autre = ligne("J1", "Y", 10.0);
    const struct {
        QList<std::pair<QString, qint64>> lignes;
        QString courant, attendu;
    } cas[] = {
        {{}, "", ""},
        {{{"A", l1}}, "", "A"},
        {{{"A", l1}, {"B", l1}}, "", "*"},
        {{{"A", l1}, {"B", l2}}, "", "*"},
        {{{"A", l1}, {"B", l1}}, "A", "B"},
        {{{"B", l1}, {"A", l1}}, "A", "B"},
        {{{"B", l1}}, "A", ""},
        {{{"A", l1}}, "A", ""},
        {{{"A", l1}, {"A", l1}}, "A", ""},
        {{{"A", l1}, {"B", l1}, {"C", l1}}, "A", "*"},
        {{{"A", autre}, {"B", autre}}, "", ""},
    };
    for (const auto &c : cas) {
        appli->execute("DELETE FROM TBLI_DETAIL");
        QString trace = c.courant + " :";
        for (const auto &[note, numLig] : c.lignes) {
            livre(note, numLig, numLig == autre ? "Y" : "X", 1.0);
            trace += " " + note;
        }
        SCOPED_TRACE(trace.toStdString());
        EXPECT_EQ(delivery::rech_numbl(*appli, "J1", "X", c.courant), c.attendu);
    }
}

// The delivered quantity of a job line as a table over the job's notes: never delivered, a
// delivery and a return on two notes, another job's note, another article on the same job line, a
// line whose note is gone.
TEST_P(Restes, TheDeliveredQuantityOfAJobLine)
{
    job("J1");
    job("J2");
    const qint64 l1 = ligne("J1", "X", 10.0);
    const qint64 jamais = ligne("J1", "Z", 10.0);
    const auto note = [&](const QString &numBL, const QString &numAff) {
        appli->execute("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)", {numBL, numAff});
    };
    note("BL1", "J1");
    note("BL2", "J1");
    note("BL3", "J2");
    livre("BL1", l1, "X", 7.0);
    livre("BL2", l1, "X", -2.0);
    livre("BL3", l1, "X", 100.0);  // another job's note
    livre("BL2", l1, "Y", 50.0);   // another article on the line
    livre("BL9", l1, "X", 1000.0); // no note
    livre("BL1", l1, "X", QVariant());
    const struct {
        const char *numAff, *codArt;
        qint64 ligne;
        double attendu;
    } cas[] = {{"J1", "X", l1, 5.0},
               {"J1", "Z", jamais, 0.0},
               {"J2", "X", l1, 100.0},
               {"J1", "Y", l1, 50.0},
               {"J3", "X", l1, 0.0}};
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.numAff) + " " + c.codArt);
        EXPECT_DOUBLE_EQ(delivery::maj_qtelivr(*appli, c.numAff, c.codArt, c.ligne), c.attendu);
    }
}

// The remaining deliveries of every job: a line delivered in full is left out, one never
// delivered (empty quantity) is listed for all of it, an article the stock lacks has no label
// and no physical stock; by delivery date, then customer; the earlier rows go.
TEST_P(Restes, TheRemainingDeliveries)
{
    loc->execute("INSERT INTO TMP_ENCOURS (Numaff, Codart) VALUES ('OLD', 'OLD')");
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES) VALUES (?, ?, ?, ?)",
        {"TOLE", "Tôle alu", 7.0, QVariant()});
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES) VALUES (?, ?, ?, ?)",
        {"VIS", "Vis M8", 100.0, 20.0});
    job("J1", "CLI2");
    job("J2", "CLI1");
    job("J3", "CLI3");
    const auto ligneLivree = [&](const QString &numAff, const QString &codArt, double qte,
                                 const QVariant &livre, const QDate &date) {
        ligne(numAff, codArt, qte,
              {1.0, 0.0, "U", QString("CDE-" + numAff), QDate(2026, 1, 5),
               date.isValid() ? QVariant(date) : QVariant(), false, livre});
    };
    ligneLivree("J1", "VIS", 10.0, 10.0, QDate(2026, 3, 1));      // delivered in full
    ligneLivree("J1", "TOLE", 10.0, 4.0, QDate(2026, 5, 1));      // 6 left
    ligneLivree("J2", "VIS", 5.0, QVariant(), QDate(2026, 5, 1)); // never delivered
    ligneLivree("J2", "DISPARU", 2.0, 1.0, QDate(2026, 4, 1));    // not in stock
    ligneLivree("J1", "VIS", 3.0, QVariant(), QDate());           // no date: first

    EXPECT_EQ(delivery::remplir_encours(*appli, stock.get(), *loc), 4);
    const db::ResultRows rows = loc->readRows("SELECT Numaff, CodCli, NumCmde, Codart, Libart, DatLivr, "
                                              "QteCde, QteLivr, QteReste, StkPhys, RSCli, PrixUnit "
                                              "FROM TMP_ENCOURS");
    ASSERT_EQ(rows.size(), 4);
    const struct {
        const char *numAff, *codCli, *codArt;
        QVariant libArt;
        QDate datLivr;
        double cde, livr, reste;
        QVariant stk;
    } attendu[] = {
        {"J1", "CLI2", "VIS", "Vis M8", QDate(), 3, 0, 3, 120.0},
        {"J2", "CLI1", "DISPARU", QVariant(), QDate(2026, 4, 1), 2, 1, 1, QVariant()},
        {"J2", "CLI1", "VIS", "Vis M8", QDate(2026, 5, 1), 5, 0, 5, 120.0},
        {"J1", "CLI2", "TOLE", "Tôle alu", QDate(2026, 5, 1), 10, 4, 6, 7.0},
    };
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &a = attendu[i];
        EXPECT_EQ(rows.value(i, "Numaff").toString(), a.numAff);
        EXPECT_EQ(rows.value(i, "CodCli").toString(), a.codCli);
        EXPECT_EQ(rows.value(i, "NumCmde").toString(), QString("CDE-") + a.numAff);
        EXPECT_EQ(rows.value(i, "Codart").toString(), a.codArt);
        EXPECT_EQ(rows.value(i, "Libart"), a.libArt);
        EXPECT_EQ(rows.value(i, "DatLivr").toDate(), a.datLivr);
        EXPECT_DOUBLE_EQ(rows.value(i, "QteCde").toDouble(), a.cde);
        EXPECT_DOUBLE_EQ(rows.value(i, "QteLivr").toDouble(), a.livr);
        EXPECT_DOUBLE_EQ(rows.value(i, "QteReste").toDouble(), a.reste);
        EXPECT_EQ(rows.value(i, "StkPhys").isNull(), a.stk.isNull());
        EXPECT_DOUBLE_EQ(rows.value(i, "StkPhys").toDouble(), a.stk.toDouble());
        EXPECT_TRUE(rows.value(i, "RSCli").isNull());
        EXPECT_TRUE(rows.value(i, "PrixUnit").isNull());
    }
    // Without the stock module every row is listed, none with a label or a stock.
    EXPECT_EQ(delivery::remplir_encours(*appli, nullptr, *loc), 4);
    EXPECT_EQ(
        loc->scalar("SELECT COUNT(*) FROM TMP_ENCOURS WHERE Libart IS NULL AND StkPhys IS NULL").toInt(), 4);
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, Restes, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
