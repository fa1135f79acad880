// Issues the pre-invoices of jobs J001 to JNNN from stock, as one workstation whose user answers
// OK to every question:
//   destocker_worker STOCKFOLDER STOCKFILE APPLIFOLDER APPLIFILE N
// Exits with 1 (the reason on the error output) when an issue fails.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "stock/destocker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: destocker_worker STOCKFOLDER STOCKFILE APPLIFOLDER APPLIFILE N\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    int status = 0;
    try {
        core::Context &c = core::ctx();
        c.Rep_Stock = args.at(1);
        c.Nom_Stock = args.at(2);
        c.Db_Stock = db::Database::open(c.Rep_Stock, c.Nom_Stock);
        c.Rep_Appli = args.at(3);
        c.Nom_Appli = args.at(4);
        c.Db_Appli = db::Database::open(c.Rep_Appli, c.Nom_Appli);
        const int n = args.at(5).toInt();
        for (int i = 1; i <= n && status == 0; ++i) {
            forms::testing::queueAnswer(QMessageBox::Ok);
            if (!reference::destocker(QStringLiteral("J%1").arg(i, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("C1"), QString())) {
                QFile log(desktop::RunLog::filePath());
                log.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "destocker J%03d failed\n%s", i, log.readAll().constData());
                status = 1;
            }
            forms::testing::reset();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    core::setContext(nullptr);
    return status;
}
