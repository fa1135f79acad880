// The forecast bill-of-materials window on the demo family, driven offscreen over a stand-in
// job window.
#include "bomfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <QWindow>

using namespace bom;
using core::ctx;
using forms::BoundGrid;

namespace {
const QString kDemo[] = {"TOLE-ALU2", "VIS-M8", "JOINT-EPDM", "PROF-ALU40", "PROF-40x40", "GR-FRIGO"};
}

TEST_F(BomTest, LoadReadsTheJobPresetsTheExitAndShowsTheBlocks)
{
    FAFFNOM &f = open();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_EQ(f.numAff(), "A0101");
    EXPECT_EQ(f.unites(), 1.0);
    EXPECT_EQ(f.codeClient(), "CARRO01");
    EXPECT_EQ(f.dateDepot(), "15/01/2024");
    EXPECT_TRUE(f.windowTitle().startsWith("VOLSKAR: Nomenclature prévisionnelle par unité fabriquée" +
                                           QString(17, ' ') + ctx().Rep_Donnees));
    EXPECT_TRUE(f.windowTitle().endsWith("       (Affaire A0101)"));
    EXPECT_EQ(ctx().Sortie_Site, "ATL");
    EXPECT_EQ(ctx().Sortie_Imp2, "CARRO01");
    EXPECT_EQ(ctx().Sortie_Rs_TARTI, ctx().Rs_TARTI.get());
    // Block order, then the empty entry line; the row headings show the blocks.
    EXPECT_EQ(codes(), (QStringList{kDemo[0], kDemo[1], kDemo[2], kDemo[3], kDemo[4], kDemo[5], ""}));
    EXPECT_EQ(f.DBG_NOM->cellText(3, 0), "1");
    EXPECT_EQ(f.DBG_NOM->cellText(6, 0), "2");
    EXPECT_EQ(f.titreBloc0(), "Châssis");
    // One unit: R/S shown, the unit counts hidden.
    EXPECT_FALSE(f.DBG_NOM->colHidden(COL_RS));
    EXPECT_TRUE(f.DBG_NOM->colHidden(COL_MULTR));
    EXPECT_TRUE(f.DBG_NOM->colHidden(COL_MULTS));
    EXPECT_EQ(f.DBG_NOM->activeRow(), 1);
    EXPECT_EQ(f.DBG_NOM->activeCol(), COL_TYPE);
    EXPECT_FALSE(f.DBG_NOM->changeMade());
    // Weights of the stock lines: 8 x 5.4 + 150 x 0.012 + 12 x 0.35 + 18 x 1.2.
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), QString("70") + forms::decimalMark() + "800");
}

// Shown and never made active (no window manager hands a new window the focus): the grid is
// filled and painted all the same, with its weight.
TEST_F(BomTest, TheFirstShowingFillsTheGridWithoutActivation)
{
    job = std::make_unique<JobWindow>("A0101", "1");
    w = new FAFFNOM;
    w->setAttribute(Qt::WA_DontShowOnScreen); // shown without the platform activating it
    w->Form_Load(job.get());
    w->show();
    QApplication::processEvents();
    FAFFNOM &f = *w;
    ASSERT_FALSE(f.isActiveWindow());
    QTableView *view = f.DBG_NOM->view();
    ASSERT_EQ(view->model()->rowCount(), 7);
    const QModelIndex first = view->model()->index(0, COL_CODE - 1);
    EXPECT_EQ(first.data().toString(), kDemo[0]);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(first)));
    // The painted viewport shows something besides its background.
    const QImage painted = view->viewport()->grab().toImage();
    const QRgb background = painted.pixel(painted.width() - 1, painted.height() - 1);
    bool drawn = false;
    for (int y = 0; y < std::min(painted.height(), 40) && !drawn; ++y)
        for (int x = 0; x < painted.width() && !drawn; ++x)
            drawn = painted.pixel(x, y) != background;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), QString("70") + forms::decimalMark() + "800");
    delete w;
    w = nullptr;

    // A load that failed (no site) closes the window once shown, active or not.
    ctx().Appel_Site.clear();
    w = new FAFFNOM;
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->Form_Load(job.get());
    EXPECT_EQ(messages(), QStringList{"Le site doit être saisi pour cette opération"});
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BomTest, UnitsOtherThanOneShowTheUnitCounts)
{
    for (const char *qte : {"2", "0", "1,5"}) {
        FAFFNOM &f = open("A0102", qte);
        EXPECT_TRUE(f.DBG_NOM->colHidden(COL_RS)) << qte;
        EXPECT_FALSE(f.DBG_NOM->colHidden(COL_MULTR)) << qte;
        EXPECT_FALSE(f.DBG_NOM->colHidden(COL_MULTS)) << qte;
        // A job without lines: only the entry line.
        EXPECT_EQ(f.DBG_NOM->maxRows(), 1);
        delete w;
        w = nullptr;
    }
}

TEST_F(BomTest, StateGatesAndTheSiteGate)
{
    appli().execute("INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Bloque_DeStk, TETAT_Bloque_CdeSpe) "
                    "VALUES ('BLQ', 'Bloquée', ?, ?)",
                    {true, true});
    FAFFNOM &f = open("A0101", "1", "BLQ");
    EXPECT_TRUE(f.bloqueDestockage());
    EXPECT_TRUE(f.bloqueCommandes());
    EXPECT_TRUE(f.isVisible());
    delete w;
    w = nullptr;

    // Several sites in the stock file and no site for the job: the message, then the window
    // closes at its first activation without touching anything.
    ctx().Appel_Site.clear();
    job = std::make_unique<JobWindow>("A0101", "1");
    w = new FAFFNOM;
    w->Form_Load(job.get());
    EXPECT_EQ(messages(), QStringList{"Le site doit être saisi pour cette opération"});
    EXPECT_TRUE(w->fermerAActivation());
    w->show();
    QApplication::setActiveWindow(w);
    QTest::qWait(50);
    EXPECT_FALSE(w->isVisible());
    delete w;
    w = nullptr;

    // No stock engine either: both messages, after the engine's own, and one close.
    ctx().Rep_Stock.clear();
    ctx().Rs_TARTI.reset();
    job = std::make_unique<JobWindow>("A0101", "1");
    w = new FAFFNOM;
    w->Form_Load(job.get());
    const QStringList shown = messages();
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown.contains("Le moteur de gestion des stocks est inaccessible"));
    EXPECT_EQ(shown.last(), "Le site doit être saisi pour cette opération");
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0101'").toInt(), 6);
}

TEST_F(BomTest, RowDisplayShowsStockDataSumsAndLocks)
{
    // An exit of one unit of the job is not the job's; the sheet has 6 issued of 8.
    stock().execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) VALUES "
                    "('TOLE-ALU2', 'S', 5, 'A0101-01')");
    stock().execute("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) VALUES "
                    "('VIS-M8', 'S', -10.0004, 'A0101')");
    appli().execute("UPDATE TNOM SET TNOM_Commande = ? WHERE TNOM_CodArt = 'GR-FRIGO'", {true});
    appli().execute("UPDATE TNOM SET TNOM_Destocke = 'R' WHERE TNOM_CodArt = 'JOINT-EPDM'");
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int tole = line("TOLE-ALU2"), vis = line("VIS-M8"), joint = line("JOINT-EPDM"),
              frigo = line("GR-FRIGO"), corniere = line("PROF-40x40");
    EXPECT_EQ(g->cellValue(tole, COL_DESTOCKE).toDouble(), 6.0);
    EXPECT_EQ(g->cellForeColor(tole, COL_DESTOCKE), QColor(255, 0, 0));
    // 200 issued, 10 returned (rounded to 3 decimals first): 190 for 150 needed, black.
    EXPECT_DOUBLE_EQ(g->cellValue(vis, COL_DESTOCKE).toDouble(), 190.0);
    EXPECT_EQ(g->cellForeColor(vis, COL_DESTOCKE), QColor(0, 0, 0));
    EXPECT_EQ(g->cellText(tole, COL_UNITE), "M2");
    EXPECT_EQ(g->cellText(tole, COL_ALLEE), "C");
    EXPECT_EQ(g->cellValue(tole, COL_QTEDISP).toDouble(),
              stock().scalar("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = 'TOLE-ALU2'").toDouble());
    EXPECT_EQ(g->cellValue(tole, COL_QTERES).toDouble(),
              stock().scalar("SELECT TARTI_QTERES FROM TARTI WHERE TARTI_CODART = 'TOLE-ALU2'").toDouble());
    EXPECT_EQ(g->cellValue(tole, COL_LON_VUE).toDouble(), 2.0);
    EXPECT_EQ(g->cellText(vis, COL_MANU), "Vrai");
    EXPECT_TRUE(g->cellLocked(tole, COL_FOURN));
    EXPECT_TRUE(g->cellLocked(tole, COL_AFFECTE));
    // A reserved stock line: its first four cells locked, "Affecté" open.
    EXPECT_TRUE(g->cellLocked(joint, COL_CODE));
    EXPECT_TRUE(g->cellLocked(joint, COL_QTE));
    EXPECT_FALSE(g->cellLocked(joint, COL_AFFECTE));
    // Bought lines: no stock data; an ordered one coloured and locked, its prices open.
    EXPECT_TRUE(g->cellText(corniere, COL_DESTOCKE).isEmpty());
    EXPECT_TRUE(g->cellText(corniere, COL_QTEDISP).isEmpty());
    EXPECT_FALSE(g->cellLocked(corniere, COL_CODE));
    EXPECT_EQ(g->cellBackColor(frigo, COL_FOURN), QColor(255, 255, 192));
    EXPECT_TRUE(g->cellLocked(frigo, COL_CODE));
    EXPECT_FALSE(g->cellLocked(frigo, COL_PRIXACH));
}

TEST_F(BomTest, TypeAndStockArticleEntry)
{
    // The quote and standard-job demos' manufactured articles are left out of the list, whose
    // positions these keys test.
    stock().execute("UPDATE TARTI SET TARTI_Desactive = 1 WHERE TARTI_CODART IN "
                    "('BATI-HAYON', 'CAISSE', 'FOR-CAD', 'HAYON', 'KIT-FIX', 'KIT-HAYON', 'PANNEAU')");
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    // The type: upper case, S or A only.
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "x"));
    EXPECT_EQ(messages(), QStringList{"S (articles du stock) ou A (articles achetés) autorisés."});
    EXPECT_TRUE(g->cellText(r, COL_TYPE).isEmpty());
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "s"));
    EXPECT_EQ(g->cellText(r, COL_TYPE), "S");
    EXPECT_TRUE(g->cellLocked(r, COL_FOURN));

    // A deactivated article: Cancel empties code and label; OK takes it.
    forms::testing::queueAnswer(QMessageBox::Cancel);
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "PEINT-RAL9010"));
    EXPECT_TRUE(messages().at(0).startsWith("Attention !! L'article PEINT-RAL9010 est désactivé !!"));
    EXPECT_TRUE(g->cellText(r, COL_CODE).isEmpty());
    EXPECT_TRUE(g->cellText(r, COL_LIBELLE).isEmpty());
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "PEINT-RAL9010"));
    EXPECT_EQ(g->cellText(r, COL_LIBELLE), "Peinture blanc pur RAL 9010");
    EXPECT_EQ(g->cellText(r, COL_UNITE), "L");
    EXPECT_EQ(g->cellText(r, COL_QTE), QString("0") + forms::decimalMark() + "000");
    EXPECT_EQ(g->cellText(r, COL_NUMTAB), "0");
    EXPECT_EQ(g->cellText(r, COL_CODPERE), "Châssis");
    EXPECT_EQ(f.CTX_QTEDISP->text(), "Quantité disponible 3");
    EXPECT_TRUE(g->rowMarked(r));
    EXPECT_TRUE(g->changeMade());

    // An unknown code: a beep, the article list on the next code; leaving the cell is refused.
    const int beeps = forms::beepCount();
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "JOINT-Z"));
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_TRUE(f.FRM1_ListeArti->isVisible());
    EXPECT_EQ(f.DBD_ARTI->value("TARTI_CODART").toString(), "PLATEAU-6M"); // the paint is not listed
    f.Cmd_Fermer_ListeArti_Click();
    EXPECT_FALSE(f.FRM1_ListeArti->isVisible());
    g->setActiveCell(r, COL_CODE);
    EXPECT_FALSE(move(r, COL_LIBELLE));
    EXPECT_EQ(forms::beepCount(), beeps + 2);
    // Typed lower case, a code is a different one (the stock file compares exactly).
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "vis-m8"));
    EXPECT_TRUE(f.FRM1_ListeArti->isVisible());
}

TEST_F(BomTest, ArticleListChoiceAndKeys)
{
    // The quote demo's manufactured articles are left out of the list, whose positions these keys test.
    stock().execute("UPDATE TARTI SET TARTI_Desactive = 1 WHERE TARTI_CODART IN "
                    "('BATI-HAYON', 'CAISSE', 'FOR-CAD', 'HAYON', 'KIT-FIX', 'PANNEAU')");
    stock().execute("UPDATE TARTI SET TARTI_TauxTvaDef = '5,5' WHERE TARTI_CODART = 'PLATEAU-6M'");
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "S"));
    g->setActiveCell(r, COL_CODE);
    key(forms::KeyF4);
    ASSERT_TRUE(f.FRM1_ListeArti->isVisible());
    // One key positions: the letter, the keypad's digit; past the last code, the last article.
    int k = 'P';
    f.DBG_ListeArti_KeyDown(&k);
    EXPECT_EQ(f.DBD_ARTI->value("TARTI_CODART").toString(), "PLATEAU-6M");
    k = 'Z';
    f.DBG_ListeArti_KeyDown(&k);
    EXPECT_EQ(f.DBD_ARTI->value("TARTI_CODART").toString(), "VIS-M8");
    k = 'J';
    f.DBG_ListeArti_KeyDown(&k);
    k = forms::KeyReturn;
    f.DBG_ListeArti_KeyDown(&k);
    EXPECT_FALSE(f.FRM1_ListeArti->isVisible());
    EXPECT_EQ(g->cellText(r, COL_CODE), "JOINT-EPDM");
    EXPECT_EQ(g->cellText(r, COL_UNITE), "ML");
    // No default rate of its own: the default VAT code's, 10 %.
    EXPECT_EQ(g->cellValue(r, COL_TVA).toDouble(), 10.0);
    EXPECT_EQ(g->cellText(r, COL_NUMTAB), "0");
    // An article with a default rate of its own gives it.
    k = 'P';
    key(forms::KeyF4);
    f.DBG_ListeArti_KeyDown(&k);
    k = 103; // the keypad's 7
    f.DBG_ListeArti_KeyDown(&k);
    EXPECT_EQ(f.DBD_ARTI->value("TARTI_CODART").toString(), "CAIS-ALU");
    k = 'P';
    f.DBG_ListeArti_KeyDown(&k);
    k = forms::KeyReturn;
    f.DBG_ListeArti_KeyDown(&k);
    EXPECT_EQ(g->cellText(r, COL_CODE), "PLATEAU-6M");
    EXPECT_EQ(g->cellValue(r, COL_TVA).toDouble(), 5.5);
}

TEST_F(BomTest, BoughtLinesFindTheirTariff)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    g->setActiveCell(r, COL_TYPE);
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "A"));
    EXPECT_FALSE(g->cellLocked(r, COL_FOURN));
    // The supplier alone: the tariff panel on that supplier's first tariff.
    g->setActiveCell(r, COL_FOURN);
    ASSERT_TRUE(g->typeCellText(r, COL_FOURN, "ALUMAX"));
    ASSERT_TRUE(f.FRM_TARIF->isVisible());
    EXPECT_EQ(f.DBD_TARIF->value("TTRF_REFFOURN").toString(), "PROF-40x40");
    f.Cmd_FermerTarif_Click();
    // Exact: filled at once, the unit locked.
    g->setActiveCell(r, COL_CODE);
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "PROF-40x40"));
    EXPECT_EQ(g->cellText(r, COL_LIBELLE), "Cornière inox 40x40");
    EXPECT_EQ(g->cellText(r, COL_UNITE), "ML");
    EXPECT_TRUE(g->cellLocked(r, COL_UNITE));
    EXPECT_EQ(g->cellValue(r, COL_PRIXACH).toDouble(), 12.5);
    EXPECT_EQ(g->cellValue(r, COL_PRIXVEN).toDouble(), 18.0);
    EXPECT_FALSE(f.FRM_TARIF->isVisible());

    // Partial: the tariff panel on the first candidate; the choice fills the line.
    const int r2 = r + 1;
    g->insertNewRow(r2);
    g->setActiveCell(r2, COL_TYPE);
    ASSERT_TRUE(g->typeCellText(r2, COL_TYPE, "A"));
    ASSERT_TRUE(g->typeCellText(r2, COL_FOURN, "ALUMAX"));
    f.Cmd_FermerTarif_Click();
    g->setActiveCell(r2, COL_CODE);
    ASSERT_TRUE(g->typeCellText(r2, COL_CODE, "PROF-40x6"));
    ASSERT_TRUE(f.FRM_TARIF->isVisible());
    EXPECT_EQ(f.DBD_TARIF->value("TTRF_REFFOURN").toString(), "PROF-40x60");
    int k = forms::KeyReturn;
    f.DBG_TARIF_KeyDown(&k);
    EXPECT_FALSE(f.FRM_TARIF->isVisible());
    EXPECT_EQ(g->cellText(r2, COL_CODE), "PROF-40x60");
    EXPECT_EQ(g->cellValue(r2, COL_PRIXACH).toDouble(), 15.2);
    EXPECT_EQ(g->cellValue(r2, COL_TVA).toDouble(), 20.0);
    EXPECT_EQ(g->activeCol(), COL_QTE);

    // Another letter case, or another supplier's reference: nothing found, nothing offered.
    const int r3 = r2 + 1;
    g->insertNewRow(r3);
    g->setActiveCell(r3, COL_TYPE);
    ASSERT_TRUE(g->typeCellText(r3, COL_TYPE, "A"));
    ASSERT_TRUE(g->typeCellText(r3, COL_FOURN, "ALUMAX"));
    f.Cmd_FermerTarif_Click();
    g->setActiveCell(r3, COL_CODE);
    ASSERT_TRUE(g->typeCellText(r3, COL_CODE, "prof-40x40"));
    EXPECT_TRUE(g->cellText(r3, COL_LIBELLE).isEmpty());
    EXPECT_FALSE(f.FRM_TARIF->isVisible());
    ASSERT_TRUE(g->typeCellText(r3, COL_FOURN, "FRIGOTEC"));
    f.Cmd_FermerTarif_Click();
    ASSERT_TRUE(g->typeCellText(r3, COL_CODE, "PROF-40x40"));
    EXPECT_TRUE(g->cellText(r3, COL_LIBELLE).isEmpty());

    // An unknown supplier: the supplier panel on the next code, the cell kept.
    g->setActiveCell(r3, COL_FOURN);
    ASSERT_TRUE(g->typeCellText(r3, COL_FOURN, "G"));
    EXPECT_FALSE(move(r3, COL_PRIXACH));
    ASSERT_TRUE(f.FRM_FOU->isVisible());
    EXPECT_EQ(f.DBD_FOU->value("TFOU_CodFourn").toString(), "HYDROLEV");
    f.Cmd_Fermer_Fou_Click();
    EXPECT_FALSE(f.FRM_FOU->isVisible());
    EXPECT_EQ(g->activeCol(), COL_FOURN);
}

TEST_F(BomTest, SaveFillsTheDefaultsAndWritesOnlyLinesWithACode)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "A"));
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "LIBRE-1"));
    ASSERT_TRUE(g->typeCellText(r, COL_QTE, "2"));
    // A line with a type only is not written.
    g->setActiveCell(r, COL_TYPE);
    key(forms::KeyInsert);
    const int seul = g->activeRow();
    ASSERT_TRUE(g->typeCellText(seul, COL_TYPE, "S"));
    f.Cmd_Update_Click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0101'").toInt(), 7);
    auto rs = appli().openRecordset("SELECT * FROM TNOM WHERE TNOM_CodArt = 'LIBRE-1'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("TNOM_NumAff"), "A0101");
    EXPECT_EQ(rs->toDouble("TNOM_PrixAch"), 0.0);
    EXPECT_FALSE(rs->isNull("TNOM_PrixVen"));
    EXPECT_EQ(rs->toDouble("TNOM_TauxTVA"), 10.0);
    EXPECT_EQ(value("SELECT TNOM_TauxTVA FROM TNOM WHERE TNOM_CodArt = 'TOLE-ALU2'").toDouble(), 20.0);
    // Prices are defaulted on bought lines only.
    EXPECT_TRUE(value("SELECT TNOM_PrixAch FROM TNOM WHERE TNOM_CodArt = 'TOLE-ALU2'").isNull());
    // Numord is the grid position at the save.
    EXPECT_EQ(value("SELECT TNOM_NUMORD FROM TNOM WHERE TNOM_CodArt = 'GR-FRIGO'").toInt(), 6);
    // Reloaded: the stored lines, no entry line, nothing pending.
    EXPECT_EQ(g->maxRows(), 7);
    EXPECT_FALSE(g->changeMade());
    EXPECT_EQ(line("LIBRE-1"), 3); // block 0, after the two lines stored before it
    EXPECT_EQ(value("SELECT TNOM_NumTab FROM TNOM WHERE TNOM_CodArt = 'LIBRE-1'").toInt(), 0);
}

TEST_F(BomTest, MovedLinesKeepTheirIdentityAndTheOrderIsStored)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    g->dropRow(line("GR-FRIGO"), 1);
    EXPECT_EQ(g->cellText(1, COL_CODE), "GR-FRIGO");
    EXPECT_TRUE(g->changeMade());
    f.Cmd_Update_Click();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0101'").toInt(), 6);
    EXPECT_EQ(value("SELECT TNOM_NUMORD FROM TNOM WHERE TNOM_CodArt = 'GR-FRIGO'").toInt(), 1);

    // The orders: type and code, then type and place, then the blocks again.
    f.CHK_Tri(0)->click();
    EXPECT_EQ(codes(),
              (QStringList{"PROF-40x40", "GR-FRIGO", "JOINT-EPDM", "PROF-ALU40", "TOLE-ALU2", "VIS-M8", ""}));
    f.CHK_Tri(1)->click();
    EXPECT_FALSE(f.CHK_Tri(0)->isChecked());
    // Aisles: PROF-ALU40 A, JOINT-EPDM B, TOLE-ALU2 C, VIS-M8 D.
    EXPECT_EQ(codes().mid(2, 4), (QStringList{"PROF-ALU40", "JOINT-EPDM", "TOLE-ALU2", "VIS-M8"}));
    f.CHK_Tri(1)->click();
    EXPECT_EQ(codes().mid(0, 3), (QStringList{"TOLE-ALU2", "VIS-M8", "JOINT-EPDM"}));
}

TEST_F(BomTest, BlocksTakeTheTitleOfTheirBlock)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    // The active line to block 2, which holds "Froid"; then to block 3, which holds nothing.
    g->setActiveCell(1, COL_TYPE);
    f.CTX_NUMTAB->setText("2");
    f.CTX_NUMTAB_KeyPress_Enter();
    EXPECT_EQ(g->cellText(1, COL_CODPERE), "Froid");
    EXPECT_EQ(g->cellText(1, 0), "2");
    f.CTX_NUMTAB->setText("3");
    f.CTX_NUMTAB_KeyPress_Enter();
    EXPECT_TRUE(g->cellText(1, COL_CODPERE).isEmpty());
    // Two selected lines: a question; Cancel gives the box its number back.
    f.CTX_NUMTAB->setText("1");
    f.CTX_NUMTAB_GotFocus();
    g->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    g->setRowSelected(1, true);
    g->setRowSelected(2, true);
    f.CTX_NUMTAB->setText("9");
    forms::testing::queueAnswer(QMessageBox::Cancel);
    f.CTX_NUMTAB_KeyPress_Enter();
    EXPECT_EQ(f.CTX_NUMTAB->text(), "1");
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.CTX_NUMTAB->setText("1");
    f.CTX_NUMTAB_KeyPress_Enter();
    EXPECT_EQ(g->cellText(1, COL_CODPERE), "Caisse");
    EXPECT_EQ(g->cellText(2, COL_CODPERE), "Caisse");
    // Renaming block 0 renames its lines and the title new lines get.
    messages();
    g->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    f.CTX_NUMTAB->setText("0");
    f.CTX_CODPERE->setText("Caisse");
    f.CTX_CODPERE_GotFocus();
    f.CTX_CODPERE->setText("Châssis acier");
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.CTX_CODPERE_KeyPress_Enter();
    EXPECT_EQ(messages(), QStringList{"Voulez-vous changer le nom de ce bloc en Châssis acier"});
    EXPECT_EQ(f.titreBloc0(), "Châssis acier");
    f.Cmd_Update_Click();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_CodPere = 'Caisse'").toInt(), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumTab = 1").toInt(), 5);
}

TEST_F(BomTest, NotesAndCuttingPanels)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int joint = line("JOINT-EPDM");
    f.DBG_NOM_ButtonClicked(joint, COL_NOTES);
    ASSERT_TRUE(f.FRM_Notes->isVisible());
    EXPECT_EQ(f.FRM_Notes->windowTitle(), "Notes : JOINT-EPDM");
    EXPECT_EQ(f.CTX_Notes->toPlainText(), "Joint de porte arrière, couper à la pose");
    EXPECT_EQ(g->cellBackColor(joint, COL_NOTES), QColor(0, 0, 255));
    f.CTX_Notes->setPlainText("Deux longueurs");
    f.CMD_OKNotes_Click();
    EXPECT_FALSE(f.FRM_Notes->isVisible());
    EXPECT_EQ(g->cellText(joint, COL_TEXTENOTES), "Deux longueurs");
    // The entry line has no code: its button opens nothing.
    f.DBG_NOM_ButtonClicked(g->maxRows(), COL_NOTES);
    EXPECT_FALSE(f.FRM_Notes->isVisible());

    // Cutting: 2.5 x 4 pieces in metres; the weight follows.
    g->setActiveCell(joint, COL_QTE);
    key(116);
    ASSERT_TRUE(f.Frm_debit->isVisible());
    EXPECT_EQ(f.CTX_Lon->text(), QString("6") + forms::decimalMark() + "000");
    EXPECT_TRUE(f.CTX_LarHau->text().isEmpty());
    f.CTX_Lon->setText("2,5");
    f.CTX_NbrPieces->setText("4");
    f.Chk_Recalc_Qte->click();
    EXPECT_EQ(f.CTX_NEWQTE->text(), "10");
    f.Cmd_DebitCalcul_Click();
    EXPECT_EQ(g->cellValue(joint, COL_QTE).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(g->cellValue(joint, COL_POIDS).toDouble(), 3.5);
    EXPECT_EQ(g->cellValue(joint, COL_NBRPIE).toLongLong(), 4);
    // A reserved line keeps its quantity: only the dimensions are written.
    appli().execute("UPDATE TNOM SET TNOM_Destocke = 'R' WHERE TNOM_CodArt = 'TOLE-ALU2'");
    f.Cmd_Update_Click();
    const int tole = line("TOLE-ALU2");
    g->setActiveCell(tole, COL_QTE);
    key(116);
    f.CTX_Lon->setText("3");
    f.Chk_Recalc_Qte->click();
    f.Cmd_DebitCalcul_Click();
    EXPECT_EQ(g->cellValue(tole, COL_QTE).toDouble(), 8.0);
    EXPECT_EQ(g->cellValue(tole, COL_LON).toDouble(), 3.0);
}

TEST_F(BomTest, ClosingGuardAndTheJobQuantityRule)
{
    FAFFNOM &f = open();
    ASSERT_TRUE(f.DBG_NOM->typeCellText(1, COL_LIBELLE, "Changé"));
    job->CTX_TAFF_QTE->setEnabled(false);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    // The title bar asks the same; Escape closes no record window.
    EXPECT_FALSE(f.windowHandle()->close());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    QTest::keyClick(f.DBG_NOM->view(), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.Cmd_Annul_Click();
    EXPECT_EQ(f.DBG_NOM->cellText(1, COL_LIBELLE), "Tôle aluminium 2 mm");
    // Nothing reserved: the quantity field is enabled again.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(job->CTX_TAFF_QTE->isEnabled());
    delete w;
    w = nullptr;
    // One line issued on a job of one unit: locked.
    appli().execute("UPDATE TNOM SET TNOM_Destocke = 'S' WHERE TNOM_CodArt = 'VIS-M8'");
    open();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(job->CTX_TAFF_QTE->isEnabled());
    delete w;
    w = nullptr;
    // On a job of two units the single-unit state alone does not lock.
    open("A0101", "2");
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(job->CTX_TAFF_QTE->isEnabled());
}

TEST_F(BomTest, AReadOnlyProfileChangesNothing)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFNOM &f = open();
    EXPECT_LT(f.niveau(), 2);
    BoundGrid *g = f.DBG_NOM;
    EXPECT_FALSE(g->typeCellText(1, COL_LIBELLE, "Changé"));
    EXPECT_FALSE(f.Cmd_Update->isEnabled());
    bool cancel = false;
    f.DBG_NOM_DragDrop(6, 1, &cancel);
    EXPECT_TRUE(cancel);
    f.Cmd_Update_Click();
    f.CTX_NUMTAB->setText("5");
    f.CTX_NUMTAB_KeyPress_Enter();
    key(forms::KeyInsert);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0101'").toInt(), 6);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumTab = 5").toInt(), 0);
    EXPECT_EQ(value("SELECT TNOM_LibArt FROM TNOM WHERE TNOM_CodArt = 'TOLE-ALU2'").toString(),
              "Tôle aluminium 2 mm");
}

TEST_F(BomTest, LeavingAnEmptyNewLineRemovesThatLineOnly)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int rows = g->maxRows();
    // A line inserted at line 3 and left without code goes; the entry line at the end stays.
    g->setActiveCell(3, COL_TYPE);
    key(forms::KeyInsert);
    ASSERT_EQ(g->maxRows(), rows + 1);
    ASSERT_TRUE(g->typeCellText(3, COL_LIBELLE, "sans code"));
    EXPECT_TRUE(move(1, COL_TYPE));
    EXPECT_EQ(g->maxRows(), rows);
    EXPECT_EQ(codes(), (QStringList{kDemo[0], kDemo[1], kDemo[2], kDemo[3], kDemo[4], kDemo[5], ""}));
    // A stored line whose code was emptied is kept (and not written).
    g->setActiveCell(2, COL_CODE);
    ASSERT_TRUE(g->typeCellText(2, COL_CODE, ""));
    f.Cmd_Fermer_ListeArti_Click();
    EXPECT_TRUE(move(4, COL_TYPE));
    EXPECT_EQ(g->maxRows(), rows);
    f.Cmd_Update_Click();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_CodArt = 'VIS-M8'").toInt(), 1);
}

TEST_F(BomTest, ProductCountPromptAndTheComposedCodeTypedBack)
{
    FAFFNOM &f = open("A0101", "4");
    const int beeps = forms::beepCount();
    forms::testing::queueInput("2,5");
    forms::testing::queueInput("5");
    forms::testing::queueInput("3");
    EXPECT_EQ(f.Saisie_Nbr_Produits("Nombre ?", "Réservation"), 3);
    EXPECT_EQ(forms::beepCount(), beeps + 3);
    forms::testing::queueInput("");
    EXPECT_EQ(f.Saisie_Nbr_Produits("Nombre ?", "Réservation"), 0);

    // A code composed from a family while the window was behind: typed into the remembered line
    // at the next activation, then forgotten.
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    g->setActiveCell(r, COL_TYPE);
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "S"));
    key(forms::KeyF4);
    EXPECT_EQ(f.ligneMemorisee(), r);
    f.Cmd_Fermer_ListeArti_Click();
    ctx().Appel_CodArt = "VIS-M8";
    f.Form_Activate();
    EXPECT_EQ(g->cellText(r, COL_CODE), "VIS-M8");
    EXPECT_EQ(g->cellText(r, COL_LIBELLE), "Vis TH M8x25");
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    // A later activation types nothing and leaves the cursor where it is.
    const int active = g->activeRow();
    f.Form_Activate();
    EXPECT_EQ(g->activeRow(), active);
    EXPECT_EQ(g->cellText(r, COL_CODE), "VIS-M8");
}

TEST_F(BomTest, EnterAtTheEndOfTheLastLineAddsALine)
{
    FAFFNOM &f = open();
    BoundGrid *g = f.DBG_NOM;
    const int r = g->maxRows();
    g->setActiveCell(r, COL_TYPE);
    ASSERT_TRUE(g->typeCellText(r, COL_TYPE, "A"));
    f.Cmd_FermerTarif_Click();
    ASSERT_TRUE(g->typeCellText(r, COL_CODE, "LIBRE-2"));
    // On a bought line the last entry column is the sale price, not the quantity.
    g->setActiveCell(r, COL_QTE);
    key(forms::KeyReturn);
    EXPECT_EQ(g->maxRows(), r);
    g->setActiveCell(r, COL_PRIXVEN);
    key(forms::KeyReturn);
    EXPECT_EQ(g->maxRows(), r + 1);
    EXPECT_TRUE(g->isNewRow(r + 1));
    // A click on a column locked on the last line holding data gives an entry line there.
    f.Cmd_Update_Click();
    const int stored = g->maxRows();
    f.DBG_NOM_Click(stored, COL_QTEDISP);
    EXPECT_EQ(g->maxRows(), stored + 1);
    EXPECT_EQ(g->activeRow(), stored);
    EXPECT_EQ(g->activeCol(), COL_QTEDISP);
}

// A job of more lines than the grid reads at once: the total weight counts the lines not read
// yet as stored, follows a changed quantity and a removed line, and a line of a later block gets
// its locks when it is read.
TEST_F(BomTest, WeightAndLocksOfLinesNotReadYet)
{
    db::Transaction t(appli());
    for (int i = 0; i < 150; ++i)
        appli().execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, TNOM_CodArt, "
                        "TNOM_LibArt, TNOM_Qte, TNOM_Destocke) VALUES ('A0103', ?, 1, ?, ?, 'L', ?, ?)",
                        {i + 1, i % 3 ? "S" : "A", i % 2 ? "TOLE-ALU2" : "VIS-M8", 1 + i % 4,
                         i == 140 ? QVariant("R") : QVariant()});
    t.commit();
    const double tole = stock().scalar("SELECT TARTI_POIDS FROM TARTI WHERE TARTI_CODART = 'TOLE-ALU2'").toDouble();
    const double vis = stock().scalar("SELECT TARTI_POIDS FROM TARTI WHERE TARTI_CODART = 'VIS-M8'").toDouble();
    const auto expected = [&](int changed, double qte, int removed) {
        double total = 0;
        for (int i = 0; i < 150; ++i)
            if (i % 3 && i != removed)
                total += std::round((i == changed ? qte : 1 + i % 4) * (i % 2 ? tole : vis) * 1000) / 1000;
        return textePoids(total);
    };
    // Not shown: a painted line is read.
    job = std::make_unique<JobWindow>("A0103", "1");
    w = new FAFFNOM;
    w->Form_Load(job.get());
    w->Form_Activate();
    FAFFNOM &f = *w;
    BoundGrid *g = f.DBG_NOM;
    ASSERT_EQ(g->maxRows(), 151);
    EXPECT_FALSE(g->rowRead(141));
    QApplication::processEvents(); // the weight is read after the first screen
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), expected(-1, 0, -1));
    EXPECT_FALSE(g->rowRead(141)); // the total read no line
    // Line 141 is reserved: read when asked, locked then.
    EXPECT_TRUE(g->cellLocked(141, COL_QTE));
    EXPECT_FALSE(g->cellLocked(140, COL_QTE));
    // A quantity changed in the first block, a line of a later block removed.
    g->setCellValue(2, COL_QTE, 10.0);
    f.DBG_NOM_Change(2, COL_QTE);
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), expected(1, 10, -1));
    g->removeRows(101, 101);
    f.Calcul_Poids_Total();
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), expected(1, 10, 100));
    // Each load weighs the stored lines again: one stored meanwhile counts after the cancel.
    appli().execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, TNOM_CodArt, "
                    "TNOM_LibArt, TNOM_Qte) VALUES ('A0103', 200, 1, 'S', 'VIS-M8', 'L', 7)");
    f.Cmd_Annul_Click();
    ASSERT_EQ(g->maxRows(), 152);
    double total = 0;
    for (int i = 0; i < 150; ++i)
        if (i % 3)
            total += std::round((1 + i % 4) * (i % 2 ? tole : vis) * 1000) / 1000;
    EXPECT_EQ(f.CTX_TOTPOIDS->text(), textePoids(total + std::round(7 * vis * 1000) / 1000));
}
