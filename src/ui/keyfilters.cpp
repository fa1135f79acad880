#include "ui/keyfilters.h"

#include "core/trad.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "ui/focus.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>
#include <optional>

namespace ui {

namespace {
bool alwaysAllowed(int code)
{
    return code == 8 || code == 7 || code == 1 || code == 6 || code == 22 || code == 27;
}

QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit();
    return nullptr;
}
} // namespace

int Filtre_Touche_Num(int keyAscii, int decimals, QWidget *active)
{
    if (keyAscii == 13)
        return 0;
    QString text;
    int selStart = 0;
    int selLength = 0;
    if (QLineEdit *edit = lineEditOf(active ? active : QApplication::focusWidget())) {
        text = edit->text();
        if (edit->hasSelectedText()) {
            selStart = int(edit->selectionStart());
            selLength = int(edit->selectedText().size());
        } else {
            selStart = edit->cursorPosition();
        }
    }
    QString allowed = QStringLiteral("0123456789 ");
    if (selStart == 0 && (selLength > 0 || text.isEmpty() ||
                          !(text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))))
        allowed += QStringLiteral("+-");
    const QChar mark = Virgule_Decimale() ? QLatin1Char(',') : QLatin1Char('.');
    if (decimals != 0 && !text.contains(mark))
        allowed += mark;
    if (alwaysAllowed(keyAscii) ||
        (keyAscii > 0 && keyAscii < 0x10000 && allowed.contains(QChar(char16_t(keyAscii)))))
        return keyAscii;
    forms::beep();
    return 0;
}

int Filtre_Touche_Date(int keyAscii)
{
    static const QString allowed = QStringLiteral("0123456789/");
    if (alwaysAllowed(keyAscii) ||
        (keyAscii > 0 && keyAscii < 0x10000 && allowed.contains(QChar(char16_t(keyAscii)))))
        return keyAscii;
    forms::beep();
    return 0;
}

void Selection_Texte(QWidget *active)
{
    auto *edit = qobject_cast<QLineEdit *>(active ? active : QApplication::focusWidget());
    if (!edit)
        return;
    edit->setSelection(0, int(edit->text().size()));
}

namespace {
// The leave check of a number box.
class NumberField : public QObject
{
public:
    NumberField(QLineEdit *field, int decimals, const QString &message)
        : QObject(field)
        , m_field(field)
        , m_decimals(decimals)
        , m_message(message)
    {
        field->installEventFilter(this);
        forms::setEntryCheck(field, [this] { return check(); });
    }

    bool check()
    {
        if (texteNumerique(m_field->text(), m_decimals))
            return true;
        m_refusing = true;
        forms::beep();
        forms::messageBox(core::TRAD(m_message));
        Donner_Focus(m_field);
        m_refusing = false;
        return false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || m_refusing)
            return false;
        // A list popping up or a message box taking the focus is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // The window's own leave handler refused it already and gave the focus back.
        if (QApplication::focusWidget() == m_field)
            return false;
        // A refused text is not left: the window's own leave handler does not see it.
        return !check();
    }

private:
    QLineEdit *m_field;
    int m_decimals;
    QString m_message;
    bool m_refusing = false;
};
} // namespace

bool texteNumerique(const QString &text, int decimals)
{
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> n = forms::parseNumber(text);
    return n && (decimals != 0 || std::floor(*n) == *n);
}

void installNumberField(QLineEdit *field, int decimals, const QString &message)
{
    if (decimals == 0)
        forms::installCharFilter(field, [field](int code) { return Filtre_Touche_Num(code, 0, field); });
    else
        forms::installCharFilter(field, [](int code) {
            if (code == ',' || code == '.')
                return int(forms::decimalMark().unicode());
            return code;
        });
    new NumberField(field, decimals, message);
}

void installDateFilter(QLineEdit *field)
{
    forms::installCharFilter(field, [](int code) { return Filtre_Touche_Date(code); });
}

namespace {
class SelectOnEntry : public QObject
{
public:
    explicit SelectOnEntry(QLineEdit *field)
        : QObject(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *field = static_cast<QLineEdit *>(watched);
            // After the click that gave the focus, which would place the caret again.
            QTimer::singleShot(0, field, [field] {
                if (field->hasFocus())
                    Selection_Texte(field);
            });
        }
        return false;
    }
};
} // namespace

void installSelectOnEntry(QLineEdit *field)
{
    new SelectOnEntry(field);
}

} // namespace ui
