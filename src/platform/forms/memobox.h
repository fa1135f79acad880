#pragma once

#include "forms/boundfield.h"

#include <QPlainTextEdit>

namespace forms {

// A bound text box of several lines, for a memo field: Enter starts a new line, the text is
// written back as typed (line breaks included). An empty box is Null, or the empty text for a
// text field that was read empty.
class MemoBox : public QPlainTextEdit, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit MemoBox(QWidget *parent = nullptr);

    // The names the single-line box has, so that code reads the same for both.
    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    // The longest text the box takes (0: no limit); longer typed or pasted text is cut.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;

private:
    void couper();

    bool m_null = true;
    int m_maxLength = 0;
    bool m_coupe = false;
};

} // namespace forms
