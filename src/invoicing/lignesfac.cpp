// The line grid of the custom-job invoice window: its columns over the invoice's lines, the line
// total of each row read, the added line and the defaults a line takes when its cells are left,
// the selection of a package's block and the deletion of the selected lines. The changes stay in
// the grid until the invoice is saved: Ecrire_Lignes writes them in the save's transaction.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/factures.h"
#include "reference/articles.h"
#include "stock/forfait.h"
#include "core/valeurs.h"

#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

namespace invoicing {

namespace {
using D = ColonnesDetail;
using forms::BoundGrid;
using forms::CellType;

bool vide(const BoundGrid *g, int row, int col)
{
    return g->cellText(row, col).trimmed().isEmpty();
}

} // namespace

void FFACGEN::construireGrilleDetail(QWidget *parent)
{
    DBG_Detail = forms::named<BoundGrid>(parent, QStringLiteral("DBG_Detail"));
    DBG_Detail->setColumns(
        {{QStringLiteral("TFAC_DETAIL_TypLig"), QStringLiteral("Li"), CellType::Edit, 1},
         {QStringLiteral("TFAC_DETAIL_CodArt"), QStringLiteral("Produit"), CellType::Edit, 20},
         {QStringLiteral("TFAC_DETAIL_LibArt"), QStringLiteral("Libellé"), CellType::Edit, 40},
         {QStringLiteral("TFAC_DETAIL_Qte"), QStringLiteral("Qté"), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Stk"), CellType::Edit},
         {QStringLiteral("TFAC_DETAIL_PrixRevUnitHT"), QStringLiteral("PU rev."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PCCoeff"), QStringLiteral("% +"), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PrixVenUnitHT"), QStringLiteral("PU ven."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PCRemise"), QStringLiteral("% rem."), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Tot. ven."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_CodTVA"), QStringLiteral("Tva"), CellType::Edit, 1},
         {QStringLiteral("TFAC_DETAIL_Imput"), QStringLiteral("Imput."), CellType::Edit, 6},
         {QStringLiteral("TFAC_DETAIL_NumFact"), QStringLiteral("N° fact."), CellType::Edit, 10},
         {QStringLiteral("TFAC_DETAIL_NumLig"), QStringLiteral("NumLig"), CellType::Integer}});
    const double max = 99999999.99;
    // Unit prices keep a third decimal as typed; the line total is to the cent.
    for (int col : {D::PrixRev, D::PrixVen})
        DBG_Detail->setColumnNumber(col, 3, -max, max);
    DBG_Detail->setColumnNumber(D::TotVen, 2, -max, max);
    DBG_Detail->setColumnNumber(D::PCCoeff, 2, -99, 1000);
    DBG_Detail->setColumnNumber(D::PCRemise, 2, -99, 100);
    reference::Garder_Montant_Ligne(DBG_Detail, D::Montant);
    DBG_Detail->setColumnLocked(D::TotVen, true);
    DBG_Detail->setColHidden(D::NumLig, true);
    DBG_Detail->setDataSource(DBD_FAC_DETAIL);
    DBG_Detail->setBatchMode(true);
    DBG_Detail->setAddRowOnEnter(false);
    DBG_Detail->setMaxRows(0);
    parent->layout()->addWidget(DBG_Detail);
    Cmd_Add_Ligne = forms::namedButton(parent, "Cmd_Add_Ligne", "A&jout ligne", "Ajouter une ligne détail");
    parent->layout()->addWidget(Cmd_Add_Ligne);

    connect(DBG_Detail, &BoundGrid::rowLoaded, this, &FFACGEN::calcul_ligne);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FFACGEN::DBG_Detail_LeaveCell);
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, &FFACGEN::DBG_Detail_Click);
    connect(DBG_Detail, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Detail_KeyDown(keyCode); });
    connect(Cmd_Add_Ligne, &QPushButton::clicked, this, &FFACGEN::Cmd_Add_Ligne_Click);
    // A refused write is the save's to report.
    connect(DBG_Detail, &BoundGrid::writeRefused, this,
            [](int, BoundGrid::Refusal refusal, const QString &text) {
                core::showTrap(core::trapText(QStringLiteral("Proc. FFACGEN/cmd_update_click"),
                                              core::ErrInfo{int(refusal), text}));
            });
}

void FFACGEN::chargerLignes(const QString &numFact)
{
    DBD_FAC_DETAIL->setRecordSource(QStringLiteral("SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? "
                                                   "ORDER BY TFAC_DETAIL_NumLig"),
                                    {numFact});
    DBG_Detail->reload();
    // A source without lines shows no line (the add button gives one).
    if (DBG_Detail->maxRows() == 1 && DBG_Detail->isNewRow(1))
        DBG_Detail->setMaxRows(0);
    DBG_Detail->setChangeMade(false);
}

void FFACGEN::calcul_ligne(int row)
{
    reference::Ecrire_Montant(DBG_Detail, row, D::Montant);
}

void FFACGEN::calcul_totaux()
{
    if (Calcul_Totaux)
        Calcul_Totaux();
}

void FFACGEN::Cmd_Add_Ligne_Click()
{
    if (!Fiche_Modifiable || Niveau_Acces < 2)
        return;
    BoundGrid *g = DBG_Detail;
    g->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    g->setEditModePermanent(true);
    g->setFocus();
    g->insertNewRow(g->maxRows() + 1);
    for (int col = 1; col <= g->maxCols(); ++col)
        if (col != Col_Detail[D::TotVen])
            g->setCellLocked(g->maxRows(), col, false);
    g->setActiveCell(g->maxRows(), Col_Detail[D::TypLig]);
}

void FFACGEN::DBG_Detail_LeaveCell(int row, int col, int newRow, int, bool *)
{
    if (!Fiche_Modifiable || Niveau_Acces < 2 || row < 1 || row > DBG_Detail->maxRows())
        return;
    core::Context &c = core::ctx();
    BoundGrid *g = DBG_Detail;
    const auto defaut = [g, row](int colonne, const QVariant &valeur) {
        if (!vide(g, row, colonne))
            return;
        g->setCellValue(row, colonne, valeur);
        g->markRow(row);
    };
    // The invoice's VAT code: while an invoice is being created, that of the pre-invoice it comes
    // from, or the default one for an invoice from a job.
    const QString codTva = !Mode_Creation   ? DBD_FAC->value(QStringLiteral("TFAC_CodTva")).toString()
                           : Depuis_Affaire ? c.ParamG_CODTVA
                                            : DBD_PREFAC->value(QStringLiteral("TFAC_CodTva")).toString();
    try {
        if (newRow == row) {
            if (col != Col_Detail[D::Qte] && col != Col_Detail[D::PCRemise] && col != Col_Detail[D::PrixVen])
                return;
            defaut(Col_Detail[D::PrixVen], 0.0);
            calcul_ligne(row);
            defaut(Col_Detail[D::PrixRev], 0.0);
            defaut(Col_Detail[D::PCCoeff], 0.0);
            defaut(Col_Detail[D::PCRemise], 0.0);
            defaut(Col_Detail[D::Imput], c.ParamG_IMPUTCLI);
            defaut(Col_Detail[D::CodTVA], codTva);
            defaut(Col_Detail[D::NumFact], CTX_FAC_NumFact->text());
            return;
        }
        if (g->operationMode() == forms::SpreadGrid::OperationMode::MultiSelect)
            return;
        defaut(Col_Detail[D::Imput], c.ParamG_IMPUTCLI);
        defaut(Col_Detail[D::CodTVA], codTva);
        calcul_totaux();
        g->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    } catch (const std::exception &) {
        forms::messageBox(QStringLiteral("Erreur de saisie"));
    }
}

void FFACGEN::DBG_Detail_Click(int row, int col)
{
    BoundGrid *g = DBG_Detail;
    if (row < 1 || row > g->maxRows())
        return;
    try {
        if (col >= 1) {
            g->clearBlock();
            g->setEditModePermanent(true);
            g->setActiveCell(row, col);
            return;
        }
        g->setEditModePermanent(false);
        int fin = row;
        // The type as typed: a package's heading selects its block down to the next text line.
        if (g->cellText(row, Col_Detail[D::TypLig]) == u"X" &&
            reference::Article_Forfait(g->cellText(row, Col_Detail[D::CodArt])))
            fin = reference::Fin_Bloc_Forfait(row, g->maxRows(), [g, this](int r) {
                return !g->rowRemoved(r) && g->cellText(r, Col_Detail[D::TypLig]) == u"X";
            });
        for (int r = 1; r <= g->maxRows(); ++r)
            g->setRowSelected(r, r >= row && r <= fin && !g->rowRemoved(r));
    } catch (const std::exception &) {
        piege("dbg_detail_click");
    }
}

void FFACGEN::DBG_Detail_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyDelete || !Fiche_Modifiable || Niveau_Acces < 2)
        return;
    *keyCode = 0;
    BoundGrid *g = DBG_Detail;
    QList<int> lignes;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->isRowSelected(r) && !g->rowRemoved(r))
            lignes.append(r);
    if (lignes.isEmpty()) {
        forms::messageBox(core::TRAD(QStringLiteral("Aucune ligne sélectionnée !")));
        return;
    }
    if (forms::messageBox(core::TRAD(QStringLiteral("Confirmez la suppression des lignes sélectionnées")),
                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Hidden until the save deletes them; a cancel shows them again.
    for (int r : lignes)
        g->removeRows(r, r);
    g->clearBlock();
    calcul_totaux();
}

bool FFACGEN::Ecrire_Lignes(const QString &numFact)
{
    core::Context &c = core::ctx();
    BoundGrid *g = DBG_Detail;
    if (g->editMode())
        g->setEditMode(false);
    int numLig = Prochain_NumLig(*c.Db_Appli, numFact);
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->rowRemoved(r))
            continue;
        if (vide(g, r, Col_Detail[D::NumFact])) {
            g->setCellText(r, Col_Detail[D::NumFact], numFact);
            g->markRow(r);
        }
        if (g->isNewRow(r) && g->rowHasData(r)) {
            g->setCellValue(r, D::NumLig, numLig++);
            g->markRow(r);
        }
    }
    return g->writeBack();
}

} // namespace invoicing
