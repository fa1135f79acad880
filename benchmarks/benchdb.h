#pragma once

// The database of a benchmark on the engine its first argument names: 0 SQLite in a temporary
// folder, 1 PostgreSQL on the test server (VOLSKAR_TEST_PG), in a schema of its own made again at
// each run (a schema outlives the run, the application being gone when the statics go).

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

namespace core {
struct Context;
}
namespace db {
class Database;
}

namespace benchdb {

struct Place {
    QString folder, file;
};

// The place of the database `name` on the benchmark's engine, made and filled by `fill` once per
// engine and name; nothing (the benchmark skipped with its reason) without a test server.
std::optional<Place> database(benchmark::State &state, const QString &name,
                              const std::function<void(db::Database &)> &fill);

// Makes the run's context one whose program database is the one at `place` (profile "*"), unless
// it is that already; `open` adds what the benchmark's window needs of it. The context a place had
// is kept aside while another place's runs, and taken back as it was (`open` is not run again).
void useProgramDatabase(const Place &place, const std::function<void(core::Context &)> &open = {});

// Makes the run's context one whose program database is `appli` and whose stock database is
// `stock`, both on the benchmark's engine (made and filled once), their folders and names given for
// the modules that open them; false (the benchmark skipped) without the engine.
bool useProgramAndStockDatabases(benchmark::State &state, const QString &appli,
                                 const std::function<void(db::Database &)> &fillAppli, const QString &stock,
                                 const std::function<void(db::Database &)> &fillStock);

// The engine's name for the report's label.
inline const char *engineName(const benchmark::State &state)
{
    return state.range(0) == 0 ? "SQLite" : "PostgreSQL";
}

} // namespace benchdb
