#pragma once

#include <QString>
#include <exception>

namespace core {

// Number and description of a trapped error, as the error messages show them.
struct ErrInfo {
    int number = 0;
    QString description;
};

// Reads a caught exception: a DbError keeps its number, anything else is number 5
// ("invalid procedure call") with its text.
ErrInfo errorInfo(const std::exception &e);
ErrInfo currentErrorInfo(); // of the exception being handled (call inside a catch block)

// "<label> : <description> (<number>)": the usual trap message, as
// "Procédure MENUVSKR/form_load : ..." or "Procedure ouvre_cli : ...".
QString trapText(const QString &label, const ErrInfo &e);
// "<label><gap>Err. <number> : <description>": the older trap message, as
// "Procedure Init_Path   Err. 3024 : ...".
QString trapTextOld(const QString &label, const QString &gap, const ErrInfo &e);

// Appends a trapped error to the run log without showing it (the message shown says the rest).
void logTrap(const ErrInfo &e);

// Shows a trap message (OK button, not translated) and logs it.
void showTrap(const QString &text);

// An error raised by the program's own code, with a number of the error messages' kind.
class AppError : public std::exception
{
public:
    AppError(int number, const QString &description);
    const char *what() const noexcept override { return m_what.constData(); }
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// Error numbers of the program's own failures.
enum : int {
    ErrInvalidUseOfNull = 94,
    ErrFileNotFoundApp = 53,
    ErrPathNotFound = 76,
};

} // namespace core
