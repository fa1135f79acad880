// The deletion of a standard job from its window, and the standard jobs' tables reaching a
// database made before them, on both engines.
#include "ventes.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdsuppr.h"
#include "standard_jobs/reservation.h"

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using core::ctx;
using standard_jobs::FAFFSTD;

namespace {

struct Ligne {
    const char *codart;
    double qte, qteRes;
    const char *numBL;
};

// The window on a demo family of the engine, the profile with every right.
class Suppression : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases count the jobs and lines they make: of the demo's jobs only the first, which
        // has no lines, stays in the copy.
        fam->run(2, "DELETE FROM TAFS_DETAIL");
        fam->run(2, "DELETE FROM TAFS WHERE TAFS_NUMAFF <> '5001'");
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        fam.reset();
    }
    // A job of the customer CARRO01 with its lines, in the order given.
    void affaire(const QString &numero, const QDate &creation, const QList<Ligne> &lignes)
    {
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES (?, ?, ?, ?)",
                 {numero, "CARRO01", QString("Affaire " + numero), creation});
        for (const Ligne &l : lignes)
            fam->run(2,
                     "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                     "TAFS_DETAIL_QTERES, TAFS_DETAIL_NUMBL) VALUES (?, ?, ?, ?, ?)",
                     {numero, l.codart, l.qte, l.qteRes, l.numBL});
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
    }
    // A note of the job holding one free line: four screws that are on none of its lines.
    void noteLibre(const QString &numAff, const QString &numBL)
    {
        fam->run(2,
                 "INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff, TBLI_Site) VALUES (?, ?, ?, 'ATL')",
                 {numBL, QDate(2025, 5, 3), numAff});
        fam->run(2,
                 "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                 "TBLI_DETAIL_Qte) VALUES (?, 0, 'VIS-M8', 4)",
                 {numBL});
    }
    QStringList etat()
    {
        return fam->etat(2, {"TAFS", "TAFS_DETAIL", "TBLI", "TBLI_DETAIL"}) + fam->etat(1, {"TARTI"}) +
               fam->etat(5, {"TDEM"});
    }
    double reserve(const QString &codart)
    {
        return ctx().Db_Stock->scalar("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {codart}).toDouble();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
};

const QString kLivree = "Des bons de livraison ont été enregistrés pour cette affaire.\r\nSuppression impossible.";

} // namespace

// A delivery-note number on any line refuses the deletion, a line after an empty row included,
// and so does a note of the job whose lines are all free (no job line names it).
TEST_P(Suppression, ADeliveredLineAnywhereRefusesIt)
{
    struct Case {
        const char *name;
        QList<Ligne> lignes;
        bool noteLibre;
    };
    const Case cases[] = {
        {"on the second line", {{"VIS-M8", 10, 10, ""}, {"TOLE-ALU2", 5, 0, "B0001"}}, false},
        {"after an empty row", {{"VIS-M8", 10, 10, ""}, {"", 0, 0, ""}, {"TOLE-ALU2", 5, 0, "B0002"}}, false},
        {"several notes", {{"TOLE-ALU2", 5, 0, "*"}}, false},
        {"a note of free lines", {{"TOLE-ALU2", 5, 0, ""}}, true},
        {"a note of free lines, a job without lines", {}, true},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        fam->run(2, "DELETE FROM TAFS_DETAIL");
        fam->run(2, "DELETE FROM TAFS WHERE TAFS_NUMAFF = 'S0001'");
        fam->run(2, "DELETE FROM TBLI WHERE TBLI_NumAff = 'S0001'");
        affaire("S0001", QDate(2025, 5, 2), tc.lignes);
        if (tc.noteLibre)
            noteLibre("S0001", "B0009");
        open();
        fiche("S0001");
        const QStringList avant = etat();
        messages();
        w->Cmd_Delete->click();
        EXPECT_EQ(messages(), QStringList{kLivree});
        EXPECT_EQ(etat(), avant);
        EXPECT_EQ(w->CTX_AFF_Numaff->text(), "S0001");
        w.reset();
    }
}

// The reserved lines are released (the job's purchase request of a bought article goes with
// what it covered), then the lines and the job go; the list shows the job before it.
TEST_P(Suppression, TheReservationsGoBackToStock)
{
    db::Database &stock = *ctx().Db_Stock;
    // The job reserved 10 screws, 4 sheets and 6 bought boxes, 2 of which the stock lacked: its
    // request covers those.
    stock.execute("UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 10, TARTI_QTEDISP = TARTI_QTEDISP - 10 "
                  "WHERE TARTI_CODART = 'VIS-M8'");
    stock.execute("UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 4, TARTI_QTEDISP = TARTI_QTEDISP - 4 "
                  "WHERE TARTI_CODART = 'TOLE-ALU2'");
    stock.execute("UPDATE TARTI SET TARTI_TYPE = 'A', TARTI_QTERES = 6, TARTI_QTEDISP = -2 "
                  "WHERE TARTI_CODART = 'CAIS-ALU'");
    fam->run(5,
             "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_NumAff, TDEM_ORI, TDEM_Emploi, TDEM_DatDem) VALUES "
             "('CAIS-ALU', 2, 'S0002', 'C', 'S0002', ?)",
             {QDate(2025, 5, 3)});
    affaire("S0001", QDate(2025, 5, 1), {{"JOINT-EPDM", 3, 0, ""}});
    affaire("S0002", QDate(2025, 5, 2),
            {{"VIS-M8", 10, 10, ""}, {"", 0, 0, ""}, {"TOLE-ALU2", 4, 4, ""}, {"CAIS-ALU", 6, 6, ""}});
    affaire("S0003", QDate(2025, 5, 3), {});
    const double vis = reserve("VIS-M8"), tole = reserve("TOLE-ALU2");
    const int autres =
        ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF <> 'S0002'").toInt();
    open();
    fiche("S0002");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete->click();
    EXPECT_EQ(messages(), QStringList{"Confirmer la suppression ?"});
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS WHERE TAFS_NUMAFF = 'S0002'").toInt(), 0);
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = 'S0002'").toInt(),
              0);
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS_DETAIL").toInt(), autres);
    EXPECT_DOUBLE_EQ(reserve("VIS-M8"), vis - 10);
    EXPECT_DOUBLE_EQ(reserve("TOLE-ALU2"), tole - 4);
    EXPECT_DOUBLE_EQ(reserve("CAIS-ALU"), 0);
    EXPECT_EQ(ctx().Db_Achats->scalar("SELECT COUNT(*) FROM TDEM WHERE TDEM_Emploi = 'S0002'").toInt(), 0);
    // The list, newest first (S0003, S0002, S0001), is on the job before the one deleted.
    EXPECT_EQ(w->DBG_Liste->maxRows(), ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS").toInt());
    EXPECT_EQ(w->CTX_AFF_Numaff->text(), "S0003");
    EXPECT_FALSE(w->enAjout());
}

// A note saved by another workstation after the window's check: the deletion, which checks again
// under its transaction, refuses the job with the same text and changes nothing; once that note
// is gone the job goes.
TEST_P(Suppression, ANoteSavedMeanwhileKeepsTheJob)
{
    ctx().Db_Stock->execute(
        "UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 10, TARTI_QTEDISP = TARTI_QTEDISP - 10 "
        "WHERE TARTI_CODART = 'VIS-M8'");
    affaire("S0001", QDate(2025, 5, 1), {{"VIS-M8", 10, 10, ""}});
    noteLibre("S0001", "B0009");
    const QStringList avant = etat();
    standard_jobs::EtatReservation reservations;
    try {
        standard_jobs::supprimerAffaireStandard(reservations, "S0001");
        ADD_FAILURE() << "the job was deleted";
    } catch (const core::AppError &e) {
        EXPECT_EQ(e.description(), kLivree);
    }
    EXPECT_EQ(etat(), avant);
    fam->run(2, "DELETE FROM TBLI WHERE TBLI_NumBL = 'B0009'");
    standard_jobs::supprimerAffaireStandard(reservations, "S0001");
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS WHERE TAFS_NUMAFF = 'S0001'").toInt(), 0);
}

// Answered No, nothing changes.
TEST_P(Suppression, NoKeepsTheJob)
{
    affaire("S0001", QDate(2025, 5, 1), {{"VIS-M8", 10, 10, ""}});
    open();
    fiche("S0001");
    const QStringList avant = etat();
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_Delete->click();
    EXPECT_EQ(etat(), avant);
}

// The only job: deleted, and a creation starts.
TEST_P(Suppression, TheOnlyJobDeletedStartsACreation)
{
    fam->run(2, "DELETE FROM TAFS");
    fam->run(2, "DELETE FROM TAFS_DETAIL");
    affaire("S0001", QDate(2025, 5, 1), {{"VIS-M8", 1, 0, ""}});
    open();
    fiche("S0001");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete->click();
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS").toInt(), 0);
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TAFS_DETAIL").toInt(), 0);
    EXPECT_TRUE(w->enAjout());
    EXPECT_TRUE(w->En_Creation);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
}

// A failure after the releases leaves the job, its lines, the stock and the requests as they
// were, and says so.
TEST_P(Suppression, AFailureLeavesEverythingAsItWas)
{
    ctx().Db_Stock->execute("UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 10, TARTI_QTEDISP = TARTI_QTEDISP - 10 "
                            "WHERE TARTI_CODART IN ('VIS-M8', 'TOLE-ALU2')");
    fam->run(5,
             "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_NumAff, TDEM_ORI, TDEM_Emploi) VALUES "
             "('TOLE-ALU2', 3, 'S0001', 'C', 'S0001')");
    affaire("S0001", QDate(2025, 5, 1), {{"VIS-M8", 10, 10, ""}, {"TOLE-ALU2", 10, 10, ""}});
    fam->refuserEcriture(2, "TAFS", "DELETE");
    open();
    fiche("S0001");
    const QStringList avant = etat();
    messages();
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete->click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1).startsWith("Proc. FAFFSTD/cmd_delete_click : ")) << shown.at(1).toStdString();
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(w->CTX_AFF_Numaff->text(), "S0001");
}

INSTANTIER_MOTEURS(Suppression);

// The standard jobs' tables reach a program database made when TAFS had four columns: its rows
// stay, the lines' table comes with its counter and its indexes.
class Catalogue : public ::testing::TestWithParam<db::Engine>
{
};

TEST_P(Catalogue, TheStandardJobsReachAnOlderDatabase)
{
    testsupport::TempDir tmp;
    QString schemaName;
    std::unique_ptr<db::Database> d;
    if (GetParam() == db::Engine::PostgreSQL) {
        REQUIRE_PG();
        schemaName = testsupport::uniqueSchemaName("afs");
        d = db::Database::create(testsupport::pgFolder(), schemaName);
    } else {
        d = db::Database::create(tmp.path(), "VOLSKAR.db");
    }
    {
        db::TableDef ancienne{"TAFS",
                              {schema::text("TAFS_NUMAFF", 10, true), schema::text("TAFS_CodCli", 12),
                               schema::text("TAFS_LIBOPE", 100), schema::column("TAFS_DatCrea", db::FieldType::Date)},
                              {"TAFS_NUMAFF"},
                              {{"TAFS_CodCli", {"TAFS_CodCli"}, false}}};
        d->tableDefs().createTable(ancienne);
        d->execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('5001', 'CARRO01')");
    }
    QStringList manques;
    for (const schema::Addition &a : schema::missingFrom(*d, schema::Base::Appli))
        if (a.table.startsWith("TAFS", Qt::CaseInsensitive))
            manques << a.table.toUpper() + "." + a.name.toUpper();
    EXPECT_TRUE(manques.contains("TAFS.TAFS_DATLIVRSOUH"));
    EXPECT_TRUE(manques.contains("TAFS.TAFS_USER2"));
    EXPECT_TRUE(manques.contains("TAFS_DETAIL.TAFS_DETAIL"));
    schema::createMissingTables(*d, schema::Base::Appli);
    d->tableDefs().refresh();
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TAFS_CodCli FROM TAFS WHERE TAFS_NUMAFF = '5001'").toString(), "CARRO01");
    EXPECT_TRUE(d->scalar("SELECT TAFS_Site FROM TAFS WHERE TAFS_NUMAFF = '5001'").isNull());

    // The database numbers the lines; the variants take their default.
    for (const char *code : {"VIS-M8", "TOLE-ALU2", "VIS-M8"})
        d->execute("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART) VALUES ('5001', ?)", {code});
    QList<int> numeros;
    auto rs = d->openRecordset("SELECT TAFS_DETAIL_NUMLIG, TAFS_DETAIL_VARNOM, TAFS_DETAIL_LANCE FROM TAFS_DETAIL "
                               "ORDER BY TAFS_DETAIL_NUMLIG");
    for (; !rs->eof(); rs->moveNext()) {
        numeros << rs->value(0).toInt();
        EXPECT_EQ(rs->value(1).toString(), "00");
        EXPECT_FALSE(rs->value(2).toBool());
    }
    ASSERT_EQ(numeros.size(), 3);
    EXPECT_LT(numeros.at(0), numeros.at(1));
    EXPECT_LT(numeros.at(1), numeros.at(2));

    // A seek on (job, line, article) by the named index and one on the counter alone find the
    // same line.
    auto table = d->openTable("TAFS_DETAIL");
    table->setIndex("NTX_LIGNE");
    ASSERT_TRUE(table->seek("=", {"5001", numeros.at(2), "VIS-M8"}));
    EXPECT_EQ(table->value("TAFS_DETAIL_NUMLIG").toInt(), numeros.at(2));
    EXPECT_FALSE(table->seek("=", {"5001", numeros.at(2), "TOLE-ALU2"}));
    table->setIndex("PrimaryKey");
    ASSERT_TRUE(table->seek("=", {numeros.at(1)}));
    EXPECT_EQ(table->value("TAFS_DETAIL_CODART").toString(), "TOLE-ALU2");
    table.reset();
    rs.reset();
    d.reset();
    if (!schemaName.isEmpty())
        testsupport::dropSchema(schemaName);
}

INSTANTIER_MOTEURS(Catalogue);
