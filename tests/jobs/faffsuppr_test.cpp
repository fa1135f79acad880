// The deletion of a custom job driven offscreen on a demo family, on both engines: the checks'
// refusals in their order, what a deletion removes and gives back, a failure at its last step,
// its guards, and the demo's own jobs. On PostgreSQL the program's, stock, planning and
// purchasing databases of the family are schemas of the test server.
#include "familyfixture.h"
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "jobs/faff.h"
#include "reference/calendrier.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using core::ctx;
using jobs::FAFF;

namespace {

// The family's databases that a deletion reads and writes, with their routing codes.
const struct {
    int code;
    const char *file;
    schema::Base base;
    const char *product;
} modules[] = {
    {2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR"},
    {1, "LURIMBAS.db", schema::Base::Stock, "LURIMBAS"},
    {3, "OSKEVARD.db", schema::Base::Planning, "OSKEVARD"},
    {5, "DRAQUINE.db", schema::Base::Achats, "DRAQUINE"},
};

// The custom-job window open on a demo family; `avant` changes the family first (its SQLite
// files, which PostgreSQL's schemas are then made from).
struct Suppression {
    Family fam;
    QStringList schemas;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFF> w;

    Suppression(db::Engine engine, const std::function<void(Family &)> &avant = {})
    {
        if (avant)
            avant(fam);
        if (engine == db::Engine::PostgreSQL)
            for (const auto &m : modules)
                schemas.append(versLeServeur(fam, m.code, QString::fromLatin1(m.file), m.base,
                                             QString::fromLatin1(m.product)));
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        EXPECT_EQ(ctx().Db_Stock->engine(), engine);
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        ouvrir();
    }
    ~Suppression()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
        for (const QString &nom : std::as_const(schemas))
            testsupport::dropSchema(nom);
    }
    void ouvrir()
    {
        w = std::make_unique<FAFF>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        // The window loads whole (a trap would leave it without its rights).
        EXPECT_EQ(forms::testing::shownMessages(), QStringList());
        forms::testing::reset();
    }
    int count(const QString &sql) { return ctx().Db_Appli->scalar(sql).toInt(); }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
        messages();
    }
    static double reserve()
    {
        return ctx()
            .Db_Stock->scalar("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART = 'TOLE-ALU2'")
            .toDouble();
    }
    static int heures(const QString &numero)
    {
        return ctx().Db_Planning->scalar("SELECT COUNT(*) FROM THEU WHERE THEU_NumAff = ?", {numero}).toInt();
    }
};

// Job A0104 with what the deletion removes: planned hours (and a unit's, which stay), a line
// reserved for it, a routing and a purchase request; the article holds the reservation.
void aSupprimer(Family &fam)
{
    fam.exec(
        "OSKEVARD.db",
        "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea) "
        "VALUES (?, 'SOUD', ?, 'AT1', 4, 0)",
        {QDate(2027, 1, 4), QString("A0104")});
    fam.exec(
        "OSKEVARD.db",
        "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea) "
        "VALUES (?, 'SOUD', ?, 'AT1', 4, 0)",
        {QDate(2027, 1, 4), QString("A0104-1")});
    fam.exec("VOLSKAR.db", "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Qte, TNOM_Destocke, TNOM_MultR) "
                           "VALUES ('A0104', 'TOLE-ALU2', 2.5, 'R', 0)");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES ('A0104', 'AT1', 6)");
    fam.exec("DRAQUINE.db",
             "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_Emploi) VALUES ('TOLE-ALU2', 3, 'A0104')");
    fam.exec("LURIMBAS.db",
             "UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 2.5, TARTI_QTEDISP = TARTI_QTEDISP - 2.5 "
             "WHERE TARTI_CODART = 'TOLE-ALU2'");
}

struct FaffSuppr : ::testing::TestWithParam<db::Engine> {
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

} // namespace

TEST_P(FaffSuppr, TheChecksRefuseInTheirOrder)
{
    struct Cas {
        const char *nom;
        const char *base;
        QString sql;
        QString message;
    };
    const QString impossible = "\r\nSuppression de cette affaire impossible.";
    const QString temps = "Des temps ont été saisis pour cette affaire." + impossible;
    const QString stock = "Cette affaire a modifié la position des stocks." + impossible;
    const QList<Cas> cas = {
        {"down payment only", "VOLSKAR.db",
         "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_MtHT, TFAC_NumAff, TFAC_Acompte) "
         "VALUES ('PF-24090', 'TRANS02', 100, 'A0104', 1)",
         "Affaire déjà préfacturée,  suppression impossible"},
        {"recorded hours, the number within blanks", "OSKEVARD.db",
         "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
         "VALUES ('2027-01-05', 'SOUD', ' A0104 ', 'AT1', 1.5)",
         temps},
        {"recorded hours, the number in small letters and blanks after it", "OSKEVARD.db",
         "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
         "VALUES ('2027-01-05', 'SOUD', 'a0104  ', 'AT1', 1.5)",
         temps},
        {"the hours and the stock: the hours are told", "OSKEVARD.db",
         "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
         "VALUES ('2027-01-05', 'SOUD', 'A0104', 'AT1', 1.5)",
         temps},
        {"a unit's exit not returned", "LURIMBAS.db",
         "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1) VALUES ('TOLE-ALU2', 3, 'A0104-01')",
         stock},
        {"a supplier order", "DRAQUINE.db",
         "INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff) VALUES ('A0104-01', 'A', 'A0104')",
         "Des commandes aux fournisseurs ont été passées pour cette affaire." + impossible},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Suppression f(GetParam(), [&](Family &fam) {
            aSupprimer(fam);
            // Exits all returned pass; another job's stock and hours count for nothing.
            fam.exec("LURIMBAS.db", "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1) VALUES "
                                    "('TOLE-ALU2', 2, 'A0104'), ('TOLE-ALU2', -2, 'A0104'), "
                                    "('TOLE-ALU2', 1, 'A0105'), ('TOLE-ALU2', 1, 'A010')");
            fam.exec("OSKEVARD.db",
                     "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                     "VALUES ('2027-01-05', 'SOUD', 'A0104-01', 'AT1', 2), "
                     "('2027-01-05', 'SOUD', 'A01045', 'AT1', 2)");
            if (QString(c.nom).startsWith("the hours and the stock"))
                fam.exec("LURIMBAS.db", "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1) VALUES "
                                        "('TOLE-ALU2', 1, 'A0104')");
            fam.exec(c.base, c.sql);
        });
        f.fiche("A0104");
        f.w->Cmd_Delete_Click();
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104'"), 1);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'"), 1);
    }
    // An invoiced job is refused on what the record shows.
    Suppression f(GetParam());
    f.fiche("A0108");
    ASSERT_FALSE(f.w->CTX_NumFact->text().trimmed().isEmpty());
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Affaire déjà facturée,  suppression impossible"});
}

// The stock check reads the imputations that begin with the number, whatever its last
// character: a number ending in a letter finds its unit's exits too.
TEST_P(FaffSuppr, AJobNumberEndingInALetterFindsItsUnitsStock)
{
    Suppression f(GetParam(), [](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_Numaff = 'A010Z' WHERE TAFF_Numaff = 'A0104'");
        fam.exec("LURIMBAS.db", "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1) VALUES "
                                "('TOLE-ALU2', 3, 'A010Z-02')");
    });
    f.fiche("A010Z");
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Cette affaire a modifié la position des stocks.\r\n"
                                        "Suppression de cette affaire impossible."});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A010Z'"), 1);
}

TEST_P(FaffSuppr, ADeletionRemovesWhatWasPlannedAndGivesTheReservationBack)
{
    Suppression f(GetParam(), aSupprimer);
    FAFF &w = *f.w;
    const double avant = Suppression::reserve();
    f.fiche("A0104");
    // No: nothing changes.
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_Delete_Click();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104'"), 1);
    f.messages();

    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Confirmer la suppression"});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0104'"), 0);
    EXPECT_EQ(Suppression::heures("A0104"), 0);
    EXPECT_EQ(Suppression::heures("A0104-1"), 1);
    EXPECT_EQ(ctx().Db_Achats->scalar("SELECT COUNT(*) FROM TDEM WHERE TDEM_Emploi = 'A0104'").toInt(), 0);
    EXPECT_DOUBLE_EQ(Suppression::reserve(), avant - 2.5);
    // The window shows another job.
    EXPECT_NE(w.CTX_AFF_Numaff->text(), "A0104");
    EXPECT_FALSE(w.CTX_AFF_Numaff->text().isEmpty());
}

// A job of three units gives back, per line, its quantity times the line's multiplier, rounded
// to the stock's decimals, from the article and from the job's reservation row.
TEST_P(FaffSuppr, AJobOfThreeUnitsGivesBackTheQuantityTimesTheMultiplier)
{
    Suppression f(GetParam(), [](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TAFF SET TAFF_QTE = 3 WHERE TAFF_Numaff = 'A0104'");
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Qte, TNOM_Destocke, TNOM_MultR) "
                 "VALUES ('A0104', 'TOLE-ALU2', 1.23456, 'R', 2)");
        fam.exec(
            "LURIMBAS.db",
            "UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 2.469, TARTI_QTEDISP = TARTI_QTEDISP - 2.469 "
            "WHERE TARTI_CODART = 'TOLE-ALU2'");
        fam.exec("LURIMBAS.db",
                 "INSERT INTO TMVTS_RESERVE (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1, "
                 "TMVTS_IMP2, TMVTS_Nature) VALUES ('TOLE-ALU2', 'T', 5, 'A0104', '', 'R')");
    });
    ASSERT_EQ(ctx().Stock_NBRDEC, 3);
    const double avant = Suppression::reserve();
    f.fiche("A0104");
    ASSERT_EQ(f.w->CTX_TAFF_QTE->text(), "3");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Confirmer la suppression"});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'"), 0);
    EXPECT_NEAR(Suppression::reserve(), avant - 2.469, 1e-9);
    EXPECT_NEAR(ctx()
                    .Db_Stock
                    ->scalar("SELECT SUM(TMVTS_QTE) FROM TMVTS_RESERVE WHERE TMVTS_IMP1 = 'A0104' AND "
                             "TMVTS_CODART = 'TOLE-ALU2'")
                    .toDouble(),
                5 - 2.469, 1e-9);
}

TEST_P(FaffSuppr, AFailureAtTheLastDeletionLeavesEveryDatabaseAsItWas)
{
    Suppression f(GetParam(), aSupprimer);
    db::Database &appli = *ctx().Db_Appli;
    if (GetParam() == db::Engine::SQLite) {
        appli.execute("CREATE TRIGGER panne_gam BEFORE DELETE ON TAFFGAM BEGIN "
                      "SELECT RAISE(ABORT, 'panne simulée'); END");
    } else {
        appli.execute("CREATE FUNCTION panne_gam() RETURNS trigger AS "
                      "'BEGIN RAISE EXCEPTION ''panne simulée''; END' LANGUAGE plpgsql");
        appli.execute("CREATE TRIGGER panne_gam BEFORE DELETE ON TAFFGAM FOR EACH ROW EXECUTE FUNCTION "
                      "panne_gam()");
    }
    const double avant = Suppression::reserve();
    f.fiche("A0104");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages().size(), 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104'"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'"), 1);
    EXPECT_EQ(Suppression::heures("A0104"), 1);
    EXPECT_EQ(ctx().Db_Achats->scalar("SELECT COUNT(*) FROM TDEM WHERE TDEM_Emploi = 'A0104'").toInt(), 1);
    EXPECT_DOUBLE_EQ(Suppression::reserve(), avant);
}

TEST_P(FaffSuppr, GuardsAndAReadOnlyProfile)
{
    {
        Suppression f(GetParam(), aSupprimer);
        f.w.reset();
        f.band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
        f.ouvrir();
        f.fiche("A0104");
        forms::testing::queueAnswer(QMessageBox::Yes);
        f.w->Cmd_Delete_Click();
        EXPECT_EQ(f.messages(), QStringList{"Accès en lecture seule : modification refusée."});
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0104'"), 1);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'"), 1);
    }
    {
        Suppression f(GetParam());
        f.w->Cmd_ADD_Click();
        f.w->Cmd_Delete_Click();
        EXPECT_TRUE(f.messages().isEmpty());
        EXPECT_TRUE(f.w->Mode_Ajout);
    }
    {
        // Deleting the only job starts a new one.
        Suppression f(GetParam(), [](Family &fam) {
            fam.exec("VOLSKAR.db", "DELETE FROM TAFF WHERE TAFF_Numaff <> 'A0104'");
        });
        f.w->Cmd_Annul_Click();
        f.fiche("A0104");
        forms::testing::queueAnswer(QMessageBox::Yes);
        f.w->Cmd_Delete_Click();
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), 0);
        EXPECT_TRUE(f.w->Mode_Ajout);
    }
}

TEST_P(FaffSuppr, TheDemoJobsOneDeletedOneRefusedForItsHours)
{
    Suppression f(GetParam());
    // A0110's planning has a gap: a working day without hours between two with hours.
    EXPECT_EQ(ctx()
                  .Db_Planning
                  ->scalar("SELECT COUNT(*) FROM TCAL WHERE TCAL_DATE > (SELECT MIN(THEU_DATE) FROM THEU "
                           "WHERE THEU_NumAff = 'A0110') AND TCAL_DATE < (SELECT MAX(THEU_DATE) FROM THEU "
                           "WHERE THEU_NumAff = 'A0110') AND TCAL_DATE NOT IN (SELECT THEU_DATE FROM THEU "
                           "WHERE THEU_NumAff = 'A0110')")
                  .toInt(),
              1);

    f.fiche("A0111");
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Des temps ont été saisis pour cette affaire.\r\n"
                                        "Suppression de cette affaire impossible."});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0111'"), 1);
    EXPECT_EQ(Suppression::heures("A0111"), 3);

    const double avant = Suppression::reserve();
    ASSERT_EQ(Suppression::heures("A0110"), 3);
    f.fiche("A0110");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.w->Cmd_Delete_Click();
    EXPECT_EQ(f.messages(), QStringList{"Confirmer la suppression"});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = 'A0110'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0110'"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0110'"), 0);
    EXPECT_EQ(Suppression::heures("A0110"), 0);
    EXPECT_EQ(ctx().Db_Achats->scalar("SELECT COUNT(*) FROM TDEM WHERE TDEM_Emploi = 'A0110'").toInt(), 0);
    EXPECT_DOUBLE_EQ(Suppression::reserve(), avant - 4);
    EXPECT_DOUBLE_EQ(
        ctx()
            .Db_Stock->scalar("SELECT SUM(TMVTS_QTE) FROM TMVTS_RESERVE WHERE TMVTS_IMP1 = 'A0110'")
            .toDouble(),
        0.0);

    // The calendar is the one the extension lays out on an empty calendar, day for day.
    db::Database &planning = *ctx().Db_Planning;
    const auto calendrier = [&] {
        QStringList jours;
        auto rs =
            planning.openRecordset("SELECT TCAL_DATE, TCAL_LIB, TCAL_TxACTIV FROM TCAL ORDER BY TCAL_DATE",
                                   {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            jours.append(rs->value(0).toString() + rs->value(1).toString() + rs->value(2).toString());
        return jours;
    };
    const QStringList demo = calendrier();
    EXPECT_GT(demo.size(), 1500);
    planning.execute("DELETE FROM TCAL");
    EXPECT_EQ(reference::prolongerCalendrier(planning, std::nullopt, QDate::currentDate()), demo.size());
    EXPECT_EQ(calendrier(), demo);
}

INSTANTIATE_TEST_SUITE_P(Engines, FaffSuppr, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });
