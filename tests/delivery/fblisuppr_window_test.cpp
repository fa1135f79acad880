// The delivery-note window's deletions on a demo family, driven as the user drives them: the
// delete command by its button and its key, where the window stands afterwards, its refusals,
// and the deletion of a stored line from the grid.
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "delivery/fbli.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FBLI;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString Confirmer = "Confirmer la suppression";

// Three notes of job S9901 on one job line of SUP-A (ordered 10, delivered 9), highest number
// first in the list: BLZ000003 delivering 1, BLZ000002 delivering 3 and 2 SUP-B by hand,
// BLZ000001 delivering 5. Plain stock movements: no batch, place or site.
void troisNotes(Family &fam)
{
    fam.exec("LURIMBAS.db", "DELETE FROM TSITE");
    fam.exec("LURIMBAS.db", "UPDATE TPARA SET TPARA_GestLots = ?, TPARA_MultiEmpl = ?", {false, false});
    for (const QVariantList &a : {QVariantList{"SUP-A", 20.0}, QVariantList{"SUP-B", 10.0}})
        fam.exec(
            "LURIMBAS.db",
            "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, "
            "TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_Desactive, TARTI_UNST_LIB) "
            "VALUES (?, 'Essai', ?, 0, 10, 0, ?, 0, ?, ?, 'U')",
            {a.at(0), a.at(1), false, false, false});
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI_DETAIL");
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI");
    fam.exec(
        "VOLSKAR.db",
        "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES ('S9901', 'CARRO01', "
        "'Essais', ?)",
        {QDate(2026, 1, 5)});
    fam.exec("VOLSKAR.db",
             "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
             "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NUMBL) VALUES ('S9901', 'SUP-A', 10, "
             "0, 9, '*')");
    for (const char *n : {"BLZ000001", "BLZ000002", "BLZ000003"})
        fam.exec(
            "VOLSKAR.db",
            "INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff, TBLI_NomClient, TBLI_FraisPort) VALUES "
            "(?, ?, 'S9901', 'CARROSSERIE', 0)",
            {n, QDate(2026, 12, 1)});
    const QVariantList lignes[] = {{"BLZ000001", true, "SUP-A", 5.0},
                                   {"BLZ000002", true, "SUP-A", 3.0},
                                   {"BLZ000002", false, "SUP-B", 2.0},
                                   {"BLZ000003", true, "SUP-A", 1.0}};
    for (const QVariantList &l : lignes)
        fam.exec(
            "VOLSKAR.db",
            "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
            "TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, "
            "TBLI_DETAIL_FACTURE) "
            "VALUES (?, CASE WHEN ? THEN (SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL) ELSE 0 END, ?, "
            "'Essai', ?, 12, 0, ?)",
            {l.at(0), l.at(1), l.at(2), l.at(3), false});
}

// The family opened as the start-up opens it, every right, and the window on it once open().
struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLI> w;

    explicit Fenetre(const std::function<void(Family &)> &avant = troisNotes)
    {
        avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    ~Fenetre()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    void lectureSeule()
    {
        band->menuItem("M_SAIBL")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
    }
    void open()
    {
        w = std::make_unique<FBLI>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    // A click on a row of the list (counted from 1), and a double click to open it.
    void choisir(int row, bool ouvrir)
    {
        QTableView *v = w->DBG_Liste->view();
        const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        if (ouvrir)
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The delete command as the user gives it: its button, or its key Alt+S.
    void supprimer(bool clavier)
    {
        if (clavier) {
            // The mnemonic clicks the button once its press is shown.
            QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::AltModifier);
            QTest::qWait(300);
        } else
            QTest::mouseClick(w->Cmd_Delete, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Everything a deletion may change, as committed: notes with their lines, the job line,
    // the articles and the movements.
    QStringList etat()
    {
        auto d = db::Database::open(fam.data(), "VOLSKAR.db");
        QStringList out;
        auto notes =
            d->readRows("SELECT TBLI_NumBL, (SELECT COUNT(*) FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = "
                        "TBLI_NumBL) FROM TBLI ORDER BY TBLI_NumBL");
        for (int i = 0; i < notes.size(); ++i)
            out.append(notes.value(i, 0).toString() + ":" + notes.value(i, 1).toString());
        auto jl =
            d->readRows("SELECT TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NUMBL FROM TAFS_DETAIL "
                        "WHERE TAFS_DETAIL_NUMAFF = 'S9901'");
        out.append("job line " + jl.value(0, 0).toString() + "|" + jl.value(0, 1).toString() + "|" +
                   jl.value(0, 2).toString());
        auto s = db::Database::open(fam.data(), "LURIMBAS.db");
        auto a =
            s->readRows("SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART LIKE "
                        "'SUP-%' ORDER BY TARTI_CODART");
        for (int i = 0; i < a.size(); ++i)
            out.append(a.value(i, 0).toString() + "|" + a.value(i, 1).toString() + "|" +
                       a.value(i, 2).toString());
        out.append("movements " +
                   s->scalar("SELECT COUNT(*) FROM TMVTS WHERE TMVTS_CODART LIKE 'SUP-%'").toString());
        return out;
    }
};

} // namespace

// The deletion confirmed, by the button or the key, from the record or from the list: the note
// and its lines go with their stock and job line, and the window shows the next note, the one
// before after the last, or a new note once none is left.
TEST(FBLISuppression, TheWindowAfterTheDeletion)
{
    const struct {
        const char *nom;
        int ligne;            // the list's row of the note deleted
        bool fiche;           // from the record page (else from the list)
        bool clavier;         // by Alt+S (else the button)
        bool seule;           // the only note left
        const char *suivante; // the note shown afterwards; none: a new note
        QStringList etat;
    } cas[] = {
        {"the next note",
         2,
         true,
         false,
         false,
         "BLZ000001",
         {"BLZ000001:1", "BLZ000003:1", "job line 3|6|*", "SUP-A|20|3", "SUP-B|12|0", "movements 2"}},
        {"the last of the list, by the key",
         3,
         true,
         true,
         false,
         "BLZ000002",
         {"BLZ000002:2", "BLZ000003:1", "job line 5|4|*", "SUP-A|20|5", "SUP-B|10|0", "movements 1"}},
        {"from the list",
         2,
         false,
         false,
         false,
         "BLZ000001",
         {"BLZ000001:1", "BLZ000003:1", "job line 3|6|*", "SUP-A|20|3", "SUP-B|12|0", "movements 2"}},
        {"the only note",
         1,
         true,
         false,
         true,
         "",
         {"job line 5|0|", "SUP-A|20|5", "SUP-B|10|0", "movements 1"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f([&c](Family &fam) {
            troisNotes(fam);
            if (c.seule) {
                fam.exec("VOLSKAR.db", "DELETE FROM TBLI WHERE TBLI_NumBL <> 'BLZ000001'");
                fam.exec("VOLSKAR.db", "DELETE FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL <> 'BLZ000001'");
                fam.exec("VOLSKAR.db",
                         "UPDATE TAFS_DETAIL SET TAFS_DETAIL_QTELIVR = 5, TAFS_DETAIL_NUMBL = 'BLZ000001'");
            }
        });
        f.open();
        FBLI &w = *f.w;
        ASSERT_TRUE(w.Cmd_Delete->isEnabled());
        f.choisir(c.ligne, c.fiche);
        ASSERT_EQ(w.SST_Onglet->tab(), c.fiche ? 1 : 0);
        forms::testing::queueAnswer(QMessageBox::Yes);
        f.supprimer(c.clavier);
        EXPECT_EQ(f.messages(), QStringList{Confirmer});
        EXPECT_EQ(f.etat(), c.etat);
        if (*c.suivante) {
            EXPECT_FALSE(w.Mode_Creation);
            EXPECT_EQ(w.CTX_BLI_NumBL->text(), c.suivante);
            // The note shown has its own lines in the grid.
            const int lignes = QString(c.suivante) == "BLZ000002" ? 2 : 1;
            EXPECT_EQ(w.DBG_Detail->maxRows(), lignes);
            EXPECT_EQ(w.DBG_Liste->maxRows(), 2);
        } else {
            EXPECT_TRUE(w.Mode_Creation);
            EXPECT_TRUE(w.windowTitle().endsWith("    (Création)"));
        }
    }
}

// What refuses the deletion, and writes nothing: the confirmation answered No, a read-only
// profile, an invoiced note, a change not saved, a note being created.
TEST(FBLISuppression, RefusalsWriteNothing)
{
    const QString saisie = "Enregistrez ou annulez votre saisie";
    const auto rien = [](Fenetre &) {};
    const struct {
        const char *nom;
        bool lectureSeule;
        std::function<void(Fenetre &)> avantOuverture, avantSuppression;
        QList<QMessageBox::StandardButton> reponses;
        QStringList messages;
        bool resteSurLaNote;
    } cas[] = {
        {"answered No", false, rien, rien, {QMessageBox::No}, {Confirmer}, true},
        {"a read-only profile",
         true,
         rien,
         rien,
         {},
         {"Accès en lecture seule : modification refusée."},
         true},
        {"an invoiced note",
         false,
         [](Fenetre &f) {
             f.fam.exec("VOLSKAR.db",
                        "UPDATE TBLI SET TBLI_NumFact = 'F2612001' WHERE TBLI_NumBL = 'BLZ000002'");
         },
         rien,
         {},
         {"Ce bon de livraison a été facturé. Suppression impossible."},
         true},
        {"a change not saved",
         false,
         rien,
         [](Fenetre &f) {
             f.w->DBG_Detail->setFocus();
             f.w->DBG_Detail->setActiveCell(1, f.w->Col_LibArt);
             f.w->DBG_Detail->typeCellText(1, f.w->Col_LibArt, "Autre libellé");
         },
         {},
         {saisie},
         true},
        // A beep only.
        {"a note being created",
         false,
         rien,
         [](Fenetre &f) { QTest::mouseClick(f.w->Cmd_ADD, Qt::LeftButton); },
         {},
         {},
         false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        if (c.lectureSeule)
            f.lectureSeule();
        c.avantOuverture(f);
        f.open();
        const QStringList avant = f.etat();
        f.choisir(2, true);
        c.avantSuppression(f);
        f.messages();
        for (QMessageBox::StandardButton r : c.reponses)
            forms::testing::queueAnswer(r);
        f.supprimer(false);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(f.etat(), avant);
        if (c.resteSurLaNote) {
            EXPECT_EQ(f.w->CTX_BLI_NumBL->text(), "BLZ000002");
        }
    }
}

// A stored line selected by its row header and deleted with the Delete key: it leaves the note
// with its goods back in stock, the other lines stay, and nothing is left to save. A read-only
// profile's Delete key does nothing.
TEST(FBLISuppression, AStoredLineDeletedFromTheGrid)
{
    for (const bool lecture : {false, true}) {
        SCOPED_TRACE(lecture ? "read-only" : "every right");
        Fenetre f;
        if (lecture)
            f.lectureSeule();
        f.open();
        FBLI &w = *f.w;
        const QStringList avant = f.etat();
        f.choisir(2, true);
        forms::SpreadGrid *g = w.DBG_Detail;
        ASSERT_EQ(g->maxRows(), 2);
        ASSERT_EQ(g->cellText(2, w.Col_CodArt), "SUP-B");
        // Into the grid, then on the row's header.
        QTableView *v = g->view();
        v->setFocus();
        QCoreApplication::processEvents();
        v->scrollTo(v->model()->index(1, 0));
        QHeaderView *h = v->verticalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->width() / 2, h->sectionViewportPosition(1) + h->sectionSize(1) / 2));
        forms::testing::queueAnswer(QMessageBox::Ok);
        QTest::keyClick(v, Qt::Key_Delete);
        if (lecture) {
            EXPECT_EQ(f.etat(), avant);
            EXPECT_EQ(g->maxRows(), 2);
            continue;
        }
        EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
        EXPECT_EQ(f.etat(), (QStringList{"BLZ000001:1", "BLZ000002:1", "BLZ000003:1", "job line 0|9|*",
                                         "SUP-A|20|0", "SUP-B|12|0", "movements 1"}));
        ASSERT_EQ(g->maxRows(), 1);
        EXPECT_EQ(g->cellText(1, w.Col_CodArt), "SUP-A");
        EXPECT_FALSE(g->changeMade());
    }
}

// The demo as it stands: a note delivering a job line alone gives its goods back to the stock
// and its quantity back to the job line; the invoiced note is refused with its message.
TEST(FBLISuppression, TheDemoNotes)
{
    Fenetre f([](Family &) {});
    db::Database &appli = *ctx().Db_Appli;
    const db::ResultRows note = appli.readRows("SELECT TBLI_NumBL, TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte, "
                                               "TBLI_DETAIL_NumLigAFS FROM TBLI JOIN TBLI_DETAIL ON "
                                               "TBLI_DETAIL_NumBL = TBLI_NumBL JOIN TAFS ON TAFS_NUMAFF = "
                                               "TBLI_NumAff WHERE TAFS_CodCli = 'TRANS02' AND "
                                               "TAFS_LIBOPE = 'Visserie de plateau'");
    ASSERT_EQ(note.size(), 1);
    const QString numero = note.value(0, 0).toString(), code = note.value(0, 1).toString();
    const double q = note.value(0, 2).toDouble();
    const QVariant jl = note.value(0, 3);
    const QString facturee =
        appli.scalar("SELECT MIN(TBLI_NumBL) FROM TBLI WHERE TBLI_NumFact IS NOT NULL").toString();
    ASSERT_FALSE(facturee.isEmpty());
    const auto stock = [&] {
        return ctx()
            .Db_Stock->scalar("SELECT TARTI_QTEDISP + TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {code})
            .toDouble();
    };
    const auto livre = [&] {
        return appli.scalar("SELECT TAFS_DETAIL_QTELIVR FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMLIG = ?", {jl})
            .toDouble();
    };
    const double stockAvant = stock(), livreAvant = livre();
    f.open();
    FBLI &w = *f.w;
    const auto rangee = [&](const QString &n) {
        for (int row = 1; row <= w.DBG_Liste->maxRows(); ++row)
            if (w.DBG_Liste->cellText(row, 1) == n)
                return row;
        return 0;
    };

    f.choisir(rangee(facturee), true);
    f.messages();
    f.supprimer(false);
    EXPECT_EQ(f.messages(), QStringList{"Ce bon de livraison a été facturé. Suppression impossible."});
    EXPECT_EQ(appli.scalar("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumBL = ?", {facturee}).toInt(), 1);

    QTest::mouseClick(w.SST_Onglet->tabBar(), Qt::LeftButton, {},
                      w.SST_Onglet->tabBar()->tabRect(0).center());
    f.choisir(rangee(numero), true);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.supprimer(false);
    EXPECT_EQ(f.messages(), QStringList{Confirmer});
    EXPECT_EQ(appli.scalar("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumBL = ?", {numero}).toInt(), 0);
    EXPECT_DOUBLE_EQ(stock(), stockAvant + q);
    EXPECT_DOUBLE_EQ(livre(), livreAvant - q);
}
