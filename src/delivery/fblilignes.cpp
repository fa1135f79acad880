// The lines of the delivery-note window: the detail grid's entry.
#include "delivery/fbli.h"
#include "delivery/fblisuppr.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/articles.h"
#include "reference/montantligne.h"
#include "reference/prix.h"
#include "standard_jobs/faffstdlignes.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace delivery {

using core::TRAD;

namespace {

double valeur(forms::SpreadGrid *g, int row, int col)
{
    return g->cellValue(row, col).toDouble();
}

bool vide(forms::SpreadGrid *g, int row, int col)
{
    return g->cellText(row, col).trimmed().isEmpty();
}

} // namespace

void FBLI::construireLignes()
{
    CTX_QTEDISP = forms::named<forms::TextBox>(Pic_Boutons_Fiche, QStringLiteral("CTX_QTEDISP"));
    CTX_QTEDISP->setReadOnly(true);
    CTX_QTEDISP->setFocusPolicy(Qt::NoFocus);
    CTX_QTEDISP->hide();
    Pic_Boutons_Fiche->layout()->addWidget(CTX_QTEDISP);
    // The article list, floating over the lines.
    FRM1_ListeArti->setFrameShape(QFrame::Box);
    FRM1_ListeArti->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(FRM1_ListeArti);
    auto *barre = new QHBoxLayout;
    const QList<QPushButton *> ops =
        ui::Boutons_Operations_Liste(FRM1_ListeArti, "Cmd_Op_ListeArti", barre, ui::BoutonsListe::SurGrille);
    for (int i = 0; i < 4; ++i) {
        Cmd_Op_ListeArti[i] = ops.at(i);
        connect(Cmd_Op_ListeArti[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeArti_Click(i); });
    }
    barre->addStretch();
    Cmd_Fermer_ListeArti = forms::namedButton(FRM1_ListeArti, "Cmd_Fermer_ListeArti", "X", "Fermer");
    Cmd_Fermer_ListeArti->setFocusPolicy(Qt::NoFocus);
    barre->addWidget(Cmd_Fermer_ListeArti);
    v->addLayout(barre);
    DBG_ListeArti = forms::named<forms::DataGrid>(FRM1_ListeArti, QStringLiteral("DBG_ListeArti"));
    DBG_ListeArti->setDataSource(DBD_ARTI);
    v->addWidget(DBG_ListeArti);
    connect(DBG_ListeArti, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeArti_DblClick();
    });
    connect(DBG_ListeArti, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_ListeArti_KeyDown(keyCode); });
    connect(Cmd_Fermer_ListeArti, &QPushButton::clicked, this, &FBLI::Cmd_Fermer_ListeArti_Click);
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FBLI::DBG_Detail_Change);
    connect(DBG_Detail, &forms::GridBase::keyDown, this, &FBLI::DBG_Detail_KeyDown);
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, &FBLI::DBG_Detail_Click);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FBLI::DBG_Detail_LeaveCell);
}

void FBLI::calculerLigne(int row)
{
    reference::Ecrire_Montant(DBG_Detail, row, colonnesMontant());
}

void FBLI::DBG_Detail_Change(int row, int col)
{
    core::Context &c = core::ctx();
    try {
        DBG_Detail->setChangeMade(true);
        const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
        if (col == Col_CodArt) {
            Code_A_Controler = true;
            if (code.isEmpty())
                return;
            Ligne_Article = row;
            if (reference::Cherche_Article(code)) {
                init_arti(row);
                QCoreApplication::processEvents();
                // The quantity is typed next.
                if (row <= DBG_Detail->maxRows())
                    DBG_Detail->setActiveCell(row, Col_Qte);
            } else if (c.Appel_CodArt.isEmpty()) {
                // The list opens at the nearest code; a family's composed code comes back with
                // the window's activation instead.
                forms::beep();
                if (DBD_ARTI->database() && !DBD_ARTI->recordset())
                    DBD_ARTI->refresh();
                ui::positionnerListe(DBG_ListeArti, DBD_ARTI, QStringLiteral("TARTI_CODART"), code);
                montrerListeArti();
            }
        } else if (col == Col_Qte) {
            CTX_QTEDISP->clear();
            CTX_QTEDISP->hide();
            if (vide(DBG_Detail, row, Col_Qte))
                DBG_Detail->setCellValue(row, Col_Qte, 0.0);
            const double q = valeur(DBG_Detail, row, Col_Qte);
            // A line typed by hand follows the article's price bands; a job line keeps the job's price.
            if (!code.isEmpty() && valeur(DBG_Detail, row, Col_NumLigAfs) == 0 && c.Rs_TPRIX) {
                double p1 = 0, p2 = 0, plafond = 0;
                if (reference::Prix_Tranche(code, q, p1, p2, core::Val_Decimal(Texte_Avant_Saisie),
                                            plafond) == reference::Tranche_Prix) {
                    DBG_Detail->setCellValue(row, Col_PUnit, p2);
                    DBG_Detail->setCellValue(row, Col_PUnit2, p1);
                    CTX_QTEDISP->setText(standard_jobs::Texte_Tranche(plafond));
                    CTX_QTEDISP->show();
                }
            }
            calculerLigne(row);
            calcul_total();
            // Only a return may be marked invoiced by hand.
            DBG_Detail->setCellLocked(row, Col_Facture, q >= 0);
        } else if (col == Col_PUnit) {
            if (!code.isEmpty() && stock::ouvre_stock() && c.Rs_TARTI &&
                c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                if (const auto plancher = standard_jobs::Prix_Plancher_Ligne(
                        valeur(DBG_Detail, row, Col_PUnit),
                        c.Rs_TARTI->value(QStringLiteral("TARTI_PVUMIN")))) {
                    forms::messageBox(TRAD(QStringLiteral("Prix plancher : ")) +
                                      forms::numberText(*plancher));
                    DBG_Detail->setCellValue(row, Col_PUnit, *plancher);
                }
            }
            calculerLigne(row);
            calcul_total();
        } else if (col == Col_PCRemise) {
            if (vide(DBG_Detail, row, Col_PCRemise))
                DBG_Detail->setCellValue(row, Col_PCRemise, 0.0);
            calculerLigne(row);
            calcul_total();
        } else if (col == Col_Total) {
            calcul_total();
        }
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/dbg_detail_change"), core::currentErrorInfo()));
    }
}

void FBLI::DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers)
{
    // A read-only profile moves through the lines and changes none.
    if (Droits_Fenetre < core::Acces_Complet) {
        const int k = *keyCode;
        if (k != forms::KeyLeft && k != forms::KeyRight && k != forms::KeyUp && k != forms::KeyDown &&
            k != forms::KeyTab && k != forms::KeyHome && k != forms::KeyEnd && k != forms::KeyPageUp &&
            k != forms::KeyPageDown)
            *keyCode = 0;
        return;
    }
    try {
        const int row = DBG_Detail->activeRow();
        const int col = DBG_Detail->activeCol();
        int derniere = 0;
        for (int r = DBG_Detail->maxRows(); r >= 1 && derniere == 0; --r)
            if (!DBG_Detail->rowHidden(r))
                derniere = r;
        if (*keyCode == forms::KeyReturn && col == Col_PCRemise && row >= 1 && row == derniere &&
            !vide(DBG_Detail, row, Col_CodArt)) {
            // A new line to type; the grid's own Enter follows.
            CTX_QTEDISP->clear();
            CTX_QTEDISP->hide();
            DBG_Detail->setMaxRows(DBG_Detail->maxRows() + 1);
        } else if (*keyCode == forms::KeyF4) {
            *keyCode = 0;
            if (col == Col_CodArt && row >= 1 && !DBG_Detail->cellLocked(row, Col_CodArt)) {
                Ligne_Article = row;
                montrerListeArti();
            } else if (col == Col_PUnit && row >= 1 && !DBG_Detail->cellLocked(row, Col_PUnit)) {
                // The other sale price, as it stands: no floor, the total left as it is.
                DBG_Detail->setEditMode(false);
                const QVariant prix = DBG_Detail->cellValue(row, Col_PUnit);
                DBG_Detail->setCellValue(row, Col_PUnit, DBG_Detail->cellValue(row, Col_PUnit2));
                DBG_Detail->setCellValue(row, Col_PUnit2, prix);
                DBG_Detail->setChangeMade(true);
            }
        } else if (*keyCode == forms::KeyDelete &&
                   (DBG_Detail->isBlockSelected() || !DBG_Detail->selectedRows().isEmpty())) {
            *keyCode = 0;
            supprimer_lignes();
            calcul_total();
        }
        if (DBG_Detail->isBlockSelected() && !(modifiers & Qt::ControlModifier))
            DBG_Detail->clearBlock();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/dbg_detail_keydown"), core::currentErrorInfo()));
    }
}

void FBLI::DBG_Detail_Click(int row, int col)
{
    if (col != 0) {
        DBG_Detail->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        DBG_Detail->clearBlock();
        if (!DBG_Detail->editModePermanent()) {
            const bool ecriture = Droits_Fenetre >= core::Acces_Complet;
            DBG_Detail->setEditModePermanent(ecriture);
            DBG_Detail->setEditMode(ecriture);
        }
        return;
    }
    if (row < 1)
        return;
    if (DBG_Detail->editModePermanent()) {
        DBG_Detail->setEditModePermanent(false);
        DBG_Detail->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
        for (int r : DBG_Detail->selectedRows())
            DBG_Detail->setRowSelected(r, false);
    }
    DBG_Detail->setRowSelected(row, true);
}

QList<int> FBLI::lignes_selectionnees() const
{
    QList<int> rows = DBG_Detail->selectedRows();
    if (rows.isEmpty() && DBG_Detail->isBlockSelected()) {
        const QRect bloc = DBG_Detail->block();
        for (int r = std::max(1, bloc.top()); r <= std::min(DBG_Detail->maxRows(), bloc.bottom()); ++r)
            rows.append(r);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FBLI::supprimer_lignes()
{
    const QList<int> rows = lignes_selectionnees();
    if (rows.isEmpty())
        return;
    const auto facturee = [this](int r) { return DBG_Detail->cellValue(r, Col_Facture).toBool(); };
    if (std::all_of(rows.begin(), rows.end(), facturee)) {
        // Invoiced lines are never deleted.
        forms::beep();
        return;
    }
    const bool ok =
        desktop::msgBox(TRAD(QStringLiteral("Confirmation")), QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Question, QMessageBox::Ok,
                        TRAD(QStringLiteral("Supprimer la sélection"))) == QMessageBox::Ok;
    if (ok) {
        DBG_Detail->setEditMode(false);
        // The stored lines leave the note first, with their reversal, all together; refused,
        // the whole selection stays.
        QList<qint64> stockees;
        for (int r : rows)
            if (!facturee(r) && !vide(DBG_Detail, r, Col_NumLig))
                stockees.append(DBG_Detail->cellValue(r, Col_NumLig).toLongLong());
        bool faite = true;
        if (!stockees.isEmpty()) {
            faite = false;
            if (core::Ecriture_Autorisee(this)) {
                try {
                    forms::WaitCursor attente;
                    faite = supprimer_lignes_bl(DBD_BLI->value(QStringLiteral("TBLI_NumBL")).toString(),
                                                stockees) == IssueSuppression::Faite;
                } catch (const std::exception &) {
                    piege("dbd_bli_detail_validate");
                }
            }
        }
        if (faite) {
            const bool changeAvant = DBG_Detail->changeMade();
            bool nouvelle = false;
            for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                if (facturee(*it))
                    continue;
                nouvelle = nouvelle || vide(DBG_Detail, *it, Col_NumLig);
                // The grid keeps its row count with a blank row at the end: that row goes too.
                DBG_Detail->deleteRow(*it);
                DBG_Detail->setMaxRows(DBG_Detail->maxRows() - 1);
            }
            // A stored line taken off is no change to save; a new line dropped is one.
            DBG_Detail->setChangeMade(changeAvant || nouvelle);
        }
    }
    for (int r : DBG_Detail->selectedRows())
        DBG_Detail->setRowSelected(r, false);
    DBG_Detail->clearBlock();
}

void FBLI::init_arti(int row)
{
    core::Context &c = core::ctx();
    try {
        if (!c.Rs_TARTI || row < 1 || row > DBG_Detail->maxRows())
            return;
        const db::Recordset &a = *c.Rs_TARTI;
        const QString libelle2 = a.text(QStringLiteral("TARTI_LIBART2"));
        const double disponible = a.value(QStringLiteral("TARTI_QTEDISP")).toDouble();
        DBG_Detail->setCellText(row, Col_CodArt, a.text(QStringLiteral("TARTI_CODART")));
        DBG_Detail->setCellText(row, Col_LibArt,
                                libelle2.trimmed().isEmpty() ? a.text(QStringLiteral("TARTI_LIBART"))
                                                             : libelle2);
        DBG_Detail->setCellValue(row, Col_PUnit, a.value(QStringLiteral("TARTI_PVU2")).toDouble());
        DBG_Detail->setCellValue(row, Col_PUnit2, a.value(QStringLiteral("TARTI_PVU1")).toDouble());
        DBG_Detail->setCellValue(row, Col_Qte, 0.0);
        DBG_Detail->setCellText(row, Col_Unite, a.text(QStringLiteral("TARTI_UNST_LIB")));
        // The question about a 0 % rate may move Rs_TARTI: what the row needs of it is read first.
        DBG_Detail->setCellValue(row, Col_PCRemise,
                                 standard_jobs::Remise_Ligne(PcRemise_Client, Categ_Client,
                                                             a.text(QStringLiteral("TARTI_CLREM"))));
        DBG_Detail->setActiveCell(row, Col_Qte);
        CTX_QTEDISP->setText(standard_jobs::Texte_Disponible(disponible));
        CTX_QTEDISP->show();
        if (vide(DBG_Detail, row, Col_QteInit))
            DBG_Detail->setCellValue(row, Col_QteInit, 0.0);
        calculerLigne(row);
        Code_A_Controler = false;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLI/init_arti"), core::currentErrorInfo()));
    }
}

void FBLI::montrerListeArti()
{
    if (DBG_ListeArti->maxCols() == 0) {
        const int dec = core::ctx().Stock_NBRDEC;
        DBG_ListeArti->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Code article"), 1800, -1},
                                   {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé"), 3000, -1},
                                   {QStringLiteral("TARTI_PMP"), QStringLiteral("PMP"), 0, 2},
                                   {QStringLiteral("TARTI_PVU1"), QStringLiteral("PVU1"), 0, 2},
                                   {QStringLiteral("TARTI_QTEDISP"), QStringLiteral("Disponible"), 1000, dec},
                                   {QStringLiteral("TARTI_PVU2"), QStringLiteral("PVU2"), 0, 2},
                                   {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("Unité"), 600, -1},
                                   {QStringLiteral("TARTI_FOURN"), QStringLiteral("Fournisseur"), 1200, -1}});
        for (int col : {3, 4, 6})
            DBG_ListeArti->setColHidden(col, true);
    }
    if (DBD_ARTI->database() && !DBD_ARTI->recordset())
        DBD_ARTI->refresh();
    FRM1_ListeArti->setGeometry(DBG_Detail->geometry().left() + 20,
                                std::max(0, DBG_Detail->geometry().top() - 40),
                                std::min(760, std::max(200, width() - 40)), 300);
    FRM1_ListeArti->show();
    FRM1_ListeArti->raise();
    DBG_ListeArti->setFocus();
}

void FBLI::cacherListeArti()
{
    FRM1_ListeArti->lower();
    FRM1_ListeArti->hide();
}

void FBLI::DBG_ListeArti_DblClick()
{
    core::Context &c = core::ctx();
    try {
        const int choisi = DBG_ListeArti->activeRow();
        if (choisi < 1)
            return;
        const QString code = DBG_ListeArti->cellText(choisi, 1);
        if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
            forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                              TRAD(QStringLiteral("> n'existe plus")));
            return;
        }
        const int row = Ligne_Article;
        if (row >= 1 && row <= DBG_Detail->maxRows() && Droits_Fenetre >= core::Acces_Complet &&
            !DBG_Detail->cellLocked(row, Col_CodArt)) {
            init_arti(row);
            DBG_Detail->setChangeMade(true);
            calcul_total();
        }
        cacherListeArti();
        DBG_Detail->setFocus();
        if (row >= 1 && row <= DBG_Detail->maxRows())
            DBG_Detail->setActiveCell(row, Col_Qte);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/dbg_listearti_dblclick"), core::currentErrorInfo()));
    }
}

void FBLI::DBG_ListeArti_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_ListeArti_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_Fermer_ListeArti_Click();
    } else {
        ui::sauterDansListe(DBG_ListeArti, DBD_ARTI, QStringLiteral("TARTI_CODART"), keyCode);
    }
}

void FBLI::Cmd_Op_ListeArti_Click(int index)
{
    try {
        ui::Recherche_Liste(DBD_ARTI, DBG_ListeArti, index);
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FBLI/cmd_op_listearti_click"), core::currentErrorInfo()));
    }
}

void FBLI::Cmd_Fermer_ListeArti_Click()
{
    DBG_Detail->setFocus();
    cacherListeArti();
}

void FBLI::DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (newCol == Col_Qte)
        Msg_Retour_Affiche = false;
    if (row >= 1 && newRow != row && !FRM1_ListeArti->isVisible() && row <= DBG_Detail->maxRows() &&
        vide(DBG_Detail, row, Col_CodArt)) {
        // Only the spare last row goes; an emptied row among the lines stays.
        if (row == DBG_Detail->maxRows()) {
            DBG_Detail->setMaxRows(row - 1);
            if (newRow < 1 && DBG_Detail->maxRows() >= 1)
                DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
            if (newRow > DBG_Detail->maxRows() && cancel)
                *cancel = true;
        }
        Texte_Avant_Saisie.clear();
        return;
    }
    if (col == Col_CodArt && Code_A_Controler && row >= 1 && row <= DBG_Detail->maxRows() &&
        !vide(DBG_Detail, row, Col_CodArt)) {
        // A code typed must be an article of the stock before the cursor leaves it.
        core::Context &c = core::ctx();
        const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
        if (c.Rs_TARTI && !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
            forms::beep();
            if (cancel)
                *cancel = true;
            return;
        }
    }
    if (row >= 1 && row <= DBG_Detail->maxRows() && !vide(DBG_Detail, row, Col_CodArt)) {
        if ((col == Col_Qte || col == Col_PUnit || col == Col_PCRemise) && vide(DBG_Detail, row, col))
            DBG_Detail->setCellValue(row, col, 0.0);
        double quantite = valeur(DBG_Detail, row, Col_Qte);
        QString article = DBG_Detail->cellText(row, Col_CodArt);
        if (col == Col_Qte && (newRow != row || newCol != col) && quantite != 0 &&
            !controle_retours(row, article, quantite)) {
            // Refused: the quantity back to 0 and the cursor kept in it, or, for a line that may
            // not be, the row cleared and the cursor back on its article.
            DBG_Detail->setCellValue(row, Col_Qte, 0.0);
            if (article.isEmpty())
                for (int c = 1; c <= DBG_Detail->maxCols(); ++c)
                    DBG_Detail->clearCell(row, c);
            else
                calculerLigne(row);
            calcul_total();
            if (cancel)
                *cancel = true;
            if (article.isEmpty())
                QTimer::singleShot(0, this, [this, row] {
                    if (row <= DBG_Detail->maxRows())
                        DBG_Detail->setActiveCell(row, Col_CodArt);
                });
            return;
        }
    }
    Texte_Avant_Saisie = newRow >= 1 && newCol >= 1 ? DBG_Detail->cellText(newRow, newCol) : QString();
}

void FBLI::DBG_Detail_GotFocus()
{
    if (listeVide() && !Mode_Creation && !enAjout()) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    const bool ecriture = Droits_Fenetre >= core::Acces_Complet;
    DBG_Detail->setEditModePermanent(ecriture);
    int derniere = 0;
    for (int row = DBG_Detail->maxRows(); row >= 1 && derniere == 0; --row)
        if (!DBG_Detail->rowHidden(row))
            derniere = row;
    if (derniere == 0) {
        if (CTX_BLI_NumAff->text().isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Vous devez d'abord saisir l'affaire souhaitée")));
            ui::Donner_Focus(DBC_BLI_NumAff);
            return;
        }
        // Only a profile that may write gets a line to type.
        if (ecriture) {
            DBG_Detail->setMaxRows(DBG_Detail->maxRows() + 1);
            DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
        }
        return;
    }
    if (Tout_Facture) {
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
            if (DBG_Detail->rowHidden(row))
                continue;
            for (int col = 1; col <= DBG_Detail->maxCols(); ++col)
                if (!DBG_Detail->cellLocked(row, col) && !DBG_Detail->colHidden(col)) {
                    DBG_Detail->setActiveCell(row, col);
                    return;
                }
        }
        if (ecriture) {
            DBG_Detail->setMaxRows(DBG_Detail->maxRows() + 1);
            DBG_Detail->setActiveCell(DBG_Detail->maxRows(), Col_CodArt);
        }
        return;
    }
    if (DBG_Detail->activeCol() == Col_CodArt && DBG_Detail->cellLocked(derniere, Col_CodArt))
        DBG_Detail->setActiveCell(derniere, Col_LibArt);
}

} // namespace delivery
