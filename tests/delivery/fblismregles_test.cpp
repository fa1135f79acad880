// The rules of the custom jobs' delivery note, on both engines: the work table TMP_FTRAV from the
// modules or the pre-invoice, the note's file names, and the exit of a job or its units in one
// transaction.
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "delivery/fblismregles.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using delivery::LigneTravailBLS;

namespace {

class ReglesBLS : public ::testing::TestWithParam<db::Engine>
{
public:
    void SetUp() override
    {
        desktop::RunLog::setFolder(dir.path());
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        core::setContext(std::make_unique<core::Context>());
        appli = base(schema::Base::Appli, "APPLI.db", "bls_a");
        planning = base(schema::Base::Planning, "PLANNING.db", "bls_p");
        stock = base(schema::Base::Stock, "STOCK.db", "bls_s");
        achats = base(schema::Base::Achats, "ACHATS.db", "bls_c");
        // The local work database is a file of the workstation on either engine.
        loc = db::Database::create(dir.path(), "BDLOC.db");
        schema::createMissingTables(*loc, schema::Base::Loc);
        forms::testing::reset();
    }
    void TearDown() override
    {
        appli.reset();
        planning.reset();
        stock.reset();
        achats.reset();
        loc.reset();
        for (const QString &s : std::as_const(schemas))
            testsupport::dropSchema(s);
        forms::testing::reset();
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
    void job(const QString &numAff, const QString &typFact, const QVariant &etat = QStringLiteral("P"),
             int qte = 1)
    {
        appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_TypFact, TAFF_ETAT, TAFF_Qte, TAFF_DatCrea) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {numAff, typFact, etat, qte, QDate(2026, 3, 1)});
    }
    void heures(const QString &imput, const QString &sec, double h, const QDate &jour = QDate(2026, 4, 1))
    {
        planning->execute("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                          "VALUES (?, 'OP', ?, ?, ?)",
                          {jour, imput, sec, h});
    }
    void mouvement(const QVariant &codArt, const QString &codMvt, const QString &imp1, double qte)
    {
        stock->execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {codArt, codMvt, QDate(2026, 4, 2), qte, imp1});
    }
    QList<LigneTravailBLS> table() { return delivery::Lire_Travail_BLS(*loc); }
    int lignesTable() { return loc->scalar("SELECT COUNT(*) FROM TMP_FTRAV").toInt(); }
    delivery::ModulesBLS modules() { return {planning.get(), stock.get(), achats.get()}; }
    // The closing mark of one hours row.
    bool cloture(const QString &imput)
    {
        return planning->scalar("SELECT THEU_Cloture FROM THEU WHERE THEU_NumAff = ?", {imput}).toBool();
    }

    testsupport::TempDir dir;
    QStringList schemas;
    std::unique_ptr<db::Database> appli, planning, stock, achats, loc;
};

struct Attendu {
    const char *ordre, *code, *lib;
    double qte;
};

void verifier(const QList<LigneTravailBLS> &lignes, const std::vector<Attendu> &attendu, const char *typFact)
{
    ASSERT_EQ(lignes.size(), qsizetype(attendu.size()));
    for (size_t i = 0; i < attendu.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lignes.at(i).ordre, attendu[i].ordre);
        EXPECT_EQ(lignes.at(i).code, attendu[i].code);
        EXPECT_EQ(lignes.at(i).lib, attendu[i].lib);
        EXPECT_DOUBLE_EQ(lignes.at(i).qte, attendu[i].qte);
        EXPECT_EQ(lignes.at(i).typFact, typFact);
    }
}

// The job's labour by section, its issues by article (its units' counted), its supply lines one by
// one; the options and absent modules leave their part out, silently.
TEST_P(ReglesBLS, WorkTableFromTheModules)
{
    job("A0001", "C");
    job("A0002", "C");
    planning->execute("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC) VALUES ('TOL', 'Tôlerie'), ('VID', NULL)");
    heures("A0001", "TOL", 3);
    // Trailing blanks and small letters are the same job; a unit's hours are not.
    heures("A0001   ", "TOL", 2, QDate(2026, 4, 2));
    heures("a0001", "TOL", 0.5, QDate(2026, 4, 3));
    heures("A0001-01", "TOL", 4);
    // A section without a row, one without a label, an empty section.
    heures("A0001", "PEI", 1.5);
    heures("A0001", "VID", 1);
    heures("A0001", "", 0.25);
    heures("A0002", "TOL", 9);
    stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES ('VIS', 'Vis M6')");
    mouvement("VIS", "S", "A0001", 2);
    mouvement("VIS", "S", "A0001-02", 3);
    mouvement("VIS", "E", "A0001", 10);
    mouvement(QVariant(), "S", "A0001", 7);
    mouvement("ARTX", "S", "A0001", 1);
    mouvement("VIS", "S", "A0002", 6);
    achats->execute("INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff) VALUES ('C1', 'A0001'), ('C2', 'A0002')");
    achats->execute("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                    "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte) VALUES ('C1', 1, 'REF-9', 'Joint', 4), "
                    "('C1', 2, 'REF-9', 'Joint', 1), ('C2', 1, 'REF-1', 'Autre', 8)");

    ASSERT_TRUE(delivery::preparer_tmp(*appli, modules(), *loc, "A0001", true, true));
    verifier(table(),
             {{"0", " ", " ", 0.25},
              {"0", "PEI", " ", 1.5},
              {"0", "TOL", "Tôlerie", 5.5},
              {"0", "VID", " ", 1},
              {"1", "ARTX", " ", 1},
              {"1", "VIS", "Vis M6", 5},
              {"1", "REF-9", "Joint", 4},
              {"1", "REF-9", "Joint", 1}},
             "C");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());

    const struct {
        const char *cas;
        bool gamme, nomenc, planning;
        int lignes;
    } cas[] = {
        {"labour unchecked", false, true, true, 4},
        {"parts unchecked", true, false, true, 4},
        {"both unchecked", false, false, true, 0},
        {"planning module absent", true, true, false, 4},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.cas);
        delivery::ModulesBLS m = modules();
        if (!k.planning)
            m.planning = nullptr;
        ASSERT_TRUE(delivery::preparer_tmp(*appli, m, *loc, "A0001", k.gamme, k.nomenc));
        EXPECT_EQ(lignesTable(), k.lignes);
    }
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
}

// The pre-invoice's lines in their order, labour by its code in any case, text lines too; no job
// chosen leaves the table alone, an unknown job empties it.
TEST_P(ReglesBLS, WorkTableFromThePreInvoiceAndTheCommonStart)
{
    job("A0003", "C");
    appli->execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, "
                   "TFAC_DETAIL_Libart, TFAC_DETAIL_Qte) VALUES ('PF-A0003', 2, 'VIS', 'Vis', 3), "
                   "('PF-A0003', 1, 'mo*TOL', 'Tôlerie', 6), ('PF-A0003', 3, NULL, 'Texte libre', NULL), "
                   "('PF-A0004', 1, 'VIS', 'Vis', 1)");
    ASSERT_TRUE(delivery::preparer_tmp_prefact(*appli, *loc, "A0003"));
    verifier(table(), {{"0", "mo*TOL", "Tôlerie", 6}, {"1", "VIS", "Vis", 3}, {"1", "", "Texte libre", 0}},
             "");

    EXPECT_FALSE(delivery::preparer_tmp(*appli, modules(), *loc, "", true, true));
    EXPECT_FALSE(delivery::preparer_tmp_prefact(*appli, *loc, "  "));
    EXPECT_EQ(lignesTable(), 3);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());

    EXPECT_FALSE(delivery::preparer_tmp_prefact(*appli, *loc, "Z9999"));
    EXPECT_EQ(lignesTable(), 0);
    ASSERT_TRUE(delivery::preparer_tmp_prefact(*appli, *loc, "A0003"));
    EXPECT_FALSE(delivery::preparer_tmp(*appli, modules(), *loc, "Z9999", true, true));
    EXPECT_EQ(lignesTable(), 0);
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"Sélection incorrecte...", "Sélection incorrecte..."}));
}

// A module that cannot be read midway: the trap's message, false, and the table left empty.
TEST_P(ReglesBLS, WorkTableFailureLeavesItEmpty)
{
    job("A0001", "C");
    heures("A0001", "TOL", 3);
    ASSERT_TRUE(delivery::preparer_tmp(*appli, modules(), *loc, "A0001", true, true));
    ASSERT_EQ(lignesTable(), 1);
    stock->execute("DROP TABLE TARTI");
    EXPECT_FALSE(delivery::preparer_tmp(*appli, modules(), *loc, "A0001", true, true));
    EXPECT_EQ(lignesTable(), 0);
    const QStringList m = forms::testing::shownMessages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.first().startsWith("Proc. FBLISM/preparer_tmp : ")) << m.first().toStdString();
}

// The exit as a table: the job row, the history, the units and the hours, each as the case has it.
TEST_P(ReglesBLS, ExitOfJobsAndUnits)
{
    const QDate dateBL(2026, 5, 20), jour(2026, 5, 22);
    job("G0001", "G", "P");
    job("G0002", "G", "F");
    job("C0001", "C", "P");
    job("C0002", "C", "P");
    job("M0001", "C", "P", 3);
    for (int u = 1; u <= 3; ++u)
        appli->execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident) "
                       "VALUES ('M0001', ?, ?)",
                       {u, QStringLiteral("IM-%1").arg(u)});
    heures("C0001   ", "TOL", 2);
    heures("C0001-01", "TOL", 1);
    heures("C0002", "TOL", 1);
    heures("M0001", "TOL", 5);
    const auto historique = [&](const char *numAff) {
        return appli->readRows(
            "SELECT TAFF_ETAT_Code, TAFF_ETAT_Date FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ?",
            {QString::fromLatin1(numAff)});
    };
    const auto affaire = [&](const char *numAff) {
        return appli->readRows("SELECT TAFF_DatSortieEff, TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = ?",
                               {QString::fromLatin1(numAff)});
    };
    const auto sortie = [&](const char *numAff, bool multi = false, QList<int> unites = {}) {
        delivery::SortieBLS s;
        s.numAff = QString::fromLatin1(numAff);
        s.dateBL = dateBL;
        s.multiUnites = multi;
        s.unites = unites;
        s.jour = jour;
        return s;
    };

    // A warranty job invoiced, with its history row of the day; the exit date is the window's.
    delivery::ResultatSortieBLS r = delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), sortie("G0001"));
    EXPECT_TRUE(r.affaireSortie);
    EXPECT_EQ(affaire("G0001").value(0, 0).toDate(), dateBL);
    EXPECT_EQ(affaire("G0001").value(0, 1).toString(), "F");
    ASSERT_EQ(historique("G0001").size(), 1);
    EXPECT_EQ(historique("G0001").value(0, 0).toString(), "F");
    EXPECT_EQ(historique("G0001").value(0, 1).toDate(), jour);
    // Already invoiced: no history row.
    delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), sortie("G0002"));
    EXPECT_EQ(historique("G0002").size(), 0);
    // Another billing type: the date, the state kept, the hours with trailing blanks closed, the
    // unit's left open.
    r = delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), sortie("C0001"));
    EXPECT_TRUE(r.heuresCloturees);
    EXPECT_EQ(affaire("C0001").value(0, 1).toString(), "P");
    EXPECT_EQ(historique("C0001").size(), 0);
    EXPECT_TRUE(cloture("C0001   "));
    EXPECT_FALSE(cloture("C0001-01"));
    EXPECT_FALSE(cloture("C0002"));
    // Without the planning module the hours step is skipped.
    r = delivery::Enregistrer_Sortie_BLS(*appli, nullptr, sortie("C0002"));
    EXPECT_TRUE(r.affaireSortie);
    EXPECT_FALSE(r.heuresCloturees);
    EXPECT_FALSE(cloture("C0002"));

    // Three units in two notes: the hours closed at the last, the job's own date never set.
    r = delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), sortie("M0001", true, {1, 3}));
    EXPECT_FALSE(r.affaireSortie);
    EXPECT_EQ(r.unitesRestantes, 1);
    EXPECT_FALSE(cloture("M0001"));
    const QList<delivery::UniteBLS> reste = delivery::Unites_A_Livrer(*appli, "M0001");
    ASSERT_EQ(reste.size(), 1);
    EXPECT_EQ(reste.first().numSeq, 2);
    EXPECT_EQ(reste.first().ident, "IM-2");
    r = delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), sortie("M0001", true, {2}));
    EXPECT_TRUE(r.affaireSortie);
    EXPECT_TRUE(cloture("M0001"));
    EXPECT_TRUE(affaire("M0001").value(0, 0).isNull());
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_DatSortieEff = ?", {dateBL})
                  .toInt(),
              3);
}

// A failure after the job row is written: job, history and hours as before.
TEST_P(ReglesBLS, ExitFailureRollsEverythingBack)
{
    job("G0003", "G", "P");
    heures("G0003", "TOL", 2);
    appli->execute("DROP TABLE TAFF_ETAT");
    delivery::SortieBLS s;
    s.numAff = "G0003";
    s.dateBL = QDate(2026, 5, 20);
    EXPECT_ANY_THROW(delivery::Enregistrer_Sortie_BLS(*appli, planning.get(), s));
    const db::ResultRows a =
        appli->readRows("SELECT TAFF_DatSortieEff, TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'G0003'");
    EXPECT_TRUE(a.value(0, 0).isNull());
    EXPECT_EQ(a.value(0, 1).toString(), "P");
    EXPECT_FALSE(cloture("G0003"));
    EXPECT_EQ(appli->transactionDepth(), 0);
}

// The note's names: a single job's, the units' first free number with a gap filled, the limit, and
// the last note found by name.
TEST_P(ReglesBLS, NamesOfTheNotes)
{
    const QString d = dir.path() + "/docs/";
    QDir().mkpath(d);
    const auto creer = [&](const QString &nom) {
        QFile f(d + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const std::optional<delivery::CheminBLS> simple = delivery::Chemin_BLS(d, "A0001", false);
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->chemin, d + "A0001.BLS");
    EXPECT_EQ(simple->suffixe, "");
    EXPECT_EQ(delivery::Dernier_BLS(d, "A0001"), "");

    std::optional<delivery::CheminBLS> c = delivery::Chemin_BLS(d, "M0001", true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->chemin, d + "M0001_00.BLS");
    EXPECT_EQ(c->suffixe, "/00");
    creer("M0001_00.BLS");
    creer("M0001_02.BLS");
    creer("M0001_01.BLS");
    creer("M00012_09.BLS"); // another job's
    EXPECT_EQ(delivery::Dernier_BLS(d, "M0001"), d + "M0001_02.BLS");
    QFile::remove(d + "M0001_01.BLS");
    c = delivery::Chemin_BLS(d, "M0001", true);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->suffixe, "/01");
    for (int n = 0; n <= 99; ++n)
        creer(QStringLiteral("M0001_%1.BLS").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_FALSE(delivery::Chemin_BLS(d, "M0001", true));
    EXPECT_FALSE(delivery::Chemin_BLS(d, "../x", false));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReglesBLS, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::PostgreSQL ? "PostgreSQL"
                                                                                     : "SQLite");
                         });

} // namespace
