#pragma once

// Helpers shared by the parameter windows.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace reference {

// Runs `handler` each time the user leaves `widget` for another control of the program (its
// window losing the activation, a pop-up opening, are not leaving it).
void surSortie(QWidget *widget, std::function<void()> handler);
// Gives the focus to `widget` once the focus change under way is over.
void focusDiffere(QWidget *widget);
// The number a text starts with, blanks skipped first ("12 ab" gives 12); nothing when it does
// not start with digits.
std::optional<qint64> nombreEnTete(const QString &text);

} // namespace reference
