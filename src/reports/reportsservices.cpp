#include "reports/reportsservices.h"

#include "core/services.h"
#include "reports/fchiffaff.h"
#include "reports/fimptrav.h"

namespace reports {

void installReportsServices()
{
    core::services().menuActions.insert(QStringLiteral("M_CHIFAFF"), &ouvrirFCHIFFAFF);
    core::services().menuActions.insert(QStringLiteral("M_ATELDET"), [] { ouvrirFIMPTRAV(QString()); });
    core::services().Ouvrir_FIMPTRAV = &ouvrirFIMPTRAV;
}

} // namespace reports
