// The report layout reader on any text, then every formula it holds parsed.
#include "fuzzsupport.h"
#include "report/formula.h"
#include "report/reportlayout.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const report::ReportLayout layout = report::ReportLayout::fromXml(xml, QStringLiteral("FUZZ"),
                                                                          fuzzsupport::folder());
        for (const report::ReportFormula &f : layout.formulas) {
            try {
                (void)report::Formula::parse(f.text);
            } catch (const std::exception &) {
            }
        }
    } catch (const std::exception &) {
    }
    return 0;
}
