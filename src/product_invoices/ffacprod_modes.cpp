// The modes of the product-invoice window: the focus rule of each page, the creation of an
// invoice or credit note, cancel, refresh, quit, F8 and F10, the page change and its guard, the
// list page's tools and the zoom of the subject.
#include "product_invoices/ffacprod.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace product_invoices {

using core::TRAD;

namespace {

const QString kSaisie = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");
const QColor kCouleurSaisie = QColor::fromRgb(238, 238, 238);

} // namespace

void FFACPROD::montrerPanneauxFiche(bool montrer)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Pic_boutons_2, Pic_Boutons_5, Pic_Boutons_8})
        w->setVisible(montrer);
    // The trading orders only with the purchasing module, once their import is part of the window.
    Pic_Boutons_20->setVisible(montrer && DBD_CMD->database() && !Commandes_A_Venir.contains(Cmd_LstCde));
    if (!montrer)
        Frm_SeqFac->hide();
}

void FFACPROD::Focus_Onglet(int tab)
{
    if (tab == 0) {
        DBG_Liste->setFocus();
    } else {
        // An empty list starts a new invoice, for a profile that may write.
        if (!DBD_FAC->hasRecord() && !Mode_Creation && Niveau_Acces >= 2)
            Cmd_ADD_Click();
        if (Mode_Creation && FRM_TypeFact->isVisible())
            BXC_TypeFact->setFocus();
        else if (!Mode_Creation || !ui::Donner_Focus(DBC_FAC_NumAff))
            ui::Donner_Focus(CTX_FAC_NumCmdCli);
    }
    DBG_Liste->setFocusPolicy(tab == 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

void FFACPROD::Cmd_ADD_Click()
{
    Dupli_En_Cours = false;
    Date_Dupli = QVariant();
    try {
        if (Mode_Creation) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        Cde_Importee = false;
        Type_Facture = QStringLiteral("F");
        CTX_TypeFact->setText(Type_Facture);
        Enreg_En_Cours = false;
        if (SST_Onglet->tab() == 0)
            CTX_FAC_FraisFac->setDataChanged(false);
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(kSaisie));
            return;
        }
        // A read-only profile gets the record controls' refusal and starts nothing.
        if (!core::Ecriture_Autorisee(this))
            return;
        if (SST_Onglet->tab() == 0) {
            m_gardeOnglet = true;
            SST_Onglet->setTab(1);
            m_gardeOnglet = false;
            montrerPanneauxFiche(true);
            QCoreApplication::processEvents();
        }
        DBC_FAC_NumAff->hide();
        Mode_Creation = true;
        DBG_Detail->setChangeMade(false);
        if (!DBD_FAC->addNew()) {
            Mode_Creation = false;
            return;
        }
        Facture_Verrouillee = false;
        if (Aucun_BL) {
            CTL_NumAff->hide();
            LBL_Direct->show();
            DBC_FAC_NumAff->hide();
            CTX_FAC_Numaff->hide();
        } else {
            CTL_NumAff->show();
            DBC_FAC_NumAff->show();
            DBC_FAC_NumAff->setListIndex(-1);
            DBC_FAC_NumAff->setEditText(QString());
            LBL_Direct->hide();
            CTX_FAC_Numaff->hide();
        }
        CTX_FAC_CodCli->show();
        for (forms::TextBox *t : {CTX_FAC_CodCli, CTX_FAC_NumCmdCli, CTX_FAC_TxESC})
            t->setReadOnly(false);
        for (forms::TextBox *t : {CTX_FAC_CodCli, CTX_FAC_NumCmdCli})
            forms::setBackColor(t, kCouleurSaisie);
        for (QComboBox *b :
             {BXC_Cal, BXC_ModPaie, BXC_TYPTRAIT, BXC_CondPaie, BXC_TVA, BXC_TVAPort, BXC_TVAFraisFac})
            b->setCurrentIndex(-1);
        for (forms::TextBox *t :
             {CTX_RSClient, CTX_TotRevFOU, CTX_TotRevMAG, CTX_TotVenFOU, CTX_TotVenMAG, CTX_TotRev, CTX_Marge,
              CTX_PCMarge, CTX_TotHT, CTX_TotTVA, CTX_MtTTC, CTX_Du, CTX_DEVISE})
            t->clear();
        // The defaults of the general parameters.
        const core::Context &c = core::ctx();
        CTX_FAC_IMPUTDef->setText(c.ParamG_IMPUTCLI);
        CTX_FAC_ImputPort->setText(c.ParamG_IMPUTPORT);
        CTX_FAC_ImputFraisFac->setText(c.ParamG_IMPUTFraisFac);
        for (forms::TextBox *t : {CTX_FAC_CodTVA, CTX_FAC_CodTVAPort, CTX_FAC_CodTVAFraisFac})
            t->setText(c.ParamG_CODTVA);
        Tab_Cdes_Importees = {QString()};
        Tab_BL_Importes = {QString()};
        DBG_Detail->setMaxRows(0);
        if (!listeVide())
            charger_lignes();
        for (QComboBox *b : combosEntete())
            b->setEnabled(true);
        CTX_FAC_DatFact->setReadOnly(false);
        for (forms::TextBox *t : {CTX_FAC_NumCmdCli, CTX_FAC_MtHT, CTX_FAC_FraisTransp, CTX_FAC_FraisFac}) {
            t->setReadOnly(false);
            forms::setBackColor(t, kCouleurSaisie);
        }
        Activer_Commande(Cmd_LstCde, true);
        afficher_sequence();
        // Every cell open but the unit and the line amount.
        DBG_Detail->setReadOnly(false);
        for (int col = 1; col <= DBG_Detail->maxCols(); ++col)
            DBG_Detail->setColumnLocked(col, col == Col_Unite || col == Col_TotalHT);
        // The type chooser in front of the header.
        FRM_TypeFact->move(
            CTX_FAC_NumFact->mapTo(FRM_TypeFact->parentWidget(), QPoint(0, CTX_FAC_NumFact->height())));
        FRM_TypeFact->show();
        FRM_TypeFact->raise();
        BXC_TypeFact->setFocus();
        BXC_TypeFact->setCurrentIndex(0);
        DBC_FAC_SITE->setEnabled(true);
        DBC_FAC_SITE->setCurrentIndex(-1);
        // With a single active site, the new invoice's site is that one.
        if (db::Recordset *sites = DBD_SITE->recordset(); sites && sites->recordCount() == 1) {
            sites->moveFirst();
            DBC_FAC_SITE->setBoundText(sites->value(QStringLiteral("TSITE_Libelle")));
        }
        setWindowTitle(Titre_Fenetre + QStringLiteral("     (Création)"));
        Facture_Verrouillee = false;
    } catch (const std::exception &) {
        Mode_Creation = false;
        piege("cmd_add_click");
    }
}

void FFACPROD::BXC_TypeFact_LostFocus()
{
    if (!FRM_TypeFact->isVisible())
        return;
    const bool avoir = BXC_TypeFact->currentIndex() == 1;
    const LibellesType l = Libelles_Type(avoir ? QStringLiteral("A") : QStringLiteral("F"));
    Type_Facture = l.type;
    setWindowTitle(Titre_Fenetre + (avoir ? QStringLiteral(" (Création d'un avoir)")
                                          : QStringLiteral("  (Création d'une facture)")));
    LBL_Direct->setText(TRAD(l.direct));
    CTL_NumFact->setText(TRAD(l.numFact));
    Cmd_Editer->setToolTip(TRAD(l.editer));
    Cmd_Voir->setToolTip(TRAD(l.voir));
    CTX_TypeFact->setText(Type_Facture);
    FRM_TypeFact->hide();
    if (Aucun_BL)
        ui::Donner_Focus(CTX_FAC_CodCli);
    else
        ui::Donner_Focus(DBC_FAC_NumAff);
}

void FFACPROD::Cmd_Annul_Click()
{
    Dupli_En_Cours = false;
    Date_Dupli = QVariant();
    try {
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        FRM_TypeFact->hide();
        Annulation_En_Cours = true;
        Enreg_En_Cours = false;
        Cde_Importee = false;
        if (listeVide() && !Mode_Creation && !enAjout()) {
            Annulation_En_Cours = false;
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        if (Mode_Creation) {
            Mode_Creation = false;
            verrouiller_entete_aff();
        }
        // The new invoice, or the changes of the one shown, are dropped.
        DBG_Detail->setChangeMade(false);
        DBD_FAC->cancelUpdate();
        setWindowTitle(Titre_Fenetre);
        DBC_FAC_NumAff->hide();
        if (!listeVide()) {
            DBD_FAC->updateControls();
            init_detail_fiche();
            Annulation_En_Cours = false;
            CTX_FAC_MtTVA->setDataChanged(false);
            CTX_FAC_MtHT->setDataChanged(false);
        } else {
            Annulation_En_Cours = false;
            DBG_Detail->setMaxRows(0);
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
        }
    } catch (const std::exception &) {
        Annulation_En_Cours = false;
        piege("cmd_annul_click");
    }
}

void FFACPROD::CMD_REFRESH_Click()
{
    try {
        Focus_Onglet(SST_Onglet->tab());
        if (Mode_Creation)
            return;
        Calcul_Actif = false;
        Enreg_En_Cours = false;
        const QString numero =
            DBD_FAC->hasRecord() ? DBD_FAC->value(QStringLiteral("TFAC_NumFact")).toString() : QString();
        forms::setScreenPointer(11);
        CMD_REFRESH->setEnabled(false);
        try {
            DBD_FAC->refresh();
        } catch (const std::exception &) {
            DBD_FAC_Error(core::currentErrorInfo().number);
        }
        DBG_Detail->setChangeMade(false);
        Calcul_Actif = true;
        // Back on the same invoice, when it is still in the list; else the list's first.
        if (!positionner(numero))
            DBD_FAC->moveFirst();
        if (SST_Onglet->tab() == 1)
            init_detail_fiche();
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    Calcul_Actif = true;
    ui::Marquer_Colonne(DBG_Liste);
    Mode_Creation = false;
    forms::setScreenPointer(0);
    CMD_REFRESH->setEnabled(true);
}

void FFACPROD::Cmd_Quitter_Click()
{
    if (SST_Onglet->tab() == 0)
        CTX_FAC_FraisFac->setDataChanged(false);
    // The check of the close box (Garder_Fermeture) asks, refuses and beeps.
    if (close())
        forms::setScreenPointer(0);
}

void FFACPROD::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FFACPROD::SST_Onglet_Click(int previousTab)
{
    if (!m_loaded || m_unloaded || m_gardeOnglet || Onglet_Fiche.enGarde())
        return;
    try {
        // The list refused while an invoice is added or input is pending: back to the record.
        if (Onglet_Fiche.quitterFiche(previousTab))
            return;
        Cmd_Delete->setEnabled(false);
        Dupli_En_Cours = false;
        Date_Dupli = QVariant();
        if (!Mode_Creation) {
            if (previousTab != 0) {
                DBG_Liste->setActiveCell(std::max(1, DBG_Liste->activeRow()), 1);
                montrerPanneauxFiche(false);
            } else {
                init_detail_fiche();
                montrerPanneauxFiche(true);
            }
        }
        Frm_Edition->hide();
    } catch (const std::exception &) {
        piege("sst_onglet_click");
    }
}

void FFACPROD::SST_Onglet_GotFocus()
{
    if (!m_loaded || m_unloaded || m_gardeOnglet)
        return;
    Onglet_Fiche.focusOnglet();
}

void FFACPROD::CMD_Zoom_Click()
{
    forms::TextBox *objet = CTX_FAC_Detail;
    if (m_hauteurDetail == 0)
        m_hauteurDetail = objet->height();
    QWidget *page = SST_Onglet->widget(1);
    if (objet->height() == m_hauteurDetail) {
        // Out of its row, over the page in front of the header and the lines.
        const QRect place(objet->mapTo(page, QPoint(0, 0)), objet->size());
        m_ligneObjet->removeWidget(objet);
        m_ligneObjet->insertWidget(0, m_placeObjet, 1);
        m_placeObjet->show();
        objet->setParent(page);
        objet->setGeometry(place.x(), place.y(), place.width(), m_hauteurDetail * 10);
        objet->show();
        objet->raise();
    } else {
        m_ligneObjet->removeWidget(m_placeObjet);
        m_placeObjet->hide();
        objet->setParent(FRM1_Detail);
        m_ligneObjet->insertWidget(0, objet, 1);
        objet->resize(objet->width(), m_hauteurDetail);
        objet->show();
    }
    objet->setFocus();
}

// --- The list page

void FFACPROD::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FFACPROD::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FFACPROD::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FFACPROD::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

QPushButton *FFACPROD::Cmd_ToolBar(int index) const
{
    return m_outilsListe.value(index);
}

void FFACPROD::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_FAC;
    barre.listeVide = [this] { return listeVide(); };
    barre.empiler = [this] { empiler_requete(DBD_FAC); };
    barre.procedure = QStringLiteral("Proc. FFACPROD/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FFACPROD::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

void FFACPROD::CHK_EnCours_Click()
{
    // Which rows the box keeps comes with the list's computed cells; the list is read again.
    try {
        DBD_FAC->refresh();
    } catch (const std::exception &) {
        DBD_FAC_Error(core::currentErrorInfo().number);
    }
}

void FFACPROD::init_requetes(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
    Requete_Initiale = Pile_Requetes.initiale();
}

void FFACPROD::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FFACPROD::depiler_requete(forms::RecordControl *)
{
    return Page_Liste.depiler_requete();
}

} // namespace product_invoices
