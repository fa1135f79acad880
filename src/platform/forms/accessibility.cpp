#include "forms/accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>

namespace forms {

namespace {

class Dormant;

// The dormant interfaces alive, with whether accessibility was said active.
struct Registry {
    QSet<Dormant *> dormant;
    bool active = false;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// An interface that reports itself invalid: Qt drops the notice at once (QAccessibleEvent gives
// no interface for it). Qt's cache deletes it with its widget.
class Dormant final : public QAccessibleInterface
{
public:
    explicit Dormant(QObject *object)
        : m_object(object)
    {
        registry().dormant.insert(this);
    }
    ~Dormant() override { registry().dormant.remove(this); }

    bool isValid() const override { return false; }
    QObject *object() const override { return m_object; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }

private:
    QObject *m_object;
};

bool accessibilityActive()
{
    return registry().active || QAccessible::isActive();
}

// Asked before Qt's own factories (the last installed is asked first); nullptr lets them answer.
QAccessibleInterface *dormantFactory(const QString &, QObject *object)
{
    if (accessibilityActive() || !object || !object->isWidgetType())
        return nullptr;
    return new Dormant(object);
}

class Observer final : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        registry().active = active;
        if (!active)
            return;
        // Each deletion leaves the registry: take its members first.
        const QSet<Dormant *> dormant = registry().dormant;
        for (Dormant *iface : dormant)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
};

} // namespace

void installQuietAccessibility()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    static Observer observer;
    QAccessible::installActivationObserver(&observer);
    QAccessible::installFactory(&dormantFactory);
}

} // namespace forms
