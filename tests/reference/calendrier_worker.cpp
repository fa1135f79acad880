// Extends a planning calendar in N steps of 9 days from 1 January 2022, as one workstation:
//   calendrier_worker FOLDER FILE N
// Exits with 1 (the reason on the error output) at the first step that fails.
#include "core/context.h"
#include "db/database.h"
#include "reference/calendrier.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: calendrier_worker FOLDER FILE N\n");
        return 2;
    }
    try {
        auto planning = db::Database::open(args.at(1), args.at(2));
        const int pas = args.at(3).toInt();
        for (int i = 1; i <= pas; ++i)
            reference::prolongerCalendrier(*planning, QDate(2022, 1, 1).addDays(i * 9), QDate(2024, 3, 15));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
