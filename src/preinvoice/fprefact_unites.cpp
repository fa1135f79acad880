// The choice of the units a pre-invoice of a multi-unit job covers: ticked in the first column
// of the units panel, counted by the validation, frozen by the first import of a creation.
#include "preinvoice/fprefact.h"

#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/focus.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace preinvoice {

namespace {
// The panel's columns, counted from 1.
enum ColonneUnite : int { COLU_CHOIX = 1, COLU_NUMSEQ, COLU_SORTIE = 7, COLU_NUMFACT = 8 };

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

bool liee(const QVariant &numFact)
{
    return !numFact.isNull() && !numFact.toString().trimmed().isEmpty();
}
} // namespace

bool FPREFACT::choixFige() const
{
    return Mode_Creation && !DBC_FAC_NumAff->isEnabled() && !DBG_Detail->isReadOnly();
}

void FPREFACT::creerChoixUnites()
{
    CMD_SelFabTout = forms::namedButton(FRM_DetailAff, "CMD_SelFabTout", "Sélectionner &Tout");
    Cmd_SelFabFermer = forms::namedButton(FRM_DetailAff, "Cmd_SelFabFermer", "OK");
    Cmd_SelFabFermer->setToolTip(QStringLiteral("Effectuer l'affectation (échelonnement)"));
    if (QLayout *l = FRM_DetailAff->layout()) {
        l->addWidget(CMD_SelFabTout);
        l->addWidget(Cmd_SelFabFermer);
    }
    for (QFormLayout *f : FRM_DetailAff->parentWidget()->findChildren<QFormLayout *>())
        if (auto *label = qobject_cast<QLabel *>(f->labelForField(CTX_FAC_DatFact)))
            CTL_DatFact = label;
    // The tick of each unit as its row is read; the linked units in grey.
    DBG_DetailAff->setRowFill([this](QVariantList &v) {
        v[COLU_CHOIX - 1] =
            Unites_Cochees.contains(v.value(COLU_NUMSEQ - 1).toInt()) ? QStringLiteral("X") : QString();
    });
    DBG_DetailAff->setRowForeColor(
        [](const QVariantList &v) { return liee(v.value(COLU_NUMFACT - 1)) ? QColor(Qt::gray) : QColor(); });
    connect(DBG_DetailAff, &forms::GridBase::cellClicked, this, &FPREFACT::DBG_DetailAff_Click);
    connect(CMD_SelFabTout, &QPushButton::clicked, this, &FPREFACT::CMD_SelFabTout_Click);
    connect(Cmd_SelFabFermer, &QPushButton::clicked, this, &FPREFACT::Cmd_SelFabFermer_Click);
}

void FPREFACT::placerChoixUnites()
{
    // No layout places the panel: it takes the room its grid's columns and a few units need,
    // within the sheet, below the header's first fields.
    QWidget *fiche = FRM_DetailAff->parentWidget();
    int largeur = 2 * FRM_DetailAff->frameWidth() + 24 + DBG_DetailAff->view()->verticalHeader()->width();
    for (int col = 0; col < DBG_DetailAff->view()->model()->columnCount(); ++col)
        if (!DBG_DetailAff->view()->isColumnHidden(col))
            largeur += DBG_DetailAff->view()->columnWidth(col);
    QSize taille = FRM_DetailAff->sizeHint().expandedTo(QSize(largeur, 240));
    taille = taille.boundedTo(fiche->size());
    FRM_DetailAff->resize(taille);
    FRM_DetailAff->move(std::max(0, (fiche->width() - taille.width()) / 2),
                        std::max(0, std::min(40, fiche->height() - taille.height())));
}

void FPREFACT::DBG_DetailAff_Click(int row, int col)
{
    try {
        if (col != COLU_CHOIX || row < 1 || row > DBG_DetailAff->maxRows() || choixFige())
            return;
        if (liee(DBG_DetailAff->cellValue(row, COLU_NUMFACT)))
            return;
        const int unite = DBG_DetailAff->cellValue(row, COLU_NUMSEQ).toInt();
        if (Unites_Cochees.removeAll(unite) == 0) {
            Unites_Cochees.append(unite);
            if (DBG_DetailAff->cellText(row, COLU_SORTIE).trimmed().isEmpty())
                forms::messageBox(core::TRAD(QStringLiteral(
                    "ATTENTION : Cette ligne d'affaire n'est pas clôturée (Date de sortie non renseignée)")));
        }
        DBD_AFF_DETAIL->refresh();
    } catch (const std::exception &) {
        trap("DBG_DetailAff_Click");
    }
}

void FPREFACT::CMD_SelFabTout_Click()
{
    try {
        if (choixFige())
            return;
        DBG_DetailAff->fetchAll();
        const bool deselection = CMD_SelFabTout->text().startsWith(QLatin1Char('D'));
        bool change = false;
        for (int r = 1; r <= DBG_DetailAff->maxRows(); ++r) {
            if (liee(DBG_DetailAff->cellValue(r, COLU_NUMFACT)))
                continue;
            const int unite = DBG_DetailAff->cellValue(r, COLU_NUMSEQ).toInt();
            Unites_Cochees.removeAll(unite);
            if (!deselection)
                Unites_Cochees.append(unite);
            change = true;
        }
        if (change) {
            Qte_Fab = deselection ? 0 : DBG_DetailAff->maxRows();
            CMD_SelFabTout->setText(deselection ? QStringLiteral("Sélectionner &Tout")
                                                : QStringLiteral("Désélectionner &Tout"));
            DBD_AFF_DETAIL->refresh();
        }
        ui::Donner_Focus(DBG_DetailAff);
    } catch (const std::exception &) {
        trap("CMD_SelFabTout_Click");
    }
}

void FPREFACT::Cmd_SelFabFermer_Click()
{
    try {
        DBG_DetailAff->fetchAll();
        const int lignes = DBG_DetailAff->maxRows();
        int n = 0;
        for (int r = 1; r <= lignes; ++r)
            if (Unites_Cochees.contains(DBG_DetailAff->cellValue(r, COLU_NUMSEQ).toInt()))
                ++n;
        Qte_Fab = n;
        if (n == 0 && forms::messageBox(
                          core::TRAD(QStringLiteral(
                              "Vous n'avez pas sélectionné de produit fabriqué concerné par cette "
                              "préfacture ")) +
                              QChar(13) + core::TRAD(QStringLiteral("Est-ce normal ?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes) {
            ui::Donner_Focus(DBG_DetailAff);
            return;
        }
        FRM_DetailAff->hide();
        CMD_SelQteFab->show();
        CTX_QTEFAB->setText(QString::number(n));
        if (n == lignes) {
            if (CTL_DatFact)
                CTL_DatFact->setText(QStringLiteral("Date"));
            ui::Donner_Focus(CTX_FAC_TxESC);
        } else {
            if (CTL_DatFact)
                CTL_DatFact->setText(QStringLiteral("Date arrêté"));
            if (CTX_FAC_DatFact->isEnabled() && !CTX_FAC_DatFact->isReadOnly())
                ui::Donner_Focus(CTX_FAC_DatFact);
            else
                ui::Donner_Focus(DBG_Detail);
        }
    } catch (const std::exception &) {
        trap("Cmd_SelFabFermer_Click");
    }
}

} // namespace preinvoice
