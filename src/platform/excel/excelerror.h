#pragma once

#include <QString>
#include <stdexcept>

namespace excel {

// Every failure of the workbook layer: a file that is not a workbook or cannot be read,
// an unknown sheet, a cell outside the sheet, a value a cell cannot hold, a save that did
// not reach the disk, a spreadsheet program that would not start. The message says what
// failed and, for files, names the file.
class ExcelError : public std::runtime_error
{
public:
    explicit ExcelError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace excel
