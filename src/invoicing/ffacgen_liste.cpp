// The invoice list of the custom-job invoice window: the computed cells of each row as it is
// read (totals, what remains due or settled in blue), the outstanding filter, the simplified
// search on the job's columns and the list toolbar.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/reglementfac.h"
#include "ui/listtoolbar.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// The list's columns, numbered from 0 as the row's values.
enum ColonnesListe {
    NumAff = 2,
    CM = 4,
    MtHT = 5,
    HTFrais = 6,
    TotalHT = 7,
    MtTVA = 8,
    CodTVAPort = 9,
    HTPort = 10,
    TotalTVA = 11,
    TTC = 12,
    Du = 13,
    CodTVAFrais = 15,
    Frais = 16,
    Regle = 17,
    Immat = 19,
    ComplIdent = 20,
    NombreListe = 22
};

const QColor bleuSolde(0, 0, 255);

} // namespace

void FFACGEN::brancherListe()
{
    DBG_Liste->setToolTip(QStringLiteral("Factures de sur mesure"));
    DBG_Liste->setRowFill([this](QVariantList &v) { remplirLigneListe(v); });
    DBG_Liste->setRowForeColor([](const QVariantList &v) {
        // Only a settled row holds a text there.
        return v.value(Du).typeId() == QMetaType::QString ? bleuSolde : QColor(Qt::black);
    });

    auto *page = DBG_Liste->parentWidget();
    auto *barre = new QHBoxLayout;
    Cmd_ToolBar_Boutons = ui::Boutons_Outils_Liste(
        page, [barre](int, QPushButton *b) { barre->addWidget(b); }, [this](int i) { Cmd_ToolBar_Click(i); },
        "Imprimer la liste", "Export au format Excel");
    barre->addStretch();
    CHK_EnCours = forms::named<forms::CheckBox>(page, QStringLiteral("CHK_EnCours"));
    CHK_EnCours->setText(QStringLiteral("En-cours"));
    barre->addWidget(CHK_EnCours);
    static_cast<QVBoxLayout *>(page->layout())->insertLayout(0, barre);
    connect(CHK_EnCours, &QCheckBox::clicked, this, &FFACGEN::CHK_EnCours_Click);

    // The settled rows hidden as they are read, while the box is ticked.
    QAbstractItemModel *modele = DBG_Liste->view()->model();
    connect(modele, &QAbstractItemModel::modelReset, this, &FFACGEN::masquerSoldes);
    connect(modele, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (!CHK_EnCours->isChecked())
            return;
        for (int row = first + 1; row <= last + 1; ++row)
            DBG_Liste->setRowHidden(row, DBG_Liste->cellText(row, Du + 1) == Texte_Solde());
    });
}

QPushButton *FFACGEN::Cmd_ToolBar(int index) const
{
    return Cmd_ToolBar_Boutons.value(index);
}

void FFACGEN::remplirLigneListe(QVariantList &v)
{
    if (v.size() < NombreListe)
        v.resize(NombreListe);
    const CellulesFacture c = Calcul_Ligne_Liste(v[MtHT], v[MtTVA], v[HTPort], v[CodTVAPort], v[Frais],
                                                 v[CodTVAFrais], v[Regle], m_tva);
    v[HTFrais] = c.htFrais;
    v[TotalHT] = c.totalHT;
    v[TotalTVA] = c.totalTVA;
    v[TTC] = c.ttc;
    v[Du] = c.solde ? QVariant(Texte_Solde()) : QVariant(c.resteDu);
    // The job's fields, empty when the job is gone.
    for (int col : {int(CM), int(Immat), int(ComplIdent)})
        if (v[col].isNull())
            v[col] = QString();
}

void FFACGEN::CHK_EnCours_Click()
{
    try {
        DBD_FAC->refresh();
    } catch (const std::exception &) {
        piege("chk_encours_click");
    }
}

void FFACGEN::masquerSoldes()
{
    const bool encours = CHK_EnCours && CHK_EnCours->isChecked();
    for (int row = 1; row <= DBG_Liste->maxRows(); ++row)
        DBG_Liste->setRowHidden(row, encours && DBG_Liste->cellText(row, Du + 1) == Texte_Solde());
}

void FFACGEN::Recherche_Colonne(int row, int col)
{
    try {
        DBG_Liste->setActiveCell(row, col);
        Page_Liste.clic(row, col);
        const QString reponse =
            forms::inputBox(core::TRAD(QStringLiteral("Recherche simplifiée à partir de la ligne courante")) +
                                QStringLiteral("\n\n\n") + core::TRAD(QStringLiteral("Valeur recherchée :")),
                            QStringLiteral("Colonne <") + DBG_Liste->headerText(col) + QStringLiteral(">"),
                            Derniere_Recherche);
        Derniere_Recherche = reponse;
        if (reponse.isEmpty())
            return;
        // The whole list, so that the search reaches its last row.
        DBG_Liste->fetchAll();
        QStringList cellules;
        for (int r = row; r <= DBG_Liste->maxRows(); ++r)
            cellules.append(DBG_Liste->cellText(r, col));
        const int trouve = Recherche_Simplifiee(cellules, reponse);
        const int ligne = trouve >= 0 ? row + trouve : row;
        DBG_Liste->setActiveCell(ligne, col);
        DBG_Liste->view()->selectRow(ligne - 1);
    } catch (const std::exception &) {
        piege("dbg_liste_rightclick");
    }
}

void FFACGEN::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_FAC;
    barre.listeVide = [this] { return Page_Liste.listeVide(); };
    barre.empiler = [this] { Page_Liste.empiler_requete(DBD_FAC); };
    barre.procedure = QStringLiteral("Proc. FFACGEN/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

} // namespace invoicing
