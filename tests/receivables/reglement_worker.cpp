// Records payments on one invoice, as one workstation would:
//   reglement_worker FOLDER FILE NUMFACT COUNT AMOUNT
// COUNT payments of AMOUNT, each one addition of its own; a payment met by another
// workstation's lock is tried again. Exits with 1 (the reason on the error output) at any
// other end.
#include "core/context.h"
#include "db/database.h"
#include "db/dberror.h"
#include "desktop/runlog.h"
#include "invoicing/reglementfac.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: reglement_worker FOLDER FILE NUMFACT COUNT AMOUNT\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    int status = 0;
    try {
        auto base = db::Database::open(args.at(1), args.at(2));
        const int count = args.at(4).toInt();
        const double montant = args.at(5).toDouble();
        for (int i = 0; i < count; ++i) {
            for (int essai = 0;; ++essai) {
                try {
                    if (!invoicing::Ajouter_Reglement(*base, args.at(3), montant, QDate(2026, 2, 1))) {
                        std::fprintf(stderr, "no invoice %s\n", qPrintable(args.at(3)));
                        return 1;
                    }
                    break;
                } catch (const db::DbError &e) {
                    if (e.number() != db::ErrLocked || essai >= 200)
                        throw;
                    QThread::msleep(5);
                }
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}
