// Saves credit notes in a program database, as one workstation's credit-note window would:
//   avoir_worker FOLDER FILE N SEQUENCE DATE
// Each credit note (100 before tax, VAT 20, both negative, against invoice 202500001 of job
// A0009) takes its yearly number in sequence SEQUENCE (sequence 2 from 50000) inside its own
// transaction, the first number of an empty invoice table being the year's first. Exits with 1
// (the reason on the error output) at the first save that fails.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "invoicing/favoirenreg.h"
#include "invoicing/numerotationfac.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: avoir_worker FOLDER FILE N SEQUENCE DATE\n");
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
        for (int i = 0; i < count && status == 0; ++i) {
            int reprises = 0;
            const invoicing::ResultatNumFact r = invoicing::Enregistrer_Numero_Facture(
                appli, QString(), jour, sequence, parametres,
                [&](const QString &donne) {
                    QString numero = invoicing::Numero_Table_Vide(appli, jour.year());
                    if (numero.isEmpty())
                        numero = donne;
                    appli.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, "
                                                 "TFAC_NumAff, TFAC_MtHT, TFAC_MtTVA, TFAC_NumFactRef) "
                                                 "VALUES (?, ?, 'SPE', 'A0009', -100, -20, '202500001')"),
                                  {numero, jour});
                },
                [&](bool, const core::ErrInfo &) { return ++reprises < 20; });
            if (r.issue != invoicing::IssueNumFact::Enregistree) {
                std::fprintf(stderr, "credit note %d ended with %d: %s\n", i, int(r.issue),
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
