// The bill-of-materials window's frame: the closing rule's cases, the band's button of the open
// window, the macro button and the CAD import item, on the demo family.
#include "bomfixture.h"

#include "bom/f_importsdw.h"
#include "core/context.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "forms/messages.h"
#include "forms/widgets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace bom;
using core::ctx;

TEST_F(BomTest, ClosingRuleCases)
{
    const QColor libre = forms::fromBgr(0xEEEEEE), bloque = forms::fromBgr(0xDEDEDE);
    const struct {
        const char *qte;
        const char *sql;   // the state of the job's bill before the window opens
        bool autreAffaire; // the job window shows another job when the window closes
        bool avant;        // the quantity field's state before
        bool apres;        // and after
    } cases[] = {
        {"0", "UPDATE TNOM SET TNOM_MultR = 1 WHERE TNOM_CodArt = 'VIS-M8'", false, true, false},
        {"0", "UPDATE TNOM SET TNOM_Destocke = 'R'", false, false, true},
        {"1,5", "UPDATE TNOM SET TNOM_MultS = 2 WHERE TNOM_CodArt = 'TOLE-ALU2'", false, true, false},
        {"1,5", "UPDATE TNOM SET TNOM_Destocke = 'S'", false, false, true},
        {"1", "UPDATE TNOM SET TNOM_Destocke = 'R' WHERE TNOM_CodArt = 'JOINT-EPDM'", false, true, false},
        {"1", "UPDATE TNOM SET TNOM_Destocke = ' ', TNOM_MultR = 3", false, false, true},
        {"3", "UPDATE TNOM SET TNOM_MultR = NULL, TNOM_MultS = NULL", false, false, true},
        // An empty bill leaves the field as it was, enabled or not.
        {"1", "DELETE FROM TNOM WHERE TNOM_NumAff = 'A0101'", false, false, false},
        {"2", "DELETE FROM TNOM WHERE TNOM_NumAff = 'A0101'", false, true, true},
        // The job window moved to another job: its field is left alone.
        {"1", "UPDATE TNOM SET TNOM_Destocke = 'S'", true, true, true},
        {"1", "UPDATE TNOM SET TNOM_Destocke = NULL, TNOM_MultR = NULL, TNOM_MultS = NULL", true, false,
         false},
    };
    for (const auto &k : cases) {
        appli().execute("DELETE FROM TNOM WHERE TNOM_NumAff = 'A0101'");
        appli().execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodArt, TNOM_Qte, TNOM_NumTab) "
                        "VALUES ('A0101', 'S', 'VIS-M8', 1, 0), ('A0101', 'S', 'TOLE-ALU2', 1, 0), "
                        "('A0101', 'S', 'JOINT-EPDM', 1, 0)");
        appli().execute(k.sql);
        open("A0101", k.qte);
        job->CTX_TAFF_QTE->setEnabled(k.avant);
        if (k.autreAffaire)
            job->CTX_AFF_Numaff->setText("A0102");
        EXPECT_TRUE(w->close());
        EXPECT_EQ(job->CTX_TAFF_QTE->isEnabled(), k.apres) << k.qte << " " << k.sql;
        if (!k.autreAffaire && k.sql[0] == 'U') {
            EXPECT_EQ(forms::backColor(job->CTX_TAFF_QTE), k.apres ? libre : bloque) << k.qte << " " << k.sql;
        }
        delete w;
        w = nullptr;
    }
}

TEST_F(BomTest, TheBandButtonBringsTheOpenWindowForward)
{
    installBomServices();
    band->refreshActions();
    FAFFNOM &f = open();
    QPushButton *bouton = band->quickButton("CMD_M_AFFNOM");
    ASSERT_TRUE(bouton);
    EXPECT_FALSE(bouton->isHidden());
    f.DBG_NOM->setActiveCell(3, COL_CODE);
    job->show();
    QApplication::setActiveWindow(job.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(job.get()));
    bouton->click();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QApplication::activeWindow(), &f);
    // Coming back from another window of the program puts the cursor on the first line.
    EXPECT_EQ(f.DBG_NOM->activeRow(), 1);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(bouton->isHidden());
    // Without an open window the button does nothing.
    bouton->click();
    EXPECT_EQ(messages(), QStringList{});
}

TEST_F(BomTest, TheMacroButtonRunsTheWindowsMacro)
{
    appli().execute("DELETE FROM TMACRO");
    appli().execute("INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES "
                    "('Titre', 'FAFFNOM', 'Portes')");
    FAFFNOM &f = open();
    auto *macro = f.findChild<QToolButton *>("TLB_MACRO");
    ASSERT_TRUE(macro);
    f.CTX_CODPERE->setFocus();
    f.CTX_CODPERE->clear();
    macro->click();
    QApplication::processEvents();
    EXPECT_EQ(f.CTX_CODPERE->text(), "Portes");
    EXPECT_EQ(messages(), QStringList{});
}

TEST_F(BomTest, TheCadImportNeedsLevelTwo)
{
    FAFFNOM &f = open();
    EXPECT_TRUE(f.M_IMPNOM_SW->isEnabled());
    // At level 2 the item opens the vault window.
    bool vue = false;
    std::function<void()> fermer = [&] {
        if (auto *fenetre = qobject_cast<F_ImportSDW *>(QApplication::activeModalWidget())) {
            vue = true;
            fenetre->Cmd_Abandon_Click();
        } else {
            QTimer::singleShot(20, fermer);
        }
    };
    QTimer::singleShot(0, fermer);
    f.M_IMPNOM_SW->trigger();
    EXPECT_TRUE(vue);
    delete w;
    w = nullptr;

    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFNOM &lecture = open();
    EXPECT_LT(lecture.niveau(), 2);
    EXPECT_FALSE(lecture.M_IMPNOM_SW->isEnabled());
    EXPECT_FALSE(lecture.Cmd_Import->isEnabled());
    // Called anyway, it opens nothing.
    lecture.Importer_Assemblage_CAO();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
