// The header of the product-invoice window on a demo family, driven by its keys and buttons: the
// customer sought, picked in its list and taken with its alert and defaults, the direct sale, the
// standard job of a new invoice and its refusals, the order number and the date.
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "modal.h"
#include "product_invoices/ffacprod.h"
#include "product_invoices/ffacprod_codes.h"
#include "product_invoices/ffacprod_entete.h"
#include "product_invoices/reglesentete.h"
#include "reference/codetables.h"
#include "ui/documents.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using core::ctx;
using product_invoices::FFACPROD;

namespace {

struct Entete {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    QPointer<FFACPROD> w;

    // `avantFenetre` runs once the family is open, before the window is made.
    explicit Entete(const std::function<void(Family &)> &avant = {},
                    const std::function<void(Entete &)> &avantFenetre = {})
    {
        if (avant)
            avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Rs_TTVA = ctx().Db_Appli->openTable("TTVA", db::OpenMode::ReadOnly);
        ctx().Rs_TTVA->setIndex("PrimaryKey");
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        forms::setDecimalMarkSetting(',');
        if (avantFenetre)
            avantFenetre(*this);
        w = new FFACPROD;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            ADD_FAILURE() << "the window did not come up";
        QCoreApplication::processEvents();
    }
    ~Entete()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<customers::FCLIVSK *>(top))
                delete top;
        delete w.data();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    // A new invoice, its type chosen with Enter.
    void nouvelle()
    {
        QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
        ASSERT_TRUE(w->Mode_Creation);
        ASSERT_EQ(focus(), w->BXC_TypeFact);
        QTest::keyClick(w->BXC_TypeFact, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void taper(QLineEdit *champ, const QString &texte, Qt::Key fin = Qt::Key_Return)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        QTest::keyClicks(champ, texte);
        QTest::keyClick(champ, fin);
        QCoreApplication::processEvents();
    }
    QString codeListe() const { return w->DBD_CLI->value("TCLI_CODE").toString(); }
    QString premierCode(const QString &sql) { return ctx().Db_Appli->scalar(sql).toString(); }
};

// A job of the cases, without a site, and its note still to invoice.
void affaireSansSite(Family &fam)
{
    fam.exec("VOLSKAR.db", "INSERT INTO TAFS (TAFS_Numaff, TAFS_CodCli, TAFS_NomClient, TAFS_CondPaie, "
                           "TAFS_NumCmde) VALUES ('Z9002', 'VOLTRANS', 'Voltrans', '45N', 'CDE-Z')");
    fam.exec("VOLSKAR.db",
             "INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_NonFact) VALUES ('BLZ2', 'Z9002', ?)", {false});
    fam.exec("VOLSKAR.db",
             "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLig, TBLI_DETAIL_FACTURE) "
             "VALUES ('BLZ2', 990001, ?)",
             {false});
}

void sansNotes(Family &fam)
{
    fam.exec("VOLSKAR.db", "UPDATE TBLI SET TBLI_NonFact = ?", {true});
}

} // namespace

TEST(FFACPRODEntete, TheCustomerOfADirectSale)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    product_invoices::EnteteFFACPROD &h = *w.Entete;
    e.nouvelle();
    ASSERT_TRUE(w.Aucun_BL);
    ASSERT_EQ(e.focus(), w.CTX_FAC_CodCli);

    // An empty code with no job to choose: a beep, nothing else.
    int beeps = forms::beepCount();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_Return);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_TRUE(w.FRM_CLI->isHidden());

    // A code past every code: the list at its last customer; Escape back to the code.
    e.taper(w.CTX_FAC_CodCli, "ZZZZZZ");
    ASSERT_FALSE(w.FRM_CLI->isHidden());
    EXPECT_TRUE(e.focus() == h.DBG_CLI || h.DBG_CLI->isAncestorOf(e.focus()));
    EXPECT_EQ(e.codeListe(), e.premierCode("SELECT MAX(TCLI_CODE) FROM TCLI"));
    QTest::keyClick(e.focus(), Qt::Key_Escape);
    EXPECT_TRUE(w.FRM_CLI->isHidden());
    EXPECT_EQ(e.focus(), w.CTX_FAC_CodCli);

    // A code near one: the list on the first code not below it.
    e.taper(w.CTX_FAC_CodCli, "VOLA");
    ASSERT_FALSE(w.FRM_CLI->isHidden());
    EXPECT_EQ(e.codeListe(), e.premierCode("SELECT MIN(TCLI_CODE) FROM TCLI WHERE TCLI_CODE >= 'VOLA'"));
    // A keypad digit: the first code not below it, else the last.
    QTest::keyClick(e.focus(), Qt::Key_7, Qt::KeypadModifier);
    const QString sept = e.premierCode("SELECT MIN(TCLI_CODE) FROM TCLI WHERE TCLI_CODE >= '7'");
    EXPECT_EQ(e.codeListe(), sept.isEmpty() ? e.premierCode("SELECT MAX(TCLI_CODE) FROM TCLI") : sept);
    // The list's close button is Escape.
    QTest::mouseClick(h.Cmd_Fermer_Cli, Qt::LeftButton);
    EXPECT_TRUE(w.FRM_CLI->isHidden());

    // A code typed and left with Tab: a beep, the focus kept.
    w.CTX_FAC_CodCli->setFocus();
    QTest::keyClicks(w.CTX_FAC_CodCli, "X");
    beeps = forms::beepCount();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_GE(forms::beepCount(), beeps + 1);
    EXPECT_EQ(e.focus(), w.CTX_FAC_CodCli);

    // Not validated: the message, nothing taken.
    e.taper(w.CTX_FAC_CodCli, "WAGNER");
    ctx().Db_Appli->execute("UPDATE TCLI SET TCLI_Valide = ? WHERE TCLI_CODE = 'WAGNER'", {false});
    e.messages();
    w.CTX_FAC_CodCli->setDataChanged(true);
    ctx().Rs_TCLI->requery();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_Return);
    EXPECT_EQ(e.messages(), QStringList{"Ce client n'est pas validé !"});
    EXPECT_TRUE(w.CTX_RSClient->text().isEmpty());
    EXPECT_NE(w.CTX_FAC_Numaff->text(), "*");

    // In small letters, the customer with an alert: taken as stored, the direct sale, its alert.
    ctx().Db_Appli->execute("UPDATE TCLI SET TCLI_ModPaie = 'CHQ', TCLI_Condpaie = '30J' WHERE "
                            "TCLI_CODE = 'VOLTRANS'");
    ctx().Rs_TCLI->requery();
    w.CTX_FAC_ModPaie->setText("VIR");
    e.taper(w.CTX_FAC_CodCli, "voltrans");
    EXPECT_TRUE(w.FRM_CLI->isHidden());
    EXPECT_EQ(w.CTX_FAC_CodCli->text(), "VOLTRANS");
    EXPECT_EQ(w.CTX_RSClient->text(), e.premierCode("SELECT TCLI_RS FROM TCLI WHERE TCLI_CODE = 'VOLTRANS'"));
    EXPECT_EQ(w.CTX_FAC_Numaff->text(), "*");
    EXPECT_EQ(h.CTX_FAC_TypAff->text(), "***");
    EXPECT_EQ(w.CTX_FAC_ModPaie->text(), "CHQ"); // a direct sale takes the customer's mode
    EXPECT_EQ(w.CTX_FAC_CondPaie->text(), "30J");
    EXPECT_FALSE(w.LBL_Direct->isHidden());
    EXPECT_EQ(w.LBL_Direct->text(), "Facture en direct");
    ASSERT_FALSE(w.Frm_Alerte->isHidden());
    EXPECT_EQ(w.CTX_Alerte->text(),
              e.premierCode("SELECT TCLI_Alerte FROM TCLI WHERE TCLI_CODE = 'VOLTRANS'").trimmed());
    EXPECT_EQ(e.focus(), w.CTX_Alerte);
    // Escape: the order number; the alert hidden and emptied.
    QTest::keyClick(w.CTX_Alerte, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.focus(), w.CTX_FAC_NumCmdCli);
    EXPECT_TRUE(w.Frm_Alerte->isHidden());
    EXPECT_TRUE(w.CTX_Alerte->text().isEmpty());

    // F4: the list at its first customer; Enter takes the row's customer.
    w.CTX_FAC_CodCli->setFocus();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_F4);
    ASSERT_FALSE(w.FRM_CLI->isHidden());
    EXPECT_EQ(e.codeListe(), e.premierCode("SELECT MIN(TCLI_CODE) FROM TCLI"));
    QTest::keyClick(e.focus(), Qt::Key_U);
    const QString u = e.codeListe();
    EXPECT_TRUE(u >= "U") << u.toStdString();
    QTest::keyClick(e.focus(), Qt::Key_Return);
    EXPECT_TRUE(w.FRM_CLI->isHidden());
    EXPECT_EQ(w.CTX_FAC_CodCli->text(), u);

    // A row whose customer went meanwhile.
    w.CTX_FAC_CodCli->setFocus();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_F4);
    ctx().Db_Appli->execute("DELETE FROM TCLI WHERE TCLI_CODE = ?", {e.codeListe()});
    ctx().Rs_TCLI->requery();
    e.messages();
    QTest::keyClick(e.focus(), Qt::Key_Return);
    EXPECT_EQ(e.messages(), QStringList{"Client inaccessible"});
    EXPECT_TRUE(w.FRM_CLI->isHidden());
}

TEST(FFACPRODEntete, TheCustomersWindowOpensOnTheCode)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    e.nouvelle();
    e.taper(w.CTX_FAC_CodCli, "VANDAMME");
    // The Belgian customer: its alert over the header.
    EXPECT_FALSE(w.Frm_Alerte->isHidden());
    EXPECT_EQ(w.CTX_Alerte->text(), "Documents de transit à joindre.");
    QTest::mouseClick(w.CMD_CLIENT, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Retour_Client);
    customers::FCLIVSK *fiche = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<customers::FCLIVSK *>(top); c && c->isVisible())
            fiche = c;
    ASSERT_NE(fiche, nullptr);
    // The customers window took the hand-over on its code.
    EXPECT_FALSE(ctx().Appel_Externe);
}

TEST(FFACPRODEntete, TheStandardJobOfANewInvoice)
{
    Entete e(affaireSansSite);
    FFACPROD &w = *e.w;
    product_invoices::EnteteFFACPROD &h = *w.Entete;
    ASSERT_FALSE(w.Aucun_BL);
    e.nouvelle();
    ASSERT_EQ(e.focus(), w.DBC_FAC_NumAff);
    ASSERT_GT(w.DBC_FAC_NumAff->rowCount(), 0);

    // Chosen with the keyboard and taken by Enter: the job's customer, terms, order and codes.
    QTest::keyClick(w.DBC_FAC_NumAff, Qt::Key_Down);
    const QString numero = w.DBC_FAC_NumAff->currentText().left(5);
    const product_invoices::AffaireLue a = product_invoices::Lire_Affaire(*ctx().Db_Appli, numero);
    ASSERT_TRUE(a.trouvee) << numero.toStdString();
    e.messages();
    QTest::keyClick(w.DBC_FAC_NumAff, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CTX_FAC_Numaff->text(), numero);
    EXPECT_EQ(h.CTX_FAC_TypAff->text(), "STD");
    EXPECT_EQ(w.CTX_FAC_CodCli->text().toUpper(), a.codCli.toUpper());
    EXPECT_EQ(w.CTX_FAC_CondPaie->text(), a.condPaie);
    EXPECT_EQ(w.CTX_FAC_NumCmdCli->text(), a.numCmde);
    EXPECT_FALSE(w.CTX_RSClient->text().isEmpty());
    if (!a.stat1.isEmpty()) {
        EXPECT_EQ(w.DBC_Stat1->columnText(w.DBC_Stat1->listIndex(), 0), a.stat1);
    }
    if (!a.stat2.isEmpty()) {
        EXPECT_EQ(w.DBC_Stat2->columnText(w.DBC_Stat2->listIndex(), 0), a.stat2);
    }
    EXPECT_FALSE(w.DBC_FAC_SITE->isEnabled());
}

TEST(FFACPRODEntete, AnEmptyJobMakesADirectSale)
{
    Entete e(affaireSansSite);
    FFACPROD &w = *e.w;
    e.nouvelle();
    ASSERT_EQ(e.focus(), w.DBC_FAC_NumAff);
    QTest::keyClick(w.DBC_FAC_NumAff, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.messages(), QStringList());
    EXPECT_FALSE(w.LBL_Direct->isHidden());
    EXPECT_TRUE(w.DBC_FAC_NumAff->isHidden());
    EXPECT_EQ(e.focus(), w.CTX_FAC_CodCli);
    // An empty code and Enter: back to the job choice.
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_Return);
    EXPECT_FALSE(w.DBC_FAC_NumAff->isHidden());
    EXPECT_TRUE(w.LBL_Direct->isHidden());
    EXPECT_EQ(e.focus(), w.DBC_FAC_NumAff);
}

TEST(FFACPRODEntete, JobsRefused)
{
    Entete e(affaireSansSite);
    FFACPROD &w = *e.w;
    e.nouvelle();
    ASSERT_EQ(e.focus(), w.DBC_FAC_NumAff);
    const struct {
        const char *numero;
        QStringList messages;
    } cas[] = {
        {"*", {"Affaire inconnue"}},
        {"Z0000", {"Affaire inconnue"}},
        {"Z9002",
         ctx().MultiSites
             ? QStringList{"Il est impossible de faire une facture pour cette affaire (Site non saisi)",
                           "Affaire inconnue"}
             : QStringList{}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        w.DBC_FAC_NumAff->setFocus();
        w.DBC_FAC_NumAff->setEditText(QString::fromUtf8(c.numero));
        e.messages();
        QTest::keyClick(w.DBC_FAC_NumAff, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(e.messages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(w.CTX_FAC_Numaff->text().isEmpty());
            EXPECT_TRUE(w.DBC_FAC_NumAff->currentText().isEmpty());
            EXPECT_EQ(e.focus(), w.DBC_FAC_NumAff);
        }
    }
}

TEST(FFACPRODEntete, TheOrderNumberAndTheDate)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    e.nouvelle();
    // The order number with neither customer nor job sends back to the customer code.
    w.CTX_FAC_NumCmdCli->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.focus(), w.CTX_FAC_CodCli);
    e.taper(w.CTX_FAC_CodCli, "WAGNER");
    w.Frm_Alerte->hide();
    EXPECT_EQ(w.CTX_FAC_NumCmdCli->maxLength(), 25);
    // The relays after the header land on the order number.
    w.CTX_FIN1->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(e.focus(), w.CTX_FAC_NumCmdCli);
    // The date: rewritten short, refused when it is none.
    const struct {
        const char *tape, *apres;
        bool refus;
    } cas[] = {{"5/1/2026", "05/01/2026", false}, {"31/02/2026", "31/02/2026", true}, {"", "", false}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.tape);
        e.messages();
        e.taper(w.CTX_FAC_DatFact, QString::fromUtf8(c.tape), Qt::Key_Tab);
        EXPECT_EQ(w.CTX_FAC_DatFact->text(), c.apres);
        EXPECT_EQ(e.messages(), c.refus ? QStringList{"Date incorrecte"} : QStringList{});
        if (c.refus) {
            EXPECT_EQ(e.focus(), w.CTX_FAC_DatFact);
        }
    }
}

TEST(FFACPRODEntete, TheCodeCombosWriteTheirCodes)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    e.nouvelle();
    const core::Context &c = ctx();
    ASSERT_GT(c.Tab_ModeRegl_Code.size(), 2);
    // A code set by the window selects its item; a code no longer in its list shows none.
    w.CTX_FAC_CondPaie->setText(c.Tab_TCDP_CODE.value(0));
    EXPECT_EQ(w.BXC_CondPaie->currentIndex(), 0);
    w.CTX_FAC_CondPaie->setText("ZZZ");
    EXPECT_EQ(w.BXC_CondPaie->currentIndex(), -1);
    // Chosen with the keyboard and left: the code at its place written into the hidden box.
    const int trt = int(c.Tab_ModeRegl_Code.indexOf("TRT"));
    w.CTX_FAC_ModPaie->setText(c.Tab_ModeRegl_Code.value(0));
    w.BXC_ModPaie->setFocus();
    for (int i = 0; i < (trt >= 0 ? trt : 1); ++i)
        QTest::keyClick(w.BXC_ModPaie, Qt::Key_Down);
    QTest::keyClick(w.BXC_ModPaie, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CTX_FAC_ModPaie->text(), c.Tab_ModeRegl_Code.value(trt >= 0 ? trt : 1));
    if (trt >= 0) {
        // A bill of exchange offers its type; another mode hides it.
        EXPECT_FALSE(w.BXC_TYPTRAIT->isHidden());
        w.CTX_FAC_ModPaie->setText(c.Tab_ModeRegl_Code.value(trt == 0 ? 1 : 0));
        EXPECT_TRUE(w.BXC_TYPTRAIT->isHidden());
    }
    // Left untouched, a stored code stays even when its list has none.
    w.CTX_FAC_CAL->setText("NOBODY");
    w.BXC_Cal->setFocus();
    QTest::keyClick(w.BXC_Cal, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.CTX_FAC_CAL->text(), "NOBODY");
}

TEST(FFACPRODEntete, TheChargesOfACreditNote)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    ASSERT_EQ(e.focus(), w.BXC_TypeFact);
    QTest::keyClick(w.BXC_TypeFact, Qt::Key_Down);
    QTest::keyClick(w.BXC_TypeFact, Qt::Key_Return);
    ASSERT_EQ(w.Type_Facture, "A");
    // The carriage typed positive and left: negative, the totals with it.
    e.taper(w.CTX_FAC_FraisTransp, "12,50", Qt::Key_Tab);
    EXPECT_EQ(w.CTX_FAC_FraisTransp->text(), "-12,5");
    EXPECT_EQ(e.messages(), QStringList());
    EXPECT_EQ(w.CTX_TotHT->text(), "-12,50");
    // Emptied: 0.
    e.taper(w.CTX_FAC_FraisTransp, "", Qt::Key_Tab);
    EXPECT_EQ(w.CTX_FAC_FraisTransp->text(), "0");
    e.taper(w.CTX_FAC_TxESC, "", Qt::Key_Tab);
    EXPECT_EQ(w.CTX_FAC_TxESC->text(), "0");
    // A credit note owes nothing.
    w.CTX_FAC_Regle->setText("0");
    w.CTX_MtTTC->setText("-15");
    EXPECT_EQ(w.CTX_Du->text(), "0,00");
    w.CTX_MtTTC->setText("1234,5");
    EXPECT_EQ(w.CTX_Du->text(), "1 234,50");
}

TEST(FFACPRODEntete, TheInvoicingFeeOfANewInvoice)
{
    Entete e([](Family &fam) {
        sansNotes(fam);
        fam.exec("VOLSKAR.db", "UPDATE TCLI SET TCLI_FraisFac = ? WHERE TCLI_CODE = 'ULTRAFROID'", {true});
    });
    FFACPROD &w = *e.w;
    ctx().ParamG_SeuilFraisFac = 100;
    ctx().ParamG_MtFraisFac = 7.5;
    ctx().ParamG_CODTVA = "1";
    e.nouvelle();
    e.taper(w.CTX_FAC_CodCli, "ULTRAFROID");
    w.Frm_Alerte->hide();
    w.CTX_FAC_CodTVAFraisFac->clear();
    w.CTX_FAC_MtHT->setText("50");
    w.Codes->calcul_frais_fac(0);
    EXPECT_EQ(w.CTX_FAC_FraisFac->text(), "7,50");
    EXPECT_EQ(w.CTX_FAC_CodTVAFraisFac->text(), "1"); // a fee without VAT code gets the default
    // The base at the threshold: no fee.
    w.CTX_FAC_MtHT->setText("100");
    w.Codes->calcul_frais_fac(0);
    EXPECT_EQ(w.CTX_FAC_FraisFac->text(), "0,00");
    // A customer gone meanwhile: said, and no fee.
    ctx().Db_Appli->execute("DELETE FROM TCLI WHERE TCLI_CODE = 'ULTRAFROID'");
    ctx().Rs_TCLI->requery();
    e.messages();
    w.CTX_FAC_FraisFac->setText("3");
    w.Codes->calcul_frais_fac(0);
    EXPECT_EQ(e.messages(), QStringList{"Le client ULTRAFROID n'existe plus"});
    EXPECT_EQ(w.CTX_FAC_FraisFac->text(), "0");
}

TEST(FFACPRODEntete, AReadOnlyProfileChangesNoHeader)
{
    Entete e({}, [](Entete &e) {
        e.band->menuItem("M_FACMAG")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
    });
    FFACPROD &w = *e.w;
    ASSERT_EQ(w.Niveau_Acces, 1);
    ASSERT_GT(w.DBG_Liste->maxRows(), 0);
    QTabBar *bar = w.SST_Onglet->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.SST_Onglet->tab(), 1);
    w.Frm_Alerte->hide();
    const QString code = w.CTX_FAC_CodCli->text();
    EXPECT_TRUE(w.CTX_FAC_CodCli->isReadOnly());
    w.CTX_FAC_CodCli->setFocus();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_F4);
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_Return);
    EXPECT_TRUE(w.FRM_CLI->isHidden());
    // The list's Enter takes no customer either.
    int key = forms::KeyReturn;
    w.Entete->DBG_CLI_KeyDown(&key);
    EXPECT_EQ(w.CTX_FAC_CodCli->text(), code);
    QTest::keyClick(w.CTX_FAC_DatFact, Qt::Key_F4);
    EXPECT_FALSE(ctx().Calendrier_Actif);
}

TEST(FFACPRODEntete, F4OpensThePickerOnAnOpenDate)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    e.nouvelle();
    for (const bool verrou : {false, true}) {
        SCOPED_TRACE(verrou ? "locked" : "open");
        w.CTX_FAC_DatFact->setReadOnly(verrou);
        w.CTX_FAC_DatFact->setFocus();
        QCoreApplication::processEvents();
        bool ouvert = false, drapeau = false;
        const QPointer<QTimer> attente = testsupport::whenModal<QDialog>([&](QDialog *picker) {
            ouvert = true;
            drapeau = ctx().Calendrier_Actif;
            picker->reject();
        });
        QTest::keyClick(w.CTX_FAC_DatFact, Qt::Key_F4);
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_EQ(ouvert, !verrou);
        EXPECT_EQ(drapeau, !verrou);
        EXPECT_FALSE(ctx().Calendrier_Actif);
        EXPECT_EQ(e.messages(), QStringList());
        delete attente.data();
    }
}

TEST(FFACPRODEntete, TheListToolsOfTheCustomerList)
{
    Entete e(sansNotes);
    FFACPROD &w = *e.w;
    e.nouvelle();
    QTest::keyClick(w.CTX_FAC_CodCli, Qt::Key_F4);
    ASSERT_FALSE(w.FRM_CLI->isHidden());
    // The search over the list's column: the customer typed is found in the list.
    e.messages();
    forms::testing::queueInput("VOLTRANS");
    QTest::mouseClick(w.Entete->Cmd_Op_ListeCli[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(e.messages().isEmpty());
    EXPECT_FALSE(w.FRM_CLI->isHidden());
    EXPECT_EQ(e.codeListe(), "VOLTRANS");
}
