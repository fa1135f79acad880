#pragma once

// The commercial codes of the product-invoice header: each combo shows what the user reads
// (a label, a representative's name, a VAT rate, an imputation's entry) and its hidden text box
// holds the stored code (reference::ComboCode); the type of bill is offered only for a payment
// by bill of exchange ("TRT").

#include <QList>
#include <QObject>

namespace forms {
class TextBox;
}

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
    // A charge left (carriage, fee): 0 when emptied, negative on a credit note, the totals again.
    void Charge_LostFocus(forms::TextBox *champ);
    // The discount rate left: 0 when emptied, the totals again.
    void CTX_FAC_TxESC_LostFocus();
    // The invoicing fee: mode 0 computes it from the customer and the parameters (asking before
    // it replaces the fee of a stored invoice); any other mode keeps the fee typed. Both give a
    // fee without VAT code the default code and compute the totals again.
    void calcul_frais_fac(int mode);
    // The total with VAT changed: the remaining amount due and the counter-value.
    void CTX_MtTTC_Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The ten pairs, in the order of the header.
    QList<reference::ComboCode *> paires;

private:
    FFACPROD *f;
};

} // namespace product_invoices
