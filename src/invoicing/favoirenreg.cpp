// The save of a credit note: its checks, its number taken in the save's transaction, the write
// from the record's fields, and the reset of the job's 'Facturé' state in the same transaction.
#include "invoicing/favoirenreg.h"
#include "invoicing/favoir.h"
#include "invoicing/numerotationfac.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundfield.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "ui/focus.h"
#include "core/valeurs.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace invoicing {

using core::TRAD;

double Total_Facture_Affaire(db::Database &appli, const QString &numAff)
{
    return appli
        .scalar(QStringLiteral("SELECT SUM(COALESCE(TFAC_MtHT, 0) + COALESCE(TFAC_FRAISTRANSP, 0) + "
                               "COALESCE(TFAC_FRAISFAC, 0)) FROM TFAC WHERE TFAC_Numaff = ? AND "
                               "SUBSTR(TFAC_NumFact, 1, 3) <> 'PF-'"),
                {numAff})
        .toDouble();
}

bool Avoir_Solde_Affaire(double montantHT, double total)
{
    return core::Arrondi(montantHT + total, 2) == 0;
}

QString Question_Annulation_Etat(const QString &numAff)
{
    return QStringLiteral("Cet avoir couvre en totalité les montants facturés pour l'affaire ...\r\n"
                          "Souhaitez-vous annuler l'état 'Facturé' de l'affaire <") +
           numAff + QStringLiteral("> ??\r\n");
}

bool Annuler_Etat_Facture(db::Database &appli, const QString &numAff)
{
    return appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_ETAT = ' ' WHERE TAFF_Numaff = ?"), {numAff}) >
           0;
}

namespace {

const QString etatAnnule = QStringLiteral("L'état 'Facturé' de l'affaire a été annulé ...");

// The credit note's row from every field bound to the list's record, as shown.
void ecrireAvoir(db::Database &appli, forms::RecordControl &source, const QString &numFact, bool nouveau)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"), {numFact});
    if (nouveau) {
        rs->addNew();
    } else {
        if (rs->eof())
            throw db::DbError(db::ErrNoCurrentRecord,
                              TRAD(QStringLiteral("L'avoir %1 n'existe plus.")).arg(numFact));
        rs->edit();
    }
    for (forms::BoundField *champ : source.boundFields()) {
        const QString nom = champ->dataField();
        if (nom.isEmpty() || !champ->writesBack())
            continue;
        const int index = rs->fieldIndex(nom);
        if (index < 0)
            continue;
        rs->setValue(index, champ->fieldValue(rs->fieldType(index)));
    }
    rs->setValue(QStringLiteral("TFAC_NumFact"), numFact);
    rs->update();
}

ChoixSequence sequenceChoisie(const FAVOIR &f)
{
    ChoixSequence s;
    s.panneauVisible = core::ctx().ParamG_SeqFac2 != 0;
    for (int i = 0; i < 3; ++i)
        if (f.BXO_SeqFac[i]->isChecked())
            s.option = i + 1;
    return s;
}

// Ends every path of the save with the window out of its saving state.
struct FinEnregistrement {
    FAVOIR &f;
    ~FinEnregistrement()
    {
        f.Enreg_En_Cours = false;
        f.Ecriture_En_Cours = false;
        QApplication::restoreOverrideCursor();
    }
};

bool refuser(QWidget *focus, const QString &message)
{
    forms::messageBox(TRAD(message));
    if (focus)
        ui::Donner_Focus(focus);
    return false;
}

} // namespace

void FAVOIR::BXO_SeqFac_Click(int index)
{
    if (Affichage_Sequence || Mode_Ajout || index < 0 || index > 2)
        return;
    // A stored credit note keeps its number: its sequence is shown again.
    const core::Context &c = core::ctx();
    const int option = Sequence_Numero(CTX_FAC_NumFact->text(), c.ParamG_SeqFac2, c.ParamG_SeqFac3) - 1;
    if (option == index)
        return;
    Affichage_Sequence = true;
    BXO_SeqFac[option]->setChecked(true);
    Affichage_Sequence = false;
    forms::messageBox(TRAD(QStringLiteral("Un avoir enregistré garde son numéro : sa séquence de "
                                          "numérotation ne peut pas être changée.")));
}

bool FAVOIR::Cmd_Update_Click()
{
    core::Context &c = core::ctx();
    if (Enreg_En_Cours || !core::Ecriture_Autorisee(this))
        return false;
    // The field being typed is completed first (its leaving rules run).
    forms::commitEdits(this);
    // The reference invoice's detail and the invoice search hidden.
    CMD_DetailFactRef->hide();
    DBG_Detail->setChangeMade(false);
    FRM_DetailFactRef->hide();
    FRM_RECHFAC->hide();
    // An empty list outside an entry has nothing to save.
    if (listeVide() && !Mode_Ajout) {
        ui::Donner_Focus(Cmd_ADD);
        return false;
    }
    // A zero amount, or no site where there are several, is refused.
    double ht = 0;
    if (!CTX_FAC_MtHT->text().trimmed().isEmpty() && Lire_Montant(CTX_FAC_MtHT->text(), &ht) && ht == 0)
        return refuser(CTX_FAC_MtHT, QStringLiteral("Votre montant est à 0 ???"));
    if (c.MultiSites && DBC_SITE->currentText().isEmpty())
        return refuser(DBC_SITE, QStringLiteral("Choix du site obligatoire"));
    // The save under way until this function returns.
    Enreg_En_Cours = true;
    FinEnregistrement fin{*this};
    const bool nouveau = Mode_Ajout;
    const QString numAff = CTX_FAC_Numaff->text().trimmed();
    bool annuler = false;
    try {
        if (nouveau) {
            // A new credit note needs its customer and the job it credits.
            if (DBC_CLI->currentText().isEmpty())
                return refuser(DBC_CLI, QStringLiteral("Le code du client est obligatoire !"));
            if (numAff.isEmpty()) {
                FRM_RECHFAC->raise();
                FRM_RECHFAC->show();
                QApplication::restoreOverrideCursor();
                return refuser(DBG_RECHFAC, QStringLiteral("Le choix d'une affaire est obligatoire !"));
            }
            // The date, the VAT rate and the amount must be entered.
            if (CTX_FAC_DatFact->text().trimmed().isEmpty() || BXC_TVA->currentText().isEmpty() ||
                !Lire_Montant(CTX_FAC_MtHT->text(), &ht))
                return refuser(nullptr, QStringLiteral("Saisie incomplète"));
            // The amounts as the entry's rules make them: negative, the VAT by its code.
            calcul_ttc();
            rendreNegatif(CTX_FAC_MtHT);
            rendreNegatif(CTX_FAC_MtTVA);
            Lire_Montant(CTX_FAC_MtHT->text(), &ht);
            // Asked before the transaction: no lock is held while the question is up.
            if (Avoir_Solde_Affaire(ht, Total_Facture_Affaire(*c.Db_Appli, numAff)))
                annuler =
                    forms::messageBox(Question_Annulation_Etat(numAff), QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::Warning, QMessageBox::No) == QMessageBox::Yes;
        }
    } catch (const std::exception &) {
        piege("cmd_update_click");
        return false;
    }

    // The write, one transaction with its number and the job's state.
    const QString ancien = CTX_FAC_NumFact->text();
    bool etatAnnuleFait = false;
    QString numero = ancien;
    if (nouveau) {
        const QDate jour = forms::parseDate(CTX_FAC_DatFact->text().trimmed());
        // The number is the series' next one, its first on an empty table.
        const auto ecrire = [&](const QString &donne) {
            numero = donne;
            Ecriture_En_Cours = true;
            CTX_FAC_NumFact->setText(numero);
            ecrireAvoir(*c.Db_Appli, *DBD_FAC, numero, true);
            // The total read again under the number's lock: a credit note stored meanwhile on the
            // same job leaves its state as it is.
            etatAnnuleFait = annuler &&
                             Avoir_Solde_Affaire(ht, Total_Facture_Affaire(*c.Db_Appli, numAff) - ht) &&
                             Annuler_Etat_Facture(*c.Db_Appli, numAff);
        };
        ResultatNumFact r;
        try {
            r = Enregistrer_Numero_Facture(*c.Db_Appli, QString(), jour, sequenceChoisie(*this),
                                           ParametresNumFact::duContexte(), ecrire);
        } catch (const std::exception &) {
            r.issue = IssueNumFact::Echec;
            r.erreur = core::currentErrorInfo();
        }
        if (r.issue != IssueNumFact::Enregistree) {
            CTX_FAC_NumFact->setText(ancien);
            if (r.issue == IssueNumFact::Echec)
                core::showTrap(core::trapText(QStringLiteral("Proc. FAVOIR/cmd_update_click"), r.erreur));
            return false;
        }
        numero = r.numero;
    } else {
        for (;;) {
            core::ErrInfo erreur;
            const QDate jour = forms::parseDate(CTX_FAC_DatFact->text().trimmed());
            if (!jour.isValid())
                return refuser(CTX_FAC_DatFact, QStringLiteral("Date incorrecte"));
            std::optional<RefusNumFact> refus;
            try {
                db::Transaction t(*c.Db_Appli);
                // The date changes only as far as its number's neighbours let it.
                refus = Controle_Date_NumFact(*c.Db_Appli, QString(), numero, jour,
                                              ParametresNumFact::duContexte());
                if (!refus) {
                    Ecriture_En_Cours = true;
                    ecrireAvoir(*c.Db_Appli, *DBD_FAC, numero, false);
                    t.commit();
                    break;
                }
            } catch (...) {
                erreur = core::currentErrorInfo();
            }
            if (refus) {
                // Rolled back: no lock is held while the message is up.
                forms::messageBox(refus->description());
                return false;
            }
            if (erreur.number == db::ErrLocked) {
                if (Repeter_Verrou_Facture(false, erreur))
                    continue;
                return false;
            }
            core::showTrap(core::trapText(QStringLiteral("Proc. FAVOIR/cmd_update_click"), erreur));
            return false;
        }
    }

    // The list read again on the saved credit note, outside any entry.
    try {
        if (etatAnnuleFait)
            forms::messageBox(etatAnnule);
        Mode_Ajout = false;
        DBD_FAC->cancelUpdate();
        DBD_FAC->refresh();
        positionner(numero);
        Ecriture_En_Cours = false;
        init_cli();
        init_detail_fiche();
        Focus_Onglet(SST_Onglet->tab());
        setWindowTitle(Caption_Form);
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    return true;
}

} // namespace invoicing
