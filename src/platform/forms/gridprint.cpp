#include "forms/gridprint.h"

#include "forms/gridbase.h"
#include "forms/spreadgrid.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>

#include <numeric>

namespace forms {

namespace {

QList<int> shownColumns(const GridBase *grid)
{
    QList<int> columns;
    for (int c = 1; c <= grid->maxCols(); ++c)
        if (!grid->colHidden(c))
            columns.append(c);
    return columns;
}

QList<int> shownRows(const GridBase *grid)
{
    QList<int> rows;
    rows.reserve(grid->maxRows());
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (!grid->rowHidden(r))
            rows.append(r);
    return rows;
}

bool rightAligned(CellType type)
{
    return type == CellType::Float || type == CellType::Integer || type == CellType::Number;
}

// The quoted argument of /fn and /fz, from position `i` (at the opening quote); `i` moves past it.
QString quoted(const QString &codes, qsizetype &i)
{
    if (i >= codes.size() || codes.at(i) != u'"')
        return {};
    const qsizetype end = codes.indexOf(u'"', i + 1);
    if (end < 0) {
        const QString rest = codes.mid(i + 1);
        i = codes.size();
        return rest;
    }
    const QString value = codes.mid(i + 1, end - i - 1);
    i = end + 1;
    return value;
}

// The digit after a code; -1 when none.
int digit(const QString &codes, qsizetype &i)
{
    if (i < codes.size() && codes.at(i).isDigit())
        return codes.at(i++).digitValue();
    return -1;
}

struct LineMetrics {
    double height = 0, ascent = 0;
};

LineMetrics metricsOf(const PrintLine &line, const QFont &base, const QPaintDevice *device)
{
    LineMetrics m;
    QList<PrintRun> runs = line.left + line.right;
    if (runs.isEmpty())
        runs.append({base, QString()});
    for (const PrintRun &r : runs) {
        const QFontMetricsF fm(r.font, device);
        m.height = std::max(m.height, fm.height());
        m.ascent = std::max(m.ascent, fm.ascent());
    }
    return m;
}

double runsWidth(const QList<PrintRun> &runs, const QPaintDevice *device)
{
    double w = 0;
    for (const PrintRun &r : runs)
        w += QFontMetricsF(r.font, device).horizontalAdvance(r.text);
    return w;
}

double linesHeight(const QList<PrintLine> &lines, const QFont &base, const QPaintDevice *device)
{
    double h = 0;
    for (const PrintLine &l : lines)
        h += metricsOf(l, base, device).height;
    return h;
}

void drawLines(QPainter &painter, const QList<PrintLine> &lines, const QFont &base, double top, double width)
{
    double y = top;
    for (const PrintLine &l : lines) {
        const LineMetrics m = metricsOf(l, base, painter.device());
        double x = 0;
        for (const PrintRun &r : l.left) {
            painter.setFont(r.font);
            painter.drawText(QPointF(x, y + m.ascent), r.text);
            x += QFontMetricsF(r.font, painter.device()).horizontalAdvance(r.text);
        }
        x = width - runsWidth(l.right, painter.device());
        for (const PrintRun &r : l.right) {
            painter.setFont(r.font);
            painter.drawText(QPointF(x, y + m.ascent), r.text);
            x += QFontMetricsF(r.font, painter.device()).horizontalAdvance(r.text);
        }
        y += m.height;
    }
}

} // namespace

QList<PrintLine> parsePrintCodes(const QString &codes, const QFont &base)
{
    QList<PrintLine> lines;
    if (codes.isEmpty())
        return lines;
    lines.append(PrintLine());
    QFont defining = base;
    QFont writing = base;
    QHash<int, QFont> stored;
    bool right = false;
    QString text;
    auto flush = [&] {
        if (text.isEmpty())
            return;
        (right ? lines.last().right : lines.last().left).append({writing, text});
        text.clear();
    };
    for (qsizetype i = 0; i < codes.size();) {
        const QChar ch = codes.at(i);
        if (ch != u'/' || i + 1 >= codes.size()) {
            text += ch;
            ++i;
            continue;
        }
        const QChar code = codes.at(i + 1);
        if (code == u'n') {
            flush();
            lines.append(PrintLine());
            right = false;
            i += 2;
        } else if (code == u'r') {
            flush();
            right = true;
            i += 2;
        } else if (code == u'f') {
            flush();
            i += 2;
            const QChar what = i < codes.size() ? codes.at(i) : QChar();
            if (what == u'n') {
                ++i;
                defining.setFamily(quoted(codes, i));
            } else if (what == u'z') {
                ++i;
                bool ok = false;
                const double size = quoted(codes, i).toDouble(&ok);
                if (ok && size > 0 && size <= 400)
                    defining.setPointSizeF(size);
            } else if (what == u'b' || what == u'i' || what == u'u' || what == u'k') {
                ++i;
                const bool on = digit(codes, i) == 1;
                if (what == u'b')
                    defining.setBold(on);
                else if (what == u'i')
                    defining.setItalic(on);
                else if (what == u'u')
                    defining.setUnderline(on);
                else
                    defining.setStrikeOut(on);
            } else if (what == u's') {
                ++i;
                const int n = digit(codes, i);
                if (n >= 0)
                    stored.insert(n, defining);
            } else {
                const int n = digit(codes, i);
                if (n >= 0)
                    writing = stored.value(n, defining);
            }
        } else {
            text += ch;
            ++i;
        }
    }
    flush();
    return lines;
}

QList<QList<int>> columnBands(const QList<double> &widths, double pageWidth)
{
    if (widths.isEmpty())
        return {QList<int>()};
    QList<int> all;
    for (int i = 0; i < widths.size(); ++i)
        all.append(i);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Up to a quarter too wide: narrowed onto one page.
    if (total <= pageWidth * 1.25)
        return {all};
    const bool repeatFirst = widths[0] <= pageWidth / 3;
    // The first column alone is worth no page: a band holds at least one column more.
    const int base = repeatFirst ? 1 : 0;
    QList<QList<int>> bands;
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

bool printGrid(const GridBase *grid, QPrinter *printer, const PrintOptions &options)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const double width = page.width();
    const auto *spread = qobject_cast<const SpreadGrid *>(grid);
    const bool colours = options.color && spread;

    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, printer);
    const double rowHeight = metrics.height() * 1.5;
    const double pad = metrics.averageCharWidth() * 0.6;

    const QList<PrintLine> header = parsePrintCodes(options.header, font);
    const QList<PrintLine> footer = parsePrintCodes(options.footer, font);
    const double headerHeight = linesHeight(header, font, printer);
    const double footerHeight = linesHeight(footer, font, printer);

    QList<int> columns = shownColumns(grid);
    if (options.rowHeaders)
        columns.prepend(0);
    const QList<int> rows = shownRows(grid);
    QList<CellType> types;
    for (int c : columns)
        types.append(c == 0 ? CellType::Edit : grid->columnCellType(c));

    // Each column as wide as on screen, or as its widest text; all narrowed together when the
    // grid is wider than the page.
    const QFontMetricsF boldMetrics(bold, printer);
    QList<double> widths;
    for (int i = 0; i < columns.size(); ++i) {
        double w = columns[i] == 0
                       ? 0
                       : std::max(1.0, grid->colWidthTwips(columns[i])) / 1440.0 * printer->resolution();
        if (options.colHeaders)
            w = std::max(w, boldMetrics.horizontalAdvance(grid->headerText(columns[i])) + 2 * pad);
        if (types[i] != CellType::CheckBox)
            for (int row : rows)
                w = std::max(w, metrics.horizontalAdvance(grid->cellText(row, columns[i])) + 2 * pad);
        widths.append(std::max(w, 2 * pad + 1));
    }
    // A grid a little wider than the page is narrowed to it; a wider one goes over several pages
    // side by side, each with the columns that fit at their own width, so that no text becomes
    // too small to read.
    const QList<QList<int>> bands = columnBands(widths, width);

    const double tableTop = headerHeight > 0 ? headerHeight + rowHeight / 2 : 0;
    const double available = page.height() - tableTop - (footerHeight > 0 ? footerHeight + rowHeight / 2 : 0);
    const int headRows = options.colHeaders ? 1 : 0;
    const int perPage = std::max(1, int(available / rowHeight) - headRows);
    const QPen line(Qt::black, std::max(1.0, printer->resolution() / 300.0));
    const QPen border(Qt::black, std::max(2.0, printer->resolution() / 100.0));

    int next = 0;
    bool first = true;
    do {
        const int count = std::min(perPage, int(rows.size()) - next);
        const double tableHeight = rowHeight * (count + headRows);
        for (const QList<int> &band : bands) {
            if (!first)
                printer->newPage();
            first = false;
            drawLines(painter, header, font, 0, width);
            drawLines(painter, footer, font, page.height() - footerHeight, width);
            QList<double> bandWidths;
            for (int i : band)
                bandWidths.append(widths[i]);
            const double total = std::accumulate(bandWidths.begin(), bandWidths.end(), 0.0);
            if (total > width)
                for (double &w : bandWidths)
                    w *= width / total;
            const double tableWidth = std::min(total, width);

            painter.setPen(line);
            double x = 0;
            if (options.colHeaders) {
                painter.setFont(bold);
                for (int j = 0; j < band.size(); ++j) {
                    const QRectF cell(x, tableTop, bandWidths[j], rowHeight);
                    const QString text = boldMetrics.elidedText(grid->headerText(columns[band[j]]),
                                                                Qt::ElideRight, bandWidths[j] - 2 * pad);
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, text);
                    x += bandWidths[j];
                }
            }
            painter.setFont(font);
            for (int k = 0; k < count; ++k) {
                const int row = rows[next + k];
                const double y = tableTop + rowHeight * (k + headRows);
                x = 0;
                for (int j = 0; j < band.size(); ++j) {
                    const int i = band[j];
                    const QRectF cell(x, y, bandWidths[j], rowHeight);
                    const int col = columns[i];
                    if (colours && col > 0) {
                        const QColor back = spread->cellBackColor(row, col);
                        if (back.isValid())
                            painter.fillRect(cell, back);
                        const QColor fore = spread->cellForeColor(row, col);
                        painter.setPen(fore.isValid() ? QPen(fore) : line);
                    }
                    const QString text = grid->cellText(row, col);
                    if (types[i] == CellType::CheckBox) {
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
                    painter.setPen(line);
                    x += bandWidths[j];
                }
            }
            if (options.gridLines) {
                for (int k = 1; k < count + headRows; ++k)
                    painter.drawLine(QPointF(0, tableTop + rowHeight * k),
                                     QPointF(tableWidth, tableTop + rowHeight * k));
                x = 0;
                for (int j = 0; j + 1 < band.size(); ++j) {
                    x += bandWidths[j];
                    painter.drawLine(QPointF(x, tableTop), QPointF(x, tableTop + tableHeight));
                }
            } else if (options.colHeaders && count > 0) {
                painter.drawLine(QPointF(0, tableTop + rowHeight), QPointF(tableWidth, tableTop + rowHeight));
            }
            if (options.border) {
                painter.setPen(border);
                painter.drawRect(QRectF(0, tableTop, tableWidth, tableHeight));
            }
        }
        next += count;
    } while (next < rows.size());
    return painter.end();
}

} // namespace forms
