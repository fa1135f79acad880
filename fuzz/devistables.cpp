// The quote import on any bytes given as the quote's document: its tables and its text read as
// the import reads them, manufactured articles exploded over a small stock file.
#include "bomfuzz.h"
#include "fuzzsupport.h"
#include "jobs/devis.h"
#include "word/application.h"
#include "word/document.h"
#include "word/settings.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    bomfuzz::stock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("devis.docx"));
    try {
        word::Settings offline;
        offline.soffice = fuzzsupport::missingProgram();
        word::Application app(offline);
        word::Document *doc = app.open(path, true);
        jobs::Nomenclatures n(&bomfuzz::stock(), nullptr);
        jobs::TableauxDevis t = jobs::Import_tableaux(*doc, n, jobs::ChoixImport{true, 0}, QStringLiteral("A0001"), 20);
        int compteur = 0;
        (void)jobs::Decomposer_ArticlesF(n, t, compteur);
        (void)jobs::texteDevis(*doc);
    } catch (const std::exception &) {
    }
    return 0;
}
