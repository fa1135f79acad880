// The prints of the standard-job window on a demo family: the list print of the list as shown,
// the free-field labels it sends, a print asked during a creation, a prefix without layout,
// and the three layouts printed by the report engine and read back with pdftotext.
#include "familyfixture.h"
#include "modal.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "office/f_rpt.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdimpr.h"
#include "ui/listtoolbar.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using core::ctx;
using standard_jobs::FAFFSTD;

namespace {

// Four jobs of their own in place of the demo's: three whose summary holds a quote.
void quatreAffaires(Family &fam)
{
    fam.exec("VOLSKAR.db", "DELETE FROM TAFS_DETAIL");
    fam.exec("VOLSKAR.db", "DELETE FROM TAFS");
    const char *jobs[][5] = {{"S0001", "CARRO01", "Hayons d'atelier", "Tôlier A", "Poste 1"},
                             {"S0002", "VOLTRANS", "Caisses d'alu", "Tôlier B", "Poste 2"},
                             {"S0003", "ULTRAFROID", "Kits d'isolation", "", ""},
                             {"S0004", "XAVIER", "Plateau", "", ""}};
    int jour = 1;
    for (const auto &j : jobs)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, TAFS_USER1, "
                 "TAFS_USER2, "
                 "TAFS_DatCrea) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {j[0], j[1], QString(j[1]).left(15), j[2], j[3], j[4], QDate(2025, 2, jour++)});
    // S0001: an article of the stock and one gone from it; S0002 still to invoice in part.
    const struct {
        const char *numAff, *codart, *libelle;
        double qte, prix;
    } lignes[] = {{"S0001", "VIS-M8", "Vis (copie)", 40, 0.15},
                  {"S0001", "ART-RETIRE", "Article retiré du stock", 2, 12.5},
                  {"S0002", "TOLE-ALU2", "Tôle", 6, 61.0}};
    for (const auto &l : lignes)
        fam.exec("VOLSKAR.db",
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, "
                 "TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, TAFS_DETAIL_Unite, "
                 "TAFS_DETAIL_DATLIVR) "
                 "VALUES (?, ?, ?, ?, ?, 0, 'U', ?)",
                 {l.numAff, l.codart, l.libelle, l.qte, l.prix, QDate(2025, 6, 30)});
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;

    // The demo's own jobs with `demo`, else quatreAffaires.
    explicit Fenetre(bool demo = false)
    {
        if (!demo)
            quatreAffaires(fam);
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        ctx().ParamG_TITRESOC = "Ateliers \"Nord\" & fils";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        w->Form_Activate();
    }
    ~Fenetre()
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        office::setFabriqueImprimante({});
        core::resetReglages();
        ctx().closeAllDatabases();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    // The free-field labels as the general parameters give them, shown at the activation.
    void libelles(const QString &premier, const QString &second)
    {
        ctx().ParamG_AFSUSER1_LIB = premier;
        ctx().ParamG_AFSUSER2_LIB = second;
        w->Form_Activate();
    }
    // The list as its toolbar leaves it after a selection.
    void selection(const QString &sql, const QVariantList &params)
    {
        w->SST_Onglet->setTab(0);
        w->DBD_AFS->setRecordSource(sql, params);
        w->DBD_AFS->refresh();
    }
    QStringList lstafs()
    {
        auto rs = ctx().Db_Loc->openRecordset("SELECT TAFS_NUMAFF, TAFS_LIBOPE, TAFS_USER1 FROM TMP_LSTAFS");
        QStringList rows;
        for (; !rs->eof(); rs->moveNext())
            rows << rs->text("TAFS_NUMAFF") + "|" + rs->text("TAFS_LIBOPE") + "|" + rs->text("TAFS_USER1");
        return rows;
    }
    // The printer of the report window writes this PDF file.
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
    // The preview of the report window written to a PDF file, then closed; the request as the
    // window received it.
    office::RequeteRpt apercuVers(const QString &pdf)
    {
        auto recu = std::make_shared<office::RequeteRpt>();
        testsupport::whenModal<office::F_RPT>([pdf, recu](office::F_RPT *d) {
            *recu = office::requete();
            d->exporterPdf(pdf);
            d->reject();
        });
        return *recu;
    }
};

QStringList numerosImprimes(const QString &pdf)
{
    QStringList numeros;
    for (const QString &line : reporttest::pdfLines(pdf))
        if (const auto m = QRegularExpression("^(S000\\d) ").match(line); m.hasMatch())
            numeros << m.captured(1);
    return numeros;
}

TEST(FaffstdImpressions, TheListPrintCopiesTheFilteredSortedListAndPreviewsIt)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    f.libelles("Carrossier", "Poste");
    // A filter whose bound value holds a quote, sorted by customer, last first.
    f.selection("select * from TAFS where TAFS_LIBOPE like ? order by TAFS_CodCli DESC, TAFS_NUMAFF",
                {"%'%"});
    const QString pdf = f.fam.root() + "liste.pdf";
    auto recu = std::make_shared<office::RequeteRpt>();
    testsupport::whenModal<office::F_RPT>([pdf, recu](office::F_RPT *d) {
        *recu = office::requete();
        d->exporterPdf(pdf);
        d->reject();
    });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w.Cmd_ToolBar(3), Qt::LeftButton);
    EXPECT_EQ(f.lstafs(), (QStringList{"S0002|Caisses d'alu|Tôlier B", "S0003|Kits d'isolation|",
                                       "S0001|Hayons d'atelier|Tôlier A"}));
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    // The local work database as the layout's first table, named by nothing; a preview.
    EXPECT_EQ(recu->Rpt_Base(1), ctx().Db_Loc->folder() + ctx().Db_Loc->fileName());
    EXPECT_EQ(recu->Rpt_Table(1), "");
    EXPECT_EQ(recu->Rpt_Sortie, 0);
    EXPECT_EQ(recu->Rpt_Fichier, "IMLSTAFS.rpt.xml");
    EXPECT_EQ(numerosImprimes(pdf), (QStringList{"S0002", "S0003", "S0001"}));
    // The free fields headed by their labels.
    const QStringList lignes = reporttest::pdfLines(pdf);
    EXPECT_EQ(lignes.filter(QRegularExpression("A livrer le Carrossier Poste Site$")).size(), 1)
        << lignes.join('\n').toStdString();
    EXPECT_EQ(lignes.filter(QRegularExpression("^S0002 VOLTRANS .*Caisses d'alu .*Tôlier B Poste 2$")).size(),
              1);

    // Without a selection, every job in the list's order.
    f.selection("select * from TAFS order by TAFS_DatCrea DESC, TAFS_Numaff DESC;", {});
    testsupport::whenModal<office::F_RPT>([](office::F_RPT *d) { d->reject(); });
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_ToolBar(3)->click();
    EXPECT_EQ(f.lstafs().size(), 4);
    EXPECT_TRUE(f.lstafs().first().startsWith("S0004|"));
}

TEST(FaffstdImpressions, TheFreeFieldLabelsGoOnlyWhenShown)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    const struct {
        const char *premier, *second;
        QString formule6, valeur6, formule7, valeur7;
    } cas[] = {
        {"", "", "", "", "", ""},
        {"", "Poste", "", "", "{@LUSER2}", "\"Poste\""},
        {"Carrossier", "", "{@LUSER1}", "\"Carrossier\"", "", ""},
        // A label holding a double quote stays a text.
        {"Réf. \"client\"", "Poste", "{@LUSER1}", "\"Réf. \"\"client\"\"\"", "{@LUSER2}", "\"Poste\""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.premier + std::string("/") + c.second);
        f.libelles(c.premier, c.second);
        w.SST_Onglet->setTab(0);
        auto recu = std::make_shared<office::RequeteRpt>();
        testsupport::whenModal<office::F_RPT>([recu](office::F_RPT *d) {
            *recu = office::requete();
            d->reject();
        });
        forms::testing::queueAnswer(QMessageBox::Yes);
        w.Cmd_ToolBar(3)->click();
        EXPECT_EQ(recu->Rpt_Formule(6), c.formule6);
        EXPECT_EQ(recu->Rpt_Valeur(6), c.valeur6);
        EXPECT_EQ(recu->Rpt_Formule(7), c.formule7);
        EXPECT_EQ(recu->Rpt_Valeur(7), c.valeur7);
        for (int i : {1, 2, 3, 4, 5, 8})
            EXPECT_EQ(recu->Rpt_Valeur(i), "") << i;
        f.messages();
    }
}

TEST(FaffstdImpressions, APrintAskedDuringACreationOnlyBeeps)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    ctx().Db_Loc->execute("INSERT INTO TMP_LSTAFS (TAFS_NUMAFF) VALUES ('AVANT')");
    w.SST_Onglet->setTab(1);
    QTest::mouseClick(w.Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w.enAjout());
    const int bips = forms::beepCount();
    w.Cmd_ToolBar_Click(3);
    EXPECT_EQ(forms::beepCount(), bips + 1);
    EXPECT_EQ(f.lstafs(), QStringList{"AVANT||"});
    EXPECT_EQ(f.messages(), QStringList());
}

TEST(FaffstdImpressions, APrefixWithoutLayoutPrintsNothing)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    QDir(f.fam.root()).mkpath("vide");
    core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), QString(f.fam.root() + "vide"));
    const QString pdf = f.imprimerVers("rien.pdf");
    w.SST_Onglet->setTab(0);
    w.Cmd_ToolBar(3)->click();
    EXPECT_EQ(f.messages(), QStringList{"Aucun modèle d'impression trouvé"});
    // The copy is made all the same.
    EXPECT_EQ(f.lstafs().size(), 4);
    QTest::mouseClick(w.Impressions->Cmd_Fatelier(0), Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList{"Aucun modèle d'impression trouvé"});
    // The detail is written, and stays.
    QTest::mouseClick(w.CMD_EnCours, Qt::LeftButton);
    QTest::mouseClick(w.Impressions->CMD_IMPENCOURS, Qt::LeftButton);
    EXPECT_EQ(f.messages(), QStringList{"Aucun modèle d'impression trouvé"});
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_ENCOURS").toInt(), 3);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(FaffstdImpressions, TheWorkshopSheetPrintsTheJobWithItsCustomerAndArticles)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    ctx().Appel_NumAff = "S0001";
    ctx().Appel_Externe = true;
    w.Form_Activate();
    ASSERT_EQ(w.CTX_AFF_Numaff->text(), "S0001");
    QPushButton *apercu = w.Impressions->Cmd_Fatelier(0), *choix = w.Impressions->Cmd_Fatelier(2);
    EXPECT_EQ(apercu->text(), "Aperçu/&Impr");
    EXPECT_EQ(choix->text(), "I&mpr/chx");
    EXPECT_EQ(choix->objectName(), "Cmd_Fatelier");
    EXPECT_EQ(choix->property("Index").toInt(), 2);

    // Button 0 previews.
    const QString vu = f.fam.root() + "fiche-apercu.pdf";
    auto recu = std::make_shared<office::RequeteRpt>();
    testsupport::whenModal<office::F_RPT>([vu, recu](office::F_RPT *d) {
        *recu = office::requete();
        d->exporterPdf(vu);
        d->reject();
    });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(apercu, Qt::LeftButton);
    EXPECT_EQ(recu->Rpt_Sortie, 0);
    EXPECT_EQ(recu->Rpt_Table(1), "TCLI");
    EXPECT_EQ(recu->Rpt_Base(1), ctx().Rep_Appli + ctx().Nom_Appli);
    EXPECT_EQ(recu->Rpt_Table(2), "TARTI");
    EXPECT_EQ(recu->Rpt_Base(2), ctx().Rep_Stock + ctx().Nom_Stock);
    EXPECT_EQ(recu->Rpt_Valeur(2), "\"S0001\"");
    EXPECT_EQ(recu->Rpt_Valeur(1), "\"Ateliers \"\"Nord\"\" & fils\"");

    // Button 2 prints after the printer choice.
    const QString pdf = f.imprimerVers("fiche.pdf");
    testsupport::whenModal<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(choix, Qt::LeftButton);
    EXPECT_EQ(f.messages(), (QStringList{"Confirmation", "Confirmation"}));
    const QString rs =
        ctx().Db_Appli->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'CARRO01'").toString();
    const QString libelle =
        ctx().Db_Stock->scalar("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = 'VIS-M8'").toString();
    for (const QString &fichier : {vu, pdf}) {
        SCOPED_TRACE(fichier.toStdString());
        const QStringList lignes = reporttest::pdfLines(fichier);
        const QString texte = lignes.join('\n');
        EXPECT_TRUE(texte.contains("Ateliers \"Nord\" & fils")) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QRegularExpression("Fiche de travaux .*S0001"))) << texte.toStdString();
        EXPECT_TRUE(texte.contains("CARRO01 " + rs)) << texte.toStdString();
        // The stock module's label, and the line's own for an article gone from it.
        EXPECT_EQ(
            lignes.filter(QRegularExpression("^VIS-M8 " + QRegularExpression::escape(libelle) + " 40 U"))
                .size(),
            1)
            << texte.toStdString();
        EXPECT_EQ(lignes.filter(QRegularExpression("^ART-RETIRE Article retiré du stock 2 U")).size(), 1);
        // Only this job's lines.
        EXPECT_FALSE(texte.contains("TOLE-ALU2"));
    }
}

TEST(FaffstdImpressions, TheDetailedPrintGoesToThePrinterWithTheLinesToInvoice)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    QTest::mouseClick(w.CMD_EnCours, Qt::LeftButton);
    ASSERT_TRUE(w.FRM_EnCours->isVisible());
    // 40 × 0.15 + 2 × 12.50, and 6 × 61.00.
    EXPECT_EQ(w.Impressions->CTX_TotEnCours->text(), core::Virgule_Decimale() ? "397,00" : "397.00");
    EXPECT_EQ(w.Impressions->CMD_IMPENCOURS->toolTip(), "Impression détaillée  des En cours");
    const QString pdf = f.imprimerVers("encours.pdf");
    forms::testing::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(w.Impressions->CMD_IMPENCOURS, Qt::LeftButton);
    EXPECT_FALSE(w.FRM_EnCours->isVisible());
    EXPECT_EQ(f.messages(), QStringList{"Confirmation"});
    const QStringList lignes = reporttest::pdfLines(pdf);
    const QString texte = lignes.join('\n');
    EXPECT_TRUE(texte.contains("Ateliers \"Nord\" & fils")) << texte.toStdString();
    const auto q = [](double v) { return QString::number(v, 'f', ctx().Stock_NBRDEC); };
    const auto libelle = [](const char *code) {
        return ctx()
            .Db_Stock->scalar("SELECT TARTI_LIBART FROM TARTI WHERE TARTI_CODART = ?", {code})
            .toString();
    };
    // The report's own decimal mark; the article gone from the stock without a label.
    EXPECT_TRUE(reporttest::hasLinesInOrder(
        lignes, {"CARRO01 CARRO01",
                 "S0001 VIS-M8 " + libelle("VIS-M8") + " 30/06/2025 " + q(40) + " " + q(0) + " " + q(40) +
                     " 0.15 6.00",
                 "S0001 ART-RETIRE 30/06/2025 " + q(2) + " " + q(0) + " " + q(2) + " 12.50 25.00",
                 "Total affaire S0001 31.00", "Total client CARRO01 31.00", "VOLTRANS VOLTRANS",
                 "S0002 TOLE-ALU2 " + libelle("TOLE-ALU2") + " 30/06/2025 " + q(6) + " " + q(0) + " " + q(6) +
                     " 61.00 366.00",
                 "Total des en-cours 397.00"}));
    // Nothing left to invoice: nothing printed and no message; the panel keeps its state.
    ctx().Db_Appli->execute("UPDATE TAFS_DETAIL SET TAFS_DETAIL_QTE = 0");
    QFile::remove(pdf);
    QTest::mouseClick(w.CMD_EnCours, Qt::LeftButton);
    ASSERT_TRUE(w.FRM_EnCours->isVisible());
    QTest::mouseClick(w.Impressions->CMD_IMPENCOURS, Qt::LeftButton);
    EXPECT_TRUE(w.FRM_EnCours->isVisible());
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_FALSE(QFile::exists(pdf));

    // Closed, the list takes the focus (the window active again after the report window).
    QApplication::setActiveWindow(f.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    QTest::mouseClick(w.Impressions->Cmd_FermerEncours, Qt::LeftButton);
    EXPECT_FALSE(w.FRM_EnCours->isVisible());
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == w.DBG_Liste || w.DBG_Liste->isAncestorOf(focus)))
        << (focus ? focus->objectName().toStdString() : "none") << " tab " << w.SST_Onglet->tab();
}

// A failing statement: the list print and the detailed print stop at it, the valuation goes on
// with its next statements; each failure is shown as built.
TEST(FaffstdImpressions, AFailureStopsThePrintsAndTheValuationGoesOn)
{
    Fenetre f;
    FAFFSTD &w = *f.w;
    ctx().Db_Loc->tableDefs().dropTable("TMP_LSTAFS");
    w.SST_Onglet->setTab(0);
    w.Cmd_ToolBar(3)->click();
    QStringList vus = f.messages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.first().startsWith("Proc. FAFFSTD/imprimer_liste : ")) << vus.first().toStdString();

    ctx().Db_Loc->tableDefs().dropTable("TMP_ENCOURS");
    QTest::mouseClick(w.CMD_EnCours, Qt::LeftButton);
    vus = f.messages();
    ASSERT_GE(vus.size(), 2);
    for (const QString &m : vus)
        EXPECT_TRUE(m.startsWith("Proc. FAFFSTD/cmd_encours_click : ")) << m.toStdString();
    // The panel comes up all the same, empty.
    EXPECT_TRUE(w.FRM_EnCours->isVisible());

    QTest::mouseClick(w.Impressions->CMD_IMPENCOURS, Qt::LeftButton);
    vus = f.messages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.first().startsWith("Proc. FAFFSTD/cmd_impencours_click : ")) << vus.first().toStdString();
}

// The demo's jobs as the program shows them: the valuation lists the jobs still to invoice,
// the plateaux' job with its sheets still to invoice, its rails and its negative line.
TEST(FaffstdImpressions, TheDemoJobsInProgress)
{
    Fenetre f(true);
    FAFFSTD &w = *f.w;
    QTest::mouseClick(w.CMD_EnCours, Qt::LeftButton);
    ASSERT_TRUE(w.FRM_EnCours->isVisible());
    const QString plateaux =
        ctx()
            .Db_Appli->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = 'Équipement des plateaux'")
            .toString();
    const QString ridelles =
        ctx()
            .Db_Appli->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = 'Tôles de ridelles'")
            .toString();
    const QString visserie =
        ctx()
            .Db_Appli->scalar("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_LIBOPE = 'Visserie des ridelles'")
            .toString();
    const auto montant = [](const QString &numAff) {
        return ctx().Db_Loc->scalar("SELECT PrixUnit FROM TMP_ENCOURS WHERE Numaff = ?", {numAff});
    };
    // 3 sheets × 61 + 2 rails × 85 − 12; 2 sheets × 61; the bolts all invoiced.
    EXPECT_DOUBLE_EQ(montant(plateaux).toDouble(), 341);
    EXPECT_DOUBLE_EQ(montant(ridelles).toDouble(), 122);
    EXPECT_TRUE(montant(visserie).isNull());
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_ENCOURS").toInt(),
              w.Impressions->DBG_Encours->maxRows());
    EXPECT_FALSE(w.Impressions->CTX_TotEnCours->text().isEmpty());
    EXPECT_EQ(f.messages(), QStringList());
}

} // namespace
