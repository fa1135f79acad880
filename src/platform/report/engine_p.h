#pragma once

// The report engine's working parts: the layout compiled against its data, the rows read,
// joined, selected, sorted and grouped, and the pages laid out. Used by Report only.

#include "report/datasource.h"
#include "report/formula.h"
#include "report/reportlayout.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace report {

struct EngineSettings {
    ReportLayout layout;
    std::vector<std::shared_ptr<DataSource>> tableSources; // one per table, already resolved
    QList<std::pair<QString, SortOrder>> addedSorts;       // field names as the caller gave them
    std::function<QString(const QString &)> translator;
    QLocale locale;
    QDateTime printDate;
};

// A formula with the item it belongs to, for messages.
struct CompiledFormula {
    Formula formula;
    QString item;
};

struct CompiledObject {
    const ReportObject *object = nullptr;
    QString item;
    CompiledFormula value; // Field, Summary
    CompiledFormula suppressIf;
    QString text; // Text: translated literal; Special: translated pattern
    QFont font;
    QImage image;
};

struct CompiledSection {
    const ReportSection *section = nullptr;
    QString item;
    int level = -1; // group level of a group header or footer
    CompiledFormula suppressIf;
    std::vector<CompiledObject> objects;
    bool canGrow = false;
};

// Where the pages are being drawn: page numbers start at 1; total is 0 while pages are being
// laid out.
struct PageState {
    int number = 0;
    int total = 0;
};

struct PlacedSection {
    int section = -1;
    int row = -1;
    double y = 0; // millimetres from the top of the paper
    double height = 0;
};

struct Page {
    std::vector<PlacedSection> items;
};

class Engine : public FormulaBinder
{
public:
    // Compiles the layout and reads, joins, selects, sorts and groups the rows.
    // Throws ReportError.
    explicit Engine(EngineSettings settings);
    ~Engine() override;

    int rowCount() const { return m_rowCount; }
    const ReportLayout &layout() const { return m_settings.layout; }

    // Lays the sections out in pages; `device` measures the texts that can grow.
    std::vector<Page> paginate(const QPaintDevice *device);
    // Draws one page; the painter's origin is the top left corner of the paper.
    void drawPage(QPainter &painter, const std::vector<Page> &pages, int index);

    // FormulaBinder
    void bindField(FormulaNode &node) override;
    void bindFormula(FormulaNode &node) override;
    void bindSummary(FormulaNode &node) override;

    // Used by the evaluation context.
    Value fieldValue(int row, const FormulaNode &node) const;
    Value formulaValue(const FormulaNode &node, FormulaContext &context);
    Value summaryValue(const FormulaNode &node, int row);
    Value specialValue(const FormulaNode &node, int row, const PageState *page) const;
    const QLocale &locale() const { return m_settings.locale; }

    // Evaluates a compiled formula; a FormulaError becomes a ReportError naming its item.
    Value evaluate(const CompiledFormula &formula, int row, const PageState *page);
    bool isTrue(const CompiledFormula &formula, int row, const PageState *page);

private:
    [[noreturn]] void fail(const QString &item, const QString &problem) const;
    CompiledFormula compile(const QString &text, const QString &item, int summaryLevel = -1);
    void compileLayout();
    CompiledObject compileObject(const ReportObject &object, const QString &sectionItem, int level);
    QStringList &sourceColumns(int table);
    int neededColumn(int table, const QString &column);
    void resolveAddedSorts();
    void fetch();
    void join();
    void select();
    std::vector<Value> sortRows();
    void group(const std::vector<Value> &sortKeys);

    QString formatValue(const Value &value, const ValueFormat &format) const;
    QString objectText(const CompiledObject &object, int row, const PageState *page);
    double sectionHeight(const CompiledSection &section, int row, const PageState *page,
                         const QPaintDevice *device);
    bool sectionSuppressed(const CompiledSection &section, int row, const PageState *page);
    void drawObject(QPainter &painter, const CompiledObject &object, const PlacedSection &placed,
                    const CompiledSection &section, const PageState &page, double scaleX, double scaleY);

    struct TableData {
        QStringList sourceColumns; // as the source gives them; read on first use
        bool columnsRead = false;
        QStringList fetched; // the columns asked for, in the order of `rows`' values
        std::vector<std::vector<Value>> rows;
    };
    struct GroupLevel {
        std::vector<int> begin; // first row of each instance
        std::vector<int> end;   // one past its last row
        std::vector<int> instanceOfRow;
    };
    struct FormulaSlot {
        bool compiling = false;
        bool done = false;
        CompiledFormula formula;
    };

    EngineSettings m_settings;
    std::vector<TableData> m_tables;
    std::vector<FormulaSlot> m_formulas;
    CompiledFormula m_selection;
    std::vector<CompiledFormula> m_sortKeys; // groups first, then the layout's sorts, then the added ones
    std::vector<SortOrder> m_sortOrders;
    std::vector<CompiledSection> m_sections;
    int m_bindingLevel = -1; // group of the summary object being compiled

    // Joined rows: m_joined[row * tableCount + table] is the row of that table, -1 for none.
    std::vector<int> m_joined;
    int m_rowCount = 0;
    std::vector<GroupLevel> m_levels;
    bool m_summariesAllowed = false;
    std::map<std::pair<const FormulaNode *, int>, Value> m_summaryCache;
    FormulaNesting m_binding;    // formulas being compiled inside one another
    FormulaNesting m_evaluation; // formulas being evaluated inside one another
};

} // namespace report
