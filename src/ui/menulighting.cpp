#include "ui/menulighting.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/trad.h"
#include "desktop/msgbox.h"
#include "desktop/twips.h"

#include <QScreen>
#include <algorithm>
#include <QWidget>

namespace ui {

void Allumer_Menu(const QString &name)
{
    core::MENUVSKR *band = core::bandeau();
    if (!band || !band->allumerBouton(name))
        desktop::msgBox(core::TRAD(QStringLiteral("Procédure Allumer_Menu : Nom de contrôle inconnu ")) +
                        name);
}

void Eteindre_Menu(const QString &name)
{
    core::MENUVSKR *band = core::bandeau();
    if (!band || !band->eteindreControle(name))
        desktop::msgBox(core::TRAD(QStringLiteral("Procédure Eteindre_Menu : Nom de contrôle inconnu ")) +
                        name);
}

int Dimensionner_Form(QWidget *form, int etat)
{
    core::MENUVSKR *band = core::bandeau();
    // The band's screen: a window not shown yet knows no screen of its own.
    const QScreen *screen = band ? band->screen() : form->screen();
    const double screenW = desktop::screenWidthTwips(screen);
    const double screenH = desktop::screenHeightTwips(screen);
    if (qRound(screenH) == 9000)
        return 0;
    if (form->windowState() & Qt::WindowMinimized)
        return -2;
    if (!band || etat != -1)
        return form->windowState() & Qt::WindowMaximized ? 2 : 0;
    const int bandW = band->frameGeometry().width();
    const int bandH = band->frameGeometry().height();
    double factor = double(bandW) / form->width();
    if (factor < 1)
        return -1;
    if (screenH / screenW < 0.75)
        factor = screenH * factor * 4 / (screenW * 3);
    const int top = band->y() + bandH + 1;
    int height = qRound(form->height() * factor);
    // A form designed taller than the screen's proportions would reach below the screen, its
    // buttons out of reach: it is never taller than the work area left under the band.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        height = std::max(1, std::min(height, area.bottom() + 1 - top));
    form->setGeometry(band->x(), top, bandW, height);
    return form->windowState() & Qt::WindowMaximized ? 2 : 0;
}

void Etendre_Sous_Bandeau(QWidget *form)
{
    const core::MENUVSKR *band = core::bandeau();
    if (!band || form->y() <= band->frameGeometry().bottom())
        return;
    const QScreen *screen = band->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int height = area.bottom() + 1 - form->frameGeometry().top() - (form->frameGeometry().height() - form->height());
    if (area.isValid() && height > form->height())
        form->resize(form->width(), height);
}

void Centrer_Sous_Bandeau(QWidget *window)
{
    const core::Context &c = core::ctx();
    const core::MENUVSKR *band = core::bandeau();
    const QScreen *screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = window->frameGeometry().size();
    QPoint at;
    if (band && band->isVisible() && c.Zone_Hauteur > 0) {
        const int top = desktop::toPixelsY(c.Zone_Top, screen);
        at = QPoint(band->geometry().left() + (band->frameGeometry().width() - size.width()) / 2,
                    std::max(top, desktop::toPixelsY((c.Zone_Hauteur - desktop::toTwipsY(size.height(), screen)) / 2 +
                                                         c.Zone_Top,
                                                     screen)));
        // Under the band in any case: the band's bottom edge as it stands.
        at.setY(std::max(at.y(), band->frameGeometry().bottom() + 1));
    } else if (area.isValid()) {
        at = QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    }
    if (area.isValid())
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    window->move(at);
}

} // namespace ui
