// Invoices down payments in a program database, as one workstation would:
//   acompte_worker FOLDER FILE DATE ID[,ID...]
// Each down payment (TAFF_ACPTE_Id) of job A0001 of customer CLI gets its invoice dated DATE,
// numbered yearly in sequence 1 (sequence 2 from 50000). Prints "facture NUMBER" or "deja" for
// each; exits with 1 (the reason on the error output) at any other end.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "invoicing/faffacptregles.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: acompte_worker FOLDER FILE DATE ID[,ID...]\n");
        return 2;
    }
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    const QDate jour = QDate::fromString(args.at(3), Qt::ISODate);
    const invoicing::ParametresNumFact parametres{true, 50000, 0};
    int status = 0;
    try {
        core::Context &c = core::ctx();
        c.Db_Appli = db::Database::open(args.at(1), args.at(2));
        c.Rs_TTVA = c.Db_Appli->openTable(QStringLiteral("TTVA"));
        c.Tab_TTVA_Code = QStringList{QStringLiteral("1"), QString()};
        c.Tab_TTVA_Taux = QVector<float>{20.0F, 0.0F};
        invoicing::AffaireAcompte affaire;
        affaire.numAff = QStringLiteral("A0001");
        affaire.codCli = QStringLiteral("CLI");
        for (const QString &id : args.at(4).split(QLatin1Char(','))) {
            int reprises = 0;
            const invoicing::ResultatAcompte r = invoicing::Facturer_Acompte(
                *c.Db_Appli, id.toLongLong(), affaire, jour, parametres, QStringLiteral("1"),
                [&](bool, const core::ErrInfo &) { return ++reprises < 20; });
            if (r.issue == invoicing::IssueNumFact::Enregistree) {
                std::printf("facture %s\n", qPrintable(r.numero));
            } else if (r.erreur.number == invoicing::ErrAcompteDejaFacture) {
                std::printf("deja\n");
            } else {
                std::fprintf(stderr, "down payment %s ended with %d: %s\n", qPrintable(id), int(r.issue),
                             qPrintable(r.erreur.description));
                status = 1;
                break;
            }
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    core::setContext(nullptr);
    return status;
}
