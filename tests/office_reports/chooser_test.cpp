// The report layout chooser and its window.
#include "reportfixture.h"

#include "core/reglages.h"
#include "forms/spreadgrid.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

void touch(ReportFamily &fam, const QStringList &files)
{
    for (const QString &file : files)
        fam.writeLayout(file, "<report/>");
}

} // namespace

// With no layout, one message and no name; with one, its file name and no window.
TEST(LayoutChooser, WithoutChoice)
{
    const struct {
        QStringList files;
        const char *prefix;
        const char *expected;
        bool message;
    } cases[] = {
        {{"IMPCVDOS.rpt.xml"}, "IMPCVDOS", "IMPCVDOS.rpt.xml", false},
        {{"IMPCVDOS2.rpt.xml"}, "IMPCVDOS", "IMPCVDOS2.rpt.xml", false},
        {{"impcvdos3.RPT.XML", "IMPCLI.rpt.xml"}, "IMPCVDOS", "impcvdos3.RPT.XML", false},
        {{}, "IMPCVDOS", "", true},
        {{"IMPCVDOS.txt", "IMPCVDOS.rpt"}, "IMPCVDOS", "", true},
        // A layout of a longer prefix is no variant of the shorter one.
        {{"IMPNOMART.rpt.xml"}, "IMPNOM", "", true},
        {{"IMPNOM.rpt.xml", "IMPNOMART.rpt.xml", "IMPNOMART2.rpt.xml"}, "IMPNOM", "IMPNOM.rpt.xml", false},
        {{"ImpAffAv.rpt.xml", "ImpAffAvDet.rpt.xml"}, "IMPAFFAV", "ImpAffAv.rpt.xml", false},
        {{"ImpAffAv.rpt.xml", "ImpAffAvDet.rpt.xml"}, "ImpAffAvDet", "ImpAffAvDet.rpt.xml", false},
    };
    for (const auto &c : cases) {
        ReportFamily fam;
        touch(fam, c.files);
        EXPECT_EQ(office::Choix_Modele_Rpt(fam.layouts(), c.prefix), c.expected)
            << c.files.join(' ').toStdString();
        EXPECT_EQ(fam.takeMessages(),
                  c.message ? QStringList{"Aucun modèle d'impression trouvé"} : QStringList{});
    }
}

// Two layouts: the window lists "*STANDARD*" and the variants; Enter, a double-click or the
// button takes the row; giving up, Escape or closing the window gives no name.
TEST(LayoutChooser, ChoiceInTheWindow)
{
    ReportFamily fam;
    touch(fam, {"IMPCVDOS.rpt.xml", "IMPCVDOS2.rpt.xml", "IMPNOMART.rpt.xml"});
    const auto enter = [](office::FCHXRPT *w) { QTest::keyClick(w->DBG_Liste()->view(), Qt::Key_Return); };
    const auto doubleClick = [](office::FCHXRPT *w) {
        QTableView *view = w->DBG_Liste()->view();
        const QRect cell = view->visualRect(view->model()->index(w->DBG_Liste()->activeRow() - 1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto ok = [](office::FCHXRPT *w) { w->Cmd_Ok()->click(); };
    const auto cancel = [](office::FCHXRPT *w) { w->Cmd_Annule()->click(); };
    const auto escape = [](office::FCHXRPT *w) { QTest::keyClick(w->DBG_Liste()->view(), Qt::Key_Escape); };
    const auto close = [](office::FCHXRPT *w) { w->close(); };
    const struct {
        int row;
        std::function<void(office::FCHXRPT *)> take;
        const char *expected;
    } cases[] = {
        {1, ok, "IMPCVDOS.RPT"},
        {2, ok, "IMPCVDOS2.RPT"},
        {2, enter, "IMPCVDOS2.RPT"},
        {2, doubleClick, "IMPCVDOS2.RPT"},
        {2, cancel, ""},
        {2, escape, ""},
        {2, close, ""},
    };
    for (const auto &c : cases) {
        QStringList rows;
        QString nameAfterMove;
        whenModal<office::FCHXRPT>([&](office::FCHXRPT *w) {
            forms::SpreadGrid *grid = w->DBG_Liste();
            for (int row = 1; row <= grid->maxRows(); ++row)
                rows.append(grid->cellText(row, 1));
            // The user moves to the row: its name is in the name box at once.
            grid->view()->setFocus();
            for (int row = 1; row < c.row; ++row)
                QTest::keyClick(grid->view(), Qt::Key_Down);
            nameAfterMove = w->CTX_NOMRPT()->text();
            c.take(w);
        });
        EXPECT_EQ(office::Choix_Modele_Rpt(fam.layouts(), "IMPCVDOS"), c.expected) << c.row;
        EXPECT_EQ(rows, (QStringList{"*STANDARD*", "2"}));
        EXPECT_EQ(nameAfterMove, c.row == 1 ? "IMPCVDOS.rpt.xml" : "IMPCVDOS2.RPT");
    }
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(LayoutChooser, LayoutsFolderIsASettingInTheFamilyFolder)
{
    ReportFamily fam;
    core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), QString());
    EXPECT_EQ(office::dossierModelesRpt(), fam.root() + "templates/reports/");
    core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), "etats");
    EXPECT_EQ(office::dossierModelesRpt(), fam.root() + "etats/");
    core::setReglage(QString::fromLatin1(office::cleDossierModelesRpt), fam.layouts());
    EXPECT_EQ(office::dossierModelesRpt(), fam.layouts());
}
