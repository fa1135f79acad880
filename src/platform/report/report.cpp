#include "report/report.h"

#include "report/databasesource.h"
#include "report/engine_p.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

Report::Report(ReportLayout layout)
    : m_layout(std::move(layout))
{
}

Report Report::load(const QString &fileName)
{
    return Report(ReportLayout::load(fileName));
}

Report::~Report() = default;
Report::Report(Report &&other) noexcept = default;
Report &Report::operator=(Report &&other) noexcept = default;

ReportLayout &Report::layout()
{
    invalidate();
    return m_layout;
}

void Report::invalidate()
{
    m_engine.reset();
}

std::shared_ptr<DataSource> Report::sourceFor(db::Database &database)
{
    return std::make_shared<DatabaseSource>(database);
}

void Report::setLocation(const QString &key, std::shared_ptr<DataSource> source)
{
    invalidate();
    m_locations.insert(key.toLower(), std::move(source));
}

void Report::setLocation(const QString &key, db::Database &database)
{
    setLocation(key, sourceFor(database));
}

int Report::setTableSource(const QString &tableName, std::shared_ptr<DataSource> source)
{
    int matched = 0;
    for (int i = 0; i < m_layout.tables.size(); ++i) {
        if (m_layout.tables[i].name == tableName) {
            m_tableSources.insert(i, source);
            ++matched;
        }
    }
    if (matched)
        invalidate();
    return matched;
}

int Report::setTableSource(const QString &tableName, db::Database &database)
{
    return setTableSource(tableName, sourceFor(database));
}

bool Report::setTableSource(int position, std::shared_ptr<DataSource> source)
{
    if (position < 0 || position >= m_layout.tables.size())
        return false;
    invalidate();
    m_tableSources.insert(position, std::move(source));
    return true;
}

bool Report::setTableSource(int position, db::Database &database)
{
    return setTableSource(position, sourceFor(database));
}

bool Report::setTableName(const QString &alias, const QString &name)
{
    const int index = m_layout.tableIndex(alias);
    if (index < 0)
        return false;
    invalidate();
    m_layout.tables[index].name = name;
    return true;
}

QStringList Report::formulaNames() const
{
    QStringList names;
    for (const ReportFormula &formula : m_layout.formulas)
        names.append(formula.name);
    return names;
}

namespace {

QString bareFormulaName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.startsWith(QStringLiteral("{@")) && trimmed.endsWith(u'}'))
        return trimmed.mid(2, trimmed.size() - 3);
    return trimmed;
}

} // namespace

QString Report::formulaText(const QString &name) const
{
    const QString bare = bareFormulaName(name);
    for (const ReportFormula &formula : m_layout.formulas)
        if (formula.name == bare)
            return formula.text;
    return {};
}

bool Report::setFormula(const QString &name, const QString &text)
{
    const QString bare = bareFormulaName(name);
    for (ReportFormula &formula : m_layout.formulas) {
        if (formula.name == bare) {
            invalidate();
            formula.text = text;
            return true;
        }
    }
    return false;
}

bool Report::setFormula(int position, const QString &text)
{
    if (position < 0 || position >= m_layout.formulas.size())
        return false;
    invalidate();
    m_layout.formulas[position].text = text;
    return true;
}

void Report::setSelection(const QString &formula)
{
    invalidate();
    m_layout.selection = formula;
}

void Report::addSortField(const QString &field, SortOrder order)
{
    invalidate();
    m_addedSorts.append({field, order});
}

void Report::setTranslator(std::function<QString(const QString &)> translator)
{
    invalidate();
    m_translator = std::move(translator);
}

void Report::setLocale(const QLocale &locale)
{
    invalidate();
    m_locale = locale;
}

void Report::setPrintDate(const QDateTime &dateTime)
{
    invalidate();
    m_printDate = dateTime;
}

Engine &Report::engine()
{
    if (!m_engine) {
        EngineSettings settings;
        settings.layout = m_layout;
        for (int i = 0; i < m_layout.tables.size(); ++i) {
            const ReportTable &table = m_layout.tables[i];
            std::shared_ptr<DataSource> source = m_tableSources.value(i);
            if (!source)
                source = m_locations.value(table.location.toLower());
            if (!source)
                throw ReportError(
                    m_layout.name, QStringLiteral("table %1").arg(table.alias),
                    QStringLiteral("aucune source de données n'est donnée pour son emplacement \"%1\"")
                        .arg(table.location));
            settings.tableSources.push_back(source);
        }
        settings.addedSorts = m_addedSorts;
        settings.translator = m_translator;
        settings.locale = m_locale;
        settings.printDate = m_printDate.isValid() ? m_printDate : QDateTime::currentDateTime();
        m_engine = std::make_unique<Engine>(std::move(settings));
    }
    return *m_engine;
}

void Report::prepare()
{
    engine();
}

int Report::rowCount()
{
    return engine().rowCount();
}

namespace {

void applyPageLayout(QPagedPaintDevice &device, const PageSetup &page)
{
    device.setPageLayout(
        QPageLayout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

} // namespace

int Report::pageCount()
{
    Engine &e = engine();
    QBuffer buffer;
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    applyPageLayout(writer, m_layout.page);
    return int(e.paginate(&writer).size());
}

void Report::render(QPagedPaintDevice *device, int first, int last)
{
    draw(device, first, last, QStringLiteral("la sortie"));
}

void Report::draw(QPagedPaintDevice *device, int first, int last, const QString &output)
{
    Engine &e = engine();
    const std::vector<Page> pages = e.paginate(device);
    const int count = int(pages.size());
    first = qBound(1, first, count);
    last = last < 1 ? count : qBound(first, last, count);
    QPainter painter;
    if (!painter.begin(device))
        throw ReportError(m_layout.name, output, QStringLiteral("impossible de l'ouvrir en écriture"));
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device->newPage();
        e.drawPage(painter, pages, page - 1);
    }
    painter.end();
}

void Report::exportPdf(const QString &fileName)
{
    engine();
    {
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setTitle(m_layout.name);
        writer.setCreator(QStringLiteral("VOLSKAR"));
        applyPageLayout(writer, m_layout.page);
        draw(&writer, 1, -1, fileName);
    }
    const QFileInfo written(fileName);
    if (!written.exists() || written.size() == 0)
        throw ReportError(m_layout.name, fileName, QStringLiteral("le fichier PDF n'a pas été écrit"));
}

void Report::setupPrinter(QPrinter *printer) const
{
    printer->setFullPage(true);
    printer->setDocName(m_layout.name);
    printer->setPageSize(m_layout.page.pageSize);
    printer->setPageOrientation(m_layout.page.orientation);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void Report::print(QPrinter *printer)
{
    setupPrinter(printer);
    int first = 1, last = -1;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = printer->fromPage();
        last = printer->toPage() > 0 ? printer->toPage() : -1;
    }
    QString output;
    if (printer->outputFormat() == QPrinter::PdfFormat)
        output = printer->outputFileName().isEmpty()
                     ? QStringLiteral("l'imprimante (aucune imprimante n'est installée)")
                     : printer->outputFileName();
    else
        output = QStringLiteral("imprimante %1").arg(printer->printerName());
    draw(printer, first, last, output);
}

} // namespace report
