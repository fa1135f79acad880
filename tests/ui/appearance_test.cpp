// Colours, flat look, the field warning, the bottom anchor and the panel drag.
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/widgets.h"
#include "ui/appearance.h"
#include "uitest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

using namespace ui;

class Appearance : public UiTest
{
};

TEST_F(Appearance, CouleursBoutonsPaintsTheBarsByTheirNames)
{
    QWidget form;
    const auto picture = [&](const char *name) {
        auto *p = new forms::PictureBox(&form);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(100, 40, 200, 30);
        return p;
    };
    forms::PictureBox *top = picture("pic_Boutons_Haut");
    forms::PictureBox *toolbar = picture("PIC_BOUTONS_TOOLBAR");
    forms::PictureBox *bottom = picture("FRM_BOUTONS_BAS");
    auto *frame = new QGroupBox(&form);
    frame->setObjectName(QStringLiteral("FRM_BOUTONS_CADRE"));
    auto *tabs = new forms::TabControl(&form);
    tabs->setObjectName(QStringLiteral("SST_Onglet"));
    tabs->setGeometry(50, 50, 100, 100);
    auto *other = new forms::TabControl(&form);
    other->setObjectName(QStringLiteral("SSTab1"));
    other->setGeometry(50, 50, 100, 100);
    const QColor frameColour = forms::backColor(frame);
    const QColor toolbarColour = forms::backColor(toolbar);

    Couleurs_Boutons(&form);
    const QColor house(125, 173, 253);
    EXPECT_EQ(Couleur_Maison(), house);
    EXPECT_EQ(forms::backColor(&form), house);
    EXPECT_EQ(forms::backColor(top), house);
    EXPECT_EQ(forms::borderStyle(top), 0);
    EXPECT_EQ(forms::appearance(top), 0);
    EXPECT_EQ(forms::backColor(toolbar), toolbarColour);
    EXPECT_EQ(forms::backColor(bottom), house);
    EXPECT_EQ(forms::borderStyle(bottom), 1);
    EXPECT_NEAR(forms::leftTwips(bottom), 10, 15);
    EXPECT_EQ(bottom->y(), 40);
    EXPECT_EQ(forms::backColor(frame), frameColour); // not a picture box
    EXPECT_EQ(forms::backColor(tabs), house);
    EXPECT_NEAR(forms::leftTwips(tabs), 10, 15);
    EXPECT_NEAR(forms::topTwips(tabs), 10, 15);
    EXPECT_EQ(other->pos(), QPoint(50, 50));
}

// Whatever their depth, the controls other than the bars keep the colour they had, those given
// one of their own included; a frame recoloured later still colours only itself.
TEST_F(Appearance, CouleursBoutonsLeavesTheOtherControlsTheirColour)
{
    QWidget form;
    auto *bar = new forms::PictureBox(&form);
    bar->setObjectName(QStringLiteral("Pic_Boutons_Bas"));
    auto *inBar = new QLabel(QStringLiteral("Dans la barre"), bar);
    inBar->setObjectName(QStringLiteral("CTL_Barre"));
    auto *unnamedInBar = new QWidget(bar);
    auto *frame = new QGroupBox(&form);
    frame->setObjectName(QStringLiteral("FRM_Infos"));
    auto *inner = new QGroupBox(frame);
    inner->setObjectName(QStringLiteral("FRM_Dedans"));
    auto *label = new QLabel(QStringLiteral("Libellé"), inner);
    label->setObjectName(QStringLiteral("CTL_Libelle"));
    auto *yellow = new forms::PictureBox(inner);
    yellow->setObjectName(QStringLiteral("Pic_Jaune"));
    forms::setBackColor(yellow, QColor(255, 255, 0));
    auto *unnamed = new QWidget(&form);
    const QList<QWidget *> others = {inBar, unnamedInBar, frame, inner, label, yellow, unnamed};
    QList<QColor> colours;
    for (QWidget *w : others)
        colours.append(w->palette().color(QPalette::Window));

    Couleurs_Boutons(&form);
    EXPECT_EQ(forms::backColor(bar), Couleur_Maison());
    for (int i = 0; i < others.size(); ++i)
        EXPECT_EQ(others.at(i)->palette().color(QPalette::Window), colours.at(i)) << i;
    forms::setBackColor(inner, QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(forms::backColor(yellow), QColor(255, 255, 0));
    EXPECT_EQ(frame->palette().color(QPalette::Window), colours.at(2));
}

TEST_F(Appearance, AspectPlatFlattensTextBoxesAndCombos)
{
    QWidget form;
    auto *text = new forms::TextBox(&form);
    auto *combo = new QComboBox(&form);
    combo->setEditable(true);
    auto *dataCombo = new forms::DataCombo(&form);
    auto *list = new forms::MultiColumnCombo(&form);
    Aspect_Plat(&form);
    EXPECT_EQ(forms::appearance(text), 0);
    EXPECT_EQ(forms::appearance(combo), 0);
    EXPECT_EQ(forms::appearance(dataCombo), 0);
    EXPECT_EQ(forms::appearance(combo->lineEdit()), 1); // part of the combo, not a text box
    EXPECT_EQ(forms::appearance(list), 1);
    // A text box made later, even in a panel, is the form's too; one elsewhere, or given its own
    // value, is not.
    auto *later = new forms::TextBox(new QWidget(&form));
    forms::TextBox elsewhere;
    forms::setAppearance(text, 1);
    EXPECT_EQ(forms::appearance(later), 0);
    EXPECT_EQ(forms::appearance(&elsewhere), 1);
    EXPECT_EQ(forms::appearance(text), 1);
}

TEST_F(Appearance, AlerteChampGivesTheColourBack)
{
    forms::TextBox white, yellow;
    forms::setBackColor(&yellow, Couleur_Alerte());
    const QColor whiteColour = forms::backColor(&white);
    Alerte_Champ(&white, QStringLiteral("Saisie obligatoire"));
    EXPECT_EQ(forms::backColor(&white), whiteColour);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{QStringLiteral("Saisie obligatoire")});
    Alerte_Champ(&yellow, QStringLiteral("Saisie obligatoire"));
    EXPECT_EQ(forms::backColor(&yellow), QColor(255, 255, 0));
}

TEST_F(Appearance, AncrerBasKeepsTheBarAtTheBottom)
{
    QWidget container;
    container.resize(300, 200);
    auto *bar = new QWidget(&container);
    bar->setGeometry(20, 20, 50, 30);
    Ancrer_Bas(bar, &container);
    EXPECT_EQ(bar->geometry(), QRect(0, 170, 300, 30));
    container.show();
    container.resize(400, 250);
    EXPECT_EQ(bar->geometry(), QRect(0, 220, 400, 30));
}

TEST_F(Appearance, PanelsAreDraggedByTheirCorner)
{
    QWidget form;
    form.resize(600, 400);
    auto *panel = new QWidget(&form);
    panel->setGeometry(100, 100, 200, 150);

    Deplacer_Frame_Debut(panel, 1, 300, 300);
    EXPECT_EQ(forms::screenPointer(), 5);
    Deplacer_Frame_Debut(panel, 1, 301, 300);
    EXPECT_EQ(forms::screenPointer(), 0);
    Deplacer_Frame(panel, 1, 301, 10);
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_EQ(forms::screenPointer(), 0);
    Deplacer_Frame(panel, 1, 150, 75); // 10 x 5 pixels into the handle
    EXPECT_EQ(panel->pos(), QPoint(110, 105));
    EXPECT_EQ(forms::screenPointer(), 5);
    Deplacer_Frame(panel, 0, 150, 75); // no button: the pointer only
    EXPECT_EQ(panel->pos(), QPoint(110, 105));

    // The same from the panel's own mouse events.
    makeMovable(panel);
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->pos(), QPoint(116, 111));
    forms::setScreenPointer(0);
}
