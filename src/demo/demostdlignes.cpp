#include "demo/demostdlignes_p.h"

#include "db/database.h"

#include <QDate>

namespace demo {

void demoLignesStandard(schema::Base base, db::Database &d)
{
    if (base == schema::Base::Stock) {
        // Sold by packs of 6; 12 of them reserved by standard job 5002.
        d.execute(
            QStringLiteral(
                "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_LIBART2, TARTI_TYPE, TARTI_QTEDISP, "
                "TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, "
                "TARTI_UNST_LIB, TARTI_PVU1, TARTI_PVU2, TARTI_PVUMIN, TARTI_CLREM, TARTI_CONDI, "
                "TARTI_Desactive, TARTI_DestockManu, TARTI_Site, TARTI_DL) "
                "VALUES (?, ?, ?, 'M', 188, 12, 7.2, 10, ?, 0, ?, 'U', 15, 13.5, 10, 'C', 6, ?, ?, 'ATL', "
                "5)"),
            {QStringLiteral("CHARN-INOX"), QStringLiteral("Charnière inox"),
             QStringLiteral("Charnière inox de porte arrière 120 mm"), false, false, false, false});
    }
    if (base == schema::Base::Appli) {
        const QVariantList bandes[] = {{QStringLiteral("CHARN-INOX"), 10.0, 14.0, 12.5},
                                       {QStringLiteral("CHARN-INOX"), 50.0, 13.0, 11.5}};
        for (const QVariantList &b : bandes)
            d.execute(
                QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                               "VALUES (?, ?, ?, ?)"),
                b);
        d.execute(QStringLiteral(
                      "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, "
                      "TAFS_DatCrea, TAFS_NumCmde, TAFS_DatCmde, TAFS_DatLivrSouh, TAFS_CondPaie, "
                      "TAFS_Site) VALUES ('5002', 'ULTRAFROID', 'Frigo Service A', ?, ?, 'BC-2024-117', ?, "
                      "?, '30F', 'ATL')"),
                  {QStringLiteral("Châssis et rampes de la flotte"), QDate(2024, 2, 20), QDate(2024, 2, 16),
                   QDate(2024, 6, 28)});
        // Created before job 5001, which stays the newest of the list. The manufactured box is under
        // a manufacturing order, the flatbed not yet.
        const QVariantList lignes[] = {
            {101, QStringLiteral("CAIS-ALU"), QStringLiteral("Caisse aluminium 6 m"), 1.0, 0.0, 1190.0, 2.5,
             true},
            {102, QStringLiteral("PLATEAU-6M"), QStringLiteral("Plateau ridelles 6 m"), 2.0, 0.0, 2400.0, 2.5,
             true},
            {103, QStringLiteral("CHARN-INOX"), QStringLiteral("Charnière inox de porte arrière 120 mm"),
             12.0, 12.0, 11.5, 4.0, false},
        };
        for (const QVariantList &l : lignes)
            d.execute(
                QStringLiteral(
                    "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMLIG, TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                    "TAFS_DETAIL_LibArt, TAFS_DETAIL_VARNOM, TAFS_DETAIL_VARGAM, TAFS_DETAIL_QTE, "
                    "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_Unite, TAFS_DETAIL_PUNIT, "
                    "TAFS_DETAIL_PCREMISE, TAFS_DETAIL_DATLIVR, TAFS_DETAIL_NUMCMDE, TAFS_DETAIL_DATCMDE, "
                    "TAFS_DETAIL_LANCE, TAFS_DETAIL_FLGATT) "
                    "VALUES (?, '5002', ?, ?, '00', '00', ?, ?, 0, 'U', ?, ?, ?, 'BC-2024-117', ?, ?, ?)"),
                {l.at(0), l.at(1), l.at(2), l.at(3), l.at(4), l.at(5), l.at(6), QDate(2024, 6, 28),
                 QDate(2024, 2, 16), l.at(7), false});
    }
    if (base == schema::Base::Planning)
        d.execute(
            QStringLiteral("INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES (?, ?, ?)"),
            {QStringLiteral("CAIS-ALU"), QStringLiteral("5002"), 101});
}

} // namespace demo
