#include "demo/demoacomptes_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoAcomptes(db::Database &appli)
{
    const QVariantList acomptes[] = {
        {QStringLiteral("A0108"), QDate(2024, 1, 20), 500.0, QStringLiteral("F24004")},
        {QStringLiteral("A0108"), QDate(2024, 1, 25), 800.0, QString()},
        {QStringLiteral("A0108"), QDate(2024, 2, 5), 300.0, QString()},
        {QStringLiteral("A0116"), QDate(2024, 5, 15), 2000.0, QString()},
    };
    for (const QVariantList &a : acomptes)
        appli.execute(QStringLiteral("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, "
                                     "TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact) "
                                     "VALUES (?, ?, ?, 1, ?)"),
                      a);
}

} // namespace demo
