// Saves N new delivery notes of one line each on a job, as one workstation would:
//   fblienreg_worker STOCK_FOLDER STOCK_FILE APPLI_FOLDER APPLI_FILE JOB N [brut]
// A save stopped by a lock is made again (at most 200 times). Exits with 1 (the reason on the
// error output) when one cannot be made. "brut" takes each number by a bare locked increment of
// the delivery-note counter and writes one note row, in a transaction of its own on the stock
// connection with the program's database attached. With FBLIENREG_WORKER_SIGNAL set, the worker
// prints a line once connected and waits for one on its input before it starts.
#include "core/context.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "delivery/enregistrementbl.h"
#include "desktop/runlog.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7 && args.size() != 8) {
        std::fprintf(stderr,
                     "usage: fblienreg_worker STOCK_FOLDER STOCK_FILE APPLI_FOLDER APPLI_FILE JOB N\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    int status = 0;
    try {
        core::Context &c = core::ctx();
        c.Rep_Stock = args.at(1);
        c.Db_Stock = db::Database::open(args.at(1), args.at(2));
        c.Db_Appli = db::Database::open(args.at(3), args.at(4));
        c.Db_Stock->setLockTimeout(5000);
        if (!stock::ouvre_stock())
            throw std::runtime_error("the stock engine did not open");
        c.MultiSites = false;
        c.Stock_MultiEmpl = false;
        delivery::NoteBL note;
        note.creation = true;
        note.numAff = args.at(5);
        note.entete = {{"TBLI_NomClient", "Poste"}};
        delivery::LigneBL l;
        l.row = 1;
        l.codArt = QStringLiteral("BL-W");
        l.qte = 1;
        note.lignes = {l};
        delivery::OptionsBL options;
        options.jour = QDate(2026, 6, 15);
        const int n = args.at(6).toInt();
        const bool brut = args.size() == 8 && args.at(7) == QLatin1String("brut");
        if (qEnvironmentVariableIsSet("FBLIENREG_WORKER_SIGNAL")) {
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
                        appli + QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourBL"),
                        QStringLiteral("TSEQ_Annee = ?"), {QStringLiteral("2026")},
                        {QStringLiteral("TRIM(TSEQ_LettreAnnee)")});
                    c.Db_Stock->execute(
                        QStringLiteral("INSERT INTO %1TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)")
                            .arg(appli),
                        {delivery::Numero_BL(r.at(1).toString(), r.at(0).toLongLong() - 1), note.numAff});
                    t.commit();
                    break;
                } catch (const db::DbError &e) {
                    if (e.number() != db::ErrLocked || essais >= 200)
                        throw;
                }
            }
        }
        for (int i = 0; i < n && status == 0 && !brut; ++i) {
            for (int essais = 0;; ++essais) {
                const delivery::ResultatBL r = delivery::enregistrerBL(note, options);
                if (r.issue == delivery::IssueBL::Enregistree)
                    break;
                if (r.erreur != db::ErrLocked || essais >= 200) {
                    std::fprintf(stderr, "save %d not made (%d, error %d)\n", i, int(r.issue), r.erreur);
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
