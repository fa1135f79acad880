#include "benchdb.h"

#include "core/context.h"
#include "db/database.h"

#include <QHash>
#include <QTemporaryDir>
#include <map>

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
            db::Database::open(p.folder, p.file)
                ->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(p.file));
    }
    auto d = db::Database::create(p.folder, p.file);
    fill(*d);
    made.insert(key, p);
    return p;
}

void useProgramDatabase(const Place &place, const std::function<void(core::Context &)> &open)
{
    // Each place keeps its context to the end of the run: a window made on one place holds that
    // context's databases, so a case run between two of its own (interleaved runs) on another place
    // puts the context aside rather than closing them.
    static std::map<QString, std::unique_ptr<core::Context>> aside;
    const auto key = [](const QString &folder, const QString &file) -> QString {
        return folder + QLatin1Char('\n') + file;
    };
    core::Context &c = core::ctx();
    if (c.Db_Appli && c.Db_Appli->folder() == place.folder && c.Db_Appli->fileName() == place.file)
        return;
    if (c.Db_Appli) {
        const QString former = key(c.Db_Appli->folder(), c.Db_Appli->fileName());
        aside[former] = core::takeContext();
    }
    if (const auto it = aside.find(key(place.folder, place.file)); it != aside.end()) {
        core::setContext(std::move(it->second));
        aside.erase(it);
        return;
    }
    auto fresh = std::make_unique<core::Context>();
    fresh->Db_Appli = db::Database::open(place.folder, place.file);
    fresh->Profil_Courant = QStringLiteral("*");
    if (open)
        open(*fresh);
    core::setContext(std::move(fresh));
}

bool useProgramAndStockDatabases(benchmark::State &state, const QString &appli,
                                 const std::function<void(db::Database &)> &fillAppli, const QString &stock,
                                 const std::function<void(db::Database &)> &fillStock)
{
    const auto stockPlace = database(state, stock, fillStock);
    const auto appliPlace = stockPlace ? database(state, appli, fillAppli) : std::nullopt;
    if (!appliPlace)
        return false;
    useProgramDatabase(*appliPlace, [&](core::Context &c) {
        c.Rep_Appli = appliPlace->folder;
        c.Nom_Appli = appliPlace->file;
        c.Rep_Stock = stockPlace->folder;
        c.Nom_Stock = stockPlace->file;
    });
    return true;
}

} // namespace benchdb
