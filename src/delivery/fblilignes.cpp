// The lines of the delivery-note window: the detail grid's entry.
#include "delivery/fbli.h"

#include "core/rights.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "forms/keys.h"
#include "ui/focus.h"

#include <QPushButton>

namespace delivery {

using core::TRAD;

void FBLI::DBG_Detail_GotFocus()
{
    if (listeVide() && !Mode_Creation && !enAjout()) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    const bool ecriture = Droits_Fenetre >= core::Acces_Complet;
    DBG_Detail->setEditModePermanent(ecriture);
    int derniere = 0;
    for (int row = DBG_Detail->maxRows(); row >= 1 && derniere == 0; --row)
        if (!DBG_Detail->rowHidden(row))
            derniere = row;
    if (derniere == 0) {
        if (CTX_BLI_NumAff->text().isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Vous devez d'abord saisir l'affaire souhaitée")));
            ui::Donner_Focus(DBC_BLI_NumAff);
            return;
        }
        // Only a profile that may write gets a line to type.
        if (ecriture) {
            DBG_Detail->setMaxRows(DBG_Detail->maxRows() + 1);
            DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
        }
        return;
    }
    if (Tout_Facture) {
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
            if (DBG_Detail->rowHidden(row))
                continue;
            for (int col = 1; col <= DBG_Detail->maxCols(); ++col)
                if (!DBG_Detail->cellLocked(row, col) && !DBG_Detail->colHidden(col)) {
                    DBG_Detail->setActiveCell(row, col);
                    return;
                }
        }
        if (ecriture) {
            DBG_Detail->setMaxRows(DBG_Detail->maxRows() + 1);
            DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
        }
        return;
    }
    if (DBG_Detail->activeCol() == Col_CodArt && DBG_Detail->cellLocked(derniere, Col_CodArt))
        DBG_Detail->setActiveCell(derniere, Col_LibArt);
}

} // namespace delivery
