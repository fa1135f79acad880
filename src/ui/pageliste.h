#pragma once

// The list page of a list-and-record window: a data grid over the record control of the
// window's records on the first page, the record itself on the second. The window keeps its
// handlers (DBG_Liste_Click, DBG_Liste_DblClick, DBG_Liste_KeyDown, DBG_Liste_RightClick,
// init_pile_requetes, empiler_requete, depiler_requete, Cmd_RestaureSQL_Click) and each calls
// the page.

#include <QString>
#include <QVariantList>
#include <functional>

class QPoint;
class QPushButton;
class QWidget;

namespace forms {
class DataGrid;
class RecordControl;
} // namespace forms

namespace ui {

// The list's initial query at the bottom, then up to four selections; a fifth is applied but
// not recorded. Going back one selection at a time ends on the initial query, and stays there.
// Each query is kept with the values bound to its '?', which go back with it.
class PileRequetes
{
public:
    void init(const QString &source, const QVariantList &parametres = {});
    void empiler(const QString &source, const QVariantList &parametres = {});
    QString depiler();
    // The values bound to the query depiler() gave back last (or recorded last).
    QVariantList parametres() const { return m_parametres[m_nombre]; }
    QString initiale() const { return m_pile[0]; }
    QVariantList parametresInitiaux() const { return m_parametres[0]; }
    int nombre() const { return m_nombre; }

private:
    QString m_pile[6];
    QVariantList m_parametres[6];
    int m_nombre = 0;
};

class PageListe
{
public:
    // Called by the window's constructor once its list is made. `champCle` is the text field
    // the jump by first letters looks in (the list's first column); `versFiche` turns the window
    // to its record page; `procedures` starts the trap labels ("Proc. FAFF/").
    void installer(QWidget *fenetre, forms::DataGrid *grille, forms::RecordControl *data, QString champCle,
                   std::function<void()> versFiche, QString procedures);

    // The column clicked last (1 when the window loads); the jump works in the first one only.
    int Colonne_Active = 1;
    PileRequetes Pile_Requetes;

    // Whether the list holds no record (a record being added does not count).
    bool listeVide() const;

    // The list's record source (or that control's), with its bound values, becomes the stack's
    // initial query.
    void init_pile_requetes(forms::RecordControl *control = nullptr);
    // The list's record source (or that control's) and its values are recorded as one more
    // selection.
    void empiler_requete(forms::RecordControl *control = nullptr);
    QString depiler_requete();
    // Back to the query before the last selection and its bound values, read again, the focus
    // on the list; the button, when given, is disabled meanwhile.
    void restaurer(QPushButton *bouton = nullptr);

    // A click on a cell or a header: its column becomes the active one, and is marked.
    void clic(int row, int col);
    // A double-click on a data row: the record page.
    void doubleClic(int row, int col);
    // Enter: the record page (not from an empty list); a letter or a digit in the first column:
    // the jump by first letters. The key is consumed when used.
    void toucheBas(int *keyCode);
    // The right click: the list tools at the pointer; a selection that changed the list's
    // record source is recorded on the stack.
    void clicDroit(int row, int col, const QPoint &globalPos);

private:
    void piege(const char *procedure) const;

    QWidget *m_fenetre = nullptr;
    forms::DataGrid *m_grille = nullptr;
    forms::RecordControl *m_data = nullptr;
    QString m_champCle;
    std::function<void()> m_versFiche;
    QString m_procedures;
};

} // namespace ui
