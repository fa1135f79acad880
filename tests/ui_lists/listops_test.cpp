// The list operations: print and export of a real list, the right-click, the pick-list
// variant, the initial condition kept by the list window, and the split of a record source.
#include "listfixture.h"

#include "core/context.h"
#include "excel/workbook.h"
#include "forms/gridprint.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "ui/fchercher.h"
#include "ui/fselect.h"
#include "ui/listops.h"
#include "ui/listprint.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(ListsTest, PrintTheWholeListLandscapeToPdf)
{
    auto list = jobList();
    const QString pdf = fam->root() + "liste.pdf";
    ui::setFichierImpressionListe(pdf);
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeImprimer, list->DBG_LISTE, list->DBD_LISTE));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(forms::tag(list.get()), "***");

    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("842 x 595") || info.contains("841.89 x 595.28")) << info.toStdString();
    const int pages = info.section("Pages:", 1).trimmed().section('\n', 0, 0).toInt();
    EXPECT_GT(pages, 30); // every row, not the rows read for the screen

    // Ligatures of the printed text read as their letters.
    const QString text = run("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC);
    for (const char *expected : {"Affaire", "Etat", "Client", "Création", "Opération", "Contrôlé", "A00001",
                                 "02/01/2028", "L'ATELIER 500", "A03000", "Remise 50% atelier"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Headers on every page (the list's columns over pages side by side, its first column
    // repeated on each), no row numbers.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (const QString &page : pageTexts)
        EXPECT_TRUE(page.contains("Affaire")) << page.left(200).toStdString();
    EXPECT_EQ(pages % text.count("Opération"), 0);
    EXPECT_FALSE(text.contains(QRegularExpression("^\\s*1\\s+A00001", QRegularExpression::MultilineOption)));

    // A file that cannot be written says so.
    ui::setFichierImpressionListe(fam->root() + "missing/folder/liste.pdf");
    ui::Operation_liste(ui::OpListeImprimer, list->DBG_LISTE, list->DBD_LISTE);
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Opération_liste: Impression impossible"))
        << messages[0].toStdString();
}

TEST(ListPrint, AWideListGoesOverPagesSideBySide)
{
    using Bands = QList<QList<int>>;
    const struct {
        const char *name;
        QList<double> widths;
        Bands bands;
    } cases[] = {
        {"fits the page", {100, 100}, {{0, 1}}},
        {"a little too wide: narrowed", {100, 150, 120}, {{0, 1, 2}}},
        {"wide, a narrow first column repeated", {50, 200, 200, 200}, {{0, 1}, {0, 2}, {0, 3}}},
        {"wide, a wide first column not repeated", {150, 200, 200}, {{0}, {1}, {2}}},
        {"one column wider than the page", {50, 500}, {{0, 1}}},
        {"no column", {}, {{}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(forms::columnBands(c.widths, 300), c.bands) << c.name;
}

TEST_F(ListsTest, ExportWritesTypedCellsAndComesBackToTheRecord)
{
    auto list = jobList();
    list->DBD_LISTE->moveTo(9);
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeExporter, list->DBG_LISTE, list->DBD_LISTE));
    const QString file = fam->work() + "Liste des affaires.xlsx";
    EXPECT_EQ(fam->takeMessages(), (QStringList{"Confirmez-vous la création du fichier Excel ?",
                                                "Votre fichier Excel a été créé dans " + fam->work() +
                                                    " |   Nom du fichier: Liste des affaires.xlsx"}));
    EXPECT_EQ(list->DBD_LISTE->absolutePosition(), 9);
    EXPECT_TRUE(forms::tag(list.get()).isEmpty()); // the export leaves the initial condition alone

    const excel::Workbook book = excel::Workbook::open(file);
    EXPECT_EQ(book.sheetNames(), QStringList{"Feuille1"});
    const excel::Sheet sheet = book.sheet(1);
    EXPECT_EQ(sheet.row(1), (QList<excel::CellValue>{
                                excel::CellValue::text("Affaire"), excel::CellValue::text("Etat"),
                                excel::CellValue::text("Client"), excel::CellValue::text("Création"),
                                excel::CellValue::text("Opération"), excel::CellValue::text("Contrôlé")}));
    EXPECT_EQ(sheet.row(4), (QList<excel::CellValue>{
                                excel::CellValue::text("A00003"), excel::CellValue::text("F"),
                                excel::CellValue::text("CLI003"), excel::CellValue::date(QDate(2028, 1, 4)),
                                excel::CellValue::text("Carrosserie 3"), excel::CellValue::boolean(true)}));
    EXPECT_EQ(sheet.cell(101, 4), excel::CellValue()); // job 100 has no date
    EXPECT_EQ(sheet.cell(kJobs + 1, 1), excel::CellValue::text("A03000"));
    EXPECT_EQ(sheet.usedRange()->last.row, kJobs + 1);

    auto payments = paymentList();
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeExporter, payments->DBG_LISTE, payments->DBD_LISTE));
    const excel::Workbook book2 = excel::Workbook::open(fam->work() + "Liste des acomptes.xlsx");
    EXPECT_EQ(book2.sheet(1).row(3),
              (QList<excel::CellValue>{excel::CellValue::text("B0002"),
                                       excel::CellValue::date(QDate(2030, 1, 3)), excel::CellValue::number(2),
                                       excel::CellValue::number(3), excel::CellValue::number(2)}));
}

TEST_F(ListsTest, ExportDeclinedOrFailedWritesNothingAndSaysSo)
{
    auto list = jobList();
    list->DBD_LISTE->moveTo(4);
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_FALSE(ui::Operation_liste(ui::OpListeExporter, list->DBG_LISTE, list->DBD_LISTE));
    EXPECT_FALSE(QFile::exists(fam->work() + "Liste des affaires.xlsx"));
    EXPECT_EQ(list->DBD_LISTE->absolutePosition(), 4);
    fam->takeMessages();

    // A folder that cannot be written: no success message.
    core::ctx().Rep_Courant = fam->root() + "absent/";
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(ui::Operation_liste(ui::OpListeExporter, list->DBG_LISTE, list->DBD_LISTE));
    QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("Le fichier Excel n'a pas été créé : ")) << messages[1].toStdString();

    // A tooltip that would name a file elsewhere is refused.
    core::ctx().Rep_Courant = fam->work();
    list->DBG_LISTE->setToolTip("../Liste");
    forms::testing::queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(ui::Operation_liste(ui::OpListeExporter, list->DBG_LISTE, list->DBD_LISTE));
    messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("Le fichier Excel n'a pas été créé : ")) << messages[1].toStdString();
    EXPECT_FALSE(QFile::exists(fam->root() + "Liste.xlsx"));
}

TEST_F(ListsTest, RightClickFindsOnACellAndFiltersOnAHeader)
{
    auto list = jobList();
    list->show();
    // The row-header column: nothing opens.
    ui::Lancer_Operation_Liste(list.get(), list->DBG_LISTE, list->DBD_LISTE, 0, 0, 5, 100, 100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A data cell: that cell becomes active, its column marked, the find dialog at the click.
    QPoint at;
    int clicX = 0;
    auto found = onDialog<ui::FCHERCHE>([&](ui::FCHERCHE *d) {
        at = d->pos();
        clicX = ui::contexteListe().Liste_ClicX;
        EXPECT_EQ(d->windowTitle(), "Recherche sur [Client]");
    });
    ui::Lancer_Operation_Liste(list.get(), list->DBG_LISTE, list->DBD_LISTE, 0, 3, 7, 120, 90);
    EXPECT_TRUE(*found);
    EXPECT_EQ(clicX, 120);
    EXPECT_EQ(at, QPoint(120, 90));
    EXPECT_EQ(list->DBG_LISTE->activeRow(), 7);
    EXPECT_EQ(list->DBG_LISTE->activeCol(), 3);
    EXPECT_TRUE(list->DBG_LISTE->fontItalic(0, 3));
    EXPECT_EQ(ui::contexteListe().Liste_ClicX, 0);
    EXPECT_EQ(ui::contexteListe().Liste_ClicY, 0);

    // A column header: the filter dialog on that column.
    auto filtered = onDialog<ui::FSELECT>([&](ui::FSELECT *d) {
        EXPECT_EQ(d->windowTitle(), "Sélection sur [Etat]");
        d->CTX3_SELECTION->setText("v");
        d->Cmd_GoSelection->click();
    });
    ui::Lancer_Operation_Liste(list.get(), list->DBG_LISTE, list->DBD_LISTE, 0, 2, 0, 120, 10);
    EXPECT_TRUE(*filtered);
    EXPECT_EQ(list->rows(), count("TAFF", "TAFF_Etat LIKE 'V%'"));

    // A column without a field: no dialog, a beep and the message.
    forms::SpreadGrid plain;
    plain.setMaxCols(2);
    plain.setMaxRows(3);
    plain.setColumnDataField(1, "TAFF_Numaff");
    plain.setActiveCell(1, 2);
    fam->takeMessages();
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeClasser, &plain, list->DBD_LISTE));
    EXPECT_EQ(fam->takeMessages(), QStringList{"Opération impossible sur cette colonne."});
}

TEST_F(ListsTest, InitialConditionRecordedOnceByTheListWindow)
{
    auto list = jobList();
    ui::setFichierImpressionListe(fam->root() + "l.pdf");
    ui::Operation_liste(ui::OpListeImprimer, list->DBG_LISTE, list->DBD_LISTE);
    EXPECT_EQ(forms::tag(list.get()), "***");
    list->DBD_LISTE->setRecordSource("SELECT TAFF_Numaff FROM TAFF WHERE TAFF_Etat = 'C'");
    ui::Operation_liste(ui::OpListeImprimer, list->DBG_LISTE, list->DBD_LISTE);
    EXPECT_EQ(forms::tag(list.get()), "***");
    EXPECT_EQ(ui::contexteListe().Requete_Where, "TAFF_ETAT = 'C'");

    auto conditioned = jobList("SELECT TAFF_Numaff FROM TAFF WHERE TAFF_Etat = 'c' ORDER BY TAFF_Numaff");
    ui::Operation_liste(ui::OpListeImprimer, conditioned->DBG_LISTE, conditioned->DBD_LISTE);
    EXPECT_EQ(forms::tag(conditioned.get()), "TAFF_ETAT = 'c'");
}

TEST_F(ListsTest, PickListNarrowsSearchesSortsAndRestores)
{
    const QString initial = "SELECT TAFF_Numaff, TAFF_LibOpe FROM TAFF ORDER BY TAFF_Numaff";
    auto list = jobList(initial);
    list->DBG_LISTE->setActiveCell(1, 2);

    forms::testing::queueInput(" l'atelier ");
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 0);
    EXPECT_EQ(forms::tag(list->DBD_LISTE), initial);
    EXPECT_EQ(list->rows(), 5);
    EXPECT_EQ(list->DBG_LISTE->activeCol(), 2);
    // A second narrowing replaces the first; the empty answer keeps every row with a value.
    forms::testing::queueInput("");
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 0);
    EXPECT_EQ(list->rows(), kJobs);

    forms::testing::queueInput("50%");
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 1);
    EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A01234");

    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 2);
    EXPECT_TRUE(list->DBD_LISTE->recordSource().endsWith(" Order by TAFF_LibOpe"))
        << list->DBD_LISTE->recordSource().toStdString();
    EXPECT_EQ(list->current("TAFF_LibOpe").toString(), "Carrosserie 1");

    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 3);
    EXPECT_EQ(list->DBD_LISTE->recordSource(), initial);
    EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00001");
    QSignalSpy reads(list->DBD_LISTE, &forms::RecordControl::refreshed);
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 3); // already the initial source
    EXPECT_EQ(reads.count(), 0);
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"Critère de sélection (Opération) : ", "Critère de sélection (Opération) : ",
                           "Expression à rechercher (Opération) : "}));
}

// The "all" button gives the whole list back whatever the grid shows, even after a selection
// that matched nothing; a text holding a NUL character is a bad criterion, the list unchanged.
TEST_F(ListsTest, PickListRestoresAfterAnEmptySelectionAndRefusesANul)
{
    const QString initial = "SELECT TAFF_Numaff, TAFF_LibOpe FROM TAFF ORDER BY TAFF_Numaff";
    auto list = jobList(initial);
    list->DBG_LISTE->setActiveCell(1, 2);
    const QString nul = QString("L'ATELIER") + QChar(0) + "' OR 1=1";
    for (int mode : {0, 1}) {
        forms::testing::queueInput(nul);
        ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, mode);
        EXPECT_EQ(list->DBD_LISTE->recordSource(), initial);
        EXPECT_EQ(list->rows(), kJobs);
    }
    EXPECT_EQ(forms::testing::shownMessages().count("Critère incorrect : le texte contient un caractère nul"), 2);
    forms::testing::reset();

    forms::testing::queueInput("AUCUNE OPERATION DE CE NOM");
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 0);
    EXPECT_EQ(list->rows(), 0);
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 3);
    EXPECT_EQ(list->DBD_LISTE->recordSource(), initial);
    EXPECT_EQ(list->rows(), kJobs);
    EXPECT_FALSE(forms::testing::shownMessages().contains("Opération impossible sur cette colonne."));
}

// A source with a bound value keeps it through a sort and gets it back with the whole list; a
// narrowing replaces the condition that held it.
TEST_F(ListsTest, PickListKeepsTheValuesBoundToItsSource)
{
    const QString initial = "SELECT TAFF_Numaff, TAFF_LibOpe FROM TAFF WHERE TAFF_Numaff > ? ORDER BY TAFF_Numaff";
    auto list = jobList("SELECT TAFF_Numaff, TAFF_LibOpe FROM TAFF ORDER BY TAFF_Numaff");
    list->DBD_LISTE->setRecordSource(initial, {QStringLiteral("A00010")});
    list->DBD_LISTE->refresh();
    const int rows = list->rows();
    ASSERT_EQ(rows, kJobs - 10);
    list->DBG_LISTE->setActiveCell(1, 2);

    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 2);
    EXPECT_EQ(list->rows(), rows);
    EXPECT_EQ(list->DBD_LISTE->recordSourceParameters(), QVariantList{QStringLiteral("A00010")});

    forms::testing::queueInput("Carrosserie");
    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 0);
    EXPECT_TRUE(list->DBD_LISTE->recordSourceParameters().isEmpty());
    EXPECT_GT(list->rows(), 0);

    ui::Recherche_Liste(list->DBD_LISTE, list->DBG_LISTE, 3);
    EXPECT_EQ(list->DBD_LISTE->recordSource(), initial);
    EXPECT_EQ(list->rows(), rows);
    EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00011");
    EXPECT_TRUE(fam->takeMessages().isEmpty());
}

TEST(ListSplit, OuterKeywordsOnly)
{
    struct Case {
        QString sql, base, condition, order;
    };
    const QList<Case> cases = {
        {"select a from t where b = 'x' order by a;", "SELECT A FROM T", "B = 'x'", "A"},
        {"SELECT A FROM T WHERE B = 'ORDER BY x'' WHERE' ORDER  BY A DESC", "SELECT A FROM T",
         "B = 'ORDER BY x'' WHERE'", "A DESC"},
        {"SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = 1 ORDER BY C)", "SELECT A FROM T",
         "B IN (SELECT C FROM U WHERE D = 1 ORDER BY C)", ""},
        {"SELECT NOWHERE, BORDER_BY FROM T ORDER BY NOWHERE", "SELECT NOWHERE, BORDER_BY FROM T", "",
         "NOWHERE"},
        {"SELECT A FROM T WHERE V LIKE 'Gré%'", "SELECT A FROM T", "V LIKE 'Gré%'", ""},
        {"TAFF", "SELECT * FROM TAFF", "", ""},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        QString base = "old", condition = "old", order = "old";
        ui::decouperRequete(c.sql, base, condition, order);
        EXPECT_EQ(base, c.base) << c.sql.toStdString();
        EXPECT_EQ(condition, c.condition) << c.sql.toStdString();
        EXPECT_EQ(order, c.order) << c.sql.toStdString();
    }
    EXPECT_EQ(ui::sourceListe("SELECT A FROM T", " B = 1 ", "A"), "SELECT A FROM T Where B = 1  Order by A;");
    EXPECT_EQ(ui::sourceListe("SELECT A FROM T", "", ""), "SELECT A FROM T;");
}
