// The routing window offscreen on the demo family, both engines: loading, totals, editing rules,
// deletion, save and cancel (with failures), the close guard, rights and subcontract orders.
#include "gammefixture.h"

#include "core/context.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "db/recordset.h"
#include "routing/gamme.h"

#include <QApplication>
#include <QPushButton>

using namespace routing;
using core::ctx;

namespace {

QString point(QString s)
{
    return s.replace(',', '.');
}

const QStringList DemoLines = {"SOUD|Soudure des renforts|3||", "TOL|Tôlerie de la caisse|12||",
                               "MON|Montage|6||", "PEI|Peinture sous-traitée|0|HYDROLEV|450",
                               "PEINT|Traitement anticorrosion|0|ALUMAX|180"};
const QStringList DemoStored = {"TOL|Tôlerie de la caisse|12|||1|N", "MON||6|||2|N",
                                "PEI|Peinture sous-traitée|0|HYDROLEV|450|3|O",
                                "PEINT|Traitement anticorrosion|0|ALUMAX|180|4|N",
                                "SOUD|Soudure des renforts|3||||N"};

} // namespace

TEST_P(Gamme, LoadsTheRoutingBesideTheRecordedHours)
{
    FAFFGAM &f = open();
    EXPECT_TRUE(f.windowTitle().startsWith("VOLSKAR: Détail main d'oeuvre"));
    EXPECT_TRUE(f.windowTitle().endsWith("Affaire A0107        Client TRANS02   :   Deux caisses mobiles"));
    // Unnumbered lines first; the label of a line without one comes from its section and
    // leaves the routing modified; an ordered line's subcontractor is yellow.
    EXPECT_EQ(lines(), DemoLines);
    EXPECT_TRUE(f.DBG_GAM->changeMade());
    EXPECT_TRUE(f.DBG_GAM->rowMarked(3));
    EXPECT_EQ(f.DBG_GAM->cellBackColor(4, COL_STT), QColor(255, 255, 0));
    EXPECT_NE(f.DBG_GAM->cellBackColor(5, COL_STT), QColor(255, 255, 0));
    EXPECT_EQ(f.CTX_NBHTOT->text(), "21");
    EXPECT_EQ(point(f.CTX_NBHRea->text()), "15.00");
    EXPECT_EQ(f.CTX_TXAV->text(), "35"); // 15 / 21 / 2 units
    EXPECT_EQ(f.CTX_DebRea->text(), "05/05/2025");
    EXPECT_EQ(f.CTX_FinRea->text(), "07/05/2025");
    // Each column of the realised hours under its heading, the section's label too.
    QStringList entetes;
    for (int c = 1; c <= f.DBG_Rea->maxCols(); ++c)
        entetes << f.DBG_Rea->headerText(c);
    EXPECT_EQ(entetes, QStringList({"Date", "Section", "Libellé", "Heures réalisées"}));
    QStringList rea;
    for (int r = 1; r <= f.DBG_Rea->maxRows(); ++r)
        rea.append(point(QStringList{f.DBG_Rea->cellText(r, 1), f.DBG_Rea->cellText(r, 2), f.DBG_Rea->cellText(r, 3),
                                     f.DBG_Rea->cellText(r, 4)}
                             .join('|')));
    EXPECT_EQ(rea, QStringList({"05/05/2025|MON|Montage|2.00", "|TOL|Tôlerie|7.50", "06/05/2025|TOL|Tôlerie|4.00",
                                "07/05/2025|AT1||1.50"}));
    EXPECT_TRUE(f.CTX_DEBFAB->text().isEmpty());
    EXPECT_TRUE(f.Cmd_Planifier->isEnabled());
    // The planned fabrication dates follow the job's row.
    ctx().Db_Appli->execute("UPDATE TAFF SET TAFF_DEBFAB = ? WHERE TAFF_Numaff = 'A0107'", {QDate(2025, 6, 2)});
    EXPECT_EQ(f.DebFab().toDate(), QDate(2025, 6, 2));
    EXPECT_TRUE(f.FinFab().isNull());
}

TEST_P(Gamme, TotalsProgressAndRealisedHoursAsATable)
{
    struct Cas {
        const char *nom;
        QList<QVariantList> lignes; // section, hours, subcontractor, order
        const char *qte;
        bool sansPlanning;
        const char *total, *realise, *avancement;
    } cas[] = {
        {"all subcontracted", {{"TOL", 8.0, "ALUMAX", 1}, {"MON", 2.0, "HYDROLEV", 2}}, "2", false, "0", "15.00", ""},
        {"an empty section mid-routing", {{"TOL", 8.0, "", 1}, {"", 5.0, "", 2}, {"MON", 4.0, "", 3}}, "2", false,
         "8", "15.00", "93"},
        {"units made 0", {{"TOL", 21.0, "", 1}}, "0", false, "21", "15.00", ""},
        {"above 100 %", {{"TOL", 5.0, "", 1}}, "1", false, "5", "15.00", "300"},
        {"no planning database", {{"TOL", 21.0, "", 1}}, "1", true, "21", "", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ctx().Db_Appli->execute("DELETE FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0107'");
        for (const QVariantList &l : c.lignes)
            ctx().Db_Appli->execute("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH, "
                                    "TGAM_CodFourn, TGAM_Ordre) VALUES ('A0107', ?, 'x', ?, ?, ?)",
                                    l);
        const QString planning = ctx().Rep_Planning;
        if (c.sansPlanning)
            ctx().Rep_Planning.clear();
        FAFFGAM &f = open("A0107", c.qte);
        EXPECT_EQ(f.CTX_NBHTOT->text(), c.total);
        EXPECT_EQ(point(f.CTX_NBHRea->text()), c.realise);
        EXPECT_EQ(f.CTX_TXAV->text(), c.avancement);
        if (c.sansPlanning) {
            EXPECT_FALSE(f.Cmd_Import->isEnabled());
        }
        delete w;
        w = nullptr;
        ctx().Rep_Planning = planning;
    }
}

// The loading, change and leave rules, step by step on an empty routing.
TEST_P(Gamme, EditingRules)
{
    ctx().Db_Appli->execute("DELETE FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0107'");
    FAFFGAM &f = open();
    forms::BoundGrid *g = f.DBG_GAM;
    EXPECT_EQ(g->maxRows(), 0);
    EXPECT_EQ(f.CTX_NBHTOT->text(), "0");
    f.DBG_GAM_GotFocus();
    ASSERT_EQ(g->maxRows(), 1);
    struct Pas {
        const char *quoi;
        std::function<void()> faire;
        QStringList lignes;
        QStringList messages;
        int ligne, colonne; // the active cell afterwards
    } pas[] = {
        {"a typed section: its hours become 0",
         [&] { g->typeCellText(1, COL_SECTION, "tol"); }, {"tol||0||"}, {}, 1, 1},
        {"leaving it: upper case and the section's label",
         [&] { move(1, COL_LIBELLE); }, {"TOL|Tôlerie|0||"}, {}, 1, 2},
        {"changing the section empties the label",
         [&] { move(1, COL_SECTION); g->typeCellText(1, COL_SECTION, "xx"); }, {"xx||0||"}, {}, 1, 1},
        {"an unknown section is refused once", [&] { move(1, COL_HEURES); }, {"XX||0||"}, {"Code section inconnu."},
         1, 1},
        {"and let through the second time", [&] { move(1, COL_HEURES); }, {"XX||0||"}, {}, 1, 3},
        {"Enter on the last line adds one", [&] { key(forms::KeyReturn); }, {"XX||0||", "||0||"}, {}, 2, 1},
        {"leaving the empty last line drops it", [&] { move(1, COL_SECTION); }, {"XX||0||"}, {}, 1, 1},
        {"a picked section takes its label",
         [&] {
             key(forms::KeyReturn); // not in column 3: nothing
             g->setActiveCell(1, COL_SECTION);
             f.DBD_TSEC->recordset()->findFirst("TSEC_CodSec = ?", {"MON"});
             f.DBG_ListeSec_Choix();
         },
         {"MON|Montage|0||"}, {}, 1, 1},
        {"an emptied line in the middle stays",
         [&] {
             g->setActiveCell(1, COL_HEURES);
             key(forms::KeyReturn);
             g->typeCellText(2, COL_SECTION, "PEI");
             move(2, COL_HEURES);
             key(forms::KeyReturn);
             g->typeCellText(3, COL_SECTION, "SOUD");
             move(2, COL_SECTION);
             g->typeCellText(2, COL_SECTION, "");
             move(3, COL_SECTION);
         },
         {"MON|Montage|0||", "||0||", "SOUD|Soudure|0||"}, {}, 3, 1},
    };
    for (const Pas &p : pas) {
        SCOPED_TRACE(p.quoi);
        p.faire();
        EXPECT_EQ(lines(), p.lignes);
        EXPECT_EQ(messages(), p.messages);
        EXPECT_EQ(g->activeRow(), p.ligne);
        EXPECT_EQ(g->activeCol(), p.colonne);
    }
    EXPECT_TRUE(g->changeMade());
    // The forecast total stops at the empty section.
    EXPECT_EQ(f.CTX_NBHTOT->text(), "0");
    g->typeCellText(1, COL_HEURES, "2.5");
    g->typeCellText(3, COL_HEURES, "4");
    EXPECT_EQ(point(f.CTX_NBHTOT->text()), "2.5");
}

TEST_P(Gamme, ABlockOfThreeLinesIsDeletedAtTheSave)
{
    FAFFGAM &f = open();
    forms::BoundGrid *g = f.DBG_GAM;
    // A first click on a line's header turns to line selection; the grid toggles the lines
    // clicked afterwards.
    f.DBG_GAM_Click(2, 0);
    g->setRowSelected(3, true);
    g->setRowSelected(4, true);
    EXPECT_EQ(g->selectedRows(), QList<int>({2, 3, 4}));
    g->setActiveCell(2, COL_SECTION);
    forms::testing::queueAnswer(QMessageBox::No);
    key(forms::KeyDelete);
    EXPECT_EQ(lines(), DemoLines);
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete);
    EXPECT_EQ(messages(), QStringList({"Confirmez-vous la suppression?", "Confirmez-vous la suppression?"}));
    EXPECT_EQ(lines(), QStringList({DemoLines.at(0), DemoLines.at(4)}));
    EXPECT_EQ(g->activeRow(), 5);
    EXPECT_EQ(stored(), DemoStored);
    f.Cmd_Update_Click();
    EXPECT_EQ(stored(), QStringList({DemoStored.at(3), DemoStored.at(4)}));
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "3");
    // Shift+Delete removes the active line.
    g->setActiveCell(1, COL_HEURES);
    forms::testing::queueAnswer(QMessageBox::Yes);
    key(forms::KeyDelete, Qt::ShiftModifier);
    EXPECT_EQ(lines(), QStringList({DemoLines.at(4)}));
}

TEST_P(Gamme, SaveCancelAndTheCloseGuard)
{
    FAFFGAM &f = open();
    // Modified by its loading: the window stays open; a cancel fills the label again.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    f.DBG_GAM->typeCellText(2, COL_HEURES, "14");
    f.Cmd_Annul_Click();
    EXPECT_EQ(lines(), DemoLines);
    EXPECT_TRUE(f.DBG_GAM->changeMade());
    EXPECT_EQ(stored(), DemoStored);
    f.DBG_GAM->typeCellText(2, COL_HEURES, "14");
    f.Cmd_Update_Click();
    EXPECT_FALSE(f.DBG_GAM->changeMade());
    QStringList attendu = DemoStored;
    attendu[0] = "TOL|Tôlerie de la caisse|14|||1|N";
    attendu[1] = "MON|Montage|6|||2|N";
    EXPECT_EQ(stored(), attendu);
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "23");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(f.close());
}

TEST_P(Gamme, AFailureMidSaveWritesNothing)
{
    FAFFGAM &f = open();
    forms::BoundGrid *g = f.DBG_GAM;
    g->typeCellText(2, COL_HEURES, "14"); // an update, written before the insert that fails
    g->setActiveCell(5, COL_HEURES);
    key(forms::KeyReturn);
    g->typeCellText(6, COL_SECTION, "TOL");
    fam->refuserEcriture(2, "TAFFGAM", "INSERT");
    f.Cmd_Update_Click();
    EXPECT_EQ(stored(), DemoStored);
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "99");
    EXPECT_TRUE(g->changeMade());
    QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith("Proc. FAFFGAM/cmd_update_click : ")) << shown.at(0).toStdString();
    EXPECT_EQ(ctx().Db_Appli->transactionDepth(), 0);

    // A row another workstation holds past the lock timeout: nothing is written either.
    g->setMaxRows(5);
    auto autre = fam->autreConnexion(2);
    autre->beginTrans();
    autre->execute("UPDATE TAFFGAM SET TGAM_QteH = TGAM_QteH WHERE TGAM_NUMAFF = 'A0107'");
    ctx().Db_Appli->setLockTimeout(300);
    f.Cmd_Update_Click();
    autre->rollback();
    EXPECT_EQ(stored(), DemoStored);
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "99");
    shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith("Proc. FAFFGAM/cmd_update_click : ")) << shown.at(0).toStdString();
    // Once the lock is gone the same save goes through.
    f.Cmd_Update_Click();
    EXPECT_EQ(stored().at(0), "TOL|Tôlerie de la caisse|14|||1|N");
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "23");
}

TEST_P(Gamme, AReadOnlyProfileWritesNothing)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFGAM &f = open();
    EXPECT_LT(f.niveau(), 2);
    EXPECT_FALSE(f.DBG_GAM->changeMade()); // the label filled at loading is not to be saved
    EXPECT_FALSE(f.DBG_GAM->typeCellText(2, COL_HEURES, "14"));
    for (QPushButton *b : {f.Cmd_Update, f.Cmd_Import, f.CMD_CdesSTT})
        EXPECT_FALSE(b->isEnabled());
    f.Cmd_Update_Click();
    f.Cmd_Import_Click();
    f.CTX_CODARTF->setText("CAISSE");
    f.Cmd_OKImport_Click();
    f.CMD_CdesSTT_Click();
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.DBG_GAM->setActiveCell(1, COL_SECTION);
    key(forms::KeyDelete, Qt::ShiftModifier);
    EXPECT_EQ(stored(), DemoStored);
    EXPECT_EQ(fam->autreConnexion(5)->scalar("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0107'").toInt(), 0);
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "99");
    EXPECT_TRUE(f.close());
}

TEST_P(Gamme, SubcontractOrdersMarkTheLineAndSkipItTheNextTime)
{
    FAFFGAM &f = open();
    f.Cmd_Update_Click();
    f.CMD_CdesSTT_Click();
    QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0), "1 commandes créées");
    EXPECT_TRUE(shown.at(1).contains(" - ALUMAX")) << shown.at(1).toStdString();
    EXPECT_EQ(f.DBG_GAM->cellBackColor(5, COL_STT), QColor(255, 255, 0));
    EXPECT_EQ(stored().at(3), "PEINT|Traitement anticorrosion|0|ALUMAX|180|4|O");
    auto achats = fam->autreConnexion(5);
    EXPECT_EQ(achats->scalar("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0107'").toInt(), 1);
    f.CMD_CdesSTT_Click();
    shown = messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.at(0), "0 commandes créées");
    EXPECT_EQ(achats->scalar("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0107'").toInt(), 1);
    EXPECT_FALSE(f.DBG_GAM->changeMade());
}

TEST_P(Gamme, AQuantityThatIsNoNumberStopsTheLoad)
{
    FAFFGAM &f = open("A0107", "deux");
    const QStringList shown = messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.at(0).startsWith("Proc. FAFFGAM/form_load : ")) << shown.at(0).toStdString();
    // The steps after the failing one are not done: no routing is read.
    EXPECT_FALSE(f.DBG_GAM->rowHasData(1));
    EXPECT_FALSE(f.DBG_GAM->changeMade());
    EXPECT_TRUE(f.close());
}
