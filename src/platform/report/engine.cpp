#include "report/engine_p.h"

#include "report/reporterror.h"

#include <QDir>
#include <algorithm>
#include <numeric>
#include <optional>

namespace report {

namespace {

QString tagOf(SectionKind kind)
{
    switch (kind) {
    case SectionKind::ReportHeader:
        return QStringLiteral("reportHeader");
    case SectionKind::PageHeader:
        return QStringLiteral("pageHeader");
    case SectionKind::GroupHeader:
        return QStringLiteral("groupHeader");
    case SectionKind::Detail:
        return QStringLiteral("detail");
    case SectionKind::GroupFooter:
        return QStringLiteral("groupFooter");
    case SectionKind::PageFooter:
        return QStringLiteral("pageFooter");
    case SectionKind::ReportFooter:
        return QStringLiteral("reportFooter");
    }
    return {};
}

QString tagOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("text");
    case ObjectKind::Field:
        return QStringLiteral("field");
    case ObjectKind::Special:
        return QStringLiteral("special");
    case ObjectKind::Summary:
        return QStringLiteral("summary");
    case ObjectKind::Line:
        return QStringLiteral("line");
    case ObjectKind::Box:
        return QStringLiteral("box");
    case ObjectKind::Image:
        return QStringLiteral("image");
    }
    return {};
}

QString summaryName(SummaryFunction function)
{
    switch (function) {
    case SummaryFunction::Sum:
        return QStringLiteral("Sum");
    case SummaryFunction::Count:
        return QStringLiteral("Count");
    case SummaryFunction::Minimum:
        return QStringLiteral("Minimum");
    case SummaryFunction::Maximum:
        return QStringLiteral("Maximum");
    case SummaryFunction::Average:
        return QStringLiteral("Average");
    }
    return {};
}

// Formula texts compared as a group's "by": blanks and letter case do not count.
QString normalised(const QString &text)
{
    QString result;
    for (const QChar c : text)
        if (!c.isSpace())
            result += c.toLower();
    return result;
}

// A join key: values of one kind and content give the same key; texts ignore case, as the
// databases compare them. Null never matches.
std::optional<QString> keyPart(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return std::nullopt;
    case Value::Kind::Number:
        return u'n' + QString::number(value.number(), 'g', 17);
    case Value::Kind::Text:
        return u't' + value.text().toCaseFolded();
    case Value::Kind::Boolean:
        return value.boolean() ? QStringLiteral("b1") : QStringLiteral("b0");
    case Value::Kind::Date:
    case Value::Kind::DateTime:
        return u'd' + value.dateTime().toString(Qt::ISODate);
    }
    return std::nullopt;
}

} // namespace

// The context of one evaluation: a row (or none) and, while pages are laid out or drawn, a page.
class RowContext : public FormulaContext
{
public:
    RowContext(Engine &engine, int row, const PageState *page)
        : m_engine(engine)
        , m_row(row)
        , m_page(page)
    {
    }

    Value field(const FormulaNode &node) override { return m_engine.fieldValue(m_row, node); }
    Value formula(const FormulaNode &node) override { return m_engine.formulaValue(node, *this); }
    Value special(const FormulaNode &node) override { return m_engine.specialValue(node, m_row, m_page); }
    Value summary(const FormulaNode &node) override { return m_engine.summaryValue(node, m_row); }
    const QLocale &locale() const override { return m_engine.locale(); }

    void setRow(int row) { m_row = row; }

private:
    Engine &m_engine;
    int m_row;
    const PageState *m_page;
};

Engine::Engine(EngineSettings settings)
    : m_settings(std::move(settings))
{
    const ReportLayout &layout = m_settings.layout;
    m_tables.resize(size_t(layout.tables.size()));
    m_formulas.resize(size_t(layout.formulas.size()));
    compileLayout();
    fetch();
    join();
    select();
    group(sortRows());
    m_summariesAllowed = true;
}

Engine::~Engine() = default;

void Engine::fail(const QString &item, const QString &problem) const
{
    throw ReportError(m_settings.layout.name, item, problem);
}

CompiledFormula Engine::compile(const QString &text, const QString &item, int summaryLevel)
{
    CompiledFormula result;
    result.item = item;
    const int savedLevel = m_bindingLevel;
    try {
        result.formula = Formula::parse(text);
        m_bindingLevel = summaryLevel;
        result.formula.bind(*this);
    } catch (const FormulaError &e) {
        fail(item, e.message());
    }
    m_bindingLevel = savedLevel;
    return result;
}

void Engine::compileLayout()
{
    const ReportLayout &layout = m_settings.layout;
    m_selection = compile(layout.selection, QStringLiteral("sélection des enregistrements"));
    for (const ReportGroup &group : layout.groups) {
        m_sortKeys.push_back(compile(group.by, QStringLiteral("groupe %1").arg(group.name)));
        m_sortOrders.push_back(group.order);
    }
    for (const ReportSort &sort : layout.sorts) {
        m_sortKeys.push_back(compile(sort.by, QStringLiteral("tri sur %1").arg(sort.by)));
        m_sortOrders.push_back(sort.order);
    }
    resolveAddedSorts();

    std::vector<int> counts(7, 0);
    for (const ReportSection &section : layout.sections) {
        CompiledSection compiled;
        compiled.section = &section;
        const int number = ++counts[int(section.kind)];
        compiled.item = section.name.isEmpty()
                            ? QStringLiteral("<%1> %2").arg(tagOf(section.kind)).arg(number)
                            : QStringLiteral("<%1 name=\"%2\">").arg(tagOf(section.kind), section.name);
        if (!section.group.isEmpty())
            compiled.level = layout.groupIndex(section.group);
        compiled.suppressIf = compile(section.suppressIf, compiled.item + QStringLiteral(" suppressIf"));
        for (const ReportObject &object : section.objects) {
            compiled.objects.push_back(compileObject(object, compiled.item, compiled.level));
            const ObjectKind kind = object.kind;
            if (object.style.canGrow &&
                (kind == ObjectKind::Text || kind == ObjectKind::Field || kind == ObjectKind::Summary))
                compiled.canGrow = true;
        }
        m_sections.push_back(std::move(compiled));
    }

    // The link fields are read with the others.
    for (const ReportLink &link : layout.links) {
        const QString item = QStringLiteral("lien %1.%2 = %3.%4")
                                 .arg(link.fromTable, link.fromField, link.toTable, link.toField);
        try {
            neededColumn(layout.tableIndex(link.fromTable), link.fromField);
            neededColumn(layout.tableIndex(link.toTable), link.toField);
        } catch (const FormulaError &e) {
            fail(item, e.message());
        }
    }
}

CompiledObject Engine::compileObject(const ReportObject &object, const QString &sectionItem, int level)
{
    const ReportLayout &layout = m_settings.layout;
    CompiledObject compiled;
    compiled.object = &object;
    QString describe = tagOf(object.kind);
    if (!object.name.isEmpty())
        describe += QStringLiteral(" name=\"%1\"").arg(object.name);
    else if (object.kind == ObjectKind::Field || object.kind == ObjectKind::Summary)
        describe += QStringLiteral(" value=\"%1\"").arg(object.text.simplified());
    compiled.item = QStringLiteral("%1 <%2>").arg(sectionItem, describe);

    QFont font(object.style.fontFamily.isEmpty() ? layout.fontFamily : object.style.fontFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(object.style.fontSize > 0 ? object.style.fontSize : layout.fontSize);
    font.setBold(object.style.bold);
    font.setItalic(object.style.italic);
    font.setUnderline(object.style.underline);
    // Without ligatures, so that the text read back from a PDF is the text written.
    font.setLetterSpacing(QFont::PercentageSpacing, 100.0001);
    compiled.font = font;

    const auto translated = [&](const QString &text) {
        return object.translate && m_settings.translator ? m_settings.translator(text) : text;
    };
    switch (object.kind) {
    case ObjectKind::Text:
    case ObjectKind::Special:
        compiled.text = translated(object.text);
        break;
    case ObjectKind::Field:
        compiled.value = compile(object.text, compiled.item);
        break;
    case ObjectKind::Summary: {
        int summaryLevel = level;
        if (object.group.compare(u"report", Qt::CaseInsensitive) == 0)
            summaryLevel = -1;
        else if (!object.group.isEmpty())
            summaryLevel = layout.groupIndex(object.group);
        // The closing bracket on its own line survives a // comment in the summarised formula.
        compiled.value = compile(summaryName(object.function) + u'(' + object.text + QStringLiteral("\n)"),
                                 compiled.item, summaryLevel);
        break;
    }
    case ObjectKind::Image: {
        const QString path = QDir(layout.folder).filePath(object.text);
        if (!compiled.image.load(path))
            fail(
                compiled.item,
                QStringLiteral("impossible de lire le fichier image %1").arg(QDir::toNativeSeparators(path)));
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Box:
        break;
    }
    compiled.suppressIf = compile(object.suppressIf, compiled.item + QStringLiteral(" suppressIf"));
    return compiled;
}

QStringList &Engine::sourceColumns(int table)
{
    TableData &data = m_tables[size_t(table)];
    if (!data.columnsRead) {
        const ReportTable &def = m_settings.layout.tables[table];
        const auto &source = m_settings.tableSources[size_t(table)];
        try {
            data.sourceColumns = source->columns(def.name);
        } catch (const ReportError &) {
            throw;
        } catch (const std::exception &e) {
            fail(QStringLiteral("table %1").arg(def.alias),
                 QStringLiteral("impossible de lire la table %1 de %2 : %3")
                     .arg(def.name, source->description(), QString::fromUtf8(e.what())));
        }
        data.columnsRead = true;
    }
    return data.sourceColumns;
}

int Engine::neededColumn(int table, const QString &column)
{
    const QStringList &columns = sourceColumns(table);
    QString spelling;
    for (const QString &name : columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            spelling = name;
    if (spelling.isEmpty()) {
        const ReportTable &def = m_settings.layout.tables[table];
        throw FormulaError(QStringLiteral("champ inconnu {%1.%2} : la table %3 n'a pas cette colonne")
                               .arg(def.alias, column, def.name));
    }
    TableData &data = m_tables[size_t(table)];
    const int index = int(data.fetched.indexOf(spelling));
    if (index >= 0)
        return index;
    data.fetched.append(spelling);
    return int(data.fetched.size()) - 1;
}

void Engine::bindField(FormulaNode &node)
{
    const int table = m_settings.layout.tableIndex(node.table);
    if (table < 0)
        throw FormulaError(QStringLiteral("table inconnue %1 dans {%1.%2}").arg(node.table, node.name),
                           node.position);
    node.tableIndex = table;
    node.columnIndex = neededColumn(table, node.name);
}

void Engine::bindFormula(FormulaNode &node)
{
    const ReportLayout &layout = m_settings.layout;
    const int index = layout.formulaIndex(node.name);
    if (index < 0)
        throw FormulaError(QStringLiteral("formule inconnue {@%1}").arg(node.name), node.position);
    node.formulaIndex = index;
    FormulaSlot &slot = m_formulas[size_t(index)];
    if (slot.done || slot.compiling)
        return; // a formula that refers back to itself is caught when it is evaluated
    const FormulaNesting::Level level(m_binding, 0, node.name);
    slot.compiling = true;
    // A formula means the same wherever it is used: its summaries cover the report unless
    // they name a group.
    CompiledFormula compiled = compile(layout.formulas[index].text,
                                       QStringLiteral("formule {@%1}").arg(layout.formulas[index].name));
    slot.formula = compiled;
    slot.done = true;
    slot.compiling = false;
}

void Engine::bindSummary(FormulaNode &node)
{
    if (node.source.isEmpty()) {
        node.groupLevel = m_bindingLevel;
        return;
    }
    const QString wanted = normalised(node.source);
    const QList<ReportGroup> &groups = m_settings.layout.groups;
    for (int i = 0; i < groups.size(); ++i) {
        if (normalised(groups[i].by) == wanted) {
            node.groupLevel = i;
            return;
        }
    }
    throw FormulaError(QStringLiteral("aucun groupe sur %1").arg(node.source), node.position);
}

void Engine::resolveAddedSorts()
{
    const ReportLayout &layout = m_settings.layout;
    QStringList added;
    for (const auto &[name, order] : m_settings.addedSorts) {
        QString wanted = name.trimmed();
        if (wanted.startsWith(u'{') && wanted.endsWith(u'}'))
            wanted = wanted.mid(1, wanted.size() - 2).trimmed();
        QString reference;
        const int dot = wanted.indexOf(u'.');
        if (dot > 0) {
            const int table = layout.tableIndex(wanted.left(dot).trimmed());
            if (table >= 0) {
                const QString field = wanted.mid(dot + 1).trimmed();
                for (const QString &column : sourceColumns(table))
                    if (reference.isEmpty() && column.compare(field, Qt::CaseInsensitive) == 0)
                        reference = QStringLiteral("{%1.%2}").arg(layout.tables[table].alias, column);
            }
        } else {
            // The first field of that name, tables and their fields in their order.
            for (int table = 0; table < layout.tables.size() && reference.isEmpty(); ++table)
                for (const QString &column : sourceColumns(table))
                    if (reference.isEmpty() && column.compare(wanted, Qt::CaseInsensitive) == 0)
                        reference = QStringLiteral("{%1.%2}").arg(layout.tables[table].alias, column);
        }
        if (reference.isEmpty() || added.contains(reference, Qt::CaseInsensitive))
            continue; // a name that matches no field adds no sort
        added.append(reference);
        m_sortKeys.push_back(compile(reference, QStringLiteral("tri sur %1").arg(name)));
        m_sortOrders.push_back(order);
    }
}

void Engine::fetch()
{
    const ReportLayout &layout = m_settings.layout;
    for (int t = 0; t < layout.tables.size(); ++t) {
        const ReportTable &def = layout.tables[t];
        TableData &data = m_tables[size_t(t)];
        const auto &source = m_settings.tableSources[size_t(t)];
        QList<QVariantList> rows;
        try {
            rows = source->rows(def.name, data.fetched);
        } catch (const std::exception &e) {
            fail(QStringLiteral("table %1").arg(def.alias),
                 QStringLiteral("impossible de lire la table %1 de %2 : %3")
                     .arg(def.name, source->description(), QString::fromUtf8(e.what())));
        }
        data.rows.reserve(size_t(rows.size()));
        for (const QVariantList &row : rows) {
            if (row.size() != data.fetched.size())
                fail(QStringLiteral("table %1").arg(def.alias),
                     QStringLiteral("la source a donné des lignes qui n'ont pas le bon nombre de valeurs"));
            std::vector<Value> values;
            values.reserve(size_t(row.size()));
            for (const QVariant &value : row)
                values.push_back(Value::fromVariant(value));
            data.rows.push_back(std::move(values));
        }
    }
}

// Equi-joins in memory, so that tables of different databases and engines can meet: each table
// after the first is hashed on its link fields and probed with the rows joined so far.
void Engine::join()
{
    const ReportLayout &layout = m_settings.layout;
    const int width = int(layout.tables.size());
    if (width == 0)
        return;
    std::vector<int> joined;
    joined.reserve(m_tables[0].rows.size() * size_t(width));
    for (int r = 0; r < int(m_tables[0].rows.size()); ++r) {
        joined.push_back(r);
        joined.insert(joined.end(), size_t(width - 1), -1);
    }
    for (int t = 1; t < width; ++t) {
        struct Pair {
            int earlierTable;
            int earlierColumn;
            int column;
        };
        std::vector<Pair> pairs;
        bool left = false;
        for (const ReportLink &link : layout.links) {
            int a = layout.tableIndex(link.fromTable), b = layout.tableIndex(link.toTable);
            QString fieldA = link.fromField, fieldB = link.toField;
            if (a == t) {
                std::swap(a, b);
                std::swap(fieldA, fieldB);
            }
            if (b != t || a > t)
                continue;
            pairs.push_back({a, neededColumn(a, fieldA), neededColumn(t, fieldB)});
            left = left || link.join == JoinType::Left;
        }
        auto keyOf = [&](auto valueOf) -> std::optional<QString> {
            QString key;
            for (const Pair &pair : pairs) {
                const auto part = valueOf(pair);
                if (!part)
                    return std::nullopt;
                key += *part;
                key += QChar(0x1F);
            }
            return key;
        };
        QHash<QString, std::vector<int>> index;
        const auto &rows = m_tables[size_t(t)].rows;
        for (int r = 0; r < int(rows.size()); ++r) {
            const auto key =
                keyOf([&](const Pair &pair) { return keyPart(rows[size_t(r)][size_t(pair.column)]); });
            if (key)
                index[*key].push_back(r);
        }
        std::vector<int> next;
        next.reserve(joined.size());
        const size_t count = joined.size() / size_t(width);
        for (size_t row = 0; row < count; ++row) {
            const int *base = joined.data() + row * size_t(width);
            const auto key = keyOf([&](const Pair &pair) -> std::optional<QString> {
                const int source = base[pair.earlierTable];
                if (source < 0)
                    return std::nullopt;
                return keyPart(
                    m_tables[size_t(pair.earlierTable)].rows[size_t(source)][size_t(pair.earlierColumn)]);
            });
            const auto found = key ? index.constFind(*key) : index.constEnd();
            if (found != index.constEnd()) {
                for (int match : *found) {
                    next.insert(next.end(), base, base + width);
                    next[next.size() - size_t(width) + size_t(t)] = match;
                }
            } else if (left) {
                next.insert(next.end(), base, base + width);
            }
        }
        joined = std::move(next);
    }
    m_joined = std::move(joined);
    m_rowCount = int(m_joined.size() / size_t(width));
}

void Engine::select()
{
    if (m_selection.formula.isEmpty() || m_rowCount == 0)
        return;
    const int width = int(m_settings.layout.tables.size());
    std::vector<int> kept;
    kept.reserve(m_joined.size());
    for (int row = 0; row < m_rowCount; ++row) {
        const Value value = evaluate(m_selection, row, nullptr);
        if (!value.isNull() && !value.isBoolean())
            fail(m_selection.item,
                 QStringLiteral("la sélection des enregistrements doit être vraie ou fausse, pas %1")
                     .arg(Value::kindName(value.kind())));
        if (value.isBoolean() && value.boolean())
            kept.insert(kept.end(), m_joined.begin() + row * width, m_joined.begin() + (row + 1) * width);
    }
    m_joined = std::move(kept);
    m_rowCount = int(m_joined.size() / size_t(width));
}

std::vector<Value> Engine::sortRows()
{
    const size_t keyCount = m_sortKeys.size();
    if (keyCount == 0 || m_rowCount == 0)
        return {};
    std::vector<Value> keys;
    keys.reserve(size_t(m_rowCount) * keyCount);
    for (int row = 0; row < m_rowCount; ++row)
        for (const CompiledFormula &key : m_sortKeys)
            keys.push_back(evaluate(key, row, nullptr));
    std::vector<int> order(static_cast<size_t>(m_rowCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const int c = compareValues(keys[size_t(a) * keyCount + k], keys[size_t(b) * keyCount + k]);
            if (c != 0)
                return m_sortOrders[k] == SortOrder::Ascending ? c < 0 : c > 0;
        }
        return false;
    });
    const size_t width = size_t(m_settings.layout.tables.size());
    std::vector<int> joined;
    joined.reserve(m_joined.size());
    std::vector<Value> sortedKeys;
    sortedKeys.reserve(keys.size());
    for (int row : order) {
        joined.insert(joined.end(), m_joined.begin() + row * width, m_joined.begin() + (row + 1) * width);
        for (size_t k = 0; k < keyCount; ++k)
            sortedKeys.push_back(keys[size_t(row) * keyCount + k]);
    }
    m_joined = std::move(joined);
    return sortedKeys;
}

// A group instance begins wherever its key or the key of an enclosing group changes.
void Engine::group(const std::vector<Value> &sortKeys)
{
    const size_t levels = size_t(m_settings.layout.groups.size());
    const size_t keyCount = m_sortKeys.size();
    m_levels.assign(levels, {});
    for (size_t level = 0; level < levels; ++level) {
        GroupLevel &g = m_levels[level];
        g.instanceOfRow.resize(size_t(m_rowCount));
        for (int row = 0; row < m_rowCount; ++row) {
            bool starts = row == 0;
            for (size_t k = 0; k <= level && !starts; ++k)
                starts = compareValues(sortKeys[size_t(row) * keyCount + k],
                                       sortKeys[size_t(row - 1) * keyCount + k]) != 0;
            if (starts) {
                if (!g.begin.empty())
                    g.end.push_back(row);
                g.begin.push_back(row);
            }
            g.instanceOfRow[size_t(row)] = int(g.begin.size()) - 1;
        }
        if (!g.begin.empty())
            g.end.push_back(m_rowCount);
    }
}

Value Engine::fieldValue(int row, const FormulaNode &node) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    const size_t width = size_t(m_settings.layout.tables.size());
    const int source = m_joined[size_t(row) * width + size_t(node.tableIndex)];
    if (source < 0)
        return {};
    return m_tables[size_t(node.tableIndex)].rows[size_t(source)][size_t(node.columnIndex)];
}

Value Engine::formulaValue(const FormulaNode &node, FormulaContext &context)
{
    const FormulaSlot &slot = m_formulas[size_t(node.formulaIndex)];
    const FormulaNesting::Level level(m_evaluation, slot.formula.formula.depth(), node.name);
    try {
        return slot.formula.formula.evaluate(context);
    } catch (const FormulaError &e) {
        // The formula where the fault lies is named once, by the innermost evaluation.
        if (e.message().startsWith(QStringLiteral("dans {@")))
            throw;
        throw FormulaError(QStringLiteral("dans {@%1} : %2").arg(node.name, e.message()));
    }
}

Value Engine::summaryValue(const FormulaNode &node, int row)
{
    if (!m_summariesAllowed)
        throw FormulaError(QStringLiteral("les cumuls ne peuvent servir ni dans la sélection des "
                                          "enregistrements, ni dans le tri, ni dans les groupes"));
    int begin = 0, end = m_rowCount, instance = 0;
    if (node.groupLevel >= 0) {
        if (row < 0 || row >= m_rowCount)
            return {};
        const GroupLevel &g = m_levels[size_t(node.groupLevel)];
        instance = g.instanceOfRow[size_t(row)];
        begin = g.begin[size_t(instance)];
        end = g.end[size_t(instance)];
    }
    const auto key = std::make_pair(&node, instance);
    if (const auto it = m_summaryCache.find(key); it != m_summaryCache.end())
        return it->second;

    RowContext context(*this, begin, nullptr);
    const FormulaNode &expression = *node.children[0];
    double sum = 0;
    int count = 0;
    Value best;
    for (int r = begin; r < end; ++r) {
        context.setRow(r);
        const Value value = Formula::evaluate(expression, context);
        if (value.isNull())
            continue;
        ++count;
        switch (node.function) {
        case Function::Sum:
        case Function::Average:
            if (!value.isNumber())
                throw FormulaError(QStringLiteral("%1 attend des nombres, pas %2")
                                       .arg(node.function == Function::Sum ? QStringLiteral("Sum")
                                                                           : QStringLiteral("Average"),
                                            Value::kindName(value.kind())));
            sum += value.number();
            break;
        case Function::Minimum:
        case Function::Maximum: {
            if (best.isNull()) {
                best = value;
                break;
            }
            if (best.kind() != value.kind() && !(best.isDateLike() && value.isDateLike()))
                throw FormulaError(
                    QStringLiteral("Minimum et Maximum attendent des valeurs d'une même sorte"));
            const int c = compareValues(value, best);
            if ((node.function == Function::Minimum && c < 0) ||
                (node.function == Function::Maximum && c > 0))
                best = value;
            break;
        }
        default:
            break;
        }
    }
    Value result;
    switch (node.function) {
    case Function::Sum:
        result = Value(sum);
        break;
    case Function::Count:
        result = Value(double(count));
        break;
    case Function::Average:
        result = count > 0 ? Value(sum / count) : Value();
        break;
    default:
        result = best;
        break;
    }
    m_summaryCache.emplace(key, result);
    return result;
}

Value Engine::specialValue(const FormulaNode &node, int row, const PageState *page) const
{
    switch (node.special) {
    case Special::PageNumber:
        if (!page)
            throw FormulaError(QStringLiteral("PageNumber n'est connu que sur une page"));
        return Value(double(page->number));
    case Special::TotalPageCount:
        if (!page)
            throw FormulaError(QStringLiteral("TotalPageCount n'est connu que sur une page"));
        return page->total > 0 ? Value(double(page->total)) : Value();
    case Special::PrintDate:
        return Value(m_settings.printDate.date());
    case Special::RecordNumber:
        return row >= 0 ? Value(double(row + 1)) : Value();
    case Special::CurrentDate:
        return Value(QDate::currentDate());
    }
    return {};
}

Value Engine::evaluate(const CompiledFormula &formula, int row, const PageState *page)
{
    if (formula.formula.isEmpty())
        return {};
    RowContext context(*this, row, page);
    try {
        return formula.formula.evaluate(context);
    } catch (const FormulaError &e) {
        fail(formula.item, e.message());
    }
}

bool Engine::isTrue(const CompiledFormula &formula, int row, const PageState *page)
{
    const Value value = evaluate(formula, row, page);
    if (!value.isNull() && !value.isBoolean())
        fail(formula.item,
             QStringLiteral("doit être vrai ou faux, pas %1").arg(Value::kindName(value.kind())));
    return value.isBoolean() && value.boolean();
}

} // namespace report
