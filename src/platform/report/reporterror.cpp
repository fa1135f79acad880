#include "report/reporterror.h"

namespace report {

namespace {

QString compose(const QString &layout, const QString &item, const QString &problem)
{
    QString text;
    if (!layout.isEmpty())
        text = QStringLiteral("Modèle %1 : ").arg(layout);
    if (!item.isEmpty())
        text += item + QStringLiteral(" : ");
    return text + problem;
}

} // namespace

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

ReportError::ReportError(const QString &layout, const QString &item, const QString &problem)
    : ReportError(compose(layout, item, problem))
{
}

} // namespace report
