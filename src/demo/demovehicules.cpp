#include "demo/demovehicules_p.h"

#include "db/database.h"

#include <QDate>

namespace demo {

void demoVehicules(db::Database &appli, db::Database &routing, const QString &data)
{
    // Free fields 10 to 13: a text checked against the makes of the look-up base, a number with
    // two decimals, a date, a plain text; a second check box.
    appli.execute(QStringLiteral(
        "UPDATE TPAR SET TPAR_AFFUSER10_LIB = 'Marque carrosserie', TPAR_AFFUSER10_TYP = 'C', "
        "TPAR_AFFUSER10_LNG = 15, TPAR_AFFUSER10_DEC = 0, TPAR_AFFUSER10_TAB = 'MARQUES', "
        "TPAR_AFFUSER11_LIB = 'PTAC (t)', TPAR_AFFUSER11_TYP = 'N', TPAR_AFFUSER11_LNG = 15, "
        "TPAR_AFFUSER11_DEC = 2, "
        "TPAR_AFFUSER12_LIB = 'Mise en circulation', TPAR_AFFUSER12_TYP = 'D', TPAR_AFFUSER12_LNG = 10, "
        "TPAR_AFFUSER12_DEC = 0, TPAR_AFFUSER13_LIB = 'Remarque', TPAR_AFFUSER13_TYP = 'C', "
        "TPAR_AFFUSER13_LNG = 30, TPAR_AFFUSER13_DEC = 0, TPAR_AffUserX2_LIB = 'Attelage'"));
    auto velmoric = db::Database::create(data, QStringLiteral("VELMORIC.db"));
    velmoric->execute(QStringLiteral("CREATE TABLE MARQUES (MARQUE_CODE VARCHAR(15) PRIMARY KEY, MARQUE_LIB "
                                     "VARCHAR(50))"));
    for (const char *m : {"LAMBERET", "CHEREAU", "FRUEHAUF"})
        velmoric->execute(QStringLiteral("INSERT INTO MARQUES VALUES (?, ?)"),
                          {QString::fromLatin1(m), QString::fromLatin1(m)});

    // The periodic type of work of the code tables (the yearly check of a tail lift).
    appli.execute(
        QStringLiteral("UPDATE TAFF SET TAFF_TypTrav = 'HAY', TAFF_USER10 = 'LAMBERET' WHERE TAFF_Numaff = "
                       "'A0101'"));

    // Vehicles the jobs filed, with their periodic work.
    const char *vehicules[][4] = {{"AB-123-CD", "VF1FRIGO0001", "Porteur 19 t", "CARRO01"},
                                  {"EF-456-GH", "VF2SEMI00002", "Semi-remorque", "TRANS02"},
                                  {"A0104", "VF3TRACT0003", "Tracteur routier", "TRANS02"}};
    for (const auto &v : vehicules)
        appli.execute(
            QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI) "
                           "VALUES (?, ?, ?, ?)"),
            {QString::fromUtf8(v[0]), QString::fromUtf8(v[1]), QString::fromUtf8(v[2]),
             QString::fromUtf8(v[3])});
    appli.execute(
        QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, "
                       "TVEH_DETAIL_PERIOD, TVEH_DETAIL_DATVIS) VALUES ('AB-123-CD', 'HAY', 12, ?)"),
        {QDate(2024, 2, 20)});

    // A job of three units.
    appli.execute(
        QStringLiteral(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, "
            "TAFF_NatVeh, TAFF_Immatr, TAFF_ComplIdent, TAFF_DatLivrPrev, TAFF_TypTrav, TAFF_TypFact) "
            "VALUES ('A0109', ' ', 'TRANS02', ?, 'Trois plateaux identiques', 3, 'Porteur 7,5 t', "
            "'GH-100-AA', 'SERIE-7', ?, 'HAY', 'N')"),
        {QDate(2024, 4, 2), QDate(2024, 6, 3)});
    const char *unites[][3] = {{"GH-100-AA", "VF7P00001", "2024-06-03"},
                               {"GH-101-AA", "VF7P00002", "2024-06-03"},
                               {"GH-102-AA", "VF7P00003", "2024-06-10"}};
    int n = 0;
    for (const auto &u : unites)
        appli.execute(
            QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                           "TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DatLivrPrev) VALUES "
                           "('A0109', ?, ?, ?, ?)"),
            {++n, QString::fromLatin1(u[0]), QString::fromLatin1(u[1]),
             QDate::fromString(QString::fromLatin1(u[2]), Qt::ISODate)});

    // The certificate module, routed by its product code (the program itself is the setting
    // Programmes/Kestrin).
    routing.execute(
        QStringLiteral("INSERT INTO TPATH (TPATH_Code, TPATH_NOMMDB, TPATH_path, TPATH_PROD) VALUES "
                       "(8, '', '', 'KESTRIN')"));
}

} // namespace demo
