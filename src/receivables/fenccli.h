#pragma once

// FENCCLI, the outstanding customer invoices: the global invoice list cut down to the invoices
// still due, with the same columns, totals, late filter, list tools, hand-off and payment panel,
// without the count, the batch panel, the simple search and the list operations of the right
// click; a row settled since the list was read is drawn blue until the list is read again.

#include "receivables/flstfact.h"

namespace receivables {

class FENCCLI : public FLSTFACT
{
    Q_OBJECT

public:
    explicit FENCCLI(QWidget *parent = nullptr);

    // The list's load, then its own hidden columns and widths.
    void Form_Load();

protected:
    QString requeteBase() const override;
    QString menuDroits() const override;
};

// The opener of M_ENCCLI: the open window brought forward, or a new one loaded and shown.
void ouvrirFENCCLI();

} // namespace receivables
