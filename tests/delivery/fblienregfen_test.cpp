// The save of the delivery-note window on a demo family, driven as the user drives it: a new note
// saved from its proposal, the physical-stock check, the returns' rules when a quantity is left,
// and a batch line asking its split before anything is written.
#include "familyfixture.h"

#include "apresenregistrement.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fbli.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "modal.h"
#include "reference/codetables.h"
#include "stock/fchxlots.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using core::ctx;
using delivery::FBLI;

namespace {

const QString Job = "S0951";

// The demo's notes taken away; the stock without sites or places, so that an exit of a plain
// article is one movement. Job S0951 of CARRO01: BLW-A ordered 5 with 3 reserved, BLW-B ordered 6.
// BLW-A holds 20 available and 3 reserved, BLW-B 2 available.
void affaire(Family &fam)
{
    fam.exec("LURIMBAS.db", "DELETE FROM TSITE");
    fam.exec("LURIMBAS.db", "UPDATE TPARA SET TPARA_MultiEmpl = ?", {false});
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI_DETAIL");
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI");
    fam.exec(
        "VOLSKAR.db",
        "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, TAFS_DatCrea, TAFS_Site) "
        "VALUES (?, 'CARRO01', 'Carrosserie', 'Livraisons', ?, 'ATL')",
        {Job, QDate::currentDate()});
    const QVariantList lignes[] = {{"BLW-A", 5.0, 3.0}, {"BLW-B", 6.0, 0.0}};
    for (const QVariantList &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
                 "TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES, TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, "
                 "TAFS_DETAIL_Unite, "
                 "TAFS_DETAIL_FLGATT, TAFS_DETAIL_QTELIVR) VALUES (?, ?, 'Article', ?, ?, 10, 0, 'U', ?, 0)",
                 {Job, l.at(0), l.at(1), l.at(2), false});
    const QVariantList articles[] = {{"BLW-A", 20.0, 3.0}, {"BLW-B", 2.0, 0.0}};
    for (const QVariantList &a : articles)
        fam.exec("LURIMBAS.db",
                 "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
                 "TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_UNST_LIB) "
                 "VALUES (?, 'Article', 'M', ?, ?, 6, 0, ?, 0, ?, 'U')",
                 {a.at(0), a.at(1), a.at(2), false, false});
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLI> w;

    explicit Fenetre(const std::function<void(Family &)> &plus = {})
    {
        affaire(fam);
        if (plus)
            plus(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        w = std::make_unique<FBLI>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        messages();
    }
    ~Fenetre()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    db::Database &appli() { return *ctx().Db_Appli; }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return appli().scalar(sql, params).toInt();
    }
    QString stock(const QString &code)
    {
        const db::ResultRows r = ctx().Db_Stock->readRows(
            "SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {code});
        return QString("%1|%2").arg(r.value(0, 0).toDouble()).arg(r.value(0, 1).toDouble());
    }
    // Add, the job picked in its combo and the combo left: the job's lines proposed.
    void proposer()
    {
        QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
        ASSERT_TRUE(w->Mode_Creation);
        forms::MultiColumnCombo *c = w->DBC_BLI_NumAff;
        int trouve = -1;
        for (int row = 0; row < c->rowCount(); ++row)
            if (c->columnText(row, 0) == Job)
                trouve = row;
        ASSERT_GE(trouve, 0);
        c->setFocus();
        c->setListIndex(trouve);
        Q_EMIT c->activated(trouve);
        QTest::keyClick(c, Qt::Key_Tab);
        ASSERT_EQ(w->DBG_Detail->maxRows(), 2);
        messages();
    }
    // F10, pressed where the focus is.
    void f10()
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F10);
    }
    // The grid's lines: code|quantity.
    QStringList lignes()
    {
        QStringList r;
        for (int row = 1; row <= w->DBG_Detail->maxRows(); ++row)
            r << QString("%1|%2")
                     .arg(w->DBG_Detail->cellText(row, w->Col_CodArt))
                     .arg(w->DBG_Detail->cellValue(row, w->Col_Qte).toDouble());
        return r;
    }
    // The note's stored lines: code|quantity.
    QStringList stockees(const QString &numero)
    {
        QStringList r;
        auto rs = appli().openRecordset("SELECT TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte FROM TBLI_DETAIL WHERE "
                                        "TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig",
                                        {numero});
        for (; !rs->eof(); rs->moveNext())
            r << QString("%1|%2").arg(rs->text("TBLI_DETAIL_CodArt")).arg(rs->toDouble("TBLI_DETAIL_Qte"));
        return r;
    }
    // The number the year's counter gives next.
    QString numeroAttendu()
    {
        const QString annee = QString::number(QDate::currentDate().year());
        const db::ResultRows r = appli().readRows(
            "SELECT TSEQ_LettreAnnee, TSEQ_NumCourBL FROM TSEQ WHERE TSEQ_Annee = ?", {annee});
        return "BL" + r.value(0, 0).toString().trimmed() +
               QString::number(r.value(0, 1).toLongLong()).rightJustified(6, '0');
    }
};

QString question(const QString &code, const QString &physique)
{
    return "Stock physique insuffisant pour l'article " + code + " (Qté phys.=" + physique +
           ")\n\rSi vous poursuivez la mise à jour, \n\r les quantités vont être ajustées "
           "automatiquement\n\rSi "
           "certaines lignes tombent à 0, \n\r elles seront retirées du BL et resteront en reliquat\n\r OK "
           "POUR "
           "CONTINUER LA MISE A JOUR ? ";
}

} // namespace

// A new note saved from its proposal by Save's button: BLW-B cut down to its physical stock once
// the user agrees; the note numbered from the year's counter and dated today, its lines stored
// and locked, the stock and the job lines booked, the window browsing it.
TEST(FBLIEnregistrement, ANewNoteSavedFromItsProposal)
{
    Fenetre f;
    FBLI &w = *f.w;
    f.proposer();
    const QString numero = f.numeroAttendu();
    const int compteur = f.count("SELECT TSEQ_NumCourBL FROM TSEQ WHERE TSEQ_Annee = ?",
                                 {QString::number(QDate::currentDate().year())});
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList{question("BLW-B", " 2")});
    EXPECT_FALSE(w.Mode_Creation);
    EXPECT_FALSE(w.enAjout());
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), numero);
    EXPECT_EQ(w.CTX_BLI_DatBL->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w.Num_BL_Courant, numero);
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
    EXPECT_FALSE(w.DBC_BLI_NumAff->isVisible());
    EXPECT_TRUE(w.CTX_BLI_NumAff->isVisible());
    // The focus given to the trap before the lines, which hands it to the grid.
    EXPECT_EQ(QApplication::focusWidget(), w.DBG_Detail->view());
    EXPECT_EQ(f.lignes(), (QStringList{"BLW-A|5", "BLW-B|2"}));
    for (int row = 1; row <= 2; ++row) {
        EXPECT_TRUE(w.DBG_Detail->cellLocked(row, w.Col_CodArt)) << row;
        EXPECT_EQ(w.DBG_Detail->cellValue(row, w.Col_QteInit), w.DBG_Detail->cellValue(row, w.Col_Qte))
            << row;
    }
    EXPECT_EQ(f.stockees(numero), (QStringList{"BLW-A|5", "BLW-B|2"}));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumBL = ? AND TBLI_NumAff = ? AND TBLI_DatBL = ?",
                      {numero, Job, QDate::currentDate()}),
              1);
    EXPECT_EQ(f.count("SELECT TSEQ_NumCourBL FROM TSEQ WHERE TSEQ_Annee = ?",
                      {QString::number(QDate::currentDate().year())}),
              compteur + 1);
    EXPECT_EQ(f.stock("BLW-A"), "18|0");
    EXPECT_EQ(f.stock("BLW-B"), "0|0");
    const db::ResultRows jobs = f.appli().readRows(
        "SELECT TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NumBL FROM TAFS_DETAIL WHERE "
        "TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMLIG",
        {Job});
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs.value(0, 0).toDouble(), 0);
    EXPECT_EQ(jobs.value(0, 1).toDouble(), 5);
    EXPECT_EQ(jobs.value(0, 2).toString(), numero);
    EXPECT_EQ(jobs.value(1, 1).toDouble(), 2);
    // F10 again on the note browsed: nothing changed, nothing moves.
    f.f10();
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(f.stock("BLW-A"), "18|0");
    EXPECT_EQ(f.stockees(numero), (QStringList{"BLW-A|5", "BLW-B|2"}));
}

// A new note saved by Save's button leaves nothing pending: F8, the list's tab, "+" and Quit
// each work at once, without "Enregistrez ou Annulez d'abord votre saisie.".
TEST(FBLIEnregistrement, ANewNoteSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        Fenetre f;
        FBLI &w = *f.w;
        f.proposer();
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        ASSERT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 1);
        testsupport::verifierSortie(
            {&w, w.SST_Onglet, w.Cmd_ADD, w.Cmd_Quitter, [&w] { return w.Mode_Creation; }}, sortie);
    }
}

// The title bar's close asks as Quit does: a change typed on a stored note keeps the window open
// with the message, whichever way the user closes it; once cancelled, both close.
TEST(FBLIEnregistrement, TheCloseBoxAsksAsQuitDoes)
{
    for (const bool parLeBouton : {false, true}) {
        SCOPED_TRACE(parLeBouton ? "Quit" : "the close box");
        Fenetre f;
        FBLI &w = *f.w;
        f.proposer();
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        ASSERT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 1);
        f.messages();
        w.CTX_BLI_Notes->setFocus();
        QTest::keyClicks(w.CTX_BLI_Notes, "A livrer le matin");
        const auto fermer = [&] {
            if (parLeBouton)
                QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
            else
                w.close(); // what the title bar's close box and Alt+F4 send
        };
        forms::testing::queueAnswer(QMessageBox::Ok);
        fermer();
        EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_Notes IS NOT NULL AND TBLI_Notes <> ''"), 0);
        QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
        fermer();
        EXPECT_EQ(f.messages(), QStringList());
        EXPECT_FALSE(w.isVisible());
    }
}

// The physical-stock check of a new note through F10, as a table: the user's answer to each
// question, the lines left on screen, and whether the note was saved.
TEST(FBLIEnregistrement, ThePhysicalStockCheck)
{
    struct Cas {
        const char *nom;
        std::function<void(Family &)> plus;
        QList<QMessageBox::StandardButton> reponses;
        QStringList messages;
        QStringList lignes;
        bool enregistre;
    };
    const Cas cas[] = {
        {"Cancel", {}, {QMessageBox::Cancel}, {question("BLW-B", " 2")}, {"BLW-A|5", "BLW-B|6"}, false},
        {"negative stock allowed: no question",
         [](Family &fam) {
             fam.exec("LURIMBAS.db", "UPDATE TARTI SET TARTI_stkneg = ? WHERE TARTI_CODART = 'BLW-B'",
                      {true});
         },
         {},
         {},
         {"BLW-A|5", "BLW-B|6"},
         true},
        {"every line removed",
         [](Family &fam) {
             fam.exec("LURIMBAS.db",
                      "UPDATE TARTI SET TARTI_QTEDISP = 0, TARTI_QTERES = 0 WHERE TARTI_CODART "
                      "LIKE 'BLW-%'");
         },
         // The grid entered again holds one empty line to type.
         {QMessageBox::Ok, QMessageBox::Ok},
         {question("BLW-A", " 0"), question("BLW-B", " 0")},
         {"|0"},
         false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f(c.plus);
        FBLI &w = *f.w;
        f.proposer();
        for (QMessageBox::StandardButton b : c.reponses)
            forms::testing::queueAnswer(b);
        f.f10();
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(f.lignes(), c.lignes);
        EXPECT_EQ(w.Mode_Creation, !c.enregistre);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), c.enregistre ? 1 : 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI_DETAIL"), c.enregistre ? 2 : 0);
    }
}

// An article gone from stock after the proposal stops the save of a new note with its message.
TEST(FBLIEnregistrement, AnArticleGoneStopsANewNote)
{
    Fenetre f;
    FBLI &w = *f.w;
    f.proposer();
    ctx().Db_Stock->execute("DELETE FROM TARTI WHERE TARTI_CODART = 'BLW-B'");
    f.f10();
    EXPECT_EQ(f.messages(), QStringList{"L'article <BLW-B> n'existe plus - Mise à jour impossible"});
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
}

// A return typed on a new note is refused when the quantity is left, its message once per entry
// of the quantity: a second refusal in the same cell is silent, a new entry says it again.
TEST(FBLIEnregistrement, AReturnOnANewNote)
{
    Fenetre f;
    FBLI &w = *f.w;
    f.proposer();
    forms::SpreadGrid *g = w.DBG_Detail;
    // A quantity typed in row 1, then the cell left for `col`: whether the cursor may go.
    const auto quitter = [&](const QString &texte, int col) {
        g->setCellText(1, w.Col_Qte, texte);
        bool cancel = false;
        w.DBG_Detail_LeaveCell(1, w.Col_Qte, 1, col, &cancel);
        return !cancel;
    };
    const QString refus =
        "Les retours de marchandises doivent être saisis dans le BL correspondant à leur livraison.";
    bool cancel = false;
    w.DBG_Detail_LeaveCell(1, w.Col_LibArt, 1, w.Col_Qte, &cancel);
    EXPECT_FALSE(quitter("-1", w.Col_PUnit));
    EXPECT_EQ(f.messages(), QStringList{refus});
    EXPECT_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 0);
    // Still in the same entry: refused without a word.
    EXPECT_FALSE(quitter("-2", w.Col_PUnit));
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 0);
    EXPECT_TRUE(quitter("3", w.Col_PUnit));
    EXPECT_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 3);
    // A new entry of the quantity says it again.
    w.DBG_Detail_LeaveCell(1, w.Col_PUnit, 1, w.Col_Qte, &cancel);
    EXPECT_FALSE(quitter("-1", w.Col_PUnit));
    EXPECT_EQ(f.messages(), QStringList{refus});
    EXPECT_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 0);
    EXPECT_EQ(g->cellText(1, w.Col_CodArt), "BLW-A");
}

// A batch line asks its split before anything is written: while the lot-choice dialog is up no
// transaction is open and nothing is stored; given up, the save stops with nothing written.
TEST(FBLIEnregistrement, ABatchLineAsksItsSplitFirst)
{
    Fenetre f([](Family &fam) {
        fam.exec("LURIMBAS.db", "UPDATE TARTI SET TARTI_QTEDISP = 10 WHERE TARTI_CODART = 'BLW-B'");
        fam.exec("LURIMBAS.db", "UPDATE TARTI SET TARTI_GESTLOTS = ? WHERE TARTI_CODART = 'BLW-A'", {true});
        fam.exec("LURIMBAS.db", "DELETE FROM TARTIS WHERE TARTIS_CODART = 'BLW-A'");
        for (int lot : {1, 2})
            fam.exec("LURIMBAS.db",
                     "INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('BLW-A', ?, ?)",
                     {lot, 12.0});
    });
    FBLI &w = *f.w;
    f.proposer();
    bool vu = false;
    testsupport::whenModal<stock::FCHXLOTS>([&](stock::FCHXLOTS *d) {
        vu = true;
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
        d->Cmd_Annuler->click();
    });
    f.f10();
    EXPECT_TRUE(vu);
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
    EXPECT_EQ(f.stock("BLW-A"), "20|3");
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), QString());
}

// A year without its counter row: the message with the year, nothing written, the note kept as
// typed and still being created.
TEST(FBLIEnregistrement, AYearWithoutItsCounter)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "DELETE FROM TSEQ WHERE TSEQ_Annee = ?",
                 {QString::number(QDate::currentDate().year())});
    });
    FBLI &w = *f.w;
    f.proposer();
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.f10();
    EXPECT_EQ(f.messages(), (QStringList{question("BLW-B", " 2"),
                                         "Le compteur des n° de BL n'a pas été initialisé pour l'année " +
                                             QString::number(QDate::currentDate().year()) + "."}));
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_TRUE(w.enAjout());
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), QString());
    EXPECT_EQ(f.lignes(), (QStringList{"BLW-A|5", "BLW-B|2"}));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
    EXPECT_EQ(f.stock("BLW-A"), "20|3");
}

// A line whose amount the grid cannot hold (99 999 999,99): a job line proposed beyond it shows
// no amount but counts in the note's total, and the save is refused and writes nothing; a
// quantity typed by keys that takes a line there is refused as typed, one within it taken.
TEST(FBLIEnregistrement, ALineAmountBeyondTheGrid)
{
    Fenetre f([](Family &fam) {
        fam.exec("VOLSKAR.db", "UPDATE TAFS_DETAIL SET TAFS_DETAIL_QTE = 3243, TAFS_DETAIL_PUNIT = 36612.23 "
                               "WHERE TAFS_DETAIL_CODART = 'BLW-B'");
    });
    FBLI &w = *f.w;
    forms::SpreadGrid *g = w.DBG_Detail;
    QStringList libelles;
    for (const QLabel *l : w.findChildren<QLabel *>())
        libelles << l->text();
    EXPECT_TRUE(libelles.contains("Montant total (HT)"));
    EXPECT_FALSE(libelles.contains("Total BL"));
    f.proposer();
    EXPECT_TRUE(g->cellValue(2, w.Col_Total).isNull());
    // 5 x 10,00 and 3 243 x 36 612,23.
    const auto montre = [](double total) { return core::Format_Nombre(total, "# ### ##0.00").trimmed(); };
    EXPECT_EQ(w.CTX_TotalBL->text(), montre(118733511.89));
    f.f10();
    EXPECT_EQ(f.messages(), QStringList{"Montant de ligne trop élevé : corrigez la quantité ou le prix."});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
    EXPECT_EQ(g->activeRow(), 2);
    EXPECT_EQ(g->activeCol(), w.Col_Qte);

    struct Cas {
        const char *texte;
        bool refuse;
        double total;
    };
    const Cas cas[] = {
        {"3000", true, 118733511.89}, // 109 836 690,00
        {"2000", false, 73224510.0},
        {"20000000", true, 73224510.0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        const QString avant = g->cellText(2, w.Col_Qte);
        g->setFocus();
        g->setActiveCell(2, w.Col_Qte);
        QTest::keyClick(g->view(), Qt::Key_F2);
        auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editeur);
        editeur->selectAll();
        QTest::keyClick(editeur, Qt::Key_Delete);
        QTest::keyClicks(editeur, QString::fromLatin1(c.texte));
        QTest::keyClick(editeur, Qt::Key_Return);
        if (c.refuse) {
            EXPECT_EQ(f.messages(), QStringList{"Valeur numérique incorrecte."});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(g->cellText(2, w.Col_Qte), avant);
            EXPECT_FALSE(g->editMode());
        } else {
            EXPECT_EQ(f.messages(), QStringList());
            EXPECT_DOUBLE_EQ(g->cellValue(2, w.Col_Total).toDouble(), 73224460.0);
            // Enter moved on to the next cell, open for typing.
            if (g->editMode())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        EXPECT_EQ(w.CTX_TotalBL->text(), montre(c.total));
    }
}

// A stored note raised beyond the stock: refused with the stock's message before anything is
// written, the cursor on the refused line's quantity, the note kept as shown.
TEST(FBLIEnregistrement, AStoredNoteRaisedBeyondTheStock)
{
    Fenetre f;
    FBLI &w = *f.w;
    f.proposer();
    forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
    ASSERT_FALSE(w.Mode_Creation);
    const QString numero = w.CTX_BLI_NumBL->text();
    f.messages();
    w.DBG_Detail->setCellValue(2, w.Col_Qte, 4.0);
    w.DBG_Detail->setChangeMade(true);
    f.f10();
    EXPECT_EQ(f.messages(), QStringList{"Stock physique negatif non autorisé pour l'article BLW-B"});
    EXPECT_EQ(w.DBG_Detail->activeRow(), 2);
    EXPECT_EQ(w.DBG_Detail->activeCol(), w.Col_Qte);
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), numero);
    EXPECT_EQ(f.stockees(numero), (QStringList{"BLW-A|5", "BLW-B|2"}));
    EXPECT_EQ(f.stock("BLW-B"), "0|0");
    // Brought back below what it delivered, the note is saved with the return, which the job
    // line, still to deliver, reserves again.
    w.DBG_Detail->setCellValue(2, w.Col_Qte, 1.0);
    f.f10();
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(f.stockees(numero), (QStringList{"BLW-A|5", "BLW-B|1"}));
    EXPECT_EQ(f.stock("BLW-B"), "0|1");
}

// The quantity cell of a new note left by a click on another cell, as the user leaves it: the
// return is refused there too, the cursor kept in the quantity.
TEST(FBLIEnregistrement, AReturnLeftByTheMouse)
{
    Fenetre f;
    FBLI &w = *f.w;
    f.proposer();
    forms::SpreadGrid *g = w.DBG_Detail;
    QTableView *v = g->view();
    const auto clic = [&](int row, int col) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(row - 1, col - 1)).center());
    };
    g->setFocus();
    clic(1, w.Col_Qte);
    ASSERT_EQ(g->activeCol(), w.Col_Qte);
    ASSERT_TRUE(g->typeCellText(1, w.Col_Qte, "-1"));
    clic(2, w.Col_PUnit);
    EXPECT_EQ(f.messages(), QStringList{"Les retours de marchandises doivent être saisis dans le BL "
                                        "correspondant à leur livraison."});
    EXPECT_EQ(g->activeRow(), 1);
    EXPECT_EQ(g->activeCol(), w.Col_Qte);
    EXPECT_EQ(g->cellValue(1, w.Col_Qte).toDouble(), 0);
}
