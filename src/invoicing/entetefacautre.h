#pragma once

// Page headers of an invoice made out to a billing name or address of its own: the billing block
// comes from the invoice row, the delivery block from the main address of the invoiced customer
// (or of the job's customer when another one), the job's work type and sales representative
// from the invoice window's job record. The walk is the shared header walk given this fill.

#include "office/gword.h"

#include <QString>

class QWidget;

namespace db {
class Recordset;
}

namespace invoicing {

// Fills the first page's header and, when the document has more than one page, the following
// pages' header, then trims the last page's footer (see reference::Trait_entete_fac). `Xcli` is
// the customer record set on the invoiced customer (back on it afterwards); `XCodCliLivr` the
// job's customer when another one, else empty; `XContact` the job's contact; `Xform` the invoice
// window, whose text boxes give the invoice's identity by name. `facture` is the invoice row
// being composed; `affaire` the window's record on the invoice's job, nullptr when it has none.
void Trait_entete_fac_AutreQueCli(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                                  const QString &XContact, QWidget *Xform, const db::Recordset &facture,
                                  const db::Recordset *affaire);
// One header: the address fill, then the invoice's number and date, the customer code, the job
// number (not "*") and creation date and the customer's order number, each at its bookmark
// followed by `Xsufx`. A failing step shows "Proc. FFACGEN/Compo_entete_fac_AutreQueCli : ..."
// and the fill goes on with the next one.
void Compo_entete_fac_AutreQueCli(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                                  const QString &XContact, QWidget *Xform, const QString &Xsufx,
                                  const db::Recordset &facture, const db::Recordset *affaire);
// The billing block, contact and phones, the delivery block, the customer's free fields and VAT
// number, and the job's "E_STYPTRAV" and "E_CAL". A failing step shows "Compo adresse: ..." and
// the fill goes on with the next one; `Xcli` is back on the invoiced customer when it returns.
void Compo_adresse_AutreQueCli(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                               const QString &XContact, QWidget *Xform, const QString &Xsufx,
                               const db::Recordset &facture, const db::Recordset *affaire);

} // namespace invoicing
