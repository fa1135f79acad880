#include "ui/listprint.h"

#include "core/context.h"
#include "core/errors.h"
#include "desktop/runlog.h"
#include "excel/excelerror.h"
#include "excel/workbook.h"
#include "forms/datagrid.h"
#include "forms/spreadgrid.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <numeric>

namespace ui {

namespace {

// The file the last list printed of this run went to (empty: the printer).
struct FichierImpression {
    QString path;
};

QString &fichierImpression()
{
    return core::ctx().state<FichierImpression>().path;
}

// The columns the user sees, in order.
QList<int> shownColumns(const forms::GridBase *grid)
{
    QList<int> columns;
    for (int c = 1; c <= grid->maxCols(); ++c)
        if (!grid->colHidden(c))
            columns.append(c);
    return columns;
}

QList<int> shownRows(const forms::GridBase *grid)
{
    QList<int> rows;
    rows.reserve(grid->maxRows());
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (!grid->rowHidden(r))
            rows.append(r);
    return rows;
}

void readAll(forms::GridBase *grid)
{
    if (auto *data = qobject_cast<forms::DataGrid *>(grid))
        data->fetchAll();
}

QVariant typedValue(const forms::GridBase *grid, int row, int col)
{
    if (auto *data = qobject_cast<const forms::DataGrid *>(grid))
        return data->cellValue(row, col);
    if (auto *spread = qobject_cast<const forms::SpreadGrid *>(grid))
        return spread->cellValue(row, col);
    return grid->cellText(row, col);
}

excel::CellValue cellOf(const QVariant &value)
{
    if (value.isNull())
        return excel::CellValue();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return excel::CellValue::date(dt.date());
        return excel::CellValue::dateTime(dt);
    }
    case QMetaType::QDate:
        return excel::CellValue::date(value.toDate());
    case QMetaType::Bool:
        return excel::CellValue::boolean(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return excel::CellValue::number(value.toDouble());
    default:
        return excel::CellValue::text(value.toString());
    }
}

bool rightAligned(forms::CellType type)
{
    return type == forms::CellType::Float || type == forms::CellType::Integer ||
           type == forms::CellType::Number;
}

} // namespace

QList<QList<int>> bandesColonnes(const QList<double> &widths, double pageWidth)
{
    QList<QList<int>> bands;
    if (widths.isEmpty())
        return {QList<int>()};
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Up to a quarter too wide: narrowed onto one page.
    if (total <= pageWidth * 1.25)
        return {[&] {
            QList<int> all;
            for (int i = 0; i < widths.size(); ++i)
                all.append(i);
            return all;
        }()};
    const bool repeatFirst = widths[0] <= pageWidth / 3;
    // The first column alone is worth no page: a band holds at least one column more.
    const int base = repeatFirst ? 1 : 0;
    QList<int> band;
    double used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (band.size() > base && used + widths[i] > pageWidth) {
            bands.append(band);
            band.clear();
            used = 0;
            if (repeatFirst) {
                band.append(0);
                used = widths[0];
            }
        }
        band.append(i);
        used += widths[i];
    }
    if (!band.isEmpty())
        bands.append(band);
    return bands;
}

void configurerImpressionListe(QPrinter *printer)
{
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setColorMode(QPrinter::GrayScale);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

bool imprimerGrille(forms::GridBase *grid, QPrinter *printer)
{
    readAll(grid);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double width = page.width();
    const double height = page.height();

    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer);
    const double rowHeight = metrics.height() * 1.5;
    const double pad = metrics.averageCharWidth() * 0.6;

    const QList<int> columns = shownColumns(grid);
    const QList<int> rows = shownRows(grid);
    QList<forms::CellType> types;
    for (int c : columns)
        types.append(grid->columnCellType(c));

    // Each column as wide as on screen, or as its widest text; all narrowed together when the
    // list is wider than the page.
    const QFontMetricsF boldMetrics(bold, printer);
    QList<double> widths;
    for (int i = 0; i < columns.size(); ++i) {
        double w = std::max(1.0, grid->colWidthTwips(columns[i])) / 1440.0 * printer->resolution();
        w = std::max(w, boldMetrics.horizontalAdvance(grid->headerText(columns[i])) + 2 * pad);
        if (types[i] != forms::CellType::CheckBox)
            for (int row : rows)
                w = std::max(w, metrics.horizontalAdvance(grid->cellText(row, columns[i])) + 2 * pad);
        widths.append(w);
    }
    // A list a little wider than the page is narrowed to it; a wider one goes over several
    // pages side by side, each with the columns that fit at their own width (the first column
    // repeated on the following ones when it takes no more than a third of the page), so that
    // no text becomes too small to read.
    const QList<QList<int>> bands = bandesColonnes(widths, width);
    const int perPage = std::max(1, int((height - rowHeight) / rowHeight));
    const QPen line(Qt::black, std::max(1.0, printer->resolution() / 300.0));
    const QPen border(Qt::black, std::max(2.0, printer->resolution() / 100.0));

    int next = 0;
    bool first = true;
    do {
        const int count = std::min(perPage, int(rows.size()) - next);
        const double tableHeight = rowHeight * (count + 1);
        for (const QList<int> &band : bands) {
            if (!first)
                printer->newPage();
            first = false;
            QList<double> bandWidths;
            for (int i : band)
                bandWidths.append(widths[i]);
            const double total = std::accumulate(bandWidths.begin(), bandWidths.end(), 0.0);
            if (total > width)
                for (double &w : bandWidths)
                    w *= width / total;
            const double tableWidth = std::min(total, width);

            // Column headers.
            painter.setPen(line);
            painter.setFont(bold);
            double x = 0;
            for (int j = 0; j < band.size(); ++j) {
                const int i = band[j];
                const QRectF cell(x, 0, bandWidths[j], rowHeight);
                const QString text = boldMetrics.elidedText(grid->headerText(columns[i]), Qt::ElideRight,
                                                            bandWidths[j] - 2 * pad);
                painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, text);
                x += bandWidths[j];
            }
            painter.setFont(font);
            // Rows.
            for (int k = 0; k < count; ++k) {
                const int row = rows[next + k];
                const double y = rowHeight * (k + 1);
                x = 0;
                for (int j = 0; j < band.size(); ++j) {
                    const int i = band[j];
                    const QRectF cell(x, y, bandWidths[j], rowHeight);
                    const QString text = grid->cellText(row, columns[i]);
                    if (types[i] == forms::CellType::CheckBox) {
                        const double side = metrics.height() * 0.7;
                        const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
                        painter.drawRect(box);
                        if (text == QLatin1String("1"))
                            painter.drawText(box, Qt::AlignCenter, QStringLiteral("X"));
                    } else {
                        const Qt::Alignment align =
                            (rightAligned(types[i]) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                        painter.drawText(cell.adjusted(pad, 0, -pad, 0), align,
                                         metrics.elidedText(text, Qt::ElideRight, bandWidths[j] - 2 * pad));
                    }
                    x += bandWidths[j];
                }
            }
            // Grid lines, then the border around the table.
            for (int k = 1; k <= count; ++k)
                painter.drawLine(QPointF(0, rowHeight * k), QPointF(tableWidth, rowHeight * k));
            x = 0;
            for (int j = 0; j + 1 < band.size(); ++j) {
                x += bandWidths[j];
                painter.drawLine(QPointF(x, 0), QPointF(x, tableHeight));
            }
            painter.setPen(border);
            painter.drawRect(QRectF(0, 0, tableWidth, tableHeight));
        }
        next += count;
    } while (next < rows.size());
    return painter.end();
}

void setFichierImpressionListe(const QString &pdfPath)
{
    fichierImpression() = pdfPath;
}

void imprimerListe(forms::GridBase *grid, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    configurerImpressionListe(&printer);
    if (!fichierImpression().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fichierImpression());
        if (!imprimerGrille(grid, &printer))
            throw core::AppError(core::ErrPathNotFound,
                                 QStringLiteral("Impression impossible dans %1").arg(fichierImpression()));
        return;
    }
    if (desktop::isHeadless())
        return;
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(grid->toolTip());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [grid](QPrinter *target) { imprimerGrille(grid, target); });
    preview.exec();
}

void exporterGrille(forms::GridBase *grid, const QString &path)
{
    readAll(grid);
    excel::Workbook workbook = excel::Workbook::create({QStringLiteral("Feuille1")});
    excel::Sheet sheet = workbook.sheet(1);
    const QList<int> columns = shownColumns(grid);
    for (int i = 0; i < columns.size(); ++i)
        sheet.setCell(1, i + 1, excel::CellValue::text(grid->headerText(columns[i])));
    int out = 2;
    for (int row : shownRows(grid)) {
        for (int i = 0; i < columns.size(); ++i)
            sheet.setCell(out, i + 1, cellOf(typedValue(grid, row, columns[i])));
        ++out;
    }
    workbook.save(path);
}

} // namespace ui
