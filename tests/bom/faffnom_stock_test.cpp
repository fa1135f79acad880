// The stock operations of the bill of materials on the demo family: reservation, lift,
// allocation, withdrawal, restock, per-unit withdrawal and deletion, and the purchase requests.
#include "bomfixture.h"

#include "bom/demandesachat.h"
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "stock/ouvrestock.h"

#include <QPushButton>

using namespace bom;
using core::ctx;

namespace {

const QString Job = "A0101";

class StockBom : public BomTest
{
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        // No sites: an exit is a plain movement.
        stock().execute("DELETE FROM TSITE");
        stock().execute("DELETE FROM TMVTS");
        appli().execute("DELETE FROM TNOM WHERE TNOM_NumAff = ?", {Job});
        achats().execute("DELETE FROM TDEM");
        // A bought article of the usual supplier, a manufactured one and one issued by hand.
        article("ART-A", "A", 10, "ALUMAX");
        article("ART-F", "F", 10, "");
        article("ART-M", "A", 10, "");
        stock().execute("UPDATE TARTI SET TARTI_DestockManu = ? WHERE TARTI_CODART = 'ART-M'", {true});
        ligne(1, "S", "ART-A", 4);
        ligne(2, "S", "ART-F", 2);
        ligne(3, "S", "ART-M", 1);
        ligne(4, "A", "GR-FRIGO", 1);
    }
    db::Database &achats() { return *ctx().Db_Achats; }
    void article(const QString &code, const QString &type, double dispo, const QString &fourn)
    {
        stock().execute("DELETE FROM TARTI WHERE TARTI_CODART = ?", {code});
        stock().execute(
            "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
            "TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_UNST_LIB, "
            "TARTI_FOURN, TARTI_DL, TARTI_Desactive, TARTI_DestockManu) "
            "VALUES (?, ?, ?, ?, 0, 5, 0, ?, 0, ?, 'U', ?, 7, ?, ?)",
            {code, code, type, dispo, true, false, fourn, false, false});
    }
    void ligne(int ordre, const QString &type, const QString &code, double qte)
    {
        appli().execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, TNOM_CodArt, "
                        "TNOM_LibArt, TNOM_Qte, TNOM_MultR, TNOM_MultS, TNOM_TauxTVA) "
                        "VALUES (?, ?, 0, ?, ?, ?, ?, 0, 0, 20)",
                        {Job, ordre, type, code, code, qte});
    }
    // "available/reserved" of an article.
    QString art(const QString &code)
    {
        auto rs =
            stock().openRecordset("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?",
                                  {code}, db::OpenMode::ReadOnly);
        return QString("%1/%2").arg(rs->toDouble("TARTI_QTEDISP")).arg(rs->toDouble("TARTI_QTERES"));
    }
    // The job's reservation row of an article, 0 when none.
    double reservation(const QString &code)
    {
        stock().tableDefs().refresh();
        if (!stock().tableDefs().exists("TMVTS_RESERVE"))
            return 0;
        return stock()
            .scalar("SELECT SUM(TMVTS_QTE) FROM TMVTS_RESERVE WHERE TMVTS_CODART = ? AND TMVTS_IMP1 = ?",
                    {code, Job})
            .toDouble();
    }
    // The job's request of an article, -1 when none.
    double demande(const QString &code)
    {
        const QVariant q = achats().scalar(
            "SELECT TDEM_Qte FROM TDEM WHERE TDEM_Codart = ? AND TDEM_ORI = 'C' AND TDEM_Emploi = ?",
            {code, Job});
        return q.isNull() ? -1 : q.toDouble();
    }
    // The article's exits and returns, "imputation:quantity" in order.
    QStringList mouvements(const QString &code)
    {
        QStringList out;
        auto rs = stock().openRecordset("SELECT TMVTS_IMP1, TMVTS_QTE FROM TMVTS WHERE TMVTS_CODART = ? AND "
                                        "TMVTS_CODMVT = 'S' ORDER BY TMVTS_NUM",
                                        {code}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            out.append(rs->text("TMVTS_IMP1") + ":" + QString::number(rs->toDouble("TMVTS_QTE")));
        return out;
    }
    // The stored line: state, R, S, allocated; "gone" when deleted.
    QString etat(const QString &code)
    {
        auto rs = appli().openRecordset("SELECT * FROM TNOM WHERE TNOM_NumAff = ? AND TNOM_CodArt = ?",
                                        {Job, code}, db::OpenMode::ReadOnly);
        if (rs->eof())
            return "gone";
        return QString("%1|%2|%3|%4")
            .arg(rs->text("TNOM_Destocke").trimmed())
            .arg(rs->toInt("TNOM_MultR"))
            .arg(rs->toInt("TNOM_MultS"))
            .arg(rs->toBool("TNOM_Affecte") ? "T" : "F");
    }
    void choisir(const QStringList &codes)
    {
        w->DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
        for (const QString &c : codes)
            w->DBG_NOM->setRowSelected(line(c), true);
    }
    void unites(int n)
    {
        appli().execute("DELETE FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ?", {Job});
        for (int i = 1; i <= n; ++i)
            appli().execute(
                "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                "TAFF_DETAIL_Destocke) VALUES (?, ?, ?, ?)",
                {Job, i, QString("AB-%1").arg(i), false});
    }
};

} // namespace

// One unit: each step of a line's life, checked in the article, its movements, the job's
// reservation row, the purchase request and the stored line.
TEST_F(StockBom, OneUnitLineThroughReserveLiftAllocateIssueReturnAndDelete)
{
    FAFFNOM &f = open(Job, "1");
    // Reserve all: the line issued by hand and the bought line are passed over.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    EXPECT_EQ(messages(), QStringList{"Confirmer la réservation de tous les articles non encore réservés."});
    EXPECT_EQ(art("ART-A"), "6/4");
    EXPECT_EQ(art("ART-F"), "8/2");
    EXPECT_EQ(art("ART-M"), "10/0");
    EXPECT_EQ(reservation("ART-A"), 4);
    EXPECT_EQ(etat("ART-A"), "R|0|0|F");
    EXPECT_EQ(etat("ART-M"), "|0|0|F");
    EXPECT_EQ(demande("ART-A"), -1); // still 6 available
    // Reserving again changes nothing: the lines are reserved already.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(art("ART-A"), "6/4");
    EXPECT_EQ(reservation("ART-A"), 4);

    // Allocate twice: the job's row holds what the lines hold, never more.
    for (int i = 0; i < 2; ++i) {
        forms::testing::queueAnswer(QMessageBox::Ok);
        f.Cmd_AffecterRes->click();
        messages();
    }
    EXPECT_EQ(reservation("ART-A"), 4);
    EXPECT_EQ(etat("ART-A"), "R|0|0|T");

    // Lift the selected line.
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Dereserver->click();
    EXPECT_EQ(messages(), QStringList{"Confirmer la levée de réservation des articles sélectionnés."});
    EXPECT_EQ(art("ART-A"), "10/0");
    EXPECT_EQ(reservation("ART-A"), 0);
    EXPECT_EQ(etat("ART-A"), "|0|0|F");
    EXPECT_EQ(etat("ART-F"), "R|0|0|T");

    // Issue everything: the reserved line's reservation is released, the other is issued.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    messages();
    EXPECT_EQ(mouvements("ART-A"), QStringList{"A0101:4"});
    EXPECT_EQ(mouvements("ART-F"), QStringList{"A0101:2"});
    EXPECT_EQ(mouvements("ART-M"), QStringList{});
    EXPECT_EQ(art("ART-A"), "6/0");
    EXPECT_EQ(art("ART-F"), "8/0");
    EXPECT_EQ(reservation("ART-F"), 0);
    EXPECT_EQ(etat("ART-F"), "S|0|0|F");

    // Return the first line: Yes to its question.
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.Cmd_Stock(1)->click();
    messages();
    EXPECT_EQ(mouvements("ART-A"), (QStringList{"A0101:4", "A0101:-4"}));
    EXPECT_EQ(art("ART-A"), "10/0");
    EXPECT_EQ(etat("ART-A"), "|0|0|F");

    // Reserve the first line again, then delete both stock lines: the reservation is lifted
    // with the job's row, the issued line is returned.
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(reservation("ART-A"), 4);
    choisir({"ART-A", "ART-F"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete);
    messages();
    EXPECT_EQ(etat("ART-A"), "gone");
    EXPECT_EQ(etat("ART-F"), "gone");
    EXPECT_EQ(etat("ART-M"), "|0|0|F");
    EXPECT_EQ(art("ART-A"), "10/0");
    EXPECT_EQ(reservation("ART-A"), 0);
    EXPECT_EQ(art("ART-F"), "10/0");
    EXPECT_EQ(mouvements("ART-F"), (QStringList{"A0101:2", "A0101:-2"}));
    EXPECT_EQ(codes(), (QStringList{"ART-M", "GR-FRIGO", ""}));
}

// A reservation that makes the available stock negative asks for the shortfall; the lift takes
// the request away again.
TEST_F(StockBom, ReservationKeepsTheJobsPurchaseRequestInLine)
{
    article("ART-A", "A", 1, "ALUMAX");
    FAFFNOM &f = open(Job, "1");
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(art("ART-A"), "-3/4");
    EXPECT_EQ(demande("ART-A"), 3);
    EXPECT_EQ(achats().scalar("SELECT TDEM_CodFour FROM TDEM WHERE TDEM_Codart = 'ART-A'").toString(),
              "ALUMAX");
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Dereserver->click();
    messages();
    EXPECT_EQ(demande("ART-A"), -1);
}

// Refusals leave each line as it was and do not stop the walk.
TEST_F(StockBom, RefusedLinesStayAsTheyWereAndTheWalkGoesOn)
{
    ligne(5, "S", "INCONNU", 1);
    FAFFNOM &f = open(Job, "1");
    // The article vanishes after the load: its reservation is refused with the engine's message.
    stock().execute("DELETE FROM TARTI WHERE TARTI_CODART = 'ART-F'");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    const QStringList shown = messages();
    EXPECT_TRUE(shown.contains("Article ART-F inconnu !")) << shown.join("\n").toStdString();
    EXPECT_EQ(shown.last(), "ATTENTION : Les réservations de stock n'ont pas été enregistrées en totalité.");
    EXPECT_EQ(etat("ART-F"), "|0|0|F");
    EXPECT_EQ(etat("ART-A"), "R|0|0|F");
    EXPECT_EQ(reservation("ART-F"), 0);
}

// Several units: the k rule, the unit panel and the imputations per unit, then the deletion
// returning per imputation.
TEST_F(StockBom, SeveralUnitsReserveIssuePerUnitAndDelete)
{
    unites(3);
    FAFFNOM &f = open(Job, "3");
    choisir({"ART-A"});
    forms::testing::queueInput("2");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(etat("ART-A"), "R|2|0|F");
    EXPECT_EQ(art("ART-A"), "2/8");
    // 2 more would exceed the 3 units: nothing for this line.
    choisir({"ART-A"});
    forms::testing::queueInput("2");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(etat("ART-A"), "R|2|0|F");

    // Withdrawal: the panel lists the units not yet issued.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    messages();
    ASSERT_TRUE(f.Frm_DetAff->isVisible());
    ASSERT_EQ(f.DBG_DetAff->maxRows(), 3);
    EXPECT_EQ(f.DBG_DetAff->cellText(1, 1), "01");
    f.DBG_DetAff->setCellValue(1, 5, 1);
    f.DBG_DetAff->setCellValue(3, 5, 1);
    f.Cmd_Destock_Mult->click();
    messages();
    EXPECT_FALSE(f.Frm_DetAff->isVisible());
    EXPECT_EQ(mouvements("ART-A"), (QStringList{"A0101-01:4", "A0101-03:4"}));
    EXPECT_EQ(etat("ART-A"), "S|0|2|F");
    EXPECT_EQ(art("ART-A"), "2/0");
    EXPECT_EQ(etat("ART-F"), "S|0|2|F");
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? AND TAFF_DETAIL_Destocke = ?",
              {Job, true})
            .toInt(),
        2);
    // Without a selection only unit 2 is left to serve.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    messages();
    EXPECT_EQ(f.DBG_DetAff->maxRows(), 1);
    EXPECT_EQ(f.DBG_DetAff->cellText(1, 1), "02");
    f.Cmd_Fermer_DetAff->click();
    // No return per unit.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(1)->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(mouvements("ART-A").size(), 2);

    // Deleting returns what each imputation holds, up to S x q.
    stock().execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) "
                    "VALUES ('ART-A', 'S', -1, 'A0101-03')");
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete);
    messages();
    EXPECT_EQ(etat("ART-A"), "gone");
    EXPECT_EQ(mouvements("ART-A"),
              (QStringList{"A0101-01:4", "A0101-03:4", "A0101-03:-1", "A0101-01:-4", "A0101-03:-3"}));
}

// The purchase request of an article for its projected stock, case by case.
TEST_F(StockBom, PurchaseRequestCases)
{
    ASSERT_TRUE(stock::ouvre_stock());
    achats().execute("DELETE FROM TTRF WHERE TTRF_CODART LIKE 'DA-%'");
    achats().execute(
        "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_DELAI, "
        "TTRF_Punit, TTRF_maxtranche1, TTRF_maxtranche2) VALUES ('DA-T', 'ALUMAX', '', 'REF-T', 10, 3.5, "
        "0, 0)");
    achats().execute(
        "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_DELAI, "
        "TTRF_Punit, TTRF_maxtranche1, TTRF_maxtranche2) VALUES ('DA-T0', 'ALUMAX', '', 'REF-0', 0, 2, "
        "0, 0)");
    achats().execute("DELETE FROM TARTI_IMPUT");
    achats().execute("INSERT INTO TARTI_IMPUT VALUES ('DA-AB', 'A1')");
    achats().execute("INSERT INTO TARTI_IMPUT VALUES ('DA-ABC', 'A2')");
    const QDate today = QDate::currentDate();
    const struct {
        const char *code, *type, *sousType, *unAch, *fourn;
        double coef, dispo;
        bool entier;
        double existante; // -1: none
        const char *depot;
        double qte; // -1: none
        const char *compte, *fournDem;
        QDate livraison, commande;
        double prix;
    } cases[] = {
        {"DA-1", "M", "", "", "", 1, -5, false, -1, "", -1, "", "", {}, {}, 0}, // not bought
        {"DA-2", "A", "", "", "", 1, -3.4, false, -1, "", 3.4, "607000", "", dateZero(), dateZero(), 0},
        {"DA-3", "A", "", "", "", 1, -3.4, true, -1, "", 3, "607000", "", dateZero(), dateZero(), 0},
        {"DA-4", "F", "STT", "", "", 1, -3.5, true, -1, "", 4, "607000", "", dateZero(), dateZero(), 0},
        {"DA-5", "A", "", "BT", "", 6, -12, false, -1, "", 2, "607000", "", dateZero(), dateZero(), 0},
        {"DA-6", "A", "", "", "", 1, -6, false, 10, "", 6, "", "", {}, {}, 0},       // P = +4
        {"DA-7", "A", "", "", "", 1, 2, false, 10, "", -1, "", "", {}, {}, 0},       // P = +12: deleted
        {"DA-8", "A", "", "", "", 1, -10, false, 10, "", 10, "", "", {}, {}, 0},     // P = 0
        {"DA-9", "A", "", "UN", "", 1, -12.2, false, 10, "", 12, "", "", {}, {}, 0}, // 12.2 in units
        {"DA-10", "A", "", "", "", 1, 5, false, -1, "", -1, "", "", {}, {}, 0},      // a surplus asks nothing
        {"DA-T", "A", "", "", "ALUMAX", 1, -2, false, -1, "15/03/2024", 2, "607000", "ALUMAX",
         QDate(2024, 3, 15), QDate(2024, 3, 5), 3.5},
        {"DA-T", "A", "", "", "ALUMAX", 1, -2, false, -1, "", 2, "607000", "ALUMAX", today.addDays(10), today,
         3.5},
        {"DA-T0", "A", "", "", "ALUMAX", 1, -2, false, -1, "15/03/2024", 2, "607000", "ALUMAX",
         QDate(2024, 3, 15), QDate(2024, 3, 8), 2}, // the article's delay of 7
        {"DA-ABC12", "A", "", "", "ABSENT", 1, -1, false, -1, "15/03/2024", 1, "A1", "", dateZero(),
         dateZero(), 0},
        {"DA-AC1", "A", "", "", "", 1, -1, false, -1, "", 1, "607000", "", dateZero(), dateZero(), 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + k.depot);
        achats().execute("DELETE FROM TDEM");
        article(k.code, k.type, k.dispo, k.fourn);
        stock().execute("UPDATE TARTI SET TARTI_SOUS_TYPE = ?, TARTI_UNACH_LIB = ?, TARTI_UNACH_COEF = ?, "
                        "TARTI_QTEENT = ? WHERE TARTI_CODART = ?",
                        {k.sousType, k.unAch, k.coef, k.entier, k.code});
        // Another origin's request and another job's count in P and are never changed.
        achats().execute(
            "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_ORI, TDEM_Emploi) VALUES (?, 5, 'M', ?)",
            {k.code, Job});
        achats().execute("INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_ORI, TDEM_Emploi) VALUES (?, 5, 'C', "
                         "'A0999')",
                         {k.code});
        // Requests count in purchase units.
        stock().execute("UPDATE TARTI SET TARTI_QTEDISP = TARTI_QTEDISP - ? WHERE TARTI_CODART = ?",
                        {10 * k.coef, k.code});
        if (k.existante >= 0)
            achats().execute(
                "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_ORI, TDEM_Emploi) VALUES (?, ?, 'C', ?)",
                {k.code, k.existante, Job});
        DemandesAchat d;
        d.Demande_achat(k.code, {Job, k.depot, "ATL"}, achats(), QString());
        EXPECT_EQ(messages(), QStringList{});
        EXPECT_EQ(demande(k.code), k.qte);
        EXPECT_EQ(
            achats()
                .scalar("SELECT SUM(TDEM_Qte) FROM TDEM WHERE TDEM_ORI <> 'C' OR TDEM_Emploi <> ?", {Job})
                .toDouble(),
            10);
        if (k.qte < 0 || k.existante >= 0)
            continue;
        auto rs = achats().openRecordset("SELECT * FROM TDEM WHERE TDEM_ORI = 'C' AND TDEM_Emploi = ?", {Job},
                                         db::OpenMode::ReadOnly);
        if (rs->eof()) {
            ADD_FAILURE() << "no request";
            continue;
        }
        EXPECT_EQ(rs->text("TDEM_Imput"), k.compte);
        EXPECT_EQ(rs->text("TDEM_CodFour"), k.fournDem);
        EXPECT_EQ(rs->value("TDEM_DatLivrSouh").toDate(), k.livraison);
        EXPECT_EQ(rs->value("TDEM_DatCmde").toDate(), k.commande);
        EXPECT_EQ(rs->toDouble("TDEM_Pun"), k.prix);
        EXPECT_EQ(rs->text("TDEM_Site"), "ATL");
        EXPECT_EQ(rs->value("TDEM_DatDem").toDate(), today);
    }
}

// Read-only: every stock button is disabled, the handlers and Delete write nothing.
TEST_F(StockBom, AReadOnlyProfileMovesNoStock)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFNOM &f = open(Job, "1");
    for (QPushButton *b : {f.Cmd_Reserver, f.Cmd_Dereserver, f.Cmd_AffecterRes, f.Cmd_Stock(0),
                           f.Cmd_Stock(1), f.Cmd_Destock_Mult})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver_Click();
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock_Click(0);
    choisir({"ART-A"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete);
    EXPECT_EQ(art("ART-A"), "10/0");
    EXPECT_EQ(mouvements("ART-A"), QStringList{});
    EXPECT_EQ(etat("ART-A"), "|0|0|F");
}

// An article managed by lots without any lot is refused by the engine; the next line is
// issued, and the closing warning follows. A deletion whose return is refused keeps the line.
TEST_F(StockBom, AnExitWithoutLotIsRefusedAndADeletionThatCannotReturnKeepsTheLine)
{
    stock().execute("UPDATE TARTI SET TARTI_GESTLOTS = ? WHERE TARTI_CODART = 'ART-A'", {true});
    stock().execute("DELETE FROM TARTIS WHERE TARTIS_CODART = 'ART-A'");
    FAFFNOM &f = open(Job, "1");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    const QStringList shown = messages();
    EXPECT_TRUE(shown.contains("Aucun lot trouvé pour l'article ART-A !, déstockage impossible"))
        << shown.join("\n").toStdString();
    EXPECT_EQ(shown.last(), "ATTENTION : Les mouvements de stock n'ont pas été enregistrés en totalité.");
    EXPECT_EQ(etat("ART-A"), "|0|0|F");
    EXPECT_EQ(mouvements("ART-A"), QStringList{});
    EXPECT_EQ(etat("ART-F"), "S|0|0|F");

    // The issued article leaves the stock file: its return is refused, the line stays.
    stock().execute("DELETE FROM TARTI WHERE TARTI_CODART = 'ART-F'");
    choisir({"ART-F", "ART-M"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete);
    EXPECT_EQ(messages().last(),
              "La ligne de l'article ART-F est conservée : la réintégration en stock est refusée");
    EXPECT_EQ(etat("ART-F"), "S|0|0|F");
    EXPECT_EQ(etat("ART-M"), "gone");
    EXPECT_EQ(codes(), (QStringList{"ART-A", "ART-F", "GR-FRIGO", ""}));
}

// The number of products: asked again while not whole or above N; empty ends the operation.
TEST_F(StockBom, TheNumberOfProductsIsAskedAgainUntilItFits)
{
    unites(3);
    FAFFNOM &f = open(Job, "3");
    for (const char *reponse : {"2,5", "abc", "4", ""})
        forms::testing::queueInput(reponse);
    f.Cmd_Reserver->click();
    // Four prompts, no confirmation.
    EXPECT_EQ(messages(), QStringList(4, "Nombre de produits fabriqués sur les  3 : "));
    EXPECT_EQ(etat("ART-A"), "|0|0|F");
    forms::testing::queueInput("3");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Reserver->click();
    messages();
    EXPECT_EQ(etat("ART-A"), "R|3|0|F");
    EXPECT_EQ(art("ART-A"), "-2/12");
    EXPECT_EQ(demande("ART-A"), 2);
    // The lift frees every unit at once.
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Dereserver->click();
    messages();
    EXPECT_EQ(etat("ART-A"), "|0|0|F");
    EXPECT_EQ(art("ART-A"), "10/0");
    EXPECT_EQ(demande("ART-A"), -1);
}

// Unit numbers are carried on two digits: a unit above 99 is refused before any movement; with
// lines selected, a line that cannot take the ticked units refuses the whole withdrawal.
TEST_F(StockBom, PerUnitWithdrawalRefusals)
{
    unites(3);
    appli().execute("UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumSeq = 100 WHERE TAFF_DETAIL_Numaff = ? AND "
                    "TAFF_DETAIL_NumSeq = 3",
                    {Job});
    appli().execute("UPDATE TNOM SET TNOM_MultS = 2, TNOM_Destocke = 'S' WHERE TNOM_CodArt = 'ART-F'");
    FAFFNOM &f = open(Job, "3");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.Cmd_Stock(0)->click();
    messages();
    ASSERT_EQ(f.DBG_DetAff->maxRows(), 3);
    f.DBG_DetAff->setCellValue(3, 5, 1);
    f.Cmd_Destock_Mult->click();
    EXPECT_EQ(messages(), QStringList{"Le déstockage par unité est limité aux unités 1 à 99."});
    EXPECT_EQ(mouvements("ART-A"), QStringList{});

    f.DBG_DetAff->setCellValue(3, 5, 0);
    f.DBG_DetAff->setCellValue(1, 5, 1);
    f.DBG_DetAff->setCellValue(2, 5, 1);
    choisir({"ART-A", "ART-F"});
    f.Cmd_Destock_Mult->click();
    EXPECT_EQ(messages(), QStringList{"Certains articles ne peuvent plus être déstockés pour 2 véhicules"});
    EXPECT_EQ(mouvements("ART-A"), QStringList{});
    // One unit fits: both lines are issued for it.
    f.DBG_DetAff->setCellValue(2, 5, 0);
    f.Cmd_Destock_Mult->click();
    messages();
    EXPECT_EQ(mouvements("ART-A"), QStringList{"A0101-01:4"});
    EXPECT_EQ(mouvements("ART-F"), QStringList{"A0101-01:2"});
    EXPECT_EQ(etat("ART-F"), "S|0|3|F");
}

// The units reserved on a job of ten: never beyond the job, never the units issued, and the
// quantity rounded to the stock's decimals.
TEST_F(StockBom, UnitsReservedOnAJobOfTen)
{
    stock().execute("UPDATE TPARA SET TPARA_NBRDEC = 2");
    article("ART-B", "F", 100, "");
    article("ART-C", "F", 100, "");
    ligne(5, "S", "ART-B", 1);
    ligne(6, "S", "ART-C", 0.3333);
    appli().execute("UPDATE TNOM SET TNOM_MultS = 3 WHERE TNOM_CodArt IN ('ART-A', 'ART-B')");
    appli().execute("UPDATE TNOM SET TNOM_MultR = 1, TNOM_Destocke = 'R' WHERE TNOM_CodArt = 'ART-F'");
    FAFFNOM &f = open(Job, "10");
    const struct {
        QStringList lignes;
        const char *n;
    } operations[] = {{{"ART-A", "ART-F"}, "10"}, {{"ART-B"}, "5"}, {{"ART-C"}, "3"}};
    for (const auto &o : operations) {
        choisir(o.lignes);
        forms::testing::queueInput(o.n);
        forms::testing::queueAnswer(QMessageBox::Ok);
        f.Cmd_Reserver->click();
        messages();
    }
    EXPECT_EQ(etat("ART-A"), "R|7|3|F"); // 3 + 10 exceeds 10: 7
    EXPECT_EQ(art("ART-A"), "-18/28");
    EXPECT_EQ(etat("ART-F"), "R|1|0|F"); // 1 + 10 exceeds 10: none
    EXPECT_EQ(art("ART-F"), "10/0");
    EXPECT_EQ(etat("ART-B"), "R|5|3|F"); // 3 + 5 does not
    EXPECT_EQ(art("ART-C"), "99/1");     // 0.9999 to 2 decimals
    EXPECT_EQ(etat("ART-C"), "R|3|0|F");
}
