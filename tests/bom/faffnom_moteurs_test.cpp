// The stock operations of the bill of materials on both engines: a line's stock, its purchase
// request and its TNOM row land together or not at all, and the projected stock read inside
// such a transaction counts what it wrote.
#include "bomfixture.h"
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "reference/articles.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace bom;
using core::ctx;

namespace {

const QString Job = "A0101";

class StockMoteurs : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        core::Context &c = ctx();
        c.Profil_Courant = "*";
        c.Appel_Site = "ATL";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        fam->run(1, "DELETE FROM TMVTS");
        fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART = 'ART-A'");
        fam->run(1,
                 "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
                 "TARTI_PMP, "
                 "TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_UNST_LIB, TARTI_FOURN, "
                 "TARTI_DL, "
                 "TARTI_Desactive, TARTI_DestockManu) VALUES ('ART-A', 'Article A', 'A', 1, 0, 5, 0, ?, 0, "
                 "?, 'U', "
                 "'ALUMAX', 7, ?, ?)",
                 {true, false, false, false});
        fam->run(5, "DELETE FROM TDEM");
        fam->run(2, "DELETE FROM TNOM WHERE TNOM_NumAff = ?", {Job});
        fam->run(
            2,
            "INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, TNOM_CodArt, TNOM_LibArt, "
            "TNOM_Qte, TNOM_MultR, TNOM_MultS, TNOM_TauxTVA) VALUES (?, 1, 0, 'S', 'ART-A', 'Article A', 4, "
            "0, 0, "
            "20)",
            {Job});
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        job.reset();
        band.reset();
        fam.reset();
        forms::testing::reset();
    }
    FAFFNOM &open()
    {
        job = std::make_unique<JobWindow>(Job, "1");
        w = new FAFFNOM;
        w->Form_Load(job.get());
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }
    // What the three bases hold for the line, read on connections of their own.
    QStringList etat() const
    {
        return fam->etat(1, {"TARTI", "TMVTS"}) + fam->etat(5, {"TDEM"}) + fam->etat(2, {"TNOM"}) + reserve();
    }
    QStringList reserve() const
    {
        auto d = fam->autreConnexion(1);
        QStringList out;
        if (d->scalar(GetParam() == db::Engine::PostgreSQL
                          ? "SELECT COUNT(*) FROM information_schema.tables WHERE lower(table_name) = "
                            "'tmvts_reserve' AND table_schema = current_schema()"
                          : "SELECT COUNT(*) FROM sqlite_master WHERE lower(name) = 'tmvts_reserve'")
                .toInt() == 0)
            return out;
        auto rs = d->openRecordset(
            "SELECT TMVTS_CODART, TMVTS_IMP1, TMVTS_QTE FROM TMVTS_RESERVE WHERE TMVTS_CODART = 'ART-A'");
        for (; !rs->eof(); rs->moveNext())
            out.append(rs->text("TMVTS_CODART") + "|" + rs->text("TMVTS_IMP1") + "|" +
                       QString::number(rs->toDouble("TMVTS_QTE")));
        return out;
    }
    QString ligne() const
    {
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT TNOM_Destocke FROM TNOM WHERE TNOM_NumAff = ?", {Job});
        return rs->eof() ? QString("gone") : rs->text("TNOM_Destocke").trimmed();
    }
    double demande() const
    {
        auto d = fam->autreConnexion(5);
        return d->scalar("SELECT SUM(TDEM_Qte) FROM TDEM WHERE TDEM_Emploi = ?", {Job}).toDouble();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<JobWindow> job;
    FAFFNOM *w = nullptr;
};

} // namespace

// The whole road of a line, each step committed with its request and its state.
TEST_P(StockMoteurs, ReserveIssueReturnAndDeleteCommitTogether)
{
    FAFFNOM &f = open();
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    EXPECT_EQ(ligne(), "R");
    EXPECT_EQ(demande(), 3); // 1 available, 4 reserved
    EXPECT_EQ(reserve(), QStringList{"ART-A|A0101|4"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    EXPECT_EQ(ligne(), "S");
    EXPECT_EQ(reserve(), QStringList{});
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.Cmd_Stock(1)->click();
    EXPECT_EQ(ligne(), "");
    f.DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    f.DBG_NOM->setRowSelected(1, true);
    forms::testing::queueAnswer(QMessageBox::Yes);
    int k = forms::KeyDelete;
    f.DBG_NOM_KeyDown(&k, {});
    EXPECT_EQ(ligne(), "gone");
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
}

// A failure between the stock write and the TNOM write leaves the stock, the request and the
// line as they were.
TEST_P(StockMoteurs, AFailureWritingTheLineUndoesItsStock)
{
    FAFFNOM &f = open();
    const QStringList avant = etat();
    fam->refuserEcriture(2, "TNOM", "UPDATE");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    EXPECT_EQ(etat(), avant);
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    EXPECT_EQ(etat(), avant);
    const QStringList shown = forms::testing::shownMessages();
    EXPECT_EQ(shown.count("ATTENTION : Les réservations de stock n'ont pas été enregistrées en totalité."), 1)
        << shown.join("\n").toStdString();
    EXPECT_EQ(shown.count("ATTENTION : Les mouvements de stock n'ont pas été enregistrés en totalité."), 1);
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
}

// Over a job of more lines than the first screen the total weight is read from the event loop
// after the first lines are shown: exact once the events ran, exact at once for a save made
// before them, and a window closed or destroyed before them is left alone.
TEST_P(StockMoteurs, TheWeightOfALargeJobFollowsTheFirstScreen)
{
    fam->run(1, "UPDATE TARTI SET TARTI_POIDS = 0.25 WHERE TARTI_CODART = 'ART-A'");
    for (int i = 0; i < 150; ++i)
        fam->run(2,
                 "INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, TNOM_CodArt, "
                 "TNOM_LibArt, TNOM_Qte, TNOM_TauxTVA) VALUES (?, ?, 1, ?, 'ART-A', 'Article A', ?, 20)",
                 {Job, i + 2, i % 3 ? "S" : "A", 1 + i % 4});
    double total = 4 * 0.25; // the fixture's line
    for (int i = 0; i < 150; ++i)
        if (i % 3)
            total += (1 + i % 4) * 0.25;
    enum class Ensuite { Evenements, Enregistrement, Fermeture, Destruction };
    for (Ensuite ensuite : {Ensuite::Evenements, Ensuite::Enregistrement, Ensuite::Fermeture, Ensuite::Destruction}) {
        SCOPED_TRACE(int(ensuite));
        job = std::make_unique<JobWindow>(Job, "1");
        w = new FAFFNOM;
        w->Form_Load(job.get());
        w->Form_Activate();
        ASSERT_EQ(w->DBG_NOM->maxRows(), 152);
        EXPECT_FALSE(w->DBG_NOM->rowRead(100));
        EXPECT_TRUE(w->poidsEnAttente());
        EXPECT_EQ(w->CTX_TOTPOIDS->text(), "");
        // The first screen's stock lines show their article.
        EXPECT_EQ(w->DBG_NOM->cellValue(1, COL_POIDS).toDouble(), 1.0);
        switch (ensuite) {
        case Ensuite::Evenements:
            QApplication::processEvents();
            break;
        case Ensuite::Enregistrement:
            w->Cmd_Update_Click();
            break;
        case Ensuite::Fermeture:
            w->close();
            QApplication::processEvents();
            EXPECT_FALSE(w->poidsEnAttente());
            EXPECT_EQ(w->CTX_TOTPOIDS->text(), "");
            break;
        case Ensuite::Destruction:
            delete w;
            w = nullptr;
            QApplication::processEvents();
            break;
        }
        if (ensuite == Ensuite::Evenements || ensuite == Ensuite::Enregistrement) {
            EXPECT_FALSE(w->poidsEnAttente());
            EXPECT_EQ(w->CTX_TOTPOIDS->text(), textePoids(total));
            EXPECT_FALSE(w->DBG_NOM->rowRead(100)); // the weight read no line
        }
        delete w;
        w = nullptr;
        QApplication::processEvents();
    }
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{});
}

// Two lines of one article written in one transaction of the stock database, the purchasing
// database attached to it: the projected stock of the second line counts the request the first
// wrote, so that the request ends at what both lines lack.
TEST_P(StockMoteurs, TheSecondLineOfAnArticleCountsTheRequestOfTheFirst)
{
    ASSERT_TRUE(stock::ouvre_stock());
    core::Context &c = ctx();
    db::Database &stock = *c.Db_Stock;
    db::Attachments attaches(stock);
    const QString achats = attaches.attach(*c.Db_Achats, "nomach");
    DemandesAchat d;
    {
        db::Transaction t(stock);
        // 1 available: the first line takes 4, the second 2 more.
        for (double dispo : {-3.0, -5.0}) {
            stock.execute("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = 'ART-A'", {dispo});
            d.Demande_achat("ART-A", {Job, "", "ATL"}, stock, achats);
        }
        EXPECT_EQ(reference::Calcul_Stock_Prev("ART-A", stock, achats), 0);
        t.commit();
    }
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{});
    EXPECT_EQ(demande(), 5);
}

INSTANTIER_MOTEURS(StockMoteurs);
