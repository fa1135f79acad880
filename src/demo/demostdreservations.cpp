#include "demo/demostdreservations_p.h"

#include "db/database.h"

#include <QDate>

namespace demo {

void demoReservationsStandard(schema::Base base, db::Database &d)
{
    if (base == schema::Base::Stock) {
        // Rivets in stock, bought by boxes labelled "UN" of 10; the cylinder is subcontracted, 4
        // reserved by standard job 5001 for 3 on hand.
        const QVariantList articles[] = {
            {QStringLiteral("RIVET-ALU"), QStringLiteral("Rivet aluminium 4x10"), QStringLiteral("A"),
             QVariant(), 400.0, 0.0, 0.05, QStringLiteral("UN"), 10.0, QStringLiteral("VISSERIE"), 5, 0.002},
            {QStringLiteral("CYL-HYD80"), QStringLiteral("Vérin hydraulique de hayon"), QStringLiteral("F"),
             QStringLiteral("STT"), -1.0, 4.0, 380.0, QVariant(), 0.0, QStringLiteral("HYDROLEV"), 21, 6.5},
        };
        for (const QVariantList &a : articles)
            d.execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                               "TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, "
                               "TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_UNST_LIB, TARTI_UNACH_LIB, "
                               "TARTI_UNACH_COEF, TARTI_FOURN, TARTI_DL, TARTI_POIDS, TARTI_Desactive, "
                               "TARTI_DestockManu, TARTI_Site, TARTI_Allee, TARTI_Poste) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 10, ?, 0, ?, 'U', ?, ?, ?, ?, ?, ?, ?, 'ATL', "
                               "'D', '05')"),
                {a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), true, false, a.at(7), a.at(8),
                 a.at(9), a.at(10), a.at(11), false, false});
    }
    if (base == schema::Base::Achats) {
        // The cylinder's tariff gives no delay: its order date comes from the article's lead time.
        d.execute(
            QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, "
                           "TTRF_LIBART, TTRF_UN, TTRF_DELAI, TTRF_Punit, TTRF_maxtranche1, "
                           "TTRF_maxtranche2) VALUES ('CYL-HYD80', 'HYDROLEV', '', 'HL-V80', "
                           "'Vérin 80 mm', 'U', 0, 410, 0, 0)"));
        // Standard job 5001's request: the one cylinder its reservation left short.
        const QDate souhait(2024, 4, 15);
        d.execute(
            QStringLiteral("INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_DatLivrSouh, TDEM_CodFour, "
                           "TDEM_Ref, TDEM_Pun, TDEM_Imput, TDEM_PCrem, TDEM_ORI, TDEM_DatDem, "
                           "TDEM_DatCmde, TDEM_Emploi, TDEM_INITOPER, TDEM_Site) "
                           "VALUES ('CYL-HYD80', 1, ?, 'HYDROLEV', 'HL-V80', 410, '607000', 0, 'C', ?, ?, "
                           "'5001', '', 'ATL')"),
            {souhait, QDate(2024, 3, 1), souhait.addDays(-21)});
    }
}

} // namespace demo
