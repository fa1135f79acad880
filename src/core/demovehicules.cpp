#include "core/demovehicules_p.h"

#include "db/database.h"

#include <QDate>

namespace core {

void demoVehicules(db::Database &appli, db::Database &routing, const QString &data)
{
    // Free fields 3 to 6: a text checked against the makes of the look-up base, a number with
    // two decimals, a date, a plain text; two check boxes.
    appli.execute(QStringLiteral(
        "UPDATE TPAR SET TPAR_AFFUSER3_LIB = 'Marque carrosserie', TPAR_AFFUSER3_TYP = 'C', "
        "TPAR_AFFUSER3_LNG = 15, TPAR_AFFUSER3_DEC = 0, TPAR_AFFUSER3_TAB = 'MARQUES', "
        "TPAR_AFFUSER4_LIB = 'PTAC (t)', TPAR_AFFUSER4_TYP = 'N', TPAR_AFFUSER4_LNG = 15, TPAR_AFFUSER4_DEC "
        "= 2, "
        "TPAR_AFFUSER5_LIB = 'Mise en circulation', TPAR_AFFUSER5_TYP = 'D', TPAR_AFFUSER5_LNG = 10, "
        "TPAR_AFFUSER5_DEC = 0, TPAR_AFFUSER6_LIB = 'Remarque', TPAR_AFFUSER6_TYP = 'C', TPAR_AFFUSER6_LNG = "
        "30, "
        "TPAR_AFFUSER6_DEC = 0, TPAR_AffUserX1_LIB = 'Attelage', TPAR_AffUserX2_LIB = 'Hayon'"));
    auto velmoric = db::Database::create(data, QStringLiteral("VELMORIC.db"));
    velmoric->execute(QStringLiteral("CREATE TABLE MARQUES (MARQUE_CODE VARCHAR(15) PRIMARY KEY, MARQUE_LIB "
                                     "VARCHAR(50))"));
    for (const char *m : {"LAMBERET", "CHEREAU", "FRUEHAUF"})
        velmoric->execute(QStringLiteral("INSERT INTO MARQUES VALUES (?, ?)"),
                          {QString::fromLatin1(m), QString::fromLatin1(m)});

    // A periodic type of work: the yearly check of a refrigerated body.
    appli.execute(QStringLiteral("INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES ('ATP', "
                                 "'Contrôle ATP', 12)"));
    appli.execute(
        QStringLiteral("UPDATE TAFF SET TAFF_TypTrav = 'ATP', TAFF_USER3 = 'LAMBERET' WHERE TAFF_Numaff = "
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
                       "TVEH_DETAIL_PERIOD, TVEH_DETAIL_DATVIS) VALUES ('AB-123-CD', 'ATP', 12, ?)"),
        {QDate(2024, 2, 20)});

    // A job of three units.
    appli.execute(
        QStringLiteral(
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, "
            "TAFF_NatVeh, TAFF_Immatr, TAFF_ComplIdent, TAFF_DatLivrPrev, TAFF_TypTrav, TAFF_TypFact) "
            "VALUES ('A0109', ' ', 'TRANS02', ?, 'Trois plateaux identiques', 3, 'Porteur 7,5 t', "
            "'GH-100-AA', 'SERIE-7', ?, 'ATP', 'N')"),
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

} // namespace core
