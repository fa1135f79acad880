#include "demo/demostdnomenc_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoNomenclatureStandard(schema::Base base, db::Database &d)
{
    if (base != schema::Base::Stock)
        return;
    d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                             "TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, TARTI_PVU1, TARTI_PVU2, "
                             "TARTI_UNST_LIB, TARTI_UNACH_LIB, TARTI_stkneg, TARTI_GESTLOTS, "
                             "TARTI_Desactive, TARTI_Site) VALUES ('KIT-HAYON', 'Hayon 1500 kg posé', 'F', "
                             "'KIT', 0, 0, 4200, 10, 5600, 5350, 'U', 'U', ?, ?, ?, 'ATL')"),
              {false, false, false});
    // Rank, component, quantity per kit, end of validity.
    const QVariantList liens[] = {
        {1, QStringLiteral("HAYON-1500"), 1.0, QVariant()},
        {2, QStringLiteral("CYL-HYD80"), 2.0, QVariant()},
        {3, QStringLiteral("KIT-FIX"), 1.0, QVariant()},
        {4, QStringLiteral("RIVET-ALU"), 40.0, QVariant()},
        {5, QStringLiteral("CHARN-INOX"), 4.0, QVariant()},
        {6, QStringLiteral("JOINT-EPDM"), 3.0, QDate(2024, 6, 30)},
    };
    for (const QVariantList &l : liens)
        d.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, "
                                 "TLIEN_VARFILS, TLIEN_QTEUNI, TLIEN_FinApplic) "
                                 "VALUES ('KIT-HAYON', '00', ?, ?, '00', ?, ?)"),
                  l);
}

} // namespace demo
