#include "ui/appearance.h"

#include "core/trad.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/widgets.h"

#include <QMouseEvent>
#include <QSet>
#include <QTabWidget>

namespace ui {

QColor Couleur_Maison()
{
    return forms::fromBgr(0xFDAD7D);
}

QColor Couleur_Alerte()
{
    return forms::fromBgr(0x00FFFF);
}

namespace {
bool keepsOwnLook(const QString &upperName)
{
    static const QStringList names = {
        QStringLiteral("PIC_BOUTONS_TOOLBAR"),   QStringLiteral("FRM_BOUTONS_CALCPOIDS"),
        QStringLiteral("FRM_BOUTONS_OPTFAC"),    QStringLiteral("FRM_BOUTONS_IMPORT"),
        QStringLiteral("FRM_BOUTONS_FLECHE"),    QStringLiteral("FRM_BOUTONS_ADDLIGNE"),
        QStringLiteral("FRM_BOUTONS_22"),        QStringLiteral("FRM_BOUTONS_IDEM"),
        QStringLiteral("PIC_BOUTONS_LISTEARTI"),
    };
    return names.contains(upperName);
}
} // namespace

namespace {
// Which controls take the house colour (their names read only for the kinds that may).
bool painted(const QWidget *control)
{
    if (qobject_cast<const forms::PictureBox *>(control)) {
        const QString upper = control->objectName().toUpper();
        return !keepsOwnLook(upper) && (upper.startsWith(QLatin1String("PIC_BOUTONS")) ||
                                        upper.startsWith(QLatin1String("FRM_BOUTONS")));
    }
    return qobject_cast<const QTabWidget *>(control) &&
           control->objectName().startsWith(QLatin1String("SST_ONGLET"), Qt::CaseInsensitive);
}
} // namespace

void Couleurs_Boutons(QWidget *form)
{
    const QColor house = Couleur_Maison();
    const QList<QWidget *> controls = forms::widgetsOf(form);
    QSet<const QWidget *> paintedOnes;
    for (const QWidget *control : controls)
        if (painted(control))
            paintedOnes.insert(control);
    // The other controls keep their own colour. Only those that would take the house colour from
    // their parent (the form or a painted control) are given their own: the controls inside them
    // take it from them as before. Each colour given costs a pass over the control's children and
    // an event to each of those whose colour changes, so it is given only where needed. Their
    // colours are noted first, to be checked once the house colour is given.
    QList<QColor> before;
    before.reserve(controls.size());
    for (QWidget *control : controls) {
        const QPalette &palette = control->palette();
        before.append(palette.color(QPalette::Window));
        if (paintedOnes.contains(control))
            continue;
        const QWidget *parent = control->parentWidget();
        if ((parent == form || paintedOnes.contains(parent)) &&
            !palette.isBrushSet(QPalette::Active, QPalette::Window)) {
            QPalette own = palette;
            own.setColor(QPalette::Window, before.constLast());
            control->setPalette(own);
        }
    }
    forms::setBackColor(form, house);
    for (QWidget *control : controls) {
        if (!paintedOnes.contains(control))
            continue;
        const QString name = control->objectName().toUpper();
        if (qobject_cast<forms::PictureBox *>(control)) {
            if (name.startsWith(QLatin1String("PIC_BOUTONS"))) {
                forms::setAppearance(control, 0);
                forms::setBorderStyle(control, 0);
                forms::setBackColor(control, house);
            } else {
                forms::setAppearance(control, 0);
                forms::setBorderStyle(control, 1);
                forms::setBackColor(control, house);
                control->move(desktop::toPixelsX(10, control->screen()), control->y());
            }
        } else {
            forms::setBackColor(control, house);
            forms::moveTwips(control, 10, 10);
        }
    }
    // A control whose colour still moved (its class has a palette of its own, which a parent's
    // colour given overrides) gets its former colour back; in the order of the walk, a parent
    // before the controls inside it.
    for (int i = 0; i < controls.size(); ++i) {
        QWidget *control = controls.at(i);
        if (paintedOnes.contains(control) || control->palette().color(QPalette::Window) == before.at(i))
            continue;
        QPalette own = control->palette();
        own.setColor(QPalette::Window, before.at(i));
        control->setPalette(own);
    }
}

void Aspect_Plat(QWidget *form)
{
    forms::setFlatControls(form);
}

void Alerte_Champ(QWidget *control, const QString &message)
{
    const QColor kept = forms::backColor(control);
    forms::setBackColor(control, Couleur_Alerte());
    forms::messageBox(core::TRAD(message));
    forms::setBackColor(control, kept);
}

namespace {
class BottomAnchor : public QObject
{
public:
    BottomAnchor(QWidget *control, QWidget *container)
        : QObject(control)
        , m_control(control)
    {
        container->installEventFilter(this);
    }

    static void place(QWidget *control, const QWidget *container)
    {
        control->setGeometry(0, container->height() - control->height(), container->width(),
                             control->height());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place(m_control, static_cast<QWidget *>(watched));
        return false;
    }

private:
    QWidget *m_control;
};
} // namespace

void Ancrer_Bas(QWidget *control, QWidget *container)
{
    BottomAnchor::place(control, container);
    new BottomAnchor(control, container);
}

namespace {
const double kHandle = 300.0; // twips
}

void Deplacer_Frame_Debut(QWidget *, int button, double x, double y)
{
    forms::setScreenPointer(0);
    if (button == 1 && x <= kHandle && y <= kHandle)
        forms::setScreenPointer(5);
}

void Deplacer_Frame(QWidget *frame, int button, double x, double y)
{
    forms::setScreenPointer(0);
    if (x > kHandle || y > kHandle)
        return;
    forms::setScreenPointer(5);
    if (button == 1)
        forms::moveTwips(frame, forms::leftTwips(frame) + x, forms::topTwips(frame) + y);
}

namespace {
class MovablePanel : public QObject
{
public:
    explicit MovablePanel(QWidget *frame)
        : QObject(frame)
    {
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *frame = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF at = mouse->position();
            const int button = (mouse->buttons() & Qt::LeftButton) ? 1 : 0;
            const double x = desktop::toTwipsX(int(at.x()), frame->screen());
            const double y = desktop::toTwipsY(int(at.y()), frame->screen());
            if (event->type() == QEvent::MouseButtonPress)
                Deplacer_Frame_Debut(frame, button, x, y);
            else
                Deplacer_Frame(frame, button, x, y);
        } else if (event->type() == QEvent::Leave) {
            forms::setScreenPointer(0);
        }
        return false;
    }
};
} // namespace

void makeMovable(QWidget *frame)
{
    new MovablePanel(frame);
}

} // namespace ui
