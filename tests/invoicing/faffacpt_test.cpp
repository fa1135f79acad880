// The down-payment window offscreen over the job window, on the demo family on both engines:
// its caption and list, the entry of a new down payment, the corrections and the total, the
// Delete key, the invoice of a down payment and the locks it leaves, a job already invoiced, a
// read-only profile, and its opening from the job window.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/faffacpt.h"
#include "jobs/faff.h"
#include "reference/codetables.h"
#include "ventes.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FAFFACPT;

namespace {

class Faffacpt : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        ctx().ParamG_CODTVA = QStringLiteral("1");
        reference::init_tables();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        delete faff;
        faff = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
    }

    // The job window showing a job.
    void ouvrirAffaire(const QString &numAff)
    {
        faff = new jobs::FAFF;
        faff->Form_Load();
        faff->show();
        QApplication::setActiveWindow(faff);
        QApplication::processEvents();
        db::Recordset *jobs = faff->DBD_AFF->recordset();
        ASSERT_TRUE(jobs && jobs->findFirst("TAFF_Numaff = ?", {numAff}));
        faff->DBD_AFF->setBookmark(jobs->bookmark());
        QApplication::processEvents();
        EXPECT_EQ(faff->CTX_AFF_Numaff->text().trimmed(), numAff);
    }
    // The down-payment window over the job window on a job.
    FAFFACPT &open(const QString &numAff)
    {
        ouvrirAffaire(numAff);
        w = new FAFFACPT(faff);
        w->setWindowFlag(Qt::Window);
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }
    // The rows shown, as "date|amount|invoice".
    QStringList lignes() const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_Detail->maxRows(); ++row)
            if (!w->DBG_Detail->isNewRow(row))
                l.append(w->DBG_Detail->cellText(row, FAFFACPT::ColDate) + "|" +
                         forms::numberText(w->DBG_Detail->cellValue(row, FAFFACPT::ColMontant).toDouble()) +
                         "|" + w->DBG_Detail->cellText(row, FAFFACPT::ColNumFact));
        return l;
    }
    // The job's down payments as stored, "amount|VAT code|invoice", oldest first.
    QStringList stockes(const QString &numAff)
    {
        QStringList l;
        auto rs = ctx().Db_Appli->openRecordset(
            "SELECT TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact FROM TAFF_ACPTE WHERE "
            "TAFF_ACPTE_NumAff = ? ORDER BY TAFF_ACPTE_DateAcpte, TAFF_ACPTE_Id",
            {numAff}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            l.append(forms::numberText(rs->toDouble("TAFF_ACPTE_MontantHT")) + "|" +
                     rs->value("TAFF_ACPTE_CodeTva").toString() + "|" +
                     rs->value("TAFF_ACPTE_NumFact").toString());
        return l;
    }
    void enregistrer(const QString &date, const QString &montant)
    {
        w->CTX_DateAcpte->setText(date);
        w->CTX_MTHT->setText(montant);
        w->CMD_OKAcpt_Click();
    }
    bool verrouillee(int row) const
    {
        return w->DBG_Detail->cellLocked(row, FAFFACPT::ColDate) &&
               w->DBG_Detail->cellLocked(row, FAFFACPT::ColMontant) &&
               w->DBG_Detail->cellLocked(row, FAFFACPT::ColCodeTva);
    }
    void supprimer(int row, bool bloc)
    {
        w->DBG_Detail->setActiveCell(row, FAFFACPT::ColDate);
        if (bloc)
            w->DBG_Detail->selectBlock(row, 0, row, 0);
        int key = forms::KeyDelete;
        w->DBG_Detail_KeyDown(&key, Qt::NoModifier);
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    jobs::FAFF *faff = nullptr;
    FAFFACPT *w = nullptr;
};

// The demo job A0108, invoiced: its three down payments by date, the first invoiced, all in the
// total; nothing can be entered, changed, deleted or invoiced.
TEST_P(Faffacpt, UneAffaireFactureeSeLitSeulement)
{
    open("A0108");
    EXPECT_EQ(w->windowTitle(), "Acompte(s): Affaire A0108");
    EXPECT_EQ(lignes(), (QStringList{"20/01/2024|500|202400001", "25/01/2024|800|", "05/02/2024|300|"}));
    EXPECT_EQ(w->CTX_TotAcpte->text(), "1600");
    EXPECT_EQ(w->DBG_Detail->headerText(FAFFACPT::ColNumAff), "N°  affaire");
    EXPECT_EQ(w->DBG_Detail->headerText(FAFFACPT::ColNumFact), "N° fact");
    for (int col : {FAFFACPT::ColNumAff, FAFFACPT::ColCodeTva, FAFFACPT::ColNum})
        EXPECT_TRUE(w->DBG_Detail->colHidden(col)) << col;
    for (QWidget *c : {static_cast<QWidget *>(w->FRM_Acompte), static_cast<QWidget *>(w->CTX_DateAcpte),
                       static_cast<QWidget *>(w->CTX_MTHT), static_cast<QWidget *>(w->Cmd_Editer)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w->DBG_Detail->setFocus();
    w->DBG_Detail_GotFocus();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(verrouillee(row)) << row;
        EXPECT_TRUE(w->DBG_Detail->cellLocked(row, FAFFACPT::ColNumFact));
    }
    const QStringList avant = fam->etat(2, {"TAFF_ACPTE", "TFAC", "TFAC_DETAIL"});
    supprimer(2, true);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(fam->etat(2, {"TAFF_ACPTE", "TFAC", "TFAC_DETAIL"}), avant);
    EXPECT_FALSE(w->DBG_Detail->isBlockSelected());
}

TEST_P(Faffacpt, UnNouvelAcompte)
{
    open("A0107");
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_EQ(w->CTX_TotAcpte->text(), "0");
    EXPECT_EQ(w->CTX_MTHT->text(), "0");
    EXPECT_EQ(w->CTX_DateAcpte->text(), forms::dateText(QDate::currentDate()));
    struct Cas {
        const char *date, *montant;
        QStringList ajout; // the rows added
        const char *message;
        const char *reste; // the amount box afterwards
    };
    const Cas cas[] = {
        {"", "100", {}, nullptr, "0"},
        {"02/05/2024", "", {}, nullptr, "0"},
        {"02/05/2024", "0", {}, nullptr, "0"},
        {"03/05/2024", "0,00", {"0|1|"}, nullptr, "0"},
        {"04/05/2024", "0.00", {"0|1|"}, nullptr, "0"},
        {"05/05/2024", "-75,5", {"-75.5|1|"}, nullptr, "0"},
        {"06/05/2024", "250.5", {"250.5|1|"}, nullptr, "0"},
        {"01/01/1950", "100", {"100|1|"}, nullptr, "0"},
        {"07/05/2024", "12a", {}, "Valeur numérique incorrecte.", "12a"},
        {"7 mai", "12", {}, "Date incorrecte.", "12"},
    };
    QStringList attendu;
    for (const Cas &tc : cas) {
        SCOPED_TRACE(std::string(tc.date) + " " + tc.montant);
        forms::testing::reset();
        enregistrer(tc.date, tc.montant);
        attendu += tc.ajout;
        QStringList tries = stockes("A0107");
        QStringList att = attendu;
        tries.sort();
        att.sort();
        EXPECT_EQ(tries, att);
        EXPECT_EQ(forms::testing::shownMessages(), tc.message ? QStringList{tc.message} : QStringList());
        EXPECT_EQ(w->CTX_MTHT->text(), tc.reste);
    }
    EXPECT_EQ(w->CTX_TotAcpte->text(), "275");
    // The list by date, the oldest first.
    EXPECT_EQ(lignes().first(), "01/01/1950|100|");

    // The date box: the year 1950 at least, the date rewritten.
    struct Date {
        const char *tape, *ensuite;
        bool refusee;
    } dates[] = {{"31/12/1949", "31/12/1949", true},
                 {"1/1/1950", "01/01/1950", false},
                 {"5/3/2024", "05/03/2024", false},
                 {"99/99", "99/99", true},
                 {"", "", false}};
    for (const Date &d : dates) {
        forms::testing::reset();
        w->CTX_DateAcpte->setText(d.tape);
        w->CTX_DateAcpte_LostFocus();
        EXPECT_EQ(w->CTX_DateAcpte->text(), d.ensuite) << d.tape;
        EXPECT_EQ(forms::testing::shownMessages(),
                  d.refusee ? QStringList{"Date incorrecte."} : QStringList())
            << d.tape;
    }
}

TEST_P(Faffacpt, LesCorrectionsEtLeTotal)
{
    open("A0107");
    enregistrer("01/03/2024", "100");
    enregistrer("02/03/2024", "250.5");
    EXPECT_EQ(w->CTX_TotAcpte->text(), "350.5");
    // An amount changed is written at once and counted.
    ASSERT_TRUE(w->DBG_Detail->typeCellText(1, FAFFACPT::ColMontant, "150"));
    EXPECT_EQ(w->CTX_TotAcpte->text(), "400.5");
    EXPECT_EQ(stockes("A0107"), (QStringList{"150|1|", "250.5|1|"}));
    EXPECT_EQ(w->DBG_Detail->activeRow(), 1);
    EXPECT_EQ(w->DBG_Detail->activeCol(), FAFFACPT::ColDate);
    // A date changed is written when the row is left, and leaves the total alone.
    w->DBG_Detail->setActiveCell(2, FAFFACPT::ColDate);
    ASSERT_TRUE(w->DBG_Detail->typeCellText(2, FAFFACPT::ColDate, "28/02/2024"));
    w->DBG_Detail->setFocus();
    QTest::keyClick(w->DBG_Detail->view(), Qt::Key_Up);
    EXPECT_EQ(w->DBG_Detail->activeRow(), 1);
    EXPECT_EQ(stockes("A0107"), (QStringList{"250.5|1|", "150|1|"}));
    EXPECT_EQ(w->CTX_TotAcpte->text(), "400.5");

    // A date of the list before 1990 is refused when the row is left: nothing written.
    forms::testing::reset();
    ASSERT_TRUE(w->DBG_Detail->typeCellText(1, FAFFACPT::ColDate, "31/12/1989"));
    w->DBG_Detail->setFocus();
    QTest::keyClick(w->DBG_Detail->view(), Qt::Key_Down);
    EXPECT_EQ(w->DBG_Detail->activeRow(), 1);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Date incorrecte."});
    EXPECT_EQ(
        ctx()
            .Db_Appli
            ->scalar("SELECT COUNT(*) FROM TAFF_ACPTE WHERE TAFF_ACPTE_DateAcpte < ?", {QDate(1990, 1, 1)})
            .toInt(),
        0);
    ASSERT_TRUE(w->DBG_Detail->typeCellText(1, FAFFACPT::ColDate, "01/03/2024"));
    forms::testing::reset();

    // Delete: nothing without a block; with one, after Yes, the row and its amount go.
    w->Calcul_TotalAcpte();
    const QString premiere = lignes().first();
    supprimer(1, false);
    EXPECT_EQ(stockes("A0107").size(), 2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    supprimer(1, true);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Confirmez-vous la suppression?"});
    ASSERT_EQ(lignes().size(), 1);
    EXPECT_NE(lignes().first(), premiere);
    EXPECT_EQ(stockes("A0107"), QStringList{"250.5|1|"});
    EXPECT_EQ(w->CTX_TotAcpte->text(), "250.5");
    forms::testing::queueAnswer(QMessageBox::No);
    supprimer(1, true);
    EXPECT_EQ(stockes("A0107"), QStringList{"250.5|1|"});
    forms::testing::queueAnswer(QMessageBox::Yes);
    supprimer(1, true);
    EXPECT_TRUE(stockes("A0107").isEmpty());
    EXPECT_EQ(w->CTX_TotAcpte->text(), "0");
}

TEST_P(Faffacpt, LaFactureDUnAcompte)
{
    open("A0107");
    enregistrer("05/03/2024", "1234.5");
    const int factures = fam->etat(2, {"TFAC"}).size();
    // The question, as it stands; Cancel writes nothing.
    forms::testing::queueAnswer(QMessageBox::Cancel);
    w->DBG_Detail->setActiveCell(1, FAFFACPT::ColDate);
    w->Cmd_Editer_Click();
    EXPECT_EQ(
        forms::testing::shownMessages(),
        QStringList{
            "Acompte: 1 234.50 du 05/03/2024\r\nConfirmer la création d'une facture pour cet acompte ?"});
    EXPECT_EQ(fam->etat(2, {"TFAC"}).size(), factures);

    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->Cmd_Editer_Click();
    const QString numero = ctx()
                               .Db_Appli
                               ->scalar("SELECT TAFF_ACPTE_NumFact FROM TAFF_ACPTE WHERE "
                                        "TAFF_ACPTE_NumAff = 'A0107'")
                               .toString();
    ASSERT_EQ(numero.size(), 9) << forms::testing::shownMessages().join('|').toStdString();
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(fam->etat(2, {"TFAC"}).size(), factures + 1);
    auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {numero},
                                            db::OpenMode::ReadOnly);
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("TFAC_NumAff"), "A0107");
    EXPECT_EQ(rs->text("TFAC_CodCli"), "TRANS02");
    EXPECT_DOUBLE_EQ(rs->toDouble("TFAC_MtHT"), 1234.5);
    EXPECT_TRUE(rs->toBool("TFAC_Acompte"));
    EXPECT_EQ(rs->toDate("TFAC_DATFACT"), QDate::currentDate());
    EXPECT_EQ(
        ctx()
            .Db_Appli
            ->scalar("SELECT TFAC_DETAIL_Libart FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {numero})
            .toString(),
        "ACOMPTE DU 05/03/2024");
    // Shown and locked; the button leaves it; the total still counts it.
    EXPECT_EQ(lignes(), QStringList{"05/03/2024|1234.5|" + numero});
    EXPECT_TRUE(verrouillee(1));
    forms::testing::reset();
    w->Cmd_Editer_Click();
    supprimer(1, true);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(fam->etat(2, {"TFAC"}).size(), factures + 1);
    EXPECT_EQ(stockes("A0107").size(), 1);
    EXPECT_EQ(w->CTX_TotAcpte->text(), "1234.5");

    // Invoiced meanwhile by another workstation: said, nothing more written.
    enregistrer("06/03/2024", "10");
    ctx().Db_Appli->execute("UPDATE TAFF_ACPTE SET TAFF_ACPTE_NumFact = 'X' WHERE TAFF_ACPTE_MontantHT = 10");
    w->DBG_Detail->setActiveCell(2, FAFFACPT::ColDate);
    forms::testing::reset();
    w->enregistrer();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Cet acompte est déjà facturé"});
    EXPECT_EQ(fam->etat(2, {"TFAC"}).size(), factures + 1);
}

TEST_P(Faffacpt, UnProfilEnLectureSeuleNEcritRien)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    ctx().Db_Appli->execute("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, "
                            "TAFF_ACPTE_MontantHT, TAFF_ACPTE_NumFact) VALUES ('A0107', ?, 90, '')",
                            {QDate(2024, 3, 1)});
    open("A0107");
    EXPECT_EQ(w->Niveau_Acces, 1);
    EXPECT_FALSE(w->FRM_Acompte->isEnabled());
    EXPECT_FALSE(w->Cmd_Editer->isEnabled());
    EXPECT_TRUE(w->Cmd_Close->isEnabled());
    EXPECT_TRUE(verrouillee(1));
    const QStringList avant = fam->etat(2, {"TAFF_ACPTE", "TFAC", "TFAC_DETAIL"});
    enregistrer("02/03/2024", "100");
    forms::testing::queueAnswer(QMessageBox::Yes);
    supprimer(1, true);
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->enregistrer();
    EXPECT_EQ(fam->etat(2, {"TAFF_ACPTE", "TFAC", "TFAC_DETAIL"}), avant);
}

// A message shown over the window (a date refused) and answered is no activation of the window:
// the focus stays on the box the refusal gave it, not on the list, where what the user types next
// would change a down payment.
TEST_P(Faffacpt, UnMessageReponduLaisseLeFocusOuIlEst)
{
    open("A0107");
    enregistrer("01/03/2024", "100");
    w->CTX_DateAcpte->setFocus();
    QMessageBox message(QMessageBox::NoIcon, QString(), "Date incorrecte.", QMessageBox::Ok, w);
    message.show();
    QApplication::setActiveWindow(&message);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    message.close();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->CTX_DateAcpte);
    // Coming back from another window of the program is an activation: the list has the focus.
    faff->activateWindow();
    QApplication::setActiveWindow(faff);
    ASSERT_TRUE(QTest::qWaitForWindowActive(faff));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    EXPECT_NE(w->focusWidget(), w->CTX_DateAcpte);
}

TEST_P(Faffacpt, SOuvreDepuisLaFenetreDesAffaires)
{
    invoicing::installAcompteServices();
    ASSERT_TRUE(core::services().Ouvrir_FAFFACPT);
    ouvrirAffaire("A0108");
    EXPECT_TRUE(faff->CMD_Acompte->isEnabled());
    EXPECT_EQ(faff->CMD_Acompte->text(), "Acompte(s)");
    faff->CMD_Acompte->click();
    QApplication::processEvents();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Cette affaire est déjà facturée ..."});
    FAFFACPT *f = faff->findChild<FAFFACPT *>();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->isModal());
    EXPECT_EQ(f->windowTitle(), "Acompte(s): Affaire A0108");
    f->Cmd_Close->click();
    QApplication::processEvents();
    core::services().Ouvrir_FAFFACPT = nullptr;
}

// The window's commands as the user gives them: "Enregistrer", "Créer une facture" and "&Fermer"
// clicked, Escape pressed in a box; the amount and the date typed.
TEST_P(Faffacpt, LesCommandesParLeursBoutonsEtParLaTouche)
{
    open("A0107");
    const auto cliquer = [](QPushButton *b) {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    };
    w->CTX_DateAcpte->setFocus();
    w->CTX_DateAcpte->selectAll();
    QTest::keyClicks(w->CTX_DateAcpte, "05/03/2024");
    w->CTX_MTHT->setFocus();
    w->CTX_MTHT->selectAll();
    QTest::keyClicks(w->CTX_MTHT, "1234.5");
    cliquer(w->CMD_OKAcpt);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
        << forms::testing::shownMessages().join('|').toStdString();
    EXPECT_EQ(lignes(), QStringList{"05/03/2024|1234.5|"});
    EXPECT_EQ(w->CTX_TotAcpte->text(), "1234.5");
    EXPECT_EQ(w->CTX_MTHT->text(), "0");

    // Its invoice, confirmed.
    w->DBG_Detail->setActiveCell(1, FAFFACPT::ColDate);
    forms::testing::queueAnswer(QMessageBox::Ok);
    cliquer(w->Cmd_Editer);
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    const QString numero = ctx()
                               .Db_Appli
                               ->scalar("SELECT TAFF_ACPTE_NumFact FROM TAFF_ACPTE WHERE "
                                        "TAFF_ACPTE_NumAff = 'A0107'")
                               .toString();
    EXPECT_EQ(numero.size(), 9);
    EXPECT_EQ(lignes(), QStringList{"05/03/2024|1234.5|" + numero});

    // Escape in the amount box closes the window, as "&Fermer" does.
    w->CTX_MTHT->setFocus();
    QTest::keyClick(w->CTX_MTHT, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    delete w;
    w = new FAFFACPT(faff);
    w->setWindowFlag(Qt::Window);
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(lignes(), QStringList{"05/03/2024|1234.5|" + numero});
    cliquer(w->Cmd_Close);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(faff->isVisible());
}

INSTANTIER_MOTEURS(Faffacpt);

} // namespace
