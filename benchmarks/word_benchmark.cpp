// Composes documents the way the invoice forms do: bookmarks filled by the four-step sequence,
// a detail table written cell by cell past its last row, headers, then a save.
//
// Goals: an invoice of 30 lines under 50 ms; a table of 1,000 lines under 1 s, growing
// linearly with the lines.

#include "docxbuilder.h"

#include "word/application.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace wordtest;

namespace {

const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                             QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
                             QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
                             QStringLiteral("MTREM"),  QStringLiteral("CODTVA"), QStringLiteral("TXTVA"),
                             QStringLiteral("IMPUT")};
const QStringList headerMarks = {
    QStringLiteral("NUMFACT"), QStringLiteral("DATFACT"), QStringLiteral("CODCLI"),
    QStringLiteral("NUMAFF"),  QStringLiteral("RSFACT"),  QStringLiteral("ADR1"),
    QStringLiteral("ADR2"),    QStringLiteral("ADR3"),    QStringLiteral("ADR4")};
const QStringList bodyMarks = {
    QStringLiteral("TYPVEH"),   QStringLiteral("IMMAT"),      QStringLiteral("COMPLIDENT"),
    QStringLiteral("NUMDEV"),   QStringLiteral("RESUME"),     QStringLiteral("DATLIVR"),
    QStringLiteral("TYPTRAV"),  QStringLiteral("COMMERCIAL"), QStringLiteral("SHTNET"),
    QStringLiteral("STXTVA"),   QStringLiteral("SMTTVA"),     QStringLiteral("SHTTOT"),
    QStringLiteral("STVATOT"),  QStringLiteral("STTC"),       QStringLiteral("SREGLE"),
    QStringLiteral("SRESTEDU"), QStringLiteral("SCOND"),      QStringLiteral("DATREGL")};

const QString &templatePath()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        DocxBuilder b;
        b.kind = DocxBuilder::Dotx;
        QString body;
        for (const QString &m : bodyMarks.mid(0, 8))
            body += p(r(m + QStringLiteral(" : ")) + bm(m, r("xxxx", QStringLiteral("<w:b/>"))));
        QStringList head, line;
        for (const QString &c : columns) {
            head << tc(c.toLower());
            line << tc(p(bm(c, r("0", QStringLiteral("<w:sz w:val=\"18\"/>")))));
        }
        body += tbl({tr(head), tr(line)}, int(columns.size()));
        for (const QString &m : bodyMarks.mid(8))
            body += p(r(m + QStringLiteral(" : ")) + bm(m, r("0,00")));
        b.body = body + p(pageBreak() + r("conditions"));
        b.titlePage = true;
        QString first, other;
        for (const QString &m : headerMarks) {
            first += p(r(m + QStringLiteral(" ")) + bm(m + QStringLiteral("_P1"), r("....")));
            other += p(r(m + QStringLiteral(" ")) + bm(m, r("....")));
        }
        b.firstHeader = first;
        b.defaultHeader = other;
        path = dir.filePath(QStringLiteral("FACGEN.dotx"));
        b.write(path);
    }
    return path;
}

void fill(word::Document &doc, const QString &name, const QString &value)
{
    if (!doc.bookmarks().exists(name))
        return;
    doc.bookmarks().select(name);
    word::Selection &s = doc.selection();
    s.typeText(value);
    s.moveLeft(word::Unit::Character, int(value.size()), word::Movement::Extend);
    doc.bookmarks().add(name, s.range());
}

void writeLines(word::Document &doc, int lines)
{
    word::Selection &s = doc.selection();
    doc.bookmarks().select(columns.first());
    for (int i = 0; i < lines; ++i) {
        const bool subtotal = i % 10 == 9;
        const word::Font saved = s.font();
        for (int c = 0; c < columns.size(); ++c) {
            if (subtotal)
                s.setFont({.size = 11, .name = saved.name, .bold = true});
            s.typeText(c == 1 ? QStringLiteral("Article numero %1").arg(i) : QString::number(i * 13 + c));
            s.moveRight(word::Unit::Cell);
            s.setFont({.size = saved.size, .name = saved.name, .bold = false});
        }
    }
    s.selectRow();
    s.deleteCells();
}

void compose(int lines, const QString &out)
{
    word::Application app;
    word::Document *doc = app.add(templatePath());
    for (const QString &m : bodyMarks.mid(0, 8))
        fill(*doc, m, QStringLiteral("valeur de ") + m);
    writeLines(*doc, lines);
    for (const QString &m : bodyMarks.mid(8))
        fill(*doc, m, QStringLiteral("1 234,56"));
    word::Selection &s = doc->selection();
    const int pages = s.information(word::Information::NumberOfPagesInDocument).toInt();
    s.homeKey(word::Unit::Story);
    doc->setSeekView(word::SeekView::CurrentPageHeader);
    for (const QString &m : headerMarks) {
        doc->bookmarks().select(m + QStringLiteral("_P1"));
        s.typeText(QStringLiteral("en-tete ") + m);
    }
    if (pages > 1) {
        doc->nextHeaderFooter();
        for (const QString &m : headerMarks) {
            doc->bookmarks().select(m);
            s.typeText(QStringLiteral("en-tete ") + m);
        }
    }
    doc->setSeekView(word::SeekView::MainDocument);
    if (!doc->saveAs(out))
        throw std::runtime_error("save failed");
}

void BM_Invoice30Lines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("0000001.FAC"));
    templatePath();
    for (auto _ : state)
        compose(30, out);
}
BENCHMARK(BM_Invoice30Lines)->Unit(benchmark::kMillisecond);

void BM_DetailTable(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("table.FAC"));
    templatePath();
    const int lines = int(state.range(0));
    for (auto _ : state) {
        word::Application app;
        word::Document *doc = app.add(templatePath());
        writeLines(*doc, lines);
        if (!doc->saveAs(out))
            state.SkipWithError("save failed");
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_DetailTable)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
