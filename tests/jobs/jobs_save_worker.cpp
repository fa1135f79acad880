// Saves N new jobs of the year YEAR in a program database, as one workstation would:
//   jobs_save_worker FOLDER FILE N YEAR
// Each job takes its number and is written in one transaction. Exits with 1 (the reason on the
// error output) at the first save that fails.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "jobs/numerotation.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: jobs_save_worker FOLDER FILE N YEAR\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    const int count = args.at(3).toInt();
    const QDate jour(args.at(4).toInt(), 6, 15);
    int status = 0;
    try {
        core::ctx().Db_Appli = db::Database::open(args.at(1), args.at(2));
        db::Database &appli = *core::ctx().Db_Appli;
        for (int i = 0; i < count && status == 0; ++i) {
            int reprises = 0;
            const jobs::ResultatNumerotation r = jobs::Enregistrer_Nouvelle_Affaire(
                appli, jour, 0,
                [&](const QString &numero) {
                    appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_DatCrea, TAFF_Etat, "
                                                 "TAFF_LibOpe) VALUES (?, ?, 'S', ?)"),
                                  {numero, jour, QStringLiteral("poste %1").arg(app.applicationPid())});
                },
                [&](int) { return ++reprises < 20; });
            if (r.issue != jobs::IssueNumerotation::Enregistree) {
                std::fprintf(stderr, "save %d ended with %d\n", i, int(r.issue));
                status = 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    core::setContext(nullptr);
    return status;
}
