// The profiles and rights editor, driven as a user drives it.
#include "familyfixture.h"

#include "core/context.h"
#include "core/f_inimdp.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using core::ctx;

namespace {

int menuItems()
{
    int n = 0;
    for (const core::MenuEntry &e : core::menuTree())
        n += e.kind != core::MenuEntry::Separator;
    return n;
}

int rowOf(const forms::SpreadGrid *grid, int col, const QString &text)
{
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (grid->cellText(r, col) == text)
            return r;
    return -1;
}

// A move of the cursor as the user makes it (the grid's leave-cell rules apply).
void userMove(forms::SpreadGrid *grid, int row, int col)
{
    grid->view()->setCurrentIndex(grid->view()->model()->index(row - 1, col - 1));
}

int count(const QString &sql, const QVariantList &params = {})
{
    return ctx().Db_Appli->scalar(sql, params).toInt();
}

struct Editor : ::testing::Test {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<core::F_INIMDP> window;
    forms::SpreadGrid *prf = nullptr, *mdp = nullptr, *aut = nullptr, *chp = nullptr, *liste = nullptr;

    void SetUp() override
    {
        forms::testing::reset();
        core::testing::resetMotsDePasse();
        band = std::make_unique<core::MENUVSKR>();
        ASSERT_TRUE(band->load()); // logged in as the demo's administrator
        fam.takeMessages();
    }
    void TearDown() override
    {
        window.reset();
        core::services().menuActions.remove("M_SAICLI");
    }
    void open()
    {
        window = std::make_unique<core::F_INIMDP>();
        ASSERT_TRUE(window->Form_Load());
        prf = window->grille("DBG_PRF");
        mdp = window->grille("DBG_MDP");
        aut = window->grille("DBG_AUT");
        chp = window->grille("DBG_CHP");
        liste = window->grille("DBG_ListeChp");
    }
    void select(const QString &profile)
    {
        const int r = rowOf(prf, 1, profile);
        ASSERT_GT(r, 0) << profile.toStdString();
        window->DBG_PRF_Click(r);
        ASSERT_EQ(window->profilSelectionne(), profile);
    }
    // Types an access into DBG_AUT for an item and leaves the cell.
    void setAccess(const char *item, const QString &value)
    {
        const int r = rowOf(aut, 3, item);
        ASSERT_GT(r, 0) << item;
        aut->setActiveCell(r, 2);
        aut->typeCellText(r, 2, value);
        userMove(aut, r == aut->maxRows() ? r - 1 : r + 1, 2);
    }
    QString access(const char *item) const { return aut->cellText(rowOf(aut, 3, item), 2); }
};

} // namespace

TEST_F(Editor, OpensOnTheProfilesAndDrawsTheMenuTree)
{
    EXPECT_TRUE(band->menuItem("M_SECUR")->isEnabled());
    band->menuItem("M_SECUR")->trigger();
    QWidget *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_INIMDP" && w->isVisible())
            shown = w;
    ASSERT_TRUE(shown);
    // The item again brings the open editor forward instead of opening a second one.
    band->menuItem("M_SECUR")->trigger();
    int editors = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_INIMDP" && w->isVisible())
            ++editors;
    EXPECT_EQ(editors, 1);
    shown->close();

    open();
    EXPECT_EQ(window->windowTitle(), "Initialisation des mots de passe (Profil actif: ADMIN)");
    ASSERT_EQ(prf->maxRows(), 1);
    EXPECT_EQ(prf->cellText(1, 1), "ADMIN");
    EXPECT_EQ(window->profilSelectionne(), "ADMIN");
    ASSERT_EQ(mdp->maxRows(), 1);
    EXPECT_EQ(mdp->cellText(1, 1), "****"); // the stored form is never shown
    EXPECT_EQ(mdp->cellText(1, 2), " ");
    EXPECT_TRUE(mdp->colHidden(3) && mdp->colHidden(4));

    ASSERT_EQ(aut->maxRows(), menuItems());
    const struct {
        const char *item;
        const char *drawn;
        bool bold;
    } rows[] = {{"M_CLIENTS", "Clients", true},
                {"M_SAICLI", "    Fiches clients", true},
                {"M_ATELDET", "        Fiche détaillée", false},
                {"M_LSTFACT", "    Liste globale des Factures", true},
                {"M_INFOS", "Informations", true}};
    for (const auto &r : rows) {
        const int at = rowOf(aut, 3, r.item);
        ASSERT_GT(at, 0) << r.item;
        EXPECT_EQ(aut->cellText(at, 1), r.drawn) << r.item;
        EXPECT_EQ(aut->fontBold(at, 1), r.bold) << r.item;
        EXPECT_EQ(aut->cellText(at, 2), "2");
    }
    EXPECT_EQ(rowOf(aut, 3, "M_CLIENTS"), 1);
    EXPECT_EQ(aut->cellForeColor(1, 1), QColor(255, 0, 0));
    EXPECT_FALSE(window->avanceDevant());

    window->DBG_PRF_Click(0); // the heading: no such profile
    EXPECT_EQ(fam.takeMessages(), QStringList{"Erreur d'accès aux profils"});
}

TEST_F(Editor, CreatesAndDeletesProfiles)
{
    open();
    forms::testing::queueInput("compta");
    core::testing::queueMotDePasse("abcd");
    window->Cmd_ADD_Click();
    ASSERT_EQ(prf->maxRows(), 2);
    EXPECT_GT(rowOf(prf, 1, "compta"), 0);
    auto rs = ctx().Db_Appli->openRecordset("SELECT * FROM TZPR WHERE TZPR_PROFIL = 'COMPTA'");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_TRUE(core::Verifie_Mdp("ABCD", rs->text("TZPR_MDP")));
    EXPECT_EQ(rs->text("TZPR_NOTE"), " ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_ACCES = 2"),
              menuItems());
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // Refusals: a name that exists whatever its case, too long a name, a bad password; an
    // empty answer creates nothing.
    forms::testing::queueInput("COMPTA");
    window->Cmd_ADD_Click();
    forms::testing::queueInput("TROPLONGNOM");
    window->Cmd_ADD_Click();
    forms::testing::queueInput("CAISSE");
    core::testing::queueMotDePasse("AB1");
    window->Cmd_ADD_Click();
    forms::testing::queueInput("");
    window->Cmd_ADD_Click();
    EXPECT_EQ(fam.takeMessages(),
              (QStringList{"Ce profil existe déjà.", "Le nom d'un profil a au plus 8 caractères.",
                           "4 lettres majuscules pour le mot de passe !"}));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TZPR_PROFIL) FROM TZPR"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN"), 2 * menuItems());

    // Deleting asks first (the default answer is No), then removes every row of the profile.
    ctx().Db_Appli->execute(
        "INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_CHPTAG, TZCH_ACCES) "
        "VALUES ('compta', 'FAFF', 'CTX_AFF_Numaff', 'Numéro', 0)");
    prf->setActiveCell(rowOf(prf, 1, "compta"), 1);
    QTest::keyClick(prf->view(), Qt::Key_Delete);
    EXPECT_EQ(prf->maxRows(), 2);
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::keyClick(prf->view(), Qt::Key_Delete);
    EXPECT_EQ(fam.takeMessages(), QStringList(2, "Confirmez-vous la suppression du profil compta"));
    ASSERT_EQ(prf->maxRows(), 1);
    for (const char *table : {"TZPR WHERE TZPR_PROFIL", "TZMN WHERE TZMN_PROFIL", "TZCH WHERE TZCH_PROFIL"})
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1 = 'COMPTA'").arg(table)), 0) << table;

    // The last profile that may write in the rights editor cannot go.
    prf->setActiveCell(1, 1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::keyClick(prf->view(), Qt::Key_Delete);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1],
              "Ce profil est le dernier à pouvoir gérer les sécurités : il ne peut pas être supprimé.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'ADMIN'"), 1);
    EXPECT_EQ(prf->maxRows(), 1);
}

TEST_F(Editor, MenuRightsFollowTheirBranch)
{
    core::Creer_Profil(*ctx().Db_Appli, "COMPTA", *core::Code_Mdp("ABCD"));
    open();
    select("COMPTA");
    const QStringList branch{"M_SAIAFF",   "M_ACCUS",    "M_FICHEAT", "M_ATELDET",
                             "M_COUVDOSS", "M_PLSORTIE", "M_SAIBLSM", "M_PREFACGEN"};
    const QColor grey = QApplication::palette().color(QPalette::Button);

    setAccess("M_AFFSPE", "0");
    for (const QString &item : branch) {
        const int r = rowOf(aut, 3, item);
        EXPECT_EQ(aut->cellText(r, 2), "0") << item.toStdString();
        EXPECT_TRUE(aut->cellLocked(r, 2)) << item.toStdString();
        EXPECT_EQ(aut->cellBackColor(r, 1), grey) << item.toStdString();
    }
    EXPECT_EQ(access("M_FAC"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_ACCES = 0"),
              1 + branch.size());

    setAccess("M_AFFSPE", "2");
    for (const QString &item : branch) {
        EXPECT_EQ(access(item.toUtf8()), "2") << item.toStdString();
        EXPECT_FALSE(aut->cellLocked(rowOf(aut, 3, item), 2)) << item.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_ACCES < 2"), 0);

    // A level-1 item reaches only its own sub-items.
    setAccess("M_FICHEAT", "1");
    EXPECT_EQ(access("M_ATELDET"), "1");
    EXPECT_EQ(access("M_COUVDOSS"), "1");
    EXPECT_EQ(access("M_PLSORTIE"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_ACCES = 1"), 3);

    // Only 0, 1 and 2: a beep, the message, and the cell stays current.
    const int beeps = forms::beepCount();
    const int r = rowOf(aut, 3, "M_SAICLI");
    setAccess("M_SAICLI", "3");
    EXPECT_EQ(aut->activeRow(), r);
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(fam.takeMessages(), QStringList{"0 : invisible,  1 : lecture seule,  2 : lecture/écriture"});
    setAccess("M_SAICLI", "2");

    // Reopened: under a menu at 0, every row shows 0, grey and locked, whatever it holds.
    ctx().Db_Appli->execute(
        "UPDATE TZMN SET TZMN_ACCES = 0 WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_NOM = 'M_STAT'");
    open();
    select("COMPTA");
    for (const char *item : {"M_PRIXREV", "M_DEPCOMP", "M_PERFMDO"}) {
        EXPECT_EQ(access(item), "0") << item;
        EXPECT_TRUE(aut->cellLocked(rowOf(aut, 3, item), 2)) << item;
    }
    EXPECT_EQ(count("SELECT TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_NOM = 'M_PRIXREV'"),
              2);

    // The rights editor cannot be taken from the last profile that holds it.
    setAccess("M_SECUR", "1"); // ADMIN still holds it
    EXPECT_EQ(count("SELECT TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_NOM = 'M_SECUR'"), 1);
    select("ADMIN");
    setAccess("M_SECUR", "0");
    EXPECT_EQ(access("M_SECUR"), "2");
    EXPECT_EQ(count("SELECT TZMN_ACCES FROM TZMN WHERE TZMN_PROFIL = 'ADMIN' AND TZMN_NOM = 'M_SECUR'"), 2);
    EXPECT_EQ(fam.takeMessages(),
              QStringList{"Ce profil est le dernier à pouvoir gérer les sécurités : il doit "
                          "garder l'accès complet à ce menu."});
}

TEST_F(Editor, Passwords)
{
    open();
    // Enter in the notes of the last row opens a new row for a password.
    mdp->setActiveCell(1, 2);
    QTest::keyClick(mdp->view(), Qt::Key_Return);
    ASSERT_EQ(mdp->maxRows(), 2);
    EXPECT_EQ(mdp->activeRow(), 2);

    const struct {
        const char *typed;
        const char *message;
    } refused[] = {{"xy", "4 lettres majuscules pour le mot de passe !"},
                   {"AB1D", "4 lettres majuscules pour le mot de passe !"},
                   {"demo", "Ce profil a déjà ce mot de passe !"}};
    for (const auto &r : refused) {
        mdp->typeCellText(2, 1, r.typed);
        EXPECT_NE(mdp->cellText(2, 1), r.typed); // masked
        userMove(mdp, 2, 2);
        EXPECT_EQ(mdp->activeCol(), 1) << r.typed;
        EXPECT_EQ(fam.takeMessages(), QStringList{r.message}) << r.typed;
    }
    // Capitals, cut to four letters, stored once the row is left.
    mdp->typeCellText(2, 1, "efghij");
    userMove(mdp, 2, 2);
    EXPECT_EQ(mdp->cellText(2, 1), "****");
    mdp->typeCellText(2, 2, "atelier");
    userMove(mdp, 1, 2);
    EXPECT_TRUE(fam.takeMessages().isEmpty());
    auto rs = ctx().Db_Appli->openRecordset(
        "SELECT * FROM TZPR WHERE TZPR_PROFIL = 'ADMIN' AND TZPR_NOTE = 'atelier'");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_TRUE(core::Verifie_Mdp("EFGH", rs->text("TZPR_MDP")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'ADMIN'"), 2);

    // Deleting a selected row; the last password of a profile stays.
    mdp->setActiveCell(2, 1);
    mdp->selectBlock(2, 0, 2, 4);
    QTest::keyClick(mdp->view(), Qt::Key_Delete);
    EXPECT_EQ(mdp->maxRows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'ADMIN'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_NOTE = 'atelier'"), 0);
    mdp->setActiveCell(1, 1);
    mdp->selectBlock(1, 0, 1, 4);
    QTest::keyClick(mdp->view(), Qt::Key_Delete);
    EXPECT_EQ(fam.takeMessages(), QStringList{"Il doit rester au moins 1 mot de passe pour ce profil !"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZPR WHERE TZPR_PROFIL = 'ADMIN'"), 1);
}

TEST_F(Editor, FieldRightsOnTheLastWindowLoaded)
{
    // The customer window, as its menu item opens it: its load applies the rights.
    core::services().menuActions.insert("M_SAICLI", [] {
        auto *form = new forms::Form;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setObjectName("FCLIVSK");
        form->setWindowTitle("Fiches clients");
        auto *layout = new QVBoxLayout(form);
        auto *label = new QLabel("Nom du client", form);
        auto *nom = new forms::TextBox(form);
        nom->setObjectName("CTX_CLI_Nom");
        forms::setTag(nom, "Nom du client");
        auto *adr = new forms::TextBox(form);
        adr->setObjectName("CTX_CLI_Adr");
        forms::setTag(adr, "Adresse de livraison principale du client");
        auto *valider = new QPushButton("Valider", form);
        valider->setObjectName("CMD_Valider");
        forms::setTag(valider, "Valider la fiche du client en cours");
        auto *untagged = new forms::TextBox(form);
        untagged->setObjectName("CTX_CLI_Code");
        for (QWidget *w : QList<QWidget *>{label, nom, adr, valider, untagged})
            layout->addWidget(w);
        core::Appliquer_Droits(ctx().Db_Appli.get(), form, "M_SAICLI");
        form->show();
    });
    band->refreshActions();
    open();

    window->Cmd_avance_Click();
    EXPECT_EQ(fam.takeMessages(),
              QStringList{"Vous devez préalablement activer l'élément du menu que vous désirez paramétrer."});
    EXPECT_FALSE(window->avanceDevant());

    band->menuItem("M_SAICLI")->trigger();
    window->Cmd_avance_Click();
    EXPECT_TRUE(window->avanceDevant());
    EXPECT_EQ(window->formeCible(), "FCLIVSK");
    EXPECT_EQ(window->findChild<QGroupBox *>("FRM_ChoixChp")->title(), "Protection de : Fiches clients");
    ASSERT_EQ(liste->maxRows(), 3);
    EXPECT_EQ(liste->cellText(1, 1), "Nom du client");
    EXPECT_EQ(liste->cellText(1, 2), "CTX_CLI_Nom");
    EXPECT_EQ(liste->cellText(2, 1), QString("Adresse de livraison principale du client").left(30));
    EXPECT_EQ(liste->cellText(3, 1), QString("<Btn> Valider la fiche du client en cours").left(30));

    // Chosen twice, recorded once, read-only to begin with.
    window->DBG_ListeChp_DblClick(1);
    window->DBG_ListeChp_DblClick(1);
    ASSERT_EQ(chp->maxRows(), 1);
    EXPECT_EQ(chp->cellText(1, 2), "1");
    EXPECT_EQ(count("SELECT TZCH_ACCES FROM TZCH WHERE TZCH_PROFIL = 'ADMIN' AND TZCH_FRMNOM = 'FCLIVSK' AND "
                    "TZCH_CHPNOM = 'CTX_CLI_Nom'"),
              1);

    // Hidden, and the window shown again with its new rights.
    chp->typeCellText(1, 2, "0");
    EXPECT_EQ(count("SELECT TZCH_ACCES FROM TZCH WHERE TZCH_CHPNOM = 'CTX_CLI_Nom'"), 0);
    window->CMD_Voir_Avance_Click();
    QWidget *reloaded = nullptr;
    for (const core::FormeChargee &f : core::formesChargees())
        if (f.form && f.form->objectName() == "FCLIVSK")
            reloaded = f.form;
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->isVisible());
    EXPECT_TRUE(reloaded->findChild<QWidget *>("CTX_CLI_Nom")->isHidden());
    EXPECT_TRUE(reloaded->findChild<QLabel *>()->isHidden());
    EXPECT_FALSE(reloaded->findChild<QWidget *>("CTX_CLI_Adr")->isHidden());

    // 2 is no restriction: the row goes.
    chp->typeCellText(1, 2, "2");
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(chp->maxRows(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TZCH"), 0);

    window->Cmd_close_avance_Click();
    EXPECT_FALSE(window->avanceDevant());
    EXPECT_TRUE(window->findChild<QGroupBox *>("Frm_avance")->isHidden());
    reloaded->close();
}

TEST_F(Editor, ReadOnlyForAProfileThatMayOnlyReadIt)
{
    core::Creer_Profil(*ctx().Db_Appli, "COMPTA", *core::Code_Mdp("ABCD"));
    ctx().Db_Appli->execute(
        "UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_PROFIL = 'COMPTA' AND TZMN_NOM = 'M_SECUR'");
    ctx().Profil_Courant = "COMPTA";
    band->menuItem("M_SECUR")->setProperty("Tag", "*RO*");
    open();
    EXPECT_TRUE(window->windowTitle().endsWith("(Profil actif: COMPTA) (Lecture seule)"));
    EXPECT_EQ(window->niveau(), 1);

    forms::testing::queueInput("NOUVEAU");
    window->Cmd_ADD_Click();
    prf->setActiveCell(rowOf(prf, 1, "ADMIN"), 1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::keyClick(prf->view(), Qt::Key_Delete);
    EXPECT_EQ(fam.takeMessages(), QStringList(2, "Accès en lecture seule : modification refusée."));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TZPR_PROFIL) FROM TZPR"), 2);
    EXPECT_FALSE(aut->typeCellText(1, 2, "0"));
    EXPECT_TRUE(mdp->columnLocked(1));
    forms::testing::reset();
}
