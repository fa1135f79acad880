#include "bomfuzz.h"

#include "db/database.h"
#include "fuzzsupport.h"
#include "schema/catalogue.h"

#include <QList>
#include <QString>
#include <memory>

namespace bomfuzz {

db::Database &stock()
{
    // Never closed: it lives as long as the run, whatever order the statics end in.
    static db::Database *d = nullptr;
    if (!d) {
        d = db::Database::create(fuzzsupport::folder(), QStringLiteral("stock.db")).release();
        schema::createMissingTables(*d, schema::Base::Stock);
        for (int i = 0; i < 10; ++i) {
            d->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                                      "TARTI_PasDOF, TARTI_UNST_LIB, TARTI_PMP, TARTI_COEFFRG) "
                                      "VALUES (?, 'Fab', 'F', 'STD', ?, 'UN', 1, 0), (?, 'Achat', 'A', NULL, ?, 'UN', 2, 0)"),
                       {QStringLiteral("F%1").arg(i), true, QStringLiteral("A%1").arg(i), false});
        }
        d->setDurable(false);
    }
    return *d;
}

QString ecrireLiens(const QByteArray &input)
{
    db::Database &d = stock();
    QString premier = QStringLiteral("F0");
    db::Transaction t(d);
    d.execute(QStringLiteral("DELETE FROM TLIEN"));
    int ordre = 0;
    for (const QByteArray &line : input.split('\n')) {
        if (ordre >= 300)
            break;
        const QList<QByteArray> f = line.split(';');
        if (f.size() < 2)
            continue;
        const QString pere = QString::fromUtf8(f.at(0)).left(20), fils = QString::fromUtf8(f.at(1)).left(20);
        bool ok = false;
        const double qte = f.size() > 2 ? f.at(2).toDouble(&ok) : 1;
        if (ordre == 0)
            premier = pere;
        ++ordre;
        d.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                 "TLIEN_NUMORD, TLIEN_QTEUNI) VALUES (?, '00', ?, '00', ?, ?)"),
                  {pere, fils, ordre, f.size() > 2 && !ok ? QVariant() : QVariant(qte)});
    }
    t.commit();
    return premier;
}

} // namespace bomfuzz
