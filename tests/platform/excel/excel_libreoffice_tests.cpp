#include "fixtures.h"
#include "platform/excel/workbook.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QStringLiteral("|")).toStdString() << '}';
}
namespace excel {
void PrintTo(const CellValue &value, std::ostream *os)
{
    *os << int(value.type()) << " \"" << value.toString().toStdString() << '"';
}
} // namespace excel

using namespace excel;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The fields of each line of a csv text (comma, double quotes).
QList<QStringList> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !fields.isEmpty())
        lines << (fields << field);
    return lines;
}

// LibreOffice reads both kinds of workbook the layer writes: the grid export, and the
// calculation workbook made from a template, which it recalculates on opening.
TEST(ExcelLibreOffice, CalcReadsTheWrittenWorkbooks)
{
    const QString soffice = QStandardPaths::findExecutable(S("soffice"));
    if (soffice.isEmpty()) {
        if (testsupport::inCi())
            FAIL() << "soffice is not installed under CI";
        GTEST_SKIP() << "soffice not found: install libreoffice-calc-nogui to run this test";
    }
    testsupport::TempDir dir;

    Workbook list = Workbook::create();
    list.sheet(1).setRow(1, {CellValue::text(S("Code")), CellValue::text(S("Raison sociale")),
                             CellValue::text(S("Encours")), CellValue::text(S("Actif")),
                             CellValue::text(S("Créé le"))});
    list.sheet(1).setRow(2, {CellValue::text(S("=1+1")), CellValue::text(S(R"(Lefèvre & Fils "SA")")),
                             CellValue::number(1234.5), CellValue::boolean(true),
                             CellValue::date(QDate(2024, 1, 15))});
    list.sheet(1).setRow(3, {CellValue::text(S("C002")), CellValue::text(S("Évier; <à> côté")),
                             CellValue::number(-2), CellValue::boolean(false), CellValue()});
    list.save(dir.file(S("Liste des clients.XLS")));

    fixtures::writeCalculationTemplate(dir.file(S("DEVIS.xltx")));
    Workbook job = Workbook::open(dir.file(S("DEVIS.xltx")));
    job.setNamedValue(S("NUMAFF"), CellValue::text(S("K0042")));
    job.setNamedValue(S("CLIRS"), CellValue::text(S("Carrosserie Lefèvre & Fils")));
    job.setNamedValue(S("QTEVEH"), CellValue::number(3));
    job.sheet(1).setCell(u"B7"_qs, CellValue::text(S("=1+1")));
    job.save(dir.file(S("DEVIS_K0042.xlsx")));

    // Its own profile for each run, the C locale for the numbers' format.
    const QStringList files = {dir.file(S("Liste des clients.XLS")), dir.file(S("DEVIS_K0042.xlsx"))};
    auto convert = [&](const QString &filter, const QString &outDir) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(S("LC_ALL"), S("C.UTF-8"));
        env.insert(S("LANG"), S("C.UTF-8"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString profile = dir.file(S("profile-")) + QFileInfo(outDir).fileName();
        process.start(soffice,
                      QStringList{S("--headless"), S("--norestore"),
                                  S("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                  S("--convert-to"), filter, S("--outdir"), outDir} +
                          files);
        if (!process.waitForFinished(480000))
            return QStringLiteral("soffice did not finish");
        return QString::fromUtf8(process.readAll());
    };
    const QString outDir = dir.file(S("csv"));
    const QString output = convert(S("csv:Text - txt - csv (StarCalc):44,34,76,1"), outDir);
    if (!QFile::exists(outDir + S("/DEVIS_K0042.csv")) && output.contains(S("no export filter")) &&
        !testsupport::inCi())
        GTEST_SKIP() << "LibreOffice has no spreadsheet component: install libreoffice-calc-nogui";

    const QList<QStringList> listCsv = readCsv(outDir + S("/Liste des clients.csv"));
    ASSERT_EQ(listCsv.size(), 3) << output.toStdString();
    EXPECT_EQ(listCsv[0],
              (QStringList{S("Code"), S("Raison sociale"), S("Encours"), S("Actif"), S("Créé le")}));
    EXPECT_EQ(listCsv[1].mid(0, 4),
              (QStringList{S("=1+1"), S(R"(Lefèvre & Fils "SA")"), S("1234.5"), S("TRUE")}));
    EXPECT_TRUE(listCsv[1].value(4).contains(S("15")))
        << listCsv[1].value(4).toStdString(); // a date, as the locale shows it
    EXPECT_EQ(listCsv[2].mid(0, 4), (QStringList{S("C002"), S("Évier; <à> côté"), S("-2"), S("FALSE")}));

    const QList<QStringList> jobCsv = readCsv(outDir + S("/DEVIS_K0042.csv"));
    ASSERT_GE(jobCsv.size(), 10) << output.toStdString();
    EXPECT_EQ(jobCsv[2].mid(0, 2), (QStringList{S("N° affaire"), S("K0042")}));
    EXPECT_EQ(jobCsv[3].mid(0, 2), (QStringList{S("Client"), S("Carrosserie Lefèvre & Fils")}));
    EXPECT_EQ(jobCsv[4].mid(0, 3), (QStringList{S("Quantité"), S("3"), S("6")})); // =B5*2 recalculated
    EXPECT_EQ(jobCsv[6].mid(0, 2), (QStringList{QString(), S("=1+1")}));
    EXPECT_EQ(jobCsv[8].mid(0, 5), (QStringList{S("#"), S("ART001"), S("2"), S("Tôle inox 2 mm"), S("90")}));

    // What LibreOffice saves reads back: its own shared strings, formats and calculated results.
    const QString savedDir = dir.file(S("saved"));
    const QString savedOutput = convert(S("xlsx"), savedDir);
    const Workbook savedList = Workbook::open(savedDir + S("/Liste des clients.xlsx"));
    EXPECT_EQ(savedList.sheetNames(), QStringList{S("Feuille1")}) << savedOutput.toStdString();
    EXPECT_EQ(savedList.sheet(1).row(2),
              (QList<CellValue>{CellValue::text(S("=1+1")), CellValue::text(S(R"(Lefèvre & Fils "SA")")),
                                CellValue::number(1234.5), CellValue::boolean(true),
                                CellValue::date(QDate(2024, 1, 15))}));
    const Workbook savedJob = Workbook::open(savedDir + S("/DEVIS_K0042.xlsx"));
    EXPECT_EQ(savedJob.namedValue(S("NUMAFF")), CellValue::text(S("K0042")));
    EXPECT_EQ(savedJob.namedValue(S("TAUX")), CellValue::number(45));
    const Sheet calcul = savedJob.sheet(S("Calcul"));
    EXPECT_EQ(calcul.cell(u"C5"_qs), CellValue::number(6));
    EXPECT_EQ(calcul.formula(5, 3), S("B5*2"));
    EXPECT_EQ(calcul.cell(u"B7"_qs), CellValue::text(S("=1+1")));
    EXPECT_EQ(calcul.cell(u"E9"_qs), CellValue::number(90));
    EXPECT_EQ(calcul.cell(u"B10"_qs), CellValue::text(S("MO*SOUD")));
    EXPECT_EQ(calcul.cell(u"D10"_qs), CellValue::boolean(true));
    EXPECT_EQ(calcul.cell(u"A1"_qs), CellValue::text(S("Calcul de l'affaire")));
}

} // namespace
