// The routing window worked as the user works it, on the demo family, both engines: clicks in the
// grid, keys typed into its cells, and the record commands by their buttons and keys.
#include "gammefixture.h"

#include "core/context.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "routing/gamme.h"
#include "routing/planification.h"
#include "forms/spreadgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace routing;
using core::ctx;

namespace {

// A click on a cell of the routing grid; row 0 clicks the grid's empty area under its lines.
void cliquer(FAFFGAM &f, int row, int col)
{
    QTableView *v = f.DBG_GAM->view();
    QApplication::processEvents();
    QPoint at;
    if (row == 0) {
        const int lignes = v->model()->rowCount();
        const int bas = lignes == 0 ? 0 : v->visualRect(v->model()->index(lignes - 1, 0)).bottom();
        at = QPoint(20, std::min(bas + 30, v->viewport()->height() - 5));
    } else {
        at = v->visualRect(v->model()->index(row - 1, col - 1)).center();
    }
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// Keys typed where the focus is, as the keyboard sends them.
void taper(const QString &texte)
{
    for (const QChar ch : texte) {
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QApplication::processEvents();
    }
}

void touche(Qt::Key key, QWidget *target = nullptr)
{
    QTest::keyClick(target ? target : QApplication::focusWidget(), key);
    QApplication::processEvents();
}

} // namespace

// A new routing typed line after line into an empty grid, then saved by the button and by F10.
TEST_P(Gamme, ARoutingIsTypedIntoAnEmptyGridAndSaved)
{
    for (bool parLaTouche : {false, true}) {
        SCOPED_TRACE(parLaTouche ? "F10" : "Enreg.");
        ctx().Db_Appli->execute("DELETE FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0107'");
        FAFFGAM &f = open();
        EXPECT_FALSE(f.DBG_GAM->changeMade());
        cliquer(f, 0, 0);
        ASSERT_EQ(f.DBG_GAM->activeRow(), 1);
        EXPECT_EQ(f.DBG_GAM->activeCol(), COL_SECTION);
        taper("tol");
        touche(Qt::Key_Tab);
        taper("Decoupe");
        touche(Qt::Key_Tab);
        taper("4");
        touche(Qt::Key_Return); // the last line: a new one, on its section
        EXPECT_EQ(f.DBG_GAM->activeRow(), 2);
        EXPECT_EQ(f.DBG_GAM->activeCol(), COL_SECTION);
        taper("mon");
        touche(Qt::Key_Tab); // the label of the section
        touche(Qt::Key_Tab);
        taper("2,5");
        touche(Qt::Key_Return);
        EXPECT_EQ(lines(), QStringList({"TOL|Decoupe|4||", "MON|Montage|2.5||", "||0||"}));
        EXPECT_EQ(f.CTX_NBHTOT->text().replace(',', '.'), "6.5");
        if (parLaTouche)
            touche(Qt::Key_F10);
        else
            QTest::mouseClick(f.Cmd_Update, Qt::LeftButton);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(stored(), QStringList({"TOL|Decoupe|4||||N", "MON|Montage|2.5||||N"}));
        EXPECT_EQ(job->CTX_AFF_TmpsPrev->text().replace(',', '.'), "6.5");
        EXPECT_FALSE(f.DBG_GAM->changeMade());
        QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(messages().isEmpty());
        delete w;
        w = nullptr;
    }
}

// The empty entry line, clicked, typed into and given up, or left alone, never keeps the window
// open: "Quit", the close box and "Annul" then "Quit" all close it, and nothing is written.
TEST_P(Gamme, AnEmptyLineNeverBlocksLeaving)
{
    struct Cas {
        const char *quoi;
        bool avecLignes;                       // the routing stored before, saved clean
        std::function<void(FAFFGAM &)> saisie; // what the user does in the grid
        std::function<void(FAFFGAM &)> sortie;
    } cas[] = {
        {"an empty grid clicked, then Quit", false, [](FAFFGAM &f) { cliquer(f, 0, 0); },
         [](FAFFGAM &f) { QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton); }},
        {"an empty grid clicked, then the close box", false, [](FAFFGAM &f) { cliquer(f, 0, 0); },
         [](FAFFGAM &f) { f.close(); }},
        {"a letter typed then Escape, then Quit", false,
         [](FAFFGAM &f) {
             cliquer(f, 0, 0);
             taper("t");
             touche(Qt::Key_Escape);
         },
         [](FAFFGAM &f) { QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton); }},
        {"a section typed and wiped, then Annul and Quit", false,
         [](FAFFGAM &f) {
             cliquer(f, 0, 0);
             taper("tol");
             touche(Qt::Key_Tab);
             cliquer(f, 1, COL_SECTION);
             touche(Qt::Key_Backspace);
             touche(Qt::Key_Tab);
         },
         [](FAFFGAM &f) {
             QTest::mouseClick(f.Cmd_Annul, Qt::LeftButton);
             QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton);
         }},
        {"a saved routing, its empty last line clicked, then Quit", true,
         [](FAFFGAM &f) { cliquer(f, f.DBG_GAM->maxRows(), COL_SECTION); },
         [](FAFFGAM &f) { QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton); }},
        {"a saved routing, Enter on its last line, then the close box", true,
         [](FAFFGAM &f) {
             cliquer(f, f.DBG_GAM->maxRows() - 1, COL_HEURES);
             touche(Qt::Key_Return);
         },
         [](FAFFGAM &f) { f.close(); }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.avecLignes) {
            FAFFGAM &f = open();
            f.Cmd_Update_Click(); // the labels filled at loading stored
            delete w;
            w = nullptr;
        } else {
            ctx().Db_Appli->execute("DELETE FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0107'");
        }
        const QStringList avant = stored();
        FAFFGAM &f = open();
        EXPECT_FALSE(f.DBG_GAM->changeMade());
        c.saisie(f);
        c.sortie(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(stored(), avant);
        EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "99");
        delete w;
        w = nullptr;
    }
}

// A single click on a routing of the list, then "Importer": that routing is imported.
TEST_P(Gamme, ASingleClickChoosesTheRoutingToImport)
{
    FAFFGAM &f = open();
    QTest::mouseClick(f.Cmd_Import, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_Import->isVisible());
    f.DBG_TARTI_F->fetchAll();
    int caisse = 0;
    for (int r = 1; r <= f.DBG_TARTI_F->maxRows(); ++r)
        if (f.DBG_TARTI_F->cellText(r, 1) == "CAISSE")
            caisse = r;
    ASSERT_GT(caisse, 0);
    QTableView *v = f.DBG_TARTI_F->view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(caisse - 1, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(f.CTX_CODARTF->text(), "CAISSE");
    QTest::mouseClick(f.Cmd_OKImport, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(f.FRM_Import->isVisible());
    EXPECT_EQ(lines().size(), 8);
}

// After an import the grid ends with an empty line; a click on it and the keys typed fill that
// line, the imported ones above keep what they had.
TEST_P(Gamme, AfterAnImportTypingLandsInTheLineClicked)
{
    FAFFGAM &f = open();
    QTest::mouseClick(f.Cmd_Import, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_Import->isVisible());
    f.CTX_CODARTF->setFocus();
    taper("CAISSE");
    QTest::mouseClick(f.Cmd_OKImport, Qt::LeftButton);
    EXPECT_FALSE(f.FRM_Import->isVisible());
    const QStringList importees = lines();
    ASSERT_EQ(importees.size(), 8);
    EXPECT_EQ(importees.last(), "||0||");
    const int derniere = f.DBG_GAM->maxRows();
    cliquer(f, derniere, COL_SECTION);
    EXPECT_EQ(f.DBG_GAM->activeRow(), derniere);
    taper("mon");
    touche(Qt::Key_Tab);
    touche(Qt::Key_Tab);
    taper("3");
    touche(Qt::Key_Tab);
    QStringList attendu = importees;
    attendu.last() = "MON|Montage|3||";
    EXPECT_EQ(lines(), attendu);
    touche(Qt::Key_F10);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(stored().size(), 8);
    EXPECT_TRUE(stored().contains("MON|Montage|3||||N"));
    EXPECT_TRUE(stored().contains("PEI|Peinture caisse|3.5||||N"));
}

// The panels' keys: F4 opens the section list and Escape gives the grid back; Escape closes the
// import panel as its "Fermer" does.
TEST_P(Gamme, ThePanelsCloseByEscapeAndByTheirButtons)
{
    FAFFGAM &f = open();
    cliquer(f, 1, COL_SECTION);
    touche(Qt::Key_F4);
    ASSERT_TRUE(f.FRM1_ListeSec->isVisible());
    touche(Qt::Key_Escape);
    EXPECT_FALSE(f.FRM1_ListeSec->isVisible());
    EXPECT_TRUE(f.DBG_GAM->view()->hasFocus());
    touche(Qt::Key_F4);
    ASSERT_TRUE(f.FRM1_ListeSec->isVisible());
    QTest::mouseClick(f.Cmd_Fermer_ListeSec, Qt::LeftButton);
    EXPECT_FALSE(f.FRM1_ListeSec->isVisible());

    QTest::mouseClick(f.Cmd_Import, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_Import->isVisible());
    touche(Qt::Key_Escape); // the article list has the focus
    EXPECT_FALSE(f.FRM_Import->isVisible());
    QTest::mouseClick(f.Cmd_Import, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_Import->isVisible());
    QTest::mouseClick(f.Cmd_FermerImport, Qt::LeftButton);
    EXPECT_FALSE(f.FRM_Import->isVisible());
    // Loaded with a label to store: "Quit" refuses until "Annul" ... which fills it again, so the
    // save is the way out.
    QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    QTest::mouseClick(f.Cmd_Update, Qt::LeftButton);
    QTest::mouseClick(f.Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

// The other commands by their buttons: the planning refuses a routing not saved and opens once
// it is, its "Annul" closes it; the subcontract orders are placed from the saved routing.
TEST_P(Gamme, TheOtherCommandsByTheirButtons)
{
    FAFFGAM &f = open();
    QTest::mouseClick(f.Cmd_Planifier, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Enregistrer ou annuler d'abord votre saisie"});
    EXPECT_FALSE(f.FRM_Planif->isVisible());
    QTest::mouseClick(f.Cmd_Update, Qt::LeftButton);
    QTest::mouseClick(f.Cmd_Planifier, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_TRUE(f.FRM_Planif->isVisible());
    QTest::mouseClick(f.Cmd_AnnulPlanif, Qt::LeftButton);
    EXPECT_FALSE(f.FRM_Planif->isVisible());
    EXPECT_TRUE(f.Pic_Boutons_3->isVisible());
    QTest::mouseClick(f.CMD_CdesSTT, Qt::LeftButton);
    const QStringList shown = messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.at(0), "1 commandes créées");
    EXPECT_EQ(stored().at(3), "PEINT|Traitement anticorrosion|0|ALUMAX|180|4|O");
}

// The planning's days are chosen by a click on the row headings, empty until a day is marked:
// they are wide enough to be clicked, and the first day and a later one clicked with the mouse
// become the planning's start and end.
TEST_P(Gamme, ThePlanningsDaysAreClickedOnTheirHeadings)
{
    FAFFGAM &f = open();
    QTest::mouseClick(f.Cmd_Update, Qt::LeftButton);
    QTest::mouseClick(f.Cmd_Planifier, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_Planif->isVisible());
    forms::SpreadGrid *g = f.DBG_Planif;
    ASSERT_GT(g->maxRows(), 1);
    QApplication::processEvents();
    QHeaderView *jours = g->view()->verticalHeader();
    EXPECT_GE(jours->width(), jours->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    // The first row of the second day: the next row with a date.
    int second = 2;
    while (second <= g->maxRows() && g->cellText(second, PL_DATE).isEmpty())
        ++second;
    ASSERT_LE(second, g->maxRows());
    const auto cliquerJour = [&](int row) {
        g->view()->scrollTo(g->view()->model()->index(row - 1, 0));
        QApplication::processEvents();
        const QPoint at(jours->width() / 2, jours->sectionViewportPosition(row - 1) + jours->sectionSize(row - 1) / 2);
        QTest::mouseClick(jours->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    cliquerJour(1);
    EXPECT_EQ(f.CTX_DATDEB->text(), g->cellText(1, PL_DATE));
    cliquerJour(second);
    EXPECT_EQ(f.CTX_DATFIN->text(), g->cellText(second, PL_DATE));
    EXPECT_EQ(g->cellText(1, 0), "*");
    EXPECT_EQ(g->cellText(second, 0), "*");
}
