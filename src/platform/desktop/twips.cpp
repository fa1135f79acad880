#include "desktop/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace desktop {

namespace {
const QScreen *screenOf(const QScreen *screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}
double dpiX(const QScreen *screen)
{
    const QScreen *s = screenOf(screen);
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY(const QScreen *screen)
{
    const QScreen *s = screenOf(screen);
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}
} // namespace

double twipsPerPixelX(const QScreen *screen)
{
    return 1440.0 / dpiX(screen);
}
double twipsPerPixelY(const QScreen *screen)
{
    return 1440.0 / dpiY(screen);
}
int toPixelsX(double twips, const QScreen *screen)
{
    return int(std::lround(twips / twipsPerPixelX(screen)));
}
int toPixelsY(double twips, const QScreen *screen)
{
    return int(std::lround(twips / twipsPerPixelY(screen)));
}
double toTwipsX(int pixels, const QScreen *screen)
{
    return pixels * twipsPerPixelX(screen);
}
double toTwipsY(int pixels, const QScreen *screen)
{
    return pixels * twipsPerPixelY(screen);
}

double screenWidthTwips(const QScreen *screen)
{
    const QScreen *s = screenOf(screen);
    return s ? toTwipsX(s->geometry().width(), s) : 12000.0;
}

double screenHeightTwips(const QScreen *screen)
{
    const QScreen *s = screenOf(screen);
    return s ? toTwipsY(s->geometry().height(), s) : 9000.0;
}

} // namespace desktop
