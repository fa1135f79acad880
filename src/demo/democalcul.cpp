#include "demo/democalcul_p.h"

#include "db/database.h"

#include <QVariantList>

namespace demo {

void demoSectionsCalcul(db::Database &planning)
{
    const QVariantList sections[] = {{QStringLiteral("SOUD"), QStringLiteral("Soudure"), 50.0},
                                     {QStringLiteral("PEINT"), QStringLiteral("Peinture des options"), 52.0}};
    for (const QVariantList &s : sections)
        planning.execute(
            QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES (?, ?, ?)"),
            s);
}

} // namespace demo
