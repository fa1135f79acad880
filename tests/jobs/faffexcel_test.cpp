// The custom-job window offscreen on a demo family: the calculation button and its refusals, the
// template panel, the unit choice of a job of several units, the keep-or-overwrite questions, the
// sheet list filling the chosen sheet and handing it over to a stand-in spreadsheet program, and
// the end of the hand-over (still open, unchanged, changed and kept or restored).
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "excel/handoff.h"
#include "excel/workbook.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "jobs/classeur.h"
#include "jobs/faff.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using core::ctx;
using excel::CellValue;
using jobs::FAFF;
using namespace jobs;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const auto Oui = QMessageBox::Yes;
const auto Non = QMessageBox::No;

QByteArray contenu(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct Fenetre : FenetreFaff {
    QString modeles;

    Fenetre()
    {
        // A harmless stand-in for the spreadsheet program: it starts and ends at once.
        core::setReglage("Excel/Tableur", QStringList{QStandardPaths::findExecutable("true")});
        modeles = ctx().ParamG_PATH_EXCEL;
        open();
    }
    QStringList items(QListWidget *liste)
    {
        QStringList r;
        for (int i = 0; i < liste->count(); ++i)
            r << liste->item(i)->text();
        return r;
    }
    // The value of a name in the workbook on disk.
    CellValue nomme(const QString &chemin, const QString &nom)
    {
        return excel::Workbook::open(chemin).namedValue(nom).value_or(CellValue::error("absent"));
    }
    // From the press of the button to the sheet "Calcul" handed over, on the demo's one template.
    void jusquALaRemise()
    {
        w->cmd_Excel->click();
        ASSERT_EQ(items(w->BXL_SHEETS), (QStringList{"Calcul", "Tarifs"}));
        w->BXL_SHEETS->setCurrentRow(0);
        w->BXL_SHEETS_DblClick();
        ASSERT_EQ(etatClasseurRemis(), EtatClasseurRemis::Inchange);
    }
};

} // namespace

TEST(FaffExcel, AJobOfOneUnitFromTheButtonToTheHandOver)
{
    Fenetre f;
    FAFF &w = *f.w;
    EXPECT_EQ(w.cmd_Excel->text(), "C&alcul");
    EXPECT_TRUE(w.cmd_Excel->isEnabled());
    f.fiche("A0101");
    ASSERT_FALSE(w.Multi_Unites);
    EXPECT_FALSE(w.cmd_InsExcel->isEnabled());

    // The one template is picked at once: its workbook is made in the template folder.
    w.cmd_Excel->click();
    EXPECT_TRUE(w.FRM_SHEETS->isVisible());
    EXPECT_EQ(f.items(w.BXL_FICXLS), QStringList{"CALCUL"});
    const QString chemin = QDir(f.modeles).filePath("CALCUL_A0101.xls");
    EXPECT_EQ(w.Chemin_Classeur, chemin);
    EXPECT_EQ(w.Nom_Classeur, "CALCUL_A0101.xls");
    EXPECT_TRUE(w.Classeur_Nouveau);
    EXPECT_EQ(f.items(w.BXL_SHEETS), (QStringList{"Calcul", "Tarifs"}));
    EXPECT_TRUE(w.BXL_SHEETS->isEnabled());
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_EQ(f.nomme(chemin, "NUMAFF"), CellValue()); // saved once, still without the job's data

    // Enter on the sheet: a new workbook is filled without a question and handed over.
    w.BXL_SHEETS->setCurrentRow(0);
    w.BXL_SHEETS->setFocus();
    QTest::keyClick(w.BXL_SHEETS, Qt::Key_Return);
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_FALSE(w.FRM_SHEETS->isVisible());
    EXPECT_TRUE(w.cmd_InsExcel->isEnabled());
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Inchange);
    EXPECT_EQ(App_Excel().path(), chemin);
    EXPECT_EQ(f.nomme(chemin, "NUMAFF"), CellValue::text("A0101"));
    EXPECT_EQ(f.nomme(chemin, "CODCLI"), CellValue::text(w.CTX_TAFF_CodCli->text()));
    EXPECT_EQ(f.nomme(chemin, "IMMATR"), CellValue::text(w.CTX_AFF_Immatr->text()));
    EXPECT_EQ(excel::Workbook::open(chemin).activeSheetIndex(), 1);
    EXPECT_EQ(forms::screenPointer(), 0);

    // Unchanged: the next press ends the hand-over without a question; the panel stays closed.
    w.cmd_Excel->click();
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    EXPECT_FALSE(w.cmd_InsExcel->isEnabled());
    EXPECT_FALSE(w.FRM_SHEETS->isVisible());

    // Escape in the template list closes the panel.
    w.cmd_Excel->click();
    w.BXL_FICXLS->setFocus();
    f.messages();
    QTest::keyClick(w.BXL_FICXLS, Qt::Key_Escape);
    EXPECT_FALSE(w.FRM_SHEETS->isVisible());
    // The list page closes the panel of the job that was on display.
    w.cmd_Excel->click();
    ASSERT_TRUE(w.FRM_SHEETS->isVisible());
    w.SST_Onglet->setTab(0);
    EXPECT_FALSE(w.FRM_SHEETS->isVisible());
}

TEST(FaffExcel, AWorkbookOfOneSheetIsFilledAtOnce)
{
    Fenetre f;
    FAFF &w = *f.w;
    {
        excel::Workbook modele = excel::Workbook::create({"Seule"});
        modele.setDefinedName("NUMAFF", 1, {{2, 2}, {2, 2}});
        modele.saveAsTemplate(QDir(f.modeles).filePath("Une.xltx"));
    }
    ctx().ParamG_NOMFICH_EXCEL = "une.XLTX";
    f.fiche("A0101");
    w.cmd_Excel->click();
    EXPECT_EQ(f.items(w.BXL_FICXLS), QStringList{"UNE"});
    const QString chemin = QDir(f.modeles).filePath("UNE_A0101.xls");
    EXPECT_EQ(w.Chemin_Classeur, chemin);
    EXPECT_FALSE(w.FRM_SHEETS->isVisible());
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Inchange);
    EXPECT_EQ(f.nomme(chemin, "NUMAFF"), CellValue::text("A0101"));
    EXPECT_TRUE(w.cmd_InsExcel->isEnabled());
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FaffExcel, AJobOfSeveralUnitsChoosesItsUnitOrTheCommonWorkbook)
{
    Fenetre f;
    FAFF &w = *f.w;
    f.fiche("A0109");
    ASSERT_TRUE(w.Multi_Unites);

    w.cmd_Excel->click();
    EXPECT_TRUE(w.FRM_ChoixVeh->isVisible());
    EXPECT_TRUE(w.Chemin_Classeur.isEmpty()); // nothing opened before the choice
    ASSERT_GE(w.DBG_ChoixVeh->maxRows(), 3);
    w.DBG_ChoixVeh->setActiveCell(2, 1);
    w.CMD_ChoixVeh->click();
    EXPECT_FALSE(w.FRM_ChoixVeh->isVisible());
    EXPECT_EQ(w.Choix_Vehicule, 2);
    const QString unite2 = QDir(f.modeles).filePath("CALCUL_A0109_2.xls");
    EXPECT_EQ(w.Chemin_Classeur, unite2);
    w.BXL_SHEETS->setCurrentRow(0);
    w.BXL_SHEETS_DblClick();
    EXPECT_EQ(f.nomme(unite2, "IMMATR"), CellValue::text("GH-101-AA"));
    EXPECT_EQ(f.nomme(unite2, "QTEVEH"), CellValue::number(3));
    w.cmd_Excel->click(); // ends the hand-over

    // Right after a unit's workbook, the common one: unit 0, its name ends with "_".
    w.cmd_Excel->click();
    w.CHK_ChoixVeh->setChecked(true);
    w.CMD_ChoixVeh->click();
    EXPECT_EQ(w.Choix_Vehicule, 0);
    const QString commun = QDir(f.modeles).filePath("CALCUL_A0109_.xls");
    EXPECT_EQ(w.Chemin_Classeur, commun);
    w.BXL_SHEETS->setCurrentRow(0);
    w.BXL_SHEETS_DblClick();
    // No unit row has number 0: the unit's names keep the template's content.
    EXPECT_EQ(f.nomme(commun, "IMMATR"), CellValue());
    EXPECT_EQ(f.nomme(commun, "NUMAFF"), CellValue::text("A0109"));
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FaffExcel, AnExistingWorkbookIsKeptOrOverwritten)
{
    const struct {
        const char *cas;
        bool xlsx;  // the workbook lies as NAME.xlsx
        bool appli; // in the program's folder rather than the template folder
        QList<QMessageBox::StandardButton> reponses; // keep?, overwrite?, refresh?
        bool garde;
        bool rafraichi;
    } cas[] = {
        {"kept, not refreshed", false, false, {Oui, Non}, true, false},
        {"kept, refreshed", false, false, {Oui, Oui}, true, true},
        {"No then No keeps it", true, false, {Non, Non, Non}, true, false},
        {"overwritten", false, false, {Non, Oui}, false, true},
        {"kept in the program's folder", true, true, {Oui, Oui}, true, true},
        {"overwritten where it lies", false, true, {Non, Oui}, false, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        Fenetre f;
        FAFF &w = *f.w;
        f.fiche("A0101");
        const QString chemin = QDir(c.appli ? ctx().Rep_Appli : f.modeles).filePath("CALCUL_A0101.xls");
        {
            excel::Workbook travail = excel::Workbook::open(jobs::Fichier_Modele(f.modeles, "CALCUL"));
            travail.sheet(1).setCell(1, 1, CellValue::text("calcul de l'utilisateur"));
            travail.save(chemin + (c.xlsx ? "x" : ""));
        }
        for (QMessageBox::StandardButton r : c.reponses)
            forms::testing::queueAnswer(r);
        f.jusquALaRemise();

        const QStringList vus = f.messages();
        ASSERT_GE(vus.size(), 1);
        EXPECT_EQ(vus.first(), "Un classeur Excel de ce type existe déjà pour cette affaire\rVoulez-vous le "
                               "conserver? ");
        EXPECT_EQ(vus.contains("Souhaitez-vous rafraichir les données"), c.garde);
        EXPECT_FALSE(QFile::exists(chemin + "x"));
        EXPECT_EQ(w.Chemin_Classeur, chemin);
        EXPECT_EQ(QFile::exists(QDir(f.modeles).filePath("CALCUL_A0101.xls")), !c.appli);
        EXPECT_EQ(w.Classeur_Nouveau, !c.garde);
        EXPECT_EQ(forms::screenPointer(), 0);
        EXPECT_EQ(f.nomme(chemin, "NUMAFF"), c.rafraichi ? CellValue::text("A0101") : CellValue());
        EXPECT_EQ(excel::Workbook::open(chemin).sheet(1).cell(1, 1),
                  c.garde ? CellValue::text("calcul de l'utilisateur")
                          : CellValue::text("Calcul de l'affaire"));
    }
}

TEST(FaffExcel, TheEndOfTheHandOver)
{
    const struct {
        const char *cas;
        bool verrou; // the spreadsheet program still has the workbook open
        QMessageBox::StandardButton reponse;
        bool remiseTerminee;
        bool calculGarde;
    } cas[] = {
        {"still open", true, QMessageBox::NoButton, false, true},
        {"changed, kept", false, Oui, true, true},
        {"changed, restored", false, Non, true, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        Fenetre f;
        FAFF &w = *f.w;
        f.fiche("A0101");
        f.jusquALaRemise();
        const QString chemin = w.Chemin_Classeur;
        const QByteArray ecrit = contenu(chemin);
        f.messages();
        ecrire(chemin, "calcul enregistré par l'utilisateur");
        if (c.verrou)
            ecrire(excel::Handoff::lockFileOf(chemin), "verrou");
        if (c.reponse != QMessageBox::NoButton)
            forms::testing::queueAnswer(c.reponse);

        w.cmd_Excel->click();
        const QStringList vus = f.messages();
        ASSERT_EQ(vus.size(), 1);
        if (c.verrou)
            EXPECT_TRUE(vus.first().contains("encore ouvert")) << vus.first().toStdString();
        else
            EXPECT_EQ(vus.first(), "Voulez-vous conserver le(s) calcul(s) Excel");
        EXPECT_EQ(etatClasseurRemis() == EtatClasseurRemis::Aucun, c.remiseTerminee);
        EXPECT_EQ(w.cmd_InsExcel->isEnabled(), !c.remiseTerminee);
        EXPECT_EQ(contenu(chemin), c.calculGarde ? QByteArray("calcul enregistré par l'utilisateur") : ecrit);
        EXPECT_FALSE(w.FRM_SHEETS->isVisible());
    }

    // The window's quit only ends the hand-over: the user's file stays as saved.
    Fenetre f;
    f.fiche("A0101");
    f.jusquALaRemise();
    const QString chemin = f.w->Chemin_Classeur;
    ecrire(chemin, "calcul enregistré par l'utilisateur");
    EXPECT_TRUE(f.w->Cmd_Quitter_Click());
    EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    EXPECT_EQ(contenu(chemin), QByteArray("calcul enregistré par l'utilisateur"));
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(FaffExcel, RefusalsAndFailures)
{
    const QString troisLignes =
        "Pour utiliser cette fonction, vous devez d'abord\rinitialiser le nom du fichier "
        "des modèles et le chemin Excel\rdans les paramètres généraux (menu Tables)";
    const struct {
        const char *cas;
        std::function<void(Fenetre &)> avant;
        QStringList messages;
        bool beep = false;
    } cas[] = {
        {"job being added", [](Fenetre &f) { f.w->Cmd_ADD_Click(); }, {}},
        {"quote import pending",
         [](Fenetre &f) { f.w->Devis_Importe = true; },
         {"Les données importées du devis ne sont pas enregistrées \rEnregstrez ou annulez d'abord"}},
        {"pending entry",
         [](Fenetre &f) {
             f.w->CTX_AFF_LibOpe->setText("changé");
             f.w->CTX_AFF_LibOpe->setDataChanged(true);
         },
         {"Enregistrez ou annulez d'abord votre saisie."},
         true},
        {"no parameters",
         [](Fenetre &) {
             ctx().ParamG_PATH_EXCEL = "  ";
             ctx().ParamG_NOMFICH_EXCEL.clear();
         },
         {troisLignes}},
        {"no template",
         [](Fenetre &) { ctx().ParamG_NOMFICH_EXCEL = "*.nothing"; },
         {"Aucun modèle EXCEL trouvé..."}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        Fenetre f;
        f.fiche("A0101");
        f.messages();
        const int beeps = forms::beepCount();
        c.avant(f);
        f.w->cmd_Excel->click();
        EXPECT_EQ(f.messages(), c.messages);
        EXPECT_EQ(forms::beepCount() - beeps, c.beep ? 1 : 0);
        EXPECT_FALSE(f.w->FRM_SHEETS->isVisible());
        EXPECT_TRUE(f.w->Chemin_Classeur.isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(f.modeles).filePath("CALCUL_A0101.xls")));
    }

    // A customer the customer file lacks: said once, the job's own names are written all the same.
    {
        Fenetre f;
        f.fiche("A0101");
        ctx().Db_Appli->execute("UPDATE TAFF SET TAFF_CodCli = 'INCONNU' WHERE TAFF_Numaff = 'A0101'");
        f.w->cmd_Excel->click();
        f.w->BXL_SHEETS->setCurrentRow(0);
        f.w->BXL_SHEETS_DblClick();
        EXPECT_EQ(f.messages(), QStringList{"Client INCONNUinconnu"});
        EXPECT_EQ(f.nomme(f.w->Chemin_Classeur, "NUMAFF"), CellValue::text("A0101"));
        EXPECT_EQ(f.nomme(f.w->Chemin_Classeur, "CLIRS"), CellValue());
        EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Inchange);
    }

    // A blank pattern with the folder set lists the templates and stays for the run.
    {
        Fenetre f;
        f.fiche("A0101");
        ctx().ParamG_NOMFICH_EXCEL = " ";
        f.w->cmd_Excel->click();
        EXPECT_EQ(ctx().ParamG_NOMFICH_EXCEL, "*.XLT*");
        EXPECT_EQ(f.items(f.w->BXL_FICXLS), QStringList{"CALCUL"});
    }

    // No spreadsheet program: the sheet is filled and saved, the failure said, nothing handed over.
    {
        Fenetre f;
        f.fiche("A0101");
        core::setReglage("Excel/Tableur", QStringList{"/nonexistent/tableur"});
        f.w->cmd_Excel->click();
        f.w->BXL_SHEETS->setCurrentRow(0);
        f.w->BXL_SHEETS_DblClick();
        const QStringList vus = f.messages();
        ASSERT_EQ(vus.size(), 1);
        EXPECT_TRUE(vus.first().contains("tableur")) << vus.first().toStdString();
        EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
        EXPECT_FALSE(f.w->cmd_InsExcel->isEnabled());
        EXPECT_EQ(f.nomme(f.w->Chemin_Classeur, "NUMAFF"), CellValue::text("A0101"));
    }

    // A template that is no workbook: its failure is said and nothing is made.
    {
        Fenetre f;
        f.fiche("A0101");
        ecrire(QDir(f.modeles).filePath("ABIME.xltx"), "pas un classeur");
        f.w->cmd_Excel->click();
        ASSERT_EQ(f.items(f.w->BXL_FICXLS), (QStringList{"ABIME", "CALCUL"}));
        EXPECT_FALSE(f.w->BXL_SHEETS->isEnabled());
        f.w->BXL_FICXLS->setCurrentRow(0);
        f.w->BXL_FICXLS->setFocus();
        QTest::keyClick(f.w->BXL_FICXLS, Qt::Key_Return);
        const QStringList vus = f.messages();
        ASSERT_EQ(vus.size(), 1);
        EXPECT_TRUE(vus.first().contains("ABIME")) << vus.first().toStdString();
        EXPECT_TRUE(f.w->Chemin_Classeur.isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(f.modeles).filePath("ABIME_A0101.xls")));
        EXPECT_EQ(forms::screenPointer(), 0);
        EXPECT_TRUE(f.w->FRM_SHEETS->isVisible());
        EXPECT_EQ(etatClasseurRemis(), EtatClasseurRemis::Aucun);
    }
}
