// What formulas share around reading and evaluating (formulaparser.cpp, formulaevaluator.cpp):
// errors, nesting counts, binding and walking a tree, and evaluation on its own.
#include "report/formula.h"

namespace report {

FormulaError::FormulaError(const QString &message, int position)
    : std::runtime_error(message.toStdString())
    , m_message(position >= 0 ? QStringLiteral("%1 (au caractère %2)").arg(message).arg(position + 1)
                              : message)
    , m_position(position)
{
}

FormulaNesting::Level::Level(FormulaNesting &nesting, int depth, const QString &name)
    : m_nesting(nesting)
    , m_depth(depth)
{
    if (nesting.m_references >= maxFormulaReferences)
        throw FormulaError(QStringLiteral("la formule {@%1} se cite elle-même, ou les formules se citent "
                                          "l'une l'autre sur plus de %2 niveaux")
                               .arg(name)
                               .arg(maxFormulaReferences));
    if (nesting.m_depth + depth > maxEvaluationDepth)
        throw FormulaError(QStringLiteral("formule {@%1} : les formules s'imbriquent l'une dans l'autre sur "
                                          "plus de %2 niveaux")
                               .arg(name)
                               .arg(maxEvaluationDepth));
    ++nesting.m_references;
    nesting.m_depth += depth;
}

FormulaNesting::Level::~Level()
{
    --m_nesting.m_references;
    m_nesting.m_depth -= m_depth;
}

bool FormulaNode::isSummary() const
{
    if (type != Type::Call)
        return false;
    switch (function) {
    case Function::Sum:
    case Function::Count:
    case Function::Minimum:
    case Function::Maximum:
    case Function::Average:
        return true;
    default:
        return false;
    }
}

namespace {

void bindNode(FormulaNode &node, FormulaBinder &binder)
{
    switch (node.type) {
    case FormulaNode::Type::Field:
        binder.bindField(node);
        break;
    case FormulaNode::Type::Formula:
        binder.bindFormula(node);
        break;
    case FormulaNode::Type::Call:
        if (node.isSummary())
            binder.bindSummary(node);
        break;
    default:
        break;
    }
    for (auto &child : node.children)
        bindNode(*child, binder);
}

void visitNode(const FormulaNode &node, const std::function<void(const FormulaNode &)> &visitor)
{
    visitor(node);
    for (const auto &child : node.children)
        visitNode(*child, visitor);
}

} // namespace

void Formula::bind(FormulaBinder &binder)
{
    if (!m_root)
        return;
    // Binding writes positions into the tree: a shared tree is copied first.
    if (m_root.use_count() > 1)
        m_root = parse(m_text).m_root;
    bindNode(*m_root, binder);
}

void Formula::visit(const std::function<void(const FormulaNode &)> &visitor) const
{
    if (m_root)
        visitNode(*m_root, visitor);
}

// ---- evaluation on its own, for checks and tests

namespace {

class StandaloneEnvironment : public FormulaBinder, public FormulaContext
{
public:
    StandaloneEnvironment(const QHash<QString, QVariant> &fields, const QHash<QString, QString> &formulas,
                          const QLocale &locale)
        : m_locale(locale)
    {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            m_fieldIndex.insert(it.key().toLower(), int(m_fields.size()));
            m_fields.push_back(Value::fromVariant(it.value()));
        }
        for (auto it = formulas.begin(); it != formulas.end(); ++it)
            m_formulaTexts.insert(it.key().toLower(), it.value());
    }

    void bindField(FormulaNode &node) override
    {
        const QString key = (node.table + u'.' + node.name).toLower();
        const auto it = m_fieldIndex.constFind(key);
        if (it == m_fieldIndex.constEnd())
            throw FormulaError(QStringLiteral("champ inconnu {%1.%2}").arg(node.table, node.name),
                               node.position);
        node.columnIndex = *it;
    }

    void bindFormula(FormulaNode &node) override
    {
        const QString key = node.name.toLower();
        if (!m_formulaTexts.contains(key))
            throw FormulaError(QStringLiteral("formule inconnue {@%1}").arg(node.name), node.position);
        if (!m_formulaIndex.contains(key)) {
            const FormulaNesting::Level level(m_binding, 0, node.name);
            const int index = int(m_formulas.size());
            m_formulaIndex.insert(key, index);
            m_formulas.push_back(Formula());
            Formula formula = Formula::parse(m_formulaTexts.value(key));
            formula.bind(*this);
            m_formulas[index] = formula;
        }
        node.formulaIndex = m_formulaIndex.value(key);
    }

    void bindSummary(FormulaNode &node) override
    {
        throw FormulaError(QStringLiteral("les cumuls demandent un état"), node.position);
    }

    Value field(const FormulaNode &node) override { return m_fields[node.columnIndex]; }

    Value formula(const FormulaNode &node) override
    {
        const Formula &formula = m_formulas[node.formulaIndex];
        const FormulaNesting::Level level(m_evaluation, formula.depth(), node.name);
        return formula.evaluate(*this);
    }

    Value special(const FormulaNode &node) override
    {
        switch (node.special) {
        case Special::PageNumber:
        case Special::TotalPageCount:
        case Special::RecordNumber:
            return Value(1.0);
        case Special::PrintDate:
        case Special::CurrentDate:
            return Value(QDate::currentDate());
        }
        return {};
    }

    Value summary(const FormulaNode &) override { return {}; }
    const QLocale &locale() const override { return m_locale; }

private:
    QLocale m_locale;
    std::vector<Value> m_fields;
    QHash<QString, int> m_fieldIndex;
    QHash<QString, QString> m_formulaTexts;
    QHash<QString, int> m_formulaIndex;
    std::vector<Formula> m_formulas;
    FormulaNesting m_binding;
    FormulaNesting m_evaluation;
};

} // namespace

Value evaluateFormula(const QString &text, const QHash<QString, QVariant> &fields,
                      const QHash<QString, QString> &formulas, const QLocale &locale)
{
    StandaloneEnvironment environment(fields, formulas, locale);
    Formula formula = Formula::parse(text);
    formula.bind(environment);
    return formula.evaluate(environment);
}

} // namespace report
