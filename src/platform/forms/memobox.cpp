#include "forms/memobox.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace forms {

MemoBox::MemoBox(QWidget *parent)
    : QPlainTextEdit(parent)
    , BoundField(this)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        couper();
        noteChange();
    });
}

void MemoBox::setText(const QString &text)
{
    setPlainText(text);
}

void MemoBox::setMaxLength(int length)
{
    m_maxLength = length > 0 ? length : 0;
    couper();
}

void MemoBox::couper()
{
    if (m_coupe || m_maxLength <= 0 || toPlainText().size() <= m_maxLength)
        return;
    m_coupe = true;
    setPlainText(toPlainText().left(m_maxLength));
    moveCursor(QTextCursor::End);
    m_coupe = false;
}

QVariant MemoBox::fieldValue(db::FieldType type) const
{
    const QString shown = toPlainText();
    if (shown.isEmpty())
        return m_null || !isTextType(type) ? QVariant() : QVariant(QString());
    return valueFromText(shown, type, dataField());
}

void MemoBox::showValue(const QVariant &value, db::FieldType type)
{
    m_null = value.isNull();
    const QString shown = textFromValue(value, type);
    // As a text box: a memo already showing the text, untouched, is not filled again.
    const QTextDocument *doc = document();
    if (shown != toPlainText() || doc->isModified() || doc->isUndoAvailable() || doc->isRedoAvailable() ||
        textCursor().hasSelection())
        setPlainText(shown);
    // Moving the cursor to the start lays the text out to show it: a memo already there, scrolled
    // to its top, is left as the move would leave it.
    const QTextCursor cursor = textCursor();
    if (cursor.position() != 0 || cursor.hasSelection() || verticalScrollBar()->value() != 0 ||
        horizontalScrollBar()->value() != 0)
        moveCursor(QTextCursor::Start);
}

} // namespace forms
