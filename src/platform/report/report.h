#pragma once

#include "report/datasource.h"
#include "report/reporterror.h"
#include "report/reportlayout.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace db {
class Database;
}

namespace report {

class Engine;

// One run of a report layout: its tables pointed at their data, its formulas, record
// selection and sort set, then drawn to PDF, to a printer or to the preview.
//
// Each table of the layout names a location key; the caller maps each key to a data source
// (an open database, or rows in memory) and may point single tables elsewhere. The rows of
// the tables are read when the report is first drawn, joined on the layout's links, selected,
// sorted (groups first, then the layout's sort fields, then the added ones) and grouped; any
// change made afterwards reads them again at the next drawing.
//
// Every failure is a ReportError naming the layout and the failing item.
class Report
{
public:
    explicit Report(ReportLayout layout);
    // Reads the layout file (ReportLayout::load).
    static Report load(const QString &fileName);
    ~Report();
    Report(Report &&other) noexcept;
    Report &operator=(Report &&other) noexcept;

    const ReportLayout &layout() const { return m_layout; }
    // Open to changes (fonts, texts); the report is read again at the next drawing.
    ReportLayout &layout();
    QString name() const { return m_layout.name; }

    // Data. A database given by reference is not owned and must stay open while the report is
    // drawn. Location keys compare without regard to case.
    void setLocation(const QString &key, std::shared_ptr<DataSource> source);
    void setLocation(const QString &key, db::Database &database);
    // Every table whose name (its name in its database) is exactly `tableName` reads from the
    // source; returns how many tables matched.
    int setTableSource(const QString &tableName, std::shared_ptr<DataSource> source);
    int setTableSource(const QString &tableName, db::Database &database);
    // The table at `position` (from 0, in layout order); false when there is no such table.
    bool setTableSource(int position, std::shared_ptr<DataSource> source);
    bool setTableSource(int position, db::Database &database);
    // The name under which the table of that alias is read from its database.
    bool setTableName(const QString &alias, const QString &name);

    // Formulas, by name ("TITRESOC" or "{@TITRESOC}", compared exactly) or by position (from
    // 0, in layout order). The text is formula text: data goes in through formulaLiteral().
    // Returns false, changing nothing, when the layout has no such formula.
    QStringList formulaNames() const;
    QString formulaText(const QString &name) const;
    bool setFormula(const QString &name, const QString &text);
    bool setFormula(int position, const QString &text);

    // Replaces the layout's record selection formula (empty: every row).
    void setSelection(const QString &formula);
    QString selection() const { return m_layout.selection; }
    // Adds a sort field after the layout's: "{TABLE.FIELD}", "TABLE.FIELD", or a bare field
    // name, which is the first field of that name in the tables in their order, compared
    // without regard to case. A name that matches no field, or a field already added, adds
    // nothing.
    void addSortField(const QString &field, SortOrder order = SortOrder::Ascending);

    // Texts of text objects and of special fields pass through the translator (none: as they
    // stand).
    void setTranslator(std::function<QString(const QString &)> translator);
    // Decimal mark and thousands separator of numbers (default: the application's locale).
    void setLocale(const QLocale &locale);
    // The date and time that PrintDate and the print date field show (default: now).
    void setPrintDate(const QDateTime &dateTime);

    // Reads the rows now (drawing does it when needed).
    void prepare();
    // Rows of the detail after selection and joins.
    int rowCount();
    // Pages as laid out for a PDF.
    int pageCount();

    // Writes the report as a PDF file.
    void exportPdf(const QString &fileName);
    // Prints on `printer` (the default printer, or one chosen in a print dialog) in the
    // layout's paper size and orientation, honouring the printer's page range.
    void print(QPrinter *printer);
    // Sets the printer's paper, orientation and full-page mode from the layout.
    void setupPrinter(QPrinter *printer) const;
    // Draws every page, or pages first..last (from 1), onto a paged device whose page layout
    // was set to the layout's with no margins; used by the outputs above and by the preview.
    void render(QPagedPaintDevice *device, int first = 1, int last = -1);

private:
    Engine &engine();
    void invalidate();
    void draw(QPagedPaintDevice *device, int first, int last, const QString &output);
    std::shared_ptr<DataSource> sourceFor(db::Database &database);

    ReportLayout m_layout;
    QHash<QString, std::shared_ptr<DataSource>> m_locations; // by lower-case key
    QHash<int, std::shared_ptr<DataSource>> m_tableSources;  // by table position
    QList<std::pair<QString, SortOrder>> m_addedSorts;
    std::function<QString(const QString &)> m_translator;
    QLocale m_locale;
    QDateTime m_printDate;
    std::unique_ptr<Engine> m_engine;
};

} // namespace report
