#include "benchdb.h"

#include "db/database.h"

#include <QHash>
#include <QTemporaryDir>

namespace benchdb {

std::optional<Place> database(benchmark::State &state, const QString &name,
                              const std::function<void(db::Database &)> &fill)
{
    static QTemporaryDir dir;
    static QHash<QString, Place> made;
    const int engine = int(state.range(0));
    const QString key = QString::number(engine) + QLatin1Char('/') + name;
    if (const auto it = made.constFind(key); it != made.constEnd())
        return it.value();
    Place p;
    if (engine == 0) {
        p.folder = dir.path() + QLatin1Char('/');
        p.file = name + QStringLiteral(".db");
    } else {
        p.folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
        if (p.folder.isEmpty()) {
            state.SkipWithError("VOLSKAR_TEST_PG not set");
            return std::nullopt;
        }
        p.file = QStringLiteral("bench_") + name.toLower();
        if (db::Database::exists(p.folder, p.file))
            db::Database::open(p.folder, p.file)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(p.file));
    }
    auto d = db::Database::create(p.folder, p.file);
    fill(*d);
    made.insert(key, p);
    return p;
}

} // namespace benchdb
