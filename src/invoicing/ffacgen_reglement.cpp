// The payments of the custom-job invoice window: the payment panel with its pending payment,
// folded into the paid amount by the save, the correction of the paid amount, and the list of the
// job's down payments that can be taken as a payment.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/reglementfac.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "core/valeurs.h"
#include "ui/windows.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// The keys and focus of the payment fields, the list, the panels' buttons and the date fields.
class FiltreReglement : public QObject
{
public:
    explicit FiltreReglement(FFACGEN *w)
        : QObject(w)
        , m_w(w)
    {
        setObjectName(QLatin1String(Nom_Filtre_Fenetre));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        FFACGEN &w = *m_w;
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            int code = forms::keyCode(k);
            if (code != 0) {
                if (watched == w.CTX_NEWREGL)
                    w.CTX_NEWREGL_KeyDown(&code);
                else if (watched == w.CTX_NEWDATREGL)
                    w.CTX_NEWDATREGL_KeyDown(&code);
                else if (watched == w.CTX_FAC_DatFact)
                    w.CTX_FAC_DatFact_KeyDown(&code);
                else if (watched == w.CTX_FAC_NumCmdCli)
                    w.CTX_FAC_NumCmdCli_KeyDown(&code);
                else if (watched == w.Ctx_Mult_Datdeb || watched == w.Ctx_Mult_Datfin)
                    w.Ctx_Mult_Date_KeyDown(&code);
                if (code == 0)
                    return true;
            }
            int ascii = forms::charCode(k);
            if (ascii == 0 && (code == forms::KeyEscape || code == forms::KeyReturn))
                ascii = code;
            if (ascii == 0)
                return false;
            const int avant = ascii;
            if (watched == w.CTX_NEWREGL)
                w.CTX_NEWREGL_KeyPress(&ascii);
            else if (watched == w.CTX_NEWDATREGL)
                w.CTX_NEWDATREGL_KeyPress(&ascii);
            else if (watched == w.CTX_FAC_Regle)
                w.CTX_FAC_Regle_KeyPress(&ascii);
            else if (watched == w.CTX_FAC_DatRegl)
                w.CTX_FAC_DatRegl_KeyPress(&ascii);
            // The handlers only keep or swallow a key.
            return ascii == 0 && avant != 0;
        }
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        if (event->type() == QEvent::FocusIn) {
            if (watched == w.CTX_FAC_Regle || watched == w.CTX_NEWREGL || watched == w.CTX_NEWDATREGL ||
                watched == w.CTX_FAC_Numaff)
                ui::Selection_Texte(static_cast<QWidget *>(watched));
            else if (watched == w.DBG_Liste->view())
                w.Frm_Mult->hide();
        } else if (watched == w.CTX_FAC_DatFact) {
            w.CTX_FAC_DatFact_LostFocus();
        } else if (watched == w.Ctx_Mult_Datdeb || watched == w.Ctx_Mult_Datfin) {
            w.Ctx_Mult_Date_LostFocus(static_cast<forms::TextBox *>(watched));
        }
        return false;
    }

private:
    FFACGEN *m_w;
};

// Whether no payment is pending: both new-payment fields empty.
bool rienEnAttente(const FFACGEN &w)
{
    return w.CTX_NEWREGL->text().trimmed().isEmpty() && w.CTX_NEWDATREGL->text().trimmed().isEmpty();
}

// Escape in a payment field, consumed: the panel closes when no payment is pending.
bool echapReglement(FFACGEN &w, int *keyAscii)
{
    if (*keyAscii != forms::KeyEscape)
        return false;
    *keyAscii = 0;
    if (rienEnAttente(w))
        w.Fermer_Reglement();
    return true;
}

enum ColonnesAcompte { NumFact = 1, DateAcpte, MtHT, MtTVA, MtTTC, Regle, Acpt, NombreAcompte = Acpt };

} // namespace

void FFACGEN::brancherReglement()
{
    // The payment panel: the correction, the down payments, the hint of the new payment.
    auto *barre = new QHBoxLayout;
    CMD_ModifRegl = forms::namedButton(Frm_regl, "CMD_ModifRegl", "Corriger le réglé");
    CMD_ListeAcpte = forms::namedButton(Frm_regl, "CMD_ListeAcpte", "<< Liste des Acomptes");
    barre->addWidget(CMD_ModifRegl);
    barre->addWidget(CMD_ListeAcpte);
    static_cast<QVBoxLayout *>(Frm_regl->layout())->addLayout(barre);
    auto *titre = new QLabel(QStringLiteral("Nouveau règlement"), Pic_NewRegl);
    static_cast<QFormLayout *>(Pic_NewRegl->layout())->insertRow(0, titre);
    static_cast<QFormLayout *>(Pic_NewRegl->layout())->addRow(new QLabel(QStringLiteral("Echap pour fermer"), Pic_NewRegl));
    // The amount first, then its date.
    auto *form = static_cast<QFormLayout *>(Pic_NewRegl->layout());
    const QFormLayout::TakeRowResult montant = form->takeRow(CTX_NEWREGL);
    form->insertRow(1, montant.labelItem ? montant.labelItem->widget() : nullptr, CTX_NEWREGL);
    delete montant.labelItem;
    delete montant.fieldItem;
    Frm_regl->resize(340, 200);
    // The paid amount and its date change through the panel only.
    CTX_FAC_Regle->setReadOnly(true);
    CTX_FAC_DatRegl->setReadOnly(true);
    connect(DBD_FAC, &forms::RecordControl::reposition, this, [this] { CTX_FAC_Regle->setReadOnly(true); });

    // The down payments of the job.
    auto *liste = static_cast<QVBoxLayout *>(FRM_ListeFactAcpte->layout());
    DBG_ListeFactAcpte = forms::named<forms::SpreadGrid>(FRM_ListeFactAcpte, QStringLiteral("DBG_ListeFactAcpte"));
    DBG_ListeFactAcpte->setMaxCols(NombreAcompte);
    DBG_ListeFactAcpte->setMaxRows(0);
    const char *titres[] = {"N° Facture", "Date", "Mt HT", "Mt TVA", "M TTC", "Réglé", "Acpt"};
    for (int col = 1; col <= NombreAcompte; ++col) {
        DBG_ListeFactAcpte->setHeaderText(col, QString::fromUtf8(titres[col - 1]));
        if (col >= MtHT && col <= Regle)
            DBG_ListeFactAcpte->setColumnNumber(col, 2, -1e12, 1e12);
        DBG_ListeFactAcpte->setColumnLocked(col, true);
    }
    liste->addWidget(DBG_ListeFactAcpte, 1);
    CMD_ImportAcompte = forms::namedButton(FRM_ListeFactAcpte, "CMD_ImportAcompte", "Intégrer les acomptes >>");
    liste->addWidget(CMD_ImportAcompte);
    FRM_ListeFactAcpte->resize(520, 220);

    connect(CMD_ModifRegl, &QPushButton::clicked, this, &FFACGEN::CMD_ModifRegl_Click);
    connect(CMD_ListeAcpte, &QPushButton::clicked, this, &FFACGEN::CMD_ListeAcpte_Click);
    connect(CMD_ImportAcompte, &QPushButton::clicked, this, &FFACGEN::CMD_ImportAcompte_Click);

    brancherListe();
    brancherPanneaux();

    // Their Enter is their own.
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_NEWREGL, CTX_NEWDATREGL, CTX_FAC_Regle, CTX_FAC_DatRegl,
                                                        CTX_FAC_NumCmdCli, Ctx_Mult_Datdeb, Ctx_Mult_Datfin})
        forms::setEnterMovesFocus(w, false);
    auto *filtre = new FiltreReglement(this);
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_NEWREGL, CTX_NEWDATREGL, CTX_FAC_Regle, CTX_FAC_DatRegl,
                                                        CTX_FAC_DatFact, CTX_FAC_NumCmdCli, CTX_FAC_Numaff,
                                                        Ctx_Mult_Datdeb, Ctx_Mult_Datfin, DBG_Liste->view()})
        w->installEventFilter(filtre);
}

void FFACGEN::Frame_Restore_Posit(QWidget *frame, int *left, int *top)
{
    if (!m_panneauReglPlace) {
        m_panneauReglPlace = true;
        m_positionRegl = frame->pos();
    }
    frame->move(m_positionRegl);
    *left = m_positionRegl.x();
    *top = m_positionRegl.y();
}

void FFACGEN::Cmd_Reglement_Click()
{
    try {
        int left = 0, top = 0;
        Frame_Restore_Posit(Frm_regl, &left, &top);
        FRM_ListeFactAcpte->hide();
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        if (!DBD_FAC->hasRecord() && !Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        CTX_NEWREGL->clear();
        CTX_NEWDATREGL->clear();
        Frm_regl->raise();
        Frm_regl->show();
        if (Pic_NewRegl->isVisible())
            ui::Donner_Focus(CTX_NEWREGL);
        else
            ui::Donner_Focus(CTX_FAC_Regle);
        // A paid amount stored as text that is no number shows as 0.
        const double regle = forms::parseNumber(CTX_FAC_Regle->text()).value_or(0);
        CTX_FAC_Regle->setText(core::Format_Montant(regle));
        if (regle == 0) {
            CTX_FAC_DatRegl->clear();
            CTX_FAC_DatRegl->setDataChanged(false);
        }
        CTX_FAC_Regle->setDataChanged(false);
        CMD_ModifRegl->setVisible(regle != 0);
    } catch (const std::exception &) {
        piege("cmd_reglement_click");
    }
}

bool FFACGEN::Valider_Reglement()
{
    try {
        if (Frm_regl->isHidden()) {
            FRM_ListeFactAcpte->hide();
            return true;
        }
        const ResultatReglement r =
            controle_reglement(CTX_NEWREGL->text(), CTX_NEWDATREGL->text(), CTX_FAC_Regle->text());
        switch (r.etat) {
        case ResultatReglement::Aucun:
            Frm_regl->hide();
            FRM_ListeFactAcpte->hide();
            return true;
        case ResultatReglement::SansDate:
            forms::beep();
            ui::Donner_Focus(CTX_NEWDATREGL);
            return false;
        case ResultatReglement::DateIncorrecte:
            forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
            ui::Donner_Focus(CTX_NEWDATREGL);
            return false;
        case ResultatReglement::SansMontant:
            CTX_NEWDATREGL->setText(forms::dateText(forms::parseDate(CTX_NEWDATREGL->text().trimmed())));
            forms::beep();
            ui::Donner_Focus(CTX_NEWREGL);
            return false;
        case ResultatReglement::MontantIncorrect:
            forms::messageBox(core::TRAD(QStringLiteral("Valeur numérique incorrecte.")));
            ui::Donner_Focus(CTX_NEWREGL);
            return false;
        case ResultatReglement::Valide:
            break;
        }
        if (!core::Ecriture_Autorisee(this))
            return false;
        CTX_FAC_Regle->setText(r.regle);
        CTX_FAC_Regle->setDataChanged(true);
        CTX_FAC_DatRegl->setText(r.date);
        CTX_FAC_DatRegl->setDataChanged(true);
        CTX_NEWREGL->clear();
        CTX_NEWDATREGL->clear();
        Frm_regl->hide();
        FRM_ListeFactAcpte->hide();
        ui::Donner_Focus(Cmd_Update);
        return true;
    } catch (const std::exception &) {
        piege("valider_reglement");
        return false;
    }
}

void FFACGEN::Fermer_Reglement()
{
    CTX_NEWREGL->clear();
    CTX_NEWDATREGL->clear();
    Frm_regl->hide();
    FRM_ListeFactAcpte->hide();
    ui::Donner_Focus(Cmd_Reglement);
}

void FFACGEN::CMD_ModifRegl_Click()
{
    try {
        if (forms::parseNumber(CTX_FAC_Regle->text()).value_or(0) == 0)
            return;
        if (!core::Ecriture_Autorisee(this))
            return;
        CTX_FAC_Regle->setReadOnly(false);
        ui::Donner_Focus(CTX_FAC_Regle);
    } catch (const std::exception &) {
        piege("cmd_modifregl_click");
    }
}

void FFACGEN::CTX_NEWREGL_KeyDown(int *keyCode)
{
    if (*keyCode != 116 || CTX_NEWREGL->text().trimmed().isEmpty())
        return;
    try {
        const std::optional<QString> converti = Conversion_Devise(CTX_NEWREGL->text(), core::ctx().ParamG_COEFFDEV);
        if (!converti)
            return;
        *keyCode = 0;
        CTX_NEWREGL->setText(*converti);
    } catch (const std::exception &) {
        *keyCode = 0;
        forms::messageBox(core::TRAD(QStringLiteral("Valeur numérique incorrecte.")));
    }
}

void FFACGEN::CTX_NEWREGL_KeyPress(int *keyAscii)
{
    if (echapReglement(*this, keyAscii))
        return;
    if (*keyAscii == forms::KeyReturn) {
        *keyAscii = 0;
        const QString t = CTX_NEWREGL->text().trimmed();
        if (!t.isEmpty()) {
            const std::optional<double> n = forms::parseNumber(t);
            if (!n) {
                forms::messageBox(core::TRAD(QStringLiteral("Valeur numérique incorrecte.")));
                return;
            }
            CTX_NEWREGL->setText(core::Format_Montant(*n));
        }
        ui::Donner_Focus(CTX_NEWDATREGL);
        return;
    }
    *keyAscii = ui::Filtre_Touche_Num(*keyAscii, 1, CTX_NEWREGL);
}

void FFACGEN::CTX_NEWDATREGL_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(CTX_NEWDATREGL);
}

void FFACGEN::CTX_NEWDATREGL_KeyPress(int *keyAscii)
{
    if (echapReglement(*this, keyAscii))
        return;
    if (*keyAscii == forms::KeyReturn) {
        *keyAscii = 0;
        if (rienEnAttente(*this)) {
            Fermer_Reglement();
            return;
        }
        const QString t = CTX_NEWDATREGL->text().trimmed();
        if (!t.isEmpty()) {
            const QDate d = forms::parseDate(t);
            if (!d.isValid()) {
                // Nothing changes: the text stays as typed.
                forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
                return;
            }
            CTX_NEWDATREGL->setText(forms::dateText(d));
        }
        ui::Donner_Focus(CTX_NEWREGL);
        return;
    }
    *keyAscii = ui::Filtre_Touche_Date(*keyAscii);
}

void FFACGEN::CTX_FAC_Regle_KeyPress(int *keyAscii)
{
    if (echapReglement(*this, keyAscii))
        return;
    if (*keyAscii == forms::KeyReturn) {
        *keyAscii = 0;
        ui::Envoi_Touches(QStringLiteral("{TAB}"));
        return;
    }
    *keyAscii = ui::Filtre_Touche_Num(*keyAscii, 1, CTX_FAC_Regle);
}

void FFACGEN::CTX_FAC_DatRegl_KeyPress(int *keyAscii)
{
    if (*keyAscii != forms::KeyReturn)
        return;
    *keyAscii = 0;
    ui::Envoi_Touches(QStringLiteral("{TAB}"));
}

// --- The down payments of the job

void FFACGEN::CMD_ListeAcpte_Click()
{
    try {
        if (Pic_NewRegl->isVisible())
            ui::Donner_Focus(CTX_NEWREGL);
        else
            ui::Donner_Focus(CTX_FAC_Regle);
        if (FRM_ListeFactAcpte->isVisible()) {
            FRM_ListeFactAcpte->hide();
            return;
        }
        const std::vector<LigneAcompte> lignes = Lignes_Acomptes(
            *core::ctx().Db_Appli, CTX_FAC_Numaff->text().trimmed(), CTX_FAC_NumFact->text().trimmed());
        DBG_ListeFactAcpte->setMaxRows(0);
        DBG_ListeFactAcpte->setMaxRows(int(lignes.size()));
        for (int i = 0; i < int(lignes.size()); ++i) {
            const LigneAcompte &l = lignes[size_t(i)];
            const int row = i + 1;
            DBG_ListeFactAcpte->setCellText(row, NumFact, l.numFact);
            const QDate d = l.date.toDate();
            DBG_ListeFactAcpte->setCellText(row, DateAcpte, d.isValid() ? forms::dateText(d) : QString());
            DBG_ListeFactAcpte->setCellValue(row, MtHT, l.ht);
            DBG_ListeFactAcpte->setCellValue(row, MtTVA, l.tva);
            DBG_ListeFactAcpte->setCellValue(row, MtTTC, l.ttc);
            if (l.numFact != QStringLiteral("---")) {
                DBG_ListeFactAcpte->setCellValue(row, Regle, l.regle.isNull() ? 0.0 : l.regle.toDouble());
                DBG_ListeFactAcpte->setCellText(row, Acpt, l.acompte.toBool() ? QStringLiteral("1")
                                                                              : QStringLiteral("0"));
            }
        }
        FRM_ListeFactAcpte->raise();
        FRM_ListeFactAcpte->show();
    } catch (const std::exception &) {
        piege("cmd_listeacpte_click");
    }
}

void FFACGEN::CMD_ImportAcompte_Click()
{
    try {
        if (!core::ctx().Rep_Encaissement.isEmpty()) {
            DBG_ListeFactAcpte->setFocus();
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        // The rows of the grid as they are shown: their TTC and the date of the last one.
        std::vector<LigneAcompte> lignes;
        for (int row = 1; row <= DBG_ListeFactAcpte->maxRows(); ++row) {
            LigneAcompte l;
            l.ttc = forms::parseNumber(DBG_ListeFactAcpte->cellText(row, MtTTC)).value_or(0);
            l.date = DBG_ListeFactAcpte->cellText(row, DateAcpte);
            lignes.push_back(l);
        }
        const TotalAcomptes t = Total_Acomptes(lignes);
        if (forms::messageBox(Question_Acomptes(t.total), QMessageBox::Ok | QMessageBox::Cancel) !=
            QMessageBox::Ok)
            return;
        const double ttc = forms::parseNumber(CTX_MtTTC->text()).value_or(0);
        const double regle = forms::parseNumber(CTX_FAC_Regle->text()).value_or(0);
        if (Acomptes_Admissibles(ttc, regle, t.total)) {
            CTX_NEWREGL->setText(forms::numberText(t.total));
            CTX_NEWDATREGL->setText(t.date);
        } else {
            forms::messageBox(core::TRAD(QStringLiteral("Le total des règlements dépasse le montant TTC de la facture !")));
        }
        ui::Donner_Focus(CTX_NEWREGL);
    } catch (const std::exception &) {
        piege("cmd_importacompte_click");
    }
}

} // namespace invoicing
