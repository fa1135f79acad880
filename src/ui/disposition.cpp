#include "ui/disposition.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A band that asks for the whole height of its content and scrolls when it gets less.
class Bandeau : public QScrollArea
{
public:
    explicit Bandeau(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    QSize sizeHint() const override
    {
        const QSize contenu = widget() ? widget()->sizeHint() : QSize();
        return {contenu.width(), contenu.height() + horizontalScrollBar()->sizeHint().height()};
    }
    // Rows shown or hidden in the content change the height the band asks for.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    QSize minimumSizeHint() const override
    {
        // Two rows of fields and the scroll bar: the rest of the page goes to the grid.
        const int ligne = fontMetrics().height() + 10;
        return {0, std::min(sizeHint().height(), 2 * ligne + horizontalScrollBar()->sizeHint().height())};
    }
};

// Items left to right, wrapping onto a new row when the next one would pass the right edge.
class Rangees : public QLayout
{
public:
    ~Rangees() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    void ajouterLayout(QLayout *l)
    {
        addChildLayout(l);
        addItem(l);
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return placer(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        placer(rect, true);
    }
    // As narrow as its widest item: the rows grow downwards as the width asks.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize s;
        for (const QLayoutItem *item : m_items)
            if (!item->isEmpty())
                s = s.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    int espace() const { return spacing() >= 0 ? spacing() : 6; }
    // Places the items, each centred in the height of its row (or only measures); returns the
    // height used.
    int placer(const QRect &rect, bool poser) const
    {
        const QRect zone = rect.marginsRemoved(contentsMargins());
        QList<QList<QLayoutItem *>> lignes(1);
        int x = zone.x();
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            const int w = item->sizeHint().width();
            if (x > zone.x() && x + w > zone.right() + 1) {
                lignes.append(QList<QLayoutItem *>());
                x = zone.x();
            }
            lignes.last().append(item);
            x += w + espace();
        }
        int y = zone.y();
        for (const QList<QLayoutItem *> &ligne : std::as_const(lignes)) {
            int hauteur = 0;
            for (const QLayoutItem *item : ligne)
                hauteur = std::max(hauteur, item->sizeHint().height());
            x = zone.x();
            for (QLayoutItem *item : ligne) {
                const QSize s = item->sizeHint();
                if (poser)
                    item->setGeometry(QRect(QPoint(x, y + (hauteur - s.height()) / 2),
                                            QSize(std::min(s.width(), zone.width()), s.height())));
                x += s.width() + espace();
            }
            y += hauteur + espace();
        }
        const QMargins m = contentsMargins();
        return y - espace() - zone.y() + m.top() + m.bottom();
    }

    QList<QLayoutItem *> m_items;
};

struct Rangee {
    QLayoutItem *libelle = nullptr;
    QLayoutItem *champ = nullptr;
    bool montree = true;
};

bool montre(QLayoutItem *item)
{
    if (!item)
        return false;
    // Before the page is first shown only a widget hidden by the window counts as hidden.
    if (QWidget *w = item->widget())
        return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
    if (QLayout *l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (montre(l->itemAt(i)))
                return true;
    }
    return false;
}

void ajouter(QFormLayout *form, const Rangee &r)
{
    QWidget *libelle = r.libelle ? r.libelle->widget() : nullptr;
    QWidget *champ = r.champ ? r.champ->widget() : nullptr;
    QLayout *sousLayout = r.champ ? r.champ->layout() : nullptr;
    if (libelle && champ)
        form->addRow(libelle, champ);
    else if (libelle && sousLayout)
        form->addRow(libelle, sousLayout);
    else if (champ)
        form->addRow(champ);
    else if (sousLayout)
        form->addRow(sousLayout);
    else if (libelle)
        form->addRow(libelle);
    // The items' widgets and layouts moved into the new rows; the old items holding widgets go.
    if (r.libelle && r.libelle->widget())
        delete r.libelle;
    if (r.champ && r.champ->widget())
        delete r.champ;
}

// Takes the widget out of the layout (or one of its sub-layouts) that holds it.
bool retirer(QLayout *layout, QWidget *widget)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(widget, &row, &role);
        if (row >= 0) {
            form->removeWidget(widget);
            if (form->itemAt(row, QFormLayout::LabelRole) == nullptr &&
                form->itemAt(row, QFormLayout::FieldRole) == nullptr &&
                form->itemAt(row, QFormLayout::SpanningRole) == nullptr)
                form->removeRow(row);
            return true;
        }
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (item->layout() && retirer(item->layout(), widget))
            return true;
    }
    return false;
}

} // namespace

void Disposer_Fiche(QWidget *page, QWidget *grille, int colonnes, const QList<QWidget *> &sousGrille)
{
    auto *rangee = qobject_cast<QBoxLayout *>(page->layout());
    if (!rangee || colonnes < 1)
        return;
    if (grille)
        retirer(rangee, grille);
    for (QWidget *cadre : sousGrille)
        retirer(rangee, cadre);

    // The rows of the form columns, in order, and the other items (the button columns).
    QList<Rangee> rangees;
    QList<QLayoutItem *> cotes;
    while (rangee->count() > 0) {
        QLayoutItem *item = rangee->takeAt(0);
        if (auto *form = qobject_cast<QFormLayout *>(item->layout())) {
            while (form->rowCount() > 0) {
                const QFormLayout::TakeRowResult r = form->takeRow(0);
                // A row's own layout leaves the form, which goes.
                if (r.fieldItem && r.fieldItem->layout())
                    r.fieldItem->layout()->setParent(nullptr);
                Rangee n{r.labelItem, r.fieldItem, montre(r.labelItem) || montre(r.fieldItem)};
                if (n.champ || n.libelle)
                    rangees.append(n);
            }
            delete form;
        } else if (item->spacerItem()) {
            delete item;
        } else {
            cotes.append(item);
        }
    }

    // The band: the rows spread evenly over the columns, a row hidden at first weighing half a
    // row shown (the window shows some of them later).
    auto *bandeau = new Bandeau(page);
    auto *contenu = new QWidget;
    auto *lignes = new QHBoxLayout(contenu);
    lignes->setContentsMargins(0, 0, 0, 0);
    const auto poids = [](const Rangee &r) { return r.montree ? 2 : 1; };
    int total = 0;
    for (const Rangee &r : std::as_const(rangees))
        total += poids(r);
    const double parColonne = std::max(1.0, double(total) / colonnes);
    QList<QFormLayout *> forms;
    double dansColonne = parColonne;
    for (const Rangee &r : std::as_const(rangees)) {
        if (dansColonne + poids(r) / 2.0 > parColonne && forms.size() < colonnes) {
            forms.append(new QFormLayout);
            forms.last()->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            // Rows close together: the band leaves the grid as much height as it can.
            forms.last()->setVerticalSpacing(2);
            lignes->addLayout(forms.last(), 1);
            dansColonne = 0;
        }
        // A combo is as wide as its column gives, not as its longest item: its list shows them.
        if (auto *combo = qobject_cast<QComboBox *>(r.champ ? r.champ->widget() : nullptr)) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(5);
        }
        // A check box or a radio button takes clicks on its box and caption only: it does not
        // stretch over the column's empty width.
        for (QLayoutItem *item : {r.libelle, r.champ})
            if (auto *bouton = qobject_cast<QAbstractButton *>(item ? item->widget() : nullptr);
                bouton && (bouton->inherits("QCheckBox") || bouton->inherits("QRadioButton")))
                bouton->setSizePolicy(QSizePolicy::Maximum, bouton->sizePolicy().verticalPolicy());
        ajouter(forms.last(), r);
        dansColonne += poids(r);
    }
    bandeau->setWidget(contenu);

    // The page: the band, and under it the grid, the frames under the grid, the button columns
    // beside them.
    auto *page2 = new QVBoxLayout;
    page2->addWidget(bandeau);
    auto *bas = new QHBoxLayout;
    auto *cote = new QVBoxLayout;
    auto *centre = new QVBoxLayout;
    if (grille) {
        grille->setParent(page);
        grille->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grille->setMinimumHeight(std::max(grille->minimumHeight(), 8 * (grille->fontMetrics().height() + 8)));
        centre->addWidget(grille, 1);
    }
    if (!sousGrille.isEmpty()) {
        auto *cadres = new QHBoxLayout;
        for (QWidget *cadre : sousGrille) {
            if (cadre->parentWidget() != page)
                cadre->setParent(page);
            cadres->addWidget(cadre, 0, Qt::AlignTop);
        }
        cadres->addStretch();
        centre->addLayout(cadres);
    }
    if (centre->count() > 0)
        bas->addLayout(centre, 1);
    else
        delete centre;
    for (QLayoutItem *item : std::as_const(cotes)) {
        if (QWidget *w = item->widget()) {
            delete item;
            cote->addWidget(w);
        } else if (QLayout *l = item->layout()) {
            l->setParent(nullptr);
            cote->addLayout(l);
        } else {
            delete item;
        }
    }
    cote->addStretch();
    bas->addLayout(cote);
    page2->addLayout(bas, 1);
    delete page->layout();
    page->setLayout(page2);
}

QLayout *Replier_Barre(QBoxLayout *barre)
{
    auto *rangees = new Rangees;
    rangees->setContentsMargins(barre->contentsMargins());
    rangees->setSpacing(barre->spacing());
    QList<QLayoutItem *> items;
    while (QLayoutItem *item = barre->takeAt(0)) {
        if (item->spacerItem()) {
            delete item;
            continue;
        }
        if (QLayout *l = item->layout())
            l->setParent(nullptr);
        items.append(item);
    }
    QWidget *proprietaire = barre->parentWidget();
    auto *parent = qobject_cast<QBoxLayout *>(barre->parent());
    if (parent) {
        const int index = parent->indexOf(barre);
        parent->takeAt(index);
        delete barre;
        parent->insertLayout(index, rangees);
    } else if (proprietaire && proprietaire->layout() == barre) {
        delete barre;
        proprietaire->setLayout(rangees);
    }
    for (QLayoutItem *item : std::as_const(items)) {
        if (QWidget *w = item->widget()) {
            delete item;
            rangees->addWidget(w);
        } else if (QLayout *l = item->layout()) {
            rangees->ajouterLayout(l);
        } else {
            delete item;
        }
    }
    return rangees;
}

} // namespace ui
