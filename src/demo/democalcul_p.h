#pragma once

namespace db {
class Database;
}

namespace demo {

// The workshop sections of the demo calculation template's labour rows ("MO*SOUD",
// "MO*PEINT"), so that its read-back writes them into the job's routing.
void demoSectionsCalcul(db::Database &planning);

} // namespace demo
