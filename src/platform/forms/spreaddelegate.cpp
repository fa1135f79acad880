#include "forms/gridbase_p.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid_p.h"
#include "forms/values.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace forms {

SpreadDelegate::SpreadDelegate(SpreadGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *SpreadDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    const SpreadModel *model = m_grid->m_model;
    const SpreadColumn &column = model->columns[col - 1];
    const CellType type = model->typeAt(row, col);
    switch (type) {
    case CellType::CheckBox:
    case CellType::StaticText:
    case CellType::Button:
        return nullptr;
    case CellType::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->addItems(column.items);
        combo->setEditable(column.comboEditable);
        connect(combo, &QComboBox::activated, m_grid, [this, row, col, combo] {
            if (m_grid->m_model->userText(row, col, combo->currentText()))
                Q_EMIT m_grid->comboSelChange(row, col);
        });
        return combo;
    }
    default:
        break;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (type == CellType::Edit && column.maxLength > 0)
        edit->setMaxLength(column.maxLength);
    if (isNumberCell(type)) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QChar mark = model->markOf(col);
        const bool decimals = type != CellType::Integer && column.decimals > 0;
        // Either key types the column's mark; nothing else is swallowed: a text that is no
        // number is refused, with its message, when the cell is left.
        installCharFilter(edit, [mark, decimals](int code) {
            const QChar c{char16_t(code)};
            if (decimals && (c == u'.' || c == u','))
                return int(mark.unicode());
            return code;
        });
    } else if (type == CellType::Date) {
        installCharFilter(edit, [](int code) {
            const QChar c{char16_t(code)};
            if (c.isDigit() || c == u'/' || code < 32)
                return code;
            beep();
            return 0;
        });
    }
    return edit;
}

void SpreadDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int found = combo->findText(text, Qt::MatchFixedString);
        combo->setCurrentIndex(found);
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void SpreadDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    else
        return;
    if (!model->setData(index, text, Qt::EditRole))
        beep(); // refused: the cell keeps its value
}

void SpreadDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (index.data(ButtonRole).toBool()) {
        // A button cell: a push button filling the cell, in the cell's back colour.
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = index.data(Qt::DisplayRole).toString();
        button.state = option.state | QStyle::State_Raised;
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.isValid())
            button.palette.setColor(QPalette::Button, back.value<QColor>());
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        if (back.isValid())
            painter->fillRect(button.rect, back.value<QColor>());
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    const QVariant border = index.data(BorderRole);
    if (border.isValid()) {
        painter->save();
        painter->setPen(QPen(border.value<QColor>(), 1, Qt::SolidLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

bool SpreadDelegate::holdsNumber(const QModelIndex &index, const QString &text) const
{
    // Read as the cell reads it: a number within the column's range.
    bool ok = false;
    m_grid->m_model->parseTyped(index.row() + 1, index.column() + 1, text, &ok);
    return ok;
}

bool SpreadDelegate::refused(QWidget *editor) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const QModelIndex index = m_grid->gridView()->currentIndex();
    if (!edit || !index.isValid() || m_grid->gridView()->currentEditor() != editor)
        return false;
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return false;
    const CellType type = m_grid->m_model->typeAt(index.row() + 1, index.column() + 1);
    QString message;
    if (type == CellType::Date && !parseDate(text).isValid())
        message = QStringLiteral("Date incorrecte.");
    else if (isNumberCell(type) && !holdsNumber(index, text))
        message = QStringLiteral("Valeur numérique incorrecte.");
    else
        return false;
    m_refusing = true;
    beep();
    messageBox(message);
    m_refusing = false;
    edit->setFocus();
    return true;
}

bool SpreadDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (m_refusing && event->type() == QEvent::FocusOut)
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto *editor = qobject_cast<QWidget *>(object);
        // The keys that leave the cell do not leave a text that cannot be read.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (refused(editor))
                return true;
            break;
        default:
            break;
        }
        if (editor && !m_grid->editorKey(editor, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace forms
