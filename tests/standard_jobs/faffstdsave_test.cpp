// The save of a standard job from its window, pressed as the user presses it (the button and
// F10), on both engines: the entry checks with their focus and beep, a new job numbered with its
// lines reserved, an existing job's changes.
#include "ventes.h"

#include "apresenregistrement.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QTest>

using core::ctx;
using standard_jobs::FAFFSTD;

namespace {

class Sauvegarde : public ::testing::TestWithParam<db::Engine>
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
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A creation with the mandatory fields filled.
    void creation()
    {
        w->SST_Onglet->setTab(1);
        w->Cmd_ADD->click();
        ASSERT_TRUE(w->En_Creation);
        w->CTX_TAFF_CodCli->setText("CARRO01");
        w->CTX_AFF_LibOpe->setText("Caisses de la flotte");
        w->CTX_AFF_DatLivrSouh->setText("30/06/2026");
        w->CTX_AFF_NumCmde->setText("CDE-9");
    }
    void ligne(int row, const QString &codart, const QString &qte)
    {
        if (w->DBG_DetailAff->maxRows() < row)
            w->DBG_DetailAff->setMaxRows(row);
        if (!codart.isEmpty()) {
            ASSERT_TRUE(w->DBG_DetailAff->typeCellText(row, w->Col_CodArt, codart));
        }
        if (!qte.isEmpty()) {
            ASSERT_TRUE(w->DBG_DetailAff->typeCellText(row, w->Col_Qte, qte));
        }
    }
    void touche(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key);
    }
    double reserve(const QString &codart)
    {
        return ctx()
            .Db_Stock->scalar("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {codart})
            .toDouble();
    }
    int compteur()
    {
        return ctx()
            .Db_Appli->scalar("SELECT TSEQ_NumCourAffSTD FROM TSEQ WHERE TSEQ_Annee = ?", {annee()})
            .toInt();
    }
    static QString annee() { return QString::number(QDate::currentDate().year()); }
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

// Each mandatory field empty in turn, the save pressed by F10: "Saisie obligatoire", the focus on
// the field, a beep, nothing written and no number drawn.
TEST_P(Sauvegarde, TheChecksStopAtTheFirstMissingField)
{
    struct Case {
        const char *name;
        std::function<forms::TextBox *(FAFFSTD &)> vider;
    };
    const Case cases[] = {
        {"customer", [](FAFFSTD &f) { return f.CTX_TAFF_CodCli; }},
        {"summary", [](FAFFSTD &f) { return f.CTX_AFF_LibOpe; }},
        {"wished date", [](FAFFSTD &f) { return f.CTX_AFF_DatLivrSouh; }},
    };
    open();
    const QStringList avant = fam->etat(2, {"TAFS", "TAFS_DETAIL", "TSEQ"});
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        creation();
        ligne(1, "VIS-M8", "2");
        forms::TextBox *champ = tc.vider(*w);
        champ->clear();
        w->CTX_AFF_NumCmde->setFocus();
        messages();
        const int bips = forms::beepCount();
        touche(Qt::Key_F10);
        EXPECT_EQ(messages(), QStringList{"Saisie obligatoire"});
        EXPECT_EQ(forms::beepCount(), bips + 1);
        EXPECT_EQ(QApplication::focusWidget(), champ);
        EXPECT_TRUE(w->En_Creation);
        EXPECT_EQ(fam->etat(2, {"TAFS", "TAFS_DETAIL", "TSEQ"}), avant);
        w->Cmd_Annul->click();
    }
}

// A new job saved by the button: this year's letter and standard counter, the header's defaults
// in its lines, the rows holding an article saved though an empty row lies between them, their
// stock reserved, the payment term taken from its combo, and the window back to browsing.
TEST_P(Sauvegarde, ANewJobTakesTheYearsNumberAndReservesItsLines)
{
    const QVariantList seq = [] {
        auto rs = ctx().Db_Appli->openRecordset(
            "SELECT TSEQ_LettreAnnee, TSEQ_NumCourAffSTD FROM TSEQ WHERE TSEQ_Annee = ?", {annee()});
        return rs->eof() ? QVariantList() : QVariantList{rs->text("TSEQ_LettreAnnee"), rs->value(1)};
    }();
    ASSERT_EQ(seq.size(), 2) << "the demo's row of the year";
    const QString numero =
        seq.at(0).toString().trimmed() + QString::number(seq.at(1).toInt()).rightJustified(4, '0');
    const double vis = reserve("VIS-M8"), tole = reserve("TOLE-ALU2");
    open();
    creation();
    ASSERT_GT(w->BXC_CondPaie->count(), 1);
    w->BXC_CondPaie->setCurrentIndex(1);
    ligne(1, "VIS-M8", "2");
    ligne(2, "", "");
    ligne(3, "TOLE-ALU2", "1");
    messages();
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(compteur(), seq.at(1).toInt() + 1);
    EXPECT_FALSE(w->En_Creation);
    EXPECT_FALSE(w->enAjout());
    EXPECT_EQ(w->windowTitle(), w->Titre_Fenetre);
    EXPECT_EQ(w->CTX_AFF_Numaff->text(), numero);
    auto autre = fam->autreConnexion(2);
    EXPECT_EQ(autre->scalar("SELECT TAFS_CondPaie FROM TAFS WHERE TAFS_NUMAFF = ?", {numero}).toString(),
              ctx().Tab_TCDP_CODE.value(1));
    EXPECT_EQ(autre->scalar("SELECT TAFS_DatCrea FROM TAFS WHERE TAFS_NUMAFF = ?", {numero}).toDate(),
              QDate::currentDate());
    auto rs = autre->openRecordset(
        "SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMLIG", {numero});
    QStringList lignes;
    for (; !rs->eof(); rs->moveNext())
        lignes << rs->text("TAFS_DETAIL_CODART") + "|" + QString::number(rs->toDouble("TAFS_DETAIL_QTERES")) +
                      "|" + rs->value("TAFS_DETAIL_DATLIVR").toDate().toString(Qt::ISODate) + "|" +
                      rs->text("TAFS_DETAIL_NUMCMDE");
    EXPECT_EQ(lignes, (QStringList{"VIS-M8|2|2026-06-30|CDE-9", "TOLE-ALU2|1|2026-06-30|CDE-9"}));
    EXPECT_DOUBLE_EQ(reserve("VIS-M8"), vis + 2);
    EXPECT_DOUBLE_EQ(reserve("TOLE-ALU2"), tole + 1);
    // The grid keeps the rows holding data, their article codes locked.
    ASSERT_EQ(w->DBG_DetailAff->maxRows(), 2);
    EXPECT_TRUE(w->DBG_DetailAff->cellLocked(2, w->Col_CodArt));
    EXPECT_EQ(w->DBG_DetailAff->cellText(2, w->Col_NumAff), numero);
    EXPECT_FALSE(w->DBG_DetailAff->changeMade());
}

// A new job saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit each
// work at once.
TEST_P(Sauvegarde, ANewJobSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        open();
        creation();
        ligne(1, "VIS-M8", "2");
        messages();
        QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
        ASSERT_EQ(messages(), QStringList());
        testsupport::verifierSortie(
            {w.get(), w->SST_Onglet, w->Cmd_ADD, w->Cmd_Quitter, [this] { return w->En_Creation; }}, sortie);
        w.reset();
    }
}

// A job saved by its button without its quote amount ever entered stores 0.
TEST_P(Sauvegarde, AQuoteAmountNeverEnteredIsStoredAsZero)
{
    open();
    creation();
    w->CTX_AFF_MONTANT->clear();
    ligne(1, "VIS-M8", "1");
    messages();
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList());
    const QString numero = w->CTX_AFF_Numaff->text();
    ASSERT_FALSE(numero.isEmpty());
    const QVariant montant =
        fam->autreConnexion(2)->scalar("SELECT TAFS_Montant FROM TAFS WHERE TAFS_NUMAFF = ?", {numero});
    EXPECT_FALSE(montant.isNull());
    EXPECT_EQ(montant.toDouble(), 0.0);
}

// No row of this year's counters: the two messages, nothing written, the creation still pending
// with its lines as typed.
TEST_P(Sauvegarde, WithoutTheYearsRowTheEntryStaysPending)
{
    fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = ?", {annee()});
    const double vis = reserve("VIS-M8");
    open();
    const QStringList avant = fam->etat(2, {"TAFS", "TAFS_DETAIL", "TSEQ"});
    creation();
    ligne(1, "VIS-M8", "2");
    messages();
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(messages(), (QStringList{"N° de séquence non défini pour l'année " + annee(),
                                       "Les données sont incompletes."}));
    EXPECT_EQ(fam->etat(2, {"TAFS", "TAFS_DETAIL", "TSEQ"}), avant);
    EXPECT_DOUBLE_EQ(reserve("VIS-M8"), vis);
    EXPECT_TRUE(w->En_Creation);
    EXPECT_TRUE(w->enAjout());
    EXPECT_EQ(w->CTX_AFF_LibOpe->text(), "Caisses de la flotte");
    EXPECT_EQ(w->DBG_DetailAff->cellText(1, w->Col_CodArt), "VIS-M8");
    EXPECT_FALSE(w->Enreg_En_Cours);
}

// An existing job saved by F10: its emptied order date stored without value, a line put on hold
// releasing its reservation, a removed line released and deleted.
TEST_P(Sauvegarde, AnExistingJobsChangesAreSaved)
{
    db::Database &stock = *ctx().Db_Stock;
    stock.execute("UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 7, TARTI_QTEDISP = TARTI_QTEDISP - 7 "
                  "WHERE TARTI_CODART = 'VIS-M8'");
    fam->run(2,
             "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea, TAFS_DatLivrSouh, "
             "TAFS_DatCmde) "
             "VALUES ('S0001', 'CARRO01', 'Hayons', ?, ?, ?)",
             {QDate(2026, 1, 5), QDate(2026, 6, 30), QDate(2026, 1, 4)});
    for (double q : {4.0, 3.0})
        fam->run(2,
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                 "TAFS_DETAIL_QTERES) VALUES ('S0001', 'VIS-M8', ?, ?)",
                 {q, q});
    const double vis = reserve("VIS-M8");
    open();
    ctx().Appel_NumAff = "S0001";
    ctx().Appel_Externe = true;
    w->Form_Activate();
    ASSERT_EQ(w->CTX_AFF_Numaff->text(), "S0001");
    ASSERT_EQ(w->DBG_DetailAff->maxRows(), 2);
    w->CTX_AFF_DatCmde->clear();
    w->DBG_DetailAff->setCellValue(1, w->Col_FlgAtt, true);
    w->DBG_DetailAff->setRowHidden(2, true);
    w->CTX_AFF_LibOpe->setFocus();
    messages();
    touche(Qt::Key_F10);
    EXPECT_EQ(messages(), QStringList());
    auto autre = fam->autreConnexion(2);
    EXPECT_TRUE(autre->scalar("SELECT TAFS_DatCmde FROM TAFS WHERE TAFS_NUMAFF = 'S0001'").isNull());
    EXPECT_EQ(autre->scalar("SELECT TAFS_DatMaj FROM TAFS WHERE TAFS_NUMAFF = 'S0001'").toDate(),
              QDate::currentDate());
    EXPECT_EQ(autre->scalar("SELECT COUNT(*) FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = 'S0001'").toInt(),
              1);
    EXPECT_EQ(autre->scalar("SELECT TAFS_DETAIL_QTERES FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = 'S0001'")
                  .toDouble(),
              0);
    EXPECT_DOUBLE_EQ(reserve("VIS-M8"), vis - 7);
    EXPECT_EQ(w->CTX_AFF_Numaff->text(), "S0001");
    EXPECT_EQ(w->DBG_DetailAff->maxRows(), 1);
    EXPECT_TRUE(w->CTX_AFF_DatCmde->text().isEmpty());
}

// The job total as a table of rounding cases: each line's price after its discount rounded to the
// cent before the quantity, the rows holding data only, a removed row left out.
TEST_P(Sauvegarde, TheTotalRoundsEachLine)
{
    struct Ligne {
        const char *codart;
        double qte, prix, remise;
        bool masquee = false;
    };
    struct Case {
        const char *name;
        QList<Ligne> lignes;
        const char *total;
    };
    const Case cases[] = {
        {"3 x 10.50 and 2 x 9.99 at 15 %", {{"VIS-M8", 3, 10.50, 0}, {"VIS-M8", 2, 9.99, 15}}, "48.48"},
        {"a half cent rounded up", {{"VIS-M8", 6.18, 184.75, 0}}, "1 141.76"},
        {"the discounted price rounded before the quantity", {{"VIS-M8", 100, 0.125, 0}}, "13.00"},
        {"thousands", {{"VIS-M8", 1000, 1234.5, 0}}, "1 234 500.00"},
        {"a full discount", {{"VIS-M8", 4, 25, 100}}, "0.00"},
        {"an empty row between", {{"VIS-M8", 1, 5, 0}, {"", 9, 9, 0}, {"VIS-M8", 2, 2.5, 0}}, "10.00"},
        {"a removed row", {{"VIS-M8", 1, 5, 0}, {"VIS-M8", 3, 100, 0, true}}, "5.00"},
        {"no line", {}, "0.00"},
    };
    open();
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        w->DBG_DetailAff->setMaxRows(0);
        w->DBG_DetailAff->setMaxRows(int(tc.lignes.size()));
        for (int i = 0; i < tc.lignes.size(); ++i) {
            const Ligne &l = tc.lignes.at(i);
            w->DBG_DetailAff->setCellText(i + 1, w->Col_CodArt, l.codart);
            w->DBG_DetailAff->setCellValue(i + 1, w->Col_Qte, l.qte);
            w->DBG_DetailAff->setCellValue(i + 1, w->Col_Punit, l.prix);
            w->DBG_DetailAff->setCellValue(i + 1, w->Col_PcRemise, l.remise);
            w->DBG_DetailAff->setRowHidden(i + 1, l.masquee);
        }
        w->calcul_total();
        EXPECT_EQ(w->CTX_Montant->text(),
                  QString(tc.total).replace('.', core::Virgule_Decimale() ? "," : "."));
    }
}

INSTANTIER_MOTEURS(Sauvegarde);

} // namespace
