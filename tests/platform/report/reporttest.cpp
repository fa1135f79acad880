#include <gtest/gtest.h>

#include "reporttest.h"

#include <QProcess>

void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << "(" << value.toString().toStdString() << ")";
}

namespace reporttest {

QList<QStringList> pdfPages(const QString &pdfFile)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (Debian package poppler-utils) failed on " << pdfFile.toStdString()
                      << ": " << process.errorString().toStdString()
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> pages;
    const QStringList texts = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    for (const QString &text : texts) {
        QStringList lines;
        for (const QString &line : text.split(u'\n')) {
            const QString simplified = line.simplified();
            if (!simplified.isEmpty())
                lines.append(simplified);
        }
        pages.append(lines);
    }
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList pdfLines(const QString &pdfFile)
{
    QStringList lines;
    for (const QStringList &page : pdfPages(pdfFile))
        lines += page;
    return lines;
}

::testing::AssertionResult hasLinesInOrder(const QStringList &lines, const QStringList &wanted)
{
    int at = 0;
    for (const QString &line : wanted) {
        const int found = int(lines.indexOf(line, at));
        if (found < 0)
            return ::testing::AssertionFailure()
                   << "no line \"" << line.toStdString() << "\" after line " << at << " in:\n"
                   << lines.join(u'\n').toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace reporttest
