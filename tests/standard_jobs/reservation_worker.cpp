// Reserves one unit of an article N times for a standard job, as one workstation would, each
// reservation its own unit of work:
//   reservation_worker STOCK_FOLDER STOCK_FILE ACHATS_FOLDER ACHATS_FILE APPLI_FOLDER APPLI_FILE CODE N JOB
// A reservation the engine could not make for a lock is tried again (at most 50 times). Exits
// with 1 (the reason on the error output) when one cannot be made.
#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 10) {
        std::fprintf(stderr, "usage: reservation_worker STOCK_FOLDER STOCK_FILE ACHATS_FOLDER ACHATS_FILE "
                             "APPLI_FOLDER APPLI_FILE CODE N JOB\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    int status = 0;
    try {
        core::Context &c = core::ctx();
        c.Rep_Stock = args.at(1);
        c.Rep_Achats = args.at(3);
        c.Db_Stock = db::Database::open(args.at(1), args.at(2));
        c.Db_Achats = db::Database::open(args.at(3), args.at(4));
        c.Db_Appli = db::Database::open(args.at(5), args.at(6));
        if (!stock::ouvre_stock())
            throw std::runtime_error("the stock engine did not open");
        standard_jobs::EtatReservation etat;
        const int n = args.at(8).toInt();
        for (int i = 0; i < n && status == 0; ++i) {
            int essais = 0;
            for (;;) {
                double r = 0;
                try {
                    standard_jobs::TravailReservations travail(etat);
                    db::Transaction t(*c.Db_Stock);
                    double change = 1;
                    r = standard_jobs::reservation(etat, args.at(7), change, args.at(9), QDate(2026, 6, 15),
                                                   QStringLiteral("ATL"));
                    t.commit();
                    travail.valider();
                } catch (const std::exception &) {
                    r = 0;
                    if (essais >= 49)
                        std::fprintf(
                            stderr, "%s\n",
                            qPrintable(standard_jobs::texteErreurReservation(core::currentErrorInfo())));
                }
                if (r != 0)
                    break;
                if (++essais == 50) {
                    std::fprintf(stderr, "reservation %d not made\n", i);
                    status = 1;
                    break;
                }
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    core::ctx().closeAllDatabases();
    core::setContext(nullptr);
    return status;
}
