// The lines of the delivery-note window: the detail grid's entry.
#include "delivery/fbli.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/montantligne.h"
#include "reference/prix.h"
#include "standard_jobs/faffstdlignes.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"

#include <QLayout>
#include <QPushButton>

namespace delivery {

using core::TRAD;

namespace {

double valeur(forms::SpreadGrid *g, int row, int col)
{
    return g->cellValue(row, col).toDouble();
}

bool vide(forms::SpreadGrid *g, int row, int col)
{
    return g->cellText(row, col).trimmed().isEmpty();
}

} // namespace

void FBLI::construireLignes()
{
    CTX_QTEDISP = forms::named<forms::TextBox>(Pic_Boutons_Fiche, QStringLiteral("CTX_QTEDISP"));
    CTX_QTEDISP->setReadOnly(true);
    CTX_QTEDISP->setFocusPolicy(Qt::NoFocus);
    CTX_QTEDISP->hide();
    Pic_Boutons_Fiche->layout()->addWidget(CTX_QTEDISP);
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FBLI::DBG_Detail_Change);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FBLI::DBG_Detail_LeaveCell);
}

void FBLI::calculerLigne(int row)
{
    DBG_Detail->setCellValue(row, Col_Total,
                             reference::Montant_Ligne(valeur(DBG_Detail, row, Col_Qte),
                                                      valeur(DBG_Detail, row, Col_PUnit),
                                                      valeur(DBG_Detail, row, Col_PCRemise)));
}

void FBLI::DBG_Detail_Change(int row, int col)
{
    core::Context &c = core::ctx();
    try {
        DBG_Detail->setChangeMade(true);
        const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
        if (col == Col_Qte) {
            CTX_QTEDISP->clear();
            CTX_QTEDISP->hide();
            if (vide(DBG_Detail, row, Col_Qte))
                DBG_Detail->setCellValue(row, Col_Qte, 0.0);
            const double q = valeur(DBG_Detail, row, Col_Qte);
            // A line typed by hand follows the article's price bands; a job line keeps the job's price.
            if (!code.isEmpty() && valeur(DBG_Detail, row, Col_NumLigAfs) == 0 && c.Rs_TPRIX) {
                double p1 = 0, p2 = 0, plafond = 0;
                if (reference::Prix_Tranche(code, q, p1, p2, core::Val_Decimal(Texte_Avant_Saisie),
                                            plafond) == reference::Tranche_Prix) {
                    DBG_Detail->setCellValue(row, Col_PUnit, p2);
                    DBG_Detail->setCellValue(row, Col_PUnit2, p1);
                    CTX_QTEDISP->setText(standard_jobs::Texte_Tranche(plafond));
                    CTX_QTEDISP->show();
                }
            }
            calculerLigne(row);
            calcul_total();
            // Only a return may be marked invoiced by hand.
            DBG_Detail->setCellLocked(row, Col_Facture, q >= 0);
        } else if (col == Col_PUnit) {
            if (!code.isEmpty() && stock::ouvre_stock() && c.Rs_TARTI &&
                c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                if (const auto plancher = standard_jobs::Prix_Plancher_Ligne(
                        valeur(DBG_Detail, row, Col_PUnit),
                        c.Rs_TARTI->value(QStringLiteral("TARTI_PVUMIN")))) {
                    forms::messageBox(TRAD(QStringLiteral("Prix plancher : ")) +
                                      forms::numberText(*plancher));
                    DBG_Detail->setCellValue(row, Col_PUnit, *plancher);
                }
            }
            calculerLigne(row);
            calcul_total();
        } else if (col == Col_PCRemise) {
            if (vide(DBG_Detail, row, Col_PCRemise))
                DBG_Detail->setCellValue(row, Col_PCRemise, 0.0);
            calculerLigne(row);
            calcul_total();
        } else if (col == Col_Total) {
            calcul_total();
        }
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/dbg_detail_change"), core::currentErrorInfo()));
    }
}

void FBLI::DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (newCol == Col_Qte)
        Msg_Retour_Affiche = false;
    if (row >= 1 && newRow != row && !FRM1_ListeArti->isVisible() && row <= DBG_Detail->maxRows() &&
        vide(DBG_Detail, row, Col_CodArt)) {
        // Only the spare last row goes; an emptied row among the lines stays.
        if (row == DBG_Detail->maxRows()) {
            DBG_Detail->setMaxRows(row - 1);
            if (newRow < 1 && DBG_Detail->maxRows() >= 1)
                DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
            if (newRow > DBG_Detail->maxRows() && cancel)
                *cancel = true;
        }
        Texte_Avant_Saisie.clear();
        return;
    }
    if (row >= 1 && row <= DBG_Detail->maxRows() && !vide(DBG_Detail, row, Col_CodArt)) {
        // The returns' check of a quantity comes with the save of the notes; until then every
        // quantity is taken.
        if ((col == Col_Qte || col == Col_PUnit || col == Col_PCRemise) && vide(DBG_Detail, row, col))
            DBG_Detail->setCellValue(row, col, 0.0);
    }
    Texte_Avant_Saisie = newRow >= 1 && newCol >= 1 ? DBG_Detail->cellText(newRow, newCol) : QString();
}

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
