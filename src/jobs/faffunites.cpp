// The custom-job window: the units of a job (the unit grid and the quantity), and the making of
// the controls of the vehicle file, the free fields and the certificate hand-off.
#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "jobs/champslibres.h"
#include "jobs/faff.h"
#include "jobs/unites.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/listtoolbar.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jobs {

using core::TRAD;
using forms::named;

namespace {

const QColor kRouge(255, 0, 0);

// The layout holding a widget, searched from `layout` down.
QGridLayout *grilleDe(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QGridLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *sub = layout->itemAt(i)->layout())
            if (QGridLayout *g = grilleDe(sub, widget))
                return g;
    return nullptr;
}

// The focus and key events of the vehicle, quantity and free fields, passed to the window's
// handlers (the window's own filter serves its other fields).
class FiltreVehicules : public QObject
{
public:
    explicit FiltreVehicules(FAFF *window)
        : QObject(window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only keys and focus changes are handled; every other event of the fields (their
        // texts, sizes and properties set) passes at once.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        // While the window is destroyed it is no FAFF any more: its fields' last events pass.
        if (!qobject_cast<FAFF *>(parent()))
            return false;
        FAFF *w = m_window;
        const bool libre = watched->objectName() == QLatin1String("CTX_TAFF_USER");
        const int index = libre ? watched->property("Index").toInt() : -1;
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (watched == w->CTX_AFF_Immatr || watched == w->CTX_AFF_ComplIdent) {
                if (key->key() == Qt::Key_F4) {
                    int code = forms::KeyF4;
                    w->CTX_AFF_Vehicule_KeyDown(&code);
                    return true;
                }
                if (enter) {
                    w->focusNextInChain();
                    return true;
                }
            } else if (watched == w->CTX_TAFF_QTE) {
                if (enter) {
                    w->focusNextInChain();
                    return true;
                }
            } else if (index >= 0) {
                if (key->key() == Qt::Key_F4) {
                    int code = forms::KeyF4;
                    w->CTX_TAFF_USER_KeyDown(index, &code);
                    if (code == 0)
                        return true;
                }
                if (enter || key->key() == Qt::Key_Escape) {
                    int ascii = enter ? 13 : 27;
                    w->CTX_TAFF_USER_KeyPress(index, &ascii);
                    if (ascii == 0)
                        return true;
                }
            }
            return false;
        }
        if (type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (type == QEvent::FocusOut &&
            (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
            return false;
        if (m_dans)
            return false;
        m_dans = true;
        try {
            if (type == QEvent::FocusIn) {
                if (watched == w->CTX_AFF_Immatr || watched == w->CTX_AFF_ComplIdent ||
                    watched == w->CTX_TAFF_QTE || index >= 0)
                    ui::Selection_Texte(static_cast<QWidget *>(watched));
            } else if (watched == w->CTX_TAFF_QTE) {
                w->CTX_TAFF_QTE_LostFocus();
            } else if (watched == w->CTX_AFF_Immatr) {
                w->CTX_AFF_Immatr_LostFocus();
            } else if (watched == w->CTX_AFF_ComplIdent) {
                w->CTX_AFF_ComplIdent_LostFocus();
            } else if (index >= 0) {
                w->CTX_TAFF_USER_LostFocus(index);
            }
        } catch (const std::exception &) {
            core::showTrap(core::trapText(QStringLiteral("Proc. FAFF/focus"), core::currentErrorInfo()));
        }
        m_dans = false;
        return false;
    }

private:
    FAFF *m_window;
    bool m_dans = false;
};

} // namespace

void FAFF::construireVehicules(QWidget *fiche)
{
    // The unit grid: its 8 columns, rows marked and written back by the save.
    DBG_Detail->setColumns(
        {{QStringLiteral("TAFF_DETAIL_NumSeq"), QStringLiteral("N° "), forms::CellType::Integer, 0, 0, 400},
         {QStringLiteral("TAFF_DETAIL_Ident"), QStringLiteral("Immatr."), forms::CellType::Edit, 15, 0, 1400},
         {QStringLiteral("TAFF_DETAIL_ComplIdent"), QStringLiteral("Compl. Ident"), forms::CellType::Edit, 20,
          0, 1800},
         {QStringLiteral("TAFF_DETAIL_DateDepot"), QStringLiteral("Date dépot"), forms::CellType::Date, 0, 0,
          1100},
         {QStringLiteral("TAFF_DETAIL_DatLivrPrev"), QStringLiteral("Livr. Prévue le"), forms::CellType::Date,
          0, 0, 1100},
         {QStringLiteral("TAFF_DETAIL_DatSortieEff"), QStringLiteral("Date Sortie Eff"),
          forms::CellType::Date, 0, 0, 1100},
         {QStringLiteral("TAFF_DETAIL_NumFact"), QStringLiteral("N° fact"), forms::CellType::Edit, 20, 0,
          1100},
         {QStringLiteral("TAFF_DETAIL_Numaff"), QStringLiteral("Numaff"), forms::CellType::Edit, 10, 0,
          800}});
    DBG_Detail->setBatchMode(true);
    DBG_Detail->setAddRowOnEnter(false);
    DBG_Detail->setColumnLocked(ColNumFact, true);
    DBG_Detail->setColumnLocked(ColNumaff, true);
    DBG_Detail->setColHidden(ColNumaff, true);
    // The compulsory cells are outlined in red, whatever row the grid reads.
    connect(DBG_Detail, &forms::BoundGrid::rowLoaded, this, [this](int row) {
        DBG_Detail->setCellBorder(row, ColDatLivrPrev, kRouge);
        if (core::ctx().ParamG_ImmatrOblig)
            DBG_Detail->setCellBorder(row, ColIdent, kRouge);
    });

    // "F4" beside the vehicle fields.
    CTL_AppelVeh = named<QLabel>(fiche, QStringLiteral("CTL_AppelVeh"));
    CTL_AppelVeh->setText(QStringLiteral("F4"));
    if (QGridLayout *g = grilleDe(fiche->layout(), CTX_AFF_ComplIdent)) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(CTX_AFF_ComplIdent), &r, &c, &rs, &cs);
        auto *h = new QHBoxLayout;
        g->removeWidget(CTX_AFF_ComplIdent);
        h->addWidget(CTX_AFF_ComplIdent, 1);
        h->addWidget(CTL_AppelVeh);
        g->addLayout(h, r, c, rs, cs);
    }

    // Free fields 1 and 2 with their labels on the record page.
    for (int n = 0; n < 2; ++n) {
        CTL_USER[n] = named<QLabel>(fiche, QStringLiteral("CTL_USER"));
        CTL_USER[n]->setProperty("Index", n);
        if (QGridLayout *g = grilleDe(fiche->layout(), CTX_TAFF_USER[n])) {
            g->removeWidget(CTX_TAFF_USER[n]);
            g->addWidget(CTL_USER[n], 0, 2 * n);
            g->addWidget(CTX_TAFF_USER[n], 0, 2 * n + 1);
        }
    }
    // Fields 3 to 22 and the check boxes on the panel.
    {
        auto *v = static_cast<QVBoxLayout *>(FRM_Infos->layout());
        auto *titre = new QLabel(QStringLiteral("Informations complémentaires"), FRM_Infos);
        v->addWidget(titre);
        auto *g = new QGridLayout;
        for (int n = 2; n < 22; ++n) {
            CTL_USER[n] = named<QLabel>(FRM_Infos, QStringLiteral("CTL_USER"));
            CTL_USER[n]->setProperty("Index", n);
            CTX_TAFF_USER[n]->setParent(FRM_Infos);
            CTX_TAFF_USER[n]->setToolTip(QStringLiteral("Ch. utilisateur %1").arg(n + 1));
            CTX_TAFF_USER[n]->show();
            g->addWidget(CTL_USER[n], n - 2, 0);
            g->addWidget(CTX_TAFF_USER[n], n - 2, 1);
        }
        for (int k = 0; k < 10; ++k) {
            Chk_TAFF_User[k] = named<forms::CheckBox>(FRM_Infos, QStringLiteral("Chk_TAFF_User"));
            Chk_TAFF_User[k]->setProperty("Index", k);
            Chk_TAFF_User[k]->setDataField(QStringLiteral("TAFF_USERX%1").arg(k + 1));
            Chk_TAFF_User[k]->setDataSource(DBD_AFF);
            CTL_USERX[k] = named<QLabel>(FRM_Infos, QStringLiteral("CTL_USERX"));
            CTL_USERX[k]->setProperty("Index", k);
            CTL_USERX[k]->setText(QStringLiteral("Case %1").arg(k + 1));
            g->addWidget(Chk_TAFF_User[k], 2 * k, 2, 2, 1);
            g->addWidget(CTL_USERX[k], 2 * k, 3, 2, 1);
        }
        v->addLayout(g);
        Frm_Boutons_ChLibres = named<forms::PictureBox>(FRM_Infos, QStringLiteral("Frm_Boutons_ChLibres"));
        auto *h = new QHBoxLayout(Frm_Boutons_ChLibres);
        Cmd_FermerInfos =
            forms::namedButton(Frm_Boutons_ChLibres, "Cmd_FermerInfos", "&Fermer", "Fermer la fenêtre");
        h->addStretch();
        h->addWidget(Cmd_FermerInfos);
        v->addWidget(Frm_Boutons_ChLibres);
        FRM_Infos->setAutoFillBackground(true);
        forms::setBackColor(FRM_Infos, QColor(0xC0, 0xFF, 0xC0));
        FRM_Infos->setGeometry(60, 60, 700, 460);
    }
    Cmd_Infos->setText(QStringLiteral("C&ompl."));
    Cmd_Infos->setToolTip(QStringLiteral("Informations complémentaires"));

    // The vehicle list.
    {
        auto *v = static_cast<QVBoxLayout *>(Frm_Immat->layout());
        v->addWidget(new QLabel(QStringLiteral("Liste des véhicules"), Frm_Immat));
        auto *options = new QHBoxLayout;
        const char *libelles[2] = {"Toutes les immat.", "Immat. du client"};
        for (int i = 0; i < 2; ++i) {
            OPT_Veh[i] = named<QRadioButton>(Frm_Immat, QStringLiteral("OPT_Veh"));
            OPT_Veh[i]->setProperty("Index", i);
            OPT_Veh[i]->setText(QString::fromUtf8(libelles[i]));
            options->addWidget(OPT_Veh[i]);
        }
        OPT_Veh[0]->setChecked(true);
        v->addLayout(options);
        DBG_Immat = named<forms::DataGrid>(Frm_Immat, QStringLiteral("DBG_Immat"));
        DBG_Immat->setDataSource(DBD_VEH);
        DBG_Immat->setColumns({{QStringLiteral("TVEH_IMMAT"), QStringLiteral("Immat."), 1400, -1},
                               {QStringLiteral("TVEH_COMPLIDENT"), QStringLiteral("N° de chassis"), 1900, -1},
                               {QStringLiteral("TVEH_MARQUE"), QStringLiteral("Marque"), 1500, -1},
                               {QStringLiteral("TVEH_CODCLI"), QStringLiteral("Client"), 1000, -1}});
        v->addWidget(DBG_Immat, 1);
        Frm_Boutons_Immat = named<forms::PictureBox>(Frm_Immat, QStringLiteral("Frm_Boutons_Immat"));
        auto *h = new QHBoxLayout(Frm_Boutons_Immat);
        auto *pic = named<forms::PictureBox>(Frm_Boutons_Immat, QStringLiteral("Pic_Boutons_Immat"));
        auto *hp = new QHBoxLayout(pic);
        hp->setContentsMargins(0, 0, 0, 0);
        const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(pic, "Cmd_Op_Immat", hp);
        for (int i = 0; i < 4; ++i)
            Cmd_Op_Immat[i] = ops.at(i);
        h->addWidget(pic);
        h->addStretch();
        Cmd_Fermer_Immat =
            forms::namedButton(Frm_Boutons_Immat, "Cmd_Fermer_Immat", "&Fermer", "Fermer la fenêtre");
        h->addWidget(Cmd_Fermer_Immat);
        v->addWidget(Frm_Boutons_Immat);
        Frm_Immat->setGeometry(300, 100, 560, 340);
    }

    // The unit choice of a certificate.
    {
        auto *v = static_cast<QVBoxLayout *>(FRM_KESTRIN_DETAIL->layout());
        v->insertWidget(0, new QLabel(QStringLiteral("Certificat de carrossage : Choix du véhicule"),
                                      FRM_KESTRIN_DETAIL));
        BXC_KESTRIN_DETAIL->setColumnCount(3);
        BXC_KESTRIN_DETAIL->setColumnHeaders({QStringLiteral("Ident."), QStringLiteral("Complément ident."),
                                              QStringLiteral("Date livr. prév.")});
        BXC_KESTRIN_DETAIL->setBoundColumn(0);
        auto *h = new QHBoxLayout;
        Cmd_Kestrin_OK =
            forms::namedButton(FRM_KESTRIN_DETAIL, "Cmd_Kestrin_OK", "&OK", "Certificat du véhicule choisi");
        Cmd_Fermer_Kestrin =
            forms::namedButton(FRM_KESTRIN_DETAIL, "Cmd_Fermer_Kestrin", "&Fermer", "Fermer la fenêtre");
        h->addWidget(Cmd_Kestrin_OK);
        h->addWidget(Cmd_Fermer_Kestrin);
        v->addLayout(h);
        FRM_KESTRIN_DETAIL->setGeometry(300, 140, 460, 120);
    }
    Cmd_Kestrin->setText(QStringLiteral("Cert Ca&r"));
    Cmd_Kestrin->setToolTip(QStringLiteral("Certificats de carrossage"));
}

void FAFF::connecterVehicules()
{
    auto *filtre = new FiltreVehicules(this);
    for (QWidget *w : {static_cast<QWidget *>(CTX_AFF_Immatr), static_cast<QWidget *>(CTX_AFF_ComplIdent),
                       static_cast<QWidget *>(CTX_TAFF_QTE)})
        w->installEventFilter(filtre);
    for (forms::TextBox *t : CTX_TAFF_USER)
        t->installEventFilter(filtre);
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FAFF::DBG_Detail_Change);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FAFF::DBG_Detail_LeaveCell);
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, &FAFF::DBG_Detail_Click);
    connect(DBG_Detail, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Detail_KeyDown(keyCode); });
    connect(Cmd_Infos, &QPushButton::clicked, this, &FAFF::Cmd_Infos_Click);
    connect(Cmd_FermerInfos, &QPushButton::clicked, this, &FAFF::Cmd_FermerInfos_Click);
    for (int i = 0; i < 2; ++i)
        connect(OPT_Veh[i], &QRadioButton::clicked, this, [this, i] { OPT_Veh_Click(i); });
    for (int i = 0; i < 4; ++i)
        connect(Cmd_Op_Immat[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_Immat_Click(i); });
    connect(Cmd_Fermer_Immat, &QPushButton::clicked, this, &FAFF::Cmd_Fermer_Immat_Click);
    connect(DBG_Immat, &forms::GridBase::cellDoubleClicked, this,
            [this](int row, int) { DBG_Immat_DblClick(row); });
    connect(DBG_Immat, &forms::GridBase::keyDown, this, [this](int *keyCode, Qt::KeyboardModifiers) {
        if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            Cmd_Fermer_Immat_Click();
        }
    });
    connect(DBG_Immat, &forms::GridBase::cellClicked, this, [this](int row, int) {
        if (row > 0)
            ui::Marquer_Colonne(DBG_Immat);
    });
    connect(Cmd_Kestrin, &QPushButton::clicked, this, &FAFF::Cmd_Kestrin_Click);
    connect(Cmd_Kestrin_OK, &QPushButton::clicked, this, &FAFF::Cmd_Kestrin_OK_Click);
    connect(Cmd_Fermer_Kestrin, &QPushButton::clicked, this, &FAFF::Cmd_Fermer_Kestrin_Click);
}

// --- Presentation and quantity

void FAFF::Affiche_Mode_Vehicule(int mode, int quantite)
{
    Q_UNUSED(quantite);
    const bool un = mode == 1;
    FRM_Detail->raise();
    FRM_Detail->setVisible(!un);
    for (QWidget *w : {static_cast<QWidget *>(CTL_Immatr), static_cast<QWidget *>(CTX_AFF_Immatr),
                       static_cast<QWidget *>(CTX_Aff_DatDepot), static_cast<QWidget *>(CTX_AFF_DatLivrPrev),
                       static_cast<QWidget *>(CTX_AFF_DatSortieEff)})
        w->setVisible(un);
}

QList<int> FAFF::lignesUnitesVisibles() const
{
    QList<int> lignes;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
        if (!DBG_Detail->rowRemoved(row) && !DBG_Detail->rowHidden(row))
            lignes.append(row);
    return lignes;
}

int FAFF::ligneUniteActive() const
{
    const int row = DBG_Detail->activeRow();
    return row >= 1 && row <= DBG_Detail->maxRows() ? row : 0;
}

void FAFF::CTX_TAFF_QTE_LostFocus()
{
    try {
        if (!CTX_TAFF_QTE->isEnabled() || SST_Onglet->tab() != 1)
            return;
        int ancienne = 1;
        if (!Mode_Ajout && !enAjout() && DBD_AFF->recordset() && !DBD_AFF->recordset()->eof()) {
            const QVariant stockee = DBD_AFF->recordset()->value(QStringLiteral("TAFF_QTE"));
            ancienne = stockee.isNull() ? 1 : stockee.toInt();
        }
        const QList<int> visibles = lignesUnitesVisibles();
        QList<LigneGrilleUnite> lignes;
        for (int row : visibles) {
            if (!DBG_Detail->rowHasData(row) && row == visibles.last() && ancienne == 1)
                break; // the empty row of a grid without units
            lignes.append({DBG_Detail->cellText(row, ColNumSeq), DBG_Detail->cellText(row, ColIdent),
                           DBG_Detail->cellText(row, ColComplIdent), DBG_Detail->cellText(row, ColDateDepot),
                           DBG_Detail->cellText(row, ColDatLivrPrev),
                           DBG_Detail->cellText(row, ColDatSortieEff),
                           DBG_Detail->cellText(row, ColNumFact)});
        }
        const QList<LigneGrilleUnite> avant = lignes;
        ChampsVehicule champs{CTX_AFF_Immatr->text(),       CTX_AFF_ComplIdent->text(),
                              CTX_Aff_DatDepot->text(),     CTX_AFF_DatLivrPrev->text(),
                              CTX_AFF_DatSortieEff->text(), CTX_NumFact->text()};
        const ChampsVehicule champsAvant = champs;
        const ChangementQuantite r =
            changerQuantite(CTX_TAFF_QTE->text(), ancienne, lignes, champs, [](const QString &q) {
                return forms::messageBox(q, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
            });
        switch (r.issue) {
        case ChangementQuantite::Obligatoire:
        case ChangementQuantite::Incorrecte:
            forms::messageBox(r.message);
            ui::Donner_Focus(CTX_TAFF_QTE);
            return;
        case ChangementQuantite::Annulee:
            CTX_TAFF_QTE->setText(QString::number(ancienne));
            ui::Donner_Focus(CTX_TAFF_QTE);
            Affiche_Mode_Vehicule(r.mode, r.mode);
            return;
        case ChangementQuantite::Appliquee:
            break;
        }
        // The rows as the rule left them: changed cells written, the rows beyond hidden until the save.
        for (int i = 0; i < lignes.size(); ++i) {
            int row = i < visibles.size() ? visibles.at(i) : 0;
            if (!row) {
                DBG_Detail->insertNewRow(DBG_Detail->maxRows() + 1);
                row = DBG_Detail->maxRows();
            }
            const LigneGrilleUnite &l = lignes.at(i);
            const LigneGrilleUnite a = avant.value(i);
            const QPair<int, QString> cellules[] = {
                {ColNumSeq, l.numSeq},           {ColIdent, l.ident},
                {ColComplIdent, l.complIdent},   {ColDateDepot, l.dateDepot},
                {ColDatLivrPrev, l.datLivrPrev}, {ColDatSortieEff, l.datSortieEff},
                {ColNumFact, l.numFact}};
            bool change = i >= avant.size();
            for (const auto &[col, texte] : cellules)
                if (DBG_Detail->cellText(row, col) != texte) {
                    DBG_Detail->setCellText(row, col, texte);
                    change = true;
                }
            Q_UNUSED(a);
            if (change) {
                DBG_Detail->markRow(row);
                DBG_Detail->setChangeMade(true);
            }
        }
        for (int i = int(lignes.size()); i < visibles.size(); ++i)
            DBG_Detail->removeRows(visibles.at(i), visibles.at(i));
        if (champs.immatr != champsAvant.immatr)
            CTX_AFF_Immatr->setText(champs.immatr);
        if (champs.complIdent != champsAvant.complIdent)
            CTX_AFF_ComplIdent->setText(champs.complIdent);
        if (champs.datDepot != champsAvant.datDepot)
            CTX_Aff_DatDepot->setText(champs.datDepot);
        if (champs.datLivrPrev != champsAvant.datLivrPrev)
            CTX_AFF_DatLivrPrev->setText(champs.datLivrPrev);
        if (champs.datSortieEff != champsAvant.datSortieEff)
            CTX_AFF_DatSortieEff->setText(champs.datSortieEff);
        Affiche_Mode_Vehicule(r.mode, r.mode);
    } catch (const std::exception &) {
        piege("ctx_taff_qte_lostfocus");
    }
}

// --- The unit grid

void FAFF::DBG_Detail_Change(int row, int col)
{
    DBG_Detail->setChangeMade(true);
    if (col == ColDatLivrPrev || col == ColDatSortieEff)
        DBG_Detail->setActiveCell(row, col);
}

void FAFF::DBG_Detail_Click(int row, int col)
{
    if (DBG_Detail->isBlockSelected())
        DBG_Detail->clearBlock();
    if (row < 1)
        return;
    if (col == 0) {
        DBG_Detail->setEditMode(false);
        DBG_Detail->selectBlock(row, 1, row, DBG_Detail->maxCols());
        return;
    }
    if (!DBG_Detail->editMode()) {
        DBG_Detail->setActiveCell(row, col);
        DBG_Detail->setEditMode(Niveau_Acces == 2);
    }
}

void FAFF::DBG_Detail_KeyDown(int *keyCode)
{
    if (Niveau_Acces != 2) {
        if (*keyCode == forms::KeyDelete || *keyCode == forms::KeyF4)
            *keyCode = 0;
        return;
    }
    const int col = DBG_Detail->activeCol();
    try {
        if (*keyCode == forms::KeyDelete && DBG_Detail->isBlockSelected()) {
            *keyCode = 0;
            const QRect bloc = DBG_Detail->block();
            if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                                  QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) == QMessageBox::Yes) {
                int supprimees = 0;
                for (int row = bloc.top(); row <= bloc.bottom(); ++row)
                    if (!DBG_Detail->rowRemoved(row)) {
                        DBG_Detail->removeRows(row, row);
                        ++supprimees;
                    }
                // As many visible rows as units.
                for (int i = 0; i < supprimees; ++i)
                    DBG_Detail->insertNewRow(DBG_Detail->maxRows() + 1);
                DBG_Detail->setChangeMade(true);
            }
            DBG_Detail->clearBlock();
            const QList<int> visibles = lignesUnitesVisibles();
            if (!visibles.isEmpty())
                DBG_Detail->setActiveCell(visibles.first(), ColNumSeq);
        } else if (*keyCode == forms::KeyF4 && col >= ColDateDepot && col <= ColDatSortieEff) {
            *keyCode = 0;
            DBG_Detail->setEditMode(false);
            core::ctx().Calendrier_Actif = true;
            ui::Appel_Calendrier(DBG_Detail);
        } else if (*keyCode == forms::KeyF4 && (col == ColIdent || col == ColComplIdent)) {
            *keyCode = 0;
            afficherPanneau(Frm_Immat);
            DBG_Detail->setFocus();
        }
    } catch (const std::exception &) {
        piege("dbg_detail_keydown");
    }
}

void FAFF::DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    Q_UNUSED(newRow);
    if (Niveau_Acces != 2 || row < 1)
        return;
    if (newCol >= ColDateDepot && newCol <= ColDatSortieEff)
        Message_Date = false;
    if (col == ColIdent && DBG_Detail->cellText(row, ColComplIdent).trimmed().isEmpty())
        Appel_TVEH(DBG_Detail->cellText(row, ColIdent), QString());
    else if (col == ColComplIdent && DBG_Detail->cellText(row, ColIdent).trimmed().isEmpty())
        Appel_TVEH(QString(), DBG_Detail->cellText(row, ColComplIdent));
    QString message;
    if (!controlerDateUnite(col, DBG_Detail->cellText(row, col), Message_Date, &message)) {
        forms::beep();
        forms::messageBox(message);
        *cancel = true;
    }
}

void FAFF::Enregistrer_Unites(const QString &numAff)
{
    const QList<int> visibles = lignesUnitesVisibles();
    // Every unit of the job carries its number.
    for (int row : visibles)
        if (DBG_Detail->rowHasData(row) && DBG_Detail->cellText(row, ColNumaff) != numAff) {
            DBG_Detail->setCellText(row, ColNumaff, numAff);
            DBG_Detail->markRow(row);
        }
    // The trailing units without registration are not kept.
    for (int i = int(visibles.size()) - 1; i >= 0; --i) {
        const int row = visibles.at(i);
        if (!DBG_Detail->cellText(row, ColIdent).trimmed().isEmpty())
            break;
        DBG_Detail->removeRows(row, row);
    }
    // A blank cell is written as Null (an exit date not yet known above all).
    if (!DBG_Detail->writeBack())
        throw core::AppError(
            3022, TRAD(QStringLiteral("Les véhicules de l'affaire n'ont pas pu être enregistrés.")));
    DBG_Detail->setChangeMade(false);
}

} // namespace jobs
