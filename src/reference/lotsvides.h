#pragma once

#include <QString>
#include <QStringList>

namespace reference {

// Deletes, through Rs_TARTIS, the lots at 0 of the article (exact code) among those up to 32000,
// the highest of them excepted. Opens no transaction; a failure shows its message and ends the
// walk, the lots already deleted staying so within the caller's transaction. The message goes
// into `messages` when given (shown by the caller once its transaction has ended). The stock
// engine calls it through the core's DELETE_LOT0 service.
void DELETE_LOT0(const QString &codart, QStringList *messages = nullptr);

} // namespace reference
