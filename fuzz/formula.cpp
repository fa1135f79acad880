// The formula language on any text: parsed and evaluated over a few fields and named formulas,
// as a layout's own formulas are.
#include "fuzzsupport.h"
#include "report/formula.h"

#include <QDate>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHash<QString, QVariant> fields = {
        {QStringLiteral("T.N"), 12.5},         {QStringLiteral("T.S"), QStringLiteral("abc")},
        {QStringLiteral("T.NUL"), QVariant()}, {QStringLiteral("T.D"), QDate(2024, 3, 15)},
        {QStringLiteral("T.B"), true},         {QStringLiteral("T.G"), 1e300},
    };
    static const QHash<QString, QString> formulas = {
        {QStringLiteral("F"), QStringLiteral("{T.N} * 2")},
        {QStringLiteral("SELF"), QStringLiteral("{@SELF} + 1")},
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)report::evaluateFormula(text, fields, formulas);
    } catch (const std::exception &) {
    }
    return 0;
}
