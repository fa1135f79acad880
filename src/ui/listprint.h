#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace forms {
class GridBase;
class SpreadGrid;
} // namespace forms

namespace ui {

// The print settings of a list: landscape, no colour, every page.
void configurerImpressionListe(QPrinter *printer);

// Draws the grid on the printer: the whole list (a data grid reads its remaining rows first),
// its shown columns fitted to the page width, the column headers at the top of every page, a
// border and grid lines, no row headers, black on white. False when the printer cannot be
// drawn on (a PDF file that cannot be written, for instance).
bool imprimerGrille(forms::GridBase *grid, QPrinter *printer);

// Prints a list as Operation_liste does: in a preview window from which the user prints, or
// into the PDF file set below. Headless runs without such a file show nothing.
void imprimerListe(forms::GridBase *grid, QWidget *parent);
// Prints a grid with its own print settings (forms::SpreadGrid::printSheet) on the default
// printer, or into the PDF file set below; headless runs without such a file print nothing.
// Throws core::AppError when the output cannot be written.
void imprimerFeuille(forms::SpreadGrid *grid);
// Lists and sheets are printed into this PDF file instead of the preview (empty: back to the preview).
void setFichierImpressionListe(const QString &pdfPath);

// Writes the grid into a new workbook with one sheet "Feuille1": the column headers in row 1,
// then every row (a data grid reads its remaining rows first), shown columns only, cells typed
// as the grid holds them (numbers, dates, check boxes as booleans, texts always as texts).
// Throws excel::ExcelError when the file cannot be written.
void exporterGrille(forms::GridBase *grid, const QString &path);

} // namespace ui
