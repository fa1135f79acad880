// The job window's list toolbar and progress report, offscreen on a demo family whose jobs the
// test replaces by twelve of its own: the print's progress texts, the export declined and
// opened, the selection's query stack, the report's panel and its PDF read back.
#include "fenetrefaff.h"
#include "modal.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "jobs/faff.h"
#include "office/rpt_rapport.h"
#include "reference/codetables.h"
#include "ui/listprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <functional>

using core::ctx;
using jobs::FAFF;

namespace {

// Twelve jobs, A0201 to A0212, newest last; A0201 invoiced twice, A0203 invoiced under
// warranty without an invoice, A0202 with recorded hours, A0204 with an open order.
void douzeAffaires(Family &fam)
{
    fam.exec("VOLSKAR.db", "DELETE FROM TAFF");
    fam.exec("VOLSKAR.db", "DELETE FROM TFAC");
    for (int i = 1; i <= 12; ++i)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_NomClient, "
                 "TAFF_LibOpe, TAFF_DatCrea) VALUES (?, ?, ?, 'CARRO01', 'Carrosserie Martin', ?, ?)",
                 {QString("A02%1").arg(i, 2, 10, QChar('0')), i == 3 ? "F" : "E", i == 3 ? "G" : "N",
                  QString("Travaux %1").arg(i), QDate(2024, 1, i)});
    fam.exec("VOLSKAR.db",
             "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff) VALUES ('F901', ?, 'A0201')",
             {QDate(2024, 3, 5)});
    fam.exec("VOLSKAR.db",
             "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff) VALUES ('F902', ?, 'A0201')",
             {QDate(2024, 3, 9)});
    fam.exec(
        "OSKEVARD.db",
        "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea) "
        "VALUES (?, 'SOUD', 'A0202', 'AT1', 0, 6)",
        {QDate(2024, 2, 14)});
    fam.exec("DRAQUINE.db",
             "INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CodFourn, "
             "TCMD_DATCMDE, TCMD_SOLDE) VALUES ('A0204-1', 'A', 'A0204', 'FOUR01', ?, ?)",
             {QDate(2024, 2, 1), false});
    fam.exec("DRAQUINE.db",
             "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_CodArt, "
             "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr) "
             "VALUES ('A0204-1', 1, 'TOLE-INOX', 'Tole inox brossee', 3, 1)");
}

// The label's texts as the handler lets the window show them: read at every turn of the
// event loop, one entry per change.
class Releve : public QObject
{
public:
    explicit Releve(QLabel *label)
        : m_label(label)
    {
        relancer();
    }
    QStringList textes;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kType)
            return QObject::event(e);
        if (textes.isEmpty() || textes.last() != m_label->text())
            textes << m_label->text();
        relancer();
        return true;
    }

private:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 28);
    void relancer() { QCoreApplication::postEvent(this, new QEvent(kType)); }
    QLabel *m_label;
};

struct Fenetre : FenetreFaff {
    explicit Fenetre(const std::function<void(Family &)> &avant = {})
        : FenetreFaff([&avant](Family &fam) {
            douzeAffaires(fam);
            if (avant)
                avant(fam);
        })
    {
        open();
        w->SST_Onglet->setTab(0);
    }
    bool listeAuDebut() { return w->DBD_AFF->recordset()->absolutePosition() == 0; }
    bool focusSurListe()
    {
        QWidget *f = QApplication::focusWidget();
        return f && (f == w->DBG_Liste || w->DBG_Liste->isAncestorOf(f));
    }
    // The PDF the report window prints into.
    QString imprimerVers(const QString &name)
    {
        const QString pdf = fam.root() + name;
        office::setFabriqueImprimante([pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        return pdf;
    }
};

// A stand-in spreadsheet program that writes its arguments into a file.
QString tableurFactice(const QString &folder, const QString &args)
{
    const QString path = folder + "tableur factice.sh";
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + "'\n").toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(FaffOutils, PrintShowsTheCountThenItsStepsAndEndsOnTheFirstJob)
{
    Fenetre f;
    FAFF &w = *f.w;
    ASSERT_EQ(w.Cmd_ToolBar(3)->objectName(), "Cmd_ToolBar");
    const QString pdf = f.fam.root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    w.DBD_AFF->moveLast();
    {
        Releve releve(w.CTL_Infos);
        w.Cmd_ToolBar(3)->click();
        EXPECT_EQ(releve.textes,
                  (QStringList{"12 Fiches", "Impression de la liste ...", "Traitement en cours ...", ""}));
    }
    EXPECT_TRUE(f.listeAuDebut());
    EXPECT_TRUE(f.focusSurListe());
    // Every job printed, its number and its label whole (the wide list goes over pages side by
    // side rather than being narrowed).
    const QStringList lignes = reporttest::pdfLines(pdf);
    EXPECT_EQ(lignes.filter(QRegularExpression("^A02\\d\\d .*Travaux \\d+\\b")).size(), 12)
        << lignes.join('\n').toStdString();
    EXPECT_EQ(f.messages(), QStringList());

    // An empty list prints nothing; the label keeps the operation's text.
    w.DBD_AFF->setRecordSource("SELECT * FROM TAFF WHERE TAFF_Numaff = ?", {"NONE"});
    w.DBD_AFF->refresh();
    QFile::remove(pdf);
    w.Cmd_ToolBar_Click(3);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(w.CTL_Infos->text(), "Impression de la liste ...");
    EXPECT_TRUE(f.focusSurListe());
}

TEST(FaffOutils, ExportDeclinedAsksNothingMoreAndAcceptedOpensTheWorkbook)
{
    Fenetre f;
    FAFF &w = *f.w;
    const QString args = f.fam.root() + "tableur.txt";
    core::setReglage("Excel/Tableur", QString("\"" + tableurFactice(f.fam.root(), args) + "\""));
    const QString xlsx = QDir(ctx().Rep_Courant).filePath("Liste des affaires.xlsx");

    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_ToolBar_Click(4);
    EXPECT_FALSE(QFileInfo::exists(xlsx));
    EXPECT_FALSE(f.messages().contains("Désirez-vous ouvrir ce fichier ???"));
    EXPECT_EQ(w.CTL_Infos->text(), "");

    // Accepted, then Yes: the list's workbook opens in the spreadsheet program.
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_ToolBar_Click(4);
    EXPECT_TRUE(QFileInfo(xlsx).isFile());
    EXPECT_TRUE(f.messages().contains("Désirez-vous ouvrir ce fichier ???"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(args) && QFileInfo(args).size() > 0, 10000);
    QFile lu(args);
    lu.open(QIODevice::ReadOnly);
    EXPECT_EQ(lu.readAll(), xlsx.toUtf8() + "\n");
    EXPECT_TRUE(f.listeAuDebut());
}

TEST(FaffOutils, SelectionPushesTheListQuerySearchAndSortTouchNothingElse)
{
    Fenetre f;
    FAFF &w = *f.w;
    w.DBG_Liste->setActiveCell(1, 1);
    const int avant = w.Pile_Requetes.nombre();
    testsupport::whenModal<QDialog>([](QDialog *d) { d->reject(); });
    w.Cmd_ToolBar_Click(0);
    EXPECT_EQ(w.Pile_Requetes.nombre(), avant + 1);

    const QString source = w.DBD_AFF->recordSource();
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        Releve releve(w.CTL_Infos);
        testsupport::whenModal<QDialog>([](QDialog *d) { d->reject(); });
        w.Cmd_ToolBar_Click(index);
        EXPECT_EQ(releve.textes, QStringList{""});
        EXPECT_EQ(w.DBD_AFF->recordSource(), source);
        EXPECT_EQ(w.Pile_Requetes.nombre(), avant + 1);
    }
}

TEST(FaffAvance, ThePanelPrintsTheSelectionWithItsMarksAndTheDetailOfOrders)
{
    Fenetre f;
    FAFF &w = *f.w;
    w.Cmd_Avancement->click();
    EXPECT_TRUE(w.Frm_avance->isVisible());
    EXPECT_TRUE(w.BXO_Avance[0]->isChecked());
    // The list's selection, as the list tools write it.
    w.DBD_AFF->setRecordSource("SELECT * FROM TAFF WHERE TAFF_Numaff <= 'A0204' ORDER BY TAFF_Numaff DESC");
    w.DBD_AFF->refresh();

    const QString pdf = f.imprimerVers("avancement.pdf");
    w.Cmd_EditAvance(1)->click();
    // The report window's own question, and nothing else.
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    EXPECT_FALSE(w.Frm_avance->isVisible());
    const QStringList lignes = reporttest::pdfLines(pdf);
    const QString texte = lignes.join('\n');
    EXPECT_TRUE(texte.contains("Tableau d'avancement des affaires"));
    EXPECT_FALSE(texte.contains("A0205"));
    // In the list's order, each with its mark, invoice date, hours or open order.
    EXPECT_TRUE(reporttest::hasLinesInOrder(
        lignes, {"A0204 Carrosserie Martin Travaux 4 X", "A0203 Carrosserie Martin Travaux 3 G",
                 "A0202 Carrosserie Martin Travaux 2 14/02/2024 14/02/2024 Non",
                 "A0201 Carrosserie Martin Travaux 1 05/03/2024 *"}))
        << texte.toStdString();
    auto rs = ctx().Db_Loc->openRecordset("SELECT COUNT(*) AS n FROM TMP_LSTAFF");
    EXPECT_EQ(rs->toInt("n"), 4);

    // With the supplies: the order line under its job.
    w.Chk_Avance_Fourn->setChecked(true);
    const QString detail = f.imprimerVers("detail.pdf");
    w.Cmd_Avancement_Click();
    w.Cmd_EditAvance_Click(1);
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    // By job, each order line under its job.
    const QStringList details = reporttest::pdfLines(detail);
    const qsizetype job = details.indexOf("A0204 Carrosserie Martin Travaux 4 X");
    ASSERT_GE(job, 0) << details.join('\n').toStdString();
    ASSERT_LT(job + 1, details.size());
    EXPECT_TRUE(
        details.at(job + 1).startsWith("A0204-1 01/02/2024 FOUR01 TOLE-INOX Tole inox brossee Cdé 3"));
    EXPECT_TRUE(details.at(job + 1).endsWith("En cours"));
    EXPECT_EQ(details.filter("TOLE-INOX").size(), 1);
}

TEST(FaffAvance, NoJobToTakeSaysSoAndAllJobsIgnoreTheSelection)
{
    Fenetre f;
    FAFF &w = *f.w;
    w.Cmd_Avancement_Click();
    w.DBD_AFF->setRecordSource("SELECT * FROM TAFF WHERE TAFF_Numaff = 'NONE'");
    w.DBD_AFF->refresh();
    w.edit_avancement(1);
    EXPECT_EQ(f.messages(), QStringList{"Aucune affaire à traiter"});
    EXPECT_FALSE(w.Frm_avance->isVisible());

    // Every job, only the uninvoiced ones: A0201 is left out.
    w.BXO_Avance[1]->setChecked(true);
    w.Chk_Avance_NF->setChecked(true);
    const QString pdf = f.imprimerVers("tout.pdf");
    w.Cmd_Avancement_Click();
    w.edit_avancement(1);
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    const QString texte = reporttest::pdfLines(pdf).join('\n');
    EXPECT_TRUE(texte.contains("A0212"));
    EXPECT_TRUE(texte.contains("A0202"));
    EXPECT_FALSE(texte.contains("A0201"));
    EXPECT_TRUE(texte.contains("Nombre d'affaires 11")) << texte.toStdString();
    // The panel keeps its options.
    EXPECT_TRUE(w.BXO_Avance[1]->isChecked());
    EXPECT_TRUE(w.Chk_Avance_NF->isChecked());
}

TEST(FaffAvance, WithoutPlanningAndPurchasingTheReportPrintsWithoutTheirColumns)
{
    Fenetre f([](Family &fam) {
        fam.removeRoute(3);
        fam.removeRoute(5);
    });
    FAFF &w = *f.w;
    // The detail of supplies has no orders to read: the plain layout prints.
    w.Chk_Avance_Fourn->setChecked(true);
    const QString pdf = f.imprimerVers("sans modules.pdf");
    w.Cmd_Avancement_Click();
    w.edit_avancement(1);
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    const QStringList lignes = reporttest::pdfLines(pdf);
    EXPECT_TRUE(lignes.contains("A0202 Carrosserie Martin Travaux 2")) << lignes.join('\n').toStdString();
    EXPECT_TRUE(lignes.contains("A0204 Carrosserie Martin Travaux 4"));
    EXPECT_TRUE(lignes.contains("A0201 Carrosserie Martin Travaux 1 05/03/2024 *"));
    EXPECT_EQ(lignes.filter("TOLE-INOX").size(), 0);
}

TEST(FaffAvance, AFailureStopsTheRunWithItsNumberAndKeepsThePanel)
{
    Fenetre f([](Family &fam) { fam.exec("OSKEVARD.db", "DROP TABLE THEU"); });
    FAFF &w = *f.w;
    w.Cmd_Avancement_Click();
    const QString pdf = f.imprimerVers("jamais.pdf");
    w.edit_avancement(1);
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Proc. edit_avancement : Erreur n° "))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains("  :   "));
    EXPECT_TRUE(w.Frm_avance->isVisible());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The jobs copied so far stay in the work table.
    auto rs = ctx().Db_Loc->openRecordset("SELECT COUNT(*) AS n FROM TMP_LSTAFF");
    EXPECT_EQ(rs->toInt("n"), 12);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
