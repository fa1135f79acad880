// The standard-job window on a demo family: its load, the hand-off, the record commands and
// their guards, the tabs and the list's restore, and a read-only profile.
#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "modal.h"
#include "office/touchewordrapide.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdservices.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using standard_jobs::FAFFSTD;

namespace {

// A demo family opened as the start-up opens it, the profile with every right, and the window
// on it once open() is called. `avant` changes the family's files before they are opened.
struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;

    explicit Fenetre(const std::function<void(Family &)> &avant = {})
    {
        if (avant)
            avant(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    ~Fenetre()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        ctx().closeAllDatabases();
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    db::Database &appli() { return *ctx().Db_Appli; }
    int count(const QString &sql, const QVariantList &params = {}) { return appli().scalar(sql, params).toInt(); }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    // The record page showing a job, as the delivery-note window hands it over.
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
    }
    void taper(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void touche(Qt::Key key) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key); }
};

// Two standard jobs with lines, newest first in the list: S0002 (two lines) then S0001.
void deuxAffaires(Family &fam)
{
    // The list shows these two beside the demo's first job alone: its saved jobs leave the copy.
    fam.exec("VOLSKAR.db", "DELETE FROM TAFS_DETAIL");
    fam.exec("VOLSKAR.db", "DELETE FROM TAFS WHERE TAFS_NUMAFF <> '5001'");
    const char *jobs[][4] = {{"S0001", "CARRO01", "Hayons de la flotte", "2025-02-03"},
                             {"S0002", "CARRO01", "Caisses aluminium", "2025-03-10"}};
    for (const auto &j : jobs)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea, TAFS_DatLivrSouh) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {j[0], j[1], j[2], QDate::fromString(j[3], Qt::ISODate), QDate(2025, 6, 30)});
    const QVariantList lignes[] = {{"S0002", "TOLE-ALU2", "Tôle aluminium 2 mm", 10.0, 10.50, 0.0},
                                   {"S0002", "VIS-M8", "Vis TH M8x25", 2.0, 9.99, 15.0},
                                   {"S0001", "VIS-M8", "Vis TH M8x25", 100.0, 0.08, 0.0}};
    for (const QVariantList &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
                 "TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE) VALUES (?, ?, ?, ?, ?, ?)",
                 l);
}

} // namespace

// The load as a table: the stock module's active sites, the planning and quotes modules and
// the free-field labels decide what the window shows.
TEST(FAFFSTD, TheLoadFollowsTheModulesAndTheLabels)
{
    struct Case {
        const char *name;
        bool sites, planning, devis;
        const char *lib1, *lib2;
    };
    const Case cases[] = {
        {"everything", true, true, true, "Référence", "Chantier"},
        {"no active site", false, true, true, "Référence", "Chantier"},
        {"no planning, no quotes", true, false, false, "Référence", "Chantier"},
        {"labels empty", true, true, true, "", ""},
        {"second label only", false, false, true, "", "Chantier"},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        Fenetre f([&tc](Family &fam) {
            deuxAffaires(fam);
            if (!tc.sites)
                fam.exec("LURIMBAS.db", "UPDATE TSITE SET TSITE_Inactif = ?", {true});
            if (!tc.planning)
                fam.removeRoute(3);
            if (!tc.devis)
                fam.removeRoute(4);
        });
        ctx().ParamG_AFSUSER1_LIB = tc.lib1;
        ctx().ParamG_AFSUSER2_LIB = tc.lib2;
        ctx().ParamG_LibStat1 = "Marché";
        f.open();
        FAFFSTD &w = *f.w;
        EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Fichier des affaires standard" + QString(17, ' ')));
        EXPECT_EQ(w.SST_Onglet->tab(), 0);
        EXPECT_EQ(w.SST_Onglet->tabCaption(0), " Liste des affaires (F8)");
        EXPECT_EQ(w.SST_Onglet->tabCaption(1), "  Détail fiche affaire");
        EXPECT_EQ(w.DBG_Liste->toolTip(), "Affaire standard");
        ASSERT_EQ(w.DBG_Liste->maxCols(), 10);
        EXPECT_EQ(w.DBG_Liste->maxRows(), f.count("SELECT COUNT(*) FROM TAFS"));
        EXPECT_EQ(w.DBG_Liste->cellText(1, 1), "S0002");
        EXPECT_EQ(ctx().MultiSites, tc.sites);
        EXPECT_EQ(w.DBG_Liste->colHidden(10), !tc.sites);
        EXPECT_EQ(w.DBC_SITE->isHidden(), !tc.sites);
        EXPECT_EQ(w.CTL_Site->isHidden(), !tc.sites);
        const char *libs[2] = {tc.lib1, tc.lib2};
        for (int i = 0; i < 2; ++i) {
            const bool vide = QString(libs[i]).isEmpty();
            EXPECT_EQ(w.DBG_Liste->colHidden(8 + i), vide) << i;
            EXPECT_EQ(w.CTX_TAFF_USER[i]->isHidden(), vide) << i;
            if (!vide) {
                EXPECT_EQ(w.DBG_Liste->headerText(8 + i), QString(libs[i]));
                EXPECT_EQ(w.CTL_USER[i]->text(), QString(libs[i]));
            }
        }
        EXPECT_EQ(w.CTL_Stat1->text(), "Marché");
        ASSERT_EQ(w.DBG_DetailAff->maxCols(), 19);
        EXPECT_EQ(w.DBG_DetailAff->headerText(w.Col_CodArt), "Code article (F4)");
        EXPECT_EQ(w.DBG_DetailAff->headerText(w.Col_FlgAtt), "A");
        EXPECT_EQ(w.DBG_DetailAff->colHidden(w.Col_Lance), !tc.planning);
        for (int col : {w.Col_Qte, w.Col_QteRes, w.Col_QteLivr})
            EXPECT_EQ(w.DBG_DetailAff->columnDecimals(col), ctx().Stock_NBRDEC) << col;
        ASSERT_GT(w.BXC_CondPaie->count(), 0);
        EXPECT_EQ(w.BXC_CondPaie->itemText(0), ctx().Tab_TCDP_libelle.value(0));
        ASSERT_GT(w.BXC_Cal->count(), 0);
        EXPECT_EQ(w.BXC_Cal->itemText(0), ctx().Tab_TCAL_NOM.value(0));
        // The buttons of the later tools wait for the code that runs them.
        for (QPushButton *b : {w.CMD_ACCR})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // The quote import, with the quotes module only.
        EXPECT_EQ(w.Cmd_Devis->isEnabled(), tc.devis);
        for (QPushButton *b : {w.Cmd_ADD, w.Cmd_Annul, w.Cmd_Update, w.CMD_REFRESH, w.Cmd_Delete, w.Cmd_Quitter,
                               w.Cmd_Import, w.CMD_CLIENT, w.Cmd_Docu, w.Cmd_Images, w.CMD_PVU, w.CMD_Zoom,
                               w.CMD_EnCours, w.Cmd_Fatelier, w.Cmd_ToolBar(3)})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // On the list page, the record's button bars are hidden.
        EXPECT_TRUE(w.Pic_boutons_2->isHidden());
        EXPECT_FALSE(w.Pic_Boutons_21->isHidden());
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// The double-click shows the job with its lines and their total.
TEST(FAFFSTD, TheRecordPageShowsTheJobAndItsLines)
{
    Fenetre f(deuxAffaires);
    f.open();
    FAFFSTD &w = *f.w;
    const QRect cell = w.DBG_Liste->view()->visualRect(w.DBG_Liste->view()->model()->index(0, 0));
    QTest::mouseClick(w.DBG_Liste->view()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.DBG_Liste->view()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "S0002");
    ASSERT_EQ(w.DBG_DetailAff->maxRows(), 2);
    EXPECT_EQ(w.DBG_DetailAff->cellText(1, w.Col_CodArt), "TOLE-ALU2");
    EXPECT_EQ(w.DBG_DetailAff->cellText(2, w.Col_CodArt), "VIS-M8");
    EXPECT_EQ(w.DBG_DetailAff->cellText(1, w.Col_NumAff), "S0002");
    EXPECT_FALSE(w.DBG_DetailAff->cellText(1, w.Col_NumLig).isEmpty());
    // 10 x 10.50 = 105.00, and Arrondi(9.99 x 0.85, 2) = 8.49 twice: 16.98.
    EXPECT_EQ(w.CTX_Montant->text(), core::Format_Nombre(121.98, "# ### ##0.00").trimmed());
    EXPECT_FALSE(w.DBG_DetailAff->changeMade());
    EXPECT_FALSE(w.Pic_boutons_2->isHidden());
    EXPECT_TRUE(w.Pic_Boutons_21->isHidden());
    // The list page again with F8, then the other job by Enter.
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    w.DBD_AFS->moveNext();
    w.DBG_Liste->setFocus();
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Return);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "S0001");
    ASSERT_EQ(w.DBG_DetailAff->maxRows(), 1);
    EXPECT_EQ(w.CTX_Montant->text(), core::Format_Nombre(8, "# ### ##0.00").trimmed());
}

// The hand-off of another window: the job asked for, a number no longer there, no hand-off, and
// a number holding a quote, which reaches the search as a value.
TEST(FAFFSTD, TheHandOffMovesToTheJobAskedFor)
{
    struct Case {
        const char *name;
        bool externe;
        const char *numero;
        const char *shown; // the job the record shows afterwards
        int tab;
        QStringList messages;
    };
    const Case cases[] = {
        {"an existing job", true, "S0001", "S0001", 1, {}},
        {"a number no longer there", true, "S0999", "S0002", 1, {"Affaire non trouvée."}},
        {"the flag unset", false, "S0001", "S0002", 0, {}},
        {"a number holding a quote", true, "S'003", "S'003", 1, {}},
        {"a quote that matches nothing", true, "S' OR 1=1", "S0002", 1, {"Affaire non trouvée."}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        Fenetre f([](Family &fam) {
            deuxAffaires(fam);
            fam.exec("VOLSKAR.db", "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_DatCrea) VALUES (?, ?, ?)",
                     {"S'003", "CARRO01", QDate(2024, 1, 5)});
        });
        f.open();
        FAFFSTD &w = *f.w;
        f.messages();
        ctx().Appel_NumAff = tc.numero;
        ctx().Appel_Externe = tc.externe;
        w.Form_Activate();
        EXPECT_FALSE(ctx().Appel_Externe);
        EXPECT_EQ(ctx().Appel_NumAff, QString(tc.numero)); // left as it was set
        EXPECT_EQ(w.SST_Onglet->tab(), tc.tab);
        EXPECT_EQ(w.DBD_AFS->value("TAFS_Numaff").toString(), QString(tc.shown));
        EXPECT_EQ(f.messages(), tc.messages);
    }
}

TEST(FAFFSTD, TheFirstOpeningOnAnEmptyFileStartsACreation)
{
    Fenetre f([](Family &fam) { fam.exec("VOLSKAR.db", "DELETE FROM TAFS"); });
    f.open();
    FAFFSTD &w = *f.w;
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_TRUE(w.En_Creation);
    EXPECT_TRUE(w.enAjout());
    EXPECT_TRUE(w.windowTitle().endsWith("     (Création)"));
    EXPECT_EQ(w.DBG_DetailAff->maxRows(), 0);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS"), 0);
    // Cancel on the empty file starts the creation again.
    w.Cmd_Annul->click();
    EXPECT_TRUE(w.enAjout());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS"), 0);
}

// The guards of the record commands, pressed as the user presses them, with and without
// pending changes and during a creation. Nothing is ever written.
TEST(FAFFSTD, TheRecordCommandsGuardThePendingEntry)
{
    Fenetre f(deuxAffaires);
    const int jobs = f.count("SELECT COUNT(*) FROM TAFS");
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("S0001");
    const QString avant = "Hayons de la flotte";

    // Changes pending: Add, F8 and Quit refuse; F10 stops at the site the job lacks (the demo's
    // stock module has active sites) and writes nothing.
    f.taper(w.CTX_AFF_LibOpe, " bis");
    w.Cmd_ADD->click();
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_FALSE(w.enAjout());
    f.taper(w.CTX_AFF_LibOpe, "!");
    f.touche(Qt::Key_F8);
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou Annulez d'abord votre saisie."});
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    f.touche(Qt::Key_F10);
    EXPECT_EQ(f.messages(), QStringList{"Saisie obligatoire"});
    EXPECT_FALSE(w.Cmd_Quitter_Click());
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.appli().scalar("SELECT TAFS_LIBOPE FROM TAFS WHERE TAFS_NUMAFF = 'S0001'").toString(), avant);
    // Cancel puts the stored values back.
    w.Cmd_Annul->click();
    EXPECT_EQ(w.CTX_AFF_LibOpe->text(), avant);
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);

    // A creation: Add again only beeps, Refresh and Delete refuse, F8 keeps the record page.
    w.Cmd_ADD->click();
    ASSERT_TRUE(w.En_Creation);
    EXPECT_TRUE(w.windowTitle().endsWith("     (Création)"));
    EXPECT_EQ(w.DBG_DetailAff->maxRows(), 0);
    w.Cmd_ADD->click();
    w.CMD_REFRESH->click();
    w.Cmd_Delete->click();
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_TRUE(w.enAjout());
    EXPECT_EQ(f.messages(), QStringList());
    // The list tab refuses too.
    w.SST_Onglet->setTab(0);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou Annulez d'abord votre saisie."});
    // Cancel ends the creation on the job shown before.
    w.Cmd_Annul->click();
    EXPECT_FALSE(w.En_Creation);
    EXPECT_FALSE(w.enAjout());
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
    EXPECT_FALSE(w.CTX_AFF_Numaff->text().isEmpty());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS"), jobs);

    // Refresh keeps the job shown, a job added meanwhile by another workstation listed.
    f.fiche("S0001");
    f.appli().execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_DatCrea) VALUES ('S0003', ?)", {QDate(2025, 4, 1)});
    w.CMD_REFRESH->click();
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), "S0001");
    EXPECT_EQ(w.DBG_Liste->maxRows(), jobs + 1);
    EXPECT_EQ(w.DBG_DetailAff->maxRows(), 1);
    EXPECT_TRUE(w.CMD_REFRESH->isEnabled());

    // Without changes F8 turns to the list, where F8 does nothing; Quit closes.
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    EXPECT_EQ(f.messages(), QStringList());
    w.Cmd_Quitter->click();
    EXPECT_FALSE(w.isVisible());
}

// The restore of the list: five selections made through the toolbar (the fifth not recorded),
// a selection dialog closed without applying, and a sort after a selection.
TEST(FAFFSTD, TheRestoreGoesBackThroughTheSelections)
{
    Fenetre f([](Family &fam) {
        deuxAffaires(fam);
        for (int n = 3; n <= 6; ++n)
            fam.exec("VOLSKAR.db", "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_DatCrea) VALUES (?, ?)",
                     {QString("S000%1").arg(n), QDate(2025, 4, n)});
    });
    f.open();
    FAFFSTD &w = *f.w;
    const QString initiale = w.DBD_AFS->recordSource();
    EXPECT_EQ(w.Pile_Requetes.initiale(), initiale);
    const auto selectionner = [&w](const QString &debut) {
        w.DBG_Liste->setActiveCell(1, 1);
        testsupport::whenModal<ui::FSELECT>([debut](ui::FSELECT *d) {
            d->DBC3_SELECTION->setCurrentIndex(0);
            d->CTX3_SELECTION->setText(debut);
            d->Cmd_GoSelection->click();
        });
        w.Cmd_ToolBar(0)->click();
        return w.DBD_AFS->recordSource();
    };
    QStringList sources;
    for (const char *debut : {"S", "S0", "S00", "S000", "S0001"})
        sources << selectionner(debut);
    EXPECT_EQ(w.DBG_Liste->maxRows(), 1);
    EXPECT_EQ(w.Pile_Requetes.nombre(), 4);
    const QString attendues[] = {sources.at(2), sources.at(1), sources.at(0), initiale, initiale};
    for (const QString &q : attendues) {
        w.Cmd_RestaureSQL->click();
        EXPECT_EQ(w.DBD_AFS->recordSource(), q);
    }
    EXPECT_EQ(w.DBG_Liste->maxRows(), f.count("SELECT COUNT(*) FROM TAFS"));

    // A dialog closed without a selection is a step all the same.
    testsupport::whenModal<ui::FSELECT>([](ui::FSELECT *d) { d->Cmd_FinSelection->click(); });
    w.Cmd_ToolBar(0)->click();
    EXPECT_EQ(w.Pile_Requetes.nombre(), 1);
    w.Cmd_RestaureSQL->click();
    EXPECT_EQ(w.DBD_AFS->recordSource(), initiale);

    // A sort after a selection is not recorded: the restore goes back past both.
    const QString premiere = selectionner("S000");
    w.DBG_Liste->setActiveCell(1, 1);
    testsupport::whenModal<ui::FCLASSE>([](ui::FCLASSE *d) {
        d->FND3_OPTClasser[1]->setChecked(true);
        d->Cmd_GoClasser->click();
    });
    w.Cmd_ToolBar(2)->click();
    EXPECT_NE(w.DBD_AFS->recordSource(), premiere);
    EXPECT_EQ(w.Pile_Requetes.nombre(), 1);
    w.Cmd_RestaureSQL->click();
    EXPECT_EQ(w.DBD_AFS->recordSource(), initiale);
    // The list read again keeps the columns the window hid.
    EXPECT_TRUE(w.DBG_Liste->colHidden(8));
}

// Rcalibrage widens the pages to their columns in a window too narrow for them, and leaves a
// wide one as it is.
TEST(FAFFSTD, TheLayoutFitsTheColumns)
{
    for (const int largeur : {400, 2600}) {
        SCOPED_TRACE(largeur);
        Fenetre f(deuxAffaires);
        f.w = std::make_unique<FAFFSTD>();
        FAFFSTD &w = *f.w;
        w.resize(largeur, 700);
        w.Form_Load();
        if (largeur < 1000) {
            EXPECT_GT(w.SST_Onglet->minimumWidth(), largeur);
            EXPECT_GT(w.DBG_DetailAff->minimumWidth(), largeur);
            EXPECT_GT(w.SST_Onglet->minimumWidth(), w.DBG_DetailAff->minimumWidth());
        } else {
            EXPECT_EQ(w.SST_Onglet->minimumWidth(), 0);
            EXPECT_EQ(w.DBG_DetailAff->minimumWidth(), 0);
        }
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// A code composed in the article-code window, holding characters a key sequence would read as
// chords, is written once into the cell it was asked for (a new line: a stored line's code is
// locked), as a typed code is.
TEST(FAFFSTD, AComposedArticleCodeIsTypedBackOnce)
{
    Fenetre f(deuxAffaires);
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("S0002");
    w.DBG_DetailAff->setMaxRows(3);
    w.Ligne_Article = 3;
    const QString code = "C+A^B%~{1}(2)";
    ctx().Appel_CodArt = code;
    w.Form_Activate();
    EXPECT_EQ(w.DBG_DetailAff->cellText(3, w.Col_CodArt), code);
    EXPECT_EQ(w.DBG_DetailAff->cellText(1, w.Col_CodArt), "TOLE-ALU2");
    EXPECT_TRUE(w.DBG_DetailAff->changeMade());
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    EXPECT_EQ(w.DBG_DetailAff->activeRow(), 3);
    EXPECT_EQ(w.DBG_DetailAff->activeCol(), w.Col_CodArt);
    // Once: a later activation changes nothing; the grid's change is pending.
    w.DBG_DetailAff->setCellText(3, w.Col_CodArt, "VIS-M8");
    w.Form_Activate();
    EXPECT_EQ(w.DBG_DetailAff->cellText(3, w.Col_CodArt), "VIS-M8");
    f.touche(Qt::Key_F8);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou Annulez d'abord votre saisie."});
}

// A read-only profile starts no creation, not even on an empty file, and deletes nothing.
TEST(FAFFSTD, AReadOnlyProfileWritesNothing)
{
    for (const bool vide : {false, true}) {
        SCOPED_TRACE(vide ? "empty file" : "two jobs");
        Fenetre f([vide](Family &fam) {
            if (vide)
                fam.exec("VOLSKAR.db", "DELETE FROM TAFS");
            else
                deuxAffaires(fam);
        });
        f.band->menuItem("M_FAFS")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
        const int jobs = f.count("SELECT COUNT(*) FROM TAFS");
        const int lignes = f.count("SELECT COUNT(*) FROM TAFS_DETAIL");
        f.open();
        FAFFSTD &w = *f.w;
        EXPECT_EQ(w.Niveau_Acces, 1);
        EXPECT_TRUE(w.windowTitle().contains(" (Lecture seule)"));
        EXPECT_FALSE(w.enAjout());
        EXPECT_FALSE(w.En_Creation);
        w.Cmd_ADD->click();
        EXPECT_FALSE(w.enAjout());
        if (!vide) {
            f.fiche("S0001");
            w.Cmd_Delete->click();
            f.touche(Qt::Key_F10);
        }
        for (const QString &m : f.messages())
            EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS"), jobs);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS_DETAIL"), lignes);
    }
}

// The menu item opens the one window on the demo jobs with the band's button lit; closing it
// puts the button out.
TEST(FAFFSTD, TheMenuItemOpensTheWindowWithItsButtonLit)
{
    Fenetre f(deuxAffaires);
    standard_jobs::installStandardJobServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_FAFS"));
    auto *bouton = f.band->findChild<QPushButton *>("CMD_M_FAFS");
    ASSERT_TRUE(bouton);
    EXPECT_TRUE(bouton->isHidden());
    for (int fois = 0; fois < 2; ++fois)
        core::services().menuActions.value("M_FAFS")();
    QList<FAFFSTD *> ouvertes;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<FAFFSTD *>(top); w && w->isVisible())
            ouvertes.append(w);
    ASSERT_EQ(ouvertes.size(), 1);
    EXPECT_FALSE(bouton->isHidden());
    EXPECT_EQ(ouvertes.front()->DBG_Liste->maxRows(), f.count("SELECT COUNT(*) FROM TAFS"));
    ouvertes.front()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bouton->isHidden());
}

// The word processor's quick-save key sends nothing: the window's pending creation stays
// unsaved and nothing is shown.
TEST(FAFFSTD, TheQuickSaveKeyOfTheWordProcessorSendsNothing)
{
    Fenetre f(deuxAffaires);
    const int jobs = f.count("SELECT COUNT(*) FROM TAFS");
    ctx().ParamG_Word_Rapide = true;
    f.open();
    FAFFSTD &w = *f.w;
    w.Cmd_ADD->click();
    ASSERT_TRUE(w.En_Creation);
    f.taper(w.CTX_AFF_LibOpe, "Nouvelle commande");
    office::Touche_Word_Rapide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.En_Creation);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS"), jobs);
    EXPECT_EQ(f.messages(), QStringList());
}

// The export writes the list into "Affaire standard.xlsx" of the current folder, named after the
// list's tooltip; answered No, nothing is opened.
TEST(FAFFSTD, TheExportIsNamedAfterTheList)
{
    Fenetre f(deuxAffaires);
    f.open();
    FAFFSTD &w = *f.w;
    const QString xlsx = ctx().Rep_Courant + "Affaire standard.xlsx";
    QFile::remove(xlsx);
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_ToolBar(4)->click();
    EXPECT_TRUE(QFileInfo(xlsx).isFile());
    const QStringList shown = f.messages();
    EXPECT_TRUE(shown.contains("Désirez-vous ouvrir ce fichier ???")) << shown.join('\n').toStdString();
    for (const QString &m : shown)
        EXPECT_FALSE(m.startsWith("Fichier Excel : ")) << m.toStdString();
    EXPECT_EQ(w.Pile_Requetes.nombre(), 0); // an export records nothing
}
