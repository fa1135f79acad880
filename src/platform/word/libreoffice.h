#pragma once

#include "word/settings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace word {

// LibreOffice run headless, for what needs a word processor's layout: PDF files, page counts,
// and the conversion of binary .doc/.dot files. Every run has its own temporary user profile
// (two runs sharing one lose output), a time limit, and its output checked afterwards
// (LibreOffice can end without error and without writing the file).
class LibreOffice
{
public:
    explicit LibreOffice(Settings settings = {});

    // Whether the soffice command can be found.
    bool isAvailable() const;

    struct Job {
        QString source;
        QString target;
        // The extension the source is handed over under ("xlsx"); empty: the source's own
        // for a binary file, "docx" otherwise.
        QString inputSuffix = {};
    };

    // Converts every job's source to `format` ("pdf", "docx", "dotx:MS Word 2007 XML Template")
    // in one LibreOffice process and puts each result at its target. Returns true when every
    // target was written; the sources that gave nothing are listed in `failed`.
    bool convert(const QList<Job> &jobs, const QString &format, QString *error = nullptr,
                 QStringList *failed = nullptr) const;

    // A PDF of one document (any name holding a .docx, or a .doc).
    bool exportPdf(const QString &document, const QString &pdf, QString *error = nullptr) const;
    // PDFs of several documents in one LibreOffice process.
    bool exportPdfs(const QList<Job> &jobs, QString *error = nullptr, QStringList *failed = nullptr) const;

    // Prints the documents on the workstation's default printer in one LibreOffice process
    // (its own print option), each handed over as .docx (a binary .doc as itself) whatever its
    // name. True when LibreOffice ran to its end without error; `error` says why otherwise
    // (LibreOffice missing, a document that cannot be read, a failed or endless run). Nothing
    // is printed when a document cannot be read. LibreOffice tells nothing of a printer that is
    // missing or refuses the job: a run that ends without error is all that can be checked.
    bool printDocuments(const QStringList &documents, QString *error = nullptr) const;

    // The number of pages LibreOffice lays the document out on; -1 with `error` on failure.
    int pageCount(const QString &document, QString *error = nullptr) const;

    // A binary .doc or .dot converted once to .docx or .dotx: the converted file is kept in the
    // conversion cache and used again while the original is unchanged. Returns its path, or an
    // empty text with `error` when LibreOffice is missing or fails.
    QString convertBinary(const QString &path, QString *error = nullptr) const;
    // The file converted once to `format` ("xlsx:Calc MS Excel 2007 XML") under `extension`:
    // kept in the conversion cache and used again while the original is unchanged. Returns
    // the converted file's path, or an empty text with `error`.
    QString convertOnce(const QString &path, const QString &format, const QString &extension,
                        QString *error = nullptr) const;

    // True for a binary (compound file) Word document.
    static bool isBinaryDocument(const QString &path);
    static int countPdfPages(const QByteArray &pdf);

private:
    QString cacheFolder() const;
    // The arguments every run starts with: the command's own, headless, its own profile.
    QStringList runArguments(const QString &profile) const;
    Settings m_settings;
};

} // namespace word
