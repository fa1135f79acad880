// The job list's toolbar: selection, search, sort, print and export of the list, with the
// progress texts of the list page.
#include "jobs/faff.h"

#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/widgets.h"
#include "ui/listtoolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace jobs {

using forms::named;

void FAFF::initOutilsListe()
{
    auto *barre = findChild<forms::PictureBox *>(QStringLiteral("Pic_Boutons_Liste"));
    auto *h = static_cast<QHBoxLayout *>(barre->layout());
    const char *outils[][2] = {{"Sélection", "Sélection sur colonne active"},
                               {"Recherche", "Recherche sur colonne active"},
                               {"Classement", "Classement sur colonne active"},
                               {"Impression", "Impression liste courante"},
                               {"Excel", "Export Excel liste courante"}};
    for (int i = 0; i < 5; ++i) {
        auto *b = named<QPushButton>(barre, QStringLiteral("Cmd_ToolBar"));
        b->setText(QString::fromUtf8(outils[i][0]));
        b->setToolTip(QString::fromUtf8(outils[i][1]));
        b->setAutoDefault(false);
        b->setProperty("Index", i);
        m_outilsListe << b;
        // After the restore button.
        h->insertWidget(1 + i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_ToolBar_Click(i); });
    }
    CTL_Infos = named<QLabel>(barre, QStringLiteral("CTL_Infos"));
    h->insertWidget(6, CTL_Infos);
    // The export is named after the list.
    if (DBG_Liste->toolTip().isEmpty())
        DBG_Liste->setToolTip(QStringLiteral("Liste des affaires"));
    construireAvancement(barre);
}

QPushButton *FAFF::Cmd_ToolBar(int index) const
{
    return m_outilsListe.value(index);
}

void FAFF::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_AFF;
    barre.infos = CTL_Infos;
    barre.listeVide = [this] { return listeVide(); };
    barre.empiler = [this] { empiler_requete(DBD_AFF); };
    barre.procedure = QStringLiteral("Proc. FAFF/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

} // namespace jobs
