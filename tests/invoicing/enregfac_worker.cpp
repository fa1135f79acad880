// Saves N custom-job invoices in a program database, as one workstation would:
//   enregfac_worker FOLDER FILE N SEQUENCE DATE STATION [tenir]
// Invoice i of the station takes over the pre-invoice of job "STATION-i" when i is odd and is a
// new row for that job when i is even, each with its yearly number in SEQUENCE (1 or 2;
// sequence 2 starts at 50000) in one transaction with everything that goes with it (rename,
// lines, units, job state and history, fee). With "tenir", the worker makes its first
// take-over's writes, prints "tenu" and waits inside the transaction until it is killed. Exits
// with 1 (the reason on the error output) at the first save that fails. With
// ENREGFAC_WORKER_SIGNAL set, the worker connects first, prints "pret" and waits for a line on its
// input before it starts.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "invoicing/enregfac.h"
#include "invoicing/numerotationfac.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool tenir = args.size() == 8 && args.at(7) == QLatin1String("tenir");
    if (args.size() != 7 && !tenir) {
        std::fprintf(stderr, "usage: enregfac_worker FOLDER FILE N SEQUENCE DATE STATION [tenir]\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    const int count = args.at(3).toInt();
    const invoicing::ChoixSequence sequence{true, args.at(4).toInt()};
    const QDate jour = QDate::fromString(args.at(5), Qt::ISODate);
    const QString poste = args.at(6);
    const invoicing::ParametresNumFact parametres{true, 50000, 0};
    int status = 0;
    try {
        core::ctx().Db_Appli = db::Database::open(args.at(1), args.at(2));
        db::Database &appli = *core::ctx().Db_Appli;
        if (qEnvironmentVariableIsSet("ENREGFAC_WORKER_SIGNAL")) {
            appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TVERROU_FAC"));
            std::printf("pret\n");
            std::fflush(stdout);
            char ligne[16];
            if (!std::fgets(ligne, sizeof ligne, stdin))
                return 1;
        }
        invoicing::EncaissementsJoints enc(appli, nullptr);
        for (int i = 0; i < count && status == 0; ++i) {
            // Held: the take-over of the station's first pre-invoice (job 1).
            const QString numAff = QStringLiteral("%1-%2").arg(poste).arg(tenir ? 1 : i, 2, 10, QLatin1Char('0'));
            const bool reprise = tenir || i % 2 == 1;
            const auto ecrire = [&](const QString &numero) {
                if (reprise) {
                    invoicing::Reprise r;
                    r.numPrefac = QStringLiteral("PF-") + numAff;
                    r.numAff = numAff;
                    r.codCli = QStringLiteral("CLI");
                    r.codTva = QStringLiteral("1");
                    invoicing::Ecrire_Reprise(appli, enc, r, numero);
                } else {
                    invoicing::Creation c;
                    c.voie = invoicing::Creation::Voie::Affaire;
                    c.date = jour;
                    c.numAff = numAff;
                    c.codCli = QStringLiteral("CLI");
                    c.unites = true;
                    c.champs = {{QStringLiteral("TFAC_MtHT"), 100.0},
                                {QStringLiteral("TFAC_TypAff"), QStringLiteral("SPE")}};
                    invoicing::Ecrire_Creation(appli, enc, c, numero);
                }
                if (tenir) {
                    std::printf("tenu %s\n", qPrintable(numero));
                    std::fflush(stdout);
                    for (;;)
                        QThread::sleep(1);
                }
            };
            int reprises = 0;
            const invoicing::ResultatNumFact r = invoicing::Enregistrer_Numero_Facture(
                appli, QString(), jour, sequence, parametres, ecrire,
                [&](bool, const core::ErrInfo &) { return ++reprises < 20; });
            if (r.issue != invoicing::IssueNumFact::Enregistree) {
                std::fprintf(stderr, "save %d ended with %d: %s\n", i, int(r.issue),
                             qPrintable(r.erreur.description));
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
