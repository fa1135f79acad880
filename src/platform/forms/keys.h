#pragma once

#include <QKeyEvent>
#include <functional>

class QWidget;

namespace forms {

// Key-down codes, as the form code knows them.
enum KeyCode : int {
    KeyBack = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyEscape = 27,
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
    KeyF1 = 112,
    KeyF4 = 115,
    KeyF8 = 119,
    KeyF10 = 121,
    KeyF12 = 123,
};

// The key-down code of a key event (letters and digits as their capital character code),
// 0 for a key that has none.
int keyCode(const QKeyEvent *event);
// The character code of a key press: the typed character, or the control code of Ctrl+letter
// (Ctrl+V gives 22). 0 when the key types nothing.
int charCode(const QKeyEvent *event);

// A character filter receives the character code of a key press and returns the code to keep:
// 0 swallows the key, another code types that character instead.
using CharFilter = std::function<int(int code)>;
// Runs `filter` on every key press of `widget` that types a character. Several filters may be
// installed; the one installed last runs first.
void installCharFilter(QWidget *widget, CharFilter filter);

// The warning beep of a refused key or action. Counted for the run, so that tests can tell it
// happened.
void beep();
int beepCount();

} // namespace forms
