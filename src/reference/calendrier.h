#pragma once

#include <QDate>
#include <optional>

namespace db {
class Database;
}

namespace reference {

// Appends to the planning module's working calendar (TCAL of Db_Planning) the days after its
// last one, up to `fin` or, without it, up to today plus four years; on an empty calendar it
// starts on 1 January of the year before last. Each day whose weekday rate in the planning
// TPAR is not 0 gets a row with its label (Dim to Sam) and that rate. Any failure shows its
// description and appends nothing.
void Init_Calendrier_Travail(const std::optional<QDate> &fin = std::nullopt);

// The work of Init_Calendrier_Travail on `planning` with `aujourdhui` as today: the days go in
// in one transaction that skips a day already there, so that two workstations extending at
// once never write a day twice. Returns the number of days appended; failures are thrown.
int prolongerCalendrier(db::Database &planning, const std::optional<QDate> &fin, const QDate &aujourdhui);

} // namespace reference
