#pragma once

// The hand-off of a job's vehicle to the body-building certificate program: one row per vehicle
// in the work table TMP_KESTRIN of the local work database, then the program started on its own.

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

inline constexpr auto cleProgrammeKestrin = "Programmes/Kestrin";

// Empties TMP_KESTRIN of `loc` and writes the rows of job `numAff` read from `appli`: the job
// itself (with the company's data), or, given `immatUnite`, each unit of the job with that
// registration (job column "A0012-02", no company data). A job whose customer is missing gives
// no row. One transaction; returns the rows written.
int remplirTMP_KESTRIN(db::Database &loc, db::Database &appli, const QString &numAff,
                       const std::optional<QString> &immatUnite = std::nullopt);

// The certificate program's command: the setting as an argument vector, by default
// "kestrin/Kestrin" in the family folder (a relative program is taken there too).
QStringList commandeKestrin();

// Starts the program without waiting for it; core::AppError 53 naming the command when it
// cannot start.
void lancerKestrin();

} // namespace jobs
