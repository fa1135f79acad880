#pragma once

// The commercial codes of the product-invoice header: each combo shows what the user reads
// (a label, a representative's name, a VAT rate, an imputation's entry) and its hidden text box
// holds the stored code (reference::ComboCode); the type of bill is offered only for a payment
// by bill of exchange ("TRT").

#include <QList>
#include <QObject>

namespace reference {
class ComboCode;
}

namespace product_invoices {

class FFACPROD;

class CodesFFACPROD : public QObject
{
    Q_OBJECT

public:
    explicit CodesFFACPROD(FFACPROD *form);

    // The type of bill shown only for a payment by bill of exchange.
    void CTX_FAC_ModPaie_Change();

    // The ten pairs, in the order of the header.
    QList<reference::ComboCode *> paires;

private:
    FFACPROD *f;
};

} // namespace product_invoices
