// Translation of a window: its title and the texts of its controls, control by control.
#include "core/context.h"
#include "core/trad.h"
#include "forms/multicolumncombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

namespace core {

namespace {

QString tr(const QString &text, TradMode mode = TradMode::Converti)
{
    return text.isEmpty() ? text : TRAD(text, mode);
}

void translateTag(QObject *o)
{
    const QVariant tag = o->property("Tag");
    if (tag.isValid() && !tag.toString().isEmpty())
        o->setProperty("Tag", TRAD(tag.toString()));
}

void translateToolTip(QWidget *w)
{
    w->setToolTip(tr(w->toolTip()));
}

void applyFont(QWidget *w)
{
    // The design font stays when no translation font is set; a character set has no
    // meaning for Qt's fonts, which cover every script.
    const QString family = ctx().Trad_Font;
    if (family.isEmpty())
        return;
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

bool isTextBox(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

void translateHeaders(QAbstractItemModel *model)
{
    if (!model)
        return;
    for (int col = 0; col < model->columnCount(); ++col) {
        const QString header = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        model->setHeaderData(col, Qt::Horizontal, TRAD(header), Qt::DisplayRole);
    }
}

void translateControl(QWidget *w)
{
    applyFont(w);
    if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setText(tr(label->text()));
        translateToolTip(w);
        translateTag(w);
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        check->setText(tr(check->text())); // its tooltip stays as designed
        translateTag(w);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        button->setText(tr(button->text()));
        translateToolTip(w);
        translateTag(w);
    } else if (qobject_cast<QComboBox *>(w) || isTextBox(w)) {
        translateToolTip(w);
        translateTag(w);
        // A list combo's headings, while the table of its drop-down (translated as a grid once
        // made) is not made.
        if (auto *list = qobject_cast<forms::MultiColumnCombo *>(w); list && !list->tableViewMade())
            translateHeaders(list->model());
    } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
        frame->setTitle(tr(frame->title(), TradMode::Brut));
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, tr(tabs->tabText(i)));
        translateToolTip(w);
    } else if (auto *grid = qobject_cast<QTableView *>(w)) {
        translateHeaders(grid->model());
        translateToolTip(w);
    }
}

void translateActions(QWidget *owner)
{
    for (QAction *a : owner->actions()) {
        if (a->isSeparator())
            continue;
        a->setText(tr(a->text()));
    }
}

} // namespace

void Trad_Form(QWidget *form)
{
    if (!form || ctx().Trad_Langue == 0)
        return;
    form->setWindowTitle(tr(form->windowTitle()));
    for (QWidget *w : form->findChildren<QWidget *>()) {
        translateControl(w);
        if (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w))
            translateActions(w);
    }
}

} // namespace core
