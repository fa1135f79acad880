// The file cover sheet, printed with the project's layout IMPCVDOS for a range of demo jobs.
#include "reportfixture.h"
#include "reporttest.h"

#include "core/context.h"
#include "core/services.h"
#include "forms/keys.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "office/fcouvdos.h"
#include "office/reportservices.h"
#include "office/rpt_requete.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using core::ctx;
using office::FCOUVDOS;
using reporttest::pdfPages;

namespace {

QStringList listOf(const forms::MultiColumnCombo *combo)
{
    QStringList numbers;
    for (int row = 0; row < combo->rowCount(); ++row)
        numbers.append(combo->columnText(row, 0));
    return numbers;
}

// The job numbers printed, one per page (the line after "Affaire").
QStringList jobsOf(const QList<QStringList> &pages)
{
    QStringList jobs;
    for (const QStringList &page : pages) {
        const qsizetype at = page.indexOf("Affaire");
        jobs.append(at >= 0 && at + 1 < page.size() ? page.at(at + 1) : QString());
    }
    return jobs;
}

} // namespace

TEST(CoverSheet, RangeAndRequest)
{
    const struct {
        const char *first, *last, *from, *to;
    } cases[] = {
        {"A0102", "A0103", "A0102", "A0103"},
        {"A0102", "", "A0102", "Z9999"},
        {"A0102 TRANS02 Lot 7", "A0104   x", "A0102", "A0104"},
    };
    for (const auto &c : cases) {
        const office::BornesCouverture b = office::bornesCouverture(c.first, c.last);
        EXPECT_EQ(b.premiere, c.from);
        EXPECT_EQ(b.derniere, c.to);
    }
    // The numbers are literals, whatever they hold.
    EXPECT_EQ(office::selectionCouverture("A\"01", "Z9999"),
              "{TAFF.TAFF_Numaff} >= \"A\"\"01\" and {TAFF.TAFF_Numaff} <= \"Z9999\"");

    ReportFamily fam;
    ctx().ParamG_TITRESOC = "Atelier \"Dupont\"";
    office::RequeteRpt r;
    office::remplirRequeteCouverture(r, "IMPCVDOS.rpt.xml", {"A0101", "A0102"}, 2);
    EXPECT_EQ(r.Rpt_Base(1), ReportFamily::appli());
    EXPECT_EQ(r.Rpt_Fichier, "IMPCVDOS.rpt.xml");
    const std::pair<const char *, const char *> formulas[] = {{"{@TITRESOC}", "\"Atelier \"\"Dupont\"\"\""},
                                                              {"{@RSCLI}", "\"\""},
                                                              {"{@LIBNATVEH}", "\"Marque\""},
                                                              {"{@LIBIMMATR}", "\"Immatriculé\""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.Rpt_Formule(4 + i), formulas[i].first);
        EXPECT_EQ(r.Rpt_Valeur(4 + i), formulas[i].second);
    }
    EXPECT_EQ(r.Rpt_Selection, office::selectionCouverture("A0101", "A0102"));
    EXPECT_EQ(r.Rpt_Sortie, 2);
}

// The window lists the jobs newest first, prints one cover page per job of the range on the
// default printer, and then lists them by number, highest first.
TEST(CoverSheet, PrintsARangeOfJobs)
{
    ReportFamily fam;
    fam.installProjectLayout("IMPCVDOS");
    FCOUVDOS window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "VOLSKAR: Couverture de dossier" + QString(17, ' ') + ctx().Rep_Donnees);
    EXPECT_EQ(listOf(window.DBC_NumAff(0)), (QStringList{"A0103", "A0102", "A0101", "A0104"}));

    const struct {
        const char *first, *last;
        QStringList printed;
    } cases[] = {
        {"A0102", "A0103", {"A0102", "A0103"}},
        {"A0102", "", {"A0102", "A0103", "A0104"}},
        {"A0101", "A0101", {"A0101"}},
    };
    for (const auto &c : cases) {
        const QString pdf = fam.out(QStringLiteral("cover-%1-%2.pdf").arg(c.first, c.last));
        fam.printTo(pdf);
        window.DBC_NumAff(0)->setEditText(c.first);
        window.DBC_NumAff(1)->setEditText(c.last);
        window.Cmd_Imprimer(1)->click();
        const QList<QStringList> pages = pdfPages(pdf);
        EXPECT_EQ(jobsOf(pages), c.printed) << c.first << "-" << c.last;
    }
    EXPECT_EQ(listOf(window.DBC_NumAff(1)), (QStringList{"A0104", "A0103", "A0102", "A0101"}));

    // One page in full: the company, the job, its customer from the customer file (the caller's
    // customer name is always empty), the labels of the parameters.
    const QString pdf = fam.out("cover-a0102.pdf");
    fam.printTo(pdf);
    window.DBC_NumAff(0)->setEditText("A0102");
    window.DBC_NumAff(1)->setEditText("A0102");
    window.Cmd_Imprimer(1)->click();
    const QList<QStringList> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(reporttest::hasLinesInOrder(pages.first(), {
                                                               "Carrosserie Volskar Couverture de dossier",
                                                               "Affaire",
                                                               "A0102",
                                                               "Client TRANS02 Transports Lefèvre & Fils",
                                                               "Contact Mme Lefèvre",
                                                               "Contre marque Lot 7",
                                                               "Marque Semi-remorque",
                                                               "Immatriculé EF-456-GH",
                                                               "Créée le 03/02/2024",
                                                               "Opération",
                                                               "Plateau ridelles aluminium",
                                                           }));
    QStringList messages = fam.takeMessages();
    messages.removeAll("Confirmation");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(CoverSheet, EmptyOrInvertedRangePrintsNoJob)
{
    ReportFamily fam;
    fam.installProjectLayout("IMPCVDOS");
    FCOUVDOS window;
    window.show();
    const QString pdf = fam.out("none.pdf");
    fam.printTo(pdf);

    // No first job: a beep, the focus in the first combo, nothing asked of the report window.
    const int beeps = forms::beepCount();
    window.DBC_NumAff(0)->setEditText("");
    window.Cmd_Imprimer(1)->click();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // The last job below the first: the selection holds no job.
    window.DBC_NumAff(0)->setEditText("A0103");
    window.DBC_NumAff(1)->setEditText("A0101");
    window.Cmd_Imprimer(1)->click();
    EXPECT_TRUE(jobsOf(pdfPages(pdf)).join("").isEmpty());
}

// Without the layout: the chooser's message, no report and the list left in its order.
TEST(CoverSheet, WithoutLayoutNothingIsPrinted)
{
    ReportFamily fam;
    FCOUVDOS window;
    window.show();
    window.DBC_NumAff(0)->setEditText("A0101");
    window.Cmd_Imprimer(0)->click();
    EXPECT_EQ(fam.takeMessages(), QStringList{"Aucun modèle d'impression trouvé"});
    EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty() && office::requete().Rpt_Base(1).isEmpty());
    EXPECT_EQ(listOf(window.DBC_NumAff(0)).first(), "A0103");
}

TEST(CoverSheet, MenuItemOpensTheWindow)
{
    ReportFamily fam;
    core::services().menuActions.remove("M_COUVDOSS");
    office::installReportServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_COUVDOSS"));
    bool shown = false;
    whenModal<FCOUVDOS>([&](FCOUVDOS *w) {
        shown = true;
        w->Cmd_Quitter()->click();
    });
    core::services().menuActions.value("M_COUVDOSS")();
    EXPECT_TRUE(shown);
}
