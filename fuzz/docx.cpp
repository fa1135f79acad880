// The word-processing layer on any bytes given as a .docx: the package and the document are read,
// and the parts the business code reads (text, bookmarks, tables, headers, notes) walked.
#include "fuzzsupport.h"
#include "word/application.h"
#include "word/bookmarks.h"
#include "word/document.h"
#include "word/range.h"
#include "word/settings.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("input.docx"));
    try {
        word::Settings offline;
        offline.soffice = fuzzsupport::missingProgram();
        word::Application app(offline);
        word::Document *doc = app.open(path, true);
        (void)doc->content().text();
        word::Bookmarks marks = doc->bookmarks();
        for (const QString &name : marks.names())
            (void)marks.range(name).text();
        (void)doc->tableCount();
        for (int s = 1; s <= doc->sectionCount(); ++s)
            (void)doc->header(s).text();
        if (doc->footnoteCount() > 0)
            (void)doc->footnotes().text();
        (void)doc->checkBoxes();
        (void)doc->fieldCount();
    } catch (const std::exception &) {
        // Refused with the layer's error: what a crafted file should get.
    }
    return 0;
}
