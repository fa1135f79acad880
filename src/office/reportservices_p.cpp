#include "office/reportservices_p.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "desktop/twips.h"
#include "forms/widgets.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace office {

void placerFenetre(QWidget *window)
{
    const core::Context &c = core::ctx();
    const core::MENUVSKR *band = core::bandeau();
    const QSize size = window->frameGeometry().size();
    if (band && c.Zone_Hauteur > 0) {
        const int top =
            desktop::toPixelsY((c.Zone_Hauteur - desktop::toTwipsY(size.height())) / 2 + c.Zone_Top);
        const int left = band->geometry().left() + (band->frameGeometry().width() - size.width()) / 2;
        window->move(qMax(0, left), qMax(0, top));
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.left() + qMax(0, (area.width() - size.width()) / 2),
                     area.top() + qMax(0, (area.height() - size.height()) / 2));
    }
}

QString legendeDonnees(const QString &caption)
{
    return caption + QString(17, QLatin1Char(' ')) + core::ctx().Rep_Donnees;
}

void pointeurNormal()
{
    forms::setScreenPointer(0);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace office
