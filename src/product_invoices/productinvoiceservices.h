#pragma once

namespace product_invoices {

// Registers the product-invoice window under the menu item M_FACMAG.
void installProductInvoiceServices();

} // namespace product_invoices
