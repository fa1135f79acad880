// The credit-note window offscreen on the demo family: its rules (amounts, sequences, the delete
// check, the reference lines), its opening and list, new/cancel/delete/refresh/close, the hand-off,
// the record's entry, the reference invoice and the line choice, and a read-only profile.
#include "apresenregistrement.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "invoicing/favoir.h"
#include "invoicing/favoirenreg.h"
#include "invoicing/numerotationfac.h"
#include "reference/codetables.h"
#include "ui/documents.h"
#include "ui/formdata.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using core::ctx;
using invoicing::FAVOIR;
namespace I = invoicing;

namespace {

class Favoir : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // The cases are written on the demo's first invoices and credit notes, under their keys of
        // before the numbering, beside a 2024 series of the cases' own.
        retirerFacturesAnnexes(*ctx().Db_Appli);
        numerosAnterieurs(*fam);
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting('.');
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

    FAVOIR &open()
    {
        delete w;
        w = new FAVOIR;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    QStringList numeros() const
    {
        QStringList l;
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            l.append(w->DBG_Liste->cellText(row, 1));
        return l;
    }
    QString courante() const { return w->DBD_FAC->value("TFAC_NumFact").toString(); }

    void fiche(const QString &numero)
    {
        const int row = int(numeros().indexOf(numero));
        ASSERT_GE(row, 0) << numero.toStdString();
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }

    void avoir(const QString &numero, const QString &client, double ht, double tva,
               const QVariant &exporte = false)
    {
        ctx().Db_Appli->execute(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DatFact, TFAC_TypAff, TFAC_MtHT, "
            "TFAC_MtTVA, TFAC_CodTVA, TFAC_EXPORTE, TFAC_Acompte) VALUES (?, ?, ?, 'SPE', ?, ?, "
            "'1', ?, ?)",
            {numero, client, QDate(2024, 5, 2), ht, tva, exporte, false});
    }

    // A new credit note for a customer chosen in the combo, the combo then left.
    void choisirClient(const QString &code)
    {
        int row = -1;
        for (int i = 0; i < w->DBC_CLI->rowCount(); ++i)
            if (w->DBC_CLI->columnText(i, 0) == code)
                row = i;
        ASSERT_GE(row, 0) << code.toStdString();
        w->DBC_CLI->setListIndex(row);
        w->DBC_CLI->setEditText(code);
        w->DBC_CLI_LostFocus();
    }

    QStringList messages() const { return forms::testing::shownMessages(); }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FAVOIR *w = nullptr;
};

// --- Rules

TEST_P(Favoir, TheAmountsOfACreditNote)
{
    struct Cas {
        const char *ht, *tva, *code;
        bool ttcVide;
        double tvaAttendue, ttc;
    };
    // VAT code "1" is 20 %.
    const Cas cas[] = {
        {"100", "", "1", false, -20, -120},
        {"-100", "", "1", false, -20, -120},
        {"+100", "-3", "1", false, -20, -120},
        // Half a cent goes up, whatever the sign typed.
        {"0.125", "", "1", false, -0.03, -0.155},
        {"-0.125", "-0.03", "1", false, -0.03, -0.155},
        {"1,5", "", "1", false, -0.3, -1.8},
        // Without a VAT code the VAT shown counts, made negative.
        {"100", "7", "", false, -7, -107},
        {"-100", "-7", "", false, -7, -107},
        // An unknown code gives no VAT.
        {"100", "", "ZZ", false, 0, -100},
        // Empty, zero, and texts that are no number: no TTC, the VAT as shown.
        {"", "-5", "1", true, -5, 0},
        {"0", "4", "1", true, 4, 0},
        {"-", "", "1", true, 0, 0},
        {".", "", "1", true, 0, 0},
    };
    for (const Cas &c : cas) {
        const I::MontantsAvoir m = I::Calcul_Avoir(c.ht, c.tva, c.code);
        SCOPED_TRACE(std::string(c.ht) + " / " + c.tva + " / " + c.code);
        EXPECT_EQ(m.ttcVide, c.ttcVide);
        EXPECT_NEAR(m.tva, c.tvaAttendue, 1e-9);
        if (!c.ttcVide) {
            EXPECT_NEAR(m.ttc, c.ttc, 1e-9);
        }
    }
    EXPECT_EQ(I::Ligne_Devise("-120", 6.55957, "FRF"), "-787.15 FRF");
    EXPECT_EQ(I::Ligne_Devise("-120", 0, "FRF"), "");
    EXPECT_EQ(I::Ligne_Devise("", 6.55957, "FRF"), "");
}

TEST_P(Favoir, TheSequenceOfANumber)
{
    struct Cas {
        const char *numero;
        int seq2, seq3, attendue;
    };
    const Cas cas[] = {{"202400010", 0, 0, 1},     {"202400010", 50000, 0, 1},     {"202450000", 50000, 0, 2},
                       {"202480000", 50000, 0, 2}, {"202480000", 50000, 80000, 3}, {"2024030A1", 50000, 0, 1},
                       {"", 50000, 0, 1}};
    for (const Cas &c : cas)
        EXPECT_EQ(I::Sequence_Numero(c.numero, c.seq2, c.seq3), c.attendue) << c.numero;
}

TEST_P(Favoir, OnlyTheLastCreditNoteOfASequenceMayBeDeleted)
{
    db::Database &d = *ctx().Db_Appli;
    avoir("202400003", "CARRO01", -10, -2);
    avoir("202400001", "CARRO01", -10, -2);
    avoir("202450002", "CARRO01", -10, -2);
    avoir("202500001", "CARRO01", -10, -2);
    avoir("202400009", "CARRO01", -10, -2, true);
    // An invoice of the same sequence after it counts too.
    d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_MtHT, TFAC_TypAff) "
              "VALUES ('202400004', 'CARRO01', 50, 'SPE')");
    const QString dernier =
        "Suppression impossible : seul le dernier avoir de sa séquence peut être supprimé";
    struct Cas {
        const char *numero;
        bool edite;
        QString refus;
    };
    const Cas cas[] = {
        {"202400003", false, dernier},   // F 202400004 follows
        {"202400001", false, dernier},   // a middle one
        {"202450002", false, QString()}, // the last of the second sequence
        {"202500001", false, QString()}, // the last of its year
        {"202400009", false, dernier},   // exported
        {"202450002", true, "Ce document a été édité - Suppression impossible"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(I::Refus_Suppression_Avoir(d, c.numero, c.edite, true, 50000, 0), c.refus) << c.numero;
    // Numbering by month: the month is the period.
    avoir("202405001", "CARRO01", -10, -2);
    avoir("202406001", "CARRO01", -10, -2);
    EXPECT_EQ(I::Refus_Suppression_Avoir(d, "202405001", false, false, 0, 0), "");
    EXPECT_EQ(I::Refus_Suppression_Avoir(d, "202405001", false, true, 0, 0), dernier);
}

// --- Opening and list

TEST_P(Favoir, ListsTheCreditNotesNewestFirst)
{
    avoir("A24003", "CARRO01", -10.5, -2.1);
    open();
    EXPECT_EQ(numeros(), QStringList({"A24003", "A24002", "A24001"}));
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    EXPECT_FALSE(w->Mode_Ajout);
    EXPECT_EQ(w->DBG_Liste->headerText(8), "Mt T.T.C.");
    EXPECT_EQ(w->DBG_Liste->headerText(10), "Sur facture");
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(1, 8).toDouble(), -12.6);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(3, 8).toDouble(), -180);
    EXPECT_EQ(w->DBG_Liste->cellText(3, 10), "F24001");
    EXPECT_TRUE(w->DBG_Liste->colHidden(7));
    // No active site: no site asked, no site column.
    EXPECT_TRUE(w->DBG_Liste->colHidden(9));
    EXPECT_TRUE(w->DBC_SITE->isHidden());
    EXPECT_FALSE(ctx().MultiSites);
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Avoirs pour affaires sur-mesure" + QString(17, ' ')));
    EXPECT_TRUE(w->Cmd_Update->isEnabled());
    EXPECT_TRUE(w->Cmd_Editer->isEnabled());
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_P(Favoir, TheSiteColumnFollowsTheActiveSites)
{
    struct Cas {
        bool inactif, visible;
    };
    for (const Cas c : {Cas{true, false}, Cas{false, true}}) {
        fam->run(1, "DELETE FROM TSITE");
        fam->run(
            1,
            "INSERT INTO TSITE (TSITE_Code, TSITE_Libelle, TSITE_Inactif) VALUES ('NORD', 'Atelier nord', ?)",
            {c.inactif});
        open();
        EXPECT_EQ(!w->DBG_Liste->colHidden(9), c.visible);
        EXPECT_EQ(!w->DBC_SITE->isHidden(), c.visible);
        EXPECT_EQ(ctx().MultiSites, c.visible);
        EXPECT_EQ(w->DBC_SITE->rowCount(), c.visible ? 1 : 0);
    }
}

TEST_P(Favoir, AFirstOpeningWithoutCreditNoteStartsOne)
{
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_MtHT < 0");
    open();
    EXPECT_TRUE(numeros().isEmpty());
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_TRUE(w->windowTitle().endsWith("      (Création)"));
    EXPECT_EQ(w->CTX_FAC_DatFact->text(), forms::dateText(QDate::currentDate()));
    EXPECT_EQ(w->CTX_FAC_CodTVA->text(), ctx().ParamG_CODTVA);
    EXPECT_EQ(w->CTX_FAC_IMPUTDef->text(), ctx().ParamG_IMPUTCLI);
    EXPECT_EQ(w->CTX_FAC_ImputPort->text(), ctx().ParamG_IMPUTPORT);
    EXPECT_FALSE(w->DBC_CLI->isHidden());
    EXPECT_TRUE(w->CTX_FAC_CodCli->isHidden());
    EXPECT_TRUE(w->CTX_FAC_MtHT->isEnabled());
    // The list is refused during the entry, and F8 only beeps.
    forms::testing::reset();
    w->SST_Onglet->setTab(0);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_EQ(messages(), QStringList({"Enregistrez ou Annulez d'abord votre saisie."}));
    const int bips = forms::beepCount();
    int key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    // Cancel on an empty list starts again; nothing entered, Close drops it.
    w->Cmd_Annul_Click();
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_TRUE(w->close());
}

TEST_P(Favoir, AnEmptyCustomerFileClosesTheWindow)
{
    ctx().Db_Appli->execute("DELETE FROM TCLI_CONTACT");
    ctx().Db_Appli->execute("DELETE FROM TCLI");
    w = new FAVOIR;
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    EXPECT_TRUE(messages().contains("Le fichier clients est vide, vous devez d'abord le remplir"));
    EXPECT_FALSE(w->isVisible());
}

// --- New, cancel, delete, refresh, close

TEST_P(Favoir, CancelDeleteRefreshAndClose)
{
    avoir("202400003", "CARRO01", -10, -2);
    avoir("202400002", "CARRO01", -20, -4);
    avoir("202500001", "TRANS02", -30, -6);
    open();
    ASSERT_EQ(numeros(), QStringList({"A24002", "A24001", "202500001", "202400003", "202400002"}));
    ctx().ParamG_NumContinue = true;

    // Cancel of a new one goes back to the credit note shown, in consult mode.
    fiche("A24001");
    w->Cmd_ADD_Click();
    EXPECT_TRUE(w->Mode_Ajout);
    w->CTX_FAC_MtHT->setText("55");
    EXPECT_FALSE(w->close()); // something entered: save or cancel first
    w->Cmd_Annul_Click();
    EXPECT_FALSE(w->Mode_Ajout);
    EXPECT_EQ(courante(), "A24001");
    EXPECT_EQ(w->windowTitle(), w->Caption_Form);
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-150");
    EXPECT_FALSE(ui::Saisie_En_Cours(w));

    // Delete: refused for a document in the documents folder or beside the database, for a
    // middle one of its sequence.
    const auto document = [](const QString &chemin) {
        QFile f(chemin);
        if (!f.exists()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    document(ui::Rep_Doc() + "/A24002.FAC");
    document(core::Rep_Fichiers_Appli() + "2500001.FAC");
    forms::testing::reset();
    struct Cas {
        const char *numero;
        QString message;
    };
    const QString edite = "Ce document a été édité - Suppression impossible";
    const Cas refus[] = {
        {"A24002", edite},
        {"202500001", edite},
        {"202400002", "Suppression impossible : seul le dernier avoir de sa séquence peut être supprimé"}};
    for (const Cas &c : refus) {
        fiche(c.numero);
        forms::testing::reset();
        w->Cmd_Delete_Click();
        EXPECT_EQ(messages(), QStringList({c.message})) << c.numero;
    }
    EXPECT_EQ(numeros().size(), 5);
    // Refused when answered No; the last of 2024, a middle row of the list, when answered Yes.
    fiche("202400003");
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_Delete_Click();
    EXPECT_EQ(numeros().size(), 5);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_EQ(numeros(), QStringList({"A24002", "A24001", "202500001", "202400002"}));
    EXPECT_EQ(courante(), "202400002");
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "202400002");

    // Refresh keeps the credit note shown and sees another workstation's rows.
    fiche("A24001");
    avoir("A24005", "CARRO01", -1, -0.2);
    w->CMD_REFRESH_Click();
    EXPECT_EQ(courante(), "A24001");
    EXPECT_EQ(numeros().first(), "A24005");
    // In add mode, delete and refresh only beep.
    w->Cmd_ADD_Click();
    const int bips = forms::beepCount();
    w->Cmd_Delete_Click();
    w->CMD_REFRESH_Click();
    EXPECT_EQ(forms::beepCount(), bips + 2);
    EXPECT_EQ(numeros().size(), 5);
    w->Cmd_Annul_Click();

    // A changed field of a stored one keeps the window open; cancelled, it closes.
    w->CTX_FAC_DatRegl->setText("02/05/2024");
    forms::testing::reset();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages(), QStringList({"Enregistrez ou annulez d'abord votre saisie."}));
    w->Cmd_Annul_Click();
    EXPECT_TRUE(w->close());
}

TEST_P(Favoir, DeletingTheOnlyCreditNoteStartsANewOne)
{
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = 'A24002'");
    const QString job =
        ctx().Db_Appli->scalar("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0108'").toString();
    open();
    ASSERT_EQ(numeros(), QStringList({"A24001"}));
    fiche("A24001");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_TRUE(numeros().isEmpty());
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = 'A24001'").toInt(), 0);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_TRUE(w->Mode_Ajout);
    // The job is left as it was.
    EXPECT_EQ(ctx().Db_Appli->scalar("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0108'").toString(),
              job);
}

TEST_P(Favoir, TheListAndTheRecord)
{
    open();
    fiche("A24001");
    // Shown as stored: nothing recomputed into the record, nothing to save.
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-150");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "-30");
    EXPECT_EQ(w->CTX_MtTTC->text(), "-180");
    EXPECT_EQ(w->CTX_RS->text(), "Carrosserie Martin SARL");
    EXPECT_EQ(w->CTX_NumFact->text(), "F24001");
    EXPECT_FALSE(w->CTX_FAC_MtHT->isEnabled());
    EXPECT_FALSE(w->BXC_TVA->isEnabled());
    EXPECT_TRUE(w->DBC_CLI->isHidden());
    EXPECT_TRUE(w->CTL_DEVISE->isHidden());
    EXPECT_EQ(w->BXC_TVA->currentIndex(), int(ctx().Tab_TTVA_Code.indexOf("1")));
    EXPECT_FALSE(ui::Saisie_En_Cours(w));
    int key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    // A stored VAT that today's rate would not give is left alone.
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_MtTVA = -29.99 WHERE TFAC_NumFact = 'A24001'");
    w->CMD_REFRESH_Click();
    fiche("A24001");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "-29.99");
    EXPECT_FALSE(ui::Saisie_En_Cours(w));
    // A changed date is a pending change: F8 refuses.
    w->CTX_FAC_DatRegl->setText("01/04/2024");
    forms::testing::reset();
    key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_EQ(messages(), QStringList({"Enregistrez ou Annulez d'abord votre saisie."}));
    // The removed customer of a credit note.
    w->Cmd_Annul_Click();
    ctx().Db_Appli->execute("UPDATE TFAC SET TFAC_CodCli = 'PARTI' WHERE TFAC_NumFact = 'A24002'");
    w->CMD_REFRESH_Click();
    forms::testing::reset();
    fiche("A24002");
    EXPECT_TRUE(messages().contains("Le client n'est pas dans le fichier !"));
    EXPECT_EQ(w->CTX_RS->text(), "");
}

TEST_P(Favoir, TheSequenceShown)
{
    avoir("202450002", "CARRO01", -10, -2);
    avoir("202400002", "CARRO01", -10, -2);
    struct Cas {
        int seq2, seq3;
        const char *numero;
        bool cadre;
        int coche;
        bool troisieme;
    };
    const Cas cas[] = {
        {0, 0, "202450002", false, -1, false},
        {50000, 0, "202450002", true, 1, false},
        {50000, 0, "202400002", true, 0, false},
        {40000, 50000, "202450002", true, 2, true},
    };
    for (const Cas &c : cas) {
        ctx().ParamG_SeqFac2 = c.seq2;
        ctx().ParamG_SeqFac3 = c.seq3;
        open();
        fiche(c.numero);
        SCOPED_TRACE(std::string(c.numero) + " " + std::to_string(c.seq2));
        EXPECT_EQ(w->Frm_SeqFac->isVisible(), c.cadre);
        for (int i = 0; i < 3 && c.coche >= 0; ++i)
            EXPECT_EQ(w->BXO_SeqFac[i]->isChecked(), i == c.coche) << i;
        if (c.cadre) {
            EXPECT_EQ(!w->BXO_SeqFac[2]->isHidden(), c.troisieme);
        }
    }
    // A new credit note starts on the first sequence.
    w->Cmd_ADD_Click();
    EXPECT_TRUE(w->BXO_SeqFac[0]->isChecked());
}

TEST_P(Favoir, TheHandOff)
{
    ctx().Appel_Facture = true;
    ctx().Appel_NumFact = "A24001";
    open();
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_EQ(courante(), "A24001");
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), "A24001");
    EXPECT_FALSE(ctx().Appel_Facture);
    EXPECT_TRUE(ctx().Appel_NumFact.isEmpty());
    // During an entry the credit note handed over waits for its end.
    w->Cmd_ADD_Click();
    ctx().Appel_Facture = true;
    ctx().Appel_NumFact = "A24002";
    w->Form_Activate();
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_FALSE(ctx().Appel_Facture);
    EXPECT_TRUE(ctx().Appel_NumFact.isEmpty());
    w->Cmd_Annul_Click();
    EXPECT_EQ(courante(), "A24002");
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    // An unknown number leaves the list where it was.
    ctx().Appel_Facture = true;
    ctx().Appel_NumFact = "NONE";
    w->Form_Activate();
    EXPECT_EQ(courante(), "A24002");
}

// --- The record's entry

TEST_P(Favoir, TheAmountEntry)
{
    ctx().ParamG_COEFFDEV = 6.55957;
    ctx().ParamG_LIBDEV2 = "FRF";
    open();
    w->Cmd_ADD_Click();
    struct Cas {
        const char *ht, *code, *htApres, *tva, *ttc;
    };
    const Cas cas[] = {
        {"100", "1", "-100", "-20", "-120"},
        {"-100", "1", "-100", "-20", "-120"},
        {"0.125", "1", "-0.125", "-0.03", "-0.155"},
        {"", "1", "", "", ""},
        {"-", "1", "", "", ""},
        {"100", "", "-100", "", "-100"},
    };
    for (const Cas &c : cas) {
        w->CTX_FAC_MtTVA->clear();
        w->CTX_FAC_CodTVA->setText(c.code);
        w->CTX_FAC_MtHT->setText(c.ht);
        w->CTX_FAC_MtHT_LostFocus();
        SCOPED_TRACE(c.ht);
        EXPECT_EQ(w->CTX_FAC_MtHT->text(), c.htApres);
        EXPECT_EQ(w->CTX_FAC_MtTVA->text(), c.tva);
        EXPECT_EQ(w->CTX_MtTTC->text(), c.ttc);
        // The second currency follows the TTC.
        EXPECT_EQ(w->CTX_DEVISE->text(),
                  QString(c.ttc).isEmpty() ? QString() : I::Ligne_Devise(c.ttc, 6.55957, "FRF"));
        EXPECT_EQ(w->CTL_DEVISE->text(), QString(c.ttc).isEmpty() ? QString() : QString("Soit : "));
    }
    // The VAT combo writes its code and recomputes.
    w->CTX_FAC_MtHT->setText("-50");
    w->BXC_TVA->setCurrentIndex(int(ctx().Tab_TTVA_Code.indexOf("1")));
    w->BXC_TVA_Click();
    EXPECT_EQ(w->CTX_FAC_CodTVA->text(), "1");
    EXPECT_EQ(w->CTX_MtTTC->text(), "-60");
    // The typed keys: a sign at the start, one decimal mark.
    w->CTX_FAC_MtHT->clear();
    w->CTX_FAC_MtHT->setFocus();
    QTest::keyClicks(w->CTX_FAC_MtHT, "-1a2.5.0-");
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-12.50");
    // Typed and left with Enter: the amounts follow the field's exit.
    w->CTX_FAC_CodTVA->setText("1");
    w->CTX_FAC_MtTVA->clear();
    w->CTX_FAC_MtHT->clear();
    QTest::keyClicks(w->CTX_FAC_MtHT, "200");
    QTest::keyClick(w->CTX_FAC_MtHT, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(w->CTX_FAC_MtHT->hasFocus());
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-200");
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "-40");
    EXPECT_EQ(w->CTX_MtTTC->text(), "-240");
}

TEST_P(Favoir, AnUnexpectedFailureIsReportedAndTheWindowStays)
{
    open();
    w->Cmd_ADD_Click();
    ctx().Db_Appli->execute("ALTER TABLE TFAC_DETAIL RENAME TO TFAC_DETAIL_X");
    w->CTX_NumFact->setText("F24001");
    forms::testing::reset();
    w->CMD_DetailFactRef_Click();
    ctx().Db_Appli->execute("ALTER TABLE TFAC_DETAIL_X RENAME TO TFAC_DETAIL");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("Proc. FAVOIR/cmd_detailfactref_click : "))
        << messages().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());
    // The window goes on.
    w->CMD_DetailFactRef_Click();
    EXPECT_TRUE(w->FRM_DetailFactRef->isVisible());
    EXPECT_EQ(w->DBG_Detail->maxRows(), 3);
}

TEST_P(Favoir, TheDates)
{
    open();
    fiche("A24001");
    struct Cas {
        const char *texte;
        bool picker;
        const char *apres;
        bool message;
    };
    const Cas cas[] = {{"1/3/24", false, "01/03/2024", false},
                       {"31/02/2024", false, "31/02/2024", true},
                       {"31/02/2024", true, "31/02/2024", false},
                       {"", false, "", false}};
    for (const Cas &c : cas) {
        forms::testing::reset();
        ctx().Calendrier_Actif = c.picker;
        w->CTX_FAC_DatRegl->setText(c.texte);
        w->Date_LostFocus(w->CTX_FAC_DatRegl);
        EXPECT_EQ(w->CTX_FAC_DatRegl->text(), c.apres) << c.texte;
        EXPECT_EQ(messages().contains("Date incorrecte"), c.message) << c.texte;
    }
    ctx().Calendrier_Actif = false;
    // F4 in a locked field opens nothing.
    w->CTX_FAC_DatRegl->setReadOnly(true);
    int key = forms::KeyF4;
    w->Date_KeyDown(w->CTX_FAC_DatRegl, &key);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(ctx().Calendrier_Actif);
}

TEST_P(Favoir, TheCustomerComboTheAlertAndTheInvoiceList)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("UPDATE TCLI SET TCLI_Alerte = 'Paie en retard' WHERE TCLI_Code = 'CARRO01'");
    d.execute("UPDATE TCLI SET TCLI_Alerte = '   ' WHERE TCLI_Code = 'TRANS02'");
    open();
    w->Cmd_ADD_Click();
    choisirClient("CARRO01");
    EXPECT_EQ(w->CTX_FAC_CodCli->text(), "CARRO01");
    EXPECT_EQ(w->CTX_RS->text(), "Carrosserie Martin SARL");
    EXPECT_TRUE(w->FRM_RECHFAC->isVisible());
    EXPECT_TRUE(w->Frm_Alerte->isVisible());
    EXPECT_EQ(w->CTX_Alerte->text(), "Paie en retard");
    w->CTX_Alerte_LostFocus();
    EXPECT_FALSE(w->Frm_Alerte->isVisible());
    EXPECT_TRUE(w->CTX_Alerte->text().isEmpty());
    // The invoice picked gives the job, the reference and its amount.
    w->DBG_RECHFAC->fetchAll();
    QStringList factures;
    for (int row = 1; row <= w->DBG_RECHFAC->maxRows(); ++row)
        factures << w->DBG_RECHFAC->cellText(row, 1);
    ASSERT_EQ(factures, QStringList({"F24004", "F24001"}));
    w->DBG_RECHFAC_DblClick(0, 1); // the header: nothing
    EXPECT_TRUE(w->FRM_RECHFAC->isVisible());
    w->DBG_RECHFAC_DblClick(2, 1);
    EXPECT_FALSE(w->FRM_RECHFAC->isVisible());
    EXPECT_EQ(w->CTX_NumFact->text(), "F24001");
    EXPECT_EQ(w->CTX_DatFact->text(), "10/02/2024");
    EXPECT_EQ(w->CTX_FAC_Numaff->text(), "A0108");
    EXPECT_EQ(w->CTX_TFAC_TypAff->text(), "SPE");
    EXPECT_EQ(w->CTX_MTFact->text(), "2480");
    // A blank alert shows no panel; a customer never invoiced is refused and emptied.
    w->Cmd_Annul_Click();
    w->Cmd_ADD_Click();
    choisirClient("TRANS02");
    EXPECT_FALSE(w->Frm_Alerte->isVisible());
    w->Cmd_Annul_Click();
    w->Cmd_ADD_Click();
    forms::testing::reset();
    choisirClient("VOLTRANS");
    EXPECT_TRUE(messages().contains("Client jamais facturé en sur mesure"));
    EXPECT_TRUE(w->CTX_FAC_CodCli->text().isEmpty());
    EXPECT_TRUE(w->CTX_RS->text().isEmpty());
    // A code that matches no customer.
    forms::testing::reset();
    w->DBC_CLI->setListIndex(-1);
    w->DBC_CLI->setEditText("INCONNU");
    w->DBC_CLI_LostFocus();
    EXPECT_EQ(messages().count("Le client n'est pas dans le fichier !"), 2);
    EXPECT_FALSE(w->FRM_RECHFAC->isVisible());
    // The customer button hands the code to the customer window.
    w->Cmd_Annul_Click();
    w->CTX_FAC_CodCli->clear();
    ctx().Appel_Externe = false;
    w->CMD_CLIENT_Click();
    EXPECT_FALSE(ctx().Appel_Externe);
}

TEST_P(Favoir, TheInvoicesACreditNoteCanBeWrittenAgainst)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('O''BRIEN', 'O''Brien & fils')");
    const QVariantList lignes[] = {
        {"202400010", 100.0, "SPE", false}, // an invoice
        {"202400011", 0.0, "SPE", false},   // zero
        {"202400012", -50.0, "SPE", false}, // a credit note
        {"PF-A0190", 100.0, "SPE", false},  // a pre-invoice
        {"202400013", 30.0, "SPE", true},   // a down-payment invoice
        {"202400014", 100.0, "STD", false}, // another origin
    };
    for (const QVariantList &l : lignes)
        d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_MtHT, TFAC_TypAff, TFAC_Acompte, "
                  "TFAC_DatFact) VALUES (?, 'O''BRIEN', ?, ?, ?, ?)",
                  l + QVariantList{QDate(2024, 5, 1)});
    auto rs = d.openRecordset(I::requeteFacturesClient(), {"O'BRIEN"}, db::OpenMode::ReadOnly);
    QStringList numeros;
    for (; !rs->eof(); rs->moveNext())
        numeros << rs->value("TFAC_NumFact").toString();
    EXPECT_EQ(numeros, QStringList({"202400013", "202400010"}));
    // The amount of a reference: an empty carriage or fee counts as 0.
    EXPECT_DOUBLE_EQ(I::Montant_Reference(100.0, QVariant(), 5.0), 105);
    EXPECT_DOUBLE_EQ(I::Montant_Reference(100.0, 20.0, QVariant()), 120);
}

TEST_P(Favoir, TheLineChoice)
{
    db::Database &d = *ctx().Db_Appli;
    d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_MtHT, TFAC_TypAff, TFAC_Acompte) "
              "VALUES ('202400020', 'CARRO01', 100, 'SPE', ?)",
              {false});
    struct Ligne {
        const char *type;
        QVariant qte, prix, remise;
        double total;
    };
    const Ligne lignes[] = {
        {"M", 3.0, 10.01, 15.0, 25.53}, // 8.5085 rounded to 8.51 first
        {"T", 2.0, 40.0, QVariant(), 80},
        {"X", QVariant(), QVariant(), QVariant(), 0},
        {"F", 1.0, 0.125, 0.0, 0.13},
        {"X", 2.0, 5.0, 0.0, 10}, // a text line counts with what its fields give
    };
    int n = 0;
    for (const Ligne &l : lignes)
        d.execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                  "TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise) VALUES ('202400020', ?, "
                  "?, ?, ?, ?)",
                  {++n, l.type, l.qte, l.prix, l.remise});
    // An invoice without lines, which no save leaves: F24003's, on this copy.
    ctx().Db_Appli->execute("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = 'F24003'");
    ctx().ParamG_CODTVA = "1";
    open();
    w->Cmd_ADD_Click();
    // No reference: nothing. Unknown and line-less references: their messages.
    w->CMD_DetailFactRef_Click();
    EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());
    w->CTX_NumFact->setText("NONE");
    w->CMD_DetailFactRef_Click();
    w->CTX_NumFact->setText("F24003");
    w->CMD_DetailFactRef_Click();
    EXPECT_EQ(messages(), QStringList({"Facture NONE non trouvée !!!",
                                       "Facture F24003: Aucune ligne détail trouvée !!!"}));
    EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());

    w->CTX_NumFact->setText("202400020");
    w->CMD_DetailFactRef_Click();
    ASSERT_TRUE(w->FRM_DetailFactRef->isVisible());
    ASSERT_EQ(w->DBG_Detail->maxRows(), 5);
    for (int row = 1; row <= 5; ++row)
        EXPECT_NEAR(w->DBG_Detail->cellValue(row, 7).toDouble(), lignes[row - 1].total, 1e-9) << row;
    EXPECT_EQ(w->CTX_MtSelection->text(), "0");
    // One line ticked.
    w->DBG_Detail->setCellValue(1, 8, true);
    w->Total_Selection();
    EXPECT_EQ(w->CTX_MtSelection->text(), "-25.53");
    // All, then none.
    w->CHK_Selection->setChecked(true);
    w->CHK_Selection_Click();
    EXPECT_EQ(w->CTX_MtSelection->text(), "-115.66");
    w->CHK_Selection->setChecked(false);
    w->CHK_Selection_Click();
    EXPECT_EQ(w->CTX_MtSelection->text(), "0");
    // A second opening closes the panel, refills the grid and loses the ticks.
    w->DBG_Detail->setCellValue(2, 8, true);
    w->CMD_DetailFactRef_Click();
    EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());
    EXPECT_FALSE(w->DBG_Detail->cellValue(2, 8).toBool());
    w->CMD_DetailFactRef_Click();
    // None ticked: the amount is kept and the panel closes.
    w->CTX_FAC_MtHT->setText("-7");
    w->CMD_InsererLigne_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-7");
    EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());
    // The ticked lines become the amount, its VAT following when the field is left.
    w->CMD_DetailFactRef_Click();
    w->DBG_Detail->setCellValue(1, 8, true);
    w->DBG_Detail->setCellValue(2, 8, true);
    w->CMD_InsererLigne_Click();
    EXPECT_EQ(w->CTX_FAC_MtHT->text(), "-105.53");
    w->CTX_FAC_MtHT_LostFocus();
    EXPECT_EQ(w->CTX_FAC_MtTVA->text(), "-21.11");
    EXPECT_EQ(w->CTX_MtTTC->text(), "-126.64");
}

// The two choice panels as a user reads them: the customer's invoices with their numbers whole,
// two invoices of one job told apart by their last digits, and the reference invoice's lines with
// every column in view, the ticks of the last one among them, without scrolling sideways.
TEST_P(Favoir, TheChoicePanelsShowTheirColumnsWhole)
{
    db::Database &d = *ctx().Db_Appli;
    for (const QVariantList &f : {QVariantList{"202600012", 3000.0}, QVariantList{"202600013", 123456.78}})
        d.execute(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_NumAff, TFAC_MtHT, TFAC_TypAff, TFAC_Acompte, "
            "TFAC_DatFact) VALUES (?, 'CARRO01', 'A0108', ?, 'SPE', ?, ?)",
            f + QVariantList{false, QDate(2026, 12, 28)});
    d.execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
              "TFAC_DETAIL_CodArt, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT) VALUES "
              "('202600013', 1, 'T', 'MO*TOL', 'Tôlerie', 12, 65)");
    open();
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    choisirClient("CARRO01");
    ASSERT_TRUE(w->FRM_RECHFAC->isVisible());
    w->DBG_RECHFAC->fetchAll();
    QApplication::processEvents();
    QTableView *factures = w->DBG_RECHFAC->view();
    const QAbstractItemView *vue = factures;
    for (int c = 0; c < factures->model()->columnCount(); ++c) {
        if (!factures->isColumnHidden(c)) {
            EXPECT_GE(factures->columnWidth(c), vue->sizeHintForColumn(c))
                << "invoice list, column " << c + 1;
        }
    }
    EXPECT_LE(factures->horizontalHeader()->length(), factures->viewport()->width());
    // The newer invoice taken with Enter, its lines opened by their button.
    int ligne = -1;
    for (int r = 1; r <= w->DBG_RECHFAC->maxRows(); ++r)
        if (w->DBG_RECHFAC->cellText(r, 1) == "202600013")
            ligne = r;
    ASSERT_GT(ligne, 0);
    factures->setCurrentIndex(factures->model()->index(ligne - 1, 0));
    QTest::keyClick(factures, Qt::Key_Return);
    ASSERT_EQ(w->CTX_NumFact->text(), "202600013");
    // On the desktop the walk was made on, then in a narrower window, where the panel stays in
    // its page and the grid scrolls.
    for (const int largeur : {1120, 760}) {
        w->resize(largeur, w->height());
        QApplication::processEvents();
        QTest::mouseClick(w->CMD_DetailFactRef, Qt::LeftButton);
        ASSERT_TRUE(w->FRM_DetailFactRef->isVisible()) << largeur;
        QApplication::processEvents();
        QTableView *lignes = w->DBG_Detail->view();
        if (largeur == 1120) {
            EXPECT_LE(lignes->horizontalHeader()->length(), lignes->viewport()->width());
        }
        EXPECT_LE(w->FRM_DetailFactRef->geometry().right(), w->FRM_DetailFactRef->parentWidget()->width())
            << largeur;
        QTest::mouseClick(w->CMD_FermerDetail, Qt::LeftButton);
        EXPECT_FALSE(w->FRM_DetailFactRef->isVisible());
    }
}

TEST_P(Favoir, AReadOnlyProfileWritesNothing)
{
    band->menuItem("M_AVOIR")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    ctx().ParamG_NumContinue = true;
    const QStringList avant = fam->etat(2, {"TFAC", "TFAC_DETAIL"});
    open();
    EXPECT_EQ(w->Niveau_Acces, 1);
    EXPECT_FALSE(w->Cmd_ADD->isEnabled());
    EXPECT_FALSE(w->Cmd_Delete->isEnabled());
    EXPECT_TRUE(w->Cmd_Quitter->isEnabled());
    EXPECT_TRUE(w->Cmd_Annul->isEnabled());
    EXPECT_TRUE(w->CMD_REFRESH->isEnabled());
    fiche("A24001");
    w->Cmd_ADD_Click();
    EXPECT_FALSE(w->Mode_Ajout);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_Delete_Click();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(fam->etat(2, {"TFAC", "TFAC_DETAIL"}), avant);
}

TEST_P(Favoir, OpensFromTheBand)
{
    I::installAvoirServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_AVOIR"));
    core::services().menuActions.value("M_AVOIR")();
    core::services().menuActions.value("M_AVOIR")();
    int n = 0;
    FAVOIR *f = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<FAVOIR *>(t); a && a->isVisible()) {
            ++n;
            f = a;
        }
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(f);
    f->close();
    QApplication::processEvents();
    core::services().menuActions.remove("M_AVOIR");
}
// --- The save

// A job of its own, invoiced `ht` before tax with `frais` of fee (Null when negative) and,
// when `prefacture`, a leftover pre-invoice; the credit note entered against its invoice.
struct AffaireAvoir {
    static void creer(double ht, double frais, bool prefacture)
    {
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC WHERE TFAC_Numaff = 'A0121'");
        d.execute("DELETE FROM TAFF WHERE TAFF_Numaff = 'A0121'");
        d.execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_ETAT) VALUES ('A0121', 'CARRO01', 'F')");
        d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_Numaff, TFAC_DatFact, TFAC_TypAff, "
                  "TFAC_MtHT, TFAC_MtTVA, TFAC_CodTVA, TFAC_FRAISFAC, TFAC_Acompte) VALUES ('F24061', "
                  "'CARRO01', 'A0121', ?, 'SPE', ?, 0, '1', ?, ?)",
                  {QDate(2024, 6, 3), ht, frais < 0 ? QVariant() : QVariant(frais), false});
        if (prefacture)
            d.execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_Numaff, TFAC_DatFact, TFAC_TypAff, "
                      "TFAC_MtHT, TFAC_Acompte) VALUES ('PF-A0121', 'CARRO01', 'A0121', ?, 'SPE', 500, ?)",
                      {QDate(2024, 6, 3), false});
    }
    static QString etat()
    {
        return ctx().Db_Appli->scalar("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = 'A0121'").toString();
    }
};

TEST_P(Favoir, TheJobTotalAndTheResetQuestion)
{
    struct Cas {
        double ht, frais;
        bool prefacture;
        const char *avoir;
        bool question;
    };
    const Cas cas[] = {
        {1000, 0, false, "-400", false},
        {1000, 0, false, "-1000", true},
        {1000, 10, false, "-1000", false},
        {1000, 10, false, "-1010", true},
        {100.1 + 200.2, -1, false, "-300.30", true}, // not 0 in binary; a Null fee counts 0
        {1000, 0, true, "-1000", true},              // the leftover pre-invoice is left out
        {1000, 0, false, "-999.99", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.avoir);
        AffaireAvoir::creer(c.ht, c.frais, c.prefacture);
        double avoir = 0;
        I::Lire_Montant(c.avoir, &avoir);
        EXPECT_EQ(I::Avoir_Solde_Affaire(avoir, I::Total_Facture_Affaire(*ctx().Db_Appli, "A0121")),
                  c.question);
    }
    EXPECT_EQ(I::Total_Facture_Affaire(*ctx().Db_Appli, "A9999"), 0.0);
    EXPECT_EQ(
        I::Question_Annulation_Etat("A0121"),
        "Cet avoir couvre en totalité les montants facturés pour l'affaire ...\r\nSouhaitez-vous annuler "
        "l'état 'Facturé' de l'affaire <A0121> ??\r\n");
    // A job TAFF does not hold changes nothing.
    EXPECT_FALSE(I::Annuler_Etat_Facture(*ctx().Db_Appli, "A9999"));
}

class FavoirSave : public Favoir
{
protected:
    // A new credit note of `ht` on job A0121 (invoice F24061), ready to save.
    void saisir(const QString &ht)
    {
        w->Cmd_ADD_Click();
        choisirClient("CARRO01");
        w->DBG_RECHFAC->fetchAll();
        int row = -1;
        for (int r = 1; r <= w->DBG_RECHFAC->maxRows(); ++r)
            if (w->DBG_RECHFAC->cellText(r, 1) == "F24061")
                row = r;
        ASSERT_GT(row, 0);
        w->DBG_RECHFAC_DblClick(row, 1);
        ASSERT_EQ(w->CTX_FAC_Numaff->text(), "A0121");
        w->BXC_TVA->setCurrentIndex(int(ctx().Tab_TTVA_Code.indexOf("1")));
        w->BXC_TVA_Click();
        w->CTX_FAC_MtHT->setText(ht);
    }
    int avoirsDeLAffaire() const
    {
        return ctx()
            .Db_Appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_Numaff = 'A0121' AND TFAC_MtHT < 0")
            .toInt();
    }
};

TEST_P(FavoirSave, TheChecksInTheirOrder)
{
    AffaireAvoir::creer(1000, 0, false);
    open();
    const int avant = avoirsDeLAffaire();
    // The amount at 0 comes first, then the customer, the job, and the incomplete entry.
    w->Cmd_ADD_Click();
    w->CTX_FAC_MtHT->setText("0");
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList({"Votre montant est à 0 ???"}));
    w->CTX_FAC_MtHT->clear();
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList({"Le code du client est obligatoire !"}));
    w->Cmd_Annul_Click();
    w->Cmd_ADD_Click();
    choisirClient("CARRO01");
    w->Cmd_FermerChoixFact_Click();
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList({"Le choix d'une affaire est obligatoire !"}));
    EXPECT_TRUE(w->FRM_RECHFAC->isVisible());
    w->Cmd_Annul_Click();
    saisir(""); // an empty amount passes its own check and is incomplete
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages(), QStringList({"Saisie incomplète"}));
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_FALSE(w->Enreg_En_Cours);
    // A second save while one runs does nothing.
    w->CTX_FAC_MtHT->setText("-100");
    w->Enreg_En_Cours = true;
    EXPECT_FALSE(w->Cmd_Update_Click());
    w->Enreg_En_Cours = false;
    EXPECT_EQ(avoirsDeLAffaire(), avant);
}

TEST_P(FavoirSave, SavesANewCreditNoteAndResetsTheJobOnYes)
{
    struct Cas {
        const char *ht;
        std::optional<QMessageBox::StandardButton> reponse; // the question asked
        const char *etat;
    };
    const Cas cas[] = {
        {"400", std::nullopt, "F"},
        {"-1000", QMessageBox::No, "F"},
        {"1000", QMessageBox::Yes, " "},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.ht);
        AffaireAvoir::creer(1000, 0, false);
        open();
        saisir(c.ht);
        w->CTX_FAC_MtTVA->setText("5"); // recomputed negative by the VAT code at the save
        forms::testing::reset();
        if (c.reponse)
            forms::testing::queueAnswer(*c.reponse);
        ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
        EXPECT_EQ(messages().contains(I::Question_Annulation_Etat("A0121")), c.reponse.has_value());
        EXPECT_EQ(messages().contains("L'état 'Facturé' de l'affaire a été annulé ..."),
                  QString(c.etat) == " ");
        EXPECT_EQ(AffaireAvoir::etat(), c.etat);
        const QString numero = w->CTX_FAC_NumFact->text();
        EXPECT_EQ(numero.size(), 9);
        EXPECT_FALSE(w->Mode_Ajout);
        EXPECT_EQ(courante(), numero);
        auto rs = ctx().Db_Appli->openRecordset("SELECT TFAC_MtHT, TFAC_MtTVA, TFAC_Numaff FROM TFAC WHERE "
                                                "TFAC_NumFact = ?",
                                                {numero}, db::OpenMode::ReadOnly);
        ASSERT_FALSE(rs->eof());
        double ht = 0;
        I::Lire_Montant(c.ht, &ht);
        EXPECT_DOUBLE_EQ(rs->value("TFAC_MtHT").toDouble(), -std::abs(ht));
        EXPECT_DOUBLE_EQ(rs->value("TFAC_MtTVA").toDouble(), -std::abs(ht) * 0.2);
        EXPECT_EQ(rs->value("TFAC_Numaff").toString(), "A0121");
        ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = ?", {numero});
    }
}

TEST_P(FavoirSave, AFailureAfterTheWriteLeavesNeitherCreditNoteNorState)
{
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("-1000");
    const int avant = avoirsDeLAffaire();
    // The job's state cannot be written: the credit note written before it goes too.
    ctx().Db_Appli->execute("ALTER TABLE TAFF RENAME COLUMN TAFF_ETAT TO TAFF_ETAT_X");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(w->Cmd_Update_Click());
    ctx().Db_Appli->execute("ALTER TABLE TAFF RENAME COLUMN TAFF_ETAT_X TO TAFF_ETAT");
    EXPECT_TRUE(messages().last().startsWith("Proc. FAVOIR/cmd_update_click : "))
        << messages().join('|').toStdString();
    EXPECT_EQ(avoirsDeLAffaire(), avant);
    EXPECT_EQ(AffaireAvoir::etat(), "F");
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_TRUE(w->CTX_FAC_NumFact->text().isEmpty());
    EXPECT_FALSE(w->Enreg_En_Cours);
}

TEST_P(FavoirSave, TheNumberFromTheCreditNotesOwnDateAndSequence)
{
    struct Cas {
        bool continu;
        int seq2, seq3, option;
        QDate date;
        bool tableVide;
        const char *attendu;
        const char *existant = nullptr; // a row stored before, with its own date
        QDate dateExistant = {};
        bool prefacturesSeules = false;
    };
    const Cas cas[] = {
        {true, 0, 0, 0, QDate(2031, 12, 31), false, "203100001"}, // a year of its own
        {true, 500, 800, 2, QDate(2031, 12, 31), false, "203100500"},
        {true, 500, 800, 3, QDate(2031, 12, 31), false, "203100800"},
        {false, 0, 0, 0, QDate(2031, 11, 30), false, "203111001"},  // by month
        // The empty table: each series starts at its own first number.
        {false, 500, 0, 2, QDate(2031, 11, 30), true, "203111001"},
        {true, 500, 800, 3, QDate(2031, 12, 31), true, "203100800"},
        {true, 500, 800, 2, QDate(2031, 12, 31), true, "203100500"},
        {true, 500, 800, 1, QDate(2031, 12, 31), true, "203100001"},
        {false, 0, 0, 0, QDate(2031, 11, 30), false, "203111A00", "203111999", QDate(2031, 11, 2)},
        // A row of the year redated into the year before is still the year's highest.
        {true, 500, 800, 1, QDate(2031, 12, 31), false, "203100042", "203100041", QDate(2030, 5, 5)},
        // Numbers of the year before only.
        {true, 500, 800, 2, QDate(2031, 12, 31), false, "203100500", "203000541", QDate(2030, 5, 5)},
        {true, 500, 800, 2, QDate(2031, 12, 31), false, "203100500", nullptr, {}, true}, // "PF-" rows only
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.attendu);
        ctx().ParamG_NumContinue = c.continu;
        ctx().ParamG_SeqFac2 = c.seq2;
        ctx().ParamG_SeqFac3 = c.seq3;
        AffaireAvoir::creer(1000, 0, false);
        open();
        saisir("-100");
        w->CTX_FAC_DatFact->setText(forms::dateText(c.date));
        if (c.option > 0)
            w->BXO_SeqFac[c.option - 1]->setChecked(true);
        if (c.tableVide || c.prefacturesSeules) {
            // Every other row goes; the job's invoice is chosen already.
            ctx().Db_Appli->execute("DELETE FROM TFAC_DETAIL");
            ctx().Db_Appli->execute("DELETE FROM TFAC");
        }
        if (c.prefacturesSeules)
            ctx().Db_Appli->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_Acompte) VALUES "
                                    "('PF-A0121', ?, ?)",
                                    {c.date, false});
        if (c.existant)
            ctx().Db_Appli->execute(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_Acompte) VALUES (?, ?, ?)",
                {QString(c.existant), c.dateExistant, false});
        ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
        EXPECT_EQ(w->CTX_FAC_NumFact->text(), c.attendu);
        ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact IN (?, ?)",
                                {QString(c.attendu), QString(c.existant ? c.existant : "")});
    }
}

TEST_P(FavoirSave, AStoredCreditNoteKeepsItsNumber)
{
    ctx().ParamG_NumContinue = true;
    ctx().ParamG_SeqFac2 = 500;
    ctx().ParamG_SeqFac3 = 0;
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("-100");
    // In add mode an option is only chosen.
    forms::testing::reset();
    w->BXO_SeqFac[1]->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(w->BXO_SeqFac[1]->isChecked());
    w->CTX_FAC_DatFact->setText("15/06/2032");
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString numero = w->CTX_FAC_NumFact->text();
    EXPECT_EQ(numero, "203200500");
    // Stored: the click is refused and its sequence shown again.
    forms::testing::reset();
    w->BXO_SeqFac[0]->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(w->BXO_SeqFac[1]->isChecked());
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    // Its date changes within its year and keeps its number; another year is refused.
    w->CTX_FAC_DatFact->setText("20/06/2032");
    forms::testing::reset();
    ASSERT_TRUE(w->Cmd_Update_Click()) << messages().join('|').toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(
        ctx().Db_Appli->scalar("SELECT TFAC_DatFact FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDate(),
        QDate(2032, 6, 20));
    w->CTX_FAC_DatFact->setText("20/06/2033");
    forms::testing::reset();
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(
        ctx().Db_Appli->scalar("SELECT TFAC_DatFact FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDate(),
        QDate(2032, 6, 20));
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = ?", {numero});
}

// Another workstation numbering an invoice: Retry/Cancel is asked with no lock held; Cancel
// leaves the entry unsaved, a save once the other is done writes it.
TEST_P(FavoirSave, AHeldNumberLockAsksRetryOrCancel)
{
    ctx().ParamG_SeqFac2 = 0;
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("-100");
    ctx().Db_Appli->setLockTimeout(200);
    auto autre = fam->autreConnexion(2);
    autre->beginTrans();
    I::Calcul_NumFact(*autre, QString(), QDate::currentDate(), {}, I::ParametresNumFact::duContexte());
    const int avant = avoirsDeLAffaire();
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w->Cmd_Update_Click());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_TRUE(w->CTX_FAC_NumFact->text().isEmpty());
    EXPECT_EQ(ctx().Db_Appli->transactionDepth(), 0);
    autre->rollback();
    EXPECT_EQ(avoirsDeLAffaire(), avant);
    ASSERT_TRUE(w->Cmd_Update_Click());
    EXPECT_EQ(avoirsDeLAffaire(), avant + 1);
}

// F10 in the amount being typed: its leaving rules run first, the amount saved negative.
TEST_P(FavoirSave, F10CompletesTheFieldBeingTyped)
{
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("");
    w->CTX_FAC_MtHT->setFocus();
    QTest::keyClicks(w->CTX_FAC_MtHT, "1000");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    int touche = forms::KeyF10;
    w->Form_KeyDown(&touche);
    EXPECT_EQ(touche, 0);
    EXPECT_TRUE(messages().contains(I::Question_Annulation_Etat("A0121")))
        << messages().join('|').toStdString();
    EXPECT_FALSE(w->Mode_Ajout);
    EXPECT_EQ(AffaireAvoir::etat(), " ");
    EXPECT_DOUBLE_EQ(
        ctx()
            .Db_Appli
            ->scalar("SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = ?", {w->CTX_FAC_NumFact->text()})
            .toDouble(),
        -1000.0);
}

// The record commands as the user gives them: each button clicked, F10 and F8 pressed in the
// field that has the focus. A credit note saved leaves the window clean: the list, the document
// and the close are reached at once, after a first and after a second save.
TEST_P(FavoirSave, TheRecordCommandsByTheirButtonsAndKeys)
{
    AffaireAvoir::creer(1000, 0, false);
    open();
    const auto touche = [](Qt::Key k) {
        QWidget *f = QApplication::focusWidget();
        ASSERT_TRUE(f);
        QTest::keyClick(f, k);
        QApplication::processEvents();
    };
    const auto cliquer = [](QPushButton *b) {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    };
    const int avant = avoirsDeLAffaire();
    const auto refus = [&] {
        return messages().filter(QStringLiteral("d'abord votre saisie"), Qt::CaseInsensitive);
    };

    // "&Créer" then "A&nnul": nothing written, back on the credit note shown before.
    cliquer(w->Cmd_ADD);
    EXPECT_TRUE(w->Mode_Ajout);
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    cliquer(w->Cmd_Annul);
    EXPECT_FALSE(w->Mode_Ajout);
    EXPECT_EQ(avoirsDeLAffaire(), avant);

    // A new credit note saved by "&Enreg.": every record button is there for the next step.
    saisir("-100");
    forms::testing::reset();
    cliquer(w->Cmd_Update);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(w->Mode_Ajout);
    EXPECT_EQ(avoirsDeLAffaire(), avant + 1);
    const QString numero = w->CTX_FAC_NumFact->text();
    EXPECT_EQ(courante(), numero);
    EXPECT_FALSE(ui::Saisie_En_Cours(w));
    for (QPushButton *b : {w->Cmd_ADD, w->CMD_REFRESH, w->Cmd_Delete, w->Cmd_Annul, w->Cmd_Update,
                           w->Cmd_Editer, w->Cmd_Voir, w->CMD_Mail, w->Cmd_Quitter})
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();

    // F8 at once: the list, no refusal.
    touche(Qt::Key_F8);
    EXPECT_TRUE(refus().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(w->SST_Onglet->tab(), 0);

    // Back on it, a date changed and saved by F10, then F8 again.
    w->SST_Onglet->setTab(1);
    QApplication::processEvents();
    w->CTX_FAC_DatRegl->setFocus();
    w->CTX_FAC_DatRegl->setText(forms::dateText(QDate::currentDate()));
    forms::testing::reset();
    touche(Qt::Key_F10);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(
        ctx().Db_Appli->scalar("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDate(),
        QDate::currentDate());
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    EXPECT_FALSE(ui::Saisie_En_Cours(w));
    touche(Qt::Key_F8);
    EXPECT_TRUE(refus().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(w->SST_Onglet->tab(), 0);

    // "&Quit" closes the window with nothing refused.
    w->SST_Onglet->setTab(1);
    QApplication::processEvents();
    forms::testing::reset();
    cliquer(w->Cmd_Quitter);
    EXPECT_TRUE(refus().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = ?", {numero});
}

// The list is read a screen at a time: the credit note saved lies beyond its first screen, with
// rows before and after it in the list's order (descending numbers). After a creation by its
// button and a change saved by F10 the record and the list's row are the saved credit note, and
// its neighbours are those of the list's own query.
TEST_P(FavoirSave, TheSavedCreditNoteIsTheOneShownAmongItsNeighbours)
{
    {
        db::Transaction t(*ctx().Db_Appli);
        for (int i = 0; i < 100; ++i)
            avoir(QStringLiteral("Z%1").arg(1000 + i), "CARRO01", -10, -2);
        for (int i = 0; i < 5; ++i)
            avoir(QStringLiteral("1000%1").arg(i), "CARRO01", -10, -2);
        t.commit();
    }
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("-100");
    w->CTX_FAC_DatFact->setText("15/06/2032");
    const auto attendu = [&](const char *comment) {
        SCOPED_TRACE(comment);
        const QString numero = w->CTX_FAC_NumFact->text();
        ASSERT_FALSE(numero.isEmpty()) << messages().join('|').toStdString();
        EXPECT_FALSE(w->Mode_Ajout);
        EXPECT_EQ(courante(), numero);
        // The list's order, read apart from the window.
        QStringList liste;
        auto rs = ctx().Db_Appli->openRecordset(I::requeteAvoirs(), {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            liste.append(rs->value("TFAC_NumFact").toString());
        const int place = int(liste.indexOf(numero));
        ASSERT_GE(place, 100);
        ASSERT_LT(place + 1, liste.size());
        EXPECT_EQ(w->DBD_FAC->absolutePosition(), place);
        EXPECT_EQ(w->DBG_Liste->activeRow(), place + 1);
        EXPECT_EQ(w->DBG_Liste->cellText(place + 1, 1), numero);
        w->DBD_FAC->moveNext();
        EXPECT_EQ(courante(), liste.at(place + 1));
        w->DBD_FAC->movePrevious();
        w->DBD_FAC->movePrevious();
        EXPECT_EQ(courante(), liste.at(place - 1));
        w->DBD_FAC->moveNext();
        EXPECT_EQ(courante(), numero);
    };
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
    QApplication::processEvents();
    attendu("created by the button");
    const QString numero = w->CTX_FAC_NumFact->text();

    // A change saved by F10 from the field being typed: the same row.
    w->CTX_FAC_DatRegl->setFocus();
    w->CTX_FAC_DatRegl->setText(forms::dateText(QDate::currentDate()));
    forms::testing::reset();
    QTest::keyClick(w->CTX_FAC_DatRegl, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(
        ctx().Db_Appli->scalar("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = ?", {numero}).toDate(),
        QDate::currentDate())
        << messages().join('|').toStdString();
    EXPECT_EQ(w->CTX_FAC_NumFact->text(), numero);
    attendu("changed and saved by F10");
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = ?", {numero});
}

// A new credit note saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit
// each work at once.
TEST_P(FavoirSave, ANewCreditNoteSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        AffaireAvoir::creer(1000, 0, false);
        open();
        saisir("-100");
        forms::testing::reset();
        QTest::mouseClick(w->Cmd_Update, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(messages(), QStringList());
        ASSERT_FALSE(w->CTX_FAC_NumFact->text().isEmpty());
        testsupport::verifierSortie(
            {w, w->SST_Onglet, w->Cmd_ADD, w->Cmd_Quitter, [this] { return w->Mode_Ajout; }}, sortie);
    }
}

// A change left on a stored credit note is still refused by F8 and by "&Quit" until "A&nnul".
TEST_P(FavoirSave, AChangeLeftPendingIsRefusedUntilCancelled)
{
    AffaireAvoir::creer(1000, 0, false);
    open();
    saisir("-100");
    ASSERT_TRUE(w->Cmd_Update_Click());
    const QString numero = w->CTX_FAC_NumFact->text();
    w->CTX_FAC_DatRegl->setFocus();
    w->CTX_FAC_DatRegl->setText("02/05/2024");
    forms::testing::reset();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou Annulez d'abord votre saisie."});
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(
        ctx().Db_Appli->scalar("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = ?", {numero}).isNull());
    ctx().Db_Appli->execute("DELETE FROM TFAC WHERE TFAC_NumFact = ?", {numero});
}

} // namespace

INSTANTIER_MOTEURS(Favoir);
INSTANTIER_MOTEURS(FavoirSave);
