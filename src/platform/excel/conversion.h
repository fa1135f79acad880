#pragma once

#include "word/settings.h"
#include "workbook.h"

#include <QString>

namespace excel {

// Workbooks that need LibreOffice before the layer can read them, run headless through the
// word layer's runner (its own profile per run, a time limit, the output checked).

// A binary workbook or template of the 97-2003 kind (.xls, .xlt).
bool isBinaryWorkbook(const QString &path);

// The path to read the file from: an Office Open XML file as it is; a binary one converted
// once by LibreOffice to .xlsx (a .xlt to a .xltx template) and kept in the conversion cache
// while the original is unchanged. Throws ExcelError naming the file when LibreOffice is
// missing or refuses it.
QString readablePath(const QString &path, const word::Settings &office = {});

// Workbook::open of readablePath(path).
Workbook openConverted(const QString &path, const word::Settings &office = {});

// The workbook with every formula's result: when some formula cell has no saved result (the
// file was written by this layer and not saved by a spreadsheet program since), a copy is
// calculated by LibreOffice and that copy is read; the file itself is not changed. Throws
// ExcelError when the file cannot be read or calculated.
Workbook openCalculated(const QString &path, const word::Settings &office = {});

} // namespace excel
