// Duplicates job K0012 and saves a new job, ROUNDS times, as one workstation would:
//   jobs_dupli_worker FOLDER FILE ROUNDS COPIES YEAR DOCUMENTS
// Each round makes COPIES copies (with the job's free fields, materials, labour and the documents
// of the folder DOCUMENTS, through the workstation's own local work database) and prints their
// numbers on one line, then saves one new job. Exits with 1 (the reason on the error output) at
// the first step that fails.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "jobs/duplication.h"
#include "jobs/numerotation.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: jobs_dupli_worker FOLDER FILE ROUNDS COPIES YEAR DOCUMENTS\n");
        return 2;
    }
    QTemporaryDir travail;
    desktop::RunLog::setFolder(travail.path());
    const int tours = args.at(3).toInt();
    const QDate jour(args.at(5).toInt(), 6, 15);
    int status = 0;
    try {
        core::ctx().Db_Appli = db::Database::open(args.at(1), args.at(2));
        core::ctx().Db_Loc =
            db::Database::create(travail.path() + QLatin1Char('/'), QStringLiteral("BDLOC.db"));
        db::Database &appli = *core::ctx().Db_Appli;
        db::Database &loc = *core::ctx().Db_Loc;
        loc.setDurable(false);
        schema::createMissingTables(loc, schema::Base::Loc);
        jobs::DemandeDuplication demande;
        demande.source = QStringLiteral("K0012");
        demande.nombre = args.at(4).toInt();
        demande.options.classeurs = false;
        demande.dossierDocuments = args.at(6);
        demande.jour = jour;
        int reprises = 0;
        const auto repeter = [&](jobs::EtapeVerrou, const core::ErrInfo &) { return ++reprises < 20; };
        for (int i = 0; i < tours && status == 0; ++i) {
            const jobs::Duplication d = jobs::Dupliquer_Affaire(appli, loc, demande, repeter);
            if (!d.echecsFichiers.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(d.echecsFichiers.join(QLatin1Char('\n'))));
                status = 1;
            }
            if (d.annulee) {
                std::fprintf(stderr, "duplication %d given up at a lock\n", i);
                status = 1;
                break;
            }
            std::printf("%s\n", qPrintable(d.numeros.join(QLatin1Char(' '))));
            std::fflush(stdout);
            const jobs::ResultatEnregistrement r = jobs::Enregistrer_Nouvelle_Affaire(
                appli, jour, 0,
                [&](const QString &numero) {
                    appli.execute(
                        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_DatCrea, TAFF_Etat) VALUES "
                                       "(?, ?, 'S')"),
                        {numero, jour});
                },
                repeter);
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
