// The services of every library, installed in the order the program needs them.
#include "wiring.h"

#include "bom/faffnom.h"
#include "core/services.h"
#include "customers/customerservices.h"
#include "delivery/accuseservices.h"
#include "delivery/fbliservices.h"
#include "exchange/fexvente.h"
#include "invoicing/faffacpt.h"
#include "invoicing/favoir.h"
#include "invoicing/ffacgen.h"
#include "jobs/faffservices.h"
#include "office/macros.h"
#include "office/reportservices.h"
#include "office/wordservices.h"
#include "preinvoice/fprefact.h"
#include "product_invoices/productinvoiceservices.h"
#include "receivables/flstfact.h"
#include "reference/referenceservices.h"
#include "reports/reportsservices.h"
#include "routing/faffgam.h"
#include "standard_jobs/faffstdservices.h"
#include "stock/ouvrestock.h"
#include "ui/calendar.h"
#include "ui/documentservices.h"
#include "ui/formdata.h"
#include "ui/windows.h"

namespace app {

void installServices()
{
    core::services().Init_Aide = ui::Init_Aide;
    core::services().saisieEnCours = [](QWidget *w) { return ui::Saisie_En_Cours(w); };
    ui::installCalendarKey();
    ui::installDocumentServices();
    office::installWordServices();
    office::installReportServices();
    reference::installReferenceServices();
    stock::installStockServices();
    office::installMacroServices();
    customers::installCustomerServices();
    jobs::installFaffServices();
    bom::installBomServices();
    routing::installRoutingServices();
    preinvoice::installPreinvoiceServices();
    invoicing::installInvoicingServices();
    invoicing::installAvoirServices();
    invoicing::installAcompteServices();
    receivables::installReceivablesServices();
    standard_jobs::installStandardJobServices();
    delivery::installDeliveryServices();
    product_invoices::installProductInvoiceServices();
    delivery::installAccuseServices();
    exchange::installExchangeServices();
    reports::installReportsServices();
}

} // namespace app
