// The import button of the custom-job window, offscreen on a demo family: the workbook handed
// over is read back while the spreadsheet program no longer holds it, the user's calculation
// kept or put back as written, and a read-only profile refused.
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "excel/handoff.h"
#include "excel/workbook.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "jobs/calculexcel.h"
#include "jobs/classeur.h"
#include "jobs/faff.h"
#include "reference/codetables.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

using core::ctx;
using excel::CellValue;
using jobs::FAFF;

namespace {

// The message names the workbook handed over.
QString ouvert(const QString &fichier)
{
    return "Le classeur " + fichier +
           " est encore ouvert dans le tableur.\rEnregistrez-le et fermez-le, puis "
           "recommencez.";
}
// The same, asking whether the spreadsheet program is closed already (a lock that names no
// other workstation).
QString ouvertOuFerme(const QString &fichier)
{
    return ouvert(fichier) +
           "\r\rLe tableur est-il déjà fermé (arrêté sans retirer son verrou) ?\rOui : son verrou est "
           "renommé près du classeur et l'opération continue.";
}
const QString Conserver = QStringLiteral("Voulez-vous conserver le calcul Excel");

struct Fenetre : FenetreFaff {
    QString classeur;

    Fenetre()
        : FenetreFaff([](Family &fam) {
            fam.exec("OSKEVARD.db", "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) "
                                    "VALUES ('CALC', 'Calcul', 50)");
        })
    {
        classeur = fam.root() + "CALCUL_A0104.xls";
    }
    ~Fenetre() override { jobs::App_Excel().end(); }
    // The window on job A0104.
    void open()
    {
        FenetreFaff::open();
        ctx().Appel_NumAff = "A0104";
        ctx().Appel_Externe = true;
        w->Form_Activate();
        EXPECT_EQ(w->CTX_AFF_Numaff->text(), "A0104");
    }
    // The job's workbook as the sheet fill writes it, handed over to the spreadsheet program.
    void remettre(double qte)
    {
        ecrire(qte);
        jobs::App_Excel() = excel::Handoff::keep(classeur);
        w->cmd_InsExcel->setEnabled(true);
    }
    // The calculation as written, or as the user saves it.
    void ecrire(double qte)
    {
        excel::Workbook c = excel::Workbook::create({"Calcul"});
        excel::Sheet s = c.sheet(1);
        const char *noms[] = {"CODART", "QTE", "LIBART1"};
        for (int i = 0; i < 3; ++i) {
            s.setCell(1, i + 2, CellValue::text(noms[i]));
            c.setDefinedName(noms[i], 1, {{1, i + 2}, {1, i + 2}});
        }
        s.setRow(2, {CellValue::text("#"), CellValue::text("ART-GUI"), CellValue::number(qte),
                     CellValue::text("Pièce du calcul")});
        s.setRow(3, {CellValue::text("#"), CellValue::text("MO*CALC"), CellValue::number(3),
                     CellValue::text("Calcul")});
        c.save(classeur);
    }
    int lignes()
    {
        return scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = 'A0104'").toInt() +
               scalar("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0104'").toInt();
    }
};

} // namespace

TEST(FaffCalcul, TheImportWaitsForTheWorkbookToBeClosedThenReadsItAsSaved)
{
    struct Cas {
        const char *nom;
        bool modifie;
        QMessageBox::StandardButton reponse; // to the keep question
        double qteLue;
        bool fichierDeLUtilisateur;
    };
    const Cas cas[] = {
        {"unchanged: no question", false, QMessageBox::NoButton, 2, false},
        {"changed, kept", true, QMessageBox::Yes, 5, true},
        {"changed, put back as written", true, QMessageBox::No, 5, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        f.open();
        FAFF &w = *f.w;
        f.remettre(2);
        const QByteArray ecrit = excel::Handoff::digestOf(f.classeur);
        const int avant = f.lignes();
        const bool avaitMo = f.scalar("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = 'A0104'").toInt() > 0;
        const double tmps =
            (avaitMo ? f.scalar("SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = 'A0104'").toDouble()
                     : 0) +
            3;

        // Still open in the spreadsheet program: said, nothing read, the next press is awaited.
        QFile verrou(excel::Handoff::lockFileOf(f.classeur));
        ASSERT_TRUE(verrou.open(QIODevice::WriteOnly));
        verrou.close();
        w.cmd_InsExcel->click();
        EXPECT_EQ(f.messages(), QStringList{ouvertOuFerme(QFileInfo(f.classeur).fileName())});
        EXPECT_EQ(f.lignes(), avant);
        EXPECT_TRUE(jobs::App_Excel().isActive());
        EXPECT_TRUE(w.cmd_InsExcel->isEnabled());

        ASSERT_TRUE(QFile::remove(verrou.fileName()));
        if (c.modifie)
            f.ecrire(5);
        const QByteArray utilisateur = excel::Handoff::digestOf(f.classeur);
        if (c.reponse != QMessageBox::NoButton)
            forms::testing::queueAnswer(c.reponse);
        w.cmd_InsExcel->click();
        EXPECT_EQ(f.messages(), c.modifie ? QStringList{Conserver} : QStringList{});
        EXPECT_EQ(f.lignes(), avant + 2);
        EXPECT_EQ(
            f.scalar("SELECT TNOM_Qte FROM TNOM WHERE TNOM_NumAff = 'A0104' AND TNOM_CodArt = 'ART-GUI'")
                .toDouble(),
            c.qteLue);
        EXPECT_EQ(f.scalar("SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = 'A0104'").toDouble(), tmps);
        EXPECT_EQ(ui::Val_Decimal(w.CTX_AFF_TmpsPrev->text()), tmps);
        EXPECT_EQ(excel::Handoff::digestOf(f.classeur), c.fichierDeLUtilisateur ? utilisateur : ecrit);
        EXPECT_FALSE(jobs::App_Excel().isActive());
        EXPECT_FALSE(w.cmd_InsExcel->isEnabled());
        EXPECT_EQ(w.CTX_AFF_Numaff->text(), "A0104");
    }
}

// A lock file that the spreadsheet program of this workstation left when it stopped: on the
// user's word it is set aside beside the workbook and the calculation is read. One that names
// another workstation keeps the refusal, and stays.
TEST(FaffCalcul, AStaleLockIsSetAsideOnTheUsersWordAnotherWorkstationsIsKept)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.remettre(2);
    const QString nom = QFileInfo(f.classeur).fileName();
    const QString verrou = excel::Handoff::lockFileOf(f.classeur);
    const auto poser = [&](const QString &poste) {
        QFile lock(verrou);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(
            (",jean," + poste + ",19.12.2026 09:00,file:///home/jean/.config/libreoffice/4;").toUtf8());
    };
    const int avant = f.lignes();

    poser("poste-du-bureau");
    w.cmd_InsExcel->click();
    EXPECT_EQ(f.messages(), QStringList{ouvert(nom) + "\rIl est ouvert sur le poste poste-du-bureau."});
    EXPECT_TRUE(QFileInfo::exists(verrou));
    EXPECT_EQ(f.lignes(), avant);
    EXPECT_TRUE(jobs::App_Excel().isActive());

    // This workstation's lock, the user answering No: nothing changes.
    poser(QSysInfo::machineHostName());
    forms::testing::queueAnswer(QMessageBox::No);
    w.cmd_InsExcel->click();
    EXPECT_EQ(f.messages(), QStringList{ouvertOuFerme(nom)});
    EXPECT_TRUE(QFileInfo::exists(verrou));
    EXPECT_EQ(f.lignes(), avant);

    // Yes: the lock renamed beside the workbook, the calculation read.
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.cmd_InsExcel->click();
    EXPECT_EQ(f.messages(), QStringList{ouvertOuFerme(nom)});
    EXPECT_FALSE(QFileInfo::exists(verrou));
    const QStringList ecartes =
        QFileInfo(f.classeur).dir().entryList({".~lock." + nom + "#.*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(ecartes.size(), 1);
    EXPECT_EQ(f.lignes(), avant + 2);
    EXPECT_FALSE(jobs::App_Excel().isActive());
}

TEST(FaffCalcul, ARefusedImportLeavesTheJobAndTheHandOffAsTheyWere)
{
    const QString lectureSeule = QStringLiteral("Accès en lecture seule : modification refusée.");
    const QString saisie = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");
    struct Cas {
        const char *nom;
        bool lectureSeule, saisieEnCours;
        QString message;
    };
    const Cas cas[] = {{"read-only profile", true, false, lectureSeule},
                       {"pending entry", false, true, saisie}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        if (c.lectureSeule) {
            f.band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
            ctx().Profil_Courant = "ADMIN";
        }
        f.open();
        FAFF &w = *f.w;
        f.remettre(2);
        f.ecrire(5);
        if (c.saisieEnCours)
            w.CTX_AFF_LibOpe->setText("Saisie en cours");
        f.messages();
        const int avant = f.lignes();
        w.cmd_InsExcel_Click();
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(f.lignes(), avant);
        EXPECT_TRUE(jobs::App_Excel().isActive());
    }
}

TEST(FaffCalcul, WithoutAWorkbookHandedOverTheButtonIsDisabled)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    w.cmd_InsExcel->setEnabled(true);
    const int avant = f.lignes();
    w.cmd_InsExcel->click();
    EXPECT_FALSE(w.cmd_InsExcel->isEnabled());
    EXPECT_EQ(f.lignes(), avant);
    EXPECT_TRUE(f.messages().isEmpty());
}

// The demo's template, as the sheet fill saves it for a job, reads back into the job: its marked
// lines and the checked option, in two tables.
TEST(FaffCalcul, TheDemoTemplateReadsBack)
{
    Fenetre f;
    const QString modele = f.fam.root() + "Modeles Excel/CALCUL.xltx";
    ASSERT_TRUE(QFile::exists(modele));
    excel::Workbook::open(modele).save(f.classeur);
    const excel::Workbook w = excel::Workbook::open(f.classeur);
    core::Context &c = ctx();
    const int tables = f.scalar("SELECT MAX(TNOM_NumTab) FROM TNOM WHERE TNOM_NumAff = 'A0104'").toInt();
    const int avant = f.scalar("SELECT MAX(TNOM_Id) FROM TNOM").toInt();
    jobs::Nomenclatures n(c.Db_Stock.get(), c.Db_Planning.get());
    const jobs::LectureCalcul l = jobs::Lire_Calcul(w, n, c.Db_Achats.get(), "A0104");
    jobs::Ecrire_Calcul(f.appli(), "A0104", l);
    QStringList lignes;
    auto rs =
        f.appli().openRecordset("SELECT TNOM_TypArt, TNOM_CodArt, TNOM_Qte, TNOM_NumTab - ?, TNOM_CodPere, "
                                "TNOM_PrixAch, TNOM_Lon, TNOM_LarHau, TNOM_NbrPieces FROM TNOM WHERE "
                                "TNOM_NumAff = 'A0104' AND TNOM_Id > ? ORDER BY TNOM_Id",
                                {tables, avant});
    for (; !rs->eof(); rs->moveNext()) {
        QStringList champs;
        for (int i = 0; i < rs->fieldCount(); ++i)
            champs << rs->value(i).toString();
        lignes << champs.join(' ').trimmed();
    }
    // The header's own LIBART1 text fathers the first block; the checked option opens the second.
    EXPECT_EQ(lignes, QStringList({"S TOLE-ALU2 6 1 LIBART1  2.5 1.25 4", "S VIS-M8 200 1 LIBART1",
                                   "A RIVET-POP 150 1 LIBART1 0.12", "S HAYON-1500 1 2 Options"}));
    // The demo's sections may lack the sheet's: only that may be said.
    for (const QString &m : l.messages)
        EXPECT_TRUE(m.startsWith("ATTENTION : la section ")) << m.toStdString();
}
