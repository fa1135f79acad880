#include "ui/pageliste.h"

#include "core/errors.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/recordcontrol.h"
#include "ui/focus.h"
#include "ui/gridrows.h"
#include "ui/listops.h"

#include <QPoint>
#include <QPushButton>
#include <utility>

namespace ui {

// --- Query stack

void PileRequetes::init(const QString &source, const QVariantList &parametres)
{
    m_nombre = 0;
    m_pile[0] = source;
    m_parametres[0] = parametres;
    for (int i = 1; i < 6; ++i) {
        m_pile[i].clear();
        m_parametres[i].clear();
    }
}

void PileRequetes::empiler(const QString &source, const QVariantList &parametres)
{
    if (m_nombre >= 4)
        return;
    ++m_nombre;
    m_pile[m_nombre] = source;
    m_parametres[m_nombre] = parametres;
}

QString PileRequetes::depiler()
{
    if (m_nombre < 1)
        return m_pile[0];
    --m_nombre;
    return m_pile[m_nombre];
}

// --- List page

void PageListe::installer(QWidget *fenetre, forms::DataGrid *grille, forms::RecordControl *data,
                          QString champCle, std::function<void()> versFiche, QString procedures)
{
    m_fenetre = fenetre;
    m_grille = grille;
    m_data = data;
    m_champCle = std::move(champCle);
    m_versFiche = std::move(versFiche);
    m_procedures = std::move(procedures);
}

void PageListe::piege(const char *procedure) const
{
    core::showTrap(core::trapText(m_procedures + QLatin1String(procedure), core::currentErrorInfo()));
}

bool PageListe::listeVide() const
{
    db::Recordset *rs = m_data->recordset();
    if (!rs)
        return true;
    if (rs->editMode() == db::EditMode::Add)
        return rs->recordCount() == 0;
    return rs->bof() && rs->eof();
}

void PageListe::init_pile_requetes(forms::RecordControl *control)
{
    const forms::RecordControl *c = control ? control : m_data;
    Pile_Requetes.init(c->recordSource(), c->recordSourceParameters());
}

void PageListe::empiler_requete(forms::RecordControl *control)
{
    const forms::RecordControl *c = control ? control : m_data;
    Pile_Requetes.empiler(c->recordSource(), c->recordSourceParameters());
}

QString PageListe::depiler_requete()
{
    return Pile_Requetes.depiler();
}

void PageListe::restaurer(QPushButton *bouton)
{
    if (bouton)
        bouton->setEnabled(false);
    try {
        // The list tools write their terms as texts (their values quoted by the SQL quoting
        // helper); the values bound to the window's own query come back with it.
        const QString source = depiler_requete();
        m_data->setRecordSource(source, Pile_Requetes.parametres());
        {
            ListeFigee figee(m_grille);
            m_data->refresh();
        }
        Donner_Focus(m_grille);
    } catch (const std::exception &) {
        piege("cmd_restauresql_click");
    }
    if (bouton)
        bouton->setEnabled(true);
}

void PageListe::clic(int row, int col)
{
    if (col < 1)
        return;
    Colonne_Active = col;
    if (row >= 0 && m_grille->activeCol() != col && m_grille->activeRow() >= 1)
        m_grille->setActiveCell(m_grille->activeRow(), col);
    Marquer_Colonne(m_grille);
}

void PageListe::doubleClic(int row, int col)
{
    if (row < 1 || col < 0)
        return;
    m_versFiche();
}

void PageListe::toucheBas(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (!listeVide())
            m_versFiche();
        return;
    }
    if (Colonne_Active != 1)
        return;
    try {
        sauterDansListe(m_grille, m_data, m_champCle, keyCode);
    } catch (const std::exception &) {
        piege("dbg_liste_keydown");
    }
}

void PageListe::clicDroit(int row, int col, const QPoint &globalPos)
{
    try {
        const QString avant = m_data->recordSource();
        Lancer_Operation_Liste(m_fenetre, m_grille, m_data, 0, col, row, globalPos.x(), globalPos.y());
        // A selection that changed the list is one more step to go back from.
        if (m_data->recordSource() != avant)
            empiler_requete();
    } catch (const std::exception &) {
        piege("dbg_liste_rightclick");
    }
}

} // namespace ui
