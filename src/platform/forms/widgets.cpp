#include "forms/widgets.h"

#include "desktop/twips.h"
#include "forms/multicolumncombo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace forms {

namespace {
const char *const kAppearance = "Appearance";
const char *const kBorderStyle = "BorderStyle";
const char *const kFlatControls = "formsFlatControls";
const char *const kTag = "Tag";
const char *const kPopupPanel = "formsPopupPanel";
const char *const kDateField = "formsDateField";
const char *const kEnterMoves = "formsEnterMovesFocus";
} // namespace

QPushButton *namedButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = named<QPushButton>(parent, QString::fromLatin1(name));
    b->setText(text);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QPushButton *namedButton(QWidget *parent, const char *name, const char *text, const char *tip)
{
    return namedButton(parent, name, QString::fromUtf8(text), tip ? QString::fromUtf8(tip) : QString());
}

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toBgr(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QColor backColor(const QWidget *widget)
{
    return widget->palette().color(widget->backgroundRole());
}

void setBackColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), color);
    widget->setPalette(palette);
    if (widget->backgroundRole() == QPalette::Window)
        widget->setAutoFillBackground(true);
}

void setRowVisible(QWidget *field, bool visible)
{
    if (QWidget *parent = field->parentWidget())
        for (QFormLayout *form : parent->findChildren<QFormLayout *>())
            if (form->indexOf(field) >= 0) {
                form->setRowVisible(field, visible);
                return;
            }
    field->setVisible(visible);
}

QColor foreColor(const QWidget *widget)
{
    return widget->palette().color(widget->foregroundRole());
}

void setForeColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

namespace {
// A text box or combo of its form: not the edit part of a combo or spin box, nor a multi-column
// list.
bool formTextBoxOrCombo(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget)) {
        const QWidget *parent = widget->parentWidget();
        return !qobject_cast<const QComboBox *>(parent) && !qobject_cast<const QAbstractSpinBox *>(parent);
    }
    return qobject_cast<const QComboBox *>(widget) && !qobject_cast<const MultiColumnCombo *>(widget);
}
} // namespace

int appearance(const QWidget *widget)
{
    const QVariant value = widget->property(kAppearance);
    if (value.isValid())
        return value.toInt();
    if (formTextBoxOrCombo(widget))
        for (const QObject *p = widget->parent(); p; p = p->parent())
            if (p->property(kFlatControls).toBool())
                return 0;
    return 1;
}

void setFlatControls(QWidget *form)
{
    form->setProperty(kFlatControls, true);
}

void setAppearance(QWidget *widget, int appearance)
{
    widget->setProperty(kAppearance, appearance);
    if (auto *frame = qobject_cast<QFrame *>(widget); frame && frame->frameShape() != QFrame::NoFrame)
        frame->setFrameShadow(appearance == 0 ? QFrame::Plain : QFrame::Sunken);
}

int borderStyle(const QWidget *widget)
{
    const QVariant value = widget->property(kBorderStyle);
    if (value.isValid())
        return value.toInt();
    auto *frame = qobject_cast<const QFrame *>(widget);
    return frame && frame->frameShape() != QFrame::NoFrame ? 1 : 0;
}

void setBorderStyle(QWidget *widget, int style)
{
    widget->setProperty(kBorderStyle, style);
    if (auto *frame = qobject_cast<QFrame *>(widget)) {
        frame->setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::Box);
        frame->setFrameShadow(appearance(widget) == 0 ? QFrame::Plain : QFrame::Sunken);
        frame->setLineWidth(1);
    }
}

QString tag(const QObject *object)
{
    return object->property(kTag).toString();
}

void setTag(QObject *object, const QString &text)
{
    object->setProperty(kTag, text);
}

namespace {
// A widget's parent is a widget: the other objects (layouts, models, timers, filters) hold none,
// so the walk does not enter them.
void addWidgets(const QObject *parent, QList<QWidget *> &widgets)
{
    for (QObject *child : parent->children()) {
        if (child->isWidgetType()) {
            widgets.append(static_cast<QWidget *>(child));
            addWidgets(child, widgets);
        }
    }
}
} // namespace

QList<QWidget *> widgetsOf(const QObject *parent)
{
    QList<QWidget *> widgets;
    widgets.reserve(256);
    addWidgets(parent, widgets);
    return widgets;
}

namespace {
// The first descendant so named, in the order findChildren gives them (each child, then its own
// children), the walk stopping there.
QObject *firstNamed(const QObject *parent, const QString &name)
{
    for (QObject *child : parent->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
        if (QObject *found = firstNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

QObject *findControl(const QObject *form, const QString &name)
{
    if (!form || name.isEmpty())
        return nullptr;
    return firstNamed(form, name);
}

bool descendsFrom(const QObject *object, const QObject *form)
{
    for (const QObject *p = object ? object->parent() : nullptr; p; p = p->parent())
        if (p == form)
            return true;
    return false;
}

double leftTwips(const QWidget *widget)
{
    return desktop::toTwipsX(widget->isWindow() ? widget->frameGeometry().x() : widget->x(),
                             widget->screen());
}

double topTwips(const QWidget *widget)
{
    return desktop::toTwipsY(widget->isWindow() ? widget->frameGeometry().y() : widget->y(),
                             widget->screen());
}

double widthTwips(const QWidget *widget)
{
    return desktop::toTwipsX(widget->width(), widget->screen());
}

double heightTwips(const QWidget *widget)
{
    return desktop::toTwipsY(widget->height(), widget->screen());
}

void moveTwips(QWidget *widget, double left, double top)
{
    widget->move(desktop::toPixelsX(left, widget->screen()), desktop::toPixelsY(top, widget->screen()));
}

void resizeTwips(QWidget *widget, double width, double height)
{
    widget->resize(desktop::toPixelsX(width, widget->screen()), desktop::toPixelsY(height, widget->screen()));
}

void setGeometryTwips(QWidget *widget, double left, double top, double width, double height)
{
    moveTwips(widget, left, top);
    resizeTwips(widget, width, height);
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

namespace {
int &pointerState()
{
    static int pointer = 0;
    return pointer;
}
} // namespace

void setScreenPointer(int pointer)
{
    int &current = pointerState();
    if (pointer == current)
        return;
    const Qt::CursorShape shape =
        pointer == 5 ? Qt::SizeAllCursor : (pointer == 11 ? Qt::WaitCursor : Qt::ArrowCursor);
    if (pointer == 0)
        QApplication::restoreOverrideCursor();
    else if (current == 0)
        QApplication::setOverrideCursor(shape);
    else
        QApplication::changeOverrideCursor(shape);
    current = pointer;
}

int screenPointer()
{
    return pointerState();
}

void setPopupPanel(QWidget *widget, bool popup)
{
    widget->setProperty(kPopupPanel, popup);
}

bool isPopupPanel(const QWidget *widget)
{
    return widget->property(kPopupPanel).toBool();
}

void setDateField(QWidget *widget, bool dateField)
{
    widget->setProperty(kDateField, dateField);
}

bool isDateField(const QWidget *widget)
{
    return widget->property(kDateField).toBool();
}

void setEnterMovesFocus(QWidget *widget, bool moves)
{
    widget->setProperty(kEnterMoves, moves);
}

bool enterMovesFocus(const QWidget *widget)
{
    const QVariant value = widget->property(kEnterMoves);
    return !value.isValid() || value.toBool();
}

namespace {
// The check kept on its field, as a child of it.
class EntryCheck : public QObject
{
public:
    EntryCheck(QWidget *field, std::function<bool()> check)
        : QObject(field)
        , check(std::move(check))
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("formsEntryCheck"); }
    // The field's own check, not a child of another kind that bears the name.
    static EntryCheck *of(const QWidget *field)
    {
        return field ? dynamic_cast<EntryCheck *>(
                           field->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly))
                     : nullptr;
    }
    std::function<bool()> check;
};
} // namespace

void setEntryCheck(QWidget *field, std::function<bool()> check)
{
    if (EntryCheck *kept = EntryCheck::of(field))
        kept->check = std::move(check);
    else
        new EntryCheck(field, std::move(check));
}

bool entryAccepted(QWidget *field)
{
    const EntryCheck *kept = EntryCheck::of(field);
    return !kept || !kept->check || kept->check();
}

} // namespace forms
