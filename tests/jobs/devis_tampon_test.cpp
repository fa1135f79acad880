// The move of the quote buffer into the job on both engines (kept or replaced forecasts, stock
// releases, a failure half-way), the quote keys, the workbooks and the document links.
#include "devisfixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/messages.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>

using devistest::Modules;
using namespace jobs;

namespace {

// A job's databases: the program's and the stock module's on the engine under test, the
// workstation's local work database (always a file).
struct Affaire {
    explicit Affaire(db::Engine engine)
        : m(engine, false)
    {
        if (engine == db::Engine::PostgreSQL) {
            m_schema = testsupport::uniqueSchemaName("app");
            appli = db::Database::create(testsupport::pgFolder(), m_schema);
        } else {
            appli = db::Database::create(m.dir.path(), "app.db");
        }
        schema::createMissingTables(*appli, schema::Base::Appli);
        loc = db::Database::create(m.dir.path(), "BDLOC.db");
        for (const char *t : {"TMP_TNOM", "TMP_TGAM"})
            loc->tableDefs().createTable(*schema::find(schema::Base::Appli, QString::fromLatin1(t)));
        core::ctx().Db_Stock = std::move(m.stock);
        core::ctx().Stock_NBRDEC = 3;
        stock().execute(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES) VALUES ('RES', 10, 4)");
        core::ctx().Rs_TARTI = stock().openTable("TARTI");
    }
    ~Affaire()
    {
        core::ctx().Rs_TARTI.reset();
        core::ctx().Db_Stock.reset();
        appli.reset();
        if (!m_schema.isEmpty())
            testsupport::dropSchema(m_schema);
    }
    db::Database &stock() { return *core::ctx().Db_Stock; }

    void matiere(const QString &numAff, const QString &codart, double qte, const QString &destocke = {},
                 int numord = 0)
    {
        appli->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_TypArt, TNOM_Qte, TNOM_Destocke, "
                       "TNOM_NUMORD) VALUES (?, ?, 'S', ?, ?, ?)",
                       {numAff, codart, qte, destocke, numord});
    }
    void operation(const QString &numAff, const QString &sec, double h)
    {
        appli->execute("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES (?, ?, ?)",
                       {numAff, sec, h});
    }
    void tampon(std::vector<LigneNom> nom, std::vector<LigneGam> gam) { ecrireTampon(*loc, nom, gam); }
    QStringList lignes(const QString &sql, const QVariantList &p = {}, db::Database *base = nullptr)
    {
        QStringList l;
        auto rs = (base ? base : appli.get())->openRecordset(sql, p, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v << rs->value(i).toString();
            l << v.join(' ');
        }
        return l;
    }
    QStringList nom(const QString &numAff)
    {
        return lignes(
            "SELECT TNOM_CodArt, TNOM_Qte, TNOM_NUMORD, TNOM_CodPere FROM TNOM WHERE TNOM_NumAff = ? "
            "ORDER BY TNOM_Id",
            {numAff});
    }
    QStringList gam(const QString &numAff)
    {
        return lignes("SELECT TGAM_CodSec, TGAM_QteH FROM TAFFGAM WHERE TGAM_NUMAFF = ? ORDER BY TGAM_Id",
                      {numAff});
    }
    int tamponRestant()
    {
        return loc->scalar("SELECT COUNT(*) FROM TMP_TNOM").toInt() +
               loc->scalar("SELECT COUNT(*) FROM TMP_TGAM").toInt();
    }
    QString reserve()
    {
        return lignes("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI", {}, &stock()).join('|');
    }

    Modules m;
    std::unique_ptr<db::Database> appli, loc;

private:
    QString m_schema;
};

LigneNom ligne(const QString &code, double qte, const QString &numAff = "*", const QString &pere = "T1")
{
    LigneNom l;
    l.numAff = numAff;
    l.codart = code;
    l.typart = "S";
    l.qte = qte;
    l.codPere = pere;
    l.numTab = 1;
    return l;
}

LigneGam operationTampon(const QString &sec, double h)
{
    LigneGam g;
    g.codSec = sec;
    g.qteH = h;
    return g;
}

class DeplacementTampon : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

} // namespace

TEST_P(DeplacementTampon, AJobWithoutForecastsTakesTheBufferNumberedFromZeroAndItsHours)
{
    Affaire a(GetParam());
    a.tampon({ligne("M1", 2), ligne("GONE", 1, "$"), ligne("M2", 3)},
             {operationTampon("S1", 2), operationTampon("S2", 3.5), operationTampon("S3", 0)});
    EXPECT_FALSE(affaireADesPrevisions(*a.appli, "A0001"));
    const std::optional<double> h = deplacerTampon(*a.appli, *a.loc, nullptr, nullptr, "A0001", true);
    ASSERT_TRUE(h);
    EXPECT_DOUBLE_EQ(*h, 5.5);
    EXPECT_EQ(a.nom("A0001"), QStringList({"M1 2 0 T1", "M2 3 1 T1"}));
    EXPECT_EQ(a.gam("A0001"), QStringList({"S1 2", "S2 3.5", "S3 0"}));
    EXPECT_EQ(a.tamponRestant(), 0);
}

TEST_P(DeplacementTampon, KeptForecastsStayAndTheBufferFollowsThem)
{
    Affaire a(GetParam());
    a.matiere("A0001", "OLD", 1, "R", 4);
    a.matiere("A0002", "OTHER", 1);
    a.operation("A0001", "OLDS", 7);
    a.tampon({ligne("M1", 2)}, {operationTampon("S1", 1)});
    EXPECT_TRUE(affaireADesPrevisions(*a.appli, "A0001"));
    const auto h = deplacerTampon(*a.appli, *a.loc, &a.stock(), core::ctx().Rs_TARTI.get(), "A0001", true);
    EXPECT_EQ(a.nom("A0001"), QStringList({"OLD 1 4 ", "M1 2 0 T1"}));
    EXPECT_EQ(a.gam("A0001"), QStringList({"OLDS 7", "S1 1"}));
    ASSERT_TRUE(h);
    EXPECT_DOUBLE_EQ(*h, 8); // the job's labour as it now stands
    EXPECT_EQ(a.nom("A0002").size(), 1);
    EXPECT_EQ(a.reserve(), "10 4"); // nothing released
}

TEST_P(DeplacementTampon, ReplacedForecastsGiveBackOnlyTheirReservations)
{
    Affaire a(GetParam());
    a.matiere("A0001", "RES", 3, "R");
    a.matiere("A0001", "RES", 1, "S");
    a.matiere("A0001", "RES", 1, " ");
    a.tampon({ligne("M1", 2)}, {});
    a.operation("A0001", "OLDS", 7);
    const auto h = deplacerTampon(*a.appli, *a.loc, &a.stock(), core::ctx().Rs_TARTI.get(), "A0001", false);
    EXPECT_FALSE(h); // an empty labour buffer leaves the forecast time alone
    EXPECT_EQ(a.nom("A0001"), QStringList({"M1 2 0 T1"}));
    EXPECT_TRUE(a.gam("A0001").isEmpty());
    EXPECT_EQ(a.reserve(), "13 1");
}

TEST_P(DeplacementTampon, AFailureHalfWayLeavesJobStockAndBufferAsTheyWere)
{
    Affaire a(GetParam());
    a.matiere("A0001", "RES", 3, "R");
    a.operation("A0001", "OLDS", 7);
    a.tampon({ligne("M1", 2)}, {operationTampon("S1", 1), operationTampon("BOOM", 1)});
    if (GetParam() == db::Engine::SQLite) {
        a.appli->execute("CREATE TRIGGER refus BEFORE INSERT ON TAFFGAM WHEN NEW.TGAM_CodSec = 'BOOM' "
                         "BEGIN SELECT RAISE(ABORT, 'refus'); END");
    } else {
        a.appli->execute(
            "CREATE FUNCTION refus() RETURNS trigger AS "
            "'BEGIN IF NEW.TGAM_CodSec = ''BOOM'' THEN RAISE EXCEPTION ''refus''; END IF; RETURN NEW; END' "
            "LANGUAGE plpgsql");
        a.appli->execute(
            "CREATE TRIGGER refus BEFORE INSERT ON TAFFGAM FOR EACH ROW EXECUTE FUNCTION refus()");
    }
    EXPECT_ANY_THROW(
        deplacerTampon(*a.appli, *a.loc, &a.stock(), core::ctx().Rs_TARTI.get(), "A0001", false));
    EXPECT_EQ(a.nom("A0001"), QStringList({"RES 3 0 "}));
    EXPECT_EQ(a.gam("A0001"), QStringList({"OLDS 7"}));
    EXPECT_EQ(a.tamponRestant(), 3);
    EXPECT_EQ(a.reserve(), "10 4");
}

INSTANTIATE_TEST_SUITE_P(Engines, DeplacementTampon,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });

TEST(CleDevis, KeysAndDocumentNames)
{
    const struct {
        const char *soc;
        qint64 dossier, version;
        const char *cle, *document, *classeur;
    } cas[] = {
        {"01", 123, 2, "0100123_02", "00123_02.01", "0100123"},
        {"01", 7, 3, "0100007_03", "00007_03.01", "0100007"},
        {"01", 123456, 12, "0123456_12", "23456_12.01", "0123456"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(cleDevis(c.soc, c.dossier, c.version), c.cle);
        EXPECT_EQ(nomDocDevis(c.soc, c.dossier, c.version), c.document);
        EXPECT_EQ(cleClasseurDevis(c.soc, c.dossier), c.classeur);
    }
}

TEST(ClasseursDevis, EachWorkbookOfTheQuoteIsCopiedUnderTheJobNumber)
{
    testsupport::TempDir devis, appli;
    for (const char *f : {"CALC0100007.xls", "0100007.xls", "CALC0100008.xls", "notes.txt"}) {
        QFile file(devis.file(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f);
    }
    QFile ancien(appli.file("CALCA0001.xls"));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("old");
    ancien.close();
    EXPECT_EQ(copierClasseurs(devis.path(), appli.path(), "0100007", "A0001"),
              QStringList({"A0001.xls", "CALCA0001.xls"}));
    QFile copie(appli.file("CALCA0001.xls"));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), "CALC0100007.xls");
    EXPECT_TRUE(copierClasseurs(devis.path(), appli.path(), "0100009", "A0001").isEmpty());
}

TEST(LiensDevis, AnUnnumberedJobsLinksWaitOnTheWorkstationUntilItsNumber)
{
    Modules m(db::Engine::SQLite, false);
    auto gressal = db::Database::create(m.dir.path(), "GRESSAL.db");
    schema::createMissingTables(*gressal, schema::Base::Gressal);
    auto loc = db::Database::create(m.dir.path(), "BDLOC.db");
    for (const char *p : {"ZURK-DEVIS", "ZURK-AFFAIRES-SM"})
        gressal->execute("INSERT INTO TPROJ (PROJET) VALUES (?)", {QString::fromLatin1(p)});
    for (const char *f : {"photo.jpg", "plan.pdf"}) {
        QFile file(m.dir.file(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto lien = [&](const QString &projet, const QString &cle, int num, const QString &nom) {
        gressal->execute(
            "INSERT INTO TPROJ_DETAIL (PROJET, VALCHAMP, NUMDOC, PATHDOC, NOMDOC, TYPEDOC, TITREDOC) "
            "VALUES (?, ?, ?, ?, ?, 'IMG', ?)",
            {projet, cle, num, m.dir.path(), nom, QString("Titre " + nom)});
    };
    lien("ZURK-DEVIS", "0100007", 1, "photo.jpg");
    lien("ZURK-DEVIS", "0100007", 2, "plan.pdf");
    lien("ZURK-DEVIS", "0100007", 3, "deleted.doc");
    lien("ZURK-AFFAIRES-SM", "#TMPAFF#", 1, "someone-elses.jpg");
    lien("ZURK-AFFAIRES-SM", "A0009", 1, "other.jpg");
    const auto liensAffaire = [&](const QString &numAff) {
        QStringList l;
        auto rs = gressal->openRecordset(
            "SELECT NUMDOC, NOMDOC FROM TPROJ_DETAIL WHERE PROJET = 'ZURK-AFFAIRES-SM' "
            "AND VALCHAMP = ? ORDER BY NUMDOC",
            {numAff});
        for (; !rs->eof(); rs->moveNext())
            l << rs->value(0).toString() + ":" + rs->value(1).toString();
        return l;
    };

    // A new job: the links wait here, nothing of the shared base changes.
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100007_02", QString()), 2);
    EXPECT_EQ(liensAffaire("#TMPAFF#"), QStringList{"1:someone-elses.jpg"});
    EXPECT_EQ(ecrireLiensEnAttente(*gressal, *loc, "A0010"), 2);
    EXPECT_EQ(liensAffaire("A0010"), QStringList({"1:photo.jpg", "2:plan.pdf"}));
    EXPECT_EQ(ecrireLiensEnAttente(*gressal, *loc, "A0011"), 0);

    // A numbered job: once each, under a free document number.
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100007_02", "A0009"), 2);
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100007_02", "A0009"), 2);
    EXPECT_EQ(liensAffaire("A0009"), QStringList({"1:other.jpg", "2:photo.jpg", "3:plan.pdf"}));

    // A new job's quote without links leaves nothing of the earlier quote's waiting.
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100007_02", QString()), 2);
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100099_01", QString()), 0);
    EXPECT_EQ(ecrireLiensEnAttente(*gressal, *loc, "A0013"), 0);

    // Without the jobs' project nothing is copied.
    gressal->execute("DELETE FROM TPROJ WHERE PROJET = 'ZURK-AFFAIRES-SM'");
    EXPECT_EQ(copierLiensDevis(*gressal, *loc, "0100007_02", "A0012"), 0);
}
