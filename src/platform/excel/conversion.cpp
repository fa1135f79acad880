#include "conversion.h"

#include "word/libreoffice.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace excel {

namespace {

const QString WorkbookFormat = QStringLiteral("xlsx:Calc MS Excel 2007 XML");
const QString TemplateFormat = QStringLiteral("xltx:Calc MS Excel 2007 XML Template");

} // namespace

bool isBinaryWorkbook(const QString &path)
{
    return word::LibreOffice::isBinaryDocument(path);
}

QString readablePath(const QString &path, const word::Settings &office)
{
    if (!isBinaryWorkbook(path))
        return path;
    const bool isTemplate = QFileInfo(path).suffix().compare(QLatin1String("xlt"), Qt::CaseInsensitive) == 0;
    QString error;
    const QString converted = word::LibreOffice(office).convertOnce(
        path, isTemplate ? TemplateFormat : WorkbookFormat,
        isTemplate ? QStringLiteral("xltx") : QStringLiteral("xlsx"), &error);
    if (converted.isEmpty())
        throw ExcelError(
            QStringLiteral("impossible de convertir le classeur binaire %1 : %2").arg(path, error));
    return converted;
}

Workbook openConverted(const QString &path, const word::Settings &office)
{
    return Workbook::open(readablePath(path, office));
}

Workbook openCalculated(const QString &path, const word::Settings &office)
{
    const QString readable = readablePath(path, office);
    Workbook workbook = Workbook::open(readable);
    if (!workbook.lacksFormulaResults())
        return workbook;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ExcelError(
            QStringLiteral("impossible de calculer le classeur %1 : aucun dossier temporaire").arg(path));
    const QString calculated = dir.filePath(QStringLiteral("calcul.xlsx"));
    const QString suffix = workbook.isFromTemplate() ? QStringLiteral("xltx") : QStringLiteral("xlsx");
    QString error;
    // LibreOffice calculates on loading every formula that has no saved result.
    if (!word::LibreOffice(office).convert({{readable, calculated, suffix}}, WorkbookFormat, &error))
        throw ExcelError(QStringLiteral("impossible de calculer le classeur %1 : %2").arg(path, error));
    return Workbook::open(calculated);
}

} // namespace excel
