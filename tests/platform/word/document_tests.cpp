#include "wordtestutil.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace wordtest;

namespace {

const char *docxType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

TEST(WordDocument, TemplateOpensAsNewDocxWithoutMacros)
{
    struct Case
    {
        DocxBuilder::Kind kind;
        const char *extension;
    };
    for (const Case &c : {Case{DocxBuilder::Dotx, "dotx"}, Case{DocxBuilder::Dotm, "dotm"}}) {
        SCOPED_TRACE(c.extension);
        testsupport::TempDir dir;
        DocxBuilder b;
        b.kind = c.kind;
        b.body = p(r("Facture ") + bm(QStringLiteral("NUMFACT"), r("XXXX")));
        const QString tpl = dir.file(QStringLiteral("FACGEN.") + QLatin1String(c.extension));
        b.write(tpl);

        word::Application app;
        word::Document *doc = app.add(tpl);
        EXPECT_EQ(app.activeDocument(), doc);
        EXPECT_TRUE(doc->fullName().isEmpty());
        EXPECT_TRUE(doc->name().startsWith(QLatin1String("Document")));
        fill(*doc, QStringLiteral("NUMFACT"), QStringLiteral("FA0001"));
        const QString out = dir.file(QStringLiteral("0000001.FAC"));
        QString error;
        ASSERT_TRUE(doc->saveAs(out, &error)) << error.toStdString();
        EXPECT_EQ(doc->fullName(), QFileInfo(out).absoluteFilePath());
        EXPECT_TRUE(doc->isSaved());

        const Xml types(out, QStringLiteral("[Content_Types].xml"));
        EXPECT_STREQ(types.node("//*[@PartName='/word/document.xml']").attribute("ContentType").value(),
                     docxType);
        const QStringList names = partNames(out);
        EXPECT_FALSE(names.contains(QStringLiteral("word/vbaProject.bin")));
        EXPECT_FALSE(names.contains(QStringLiteral("word/vbaData.xml")));
        EXPECT_FALSE(readPart(out, QStringLiteral("word/_rels/document.xml.rels")).contains("vbaProject"));
        EXPECT_EQ(Xml(out, QStringLiteral("word/document.xml")).bookmarkText(QStringLiteral("NUMFACT")),
                  QStringLiteral("FA0001"));

        // The saved file is a document the layer (and any word processor) opens again.
        word::Document *again = app.open(out);
        EXPECT_EQ(again->bookmarks().range(QStringLiteral("numfact")).text(), QStringLiteral("FA0001"));
    }
}

TEST(WordDocument, FailedSaveIsReported)
{
    testsupport::TempDir dir;
    QFile blocker(dir.file(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    word::Application app;
    word::Document *doc = app.add();
    doc->selection().typeText(QStringLiteral("texte"));
    for (const QString &target : {dir.file(QStringLiteral("not-a-folder/doc.FAC")),
                                  dir.file(QStringLiteral("missing/folder/doc.FAC"))}) {
        QString error;
        EXPECT_FALSE(doc->saveAs(target, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("doc.FAC"))) << error.toStdString();
        EXPECT_FALSE(doc->isSaved());
        EXPECT_TRUE(doc->fullName().isEmpty());
    }
    QString error;
    EXPECT_FALSE(doc->save(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WordDocument, ReadOnlyDocumentSavesOnlyUnderAnotherName)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("original"));
    const QString path = dir.file(QStringLiteral("a.docx"));
    b.write(path);
    word::Application app;
    word::Document *doc = app.open(path, true);
    EXPECT_TRUE(doc->isReadOnly());
    doc->selection().typeText(QStringLiteral("changed "));
    QString error;
    EXPECT_FALSE(doc->save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc->saveAs(dir.file(QStringLiteral("b.PREFAC")), &error)) << error.toStdString();
    EXPECT_EQ(Xml(path, QStringLiteral("word/document.xml")).text(), QStringLiteral("original\n"));
    EXPECT_EQ(Xml(dir.file(QStringLiteral("b.PREFAC")), QStringLiteral("word/document.xml")).text(),
              QStringLiteral("changed original\n"));
}

TEST(WordDocument, MissingFilesAndBinaryFilesWithoutLibreOffice)
{
    testsupport::TempDir dir;
    word::Application app;
    try {
        app.add(dir.file(QStringLiteral("nothing.dotx")));
        FAIL() << "no error for a missing template";
    } catch (const word::WordError &e) {
        EXPECT_EQ(e.number(), word::ErrFileNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("nothing.dotx")));
    }
    QFile bin(dir.file(QStringLiteral("old.dot")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    bin.close();
    word::Settings settings;
    settings.soffice = dir.file(QStringLiteral("no-soffice-here"));
    settings.conversionCache = dir.file(QStringLiteral("cache"));
    word::Application noOffice(settings);
    try {
        noOffice.add(bin.fileName());
        FAIL() << "a binary template was accepted without LibreOffice";
    } catch (const word::WordError &e) {
        EXPECT_EQ(e.number(), word::ErrNoConverter);
        EXPECT_TRUE(e.description().contains(QStringLiteral("LibreOffice")));
    }
    QString error;
    EXPECT_FALSE(
        word::LibreOffice(settings).exportPdf(bin.fileName(), dir.file(QStringLiteral("x.pdf")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("n'est pas installé")));
}

TEST(WordDocument, ShowingStartsTheWordProcessorWithTheFile)
{
    testsupport::TempDir dir;
    const QString log = dir.file(QStringLiteral("args.txt"));
    const QString script = dir.file(QStringLiteral("fake-writer.sh"));
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log.toUtf8() +
            ".tmp\"\nmv \"" + log.toUtf8() + ".tmp\" \"" + log.toUtf8() + "\"\n");
    s.close();
    s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    word::Settings settings;
    settings.wordProcessor = script + QStringLiteral(" --view");
    word::Application app(settings);
    word::Document *doc = app.add();
    const QString saved = dir.file(QStringLiteral("with blank; and $(quote).FAC"));
    ASSERT_TRUE(doc->saveAs(saved));
    // Window operations are kept and change nothing.
    doc->window().windowState = 1;
    doc->window().displayRulers = false;
    app.visible = true;
    QString error;
    ASSERT_TRUE(app.showDocument(saved, &error)) << error.toStdString();
    for (int i = 0; i < 100 && !QFileInfo::exists(log); ++i)
        QThread::msleep(50);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("--view\n") + saved + QLatin1Char('\n'));
    EXPECT_FALSE(app.showDocument(dir.file(QStringLiteral("absent.FAC")), &error));
}

TEST(WordDocument, ContentPositionsCountMarksAsTheyAreShown)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("ab")) + tbl({tr({tc(QStringLiteral("c")), tc(QStringLiteral("d"))})}, 2) + p(QString());
    b.write(dir.file(QStringLiteral("t.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("t.docx")));
    const word::Range all = doc->content();
    EXPECT_EQ(all.start(), 0);
    EXPECT_EQ(all.end(), 9);
    EXPECT_EQ(all.text(), QStringLiteral("ab\rc\r\ad\r\a\r\a\r"));
    EXPECT_EQ(doc->range(3, 4).text(), QStringLiteral("c"));
    EXPECT_EQ(doc->range(5, 6).text(), QStringLiteral("d"));
    EXPECT_EQ(doc->tableCount(), 1);
    EXPECT_EQ(doc->table(1).range().start(), 3);
    EXPECT_EQ(doc->table(1).range().end(), 8);
}

} // namespace
