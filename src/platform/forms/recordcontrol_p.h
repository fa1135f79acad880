#pragma once

#include <functional>

class QObject;

namespace forms {

class RecordControl;

namespace detail {

// The rows a list bound to `control` shows at once, asked at each opening of the control's
// record set so that its first reading takes those and the row after them, no more (0 from
// `rows`, or no list: the record set's usual read-ahead). One function per list; the widest
// list counts.
void setFirstScreen(RecordControl *control, QObject *list, std::function<int()> rows);
void dropFirstScreen(RecordControl *control, QObject *list);
int firstScreen(const RecordControl *control);

} // namespace detail

} // namespace forms
