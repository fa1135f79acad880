// Takes N numbers from the counter row TSEQ('FAC'), each in its own transaction, and prints
// them one a line: db_counter_worker FOLDER FILE N
#include "db/database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: db_counter_worker FOLDER FILE N\n");
        return 2;
    }
    try {
        auto database = db::Database::open(args.at(1), args.at(2));
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            db::Transaction t(*database);
            const qint64 n =
                database->incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("SEQ_Value"),
                                           QStringLiteral("SEQ_Name = ?"), {QStringLiteral("FAC")});
            t.commit();
            std::printf("%lld\n", static_cast<long long>(n));
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
