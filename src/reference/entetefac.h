#pragma once

// Page headers of invoice-type documents: the document's identity, the invoicing and delivery
// addresses, contact and phones, read from the calling form's text boxes (by name) and from the
// customer. Each header bookmark is filled twice in a template: with the suffix "_P1" in the
// first page's header, without suffix in the following pages' header.

#include "office/gword.h"

#include <QString>
#include <functional>

class QWidget;

namespace db {
class Recordset;
}

namespace reference {

// One header: the address block, then the document's identity. A failure shows
// "Proc. APPLI/compo_entete_fac : ..." and leaves the rest of this header unfilled.
void compo_entete_fac(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                      const QString &XContact, QWidget *Xform, const QString &Xsufx);
// The fill of one header, given the suffix of its bookmarks ("_P1" or empty).
using RemplissageEntete =
    std::function<void(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                       const QString &XContact, QWidget *Xform, const QString &Xsufx)>;
// Fills the first page's header and, when the document has more than one page, the following
// pages' header, each with `remplirEntete` (the customer's addresses by default); then removes the
// first 20 characters of the last page's footer (to the clipboard) and leaves Word on the main
// text, at its start. `Xcli` is the customer record set (table-type on TCLI, index "PrimaryKey")
// on the invoiced customer; `XCodCliLivr` the delivered customer when another one, else empty.
// `toutesLesPages`: the following pages' header is filled whatever the page count, without the
// count asked of the layout.
void Trait_entete_fac(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                      const QString &XContact, QWidget *Xform,
                      const RemplissageEntete &remplirEntete = RemplissageEntete(compo_entete_fac),
                      bool toutesLesPages = false);
// The invoicing block, contact, phones, delivery block, free fields and VAT number. `Xcli` is
// back on the invoiced customer when it returns.
void Compo_adresse(office::WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                   const QString &XContact, QWidget *Xform, const QString &Xsufx);
// The phone and fax of the named contact of the current customer, else the customer's own.
void Tel_Contact(db::Recordset &Xcli, const QString &XContact, QString &phone, QString &fax);

// Opens the invoice table record set Rs_TFAC once (read-only, "PrimaryKey"); true when open.
bool ouvre_fac();
// The record set ouvre_fac opened; nullptr before.
db::Recordset *Rs_TFAC();

} // namespace reference
