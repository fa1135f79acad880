// Saves N new standard jobs of one line each, as one workstation would:
//   faffstdenreg_worker STOCK_FOLDER STOCK_FILE ACHATS_FOLDER ACHATS_FILE APPLI_FOLDER APPLI_FILE N [brut]
// An empty ACHATS_FOLDER runs without the purchasing module. A save stopped by a lock is tried
// again (at most 200 times). Exits with 1 (the reason on the error output) when one cannot be
// made. "brut" takes each number by a bare locked increment of the standard counter and writes
// one job row, in a transaction of its own on the stock connection with the program's database
// attached. With FAFFSTDENREG_WORKER_SIGNAL set, the worker prints a line once connected and
// waits for one on its input before it starts.
#include "core/context.h"
#include "core/errors.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "desktop/runlog.h"
#include "standard_jobs/faffstdenreg.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8 && args.size() != 9) {
        std::fprintf(stderr, "usage: faffstdenreg_worker STOCK_FOLDER STOCK_FILE ACHATS_FOLDER ACHATS_FILE "
                             "APPLI_FOLDER APPLI_FILE N\n");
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
        if (!c.Rep_Achats.isEmpty())
            c.Db_Achats = db::Database::open(args.at(3), args.at(4));
        c.Db_Appli = db::Database::open(args.at(5), args.at(6));
        c.Db_Stock->setLockTimeout(5000);
        if (!stock::ouvre_stock())
            throw std::runtime_error("the stock engine did not open");
        standard_jobs::EtatReservation etat;
        standard_jobs::AffaireStandard a;
        a.entete = {
            {"TAFS_CodCli", "CARRO01"}, {"TAFS_LibOpe", "Poste"}, {"TAFS_DatLivrSouh", QDate(2026, 6, 15)}};
        a.valeurs = a.entete;
        standard_jobs::LigneStandard l;
        l.champs = {{"TAFS_DETAIL_CODART", "RSV-A"}, {"TAFS_DETAIL_QTE", 1.0}};
        a.lignes = {l};
        const int n = args.at(7).toInt();
        const bool brut = args.size() == 9 && args.at(8) == QLatin1String("brut");
        if (qEnvironmentVariableIsSet("FAFFSTDENREG_WORKER_SIGNAL")) {
            std::printf("pret\n");
            std::fflush(stdout);
            std::string ligne;
            std::getline(std::cin, ligne);
        }
        for (int i = 0; i < n && status == 0 && brut; ++i) {
            for (int essais = 0;; ++essais) {
                try {
                    db::Attachments attaches(*c.Db_Stock);
                    const QString appli = attaches.attach(*c.Db_Appli, QStringLiteral("appli"));
                    db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
                    const QVariantList r = c.Db_Stock->incrementCounter(
                        appli + QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourAffSTD"),
                        QStringLiteral("TSEQ_Annee = ?"), {QStringLiteral("2026")},
                        {QStringLiteral("TRIM(TSEQ_LettreAnnee)")});
                    const QString numero =
                        r.at(1).toString() +
                        QString::number(r.at(0).toLongLong() - 1).rightJustified(4, QLatin1Char('0'));
                    c.Db_Stock->execute(
                        QStringLiteral("INSERT INTO %1TAFS (TAFS_NUMAFF) VALUES (?)").arg(appli),
                        QVariantList{numero});
                    t.commit();
                    break;
                } catch (const db::DbError &e) {
                    if (e.number() != db::ErrLocked || essais >= 200)
                        throw;
                }
            }
        }
        for (int i = 0; i < n && status == 0 && !brut; ++i) {
            int essais = 0;
            const auto repeter = [&essais](standard_jobs::EtapeSauvegarde, const core::ErrInfo &) {
                return ++essais < 200;
            };
            const standard_jobs::ResultatSauvegarde r =
                standard_jobs::enregistrerAffaireStandard(etat, a, QDate(2026, 6, 15), repeter);
            if (r.issue != standard_jobs::IssueSauvegarde::Enregistree) {
                std::fprintf(stderr, "save %d not made (%d)\n", i, int(r.issue));
                status = 1;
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
