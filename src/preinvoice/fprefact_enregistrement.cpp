// The record commands of the pre-invoice window: the job of a new pre-invoice, create, cancel,
// save (its checks, then one transaction), delete, refresh and quit.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "preinvoice/enregistrement.h"
#include "preinvoice/prefactures.h"
#include "preinvoice/totaux.h"
#include "reference/codetables.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "ui/steplog.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace preinvoice {

namespace {

using core::TRAD;

const QString nomForm = QStringLiteral("FPREFACT");

void piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A control another part of the window may add (the computed totals, the quote-adjustment
// panel): looked up by its name, so that its absence reads as an empty field.
QString texteNomme(const QWidget *form, const char *nom)
{
    const auto *champ = form->findChild<QLineEdit *>(QString::fromLatin1(nom));
    return champ ? champ->text() : QString();
}

void cacherNomme(QWidget *form, const char *nom)
{
    if (auto *w = form->findChild<QWidget *>(QString::fromLatin1(nom)))
        w->hide();
}

// Leaving the job combo, the dropped list and a change of window apart.
class SortieCombo : public QObject
{
public:
    explicit SortieCombo(FPREFACT *form)
        : QObject(form)
        , m_form(form)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && !m_dedans) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                m_dedans = true;
                m_form->DBC_FAC_NumAff_LostFocus();
                m_dedans = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FPREFACT *m_form;
    bool m_dedans = false;
};

// The fields of a new pre-invoice's sheet that the commands empty.
const char *const champsVides[] = {"CTX_DatAff",     "CTX_NomClient", "CTX_Resume",      "CTX_DETAIL",
                                   "CTX_DetailComm", "CTX_TotRevMAG", "CTX_TotVenMAG",   "CTX_TotRevFOU",
                                   "CTX_TotVenFOU",  "CTX_TotRevMDO", "CTX_TotVenMDO",   "CTX_TotRev",
                                   "CTX_TotVen",     "CTX_Marge",     "CTX_PCMarge",     "CTX_MARGEMAG",
                                   "CTX_MARGEFOU",   "CTX_MARGEMO",   "CTX_PCMarge_Mag", "CTX_PCMarge_FOU",
                                   "CTX_PCMarge_MO", "CTX_MtTTC"};
const char *const champsVidesCreation[] = {"CTX_TotHT", "CTX_TotTVA", "CTX_MTTVACalcul", "CTX_MtDevis"};

void viderChamps(QWidget *form, bool creation)
{
    const auto vider = [form](const char *nom) {
        if (auto *champ = form->findChild<QLineEdit *>(QString::fromLatin1(nom)))
            champ->clear();
    };
    for (const char *nom : champsVides)
        vider(nom);
    if (creation)
        for (const char *nom : champsVidesCreation)
            vider(nom);
}

// The header row of the pre-invoice from every field bound to the list's record, as shown.
void ecrireEntete(db::Database &appli, forms::RecordControl &source, const QString &numFact, bool nouvelle)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"), {numFact});
    if (nouvelle) {
        rs->addNew();
    } else {
        if (rs->eof())
            throw db::DbError(db::ErrNoCurrentRecord,
                              TRAD(QStringLiteral("La préfacture %1 n'existe plus.")).arg(numFact));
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

} // namespace

void FPREFACT::installerEnregistrement()
{
    // The record commands and the units button are built: their buttons follow the rights and
    // the job's state (the units button is shown only while a creation may choose units).
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_ADD, Cmd_Annul, Cmd_Update, Cmd_Delete, CMD_REFRESH,
                                                        CMD_SelQteFab}) {
        m_aVenir.remove(w);
        w->setEnabled(true);
    }
    DBC_FAC_NumAff->installEventFilter(new SortieCombo(this));
    connect(CTX_FAC_Numaff, &QLineEdit::textChanged, this, &FPREFACT::CTX_FAC_Numaff_Change);
    connect(Cmd_ADD, &QPushButton::clicked, this, &FPREFACT::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FPREFACT::Cmd_Annul_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FPREFACT::Cmd_Delete_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FPREFACT::CMD_REFRESH_Click);
    connect(CMD_SelQteFab, &QPushButton::clicked, this, &FPREFACT::CMD_SelQteFab_Click);
    // A refusal of the lines' write-back inside the save's transaction waits for its end.
    disconnect(DBG_Detail, &forms::BoundGrid::writeRefused, this, nullptr);
    connect(DBG_Detail, &forms::BoundGrid::writeRefused, this,
            [this](int, forms::BoundGrid::Refusal refusal, const QString &text) {
                if (m_dansEnregistrement)
                    m_refusLignes = std::make_pair(int(refusal), text);
                else
                    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/enregistrer"),
                                                  core::ErrInfo{int(refusal), text}));
            });
}

// --- The job of a new pre-invoice

void FPREFACT::viderUnites()
{
    DBD_AFF_DETAIL->setRecordSource(QString());
    DBD_AFF_DETAIL->close();
    FRM_DetailAff->hide();
    Unites_Cochees.clear();
    CTX_QTEFAB->clear();
    Qte_Fab = 0;
}

void FPREFACT::refuserAffaire(const QString &message)
{
    forms::messageBox(TRAD(message));
    DBC_FAC_NumAff->setCurrentIndex(-1);
    CTX_FAC_Numaff->clear();
    viderUnites();
    refresh_infos();
    if (!Frm_Alerte->isVisible())
        ui::Donner_Focus(DBC_FAC_NumAff);
}

void FPREFACT::DBC_FAC_NumAff_LostFocus()
{
    core::Context &c = core::ctx();
    // The focus moved by the choice itself, or by the save disabling the window, leaves the
    // combo again: that is no new choice.
    if (m_choixEnCours || m_dansEnregistrement)
        return;
    m_choixEnCours = true;
    const struct Fin {
        bool &drapeau;
        ~Fin() { drapeau = false; }
    } fin{m_choixEnCours};
    try {
        lireAffairesSiBesoin();
        if (DBC_FAC_NumAff->rowCount() == 0)
            return;
        const QString texte = DBC_FAC_NumAff->currentText().trimmed();
        if (!texte.isEmpty()) {
            // The list's row of the combo's job; a number outside the list is no choice.
            int ligne = DBC_FAC_NumAff->currentIndex();
            if (ligne < 0 || DBC_FAC_NumAff->columnText(ligne, 0) != texte) {
                ligne = -1;
                for (int r = 0; r < DBC_FAC_NumAff->rowCount() && ligne < 0; ++r)
                    if (DBC_FAC_NumAff->columnText(r, 0) == texte)
                        ligne = r;
            }
            if (ligne < 0 || !DBD_AFF->moveTo(ligne) ||
                DBD_AFF->value(QStringLiteral("TAFF_Numaff")).toString() != texte) {
                if (Mode_Creation)
                    refuserAffaire(Message_Refus(RefusAffaire::HorsListe));
                return;
            }
        }
        if (Mode_Creation) {
            if (Prefacture_Existe(*c.Db_Appli, texte)) {
                refuserAffaire(Message_Refus(RefusAffaire::PrefactureExistante));
                return;
            }
            if (!texte.isEmpty()) {
                const auto champ = [this](const char *nom) {
                    return DBD_AFF->value(QString::fromLatin1(nom));
                };
                const RefusAffaire refus = Refus_Affaire(*c.Db_Appli, texte, texteDe(champ("TAFF_TYPFACT")),
                                                         texteDe(champ("TAFF_Etat")));
                if (refus != RefusAffaire::Aucun) {
                    refuserAffaire(Message_Refus(refus));
                    return;
                }
                CTX_DatAff->setText(champ("TAFF_DatCrea").toDate().toString(QStringLiteral("dd/MM/yyyy")));
                CTX_NomClient->setText(texteDe(champ("TAFF_NomClient")));
                CTX_Resume->setText(texteDe(champ("TAFF_LibOpe")));
                CTX_CAL->setText(texteDe(champ("TAFF_CAL")));
                CTX_LibSite->clear();
                CTX_Site->setText(texteDe(champ("TAFF_Site")));
                if (c.Db_Stock && !CTX_Site->text().isEmpty())
                    CTX_LibSite->setText(texteDe(c.Db_Stock->scalar(
                        QStringLiteral("SELECT TSITE_Libelle FROM TSITE WHERE TSITE_Code = ?"),
                        {CTX_Site->text()})));
                const QVariant pays = c.Db_Appli->scalar(
                    QStringLiteral("SELECT COALESCE(TCLI_Pays, '') FROM TCLI WHERE TCLI_Code = ?"),
                    {texteDe(champ("TAFF_CodCli"))});
                if (const auto code =
                        Code_TVA_Pays(pays, c.Tab_TTVA_Code, c.Tab_TTVA_Taux, c.ParamG_CODTVA)) {
                    remplirCombosSiBesoin();
                    CTX_FAC_CODTVADef->setText(*code);
                    CTX_FAC_CodTVAPort->setText(*code);
                    reference::Select_Combo(BXC_CODTVADef, *code, c.Tab_TTVA_Code);
                    reference::Select_Combo(BXC_CodTVAPort, *code, c.Tab_TTVA_Code);
                }
            }
            if (texte != CTX_FAC_Numaff->text()) {
                // The units ticked belong to the job shown: another job starts its own choice.
                viderUnites();
                CTX_FAC_Numaff->setText(texte);
                if (!texte.isEmpty())
                    for (const QString &avertissement :
                         Avertissements_Affaire(texteDe(DBD_AFF->value(QStringLiteral("TAFF_Etat"))),
                                                DBD_AFF->value(QStringLiteral("TAFF_DatSortieEff")),
                                                DBD_AFF->value(QStringLiteral("TAFF_QTE")).toInt()))
                        forms::messageBox(TRAD(avertissement));
            }
        }
        if (DBC_FAC_NumAff->isEnabled())
            refresh_infos();
        if (Qte_Affaire == 1) {
            Qte_Fab = 1;
            CTX_QTEFAB->setText(QStringLiteral("1"));
            FRM_DetailAff->hide();
            Unites_Cochees.clear();
            DBD_AFF_DETAIL->setRecordSource(QString());
            DBD_AFF_DETAIL->close();
        } else if (CTX_QTEFAB->text().isEmpty()) {
            Qte_Fab = 0;
            CMD_SelQteFab_Click();
        }
        if (!CTX_Alerte->text().isEmpty()) {
            Frm_Alerte->show();
            Frm_Alerte->raise();
            ui::Donner_Focus(CTX_Alerte);
        }
    } catch (const std::exception &) {
        piege("DBC_FAC_NumAff_LostFocus");
    }
}

void FPREFACT::CTX_FAC_Numaff_Change()
{
    if (Mode_Creation)
        Calcul_PDR_Reel();
}

void FPREFACT::CMD_SelQteFab_Click()
{
    try {
        if (!Mode_Creation || Qte_Affaire <= 1)
            return;
        if (DBD_AFF_DETAIL->recordSource().isEmpty()) {
            DBD_AFF_DETAIL->setRecordSource(
                QStringLiteral(
                    "SELECT NULL AS FAC_CHOIX, TAFF_DETAIL.* FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? "
                    "ORDER BY TAFF_DETAIL_NumSeq"),
                {CTX_FAC_Numaff->text()});
            DBD_AFF_DETAIL->refresh();
        }
        if (DBD_AFF_DETAIL->hasRecord()) {
            placerChoixUnites();
            FRM_DetailAff->raise();
            FRM_DetailAff->show();
            ui::Donner_Focus(DBG_DetailAff);
        }
    } catch (const std::exception &) {
        piege("CMD_SelQteFab_Click");
    }
}

// --- Save

bool FPREFACT::controle_saisie()
{
    const EnteteSaisie s{CTX_FAC_Numaff->text(), CTX_FAC_CondPaie->text(), CTX_FAC_ModPaie->text(),
                         CTX_FAC_TypTrait->text(), CTX_FAC_CODTVADef->text()};
    const std::optional<RefusEntete> refus = Controle_Entete(s);
    if (!refus)
        return true;
    forms::messageBox(TRAD(refus->message));
    switch (refus->champ) {
    case ChampEntete::NumAff:
        ui::Donner_Focus(Mode_Creation ? static_cast<QWidget *>(DBC_FAC_NumAff) : CTX_FAC_Numaff);
        break;
    case ChampEntete::CondPaie:
        ui::Donner_Focus(CTX_FAC_TxESC);
        break;
    case ChampEntete::ModPaie:
        ui::Donner_Focus(BXC_ModPaie);
        break;
    case ChampEntete::TypTrait:
        ui::Donner_Focus(BXC_TYPTRAIT);
        break;
    case ChampEntete::CodTVADef:
        ui::Donner_Focus(BXC_CODTVADef);
        break;
    }
    return false;
}

bool FPREFACT::positionnerPrefacture(const QString &numFact)
{
    // Found by its key in the engine, whatever the length of the list; the control then shows it
    // and the list goes to it without reading the rows before it.
    db::Recordset *rs = DBD_FAC->recordset();
    if (!rs || !DBD_FAC->hasRecord())
        return false;
    const db::Bookmark avant = rs->bookmark();
    if (!rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numFact})) {
        rs->setBookmark(avant);
        return false;
    }
    return ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark());
}

void FPREFACT::relireALaPrefacture(const QString &numFact)
{
    // The list read from the pre-invoice on, in its order, the rows before it counted afterwards
    // from the event loop: counting them at once grew with the list. Another order, or the row
    // gone meanwhile, reads it from its first row and finds the pre-invoice by its key.
    const QString champ = QStringLiteral("TFAC_NumFact");
    const bool aLaCle = DBD_FAC->refreshAt(champ, numFact);
    if (aLaCle && texteDe(DBD_FAC->value(champ)).compare(numFact, Qt::CaseInsensitive) == 0)
        return;
    if (aLaCle)
        DBD_FAC->refresh();
    positionnerPrefacture(numFact);
}

bool FPREFACT::enregistrer()
{
    core::Context &c = core::ctx();
    ui::Ecrire_Log(nomForm + QStringLiteral(" Enregistrer"));
    if (!core::Ecriture_Autorisee(this))
        return false;
    if (!controle_saisie())
        return false;
    for (int i = 0; i < 3; ++i)
        Cmd_Imprimer(i)->setEnabled(false);
    forms::commitEdits(this);
    const bool creation = Mode_Creation;
    const QString numAff = CTX_FAC_Numaff->text().trimmed();
    const QString numFact =
        creation ? Numero_Prefacture(DBC_FAC_NumAff->currentText().trimmed()) : CTX_FAC_NumFact->text();
    if (creation)
        CTX_FAC_NumFact->setText(numFact);
    const QDate jour = QDate::currentDate();
    bool existe = false;
    m_refusLignes.reset();
    std::optional<core::ErrInfo> echec;
    m_dansEnregistrement = true;
    setEnabled(false);
    try {
        // Header, unit links, the job's state and history, then the lines: all or nothing.
        db::Transaction t(*c.Db_Appli);
        ui::Ecrire_Log(nomForm + QStringLiteral(" Enregistrer/Avant Update"));
        if (creation && Prefacture_Existe(*c.Db_Appli, numAff)) {
            existe = true;
        } else {
            ecrireEntete(*c.Db_Appli, *DBD_FAC, numFact, creation);
            Lier_Unites(*c.Db_Appli, numAff, Unites_Cochees, numFact);
            if (creation) {
                ui::Ecrire_Log(nomForm + QStringLiteral(" Enregistrer/Après Ajout - Maj état Affaire"));
                Passer_Affaire_Prefacturee(*c.Db_Appli, numAff, jour);
            }
            ui::Ecrire_Log(nomForm + QStringLiteral(" Enregistrer/Enregistrmnt détail"));
            if (!ecrire_detail(numFact))
                throw db::DbError(m_refusLignes ? m_refusLignes->first : db::ErrSql,
                                  m_refusLignes ? m_refusLignes->second : QString());
            t.commit();
        }
    } catch (const db::DbError &e) {
        // A second workstation stored this job's pre-invoice first.
        if (creation && e.number() == db::ErrDuplicateKey)
            existe = true;
        else
            echec = core::ErrInfo{e.number(), e.description()};
    } catch (const std::exception &) {
        echec = core::currentErrorInfo();
    }
    m_dansEnregistrement = false;
    setEnabled(true);
    if (creation && (existe || echec))
        CTX_FAC_NumFact->clear();
    if (existe) {
        forms::messageBox(TRAD(Message_Refus(RefusAffaire::PrefactureExistante)));
        return false;
    }
    if (echec) {
        ui::Ecrire_Log(core::trapText(QStringLiteral("Proc. FPREFACT/enregistrer"), *echec));
        core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/enregistrer"), *echec));
        return false;
    }

    // Stored: the pre-invoice shown again from the table.
    try {
        setWindowTitle(Titre_Fenetre);
        Unites_Cochees.clear();
        Mode_Creation = false;
        DBD_FAC->cancelUpdate();
        relireALaPrefacture(numFact);
        if (creation) {
            ui::Ecrire_Log(nomForm + QStringLiteral(" Enregistrer/Refresh affaire"));
            relireAffaires();
            DBC_FAC_NumAff->hide();
            CTX_FAC_Numaff->show();
        }
        DBG_Detail->setChangeMade(false);
        init_detail_fiche();
        ui::Donner_Focus(CTX_FAC_TxESC);
    } catch (const std::exception &) {
        piege("enregistrer");
    }
    return true;
}

bool FPREFACT::Cmd_Update_Click()
{
    if (Enreg_En_Cours)
        return false;
    Enreg_En_Cours = true;
    bool enregistre = false;
    bool lance = false;
    try {
        forms::commitEdits(this);
        if (!DBD_FAC->hasRecord() && !Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
        } else {
            const MontantsSaisis m{CTX_FAC_MtHT->text(), CTX_MtDevis->text(), texteNomme(this, "CTX_TotVen"),
                                   CHK_FAC_OptTextDevis->isChecked(), CHK_FAC_OptCompo3->isChecked()};
            const ControleMontants controle = Controle_Montants(m);
            const auto accepte = [](const char *question) {
                return forms::messageBox(TRAD(QString::fromUtf8(question)),
                                         QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Question) == QMessageBox::Ok;
            };
            // A priced line whose amount the grid cannot hold would be left out of the totals.
            forms::BoundGrid *lignes = DBG_Detail;
            bool suite = reference::Montants_Tenus(lignes, Colonnes_Montant, [lignes](int r) {
                return !lignes->rowRemoved(r) &&
                       Categorie_Ligne(lignes->cellText(r, COL_TYPE).toUpper()) >= 0;
            });
            if (suite && controle.montantVide) {
                ui::Donner_Focus(Cmd_Update);
                forms::messageBox(TRAD(QStringLiteral("Montant Hors Taxes nul ! ")));
                suite = false;
            }
            if (suite && controle.questionDevis)
                suite = accepte("Le montant facturé est différent du montant devis");
            if (suite && controle.questionPrixCalcule)
                suite = accepte("Le montant facturé est différent du prix de vente calculé");
            if (suite && controle.questionValorisation) {
                forms::beep();
                suite = accepte("La valorisation des lignes détail est désactivée ??");
            }
            if (suite && controle.decocherValorisation)
                CHK_FAC_OptCompo3->setChecked(false);
            if (suite && core::ctx().ParamG_ControleMarge) {
                QList<LigneMarge> lignes;
                forms::BoundGrid *g = DBG_Detail;
                for (int r = 1; r <= g->maxRows(); ++r)
                    lignes.append({g->cellText(r, COL_TYPE), g->cellText(r, COL_LIBELLE),
                                   g->cellValue(r, COL_PRIXREV).toDouble(),
                                   g->cellValue(r, COL_PRIXVEN).toDouble(),
                                   g->rowRemoved(r) || g->rowHidden(r)});
                if (const int i = Ligne_Sans_Marge(lignes); i >= 0) {
                    forms::messageBox(TRAD(QStringLiteral("Attention : Une ligne comporte une marge <= 0")));
                    ui::Donner_Focus(g);
                    g->setActiveCell(i + 1, COL_PRIXVEN);
                    suite = false;
                }
            }
            if (suite) {
                lance = true;
                enregistre = enregistrer();
            }
        }
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    try {
        // A refused or failed save keeps the creation and its units for the next try.
        if (lance && enregistre) {
            DBD_AFF_DETAIL->setRecordSource(QString());
            DBD_AFF_DETAIL->close();
            FRM_DetailAff->hide();
            CMD_SelQteFab->hide();
            forms::setRowVisible(CTX_QTEFAB, false);
            CHK_FAC_OptCompo3->setDataChanged(false);
            CTX_FAC_TypTrait->setDataChanged(false);
            cacherNomme(this, "Frm_AjustDevis");
        }
        for (int i = 0; i < 3; ++i)
            if (!m_aVenir.contains(Cmd_Imprimer(i)))
                Cmd_Imprimer(i)->setEnabled(true);
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    Enreg_En_Cours = false;
    return enregistre;
}

// --- Create, cancel, delete, refresh, quit

void FPREFACT::Cmd_ADD_Click()
{
    core::Context &c = core::ctx();
    Enreg_En_Cours = false;
    try {
        if (Mode_Creation) {
            ui::Donner_Focus(DBC_FAC_NumAff);
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        // The eligible jobs are read when first needed.
        lireAffairesSiBesoin();
        if (DBC_FAC_NumAff->rowCount() == 0) {
            forms::messageBox(TRAD(QStringLiteral("Aucune affaire n'est en cours.")));
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::beep();
            ui::Donner_Focus(Cmd_Annul);
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.")));
            return;
        }
        setWindowTitle(Titre_Fenetre + QStringLiteral("     (Création)"));
        remplirCombosSiBesoin();
        Mode_Creation = true;
        // The new pre-invoice's fields start empty; the save writes them as a new row.
        const db::Recordset *liste = DBD_FAC->recordset();
        for (forms::BoundField *champ : DBD_FAC->boundFields()) {
            const int index = liste ? liste->fieldIndex(champ->dataField()) : -1;
            champ->load(QVariant(), index >= 0 ? liste->fieldType(index) : db::FieldType::Text);
        }
        // A fill without the record control's reposition: its header totals now.
        if (m_totalEnteteARefaire)
            calcul_total_entete();
        CTX_FAC_Numaff->hide();
        DBC_FAC_NumAff->show();
        DBC_FAC_NumAff->setCurrentIndex(-1);
        DBC_FAC_NumAff->setEnabled(true);
        DBC_FAC_NumAff->setDataChanged(false);
        CTX_FAC_Numaff->clear();

        CTX_FAC_TypAff->setText(QStringLiteral("SPE"));
        for (QComboBox *b : {BXC_ModPaie, BXC_TYPTRAIT, BXC_CondPaie})
            b->setCurrentIndex(-1);
        CTX_FAC_CODTVADef->setText(c.ParamG_CODTVA);
        reference::Select_Combo(BXC_CODTVADef, c.ParamG_CODTVA, c.Tab_TTVA_Code);
        CTX_FAC_IMPUTDef->setText(c.ParamG_IMPUTCLI);
        reference::Select_Combo(BXC_Imputdef, c.ParamG_IMPUTCLI, c.Tab_TIMP_Code);
        CTX_FAC_ImputPort->setText(c.ParamG_IMPUTPORT);
        reference::Select_Combo(BXC_ImputPort, c.ParamG_IMPUTPORT, c.Tab_TIMP_Code);
        CTX_FAC_DatFact->setEnabled(true);

        viderUnites();
        CMD_SelQteFab->show();
        CMD_SelFabTout->setEnabled(true);
        CMD_SelFabTout->setText(QStringLiteral("Sélectionner &Tout"));
        forms::setRowVisible(CTX_QTEFAB, true);
        Qte_Affaire = 0;

        DBG_Detail->setMaxRows(0);
        viderChamps(this, true);
        CTX_FAC_CodTVAPort->setText(c.ParamG_CODTVA);
        reference::Select_Combo(BXC_CodTVAPort, c.ParamG_CODTVA, c.Tab_TTVA_Code);
        DBG_Detail->setChangeMade(false);
        refresh_detail();
        // Lines left without number by an earlier run never join a new pre-invoice.
        DBG_Detail->setMaxRows(0);
        DBG_Detail->setChangeMade(false);
        Taux_MO_Client = 0;
        CHK_FAC_OptCompo2->setChecked(false);
        CHK_FAC_OptCompo3->setChecked(false);
        verrouiller_fiche(false);
        CTX_Alerte->clear();
        Frm_Alerte->hide();

        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        SST_DETAIL->setTab(0);
        Focus_Onglet(1);
        ui::Donner_Focus(DBC_FAC_NumAff);
        CTX_FAC_DatFact->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const std::exception &) {
        piege("cmd_add_click");
        Mode_Creation = false;
    }
}

void FPREFACT::Cmd_Annul_Click()
{
    Enreg_En_Cours = false;
    try {
        if (!DBD_FAC->hasRecord() && !Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        DBG_Detail->setChangeMade(false);
        viderUnites();
        Mode_Creation = false;
        DBD_FAC->cancelUpdate();
        DBC_FAC_NumAff->hide();
        DBC_FAC_NumAff->setDataChanged(false);
        CTX_FAC_Numaff->show();
        setWindowTitle(Titre_Fenetre);
        Frm_Alerte->hide();
        if (DBD_FAC->hasRecord()) {
            DBD_FAC->updateControls();
            // The record comes back as stored, without the warnings of a job being chosen.
            m_sansMessageAffaire = true;
            const struct Fin {
                bool &drapeau;
                ~Fin() { drapeau = false; }
            } fin{m_sansMessageAffaire};
            init_detail_fiche();
            ui::Donner_Focus(CTX_FAC_Numaff);
        } else {
            Cmd_ADD_Click();
        }
        cacherNomme(this, "Frm_AjustDevis");
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
}

void FPREFACT::Cmd_Delete_Click()
{
    core::Context &c = core::ctx();
    Focus_Onglet(SST_Onglet->tab());
    Enreg_En_Cours = false;
    try {
        if (!DBD_FAC->hasRecord() || Mode_Creation) {
            forms::beep();
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        if (SST_Onglet->tab() == 0)
            init_detail_fiche();
        const QString numAff = texteDe(DBD_FAC->value(QStringLiteral("TFAC_NumAff"))).trimmed();
        const QString numFact = texteDe(DBD_FAC->value(QStringLiteral("TFAC_NumFact")));
        if (forms::messageBox(TRAD(QStringLiteral("Confirmer la suppression")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;
        const int position = DBD_FAC->absolutePosition();
        Supprimer_Prefacture(*c.Db_Appli, numFact, numAff, QDate::currentDate());
        remplirCombosSiBesoin();
        for (QComboBox *b : {BXC_ModPaie, BXC_TYPTRAIT, BXC_CondPaie})
            b->setCurrentIndex(-1);
        viderChamps(this, false);
        relireAffaires();
        CHK_FAC_OptCompo3->setDataChanged(false);
        DBG_Detail->setChangeMade(false);
        DBD_FAC->refresh();
        if (DBD_FAC->hasRecord()) {
            const int n = DBD_FAC->recordset()->recordCount();
            DBD_FAC->moveTo(std::max(0, std::min(position, n - 1)));
        } else {
            DBG_Detail->setMaxRows(0);
        }
        init_detail_fiche();
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

void FPREFACT::CMD_REFRESH_Click()
{
    Focus_Onglet(SST_Onglet->tab());
    Enreg_En_Cours = false;
    if (!DBD_FAC->hasRecord()) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    if (Mode_Creation) {
        forms::beep();
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CMD_REFRESH->setEnabled(false);
        const QString numFact = texteDe(DBD_FAC->value(QStringLiteral("TFAC_NumFact")));
        DBD_FAC->refresh();
        positionnerPrefacture(numFact);
        DBG_Detail->setChangeMade(false);
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    ui::Marquer_Colonne(DBG_Liste);
    QApplication::restoreOverrideCursor();
    CMD_REFRESH->setEnabled(true);
}

bool FPREFACT::Fermeture_Permise()
{
    if (!ui::Saisie_En_Cours(this))
        return true;
    if (Page_Liste.listeVide() && Mode_Creation) {
        if (DBC_FAC_NumAff->currentText().isEmpty())
            return true;
        return forms::messageBox(TRAD(QStringLiteral("Confirmez-vous l'abandon de la création?")),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Question) == QMessageBox::Yes;
    }
    if (ui::Fermer_Sans_Saisie(this))
        return true;
    if (Cmd_Annul->isEnabled())
        ui::Donner_Focus(Cmd_Annul);
    return false;
}

} // namespace preinvoice
