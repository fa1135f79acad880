// The progress report's rows on fresh databases of both engines: the jobs copied from the job
// list's query into TMP_LSTAFF, then completed from their invoices, hours and supplier orders.
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "jobs/avancement.h"
#include "schema/catalogue.h"

#include <QDate>

using namespace jobs;

namespace {

// One job as the report's row reads after the look-ups (Null for an empty column).
struct Attendu {
    const char *numAff;
    QVariant marque, facture, debut, fin, planifie, fourn;
};

struct Avancement : ::testing::TestWithParam<db::Engine> {
    testsupport::TempDir dir;
    QStringList schemas;
    std::unique_ptr<db::Database> appli, planning, achats, local;

    std::unique_ptr<db::Database> base(const QString &nom, schema::Base quoi)
    {
        std::unique_ptr<db::Database> d;
        if (GetParam() == db::Engine::PostgreSQL) {
            schemas << testsupport::uniqueSchemaName(nom);
            d = db::Database::create(testsupport::pgFolder(), schemas.last());
        } else {
            d = db::Database::create(dir.path(), nom + ".db");
        }
        schema::createMissingTables(*d, quoi);
        return d;
    }
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        core::setContext(std::make_unique<core::Context>());
        appli = base("appli", schema::Base::Appli);
        planning = base("planning", schema::Base::Planning);
        achats = base("achats", schema::Base::Achats);
        // The workstation's work database is always a file.
        local = db::Database::create(dir.path(), "BDLOC.db");
        schema::createMissingTables(*local, schema::Base::Loc);
        famille();
    }
    void TearDown() override
    {
        appli.reset();
        planning.reset();
        achats.reset();
        local.reset();
        for (const QString &s : std::as_const(schemas))
            testsupport::dropSchema(s);
        core::setContext(nullptr);
    }
    void affaire(const QString &num, const QString &etat = "E", const QString &typFact = "N",
                 const QString &client = "C1")
    {
        appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_NomClient, TAFF_Etat, TAFF_TypFact, "
                       "TAFF_LibOpe, TAFF_DatCrea, TAFF_DatLivrPrev, TAFF_Site, TAFF_Notes1) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S9', 'pas copié')",
                       {num, client, QString("Client " + client), etat, typFact, QString("Caisse d'" + num),
                        QDate(2024, 1, 10), QDate(2024, 6, 30)});
    }
    void facture(const QString &numFact, const QString &num, const QDate &jour)
    {
        appli->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff) VALUES (?, ?, ?)",
                       {numFact, jour, num});
    }
    void heures(const QString &imputation, const QDate &jour, double plan, double reel)
    {
        planning->execute(
            "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, "
            "THEU_NbrHRea) VALUES (?, ?, ?, 'AT1', ?, ?)",
            {jour, QString("OP" + QString::number(jour.day())), imputation, plan, reel});
    }
    void commande(const QString &numCmde, const QString &num, bool soldee)
    {
        achats->execute("INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff, TCMD_SOLDE) VALUES (?, ?, ?)",
                        {numCmde, num, soldee});
    }
    // The small family of the cases: each job shows one rule.
    void famille()
    {
        // Two invoices: the first in the index's order dates the job, whatever the dates.
        affaire("A0001");
        facture("FA001", "A0001", QDate(2024, 3, 5));
        facture("FA002", "A0001", QDate(2024, 2, 1));
        // Only its pre-invoice: invoiced all the same.
        affaire("A0002");
        facture("PF-A0002", "A0002", QDate(2024, 4, 2));
        // Invoiced under warranty without an invoice, and a normal invoiced job without one.
        affaire("A0003", "F", "G");
        affaire("A0004", "F", "N");
        // Planned hours only.
        affaire("A0005");
        heures("A0005", QDate(2024, 5, 2), 4, 0);
        heures("A0005", QDate(2024, 5, 3), 3, 0);
        // Real hours out of order, a day of nothing, and a unit's hours that do not count.
        affaire("A0006");
        heures("A0006", QDate(2024, 5, 3), 0, 2);
        heures("A0006", QDate(2024, 5, 1), 0, 3);
        heures("A0006", QDate(2024, 5, 7), 0, 0);
        heures("A0006-01", QDate(2024, 4, 1), 8, 5);
        heures("A0006-01", QDate(2024, 6, 1), 0, 5);
        // Three orders, the second open; then all settled.
        affaire("A0007");
        commande("C0071", "A0007", true);
        commande("C0072", "A0007", false);
        commande("C0073", "A0007", true);
        affaire("A0008");
        commande("C0081", "A0008", true);
        commande("C0082", "A0008", true);
    }
    int remplir(const QString &sql = "SELECT * FROM TAFF ORDER BY TAFF_Numaff",
                const QVariantList &params = {}, const QString &site = "S1")
    {
        return Remplir_TMP_LSTAFF(*appli, *local, {sql, params}, site);
    }
    int completer(bool nonFacturees, bool modules = true)
    {
        RecherchesAvancement r(*appli, modules ? planning.get() : nullptr, modules ? achats.get() : nullptr);
        return Completer_TMP_LSTAFF(*local, r, nonFacturees);
    }
    QStringList numeros()
    {
        QStringList n;
        // In table order, as the report reads its rows.
        auto rs = local->openTable("TMP_LSTAFF", db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            n << rs->text("TAFF_Numaff");
        return n;
    }
};

QVariant jour(int y, int m, int d)
{
    return QDate(y, m, d);
}

// A stored value as the cases compare it: dates as dates, Null as Null.
QVariant lu(const db::Recordset &rs, const char *champ)
{
    const QVariant v = rs.value(QString::fromLatin1(champ));
    if (v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v;
    return v;
}

TEST_P(Avancement, EachJobGetsItsInvoicingMarkDatesHoursAndOpenOrders)
{
    ASSERT_EQ(remplir(), 8);
    EXPECT_EQ(completer(false), 8);
    const QVariant vide;
    const QVariant blanc = QStringLiteral(" ");
    const Attendu attendus[] = {
        {"A0001", "*", jour(2024, 3, 5), vide, vide, vide, blanc},
        {"A0002", blanc, jour(2024, 4, 2), vide, vide, vide, blanc},
        {"A0003", "G", vide, vide, vide, vide, blanc},
        {"A0004", vide, vide, vide, vide, vide, blanc},
        {"A0005", vide, vide, vide, vide, true, blanc},
        {"A0006", vide, vide, jour(2024, 5, 1), jour(2024, 5, 3), false, blanc},
        {"A0007", vide, vide, vide, vide, vide, "X"},
        {"A0008", vide, vide, vide, vide, vide, blanc},
    };
    auto rs = local->openRecordset("SELECT * FROM TMP_LSTAFF ORDER BY TAFF_Numaff");
    for (const Attendu &a : attendus) {
        SCOPED_TRACE(a.numAff);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->text("TAFF_Numaff"), a.numAff);
        EXPECT_EQ(lu(*rs, "TAFF_DETAIL_ComplIdent"), a.marque);
        EXPECT_EQ(lu(*rs, "TAFF_datearrete"), a.facture);
        EXPECT_EQ(lu(*rs, "TAFF_DEBFAB"), a.debut);
        EXPECT_EQ(lu(*rs, "TAFF_FINFAB"), a.fin);
        EXPECT_EQ(rs->isNull("TAFF_Planifie") ? QVariant() : QVariant(rs->toBool("TAFF_Planifie")),
                  a.planifie);
        EXPECT_EQ(lu(*rs, "TAFF_FournLivre"), a.fourn);
        // Copied from the job, the window's site for all, the rest left empty.
        EXPECT_EQ(rs->text("TAFF_LibOpe"), "Caisse d'" + QString(a.numAff));
        EXPECT_EQ(lu(*rs, "TAFF_DatLivrPrev"), jour(2024, 6, 30));
        EXPECT_EQ(rs->text("TAFF_site"), "S1");
        EXPECT_TRUE(rs->isNull("TAFF_Notes1"));
        EXPECT_TRUE(rs->isNull("TAFF_DETAIL_Ident"));
        rs->moveNext();
    }
    EXPECT_TRUE(rs->eof());
}

TEST_P(Avancement, UninvoicedOnlyDropsEveryJobWithATfacRowAndMayLeaveNone)
{
    remplir();
    EXPECT_EQ(completer(true), 6);
    EXPECT_EQ(numeros(), (QStringList{"A0003", "A0004", "A0005", "A0006", "A0007", "A0008"}));
    // The kept rows are completed as without the option.
    EXPECT_EQ(local->scalar("SELECT TAFF_FournLivre FROM TMP_LSTAFF WHERE TAFF_Numaff = 'A0007'").toString(),
              "X");

    remplir("SELECT * FROM TAFF WHERE TAFF_Numaff IN ('A0001', 'A0002')");
    EXPECT_EQ(completer(true), 0);
    EXPECT_EQ(numeros(), QStringList());
}

TEST_P(Avancement, WithoutPlanningAndPurchasingTheirColumnsStayAsCopied)
{
    remplir("SELECT * FROM TAFF", {}, QString());
    EXPECT_EQ(completer(false, false), 8);
    EXPECT_EQ(
        local
            ->scalar("SELECT COUNT(*) FROM TMP_LSTAFF WHERE TAFF_DEBFAB IS NOT NULL OR TAFF_FINFAB IS NOT "
                     "NULL OR TAFF_Planifie IS NOT NULL OR TAFF_FournLivre <> ' ' OR TAFF_site IS NOT NULL")
            .toInt(),
        0);
    // The invoices are in the program's own database: still marked.
    EXPECT_EQ(
        local->scalar("SELECT TAFF_DETAIL_ComplIdent FROM TMP_LSTAFF WHERE TAFF_Numaff = 'A0001'").toString(),
        "*");
}

TEST_P(Avancement, TheRowsAreTheListQuerysInItsOrderWithItsBoundValues)
{
    affaire("B0001", "E", "N", "O'NEIL");
    affaire("B0002", "E", "N", "O'NEIL");
    // The list's own query and values: a quote in a value is data, never SQL.
    EXPECT_EQ(remplir("SELECT * FROM TAFF WHERE TAFF_CodCli = ? ORDER BY TAFF_Numaff DESC", {"O'NEIL"}), 2);
    EXPECT_EQ(numeros(), (QStringList{"B0002", "B0001"}));
    EXPECT_EQ(local->scalar("SELECT TAFF_NomClient FROM TMP_LSTAFF WHERE TAFF_Numaff = 'B0001'").toString(),
              "Client O'NEIL");
    // A run empties the rows of the one before.
    EXPECT_EQ(remplir("SELECT * FROM TAFF WHERE TAFF_Numaff = ?", {"A0003"}), 1);
    EXPECT_EQ(numeros(), QStringList{"A0003"});
    EXPECT_EQ(remplir("SELECT * FROM TAFF WHERE TAFF_Numaff = ?", {"NONE"}), 0);
    EXPECT_EQ(numeros(), QStringList());
}

TEST_P(Avancement, JobsBeyondOneBatchOfLookUpsAreEachCompleted)
{
    // Around the batch boundaries, in the list's order: the jobs either side of each boundary
    // are invoiced or have an open order.
    const int n = 2 * RecherchesAvancement::Paquet + 3;
    const QList<int> factures = {0, RecherchesAvancement::Paquet - 1, RecherchesAvancement::Paquet, n - 1};
    const QList<int> ouvertes = {RecherchesAvancement::Paquet + 1, 2 * RecherchesAvancement::Paquet};
    {
        db::Transaction ta(*appli);
        db::Transaction tc(*achats);
        for (int i = 0; i < n; ++i) {
            const QString num = QString("L%1").arg(i, 4, 10, QChar('0'));
            affaire(num);
            if (factures.contains(i))
                facture("F" + num, num, QDate(2024, 1, 1).addDays(i));
            if (ouvertes.contains(i))
                commande("C" + num, num, false);
        }
        tc.commit();
        ta.commit();
    }
    ASSERT_EQ(remplir("SELECT * FROM TAFF WHERE TAFF_Numaff LIKE 'L%' ORDER BY TAFF_Numaff"), n);
    EXPECT_EQ(completer(false), n);
    auto rs = local->openTable("TMP_LSTAFF", db::OpenMode::ReadOnly);
    for (int i = 0; i < n; ++i, rs->moveNext()) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(lu(*rs, "TAFF_DETAIL_ComplIdent"), factures.contains(i) ? QVariant(" ") : QVariant());
        EXPECT_EQ(lu(*rs, "TAFF_datearrete"),
                  factures.contains(i) ? QVariant(QDate(2024, 1, 1).addDays(i)) : QVariant());
        EXPECT_EQ(rs->text("TAFF_FournLivre"), ouvertes.contains(i) ? "X" : " ");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Avancement, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == db::Engine::SQLite ? std::string("SQLite")
                                                                     : std::string("PostgreSQL");
                         });

TEST(AvancementRequete, TheSelectionKeepsTheListQueryAndAllJobsDropOnlyItsCondition)
{
    struct Cas {
        const char *source;
        QVariantList params;
        bool selection;
        const char *sql;
        QVariantList attendus;
    };
    const Cas cas[] = {
        // The current selection: the list's query as it stands, values and all.
        {"SELECT * FROM TAFF WHERE TAFF_CodCli = ? ORDER BY TAFF_Numaff DESC",
         {"C1"},
         true,
         "SELECT * FROM TAFF WHERE TAFF_CodCli = ? ORDER BY TAFF_Numaff DESC",
         {"C1"}},
        // A list without a condition is every job either way.
        {"select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;",
         {},
         false,
         "select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;",
         {}},
        // Every job: the condition goes with its values, the order stays.
        {"SELECT * FROM TAFF WHERE TAFF_CodCli = ? ORDER BY TAFF_Numaff DESC",
         {"C1"},
         false,
         "SELECT * FROM TAFF Order by TAFF_NUMAFF DESC;",
         {}},
        // A quoted value holding the keywords does not move the split.
        {"SELECT * FROM TAFF WHERE TAFF_LibOpe = 'x ORDER BY y' ORDER BY TAFF_Numaff",
         {},
         false,
         "SELECT * FROM TAFF Order by TAFF_NUMAFF;",
         {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.source);
        const RequeteAvancement r = requeteAvancement(c.source, c.params, c.selection);
        EXPECT_EQ(r.sql, c.sql);
        EXPECT_EQ(r.params, c.attendus);
    }
}

TEST(AvancementRequete, TheInvoicingMark)
{
    struct Cas {
        int factures;
        const char *etat, *type;
        QVariant marque;
    };
    const Cas cas[] = {{1, "F", "G", " "},       {2, "E", "N", "*"}, {5, "F", "G", "*"},
                       {0, "F", "G", "G"},       {0, "f", "g", "G"}, {0, "F", "N", QVariant()},
                       {0, "E", "G", QVariant()}};
    for (const Cas &c : cas)
        EXPECT_EQ(marqueFacturation(c.factures, c.etat, c.type), c.marque) << c.factures << c.etat << c.type;
}

TEST(AvancementRequete, AnOlderWorkTableGetsTheMissingColumnsFirst)
{
    testsupport::TempDir dir;
    core::setContext(std::make_unique<core::Context>());
    auto appli = db::Database::create(dir.path(), "appli.db");
    schema::createMissingTables(*appli, schema::Base::Appli);
    appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Site) VALUES ('A0001', 'S9')");
    auto local = db::Database::create(dir.path(), "BDLOC.db");
    // As copied from a program database of an earlier version.
    local->tableDefs().createTable({"TMP_LSTAFF", {schema::text("TAFF_Numaff", 10)}, {}, {}});
    EXPECT_EQ(Remplir_TMP_LSTAFF(*appli, *local, {"SELECT * FROM TAFF", {}}, "S1"), 1);
    EXPECT_EQ(local->scalar("SELECT TAFF_site FROM TMP_LSTAFF").toString(), "S1");
    EXPECT_TRUE(local->tableDefs().hasColumn("TMP_LSTAFF", "TAFF_DETAIL_DatLivrPrev"));
    core::setContext(nullptr);
}

} // namespace
