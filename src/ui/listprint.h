#pragma once

#include <QList>
#include <QString>

class QPrinter;
class QWidget;

namespace forms {
class GridBase;
} // namespace forms

namespace ui {

// The print settings of a list: landscape, no colour, every page.
void configurerImpressionListe(QPrinter *printer);

// Draws the grid on the printer: the whole list (a data grid reads its remaining rows first),
// its shown columns at their width (see bandesColonnes), the column headers at the top of every
// page, a border and grid lines, no row headers, black on white. False when the printer cannot
// be drawn on (a PDF file that cannot be written, for instance).
bool imprimerGrille(forms::GridBase *grid, QPrinter *printer);

// The columns (indexes into `widths`) of each page across: all of them on one page when they
// are at most a quarter wider than the page (they are narrowed then); otherwise as many as fit
// at their width on each page, the first column repeated on the following pages when it takes
// no more than a third of the page. A column wider than the page has a page of its own.
QList<QList<int>> bandesColonnes(const QList<double> &widths, double pageWidth);

// Prints a list as Operation_liste does: in a preview window from which the user prints, or
// into the PDF file set below. Headless runs without such a file show nothing.
void imprimerListe(forms::GridBase *grid, QWidget *parent);
// Lists are printed into this PDF file instead of the preview (empty: back to the preview).
void setFichierImpressionListe(const QString &pdfPath);

// Writes the grid into a new workbook with one sheet "Feuille1": the column headers in row 1,
// then every row (a data grid reads its remaining rows first), shown columns only, cells typed
// as the grid holds them (numbers, dates, check boxes as booleans, texts always as texts).
// Throws excel::ExcelError when the file cannot be written.
void exporterGrille(forms::GridBase *grid, const QString &path);

} // namespace ui
