#pragma once

namespace preinvoice {
class FPREFACT;
}

namespace invoicing {

// The pre-invoice window's "Aperçu de la facture Word": the pre-invoice its window shows,
// composed with the invoice's templates and composer, saved as "<PF- number>.PREFAC" and shown.
// The window has checked that a saved pre-invoice stands there. Failures go to the caller.
void Apercu_PreFacture(preinvoice::FPREFACT &fenetre);

// Registers the preview as the core's Apercu_PreFacture service, which the pre-invoice window
// calls (the pre-invoices build before the invoices' composer).
void installApercuPreFacture();

} // namespace invoicing
