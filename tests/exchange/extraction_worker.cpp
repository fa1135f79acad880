// One workstation running the sales-ledger extraction of January 2026 on a program database, as
// the extraction tests set it up, once the file GO exists:
//   extraction_worker FOLDER FILE CURRENT_FOLDER GO
// Prints the messages the run showed; exits with 0 when the run went to its end, 3 when it did not.
#include "core/context.h"
#include "db/database.h"
#include "exchange/extraction.h"
#include "forms/messages.h"
#include "forms/values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: extraction_worker FOLDER FILE CURRENT_FOLDER GO\n");
        return 2;
    }
    try {
        auto appli = db::Database::open(args.at(1), args.at(2));
        core::Context &c = core::ctx();
        c.Rep_Courant = args.at(3);
        c.ParamG_SeqFac2 = 501;
        c.ParamG_SeqFac3 = 801;
        c.Tab_TIMP_Code = {"706000", ""};
        c.Tab_TIMP_Detaille = {false, false};
        forms::setDecimalMarkSetting('.');
        QElapsedTimer attente;
        attente.start();
        while (!QFile::exists(args.at(4)) && attente.elapsed() < 20000)
            QThread::msleep(2);
        const exchange::Resultat_Extraction r = exchange::Extraction_Ventes(
            *appli, {QDate(2026, 1, 1), QDate(2026, 1, 31), QString(), 1, 2, false});
        for (const QString &m : forms::testing::shownMessages())
            std::printf("%s\n", m.toUtf8().constData());
        c.closeAllDatabases();
        appli.reset();
        return r.termine ? 0 : 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
