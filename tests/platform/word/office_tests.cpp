// Tests that need LibreOffice (and pdftotext to read the PDFs back).

#include "wordtestutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace wordtest;

#define REQUIRE_OFFICE() REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)")
#define REQUIRE_PDFTOTEXT()                                                                                  \
    REQUIRE_PROGRAM(haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)")

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString invoice(const testsupport::TempDir &dir, const QString &number, const QString &name)
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.body = p(r("Facture ") + bm(QStringLiteral("NUMFACT"), r("XXXX"))) + p(r("Carrosserie frigorifique"));
    const QString tpl = dir.file(QStringLiteral("FACGEN.dotx"));
    b.write(tpl);
    word::Application app;
    word::Document *doc = app.add(tpl);
    fill(*doc, QStringLiteral("NUMFACT"), number);
    const QString out = dir.file(name);
    EXPECT_TRUE(doc->saveAs(out));
    return out;
}

TEST(WordOffice, PdfOfAFilledInvoice)
{
    REQUIRE_OFFICE();
    REQUIRE_PDFTOTEXT();
    testsupport::TempDir dir;
    const QString fac = invoice(dir, QStringLiteral("FA0042"), QStringLiteral("0000042.FAC"));
    const QString pdf = QString(fac).replace(QStringLiteral(".FAC"), QStringLiteral(".PDF"));
    QString error;
    ASSERT_TRUE(word::LibreOffice().exportPdf(fac, pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Facture FA0042"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Carrosserie frigorifique")));
}

TEST(WordOffice, SeveralPdfsInOneRunAndMissingOutputReported)
{
    REQUIRE_OFFICE();
    REQUIRE_PDFTOTEXT();
    testsupport::TempDir dir;
    QList<word::LibreOffice::Job> jobs;
    // Two of them have the same file name in different folders: they must not mix.
    const QStringList names = {QStringLiteral("a/facture.FAC"), QStringLiteral("b/facture.FAC"),
                               QStringLiteral("b/autre facture.FAC")};
    for (int i = 1; i <= 3; ++i) {
        QDir().mkpath(QFileInfo(dir.file(names.at(i - 1))).absolutePath());
        const QString fac = invoice(dir, QStringLiteral("FA000%1").arg(i), names.at(i - 1));
        jobs << word::LibreOffice::Job{fac, dir.file(QStringLiteral("out%1.PDF").arg(i))};
    }
    QFile broken(dir.file(QStringLiteral("broken.FAC")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 this is not a document");
    broken.close();
    jobs.insert(1, word::LibreOffice::Job{broken.fileName(), dir.file(QStringLiteral("broken.PDF"))});

    QString error;
    QStringList failed;
    EXPECT_FALSE(word::LibreOffice().exportPdfs(jobs, &error, &failed));
    EXPECT_EQ(failed, QStringList{broken.fileName()});
    EXPECT_TRUE(error.contains(QStringLiteral("broken.FAC"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("broken.PDF"))));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(
            pdfText(dir.file(QStringLiteral("out%1.PDF").arg(i))).contains(QStringLiteral("FA000%1").arg(i)))
            << i;
}

TEST(WordOffice, LayoutPageCount)
{
    REQUIRE_OFFICE();
    word::Application app;
    word::Document *doc = app.add();
    word::Selection &s = doc->selection();
    for (int i = 0; i < 120; ++i)
        s.typeText(QStringLiteral("Ligne %1 de la facture\r").arg(i));
    EXPECT_EQ(doc->pageCount(), 1); // no break in the text itself
    QString error;
    const int pages = doc->layoutPageCount(&error);
    ASSERT_GE(pages, 2) << error.toStdString();
    EXPECT_EQ(doc->pageCount(), pages);
    EXPECT_EQ(s.information(word::Information::NumberOfPagesInDocument).toInt(), pages);
    s.endKey(word::Unit::Story);
    EXPECT_EQ(s.information(word::Information::ActiveEndPageNumber).toInt(), pages);
}

TEST(WordOffice, BinaryTemplateConvertedOnce)
{
    REQUIRE_OFFICE();
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("Bon de livraison ") + bm(QStringLiteral("NUMBL"), r("XXXX")));
    b.write(dir.file(QStringLiteral("source.docx")));
    const QString dot = dir.file(QStringLiteral("BL.dot"));
    QString error;
    ASSERT_TRUE(word::LibreOffice().convert({{dir.file(QStringLiteral("source.docx")), dot}},
                                            QStringLiteral("doc:MS Word 97"), &error))
        << error.toStdString();
    ASSERT_TRUE(word::LibreOffice::isBinaryDocument(dot));

    word::Settings settings;
    settings.conversionCache = dir.file(QStringLiteral("cache"));
    word::Application app(settings);
    word::Document *doc = app.add(dot);
    ASSERT_TRUE(doc->bookmarks().exists(QStringLiteral("NUMBL")));
    fill(*doc, QStringLiteral("NUMBL"), QStringLiteral("BL-7"));
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("7.BL"))));
    EXPECT_EQ(Xml(dir.file(QStringLiteral("7.BL")), QStringLiteral("word/document.xml"))
                  .bookmarkText(QStringLiteral("NUMBL")),
              QStringLiteral("BL-7"));
    EXPECT_EQ(QDir(settings.conversionCache).entryList(QDir::Files).size(), 1);

    // The converted copy serves again, LibreOffice or not.
    settings.soffice = dir.file(QStringLiteral("no-soffice"));
    word::Application again(settings);
    EXPECT_TRUE(again.add(dot)->bookmarks().exists(QStringLiteral("NUMBL")));
    // A binary document opened is converted too, and kept from being saved over the original.
    word::Document *opened = again.open(dot);
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_FALSE(opened->save());
}

} // namespace
