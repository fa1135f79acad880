// The visit window and the customer window's outputs, offscreen on a demo family: opening from
// the menu and from a customer, the follow-ups due, the customer list, rows written to TVIS
// only, deletion, printing one visit or the list, rights; the customer report, mails, the list
// toolbar, the document base and the link guards.
#include "fichierclients.h"
#include "modal.h"
#include "reporttest.h"

#include "core/reglages.h"
#include "core/services.h"
#include "customers/customerservices.h"
#include "customers/fvisit.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "office/f_rpt.h"
#include "office/pdfmail.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "ui/documents.h"
#include "ui/fchercher.h"
#include "ui/listops.h"
#include "ui/listprint.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>

using core::ctx;
using customers::FCLIVSK;
using customers::FVISIT;

namespace {

FVISIT *visites()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<FVISIT *>(w); v && v->isVisible())
            return v;
    return nullptr;
}

QStringList colonne(const FVISIT &v, int col)
{
    QStringList cells;
    for (int r = 1; r <= v.DBG_VISIT->maxRows(); ++r)
        cells << v.DBG_VISIT->cellText(r, col);
    return cells;
}

// The visit window opened from the menu, closed with the fixture.
struct Visites : Fichier {
    explicit Visites(const std::function<void(Family &)> &avant = {})
        : Fichier(avant)
    {
        customers::installCustomerServices();
    }
    ~Visites()
    {
        if (FVISIT *v = visites())
            delete v;
    }
    FVISIT &ouvrir()
    {
        core::services().menuActions.value("M_SUIVIS")();
        FVISIT *v = visites();
        if (!v)
            throw std::runtime_error("no visit window");
        QApplication::setActiveWindow(v);
        if (!QTest::qWaitForWindowActive(v))
            ADD_FAILURE() << "the visit window did not come up";
        v->Form_Activate();
        return *v;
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

TEST(FVISIT, FromTheMenuEveryVisitByCustomerFromACustomerItsVisitsNewestFirst)
{
    Visites f;
    f.open();
    ctx().Appel_CodeCli = "VOLTRANS";
    FVISIT &v = f.ouvrir();
    // The menu empties the hand-off first.
    EXPECT_TRUE(v.CMD_CLIENT->isVisible());
    EXPECT_EQ(colonne(v, FVISIT::CodCli),
              (QStringList{"ULTRAFROID", "ULTRAFROID", "VOLTRANS", "VOLTRANS", "XAVIER"}));
    EXPECT_EQ(v.DBG_VISIT->cellText(1, FVISIT::CodP), "29200");
    // Free field 1 has a label in the demo: its column shows under it.
    EXPECT_FALSE(v.DBG_VISIT->colHidden(FVISIT::User1));
    EXPECT_EQ(v.DBG_VISIT->headerText(FVISIT::User1), "Flotte");
    v.close();

    // From the customer window: that customer's visits, newest first, read again at each
    // activation while the hand-off holds the code.
    f.fiche("VOLTRANS");
    f.w->Cmd_Suivis_Click();
    FVISIT *w = visites();
    ASSERT_TRUE(w);
    w->Form_Activate();
    EXPECT_TRUE(w->CMD_CLIENT->isHidden());
    EXPECT_EQ(colonne(*w, FVISIT::Resume),
              (QStringList{"Présentation des plateaux", "Point sur les retards de paiement"}));
    EXPECT_EQ(ctx().Appel_CodeCli, "VOLTRANS");
    f.appli().execute(
        "INSERT INTO TVIS (TVIS_CodCli, TVIS_DatePrev, TVIS_Resume) VALUES ('VOLTRANS', ?, 'Nouvelle')",
        {QDate(2024, 9, 1)});
    w->Form_Activate();
    EXPECT_EQ(colonne(*w, FVISIT::Resume).first(), "Nouvelle");
    ctx().Appel_CodeCli.clear();
    w->Form_Activate();
    EXPECT_TRUE(w->CMD_CLIENT->isVisible());
    EXPECT_EQ(w->DBG_VISIT->maxRows(), 3);
    // "Client" shows the customer of the active visit in the customer window.
    f.fiche("XAVIER");
    w->DBG_VISIT->setActiveCell(2, FVISIT::CodCli);
    w->CMD_CLIENT_Click();
    f.w->Form_Activate();
    EXPECT_EQ(f.w->CTX_CLI_Code->text(), "VOLTRANS");
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FVISIT, FollowUpsDueBeforeADate)
{
    Visites f;
    FVISIT &v = f.ouvrir();
    v.CHK_RELANCES->click();
    EXPECT_TRUE(v.CTX_DATEREL->isVisible());
    EXPECT_EQ(v.CTX_DATEREL->text(), forms::dateText(QDate::currentDate()));
    // Nothing changes before Enter.
    EXPECT_EQ(v.DBG_VISIT->maxRows(), 5);
    v.CTX_DATEREL->setText("15/3/2024");
    QTest::keyClick(v.CTX_DATEREL, Qt::Key_Return);
    EXPECT_EQ(v.CTX_DATEREL->text(), "15/03/2024");
    // Planned on the 14th and not made: listed; the 15th itself and the made ones: not.
    EXPECT_EQ(colonne(v, FVISIT::Resume), QStringList{"Remise de l'offre"});
    v.CTX_DATEREL->setText("pas une date");
    QTest::keyClick(v.CTX_DATEREL, Qt::Key_Return);
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Proc. CTX_DATEREL_KeyDown : Erreur "));
    v.CHK_RELANCES->click();
    EXPECT_TRUE(v.CTX_DATEREL->isHidden());
    EXPECT_EQ(v.DBG_VISIT->maxRows(), 5);
}

TEST(FVISIT, ANewVisitPicksItsCustomerAndIsWrittenToTheVisitsOnly)
{
    Visites f;
    FVISIT &v = f.ouvrir();
    const QVariant codP = f.value("SELECT TCLI_CodP FROM TCLI WHERE TCLI_Code = 'WAGNER'");
    // The list reads the visits with their customers and writes the visits only.
    ASSERT_TRUE(v.DBD_TVIS->recordset()->updatable());
    EXPECT_TRUE(v.DBD_TVIS->recordset()->fieldUpdatable(v.DBD_TVIS->recordset()->fieldIndex("TVIS_Resume")));
    EXPECT_FALSE(v.DBD_TVIS->recordset()->fieldUpdatable(v.DBD_TVIS->recordset()->fieldIndex("TCLI_CodP")));
    ASSERT_TRUE(v.DBG_VISIT->addRow());
    const int row = v.DBG_VISIT->maxRows();
    // A code not in the file opens the list on the next code, or on the last customer.
    ASSERT_TRUE(v.DBG_VISIT->typeCellText(row, FVISIT::CodCli, "UZ"));
    EXPECT_TRUE(v.FRM_CLI->isVisible());
    EXPECT_EQ(v.DBD_TCLI->value("TCLI_Code").toString(), "VANDAMME");
    // The list shows each customer's category label beside its code.
    EXPECT_EQ(v.DBG_CLI->cellText(3, 1), "ULTRAFROID");
    EXPECT_EQ(v.DBG_CLI->cellText(3, 6), "Garages");
    ASSERT_TRUE(v.DBG_VISIT->typeCellText(row, FVISIT::CodCli, "ZZZ"));
    EXPECT_EQ(v.DBD_TCLI->value("TCLI_Code").toString(), "YVETOT");
    // The list's choice fills the row; the planned date gets the cursor.
    v.RechCli(1, "WAGNER");
    int enter = forms::KeyReturn;
    v.DBG_CLI_KeyDown(&enter);
    EXPECT_TRUE(v.FRM_CLI->isHidden());
    EXPECT_EQ(v.DBG_VISIT->cellText(row, FVISIT::CodCli), "WAGNER");
    EXPECT_EQ(v.DBG_VISIT->cellText(row, FVISIT::CodP), codP.toString());
    EXPECT_EQ(v.DBG_VISIT->activeCol(), FVISIT::DatePrev);
    // A planned date out of the accepted years is refused.
    ASSERT_TRUE(v.DBG_VISIT->typeCellText(row, FVISIT::DatePrev, "31/12/1989"));
    EXPECT_TRUE(v.DBG_VISIT->cellText(row, FVISIT::DatePrev).isEmpty());
    EXPECT_EQ(f.messages(), QStringList{"Date hors limites (du 01/01/1990 au 31/12/2100)."});
    ASSERT_TRUE(v.DBG_VISIT->typeCellText(row, FVISIT::DatePrev, "20/09/2024"));
    ASSERT_TRUE(v.DBG_VISIT->typeCellText(row, FVISIT::Resume, "Présentation hayons"));
    ASSERT_TRUE(v.DBG_VISIT->commitRow());
    EXPECT_EQ(
        f.count(
            "SELECT COUNT(*) FROM TVIS WHERE TVIS_CodCli = 'WAGNER' AND TVIS_Resume = 'Présentation hayons' "
            "AND TVIS_DateRea IS NULL"),
        1);
    EXPECT_EQ(f.value("SELECT TCLI_CodP FROM TCLI WHERE TCLI_Code = 'WAGNER'"), codP);
    EXPECT_GT(v.DBG_VISIT->cellValue(row, FVISIT::NumLig).toInt(), 0);

    // An empty last row is dropped when left.
    ASSERT_TRUE(v.DBG_VISIT->addRow());
    EXPECT_EQ(v.DBG_VISIT->maxRows(), row + 1);
    v.DBG_VISIT->setActiveCell(row + 1, FVISIT::CodCli);
    QTest::keyClick(v.DBG_VISIT->view(), Qt::Key_Up);
    EXPECT_EQ(v.DBG_VISIT->maxRows(), row);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TVIS"), 6);

    // The detail, written on Escape.
    v.DBG_VISIT_Click(row, FVISIT::Detail);
    ASSERT_TRUE(v.CTX_DETAIL->isVisible());
    v.CTX_DETAIL->setPlainText("Compte rendu");
    QTest::keyClick(v.CTX_DETAIL, Qt::Key_Escape);
    EXPECT_TRUE(v.CTX_DETAIL->isHidden());
    EXPECT_EQ(f.value("SELECT TVIS_Detail FROM TVIS WHERE TVIS_CodCli = 'WAGNER'").toString(),
              "Compte rendu");

    // Deletion answered No removes nothing; Yes removes the selected visit.
    v.DBG_VISIT_Click(row, 0);
    ASSERT_TRUE(v.DBG_VISIT->isBlockSelected());
    forms::testing::queueAnswer(QMessageBox::No);
    int del = forms::KeyDelete;
    v.DBG_VISIT_KeyDown(&del);
    EXPECT_EQ(v.DBG_VISIT->maxRows(), row);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TVIS"), 6);
    forms::testing::queueAnswer(QMessageBox::Yes);
    del = forms::KeyDelete;
    v.DBG_VISIT_KeyDown(&del);
    EXPECT_EQ(v.DBG_VISIT->maxRows(), row - 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TVIS WHERE TVIS_CodCli = 'WAGNER'"), 0);
    EXPECT_EQ(f.messages(),
              (QStringList{"Confirmez-vous la suppression?", "Confirmez-vous la suppression?"}));
}

TEST(FVISIT, PrintsTheSelectedVisitOrTheWholeList)
{
    Visites f;
    FVISIT &v = f.ouvrir();
    const QString tout = f.imprimerVers("visites.pdf");
    v.Cmd_Imprimer_Click(1);
    const QStringList lignes = reporttest::pdfLines(tout);
    EXPECT_TRUE(reporttest::hasLinesInOrder(
        lignes, {"Suivi des visites", "ULTRAFROID Frigo Service Atlantique 29200 Brest"}));
    for (const char *motif :
         {"Renouvellement de la flotte", "Remise de l'offre", "Point sur les retards de paiement",
          "Présentation des plateaux", "Contrôle annuel des VSL"})
        EXPECT_TRUE(lignes.join('\n').contains(motif)) << motif;
    // The work table is the workstation's own.
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM RImpVis").toInt(), 5);

    const QString une = f.imprimerVers("une.pdf");
    v.DBG_VISIT_Click(3, 0);
    v.Cmd_Imprimer_Click(1);
    const QString texte = reporttest::pdfLines(une).join('\n');
    EXPECT_TRUE(texte.contains("Point sur les retards de paiement")) << texte.toStdString();
    EXPECT_FALSE(texte.contains("Présentation des plateaux"));
    EXPECT_FALSE(texte.contains("Remise de l'offre"));
    QStringList shown = f.messages();
    shown.removeAll("Confirmation");
    EXPECT_EQ(shown, QStringList());
}

TEST(FVISIT, TwoWorkstationsPrintTheirOwnLists)
{
    Visites f;
    testsupport::TempDir autre;
    auto local2 = db::Database::create(autre.path(), "BDLOC.db");
    db::Database &appli = *ctx().Db_Appli;
    EXPECT_EQ(customers::Copier_Visites_Impression(appli, *ctx().Db_Loc, customers::requeteVisitesClient(),
                                                   {"ULTRAFROID"}),
              2);
    EXPECT_EQ(
        customers::Copier_Visites_Impression(appli, *local2, customers::requeteVisitesClient(), {"XAVIER"}),
        1);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM RImpVis WHERE TVIS_CodCli = 'ULTRAFROID'").toInt(),
              2);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM RImpVis").toInt(), 2);
    EXPECT_EQ(local2->scalar("SELECT TCLI_RS FROM RImpVis").toString(), "Ambulances de l'Ouest");
    EXPECT_EQ(local2->scalar("SELECT COUNT(*) FROM RImpVis").toInt(), 1);
}

TEST(FVISIT, AReadOnlyProfileWritesNothing)
{
    Visites f;
    f.band->menuItem("M_SUIVIS")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FVISIT &v = f.ouvrir();
    EXPECT_EQ(v.Niveau_Acces, 1);
    EXPECT_TRUE(v.DBG_VISIT->isReadOnly());
    v.DBG_VISIT_Click(1, 0);
    forms::testing::queueAnswer(QMessageBox::Yes);
    int del = forms::KeyDelete;
    v.DBG_VISIT_KeyDown(&del);
    v.DBG_VISIT_Click(1, FVISIT::Detail);
    v.CTX_DETAIL->setPlainText("Changé");
    int esc = forms::KeyEscape;
    v.CTX_DETAIL_KeyDown(&esc);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TVIS"), 5);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM TVIS WHERE TVIS_Detail = 'Changé'"), 0);
}

TEST(FVISIT, TheToolbarFindMovesTheEditableGridOntoTheVisitFound)
{
    Visites f;
    FVISIT &v = f.ouvrir();
    v.DBG_VISIT->setActiveCell(1, FVISIT::CodCli);
    testsupport::whenModal<ui::FCHERCHE>([](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText("XAVIER");
        d->Cmd_GoCherche->click();
        d->reject();
    });
    v.Cmd_ToolBar_Click(ui::OpListeChercher);
    // The grid's own row follows the record found, so that what is typed next goes there.
    EXPECT_EQ(v.DBG_VISIT->activeRow(), 5);
    EXPECT_EQ(v.DBG_VISIT->cellText(v.DBG_VISIT->activeRow(), FVISIT::CodCli), "XAVIER");
    EXPECT_EQ(v.DBD_TVIS->recordset()->text("TVIS_CodCli"), "XAVIER");
}

// --- The customer window's outputs

TEST(FCLIVSKSorties, TheReportOfOneCustomerWhoseCodeHoldsAQuote)
{
    Visites f([](Family &fam) {
        fam.exec("VOLSKAR.db", "INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('O''NEIL', 'Garage O''Neil'), "
                               "('ONEIL', 'Autre Oneil')");
    });
    f.open();
    f.fiche("O'NEIL");
    const QString pdf = f.imprimerVers("client.pdf");
    f.w->Cmd_Imprimer_Click(1);
    EXPECT_EQ(office::requete().Rpt_Sortie, 1);
    const QList<QStringList> pages = reporttest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(reporttest::hasLinesInOrder(pages.first(), {"Fiche client", "O'NEIL Garage O'Neil"}));
    EXPECT_FALSE(pages.first().join('\n').contains("Autre Oneil"));

    // Each button gives its output: the preview and the printer choice.
    testsupport::whenModal<office::F_RPT>([](office::F_RPT *w) { w->reject(); });
    f.w->Cmd_Imprimer(0)->click();
    EXPECT_EQ(office::requete().Rpt_Sortie, 0);
    testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    f.w->Cmd_Imprimer(2)->click();
    EXPECT_EQ(office::requete().Rpt_Sortie, 2);
}

TEST(FCLIVSKSorties, EachMailButtonAddressesItsField)
{
    Visites f;
    const QString brouillons = f.fam.root() + "brouillons/";
    QDir().mkpath(brouillons);
    core::setReglage(QString::fromLatin1(office::cleClientMail), QString("true"));
    core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons);
    f.open();
    f.fiche("VOLTRANS");
    const struct {
        int index;
        const char *address;
    } cases[] = {
        {0, "compta@voltrans.example"}, {1, "anne@lefevre.example"}, {2, "factures@voltrans.example"}};
    f.w->CTX_CLI_EMAILFACT->setText("factures@voltrans.example");
    for (const auto &c : cases) {
        for (const QString &old : QDir(brouillons).entryList(QDir::Files))
            QFile::remove(brouillons + old);
        f.w->CMD_Mail_Click(c.index);
        const QStringList eml = QDir(brouillons).entryList({"*.eml"}, QDir::Files);
        ASSERT_EQ(eml.size(), 1) << c.index;
        QFile file(brouillons + eml.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QByteArray(QByteArray("To: ") + c.address))) << c.index;
    }
    // An empty address only gets the focus.
    for (const QString &old : QDir(brouillons).entryList(QDir::Files))
        QFile::remove(brouillons + old);
    f.w->CTX_CLI_EMAILFACT->setText("");
    f.w->CMD_Mail_Click(2);
    EXPECT_EQ(QDir(brouillons).entryList(QDir::Files), QStringList());
    EXPECT_EQ(f.w->focusWidget(), f.w->CTX_CLI_EMAILFACT);
    f.w->Cmd_Annul_Click();
}

// A stand-in program writing its arguments, one a line, into a file once it has them all.
QString standIn(const QString &folder, const QString &name, const QString &out)
{
    const QString path = folder + name;
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() +
                 ".tmp\" \"" + out.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

QByteArray lire(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(FCLIVSKSorties, ListToolbarPrintExportAndSelectionStack)
{
    Visites f;
    const QString args = f.fam.root() + "tableur.txt";
    core::setReglage("Excel/Tableur",
                     QString("\"" + standIn(f.fam.root(), "tableur factice.sh", args) + "\""));
    f.open();
    FCLIVSK &w = *f.w;
    // The list printed whole.
    const QString pdf = f.fam.root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    w.Cmd_ToolBar_Click(3);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(reporttest::pdfLines(pdf).join('\n').contains("YVETOT"));
    EXPECT_FALSE(w.Liste_En_Cours);
    EXPECT_EQ(w.CTL_Infos->text(), "");

    // The export, opened after the question.
    forms::testing::queueAnswer(QMessageBox::Yes);
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_ToolBar_Click(4);
    const QString xlsx = ctx().Rep_Courant + "Liste des clients.xlsx";
    EXPECT_TRUE(QFileInfo(xlsx).isFile());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(args), 10000);
    EXPECT_EQ(lire(args), QDir(ctx().Rep_Courant).filePath("Liste des clients.xlsx").toUtf8() + "\n");
    EXPECT_TRUE(f.messages().contains("Désirez-vous ouvrir ce fichier ???"));

    // A selection left unchanged still records a stack entry.
    const int avant = w.Pile_Requetes.nombre();
    testsupport::whenModal<QDialog>([](QDialog *d) { d->reject(); });
    w.DBG_Liste->setActiveCell(1, 1);
    w.Cmd_ToolBar_Click(0);
    EXPECT_EQ(w.Pile_Requetes.nombre(), avant + 1);

    // An empty list prints nothing and leaves the toolbar at rest.
    f.appli().execute("DELETE FROM TCLI_Contact");
    w.DBD_CLI->setRecordSource("SELECT * FROM TCLI WHERE TCLI_Code = ?", {"AUCUN"});
    w.DBD_CLI->refresh();
    QFile::remove(pdf);
    w.Cmd_ToolBar_Click(3);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(w.Liste_En_Cours);
    EXPECT_EQ(w.CTL_Infos->text(), "");
}

TEST(FCLIVSKSorties, TheDocumentBaseGetsTheCustomerFolderAndTheLinksAreGuarded)
{
    Visites f;
    const QString args = f.fam.root() + "quillomar.txt";
    core::setReglage(QString::fromLatin1(ui::cleProgrammeLiensDoc),
                     standIn(f.fam.root(), "quillomar factice.sh", args));
    f.open();
    FCLIVSK &w = *f.w;
    f.fiche("XAVIER");
    w.Cmd_Images_Click();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(args), 10000);
    const QStringList got = QString::fromUtf8(lire(args)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got.at(1), "ZURK-CLIENTS");
    EXPECT_EQ(got.at(2), "XAVIER");

    // The two job links wait for their windows; the visits refuse a pending entry.
    EXPECT_FALSE(w.Cmd_AffSM->isEnabled());
    EXPECT_FALSE(w.CMD_AffProd->isEnabled());
    w.CTX_CLI_RS->setText("Changé");
    const int beeps = forms::beepCount();
    w.Cmd_Suivis_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_EQ(visites(), nullptr);
    EXPECT_TRUE(f.messages().contains("Enregistrez ou annulez d'abord votre saisie."));
    w.Cmd_Annul_Click();
    w.Cmd_ADD_Click();
    w.Cmd_Suivis_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 2);
    EXPECT_EQ(visites(), nullptr);
}

// A date typed into the grid that is no date is refused with its message, the cell kept in edit
// with the text typed; Escape gives the cell its value back.
TEST(FVISIT, AGridDateThatIsNoDateIsRefusedAndKeptInTheCell)
{
    Visites f;
    FVISIT &v = f.ouvrir();
    ASSERT_GE(v.DBG_VISIT->maxRows(), 1);
    for (const int col : {int(FVISIT::DatePrev), int(FVISIT::DateRea)}) {
        v.DBG_VISIT->setFocus();
        v.DBG_VISIT->setActiveCell(1, col);
        const QString avant = v.DBG_VISIT->cellText(1, col);
        f.messages();
        for (const char c : QByteArray("31/02/2026"))
            QTest::keyClick(QApplication::focusWidget(), c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(f.messages(), QStringList{"Date incorrecte."}) << col;
        EXPECT_TRUE(v.DBG_VISIT->editMode()) << col;
        EXPECT_EQ(v.DBG_VISIT->activeCol(), col);
        auto *editeur = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editeur) << col;
        EXPECT_EQ(editeur->text(), "31/02/2026") << col;
        QTest::keyClick(editeur, Qt::Key_Escape);
        EXPECT_EQ(v.DBG_VISIT->cellText(1, col), avant) << col;
    }
}

} // namespace
