#include "ui/listprint.h"

#include "core/context.h"
#include "core/errors.h"
#include "desktop/runlog.h"
#include "excel/excelerror.h"
#include "excel/workbook.h"
#include "forms/datagrid.h"
#include "forms/gridprint.h"
#include "forms/spreadgrid.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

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

} // namespace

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
    return forms::printGrid(grid, printer, forms::PrintOptions());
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

void imprimerFeuille(forms::SpreadGrid *grid)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!fichierImpression().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fichierImpression());
    } else if (desktop::isHeadless()) {
        return;
    }
    if (!grid->printSheet(&printer))
        throw core::AppError(core::ErrPathNotFound,
                             QStringLiteral("Impression impossible dans %1").arg(printer.outputFileName()));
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
