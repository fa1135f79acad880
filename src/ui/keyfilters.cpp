#include "ui/keyfilters.h"

#include "forms/keys.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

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

void installNumberFilter(QLineEdit *field, int decimals)
{
    forms::installCharFilter(
        field, [field, decimals](int code) { return Filtre_Touche_Num(code, decimals, field); });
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
