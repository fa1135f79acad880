// Numbers and writes N invoices in a program database, as one workstation would:
//   invoicing_worker FOLDER FILE N SEQUENCE DATE [brut|tenir|avoir]
// Each invoice takes its yearly number in sequence SEQUENCE (1 or 2; sequence 2 starts at
// 50000, no third) and is written in one transaction. With "brut", each number is a bare locked
// increment of the lock row and one invoice row written under it, for comparison. With
// "tenir", the worker takes a number, prints "tenu" and waits inside its transaction until it
// is killed. Exits with 1 (the reason on the error output) at the first save that fails. With
// INVOICING_WORKER_SIGNAL set, the worker connects first, prints "pret" and waits for a line on
// its input before it starts (a benchmark times the saves, not the start of a workstation).
// With "avoir", each is a credit note as the credit-note window writes it: 100 before tax and
// VAT 20, both negative, against invoice 202500001 of job A0009, an empty invoice table's first
// number being the year's first.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "invoicing/favoirenreg.h"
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
    const QString mode = args.size() == 7 ? args.at(6) : QString();
    if ((args.size() != 6 && args.size() != 7) ||
        (!mode.isEmpty() && mode != QLatin1String("brut") && mode != QLatin1String("tenir") &&
         mode != QLatin1String("avoir"))) {
        std::fprintf(stderr, "usage: invoicing_worker FOLDER FILE N SEQUENCE DATE [brut|tenir|avoir]\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    const int count = args.at(3).toInt();
    const invoicing::ChoixSequence sequence{true, args.at(4).toInt()};
    const QDate jour = QDate::fromString(args.at(5), Qt::ISODate);
    const invoicing::ParametresNumFact parametres{true, 50000, 0};
    int status = 0;
    try {
        core::ctx().Db_Appli = db::Database::open(args.at(1), args.at(2));
        db::Database &appli = *core::ctx().Db_Appli;
        if (qEnvironmentVariableIsSet("INVOICING_WORKER_SIGNAL")) {
            appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TVERROU_FAC"));
            std::printf("pret\n");
            std::fflush(stdout);
            char ligne[16];
            if (!std::fgets(ligne, sizeof ligne, stdin))
                return 1;
        }
        const QString insertion = QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, "
                                                 "TFAC_NumAff) VALUES (?, ?, 'SPE', ?)");
        const QString poste = QStringLiteral("P%1").arg(app.applicationPid());
        if (mode == QLatin1String("tenir")) {
            db::Transaction t(appli, db::Transaction::Mode::Whole);
            const QString n = invoicing::Calcul_NumFact(appli, QString(), jour, sequence, parametres);
            appli.execute(insertion, {n, jour, poste});
            std::printf("tenu %s\n", qPrintable(n));
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
        if (mode == QLatin1String("brut")) {
            // The peer: the lock row's increment gives the counter, one row per number.
            for (int i = 0; i < count; ++i) {
                db::Transaction t(appli, db::Transaction::Mode::Whole);
                const qint64 n = appli.incrementCounter(QStringLiteral("TVERROU_FAC"),
                                                        QStringLiteral("TVERROU_FAC_Compteur"),
                                                        QStringLiteral("TVERROU_FAC_Cle = 1"));
                appli.execute(insertion, {QString::number(n), jour, poste});
                t.commit();
            }
        }
        const bool avoir = mode == QLatin1String("avoir");
        for (int i = 0; i < count && status == 0 && (mode.isEmpty() || avoir); ++i) {
            int reprises = 0;
            const invoicing::ResultatNumFact r = invoicing::Enregistrer_Numero_Facture(
                appli, QString(), jour, sequence, parametres,
                [&](const QString &donne) {
                    if (!avoir) {
                        appli.execute(insertion, {donne, jour, poste});
                        return;
                    }
                    const QString numero = donne;
                    appli.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, "
                                                 "TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_NumFactRef) "
                                                 "VALUES (?, ?, 'SPE', 'A0009', -100, -20, '202500001')"),
                                  {numero, jour});
                },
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
