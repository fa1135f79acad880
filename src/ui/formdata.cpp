#include "ui/formdata.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "ui/valuehelpers.h"

#include <QEvent>
#include <QStackedWidget>

namespace ui {

namespace {
bool boundChange(const forms::BoundField *field)
{
    return !field->dataField().isEmpty() && field->dataChanged();
}

// Whether the user can see the control on its form: neither it nor a container up to the form
// (a frame, or a window of the form's own, closed) is hidden. A page of a tab control that
// another page covers is no hidden container: the record page's input stays pending while the
// list is shown, so that the tab guard sees it.
bool enVue(const QWidget *control, const QWidget *form)
{
    for (const QWidget *w = control; w && w != form; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}
} // namespace

bool Saisie_En_Cours(const QWidget *form)
{
    // The grids and bound controls of the form from the lists of the live ones, rather than a
    // walk of every object of the window.
    // A control the user cannot see holds no input of theirs: a combo the window has put away
    // (a new record's choice once saved or cancelled), a field of a closed panel.
    for (const forms::SpreadGrid *grid : forms::SpreadGrid::ofForm(form))
        if (grid->changeMade() && enVue(grid, form))
            return true;
    for (const forms::BoundField *field : forms::BoundField::ofForm(form)) {
        const QWidget *control = field->widget();
        if (qobject_cast<const forms::Label *>(control) || !enVue(control, form))
            continue; // a label's text is no entry
        if (auto *list = qobject_cast<const forms::MultiColumnCombo *>(control)) {
            if (!list->currentText().isEmpty() && list->dataChanged())
                return true;
        } else if (boundChange(field)) {
            // A text, memo, combo, check box or changed choice: unsaved data.
            return true;
        }
    }
    return false;
}

namespace {
// Sees the close events of its window before the window does, and refuses them when the
// window's check says so.
class GardeFermeture : public QObject
{
public:
    GardeFermeture(QWidget *window, std::function<bool()> peutFermer)
        : QObject(window)
        , m_peutFermer(std::move(peutFermer))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || watched != parent())
            return false;
        // A second request while the check asks its question waits for that answer.
        if (m_enCours) {
            event->ignore();
            return true;
        }
        m_enCours = true;
        bool permis = true;
        try {
            permis = m_peutFermer();
        } catch (...) {
            // A failing check loses nothing: the window stays open.
            permis = false;
        }
        m_enCours = false;
        if (permis)
            return false;
        event->ignore();
        return true;
    }

private:
    std::function<bool()> m_peutFermer;
    bool m_enCours = false;
};
} // namespace

void Garder_Fermeture(QWidget *window, std::function<bool()> peutFermer)
{
    new GardeFermeture(window, std::move(peutFermer));
}

bool Fermer_Sans_Saisie(QWidget *window)
{
    if (!Saisie_En_Cours(window))
        return true;
    forms::beep();
    forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
    return false;
}

namespace {
QString nameOf(const db::Database &database)
{
    return database.folder() + database.fileName();
}
} // namespace

void Init_Data_Form(QWidget *form, const QString &path)
{
    core::Context &c = core::ctx();
    db::Database *found = nullptr;
    for (db::Database *database : c.openedOrder()) {
        if (nameOf(*database).compare(path, Qt::CaseInsensitive) == 0 ||
            database->path().compare(path, Qt::CaseInsensitive) == 0) {
            found = database;
            break;
        }
    }
    const QList<forms::RecordControl *> controls = forms::RecordControl::ofForm(form);
    for (forms::RecordControl *control : controls) {
        control->setDatabaseName(path);
        control->setDatabase(found);
    }
    core::Trad_Form(form);
}

void Init_Data_Form(QWidget *form, db::Database *database)
{
    const QList<forms::RecordControl *> controls = forms::RecordControl::ofForm(form);
    const QString name = database ? nameOf(*database) : QString();
    for (forms::RecordControl *control : controls) {
        control->setDatabaseName(name);
        control->setDatabase(database);
    }
    core::Trad_Form(form);
}

void Liberer_Combos(QWidget *form)
{
    const QList<forms::DataCombo *> combos = form->findChildren<forms::DataCombo *>();
    for (forms::DataCombo *combo : combos) {
        try {
            combo->setRowSource(nullptr);
        } catch (...) {
            // Closing goes on whatever a list does.
            core::logTrap(core::currentErrorInfo());
        }
    }
}

void Sep_Decimal_Grilles(QWidget *form)
{
    const QChar mark = Virgule_Decimale() ? QLatin1Char(',') : QLatin1Char('.');
    const QList<forms::SpreadGrid *> grids = forms::SpreadGrid::ofForm(form);
    for (forms::SpreadGrid *grid : grids)
        for (int col = 1; col <= grid->maxCols(); ++col) {
            const forms::CellType type = grid->columnCellType(col);
            if (type == forms::CellType::Float || type == forms::CellType::Number)
                grid->setColumnDecimalChar(col, mark);
        }
}

} // namespace ui
