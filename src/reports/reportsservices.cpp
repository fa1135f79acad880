#include "reports/reportsservices.h"

#include "core/services.h"
#include "reports/fcalctva.h"
#include "reports/fchiffaff.h"

namespace reports {

void installReportsServices()
{
    core::services().menuActions.insert(QStringLiteral("M_CHIFAFF"), &ouvrirFCHIFFAFF);
    core::services().menuActions.insert(QStringLiteral("M_CALCTVA"), &ouvrirFCALCTVA);
}

} // namespace reports
