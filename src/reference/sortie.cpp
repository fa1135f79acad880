#include "reference/sortie_p.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace reference {

namespace {
class Sortie : public QObject
{
public:
    Sortie(QWidget *widget, std::function<void()> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

void surSortie(QWidget *widget, std::function<void()> handler)
{
    new Sortie(widget, std::move(handler));
}

void focusDiffere(QWidget *widget)
{
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget)] {
        if (target && target->isEnabled() && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    });
}

std::optional<qint64> nombreEnTete(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    while (end < t.size() && end < 18 && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    if (end == 0)
        return std::nullopt;
    return t.left(end).toLongLong();
}

} // namespace reference
