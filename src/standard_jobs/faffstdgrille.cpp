#include "standard_jobs/faffstdgrille.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "reference/articles.h"
#include "reference/prix.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdentete.h"
#include "standard_jobs/faffstdlignes.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace standard_jobs {

EcritureGroupee::EcritureGroupee(forms::SpreadGrid *grille, int premiere, int derniere)
    : m_grille(grille)
    , m_modele(grille->view()->model())
    , m_silence(m_modele)
    , m_premiere(premiere)
    , m_derniere(derniere)
{
}

EcritureGroupee::~EcritureGroupee()
{
    m_silence.unblock();
    if (m_premiere >= 1 && m_derniere >= m_premiere && m_grille->maxCols() >= 1)
        Q_EMIT m_modele->dataChanged(m_modele->index(m_premiere - 1, 0),
                                     m_modele->index(m_derniere - 1, m_grille->maxCols() - 1));
}

using core::TRAD;
using forms::named;

namespace {
constexpr int KeyF5 = 116;
constexpr int KeyF7 = 118;
constexpr int KeyV = 86;

double nombre(const forms::SpreadGrid *g, int row, int col)
{
    const QVariant v = g->cellValue(row, col);
    return v.isNull() ? 0 : v.toDouble();
}

double valeurTexte(const QString &texte)
{
    try {
        return core::Val_Decimal(texte);
    } catch (const std::exception &) {
        return 0;
    }
}
} // namespace

LignesFAFFSTD::LignesFAFFSTD(FAFFSTD *form)
    : QObject(form)
    , f(form)
    , g(form->DBG_DetailAff)
{
    const auto panneau = [form](const char *name) {
        auto *p = named<forms::PictureBox>(form, QString::fromLatin1(name));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        p->hide();
        return p;
    };

    // The delivery notes of a line.
    auto *bl = new QVBoxLayout(f->FRM_LSTBL);
    auto *titreBL = new QHBoxLayout;
    auto *legende = named<QLabel>(f->FRM_LSTBL, QStringLiteral("CTL_LSTBL"));
    titreBL->addWidget(legende, 1);
    Cmd_Fermer_BL = forms::namedButton(f->FRM_LSTBL, "Cmd_Fermer_BL", "X", "Fermer");
    Cmd_Fermer_BL->setFocusPolicy(Qt::NoFocus);
    titreBL->addWidget(Cmd_Fermer_BL);
    bl->addLayout(titreBL);
    DBG_LstBL = named<forms::SpreadGrid>(f->FRM_LSTBL, QStringLiteral("DBG_LstBL"));
    DBG_LstBL->setMaxCols(3);
    DBG_LstBL->setMaxRows(0);
    const char *entetes[] = {"N° BL", "Date", "Qté"};
    const forms::CellType types[] = {forms::CellType::Edit, forms::CellType::Date, forms::CellType::Number};
    for (int col = 1; col <= 3; ++col) {
        DBG_LstBL->setHeaderText(col, QString::fromUtf8(entetes[col - 1]));
        DBG_LstBL->setColumnCellType(col, types[col - 1]);
        DBG_LstBL->setColumnLocked(col, true);
    }
    bl->addWidget(DBG_LstBL);
    connect(DBG_LstBL, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_LstBL_KeyDown(keyCode); });
    connect(Cmd_Fermer_BL, &QPushButton::clicked, this, &LignesFAFFSTD::Cmd_Fermer_BL_Click);
    DBG_LstBL->view()->installEventFilter(this);

    // The zoom on the detail text.
    FRM_Zoom = panneau("FRM_Zoom");
    auto *z = new QVBoxLayout(FRM_Zoom);
    auto *titreZoom = new QHBoxLayout;
    titreZoom->addWidget(new QLabel(QStringLiteral("Détail opération:"), FRM_Zoom), 1);
    Cmd_FermerZoom = forms::namedButton(FRM_Zoom, "Cmd_FermerZoom", "X", "Fermer");
    Cmd_FermerZoom->setFocusPolicy(Qt::NoFocus);
    titreZoom->addWidget(Cmd_FermerZoom);
    z->addLayout(titreZoom);
    f->CTX_AFF_DetailOpe[1]->setParent(FRM_Zoom);
    f->CTX_AFF_DetailOpe[1]->setMaximumHeight(QWIDGETSIZE_MAX);
    f->CTX_AFF_DetailOpe[1]->show();
    z->addWidget(f->CTX_AFF_DetailOpe[1], 1);
    f->CTX_AFF_DetailOpe[1]->installEventFilter(this);
    connect(Cmd_FermerZoom, &QPushButton::clicked, this, &LignesFAFFSTD::Cmd_FermerZoom_Click);

    // The recalculation panel's caption, row label and buttons.
    auto *r = static_cast<QGridLayout *>(f->FRM_RecalculPunit->layout());
    r->addWidget(new QLabel(QStringLiteral("Recalcul du prix de vente unitaire"), f->FRM_RecalculPunit), 4, 0,
                 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Ligne"), f->FRM_RecalculPunit), 5, 0);
    CMD_RecalculAppliquer =
        forms::namedButton(f->FRM_RecalculPunit, "CMD_RecalculAppliquer", "Appliquer", nullptr);
    CMD_RecalculFermer = forms::namedButton(f->FRM_RecalculPunit, "CMD_RecalculFermer", "&Fermer", nullptr);
    r->addWidget(CMD_RecalculAppliquer, 3, 1);
    r->addWidget(CMD_RecalculFermer, 3, 2);
    connect(CMD_RecalculAppliquer, &QPushButton::clicked, this, &LignesFAFFSTD::CMD_RecalculAppliquer_Click);
    connect(CMD_RecalculFermer, &QPushButton::clicked, this, &LignesFAFFSTD::CMD_RecalculFermer_Click);
    f->CTX_RecalculCoeff->installEventFilter(this);
    // Enter in the coefficient goes to "Appliquer" only for a coefficient other than 0.
    forms::setEnterMovesFocus(f->CTX_RecalculCoeff, false);
    QWidget::setTabOrder(f->CTX_RecalculCoeff, CMD_RecalculAppliquer);

    // The grid's events.
    connect(g, &forms::SpreadGrid::change, this,
            [this](int row, int col) { DBG_DetailAff_Change(row, col); });
    connect(g, &forms::SpreadGrid::leaveCell, this, &LignesFAFFSTD::DBG_DetailAff_LeaveCell);
    connect(g, &forms::GridBase::cellClicked, this, &LignesFAFFSTD::DBG_DetailAff_Click);
    connect(g, &forms::GridBase::keyDown, this, &LignesFAFFSTD::DBG_DetailAff_KeyDown);
    connect(g, &forms::GridBase::cellRightClicked, this,
            [this](int, int, const QPoint &) { DBG_DetailAff_RightClick(); });
    g->view()->installEventFilter(this);
    connect(f->CMD_PVU, &QPushButton::clicked, this, &LignesFAFFSTD::CMD_PVU_Click);
    connect(f->CMD_Zoom, &QPushButton::clicked, this, &LignesFAFFSTD::CMD_Zoom_Click);
}

void LignesFAFFSTD::construireListeArti()
{
    if (m_listeArti)
        return;
    m_listeArti = named<forms::PictureBox>(f, QStringLiteral("FRM1_ListeArti"));
    m_listeArti->setFrameShape(QFrame::Box);
    m_listeArti->setAutoFillBackground(true);
    m_listeArti->hide();
    auto *v = new QVBoxLayout(m_listeArti);
    auto *barre = new QHBoxLayout;
    const QList<QPushButton *> ops =
        ui::Boutons_Operations_Liste(m_listeArti, "Cmd_Op_ListeArti", barre, ui::BoutonsListe::SurGrille);
    for (int i = 0; i < 4; ++i) {
        m_opArti[i] = ops.at(i);
        connect(m_opArti[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeArti_Click(i); });
    }
    barre->addStretch();
    m_fermerArti = forms::namedButton(m_listeArti, "Cmd_Fermer_ListeArti", "X", "Fermer");
    m_fermerArti->setFocusPolicy(Qt::NoFocus);
    barre->addWidget(m_fermerArti);
    v->addLayout(barre);
    m_grilleArti = named<forms::DataGrid>(m_listeArti, QStringLiteral("DBG_ListeArti"));
    m_grilleArti->setDataSource(f->DBD_ARTI);
    v->addWidget(m_grilleArti);
    connect(m_grilleArti, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeArti_DblClick();
    });
    connect(m_grilleArti, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_ListeArti_KeyDown(keyCode); });
    connect(m_fermerArti, &QPushButton::clicked, this, &LignesFAFFSTD::Cmd_Fermer_ListeArti_Click);

    f->preparerPanneau(m_listeArti);
}

forms::PictureBox *LignesFAFFSTD::FRM1_ListeArti()
{
    construireListeArti();
    return m_listeArti;
}

forms::DataGrid *LignesFAFFSTD::DBG_ListeArti()
{
    construireListeArti();
    return m_grilleArti;
}

QPushButton *LignesFAFFSTD::Cmd_Op_ListeArti(int index)
{
    construireListeArti();
    return index >= 0 && index < 4 ? m_opArti[index] : nullptr;
}

QPushButton *LignesFAFFSTD::Cmd_Fermer_ListeArti()
{
    construireListeArti();
    return m_fermerArti;
}

void LignesFAFFSTD::Form_Load()
{
    const core::Context &c = core::ctx();
    // The article list's columns are set when the list is first read.
    m_colonnesArti = false;
    DBG_LstBL->setColumnNumber(3, c.Stock_NBRDEC, -1e12, 1e12);
    for (QPushButton *b : {f->CMD_PVU, f->CMD_Zoom})
        b->setEnabled(true);
    if (m_listeArti)
        m_listeArti->lower();
    FRM_Zoom->lower();
}

void LignesFAFFSTD::piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

bool LignesFAFFSTD::ecriture() const
{
    return f->Niveau_Acces >= core::Acces_Complet;
}

int LignesFAFFSTD::derniereLigne() const
{
    for (int row = g->maxRows(); row >= 1; --row)
        if (!g->rowHidden(row))
            return row;
    return 0;
}

void LignesFAFFSTD::ajouterLigne()
{
    g->setMaxRows(g->maxRows() + 1);
}

void LignesFAFFSTD::lireListeArti()
{
    if (!m_colonnesArti) {
        m_colonnesArti = true;
        DBG_ListeArti()->setColumns(
            {{QStringLiteral("TARTI_CODART"), QStringLiteral("Code article"), 1800, -1},
             {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé"), 3000, -1},
             {QStringLiteral("TARTI_QTEDISP"), QStringLiteral("Disponible"), 1000, core::ctx().Stock_NBRDEC},
             {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("Unit."), 600, -1},
             {QStringLiteral("TARTI_FOURN"), QStringLiteral("Fournisseur"), 1200, -1},
             {QStringLiteral("TARTI_TYPE"), QStringLiteral("Type"), 500, -1}});
    }
    if (f->DBD_ARTI->database() && !f->DBD_ARTI->recordset())
        f->DBD_ARTI->refresh();
}

void LignesFAFFSTD::montrerListeArti()
{
    lireListeArti();
    FRM1_ListeArti()->setGeometry(g->geometry().left() + 20, std::max(0, g->mapTo(f, QPoint(0, 0)).y() - 40),
                                  std::min(760, f->width() - 40), 300);
    FRM1_ListeArti()->show();
    FRM1_ListeArti()->raise();
    DBG_ListeArti()->setFocus();
}

void LignesFAFFSTD::cacherListeArti()
{
    if (!m_listeArti)
        return;
    m_listeArti->lower();
    m_listeArti->hide();
}

// --- The data fill

void LignesFAFFSTD::remplir_lignes()
{
    core::Context &c = core::ctx();
    try {
        const bool planning = !c.Rep_Planning.isEmpty() && c.Db_Planning;
        const QString numAff = f->CTX_AFF_Numaff->text();
        Ordres_Job.clear();
        const int lignes = g->maxRows();
        if (lignes == 0)
            return;
        // The articles of the job read at once from the stock module, by their code.
        QHash<QString, Article_Ligne> articles;
        if (planning && c.Db_Stock) {
            QStringList codes;
            for (int row = 1; row <= lignes; ++row) {
                const QString code = g->cellText(row, f->Col_CodArt);
                if (!code.isEmpty())
                    codes.append(code);
            }
            codes.removeDuplicates();
            articles = Articles_Lignes(*c.Db_Stock, codes);
        }
        bool fabrique = false;
        for (const Article_Ligne &a : std::as_const(articles))
            fabrique = fabrique || Article_Fabrique(a.type, a.sousType);
        if (fabrique)
            Ordres_Job = Ordres_Fabrication(*c.Db_Planning, numAff);
        const bool ouvrable = ecriture();
        {
            const EcritureGroupee groupee(g, 1, lignes);
            for (int row = 1; row <= lignes; ++row) {
                g->setCellValue(row, f->Col_Punit2, g->cellValue(row, f->Col_Punit));
                g->setCellLocked(row, f->Col_CodArt, true);
                const QString code = g->cellText(row, f->Col_CodArt);
                const auto it = articles.constFind(code.toUpper());
                const bool connu = it != articles.constEnd();
                const QString type = connu ? it->type : QString(),
                              sousType = connu ? it->sousType : QString();
                const bool ordre =
                    connu && Article_Fabrique(type, sousType) &&
                    Ordres_Job.contains(Cle_Ordre(code, g->cellValue(row, f->Col_NumLig).toLongLong()));
                const VerrousLigne v = Verrous_Ligne_Chargee(planning, connu, type, sousType,
                                                             g->cellValue(row, f->Col_Lance).toBool(), ordre);
                g->setCellLocked(row, f->Col_Lance, v.lance || !ouvrable);
                g->setCellLocked(row, f->Col_FlgAtt, v.enAttente || !ouvrable);
            }
        }
    } catch (const std::exception &) {
        piege("dbg_detailaff_datafill");
    }
}

// --- The article of a row

void LignesFAFFSTD::init_arti(int row)
{
    core::Context &c = core::ctx();
    if (!c.Rs_TARTI || row < 1 || row > g->maxRows())
        return;
    const db::Recordset &a = *c.Rs_TARTI;
    const QString libelle2 = a.text(QStringLiteral("TARTI_LIBART2"));
    g->setCellText(row, f->Col_CodArt, a.text(QStringLiteral("TARTI_CODART")));
    g->setCellText(row, f->Col_LibArt,
                   libelle2.trimmed().isEmpty() ? a.text(QStringLiteral("TARTI_LIBART")) : libelle2);
    g->setCellValue(row, f->Col_Punit, a.value(QStringLiteral("TARTI_PVU2")).toDouble());
    g->setCellValue(row, f->Col_Punit2, a.value(QStringLiteral("TARTI_PVU1")).toDouble());
    g->setCellValue(row, f->Col_Qte, 0.0);
    g->setCellValue(row, f->Col_QteRes, 0.0);
    g->setCellText(row, f->Col_Unite, a.text(QStringLiteral("TARTI_UNST_LIB")));
    const bool achete =
        Article_Achete(a.text(QStringLiteral("TARTI_TYPE")), a.text(QStringLiteral("TARTI_SOUS_TYPE")));
    if (achete)
        g->setCellValue(row, f->Col_Lance, true);
    g->setCellLocked(row, f->Col_FlgAtt, achete);
    const double quantite = a.value(QStringLiteral("TARTI_QTEDISP")).toDouble();
    // The question about a 0 % rate may move Rs_TARTI: what the row needs of it is read first.
    g->setCellValue(row, f->Col_PcRemise,
                    Remise_Ligne(f->Entete ? f->Entete->PcRemise_Client : 0,
                                 f->Entete ? f->Entete->Categ_Client : QString(),
                                 a.text(QStringLiteral("TARTI_CLREM"))));
    if (!f->CTX_AFF_DatLivrSouh->text().trimmed().isEmpty())
        g->setCellValue(row, f->Col_DatLivr, forms::parseDate(f->CTX_AFF_DatLivrSouh->text()));
    g->setCellText(row, f->Col_NumCmde, f->CTX_AFF_NumCmde->text());
    if (!f->CTX_AFF_DatCmde->text().trimmed().isEmpty())
        g->setCellValue(row, f->Col_DatCmde, forms::parseDate(f->CTX_AFF_DatCmde->text()));
    g->setCellText(row, f->Col_VarNom, QStringLiteral("00"));
    g->setCellText(row, f->Col_VarGam, QStringLiteral("00"));
    g->setChangeMade(true);
    // The quantity is typed next: the cursor goes there at once.
    g->setActiveCell(row, f->Col_Qte);
    Texte_Entree = g->cellText(row, f->Col_Qte);
    f->CTX_QTEDISP->setText(Texte_Disponible(quantite));
    f->CTX_QTEDISP->show();
    Code_Saisi = false;
}

// --- Change

void LignesFAFFSTD::DBG_DetailAff_Change(int row, int col)
{
    core::Context &c = core::ctx();
    if (row < 1 || row > g->maxRows())
        return;
    try {
        const QString code = g->cellText(row, f->Col_CodArt).trimmed();
        if (col == f->Col_CodArt) {
            Code_Saisi = true;
            if (code.isEmpty())
                return;
            g->setChangeMade(true);
            g->setCellText(row, f->Col_NumAff, f->CTX_AFF_Numaff->text());
            g->setCellValue(row, f->Col_FlgAtt, false);
            f->Ligne_Article = row;
            if (reference::Cherche_Article(code)) {
                init_arti(row);
                QCoreApplication::processEvents();
                // Whatever the pending events moved, the quantity is typed next.
                if (row <= g->maxRows())
                    g->setActiveCell(row, f->Col_Qte);
            } else if (c.Appel_CodArt.isEmpty()) {
                forms::beep();
                lireListeArti();
                ui::positionnerListe(DBG_ListeArti(), f->DBD_ARTI, QStringLiteral("TARTI_CODART"), code);
                montrerListeArti();
            }
        } else if (col == f->Col_Qte) {
            f->CTX_QTEDISP->clear();
            f->CTX_QTEDISP->hide();
            double q = nombre(g, row, f->Col_Qte);
            if (!code.isEmpty()) {
                q = arrondi_condi(code, q);
                g->setCellValue(row, f->Col_Qte, q);
                if (c.Rs_TPRIX) {
                    double p1 = 0, p2 = 0, plafond = 0;
                    if (reference::Prix_Tranche(code, q, p1, p2, valeurTexte(Texte_Entree), plafond) ==
                        reference::Tranche_Prix) {
                        g->setCellValue(row, f->Col_Punit, p2);
                        g->setCellValue(row, f->Col_Punit2, p1);
                        f->CTX_QTEDISP->setText(Texte_Tranche(plafond));
                        f->CTX_QTEDISP->show();
                    }
                }
            }
            f->calcul_total();
        } else if (col == f->Col_Punit) {
            if (!code.isEmpty() && stock::ouvre_stock() && c.Rs_TARTI &&
                c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                if (const auto plancher = Prix_Plancher_Ligne(
                        nombre(g, row, f->Col_Punit), c.Rs_TARTI->value(QStringLiteral("TARTI_PVUMIN")))) {
                    forms::messageBox(TRAD(QStringLiteral("Prix plancher : ")) +
                                      forms::numberText(*plancher));
                    g->setCellValue(row, f->Col_Punit, *plancher);
                }
            }
            f->calcul_total();
        } else if (col == f->Col_PcRemise) {
            f->calcul_total();
        } else if (col == f->Col_FlgAtt) {
            if (g->cellValue(row, f->Col_FlgAtt).toBool() && g->cellValue(row, f->Col_Lance).toBool()) {
                forms::beep();
                forms::beep();
                g->setCellValue(row, f->Col_FlgAtt, false);
            }
        } else if (col == f->Col_NumAff) {
            ajouterLigne();
        }
    } catch (const std::exception &) {
        piege("dbg_detailaff_change");
    }
}

// --- Leaving a cell

void LignesFAFFSTD::DBG_DetailAff_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    core::Context &c = core::ctx();
    try {
        if (row >= 1 && row <= g->maxRows() && newRow != row && !(m_listeArti && m_listeArti->isVisible()) &&
            g->cellText(row, f->Col_CodArt).trimmed().isEmpty()) {
            // Only the empty row at the end goes; an earlier row emptied stays, and the save skips it.
            if (row == g->maxRows()) {
                *cancel = newRow > row;
                g->setMaxRows(std::max(0, g->maxRows() - 1));
                if (newRow < 1 && derniereLigne() >= 1)
                    g->setActiveCell(derniereLigne(), f->Col_CodArt);
                Texte_Entree = newRow >= 1 && newRow <= g->maxRows() && newCol >= 1
                                   ? g->cellText(newRow, newCol)
                                   : QString();
                return;
            }
        }
        if (row >= 1 && row <= g->maxRows() && col == f->Col_CodArt && Code_Saisi) {
            const QString code = g->cellText(row, f->Col_CodArt).trimmed();
            if (!code.isEmpty() && c.Rs_TARTI && !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                forms::beep();
                *cancel = true;
                return;
            }
        }
        Texte_Entree = newCol < 1 || newRow < 1 ? QString() : g->cellText(newRow, newCol);
    } catch (const std::exception &) {
        piege("dbg_detailaff_leavecell");
    }
}

// --- Click, keys, focus

void LignesFAFFSTD::DBG_DetailAff_Click(int row, int col)
{
    if (col == 0) {
        g->setEditModePermanent(false);
        if (row >= 1)
            g->selectBlock(row, 1, row, g->maxCols());
        return;
    }
    g->clearBlock();
    if (!g->editModePermanent()) {
        g->setEditModePermanent(ecriture());
        g->setEditMode(ecriture());
    }
}

void LignesFAFFSTD::DBG_DetailAff_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers)
{
    core::Context &c = core::ctx();
    if (!ecriture()) {
        // A read-only profile: the grid takes no key that would change a line.
        if (*keyCode != forms::KeyLeft && *keyCode != forms::KeyRight && *keyCode != forms::KeyUp &&
            *keyCode != forms::KeyDown && *keyCode != forms::KeyTab && *keyCode != forms::KeyHome &&
            *keyCode != forms::KeyEnd && *keyCode != forms::KeyPageUp && *keyCode != forms::KeyPageDown)
            *keyCode = 0;
        return;
    }
    try {
        const int row = g->activeRow();
        const int col = g->activeCol();
        const int key = *keyCode;
        if (key == forms::KeyReturn && col == f->Col_DatCmde && row >= 1 && row == derniereLigne()) {
            if (!g->cellText(row, f->Col_CodArt).trimmed().isEmpty()) {
                f->CTX_QTEDISP->clear();
                f->CTX_QTEDISP->hide();
                ajouterLigne();
            }
        } else if (key == forms::KeyF4) {
            if (col == f->Col_CodArt) {
                *keyCode = 0;
                forms::beep();
                montrerListeArti();
            } else if (col == f->Col_Punit && row >= 1) {
                *keyCode = 0;
                g->setEditMode(false);
                const QVariant prix = g->cellValue(row, f->Col_Punit);
                g->setCellValue(row, f->Col_Punit, g->cellValue(row, f->Col_Punit2));
                g->setCellValue(row, f->Col_Punit2, prix);
                g->setChangeMade(true);
                // The total follows the price exchanged, as a price typed.
                f->calcul_total();
            } else if (col == f->Col_DatLivr || col == f->Col_DatCmde) {
                // The cell's edit ends; the date rule of the grid opens the picker on it.
                g->setEditMode(false);
                c.Calendrier_Actif = true;
            }
        } else if (key == KeyF7) {
            *keyCode = 0;
            afficher_listeBL();
        } else if (key == KeyF5 && col == f->Col_Punit && row >= 1) {
            *keyCode = 0;
            ouvrirRecalcul(row);
        }
        if (*keyCode == forms::KeyDelete && g->isBlockSelected()) {
            *keyCode = 0;
            supprimerBloc();
        } else if (*keyCode == KeyV && (modifiers & Qt::ControlModifier)) {
            *keyCode = 0;
            ajouterLigne();
            g->selectBlock(g->maxRows(), 1, g->maxRows(), g->maxCols());
        } else if (*keyCode != forms::KeyControl && g->isBlockSelected()) {
            g->clearBlock();
        }
    } catch (const std::exception &) {
        piege("dbg_detailaff_keydown");
    }
}

void LignesFAFFSTD::supprimerBloc()
{
    const QRect bloc = g->block();
    if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    // The rows stay, hidden, until the save deletes the stored ones (and releases what they hold).
    g->setEditMode(false);
    for (int row = std::max(1, bloc.top()); row <= std::min(g->maxRows(), bloc.bottom()); ++row)
        g->setRowHidden(row, true);
    g->clearBlock();
    g->setChangeMade(true);
    f->calcul_total();
    if (const int fin = derniereLigne())
        g->setActiveCell(fin, f->Col_CodArt);
}

void LignesFAFFSTD::DBG_DetailAff_GotFocus()
{
    // Behind the record, the panels are hidden too: an article list left open would keep an
    // empty last row from going.
    cacherListeArti();
    f->FRM_LSTBL->lower();
    f->FRM_LSTBL->hide();
    if (!ecriture())
        return;
    const int fin = derniereLigne();
    if (fin == 0) {
        if (f->CTX_AFF_DatLivrSouh->text().trimmed().isEmpty()) {
            forms::messageBox(
                TRAD(QStringLiteral("Vous devez d'abord saisir la date de livraison souhaitée")));
            ui::Donner_Focus(f->CTX_AFF_DatLivrSouh);
        }
        ajouterLigne();
        g->setActiveCell(g->maxRows(), f->Col_CodArt);
        return;
    }
    if (g->activeCol() == f->Col_CodArt && g->cellLocked(fin, f->Col_CodArt))
        g->setActiveCell(fin, f->Col_DatLivr);
}

void LignesFAFFSTD::DBG_DetailAff_RightClick()
{
    afficher_listeBL();
}

// --- The delivery notes of a line

void LignesFAFFSTD::afficher_listeBL()
{
    core::Context &c = core::ctx();
    try {
        const int row = g->activeRow();
        const int col = g->activeCol();
        if (row < 1 || col < 1 || g->cellText(row, col).trimmed().isEmpty() || !c.Db_Appli)
            return;
        const QString code = g->cellText(row, f->Col_CodArt);
        const QList<LivraisonLigne> notes = Livraisons_Ligne(
            *c.Db_Appli, f->CTX_AFF_Numaff->text(), g->cellValue(row, f->Col_NumLig).toLongLong(), code);
        DBG_LstBL->setMaxRows(0);
        DBG_LstBL->setMaxRows(int(notes.size()));
        for (int i = 0; i < notes.size(); ++i) {
            DBG_LstBL->setCellText(i + 1, 1, notes.at(i).numBL);
            DBG_LstBL->setCellValue(
                i + 1, 2, notes.at(i).date.isNull() ? QVariant() : QVariant(notes.at(i).date.toDate()));
            DBG_LstBL->setCellValue(i + 1, 3, notes.at(i).qte);
        }
        if (notes.isEmpty())
            return;
        if (auto *legende = f->FRM_LSTBL->findChild<QLabel *>(QStringLiteral("CTL_LSTBL")))
            legende->setText(QStringLiteral("Bons de livraison:") + code);
        f->FRM_LSTBL->setWindowTitle(QStringLiteral("Bons de livraison:") + code);
        f->FRM_LSTBL->setGeometry(g->mapTo(f, QPoint(40, 20)).x(), g->mapTo(f, QPoint(40, 20)).y(), 360, 200);
        f->FRM_LSTBL->show();
        f->FRM_LSTBL->raise();
        DBG_LstBL->setFocus();
    } catch (const std::exception &) {
        piege("afficher_listeBL");
    }
}

void LignesFAFFSTD::DBG_LstBL_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        g->setFocus();
    }
}

void LignesFAFFSTD::DBG_LstBL_LostFocus()
{
    f->FRM_LSTBL->lower();
    f->FRM_LSTBL->hide();
}

void LignesFAFFSTD::Cmd_Fermer_BL_Click()
{
    g->setFocus();
    DBG_LstBL_LostFocus();
}

// --- The article list

void LignesFAFFSTD::DBG_ListeArti_DblClick()
{
    core::Context &c = core::ctx();
    try {
        const int choisi = DBG_ListeArti()->activeRow();
        if (choisi < 1)
            return;
        const QString code = DBG_ListeArti()->cellText(choisi, 1);
        if (!c.Rs_TARTI)
            stock::ouvre_stock();
        if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
            forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                              TRAD(QStringLiteral("> n'existe plus")));
            return;
        }
        int row = g->activeRow();
        if (row < 1 && ecriture()) {
            ajouterLigne();
            row = g->maxRows();
        }
        if (row >= 1 && ecriture() && !g->cellLocked(row, f->Col_CodArt)) {
            g->setCellText(row, f->Col_NumAff, f->CTX_AFF_Numaff->text());
            g->setCellValue(row, f->Col_FlgAtt, false);
            init_arti(row);
        }
        cacherListeArti();
        g->setFocus();
        if (row >= 1)
            g->setActiveCell(row, f->Col_Qte);
    } catch (const std::exception &) {
        piege("dbg_listearti_dblclick");
    }
}

void LignesFAFFSTD::DBG_ListeArti_KeyDown(int *keyCode)
{
    try {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_ListeArti_DblClick();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            g->setFocus();
            cacherListeArti();
        } else {
            ui::sauterDansListe(DBG_ListeArti(), f->DBD_ARTI, QStringLiteral("TARTI_CODART"), keyCode);
        }
    } catch (const std::exception &) {
        piege("dbg_listearti_keydown");
    }
}

void LignesFAFFSTD::Cmd_Op_ListeArti_Click(int index)
{
    try {
        ui::Recherche_Liste(f->DBD_ARTI, DBG_ListeArti(), index);
    } catch (const std::exception &) {
        piege("cmd_op_listearti_click");
    }
}

void LignesFAFFSTD::Cmd_Fermer_ListeArti_Click()
{
    g->setFocus();
    cacherListeArti();
}

// --- The two sale prices, the zoom

void LignesFAFFSTD::CMD_PVU_Click()
{
    core::Context &c = core::ctx();
    if (!ecriture())
        return;
    try {
        for (int row = 1; row <= g->maxRows(); ++row) {
            const QString code = g->cellText(row, f->Col_CodArt).trimmed();
            if (code.isEmpty() || g->rowHidden(row) || !c.Rs_TARTI ||
                !c.Rs_TARTI->seek(QStringLiteral("="), {code}))
                continue;
            const QVariant prix = g->cellValue(row, f->Col_Punit);
            g->setCellValue(row, f->Col_Punit, g->cellValue(row, f->Col_Punit2));
            g->setCellValue(row, f->Col_Punit2, prix);
            g->setChangeMade(true);
        }
        f->calcul_total();
    } catch (const std::exception &) {
        piege("cmd_pvu_click");
    }
    g->setFocus();
}

void LignesFAFFSTD::CMD_Zoom_Click()
{
    if (f->SST_Onglet->tab() != 1) {
        f->Focus_Onglet(f->SST_Onglet->tab());
        return;
    }
    FRM_Zoom->setGeometry(40, 60, std::max(300, f->width() - 80), std::max(200, f->height() / 2));
    FRM_Zoom->show();
    FRM_Zoom->raise();
    f->CTX_AFF_DetailOpe[1]->setPlainText(f->CTX_AFF_DetailOpe[0]->toPlainText());
    f->CTX_AFF_DetailOpe[1]->setFocus();
}

void LignesFAFFSTD::Cmd_FermerZoom_Click()
{
    FRM_Zoom->hide();
    if (f->CTX_AFF_DetailOpe[0]->toPlainText() != f->CTX_AFF_DetailOpe[1]->toPlainText()) {
        f->CTX_AFF_DetailOpe[0]->setPlainText(f->CTX_AFF_DetailOpe[1]->toPlainText());
        f->CTX_AFF_DetailOpe[0]->setDataChanged(true);
    }
    f->CTX_AFF_DetailOpe[0]->setFocus();
}

// --- The price recalculation

void LignesFAFFSTD::ouvrirRecalcul(int row)
{
    core::Context &c = core::ctx();
    const QString code = g->cellText(row, f->Col_CodArt);
    f->CTL_RecalculCodart->setText(code);
    f->CTL_RowCour->setText(QString::number(row));
    f->PrixRevient_Ligne = f->PVU1_Ligne = f->PVU2_Ligne = 0;
    if (c.Rs_TARTI && !code.isEmpty() && c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
        const db::Recordset &a = *c.Rs_TARTI;
        f->PrixRevient_Ligne =
            core::Arrondi(a.value(QStringLiteral("TARTI_PMP")).toDouble() *
                              (1 + a.value(QStringLiteral("TARTI_COEFFRG")).toDouble() / 100),
                          2);
        f->PVU1_Ligne = a.value(QStringLiteral("TARTI_PVU1")).toDouble();
        f->PVU2_Ligne = a.value(QStringLiteral("TARTI_PVU2")).toDouble();
    }
    f->afficher_prix_base();
    f->CTL_NewPunit->setText(QStringLiteral("0"));
    QWidget *p = f->FRM_RecalculPunit;
    p->adjustSize();
    p->move(g->mapTo(f, QPoint(60, 30)));
    p->show();
    p->raise();
    f->CTX_RecalculCoeff->setFocus();
}

void LignesFAFFSTD::OPT_Recalcul_Click(int)
{
    if (!f->FRM_RecalculPunit->isVisible())
        return;
    f->afficher_prix_base();
    f->CTX_RecalculCoeff->setText(QStringLiteral("0"));
    f->CTL_NewPunit->setText(QStringLiteral("0"));
    f->CTX_RecalculCoeff->setFocus();
}

void LignesFAFFSTD::CTX_RecalculCoeff_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn && valeurTexte(f->CTX_RecalculCoeff->text()) != 0) {
        *keyCode = 0;
        CMD_RecalculAppliquer->setFocus();
    }
}

void LignesFAFFSTD::CTX_RecalculCoeff_LostFocus()
{
    f->CTL_NewPunit->setText(
        forms::numberText(Nouveau_Prix(f->CTX_PrixBase->text(), f->CTX_RecalculCoeff->text())));
}

void LignesFAFFSTD::CMD_RecalculAppliquer_Click()
{
    // The price follows the coefficient as typed, whatever had the focus.
    CTX_RecalculCoeff_LostFocus();
    if (!f->CTL_RecalculCodart->text().isEmpty() && ecriture()) {
        const int row = f->CTL_RowCour->text().toInt();
        if (row >= 1 && row <= g->maxRows()) {
            g->setActiveCell(row, f->Col_Punit);
            g->setCellValue(row, f->Col_Punit, valeurTexte(f->CTL_NewPunit->text()));
            g->setChangeMade(true);
            f->calcul_total();
            g->setFocus();
        }
    }
    f->FRM_RecalculPunit->hide();
}

void LignesFAFFSTD::CMD_RecalculFermer_Click()
{
    f->FRM_RecalculPunit->hide();
    g->setFocus();
}

// --- Events the grid and the boxes do not signal

bool LignesFAFFSTD::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == g->view() && type == QEvent::FocusIn) {
        const auto raison = static_cast<QFocusEvent *>(event)->reason();
        if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason)
            DBG_DetailAff_GotFocus();
    } else if (watched == DBG_LstBL->view() && type == QEvent::FocusOut) {
        DBG_LstBL_LostFocus();
    } else if (watched == f->CTX_AFF_DetailOpe[1] && type == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Cmd_FermerZoom_Click();
        return true;
    } else if (watched == f->CTX_RecalculCoeff) {
        if (type == QEvent::FocusIn) {
            ui::Selection_Texte(f->CTX_RecalculCoeff);
        } else if (type == QEvent::FocusOut) {
            CTX_RecalculCoeff_LostFocus();
        } else if (type == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                int code = forms::KeyReturn;
                CTX_RecalculCoeff_KeyDown(&code);
                return code == 0;
            }
            const QString t = k->text();
            if (t.size() == 1 && t.at(0).isPrint() &&
                ui::Filtre_Touche_Num(t.at(0).unicode(), 1, f->CTX_RecalculCoeff) == 0)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace standard_jobs
