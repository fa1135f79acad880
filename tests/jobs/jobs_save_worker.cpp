// Saves N new jobs of the year YEAR in a program database, as one workstation would:
//   jobs_save_worker FOLDER FILE N YEAR [brut|numero]
// Each job takes its number and is written in one transaction; with "brut", each number is a
// bare locked increment of the year's counter and one job row, for comparison; with "numero",
// each transaction takes a job number and nothing else (its number printed). Exits with 1 (the
// reason on the error output) at the first save that fails. With JOBS_WORKER_SIGNAL set, the
// worker opens its connection and reads the structure first, prints "pret" and waits for a line
// on its input before it starts (a benchmark times the saves, not the start of a workstation).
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
    const bool seulNumero = args.size() == 6 && args.at(5) == QLatin1String("numero");
    if (args.size() != 5 && !(args.size() == 6 && (args.at(5) == QLatin1String("brut") || seulNumero))) {
        std::fprintf(stderr, "usage: jobs_save_worker FOLDER FILE N YEAR [brut|numero]\n");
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
        if (qEnvironmentVariableIsSet("JOBS_WORKER_SIGNAL")) {
            appli.scalar(QStringLiteral("SELECT TSEQ_LettreAnnee FROM TSEQ"));
            std::printf("pret\n");
            std::fflush(stdout);
            char ligne[16];
            if (!std::fgets(ligne, sizeof ligne, stdin))
                return 1;
        }
        for (int i = 0; i < count && seulNumero; ++i) {
            db::Transaction t(appli, db::Transaction::Mode::Whole);
            const QString n = jobs::Prendre_Numero_Affaire(appli, jour, 0);
            t.commit();
            std::printf("%s\n", qPrintable(n));
        }
        if (args.size() == 6 && !seulNumero) {
            for (int i = 0; i < count; ++i) {
                db::Transaction t(appli, db::Transaction::Mode::Whole);
                const qint64 n =
                    appli.incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourAffFAB"),
                                           QStringLiteral("TSEQ_Annee = ?"), {args.at(4)});
                appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff) VALUES (?)"),
                              {QString::number(n)});
                t.commit();
            }
        }
        for (int i = 0; i < count && status == 0 && args.size() == 5; ++i) {
            int reprises = 0;
            const jobs::ResultatEnregistrement r = jobs::Enregistrer_Nouvelle_Affaire(
                appli, jour, 0,
                [&](const QString &numero) {
                    appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_DatCrea, TAFF_Etat, "
                                                 "TAFF_LibOpe) VALUES (?, ?, 'S', ?)"),
                                  {numero, jour, QStringLiteral("poste %1").arg(app.applicationPid())});
                },
                [&](jobs::EtapeVerrou, const core::ErrInfo &) { return ++reprises < 20; });
            if (r.issue != jobs::IssueEnregistrement::Enregistree) {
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
