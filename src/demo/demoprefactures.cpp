#include "demo/demoprefactures_p.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "preinvoice/lignes.h"
#include "preinvoice/totaux.h"
#include "reference/regles.h"

#include <QDate>
#include <QVariant>

namespace demo {

void calculerMontantPrefacture(db::Database &appli, const QString &numFact)
{
    const QStringList codes = [&appli] {
        QStringList c;
        const db::ResultRows r =
            appli.readRows(QStringLiteral("SELECT TTVA_Code FROM TTVA ORDER BY TTVA_Code"));
        for (int i = 0; i < r.size(); ++i)
            c.append(r.value(i, 0).toString());
        return c;
    }();
    const QVariant escompte =
        appli.scalar(QStringLiteral("SELECT TFAC_TxESC FROM TFAC WHERE TFAC_NumFact = ?"), {numFact});
    preinvoice::TotauxLignes totaux(codes, escompte.isNull() ? 0 : escompte.toDouble());
    const db::ResultRows l = appli.readRows(
        QStringLiteral("SELECT TFAC_DETAIL_TypLig, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixRevUnitHT, "
                       "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA FROM TFAC_DETAIL "
                       "WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
        {numFact});
    const auto nombre = [&l](int i, int c) {
        return l.value(i, c).isNull() ? 0.0 : l.value(i, c).toDouble();
    };
    for (int i = 0; i < l.size(); ++i) {
        const int categorie = preinvoice::Categorie_Ligne(l.value(i, 0).toString().toUpper());
        if (categorie >= 0)
            totaux.ajouter(categorie, nombre(i, 1), nombre(i, 2),
                           preinvoice::Total_Ligne(nombre(i, 1), nombre(i, 3), nombre(i, 4)),
                           l.value(i, 5).toString());
    }
    // The rates read as the window reads them, from the VAT table of the family being made.
    std::unique_ptr<core::Context> appelant = core::takeContext();
    auto contexte = std::make_unique<core::Context>();
    contexte->Rs_TTVA = appli.openTable(QStringLiteral("TTVA"), db::OpenMode::ReadOnly);
    core::setContext(std::move(contexte));
    double tva = 0;
    try {
        reference::TauxTVA taux;
        tva = totaux.tva(taux);
    } catch (...) {
        core::setContext(std::move(appelant));
        throw;
    }
    core::setContext(std::move(appelant));
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_MtHT = ?, TFAC_MtTVA = ?, TFAC_OptCompo2 = ?, "
                                 "TFAC_OptCompo3 = ? WHERE TFAC_NumFact = ?"),
                  {totaux.venteTotale(), tva, true, true, numFact});
}

void demoPrefactures(schema::Base base, db::Database &appli)
{
    if (base != schema::Base::Appli)
        return;
    const QVariantList affaires[] = {
        {QStringLiteral("A0114"), QStringLiteral("P"), QStringLiteral("TRANS02"), QDate(2024, 4, 18),
         QStringLiteral("Ridelles latérales rehaussées"), 1, QStringLiteral("Semi-remorque"),
         QStringLiteral("EF-456-GH")},
        {QStringLiteral("A0115"), QStringLiteral("V"), QStringLiteral("CARRO01"), QDate(2024, 4, 19),
         QStringLiteral("Hayon rabattable 750 kg"), 1, QStringLiteral("Fourgon 3,5 t"),
         QStringLiteral("RS-115-TU")},
        {QStringLiteral("A0116"), QStringLiteral("P"), QStringLiteral("VANDAMME"), QDate(2024, 4, 20),
         QStringLiteral("Caisse frigorifique bi-température"), 1, QStringLiteral("Porteur 19 t"),
         QStringLiteral("1-ABC-116")},
        {QStringLiteral("A0117"), QStringLiteral(" "), QStringLiteral("TRANS02"), QDate(2024, 4, 21),
         QStringLiteral("Trois plateaux porte-engins"), 3, QStringLiteral("Porteurs 26 t"), QString()},
        {QStringLiteral("A0118"), QStringLiteral(" "), QStringLiteral("CARRO01"), QDate(2024, 4, 21),
         QStringLiteral("Deux habillages de fourgon"), 2, QStringLiteral("Fourgons 3,5 t"), QString()},
    };
    for (const QVariantList &a : affaires)
        appli.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                           "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, TAFF_NomClient) "
                           "VALUES (?, ?, 'N', ?, ?, ?, ?, ?, ?, "
                           "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
            a + QVariantList{a.at(2)});
    const QVariantList historique[] = {
        {QStringLiteral("A0114"), QStringLiteral(" "), QDate(2024, 4, 18)},
        {QStringLiteral("A0115"), QStringLiteral(" "), QDate(2024, 4, 19)},
        {QStringLiteral("A0116"), QStringLiteral(" "), QDate(2024, 4, 20)},
        {QStringLiteral("A0114"), QStringLiteral("P"), QDate(2024, 5, 27)},
        {QStringLiteral("A0115"), QStringLiteral("P"), QDate(2024, 5, 29)},
        {QStringLiteral("A0115"), QStringLiteral("V"), QDate(2024, 5, 31)},
        {QStringLiteral("A0117"), QStringLiteral(" "), QDate(2024, 4, 21)},
        {QStringLiteral("A0116"), QStringLiteral("P"), QDate(2024, 6, 5)},
        {QStringLiteral("A0118"), QStringLiteral(" "), QDate(2024, 4, 21)},
    };
    for (const QVariantList &h : historique)
        appli.execute(
            QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                           "VALUES (?, ?, ?)"),
            h);
    // A0117's three units, the first delivered and invoiced on its own.
    const QVariantList unites[] = {
        {1, QStringLiteral("PE-117-01"), QDate(2024, 6, 24), QStringLiteral("F24053")},
        {2, QStringLiteral("PE-117-02"), QDate(2024, 7, 8), QVariant()},
        {3, QStringLiteral("PE-117-03"), QDate(2024, 7, 8), QVariant()},
    };
    for (const QVariantList &u : unites)
        appli.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_DatLivrPrev, TAFF_DETAIL_NumFact) "
                                     "VALUES ('A0117', ?, ?, ?, ?)"),
                      u);
    // The pre-invoices, their amounts those of their lines; the Belgian customer's, products and
    // carriage, at the 0 % code.
    const QVariantList prefactures[] = {
        {QStringLiteral("PF-A0114"), QStringLiteral("TRANS02"), QDate(2024, 5, 27), 120.0,
         QStringLiteral("A0114"), QStringLiteral("VIR"), QStringLiteral("CPT"), QStringLiteral("1")},
        {QStringLiteral("PF-A0115"), QStringLiteral("CARRO01"), QDate(2024, 5, 29), 0.0,
         QStringLiteral("A0115"), QStringLiteral("TRT"), QStringLiteral("30F"), QStringLiteral("1")},
        {QStringLiteral("PF-A0116"), QStringLiteral("VANDAMME"), QDate(2024, 6, 5), 650.0,
         QStringLiteral("A0116"), QStringLiteral("VIR"), QStringLiteral("CPT"), QStringLiteral("E")},
    };
    for (const QVariantList &f : prefactures)
        appli.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
                "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTva, "
                "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
                "VALUES (?, ?, ?, 0, ?, 0, 0, ?, ?, ?, ?, ?, '1', 0, ?, 'SPE')"),
            f + QVariantList{f.at(7), false});
    // The raised sides, the tail lift and the two-temperature body: bought in, fitted by the workshop.
    const QVariantList lignes[] = {
        {QStringLiteral("PF-A0114"), 1, QStringLiteral("F"), QStringLiteral("RIDELLE-RH"),
         QStringLiteral("Ridelles aluminium rehaussées 800 mm"), 2.0, QStringLiteral("U"), 560.0, 800.0},
        {QStringLiteral("PF-A0114"), 2, QStringLiteral("T"), QStringLiteral("MO*TOL"),
         QStringLiteral("Tôlerie"), 6.0, QStringLiteral("H"), 48.0, 65.0},
        {QStringLiteral("PF-A0114"), 3, QStringLiteral("T"), QStringLiteral("MO*MON"),
         QStringLiteral("Montage des ridelles"), 6.0, QStringLiteral("H"), 45.0, 60.0},
        {QStringLiteral("PF-A0115"), 1, QStringLiteral("F"), QStringLiteral("HAYON-750"),
         QStringLiteral("Hayon rabattable 750 kg"), 1.0, QStringLiteral("U"), 1900.0, 2530.0},
        {QStringLiteral("PF-A0115"), 2, QStringLiteral("T"), QStringLiteral("MO*MON"),
         QStringLiteral("Pose du hayon"), 8.0, QStringLiteral("H"), 45.0, 60.0},
        {QStringLiteral("PF-A0115"), 3, QStringLiteral("T"), QStringLiteral("MO*SOUD"),
         QStringLiteral("Renforts de châssis"), 2.5, QStringLiteral("H"), 50.0, 68.0},
        {QStringLiteral("PF-A0116"), 1, QStringLiteral("F"), QStringLiteral("CAISSE-FRIGO"),
         QStringLiteral("Caisse frigorifique bi-température"), 1.0, QStringLiteral("U"), 7800.0, 10100.0},
        {QStringLiteral("PF-A0116"), 2, QStringLiteral("F"), QStringLiteral("GROUPE-FROID"),
         QStringLiteral("Groupe frigorifique bi-température"), 1.0, QStringLiteral("U"), 2600.0, 3300.0},
        {QStringLiteral("PF-A0116"), 3, QStringLiteral("T"), QStringLiteral("MO*MON"),
         QStringLiteral("Montage et essais de froid"), 20.0, QStringLiteral("H"), 45.0, 60.0},
    };
    for (const QVariantList &l : lignes)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_Unite, TFAC_DETAIL_PrixRevUnitHT, TFAC_DETAIL_PrixVenUnitHT, "
                           "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput, "
                           "TFAC_DETAIL_Destocke) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, "
                           "(SELECT TFAC_CodTva FROM TFAC WHERE TFAC_NumFact = ?), '706000', ?)"),
            l + QVariantList{l.at(0), false});
    for (const QVariantList &f : prefactures)
        calculerMontantPrefacture(appli, f.at(0).toString());
    // The invoice of A0117's first unit.
    appli.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff) "
            "VALUES ('F24053', 'TRANS02', ?, 4100, 0, 0, 820, 'A0117', 'VIR', '45N', '1', '1', 0, ?, 'SPE')"),
        {QDate(2024, 6, 25), false});
}

} // namespace demo
