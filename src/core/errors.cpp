#include "core/errors.h"

#include "db/dberror.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"

namespace core {

ErrInfo errorInfo(const std::exception &e)
{
    if (auto dbe = dynamic_cast<const db::DbError *>(&e))
        return {dbe->number(), dbe->description()};
    if (auto app = dynamic_cast<const AppError *>(&e))
        return {app->number(), app->description()};
    return {5, QString::fromUtf8(e.what())};
}

ErrInfo currentErrorInfo()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return errorInfo(e);
    } catch (...) {
        return {5, QStringLiteral("Erreur inconnue")};
    }
}

QString trapText(const QString &label, const ErrInfo &e)
{
    return label + QStringLiteral(" : ") + e.description + QStringLiteral(" (") + QString::number(e.number) +
           QLatin1Char(')');
}

QString trapTextOld(const QString &label, const QString &gap, const ErrInfo &e)
{
    return label + gap + QStringLiteral("Err. ") + QString::number(e.number) + QStringLiteral(" : ") +
           e.description;
}

void logTrap(const ErrInfo &e)
{
    desktop::RunLog::appendError(e.number, e.description);
}

void showTrap(const QString &text)
{
    desktop::msgBox(text, QMessageBox::Ok, QMessageBox::Warning);
}

AppError::AppError(int number, const QString &description)
    : m_number(number)
    , m_description(description)
    , m_what(description.toUtf8())
{
}

} // namespace core
