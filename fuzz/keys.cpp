// The key notation of the macros on any text: read block by block as a macro's replay reads it
// before any key goes, nothing sent.
#include "fuzzsupport.h"
#include "office/macros.h"
#include "ui/windows.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString keys = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        qint64 read = 0;
        for (const QString &block : office::blocsImpEcran(keys))
            read = ui::verifierTouches(block, read);
    } catch (const std::exception &) {
        // An unknown key or too many keys: refused before any key goes.
    }
    return 0;
}
