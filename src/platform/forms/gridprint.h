#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QPrinter;

namespace forms {

class GridBase;

// What the print of a grid shows. The header and footer are written in the grid's header code
// language: /fn"name" font name, /fz"size" size in points, /fb /fi /fu /fk followed by 1 or 0
// for bold, italic, underline and strike-through, /fsN stores the font so defined as font N,
// /fN writes with font N, /n starts a new line, /r aligns the rest of the line to the right.
// Any other text is written as it stands.
struct PrintOptions {
    QString header, footer;
    bool colHeaders = true;
    bool rowHeaders = false;
    bool color = false; // cell colours; otherwise black on white
    bool border = true;
    bool gridLines = true;
};

// A piece of a header or footer line, written in one font.
struct PrintRun {
    QFont font;
    QString text;
};
struct PrintLine {
    QList<PrintRun> left, right;
};
// Reads a header or footer; text before any font code is written in `base`.
QList<PrintLine> parsePrintCodes(const QString &codes, const QFont &base);

// The columns (indexes into `widths`) of each page across: all of them on one page when they
// are at most a quarter wider than the page (they are narrowed then); otherwise as many as fit
// at their width on each page, the first column repeated on the following pages when it takes
// no more than a third of the page. A column wider than the page has a page of its own.
QList<QList<int>> columnBands(const QList<double> &widths, double pageWidth);

// Draws the grid on the printer, its rows as given, its shown columns at their width over as
// many pages across as columnBands says, the header at the top and the footer at the bottom of
// every page, the column headers at the top of every page. False when the printer cannot be drawn on (a PDF file that cannot be
// written, for instance).
bool printGrid(const GridBase *grid, QPrinter *printer, const PrintOptions &options);

} // namespace forms
