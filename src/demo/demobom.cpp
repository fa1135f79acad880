// Demo rows of the forecast bill of materials: the lines of job A0101 in titled blocks, the
// article data its grid shows, the suppliers, the tariffs of bought articles and of a stock
// profile with its usual supplier, and the purchase accounts.
#include "demo/demobom_p.h"

#include "db/database.h"

#include <QVariant>

namespace demo {

namespace {

void nomenclatureAppli(db::Database &d)
{
    // Type, code, label, quantity, block, block title, supplier, purchase and sale prices,
    // length, width, pieces, notes.
    const QVariantList lines[] = {
        {"S", "TOLE-ALU2", "Tôle aluminium 2 mm", 8.0, 0, "Châssis", QVariant(), QVariant(), QVariant(), 2.0,
         1.5, 3, QVariant()},
        {"S", "VIS-M8", "Vis TH M8x25", 150.0, 0, "Châssis", QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {"S", "JOINT-EPDM", "Joint EPDM au mètre", 12.0, 1, "Caisse", QVariant(), QVariant(), QVariant(), 6.0,
         QVariant(), 2, "Joint de porte arrière, couper à la pose"},
        {"S", "PROF-ALU40", "Profilé aluminium 40x40", 18.0, 1, "Caisse", QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
        {"A", "PROF-40x40", "Cornière inox 40x40", 4.0, 1, "Caisse", "ALUMAX", 12.5, 18.0, QVariant(),
         QVariant(), QVariant(), QVariant()},
        {"A", "GR-FRIGO", "Groupe froid 12 V", 1.0, 2, "Froid", "FRIGOTEC", 2450.0, 3100.0, QVariant(),
         QVariant(), QVariant(), "Livraison directe à l'atelier"},
    };
    int ordre = 0;
    for (const QVariantList &l : lines)
        d.execute(
            QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_TypArt, TNOM_CodArt, "
                           "TNOM_LibArt, TNOM_Qte, TNOM_NumTab, TNOM_CodPere, TNOM_CodFourn, "
                           "TNOM_PrixAch, TNOM_PrixVen, TNOM_Lon, TNOM_LarHau, TNOM_NbrPieces, TNOM_Notes, "
                           "TNOM_TauxTVA, TNOM_MultR, TNOM_MultS) "
                           "VALUES ('A0101', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 20, 0, 0)"),
            QVariantList{++ordre} + l);
}

void nomenclatureStock(db::Database &d)
{
    // Weights, units and places of the articles of the bill of materials.
    const QVariantList articles[] = {{"TOLE-ALU2", 5.4, "M2"},
                                     {"VIS-M8", 0.012, "U"},
                                     {"JOINT-EPDM", 0.35, "ML"},
                                     {"HAYON-1500", 310.0, "U"}};
    for (const QVariantList &a : articles)
        d.execute(
            QStringLiteral("UPDATE TARTI SET TARTI_POIDS = ?, TARTI_UNST_LIB = ? WHERE TARTI_CODART = ?"),
            {a.at(1), a.at(2), a.at(0)});
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_Allee = 'B', TARTI_Poste = '03' WHERE TARTI_CODART = "
                             "'JOINT-EPDM'"));
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_DestockManu = ? WHERE TARTI_CODART = 'VIS-M8'"), {true});
    // A profile in store, with its default VAT rate, and a paint no longer used.
    d.execute(
        QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                       "TARTI_PMP, TARTI_UNST_LIB, TARTI_POIDS, TARTI_Site, TARTI_Allee, TARTI_Poste, "
                       "TARTI_TauxTvaDef, TARTI_Desactive) "
                       "VALUES ('PROF-ALU40', 'Profilé aluminium 40x40', 'A', 60, 7.8, 'ML', 1.2, 'ATL', "
                       "'A', '05', '20', ?)"),
        {false});
    // Its usual supplier and delay.
    d.execute(QStringLiteral(
        "UPDATE TARTI SET TARTI_FOURN = 'ALUMAX', TARTI_DL = 10 WHERE TARTI_CODART = 'PROF-ALU40'"));
    d.execute(
        QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                       "TARTI_PMP, TARTI_UNST_LIB, TARTI_POIDS, TARTI_Desactive) "
                       "VALUES ('PEINT-RAL9010', 'Peinture blanc pur RAL 9010', 'A', 3, 25, 'L', 1.4, ?)"),
        {true});
}

void nomenclatureAchats(db::Database &d)
{
    const QVariantList suppliers[] = {{"ALUMAX", "Alumax Distribution", "Lyon", true},
                                      {"FRIGOTEC", "Frigotec Industrie", "Nantes", true},
                                      {"HYDROLEV", "Hydrolev", "Rennes", true},
                                      {"VISSERIE", "Visserie de l'Ouest", "Vannes", false}};
    for (const QVariantList &s : suppliers)
        d.execute(
            QStringLiteral("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSFourn, TFOU_CmdeVille, TFOU_ModRegl, "
                           "TFOU_CONDREGL, TFOU_Valide) VALUES (?, ?, ?, 'VIR', '30F', ?)"),
            s);
    // Tariffs of bought articles ("*"), told apart by their reference: one reference that is
    // typed exactly and two that begin alike.
    const QVariantList tariffs[] = {{"ALUMAX", "PROF-40x40", "Cornière inox 40x40", "ML", 12.5, 18.0, 20.0},
                                    {"ALUMAX", "PROF-40x60", "Cornière inox 40x60", "ML", 15.2, 22.0, 20.0},
                                    {"ALUMAX", "PROF-40x80", "Cornière inox 40x80", "ML", 19.9, 28.5, 20.0},
                                    {"FRIGOTEC", "GR-FRIGO", "Groupe froid 12 V", "U", 2450.0, 3100.0, 20.0}};
    for (const QVariantList &t : tariffs)
        d.execute(QStringLiteral(
                      "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, "
                      "TTRF_LIBART, TTRF_UN, TTRF_Punit, TTRF_PrixVen, TTRF_TauxTVA, TTRF_DELAI, "
                      "TTRF_maxtranche1, TTRF_maxtranche2) VALUES ('*', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                  {t.at(0), t.at(1), t.at(1), t.at(2), t.at(3), t.at(4), t.at(5), t.at(6)});
    // The usual supplier's tariff of a stock profile, with its delay and a second price band.
    d.execute(
        QStringLiteral("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, "
                       "TTRF_LIBART, TTRF_UN, TTRF_Punit, TTRF_maxtranche1, TTRF_Punit2, TTRF_maxtranche2, "
                       "TTRF_DELAI) VALUES ('PROF-ALU40', 'ALUMAX', '', 'AX-4040', 'Profilé 40x40', 'ML', "
                       "7.5, 100, 7.1, 0, 10)"));
    // Purchase accounts by article-code prefix.
    d.execute(QStringLiteral("INSERT INTO TARTI_IMPUT (TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE) VALUES "
                             "('PROF', '601100'), ('HAYON', '601200')"));
}

} // namespace

void demoNomenclature(schema::Base base, db::Database &module)
{
    if (base == schema::Base::Appli)
        nomenclatureAppli(module);
    else if (base == schema::Base::Stock)
        nomenclatureStock(module);
    else if (base == schema::Base::Achats)
        nomenclatureAchats(module);
}

} // namespace demo
