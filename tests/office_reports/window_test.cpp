// The report window's outputs and failures.
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "office/f_rpt.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "report/report.h"
#include "report/reportpreview.h"

#include <QAction>
#include <QFile>
#include <QPrintDialog>
#include <QToolBar>

using core::ctx;
using office::requete;
using reporttest::pdfLines;
using reporttest::pdfPages;

namespace {

// The customers of the program's database, one per page.
const char *const customersLayout = R"xml(<report name="LSTCLI">
  <table name="TCLI" location="appli"/>
  <formula name="TITRESOC">""</formula>
  <sort by="{TCLI.TCLI_Code}"/>
  <pageHeader height="8"><field x="0" y="0" width="100" height="6" value="{@TITRESOC}"/></pageHeader>
  <detail height="8" newPageBefore="true">
    <field x="0" y="0" width="40" height="6" value="{TCLI.TCLI_Code}"/>
    <field x="50" y="0" width="100" height="6" value="{TCLI.TCLI_RS}"/>
  </detail>
</report>)xml";

const QList<QStringList> customerPages = {
    {"Carrosserie Volskar", "CARRO01 Carrosserie Martin SARL"},
    {"Carrosserie Volskar", "TRANS02 Transports Lefèvre & Fils"},
};

// The customer list request; the output mode is left as it is when `sortie` is negative.
void requestCustomers(int sortie)
{
    office::RequeteRpt &r = requete();
    r.Rpt_Base(1) = ReportFamily::appli();
    r.Rpt_Fichier = "LSTCLI.RPT";
    r.Rpt_Formule(1) = "{@TITRESOC}";
    r.Rpt_Valeur(1) = report::formulaLiteral(ctx().ParamG_TITRESOC);
    if (sortie >= 0)
        r.Rpt_Sortie = qint16(sortie);
}

} // namespace

TEST(ReportWindow, EmptyFileClosesAtOnceWithoutQuestion)
{
    ReportFamily fam;
    requete().Rpt_Formule(3) = "{@TITRESOC}";
    office::Afficher_F_RPT();
    EXPECT_TRUE(fam.takeMessages().isEmpty());
    EXPECT_TRUE(requete().Rpt_Formule(3).isEmpty());
}

// The preview shows the pages, pages through them and zooms; its PDF and print actions write
// the report; closing the window empties the request.
TEST(ReportWindow, PreviewWithPagesZoomPrintAndPdf)
{
    ReportFamily fam;
    fam.writeLayout("LSTCLI.rpt.xml", customersLayout);
    const QString printed = fam.out("preview-print.pdf");
    const QString exported = fam.out("preview.pdf");
    fam.printTo(printed);
    requestCustomers(0);

    int pages = 0, lastPage = 0;
    bool exportedOk = false;
    whenModal<office::F_RPT>([&](office::F_RPT *window) {
        report::ReportPreview *viewer = window->CRViewer91();
        ASSERT_NE(window->rapport(), nullptr);
        pages = viewer->pageCount();
        viewer->findChild<QAction *>("ACT_ZoomIn")->trigger();
        viewer->findChild<QAction *>("ACT_LastPage")->trigger();
        lastPage = viewer->currentPage();
        exportedOk = window->exporterPdf(exported);
        // Printing from the preview goes through the print dialog.
        whenModal<QPrintDialog>([](QPrintDialog *dialog) { dialog->accept(); });
        viewer->findChild<QAction *>("ACT_Print")->trigger();
        window->close();
    });
    office::Afficher_F_RPT();

    EXPECT_EQ(pages, 2);
    EXPECT_EQ(lastPage, 2);
    ASSERT_TRUE(exportedOk);
    EXPECT_EQ(pdfPages(exported), customerPages);
    EXPECT_EQ(pdfPages(printed), customerPages);
    EXPECT_TRUE(requete().Rpt_Fichier.isEmpty() && requete().Rpt_Base(1).isEmpty());
    EXPECT_EQ(requete().Rpt_Sortie, 0);
}

// The default printer without a question, or the printer the user takes in the print dialog;
// the window closes by itself. A caller that leaves the mode prints the same way again.
TEST(ReportWindow, PrintsOnTheDefaultPrinterOrAfterThePrinterDialog)
{
    ReportFamily fam;
    fam.writeLayout("LSTCLI.rpt.xml", customersLayout);
    const struct {
        int sortie;
        bool dialog;
    } cases[] = {{2, true}, {1, false}};
    for (const auto &c : cases) {
        const QString pdf = fam.out(QStringLiteral("mode%1.pdf").arg(c.sortie));
        fam.printTo(pdf);
        requestCustomers(c.sortie);
        bool dialogShown = false;
        if (c.dialog)
            whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
                dialogShown = true;
                dialog->accept();
            });
        office::Afficher_F_RPT();
        EXPECT_EQ(dialogShown, c.dialog);
        EXPECT_EQ(pdfPages(pdf), customerPages) << "Rpt_Sortie " << c.sortie;
        EXPECT_EQ(requete().Rpt_Sortie, c.sortie);
        EXPECT_TRUE(requete().Rpt_Fichier.isEmpty());
    }
    // The mode is kept: a caller that does not set it after a direct print prints directly.
    const QString again = fam.out("again.pdf");
    fam.printTo(again);
    requestCustomers(-1);
    office::Afficher_F_RPT();
    EXPECT_EQ(pdfPages(again), customerPages);
}

// A fault of the layout, of its data or of a database of the request: one message naming the
// layout, the window closes, nothing is printed, and the request is emptied all the same.
TEST(ReportWindow, FailuresNameTheLayoutAndStillEmptyTheRequest)
{
    ReportFamily fam;
    fam.writeLayout("BADFIELD.rpt.xml", R"xml(<report name="BADFIELD">
  <table name="TCLI" location="appli"/>
  <detail height="5"><field x="0" y="0" width="50" height="5" value="{TCLI.NOPE}"/></detail>
</report>)xml");
    fam.writeLayout("LSTCLI.rpt.xml", customersLayout);
    const struct {
        const char *file;
        const char *base;
        const char *named;
    } cases[] = {
        {"MISSING.RPT", "", "MISSING"},
        {"BADFIELD.RPT", "", "BADFIELD"},
        {"LSTCLI.RPT", "nowhere/NOPE.db", "LSTCLI"},
    };
    for (const auto &c : cases) {
        const QString pdf = fam.out(QString::fromLatin1(c.named) + ".pdf");
        fam.printTo(pdf);
        office::RequeteRpt &r = requete();
        r.Rpt_Fichier = c.file;
        if (*c.base)
            r.Rpt_Base(1) = fam.root() + c.base;
        r.Rpt_Valeur(1) = "'x'";
        r.Rpt_Sortie = 1;
        office::Afficher_F_RPT();
        const QStringList messages = fam.takeMessages();
        ASSERT_EQ(messages.size(), 2) << c.file;
        EXPECT_EQ(messages.at(0), "Confirmation");
        EXPECT_TRUE(messages.at(1).startsWith("Proc. F_RPT/form_activate : "))
            << messages.at(1).toStdString();
        EXPECT_TRUE(messages.at(1).contains(c.named)) << messages.at(1).toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(r.Rpt_Fichier.isEmpty() && r.Rpt_Base(1).isEmpty() && r.Rpt_Valeur(1).isEmpty());
    }
}

// A printer that cannot be written is a failure too, not a print.
TEST(ReportWindow, PrinterFailureIsReported)
{
    ReportFamily fam;
    fam.writeLayout("LSTCLI.rpt.xml", customersLayout);
    fam.printTo(fam.root() + "no/such/folder/out.pdf");
    requestCustomers(1);
    office::Afficher_F_RPT();
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).contains("LSTCLI")) << messages.at(1).toStdString();
}
