#pragma once

// A demo family for the document tests: the program's database open in a fresh run context,
// the customers record set, the bookmark catalogue when asked, and the outside programs set to
// write into the test's folder instead of opening anything on the desktop.

#include "familyfixture.h"
#include "office/gword.h"
#include "wordtestutil.h"

#include <QString>
#include <QStringList>

// Skips (with the reason) without LibreOffice or pdftotext, except under CI where they must run.
#define REQUIRE_OFFICE() REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)")
#define REQUIRE_PDFTOTEXT()                                                                                  \
    REQUIRE_PROGRAM(wordtest::haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)")

class WordFamily : public Family
{
public:
    explicit WordFamily(bool catalogue = false);
    ~WordFamily();

    // A folder of the project's templates with their placeholders (those of templates/word keep
    // none in the invoice's), with its final "/".
    static QString modeles();
    // A scratch folder of this test, with its final "/".
    QString dossier() const { return m_scratch.path(); }
    // Where the word processor, the PDF viewer and the mail client put what they were given.
    QString montres() const { return m_scratch.path() + QStringLiteral("montres/"); }
    QString brouillons() const { return m_scratch.path() + QStringLiteral("brouillons/"); }

    // Rows of the bookmark catalogue as "module|form|bookmark", in key order.
    QStringList signets() const;

    // The word processor and the PDF viewer copy what they are given into montres().
    void montrer();
    // Page answers from the document's breaks (the default here) or from LibreOffice's layout.
    static void miseEnPage(bool layout);

    // Runs SQL on the program's database (through the run's open handle).
    void sql(const QString &statement, const QVariantList &params = {});

    // Waits (at most a few seconds) for a file the word processor or viewer was given.
    static bool attendreFichier(const QString &path);

private:
    testsupport::TempDir m_scratch;
};

namespace wordtest {

// The text of every part of a saved package whose name begins with `prefix` ("word/header"),
// joined; and the part holding a text.
QString textesParties(const QString &zip, const QString &prefix);
QString partieAvec(const QString &zip, const QString &prefix, const QString &text);

// Reopens a saved document and gives a bookmark's text ("<none>" when absent).
QString texteSignet(const QString &docx, const QString &name);

} // namespace wordtest
