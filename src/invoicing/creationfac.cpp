// A new custom-job invoice from a pending pre-invoice or from a job, chosen in the creation
// panel; and the invoice window's record commands: cancel, refresh, and the job, customer and
// expenses buttons.
#include "invoicing/creationfac.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "customers/fclivsk.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/factures.h"
#include "invoicing/ffacgen.h"
#include "reference/acomptes.h"
#include "ui/focus.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "core/valeurs.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace invoicing {

QString requetePrefacturesEnAttente()
{
    return QStringLiteral("SELECT TFAC.TFAC_NumFact, TAFF.TAFF_Etat, TFAC.* FROM TFAC "
                          "LEFT JOIN TAFF ON TFAC.TFAC_NumAff = TAFF.TAFF_Numaff "
                          "WHERE SUBSTR(TFAC.TFAC_NumFact, 1, 3) = ? AND TAFF.TAFF_Etat = 'V' "
                          "AND TAFF.TAFF_Numaff IS NOT NULL ORDER BY TFAC.TFAC_NumFact");
}

QVariantList parametresPrefacturesEnAttente()
{
    return {prefixePrefacture()};
}

QString requeteAffairesDirectes()
{
    return QStringLiteral("SELECT TAFF.* FROM TAFF WHERE TAFF.TAFF_Etat <> 'V' AND TAFF.TAFF_Etat <> 'P' "
                          "AND TAFF.TAFF_Etat <> 'S' ORDER BY TAFF_DatCrea DESC");
}

QString Code_TVA_Pays(const QString &pays, const QString &defaut, const QList<float> &taux,
                      const QStringList &codes)
{
    if (pays.trimmed().isEmpty() || pays == u"F")
        return defaut;
    for (int i = 0; i + 1 < codes.size() && i < taux.size(); ++i)
        if (taux.at(i) == 0)
            return codes.at(i);
    return defaut;
}

namespace {
QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

void FFACGEN::construireCreation()
{
    SST_CreaFact = forms::named<forms::TabControl>(FRM_PREFAC, QStringLiteral("SST_CreaFact"));
    FRM_PREFAC->layout()->addWidget(SST_CreaFact);
    auto *prefac = new QWidget;
    auto *v = new QVBoxLayout(prefac);
    DBG_PREFAC = forms::named<forms::DataGrid>(prefac, QStringLiteral("DBG_PREFAC"));
    DBG_PREFAC->setDataSource(DBD_PREFAC);
    DBG_PREFAC->setColumns({{QStringLiteral("TFAC_NumFact"), QStringLiteral("N° pré-facture"), 1300, -1},
                            {QStringLiteral("TFAC_CodCli"), QStringLiteral("Client"), 1100, -1},
                            {QStringLiteral("TFAC_NumAff"), QStringLiteral("Affaire"), 900, -1}});
    v->addWidget(DBG_PREFAC);
    CTL_AucunePrefact = forms::named<QLabel>(prefac, QStringLiteral("CTL_AucunePrefact"));
    CTL_AucunePrefact->setText(QStringLiteral("Aucune Pré-Facture en attente"));
    CTL_AucunePrefact->hide();
    v->addWidget(CTL_AucunePrefact);
    SST_CreaFact->addTab(prefac, QStringLiteral("Sur Pré-facture"));
    auto *affaires = new QWidget;
    auto *va = new QVBoxLayout(affaires);
    DBG_AffSM = forms::named<forms::DataGrid>(affaires, QStringLiteral("DBG_AffSM"));
    DBG_AffSM->setDataSource(DBD_AffSM);
    DBG_AffSM->setColumns({{QStringLiteral("TAFF_Numaff"), QStringLiteral("N° Affaire"), 900, -1},
                           {QStringLiteral("TAFF_CodCli"), QStringLiteral("Client"), 1100, -1},
                           {QStringLiteral("TAFF_NumDev"), QStringLiteral("N° Devis"), 900, -1},
                           {QStringLiteral("TAFF_Etat"), QStringLiteral("Etat"), 500, -1},
                           {QStringLiteral("TAFF_MONTANT"), QStringLiteral("Mt Devis"), 1100, 2}});
    va->addWidget(DBG_AffSM);
    SST_CreaFact->addTab(affaires, QStringLiteral("&Directe sur affaire"));
    Cmd_Fermer = forms::namedButton(FRM_PREFAC, "Cmd_Fermer", "&Fermer", "Fermer la fenêtre");
    FRM_PREFAC->layout()->addWidget(Cmd_Fermer);
    FRM_PREFAC->setGeometry(20, 20, 520, 300);

    connect(DBG_PREFAC, &forms::GridBase::cellDoubleClicked, this, &FFACGEN::DBG_PREFAC_DblClick);
    connect(DBG_PREFAC, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_PREFAC_KeyDown(keyCode); });
    connect(DBG_AffSM, &forms::GridBase::cellDoubleClicked, this, &FFACGEN::DBG_AffSM_DblClick);
    connect(Cmd_Fermer, &QPushButton::clicked, this, &FFACGEN::Cmd_Fermer_Click);
}

void FFACGEN::lirePrefactures()
{
    if (DBD_PREFAC->recordSource().isEmpty())
        DBD_PREFAC->setRecordSource(requetePrefacturesEnAttente(), parametresPrefacturesEnAttente());
    try {
        DBD_PREFAC->refresh();
    } catch (const std::exception &) {
        DBD_PREFAC_Error(core::currentErrorInfo().number);
    }
    DBD_AffSM->setRecordSource(requeteAffairesDirectes());
    DBD_AffSM->refresh();
}

void FFACGEN::DBD_PREFAC_Error(int code)
{
    forms::messageBox(core::TRAD(QStringLiteral("Erreur Préfactures n° ")) + QString::number(code));
}

void FFACGEN::viderFiche(bool tout)
{
    QList<forms::TextBox *> champs = {CTX_LibOpe,      CTX_FAC_CodCli, CTX_FAC_NumCmdCli, CTX_FAC_DatFact,
                                      CTX_FAC_DatRegl, CTX_FAC_MtHT,   CTX_FAC_NumFact,   CTX_DU,
                                      CTX_FAC_Numaff,  CTX_CondPaie,   CTX_ModRegl,       CTX_MtTTC,
                                      CTX_TotTVA};
    if (tout)
        champs << CTX_FAC_MtTVA << CTX_FAC_FraisTransp << CTX_FAC_FraisFac << CTX_FAC_TxESC << CTX_TotHT
               << CTX_DEVISE;
    for (forms::TextBox *b : champs) {
        b->clear();
        b->setDataChanged(false);
    }
    Code_CondPaie.clear();
    Code_ModRegl.clear();
    if (!tout)
        return;
    // Emptied with their lists read, as a new invoice's sheet shows them.
    lireStats();
    for (forms::MultiColumnCombo *combo : {DBC_Stat1, DBC_Stat2, DBC_Stat3}) {
        combo->setListIndex(-1);
        combo->setEditText(QString());
        combo->setDataChanged(false);
    }
}

void FFACGEN::Cmd_ADD_Click()
{
    try {
        // No second creation, and none for a user who may not write.
        Focus_Onglet(SST_Onglet->tab());
        if (Mode_Creation)
            return;
        if (Niveau_Acces < 2) {
            forms::beep();
            return;
        }
        // The pre-invoices waiting to be invoiced.
        Depuis_Affaire = false;
        Enreg_En_Cours = false;
        lirePrefactures();
        // None waiting is said; the creation goes on all the same.
        const bool aucune = !DBD_PREFAC->hasRecord();
        CTL_AucunePrefact->setVisible(aucune);
        if (aucune) {
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("Aucune pré-facture en attente.")));
        }
        // On the record tab, in creation.
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        Mode_Creation = true;
        // An empty sheet whose customer code may be typed.
        viderFiche(true);
        CTX_FAC_CodCli->setReadOnly(false);
        forms::setBackColor(CTX_FAC_CodCli, QColor::fromRgb(Couleur_Modifiable));
        // The pre-invoice panel in place of the lines.
        DBG_Detail->hide();
        FRM_PREFAC->show();
        FRM_PREFAC->raise();
        SST_CreaFact->setTab(0);
        DBG_PREFAC->setFocus();
        // The sequence panel for a new invoice.
        Frm_SeqFac->Init_SeqFac(Mode_Creation, Fiche_Modifiable, CTX_FAC_NumFact->text());
    } catch (const std::exception &) {
        piege("cmd_add_click");
    }
    Etat_Enreg();
}

bool FFACGEN::nouvelleFiche(const QDate &date)
{
    core::Context &c = core::ctx();
    // The job's customer, not the one the pre-invoice kept.
    const QString codCli = texteDe(affaires()->value(QStringLiteral("TAFF_CodCli")));
    CTX_FAC_CodCli->setText(codCli);
    c.Rs_TCLI->seek(QStringLiteral("="), {codCli});
    if (c.Rs_TCLI->noMatch()) {
        forms::messageBox(core::TRAD(QStringLiteral("Le client ")) + codCli +
                          core::TRAD(QStringLiteral(" n'existe plus")));
        return false;
    }
    // The number comes with the save.
    CTX_FAC_NumFact->clear();
    CTX_FAC_DatFact->setDate(date);
    for (forms::TextBox *b : {CTX_FAC_Regle, static_cast<forms::TextBox *>(CTX_FAC_DatRegl), CTX_DU,
                              CTX_FAC_FraisFac, CTX_FAC_CodTVAFraisFac})
        b->clear();
    // The down payments received are what is paid already.
    if (!c.Rep_Encaissement.isEmpty() && Mode_Creation) {
        double total = 0;
        reference::DateAcomptes derniere;
        reference::Calcul_Acptes_Recus(CTX_FAC_Numaff->text(), codCli, total, derniere);
        CTX_FAC_Regle->setText(core::Format_Montant(total));
        if (derniere.etat == reference::DateAcomptes::Etat::Date)
            CTX_FAC_DatRegl->setDate(derniere.date);
    }
    CTX_FAC_FraisTransp->hide();
    CTX_MtPortHT->show();
    BXC_TVAPort->setEnabled(true);
    BXC_TVAFraisFac->setEnabled(true);
    return true;
}

void FFACGEN::Init_Fact_Prefac(int row)
{
    core::Context &c = core::ctx();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Recordset *rs = DBD_PREFAC->recordset();
        if (rs && DBD_PREFAC->hasRecord()) {
            // The row chosen becomes the current pre-invoice.
            DBG_PREFAC->setActiveCell(row, 1);
            const QString numero = DBG_PREFAC->cellText(row, 1);
            if (numero != texteDe(DBD_PREFAC->value(QStringLiteral("TFAC_NumFact"))) &&
                rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numero}))
                DBD_PREFAC->setBookmark(rs->bookmark());
            if (affiche_fact(*rs) && nouvelleFiche(rs->value(QStringLiteral("TFAC_DatFact")).toDate())) {
                const QString pays = texteDe(c.Rs_TCLI->value(QStringLiteral("TCLI_Pays")));
                CTX_FAC_CodTVAPort->setText(texteDe(rs->value(QStringLiteral("TFAC_CodTVAport"))));
                CTX_FAC_CodTVAFraisFac->setText(
                    Code_TVA_Pays(pays, c.ParamG_CODTVA, c.Tab_TTVA_Taux, c.Tab_TTVA_Code));
                DBG_Detail->show();
                DBG_Detail->setFocus();
            }
        }
    } catch (const std::exception &) {
        piege("init_fact_prefac");
    }
    QApplication::restoreOverrideCursor();
    Etat_Enreg();
}

void FFACGEN::Init_Fact_Affaire()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Recordset *rs = DBD_AffSM->recordset();
        if (rs && DBD_AffSM->hasRecord() && affiche_fact_affaire(*rs) &&
            nouvelleFiche(QDate::currentDate())) {
            DBG_Detail->show();
            DBG_Detail->setFocus();
        }
    } catch (const std::exception &) {
        piege("init_fact_affaire");
    }
    QApplication::restoreOverrideCursor();
    Etat_Enreg();
}

void FFACGEN::DBG_PREFAC_DblClick(int row, int)
{
    if (row < 1 || row > DBG_PREFAC->maxRows())
        return;
    Depuis_Affaire = false;
    FRM_PREFAC->hide();
    Init_Fact_Prefac(row);
}

void FFACGEN::DBG_PREFAC_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        const int row = DBG_PREFAC->activeRow();
        if (row < 1 || row > DBG_PREFAC->maxRows())
            return;
        // As the double-click: the invoice comes from the pre-invoice.
        Depuis_Affaire = false;
        FRM_PREFAC->hide();
        Init_Fact_Prefac(row);
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        FRM_PREFAC->hide();
        Mode_Creation = false;
        Cmd_Annul_Click();
    }
}

void FFACGEN::DBG_AffSM_DblClick(int row, int)
{
    if (row < 1 || row > DBG_AffSM->maxRows())
        return;
    FRM_PREFAC->hide();
    Depuis_Affaire = true;
    Init_Fact_Affaire();
}

void FFACGEN::Cmd_Fermer_Click()
{
    Depuis_Affaire = false;
    DBG_PREFAC->setFocus();
    FRM_PREFAC->hide();
    Mode_Creation = false;
    Cmd_Annul_Click();
}

// --- Record commands

void FFACGEN::Cmd_Annul_Click()
{
    try {
        // Nothing to cancel on the list tab.
        Enreg_En_Cours = false;
        if (SST_Onglet->tab() != 0) {
            // No record and no creation: the focus goes to the new button.
            if (!DBD_FAC->hasRecord() && !Mode_Creation) {
                forms::beep();
                ui::Donner_Focus(Cmd_ADD);
                return;
            }
            // The lines back, the payment panel closed.
            DBG_Detail->show();
            if (Frm_regl->isVisible()) {
                Frm_regl->hide();
                FRM_ListeFactAcpte->hide();
            }
            // The record's stored values back, or an empty sheet without one.
            if (DBD_FAC->hasRecord()) {
                DBD_FAC->cancelUpdate();
                if (Mode_Creation)
                    DBD_FAC->updateControls();
            } else {
                viderFiche(false);
                DBG_Detail->hide();
            }
            // Out of creation, the sheet read-only.
            Mode_Creation = false;
            FRM_PREFAC->hide();
            CTX_FAC_CodCli->setReadOnly(true);
            forms::setBackColor(CTX_FAC_CodCli, forms::backColor(CTX_FAC_NumCmdCli));
            Fiche_Modifiable = false;
            // The stored invoice again, its lines as stored (what the grid held is dropped).
            INIT_DETAIL_FICHE();
            if (!DBD_FAC->hasRecord())
                DBG_Detail->setMaxRows(0);
            DBG_Detail->setChangeMade(false);
        }
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
    // The focus back on the tab shown.
    Focus_Onglet(SST_Onglet->tab());
    Etat_Enreg();
}

void FFACGEN::CMD_REFRESH_Click()
{
    Focus_Onglet(SST_Onglet->tab());
    if (Mode_Creation)
        return;
    if (!DBD_FAC->hasRecord()) {
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    try {
        const QString numero = texteDe(DBD_FAC->value(QStringLiteral("TFAC_NumFact")));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CMD_REFRESH->setEnabled(false);
        DBD_FAC->refresh();
        // Back on the same invoice, found by its key: the list reads none of the rows before it.
        if (db::Recordset *rs = DBD_FAC->recordset(); rs && DBD_FAC->hasRecord()) {
            const db::Bookmark avant = rs->bookmark();
            if (rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numero}))
                ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark());
            else
                rs->setBookmark(avant);
        }
        INIT_DETAIL_FICHE();
        ui::Marquer_Colonne(DBG_Liste);
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    QApplication::restoreOverrideCursor();
    CMD_REFRESH->setEnabled(true);
}

void FFACGEN::CMD_AFFAIRE_Click()
{
    core::Context &c = core::ctx();
    if (CTX_FAC_Numaff->text().isEmpty()) {
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    c.Appel_NumAff = CTX_FAC_Numaff->text();
    c.Appel_Externe = true;
    if (const auto ouvrir = core::services().menuActions.value(QStringLiteral("M_SAIAFF")))
        ouvrir();
}

void FFACGEN::CMD_CLIENT_Click()
{
    core::Context &c = core::ctx();
    if (Mode_Creation || CTX_FAC_CodCli->text().isEmpty())
        return;
    c.Appel_CodeCli = CTX_FAC_CodCli->text();
    c.Appel_Externe = true;
    customers::ouvrirFCLIVSK();
}

void FFACGEN::CMD_DEPENSES_Click()
{
    core::Context &c = core::ctx();
    if (CTX_FAC_Numaff->text().isEmpty() || !affaires()) {
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    c.Appel_CodeCli = texteDe(Rs_TAFF->value(QStringLiteral("TAFF_CodCli")));
    c.Appel_NumAff = texteDe(Rs_TAFF->value(QStringLiteral("TAFF_Numaff")));
    c.Appel_QteAff = Rs_TAFF->value(QStringLiteral("TAFF_Qte")).toDouble();
    c.Appel_Externe = true;
    if (core::services().Ouvrir_FDEPENSE)
        core::services().Ouvrir_FDEPENSE(c.Appel_NumAff, c.Appel_QteAff);
}

} // namespace invoicing
