#pragma once

class QScreen;

namespace desktop {

// Sizes of the program are in twips (1/1440 inch): 15 twips per pixel at 96 dpi, taken from
// the screen's logical DPI. The design screen is 12000 x 9000 twips.
double twipsPerPixelX(const QScreen *screen = nullptr);
double twipsPerPixelY(const QScreen *screen = nullptr);
int toPixelsX(double twips, const QScreen *screen = nullptr);
int toPixelsY(double twips, const QScreen *screen = nullptr);
double toTwipsX(int pixels, const QScreen *screen = nullptr);
double toTwipsY(int pixels, const QScreen *screen = nullptr);
// Size of the screen's available area (the whole screen) in twips.
double screenWidthTwips(const QScreen *screen = nullptr);
double screenHeightTwips(const QScreen *screen = nullptr);

} // namespace desktop
