#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// Every failure of the report engine: a layout file that cannot be read, an unknown table,
// field or formula, a formula that does not parse or cannot be evaluated, an output that
// cannot be written. The message names the layout and the failing item.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
    // "Modèle NAME : ITEM : PROBLEM"; an empty layout or item is left out.
    ReportError(const QString &layout, const QString &item, const QString &problem);

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
