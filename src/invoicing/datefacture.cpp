#include "invoicing/datefacture.h"

#include "core/trad.h"
#include "forms/messages.h"

namespace invoicing {

bool Confirmer_Date_Facture(const QDate &date)
{
    if (!date.isValid() || date <= QDate::currentDate())
        return true;
    return forms::messageBox(
               core::TRAD(QStringLiteral("Date postérieure à la date du jour : confirmez-vous ?")),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
}

} // namespace invoicing
