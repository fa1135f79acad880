#include "demo/demoavancement_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoAvancement(schema::Base base, db::Database &module)
{
    if (base != schema::Base::Achats)
        return;
    const QVariantList commandes[] = {
        {QStringLiteral("A0105-1"), QDate(2024, 4, 10), true},
        {QStringLiteral("A0105-2"), QDate(2024, 4, 22), false},
    };
    for (const QVariantList &c : commandes)
        module.execute(
            QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CODCLI, "
                           "TCMD_CodFourn, TCMD_DATCMDE, TCMD_SOLDE) VALUES (?, 'A', 'A0105', "
                           "'ULTRAFROID', 'ALUMAX', ?, ?)"),
            c);
    const QVariantList lignes[] = {
        {QStringLiteral("A0105-1"), 1, QStringLiteral("PROFIL-ALU"), QStringLiteral("Profilé de rehausse"),
         8.0, 8.0, true},
        {QStringLiteral("A0105-2"), 1, QStringLiteral("RIDELLE-400"),
         QStringLiteral("Ridelle aluminium 400 mm"), 4.0, 0.0, false},
    };
    for (const QVariantList &l : lignes)
        module.execute(
            QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                           "TCMD_DETAIL_CodArt, TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr, "
                           "TCMD_DETAIL_Solde) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            l);
}

} // namespace demo
