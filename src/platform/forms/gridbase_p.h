#pragma once

#include "forms/gridbase.h"

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

namespace forms {

// A heading of a grid, its columns' or its rows'. Each reset of the model (a list read again),
// each block of rows added and each window opened has the view ask the size of every heading (of
// up to 200 rows' for the row heading's width), and the style's measure of a text is costly: the
// size of a heading is kept, for every grid, by its text, font and style (not under a style
// sheet).
class HeadingView : public QHeaderView
{
public:
    explicit HeadingView(QWidget *parent, Qt::Orientation orientation = Qt::Horizontal);

    // A model reset that leaves the columns as they were (a list's rows read anew) keeps the
    // column heading's sections: made again, each heading would be measured through the style
    // and the table view laid out once more for nothing.
    void reset() override;
    void setModel(QAbstractItemModel *model) override;
    // The next reset makes the sections again (their widths and hidden states back to Qt's).
    void forgetSections() { m_resetModel = nullptr; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    // What each section showed (its text and font) at the last reset, of the model it was for.
    QList<QVariant> headings() const;
    const QAbstractItemModel *m_resetModel = nullptr;
    QList<QVariant> m_resetHeadings;

    // What the kept sizes' key holds beside the text (a font's key is costly to make), with the
    // font, style and sort indicator it was made for.
    mutable QFont m_keptFont;
    mutable QString m_keptStyle;
    mutable const QStyle *m_keptStyleObject = nullptr;
    mutable QString m_styleName;
    mutable bool m_keptSort = false;
    mutable QString m_keptSuffix;
    // The sizes measured for that suffix, by text: shared by every grid's views, or this view's
    // own (see sectionSizeFromContents).
    mutable QHash<QString, QSize> *m_sizes = nullptr;
    mutable QHash<QString, QSize> m_ownSizes;
};

// The table view inside a grid: hands keys, mouse presses and editor events to the grid.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(GridBase *grid);

    // The view's own key handling (cursor moves, starting an edit), without keyDown.
    void baseKeyPress(QKeyEvent *event) { QTableView::keyPressEvent(event); }
    // The editor of the current cell, nullptr when none is open.
    QWidget *currentEditor() const;
    void commitAndClose(QWidget *editor, bool submit);
    using QTableView::edit;
    // The grid is going away: no more calls into it.
    void detach() { m_grid = nullptr; }

    // While held, the view's geometry (its headings' sizes, its margins and scroll bars) waits: a
    // list read again makes its column heading's sections, then sets their widths, and the view
    // would be laid out at the first and again at the next scroll. When the hold ends, a layout
    // asked for meanwhile is run at once, as the next scroll would run it.
    void holdGeometries() { ++m_geometryHolds; }
    void releaseGeometries();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    GridBase *m_grid;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_editing;
    int m_geometryHolds = 0;
    bool m_geometryWanted = false;
};

// Lets the grid refuse a move of the cursor asked for by the user.
class GridSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    GridSelectionModel(QAbstractItemModel *model, GridBase *grid);
    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;
    void detach() { m_grid = nullptr; }

private:
    GridBase *m_grid;
};

} // namespace forms
