// The invoice save and the take-over of a verified pre-invoice, offscreen on the demo family on
// both engines: what lands in TFAC, its lines, the job, its history and units and the receipts,
// and that a refused or failed save leaves all of them as they were; and the amounts of a
// partial invoice, the cap of the down payments and the fee of a new invoice.
#include "apresenregistrement.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "invoicing/enregfac.h"
#include "invoicing/ffacgen.h"
#include "invoicing/reglementfac.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/documents.h"
#include "ui/formdata.h"
#include "ventes.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using invoicing::FFACGEN;

namespace {

const QString annee = QString::number(QDate::currentDate().year());

class FfacgenEnreg : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's invoices under their keys of before the numbering,
        // beside the series the cases number.
        numerosAnterieurs(*fam);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
        ctx().Appel_NumAff.clear();
        ctx().Appel_NumPrefac.clear();
        ctx().Appel_Externe = false;
        // The demo's yearly numbering in two sequences.
        ctx().ParamG_NumContinue = true;
        ctx().ParamG_SeqFac2 = 50000;
        ctx().ParamG_SeqFac3 = 0;
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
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
    // The verification's hand-off read at the next activation.
    void reprendre(const QString &numPrefac)
    {
        ctx().Appel_NumPrefac = numPrefac;
        w->Form_Activate();
    }
    static QStringList colonne(forms::DataGrid *g, int col)
    {
        QStringList l;
        g->fetchAll();
        for (int row = 1; row <= g->maxRows(); ++row)
            l.append(g->cellText(row, col));
        return l;
    }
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
    QVariant lu(const QString &sql, const QVariantList &p = {}) const
    {
        return ctx().Db_Appli->scalar(sql, p);
    }
    // A waiting pre-invoice chosen as the user does: "&Nouveau", then Enter on its row.
    void choisirPrefacture(const QString &numero)
    {
        QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
        ASSERT_TRUE(w->Mode_Creation);
        ASSERT_TRUE(w->FRM_PREFAC->isVisible());
        const int row = int(colonne(w->DBG_PREFAC, 1).indexOf(numero)) + 1;
        ASSERT_GE(row, 1) << numero.toStdString();
        w->DBG_PREFAC->setActiveCell(row, 1);
        touche(w->DBG_PREFAC->view(), Qt::Key_Return);
        ASSERT_FALSE(w->FRM_PREFAC->isVisible());
        ASSERT_FALSE(w->DBG_Detail->isHidden());
        ASSERT_EQ(w->CTX_FAC_Numaff->text(), numero.mid(3));
    }
    // An invoice of the list shown on the sheet.
    void fiche(const QString &numero)
    {
        const int row = int(colonne(w->DBG_Liste, 1).indexOf(numero));
        ASSERT_GE(row, 0) << numero.toStdString();
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }
    // A key as the user gives it: to the control that has the focus.
    static void touche(QWidget *champ, Qt::Key key)
    {
        champ->setFocus();
        QTest::keyClick(champ, key);
    }
    // Types into a field as the user does: focus, the old text selected, the keys.
    static void taper(QWidget *champ, const QString &texte)
    {
        champ->setFocus();
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, texte);
    }
    // Every row the save may write, as one text (its differences print readably).
    std::string etat() const
    {
        return (fam->etat(2, {"TFAC", "TFAC_DETAIL", "TAFF", "TAFF_ETAT", "TAFF_DETAIL"}) +
                fam->etat(7, {"TENC_DETAIL"}))
            .join("\n")
            .toStdString();
    }
    int historiqueF(const QString &numAff) const
    {
        return lu("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ? AND TAFF_ETAT_Code = 'F'",
                  {numAff})
            .toInt();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FFACGEN *w = nullptr;
};

// --- Take-over

TEST_P(FfacgenEnreg, TheTakeOverNumbersThePreInvoiceWithItsUnitsJobAndDownPayments)
{
    open();
    // "3" and " 1" are not offered: asked again; "1" the first sequence.
    for (const char *r : {"3", " 1", "1"})
        forms::testing::queueInput(QString::fromLatin1(r));
    reprendre("PF-A0129");
    const QString numero = annee + "00003";
    EXPECT_EQ(forms::testing::shownMessages().count("Séquence de numérotation ? (1 ou 2)"), 3);
    EXPECT_TRUE(ctx().Appel_NumPrefac.isEmpty());
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-A0129'").toInt(), 0);
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {numero}).toInt(), 2);
    // Only the units that carried the pre-invoice.
    EXPECT_EQ(fam->etat(2, {"TAFF_DETAIL"}).filter("A0129").join(";").count(numero), 2);
    EXPECT_EQ(lu("SELECT TAFF_DETAIL_NumFact FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'A0129' AND "
                 "TAFF_DETAIL_NumSeq = 3")
                  .toString(),
              "F24001");
    EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0129'").toString(), "F");
    EXPECT_EQ(historiqueF("A0129"), 1);
    // CARRO01's down payment for any job (receipt 1002, 250.00) counted and allocated.
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_REGLE FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDouble(), 250.0);
    EXPECT_EQ(lu("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDate(),
              QDate(2024, 2, 5));
    auto enc = fam->autreConnexion(7);
    EXPECT_EQ(enc->scalar("SELECT TENC_DETAIL_NumFact FROM TENC_DETAIL WHERE TENC_DETAIL_NumPiece = 1002")
                  .toString(),
              numero);
    // Above the fee threshold: no fee, at the default VAT code.
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_FRAISFAC FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDouble(), 0.0);
}

TEST_P(FfacgenEnreg, ATakeOverThatWritesNothing)
{
    struct Cas {
        const char *nom;
        int module;        // where a write is refused (0: none)
        const char *table; // its table
        const char *ecriture;
        bool tardive; // a later invoice of the sequence makes the date refused
        QString numPrefac;
        QStringList reponses;
        QString message;
        bool creation; // left in creation mode
    };
    const Cas cas[] = {
        {"Cancel in the box", 0, "", "", false, "PF-A0129", {""}, QString(), false},
        {"a vanished pre-invoice",
         0,
         "",
         "",
         false,
         "PF-A0999",
         {},
         "Erreur interne : La préfacture n'a pas pu être transformée en facture",
         false},
        {"a date before the sequence's last invoice",
         0,
         "",
         "",
         true,
         "PF-A0129",
         {"1"},
         "Date antérieure",
         false},
        {"the rename refused",
         2,
         "TFAC",
         "UPDATE",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
        {"the lines refused",
         2,
         "TFAC_DETAIL",
         "UPDATE",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
        {"the units refused",
         2,
         "TAFF_DETAIL",
         "UPDATE",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
        {"the job's state refused",
         2,
         "TAFF",
         "UPDATE",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
        {"the history refused",
         2,
         "TAFF_ETAT",
         "INSERT",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
        {"the allocation refused",
         7,
         "TENC_DETAIL",
         "UPDATE",
         false,
         "PF-A0129",
         {"1"},
         "Proc. FFACGEN/form_activate",
         false},
    };
    const QString tardive = annee + "00010";
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.module)
            fam->refuserEcriture(c.module, c.table, c.ecriture);
        if (c.tardive)
            fam->run(2,
                     "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, TFAC_MtHT) VALUES (?, ?, "
                     "'***', 0)",
                     {tardive, QDate(QDate::currentDate().year(), 12, 31)});
        const std::string avant = etat();
        open();
        forms::testing::reset();
        for (const QString &r : c.reponses)
            forms::testing::queueInput(r);
        reprendre(c.numPrefac);
        EXPECT_EQ(etat(), avant);
        EXPECT_EQ(w->Mode_Creation, c.creation);
        // Nothing taken over: the window is as before, the list usable, nothing to save.
        EXPECT_EQ(w->SST_Onglet->tab(), 0);
        EXPECT_FALSE(w->Cmd_Update->isEnabled());
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(forms::testing::shownMessages().join("\n").contains(c.message))
                << forms::testing::shownMessages().join("\n").toStdString();
        }
        // The trigger and the late invoice go with the case.
        if (c.module)
            fam->run(c.module, fam->isPg()
                                   ? QString("DROP TRIGGER vsk_refus_%1 ON %2").arg(c.ecriture, c.table)
                                   : QString("DROP TRIGGER vsk_refus_%1").arg(c.ecriture));
        fam->run(2, "DELETE FROM TFAC WHERE TFAC_NumFact = ?", {tardive});
    }
    // The number left free by every case above is the one the next take-over gets.
    forms::testing::queueInput("1");
    reprendre("PF-A0129");
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), annee + "00003");
    EXPECT_FALSE(w->Mode_Creation);
}

TEST_P(FfacgenEnreg, TheDownPaymentsOfATakeOver)
{
    // Without the receipts module: the pre-invoice's paid fields kept, nothing allocated.
    const QString recettes = ctx().Rep_Encaissement;
    ctx().Rep_Encaissement.clear();
    open();
    const QStringList parts = fam->etat(7, {"TENC_DETAIL"});
    forms::testing::queueInput("1");
    reprendre("PF-A0130");
    const QString sans = annee + "00003";
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), sans);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_REGLE FROM TFAC WHERE TFAC_NumFact = ?", {sans}).toDouble(), 0.0);
    EXPECT_EQ(fam->etat(7, {"TENC_DETAIL"}), parts);
    ctx().Rep_Encaissement = recettes;

    // The job's down payment and the customer's: both counted, above the total (1 800.00):
    // capped with the warning, the rest of the last share left free.
    fam->run(7, "INSERT INTO TENC (TENC_NUMPIECE, TENC_TIERS, TENC_DatCrea) VALUES (1010, 'CARRO01', ?)",
             {QDate(2024, 3, 1)});
    fam->run(7, "INSERT INTO TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, TENC_DETAIL_TYPE, "
                "TENC_DETAIL_NumAff, TENC_DETAIL_Montant, TENC_DETAIL_CodTvaFact) VALUES (1010, 1, 'A', "
                "'A0129', 1700, '1')");
    forms::testing::reset();
    forms::testing::queueInput("1");
    reprendre("PF-A0129");
    const QString avec = annee + "00004";
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), avec);
    EXPECT_TRUE(forms::testing::shownMessages().contains("Avertissement: Le montant des acomptes perçus pour "
                                                         "cette affaire dépasse le montant de la facture."));
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_REGLE FROM TFAC WHERE TFAC_NumFact = ?", {avec}).toDouble(), 1800.0);
    auto enc = fam->autreConnexion(7);
    EXPECT_EQ(enc->scalar("SELECT COUNT(*) FROM TENC_DETAIL WHERE TENC_DETAIL_NumFact = ?", {avec}).toInt(),
              2);
    EXPECT_DOUBLE_EQ(
        enc->scalar("SELECT TENC_DETAIL_Montant FROM TENC_DETAIL WHERE TENC_DETAIL_NumPiece = 1002 "
                    "AND TENC_DETAIL_TYPE = 'A'")
            .toDouble(),
        150.0);
}

TEST_P(FfacgenEnreg, AReadOnlyProfileTakesNothingOverAndSavesNothing)
{
    band->menuItem("M_FACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    const std::string avant = etat();
    open();
    ASSERT_EQ(w->Niveau_Acces, 1);
    forms::testing::queueInput("1");
    reprendre("PF-A0129");
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(etat(), avant);
    // A change typed is never offered for saving, and F10 saves nothing.
    fiche("F24004");
    taper(w->CTX_FAC_NumCmdCli, "CDE-1");
    EXPECT_FALSE(w->Cmd_Update->isEnabled());
    touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
    EXPECT_EQ(etat(), avant);
}

// --- Save

TEST_P(FfacgenEnreg, ANewInvoiceFromAJob)
{
    ctx().ParamG_CODTVA = QStringLiteral("1");
    open();
    depuisAffaire("A0131");
    ASSERT_TRUE(w->Mode_Creation);
    w->Frm_SeqFac->Choisir_SeqFac(2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString numero = annee + "50001";
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {numero},
                                            db::OpenMode::ReadOnly);
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("TFAC_NumAff"), "A0131");
    EXPECT_EQ(rs->text("TFAC_TypAff"), "SPE");
    EXPECT_EQ(rs->text("TFAC_CodTVA"), "1");
    EXPECT_DOUBLE_EQ(rs->toDouble("TFAC_MtHT"), 800.0);
    EXPECT_DOUBLE_EQ(rs->toDouble("TFAC_MtTVA"), 160.0);
    EXPECT_DOUBLE_EQ(rs->toDouble("TFAC_REGLE"), 250.0);
    EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0131'").toString(), "F");
    EXPECT_EQ(historiqueF("A0131"), 1);
    EXPECT_EQ(fam->autreConnexion(7)
                  ->scalar("SELECT TENC_DETAIL_NumFact FROM TENC_DETAIL WHERE TENC_DETAIL_NumPiece = 1002")
                  .toString(),
              numero);
}

TEST_P(FfacgenEnreg, NoToTheCreationQuestionWritesNothingAndEndsTheCreation)
{
    const std::string avant = etat();
    open();
    depuisPrefacture("PF-A0130");
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(etat(), avant);
}

TEST_P(FfacgenEnreg, AWholePreInvoiceThenAPartOfOne)
{
    open();
    // Part: the first line of PF-A0130 (1 500.00 of 2 400.00).
    depuisPrefacture("PF-A0130");
    w->Frm_SeqFac->Choisir_SeqFac(1);
    w->DBG_Detail->setRowSelected(1, true);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString partielle = annee + "00003";
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = ?", {partielle}).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_MtTVA FROM TFAC WHERE TFAC_NumFact = ?", {partielle}).toDouble(), 300.0);
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {partielle}).toInt(), 1);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = 'PF-A0130'").toDouble(), 900.0);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_MtTVA FROM TFAC WHERE TFAC_NumFact = 'PF-A0130'").toDouble(), 180.0);
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-A0130'").toInt(), 2);
    // The job is not fully invoiced.
    EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0130'").toString(), "V");
    EXPECT_EQ(historiqueF("A0130"), 0);

    // The rest: the whole pre-invoice, no line selected.
    depuisPrefacture("PF-A0130");
    w->Frm_SeqFac->Choisir_SeqFac(1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString entiere = annee + "00004";
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'PF-A0130'").toInt(), 0);
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {entiere}).toInt(), 2);
    EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0130'").toString(), "F");
    EXPECT_EQ(historiqueF("A0130"), 1);

    // Saved again as an existing invoice: no second history row.
    ASSERT_TRUE(w->Cmd_Update_Click());
    EXPECT_EQ(historiqueF("A0130"), 1);
}

TEST_P(FfacgenEnreg, AHeldLockAsksRetryOrCancelAndWritesNothing)
{
    open();
    const std::string avant = etat();
    ctx().Db_Appli->setLockTimeout(200);
    auto autre = fam->autreConnexion(2);
    autre->setLockTimeout(200);
    autre->beginTrans();
    autre->execute("INSERT INTO TVERROU_FAC (TVERROU_FAC_Cle, TVERROU_FAC_Compteur) VALUES (1, 0) ON "
                   "CONFLICT DO NOTHING");
    autre->execute("UPDATE TVERROU_FAC SET TVERROU_FAC_Compteur = TVERROU_FAC_Compteur + 1");
    forms::testing::queueInput("1");
    forms::testing::queueAnswer(QMessageBox::Retry);
    forms::testing::queueAnswer(QMessageBox::Cancel);
    reprendre("PF-A0129");
    const QString vus = forms::testing::shownMessages().join("\n");
    EXPECT_EQ(vus.count("Une facture est en train d'être numérotée sur un autre poste"), 2)
        << vus.toStdString();
    // Given up: the window is left as before the take-over.
    EXPECT_FALSE(w->Mode_Creation);
    autre->rollback();
    EXPECT_EQ(etat(), avant);
}

TEST_P(FfacgenEnreg, TheChecksBeforeAnyQuestionAndTheSavesOfAnInvoice)
{
    open();
    // A compulsory statistics code left empty: its message only, nothing asked or written.
    ctx().ParamG_Stat1Oblig = true;
    ctx().ParamG_Stat3Oblig = true;
    const std::string avant = etat();
    depuisAffaire("A0131");
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Saisie obligatoire"});
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(etat(), avant);
    ctx().ParamG_Stat1Oblig = false;
    ctx().ParamG_Stat3Oblig = false;

    w->Frm_SeqFac->Choisir_SeqFac(1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString numero = annee + "00003";
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), numero);

    // A customer changed on the sheet: its payment terms with it.
    w->CTX_FAC_CodCli->setText("ULTRAFROID");
    w->CTX_FAC_CodCli_LostFocus();
    EXPECT_TRUE(w->Saisie_Modifiee);
    // Pending: the window does not close.
    w->Cmd_Quitter_Click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(forms::testing::shownMessages().contains("Enregistrez ou annulez d'abord votre saisie"));
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    EXPECT_EQ(lu("SELECT TFAC_CodCli FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toString(), "ULTRAFROID");
    EXPECT_EQ(lu("SELECT TFAC_condpaie FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toString(), "30F");
    EXPECT_EQ(historiqueF("A0131"), 1);

    // Exported: only what was paid is written.
    fam->run(2, "UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact = ?", {true, numero});
    w->CMD_REFRESH_Click();
    w->CTX_FAC_NumCmdCli->setText("CDE-9");
    w->CTX_FAC_Regle->setText("100");
    ASSERT_TRUE(w->Cmd_Update_Click());
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_REGLE FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDouble(), 100.0);
    EXPECT_NE(lu("SELECT TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toString(), "CDE-9");
    EXPECT_FALSE(w->Saisie_Modifiee);
    w->Cmd_Quitter_Click();
    EXPECT_FALSE(w->isVisible());
}

TEST_P(FfacgenEnreg, ANarrowedListIsBroughtBackToShowTheNewInvoice)
{
    ctx().ParamG_SeuilFraisFac = 0;
    open();
    w->DBD_FAC->setRecordSource("SELECT * FROM TFAC WHERE TFAC_NumFact = 'F24001'");
    w->DBD_FAC->refresh();
    forms::testing::queueInput("2");
    reprendre("PF-A0129");
    const QString numero = annee + "50001";
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    EXPECT_EQ(w->DBD_FAC->recordSource(), invoicing::requeteFactures());
    // Threshold 0: no fee, at the second VAT code, on the new invoice and no other.
    EXPECT_EQ(lu("SELECT TFAC_CodTVAFraisFac FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toString(), "2");
    EXPECT_EQ(lu("SELECT TFAC_CodTVAFraisFac FROM TFAC WHERE TFAC_NumFact = 'F24001'").toString(),
              fam->autreConnexion(2)
                  ->scalar("SELECT TFAC_CodTVAFraisFac FROM TFAC WHERE TFAC_NumFact = 'F24001'")
                  .toString());
}

TEST_P(FfacgenEnreg, APreInvoiceGoneBeforeItsPartialInvoiceWritesNothing)
{
    open();
    depuisPrefacture("PF-A0130");
    w->DBG_Detail->setRowSelected(1, true);
    fam->autreConnexion(2)->execute("DELETE FROM TFAC WHERE TFAC_NumFact = 'PF-A0130'");
    const std::string avant = etat();
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_TRUE(forms::testing::shownMessages().contains("La préfacture vient de disparaître !!!"));
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(etat(), avant);
}

TEST_P(FfacgenEnreg, ASaveThatFailsAtAnyWriteLeavesEverythingAsBefore)
{
    struct Cas {
        const char *nom;
        const char *depuis; // a job, or a pre-invoice (a line selected: partial)
        bool partielle;
        int module;
        const char *table;
        const char *ecriture;
    };
    const Cas cas[] = {
        {"job: the new row", "A0131", false, 2, "TFAC", "INSERT"},
        {"job: the job's state", "A0131", false, 2, "TAFF", "UPDATE"},
        {"job: the history", "A0131", false, 2, "TAFF_ETAT", "INSERT"},
        {"job: the allocation", "A0131", false, 7, "TENC_DETAIL", "UPDATE"},
        {"pre-invoice: the rename", "PF-A0129", false, 2, "TFAC", "UPDATE"},
        {"pre-invoice: its lines", "PF-A0129", false, 2, "TFAC_DETAIL", "UPDATE"},
        {"pre-invoice: the units", "PF-A0129", false, 2, "TAFF_DETAIL", "UPDATE"},
        {"partial: the new row after the pre-invoice reduced", "PF-A0130", true, 2, "TFAC", "INSERT"},
        {"partial: the lines moved", "PF-A0130", true, 2, "TFAC_DETAIL", "UPDATE"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string avant = etat();
        open();
        if (QString(c.depuis).startsWith("PF-"))
            depuisPrefacture(c.depuis);
        else
            depuisAffaire(c.depuis);
        w->Frm_SeqFac->Choisir_SeqFac(1);
        if (c.partielle)
            w->DBG_Detail->setRowSelected(1, true);
        fam->refuserEcriture(c.module, c.table, c.ecriture);
        forms::testing::reset();
        forms::testing::queueAnswer(QMessageBox::Yes);
        if (c.partielle)
            forms::testing::queueAnswer(QMessageBox::Yes);
        EXPECT_FALSE(w->Cmd_Update_Click());
        EXPECT_TRUE(forms::testing::shownMessages().join("\n").contains("Proc. FFACGEN/cmd_update_click"))
            << forms::testing::shownMessages().join("\n").toStdString();
        // Stopped: the user may save again.
        EXPECT_TRUE(w->Mode_Creation);
        EXPECT_FALSE(w->Enreg_En_Cours);
        fam->run(c.module, fam->isPg() ? QString("DROP TRIGGER vsk_refus_%1 ON %2").arg(c.ecriture, c.table)
                                       : QString("DROP TRIGGER vsk_refus_%1").arg(c.ecriture));
        EXPECT_EQ(etat(), avant);
    }
    // The whole pre-invoice of a job of three units: the two units it carried follow it.
    open();
    depuisPrefacture("PF-A0129");
    w->Frm_SeqFac->Choisir_SeqFac(1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString numero = annee + "00003";
    EXPECT_EQ(
        lu("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'A0129' AND TAFF_DETAIL_NumFact = ?",
           {numero})
            .toInt(),
        2);
    EXPECT_EQ(lu("SELECT TAFF_DETAIL_NumFact FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = 'A0129' AND "
                 "TAFF_DETAIL_NumSeq = 3")
                  .toString(),
              "F24001");
}

TEST_P(FfacgenEnreg, AForeignCustomerInvoicedFromAJobGetsTheFirstCodeOfRateZero)
{
    fam->run(2, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('4', 0, '445700')");
    fam->run(2,
             "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, TAFF_QTE, "
             "TAFF_MONTANT) VALUES ('A0199', ' ', 'N', 'VANDAMME', ?, 1, 500)",
             {QDate(2024, 1, 2)});
    reference::init_tables();
    ctx().ParamG_CODTVA = QStringLiteral("1");
    open();
    depuisAffaire("A0199");
    w->Frm_SeqFac->Choisir_SeqFac(1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(w->Cmd_Update_Click());
    EXPECT_EQ(lu("SELECT TFAC_CodTVA FROM TFAC WHERE TFAC_NumAff = 'A0199'").toString(), "4");
}

TEST_P(FfacgenEnreg, APartialInvoiceRefusedWritesNothing)
{
    const std::string avant = etat();
    open();
    depuisPrefacture("PF-A0130");
    w->DBG_Detail->setRowSelected(2, true);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_TRUE(forms::testing::shownMessages().contains("composition abandonnée"));
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(etat(), avant);
}

// --- Amounts

TEST_P(FfacgenEnreg, PartialAmountsInCents)
{
    reference::TauxTVA taux;
    struct Cas {
        const char *nom;
        QList<invoicing::LignePartielle> lignes;
        double escompte, port, mtHT, mtTVA, portPf;
        double ht, tva, resteHT, resteTVA, restePort;
    };
    const Cas cas[] = {
        {"one line of three", {{100.0, "1"}}, 0, 0, 300.0, 60.0, 0, 100.0, 20.0, 200.0, 40.0, 0},
        {"2 % discount: 100.00 counts 98.00",
         {{100.0, "1"}},
         2,
         0,
         300.0,
         60.0,
         0,
         98.0,
         19.6,
         202.0,
         40.4,
         0},
        {"an empty line counts 0",
         {{0.0, "1"}, {33.33, "1"}},
         0,
         0,
         100.0,
         20.0,
         0,
         33.33,
         6.67,
         66.67,
         13.33,
         0},
        {"above the pre-invoice: left at 0", {{500.0, "1"}}, 0, 0, 300.0, 60.0, 0, 500.0, 100.0, 0, 0, 0},
        {"carriage above the pre-invoice's",
         {{100.0, "1"}},
         0,
         80.0,
         300.0,
         60.0,
         50.0,
         100.0,
         20.0,
         200.0,
         40.0,
         0},
        {"a line without VAT code", {{100.0, ""}}, 0, 0, 300.0, 60.0, 0, 100.0, 0, 200.0, 60.0, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const invoicing::MontantsPartiels m =
            invoicing::Montants_Partiels(c.lignes, c.escompte, c.port, c.mtHT, c.mtTVA, c.portPf, "1", taux);
        EXPECT_NEAR(m.ht, c.ht, 1e-9);
        EXPECT_NEAR(m.tva, c.tva, 1e-9);
        EXPECT_NEAR(m.resteHT, c.resteHT, 1e-9);
        EXPECT_NEAR(m.resteTVA, c.resteTVA, 1e-9);
        EXPECT_NEAR(m.restePort, c.restePort, 1e-9);
    }
}

TEST(Regle, CappedAtTheTotal)
{
    const invoicing::ReglePlafonne r = invoicing::Plafonner_Regle(1200.0, 1000.0);
    EXPECT_TRUE(r.plafonne);
    EXPECT_DOUBLE_EQ(r.regle, 1000.0);
    EXPECT_DOUBLE_EQ(r.du, 0.0);
    const invoicing::ReglePlafonne s = invoicing::Plafonner_Regle(250.0, 1000.0);
    EXPECT_FALSE(s.plafonne);
    EXPECT_DOUBLE_EQ(s.du, 750.0);
}

TEST(FraisNouvelleFacture, ThresholdZeroGivesTheSecondCode)
{
    const QStringList codes{"1", "2", "3"};
    const invoicing::FraisFacture a =
        invoicing::Frais_Nouvelle_Facture(0, true, 100, 8.5, "3", "1", "708", codes);
    EXPECT_DOUBLE_EQ(a.frais, 0);
    EXPECT_EQ(a.codTva, "2");
    EXPECT_EQ(a.imputation, "708");
    EXPECT_TRUE(invoicing::Frais_Nouvelle_Facture(0, true, 100, 8.5, "", "1", "708", {"1"}).codTva.isEmpty());
    const invoicing::FraisFacture b =
        invoicing::Frais_Nouvelle_Facture(150, true, 100, 8.5, "", "1", "708", codes);
    EXPECT_DOUBLE_EQ(b.frais, 8.5);
    EXPECT_EQ(b.codTva, "1");
    EXPECT_DOUBLE_EQ(invoicing::Frais_Nouvelle_Facture(150, false, 100, 8.5, "", "1", "708", codes).frais, 0);
    EXPECT_DOUBLE_EQ(invoicing::Frais_Nouvelle_Facture(150, true, 200, 8.5, "", "1", "708", codes).frais, 0);
}

// --- The record commands as the user gives them

TEST_P(FfacgenEnreg, ANewInvoiceFromAWaitingPreInvoiceSavedByF10OrByTheButton)
{
    const struct {
        const char *cas;
        bool touche;
        const char *prefacture;
        const char *numero;
        int lignes;
    } cas[] = {{"F10", true, "PF-A0130", "00003", 3}, {"the button", false, "PF-A0129", "00004", 2}};
    open();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        // Nothing to save on an invoice shown unchanged, nor while the choice panel is open.
        fiche("F24004");
        EXPECT_FALSE(w->Cmd_Update->isEnabled());
        QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
        EXPECT_FALSE(w->Cmd_Update->isEnabled());
        touche(w->DBG_PREFAC->view(), Qt::Key_F10);
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
        touche(w->DBG_PREFAC->view(), Qt::Key_Escape);
        EXPECT_FALSE(w->Mode_Creation);

        choisirPrefacture(c.prefacture);
        EXPECT_TRUE(w->Cmd_Update->isEnabled());
        // F8 during a creation beeps and keeps the sheet.
        touche(w->CTX_FAC_NumCmdCli, Qt::Key_F8);
        EXPECT_EQ(w->SST_Onglet->tab(), 1);
        taper(w->CTX_FAC_NumCmdCli, "CDE-77");
        QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
        forms::testing::queueAnswer(QMessageBox::Yes);
        if (c.touche)
            touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
        else
            QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);

        const QString numero = annee + c.numero;
        const QString prefacture = c.prefacture;
        EXPECT_TRUE(forms::testing::shownMessages().contains(
            "Confirmez vous la création de la facture (Vérifiez la date)"));
        EXPECT_FALSE(w->Mode_Creation);
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
        auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {numero},
                                                db::OpenMode::ReadOnly);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->text("TFAC_NumAff"), prefacture.mid(3));
        EXPECT_EQ(rs->text("TFAC_NumCmdCli"), "CDE-77");
        EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {numero}).toInt(),
                  c.lignes);
        // The pre-invoice is no longer waiting: gone, its job invoiced, out of the choice list.
        EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {prefacture}).toInt(), 0);
        EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {prefacture.mid(3)}).toString(),
                  "F");
        // Saved: nothing left to save, "Quitter" is not refused, F8 goes back to the list.
        EXPECT_FALSE(w->Cmd_Update->isEnabled());
        EXPECT_FALSE(ui::Saisie_En_Cours(w));
        // Refreshed, the new invoice stays shown.
        QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
        touche(w->CTX_FAC_NumCmdCli, Qt::Key_F8);
        EXPECT_EQ(w->SST_Onglet->tab(), 0);
        QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
        EXPECT_EQ(colonne(w->DBG_PREFAC, 1).indexOf(prefacture), -1);
        touche(w->DBG_PREFAC->view(), Qt::Key_Escape);
        forms::testing::reset();
    }
}

// A new invoice saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit each
// work at once.
TEST_P(FfacgenEnreg, ANewInvoiceSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        // Each way out from a family of its own: the save takes the pre-invoice up.
        if (sortie != testsupport::Sortie::F8) {
            TearDown();
            SetUp();
        }
        open();
        choisirPrefacture("PF-A0130");
        QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
        forms::testing::queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
        ASSERT_FALSE(w->Mode_Creation);
        ASSERT_EQ(w->CTX_FAC_NumFact->text(), annee + "00003");
        testsupport::verifierSortie(
            {w, w->SST_Onglet, w->Cmd_ADD, w->Cmd_Quitter, [this] { return w->Mode_Creation; }}, sortie);
    }
}

// The list is read a screen at a time: the invoice saved lies beyond its first screen, with rows
// before and after it in the list's order (descending numbers). After a creation by F10, a
// change saved by the button and "Rafraîchir", the record and the list's row are the saved
// invoice, and its neighbours are those of the list's own query.
TEST_P(FfacgenEnreg, TheSavedInvoiceIsTheOneShownAmongItsNeighbours)
{
    {
        db::Transaction t(*ctx().Db_Appli);
        const auto facture = [](const QString &numero) {
            ctx().Db_Appli->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, "
                                    "TFAC_TypAff, TFAC_MtHT, "
                                    "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FraisFac, TFAC_Acompte) VALUES (?, "
                                    "?, 'A0129', 'CARRO01', "
                                    "'SPE', 100, 20, 0, 0, ?)",
                                    {numero, QDate(2024, 3, 1), false});
        };
        for (int i = 0; i < 100; ++i)
            facture(QStringLiteral("Z%1").arg(1000 + i));
        for (int i = 0; i < 5; ++i)
            facture(QStringLiteral("1000%1").arg(i));
        t.commit();
    }
    open();
    const QString numero = annee + "00003";
    const auto attendu = [&](const char *comment) {
        SCOPED_TRACE(comment);
        EXPECT_FALSE(w->Mode_Creation);
        EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), numero);
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
        // The list's order, read apart from the window.
        QStringList liste;
        auto rs = ctx().Db_Appli->openRecordset(invoicing::requeteFactures(), {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            liste.append(rs->value("TFAC_NumFact").toString());
        const int place = int(liste.indexOf(numero));
        ASSERT_GE(place, 100);
        ASSERT_LT(place + 1, liste.size());
        EXPECT_EQ(w->DBD_FAC->absolutePosition(), place);
        EXPECT_EQ(w->DBG_Liste->activeRow(), place + 1);
        EXPECT_EQ(w->DBG_Liste->cellText(place + 1, 1), numero);
        w->DBD_FAC->moveNext();
        EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), liste.at(place + 1));
        w->DBD_FAC->movePrevious();
        w->DBD_FAC->movePrevious();
        EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), liste.at(place - 1));
        w->DBD_FAC->moveNext();
        EXPECT_EQ(w->DBD_FAC->value("TFAC_NumFact").toString(), numero);
    };
    choisirPrefacture("PF-A0130");
    QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
    forms::testing::queueAnswer(QMessageBox::Yes);
    touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
    ASSERT_EQ(lu("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toInt(), 1)
        << forms::testing::shownMessages().join('|').toStdString();
    attendu("created by F10");

    // A change saved by the button (the fee's question answered).
    taper(w->CTX_FAC_NumCmdCli, "BC 2024-119");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(lu("SELECT TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toString(),
              "BC 2024-119")
        << forms::testing::shownMessages().join('|').toStdString();
    attendu("changed and saved by the button");

    // Read again: still the same invoice.
    QTest::mouseClick(w->CMD_REFRESH, Qt::LeftButton);
    attendu("refreshed");
}

TEST_P(FfacgenEnreg, APartialInvoiceSavedByTheButton)
{
    open();
    choisirPrefacture("PF-A0130");
    QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
    w->DBG_Detail->setRowSelected(1, true);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    const QString partielle = annee + "00003";
    EXPECT_TRUE(
        forms::testing::shownMessages().contains("Il s'agit d'une facturation partielle de la pré-facture"));
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {partielle}).toInt(), 1);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = ?", {partielle}).toDouble(), 1500.0);
    // The pre-invoice keeps the rest and still waits.
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'PF-A0130'").toInt(), 2);
    EXPECT_EQ(lu("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0130'").toString(), "V");
    EXPECT_FALSE(w->Cmd_Update->isEnabled());
}

TEST_P(FfacgenEnreg, AChangeOfAnInvoiceIsOfferedForSavingAndSaved)
{
    // Each change typed or clicked as the user does, then saved by the button or by F10.
    const struct {
        const char *cas;
        std::function<void(FFACGEN &)> changer;
        const char *sql; // what the save stores
        QVariant attendu;
        bool touche;
    } cas[] = {
        {"a composition option",
         [](FFACGEN &f) {
             QTest::mouseClick(f.Cmd_Options, Qt::LeftButton);
             f.CTX_Option1->setFocus();
             taper(f.CTX_Option1, f.CTX_Option1->text() == "OUI" ? "NON" : "OUI");
             QTest::keyClick(f.CTX_Option1, Qt::Key_Tab);
         },
         "SELECT TFAC_OptCompo1 FROM TFAC WHERE TFAC_NumFact = 'F24004'", QVariant(), false},
        {"the billing address",
         [](FFACGEN &f) {
             QTest::mouseClick(f.Cmd_AdrFact, Qt::LeftButton);
             taper(f.CTX_RSFact, "Carrosserie du Nord");
         },
         "SELECT TFAC_RSFact FROM TFAC WHERE TFAC_NumFact = 'F24004'", "Carrosserie du Nord", true},
        {"the customer's order number", [](FFACGEN &f) { taper(f.CTX_FAC_NumCmdCli, "BC 2024-118"); },
         "SELECT TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = 'F24004'", "BC 2024-118", false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        open();
        fiche("F24004");
        const QVariant avant = lu(c.sql);
        ASSERT_FALSE(w->Cmd_Update->isEnabled());
        c.changer(*w);
        EXPECT_TRUE(w->Cmd_Update->isEnabled());
        // Unsaved: "Quitter" and "E&diter" refuse, as they say.
        forms::testing::reset();
        QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(forms::testing::shownMessages().isEmpty());
        forms::testing::reset();
        QTest::mouseClick(w->Cmd_Editer, Qt::LeftButton);
        EXPECT_TRUE(forms::testing::shownMessages().contains("Enregistrez ou annulez d'abord votre saisie"))
            << forms::testing::shownMessages().join("|").toStdString();
        forms::testing::reset();
        // The fee's question of a save of an invoice shown.
        forms::testing::queueAnswer(QMessageBox::Yes);
        if (c.touche)
            touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
        else
            QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
        const QVariant apres = lu(c.sql);
        if (c.attendu.isValid())
            EXPECT_EQ(apres.toString(), c.attendu.toString());
        else
            EXPECT_NE(apres.toBool(), avant.toBool());
        EXPECT_FALSE(w->Cmd_Update->isEnabled());
        // Saved: the document may be made and the window closed.
        EXPECT_FALSE(ui::Saisie_En_Cours(w));
        EXPECT_FALSE(w->Saisie_Modifiee);
    }
    // The last window closes by its button.
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST_P(FfacgenEnreg, APaymentTypedIsSavedWithTheInvoice)
{
    // Payments are typed when the receipts module does not bring them.
    ctx().Rep_Encaissement.clear();
    forms::setDecimalMarkSetting(',');
    open();
    fiche("F24004");
    const double avant = lu("SELECT TFAC_Regle FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDouble();
    QTest::mouseClick(w->Cmd_Reglement, Qt::LeftButton);
    ASSERT_TRUE(w->Frm_regl->isVisible());
    EXPECT_FALSE(w->Cmd_Update->isEnabled());
    taper(w->CTX_NEWREGL, "120,5");
    taper(w->CTX_NEWDATREGL, "05/03/2024");
    EXPECT_TRUE(w->Cmd_Update->isEnabled());
    forms::testing::queueAnswer(QMessageBox::Yes);
    touche(w->CTX_NEWDATREGL, Qt::Key_F10);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_Regle FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDouble(),
                     avant + 120.5);
    EXPECT_EQ(lu("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDate(), QDate(2024, 3, 5));
    EXPECT_FALSE(w->Frm_regl->isVisible());
    EXPECT_FALSE(w->Cmd_Update->isEnabled());
}

// The invoice shown, a payment recorded meanwhile from an invoice list (another workstation),
// then the window's own payment saved: both count, the window's date is the last one.
TEST_P(FfacgenEnreg, APaymentRecordedMeanwhileElsewhereStaysWithTheWindowsOwn)
{
    ctx().Rep_Encaissement.clear();
    forms::setDecimalMarkSetting(',');
    open();
    fiche("F24004");
    const double avant = lu("SELECT TFAC_Regle FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDouble();
    auto autre = fam->autreConnexion(2);
    ASSERT_TRUE(invoicing::Ajouter_Reglement(*autre, "F24004", 80, QDate(2024, 3, 1)).has_value());
    QTest::mouseClick(w->Cmd_Reglement, Qt::LeftButton);
    taper(w->CTX_NEWREGL, "120,5");
    taper(w->CTX_NEWDATREGL, "05/03/2024");
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_Regle FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDouble(),
                     avant + 80 + 120.5);
    EXPECT_EQ(lu("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDate(), QDate(2024, 3, 5));
    // A later save without a payment leaves the stored amount as it is.
    ASSERT_TRUE(invoicing::Ajouter_Reglement(*autre, "F24004", 10, QDate(2024, 3, 6)).has_value());
    taper(w->CTX_FAC_NumCmdCli, "CDE-7");
    forms::testing::queueAnswer(QMessageBox::Yes);
    touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
    EXPECT_EQ(lu("SELECT TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = 'F24004'").toString(), "CDE-7");
    EXPECT_DOUBLE_EQ(lu("SELECT TFAC_Regle FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDouble(),
                     avant + 80 + 120.5 + 10);
    EXPECT_EQ(lu("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = 'F24004'").toDate(), QDate(2024, 3, 6));
}

TEST_P(FfacgenEnreg, ARefusedTakeOverLeavesTheWindowUsable)
{
    // A later invoice of the sequence: the pre-invoice's date is refused.
    const QString tardive = annee + "00010";
    fam->run(2,
             "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, TFAC_MtHT) VALUES (?, ?, '***', 0)",
             {tardive, QDate(QDate::currentDate().year(), 12, 31)});
    open();
    const int onglet = w->SST_Onglet->tab();
    forms::testing::queueInput("1");
    reprendre("PF-A0129");
    EXPECT_TRUE(forms::testing::shownMessages().join("\n").contains("Date antérieure"));
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_EQ(w->SST_Onglet->tab(), onglet);
    // "&Nouveau" works again, Escape leaves its choice, and "A&nnul" leaves a creation.
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_TRUE(w->FRM_PREFAC->isVisible());
    touche(w->DBG_PREFAC->view(), Qt::Key_Escape);
    EXPECT_FALSE(w->Mode_Creation);
    choisirPrefacture("PF-A0130");
    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    EXPECT_FALSE(w->Mode_Creation);
    EXPECT_FALSE(w->Cmd_Update->isEnabled());
    EXPECT_EQ(lu("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact IN ('PF-A0129', 'PF-A0130')").toInt(), 2);

    // The pre-invoice chosen is taken by another workstation before the save: said plainly,
    // nothing written, the creation ended and "&Nouveau" offered again.
    fam->run(2, "DELETE FROM TFAC WHERE TFAC_NumFact = ?", {tardive});
    choisirPrefacture("PF-A0130");
    QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
    fam->autreConnexion(2)->execute("DELETE FROM TFAC WHERE TFAC_NumFact = 'PF-A0130'");
    const std::string avant = etat();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages().last(), "La préfacture vient de disparaître !!!");
    EXPECT_EQ(etat(), avant);
    EXPECT_FALSE(w->Mode_Creation);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    EXPECT_TRUE(w->FRM_PREFAC->isVisible());
}

TEST_P(FfacgenEnreg, AnInvoiceDatedAfterTodayIsConfirmedFirst)
{
    const QDate demain = QDate::currentDate().addDays(1);
    const QString question = "Date postérieure à la date du jour : confirmez-vous ?";
    const std::string avant = etat();
    open();
    // A new invoice dated tomorrow, No: nothing written, no number taken, the date to correct.
    choisirPrefacture("PF-A0130");
    w->CTX_FAC_DatFact->setDate(demain);
    QTest::mouseClick(w->Frm_SeqFac->BXO_SeqFac(0), Qt::LeftButton);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::No);
    touche(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
    EXPECT_TRUE(forms::testing::shownMessages().contains(question));
    EXPECT_EQ(etat(), avant);
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_FAC_DatFact);
    // Dated today, the same invoice takes the number left free, without the question.
    forms::testing::reset();
    w->CTX_FAC_DatFact->setDate(QDate::currentDate());
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    EXPECT_FALSE(forms::testing::shownMessages().contains(question));
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), annee + "00003");

    // A pre-invoice dated tomorrow handed over, No: nothing taken over.
    fam->run(2, "UPDATE TFAC SET TFAC_DatFact = ? WHERE TFAC_NumFact = 'PF-A0129'", {demain});
    const std::string avantReprise = etat();
    forms::testing::reset();
    forms::testing::queueInput("1");
    forms::testing::queueAnswer(QMessageBox::No);
    reprendre("PF-A0129");
    EXPECT_TRUE(forms::testing::shownMessages().contains(question));
    EXPECT_EQ(etat(), avantReprise);
    EXPECT_FALSE(w->Mode_Creation);
}

TEST_P(FfacgenEnreg, EachInvoiceShowsItsOwnAmountDueInTheFrenchForm)
{
    forms::setDecimalMarkSetting(',');
    // A down-payment invoice, which stores no paid amount, after an invoice partly paid.
    fam->run(2, "UPDATE TFAC SET TFAC_Regle = 650 WHERE TFAC_NumFact = 'F24001'");
    fam->run(
        2,
        "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_TypAff, TFAC_MtHT, "
        "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FraisFac, TFAC_Acompte) VALUES ('F24009', ?, 'A0129', 'CARRO01', "
        "'SPE', 1234.56, 246.91, 0, 0, ?)",
        {QDate(2024, 3, 1), true});
    open();
    fiche("F24001");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "650,00");
    EXPECT_EQ(w->CTX_DU->text(), "2 326,00");
    fiche("F24009");
    EXPECT_TRUE(w->CTX_FAC_Regle->text().isEmpty());
    EXPECT_EQ(w->CTX_MtTTC->text(), "1 481,47");
    EXPECT_EQ(w->CTX_DU->text(), "1 481,47");
    fiche("F24001");
    EXPECT_EQ(w->CTX_DU->text(), "2 326,00");
    // The down payments a new invoice starts with, and the VAT rates of its lists.
    choisirPrefacture("PF-A0129");
    EXPECT_EQ(w->CTX_FAC_Regle->text(), "250,00");
    QStringList taux;
    for (int i = 0; i < w->BXC_TVAPort->count(); ++i)
        taux << w->BXC_TVAPort->itemText(i);
    EXPECT_EQ(taux, QStringList({"20", "5,5", "10", "0"}));
}

TEST_P(FfacgenEnreg, TheLabelsOfTheSheet)
{
    open();
    const auto etiquette = [](QWidget *champ) {
        auto *form = qobject_cast<QFormLayout *>(champ->parentWidget()->layout());
        for (QFormLayout *f : champ->parentWidget()->findChildren<QFormLayout *>())
            if (f->labelForField(champ))
                form = f;
        auto *l = form ? qobject_cast<QLabel *>(form->labelForField(champ)) : nullptr;
        return l ? l->text() : QString();
    };
    EXPECT_EQ(etiquette(w->CTX_FAC_TxESC), "Escompte sur produits (%)");
    EXPECT_EQ(etiquette(w->BXC_TVAPort), "TVA. sur port :");
    EXPECT_EQ(etiquette(w->CTX_FAC_FraisFac), "Frais fact.");
    EXPECT_EQ(etiquette(w->BXC_TVAFraisFac), "TVA / frais fact.");
    EXPECT_EQ(w->CTL_DEVISE->text(), "Soit");
    EXPECT_EQ(etiquette(w->CTX_CodPFact), "CP/Ville");
    EXPECT_EQ(etiquette(w->CTX_VilleFact), "");
}

INSTANTIER_MOTEURS(FfacgenEnreg);

} // namespace
