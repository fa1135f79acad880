// The three tools that bring a pre-invoice to the amount agreed: the adjustment lines to the
// quoted amount (a labour line on a workshop section and a supply line, or the header forced to
// the quote), the products VAT stated rate by rate, and the labour lines rescaled to the header
// amount with a rounding line.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "preinvoice/ajustements.h"
#include "ui/valuehelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace preinvoice {

namespace {
using forms::named;

// The adjustment grid's columns.
enum ColonneAjust : int { AJ_TYPE = 1, AJ_CODE, AJ_LIBELLE, AJ_QTE, AJ_PU, AJ_TOTAL, NB_AJ = AJ_TOTAL };

// A number field read as a number; an empty text or one that is no number counts as 0.
double lire(const QLineEdit *champ)
{
    return forms::parseNumber(champ->text()).value_or(0);
}

double cellule(const forms::SpreadGrid *g, int row, int col)
{
    const QVariant v = g->cellValue(row, col);
    return v.isNull() ? 0 : v.toDouble();
}

void colorer(forms::SpreadGrid *g, int row, bool rouge)
{
    for (int col : {AJ_QTE, AJ_PU}) {
        g->setCellBackColor(row, col, rouge ? QColor(Qt::red) : QColor(Qt::white));
        g->setCellForeColor(row, col, rouge ? QColor(Qt::white) : QColor(Qt::black));
    }
}

void marquerLigne(forms::BoundGrid *g, int row)
{
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        g->markCellChanged(row, col);
}
} // namespace

void FPREFACT::installerAjustements(QWidget *fiche)
{
    auto *boutons = new QVBoxLayout;
    static_cast<QBoxLayout *>(fiche->layout())->addLayout(boutons);
    Cmd_AjustDevis = forms::namedButton(fiche, "Cmd_AjustDevis", "Ajustements/Devis");
    CMD_RecalcTVA = forms::namedButton(fiche, "CMD_RecalcTVA", "Détail TVA");
    boutons->addWidget(Cmd_AjustDevis);
    boutons->addWidget(CMD_RecalcTVA);
    boutons->addStretch();
    Cmd_AjustMO->setText(QStringLiteral("A&just MO"));
    Cmd_AjustMO->setToolTip(QStringLiteral("Ajuster la MO"));

    // The adjustment panel: its two fixed rows, its figures and its buttons.
    Frm_AjustDevis = named<forms::PictureBox>(fiche, "Frm_AjustDevis");
    auto *aj = new QVBoxLayout(Frm_AjustDevis);
    aj->addWidget(new QLabel(QStringLiteral("Ajustements Préfacture"), Frm_AjustDevis));
    DBG_AjustDevis = named<forms::SpreadGrid>(Frm_AjustDevis, "DBG_AjustDevis");
    DBG_AjustDevis->setMaxCols(NB_AJ);
    DBG_AjustDevis->setMaxRows(2);
    const char *const titres[] = {"Type", "Code", "Libellé", "Qté", "PU Vente", "Total Vente"};
    for (int col = AJ_TYPE; col <= NB_AJ; ++col)
        DBG_AjustDevis->setHeaderText(col, QString::fromUtf8(titres[col - 1]));
    const int decimales = core::ctx().Stock_NBRDEC > 1 ? core::ctx().Stock_NBRDEC : 2;
    for (int col : {AJ_QTE, AJ_PU, AJ_TOTAL})
        DBG_AjustDevis->setColumnCellType(col, forms::CellType::Float);
    DBG_AjustDevis->setColumnNumber(AJ_QTE, decimales, -99999999, 99999999);
    DBG_AjustDevis->setColumnNumber(AJ_PU, 2, -99999999.99, 99999999.99);
    DBG_AjustDevis->setColumnNumber(AJ_TOTAL, 2, -99999999.99, 99999999.99);
    DBG_AjustDevis->setColumnLocked(AJ_TYPE, true);
    DBG_AjustDevis->setColumnLocked(AJ_TOTAL, true);
    DBG_AjustDevis->setCellText(1, AJ_TYPE, QStringLiteral("MO"));
    DBG_AjustDevis->setCellText(2, AJ_TYPE, QStringLiteral("Pièces"));
    aj->addWidget(DBG_AjustDevis);
    auto *chiffres = new QFormLayout;
    aj->addLayout(chiffres);
    const auto champ = [&](const char *name, const char *caption) {
        auto *b = named<forms::TextBox>(Frm_AjustDevis, QString::fromLatin1(name));
        b->setReadOnly(true);
        chiffres->addRow(QString::fromUtf8(caption), b);
        return b;
    };
    CTX_DeltaDevis = champ("CTX_DeltaDevis", "Delta / montant Devis");
    CTX_CumAjustLig = champ("CTX_CumAjustLig", "Total lignes");
    CTX_DeltaDevisReste = champ("CTX_DeltaDevisReste", "Reste / Devis");
    CKD_OKLigNeg = named<forms::CheckBox>(Frm_AjustDevis, "CKD_OKLigNeg");
    CKD_OKLigNeg->setText(QStringLiteral("Lignes négatives autorisées"));
    aj->addWidget(CKD_OKLigNeg);
    auto *rangee = new QHBoxLayout;
    aj->addLayout(rangee);
    CMD_RetourMtDevis = forms::namedButton(Frm_AjustDevis, "CMD_RetourMtDevis", "Forcer au montant du devis");
    CMD_AnnulAjustDevis = forms::namedButton(Frm_AjustDevis, "CMD_AnnulAjustDevis", "Annuler");
    CMD_OKAjustDevis = forms::namedButton(Frm_AjustDevis, "CMD_OKAjustDevis", "Insérer les lignes");
    for (QPushButton *b : {CMD_RetourMtDevis, CMD_AnnulAjustDevis, CMD_OKAjustDevis})
        rangee->addWidget(b);
    Frm_AjustDevis->setFrameShape(QFrame::Box);
    Frm_AjustDevis->setAutoFillBackground(true);
    Frm_AjustDevis->setGeometry(40, 40, 640, 300);
    Frm_AjustDevis->hide();

    // The VAT detail panel.
    FRM_RecalcTVA = named<forms::PictureBox>(fiche, "FRM_RecalcTVA");
    auto *tva = new QVBoxLayout(FRM_RecalcTVA);
    tva->addWidget(new QLabel(QStringLiteral("Détail TVA produits"), FRM_RecalcTVA));
    DBG_RecalcTVA = named<forms::SpreadGrid>(FRM_RecalcTVA, "DBG_RecalcTVA");
    DBG_RecalcTVA->setMaxCols(2);
    DBG_RecalcTVA->setMaxRows(0);
    DBG_RecalcTVA->setHeaderText(1, QStringLiteral("Taux"));
    DBG_RecalcTVA->setHeaderText(2, QStringLiteral("Montant"));
    for (int col : {1, 2}) {
        DBG_RecalcTVA->setColumnCellType(col, forms::CellType::Float);
        DBG_RecalcTVA->setColumnNumber(col, 2, -99999999.99, 99999999.99);
    }
    DBG_RecalcTVA->setColumnLocked(1, true);
    tva->addWidget(DBG_RecalcTVA);
    auto *total = new QFormLayout;
    tva->addLayout(total);
    CTX_NewTotalTVA = named<forms::TextBox>(FRM_RecalcTVA, "CTX_NewTotalTVA");
    CTX_NewTotalTVA->setReadOnly(true);
    total->addRow(QStringLiteral("Total VA"), CTX_NewTotalTVA);
    auto *rangeeTVA = new QHBoxLayout;
    tva->addLayout(rangeeTVA);
    CMD_OKRecalcTVA = forms::namedButton(FRM_RecalcTVA, "CMD_OKRecalcTVA", "ok");
    CMD_AnnulRecalcTVA = forms::namedButton(FRM_RecalcTVA, "CMD_AnnulRecalcTVA", "Annuler");
    rangeeTVA->addWidget(CMD_OKRecalcTVA);
    rangeeTVA->addWidget(CMD_AnnulRecalcTVA);
    FRM_RecalcTVA->setFrameShape(QFrame::Box);
    FRM_RecalcTVA->setAutoFillBackground(true);
    FRM_RecalcTVA->setGeometry(60, 60, 320, 260);
    FRM_RecalcTVA->hide();

    connect(Cmd_AjustDevis, &QPushButton::clicked, this, &FPREFACT::Cmd_AjustDevis_Click);
    connect(CMD_OKAjustDevis, &QPushButton::clicked, this, &FPREFACT::CMD_OKAjustDevis_Click);
    connect(CMD_RetourMtDevis, &QPushButton::clicked, this, &FPREFACT::CMD_RetourMtDevis_Click);
    connect(CMD_AnnulAjustDevis, &QPushButton::clicked, this, &FPREFACT::CMD_AnnulAjustDevis_Click);
    connect(DBG_AjustDevis, &forms::SpreadGrid::change, this, &FPREFACT::DBG_AjustDevis_Change);
    connect(DBG_AjustDevis, &forms::SpreadGrid::leaveCell, this,
            [this](int, int, int, int, bool *) { DBG_AjustDevis_LeaveCell(); });
    connect(DBG_AjustDevis, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_AjustDevis_KeyDown(keyCode); });
    connect(CMD_RecalcTVA, &QPushButton::clicked, this, &FPREFACT::CMD_RecalcTVA_Click);
    connect(CMD_OKRecalcTVA, &QPushButton::clicked, this, &FPREFACT::CMD_OKRecalcTVA_Click);
    connect(CMD_AnnulRecalcTVA, &QPushButton::clicked, this, &FPREFACT::CMD_AnnulRecalcTVA_Click);
    connect(DBG_RecalcTVA, &forms::SpreadGrid::change, this, [this](int, int) { DBG_RecalcTVA_Change(); });
    connect(Cmd_AjustMO, &QPushButton::clicked, this, &FPREFACT::Cmd_AjustMO_Click);
    // Built: the labour button follows the rights and the job's state with the two others.
    m_aVenir.remove(Cmd_AjustMO);
    Cmd_AjustMO->setEnabled(true);
}

// --- Adjustment lines to the quoted amount

void FPREFACT::Cmd_AjustDevis_Click()
{
    if (!Cmd_AjustDevis->isEnabled())
        return;
    forms::SpreadGrid *g = DBG_AjustDevis;
    if (Frm_AjustDevis->isVisible()) {
        g->setFocus();
        return;
    }
    const double devis = lire(CTX_MtDevis);
    const double ecart = ui::Arrondi(devis - lire(CTX_TotHT), 2);
    for (forms::TextBox *b : {CTX_DeltaDevis, CTX_CumAjustLig, CTX_DeltaDevisReste})
        b->setText(QStringLiteral("0"));
    Frm_AjustDevis->show();
    Frm_AjustDevis->raise();
    FRM1_ListeSec2->hide();
    CKD_OKLigNeg->setChecked(false);
    for (int row : {1, 2}) {
        g->setCellText(row, AJ_CODE, QString());
        g->setCellText(row, AJ_LIBELLE, QString());
        g->setCellValue(row, AJ_QTE, 0.0);
        g->clearCell(row, AJ_PU);
        g->setCellValue(row, AJ_TOTAL, 0.0);
        colorer(g, row, false);
    }
    g->setActiveCell(1, AJ_CODE);
    g->setFocus();
    if (devis != 0)
        CTX_DeltaDevis->setText(forms::numberText(ecart));
}

void FPREFACT::DBG_AjustDevis_Change(int row, int col)
{
    forms::SpreadGrid *g = DBG_AjustDevis;
    if (col == AJ_QTE || col == AJ_PU) {
        g->setCellValue(row, AJ_TOTAL, cellule(g, row, AJ_QTE) * cellule(g, row, AJ_PU));
        calcul_ligne_pieces(row);
    }
    if (col == AJ_CODE && row == 1) {
        if (!Existe_Section(g->cellText(1, AJ_CODE))) {
            g->setCellText(1, AJ_CODE, QString());
            g->setActiveCell(1, AJ_CODE);
            montrerListe(FRM1_ListeSec2, DBG_ListeSec2);
            return;
        }
        db::Recordset *sec = DBD_TSEC->recordset();
        g->setCellText(1, AJ_CODE, sec->text(QStringLiteral("TSEC_CodSec")));
        g->setCellText(1, AJ_LIBELLE, sec->text(QStringLiteral("TSEC_LibSec")));
        g->setCellValue(1, AJ_PU, sec->toDouble(QStringLiteral("TSEC_CoutHVente")));
    }
    if (col == AJ_QTE && row == 2 && lire(CTX_MtDevis) != 0) {
        const double q = cellule(g, 2, AJ_QTE);
        const double reste = lire(CTX_DeltaDevis) - cellule(g, 1, AJ_QTE) * cellule(g, 1, AJ_PU);
        g->setCellValue(2, AJ_PU, q == 0 ? 0.0 : ui::Arrondi(reste / q, 2));
    }
    if (col == AJ_QTE || col == AJ_PU || col == AJ_TOTAL)
        CTX_DeltaDevisReste->setText(forms::numberText(calcul_reste_ajust()));
}

void FPREFACT::calcul_ligne_pieces(int row)
{
    if (lire(CTX_MtDevis) == 0 || row != 1)
        return;
    forms::SpreadGrid *g = DBG_AjustDevis;
    const double reste = lire(CTX_DeltaDevis) - cellule(g, 1, AJ_QTE) * cellule(g, 1, AJ_PU);
    g->setCellValue(2, AJ_QTE, 1.0);
    g->setCellValue(2, AJ_PU, reste);
    g->setCellValue(2, AJ_TOTAL, reste);
    colorer(g, 2, reste < 0);
}

double FPREFACT::calcul_reste_ajust()
{
    forms::SpreadGrid *g = DBG_AjustDevis;
    const double ecart = lire(CTX_DeltaDevis);
    double lignes = 0;
    for (int row : {1, 2}) {
        const double t = cellule(g, row, AJ_QTE) * cellule(g, row, AJ_PU);
        g->setCellValue(row, AJ_TOTAL, t);
        lignes += t;
    }
    CTX_CumAjustLig->setText(forms::numberText(lignes));
    return ecart != 0 ? ui::Arrondi(ecart - lignes, 2) : 0;
}

void FPREFACT::DBG_AjustDevis_KeyDown(int *keyCode)
{
    forms::SpreadGrid *g = DBG_AjustDevis;
    if (*keyCode == forms::KeyF4 && g->activeRow() == 1 && g->activeCol() == AJ_CODE) {
        *keyCode = 0;
        montrerListe(FRM1_ListeSec2, DBG_ListeSec2);
    } else if (*keyCode == forms::KeyReturn && g->activeRow() == 2 && g->activeCol() == AJ_PU) {
        *keyCode = 0;
        calcul_reste_ajust();
    }
}

void FPREFACT::DBG_AjustDevis_LeaveCell()
{
    CTX_DeltaDevisReste->setText(forms::numberText(calcul_reste_ajust()));
}

void FPREFACT::CMD_OKAjustDevis_Click()
{
    forms::SpreadGrid *g = DBG_AjustDevis;
    for (int row : {1, 2}) {
        if (cellule(g, row, AJ_TOTAL) < 0 && !CKD_OKLigNeg->isChecked()) {
            forms::messageBox(QStringLiteral("Lignes négatives non autorisées ..."));
            g->setFocus();
            return;
        }
        if (cellule(g, row, AJ_QTE) == 0)
            continue;
        // The labour row's section is sought again: the section lists move the same record set.
        const bool sansCode =
            g->cellText(row, AJ_CODE).isEmpty() || (row == 1 && !Existe_Section(g->cellText(row, AJ_CODE)));
        if (sansCode || g->cellText(row, AJ_LIBELLE).isEmpty()) {
            g->setActiveCell(row, sansCode ? AJ_CODE : AJ_LIBELLE);
            g->setFocus();
            return;
        }
    }
    if (calcul_reste_ajust() != 0) {
        forms::messageBox(QStringLiteral("Données saisies incomplètes (reste <> 0) ..."));
        g->setFocus();
        return;
    }
    Frm_AjustDevis->hide();
    g->setChangeMade(false);
    inserer_lignes_ajust();
    DBG_Detail->setFocus();
    DBG_Detail->setActiveCell(DBG_Detail->maxRows(), COL_CODE);
}

void FPREFACT::inserer_lignes_ajust()
{
    forms::SpreadGrid *aj = DBG_AjustDevis;
    forms::BoundGrid *g = DBG_Detail;
    LotLignes lot(*this);
    for (int row : {1, 2}) {
        if (cellule(aj, row, AJ_QTE) == 0)
            continue;
        int r = 1;
        if (g->maxRows() != 1 || !g->cellText(1, COL_TYPE).isEmpty()) {
            g->insertNewRow(g->maxRows() + 1);
            r = g->maxRows();
        }
        if (row == 1) {
            Init_Section(r);
        } else {
            g->setCellText(r, COL_UNITE, QStringLiteral("UN"));
            g->setCellText(r, COL_IMPUT, CTX_FAC_IMPUTDef->text());
            g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
        }
        g->setCellText(r, COL_TYPE, row == 1 ? QStringLiteral("T") : QStringLiteral("F"));
        g->setCellText(r, COL_CODE, aj->cellText(row, AJ_CODE));
        g->setCellText(r, COL_LIBELLE, aj->cellText(row, AJ_LIBELLE));
        g->setCellValue(r, COL_QTE, cellule(aj, row, AJ_QTE));
        g->setCellValue(r, COL_PRIXVEN, cellule(aj, row, AJ_PU));
        verrouLigne(r, EtatLigne::Saisie);
        marquerLigne(g, r);
        calcul_total_ligne(r);
    }
}

void FPREFACT::CMD_RetourMtDevis_Click()
{
    if (lire(CTX_MtDevis) == 0)
        return;
    CTX_FAC_MtHT->setText(CTX_MtDevis->text());
    Frm_AjustDevis->hide();
    DBG_AjustDevis->setChangeMade(false);
    DBG_Detail->setFocus();
}

void FPREFACT::CMD_AnnulAjustDevis_Click()
{
    Frm_AjustDevis->hide();
    DBG_AjustDevis->setChangeMade(false);
    DBG_Detail->setFocus();
}

// --- VAT detail

void FPREFACT::CMD_RecalcTVA_Click()
{
    if (!CMD_RecalcTVA->isEnabled() || Mode_Creation || lire(CTX_MtDevis) == 0)
        return;
    QList<double> taux;
    {
        auto rs = core::ctx().Db_Appli->openRecordset(
            QStringLiteral("select * from TTVA where TTVA_Taux <> 0 order by TTVA_Code;"), {},
            db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            taux.append(rs->toDouble(QStringLiteral("TTVA_Taux")));
    }
    if (taux.isEmpty())
        return;
    forms::SpreadGrid *g = DBG_RecalcTVA;
    g->setMaxRows(0);
    if (FRM_RecalcTVA->isVisible()) {
        FRM_RecalcTVA->hide();
        return;
    }
    FRM_RecalcTVA->show();
    FRM_RecalcTVA->raise();
    g->setMaxRows(int(taux.size()));
    for (int row = 1; row <= g->maxRows(); ++row) {
        g->setCellValue(row, 1, taux[row - 1]);
        g->clearCell(row, 2);
    }
    g->setActiveCell(1, 2);
    g->setFocus();
    CTX_NewTotalTVA->setText(CTX_FAC_MtTVA->text());
}

void FPREFACT::DBG_RecalcTVA_Change()
{
    double total = 0;
    for (int row = 1; row <= DBG_RecalcTVA->maxRows(); ++row)
        total += cellule(DBG_RecalcTVA, row, 2);
    CTX_NewTotalTVA->setText(forms::numberText(total));
}

void FPREFACT::CMD_OKRecalcTVA_Click()
{
    CTX_FAC_MtTVA->setText(CTX_NewTotalTVA->text());
    DBG_RecalcTVA->setChangeMade(false);
    FRM_RecalcTVA->hide();
}

void FPREFACT::CMD_AnnulRecalcTVA_Click()
{
    // Closes without applying, as a second click on the panel's button does.
    DBG_RecalcTVA->setChangeMade(false);
    FRM_RecalcTVA->hide();
}

// --- Labour rescaled to the header amount

void FPREFACT::Cmd_AjustMO_Click()
{
    if (!Cmd_AjustMO->isEnabled())
        return;
    forms::BoundGrid *g = DBG_Detail;
    const auto nombre = [g](int row, int col) {
        const QVariant v = g->cellValue(row, col);
        return v.isNull() ? 0 : v.toDouble();
    };
    // The lines in grid order, hidden ones too; deleted rows are no lines.
    QList<LigneMO> lignes;
    QList<int> rangs;
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->rowRemoved(r))
            continue;
        lignes.append({g->cellText(r, COL_TYPE).trimmed(), nombre(r, COL_QTE), nombre(r, COL_PRIXVEN),
                       nombre(r, COL_REMISE), nombre(r, COL_TOTVEN)});
        rangs.append(r);
    }
    const AjustementMO a = Ajustement_MO(lignes, lire(CTX_FAC_MtHT), core::ctx().Stock_NBRDEC);
    {
        LotLignes lot(*this);
        for (const auto &[i, qte] : a.quantites) {
            const int r = rangs[i];
            g->setCellValue(r, COL_QTE, qte);
            marquerLigne(g, r);
            calcul_total_ligne(r);
        }
        if (a.arrondi != 0) {
            const int modele = rangs[a.modele];
            g->insertNewRow(g->maxRows() + 1);
            const int r = g->maxRows();
            g->setCellText(r, COL_TYPE, QStringLiteral("T"));
            g->setCellText(r, COL_CODE, g->cellText(modele, COL_CODE));
            g->setCellText(r, COL_IMPUT, g->cellText(modele, COL_IMPUT));
            g->setCellText(r, COL_TVA, g->cellText(modele, COL_TVA));
            g->setCellText(r, COL_LIBELLE, QStringLiteral("Arrondi"));
            g->setCellValue(r, COL_QTE, a.arrondi);
            g->setCellValue(r, COL_PRIXVEN, 1.0);
            g->setCellValue(r, COL_REMISE, 0.0);
            verrouLigne(r, EtatLigne::Saisie);
            marquerLigne(g, r);
            calcul_total_ligne(r);
        }
        // The window's totals once, whether anything changed or not.
        m_totauxEnAttente = true;
    }
    if (a.issue == AjustementMO::Issue::MONulle)
        forms::messageBox(
            core::TRAD(QStringLiteral(
                "Main d'oeuvre non ajustée : les lignes de main d'oeuvre hors forfait totalisent 0.")),
            QMessageBox::Ok, QMessageBox::Warning);
    else if (!a.ecartees.isEmpty()) {
        QStringList numeros;
        for (int i : a.ecartees)
            numeros.append(QString::number(rangs[i]));
        forms::messageBox(core::TRAD(QStringLiteral("Lignes de main d'oeuvre sans prix ou remisées à 100 % "
                                                    "laissées telles quelles : ")) +
                              numeros.join(QStringLiteral(", ")),
                          QMessageBox::Ok, QMessageBox::Warning);
    }
}

} // namespace preinvoice
