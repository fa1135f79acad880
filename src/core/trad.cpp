#include "core/trad.h"

#include "core/context.h"

namespace core {

QString TRAD(const QString &text)
{
    if (ctx().Trad_Langue == 0)
        return text;
    // The translation table is not read yet: every text shows as written.
    return text;
}

void Ouvre_Trad()
{
    ctx().Trad_Langue = 0;
}

void Trad_Form(QWidget *)
{
}

} // namespace core
