// The invoice window offscreen on the demo family, on both engines: a new invoice from a pending
// pre-invoice or from a job, the cancel and refresh commands, the job, customer and expenses
// buttons, and the line grid (line totals, defaults, package blocks, deletions written only by
// the save's transaction).
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "core/services.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/creationfac.h"
#include "invoicing/ffacgen.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ventes.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;
using C = invoicing::ColonnesDetail;

namespace {

class FfacgenCreation : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's invoices under their keys of before the numbering.
        numerosAnterieurs(*fam);
        retirerFacturesAnnexes(*ctx().Db_Appli);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        ctx().Appel_NumAff.clear();
        ctx().Appel_CodeCli.clear();
        ctx().Appel_Externe = false;
        // The editable invoice F24004's lines.
        const char *lignes[][2] = {{"M", "Tôle"}, {"F", "Joints"}, {"X", "Note"}, {"T", "Pose"}};
        int n = 0;
        for (const auto &l : lignes)
            ctx().Db_Appli->execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                    "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                    "TFAC_DETAIL_PrixVenUnitHT) VALUES ('F24004', ?, ?, ?, 1, 10)",
                                    {n += 2, l[0], l[1]});
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        core::services().menuActions.remove(QStringLiteral("M_SAIAFF"));
        core::services().Ouvrir_FDEPENSE = nullptr;
    }

    FFACGEN &open()
    {
        delete w;
        w = new FFACGEN;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    static QStringList colonne(forms::DataGrid *g, int col)
    {
        QStringList l;
        g->fetchAll();
        for (int row = 1; row <= g->maxRows(); ++row)
            l.append(g->cellText(row, col));
        return l;
    }

    // The creation panel open, then the pre-invoice chosen by a double-click.
    void depuisPrefacture(const QString &numero)
    {
        w->Cmd_ADD_Click();
        const int row = int(colonne(w->DBG_PREFAC, 1).indexOf(numero)) + 1;
        ASSERT_GE(row, 1) << numero.toStdString();
        w->DBG_PREFAC_DblClick(row, 1);
    }
    void depuisAffaire(const QString &numAff)
    {
        w->Cmd_ADD_Click();
        const int row = int(colonne(w->DBG_AffSM, 1).indexOf(numAff)) + 1;
        ASSERT_GE(row, 1) << numAff.toStdString();
        w->DBD_AffSM->moveTo(row - 1);
        w->DBG_AffSM_DblClick(row, 1);
    }
    // An invoice of the list on the sheet.
    void fiche(const QString &numero)
    {
        w->SST_Onglet->setTab(0);
        const int row = int(colonne(w->DBG_Liste, 1).indexOf(numero));
        ASSERT_GE(row, 0) << numero.toStdString();
        w->DBD_FAC->moveTo(row);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }
    QStringList visibles(int col) const
    {
        QStringList l;
        for (int row = 1; row <= w->DBG_Detail->maxRows(); ++row)
            if (!w->DBG_Detail->rowRemoved(row))
                l.append(w->DBG_Detail->cellText(row, col));
        return l;
    }
    QStringList stockees(const QString &numero) const
    {
        QStringList l;
        auto rs =
            ctx().Db_Appli->openRecordset("SELECT TFAC_DETAIL_NumLig, TFAC_DETAIL_LibArt FROM TFAC_DETAIL "
                                          "WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig",
                                          {numero}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            l.append(rs->text("TFAC_DETAIL_NumLig") + ":" + rs->text("TFAC_DETAIL_LibArt"));
        return l;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

TEST(CreationFac, ForeignCustomersFeeVatCode)
{
    const QList<float> taux = {20, 0, 5.5, 0, 0};
    const QStringList codes = {"1", "4", "2", "5", ""};
    const struct {
        const char *pays;
        QList<float> taux;
        const char *attendu;
    } cas[] = {
        {"B", taux, "4"},   {"F", taux, "1D"},          {"", taux, "1D"},
        {"  ", taux, "1D"}, {"B", {20, 5.5, 10}, "1D"}, // no rate of 0
        {"f", taux, "4"},                               // only "F" is home
    };
    for (const auto &c : cas)
        EXPECT_EQ(invoicing::Code_TVA_Pays(c.pays, "1D", c.taux, codes), c.attendu) << c.pays;
}

TEST_P(FfacgenCreation, TheTwoListsOfThePanel)
{
    // A number after "PF" that is no pre-invoice, a job closed, a job in a state of the users'.
    fam->run(2, "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_NumAff, TFAC_TypAff) "
                "VALUES ('RX0001', 'VANDAMME', 'A0119', 'SPE')");
    fam->run(2, "UPDATE TAFF SET TAFF_Etat = 'S' WHERE TAFF_Numaff = 'A0107'");
    fam->run(2, "UPDATE TAFF SET TAFF_Etat = 'ATT' WHERE TAFF_Numaff = 'A0103'");
    // A job under warranty closed as invoiced without an invoice.
    fam->run(2, "UPDATE TAFF SET TAFF_Etat = 'F' WHERE TAFF_Numaff = 'A0106'");
    // A pre-invoice whose job was deleted.
    fam->run(2, "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA) "
                "VALUES ('PF-A0204', ?, 'A0204', 'VOLTRANS', 750, 150)",
             {QDate(2024, 8, 26)});
    open();
    w->Cmd_ADD_Click();
    const QStringList prefactures = colonne(w->DBG_PREFAC, 1);
    const struct {
        const char *numero;
        bool listee;
    } pf[] = {{"PF-A0115", true},
              {"PF-A0119", true},
              {"PF-A0101", false} /* saved, not verified */,
              {"PF-A0204", false} /* its job deleted */,
              {"PF-A0114", false},
              {"RX0001", false}};
    for (const auto &c : pf)
        EXPECT_EQ(prefactures.contains(c.numero), c.listee) << c.numero;
    EXPECT_EQ(w->DBG_PREFAC->headerText(1), "N° pré-facture");
    const QStringList affaires = colonne(w->DBG_AffSM, 1);
    const struct {
        const char *numAff;
        bool listee;
    } aff[] = {{"A0106", true} /* F */,     {"A0108", true} /* F */,  {"A0103", true} /* ATT */,
               {"A0118", true} /* blank */, {"A0105", false} /* V */, {"A0101", false} /* P */,
               {"A0107", false} /* S */,    {"A0119", false} /* V */};
    for (const auto &c : aff)
        EXPECT_EQ(affaires.contains(c.numAff), c.listee) << c.numAff;
    EXPECT_EQ(w->DBG_AffSM->headerText(5), "Mt Devis");
    // The panel in front, the sheet emptied and its customer open.
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_FALSE(w->Depuis_Affaire);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_TRUE(w->FRM_PREFAC->isVisible());
    EXPECT_EQ(w->SST_CreaFact->tab(), 0);
    EXPECT_TRUE(w->DBG_Detail->isHidden());
    EXPECT_FALSE(w->CTX_FAC_CodCli->isReadOnly());
    EXPECT_EQ(forms::backColor(w->CTX_FAC_CodCli), QColor::fromRgb(invoicing::Couleur_Modifiable));
    EXPECT_TRUE(w->CTX_FAC_NumFact->text().isEmpty());
    EXPECT_TRUE(w->CTL_AucunePrefact->isHidden());
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // A second click leaves the creation as it is.
    w->Depuis_Affaire = true;
    w->Cmd_ADD_Click();
    EXPECT_TRUE(w->Depuis_Affaire);
}

TEST_P(FfacgenCreation, NoPendingPreInvoice)
{
    fam->run(2, "UPDATE TAFF SET TAFF_Etat = 'P' WHERE TAFF_Etat = 'V'");
    open();
    const int bips = forms::beepCount();
    w->Cmd_ADD_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Aucune pré-facture en attente."}));
    EXPECT_EQ(forms::beepCount(), bips + 1);
    // The panel opens anyway, its job list usable.
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_TRUE(w->FRM_PREFAC->isVisible());
    EXPECT_FALSE(w->CTL_AucunePrefact->isHidden());
    EXPECT_GT(w->DBG_AffSM->maxRows(), 0);
}

TEST_P(FfacgenCreation, AFailingPendingListKeepsItsRows)
{
    open();
    w->Cmd_ADD_Click();
    const QStringList avant = colonne(w->DBG_PREFAC, 1);
    ASSERT_FALSE(avant.isEmpty());
    w->Cmd_Annul_Click();
    w->DBD_PREFAC->setRecordSource("SELECT * FROM TFAC_INCONNUE");
    forms::testing::reset();
    w->Cmd_ADD_Click();
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Erreur Préfactures n° ")) << messages.first().toStdString();
    EXPECT_EQ(colonne(w->DBG_PREFAC, 1), avant);
    EXPECT_TRUE(w->Mode_Creation);
}

TEST_P(FfacgenCreation, AReadOnlyProfileCreatesAndChangesNothing)
{
    open();
    fiche("F24004");
    w->Niveau_Acces = 1;
    w->Etat_Fiche(true);
    EXPECT_FALSE(w->Fiche_Modifiable);
    const int lignes = w->DBG_Detail->maxRows();
    w->Cmd_Add_Ligne_Click();
    EXPECT_EQ(w->DBG_Detail->maxRows(), lignes);
    w->DBG_Detail->setCellText(1, C::PrixVen, "");
    w->DBG_Detail_LeaveCell(1, C::Qte, 1, C::PrixVen, nullptr);
    EXPECT_TRUE(w->DBG_Detail->cellText(1, C::PrixVen).isEmpty());
    const int bips = forms::beepCount();
    w->Cmd_ADD_Click();
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_FALSE(w->FRM_PREFAC->isVisible());
}

TEST_P(FfacgenCreation, EnterAndDoubleClickAlike)
{
    const struct {
        const char *cas;
        bool entree;
    } cas[] = {{"double-click", false}, {"Enter", true}};
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        w->Cmd_Annul_Click();
        w->Cmd_ADD_Click();
        // As when the list takes the focus again after a job was chosen.
        w->Depuis_Affaire = true;
        const int row = int(colonne(w->DBG_PREFAC, 1).indexOf("PF-A0119")) + 1;
        ASSERT_GE(row, 1);
        if (c.entree) {
            w->DBG_PREFAC->setActiveCell(row, 2);
            int key = forms::KeyReturn;
            w->DBG_PREFAC_KeyDown(&key);
            EXPECT_EQ(key, 0);
        } else {
            w->DBG_PREFAC_DblClick(row, 2);
        }
        EXPECT_FALSE(w->Depuis_Affaire);
        EXPECT_TRUE(w->Mode_Creation);
        EXPECT_FALSE(w->FRM_PREFAC->isVisible());
        EXPECT_FALSE(w->DBG_Detail->isHidden());
        EXPECT_EQ(w->CTX_FAC_CodCli->text(), "VANDAMME");
        EXPECT_EQ(w->CTX_FAC_Numaff->text(), "A0119");
        EXPECT_EQ(w->CTX_FAC_DatFact->date(), QDate(2024, 6, 10));
        EXPECT_TRUE(w->CTX_FAC_NumFact->text().isEmpty());
        EXPECT_EQ(w->DBG_Detail->maxRows(), 5);
        EXPECT_TRUE(w->Fiche_Modifiable);
    }
    // Escape leaves the choice through the cancel.
    w->Cmd_Annul_Click();
    w->Cmd_ADD_Click();
    int key = forms::KeyEscape;
    w->DBG_PREFAC_KeyDown(&key);
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_FALSE(w->FRM_PREFAC->isVisible());
    // So does the close button, which clears the job mark.
    depuisAffaire("A0106");
    EXPECT_TRUE(w->Depuis_Affaire);
    w->Cmd_ADD_Click(); // creation under way: nothing
    w->FRM_PREFAC->show();
    w->Cmd_Fermer_Click();
    EXPECT_FALSE(w->Depuis_Affaire);
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_FALSE(w->FRM_PREFAC->isVisible());
}

TEST_P(FfacgenCreation, TheNewSheetFromAPreInvoiceOrAJob)
{
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const struct {
        const char *cas;
        QStringList avant, apres; // SQL on the program's database, and its undoing
        bool recettes;
        const char *depuis; // a pre-invoice number, else a job
        const char *date, *regle, *datRegl, *tvaFrais, *tvaPort, *client;
    } cas[] = {
        {"pre-invoice, country F, down payments of the job and of the customer",
         {},
         {},
         true,
         "PF-A0115",
         "29/05/2024",
         "650.00",
         "05/02/2024",
         "<tva>",
         "1",
         "CARRO01"},
        {"pre-invoice, no receipts module",
         {},
         {},
         false,
         "PF-A0115",
         "29/05/2024",
         "",
         "",
         "<tva>",
         "1",
         "CARRO01"},
        {"pre-invoice, foreign customer: the first 0 % code",
         {"INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('4', 0)"},
         {"DELETE FROM TTVA WHERE TTVA_Code = '4'"},
         true,
         "PF-A0119",
         "10/06/2024",
         "0.00",
         "",
         "4",
         "E",
         "VANDAMME"},
        {"pre-invoice, foreign customer, no 0 % code",
         {"DELETE FROM TTVA WHERE TTVA_Code = 'E'"},
         {"INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('E', 0, '445700')"},
         true,
         "PF-A0119",
         "10/06/2024",
         "0.00",
         "",
         "<tva>",
         "E",
         "VANDAMME"},
        {"pre-invoice, blank country keeps the default",
         {"INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('4', 0)",
          "UPDATE TCLI SET TCLI_Pays = ' ' WHERE TCLI_Code = 'CARRO01'"},
         {"DELETE FROM TTVA WHERE TTVA_Code = '4'",
          "UPDATE TCLI SET TCLI_Pays = 'F' WHERE TCLI_Code = 'CARRO01'"},
         true,
         "PF-A0115",
         "29/05/2024",
         "650.00",
         "05/02/2024",
         "<tva>",
         "1",
         "CARRO01"},
        {"pre-invoice, the job's customer rather than the pre-invoice's",
         {"UPDATE TFAC SET TFAC_CodCli = 'TRANS02' WHERE TFAC_NumFact = 'PF-A0115'"},
         {"UPDATE TFAC SET TFAC_CodCli = 'CARRO01' WHERE TFAC_NumFact = 'PF-A0115'"},
         false,
         "PF-A0115",
         "29/05/2024",
         "",
         "",
         "<tva>",
         "1",
         "CARRO01"},
        {"job, dated today, fee VAT code left empty",
         {},
         {},
         true,
         "A0106",
         nullptr,
         "250.00",
         "05/02/2024",
         "",
         nullptr,
         "CARRO01"},
        {"job without down payment", {}, {}, true, "A0107", nullptr, "0.00", "", "", nullptr, "TRANS02"},
        {"job, no receipts module", {}, {}, false, "A0107", nullptr, "", "", "", nullptr, "TRANS02"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        forms::testing::reset();
        for (const QString &sql : c.avant)
            fam->run(2, sql);
        reference::init_tables();
        const QString recettes = ctx().Rep_Encaissement;
        if (!c.recettes)
            ctx().Rep_Encaissement.clear();
        open();
        if (QString(c.depuis).startsWith("PF-"))
            depuisPrefacture(c.depuis);
        else
            depuisAffaire(c.depuis);
        ctx().Rep_Encaissement = recettes;
        EXPECT_EQ(w->CTX_FAC_CodCli->text(), c.client);
        EXPECT_EQ(w->CTX_FAC_DatFact->text(), c.date ? QString(c.date) : today);
        EXPECT_EQ(w->CTX_FAC_Regle->text(), c.regle);
        EXPECT_EQ(w->CTX_FAC_DatRegl->text(), c.datRegl);
        EXPECT_EQ(w->CTX_FAC_CodTVAFraisFac->text(),
                  QString(c.tvaFrais) == "<tva>" ? ctx().ParamG_CODTVA : QString(c.tvaFrais));
        if (c.tvaPort) {
            EXPECT_EQ(w->CTX_FAC_CodTVAPort->text(), c.tvaPort);
        }
        EXPECT_TRUE(w->CTX_FAC_NumFact->text().isEmpty());
        EXPECT_TRUE(w->CTX_DU->text().isEmpty());
        EXPECT_TRUE(w->CTX_FAC_FraisFac->text().isEmpty());
        EXPECT_FALSE(w->CTX_MtPortHT->isHidden());
        EXPECT_TRUE(w->CTX_FAC_FraisTransp->isHidden());
        EXPECT_FALSE(w->DBG_Detail->isHidden());
        EXPECT_TRUE(w->Mode_Creation);
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
            << forms::testing::shownMessages().join('|').toStdString();
        for (const QString &sql : c.apres)
            fam->run(2, sql);
    }
}

TEST_P(FfacgenCreation, TheJobsCustomerGone)
{
    fam->run(2, "UPDATE TAFF SET TAFF_CodCli = 'DISPARU' WHERE TAFF_Numaff = 'A0119'");
    open();
    depuisPrefacture("PF-A0119");
    EXPECT_TRUE(forms::testing::shownMessages().contains("Le client DISPARU n'existe plus"));
    // The sheet as the loader left it: the grid hidden, the date not reset, still creating.
    EXPECT_TRUE(w->DBG_Detail->isHidden());
    EXPECT_TRUE(w->CTX_FAC_DatFact->text().isEmpty());
    EXPECT_TRUE(w->Mode_Creation);
}

TEST_P(FfacgenCreation, CancelAndRefreshMarks)
{
    open();
    // On the list: nothing but the focus.
    w->Enreg_En_Cours = true;
    w->SST_Onglet->setTab(0);
    w->Cmd_Annul_Click();
    EXPECT_FALSE(w->Enreg_En_Cours);
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->SST_Onglet->tab(), 0);

    // A creation cancelled while invoices are listed: the stored invoice again.
    fiche("F24004");
    depuisPrefacture("PF-A0119");
    ASSERT_TRUE(w->Mode_Creation);
    w->CMD_REFRESH_Click(); // nothing during a creation
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(w->CTX_FAC_CodCli->text(), "VANDAMME");
    w->Cmd_Annul_Click();
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_FALSE(w->FRM_PREFAC->isVisible());
    // The stored invoice as its loader shows it: F24004 can still be changed.
    EXPECT_TRUE(w->Fiche_Modifiable);
    EXPECT_FALSE(w->CTX_FAC_CodCli->isReadOnly());
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "F24004");
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), w->DBD_FAC->value("TFAC_NumAff").toString());
    EXPECT_FALSE(w->DBG_Detail->isHidden());
    EXPECT_FALSE(w->DBG_Detail->changeMade());

    // A read-only invoice comes back locked.
    fiche("F24003");
    depuisPrefacture("PF-A0115");
    w->Cmd_Annul_Click();
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "F24003");
    EXPECT_FALSE(w->Fiche_Modifiable);
    EXPECT_TRUE(w->CTX_FAC_CodCli->isReadOnly());
    fiche("F24004");

    // The refresh keeps the invoice shown and shows what changed meanwhile.
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_NumCmdCli = 'CDE-9' WHERE TFAC_NumFact = 'F24004'");
    w->CMD_REFRESH_Click();
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "F24004");
    EXPECT_EQ(w->CTX_FAC_NumCmdCli->text(), "CDE-9");
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
}

TEST_P(FfacgenCreation, CancelACreationWithoutInvoices)
{
    fam->run(2, "DELETE FROM TFAC WHERE SUBSTR(TFAC_NumFact, 1, 3) <> 'PF-'");
    open();
    ASSERT_FALSE(w->DBD_FAC->hasRecord());
    // Nothing to cancel: a beep only.
    const int bips = forms::beepCount();
    w->SST_Onglet->setTab(1);
    w->Cmd_Annul_Click();
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_FALSE(w->DBG_Detail->isHidden() && w->Mode_Creation);
    depuisPrefacture("PF-A0115");
    ASSERT_EQ(w->CTX_FAC_CodCli->text(), "CARRO01");
    w->Cmd_Annul_Click();
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_FALSE(w->Fiche_Modifiable);
    EXPECT_TRUE(w->DBG_Detail->isHidden());
    EXPECT_FALSE(w->FRM_PREFAC->isVisible());
    EXPECT_TRUE(w->CTX_FAC_CodCli->isReadOnly());
    EXPECT_EQ(forms::backColor(w->CTX_FAC_CodCli), forms::backColor(w->CTX_FAC_NumCmdCli));
    for (forms::TextBox *b : {w->CTX_FAC_CodCli, w->CTX_FAC_Numaff, w->CTX_FAC_NumFact,
                              static_cast<forms::TextBox *>(w->CTX_FAC_DatFact), w->CTX_MtTTC, w->CTX_LibOpe})
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    // The refresh without invoices only moves the focus.
    w->CMD_REFRESH_Click();
    EXPECT_FALSE(w->DBD_FAC->hasRecord());
}

TEST_P(FfacgenCreation, TheThreeButtons)
{
    QStringList ouverts;
    core::services().menuActions.insert(QStringLiteral("M_SAIAFF"),
                                        [&ouverts] { ouverts << "FAFF " + ctx().Appel_NumAff; });
    core::services().Ouvrir_FDEPENSE = [&ouverts](const QString &numAff, double qte) {
        ouverts << "FDEPENSE " + numAff + " " + QString::number(qte) + " " + ctx().Appel_CodeCli;
    };
    open();
    // No job shown: the job and expenses buttons do nothing but the focus.
    w->SST_Onglet->setTab(1);
    w->CTX_FAC_Numaff->clear();
    w->CMD_AFFAIRE_Click();
    w->CMD_DEPENSES_Click();
    EXPECT_TRUE(ouverts.isEmpty());
    EXPECT_FALSE(ctx().Appel_Externe);

    fiche("F24004");
    const QString numAff = w->CTX_FAC_Numaff->text();
    ASSERT_FALSE(numAff.isEmpty());
    const QString client = w->affaires()->text("TAFF_CodCli");
    const QString qte = QString::number(w->affaires()->value("TAFF_Qte").toDouble());
    w->CMD_AFFAIRE_Click();
    EXPECT_TRUE(ctx().Appel_Externe);
    w->CMD_DEPENSES_Click();
    EXPECT_EQ(ouverts, QStringList({"FAFF " + numAff, "FDEPENSE " + numAff + " " + qte + " " + client}));
    EXPECT_EQ(ctx().Appel_NumAff, numAff);

    // The customer button: nothing while creating, the customer's code handed over otherwise.
    depuisPrefacture("PF-A0119");
    ctx().Appel_CodeCli.clear();
    w->CMD_CLIENT_Click();
    EXPECT_TRUE(ctx().Appel_CodeCli.isEmpty());
    w->Cmd_Annul_Click();
    // Otherwise the customer window opens, modeless, on the invoice's customer.
    const QString codCli = w->CTX_FAC_CodCli->text();
    ASSERT_FALSE(codCli.isEmpty());
    w->CMD_CLIENT_Click();
    QApplication::processEvents();
    customers::FCLIVSK *clients = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<customers::FCLIVSK *>(t); f && f->isVisible())
            clients = f;
    ASSERT_NE(clients, nullptr);
    if (!clients->isActiveWindow()) {
        QApplication::setActiveWindow(clients);
        QApplication::processEvents();
    }
    EXPECT_EQ(clients->DBD_CLI->value("TCLI_Code").toString(), codCli);
    EXPECT_FALSE(ctx().Appel_Externe); // read by the customer window
    clients->close();
    QApplication::processEvents();
    // An empty code does nothing.
    w->CTX_FAC_CodCli->clear();
    w->CMD_CLIENT_Click();
    EXPECT_TRUE(ctx().Appel_CodeCli.isEmpty());
}

// --- The line grid

TEST_P(FfacgenCreation, LineTotalsAndDefaults)
{
    enum { Q = C::Qte, P = C::PrixVen, R = C::PCRemise, L = C::LibArt, T = C::CodTVA };
    const struct {
        const char *cas;
        std::vector<std::pair<int, const char *>> saisie;
        int depuis, vers; // column left, for another column of the same line
        const char *total, *prix, *imput, *tva, *numFact, *coeff;
    } cas[] = {
        {"rounding half up: 12.345 less 10 %, times 3",
         {{P, "12.345"}, {R, "10"}, {Q, "3"}},
         Q,
         R,
         "33.33",
         "12.345",
         "<imput>",
         "E", // the Belgian customer's default code
         "",
         "0"},
        {"an empty price becomes 0", {{Q, "4"}}, Q, P, "0", "0", "<imput>", "E", "", "0"},
        {"a typed VAT code is kept",
         {{Q, "2"}, {P, "10"}, {T, "3"}},
         P,
         R,
         "20",
         "10",
         "<imput>",
         "3",
         "",
         "0"},
        {"a move between other columns computes nothing",
         {{Q, "2"}, {P, "10"}},
         L,
         C::CodArt,
         "",
         "10",
         "",
         "",
         "",
         ""},
    };
    open();
    depuisPrefacture("PF-A0119");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        w->Cmd_Add_Ligne_Click();
        forms::BoundGrid *g = w->DBG_Detail;
        const int row = g->maxRows();
        EXPECT_EQ(g->activeRow(), row);
        EXPECT_EQ(g->activeCol(), int(C::TypLig));
        EXPECT_EQ(g->operationMode(), forms::SpreadGrid::OperationMode::Normal);
        g->setCellText(row, C::TypLig, "M");
        for (const auto &[col, text] : c.saisie)
            g->setCellText(row, col, text);
        w->DBG_Detail_LeaveCell(row, c.depuis, row, c.vers, nullptr);
        EXPECT_EQ(g->cellText(row, C::TotVen).isEmpty()
                      ? QString()
                      : QString::number(g->cellValue(row, C::TotVen).toDouble()),
                  c.total);
        EXPECT_EQ(g->cellText(row, P).isEmpty() ? QString()
                                                : QString::number(g->cellValue(row, P).toDouble()),
                  c.prix);
        EXPECT_EQ(g->cellText(row, C::Imput),
                  QString(c.imput) == "<imput>" ? ctx().ParamG_IMPUTCLI : QString(c.imput));
        EXPECT_EQ(g->cellText(row, T), c.tva);
        EXPECT_EQ(g->cellText(row, C::NumFact), c.numFact); // the number shown: none yet
        EXPECT_EQ(g->cellText(row, C::PCCoeff).isEmpty()
                      ? QString()
                      : QString::number(g->cellValue(row, C::PCCoeff).toDouble()),
                  c.coeff);
        // Leaving the line for another sets its account and VAT code, totals, and selects lines.
        int totaux = 0;
        w->Calcul_Totaux = [&totaux] { ++totaux; };
        w->DBG_Detail_LeaveCell(row, C::LibArt, 1, C::LibArt, nullptr);
        EXPECT_EQ(totaux, 1);
        EXPECT_EQ(g->cellText(row, C::Imput), ctx().ParamG_IMPUTCLI);
        EXPECT_FALSE(g->cellText(row, T).isEmpty());
        EXPECT_EQ(g->operationMode(), forms::SpreadGrid::OperationMode::MultiSelect);
        w->Calcul_Totaux = nullptr;
    }
    // The number shown goes into a new line's invoice number.
    w->CTX_FAC_NumFact->setText("F24999");
    w->Cmd_Add_Ligne_Click();
    const int row = w->DBG_Detail->maxRows();
    w->DBG_Detail->setCellText(row, C::Qte, "1");
    w->DBG_Detail_LeaveCell(row, C::Qte, row, C::Stk, nullptr);
    EXPECT_EQ(w->DBG_Detail->cellText(row, C::NumFact), "F24999");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST_P(FfacgenCreation, PackageBlocks)
{
    const struct {
        const char *cas;
        const char *avant; // SQL on the pre-invoice's lines, or none
        const char *apres; // its undoing
        int row;
        QList<int> selection;
    } cas[] = {
        {"a package heading: down to the next text line", nullptr, nullptr, 2, {2, 3, 4}},
        {"no text line follows: down to the last line",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_TypLig = 'F' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' AND "
         "TFAC_DETAIL_NumLig = 4",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_TypLig = 'X' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' AND "
         "TFAC_DETAIL_NumLig = 4",
         2,
         {2, 3, 4, 5}},
        {"any other line: itself", nullptr, nullptr, 3, {3}},
        {"the type compared as typed",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_TypLig = 'x' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' AND "
         "TFAC_DETAIL_NumLig = 2",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_TypLig = 'X' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' AND "
         "TFAC_DETAIL_NumLig = 2",
         2,
         {2}},
        {"a text line of an article that is no package",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_Codart = 'VIS-M8' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' AND "
         "TFAC_DETAIL_NumLig = 2",
         "UPDATE TFAC_DETAIL SET TFAC_DETAIL_Codart = 'FORFAIT-POSE' WHERE TFAC_DETAIL_NumFact = 'PF-A0119' "
         "AND "
         "TFAC_DETAIL_NumLig = 2",
         2,
         {2}},
    };
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        if (c.avant)
            ctx().Db_Appli->execute(c.avant);
        w->Cmd_Annul_Click();
        depuisPrefacture("PF-A0119");
        ASSERT_EQ(w->DBG_Detail->maxRows(), 5);
        w->DBG_Detail_Click(c.row, 0);
        QList<int> selection;
        for (int r = 1; r <= 5; ++r)
            if (w->DBG_Detail->isRowSelected(r))
                selection.append(r);
        EXPECT_EQ(selection, c.selection);
        // A click on a data cell clears the block.
        w->DBG_Detail_Click(1, C::LibArt);
        EXPECT_FALSE(w->DBG_Detail->isBlockSelected());
        if (c.apres)
            ctx().Db_Appli->execute(c.apres);
    }
}

TEST_P(FfacgenCreation, DeletingLinesAndCancelGivesThemBack)
{
    open();
    fiche("F24004");
    ASSERT_TRUE(w->Fiche_Modifiable);
    const QStringList avant = stockees("F24004");
    ASSERT_GE(avant.size(), 3);
    forms::BoundGrid *g = w->DBG_Detail;
    int totaux = 0;
    w->Calcul_Totaux = [&totaux] { ++totaux; };
    int key = forms::KeyDelete;
    // Nothing selected.
    g->clearBlock();
    w->DBG_Detail_KeyDown(&key);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList({"Aucune ligne sélectionnée !"}));
    // Two lines, the question refused, then accepted: both go and the totals run once.
    g->setRowSelected(1, true);
    g->setRowSelected(2, true);
    forms::testing::queueAnswer(QMessageBox::Cancel);
    key = forms::KeyDelete;
    w->DBG_Detail_KeyDown(&key);
    EXPECT_EQ(totaux, 0);
    EXPECT_FALSE(g->rowRemoved(1));
    forms::testing::queueAnswer(QMessageBox::Ok);
    key = forms::KeyDelete;
    w->DBG_Detail_KeyDown(&key);
    EXPECT_EQ(totaux, 1);
    EXPECT_TRUE(g->rowRemoved(1) && g->rowRemoved(2));
    EXPECT_EQ(visibles(C::LibArt).size(), avant.size() - 2);
    EXPECT_TRUE(
        forms::testing::shownMessages().endsWith("Confirmez la suppression des lignes sélectionnées"));
    // Nothing reaches the table before the save; the cancel gives the lines back.
    EXPECT_EQ(stockees("F24004"), avant);
    w->Cmd_Annul_Click();
    EXPECT_EQ(visibles(C::LibArt).size(), avant.size());
    EXPECT_EQ(stockees("F24004"), avant);
    w->Calcul_Totaux = nullptr;

    // A read-only invoice: Delete does nothing.
    fiche("F24003");
    ASSERT_FALSE(w->Fiche_Modifiable);
    forms::testing::reset();
    w->DBG_Detail->setRowSelected(1, true);
    key = forms::KeyDelete;
    w->DBG_Detail_KeyDown(&key);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_FALSE(w->DBG_Detail->rowRemoved(1));
}

TEST_P(FfacgenCreation, TheKeysAndButtonsReachTheGrid)
{
    open();
    fiche("F24004");
    forms::BoundGrid *g = w->DBG_Detail;
    const int lignes = g->maxRows();
    // The add button appends an open line.
    QTest::mouseClick(w->Cmd_Add_Ligne, Qt::LeftButton);
    EXPECT_EQ(g->maxRows(), lignes + 1);
    EXPECT_EQ(g->activeRow(), lignes + 1);
    // The Delete key on two selected lines.
    g->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    g->clearBlock();
    g->setRowSelected(1, true);
    g->setRowSelected(2, true);
    forms::testing::queueAnswer(QMessageBox::Ok);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Delete);
    EXPECT_TRUE(g->rowRemoved(1) && g->rowRemoved(2));
    EXPECT_FALSE(g->rowRemoved(3));
}

TEST_P(FfacgenCreation, TheSaveWritesTheLinesInItsTransaction)
{
    open();
    fiche("F24004");
    const QStringList avant = stockees("F24004");
    ASSERT_GE(avant.size(), 3);
    forms::BoundGrid *g = w->DBG_Detail;
    const auto changer = [&] {
        g->setRowSelected(1, true);
        g->setRowSelected(2, true);
        forms::testing::queueAnswer(QMessageBox::Ok);
        int key = forms::KeyDelete;
        w->DBG_Detail_KeyDown(&key);
        for (const char *libelle : {"Ajout un", "Ajout deux"}) {
            w->Cmd_Add_Ligne_Click();
            g->setCellText(g->maxRows(), C::TypLig, "X");
            g->setCellText(g->maxRows(), C::LibArt, libelle);
        }
    };
    // A save that fails after the lines: nothing of them stays.
    changer();
    {
        db::Transaction t(*ctx().Db_Appli);
        ASSERT_TRUE(w->Ecrire_Lignes("F24004"));
    }
    EXPECT_EQ(stockees("F24004"), avant);
    // A save that commits: the two deleted, the two added numbered after the last line.
    w->Cmd_Annul_Click();
    changer();
    {
        db::Transaction t(*ctx().Db_Appli);
        ASSERT_TRUE(w->Ecrire_Lignes("F24004"));
        t.commit();
    }
    QStringList attendu = avant.mid(2);
    const int dernier = avant.last().section(':', 0, 0).toInt();
    attendu << QString::number(dernier + 1) + ":Ajout un" << QString::number(dernier + 2) + ":Ajout deux";
    EXPECT_EQ(stockees("F24004"), attendu);
    EXPECT_EQ(ctx()
                  .Db_Appli
                  ->scalar("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'F24004' AND "
                           "TFAC_DETAIL_CodTVA IS NULL AND TFAC_DETAIL_LibArt LIKE 'Ajout%'")
                  .toInt(),
              2);
}

INSTANTIER_MOTEURS(FfacgenCreation);

} // namespace
