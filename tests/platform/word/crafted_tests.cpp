// Packages a user may be sent, built to break a reader: each is refused with the layer's error,
// or read without its crafted part, and nothing crashes.
#include "wordtestutil.h"
#include "word/bookmarks.h"
#include "word/document.h"
#include "word/range.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace wordtest;

namespace {

const QString relBase =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

QString relationship(const QString &id, const QString &type, const QString &target)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>").arg(id, type, target);
}

// The relationships of `part` with `extra` put first, so that they are the ones found first.
QPair<QString, QByteArray> withRelationships(const QByteArray &docx, const QString &relsPart,
                                             const QString &extra)
{
    QByteArray rels = partOf(docx, relsPart);
    const qsizetype open = rels.indexOf('>', rels.indexOf("<Relationships")) + 1;
    rels.insert(open, extra.toUtf8());
    return {relsPart, rels};
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// The error of opening `data` as a document; empty when it opened.
QString openError(const QByteArray &data, int *number = nullptr)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("crafted.docx"));
    writeFile(path, data);
    word::Application app;
    try {
        app.open(path);
    } catch (const word::WordError &e) {
        if (number)
            *number = e.number();
        return e.description();
    }
    return {};
}

} // namespace

TEST(WordCraftedFiles, TargetsAboveThePackageRootNameNoPart)
{
    DocxBuilder b;
    b.body = p(r(QStringLiteral("Corps du texte")));
    b.defaultHeader = p(r(QStringLiteral("Entete")));
    b.footnotes = QStringLiteral("<w:footnote w:id=\"1\">") + p(r(QStringLiteral("Note"))) +
                  QStringLiteral("</w:footnote>");
    const QByteArray plain = b.build();
    const QString climbing = QStringLiteral("../../../../x");
    const QByteArray crafted = replaceParts(
        plain,
        {withRelationships(plain, QStringLiteral("_rels/.rels"),
                           relationship(QStringLiteral("rIdC0"), relBase + QStringLiteral("officeDocument"),
                                        QStringLiteral("/../../word/document.xml"))),
         withRelationships(
             plain, QStringLiteral("word/_rels/document.xml.rels"),
             relationship(QStringLiteral("rIdC1"), relBase + QStringLiteral("header"), climbing) +
                 relationship(QStringLiteral("rIdC2"), relBase + QStringLiteral("footnotes"),
                              QStringLiteral("../") + climbing) +
                 relationship(QStringLiteral("rIdC3"), relBase + QStringLiteral("styles"), climbing) +
                 relationship(QStringLiteral("rIdC4"), relBase + QStringLiteral("settings"),
                              QStringLiteral("media/../../..")) +
                 relationship(QStringLiteral("rIdC5"),
                              QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/"
                                             "vbaProject"),
                              climbing))});

    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("crafted.dotx"));
    writeFile(path, crafted);
    word::Application app;
    // Opened, and made into a new document from it (which drops the macro parts it names).
    int saved = 0;
    for (word::Document *doc : {app.open(path), app.add(path)}) {
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->content().text(), QStringLiteral("Corps du texte\r"));
        EXPECT_EQ(doc->header(1).text(), QStringLiteral("Entete\r"));
        EXPECT_EQ(doc->footnoteCount(), 1);
        doc->selection().typeText(QStringLiteral("Nouveau "));
        QString error;
        EXPECT_TRUE(doc->saveAs(dir.file(QStringLiteral("out%1.docx").arg(++saved)), &error))
            << error.toStdString();
    }
    EXPECT_EQ(Xml(dir.file(QStringLiteral("out2.docx")), QStringLiteral("word/document.xml")).text(),
              QStringLiteral("Nouveau Corps du texte\n"));
}

TEST(WordCraftedFiles, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    const std::pair<QString, QString> nestings[] = {
        {QStringLiteral("<w:sdt><w:sdtContent>"), QStringLiteral("</w:sdtContent></w:sdt>")},
        {QStringLiteral("<w:customXml>"), QStringLiteral("</w:customXml>")},
        {QStringLiteral("<w:tbl><w:tr><w:tc>"), QStringLiteral("<w:p/></w:tc></w:tr></w:tbl>")},
    };
    for (const auto &[open, close] : nestings) {
        DocxBuilder b;
        b.body = open.repeated(50000) + p(r(QStringLiteral("x"))) + close.repeated(50000);
        int number = 0;
        const QString error = openError(b.build(), &number);
        EXPECT_EQ(number, word::ErrCannotOpen) << open.toStdString();
        EXPECT_TRUE(error.contains(
            QStringLiteral("La partie word/document.xml imbrique ses éléments sur plus de 256 niveaux")))
            << open.toStdString() << ": " << error.toStdString();
    }
    // The same shapes a few levels deep, as real documents nest them, open.
    for (const auto &[open, close] : nestings) {
        DocxBuilder b;
        b.body = open.repeated(20) + p(r(QStringLiteral("x"))) + close.repeated(20);
        EXPECT_EQ(openError(b.build()), QString()) << open.toStdString();
    }
}

TEST(WordCraftedFiles, PartsThatExpandPastTheLimitAreNotInflated)
{
    DocxBuilder b;
    b.body = p(r(QStringLiteral("x")));
    const QByteArray plain = b.build();
    // A part of blanks compresses a thousandfold: the file stays small, the part does not.
    const QByteArray blanks((qsizetype(64) << 20) + 1, ' ');
    const QByteArray onePart = replaceParts(plain, {{QStringLiteral("word/media/blank.bin"), blanks}});
    EXPECT_LT(onePart.size(), 1 << 20);
    int number = 0;
    QString error = openError(onePart, &number);
    EXPECT_EQ(number, word::ErrCannotOpen);
    EXPECT_TRUE(
        error.contains(QStringLiteral("la partie word/media/blank.bin dépasse 64 Mo une fois décompressée")))
        << error.toStdString();

    // Parts each within the limit, too large together.
    const QByteArray part(qsizetype(60) << 20, ' ');
    QList<QPair<QString, QByteArray>> parts;
    for (int i = 1; i <= 5; ++i)
        parts.append({QStringLiteral("word/media/blank%1.bin").arg(i), part});
    error = openError(replaceParts(plain, parts));
    EXPECT_TRUE(error.contains(QStringLiteral("le paquet dépasse 256 Mo une fois décompressé")))
        << error.toStdString();
}

// A cell that is not in a row of a table (a table element renamed, a row loose in the body) is
// not a table: the table operations say so instead of reading a row that is not there.
TEST(WordCraftedFiles, ACellOutsideATableRowIsNotInATable)
{
    const QString cell = QStringLiteral("<w:tc>") + p(bm(QStringLiteral("CODART"), r(QStringLiteral("x")))) +
                         QStringLiteral("</w:tc>");
    const QString bodies[] = {
        QStringLiteral("<w:tblX><w:tr>") + cell + QStringLiteral("</w:tr></w:tblX>"),
        QStringLiteral("<w:tr>") + cell + QStringLiteral("</w:tr>"),
        QStringLiteral("<w:tbl>") + cell + QStringLiteral("</w:tbl>"),
    };
    for (const QString &body : bodies) {
        DocxBuilder b;
        b.body = body + p(r(QStringLiteral("fin")));
        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("crafted.docx"));
        writeFile(path, b.build());
        word::Application app;
        word::Document *doc = app.open(path);
        const word::Range mark = doc->bookmarks().range(QStringLiteral("CODART"));
        EXPECT_FALSE(mark.inTable()) << body.toStdString();
        EXPECT_TRUE(mark.cells().isEmpty()) << body.toStdString();
        try {
            (void)mark.table();
            ADD_FAILURE() << "a table for " << body.toStdString();
        } catch (const word::WordError &e) {
            EXPECT_EQ(e.number(), word::ErrNotInTable);
        }
    }
}
