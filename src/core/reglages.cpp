#include "core/reglages.h"

#include "core/context.h"
#include "core/routing.h"

#include <QHash>
#include <QSettings>

namespace core {

namespace {
// Settings given by the program or the tests in place of the settings file, for this run.
struct ReglagesImposes {
    QHash<QString, QVariant> values;
};

QHash<QString, QVariant> &overrides()
{
    return ctx().state<ReglagesImposes>().values;
}
} // namespace

QString fichierReglages()
{
    return repertFamille() + QStringLiteral("VOLSKAR.ini");
}

QVariant reglage(const QString &key, const QVariant &defaultValue)
{
    const auto it = overrides().constFind(key);
    if (it != overrides().constEnd())
        return *it;
    const QSettings file(fichierReglages(), QSettings::IniFormat);
    return file.value(key, defaultValue);
}

void setReglage(const QString &key, const QVariant &value)
{
    overrides().insert(key, value);
}

void resetReglages()
{
    overrides().clear();
}

} // namespace core
