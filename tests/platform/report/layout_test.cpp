// Reading layout files: the model they give, and the faults they are refused for.
#include "report/report.h"

#include "reporttest.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace report;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

TEST(ReportLayout, ReadsTheModelFromAFile)
{
    testsupport::TempDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dir.file(QStringLiteral("logo.png"))));
    writeFile(dir.file(QStringLiteral("IMPCVDOS2.rpt.xml")), R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report fontFamily="DejaVu Serif" fontSize="11">
  <page size="Letter" orientation="landscape" margins="1cm" marginTop="0.5in"/>
  <table name="TAFF" alias="A" location="appli"/>
  <formula name="{@TITRESOC}">""</formula>
  <reportHeader height="30">
    <image x="0" y="0" width="40" height="20" file="logo.png"/>
    <text x="50" y="0" width="100" height="8" size="16" bold="true" italic="true" color="#204080" align="center" valign="middle">Couverture</text>
  </reportHeader>
  <detail height="5" suppressIf="IsNull({A.TAFF_NumAff})" newPageAfter="true">
    <field x="0" y="0" width="30" height="5" value="{A.TAFF_NumAff}" blankWhenZero="yes" dateFormat="dd.MM.yy"/>
  </detail>
</report>)xml");

    const ReportLayout layout = ReportLayout::load(dir.file(QStringLiteral("IMPCVDOS2.rpt.xml")));
    EXPECT_EQ(layout.name, QStringLiteral("IMPCVDOS2"));
    EXPECT_EQ(layout.fontFamily, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(layout.page.pageSize.id(), QPageSize::Letter);
    EXPECT_NEAR(layout.page.paperSize().width(), 279.4, 0.1);
    EXPECT_EQ(layout.page.margins, QMarginsF(10, 12.7, 10, 10));
    ASSERT_EQ(layout.tables.size(), 1);
    EXPECT_EQ(layout.tables[0].alias, QStringLiteral("A"));
    EXPECT_EQ(layout.tables[0].name, QStringLiteral("TAFF"));
    EXPECT_EQ(layout.formulas[0].name, QStringLiteral("TITRESOC"));
    ASSERT_EQ(layout.sections.size(), 2);
    const ReportObject &title = layout.sections[0].objects[1];
    EXPECT_EQ(title.text, QStringLiteral("Couverture"));
    EXPECT_EQ(title.style.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(title.style.color, QColor(0x20, 0x40, 0x80));
    EXPECT_TRUE(title.style.bold && title.style.italic);
    const ReportSection &detail = layout.sections[1];
    EXPECT_TRUE(detail.newPageAfter);
    EXPECT_EQ(detail.suppressIf, QStringLiteral("IsNull({A.TAFF_NumAff})"));
    EXPECT_TRUE(detail.objects[0].format.blankWhenZero);

    // The image is found beside the layout and drawn.
    Report report(layout);
    auto source = std::make_shared<MemorySource>();
    source->addTable(QStringLiteral("TAFF"), {QStringLiteral("TAFF_NumAff")});
    report.setLocation(QStringLiteral("APPLI"), source);
    report.exportPdf(dir.file(QStringLiteral("cover.pdf")));
    QProcess images;
    images.start(QStringLiteral("pdfimages"),
                 {QStringLiteral("-list"), dir.file(QStringLiteral("cover.pdf"))});
    ASSERT_TRUE(images.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(images.readAllStandardOutput()).contains(QStringLiteral(" 40    20 ")));
}

TEST(ReportLayout, RefusesFaultyLayouts)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<report", "Modèle BAD : ce n'est pas un modèle : "},
        {"<rapport/>", "<rapport> : l'élément racine doit être <report>"},
        {"<report version=\"2\"/>", "<report> : la version 2 n'est pas connue"},
        {"<report><foo/></report>", "<foo> : élément inconnu"},
        {"<report><detail heigth=\"5\"/></report>", "<detail> : attribut inconnu heigth"},
        {"<report><detail height=\"abc\"/></report>", "<detail> : height=\"abc\" n'est pas une longueur"},
        {"<report><page size=\"B7\"/></report>",
         "<page> : size=\"B7\" n'est pas l'une des valeurs A3, A4, A5, Legal, Letter"},
        {"<report><groupHeader group=\"g\" height=\"5\"/></report>", "<groupHeader> : groupe inconnu g"},
        {"<report><formula name=\"A\">1 +</formula></report>", "formule {@A} : fin inattendue de la formule"},
        {"<report><formula name=\"A\">1</formula><formula name=\"a\">2</formula></report>",
         "<formula name=\"a\"> : la formule {@a} est définie deux fois"},
        {"<report><table name=\"A\"/><table name=\"B\"/></report>",
         "table B : aucun lien ne la joint à une table déclarée avant elle"},
        {"<report><table name=\"A\"/><table name=\"A\"/></report>",
         "<table name=\"A\"> : la table A est déclarée deux fois"},
        {"<report><table name=\"A\"/><link from=\"A.X\" to=\"B.Y\"/></report>", "<link> : table inconnue B"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"10\" height=\"5\"/></detail></report>",
         "<detail> <field> : l'attribut value est obligatoire"},
        {"<report><detail height=\"5\"><field x=\"0\" y=\"0\" width=\"10\" height=\"5\" "
         "value=\"{T.A\"/></detail></report>",
         "<detail> <field> : '{' sans son '}' fermant (au caractère 1)"},
        {"<report><detail height=\"5\"><text x=\"0\" y=\"0\" width=\"0\" "
         "height=\"5\">a</text></detail></report>",
         "<detail> <text> : la largeur et la hauteur doivent être supérieures à 0"},
        {"<report><detail height=\"5\"><summary x=\"0\" y=\"0\" width=\"9\" height=\"5\" function=\"median\" "
         "value=\"1\"/></detail></report>",
         "<detail> <summary> : function=\"median\" n'est pas l'une des valeurs average, count, maximum, "
         "minimum, sum"},
        {"<report><detail height=\"5\"><box x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
         "bold=\"true\"/></detail></report>",
         "<detail> <box> : attribut inconnu bold"},
        {"<report><detail height=\"5\"><image x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
         "file=\"none.png\"/></detail></report>",
         "<detail> 1 <image> : impossible de lire le fichier image"},
    };
    for (const auto &[xml, message] : cases) {
        try {
            Report report(ReportLayout::fromXml(QString::fromUtf8(xml), QStringLiteral("BAD"),
                                                QStringLiteral("/nonexistent")));
            report.prepare();
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const ReportError &e) {
            const QString expected = QString::fromUtf8(message);
            EXPECT_TRUE(e.message().startsWith(expected.startsWith(QStringLiteral("Modèle"))
                                                   ? expected
                                                   : QStringLiteral("Modèle BAD : ") + expected))
                << xml << "\n  gave: " << e.message().toStdString();
        }
    }
    try {
        ReportLayout::load(QStringLiteral("/nonexistent/IMPTVA.rpt.xml"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Modèle IMPTVA : /nonexistent/IMPTVA.rpt.xml : impossible de lire le fichier")))
            << e.message().toStdString();
    }
}

// Layouts a user may be sent: each is refused with the layer's error instead of exhausting the
// stack or the memory.
TEST(ReportLayout, RefusesCraftedLayouts)
{
    QString chain;
    for (int i = 0; i < 100; ++i)
        chain += QStringLiteral("<formula name=\"A%1\">{@A%2}</formula>").arg(i).arg(i + 1);
    chain += QStringLiteral("<formula name=\"A100\">1</formula>");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("<report><formula name=\"A\">%1 1 %2</formula></report>")
             .arg(QString(5000, u'('), QString(5000, u')')),
         QStringLiteral("formule {@A} : la formule s'imbrique sur plus de 256 niveaux")},
        {QStringLiteral("<report><selection>%1 1 = 1</selection></report>").arg(QString(100000, u'-')),
         QStringLiteral("sélection des enregistrements : la formule s'imbrique sur plus de 256 niveaux")},
        {QStringLiteral("<report><formula name=\"A\">'a'%1</formula></report>")
             .arg(QStringLiteral(" &amp; 'a'").repeated(99999)),
         QStringLiteral("formule {@A} : la formule s'imbrique sur plus de 256 niveaux")},
        {QStringLiteral("<report>%1<detail height=\"5\"><field x=\"0\" y=\"0\" width=\"9\" height=\"5\" "
                        "value=\"{@A0}\"/></detail></report>")
             .arg(chain),
         QStringLiteral(
             "formule {@A63} : la formule {@A64} se cite elle-même, ou les formules se citent l'une "
             "l'autre sur plus de 64 niveaux")},
    };
    for (const auto &[xml, message] : cases) {
        try {
            Report report(ReportLayout::fromXml(xml, QStringLiteral("BAD"), QStringLiteral("/nonexistent")));
            report.prepare();
            ADD_FAILURE() << "accepted: " << xml.left(60).toStdString();
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Modèle BAD : ") + message))
                << xml.left(60).toStdString() << "\n  gave: " << e.message().toStdString();
        }
    }

    // A file far larger than a layout is not read; made sparse, it takes no room on the disk.
    testsupport::TempDir dir;
    QFile big(dir.file(QStringLiteral("BIG.rpt.xml")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.write("<report>") == 8 && big.resize(qint64(17) << 20));
    big.close();
    try {
        ReportLayout::load(big.fileName());
        ADD_FAILURE() << "a file of 17 MiB was read as a layout";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("le fichier dépasse 16 Mo")))
            << e.message().toStdString();
    }
}

TEST(ReportLayout, FindsTheFileOfAReportName)
{
    testsupport::TempDir dir;
    writeFile(dir.file(QStringLiteral("ImpAffAv.rpt.xml")), "<report/>");
    writeFile(dir.file(QStringLiteral("IMPTVA.rpt.xml")), "<report/>");
    const std::pair<const char *, const char *> cases[] = {
        {"IMPAFFAV.RPT", "ImpAffAv.rpt.xml"}, {"ImpAffAv", "ImpAffAv.rpt.xml"},
        {"IMPTVA.rpt", "IMPTVA.rpt.xml"},     {"imptva.rpt.xml", "IMPTVA.rpt.xml"},
        {"IMPNOM.RPT", "IMPNOM.rpt.xml"},
    };
    for (const auto &[name, file] : cases)
        EXPECT_EQ(layoutPath(dir.path(), QString::fromUtf8(name)), dir.file(QString::fromUtf8(file))) << name;
}
