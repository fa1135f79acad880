// The save of the custom-job window driven offscreen on a demo family: a new job numbered from
// the year's counter, an existing job saved with its history, dates and hours, the entry checks'
// refusals, a failing write leaving nothing behind, a lock held by another connection, and the
// fields' rules while typing (the deletion has its own tests, on both engines).
#include "apresenregistrement.h"
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "jobs/devis.h"
#include "jobs/devispanneau.h"
#include "jobs/faff.h"
#include "jobs/numerotation.h"
#include "reference/calendrier.h"
#include "reference/codetables.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using core::ctx;
using jobs::FAFF;

namespace {

// The demo job A0104 with every field the checks ask for.
void completer(Family &fam)
{
    fam.exec(
        "VOLSKAR.db",
        "UPDATE TAFF SET TAFF_LieuN = 'Caisse', TAFF_NatVeh = 'Tracteur', TAFF_Immatr = 'MN-012-OP', "
        "TAFF_LibOpe = 'Réfection', TAFF_DetailOpe = 'Tôlerie', TAFF_DatLivrSouh = ?, TAFF_TmpsPrev = 12, "
        "TAFF_DatLivrPrev = ?, TAFF_Site = 'ATL', TAFF_QTE = 1, TAFF_DatSortieEff = NULL, "
        "TAFF_DatDepotPrev = NULL WHERE TAFF_Numaff = 'A0104'",
        {QDate(2027, 6, 15), QDate(2027, 6, 14)});
}

struct Sauvegarde : FenetreFaff {
    explicit Sauvegarde(const std::function<void(Family &)> &avant = {})
        : FenetreFaff(avant)
    {
        ctx().ParamG_NatVehOblig = true;
        ctx().ParamG_ImmatrOblig = true;
        open();
        forms::testing::reset();
    }
    QVariant valeur(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params); }
    void fiche(const QString &numero)
    {
        FenetreFaff::fiche(numero);
        messages();
    }
    // A new job holding everything the checks ask for.
    void nouvelle()
    {
        w->Cmd_ADD_Click();
        ASSERT_TRUE(w->Mode_Ajout);
        w->CTX_TAFF_CodCli->setText("TRANS02");
        w->CTX_AFF_LieuN->setText("Caisse frigorifique");
        w->CTX_AFF_NatVeh->setText("Porteur 19 t");
        w->CTX_AFF_Immatr->setText("QR-345-ST");
        w->DBC_SITE->setCurrentIndex(0);
        w->CTX_AFF_LibOpe->setText("Caisse isotherme");
        w->CTX_AFF_DetailOpe->setText("Panneaux 80 mm\nGroupe froid");
        w->CTX_AFF_DatLivrSouh->setText("15/06/2027");
        w->CTX_AFF_TmpsPrev->setText("120");
        w->CTX_AFF_DatLivrPrev->setText("14/06/2027");
        messages();
    }
    int compteur()
    {
        return count("SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = ?",
                     {QString::number(QDate::currentDate().year())});
    }
    QString lettre()
    {
        return valeur("SELECT TSEQ_LettreAnnee FROM TSEQ WHERE TSEQ_Annee = ?",
                      {QString::number(QDate::currentDate().year())})
            .toString();
    }
};

} // namespace

TEST(FAFFSave, ANewJobTakesTheYearsNumberAndIsShownAgain)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    const int avant = f.compteur();
    f.nouvelle();
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    const QString numero = jobs::Numero_Affaire(f.lettre(), avant);
    EXPECT_EQ(f.compteur(), avant + 1);
    EXPECT_FALSE(w.Mode_Ajout);
    EXPECT_FALSE(w.Enreg_En_Cours);
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), numero);
    EXPECT_EQ(w.windowTitle(), w.Titre_Fenetre);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = ? AND TAFF_CodCli = 'TRANS02' AND "
                      "TAFF_Etat = 'S' AND TAFF_TypFact = 'N'",
                      {numero}),
              1);
    // The memo keeps its lines; the empty commercial detail is one blank; created today.
    EXPECT_EQ(f.valeur("SELECT TAFF_DetailOpe FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toString(),
              "Panneaux 80 mm\nGroupe froid");
    EXPECT_EQ(f.valeur("SELECT TAFF_DetailOpeComm FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toString(),
              " ");
    EXPECT_EQ(f.valeur("SELECT TAFF_DatCrea FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toDate(),
              QDate::currentDate());
    // A new job writes no state history.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ?", {numero}), 0);
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));

    // Reopened, changed and saved again: the same number.
    w.CTX_AFF_LibOpe->setText("Caisse isotherme renforcée");
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(f.compteur(), avant + 1);
    EXPECT_EQ(f.valeur("SELECT TAFF_LibOpe FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toString(),
              "Caisse isotherme renforcée");
}

// A new job saved by its button leaves nothing pending: F8, the list's tab, "+" and Quit each
// work at once.
TEST(FAFFSave, ANewJobSavedLetsTheUserOn)
{
    for (const testsupport::Sortie sortie : testsupport::Sorties) {
        Sauvegarde f;
        FAFF &w = *f.w;
        const int avant = f.compteur();
        f.nouvelle();
        forms::testing::queueAnswer(QMessageBox::No); // the vehicle file, when it is asked
        QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        ASSERT_EQ(f.compteur(), avant + 1) << f.messages().join(" | ").toStdString();
        testsupport::verifierSortie(
            {&w, w.SST_Onglet, w.Cmd_ADD, w.Cmd_Quitter, [&w] { return w.Mode_Ajout; }}, sortie);
    }
}

TEST(FAFFSave, TheChecksRefuseInTheirOrderAndWriteNothing)
{
    struct Cas {
        const char *nom;
        std::function<void(FAFF &)> changer;
        QString message;
        QString controle;
    };
    const QList<Cas> cas = {
        {"customer", [](FAFF &w) { w.CTX_TAFF_CodCli->clear(); }, "Saisie du client obligatoire   ",
         "CTX_TAFF_CodCli"},
        // Typed without the look-up, a code no customer bears.
        {"unknown customer", [](FAFF &w) { w.CTX_TAFF_CodCli->setText("NULLEPART"); },
         "Saisie du client obligatoire   ", "CTX_TAFF_CodCli"},
        {"new or repair",
         [](FAFF &w) {
             w.CTX_AFF_LieuN->clear();
             w.CTX_TAFF_CodCli->clear();
         },
         "Saisie du client obligatoire   ", "CTX_TAFF_CodCli"},
        {"neither new nor repair", [](FAFF &w) { w.CTX_AFF_LieuN->clear(); },
         "Saisie obligatoire : Neuf / Réparation", "CTX_AFF_LieuN"},
        {"nature", [](FAFF &w) { w.CTX_AFF_NatVeh->clear(); }, "Saisie obligatoire : Véhicule",
         "CTX_AFF_NatVeh"},
        {"site", [](FAFF &w) { w.DBC_SITE->setCurrentIndex(-1); }, "Saisie du site obligatoire   ",
         "DBC_SITE"},
        {"registration", [](FAFF &w) { w.CTX_AFF_Immatr->clear(); }, "Saisie obligatoire : Immatriculé",
         "CTX_AFF_Immatr"},
        {"summary", [](FAFF &w) { w.CTX_AFF_LibOpe->clear(); }, "Saisie obligatoire : Libellé",
         "CTX_AFF_LibOpe"},
        {"details", [](FAFF &w) { w.CTX_AFF_DetailOpe->clear(); },
         "Saisie obligatoire : Infos Techniques / Infos commerciales", "CTX_AFF_DetailOpe"},
        {"wished date", [](FAFF &w) { w.CTX_AFF_DatLivrSouh->clear(); },
         "Saisie obligatoire : Livraison souhaitée", "CTX_AFF_DatLivrSouh"},
        {"planned time", [](FAFF &w) { w.CTX_AFF_TmpsPrev->clear(); }, "Saisie obligatoire : Temps prévu",
         "CTX_AFF_TmpsPrev"},
        {"planned date", [](FAFF &w) { w.CTX_AFF_DatLivrPrev->clear(); },
         "Saisie obligatoire : Livraison prévue", "CTX_AFF_DatLivrPrev"},
    };
    Sauvegarde f;
    FAFF &w = *f.w;
    const int jobs = f.count("SELECT COUNT(*) FROM TAFF");
    const int avant = f.compteur();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        w.Cmd_Annul_Click();
        f.nouvelle();
        c.changer(w);
        EXPECT_FALSE(w.Cmd_Update_Click());
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  c.controle);
        EXPECT_TRUE(w.Mode_Ajout);
        EXPECT_FALSE(w.Enreg_En_Cours);
    }
    // One detail memo of the two suffices; a planned time left empty becomes 0 and is refused.
    w.Cmd_Annul_Click();
    f.nouvelle();
    w.CTX_AFF_DetailOpe->clear();
    w.CTX_AFF_DetailOpeComm->setText("Livraison sur site");
    w.CTX_AFF_TmpsPrev->clear();
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(w.CTX_AFF_TmpsPrev->text(), "0");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), jobs);
    EXPECT_EQ(f.compteur(), avant);
}

TEST(FAFFSave, AnExistingJobWritesItsHistoryOnceAndStoresEmptiedDatesNull)
{
    Sauvegarde f(completer);
    FAFF &w = *f.w;
    f.fiche("A0104");
    const auto historique = [&] {
        return f.count("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = 'A0104'");
    };
    const int lignes = historique();
    ASSERT_GE(ctx().Tab_TETAT_CODE.indexOf("ATT"), 0);
    w.BXC_EtatAff->setCurrentIndex(ctx().Tab_TETAT_CODE.indexOf("ATT"));
    w.BXC_EtatAff_LostFocus();
    w.CTX_AFF_DatDepotPrev->setText("02/03/2027");
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(historique(), lignes + 1);
    EXPECT_EQ(f.valeur("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0104'").toString(), "ATT");
    EXPECT_EQ(f.valeur("SELECT TAFF_DatMaj FROM TAFF WHERE TAFF_Numaff = 'A0104'").toDate(),
              QDate::currentDate());
    EXPECT_EQ(w.Etat_Initial, "ATT");

    // A second save of the same state writes no history; the emptied date is stored Null.
    w.CTX_AFF_DatDepotPrev->clear();
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(historique(), lignes + 1);
    EXPECT_TRUE(f.valeur("SELECT TAFF_DatDepotPrev FROM TAFF WHERE TAFF_Numaff = 'A0104'").isNull());
}

TEST(FAFFSave, TheExitDateClosesAndReopensTheJobsHours)
{
    Sauvegarde f([](Family &fam) {
        completer(fam);
        for (const char *imputation : {"A0104", "A0104-1", "A0103"})
            fam.exec("OSKEVARD.db",
                     "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, "
                     "THEU_Cloture) VALUES (?, 'SOUD', ?, 'AT1', 4, ?)",
                     {QDate(2027, 1, 4), QString::fromLatin1(imputation), false});
    });
    FAFF &w = *f.w;
    ASSERT_FALSE(ctx().Rep_Planning.isEmpty());
    const auto closes = [&] {
        QStringList out;
        auto rs = ctx().Db_Planning->openRecordset(
            "SELECT THEU_NumAff, THEU_Cloture FROM THEU WHERE THEU_NumAff IN ('A0103', 'A0104', 'A0104-1') "
            "ORDER BY THEU_NumAff");
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toString() + "=" + (rs->value(1).toBool() ? "1" : "0");
        return out.join(' ');
    };
    f.fiche("A0104");
    w.CTX_AFF_DatSortieEff->setText("05/01/2027");
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(closes(), "A0103=0 A0104=1 A0104-1=0");
    // Saved without touching the date: the hours stay.
    f.fiche("A0104");
    ctx().Db_Planning->execute("UPDATE THEU SET THEU_Cloture = ? WHERE THEU_NumAff = 'A0104'", {false});
    w.CTX_AFF_LibOpe->setText("Réfection complète");
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(closes(), "A0103=0 A0104=0 A0104-1=0");
    ctx().Db_Planning->execute("UPDATE THEU SET THEU_Cloture = ? WHERE THEU_NumAff = 'A0104'", {true});
    w.CTX_AFF_DatSortieEff->clear();
    ASSERT_TRUE(w.Cmd_Update_Click());
    EXPECT_EQ(closes(), "A0103=0 A0104=0 A0104-1=0");
    EXPECT_TRUE(f.valeur("SELECT TAFF_DatSortieEff FROM TAFF WHERE TAFF_Numaff = 'A0104'").isNull());
}

TEST(FAFFSave, AFailingWriteLeavesNothingAndKeepsTheEntry)
{
    Sauvegarde f([](Family &fam) {
        completer(fam);
        fam.exec("VOLSKAR.db", "CREATE TRIGGER panne_taff AFTER INSERT ON TAFF BEGIN "
                               "SELECT RAISE(ABORT, 'panne simulée'); END");
        fam.exec("VOLSKAR.db",
                 "CREATE TRIGGER panne_maj BEFORE UPDATE OF TAFF_LibOpe ON TAFF "
                 "WHEN NEW.TAFF_LibOpe = 'panne' BEGIN SELECT RAISE(ABORT, 'panne simulée'); END");
    });
    FAFF &w = *f.w;
    const int jobs = f.count("SELECT COUNT(*) FROM TAFF");
    const int avant = f.compteur();
    f.nouvelle();
    EXPECT_FALSE(w.Cmd_Update_Click());
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith("(modifiez ou annulez votre saisie)")) << shown.first().toStdString();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), jobs);
    EXPECT_EQ(f.compteur(), avant);
    // The entry stays as typed, still a new job, for the user to correct or cancel.
    EXPECT_TRUE(w.Mode_Ajout);
    EXPECT_EQ(w.CTX_AFF_LibOpe->text(), "Caisse isotherme");
    EXPECT_TRUE(w.CTX_AFF_Numaff->text().isEmpty());
    w.Cmd_Annul_Click();

    // An existing job: the history row written before the job row goes with it.
    f.fiche("A0104");
    const int lignes = f.count("SELECT COUNT(*) FROM TAFF_ETAT");
    w.BXC_EtatAff->setCurrentIndex(ctx().Tab_TETAT_CODE.indexOf("ATT"));
    w.BXC_EtatAff_LostFocus();
    w.CTX_AFF_LibOpe->setText("panne");
    EXPECT_FALSE(w.Cmd_Update_Click());
    // The failure, then the common ending's question on the vehicle file of the job shown.
    const QStringList dits = f.messages();
    ASSERT_EQ(dits.size(), 2);
    EXPECT_TRUE(dits.first().endsWith("(modifiez ou annulez votre saisie)")) << dits.first().toStdString();
    EXPECT_TRUE(dits.last().startsWith("Voulez-vous actualiser le fichier des véhicules"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF_ETAT"), lignes);
    EXPECT_EQ(f.valeur("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = 'A0104'").toString(), " ");
    EXPECT_TRUE(ui::Saisie_En_Cours(&w));
    EXPECT_EQ(w.Etat_Initial, " ");
}

TEST(FAFFSave, AQuoteImportedIntoANewJobWaitsForTheSaveThatSucceedsAndMovesOnce)
{
    Sauvegarde f([](Family &fam) {
        fam.exec("VOLSKAR.db",
                 "CREATE TRIGGER panne_taff BEFORE INSERT ON TAFF WHEN NEW.TAFF_LibOpe = 'panne' "
                 "BEGIN SELECT RAISE(ABORT, 'panne simulée'); END");
    });
    FAFF &w = *f.w;
    f.nouvelle();
    w.CTX_TAFF_CodCli->setText("CARRO01");
    // A quote taken over: its list read for the customer, its buffer of 6 article lines and 4
    // routing lines, its workbook in the quotes' folder.
    jobs::FRM_DEVIS *devis = jobs::FRM_DEVIS::of(&w);
    devis->Cmd_Devis_Click();
    ASSERT_TRUE(devis->DBD_DOS->hasRecord()) << f.messages().join(" | ").toStdString();
    devis->Cmd_Fermer_Devis_Click();
    const QString cle = jobs::cleClasseurDevis(devis->DBD_DOS->value("TDEV_SOC").toString(),
                                               devis->DBD_DOS->value("TDEV_NUMDOSS").toLongLong());
    {
        QFile classeur(ctx().Rep_Devis + "CALC" + cle + ".xls");
        ASSERT_TRUE(classeur.open(QIODevice::WriteOnly));
        classeur.write("classeur du devis");
    }
    std::vector<jobs::LigneNom> matieres(6);
    for (size_t i = 0; i < matieres.size(); ++i) {
        matieres[i].codart = QString("ART%1").arg(i);
        matieres[i].typart = "A";
        matieres[i].qte = 1;
    }
    std::vector<jobs::LigneGam> mo(4);
    for (size_t i = 0; i < mo.size(); ++i) {
        mo[i].codSec = QString("S%1").arg(i);
        mo[i].qteH = 2.5;
    }
    jobs::ecrireTampon(*ctx().Db_Loc, matieres, mo);
    w.Devis_Importe = true;
    const auto lignes = [&](const char *sql) { return f.count(sql); };
    const int nomAvant = lignes("SELECT COUNT(*) FROM TNOM"),
              gamAvant = lignes("SELECT COUNT(*) FROM TAFFGAM");

    // The first save refused: nothing moves, the import still waits.
    w.CTX_AFF_LibOpe->setText("panne");
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(w.Mode_Ajout);
    EXPECT_TRUE(w.Devis_Importe);
    EXPECT_EQ(lignes("SELECT COUNT(*) FROM TNOM"), nomAvant);
    EXPECT_EQ(lignes("SELECT COUNT(*) FROM TAFFGAM"), gamAvant);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_TNOM").toInt(), 6);

    // The second one succeeds: the quote arrives whole, in the job's own number.
    w.CTX_AFF_LibOpe->setText("Caisse isotherme");
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    const QString numero = w.CTX_AFF_Numaff->text();
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?", {numero}), 6);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?", {numero}), 4);
    EXPECT_TRUE(QFile::exists(ctx().Rep_Appli + "CALC" + numero + ".xls"));
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_TNOM").toInt(), 0);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_TGAM").toInt(), 0);
    EXPECT_FALSE(w.Devis_Importe);
    EXPECT_EQ(w.CTX_AFF_TmpsPrev->text().toDouble(), 10);

    // Once: a later save of the job moves nothing more.
    QFile::remove(ctx().Rep_Appli + "CALC" + numero + ".xls");
    w.CTX_AFF_LibOpe->setText("Caisse isotherme renforcée");
    ASSERT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?", {numero}), 6);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?", {numero}), 4);
    EXPECT_FALSE(QFile::exists(ctx().Rep_Appli + "CALC" + numero + ".xls"));
}

// A new job taken from a quote with one of its options, as the user does it: the quote chosen
// with Enter, its options asked for and one ticked, "Importer" clicked, the job saved by its
// button. The saved job is clean: saved again by F10 and by the button, left for the list by F8,
// closed by "&Quitter", nothing refused.
TEST(FAFFSave, AJobFromAQuoteWithItsOptionsSavesAgainAndQuits)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    f.nouvelle();
    w.CTX_TAFF_CodCli->setText("CARRO01");
    jobs::FRM_DEVIS *devis = jobs::FRM_DEVIS::of(&w);
    QTest::mouseClick(w.Cmd_Devis, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(devis->isVisible()) << f.messages().join(" | ").toStdString();
    // The quote of folder 1, version 2, which has four options.
    int ligne = 0;
    for (int r = 1; r <= devis->DBG_DEVIS->maxRows(); ++r)
        if (devis->DBG_DEVIS->cellText(r, 1) == "1" && devis->DBG_DEVIS->cellText(r, 3) == "2")
            ligne = r;
    ASSERT_GT(ligne, 0);
    devis->DBG_DEVIS->setActiveCell(ligne, 1);
    forms::testing::queueAnswer(QMessageBox::Yes); // the options
    int entree = Qt::Key_Return;
    devis->DBG_DEVIS_KeyDown(&entree);
    ASSERT_TRUE(devis->FRM_OptDevis->isVisible()) << f.messages().join(" | ").toStdString();
    ASSERT_EQ(devis->DBG_OptDevis->maxRows(), 4);
    // The option ticked as the user ticks it: a change of the grid.
    ASSERT_TRUE(devis->DBG_OptDevis->typeCellText(4, 1, "1"));
    ASSERT_TRUE(devis->DBG_OptDevis->cellValue(4, 1).toBool());
    ASSERT_TRUE(devis->DBG_OptDevis->changeMade());
    QTest::mouseClick(devis->Cmd_ImportOption, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(devis->FRM_OptDevis->isVisible());
    f.messages();

    const auto refus = [&](const QStringList &dits) {
        return dits.filter(QStringLiteral("d'abord votre saisie"), Qt::CaseInsensitive);
    };
    const auto enregistrer = [&](bool parLaTouche) {
        forms::testing::queueAnswer(QMessageBox::No); // the vehicle file, when it is asked
        if (parLaTouche) {
            ui::Donner_Focus(w.CTX_AFF_LibOpe);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        } else {
            QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        }
        QApplication::processEvents();
        return f.messages();
    };
    QStringList dits = enregistrer(false);
    EXPECT_TRUE(refus(dits).isEmpty()) << dits.join(" | ").toStdString();
    const QString numero = w.CTX_AFF_Numaff->text();
    ASSERT_FALSE(numero.isEmpty()) << dits.join(" | ").toStdString();
    EXPECT_FALSE(w.Mode_Ajout);
    EXPECT_EQ(
        f.count("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = ? AND TAFF_NumDev = '0100001_02'", {numero}),
        1);
    EXPECT_GT(f.count("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?", {numero}), 0);
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    // The forecast time the quote's labour gave is the stored one.
    EXPECT_DOUBLE_EQ(f.valeur("SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toDouble(),
                     forms::parseNumber(w.CTX_AFF_TmpsPrev->text()).value_or(-1));

    // Saved again, by its key and by its button, a change typed in between.
    w.CTX_AFF_LibOpe->setText("Caisse frigorifique renforcée");
    dits = enregistrer(true);
    EXPECT_TRUE(refus(dits).isEmpty()) << dits.join(" | ").toStdString();
    EXPECT_EQ(f.valeur("SELECT TAFF_LibOpe FROM TAFF WHERE TAFF_Numaff = ?", {numero}).toString(),
              "Caisse frigorifique renforcée");
    dits = enregistrer(false);
    EXPECT_TRUE(refus(dits).isEmpty()) << dits.join(" | ").toStdString();
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), numero);
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));

    // F8 reaches the list; "&Quitter", after "A&nnul" as before it, closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QApplication::processEvents();
    EXPECT_TRUE(refus(f.messages()).isEmpty());
    EXPECT_EQ(w.SST_Onglet->tab(), 0);
    w.SST_Onglet->setTab(1);
    QApplication::processEvents();
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    dits = f.messages();
    EXPECT_TRUE(refus(dits).isEmpty()) << dits.join(" | ").toStdString();
    EXPECT_FALSE(w.isVisible());
}

// Options asked for and ticked, then the entry cancelled: the options go with it, and the
// window closes.
TEST(FAFFSave, OptionsLeftTickedGoWithTheCancelledEntry)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    f.nouvelle();
    w.CTX_TAFF_CodCli->setText("CARRO01");
    jobs::FRM_DEVIS *devis = jobs::FRM_DEVIS::of(&w);
    devis->Cmd_Devis_Click();
    ASSERT_TRUE(devis->isVisible());
    int ligne = 0;
    for (int r = 1; r <= devis->DBG_DEVIS->maxRows(); ++r)
        if (devis->DBG_DEVIS->cellText(r, 1) == "1" && devis->DBG_DEVIS->cellText(r, 3) == "2")
            ligne = r;
    ASSERT_GT(ligne, 0);
    devis->DBG_DEVIS->setActiveCell(ligne, 1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    int entree = Qt::Key_Return;
    devis->DBG_DEVIS_KeyDown(&entree);
    ASSERT_TRUE(devis->FRM_OptDevis->isVisible());
    ASSERT_TRUE(devis->DBG_OptDevis->typeCellText(1, 1, "1"));
    f.messages();
    QTest::mouseClick(w.Cmd_Annul, Qt::LeftButton);
    EXPECT_FALSE(devis->FRM_OptDevis->isVisible());
    EXPECT_FALSE(ui::Saisie_En_Cours(&w));
    QTest::mouseClick(w.Cmd_Quitter, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST(FAFFSave, ACounterHeldByAnotherWorkstationAsksRetryOrCancel)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    const int avant = f.compteur();
    const int jobs = f.count("SELECT COUNT(*) FROM TAFF");
    f.appli().setLockTimeout(200);
    auto autre = db::Database::open(ctx().Db_Appli->folder(), ctx().Db_Appli->fileName());
    autre->beginTrans();
    autre->execute("UPDATE TSEQ SET TSEQ_NumCourAffFAB = TSEQ_NumCourAffFAB WHERE TSEQ_Annee = ?",
                   {QString::number(QDate::currentDate().year())});
    f.nouvelle();
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w.Cmd_Update_Click());
    const QStringList shown = f.messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains("Une affaire est en train de s'enregistrer sur un autre poste"))
        << shown.first().toStdString();
    // Cancelled: the new job is dropped, nothing written.
    EXPECT_FALSE(w.Mode_Ajout);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), jobs);
    autre->rollback();
    EXPECT_EQ(f.compteur(), avant);

    // Released: the next save takes the number the counter holds.
    f.nouvelle();
    EXPECT_TRUE(w.Cmd_Update_Click()) << f.messages().join(" | ").toStdString();
    EXPECT_EQ(w.CTX_AFF_Numaff->text(), jobs::Numero_Affaire(f.lettre(), avant));
    EXPECT_EQ(f.compteur(), avant + 1);
}

TEST(FAFFSave, NoCounterRowForTheYearAbandonsTheJob)
{
    Sauvegarde f([](Family &fam) {
        fam.exec("VOLSKAR.db", "DELETE FROM TSEQ WHERE TSEQ_Annee = ?",
                 {QString::number(QDate::currentDate().year())});
    });
    FAFF &w = *f.w;
    const int jobs = f.count("SELECT COUNT(*) FROM TAFF");
    f.nouvelle();
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(f.messages(), QStringList{"N° de séquence non défini pour l'année " +
                                        QString::number(QDate::currentDate().year())});
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), jobs);
    EXPECT_FALSE(w.Mode_Ajout);
}

TEST(FAFFSave, TheDateFieldsAndTheirConsequences)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    using jobs::ChampDate;
    struct Cas {
        const char *nom;
        ChampDate champ;
        QString texte;
        QStringList messages;
        QString texteApres;
    };
    const QList<Cas> cas = {
        {"normalised", ChampDate::DatCdeCli, "3/4/26", {}, "03/04/2026"},
        {"before 1950", ChampDate::DatCdeCli, "3/4/1949", {"Date incorrecte."}, "03/04/1949"},
        {"no date", ChampDate::DatLivrSouh, "45/13/2026", {"Date incorrecte."}, "45/13/2026"},
        {"a Sunday",
         ChampDate::DatLivrPrev,
         "07/06/2026",
         {"La date saisie correspond à un dimanche."},
         "07/06/2026"},
    };
    f.nouvelle();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The focus left elsewhere first: the field is examined as when the user leaves it.
        w.CTX_AFF_LibOpe->setFocus();
        f.messages();
        forms::DateField *d = w.champDate(c.champ);
        d->setText(c.texte);
        w.Champ_Date_LostFocus(c.champ);
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(d->text(), c.texteApres);
        d->clear();
    }
    // The wished date fills an empty planned date.
    w.CTX_AFF_LibOpe->setFocus();
    w.CTX_AFF_DatLivrPrev->clear();
    w.CTX_AFF_DatLivrSouh->setText("10/06/2027");
    w.Champ_Date_LostFocus(ChampDate::DatLivrSouh);
    EXPECT_EQ(w.CTX_AFF_DatLivrPrev->text(), "10/06/2027");
    // While the picker is open the planned date keeps its refusal to itself.
    ctx().Calendrier_Actif = true;
    w.CTX_AFF_DatLivrPrev->setText("xx");
    w.Champ_Date_LostFocus(ChampDate::DatLivrPrev);
    EXPECT_TRUE(f.messages().isEmpty());
    ctx().Calendrier_Actif = false;
    // An exit date on a warranty job shows it invoiced.
    w.CTX_AFF_TypFact->setText("G");
    w.CTX_AFF_DatSortieEff->setText("05/01/2027");
    w.Champ_Date_LostFocus(ChampDate::DatSortieEff);
    EXPECT_EQ(w.CTX_AFF_Etat->text(), "F");
    EXPECT_EQ(w.CTX_NumFact->text(), "*********");
}

// A job saved without its quote amount ever entered stores 0, by the button and by F10.
TEST(FAFFSave, AQuoteAmountNeverEnteredIsStoredAsZero)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    for (bool parLaTouche : {false, true}) {
        SCOPED_TRACE(parLaTouche ? "F10" : "button");
        f.nouvelle();
        w.CTX_AFF_MONTANT->clear();
        forms::testing::queueAnswer(QMessageBox::No); // the vehicle file, when it is asked
        if (parLaTouche) {
            ui::Donner_Focus(w.CTX_AFF_LibOpe);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        } else {
            QTest::mouseClick(w.Cmd_Update, Qt::LeftButton);
        }
        QApplication::processEvents();
        const QStringList dits = f.messages();
        const QString numero = w.CTX_AFF_Numaff->text();
        ASSERT_FALSE(numero.isEmpty()) << dits.join(" | ").toStdString();
        const QVariant montant = f.valeur("SELECT TAFF_MONTANT FROM TAFF WHERE TAFF_Numaff = ?", {numero});
        EXPECT_FALSE(montant.isNull());
        EXPECT_EQ(montant.toDouble(), 0.0);
    }
}

TEST(FAFFSave, NewBuildOrRepairAndTheInvoicingMode)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    f.nouvelle();
    w.CTX_TAFF_QTE->setText("3");
    w.CTX_AFF_LieuR->setText("Hayon");
    w.CTX_AFF_LieuR_LostFocus();
    EXPECT_TRUE(w.CTX_AFF_LieuN->text().isEmpty());
    EXPECT_EQ(w.CTX_TAFF_QTE->text(), "1");
    EXPECT_FALSE(w.CTX_TAFF_QTE->isEnabled());
    w.CTX_AFF_LieuN->setText("Caisse");
    w.CTX_AFF_LieuN_LostFocus();
    EXPECT_TRUE(w.CTX_AFF_LieuR->text().isEmpty());
    EXPECT_TRUE(w.CTX_TAFF_QTE->isEnabled());
    w.CTX_AFF_MONTANT->setText("  ");
    w.CTX_AFF_MONTANT_LostFocus();
    EXPECT_EQ(w.CTX_AFF_MONTANT->text(), "0");

    // "A": the insurance button shows; another mode hides it and unchecks the cover.
    w.BXC_TypFact->setCurrentIndex(ctx().Tab_NatureAff_Code.indexOf("A"));
    w.BXC_TypFact_LostFocus();
    EXPECT_EQ(w.CTX_AFF_TypFact->text(), "A");
    EXPECT_FALSE(w.Cmd_OptFac->isHidden());
    w.Cmd_OptFac_Click();
    EXPECT_TRUE(w.FRM_OPTFAC->isVisible());
    w.CHK_AFF_PEC->setChecked(true);
    w.Cmd_Close_OptFact_Click();
    EXPECT_FALSE(w.FRM_OPTFAC->isVisible());
    w.BXC_TypFact->setCurrentIndex(ctx().Tab_NatureAff_Code.indexOf("N"));
    w.BXC_TypFact_LostFocus();
    EXPECT_TRUE(w.Cmd_OptFac->isHidden());
    EXPECT_FALSE(w.CHK_AFF_PEC->isChecked());
    // A warranty job of several units is refused.
    w.CTX_AFF_TypFact->setText("G");
    w.CTX_TAFF_QTE->setText("3");
    EXPECT_FALSE(w.Cmd_Update_Click());
    EXPECT_EQ(f.messages(),
              QStringList{"Les affaires multi-véhicules ne sont pas supportées en mode 'Sous Garantie'"});
}

TEST(FAFFBoutons, TheCustomerFileOpensOnTheJobsCustomer)
{
    Sauvegarde f;
    f.fiche("A0104");
    f.w->CMD_CLIENT->click();
    customers::FCLIVSK *fiche = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<customers::FCLIVSK *>(w); c && c->isVisible())
            fiche = c;
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->CTX_CLI_Code->text(), "TRANS02");
    EXPECT_FALSE(ctx().Appel_Externe);
    fiche->close();
}

TEST(FAFFBoutons, ThePanelsAndTheZoom)
{
    Sauvegarde f;
    FAFF &w = *f.w;
    // No invoice: the invoice panel stays closed.
    f.fiche("A0104");
    ASSERT_TRUE(w.CTX_NumFact->text().trimmed().isEmpty());
    w.CMD_ListeFact_Click();
    EXPECT_FALSE(w.Frm_ListeFact->isVisible());
    f.fiche("A0108");
    w.CMD_ListeFact_Click();
    EXPECT_TRUE(w.Frm_ListeFact->isVisible());
    EXPECT_EQ(w.CMD_ListeFact->text(), ">>");
    w.CMD_ListeFact_Click();
    EXPECT_FALSE(w.Frm_ListeFact->isVisible());
    EXPECT_EQ(w.CMD_ListeFact->text(), "<<");

    // The memo panel at the left edge, with the focus in the memo; a second click hides it.
    w.Cmd_memo_Click();
    EXPECT_TRUE(w.Frm_Memo->isVisible());
    EXPECT_EQ(w.Frm_Memo->x(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_MEMO);
    w.Cmd_memo_Click();
    EXPECT_FALSE(w.Frm_Memo->isVisible());

    // Two zooms give the former height back.
    QApplication::processEvents();
    const int hauteur = w.SST_DetailOpe->height();
    w.CMD_Zoom_Click();
    QApplication::processEvents();
    EXPECT_EQ(w.SST_DetailOpe->height(), hauteur * 2);
    EXPECT_EQ(w.CMD_Zoom->text(), "Normal");
    w.CMD_Zoom_Click();
    QApplication::processEvents();
    EXPECT_EQ(w.SST_DetailOpe->height(), hauteur);
    EXPECT_EQ(w.CMD_Zoom->text(), "&Zoom");
}

// Every number box of the job takes the French decimal comma and the point, whatever the
// workstation's locale, and refuses at entry what is no number, storing nothing.
TEST(FAFFSave, NumberBoxesTakeTheCommaAndThePointAndRefuseTheRest)
{
    Sauvegarde f(completer);
    FAFF &w = *f.w;
    const QLocale kept;
    const struct {
        QLineEdit *box;
        const char *column;
    } boxes[] = {
        {w.CTX_AFF_TmpsPrev, "TAFF_TmpsPrev"},
        {w.CTX_AFF_MONTANT, "TAFF_MONTANT"},
        {w.CTX_AFF_Vetuste, "TAFF_Assur_Vetuste"},
        {w.CTX_AFF_Franchise, "TAFF_Assur_Franchise"},
    };
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        for (const auto &b : boxes) {
            const QString sql =
                QStringLiteral("SELECT %1 FROM TAFF WHERE TAFF_Numaff = 'A0104'").arg(b.column);
            for (const char *typed : {"40,5", "40.5", "4O,5"}) {
                const std::string cas =
                    std::string(b.column) + " " + typed + " " + poste.name().toStdString();
                f.fiche("A0104");
                const QVariant avant = f.valeur(sql);
                if (b.box->parentWidget() == w.FRM_OPTFAC && !w.FRM_OPTFAC->isVisible())
                    w.Cmd_OptFac_Click();
                b.box->setFocus();
                ASSERT_TRUE(b.box->hasFocus()) << cas;
                b.box->selectAll();
                QTest::keyClicks(b.box, QString::fromLatin1(typed));
                QTest::keyClick(b.box, Qt::Key_Tab);
                if (typed[1] == 'O') {
                    EXPECT_EQ(f.messages(), QStringList{"Valeur numérique incorrecte."}) << cas;
                    EXPECT_TRUE(b.box->hasFocus()) << cas;
                    EXPECT_EQ(b.box->text(), QStringLiteral("4O,5")) << cas;
                    QTest::keyClick(b.box, Qt::Key_F10);
                    EXPECT_EQ(f.messages(), QStringList{"Valeur numérique incorrecte."}) << cas;
                    EXPECT_EQ(f.valeur(sql), avant) << cas;
                    w.Cmd_Annul_Click();
                } else {
                    EXPECT_EQ(b.box->text(), QStringLiteral("40,5")) << cas;
                    ASSERT_TRUE(w.Cmd_Update_Click()) << cas << f.messages().join(" | ").toStdString();
                    EXPECT_DOUBLE_EQ(f.valeur(sql).toDouble(), 40.5) << cas;
                }
                f.messages();
            }
        }
    }
    QLocale::setDefault(kept);
}
