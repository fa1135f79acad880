#include "product_invoices/productinvoiceservices.h"

#include "core/services.h"
#include "product_invoices/ffacprod.h"

namespace product_invoices {

void installProductInvoiceServices()
{
    core::services().menuActions.insert(QStringLiteral("M_FACMAG"), &ouvrirFFACPROD);
}

} // namespace product_invoices
