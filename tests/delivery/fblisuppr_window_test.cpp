// The delivery-note window's deletions on a demo family, driven as the user drives them: the
// delete command by its button and its key, where the window stands afterwards, its refusals,
// the deletion of a stored line from the grid, and notes of batch articles made and deleted.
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
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "modal.h"
#include "reference/codetables.h"
#include "reference/referenceservices.h"
#include "stock/fchxlots.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QMessageBox>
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

namespace {

// Two jobs of the demo's customer at the workshop, of two tail lifts and of one. The demo keeps
// the lifts by batches: batch 1 holds 1 at ATL "A 01", batch 2 went out in full (its row removed,
// its place "A 02" left at 0), batch 3 holds 2 at the depot.
void deuxAffairesDeHayons(Family &fam)
{
    for (const QVariantList &a : {QVariantList{"S9911", 2.0}, QVariantList{"S9912", 1.0}}) {
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, TAFS_DatCrea, "
                 "TAFS_Site) VALUES (?, 'XAVIER', 'Xavier', 'Hayons', ?, 'ATL')",
                 {a.at(0), QDate::currentDate()});
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
                 "TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_PUNIT, "
                 "TAFS_DETAIL_PCREMISE, TAFS_DETAIL_Unite, TAFS_DETAIL_FLGATT) VALUES (?, 'HAYON-1500', "
                 "'Hayon élévateur 1500 kg', ?, 0, 0, 3900, 0, 'U', ?)",
                 {a.at(0), a.at(1), false});
    }
}

// Every batch and place row of the lifts and their stock (what the deletion gives back to the
// job line's reservation counts with what is available), as committed.
QStringList lotsEtPlaces(Family &fam)
{
    auto s = db::Database::open(fam.data(), "LURIMBAS.db");
    QStringList out;
    for (const char *sql :
         {"SELECT 'lot', TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500' ORDER BY 2",
          "SELECT TARTI_LOC_NUM, TARTI_LOC_Site, TARTI_LOC_Allee, TARTI_LOC_Poste, TARTI_LOC_lot, "
          "TARTI_LOC_QTE "
          "FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'HAYON-1500' ORDER BY 1",
          "SELECT 'stock', TARTI_QTEDISP + TARTI_QTERES FROM TARTI WHERE TARTI_CODART = 'HAYON-1500'"}) {
        const db::ResultRows r = s->readRows(QString::fromLatin1(sql));
        for (int i = 0; i < r.size(); ++i) {
            QStringList v;
            for (int c = 0; c < r.columns().size(); ++c)
                v << r.value(i, c).toString();
            out << v.join('|');
        }
    }
    return out;
}

// The batches whose movements (entries less exits), row (none: 0) and places disagree.
QStringList lotsEnDesaccord(Family &fam)
{
    auto s = db::Database::open(fam.data(), "LURIMBAS.db");
    const db::ResultRows r = s->readRows(
        "SELECT L.LOT, (SELECT COALESCE(SUM(CASE WHEN TMVTS_CODMVT = 'E' THEN TMVTS_QTE ELSE -TMVTS_QTE "
        "END), 0) "
        "FROM TMVTS WHERE TMVTS_CODART = 'HAYON-1500' AND TMVTS_LOT = L.LOT), (SELECT "
        "COALESCE(SUM(TARTIS_QTE), "
        "0) FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500' AND TARTIS_LOT = L.LOT), (SELECT "
        "COALESCE(SUM(TARTI_LOC_QTE), 0) FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'HAYON-1500' AND "
        "TARTI_LOC_lot = L.LOT) FROM (SELECT TMVTS_LOT AS LOT FROM TMVTS WHERE TMVTS_CODART = 'HAYON-1500' "
        "UNION SELECT TARTIS_LOT FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500' UNION SELECT TARTI_LOC_lot "
        "FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'HAYON-1500') L ORDER BY 1");
    QStringList out;
    for (int i = 0; i < r.size(); ++i)
        if (r.value(i, 1).toDouble() != r.value(i, 2).toDouble() ||
            r.value(i, 1).toDouble() != r.value(i, 3).toDouble())
            out << QString("%1|%2|%3|%4")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                            r.value(i, 3).toString());
    return out;
}

// The note's exits: batch|quantity|site|place.
QStringList sortiesDuBL(Family &fam, const QString &numBL)
{
    auto s = db::Database::open(fam.data(), "LURIMBAS.db");
    const db::ResultRows r =
        s->readRows("SELECT TMVTS_LOT, TMVTS_QTE, TMVTS_site1, TMVTS_MAG1 FROM TMVTS WHERE "
                    "TMVTS_IMP1 = ? AND TMVTS_QTE > 0 ORDER BY TMVTS_LOT",
                    {numBL});
    QStringList out;
    for (int i = 0; i < r.size(); ++i)
        out << QString("%1|%2|%3|%4")
                   .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                        r.value(i, 3).toString());
    return out;
}

} // namespace

// Two notes of tail lifts made and deleted through the window, the split typed in the batch
// chooser: the first takes one lift from batch 1 and one from the emptied batch 2, the second one
// from batch 1 once more. Each exit takes the batch and place the chooser showed, no batch is
// made, and each deletion puts every batch and place row back as it was.
TEST(FBLISuppression, BatchNotesMadeAndDeletedPutEveryRowBack)
{
    const struct {
        const char *job;
        QMap<int, QString> parLot; // what is typed for each batch the chooser lists
        bool clavier;              // F10 in the chooser and the window, Alt+S to delete
        QStringList sorties;
    } notes[] = {
        {"S9911", {{1, "1"}, {2, "1"}}, false, {"1|1|ATL|A  01 ", "2|1|ATL|A  02 "}},
        {"S9912", {{1, "1"}}, true, {"1|1|ATL|A  01 "}},
    };
    Fenetre f(deuxAffairesDeHayons);
    // The program's services, among them the cleanup of empty batches that ends an exit.
    reference::installReferenceServices();
    f.open();
    ASSERT_EQ(lotsEnDesaccord(f.fam), QStringList());
    for (const auto &n : notes) {
        SCOPED_TRACE(n.job);
        FBLI &w = *f.w;
        const QStringList avant = lotsEtPlaces(f.fam);
        const QString maxLot =
            db::Database::open(f.fam.data(), "LURIMBAS.db")
                ->scalar("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500'")
                .toString();

        QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
        ASSERT_TRUE(w.Mode_Creation);
        forms::MultiColumnCombo *c = w.DBC_BLI_NumAff;
        int trouve = -1;
        for (int row = 0; row < c->rowCount(); ++row)
            if (c->columnText(row, 0) == n.job)
                trouve = row;
        ASSERT_GE(trouve, 0);
        c->setFocus();
        c->setListIndex(trouve);
        Q_EMIT c->activated(trouve);
        QTest::keyClick(c, Qt::Key_Tab);
        ASSERT_EQ(w.DBG_Detail->maxRows(), 1);
        f.messages();

        bool vu = false;
        testsupport::whenModal<stock::FCHXLOTS>([&](stock::FCHXLOTS *d) {
            vu = true;
            forms::SpreadGrid &g = *d->DBG_ChoixLot;
            for (int row = 1; row < 100 && ctx().Lots_Num.at(row) != -1; ++row) {
                const QString saisie = n.parLot.value(ctx().Lots_Num.at(row));
                if (saisie.isEmpty())
                    continue;
                g.setActiveCell(row, 6);
                EXPECT_TRUE(g.typeCellText(row, 6, saisie)) << row;
            }
            // A key goes to the chooser once it is the active window, as the user's would.
            if (n.clavier) {
                QApplication::setActiveWindow(d);
                EXPECT_TRUE(QTest::qWaitForWindowActive(d));
                QWidget *cible = QApplication::focusWidget();
                QTest::keyClick(cible && cible->window() == d ? cible : d, Qt::Key_F10);
            } else {
                QTest::mouseClick(d->Cmd_Terminer, Qt::LeftButton);
            }
        });
        if (n.clavier)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.w.get(),
                            Qt::Key_F10);
        else
            QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        ASSERT_TRUE(vu);
        const QString numero = w.CTX_BLI_NumBL->text();
        ASSERT_FALSE(w.Mode_Creation) << f.messages().join(" | ").toStdString();
        EXPECT_EQ(sortiesDuBL(f.fam, numero), n.sorties);
        EXPECT_EQ(lotsEnDesaccord(f.fam), QStringList());
        EXPECT_EQ(db::Database::open(f.fam.data(), "LURIMBAS.db")
                      ->scalar("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500'")
                      .toString(),
                  maxLot);

        f.messages();
        // After its save the window still counts the job's combo as typed, which refuses the
        // deletion: the note is deleted from a window opened afresh, from the top of its list.
        f.w.reset();
        f.open();
        f.choisir(1, true);
        ASSERT_EQ(f.w->CTX_BLI_NumBL->text(), numero) << f.messages().join(" | ").toStdString();
        f.messages();
        forms::testing::queueAnswer(QMessageBox::Yes);
        f.supprimer(n.clavier);
        EXPECT_EQ(f.messages(), QStringList{Confirmer});
        EXPECT_EQ(db::Database::open(f.fam.data(), "VOLSKAR.db")
                      ->scalar("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumBL = ?", {numero})
                      .toInt(),
                  0);
        EXPECT_EQ(lotsEtPlaces(f.fam), avant);
        EXPECT_EQ(lotsEnDesaccord(f.fam), QStringList());
    }
}
