#pragma once

// Helpers of the report engine's tests.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

// Readable QVariant values in test failures.
void PrintTo(const QVariant &value, std::ostream *os);

namespace reporttest {

// The text of a PDF file as `pdftotext -layout` gives it, one entry per page, each page's
// lines with their blanks collapsed and empty lines left out.
QList<QStringList> pdfPages(const QString &pdfFile);
// All pages' lines, one after the other.
QStringList pdfLines(const QString &pdfFile);
// Whether `wanted` occur as lines of `lines` in that order (other lines may come between).
::testing::AssertionResult hasLinesInOrder(const QStringList &lines, const QStringList &wanted);

} // namespace reporttest
