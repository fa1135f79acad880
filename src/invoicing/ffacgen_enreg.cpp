// The invoice save of the custom-job invoice window and the take-over of a verified pre-invoice
// at its activation: every question first, then one transaction on the program's database (the
// receipts attached) that takes the number and writes the invoice with all that goes with it.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/boundfield.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/creationfac.h"
#include "invoicing/datefacture.h"
#include "invoicing/enregfac.h"
#include "invoicing/factures.h"
#include "invoicing/numerotationfac.h"
#include "invoicing/reglementfac.h"
#include "reference/acomptes.h"
#include "reference/regles.h"
#include "ui/focus.h"
#include "ui/listops.h"
#include "core/valeurs.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

namespace invoicing {

using core::TRAD;
using D = ColonnesDetail;

namespace {

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

const QString messageAcomptes =
    QStringLiteral("Avertissement: Le montant des acomptes perçus pour cette affaire dépasse le montant de la facture.");

// Ends every path of the save with the guard released and the grid repainted.
struct FinSauvegarde {
    FFACGEN &w;
    ~FinSauvegarde()
    {
        w.Enreg_En_Cours = false;
        w.DBG_Detail->setRedraw(true);
    }
};

} // namespace

bool FFACGEN::Choisir_Sequence()
{
    const core::Context &c = core::ctx();
    if (c.ParamG_SeqFac2 == 0) {
        Frm_SeqFac->Init_SeqFac(true, false, QString());
        return true;
    }
    const bool trois = c.ParamG_SeqFac3 != 0;
    const QString question = trois ? TRAD(QStringLiteral("Séquence de numérotation ? (1, 2 ou 3)"))
                                   : TRAD(QStringLiteral("Séquence de numérotation ? (1 ou 2)"));
    for (;;) {
        const QString reponse = forms::inputBox(question);
        // The box gives the empty text for Cancel: the take-over is abandoned.
        if (reponse.isEmpty())
            return false;
        if (reponse == u"1" || reponse == u"2" || (trois && reponse == u"3")) {
            Frm_SeqFac->Choisir_SeqFac(reponse.toInt());
            return true;
        }
    }
}

FraisFacture FFACGEN::Frais_Enregistrement(const QString &codCli, double base, const QString &codTva,
                                           const QString &imputation)
{
    core::Context &c = core::ctx();
    bool facture = false;
    if (c.ParamG_SeuilFraisFac != 0) {
        c.Rs_TCLI->seek(QStringLiteral("="), {codCli});
        if (c.Rs_TCLI->noMatch())
            forms::messageBox(TRAD(QStringLiteral("Le client ")) + codCli + TRAD(QStringLiteral(" n'existe plus")));
        else
            facture = !c.Rs_TCLI->isNull(QStringLiteral("TCLI_FraisFac")) &&
                      c.Rs_TCLI->toBool(QStringLiteral("TCLI_FraisFac"));
    }
    return Frais_Nouvelle_Facture(c.ParamG_SeuilFraisFac, facture, base, c.ParamG_MtFraisFac, codTva,
                                  c.ParamG_CODTVA, imputation.isEmpty() ? c.ParamG_IMPUTFraisFac : imputation,
                                  c.Tab_TTVA_Code);
}

FraisFacture FFACGEN::Frais_Fiche()
{
    core::Context &c = core::ctx();
    if (c.ParamG_SeuilFraisFac == 0) {
        CTX_FAC_CodTVAFraisFac->setText(c.Tab_TTVA_Code.value(1));
        CTX_FAC_FraisFac->setText(QStringLiteral("0"));
        CTX_ImputFraisFac->setText(c.ParamG_IMPUTFraisFac);
    } else {
        if (CTX_ImputFraisFac->text().isEmpty())
            CTX_ImputFraisFac->setText(c.ParamG_IMPUTFraisFac);
        if (CTX_FAC_CodTVAFraisFac->text().isEmpty() && BXC_TVAFraisFac->currentIndex() >= 0)
            CTX_FAC_CodTVAFraisFac->setText(c.Tab_TTVA_Code.value(BXC_TVAFraisFac->currentIndex()));
    }
    // The totals with the fee (it asks whether to compute the fee again only outside creation).
    calcul_frais_fac(c.ParamG_SeuilFraisFac == 0 ? 1 : 0);
    return {core::Val_Decimal(CTX_FAC_FraisFac->text()), CTX_FAC_CodTVAFraisFac->text(), CTX_ImputFraisFac->text()};
}

void FFACGEN::DBD_FAC_Error(int code)
{
    forms::messageBox(TRAD(QStringLiteral("Une erreur est survenue lors de l'accès au fichier des factures : ")) +
                      QString::number(code));
}

bool FFACGEN::Afficher_Numero(const QString &numero)
{
    const auto chercher = [&] {
        DBD_FAC->refresh();
        db::Recordset *rs = DBD_FAC->recordset();
        if (!rs || !DBD_FAC->hasRecord())
            return false;
        // Found by its key in the engine; the list goes to it without reading the rows before it.
        const db::Bookmark avant = rs->bookmark();
        if (!rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numero})) {
            rs->setBookmark(avant);
            return false;
        }
        return ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark());
    };
    try {
        if (chercher())
            return true;
        // A narrowed list does not hold the new invoice: the list comes back to its first query.
        const QString initiale = Page_Liste.Pile_Requetes.initiale();
        if (!initiale.isEmpty() && DBD_FAC->recordSource() != initiale) {
            const QVariantList parametres = Page_Liste.Pile_Requetes.parametresInitiaux();
            Page_Liste.Pile_Requetes.init(initiale, parametres);
            DBD_FAC->setRecordSource(initiale, parametres);
            return chercher();
        }
    } catch (const std::exception &) {
        DBD_FAC_Error(core::currentErrorInfo().number);
    }
    return false;
}

void FFACGEN::Reprise_Prefacture()
{
    core::Context &c = core::ctx();
    // Once per hand-off, whatever follows.
    const QString numPrefac = std::exchange(c.Appel_NumPrefac, QString());
    if (numPrefac.isEmpty())
        return;
    if (!core::Ecriture_Autorisee(this))
        return;
    std::optional<PrefactureLue> pf;
    try {
        pf = Lire_Prefacture(*c.Db_Appli, numPrefac);
    } catch (const std::exception &) {
        piege("form_activate");
        return;
    }
    if (!pf) {
        forms::messageBox(TRAD(QStringLiteral("Erreur interne : La préfacture n'a pas pu être transformée en facture")));
        INIT_DETAIL_FICHE();
        return;
    }
    // A take-over that ends without its invoice leaves the window as it was: out of creation,
    // the invoice shown before, every command as before.
    const auto renoncer = [this] {
        Mode_Creation = false;
        Frm_SeqFac->Init_SeqFac(false, Fiche_Modifiable, CTX_FAC_NumFact->text());
        INIT_DETAIL_FICHE();
        Etat_Enreg();
    };
    // The sequence chosen and a future date confirmed, or nothing is taken over.
    Mode_Creation = true;
    if (!Choisir_Sequence()) {
        renoncer();
        return;
    }
    if (!Confirmer_Date_Facture(pf->date)) {
        renoncer();
        return;
    }
    // Everything that may ask or warn comes before the transaction.
    Reprise r;
    try {
        r.numPrefac = numPrefac;
        r.numAff = pf->numAff;
        r.codCli = pf->codCli;
        r.codTva = c.ParamG_CODTVA;
        r.frais = Frais_Enregistrement(pf->codCli, pf->mtHT + pf->port, c.ParamG_CODTVA, QString());
        reference::TauxTVA taux;
        r.ttc = Montants_Document(pf->mtHT, pf->mtTVA, pf->port, pf->codTvaPort, r.frais.frais, r.frais.codTva, 0,
                                  taux)
                    .ttc;
        r.encaissements = !c.Rep_Encaissement.isEmpty() && c.Db_Encaissement;
        if (r.encaissements) {
            reference::DateAcomptes derniere;
            reference::Calcul_Acptes_Recus(pf->numAff, pf->codCli, r.recu, derniere);
            const ReglePlafonne regle = Plafonner_Regle(r.recu, r.ttc);
            if (regle.plafonne)
                forms::messageBox(TRAD(messageAcomptes));
            r.regle = regle.regle;
            if (derniere.etat == reference::DateAcomptes::Etat::Date && r.recu != 0)
                r.datRegl = derniere.date;
        }
    } catch (const std::exception &) {
        piege("form_activate");
        renoncer();
        return;
    }
    // Numbered and written in one transaction, with the receipts database joined when there is one.
    ResultatNumFact resultat;
    std::unique_ptr<EncaissementsJoints> joints;
    try {
        joints = std::make_unique<EncaissementsJoints>(*c.Db_Appli,
                                                       r.encaissements ? c.Db_Encaissement.get() : nullptr);
        resultat = Enregistrer_Numero_Facture(*c.Db_Appli, QString(), pf->date, Frm_SeqFac->choix(),
                                              ParametresNumFact::duContexte(), [&](const QString &numero) {
                                                  Ecrire_Reprise(*c.Db_Appli, *joints, r, numero);
                                              });
        if (resultat.issue == IssueNumFact::Enregistree)
            joints->valider();
    } catch (const std::exception &) {
        if (resultat.issue != IssueNumFact::Enregistree)
            resultat = {IssueNumFact::Echec, QString(), core::currentErrorInfo()};
        else
            piege("form_activate");
    }
    joints.reset();
    switch (resultat.issue) {
    case IssueNumFact::Refusee:
    case IssueNumFact::Annulee:
        // No number (the refusal said by the numbering): nothing taken over.
        renoncer();
        return;
    case IssueNumFact::Echec:
        if (resultat.erreur.number == ErrPrefactureDisparue)
            forms::messageBox(
                TRAD(QStringLiteral("Erreur interne : La préfacture n'a pas pu être transformée en facture")));
        else
            core::showTrap(core::trapText(QStringLiteral("Proc. FFACGEN/form_activate"), resultat.erreur));
        renoncer();
        return;
    case IssueNumFact::Enregistree:
        break;
    }
    // The new invoice shown on the sheet.
    Mode_Creation = false;
    if (Afficher_Numero(resultat.numero)) {
        SST_Onglet->setTab(1);
        INIT_DETAIL_FICHE();
        Focus_Onglet(1);
    }
    Etat_Enreg();
}

bool FFACGEN::Cmd_Update_Click()
{
    core::Context &c = core::ctx();
    if (!core::Ecriture_Autorisee(this))
        return false;
    // Nothing to save outside a record, and one save at a time.
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        forms::beep();
        return false;
    }
    if (Enreg_En_Cours)
        return false;
    Enreg_En_Cours = true;
    // One repaint at the end, whichever way the save ends.
    DBG_Detail->setRedraw(false);
    FinSauvegarde fin{*this};
    try {
        // An empty date is today.
        if (CTX_FAC_DatFact->text().trimmed().isEmpty())
            CTX_FAC_DatFact->setDate(QDate::currentDate());
        // The statistics codes the parameters make compulsory; the invoice's own are written
        // back with the sheet, so the combos hold their lists first.
        lireStats();
        const bool obligatoires[3] = {c.ParamG_Stat1Oblig, c.ParamG_Stat2Oblig, c.ParamG_Stat3Oblig};
        forms::MultiColumnCombo *stats[3] = {DBC_Stat1, DBC_Stat2, DBC_Stat3};
        for (int n = 0; n < 3; ++n) {
            if (obligatoires[n] && stats[n]->currentText().trimmed().isEmpty()) {
                forms::messageBox(TRAD(QStringLiteral("Saisie obligatoire")));
                forms::beep();
                ui::Donner_Focus(stats[n]);
                return false;
            }
        }
        // The payment entered must hold.
        if (!Valider_Reglement())
            return false;
        // A line whose amount the grid cannot hold would be left out of the totals.
        const forms::BoundGrid *g = DBG_Detail;
        if (!reference::Montants_Tenus(DBG_Detail, D::Montant, [g](int row) {
                const QString type = g->cellText(row, D::TypLig).trimmed();
                return !type.isEmpty() && !Ligne_Texte(type) && !g->rowRemoved(row);
            }))
            return false;
    } catch (const std::exception &) {
        piege("cmd_update_click");
        return false;
    }
    return Mode_Creation ? Enregistrer_Creation() : Enregistrer_Facture();
}

bool FFACGEN::Enregistrer_Creation()
{
    core::Context &c = core::ctx();
    Creation cr;
    // The questions, the warning and the fee before anything is locked.
    try {
        cr.numPrefac = Depuis_Affaire ? QString() : texteDe(DBD_PREFAC->value(QStringLiteral("TFAC_NumFact")));
        if (forms::messageBox(TRAD(QStringLiteral("Confirmez vous la création de la facture (Vérifiez la date)")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes) {
            Cmd_Annul_Click();
            return false;
        }
        QList<int> choisies;
        int lignes = 0;
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
            if (DBG_Detail->rowRemoved(row) || !DBG_Detail->rowHasData(row))
                continue;
            ++lignes;
            if (DBG_Detail->isRowSelected(row))
                choisies.append(row);
        }
        const bool partielle = !Depuis_Affaire && !choisies.isEmpty() && choisies.size() < lignes;
        if (partielle &&
            forms::messageBox(TRAD(QStringLiteral("Il s'agit d'une facturation partielle de la pré-facture")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes) {
            forms::messageBox(TRAD(QStringLiteral("composition abandonnée")));
            Cmd_Annul_Click();
            return false;
        }
        // Before the number: a date in the future is confirmed, or corrected on the sheet.
        if (!Confirmer_Date_Facture(CTX_FAC_DatFact->date())) {
            ui::Donner_Focus(CTX_FAC_DatFact);
            return false;
        }
        cr.voie = partielle ? Creation::Voie::Partielle
                  : Depuis_Affaire ? Creation::Voie::Affaire
                                   : Creation::Voie::Prefacture;
        cr.date = CTX_FAC_DatFact->date();
        cr.numAff = CTX_FAC_Numaff->text();
        cr.codCli = CTX_FAC_CodCli->text();
        cr.numCmdCli = CTX_FAC_NumCmdCli->text().trimmed();
        cr.encaissements = !c.Rep_Encaissement.isEmpty() && c.Db_Encaissement;
        double total = core::Val_Decimal(CTX_MtTTC->text());
        double base = core::Val_Decimal(CTX_FAC_MtHT->text()) +
                      (Depuis_Affaire ? 0.0 : core::Val_Decimal(CTX_FAC_FraisTransp->text()));
        reference::TauxTVA taux;
        if (partielle) {
            QList<LignePartielle> selection;
            for (int row : choisies) {
                selection.append({core::Val_Decimal(DBG_Detail->cellText(row, Col_Detail[D::TotVen])),
                                   DBG_Detail->cellText(row, Col_Detail[D::CodTVA])});
                cr.lignes.append(DBG_Detail->cellValue(row, D::NumLig).toInt());
            }
            const MontantsPartiels m = Montants_Partiels(
                selection, core::Val_Decimal(CTX_FAC_TxESC->text()), core::Val_Decimal(CTX_MtPortHT->text()),
                core::Val_Decimal(CTX_FAC_MtHT->text()), core::Val_Decimal(CTX_FAC_MtTVA->text()),
                core::Val_Decimal(CTX_FAC_FraisTransp->text()), CTX_FAC_CodTVAPort->text(), taux);
            cr.ht = m.ht;
            cr.tva = m.tva;
            cr.port = m.port;
            cr.resteHT = m.resteHT;
            cr.resteTVA = m.resteTVA;
            cr.restePort = m.restePort;
            total = m.ttc;
            base = m.ht + m.port;
        }
        if (partielle) {
            // The fee of the new invoice, at the code chosen in its list when none is shown.
            QString codFrais = CTX_FAC_CodTVAFraisFac->text();
            if (codFrais.isEmpty() && BXC_TVAFraisFac->currentIndex() >= 0)
                codFrais = c.Tab_TTVA_Code.value(BXC_TVAFraisFac->currentIndex());
            cr.frais = Frais_Enregistrement(cr.codCli, base, codFrais, CTX_ImputFraisFac->text());
        } else {
            // The sheet's fee and totals completed first: the total with VAT is what the down
            // payments are capped at.
            cr.frais = Frais_Fiche();
            total = core::Val_Decimal(CTX_MtTTC->text());
        }
        if (cr.encaissements) {
            const ReglePlafonne regle = Plafonner_Regle(core::Val_Decimal(CTX_FAC_Regle->text()), total);
            if (regle.plafonne) {
                forms::messageBox(TRAD(messageAcomptes));
                CTX_FAC_Regle->setText(core::Format_Montant(regle.regle));
            }
            CTX_DU->setText(core::Format_Montant(regle.du));
            cr.regle = regle.regle;
            cr.datRegl = CTX_FAC_DatRegl->date();
            cr.ttc = total;
        }
        const double quantite = core::Val_Decimal(CTX_QteAff->text());
        cr.unites = std::trunc(quantite) != 1;
        if (cr.voie == Creation::Voie::Affaire) {
            // The new row's fields from the customer, the job and the sheet.
            const auto client = [&](const char *champ) {
                return c.Rs_TCLI->noMatch() ? QVariant() : c.Rs_TCLI->value(QString::fromLatin1(champ));
            };
            const auto affaire = [&](const char *champ) {
                return QVariant(texteDe(DBD_AffSM->value(QString::fromLatin1(champ))));
            };
            c.Rs_TCLI->seek(QStringLiteral("="), {cr.codCli});
            cr.champs = {
                {QStringLiteral("TFAC_CodTVA"), Code_TVA_Pays(texteDe(client("TCLI_Pays")), c.ParamG_CODTVA,
                                                              c.Tab_TTVA_Taux, c.Tab_TTVA_Code)},
                {QStringLiteral("TFAC_condpaie"), client("TCLI_Condpaie")},
                {QStringLiteral("TFAC_ModRegl"), client("TCLI_ModPaie")},
                {QStringLiteral("TFAC_TypTrait"), client("TCLI_TypTrait")},
                {QStringLiteral("TFAC_MtHT"), core::Val_Decimal(CTX_FAC_MtHT->text())},
                {QStringLiteral("TFAC_MtTVA"), core::Val_Decimal(CTX_FAC_MtTVA->text())},
                {QStringLiteral("TFAC_OptCompo2"), false},
                {QStringLiteral("TFAC_OptCompo3"), false},
                {QStringLiteral("TFAC_NumCmdCli"), CTX_FAC_NumCmdCli->text()},
                {QStringLiteral("TFAC_TypAff"), typeAffaireSurMesure()},
                {QStringLiteral("TFAC_FRAISTRANSP"), 0.0},
                {QStringLiteral("TFAC_TxESC"), 0.0},
                {QStringLiteral("TFAC_ImputDef"), c.ParamG_IMPUTCLI},
                {QStringLiteral("TFAC_ImputPort"), c.ParamG_IMPUTPORT},
                {QStringLiteral("TFAC_Stat1"), affaire("TAFF_Stat1")},
                {QStringLiteral("TFAC_Stat2"), affaire("TAFF_Stat2")},
                {QStringLiteral("TFAC_Stat3"), affaire("TAFF_Stat3")},
                {QStringLiteral("TFAC_Cal"), CTX_FAC_CAL->text()},
                {QStringLiteral("TFAC_Site"), affaire("TAFF_Site")},
            };
        }
    } catch (const std::exception &) {
        piege("cmd_update_click");
        return false;
    }

    // The number and every write in one transaction.
    ResultatNumFact resultat;
    std::unique_ptr<EncaissementsJoints> joints;
    try {
        joints = std::make_unique<EncaissementsJoints>(*c.Db_Appli,
                                                       cr.encaissements ? c.Db_Encaissement.get() : nullptr);
        const auto ecrire = [&](const QString &numero) {
            // The lines changed on the sheet first, under the number they are read by.
            if (cr.voie != Creation::Voie::Affaire && !Ecrire_Lignes(cr.numPrefac))
                throw core::AppError(db::ErrSql, TRAD(QStringLiteral("Lignes non enregistrées")));
            Ecrire_Creation(*c.Db_Appli, *joints, cr, numero);
            if (cr.voie == Creation::Voie::Affaire && !Ecrire_Lignes(numero))
                throw core::AppError(db::ErrSql, TRAD(QStringLiteral("Lignes non enregistrées")));
        };
        resultat = Enregistrer_Numero_Facture(*c.Db_Appli, QString(), CTX_FAC_DatFact->text(), Frm_SeqFac->choix(),
                                              ParametresNumFact::duContexte(), ecrire);
        if (resultat.issue == IssueNumFact::Enregistree)
            joints->valider();
    } catch (const std::exception &) {
        if (resultat.issue != IssueNumFact::Enregistree)
            resultat = {IssueNumFact::Echec, QString(), core::currentErrorInfo()};
        else
            piege("cmd_update_click");
    }
    joints.reset();
    switch (resultat.issue) {
    case IssueNumFact::Refusee:
    case IssueNumFact::Annulee:
        return false;
    case IssueNumFact::Echec:
        // The pre-invoice taken by another workstation meanwhile: said, and the creation ends.
        if (cr.voie != Creation::Voie::Affaire && resultat.erreur.number == ErrPrefactureDisparue) {
            forms::messageBox(TRAD(QStringLiteral("La préfacture vient de disparaître !!!")));
            Cmd_Annul_Click();
        } else {
            core::showTrap(core::trapText(QStringLiteral("Proc. FFACGEN/cmd_update_click"), resultat.erreur));
        }
        return false;
    case IssueNumFact::Enregistree:
        break;
    }
    Fin_Enregistrement(resultat.numero);
    return true;
}

bool FFACGEN::Enregistrer_Facture()
{
    core::Context &c = core::ctx();
    const QString numero = texteDe(DBD_FAC->value(QStringLiteral("TFAC_NumFact")));
    const QString numAff = CTX_FAC_Numaff->text();
    bool figee = false;
    try {
        figee = factureFigee();
        // Before the transaction: the fee question is asked with nothing locked.
        if (!figee)
            Frais_Fiche();
    } catch (const std::exception &) {
        piege("cmd_update_click");
        return false;
    }
    // What the window adds to the paid amount since the invoice was shown (a payment typed, a
    // down payment deducted): added to the stored amount, so that a payment recorded meanwhile
    // from the invoice lists stays counted. The date is written with an amount added, or when it
    // was changed alone.
    const double ajoutRegle =
        core::Arrondi(core::Val_Decimal(CTX_FAC_Regle->text()) - DBD_FAC->value(QStringLiteral("TFAC_REGLE")).toDouble(), 2);
    const QDate datRegl = CTX_FAC_DatRegl->date();
    const bool ecrireRegle =
        ajoutRegle != 0 || datRegl != DBD_FAC->value(QStringLiteral("TFAC_DatRegl")).toDate();
    for (;;) {
        try {
            db::Transaction t(*c.Db_Appli);
            if (!figee) {
                // The job marked invoiced (its state history only on a change), then the lines written.
                const QString etat = texteDe(
                    c.Db_Appli->scalar(QStringLiteral("SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?"), {numAff}));
                Facturer_Affaire(*c.Db_Appli, numAff, etat != u"F", QDate::currentDate());
                if (!Ecrire_Lignes(numero))
                    throw core::AppError(db::ErrSql, TRAD(QStringLiteral("Lignes non enregistrées")));
                // The sheet's bound fields and the payment codes, by the key.
                auto rs = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"),
                                                    {numero});
                if (rs->eof())
                    throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours."));
                rs->edit();
                for (forms::BoundField *f : DBD_FAC->boundFields()) {
                    if (!f->writesBack() || f->dataField().compare(QLatin1String("TFAC_NumFact"), Qt::CaseInsensitive) == 0 ||
                        f->dataField().compare(QLatin1String("TFAC_REGLE"), Qt::CaseInsensitive) == 0 ||
                        f->dataField().compare(QLatin1String("TFAC_DatRegl"), Qt::CaseInsensitive) == 0)
                        continue;
                    for (int i = 0; i < rs->fieldCount(); ++i) {
                        if (rs->fieldName(i).compare(f->dataField(), Qt::CaseInsensitive) == 0) {
                            rs->setValue(rs->fieldName(i), f->fieldValue(rs->fieldType(i)));
                            break;
                        }
                    }
                }
                rs->setValue(QStringLiteral("TFAC_condpaie"), Code_CondPaie);
                rs->setValue(QStringLiteral("TFAC_ModRegl"), Code_ModRegl);
                rs->update();
            }
            // An edited or exported invoice changes only what was paid.
            if (ecrireRegle && !Ajouter_Reglement(*c.Db_Appli, numero, ajoutRegle, datRegl))
                throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours."));
            t.commit();
            break;
        } catch (const std::exception &) {
            const core::ErrInfo erreur = core::currentErrorInfo();
            if (erreur.number == db::ErrLocked && Repeter_Verrou_Facture(false, erreur))
                continue;
            if (erreur.number != db::ErrLocked)
                core::showTrap(core::trapText(QStringLiteral("Proc. FFACGEN/cmd_update_click"), erreur));
            return false;
        }
    }
    Fin_Enregistrement(numero);
    return true;
}

void FFACGEN::Fin_Enregistrement(const QString &numero)
{
    // The saved invoice shown, its customer read-only, outside any entry.
    Afficher_Numero(numero);
    CTX_FAC_CodCli->setReadOnly(true);
    forms::setBackColor(CTX_FAC_CodCli, forms::backColor(CTX_FAC_NumCmdCli));
    FRM_PREFAC->hide();
    DBG_Detail->show();
    INIT_DETAIL_FICHE();
    Mode_Creation = false;
    Depuis_Affaire = false;
    Saisie_Modifiee = false;
    Frm_SeqFac->Init_SeqFac(false, Fiche_Modifiable, CTX_FAC_NumFact->text());
    DBG_Detail->setChangeMade(false);
    Focus_Onglet(SST_Onglet->tab());
    Etat_Enreg();
}

} // namespace invoicing
