#include "reports/reportsservices.h"

#include "core/services.h"
#include "reports/fcalctva.h"
#include "reports/fchiffaff.h"
#include "reports/fcliaff.h"
#include "reports/fencours.h"
#include "reports/fimptrav.h"

namespace reports {

void installReportsServices()
{
    core::services().menuActions.insert(QStringLiteral("M_CHIFAFF"), &ouvrirFCHIFFAFF);
    core::services().menuActions.insert(QStringLiteral("M_ATELDET"), [] { ouvrirFIMPTRAV(QString()); });
    core::services().Ouvrir_FIMPTRAV = &ouvrirFIMPTRAV;
    core::services().Ouvrir_FCLI_AFF = &ouvrirFCLI_AFF;
    core::services().Ouvrir_FCLI_AFS = &ouvrirFCLI_AFS;
    core::services().Ouvrir_FENCOURS = &ouvrirFENCOURS;
    core::services().menuActions.insert(QStringLiteral("M_CALCTVA"), &ouvrirFCALCTVA);
}

} // namespace reports
