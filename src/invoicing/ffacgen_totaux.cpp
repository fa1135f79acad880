// The amounts block of the custom-job invoice window: the products and their VAT from the lines,
// the invoicing fee decided from the customer, the carriage and its VAT code, a total typed over
// the lines, the early-payment discount and the keys of the amount fields.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "invoicing/totauxfac.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/keyfilters.h"
#include "core/valeurs.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace invoicing {

namespace {
using D = ColonnesDetail;

const QString motifTotal = QStringLiteral("# ### ##0.00");
const QString motifFrais = QStringLiteral("### ##0.00");
const QString motifCourt = QStringLiteral("# ##0.00");

QString montant(double v, const QString &motif)
{
    return core::Format_Nombre(v, motif).trimmed();
}

double lu(const forms::TextBox *b)
{
    return core::Val_Decimal(b->text());
}

// Writes a computed amount, its change mark cleared: only typing counts as a change.
void ecrire(forms::TextBox *b, double v, const QString &motif)
{
    b->setText(montant(v, motif));
    b->setDataChanged(false);
}

// The focus and keys of the amount fields, routed to the window.
class FiltreTotaux : public QObject
{
public:
    explicit FiltreTotaux(FFACGEN *w)
        : QObject(w)
        , m_w(w)
    {
        setObjectName(QLatin1String(Nom_Filtre_Fenetre));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *champ = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress) {
            const int code = forms::keyCode(static_cast<QKeyEvent *>(event));
            if (code != forms::KeyReturn)
                return false;
            // Enter stays in the total with tax; elsewhere it moves on.
            if (champ != m_w->CTX_MtTTC)
                ui::Envoi_Touches(QStringLiteral("{TAB}"));
            return true;
        }
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        if (champ == m_w->CTX_TotHT)
            m_w->CTX_TotHT_LostFocus();
        else if (champ == m_w->CTX_MtPortHT)
            m_w->CTX_MtPortHT_LostFocus();
        else if (champ == m_w->CTX_FAC_TxESC)
            m_w->CTX_FAC_TxESC_LostFocus();
        return false;
    }

private:
    FFACGEN *m_w;
};

} // namespace

void FFACGEN::connecterTotaux()
{
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_FraisTransp, CTX_FAC_TxESC, CTX_MtPortHT, CTX_TotHT})
        forms::installCharFilter(b, [b](int code) { return ui::Filtre_Touche_Num(code, 1, b); });
    auto *filtre = new FiltreTotaux(this);
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_FraisTransp, CTX_FAC_TxESC, CTX_MtPortHT, CTX_TotHT, CTX_MtTTC})
        b->installEventFilter(filtre);
    connect(CTX_FAC_FraisTransp, &QLineEdit::textChanged, this, &FFACGEN::CTX_FAC_FraisTransp_Change);
    connect(CTX_FAC_CodTVAPort, &QLineEdit::textChanged, this, &FFACGEN::CTX_FAC_CodTVAPort_Change);
    connect(CTX_FAC_CodTVAFraisFac, &QLineEdit::textChanged, this, &FFACGEN::CTX_FAC_CodTVAFraisFac_Change);
    connect(BXC_TVAPort, &QComboBox::activated, this, [this] { BXC_TVAPort_Click(); });
    connect(BXC_TVAFraisFac, &QComboBox::activated, this, [this] { BXC_TVAFraisFac_Click(); });
    Calcul_Totaux = [this] { totaux_lignes(); };
}

bool FFACGEN::impressionValorisee() const
{
    return CHK_TFAC_OptCompo3->isChecked();
}

void FFACGEN::totaux_lignes()
{
    const forms::BoundGrid *g = DBG_Detail;
    QList<LigneTotal> lignes;
    for (int row = 1; row <= g->maxRows(); ++row)
        lignes.append({g->cellText(row, Col_Detail[D::TypLig]), reference::Montant_Compte(g, row, D::Montant),
                       g->cellText(row, Col_Detail[D::CodTVA]), g->rowHidden(row)});
    reference::TauxTVA taux;
    const ProduitsFacture p = Produits_Lignes(lignes, lu(CTX_FAC_TxESC), taux);
    ecrire(CTX_FAC_MtHT, p.produits, motifTotal);
    ecrire(CTX_FAC_MtTVA, p.tva, motifTotal);
    const double port = lu(CTX_MtPortHT);
    const double tvaPort = taux.montant(port, CTX_FAC_CodTVAPort->text());
    ecrire(CTX_TotHT, p.produits + port, motifTotal);
    ecrire(CTX_TotTVA, tvaPort + p.tva, motifTotal);
    ecrire(CTX_MtTTC, lu(CTX_TotHT) + lu(CTX_TotTVA), motifTotal);
    Saisie_Modifiee = true;
}

void FFACGEN::calcul_frais_fac(int garder)
{
    core::Context &c = core::ctx();
    try {
        double base = 0;
        if (!CTX_FAC_MtHT->text().trimmed().isEmpty())
            base = lu(CTX_FAC_MtHT);
        if (!CTX_FAC_FraisTransp->text().trimmed().isEmpty())
            base += lu(CTX_FAC_FraisTransp);
        if (garder == 0) {
            const QString code = CTX_FAC_CodCli->text();
            c.Rs_TCLI->seek(QStringLiteral("="), {code});
            if (c.Rs_TCLI->noMatch()) {
                forms::messageBox(core::TRAD(QStringLiteral("Le client ")) + code +
                                  core::TRAD(QStringLiteral(" n'existe plus")));
                CTX_FAC_FraisFac->setText(QStringLiteral("0"));
                CTX_FAC_FraisFac->setDataChanged(false);
                return;
            }
            const bool facture = !c.Rs_TCLI->isNull(QStringLiteral("TCLI_FraisFac")) &&
                                 c.Rs_TCLI->toBool(QStringLiteral("TCLI_FraisFac"));
            double frais = Frais_Facturation(facture, base, c.ParamG_SeuilFraisFac, c.ParamG_MtFraisFac);
            const double saisi = lu(CTX_FAC_FraisFac);
            if (saisi != frais && !Mode_Creation &&
                forms::messageBox(core::TRAD(QStringLiteral("Souhaitez-vous recalculer les frais de facturation ? ")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::No)
                frais = saisi;
            ecrire(CTX_FAC_FraisFac, frais, motifFrais);
        } else if (CTX_FAC_FraisFac->text().trimmed().isEmpty()) {
            CTX_FAC_FraisFac->setText(QStringLiteral("0"));
            CTX_FAC_FraisFac->setDataChanged(false);
        }
        reference::TauxTVA taux;
        const double frais = lu(CTX_FAC_FraisFac);
        base += frais;
        ecrire(CTX_TotHT, base, motifCourt);
        double tvaFrais = 0;
        if (frais != 0) {
            if (CTX_FAC_CodTVAFraisFac->text().isEmpty()) {
                CTX_FAC_CodTVAFraisFac->setText(c.ParamG_CODTVA);
                CTX_FAC_CodTVAFraisFac->setDataChanged(false);
            }
            tvaFrais = taux.montant(frais, CTX_FAC_CodTVAFraisFac->text());
        }
        double tva = lu(CTX_FAC_MtTVA);
        if (!CTX_MtPortHT->text().trimmed().isEmpty())
            tva += taux.montant(lu(CTX_MtPortHT), CTX_FAC_CodTVAPort->text());
        tva += tvaFrais;
        ecrire(CTX_TotTVA, tva, motifCourt);
        ecrire(CTX_MtTTC, tva + base, motifCourt);
    } catch (const std::exception &) {
        piege("calcul_frais_fac");
    }
}

void FFACGEN::CTX_TotHT_LostFocus()
{
    if (Mode_Creation || !Fiche_Modifiable || CTX_TotHT->isReadOnly() || !CTX_TotHT->dataChanged())
        return;
    try {
        if (impressionValorisee()) {
            forms::messageBox(core::TRAD(
                QStringLiteral("Attention : les lignes détail ne seront plus valorisées sur votre facture")));
            CHK_TFAC_OptCompo3->setChecked(false);
            Option_Valorisee_Annulee();
        }
        reference::TauxTVA taux;
        const QString codProduits = DBD_FAC->value(QStringLiteral("TFAC_CodTva")).toString();
        const TotalForce t = Total_Force(lu(CTX_TotHT), lu(CTX_MtPortHT), CTX_FAC_CodTVAPort->text(), lu(CTX_FAC_FraisFac),
                                         CTX_FAC_CodTVAFraisFac->text(), codProduits, taux);
        ecrire(CTX_FAC_MtHT, t.produits, motifTotal);
        ecrire(CTX_FAC_MtTVA, t.tvaProduits, motifTotal);
        ecrire(CTX_TotTVA, t.totalTVA, motifTotal);
        ecrire(CTX_MtTTC, t.ttc, motifTotal);
        CTX_TotHT->setDataChanged(false);
        Saisie_Modifiee = true;
    } catch (const std::exception &) {
        piege("ctx_totht_lostfocus");
    }
}

void FFACGEN::CTX_MtPortHT_LostFocus()
{
    try {
        if (!Mode_Creation && Fiche_Modifiable && CTX_MtPortHT->dataChanged()) {
            reference::TauxTVA taux;
            const double port = lu(CTX_MtPortHT);
            ecrire(CTX_TotHT, lu(CTX_FAC_MtHT) + port, motifTotal);
            ecrire(CTX_TotTVA, lu(CTX_FAC_MtTVA) + taux.montant(port, CTX_FAC_CodTVAPort->text()), motifTotal);
            ecrire(CTX_MtTTC, lu(CTX_TotHT) + lu(CTX_TotTVA), motifTotal);
            Saisie_Modifiee = true;
        }
        // The second box on the same field follows; the typed one keeps its mark for the save.
        const bool marque = CTX_MtPortHT->dataChanged();
        CTX_FAC_FraisTransp->setText(CTX_MtPortHT->text());
        CTX_MtPortHT->setDataChanged(marque);
    } catch (const std::exception &) {
        piege("ctx_mtportht_lostfocus");
    }
}

void FFACGEN::CTX_FAC_FraisTransp_Change()
{
    if (CTX_MtPortHT->text() == CTX_FAC_FraisTransp->text())
        return;
    const bool marque = CTX_MtPortHT->dataChanged();
    CTX_MtPortHT->setText(CTX_FAC_FraisTransp->text());
    CTX_MtPortHT->setDataChanged(marque);
}

void FFACGEN::CTX_FAC_CodTVAPort_Change()
{
    core::Context &c = core::ctx();
    try {
        if (!Mode_Creation && Fiche_Modifiable) {
            const double tvaPort = reference::Montant_TVA(lu(CTX_MtPortHT), CTX_FAC_CodTVAPort->text());
            ecrire(CTX_TotTVA, lu(CTX_FAC_MtTVA) + tvaPort, motifTotal);
            ecrire(CTX_MtTTC, lu(CTX_TotHT) + lu(CTX_TotTVA), motifTotal);
            if (SST_Onglet->tab() == 1)
                Saisie_Modifiee = true;
        }
        reference::Select_Combo(BXC_TVAPort, CTX_FAC_CodTVAPort->text(), c.Tab_TTVA_Code);
    } catch (const std::exception &) {
        piege("ctx_fac_codtvaport_change");
    }
}

void FFACGEN::BXC_TVAPort_Click()
{
    core::Context &c = core::ctx();
    const int i = BXC_TVAPort->currentIndex();
    if (!Fiche_Modifiable || (!DBD_FAC->hasRecord() && !Mode_Creation) || i < 0 || i >= c.Tab_TTVA_Code.size() ||
        CTX_FAC_CodTVAPort->text().isEmpty())
        return;
    CTX_FAC_CodTVAPort->setText(c.Tab_TTVA_Code.at(i));
}

void FFACGEN::CTX_FAC_CodTVAFraisFac_Change()
{
    reference::Select_Combo(BXC_TVAFraisFac, CTX_FAC_CodTVAFraisFac->text(), core::ctx().Tab_TTVA_Code);
}

void FFACGEN::BXC_TVAFraisFac_Click()
{
    core::Context &c = core::ctx();
    if (!Fiche_Modifiable)
        return;
    const int i = BXC_TVAFraisFac->currentIndex();
    CTX_FAC_CodTVAFraisFac->setText(i >= 0 && i < c.Tab_TTVA_Code.size() ? c.Tab_TTVA_Code.at(i) : QString());
    calcul_frais_fac(1);
}

void FFACGEN::CTX_FAC_TxESC_LostFocus()
{
    if (Mode_Creation || !Fiche_Modifiable || !CTX_FAC_TxESC->dataChanged() || !impressionValorisee())
        return;
    try {
        calcul_totaux();
    } catch (const std::exception &) {
        piege("ctx_fac_txesc_lostfocus");
    }
}

} // namespace invoicing
