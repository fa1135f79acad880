// The import of a standard routing into the routing window, on the demo family, both engines.
#include "gammefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "routing/gamme.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

using namespace routing;
using core::ctx;

namespace {

// The lines an import appends (the empty line it leaves at the end is not among them).
QStringList ajoutees(const QStringList &avant, QStringList apres)
{
    if (!apres.isEmpty() && apres.last() == "||0||")
        apres.removeLast();
    QStringList base = avant;
    if (!base.isEmpty() && base.last() == "||0||")
        base.removeLast();
    return apres.mid(base.size());
}

} // namespace

TEST_P(Gamme, TheListAndTheNearestCode)
{
    FAFFGAM &f = open();
    EXPECT_TRUE(f.Cmd_Import->isEnabled());
    f.Cmd_Import_Click();
    EXPECT_TRUE(f.FRM_Import->isVisible());
    f.DBG_TARTI_F->fetchAll();
    QStringList codes;
    for (int r = 1; r <= f.DBG_TARTI_F->maxRows(); ++r)
        codes.append(f.DBG_TARTI_F->cellText(r, 1));
    // The demo's package articles have routings of their own too.
    EXPECT_EQ(codes, QStringList({"BATI-HAYON", "CAISSE", "FOR-ESSAI", "FOR-PORTE", "HAYON"}));
    f.CTX_CODARTF->setText("fp");
    f.CTX_CODARTF_KeyPress_Enter();
    EXPECT_EQ(f.DBD_TARTI_F->value("TARTI_Codart").toString(), "HAYON");
    EXPECT_TRUE(f.DBG_TARTI_F->hasFocus() || f.DBG_TARTI_F->view()->hasFocus());
    f.DBG_TARTI_F_Choix();
    EXPECT_EQ(f.CTX_CODARTF->text(), "HAYON");
    f.CTX_CODARTF_KeyPress_Enter();
    EXPECT_TRUE(f.Cmd_OKImport->hasFocus());
    f.Cmd_FermerImport_Click();
    EXPECT_FALSE(f.FRM_Import->isVisible());
    EXPECT_TRUE(f.CTX_QTEF->text().isEmpty());
}

TEST_P(Gamme, ImportsAsATable)
{
    // A subcontracted operation on a section with a sale rate (PEI, 70), and a routing of a
    // code that is no manufactured article.
    fam->run(3, "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
                "TGAM_TmpPie, TGAM_CodFourn) VALUES ('BATI-HAYON', 2, 2, 'PEI', 'Thermolaquage', 1, 0.5, 'ALUMAX'), "
                "('HORS-LISTE', 1, 1, 'MON', 'Contrôle', 0.5, 0, NULL)");
    FAFFGAM &f = open(); // A0107: two units made
    struct Cas {
        const char *quoi, *code, *qte;
        QStringList lignes;
        QStringList messages;
    } cas[] = {
        {"quantity 1: per unit made", "CAISSE", "1",
         {"TOL|Assemblage caisse|14||", "PEI|Peinture caisse|3.5||"}, {}},
        {"twice appends twice", "CAISSE", "",
         {"TOL|Assemblage caisse|14||", "PEI|Peinture caisse|3.5||"}, {}},
        {"a half goes to the even: 2.5 is 2", "BATI-HAYON", "2.5",
         {"TOL|Découpe du bâti|2.5||", "PEI|Thermolaquage|2|ALUMAX|140"}, {}},
        {"and 3.5 is 4", "BATI-HAYON", "3,5", {"TOL|Découpe du bâti|5||", "PEI|Thermolaquage|4|ALUMAX|280"}, {}},
        {"quantity 0", "BATI-HAYON", "0", {"TOL|Découpe du bâti|0||", "PEI|Thermolaquage|0|ALUMAX|0"}, {}},
        {"subcontracted on a section without rate", "HAYON", "1",
         {"MON|Pose du hayon|6||", "TRT|Traitement de surface|1.5|HYDROLEV|"}, {}},
        {"a code not in the list with a routing", "HORS-LISTE", "1", {"MON|Contrôle|0.25||"}, {}},
        {"an unknown article", "NOPE", "1", {}, {"L'article <NOPE> n'a pas de gamme."}},
        {"a quantity outside 16 bits", "CAISSE", "40000", {}, {"Quantité incorrecte"}},
        {"a quantity that is no number", "CAISSE", "deux", {}, {"Quantité incorrecte"}},
    };
    const int avantTout = f.DBG_GAM->maxRows();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const QStringList avant = lines();
        f.Cmd_Import_Click();
        f.CTX_CODARTF->setText(c.code);
        f.CTX_QTEF->setText(c.qte);
        f.Cmd_OKImport_Click();
        EXPECT_EQ(ajoutees(avant, lines()), c.lignes);
        EXPECT_EQ(messages(), c.messages);
        // The panel closes after an import and stays open on a refusal.
        EXPECT_EQ(f.FRM_Import->isVisible(), !c.messages.isEmpty());
        f.Cmd_FermerImport_Click();
    }
    // The empty last line took the next import's first operation: one empty line at the end.
    EXPECT_EQ(f.DBG_GAM->maxRows(), avantTout + 14);
    EXPECT_EQ(lines().last(), "||0||");
    EXPECT_TRUE(f.DBG_GAM->changeMade());
    // The added lines carry no order: after the save they come first; the cancel drops them.
    f.Cmd_Annul_Click();
    EXPECT_EQ(lines().size(), 5);
    EXPECT_EQ(stored().size(), 5);
    f.Cmd_Import_Click();
    f.CTX_CODARTF->setText("HAYON");
    f.Cmd_OKImport_Click();
    f.Cmd_Update_Click();
    EXPECT_EQ(lines().mid(0, 3), QStringList({"SOUD|Soudure des renforts|3||", "MON|Pose du hayon|6||",
                                               "TRT|Traitement de surface|1.5|HYDROLEV|"}));
    EXPECT_EQ(stored().size(), 7);
    EXPECT_EQ(job->CTX_AFF_TmpsPrev->text(), "27");
}
