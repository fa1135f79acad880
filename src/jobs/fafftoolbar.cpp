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
    // After the restore button.
    m_outilsListe = ui::Boutons_Outils_Liste(
        barre, [h](int i, QPushButton *b) { h->insertWidget(1 + i, b); }, [this](int i) { Cmd_ToolBar_Click(i); });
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
