// The delivery-note window on a demo family: its load with and without the stock module, the first
// activation, the modes and their guards, Refresh, the returns from the linked windows, the list
// and its computed cells, and a read-only profile.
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
#include "db/recordset.h"
#include "delivery/fbli.h"
#include "delivery/fbliservices.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "modal.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"
#include "ui/fchercher.h"
#include "ui/listops.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FBLI;

namespace {

// A demo family opened as the start-up opens it, the profile with every right, and the window on
// it once open() is called. `avant` changes the family's files before they are opened.
struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FBLI> w;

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
        w = std::make_unique<FBLI>();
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
    void taper(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void touche(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key);
    }
    // A double-click on a row of the list (counted from 1).
    void ouvrirLigne(int row)
    {
        QTableView *v = w->DBG_Liste->view();
        const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A click on a tab of the tab strip, as the user gives it.
    void onglet(int tab)
    {
        QTabBar *bar = w->SST_Onglet->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
    }
    QPushButton *boutonBande() { return band->findChild<QPushButton *>("CMD_M_SAIBL"); }
};

// The demo's own notes go: each case makes the notes it needs.
void sansNotes(Family &fam)
{
    fam.exec("VOLSKAR.db", "DELETE FROM TBLI");
}

void deuxAffaires(Family &fam)
{
    sansNotes(fam);
    const char *jobs[][4] = {{"S0001", "CARRO01", "Hayons de la flotte", "2025-02-03"},
                             {"S0002", "CARRO01", "Caisses aluminium", "2025-03-10"}};
    for (const auto &j : jobs)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES (?, ?, ?, ?)",
                 {j[0], j[1], j[2], QDate::fromString(j[3], Qt::ISODate)});
}

// Three notes, highest number first in the list: BLA000003 of S0002 by the demo's carrier with
// two lines, BLA000002 of a job gone and without carrier, BLA000001 of S0001 by a carrier that
// TTRA does not know.
void troisNotes(Family &fam)
{
    deuxAffaires(fam);
    const QVariantList notes[] = {{"BLA000001", "S0001", "CARROSSERIE ALPHA", "INCONNU"},
                                  {"BLA000002", "S0999", "ANCIEN CLIENT", QVariant()},
                                  {"BLA000003", "S0002", "CARROSSERIE ALPHA", "ROUTIERS"}};
    for (const QVariantList &n : notes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_NomClient, TBLI_Transporteur, TBLI_DatBL, "
                 "TBLI_FraisPort) VALUES (?, ?, ?, ?, ?, 10)",
                 n + QVariantList{QDate(2026, 12, 1)});
    const QVariantList lignes[] = {{"BLA000003", "TOLE-ALU2", "Tôle aluminium 2 mm", 10.0, 10.50, 0.0},
                                   {"BLA000003", "VIS-M8", "Vis TH M8x25", 2.0, 10.0, 50.0},
                                   {"BLA000001", "VIS-M8", "Vis TH M8x25", 100.0, 0.08, 0.0}};
    for (const QVariantList &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_CodArt, TBLI_DETAIL_LibArt, "
                 "TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise) VALUES (?, ?, ?, ?, ?, ?)",
                 l);
}

void sansAffaire(Family &fam)
{
    sansNotes(fam);
    fam.exec("VOLSKAR.db", "DELETE FROM TAFS");
}

const QString kSaisie = "Enregistrez ou annulez d'abord votre saisie.";
const QString kSaisieF8 = "Enregistrez ou Annulez d'abord votre saisie.";

} // namespace

// Without the stock module the window loads nothing and its opener shows nothing; with it, the
// list of the notes, newest number first, the band's button lit, and the commands of the later
// parts waiting for their code.
TEST(FBLI, TheLoadFollowsTheStockModule)
{
    for (const bool stock : {false, true}) {
        SCOPED_TRACE(stock ? "stock module" : "no stock module");
        Fenetre f([stock](Family &fam) {
            troisNotes(fam);
            if (!stock)
                fam.removeRoute(1);
        });
        delivery::installDeliveryServices();
        core::services().menuActions.value("M_SAIBL")();
        QList<FBLI *> ouvertes;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<FBLI *>(top); w && w->isVisible())
                ouvertes.append(w);
        ASSERT_EQ(ouvertes.size(), stock ? 1 : 0);
        ASSERT_TRUE(f.boutonBande());
        EXPECT_EQ(f.boutonBande()->isHidden(), !stock);
        if (!stock) {
            // The band's stock check refuses first; the window's own check refuses as well.
            f.messages();
            FBLI w;
            w.Form_Load();
            EXPECT_TRUE(w.Fermeture_Demandee);
            EXPECT_EQ(w.DBD_BLI->recordset(), nullptr);
            EXPECT_FALSE(w.Rs_TAFS);
            continue;
        }
        FBLI &w = *ouvertes.front();
        EXPECT_TRUE(w.windowTitle().startsWith("VOLSKAR: Bons de livraison" + QString(17, ' ')));
        EXPECT_EQ(w.Titre_Fenetre, w.windowTitle());
        EXPECT_EQ(w.SST_Onglet->tab(), 0);
        EXPECT_EQ(w.SST_Onglet->tabCaption(0), " Liste des BL (F8)");
        EXPECT_EQ(w.SST_Onglet->tabCaption(1), "  Détail BL");
        ASSERT_EQ(w.DBG_Liste->maxCols(), 10);
        ASSERT_EQ(w.DBG_Liste->maxRows(), 3);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(w.DBG_Liste->cellText(row, 1), QString("BLA00000%1").arg(4 - row));
        EXPECT_EQ(w.DBG_Detail->maxCols(), 16);
        EXPECT_EQ(w.DBG_Detail->columnDecimals(w.Col_Qte), ctx().Stock_NBRDEC);
        for (QPushButton *b : {w.Cmd_EnCours})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (QPushButton *b : {w.Cmd_Update, w.Cmd_ADD, w.Cmd_Annul, w.CMD_REFRESH, w.Cmd_Delete, w.Cmd_Quitter,
                               w.Cmd_Editer, w.Cmd_Voir, w.Cmd_Poids, w.CMD_CLIENT, w.Cmd_Images, w.CMD_AFFAIRE})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(w.Pic_boutons_2->isHidden());
        EXPECT_TRUE(w.Pic_Boutons_5->isHidden());
        EXPECT_EQ(f.messages(), QStringList());
        // A second use raises the open window; closing it puts the band's button out.
        core::services().menuActions.value("M_SAIBL")();
        int encore = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            encore += qobject_cast<FBLI *>(top) && top->isVisible();
        EXPECT_EQ(encore, 1);
        w.Cmd_Quitter->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.boutonBande()->isHidden());
    }
}

// The list's two computed cells, from the row alone, each time the row is read: the customer of
// the note's job and the carrier's label, empty when either is not found.
TEST(FBLI, TheListComputesTheCustomerAndTheCarrier)
{
    Fenetre f(troisNotes);
    f.appli().execute("UPDATE TAFS SET TAFS_CodCli = 'CARRO02' WHERE TAFS_NUMAFF = 'S0001'");
    f.open();
    FBLI &w = *f.w;
    const struct {
        int row;
        const char *client, *transporteur;
    } attendu[] = {{1, "CARRO01", "Routiers de l'Ouest"}, {2, "", ""}, {3, "CARRO02", ""}};
    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois == 0 ? "first read" : "read again");
        for (const auto &a : attendu) {
            EXPECT_EQ(w.DBG_Liste->cellText(a.row, 3), a.client) << a.row;
            EXPECT_EQ(w.DBG_Liste->cellText(a.row, 10), a.transporteur) << a.row;
        }
        w.CMD_REFRESH->click();
    }

    // The rule alone: a row read again over values left from an earlier read.
    const QHash<QString, QString> carriers{{"ROUTIERS", "Routiers de l'Ouest"}};
    const struct {
        const char *nom;
        QVariant numAff, transporteur;
        const char *client, *libelle;
    } cas[] = {
        {"both found", "S0002", "routiers", "CARRO01", "Routiers de l'Ouest"},
        {"job gone", "S0999", "ROUTIERS", "", "Routiers de l'Ouest"},
        {"no job, no carrier", QVariant(), QVariant(), "", ""},
        {"carrier unknown", "S0001", "AUTRE", "CARRO02", ""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QVariantList v{"BLX", QDate(2026, 1, 1), "ANCIEN", "Nom", c.numAff, "", c.transporteur, 1.0, false, "ANCIEN"};
        delivery::remplir_ligne_liste(v, &f.appli(), carriers);
        EXPECT_EQ(v.value(2).toString(), c.client);
        EXPECT_EQ(v.value(9).toString(), c.libelle);
        EXPECT_EQ(v.value(0).toString(), "BLX");
        EXPECT_EQ(v.value(3).toString(), "Nom");
    }
}

// The first activation on an empty file: a creation when a job exists, the message and no note
// when none does, and nothing for a read-only profile.
TEST(FBLI, TheFirstActivationOnAnEmptyFile)
{
    const struct {
        const char *nom;
        bool affaires, lectureSeule;
        bool creation;
        QStringList messages;
    } cas[] = {
        {"standard jobs", true, false, true, {}},
        {"no standard job", false, false, false, {"Aucune affaire n'est en cours."}},
        {"read-only profile", true, true, false, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f([&c](Family &fam) { c.affaires ? deuxAffaires(fam) : sansAffaire(fam); });
        if (c.lectureSeule) {
            f.band->menuItem("M_SAIBL")->setProperty("Tag", "*RO*");
            ctx().Profil_Courant = "ADMIN";
        }
        f.open();
        FBLI &w = *f.w;
        EXPECT_EQ(w.Mode_Creation, c.creation);
        EXPECT_EQ(w.enAjout(), c.creation);
        EXPECT_FALSE(w.Premiere_Activation);
        EXPECT_EQ(f.messages(), c.messages);
        if (c.creation) {
            EXPECT_EQ(w.SST_Onglet->tab(), 1);
            EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
            EXPECT_TRUE(w.windowTitle().endsWith("    (Création)"));
            EXPECT_GT(w.DBC_BLI_NumAff->count(), 0);
        } else if (!c.affaires) {
            // Save and Cancel only beep: no note, none being created.
            EXPECT_EQ(w.SST_Onglet->tab(), 1);
            w.Cmd_Annul->click();
            f.touche(Qt::Key_F10);
            EXPECT_EQ(f.messages(), QStringList());
            EXPECT_FALSE(w.Mode_Creation);
        }
        if (c.lectureSeule) {
            EXPECT_TRUE(w.CTX_BLI_DatBL->isReadOnly());
            EXPECT_TRUE(w.windowTitle().contains(" (Lecture seule)"));
        }
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 0);
    }
}

// The modes and their guards as one table: each case starts on the list of three notes, the
// newest current, runs what the user does, and ends in a state and with the messages shown.
TEST(FBLI, TheModesAndTheirGuards)
{
    struct Cas {
        const char *nom;
        std::function<void(Fenetre &)> faire;
        int onglet;
        bool creation;
        QStringList messages;
        QString note; // the note shown on the record page
    };
    const QList<Cas> cas = {
        {"Add from the list tab", [](Fenetre &f) { QTest::mouseClick(f.w->Cmd_ADD, Qt::LeftButton); }, 1, true, {}, ""},
        {"Add while creating",
         [](Fenetre &f) {
             f.w->Cmd_ADD->click();
             QTest::mouseClick(f.w->Cmd_ADD, Qt::LeftButton);
         },
         1, true, {}, ""},
        {"Cancel of a creation shows the note current before",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.touche(Qt::Key_F8);
             f.w->Cmd_ADD->click();
             QTest::mouseClick(f.w->Cmd_Annul, Qt::LeftButton);
         },
         1, false, {}, "BLA000003"},
        {"F8 on the record tab, nothing pending",
         [](Fenetre &f) {
             f.ouvrirLigne(2);
             f.touche(Qt::Key_F8);
         },
         0, false, {}, ""},
        {"F8 and F10 on the list tab",
         [](Fenetre &f) {
             f.touche(Qt::Key_F8);
             f.touche(Qt::Key_F10);
         },
         0, false, {}, ""},
        {"F8 while creating", [](Fenetre &f) {
             f.w->Cmd_ADD->click();
             f.touche(Qt::Key_F8);
         }, 1, true, {}, ""},
        {"F8 with changes",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.taper(f.w->CTX_BLI_Notes, "A revoir");
             f.touche(Qt::Key_F8);
         },
         1, false, {kSaisieF8}, "BLA000003"},
        {"F10 on the record tab with nothing changed",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.touche(Qt::Key_F10);
         },
         1, false, {}, "BLA000003"},
        {"the tab strip with changes",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.taper(f.w->CTX_BLI_Notes, "A revoir");
             f.onglet(0);
         },
         1, false, {kSaisieF8}, "BLA000003"},
        {"the tab strip with a pending note",
         [](Fenetre &f) {
             f.w->Cmd_ADD->click();
             f.onglet(0);
         },
         1, true, {kSaisieF8}, ""},
        {"the tab strip with nothing pending",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.onglet(0);
         },
         0, false, {}, ""},
        {"Add with changes",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.taper(f.w->CTX_BLI_Notes, "A revoir");
             f.w->Cmd_ADD->click();
         },
         1, false, {kSaisie}, "BLA000003"},
        {"Quit with changes",
         [](Fenetre &f) {
             f.ouvrirLigne(1);
             f.taper(f.w->CTX_BLI_Notes, "A revoir");
             QTest::mouseClick(f.w->Cmd_Quitter, Qt::LeftButton);
         },
         1, false, {kSaisie}, "BLA000003"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f(troisNotes);
        f.open();
        c.faire(f);
        FBLI &w = *f.w;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.SST_Onglet->tab(), c.onglet);
        EXPECT_EQ(w.Mode_Creation, c.creation);
        EXPECT_EQ(w.enAjout(), c.creation);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(w.Pic_boutons_2->isHidden(), c.onglet == 0);
        if (c.creation) {
            EXPECT_TRUE(w.windowTitle().endsWith("    (Création)"));
            EXPECT_TRUE(w.CTX_BLI_NumAff->isHidden());
            EXPECT_FALSE(w.DBC_BLI_NumAff->isHidden());
            EXPECT_EQ(QApplication::focusWidget(), w.DBC_BLI_NumAff);
            EXPECT_EQ(w.DBG_Detail->maxRows(), 0);
            EXPECT_TRUE(w.CTX_CodCli->text().isEmpty());
            // Leaving the empty job combo totals the note without lines.
            EXPECT_TRUE(w.CTX_TotalBL->text().isEmpty() || w.CTX_TotalBL->text() == core::Format_Montant(0));
            EXPECT_TRUE(w.CTX_BLI_DatBL->isReadOnly());
            EXPECT_FALSE(w.Cmd_EnCours->isEnabled());
        } else {
            EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
            EXPECT_FALSE(w.DBC_BLI_NumAff->isVisible());
        }
        if (!c.note.isEmpty()) {
            EXPECT_EQ(w.CTX_BLI_NumBL->text(), c.note);
            ASSERT_EQ(w.DBG_Detail->maxRows(), 2);
            EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodArt), "TOLE-ALU2");
            EXPECT_EQ(w.CTX_CodCli->text(), "CARRO01");
            EXPECT_EQ(w.CTX_Resume->text(), "Caisses aluminium");
            EXPECT_FALSE(w.CTX_BLI_DatBL->isReadOnly());
        }
        // Nothing was written by any of these.
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 3);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_Notes IS NOT NULL"), 0);
    }
}

// Quit without changes and the close box with a pending empty note close the window; the close
// box with pending changes asks as Quit does and keeps the window. None of them writes anything.
TEST(FBLI, ClosingWritesNothing)
{
    const struct {
        const char *nom;
        bool creation, changement, boutonQuit;
    } cas[] = {
        {"Quit, nothing pending", false, false, true},
        {"close box, pending note", true, false, false},
        {"close box, pending changes", false, true, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f(troisNotes);
        f.open();
        FBLI &w = *f.w;
        f.ouvrirLigne(1);
        if (c.creation)
            w.Cmd_ADD->click();
        if (c.changement)
            f.taper(w.CTX_BLI_Notes, "A revoir");
        if (c.boutonQuit)
            QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
        else
            w.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.isVisible(), c.changement);
        EXPECT_EQ(f.boutonBande()->isHidden(), !c.changement);
        EXPECT_EQ(f.messages().size(), c.changement ? 1 : 0) << f.messages().join('\n').toStdString();
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 3);
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_Notes IS NOT NULL"), 0);
    }
}

// Cancel of a creation with no other note starts another at once, the jobs read again.
TEST(FBLI, CancelWithNoOtherNoteStartsAgain)
{
    Fenetre f(deuxAffaires);
    f.open();
    FBLI &w = *f.w;
    ASSERT_TRUE(w.Mode_Creation);
    f.appli().execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('S0003', 'CARRO01')");
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_TRUE(w.enAjout());
    EXPECT_EQ(w.DBC_BLI_NumAff->count(), f.count("SELECT COUNT(*) FROM TAFS"));
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(f.messages(), QStringList());
}

// Refresh reads the notes another workstation added and deleted, the same note staying current;
// a note deleted meanwhile leaves the first of the list current; while creating it only beeps.
TEST(FBLI, RefreshReadsTheNotesAgain)
{
    Fenetre f(troisNotes);
    f.open();
    FBLI &w = *f.w;
    f.ouvrirLigne(2);
    ASSERT_EQ(w.CTX_BLI_NumBL->text(), "BLA000002");
    auto autre = db::Database::open(ctx().Rep_Appli, ctx().Nom_Appli);
    autre->execute("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES ('BLA000004', 'S0001')");
    autre->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000001'");
    QTest::mouseClick(w.CMD_REFRESH, Qt::LeftButton);
    ASSERT_EQ(w.DBG_Liste->maxRows(), 3);
    EXPECT_EQ(w.DBG_Liste->cellText(1, 1), "BLA000004");
    EXPECT_EQ(w.DBG_Liste->cellText(3, 1), "BLA000002");
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), "BLA000002");
    EXPECT_TRUE(w.CMD_REFRESH->isEnabled());

    autre->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000002'");
    QTest::mouseClick(w.CMD_REFRESH, Qt::LeftButton);
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), "BLA000004");
    EXPECT_EQ(w.DBG_Detail->maxRows(), 0);
    // The lines of the note deleted went with it.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = 'BLA000001'"), 0);

    w.Cmd_ADD->click();
    w.CMD_REFRESH->click();
    EXPECT_TRUE(w.Mode_Creation);
    EXPECT_TRUE(w.CMD_REFRESH->isEnabled());
    EXPECT_EQ(f.messages(), QStringList());
}

// Back from the customer or the job window: the record tab with the focus on the job field (the
// combo while creating); after the job window the jobs are read again.
TEST(FBLI, TheReturnsFromTheLinkedWindows)
{
    for (const bool creation : {false, true}) {
        for (const bool affaire : {false, true}) {
            SCOPED_TRACE(std::string(creation ? "creating, " : "browsing, ") + (affaire ? "job" : "customer"));
            Fenetre f(troisNotes);
            f.open();
            FBLI &w = *f.w;
            if (creation)
                w.Cmd_ADD->click();
            f.touche(Qt::Key_F8);
            w.DBG_Liste->setFocus();
            f.appli().execute("INSERT INTO TAFS (TAFS_NUMAFF) VALUES ('S0003')");
            (affaire ? w.Retour_Affaire : w.Retour_Client) = true;
            w.Form_Activate();
            EXPECT_FALSE(w.Retour_Affaire || w.Retour_Client);
            EXPECT_EQ(w.SST_Onglet->tab(), 1);
            EXPECT_EQ(QApplication::focusWidget(),
                      creation ? static_cast<QWidget *>(w.DBC_BLI_NumAff) : w.CTX_BLI_NumAff);
            const int jobs = f.count("SELECT COUNT(*) FROM TAFS");
            EXPECT_EQ(w.DBD_AFS->recordset()->recordCount(), affaire ? jobs : jobs - 1);
        }
    }
}

// A code composed in the article-code window, holding characters a key sequence would read as
// chords, is written once into the cell it was asked for, as a typed code is.
TEST(FBLI, AComposedArticleCodeIsTypedBackOnce)
{
    Fenetre f(troisNotes);
    f.open();
    FBLI &w = *f.w;
    f.ouvrirLigne(1);
    // A new line after the note's two stored ones, whose articles stay as stored.
    w.DBG_Detail->setMaxRows(3);
    w.Ligne_Article = 3;
    const QString code = "C+A^B%~{1}(2)";
    ctx().Appel_CodArt = code;
    w.Form_Activate();
    EXPECT_EQ(w.DBG_Detail->cellText(3, w.Col_CodArt), code);
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodArt), "TOLE-ALU2");
    EXPECT_TRUE(w.DBG_Detail->changeMade());
    EXPECT_TRUE(ctx().Appel_CodArt.isEmpty());
    w.DBG_Detail->setCellText(3, w.Col_CodArt, "VIS-M8");
    w.Form_Activate();
    EXPECT_EQ(w.DBG_Detail->cellText(3, w.Col_CodArt), "VIS-M8");
}

// Rcalibrage widens the pages to their columns in a window too narrow for them, and leaves a wide
// one as it is.
TEST(FBLI, TheLayoutFitsTheColumns)
{
    for (const int largeur : {400, 2600}) {
        SCOPED_TRACE(largeur);
        Fenetre f(troisNotes);
        f.w = std::make_unique<FBLI>();
        FBLI &w = *f.w;
        w.resize(largeur, 700);
        w.Form_Load();
        if (largeur < 1000) {
            EXPECT_GT(w.SST_Onglet->minimumWidth(), largeur);
            EXPECT_GT(w.DBG_Detail->minimumWidth(), largeur / 2);
            EXPECT_GT(w.SST_Onglet->minimumWidth(), w.DBG_Detail->minimumWidth());
            EXPECT_EQ(w.Frm_Boutons_Barre->minimumWidth(), w.SST_Onglet->minimumWidth());
        } else {
            EXPECT_EQ(w.SST_Onglet->minimumWidth(), 0);
            EXPECT_EQ(w.DBG_Detail->minimumWidth(), 0);
        }
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// The list's clicks and keys: the header's double-click does nothing, Enter opens the current
// note, a search makes the note found current, the print of an empty list prints nothing.
TEST(FBLI, TheListOpensTheNotes)
{
    Fenetre f(troisNotes);
    f.open();
    FBLI &w = *f.w;
    QHeaderView *entete = w.DBG_Liste->view()->horizontalHeader();
    const QPoint milieu(entete->sectionViewportPosition(0) + entete->sectionSize(0) / 2, entete->height() / 2);
    QTest::mouseDClick(entete->viewport(), Qt::LeftButton, {}, milieu);
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    w.DBD_BLI->moveNext();
    w.DBG_Liste->setFocus();
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Return);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), "BLA000002");
    EXPECT_EQ(w.DBG_Detail->maxRows(), 0);
    EXPECT_EQ(w.CTX_CodCli->text(), "");

    f.touche(Qt::Key_F8);
    ASSERT_EQ(w.SST_Onglet->tab(), 0);
    w.DBG_Liste->setActiveCell(1, 1);
    testsupport::whenModal<ui::FCHERCHE>([](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText("BLA000001");
        d->Cmd_GoCherche->click();
        d->reject();
    });
    QTest::mouseClick(w.Cmd_ToolBar(ui::OpListeChercher), Qt::LeftButton);
    ASSERT_EQ(w.DBD_BLI->value("TBLI_NumBL").toString(), "BLA000001");
    w.DBG_Liste->setFocus();
    QTest::keyClick(w.DBG_Liste->view(), Qt::Key_Return);
    EXPECT_EQ(w.SST_Onglet->tab(), 1);
    EXPECT_EQ(w.CTX_BLI_NumBL->text(), "BLA000001");
    ASSERT_EQ(w.DBG_Detail->maxRows(), 1);
    EXPECT_EQ(w.DBG_Detail->cellText(1, w.Col_CodArt), "VIS-M8");
    EXPECT_EQ(w.CTX_CodCli->text(), "CARRO01");
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FBLI, ThePrintOfAnEmptyListPrintsNothing)
{
    Fenetre f(sansAffaire);
    f.open();
    FBLI &w = *f.w;
    f.messages();
    f.touche(Qt::Key_F8);
    w.SST_Onglet->setTab(0);
    QTest::mouseClick(w.Cmd_ToolBar(ui::OpListeImprimer), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w.DBG_Liste->view());
    EXPECT_EQ(f.messages(), QStringList());
}

// A read-only profile sees the notes and writes nothing: Add, F10 and Save's button are refused
// where they would write, the date stays locked, Quit, Cancel and Refresh stay usable.
TEST(FBLI, AReadOnlyProfileWritesNothing)
{
    Fenetre f(troisNotes);
    f.band->menuItem("M_SAIBL")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    f.open();
    FBLI &w = *f.w;
    EXPECT_EQ(w.Droits_Fenetre, 1);
    for (QPushButton *b : {w.Cmd_Quitter, w.Cmd_Annul, w.CMD_REFRESH})
        EXPECT_TRUE(!b->isHidden() && b->isEnabled()) << b->objectName().toStdString();
    w.Cmd_ADD->click();
    EXPECT_FALSE(w.Mode_Creation);
    f.ouvrirLigne(1);
    EXPECT_TRUE(w.CTX_BLI_DatBL->isReadOnly());
    f.touche(Qt::Key_F10);
    w.Cmd_Update_Click();
    w.Cmd_Annul->click();
    EXPECT_TRUE(w.windowTitle().endsWith(" (Lecture seule)"));
    w.CMD_REFRESH->click();
    for (const QString &m : f.messages())
        EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), 3);
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// The demo's notes: the menu item opens the window on them, a double-click shows a note with its
// lines, Add starts a note with the job combo; every delivered job line counts what the notes'
// lines delivered, and the year's counter stands at the number after its last note.
TEST(FBLI, TheDemoNotes)
{
    Fenetre f;
    const int notes = f.count("SELECT COUNT(*) FROM TBLI");
    ASSERT_GE(notes, 5);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_NonFact = ?", {true}), 1);
    EXPECT_GE(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumFact IS NOT NULL"), 1);
    EXPECT_GE(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_Transporteur IS NULL"), 1);
    // A job goes only once its notes have: every note names a job there is.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI WHERE TBLI_NumAff NOT IN (SELECT TAFS_NUMAFF FROM TAFS)"), 0);
    // Delivered quantities of the job lines, from the notes' lines.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFS_DETAIL WHERE COALESCE(TAFS_DETAIL_QTELIVR, 0) <> (SELECT "
                      "COALESCE(SUM(TBLI_DETAIL_Qte), 0) FROM TBLI_DETAIL JOIN TBLI ON TBLI_NumBL = "
                      "TBLI_DETAIL_NumBL WHERE TBLI_NumAff = TAFS_DETAIL_NUMAFF AND TBLI_DETAIL_NumLigAFS = "
                      "TAFS_DETAIL_NUMLIG AND TBLI_DETAIL_CodArt = TAFS_DETAIL_CODART)"),
              0);
    const QString annee = QString::number(QDate::currentDate().year());
    const QString lettre =
        f.appli().scalar("SELECT TSEQ_LettreAnnee FROM TSEQ WHERE TSEQ_Annee = ?", {annee}).toString();
    const QString dernier =
        f.appli().scalar("SELECT MAX(TBLI_NumBL) FROM TBLI WHERE TBLI_NumBL LIKE ?", {QString("BL" + lettre + "%")}).toString();
    ASSERT_EQ(dernier.size(), 9);
    EXPECT_EQ(f.count("SELECT TSEQ_NumCourBL FROM TSEQ WHERE TSEQ_Annee = ?", {annee}),
              dernier.mid(3).toInt() + 1);

    stock::installStockServices();
    delivery::installDeliveryServices();
    f.band->refreshActions();
    f.band->menuItem("M_SAIBL")->trigger();
    FBLI *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *o = qobject_cast<FBLI *>(top); o && o->isVisible())
            w = o;
    ASSERT_TRUE(w);
    EXPECT_FALSE(f.boutonBande()->isHidden());
    ASSERT_EQ(w->DBG_Liste->maxRows(), notes);
    QTableView *v = w->DBG_Liste->view();
    const QRect cell = v->visualRect(v->model()->index(0, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_EQ(w->CTX_BLI_NumBL->text(), dernier);
    EXPECT_GT(w->DBG_Detail->maxRows(), 0);
    EXPECT_FALSE(w->CTX_CodCli->text().isEmpty());
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    EXPECT_TRUE(w->Mode_Creation);
    EXPECT_EQ(w->DBC_BLI_NumAff->count(), f.count("SELECT COUNT(*) FROM TAFS"));
    w->Cmd_Annul->click();
    EXPECT_EQ(f.messages(), QStringList());
    w->Cmd_Quitter->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TBLI"), notes);
}
