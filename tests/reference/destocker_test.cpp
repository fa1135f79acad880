// The stock issue of a pre-invoice over the stock and the program's databases, and the removal
// of empty lots.
#include "ventes.h"

#include "core/context.h"
#include "core/services.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "reference/lotsvides.h"
#include "reference/referenceservices.h"
#include "stock/destocker.h"
#include "stock/mvtlots.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

#include <QProcess>

using core::ctx;

namespace {

const QString Question = "Un déstockage des articles non encore déstockés va être effectué.";
const QString Manuel = "Vous devrez effectuer les déstockages manuellement dans LURIMBAS";
const QString Refus = "Le déstockage ne peut être pris en compte";
const QString Anomalie =
    "ATTENTION : Une anomalie a pu se produire au niveau du déstockage (Vérifier dans LURIMBAS)";

struct Ligne {
    int numLig;
    const char *typLig;
    const char *codart;
    double qte;
    bool destocke;
};

class Destocker : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::testing::reset();
        // Articles: two in stock, one that may not go below its 1 unit.
        fam->run(1, "DELETE FROM TARTI");
        fam->run(1, "DELETE FROM TMVTS");
        fam->run(1, "DELETE FROM TARTIS");
        const QVariantList articles[] = {
            {"TOLE", 10.0, 40.0, false}, {"VIS", 500.0, 0.1, false}, {"HAYON", 1.0, 3000.0, false}};
        for (const QVariantList &a : articles)
            fam->run(
                1,
                "INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, "
                "TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS) VALUES (?, ?, 0, ?, 0, ?, 0, ?)",
                {a.at(0), a.at(1), a.at(2), a.at(3), false});
        fam->run(2, "DELETE FROM TFAC_DETAIL");
    }
    void TearDown() override
    {
        fam.reset();
        forms::testing::reset();
    }

    void lignes(const QList<Ligne> &ls, const QString &numFact = "PF-J0001")
    {
        for (const Ligne &l : ls)
            fam->run(2,
                     "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                     "TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, TFAC_DETAIL_Destocke) VALUES (?, ?, ?, ?, ?, ?)",
                     {numFact, l.numLig, l.typLig, l.codart, l.qte, l.destocke});
    }
    QStringList stock() const { return fam->etat(1, {"TARTI", "TMVTS"}); }
    QStringList appli() const { return fam->etat(2, {"TFAC_DETAIL"}); }
    QStringList marques() const
    {
        QStringList m;
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Destocke "
                                   "FROM TFAC_DETAIL ORDER BY TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig");
        for (; !rs->eof(); rs->moveNext())
            m.append(QString("%1/%2:%3")
                         .arg(rs->text("TFAC_DETAIL_NumFact"))
                         .arg(rs->toInt("TFAC_DETAIL_NumLig"))
                         .arg(rs->toBool("TFAC_DETAIL_Destocke") ? "T" : "F"));
        return m;
    }
    double disponible(const QString &codart) const
    {
        auto d = fam->autreConnexion(1);
        return d->scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?", {codart}).toDouble();
    }

    std::unique_ptr<VentesFamily> fam;
};

const QList<Ligne> TroisLignes = {
    {1, "M", "TOLE", 4, true}, {2, "M", "HAYON", 2, true}, {3, "M", "VIS", 50, true}};

} // namespace

// Nothing to issue: lines already issued, lines of other types, another document's lines.
TEST_P(Destocker, NothingToIssueAsksNothing)
{
    lignes({{1, "M", "TOLE", 4, false}, {2, "T", "MO*TOL", 3, true}, {3, "X", "", 0, true}});
    lignes({{1, "M", "TOLE", 4, true}}, "PF-J0002");
    const QStringList avant = stock() + appli();
    EXPECT_TRUE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join(" | ").toStdString();
    EXPECT_EQ(stock() + appli(), avant);
}

TEST_P(Destocker, CancelLeavesTheLinesToIssueByHand)
{
    lignes(TroisLignes);
    const QStringList avant = stock() + appli();
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_TRUE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_EQ(forms::testing::shownMessages(), (QStringList{Question, Manuel}));
    EXPECT_EQ(stock() + appli(), avant);
}

// Every line issued: one movement per line with the job and the customer as imputations and
// today's date, a negative quantity taken back, and every mark cleared in the same commit.
TEST_P(Destocker, EveryLineIssuedAndMarked)
{
    lignes({{1, "M", "TOLE", 4, true},
            {2, "M", "VIS", -20, true},
            {3, "T", "MO*TOL", 3, true},
            {4, "M", "HAYON", 1, true}});
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(reference::destocker("J0001", "CARRO01", "ATL"));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{Question});
    EXPECT_EQ(marques(), (QStringList{"PF-J0001/1:F", "PF-J0001/2:F", "PF-J0001/3:T", "PF-J0001/4:F"}));
    EXPECT_EQ(disponible("TOLE"), 6);
    EXPECT_EQ(disponible("VIS"), 520);
    EXPECT_EQ(disponible("HAYON"), 0);
    auto d = fam->autreConnexion(1);
    auto mvt = d->openRecordset("SELECT TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE, "
                                "TMVTS_site1, TMVTS_CODMVT FROM TMVTS ORDER BY TMVTS_CODART");
    QStringList vus;
    for (; !mvt->eof(); mvt->moveNext()) {
        EXPECT_EQ(mvt->text("TMVTS_IMP1"), "J0001");
        EXPECT_EQ(mvt->text("TMVTS_IMP2"), "CARRO01");
        EXPECT_EQ(mvt->toDate("TMVTS_DATE"), QDate::currentDate());
        EXPECT_EQ(mvt->text("TMVTS_site1"), "ATL");
        EXPECT_EQ(mvt->text("TMVTS_CODMVT"), "S");
        vus.append(mvt->text("TMVTS_CODART") + "=" + QString::number(mvt->toDouble("TMVTS_QTE")));
    }
    EXPECT_EQ(vus, (QStringList{"HAYON=1", "TOLE=4", "VIS=-20"}));
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);

    // Issued lines are not offered again.
    forms::testing::reset();
    EXPECT_TRUE(reference::destocker("J0001", "CARRO01", "ATL"));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

// The refused lines, the messages and what is left: one refusal undoes the lines issued around
// it; when every line is refused there is nothing to undo.
TEST_P(Destocker, ARefusedLineUndoesTheWholeIssue)
{
    const QString insuffisant = "Quantité insuffisante pour l'article HAYON";
    const QString negatif = "Stock physique negatif non autorisé pour l'article HAYON";
    const struct {
        const char *nom;
        QList<Ligne> lignes;
        QStringList messages;
    } cas[] = {
        {"second of three refused", TroisLignes, {Question, insuffisant, negatif, Refus}},
        {"every line refused",
         {{1, "M", "HAYON", 2, true}, {2, "M", "INCONNU", 1, true}},
         {Question, insuffisant, negatif, Refus}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(2, "DELETE FROM TFAC_DETAIL");
        lignes(c.lignes);
        const QStringList avant = stock() + appli();
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Ok);
        EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
        EXPECT_EQ(forms::testing::shownMessages(), c.messages);
        EXPECT_EQ(stock() + appli(), avant);
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    }
}

// A commit the engine refuses, or an error inside the loop: everything is undone, the
// transaction is closed, the result is False after the message.
TEST_P(Destocker, AFailureWhileIssuingOrCommittingUndoesEverything)
{
    lignes(TroisLignes.mid(0, 1) + TroisLignes.mid(2));
    const QStringList avant = stock() + appli();

    fam->refuserAuCommit();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_EQ(forms::testing::shownMessages(), (QStringList{Question, Anomalie}));
    EXPECT_EQ(stock() + appli(), avant);
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
}

TEST_P(Destocker, AnErrorInTheLoopUndoesEverything)
{
    lignes(TroisLignes.mid(0, 1) + TroisLignes.mid(2));
    const QStringList avant = stock() + appli();
    fam->refuserEcriture(2, "TFAC_DETAIL", "UPDATE");
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 2) << vus.join(" | ").toStdString();
    EXPECT_EQ(vus.at(0), Question);
    EXPECT_TRUE(vus.at(1).startsWith("Proc. APPLI/destocker : ")) << vus.at(1).toStdString();
    EXPECT_TRUE(vus.at(1).endsWith(")")) << vus.at(1).toStdString();
    EXPECT_EQ(stock() + appli(), avant);
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);

    // The stock database is left as it was found: a later issue works.
    ctx().Db_Appli->execute("DROP TRIGGER vsk_refus_UPDATE" + QString(fam->isPg() ? " ON TFAC_DETAIL" : ""));
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_EQ(disponible("TOLE"), 6);
}

TEST_P(Destocker, WithoutTheStockModuleNothingIsAsked)
{
    lignes(TroisLignes);
    ctx().Rep_Stock.clear();
    ctx().Db_Stock.reset();
    EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Cette fonction ne peut pas fonctionner sans LURIMBAS"});
}

// Two workstations verifying the same pre-invoices at once: every line is issued once, by
// whichever comes first; the other finds nothing left to issue.
TEST_P(Destocker, TwoWorkstationsIssueEachLineOnce)
{
    constexpr int Travaux = 25;
    fam->run(1, "UPDATE TARTI SET TARTI_QTEDISP = 1000");
    for (int i = 1; i <= Travaux; ++i)
        lignes({{1, "M", "TOLE", 1, true}, {2, "M", "VIS", 2, true}},
               QString("PF-J%1").arg(i, 3, 10, QLatin1Char('0')));
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(DESTOCKER_WORKER);
        p->setArguments(
            {fam->dossier(1), fam->fichier(1), fam->dossier(2), fam->fichier(2), QString::number(Travaux)});
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        postes.push_back(std::move(p));
    }
    for (auto &p : postes)
        p->start();
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(disponible("TOLE"), 1000 - Travaux);
    EXPECT_EQ(disponible("VIS"), 1000 - 2 * Travaux);
    EXPECT_EQ(fam->autreConnexion(1)->scalar("SELECT COUNT(*) FROM TMVTS").toInt(), 2 * Travaux);
    EXPECT_FALSE(marques().join(' ').contains(":T"));
}

// An issue over batches: the user's split of each line is asked after the question and before
// the transaction, with no lock held (another workstation writes the article meanwhile); a split
// given up or a line refused at that stage stops the issue with nothing written; a line that
// another workstation issued meanwhile is skipped and its split dropped, not left for a later exit.
TEST_P(Destocker, TheSplitOverBatchesIsAskedBeforeAnyLock)
{
    core::Context &c = ctx();
    fam->run(1, "UPDATE TARTI SET TARTI_GESTLOTS = ?, TARTI_QTEDISP = 14 WHERE TARTI_CODART = 'TOLE'",
             {true});
    fam->run(
        1,
        "INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('TOLE', 1, 6), ('TOLE', 2, 8)");
    ASSERT_TRUE(stock::ouvre_stock());
    const bool gestLots = c.Stock_GestLots;
    c.Stock_GestLots = true;
    c.Rs_TARTIS = c.Db_Stock->openTable("TARTIS");
    // The empty lots stay: what the exit left is seen whole.
    const auto suppression = core::services().DELETE_LOT0;
    core::services().DELETE_LOT0 = nullptr;
    auto lots = [this] {
        QStringList l;
        auto d = fam->autreConnexion(1);
        auto rs = d->openRecordset("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'TOLE' "
                                   "ORDER BY TARTIS_LOT");
        for (; !rs->eof(); rs->moveNext())
            l.append(QString("%1=%2").arg(rs->toInt("TARTIS_LOT")).arg(rs->toDouble("TARTIS_QTE")));
        return l;
    };
    enum class Reponse { Partage, Abandon, DestockeAilleurs };
    const struct {
        const char *nom;
        Reponse reponse;
        bool resultat;
        QStringList messages, lots, marques;
    } cas[] = {
        {"split given up",
         Reponse::Abandon,
         false,
         {Question, Refus},
         {"1=6", "2=8"},
         {"PF-J0001/1:T", "PF-J0001/2:T"}},
        {"line issued meanwhile elsewhere",
         Reponse::DestockeAilleurs,
         true,
         {Question},
         {"1=6", "2=8"},
         {"PF-J0001/1:F", "PF-J0001/2:F"}},
        {"split taken", Reponse::Partage, true, {Question}, {"1=0", "2=4"}, {"PF-J0001/1:F", "PF-J0001/2:F"}},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.nom);
        fam->run(2, "DELETE FROM TFAC_DETAIL");
        lignes({{1, "M", "TOLE", 10, true}, {2, "M", "VIS", 5, true}});
        int demandes = 0;
        stock::etatLots().choixLots = [&] {
            ++demandes;
            EXPECT_EQ(c.Db_Stock->transactionDepth(), 0);
            // Another workstation writes the article's row while the user chooses: not kept waiting.
            fam->autreConnexion(1)->execute("UPDATE TARTI SET TARTI_STKTAMP = 0 WHERE TARTI_CODART = 'TOLE'");
            for (int i = 1; i < 100; ++i)
                c.Lots_Qte[i] = 0;
            if (k.reponse == Reponse::Partage) {
                c.Lots_Qte[1] = 6;
                c.Lots_Qte[2] = 4;
            } else if (k.reponse == Reponse::DestockeAilleurs) {
                c.Lots_Qte[1] = 6;
                c.Lots_Qte[2] = 4;
                fam->autreConnexion(2)->execute(
                    "UPDATE TFAC_DETAIL SET TFAC_DETAIL_Destocke = ? WHERE TFAC_DETAIL_NumLig = 1", {false});
            }
        };
        const double vis = disponible("VIS");
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Ok);
        EXPECT_EQ(reference::destocker("J0001", "CARRO01", ""), k.resultat);
        EXPECT_EQ(demandes, 1);
        EXPECT_EQ(forms::testing::shownMessages(), k.messages);
        EXPECT_EQ(lots(), k.lots);
        EXPECT_EQ(marques(), k.marques);
        EXPECT_EQ(disponible("VIS"), k.resultat ? vis - 5 : vis);
        EXPECT_TRUE(stock::etatLots().preparees.isEmpty());
        EXPECT_EQ(c.Db_Stock->transactionDepth(), 0);
    }
    stock::etatLots().choixLots = nullptr;
    c.Stock_GestLots = gestLots;
    core::services().DELETE_LOT0 = suppression;
}

// A line refused while the splits are asked: nothing of the issue is written, the lines before
// it keep no prepared split.
TEST_P(Destocker, ALineRefusedBeforeTheTransactionWritesNothing)
{
    lignes(TroisLignes);
    const QStringList avant = stock() + appli();
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{Question, "Quantité insuffisante pour l'article HAYON",
                           "Stock physique negatif non autorisé pour l'article HAYON", Refus}));
    EXPECT_EQ(stock() + appli(), avant);
    EXPECT_TRUE(stock::etatLots().preparees.isEmpty());
}

// A stock database and a program's database that one transaction cannot span (here the stock
// on the server, the program's database a file of the family): the issue stops with its
// message after the question, before any split is asked, and writes nothing.
TEST_P(Destocker, DatabasesThatCannotShareATransaction)
{
    if (!fam->isPg())
        GTEST_SKIP() << "two SQLite files can always be attached";
    core::Context &c = ctx();
    c.Db_Appli = db::Database::open(fam->data(), "VOLSKAR.db");
    c.Db_Appli->execute("DELETE FROM TFAC_DETAIL");
    c.Db_Appli->execute(
        "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
        "TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, TFAC_DETAIL_Destocke) VALUES ('PF-J0001', 1, 'M', "
        "'TOLE', 4, ?)",
        {true});
    const QStringList avant = stock();
    int demandes = 0;
    stock::etatLots().choixLots = [&] { ++demandes; };
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_FALSE(reference::destocker("J0001", "CARRO01", ""));
    stock::etatLots().choixLots = nullptr;
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 2) << vus.join(" | ").toStdString();
    EXPECT_EQ(vus.at(0), Question);
    EXPECT_TRUE(vus.at(1).startsWith("Proc. APPLI/destocker : ")) << vus.at(1).toStdString();
    EXPECT_EQ(demandes, 0);
    EXPECT_EQ(stock(), avant);
    EXPECT_TRUE(c.Db_Appli->scalar("SELECT TFAC_DETAIL_Destocke FROM TFAC_DETAIL").toBool());
    EXPECT_EQ(c.Db_Stock->transactionDepth(), 0);
}

INSTANTIER_MOTEURS(Destocker);

namespace {

class DeleteLot0 : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::testing::reset();
    }
    void TearDown() override
    {
        fam.reset();
        forms::testing::reset();
    }
    std::unique_ptr<VentesFamily> fam;
};

} // namespace

// Lot layouts, written "article:lot=quantity" ("~" for an empty quantity), and what stays.
TEST_P(DeleteLot0, TheHighestLotAndLotsAbove32000AreNotExamined)
{
    const struct {
        const char *nom;
        QStringList lots;
        QStringList restent;
    } cas[] = {
        {"lots 1 2 3 at 0 5 0", {"ART:1=0", "ART:2=5", "ART:3=0"}, {"ART:2=5", "ART:3=0"}},
        {"a single lot at 0", {"ART:1=0"}, {"ART:1=0"}},
        {"no lot of the article", {"AAA:1=0", "ZZZ:1=0", "ZZZ:2=0"}, {"AAA:1=0", "ZZZ:1=0", "ZZZ:2=0"}},
        {"no lot at all", {}, {}},
        {"every lot at 0", {"ART:1=0", "ART:2=0", "ART:3=0", "ART:4=0"}, {"ART:4=0"}},
        {"neighbours kept",
         {"AAA:1=0", "ART:1=0", "ART:2=0", "ART:7=1", "BBB:1=0"},
         {"AAA:1=0", "ART:7=1", "BBB:1=0"}},
        {"lots above 32000 kept",
         {"ART:1=0", "ART:5=0", "ART:32001=0", "ART:32700=0"},
         {"ART:5=0", "ART:32001=0", "ART:32700=0"}},
        {"lot 32000 is the highest examined",
         {"ART:1=0", "ART:32000=0", "ART:32001=0"},
         {"ART:32000=0", "ART:32001=0"}},
        {"only lots above 32000", {"ART:32001=0", "ART:32002=0"}, {"ART:32001=0", "ART:32002=0"}},
        {"an empty quantity stays", {"ART:1=~", "ART:2=0", "ART:3=2"}, {"ART:1=~", "ART:3=2"}},
        {"the article's last lot is the table's last row",
         {"AAA:1=0", "ART:1=0", "ART:2=3"},
         {"AAA:1=0", "ART:2=3"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(1, "DELETE FROM TARTIS");
        for (const QString &l : c.lots) {
            const QString art = l.section(':', 0, 0);
            const int lot = l.section(':', 1).section('=', 0, 0).toInt();
            const QString qte = l.section('=', 1);
            fam->run(1, "INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)",
                     {art, lot, qte == "~" ? QVariant() : QVariant(qte.toDouble())});
        }
        ctx().Rs_TARTIS = ctx().Db_Stock->openTable("TARTIS");
        reference::DELETE_LOT0("ART");
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
        QStringList restent;
        auto d = fam->autreConnexion(1);
        auto rs = d->openRecordset(
            "SELECT TARTIS_CODART, TARTIS_LOT, TARTIS_QTE FROM TARTIS ORDER BY TARTIS_CODART, TARTIS_LOT");
        for (; !rs->eof(); rs->moveNext())
            restent.append(
                QString("%1:%2=%3")
                    .arg(rs->text("TARTIS_CODART"))
                    .arg(rs->toInt("TARTIS_LOT"))
                    .arg(rs->isNull("TARTIS_QTE") ? "~" : QString::number(rs->toDouble("TARTIS_QTE"))));
        EXPECT_EQ(restent, c.restent);
    }
}

TEST_P(DeleteLot0, AFailureShowsItsMessageWithTheArticle)
{
    ctx().Rs_TARTIS.reset();
    reference::DELETE_LOT0("ART");
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.at(0).startsWith("Procedure DELETE_LOT0    Err. 91   ")) << vus.at(0).toStdString();
    EXPECT_TRUE(
        vus.at(0).endsWith(QString(QChar(13)) + "Vous devrez contrôler votre stock sur l'article ART"))
        << vus.at(0).toStdString();
}

// Given a list, the failure's message goes into it (for its caller to show once its transaction
// has ended) and nothing is shown meanwhile.
TEST_P(DeleteLot0, AFailureMessageWaitsInTheListGiven)
{
    ctx().Rs_TARTIS.reset();
    QStringList attente;
    reference::DELETE_LOT0("ART", &attente);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    ASSERT_EQ(attente.size(), 1);
    EXPECT_TRUE(attente.at(0).startsWith("Procedure DELETE_LOT0    Err. 91   "))
        << attente.at(0).toStdString();
}

// The stock engine's exit over lots reaches the removal through the service the reference
// services register.
TEST(DeleteLot0Service, TheStockEngineCallsTheRegisteredRemoval)
{
    VentesFamily fam(db::Engine::SQLite);
    fam.run(1, "DELETE FROM TARTIS");
    fam.run(1,
            "INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('ART', 1, 0), ('ART', 2, 0), "
            "('ART', 3, 4)");
    ctx().Rs_TARTIS = ctx().Db_Stock->openTable("TARTIS");
    stock::appelerDELETE_LOT0("ART");
    EXPECT_EQ(fam.autreConnexion(1)->scalar("SELECT COUNT(*) FROM TARTIS").toInt(), 3);
    reference::installReferenceServices();
    stock::appelerDELETE_LOT0("ART");
    EXPECT_EQ(fam.autreConnexion(1)->scalar("SELECT COUNT(*) FROM TARTIS").toInt(), 1);
}

INSTANTIER_MOTEURS(DeleteLot0);
