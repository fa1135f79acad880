// The record shown by the product-invoice window: its kind and captions, its read-only rule, its
// lines and their locks, the totals under the grid, the pick lists of VAT codes and imputations,
// and the numbering of a new document.
#include "product_invoices/ffacprod.h"

#include "product_invoices/ffacprod_entete.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/datefacture.h"
#include "invoicing/mailfac.h"
#include "invoicing/numerotationfac.h"
#include "reference/codetables.h"
#include "ui/focus.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace product_invoices {

namespace {

// The background of an editable field.
const QColor kCouleurSaisie = QColor::fromRgb(238, 238, 238);
const QString kMotifTotal = QStringLiteral("# ##0.00");

} // namespace

// --- Captions and header

void FFACPROD::afficher_type_facture()
{
    const QString type =
        Type_Selon_Montants(CTX_FAC_MtHT->text(), CTX_FAC_FraisTransp->text(), CTX_FAC_FraisFac->text());
    if (!type.isEmpty()) {
        const LibellesType l = Libelles_Type(type);
        Type_Facture = l.type;
        CTL_NumFact->setText(core::TRAD(l.numFact));
        Cmd_Editer->setToolTip(core::TRAD(l.editer));
        Cmd_Voir->setToolTip(core::TRAD(l.voir));
        LBL_Direct->setText(core::TRAD(l.direct));
    }
    CTX_TypeFact->setText(Type_Facture);
}

void FFACPROD::verrouiller_entete_aff()
{
    if (Facture_Verrouillee) {
        DBC_FAC_NumAff->hide();
        verrouillerChamp(CTX_FAC_CodCli, true, true);
        verrouillerChamp(CTX_FAC_NumCmdCli, true, true);
    }
    const bool direct = CTX_FAC_Numaff->text() == QLatin1String("*");
    LBL_Direct->setVisible(direct);
    CTX_FAC_Numaff->setVisible(!direct);
    CTL_NumAff->setVisible(!direct);
}

void FFACPROD::verrouillerChamp(forms::TextBox *champ, bool verrou, bool couleur)
{
    champ->setReadOnly(verrou);
    if (couleur)
        forms::setBackColor(champ, verrou ? forms::backColor(FRM1_Detail) : kCouleurSaisie);
}

QList<QComboBox *> FFACPROD::combosEntete() const
{
    return {BXC_CondPaie, BXC_Cal,         BXC_ModPaie,   BXC_TYPTRAIT,      BXC_TVA,
            BXC_TVAPort,  BXC_TVAFraisFac, BXC_ImputPort, BXC_ImputFraisFac, BXC_Imputdef};
}

QList<forms::TextBox *> FFACPROD::champsEntete() const
{
    return {CTX_FAC_CodCli, CTX_FAC_NumCmdCli,   CTX_FAC_TxESC,
            CTX_FAC_MtHT,   CTX_FAC_FraisTransp, CTX_FAC_FraisFac};
}

// --- Pick lists

void FFACPROD::remplir_liste_imput()
{
    const core::Context &c = core::ctx();
    // The code tables end with an empty entry.
    const int n = std::max(0, int(std::min(c.Tab_TIMP_Code.size(), c.Tab_TIMP_libelle.size())) - 1);
    DBG_ListeImput->setMaxRows(n);
    for (int i = 1; i <= n; ++i) {
        DBG_ListeImput->setCellText(i, 1, c.Tab_TIMP_Code.at(i - 1));
        DBG_ListeImput->setCellText(i, 2, c.Tab_TIMP_libelle.at(i - 1));
    }
}

void FFACPROD::choisir_imput(int row)
{
    const int choisi = DBG_ListeImput->activeRow();
    if (choisi < 1 || choisi > DBG_ListeImput->maxRows())
        return;
    const QString code = DBG_ListeImput->cellText(choisi, 1);
    if (row != 0) {
        DBG_Detail->setCellText(row, Col_Imput, code);
        DBG_Detail->markRow(row);
    } else {
        // The combo shows the entry of that code; its box takes the code itself.
        BXC_Imputdef->setCurrentIndex(choisi - 1);
        CTX_FAC_IMPUTDef->setText(code);
    }
}

void FFACPROD::remplir_liste_tva()
{
    const core::Context &c = core::ctx();
    const int n = std::max(0, int(std::min<qsizetype>(c.Tab_TTVA_Code.size(), c.Tab_TTVA_Taux.size())) - 1);
    DBG_ListeTVA->setMaxRows(n);
    for (int i = 1; i <= n; ++i) {
        DBG_ListeTVA->setCellText(i, 1, c.Tab_TTVA_Code.at(i - 1));
        DBG_ListeTVA->setCellText(
            i, 2, forms::numberText(QString::number(double(c.Tab_TTVA_Taux.at(i - 1))).toDouble()));
    }
}

void FFACPROD::choisir_tva(int row)
{
    const int choisi = DBG_ListeTVA->activeRow();
    if (choisi < 1 || choisi > DBG_ListeTVA->maxRows())
        return;
    const QString code = DBG_ListeTVA->cellText(choisi, 1);
    if (row != 0) {
        DBG_Detail->setCellText(row, Col_CodTVA, code);
        DBG_Detail->markRow(row);
        DBG_Detail->setChangeMade(true);
    } else {
        CTX_FAC_CodTVA->setText(code);
    }
}

void FFACPROD::Afficher_Liste_TVA()
{
    // Over the lines, at the grid's right edge.
    const QPoint coin = DBG_Detail->mapTo(FRM1_ListeTVA->parentWidget(), QPoint(DBG_Detail->width(), 0));
    FRM1_ListeTVA->move(std::max(0, coin.x() - FRM1_ListeTVA->width() - 20), coin.y() + 20);
    FRM1_ListeTVA->show();
    FRM1_ListeTVA->raise();
    DBG_ListeTVA->setFocus();
    if (DBG_ListeTVA->maxRows() > 0)
        DBG_ListeTVA->setActiveCell(1, 1);
}

void FFACPROD::DBG_ListeTVA_DblClick(int row, int)
{
    if (row < 1)
        return;
    choisir_tva(DBG_Detail->activeRow());
    Cmd_Fermer_ListeTVA_Click();
}

void FFACPROD::DBG_ListeTVA_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_ListeTVA_DblClick(DBG_ListeTVA->activeRow(), 1);
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_Fermer_ListeTVA_Click();
    }
}

void FFACPROD::Cmd_Fermer_ListeTVA_Click()
{
    FRM1_ListeTVA->hide();
    FRM1_ListeTVA->lower();
    DBG_Detail->setFocus();
}

// --- Numbering

void FFACPROD::afficher_sequence()
{
    Frm_SeqFac->Init_SeqFac(Mode_Creation, !Facture_Verrouillee, CTX_FAC_NumFact->text());
}

bool FFACPROD::Confirmer_Date_Numero()
{
    const QVariant date =
        Date_Numerotation(CTX_FAC_DatFact->isNull() ? QVariant() : QVariant(CTX_FAC_DatFact->date()),
                          Dupli_En_Cours, Date_Dupli);
    const std::optional<QDate> jour = invoicing::Date_Facture(date);
    return invoicing::Confirmer_Date_Facture(jour.value_or(QDate()));
}

QString FFACPROD::Calcul_NumFact(db::Database &base, const QString &prefixe)
{
    const QVariant date =
        Date_Numerotation(CTX_FAC_DatFact->isNull() ? QVariant() : QVariant(CTX_FAC_DatFact->date()),
                          Dupli_En_Cours, Date_Dupli);
    return invoicing::Calcul_NumFact(base, prefixe, date, Frm_SeqFac->choix(),
                                     invoicing::ParametresNumFact::duContexte());
}

// --- The record shown

void FFACPROD::init_detail_fiche()
{
    try {
        CTX_QTEDISP->hide();
        forms::setScreenPointer(0);
        if (!DBD_FAC->hasRecord()) {
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        const bool traite = CTX_FAC_ModPaie->text() == QLatin1String("TRT");
        BXC_TYPTRAIT->setVisible(traite);
        CTL_FAC_TypTrait->setVisible(traite);
        // Read-only once its document exists or it went to the ledger, and for a read-only profile.
        const QString numero = CTX_FAC_NumFact->text();
        Facture_Verrouillee =
            Facture_Lecture_Seule(!numero.isEmpty() && invoicing::Facture_Editee(numero),
                                  DBD_FAC->value(QStringLiteral("TFAC_EXPORTE")), Niveau_Acces);
        const bool ouvert = !Facture_Verrouillee;
        Activer_Commande(Cmd_Delete, ouvert && Cmd_ADD->isEnabled());
        Activer_Commande(Cmd_LstCde, ouvert);
        for (QComboBox *b : combosEntete())
            b->setEnabled(ouvert);
        CTX_FAC_DatFact->setReadOnly(!ouvert);
        for (forms::TextBox *t : champsEntete()) {
            const bool couleur = t == CTX_FAC_CodCli || t == CTX_FAC_NumCmdCli || t == CTX_FAC_FraisTransp ||
                                 t == CTX_FAC_FraisFac;
            verrouillerChamp(t, !ouvert, couleur);
        }
        // The combos show the stored codes' labels.
        const core::Context &c = core::ctx();
        const std::pair<QComboBox *, std::pair<forms::TextBox *, const QStringList *>> codes[] = {
            {BXC_TVA, {CTX_FAC_CodTVA, &c.Tab_TTVA_Code}},
            {BXC_TVAPort, {CTX_FAC_CodTVAPort, &c.Tab_TTVA_Code}},
            {BXC_TVAFraisFac, {CTX_FAC_CodTVAFraisFac, &c.Tab_TTVA_Code}},
            {BXC_ModPaie, {CTX_FAC_ModPaie, &c.Tab_ModeRegl_Code}},
            {BXC_CondPaie, {CTX_FAC_CondPaie, &c.Tab_TCDP_CODE}},
            {BXC_TYPTRAIT, {CTX_FAC_TypTrait, &c.Tab_ModeFact_Code}},
            {BXC_Cal, {CTX_FAC_CAL, &c.Tab_TCAL_CODE}},
            {BXC_Imputdef, {CTX_FAC_IMPUTDef, &c.Tab_TIMP_Code}},
            {BXC_ImputPort, {CTX_FAC_ImputPort, &c.Tab_TIMP_Code}},
            {BXC_ImputFraisFac, {CTX_FAC_ImputFraisFac, &c.Tab_TIMP_Code}}};
        for (const auto &[combo, code] : codes)
            reference::Select_Combo(combo, code.first->text(), *code.second);
        charger_lignes();
        Tab_Cdes_Importees = {QString()};
        calcul_totaux();
        Frm_regl->hide();
        ui::Donner_Focus(CTX_FAC_NumCmdCli);
        CTX_Alerte->clear();
        Frm_Alerte->hide();
        Frm_Alerte->lower();
        afficher_type_facture();
        for (forms::TextBox *t : {CTX_FAC_MtHT, CTX_FAC_MtTVA, CTX_FAC_FraisFac})
            t->setDataChanged(false);
        verrouiller_lignes();
        afficher_sequence();
        Activer_Commande(Cmd_Dupli_Fact, ouvert && DBD_FAC->value(QStringLiteral("TFAC_NumAff")).toString() ==
                                                       QLatin1String("*"));
        verrouiller_entete_aff();
        // The job or direct-sale display, and the customer taken again (its alert shown).
        if (!Mode_Creation)
            Entete->init_aff();
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        piege("init_detail_fiche");
    }
}

void FFACPROD::charger_lignes()
{
    // Lines being edited stay on screen.
    if (DBG_Detail->changeMade())
        return;
    DBG_Detail->setMaxRows(0);
    const QString numero =
        Mode_Creation || enAjout() ? QString() : DBD_FAC->value(QStringLiteral("TFAC_NumFact")).toString();
    DBD_FAC_DETAIL->setRecordSource(requeteLignes(), {numero});
    DBG_Detail->reload();
    // A source without lines shows no line.
    if (DBG_Detail->maxRows() == 1 && DBG_Detail->isNewRow(1))
        DBG_Detail->setMaxRows(0);
    DBG_Detail->setChangeMade(false);
}

void FFACPROD::verrouiller_lignes()
{
    forms::BoundGrid *g = DBG_Detail;
    const int colonnes = g->maxCols();
    const int lignes = g->maxRows();
    const auto verrouillerCellule = [g](int row, int col, bool verrou) {
        g->setCellLocked(row, col, verrou);
    };
    if (Facture_Verrouillee) {
        g->setReadOnly(true);
        return;
    }
    g->setReadOnly(false);
    for (int col = 1; col <= colonnes; ++col) {
        const bool verrou = col == Col_Unite || col == Col_Destocke || col == Col_NumFact;
        g->setColumnLocked(col, verrou);
        for (int row = 1; row <= lignes; ++row)
            verrouillerCellule(row, col, verrou);
    }
    for (int col : {Col_LibArt, Col_Unite, Col_Destocke, Col_PCCoeff, Col_PCRemise, Col_CodTVA, Col_Imput})
        for (int row = 1; row <= lignes; ++row)
            if (g->fontBold(row, col))
                g->setFontBold(row, col, false);
    if (g->changeMade())
        return;
    int remplies = 0;
    for (int row = 1; row <= lignes; ++row) {
        const QString type = g->cellText(row, Col_TypLig).trimmed().toUpper();
        if (type.isEmpty())
            break;
        remplies = row;
        verrouillerCellule(row, Col_TypLig, true);
        if (type == QLatin1String("X")) {
            for (int col = 1; col <= colonnes; ++col)
                verrouillerCellule(row, col, col != Col_CodArt && col != Col_LibArt);
            continue;
        }
        verrouillerCellule(row, Col_TotalHT, true);
        if (type == QLatin1String("M")) {
            verrouillerCellule(row, Col_CodArt, true);
            verrouillerCellule(row, Col_LibArt, true);
        }
    }
    // The rows that hold data, none beyond.
    for (int row = lignes; row > remplies; --row)
        if (!g->rowHasData(row))
            g->setMaxRows(row - 1);
}

double FFACPROD::lireMontant(const forms::TextBox *champ) const
{
    const QString t = champ->text().trimmed();
    return t.isEmpty() ? 0.0 : core::Val_Decimal(t);
}

void FFACPROD::ecrireTotal(forms::TextBox *champ, double montant)
{
    champ->setText(core::Format_Nombre(montant, kMotifTotal).trimmed());
}

void FFACPROD::calcul_totaux()
{
    if (!Calcul_Actif)
        return;
    try {
        QList<LigneProduit> lignes;
        const forms::BoundGrid *g = DBG_Detail;
        for (int row = 1; row <= g->maxRows(); ++row) {
            const auto nombre = [g, row](int col) {
                const QString t = g->cellText(row, col).trimmed();
                return t.isEmpty() ? 0.0 : g->cellValue(row, col).toDouble();
            };
            lignes.append({g->cellText(row, Col_TypLig), nombre(Col_Qte), nombre(Col_PrixRev),
                           reference::Montant_Compte(g, row, colonnesMontant()),
                           g->cellText(row, Col_CodTVA).trimmed(), g->rowHidden(row)});
        }
        const TotauxProduits t =
            Totaux_Facture_Produits(lignes, lireMontant(CTX_FAC_TxESC), lireMontant(CTX_FAC_FraisTransp),
                                    CTX_FAC_CodTVAPort->text().trimmed(), lireMontant(CTX_FAC_FraisFac),
                                    CTX_FAC_CodTVAFraisFac->text().trimmed(), m_tva);
        ecrireTotal(CTX_TotRevFOU, t.revFou);
        ecrireTotal(CTX_TotRevMAG, t.revMag);
        ecrireTotal(CTX_TotVenFOU, t.venFou);
        ecrireTotal(CTX_TotVenMAG, t.venMag);
        ecrireTotal(CTX_TotRev, t.rev);
        ecrireTotal(CTX_Marge, t.marge);
        ecrireTotal(CTX_PCMarge, t.pcMarge);
        ecrireTotal(CTX_FAC_MtHT, t.produits);
        ecrireTotal(CTX_TotHT, t.totalHT);
        ecrireTotal(CTX_FAC_MtTVA, t.tvaProduits);
        ecrireTotal(CTX_TotTVA, t.totalTVA);
        ecrireTotal(CTX_MtTTC, t.ttc);
    } catch (const std::exception &) {
        piege("calcul_totaux");
    }
}

} // namespace product_invoices
