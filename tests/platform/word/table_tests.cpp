#include "wordtestutil.h"

using namespace wordtest;
using word::Movement;
using word::Unit;

namespace {

QStringList rowTexts(const Xml &xml, int table = 1)
{
    QStringList rows;
    const QByteArray xpath = "(//w:body/w:tbl)[" + QByteArray::number(table) + "]/w:tr";
    for (const pugi::xpath_node &tr : xml.root().select_nodes(xpath.constData())) {
        QStringList cells;
        for (pugi::xml_node tc = tr.node().child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
            cells << Xml::textOf(tc).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString grid3x3()
{
    QStringList rows;
    for (int r = 1; r <= 3; ++r) {
        QStringList cells;
        for (int c = 1; c <= 3; ++c)
            cells << tc(QStringLiteral("%1%2").arg(r).arg(c));
        rows << tr(cells);
    }
    return tbl(rows, 3) + p(r("after"));
}

TEST(WordTables, DetailRowsWrittenPastTheLastRow)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    const QString mono =
        QStringLiteral("<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/><w:sz w:val=\"18\"/>");
    b.body =
        p(r("Facture")) +
        tbl({tr({tc(QStringLiteral("Code")), tc(QStringLiteral("Libelle")), tc(QStringLiteral("Montant"))}),
             tr({tc(p(bm(QStringLiteral("CODART"), r("c", mono)))),
                 tc(p(bm(QStringLiteral("LIBART"), r("l", mono)))),
                 tc(p(bm(QStringLiteral("MTNET"), r("0,00", mono))))})},
            3) +
        p(r("Totaux"));
    b.write(dir.file(QStringLiteral("FACGEN.dotx")));

    word::Application app;
    word::Document *doc = app.add(dir.file(QStringLiteral("FACGEN.dotx")));
    word::Selection &s = doc->selection();
    doc->bookmarks().select(QStringLiteral("CODART"));
    const int columns = s.table().columnCount();
    ASSERT_EQ(columns, 3);
    const QList<QStringList> lines = {
        {QStringLiteral("A1"), QStringLiteral("Tole"), QStringLiteral("10,00")},
        {QStringLiteral("A2"), QStringLiteral("Vis"), QStringLiteral("2,50")},
        {QString(), QStringLiteral("Sous-total"), QStringLiteral("12,50")},
        {QStringLiteral("A3"), QStringLiteral("Peinture"), QStringLiteral("40,00")},
        {QStringLiteral("A4"), QStringLiteral("Joint"), QStringLiteral("1,00")},
    };
    for (const QStringList &line : lines) {
        const bool subtotal = line.at(1) == QLatin1String("Sous-total");
        const word::Font saved = s.font();
        for (int c = 0; c < columns; ++c) {
            if (subtotal)
                s.setFont({.size = 11, .name = saved.name, .bold = true});
            s.typeText(line.at(c));
            s.moveRight(Unit::Cell);
            s.setFont({.size = saved.size, .name = saved.name, .bold = false});
        }
    }
    // The spare row opened by the last move goes.
    s.selectRow();
    s.deleteCells();
    const QString out = dir.file(QStringLiteral("0000001.FAC"));
    ASSERT_TRUE(doc->saveAs(out));

    const Xml xml(out, QStringLiteral("word/document.xml"));
    EXPECT_EQ(rowTexts(xml),
              (QStringList{QStringLiteral("Code|Libelle|Montant"), QStringLiteral("A1|Tole|10,00"),
                           QStringLiteral("A2|Vis|2,50"), QStringLiteral("|Sous-total|12,50"),
                           QStringLiteral("A3|Peinture|40,00"), QStringLiteral("A4|Joint|1,00")}));
    EXPECT_EQ(xml.count("//w:tbl/w:tr[last()]/w:tc/w:tcPr/w:tcW[@w:w='2000']"), 3);
    EXPECT_EQ(xml.count("//w:tbl/w:tr[4]//w:r[w:rPr/w:b[not(@w:val)]]"), 2);
    EXPECT_EQ(xml.count("//w:tbl/w:tr[4]//w:r[w:rPr/w:sz[@w:val='22']]"), 2);
    EXPECT_EQ(xml.count("//w:tbl/w:tr[5]//w:r[w:rPr/w:b[not(@w:val)]]"), 0);
    EXPECT_EQ(xml.count("//w:tbl/w:tr[6]//w:r[w:rPr/w:rFonts[@w:ascii='Courier New']]"), 3);
    EXPECT_EQ(xml.count("//w:body/w:p[.//w:t='Totaux']"), 1);
}

TEST(WordTables, CellRowAndColumnMoves)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = grid3x3();
    b.write(dir.file(QStringLiteral("g.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("g.docx")));
    word::Selection &s = doc->selection();
    doc->table(1).cell(2, 2).select();

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QString text;
        int row;
        int column;
    };
    const std::vector<Step> steps = {
        {"select cell", [] {}, QStringLiteral("22"), 2, 2},
        {"next cell", [&] { s.moveRight(Unit::Cell); }, QStringLiteral("23"), 2, 3},
        {"next cell wraps", [&] { s.moveRight(Unit::Cell); }, QStringLiteral("31"), 3, 1},
        {"previous cell", [&] { s.moveLeft(Unit::Cell); }, QStringLiteral("23"), 2, 3},
        {"start of row", [&] { s.homeKey(Unit::Row); }, QString(), 2, 1},
        {"end of row", [&] { s.endKey(Unit::Row); }, QString(), 2, 3},
        {"top of column", [&] { s.homeKey(Unit::Column); }, QString(), 1, 3},
        {"bottom of column", [&] { s.endKey(Unit::Column); }, QString(), 3, 3},
        {"line up", [&] { s.moveUp(Unit::Line); }, QString(), 2, 3},
        {"word right extends",
         [&] {
             s.homeKey(Unit::Line);
             s.moveRight(Unit::Word, 1, Movement::Extend);
         },
         QStringLiteral("23"), 2, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(s.text(), step.text);
        EXPECT_EQ(s.information(word::Information::StartOfRangeRowNumber).toInt(), step.row);
        EXPECT_EQ(s.information(word::Information::StartOfRangeColumnNumber).toInt(), step.column);
    }
    EXPECT_EQ(s.information(word::Information::MaximumNumberOfRows).toInt(), 3);
    EXPECT_EQ(s.information(word::Information::MaximumNumberOfColumns).toInt(), 3);
    // Down from the last row leaves the table.
    s.endKey(Unit::Column);
    s.moveDown(Unit::Line);
    EXPECT_FALSE(s.inTable());
    EXPECT_EQ(s.information(word::Information::StartOfRangeRowNumber).toInt(), -1);
    // From the last cell a cell move adds a row.
    doc->table(1).cell(3, 3).select();
    EXPECT_EQ(s.moveRight(Unit::Cell), 1);
    EXPECT_EQ(doc->table(1).rowCount(), 4);
    EXPECT_EQ(s.text(), QString());
    EXPECT_THROW(doc->table(1).cell(5, 1), word::WordError);
}

TEST(WordTables, RowsAndCellsInsertedAndDeleted)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = grid3x3();
    b.write(dir.file(QStringLiteral("g.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("g.docx")));
    word::Selection &s = doc->selection();
    word::Table t = doc->table(1);
    auto shape = [&] {
        QStringList rows;
        for (int r = 1; r <= t.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 3; ++c) {
                try {
                    cells << t.cell(r, c).range().text();
                } catch (const word::WordError &) {
                }
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('/'));
    };
    t.cell(1, 1).select();
    s.insertRowsBelow(1);
    s.typeText(QStringLiteral("new"));
    EXPECT_EQ(shape(), QStringLiteral("11|12|13/new||/21|22|23/31|32|33"));
    t.cell(1, 2).select();
    s.insertRowsAbove(1);
    EXPECT_EQ(shape(), QStringLiteral("||/11|12|13/new||/21|22|23/31|32|33"));
    s.deleteRows();
    EXPECT_EQ(shape(), QStringLiteral("11|12|13/new||/21|22|23/31|32|33"));
    t.cell(3, 2).select();
    s.deleteCells();
    EXPECT_EQ(shape(), QStringLiteral("11|12|13/new||/21|23/31|32|33"));
    t.addRow();
    t.deleteRow(2);
    EXPECT_EQ(shape(), QStringLiteral("11|12|13/21|23/31|32|33/||"));
    t.insertRow(1, false);
    EXPECT_EQ(t.rowCount(), 5);
    for (int i = 0; i < 5; ++i)
        t.deleteRow(1);
    EXPECT_EQ(doc->tableCount(), 0);
    EXPECT_THROW(t.rowCount(), word::WordError);
    EXPECT_EQ(doc->content().text(), QStringLiteral("after\r"));
}

TEST(WordTables, LineDownTypesDownAColumn)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = tbl({tr({tc(p(bm(QStringLiteral("STCODTVA"), r("X")))), tc(QStringLiteral("keep"))}),
                  tr({tc(QString()), tc(QStringLiteral("keep"))}),
                  tr({tc(QString()), tc(QStringLiteral("keep"))})},
                 2) +
             p(QString());
    b.write(dir.file(QStringLiteral("v.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("v.docx")));
    word::Selection &s = doc->selection();
    doc->bookmarks().select(QStringLiteral("STCODTVA"));
    for (const QString &code : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        s.typeText(code);
        s.moveDown(Unit::Line);
    }
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("v2.docx"))));
    EXPECT_EQ(rowTexts(Xml(dir.file(QStringLiteral("v2.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("A|keep"), QStringLiteral("B|keep"), QStringLiteral("C|keep")}));
}

TEST(WordTables, TableHoldingABookmarkIsCutWhole)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body =
        p(r("before")) +
        tbl({tr({tc(QStringLiteral("Total brut")), tc(p(bm(QStringLiteral("SMTBRUT"), r("0,00"))))})}, 2) +
        p(r("after"));
    b.write(dir.file(QStringLiteral("q.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("q.docx")));
    word::Selection &s = doc->selection();
    doc->bookmarks().select(QStringLiteral("SMTBRUT"));
    ASSERT_TRUE(s.information(word::Information::WithInTable).toBool());
    s.selectTable();
    EXPECT_EQ(s.text(), QStringLiteral("Total brut\r\a0,00\r\a\r\a"));
    s.cut();
    EXPECT_EQ(doc->tableCount(), 0);
    EXPECT_FALSE(doc->bookmarks().exists(QStringLiteral("SMTBRUT")));
    EXPECT_EQ(doc->content().text(), QStringLiteral("before\rafter\r"));
    EXPECT_EQ(app.clipboardText(), QStringLiteral("Total brut\r\a0,00\r\a\r\a"));
    // Pasted back, the table comes back with its bookmark.
    s.homeKey(Unit::Story);
    s.moveDown(Unit::Paragraph);
    s.paste();
    EXPECT_EQ(doc->tableCount(), 1);
    EXPECT_EQ(doc->bookmarks().range(QStringLiteral("SMTBRUT")).text(), QStringLiteral("0,00"));
    EXPECT_EQ(doc->content().text(), QStringLiteral("before\rTotal brut\r\a0,00\r\a\r\aafter\r"));
}

} // namespace
