// Works on the article ART of a stock database, N times, as one workstation would:
//   stock_worker mixte FOLDER FILE N     an exit of 1, a reservation of 2 and its job row
//   stock_worker sortie FOLDER FILE N    an exit of 1
//   stock_worker compteur FOLDER FILE N  a bare locked increment of TCOMPTEUR, for comparison
//   stock_worker retourlot FOLDER FILE N a return of 1 to a job of its own, into a new batch
// Exits with 1 (the reason on the error output) at the first operation that fails.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"
#include "stock/sortie.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int echec(const char *what)
{
    core::setContext(nullptr);
    QFile log(desktop::RunLog::filePath());
    QByteArray text;
    if (log.open(QIODevice::ReadOnly))
        text = log.readAll();
    std::fprintf(stderr, "%s failed\n%s", what, text.constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: stock_worker mixte|sortie|compteur|retourlot FOLDER FILE N\n");
        return 2;
    }
    const QString mode = args.at(1);
    const int count = args.at(4).toInt();
    // Messages go to a log of this process's own, shown on the error output when it fails.
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    core::Context &c = core::ctx();
    c.Rep_Stock = args.at(2);
    c.Nom_Stock = args.at(3);
    try {
        c.Db_Stock = db::Database::open(c.Rep_Stock, c.Nom_Stock);
        if (mode == QLatin1String("compteur")) {
            for (int i = 0; i < count; ++i)
                c.Db_Stock->incrementCounter(QStringLiteral("TCOMPTEUR"), QStringLiteral("C_VALEUR"),
                                             QStringLiteral("C_NOM = ?"), {QStringLiteral("ART")});
            core::setContext(nullptr);
            return 0;
        }
        if (!stock::ouvre_stock())
            return echec("ouvre_stock");
        for (int i = 0; i < count; ++i) {
            c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
            c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
            c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
            c.Sortie_CodArt = QStringLiteral("ART");
            const bool retour = mode == QLatin1String("retourlot");
            c.Sortie_Qte = retour ? -1 : 1;
            c.Sortie_Date = QDate(2024, 5, 14);
            // A job no exit went to: each return opens a new batch.
            c.Sortie_Imp1 = retour ? QStringLiteral("R%1").arg(QCoreApplication::applicationPid())
                                   : QStringLiteral("A0101");
            c.Sortie_Imp2 = QStringLiteral("CARRO01");
            if (!stock::ST_OUTO())
                return echec("ST_OUTO");
            if (mode == QLatin1String("sortie") || retour)
                continue;
            double qte = 2, disp = 0, res = 0;
            if (!stock::ST_res0(*c.Rs_TARTI, QStringLiteral("ART"), qte, disp, res))
                return echec("ST_res0");
            stock::ST_res_imput(QStringLiteral("ART"), 2, QStringLiteral("A0101"));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        core::setContext(nullptr);
        return 1;
    }
    core::setContext(nullptr);
    return 0;
}
