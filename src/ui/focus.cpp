#include "ui/focus.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/datacombo.h"
#include "forms/gridbase.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/formdata.h"
#include "ui/valuehelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace ui {

namespace {
// Shown as the form code means it: the control's own visibility (and its containers'), so that
// a control of a form not shown yet still counts as visible.
bool shown(const QWidget *control)
{
    return control->isVisibleTo(control->window()) && !control->isHidden();
}
} // namespace

bool Donner_Focus(QWidget *control)
{
    if (!control)
        return false;
    bool can = false;
    if (qobject_cast<forms::GridBase *>(control))
        can = shown(control); // grids: visibility only
    else if (qobject_cast<QPushButton *>(control) || qobject_cast<QComboBox *>(control) ||
             qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control) ||
             qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control))
        can = shown(control) && control->isEnabled();
    else
        return false;
    if (!can)
        return false;
    control->setFocus(Qt::OtherFocusReason); // may come to nothing on a window not shown: still true
    return true;
}

int Controle_Onglet(QWidget *form, const db::Recordset *recordset, int &tab)
{
    if (tab != 0)
        return tab;
    // The main tab control is a child of the form: looked for there before the whole window.
    const QString name = QStringLiteral("SST_Onglet");
    QTabWidget *tabs = nullptr;
    for (QObject *child : form->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            tabs = qobject_cast<QTabWidget *>(child);
            break;
        }
    if (!tabs)
        tabs = forms::findControl<QTabWidget>(form, name);
    if (!tabs)
        throw core::AppError(ErrObjectNotSet, QStringLiteral("SST_Onglet : élément non trouvé"));
    if (!recordset)
        throw core::AppError(ErrObjectNotSet,
                             QStringLiteral("Variable objet ou variable de bloc With non définie"));
    if (recordset->editMode() == db::EditMode::Add || Saisie_En_Cours(form)) {
        forms::beep();
        tab = 1;
        tabs->setCurrentIndex(1);
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.")));
        return 1;
    }
    return 0;
}

int Controle_Onglet(QWidget *form, const forms::RecordControl *control, int &tab)
{
    return Controle_Onglet(form, control ? control->recordset() : nullptr, tab);
}

QString requeteMacros(const QString &formName)
{
    return QStringLiteral("SELECT * FROM TMACRO WHERE TMACRO_Form = ") + db::sqlQuote(formName) +
           QStringLiteral(" OR TMACRO_Form = '*' ORDER BY TMACRO_Id");
}

void Activation_Form(QWidget *form, const QString &)
{
    if (!form)
        return;
    core::Context &c = core::ctx();
    c.Requete_Macro = requeteMacros(form->objectName());
    c.Fenetre_Macro = form;
}

} // namespace ui
