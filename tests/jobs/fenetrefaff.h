#pragma once

#include "familyfixture.h"

#include "jobs/faff.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace core {
class MENUVSKR;
}
namespace db {
class Database;
}
namespace schema {
enum class Base;
}

// Makes a schema of the test server from a module database of the family's data folder, with
// every row, and routes the module there; returns the schema's name.
QString versLeServeur(Family &fam, int code, const QString &file, schema::Base base, const QString &product);

// A demo family opened as the start-up opens it (the menu band made, the profile with every
// right), and the job window on it once open() is called. `avant` changes the family's files
// before they are opened. Message boxes are answered and recorded by the form toolkit's test hooks.
struct FenetreFaff {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<jobs::FAFF> w;

    explicit FenetreFaff(const std::function<void(Family &)> &avant = {});
    virtual ~FenetreFaff();
    FenetreFaff(const FenetreFaff &) = delete;
    FenetreFaff &operator=(const FenetreFaff &) = delete;

    // The window made, loaded, shown and active.
    void open();
    db::Database &appli();
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    int count(const QString &sql, const QVariantList &params = {});
    // The messages shown since the last call.
    QStringList messages();
    // The record page showing a job, as another window hands it over.
    void fiche(const QString &numero);
};
