// The header of the standard-job record on a demo family of each engine: the customer looked up
// and taken over, the customer list and its keys, the alert, the statistics codes, the dates and
// the buttons to the customer file and the acknowledgement.
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdentete.h"
#include "modal.h"
#include "ui/calendar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <functional>

using core::ctx;
using standard_jobs::EnteteFAFFSTD;
using standard_jobs::FAFFSTD;

namespace {

// The customers' codes of the demo in code order, with the one this test adds.
// CARRO01 O'BRIEN TRANS02 ULTRAFROID VANDAMME VOLTRANS WAGNER XAVIER YVETOT

const char *kAlerteVoltrans = "Relancer avant toute nouvelle commande : retard de paiement.";

class Entete : public ::testing::TestWithParam<db::Engine>
{
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // An alert of blanks only and a code holding a quote (the demo's VANDAMME has an alert
        // surrounded by blanks).
        fam->run(2, "UPDATE TCLI SET TCLI_Alerte = '    ' WHERE TCLI_Code = 'TRANS02'");
        fam->run(2, "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Valide, TCLI_PCRemise, TCLI_Categ) "
                    "VALUES (?, ?, ?, ?, ?)",
                 {"O'BRIEN", "Dépannages O'Brien", true, 5.0, "GAR"});
        // A job of ULTRAFROID (terms 30F in its file) with terms of its own and three codes.
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_CondPaie, TAFS_Cal, TAFS_Stat1, TAFS_Stat2, "
                    "TAFS_Stat3, TAFS_DatCrea) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {"S0001", "ULTRAFROID", "CPT", "JD", "CAR", "FRI", "RENO", QDate(2025, 1, 6)});
        ctx().Rs_TCLI.reset();
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<customers::FCLIVSK *>(w))
                delete w;
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().Rs_TCLI.reset();
        fam.reset();
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        e = w->Entete;
    }
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        attendre();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
    }
    static void attendre()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Types a new text into the customer code and presses Enter.
    void saisirCode(const QString &code)
    {
        w->CTX_TAFF_CodCli->setFocus();
        attendre();
        w->CTX_TAFF_CodCli->selectAll();
        if (code.isEmpty())
            QTest::keyClick(w->CTX_TAFF_CodCli, Qt::Key_Delete);
        else
            QTest::keyClicks(w->CTX_TAFF_CodCli, code);
        QTest::keyClick(w->CTX_TAFF_CodCli, Qt::Key_Return);
        attendre();
    }
    void touche(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *cible = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(cible, key, mods);
        attendre();
    }
    QString codeListe() { return w->DBD_CLI->value("TCLI_CODE").toString(); }
    QStringList contacts()
    {
        QStringList r;
        for (int i = 0; i < e->DBC_Contact->count(); ++i)
            r << e->DBC_Contact->itemText(i);
        return r;
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    bool focusDans(const QWidget *zone)
    {
        const QWidget *f = QApplication::focusWidget();
        return f && (f == zone || zone->isAncestorOf(f));
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
    EnteteFAFFSTD *e = nullptr;
};

} // namespace

// A code typed then Enter, as a table: the customer taken over, refused, or the list opened near
// the code; each case on the job of ULTRAFROID, whose own terms are CPT.
TEST_P(Entete, TheTypedCodeIsLookedUpAndTakenOver)
{
    struct Case {
        const char *name;
        const char *typed;
        const char *code, *rs, *terms; // the code's text, the name and the terms afterwards
        QStringList contacts;
        double remise;
        const char *categ;
        const char *alerte;   // the alert panel's text, nullptr when it is not shown
        const char *liste;    // the list's current customer, nullptr when the list is not shown
        const char *focus;    // "code", "alert", "list" or "next"
        QStringList messages;
    };
    const QStringList ultrafroid = {"Yann Le Goff", "Julie Martin", "Marc Rio"};
    // clang-format off
    const Case cases[] = {
        {"an exact code in other letter case", "voltrans", "VOLTRANS", "Voltrans Logistique", "45N",
         {"Anne Lefèvre"}, 0.0, "TRA", kAlerteVoltrans, nullptr, "alert", {}},
        {"an alert surrounded by blanks", "VANDAMME", "VANDAMME", "Belgafroid SPRL", "CPT", {}, 0.0, "TRA",
         "Documents de transit à joindre.", nullptr, "alert", {}},
        {"an alert of blanks only", "TRANS02", "TRANS02", "Transports Lefèvre & Fils", "30F", {}, 0.0, "TRA", nullptr,
         nullptr, "next", {}},
        {"a customer not validated", "wagner", "wagner", "", "CPT", ultrafroid, 2.5, "GAR", nullptr, nullptr,
         "code", {"Ce client n'est pas validé !"}},
        {"a Null validation", "yvetot", "YVETOT", "Coopérative d'Yvetot", "60J", {}, 0.0, "TRA", nullptr, nullptr,
         "next", {}},
        {"a code holding a quote", "o'brien", "O'BRIEN", "Dépannages O'Brien", "", {}, 5.0, "GAR", nullptr,
         nullptr, "next", {}},
        {"a partial code", "VO", "VO", "Frigo Service Atlantique", "CPT", ultrafroid, 2.5, "GAR", nullptr,
         "VOLTRANS", "list", {}},
        {"a code after the last one", "ZZZ", "ZZZ", "Frigo Service Atlantique", "CPT", ultrafroid, 2.5, "GAR",
         nullptr, "", "list", {}},
        {"an empty code", "", "", "Frigo Service Atlantique", "CPT", ultrafroid, 2.5, "GAR", nullptr, "CARRO01",
         "list", {}},
        {"a star is a code like any other", "*", "*", "Frigo Service Atlantique", "CPT", ultrafroid, 2.5, "GAR",
         nullptr, "CARRO01", "list", {}},
    };
    // clang-format on
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        open();
        fiche("S0001");
        // The job shown: its customer taken over, its own terms kept.
        ASSERT_EQ(w->CTX_RSClient->text(), "Frigo Service Atlantique");
        ASSERT_EQ(w->CTX_AFF_CondPaie->text(), "CPT");
        ASSERT_EQ(contacts(), ultrafroid);
        ASSERT_TRUE(w->Frm_Alerte->isHidden());
        messages();
        saisirCode(tc.typed);
        EXPECT_EQ(w->CTX_TAFF_CodCli->text(), QString(tc.code));
        EXPECT_EQ(w->CTX_RSClient->text(), QString::fromUtf8(tc.rs));
        EXPECT_EQ(w->CTX_AFF_CondPaie->text(), QString(tc.terms));
        const int terms = ctx().Tab_TCDP_CODE.indexOf(QString(tc.terms));
        EXPECT_EQ(w->BXC_CondPaie->currentIndex(), QString(tc.terms).isEmpty() ? -1 : terms);
        EXPECT_EQ(contacts(), tc.contacts);
        EXPECT_DOUBLE_EQ(e->PcRemise_Client, tc.remise);
        EXPECT_EQ(e->Categ_Client, QString(tc.categ));
        EXPECT_EQ(w->Frm_Alerte->isVisible(), tc.alerte != nullptr);
        if (tc.alerte) {
            EXPECT_EQ(w->CTX_Alerte->text(), QString::fromUtf8(tc.alerte));
        }
        EXPECT_EQ(e->FRM_CLI->isVisible(), tc.liste != nullptr);
        if (tc.liste && *tc.liste) {
            EXPECT_EQ(codeListe(), QString(tc.liste));
        }
        const QString focus = tc.focus;
        if (focus == "code")
            EXPECT_EQ(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
        else if (focus == "alert")
            EXPECT_EQ(QApplication::focusWidget(), w->CTX_Alerte);
        else if (focus == "list")
            EXPECT_TRUE(focusDans(e->DBG_CLI));
        else
            EXPECT_TRUE(focusDans(w->CTX_TAFF_CONTACT->parentWidget()) || QApplication::focusWidget() == e->DBC_Contact)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(messages(), tc.messages);
        // Nothing of the customer is written before the save.
        EXPECT_EQ(ctx().Db_Appli->scalar("SELECT TAFS_CondPaie FROM TAFS WHERE TAFS_NUMAFF = 'S0001'").toString(),
                  "CPT");
    }
}

// Loading a job takes its customer over again: a customer refused, gone, or no code at all.
TEST_P(Entete, LoadingAJobTakesItsCustomerOverAgain)
{
    struct Case {
        const char *name;
        const char *client;
        const char *rs;
        const char *liste; // the list's current customer, nullptr when not shown
        QStringList messages;
    };
    const Case cases[] = {
        {"a customer no longer validated", "WAGNER", "", nullptr, {"Ce client n'est pas validé !"}},
        {"a customer gone", "VOM", "", "WAGNER", {}},
        {"no customer code", "", "", "CARRO01", {}},
        {"a customer with an alert shows none on display", "VOLTRANS", "Voltrans Logistique", nullptr, {}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_CondPaie, TAFS_DatCrea) VALUES (?, ?, ?, ?)",
                 {"S0002", tc.client, "CPT", QDate(2025, 2, 6)});
        open();
        messages();
        fiche("S0002");
        EXPECT_EQ(w->CTX_TAFF_CodCli->text(), QString(tc.client));
        EXPECT_EQ(w->CTX_RSClient->text(), QString(tc.rs));
        EXPECT_EQ(w->CTX_AFF_CondPaie->text(), "CPT");
        EXPECT_TRUE(w->Frm_Alerte->isHidden());
        EXPECT_EQ(e->FRM_CLI->isVisible(), tc.liste != nullptr);
        if (tc.liste) {
            EXPECT_EQ(codeListe(), QString(tc.liste));
        }
        EXPECT_EQ(messages(), tc.messages);
        EXPECT_FALSE(w->CTX_TAFF_CodCli->dataChanged());
    }
}

// An empty customer table: Enter empties the code with its message, and the field can be left.
TEST_P(Entete, AnEmptyCustomerTableEmptiesTheCode)
{
    open();
    fiche("S0001");
    fam->run(2, "DELETE FROM TCLI_CONTACT");
    fam->run(2, "DELETE FROM TCLI");
    ctx().Rs_TCLI.reset();
    core::ouvre_cli();
    messages();
    saisirCode("ULTRA");
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "");
    EXPECT_EQ(messages(), QStringList{"La table des clients est vide."});
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    touche(Qt::Key_F4);
    EXPECT_EQ(messages(), QStringList{"La table des clients est vide."});
    touche(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
}

// Leaving the code, as a table: an unchanged code, one looked up, one typed and not looked up,
// and the list shown (which makes no check).
TEST_P(Entete, TheCodeIsLeftOnlyOnceLookedUp)
{
    struct Case {
        const char *name;
        std::function<void(Entete &)> avant;
        bool reste; // the focus stays on the code, with a beep
    };
    const Case cases[] = {
        {"unchanged", [](Entete &) {}, false},
        {"changed and looked up", [](Entete &t) { t.saisirCode("XAVIER"); t.w->CTX_TAFF_CodCli->setFocus(); }, false},
        // Typed and left by the mouse: not looked up.
        {"changed and not looked up",
         [](Entete &t) {
             t.w->CTX_TAFF_CodCli->selectAll();
             QTest::keyClicks(t.w->CTX_TAFF_CodCli, "XAV");
         },
         true},
        {"an unvalidated customer looked up", [](Entete &t) { t.saisirCode("WAGNER"); }, false},
        {"emptied", [](Entete &t) { t.w->CTX_TAFF_CodCli->clear(); }, false},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        open();
        fiche("S0001");
        w->CTX_TAFF_CodCli->setFocus();
        attendre();
        tc.avant(*this);
        messages();
        const int bips = forms::beepCount();
        // The focus taken away by a click elsewhere.
        QTest::mouseClick(w->CTX_AFF_NumCmde, Qt::LeftButton);
        attendre();
        EXPECT_EQ(QApplication::focusWidget() == w->CTX_TAFF_CodCli, tc.reste);
        EXPECT_EQ(forms::beepCount() > bips, tc.reste);
    }
    // With the list shown, the code is left without a check.
    saisirCode("XAV");
    ASSERT_TRUE(e->FRM_CLI->isVisible());
    EXPECT_TRUE(focusDans(e->DBG_CLI));
}

// Tab on a code typed looks it up as Enter does: a customer's whole code takes it over (its
// name, the focus moved on), a code of none opens the list near it; an unchanged or emptied
// code is left as it is.
TEST_P(Entete, TabOnATypedCodeLooksItUpAsEnterDoes)
{
    struct Case {
        const char *code; // nullptr: left unchanged
        const char *nom;  // the name shown after Tab
        bool liste;       // the list opened
    };
    const Case cases[] = {
        {"yvetot", "Coopérative d'Yvetot", false},
        {"XAV", "Frigo Service Atlantique", true},
        {"", "Frigo Service Atlantique", false},
        {nullptr, "Frigo Service Atlantique", false},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.code ? tc.code : "unchanged");
        TearDown();
        SetUp();
        open();
        fiche("S0001");
        w->CTX_TAFF_CodCli->setFocus();
        attendre();
        if (tc.code) {
            w->CTX_TAFF_CodCli->selectAll();
            QTest::keyClick(w->CTX_TAFF_CodCli, Qt::Key_Delete);
            QTest::keyClicks(w->CTX_TAFF_CodCli, QString::fromLatin1(tc.code));
        }
        messages();
        const int bips = forms::beepCount();
        touche(Qt::Key_Tab);
        attendre();
        EXPECT_EQ(w->CTX_RSClient->text(), QString::fromUtf8(tc.nom));
        EXPECT_EQ(e->FRM_CLI->isVisible(), tc.liste);
        if (tc.liste)
            EXPECT_TRUE(focusDans(e->DBG_CLI));
        else
            EXPECT_NE(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
        EXPECT_EQ(forms::beepCount(), bips);
        EXPECT_TRUE(messages().isEmpty());
    }
}

// The list: F4 and its button open it at the top, a letter or a keypad digit jumps, Enter and
// the double-click take the customer, Escape and the close button give the code back.
TEST_P(Entete, TheCustomerListAndItsKeys)
{
    open();
    fiche("S0001");
    w->CTX_TAFF_CodCli->setFocus();
    attendre();
    touche(Qt::Key_F4);
    ASSERT_TRUE(e->FRM_CLI->isVisible());
    EXPECT_EQ(codeListe(), "CARRO01");
    EXPECT_TRUE(focusDans(e->DBG_CLI));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *code;
    } sauts[] = {{Qt::Key_W, Qt::NoModifier, "WAGNER"},
                 {Qt::Key_Z, Qt::NoModifier, "YVETOT"},
                 {Qt::Key_U, Qt::NoModifier, "ULTRAFROID"},
                 {Qt::Key_0, Qt::KeypadModifier, "CARRO01"}};
    for (const auto &s : sauts) {
        touche(s.key, s.mods);
        EXPECT_EQ(codeListe(), QString(s.code)) << s.code;
    }
    // Escape: the list closes, the code has the focus again, unchanged.
    touche(Qt::Key_Escape);
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "ULTRAFROID");
    // The list button, then the close button.
    QTest::mouseClick(e->Cmd_Lst_CodCli, Qt::LeftButton);
    attendre();
    ASSERT_TRUE(e->FRM_CLI->isVisible());
    QTest::mouseClick(e->Cmd_Fermer_Cli, Qt::LeftButton);
    attendre();
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
    // Enter on XAVIER takes it over with its contact; the code is marked changed.
    touche(Qt::Key_F4);
    touche(Qt::Key_X);
    ASSERT_EQ(codeListe(), "XAVIER");
    touche(Qt::Key_Return);
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "XAVIER");
    EXPECT_EQ(w->CTX_RSClient->text(), "Ambulances de l'Ouest");
    EXPECT_EQ(contacts(), QStringList{"Hélène Xavier"});
    EXPECT_TRUE(w->CTX_TAFF_CodCli->dataChanged());
    // A double-click on VOLTRANS takes it over and its alert comes up.
    w->CTX_TAFF_CodCli->setFocus();
    touche(Qt::Key_F4);
    touche(Qt::Key_V);
    touche(Qt::Key_Down);
    ASSERT_EQ(codeListe(), "VOLTRANS");
    QTableView *vue = e->DBG_CLI->view();
    const QRect cellule = vue->visualRect(vue->model()->index(e->DBG_CLI->activeRow() - 1, 0));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, cellule.center());
    QTest::mouseDClick(vue->viewport(), Qt::LeftButton, {}, cellule.center());
    attendre();
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "VOLTRANS");
    EXPECT_TRUE(w->Frm_Alerte->isVisible());
    EXPECT_EQ(w->CTX_Alerte->text(), kAlerteVoltrans);
    // Escape in the alert: the order number has the focus and the alert is gone.
    touche(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_AFF_NumCmde);
    EXPECT_TRUE(w->Frm_Alerte->isHidden());
    EXPECT_EQ(w->CTX_Alerte->text(), "");
}

// A code not found: the list opens at the first code after it; Up and the first row reach the
// customers before it, a letter still jumps, Enter takes the customer over.
TEST_P(Entete, TheListOpenedAfterACodeNotFoundReachesEveryCustomer)
{
    open();
    fiche("S0001");
    const QString avant =
        ctx().Db_Appli->scalar("SELECT MAX(TCLI_CODE) FROM TCLI WHERE TCLI_CODE < 'VOLTRANS'").toString();
    const QString premier = ctx().Db_Appli->scalar("SELECT MIN(TCLI_CODE) FROM TCLI").toString();
    saisirCode("VO");
    ASSERT_TRUE(e->FRM_CLI->isVisible());
    EXPECT_EQ(codeListe(), "VOLTRANS");
    EXPECT_EQ(e->DBG_CLI->cellText(e->DBG_CLI->activeRow(), 1), "VOLTRANS");
    EXPECT_TRUE(e->DBG_CLI->view()->selectionModel()->isRowSelected(e->DBG_CLI->activeRow() - 1, {}));
    touche(Qt::Key_Up);
    EXPECT_EQ(codeListe(), avant);
    EXPECT_EQ(e->DBG_CLI->cellText(e->DBG_CLI->activeRow(), 1), avant);
    touche(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(codeListe(), premier);
    EXPECT_EQ(e->DBG_CLI->activeRow(), 1);
    touche(Qt::Key_X);
    EXPECT_EQ(codeListe(), "XAVIER");
    touche(Qt::Key_Return);
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "XAVIER");
    EXPECT_EQ(w->CTX_RSClient->text(), "Ambulances de l'Ouest");
}

// A customer gone since the list was read: "Client inaccessible", and nothing taken over.
TEST_P(Entete, ACustomerGoneFromTheListIsRefused)
{
    open();
    fiche("S0001");
    w->CTX_TAFF_CodCli->setFocus();
    touche(Qt::Key_F4);
    touche(Qt::Key_X);
    ASSERT_EQ(codeListe(), "XAVIER");
    fam->run(2, "DELETE FROM TCLI_CONTACT WHERE TCLI_Contact_Codcli = 'XAVIER'");
    fam->run(2, "DELETE FROM TCLI WHERE TCLI_Code = 'XAVIER'");
    messages();
    touche(Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{"Client inaccessible"});
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "ULTRAFROID");
    EXPECT_EQ(w->CTX_RSClient->text(), "Frigo Service Atlantique");
}

// The alert's panel closes when the focus moves on by the mouse too.
TEST_P(Entete, TheAlertClosesWhenTheFocusMovesOn)
{
    open();
    fiche("S0001");
    saisirCode("VOLTRANS");
    ASSERT_TRUE(w->Frm_Alerte->isVisible());
    w->CTX_AFF_LibOpe->setFocus();
    attendre();
    EXPECT_TRUE(w->Frm_Alerte->isHidden());
    EXPECT_EQ(w->CTX_Alerte->text(), "");
}

// A contact chosen in the list is copied into the contact field, which alone counts as a change.
TEST_P(Entete, AContactChosenIsCopied)
{
    open();
    fiche("S0001");
    e->DBC_Contact->setFocus();
    attendre();
    e->DBC_Contact->setCurrentIndex(2);
    Q_EMIT e->DBC_Contact->activated(2);
    attendre();
    EXPECT_EQ(w->CTX_TAFF_CONTACT->text(), "Marc Rio");
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_TAFF_CONTACT);
    EXPECT_FALSE(e->DBC_Contact->dataChanged());
    EXPECT_TRUE(w->CTX_TAFF_CONTACT->dataChanged());
}

// The statistics cascade as a table: a level-1 change clears a level-2 or level-3 code under a
// specific parent and keeps one under "*"; the rebuild on focus clears nothing.
TEST_P(Entete, TheStatisticsCascade)
{
    struct Case {
        const char *name;
        const char *stat2, *stat3;          // set before the change
        int niveau;                          // the level changed (1 or 2), 0 for the rebuild on focus
        const char *reste2, *reste3;         // what stays
    };
    const Case cases[] = {
        {"a specific parent is cleared", "FRI", "RENO", 1, "", ""},
        {"a star parent stays", "DIV", "NEUF", 1, "DIV", "NEUF"},
        {"level 2 clears a specific level 3", "FRI", "RENO", 2, "DIV", ""},
        {"level 2 keeps a star level 3", "FRI", "NEUF", 2, "DIV", "NEUF"},
        {"the rebuild on focus clears nothing", "FRI", "RENO", 0, "FRI", "RENO"},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        open();
        fiche("S0001");
        ASSERT_EQ(e->DBC_Stat1->currentText(), "CAR");
        ASSERT_EQ(e->DBC_Stat2->currentText(), "FRI");
        ASSERT_EQ(e->DBC_Stat3->currentText(), "RENO");
        e->DBC_Stat2->setListIndex(e->DBC_Stat2->search(tc.stat2));
        e->DBC_Stat3->setListIndex(e->DBC_Stat3->search(tc.stat3));
        if (tc.niveau == 1) {
            e->DBC_Stat1->setFocus();
            e->DBC_Stat1->setListIndex(e->DBC_Stat1->search("EQU"));
        } else if (tc.niveau == 2) {
            e->DBC_Stat2->setListIndex(e->DBC_Stat2->search("DIV"));
        } else {
            e->DBC_Stat2->setFocus();
            attendre();
            e->DBC_Stat3->setFocus();
            attendre();
            w->CTX_AFF_LibOpe->setFocus();
        }
        attendre();
        EXPECT_EQ(e->DBC_Stat2->currentText(), QString(tc.reste2));
        EXPECT_EQ(e->DBC_Stat3->currentText(), QString(tc.reste3));
        EXPECT_FALSE(e->Focus_Stat);
    }
}

// The dates as a table: a short year, an impossible date, an empty date, and the picker's flag.
TEST_P(Entete, TheDatesAreCheckedOnLeaving)
{
    struct Case {
        const char *name;
        const char *typed;
        bool calendrier;
        const char *reste; // the text afterwards
        bool garde;        // the focus stays on the field
        QStringList messages;
    };
    const Case cases[] = {
        {"a short year", "3/2/24", false, "03/02/2024", false, {}},
        {"an impossible date", "31/02/2024", false, "31/02/2024", true, {"Date incorrecte."}},
        {"an empty date stays empty", "", false, "", false, {}},
        {"no check while the picker is open", "31/02/2024", true, "31/02/2024", false, {}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        open();
        fiche("S0001");
        for (forms::DateField *d : {w->CTX_AFF_DatCmde, w->CTX_AFF_DatLivrSouh}) {
            d->setFocus();
            attendre();
            d->selectAll();
            QTest::keyClick(d, Qt::Key_Delete);
            QTest::keyClicks(d, tc.typed);
            messages();
            ctx().Calendrier_Actif = tc.calendrier;
            touche(Qt::Key_Return);
            ctx().Calendrier_Actif = false;
            EXPECT_EQ(d->text(), QString(tc.reste)) << d->objectName().toStdString();
            EXPECT_EQ(QApplication::focusWidget() == d, tc.garde) << d->objectName().toStdString();
            EXPECT_EQ(messages(), tc.messages);
            if (tc.garde) {
                d->clear();
                touche(Qt::Key_Tab);
            }
        }
    }
}

// F4 and the picker button open the picker on a date that is not locked, the picker's flag set
// while it is open; on a locked date they do nothing.
TEST_P(Entete, ThePickerOpensOnlyOnAnOpenDate)
{
    // F4 on any date field opens the picker in the program, as its start-up sets it.
    ui::installCalendarKey();
    open();
    fiche("S0001");
    const struct {
        const char *name;
        bool verrou;
        bool bouton; // the picker button rather than F4
    } cases[] = {{"F4", false, false}, {"the button", false, true}, {"F4 on a locked date", true, false},
                 {"the button on a locked date", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->CTX_AFF_DatCmde->setReadOnly(c.verrou);
        w->CTX_AFF_DatCmde->setFocus();
        attendre();
        bool ouvert = false, drapeau = false;
        // The wait ends with the case: where no picker comes it must not outlive this case's flags.
        const QPointer<QTimer> attente = testsupport::whenModal<QDialog>([&](QDialog *picker) {
            ouvert = true;
            drapeau = ctx().Calendrier_Actif;
            picker->reject();
        });
        if (c.bouton)
            QTest::mouseClick(e->Cmd_Cal_DatCmde, Qt::LeftButton);
        else
            QTest::keyClick(w->CTX_AFF_DatCmde, Qt::Key_F4);
        QTest::qWait(50);
        attendre();
        EXPECT_EQ(ouvert, !c.verrou);
        EXPECT_EQ(drapeau, !c.verrou);
        EXPECT_FALSE(ctx().Calendrier_Actif);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        delete attente.data();
    }
}

// Enter in an unchanged code goes on to the order number; F4 in a locked code opens nothing.
TEST_P(Entete, TheCodeKeys)
{
    open();
    fiche("S0001");
    w->CTX_TAFF_CodCli->setFocus();
    attendre();
    touche(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_AFF_NumCmde);
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    w->CTX_TAFF_CodCli->setReadOnly(true);
    w->CTX_TAFF_CodCli->setFocus();
    attendre();
    touche(Qt::Key_F4);
    EXPECT_TRUE(e->FRM_CLI->isHidden());
    QTest::mouseClick(e->Cmd_Lst_CodCli, Qt::LeftButton);
    attendre();
    EXPECT_TRUE(e->FRM_CLI->isHidden());
}

// The payment terms and the representative: the combo shows the label of the stored code, and
// a label chosen writes its code when the combo is left; Enter moves on.
TEST_P(Entete, TheTwinCombosKeepTheirCodeInStep)
{
    open();
    fiche("S0001");
    const QStringList &tcdp = ctx().Tab_TCDP_CODE;
    ASSERT_EQ(w->BXC_CondPaie->currentIndex(), tcdp.indexOf("CPT"));
    ASSERT_EQ(w->BXC_Cal->currentIndex(), ctx().Tab_TCAL_CODE.indexOf("JD"));
    w->BXC_CondPaie->setFocus();
    attendre();
    const int i45 = tcdp.indexOf("45N");
    w->BXC_CondPaie->setCurrentIndex(i45);
    Q_EMIT w->BXC_CondPaie->activated(i45);
    touche(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->BXC_CondPaie);
    EXPECT_EQ(w->CTX_AFF_CondPaie->text(), "45N");
    EXPECT_TRUE(w->CTX_AFF_CondPaie->dataChanged());
    // A code written by the program selects its label.
    w->CTX_CAL->setText("");
    EXPECT_EQ(w->BXC_Cal->currentIndex(), -1);
}

// The amount of the quote is a number box: a text that is no number keeps the focus with its
// message, a decimal number leaves.
TEST_P(Entete, TheQuoteAmountTakesANumber)
{
    open();
    fiche("S0001");
    const struct {
        const char *typed;
        bool garde;
    } cases[] = {{"12a,5", true}, {"12,5", false}};
    for (const auto &c : cases) {
        w->CTX_AFF_MONTANT->setFocus();
        attendre();
        w->CTX_AFF_MONTANT->selectAll();
        QTest::keyClick(w->CTX_AFF_MONTANT, Qt::Key_Delete);
        QTest::keyClicks(w->CTX_AFF_MONTANT, c.typed);
        messages();
        touche(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget() == w->CTX_AFF_MONTANT, c.garde) << c.typed;
        // Left, the amount gives the focus to the job's empty line grid, which asks for the
        // wished date first: that message is the grid's, not a refusal of the amount.
        QStringList vus = messages();
        vus.removeAll("Vous devez d'abord saisir la date de livraison souhaitée");
        EXPECT_EQ(vus.isEmpty(), !c.garde) << c.typed;
    }
}

// The last stop of the page closes the tab cycle on the customer code.
TEST_P(Entete, TheTabCycleClosesOnTheCode)
{
    open();
    fiche("S0001");
    e->FIN->setFocus();
    attendre();
    EXPECT_EQ(QApplication::focusWidget(), w->CTX_TAFF_CodCli);
}

// "Client" opens the customer file on the job's customer; the window stays behind it.
TEST_P(Entete, TheCustomerButtonOpensItsFile)
{
    open();
    fiche("S0001");
    QTest::mouseClick(w->CMD_CLIENT, Qt::LeftButton);
    attendre();
    customers::FCLIVSK *cli = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<customers::FCLIVSK *>(t); c && c->isVisible())
            cli = c;
    ASSERT_NE(cli, nullptr);
    QApplication::setActiveWindow(cli);
    EXPECT_TRUE(QTest::qWaitForWindowActive(cli));
    attendre();
    EXPECT_EQ(cli->CTX_CLI_Code->text(), "ULTRAFROID");
    EXPECT_TRUE(ctx().Appel_CodeCli.isEmpty());
    EXPECT_TRUE(w->isVisible());
}

// The acknowledgement: no window for it yet, so its button stays disabled; its guards refuse a
// pending entry with the message and do nothing during a creation, and nothing is written.
TEST_P(Entete, TheAcknowledgementGuards)
{
    open();
    fiche("S0001");
    EXPECT_FALSE(w->CMD_ACCR->isEnabled());
    QTest::mouseClick(w->CMD_ACCR, Qt::LeftButton);
    EXPECT_FALSE(ctx().Appel_Accuse);
    messages();
    const QStringList avant = fam->etat(2, {"TAFS"});
    w->CTX_AFF_NumCmde->setFocus();
    QTest::keyClicks(w->CTX_AFF_NumCmde, "C-42");
    e->CMD_ACCR_Click();
    EXPECT_EQ(messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_FALSE(ctx().Appel_Accuse);
    w->Cmd_Annul_Click();
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    attendre();
    ASSERT_TRUE(w->En_Creation);
    messages();
    e->CMD_ACCR_Click();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_FALSE(ctx().Appel_Accuse);
    EXPECT_EQ(fam->etat(2, {"TAFS"}), avant);
}

INSTANTIATE_TEST_SUITE_P(Engines, Entete, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);

// "Nouveau" pressed on the list page: the record page opens on a blank job with the focus in its
// customer code, so what is typed goes there; the take-over of the job shown as the page opened
// must not carry the focus on with its Tab.
TEST_P(Entete, ACreationTakesTheTypedCustomerCode)
{
    open();
    attendre();
    ASSERT_EQ(w->SST_Onglet->tab(), 0);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    attendre();
    ASSERT_TRUE(w->En_Creation);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClicks(focus, "TRANS02");
    EXPECT_EQ(w->CTX_TAFF_CodCli->text(), "TRANS02");
    EXPECT_TRUE(w->CTX_TAFF_CodCli->hasFocus());
}
