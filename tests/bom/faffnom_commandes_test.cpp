// FAFFNOM's orders, imports, permanent bill of materials and print on a demo family.
#include "bom/impressionnom.h"
#include "bomfixture.h"
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/report.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace bom;
using core::ctx;

namespace {

class BomOrders : public BomTest
{
public:
    QVariant ach(const QString &sql, const QVariantList &p = {}) { return ctx().Db_Achats->scalar(sql, p); }
    QVariant stk(const QString &sql, const QVariantList &p = {}) { return ctx().Db_Stock->scalar(sql, p); }
};

} // namespace

TEST_F(BomOrders, SupplierOrdersFromTheButton)
{
    FAFFNOM &f = open("A0101", "2");
    ASSERT_TRUE(f.CMD_CdeFourn->isEnabled());
    f.DBG_NOM->setChangeMade(true);
    f.CMD_CdeFourn_Click();
    EXPECT_EQ(messages(), QStringList{"Enregistrer d'abord votre saisie."});
    EXPECT_EQ(ach("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0101'").toInt(), 0);
    f.DBG_NOM->setChangeMade(false);

    forms::testing::queueAnswer(QMessageBox::Cancel);
    f.CMD_CdeFourn_Click();
    EXPECT_EQ(messages(), QStringList{"Confirmer la génération des commandes fournisseur."});
    EXPECT_EQ(ach("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0101'").toInt(), 0);

    forms::testing::queueAnswer(QMessageBox::Ok);
    f.CMD_CdeFourn_Click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1), "2 commandes ont été générées:\n A0101-0001 - ALUMAX\n A0101-0002 - FRIGOTEC\n");
    EXPECT_DOUBLE_EQ(
        ach("SELECT TCMD_DETAIL_Qte FROM TCMD_DETAIL WHERE TCMD_DETAIL_RefFourn = 'PROF-40x40'").toDouble(),
        8);
    EXPECT_EQ(
        ach("SELECT TCMD_DETAIL_CodTVA FROM TCMD_DETAIL WHERE TCMD_DETAIL_RefFourn = 'GR-FRIGO'").toString(),
        "1");
    EXPECT_EQ(ach("SELECT TCMD_VilleLivr FROM TCMD WHERE TCMD_NumCmde = 'A0101-0001'").toString(), "Vannes");
    EXPECT_EQ(ach("SELECT TCMD_Site FROM TCMD WHERE TCMD_NumCmde = 'A0101-0001'").toString(), "ATL");
    EXPECT_EQ(ach("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2024'").toInt(), 3);
    // The grid was read again: the bought lines show as ordered; a second click does nothing.
    EXPECT_TRUE(f.DBG_NOM->cellValue(line("GR-FRIGO"), COL_CMDE).toBool());
    f.CMD_CdeFourn_Click();
    EXPECT_TRUE(messages().isEmpty());
    // The tariff of the ordered reference took the price of the order.
    EXPECT_EQ(ach("SELECT TTRF_DatMaj FROM TTRF WHERE TTRF_REFFOURN = 'GR-FRIGO'").toDate(),
              QDate::currentDate());
}

TEST_F(BomOrders, ReadOnlyOrBlockedWindowsOrderNothing)
{
    band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FAFFNOM &f = open();
    for (QPushButton *b : {f.CMD_CdeFourn, f.Cmd_Import, f.Cmd_Export})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f.Cmd_Imprimer(0)->isEnabled());
    forms::testing::queueAnswer(QMessageBox::Ok);
    f.CMD_CdeFourn_Click();
    f.Afficher_Import_Stock();
    EXPECT_FALSE(f.FRM_Import->isVisible());
    EXPECT_EQ(ach("SELECT COUNT(*) FROM TCMD WHERE TCMD_NumAff = 'A0101'").toInt(), 0);
}

TEST_F(BomOrders, StockImportThroughThePanel)
{
    FAFFNOM &f = open();
    EXPECT_TRUE(f.M_IMPNOM_SW->isEnabled());
    f.Afficher_Import_Stock();
    EXPECT_TRUE(f.FRM_Import->isVisible());
    EXPECT_EQ(f.CTX_MultPar->text(), "1");
    // Enter on a prefix goes to the list, on an exact code to the import button.
    f.CTX_CODARTF->setText("CAISSE-P");
    f.CTX_CODARTF_KeyPress_Enter();
    EXPECT_EQ(f.DBD_TARTI_F->value("TARTI_CODART").toString(), "CAISSE-PORTE");
    f.CTX_CODARTF->setText("CAISSE-STD");
    f.CTX_CODARTF_KeyPress_Enter();
    EXPECT_TRUE(f.Cmd_OKImport->hasFocus() || !f.isActiveWindow());
    f.CTX_MultPar->setText("2");
    const int before = f.DBG_NOM->maxRows();
    f.Cmd_OKImport_Click();
    EXPECT_FALSE(f.FRM_Import->isVisible());
    EXPECT_TRUE(f.CTX_CODARTF->text().isEmpty());
    QStringList added;
    for (int r = before; r <= f.DBG_NOM->maxRows(); ++r)
        if (QStringList({"CAISSE-STD", "CAISSE-PORTE"}).contains(f.DBG_NOM->cellText(r, COL_CODPERE)))
            added << QString("%1 %2 %3 %4")
                         .arg(f.DBG_NOM->cellText(r, COL_CODE), f.DBG_NOM->cellText(r, COL_CODPERE))
                         .arg(f.DBG_NOM->cellValue(r, COL_QTE).toDouble())
                         .arg(f.DBG_NOM->cellText(r, COL_NUMTAB));
    EXPECT_EQ(added, QStringList({"TOLE-ALU2 CAISSE-STD 48 3", "TOLE-ALU2 CAISSE-PORTE 7 4",
                                  "VIS-M8 CAISSE-PORTE 80 4", "JOINT-EPDM CAISSE-STD 36 3"}));
    EXPECT_TRUE(f.DBG_NOM->changeMade());
    f.Cmd_Update_Click();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0101' AND TNOM_CodPere = 'CAISSE-PORTE'")
                  .toInt(),
              2);
}

TEST_F(BomOrders, CadImportFromTheWorkTable)
{
    ctx().Db_Loc->execute(
        "INSERT INTO TMP_CAO (TMP_CAO_Niveau, TMP_CAO_Fichier, TMP_CAO_Codart, TMP_CAO_Libart, "
        "TMP_CAO_Qte, TMP_CAO_CodPere, TMP_CAO_Existe) VALUES "
        "(0, 'ENS.SLDASM', 'ENS', 'Ensemble', 1, '', ?), (1, 'j.sldprt', 'JOINT-EPDM', 'x', 2, 'ENS', ?), "
        "(1, 'q.sldprt', 'QUILLE', 'Quille', 3, 'ENS', ?)",
        {false, true, false});
    FAFFNOM &f = open();
    f.Lire_Assemblage_CAO();
    const int n = f.DBG_NOM->maxRows();
    const int last = f.DBG_NOM->cellText(n, COL_CODE).isEmpty() ? n - 1 : n;
    EXPECT_EQ(f.DBG_NOM->cellText(last, COL_CODE), "QUILLE");
    EXPECT_EQ(f.DBG_NOM->cellText(last, COL_TYPE), "A");
    EXPECT_EQ(f.DBG_NOM->cellText(last, COL_UNITE), "UN");
    EXPECT_EQ(f.DBG_NOM->cellText(last - 1, COL_TYPE), "S");
    EXPECT_EQ(f.DBG_NOM->cellText(last - 1, COL_LIBELLE), "Joint EPDM au mètre");
    EXPECT_EQ(f.DBG_NOM->cellText(last, COL_CODPERE), "ENS");
    EXPECT_EQ(
        ctx().Db_Loc->scalar("SELECT TMP_CAO_NUMLIG FROM TMP_CAO WHERE TMP_CAO_Codart = 'QUILLE'").toInt(),
        5);
    EXPECT_TRUE(f.DBG_NOM->changeMade());
}

TEST_F(BomOrders, PermanentBillOfMaterialsFromSelectedLines)
{
    FAFFNOM &f = open();
    f.DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    for (const char *code : {"TOLE-ALU2", "PROF-40x40", "JOINT-EPDM"})
        f.DBG_NOM->setRowSelected(line(code), true);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueInput(QString(21, 'N')); // too long: asked again
    forms::testing::queueInput(QString(20, 'N'));
    f.Cmd_Export_Click();
    const QStringList shown = messages();
    EXPECT_EQ(shown.count("Nom de cette nomenclature (20 car maxi)"), 2);
    EXPECT_EQ(shown.last(), "Création terminée");
    EXPECT_EQ(stk("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE = ?", {QString(20, 'N')}).toInt(), 2);
    // The same name again: refused, nothing more written.
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueInput(QString(20, 'n'));
    f.Cmd_Export_Click();
    EXPECT_EQ(messages().last(),
              QString("Un article <%1> existe déjà - Création impossible").arg(QString(20, 'n')));
    EXPECT_EQ(stk("SELECT COUNT(*) FROM TLIEN WHERE TLIEN_PERE = ?", {QString(20, 'N')}).toInt(), 2);
}

TEST_F(BomOrders, PrintRefusedWithUnsavedChanges)
{
    FAFFNOM &f = open();
    f.DBG_NOM->setChangeMade(true);
    for (int i = 0; i < 3; ++i) {
        f.Cmd_Imprimer_Click(i);
        EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie"});
    }
    EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty());
}

TEST_F(BomOrders, BothLayoutsPrintTheJobsLines)
{
    ctx().ParamG_TITRESOC = "Carrosserie \"Démo\"";
    for (const char *layout : {"IMPNOM", "IMPNOMART"}) {
        requeteImpressionNom(QString(layout) + ".rpt.xml", "A0101", 0);
        report::Report r = office::preparerRapport(office::requete());
        const QString pdf = family->root() + layout + ".pdf";
        r.exportPdf(pdf);
        office::requete().vider();
        ASSERT_TRUE(QFile::exists(pdf)) << layout;
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("Carrosserie \"Démo\"")) << layout;
        EXPECT_TRUE(text.contains("Affaire A0101")) << layout;
        EXPECT_TRUE(text.contains("GR-FRIGO")) << layout;
        EXPECT_TRUE(text.contains("Tôle aluminium 2 mm")) << layout;
        EXPECT_TRUE(text.contains("150,000") || text.contains("150.000")) << text.toStdString();
        EXPECT_FALSE(text.contains("A0102")) << layout;
    }
    EXPECT_EQ(prefixeImpressionNom(true), "IMPNOMART");
    EXPECT_EQ(prefixeImpressionNom(false), "IMPNOM");
}
