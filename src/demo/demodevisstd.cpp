#include "demo/demodevisstd_p.h"

#include "db/database.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace demo {

void demoDevisStandard(const QString &data)
{
    {
        auto devis = db::Database::open(data, QStringLiteral("TELUMBRA.db"));
        db::Transaction t(*devis);
        devis->execute(
            QStringLiteral("INSERT INTO TDOS (TDOS_NumDos, TDOS_Soc, TDOS_NumDoss, TDOS_Client, "
                           "TDOS_RESUME, TDOS_CONTACT, TDOS_USER1, TDOS_USER2) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?)"),
            {QStringLiteral("0100003"), QStringLiteral("01"), 3, QStringLiteral("ULTRAFROID"),
             QStringLiteral("Charnières et fixations de caisses"), QStringLiteral("Yann Le Goff"),
             QStringLiteral("Atelier 2"), QStringLiteral("Livraison par transporteur")});
        const QVariantList versions[] = {
            {1, QDate(2024, 2, 5), 1790.0, QDate(2024, 3, 5)},
            {2, QDate(2024, 2, 19), 1800.0, QDate(2024, 3, 19)},
        };
        for (const QVariantList &v : versions)
            devis->execute(QStringLiteral("INSERT INTO TDEV (TDEV_SOC, TDEV_NUMDOSS, TDEV_NSEQ, TDEV_DATE, "
                                          "TDEV_MONTANT, TDEV_DATREL) VALUES ('01', 3, ?, ?, ?, ?)"),
                           v);
        t.commit();
    }
    // The first version beside the quotes database, the second in its documents folder.
    const QDir modeles(QStringLiteral(VOLSKAR_TEMPLATES_DIR "/devis"));
    QFile::copy(modeles.filePath(QStringLiteral("00003_01.01")), data + QStringLiteral("00003_01.01"));
    if (QDir(data).mkpath(QStringLiteral("DOC_TELUMBRA")))
        QFile::copy(modeles.filePath(QStringLiteral("00003_02.01")),
                    data + QStringLiteral("DOC_TELUMBRA/00003_02.01"));
}

} // namespace demo
