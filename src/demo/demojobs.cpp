#include "demo/demojobs_p.h"

#include "db/database.h"
#include "db/recordset.h"
#include "invoicing/enregfac.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

#include <array>

namespace demo {

void demoAffaires(db::Database &appli)
{
    // More jobs of the demo customers: verified, under warranty and out of the workshop, two units,
    // invoiced with a credit note and a down payment.
    const QVariantList affaires[] = {
        {QStringLiteral("A0105"), QStringLiteral("V"), QStringLiteral("N"), QStringLiteral("ULTRAFROID"),
         QDate(2024, 4, 8), QStringLiteral("Rehausse de ridelles"), 1, QStringLiteral("Semi-remorque"),
         QStringLiteral("QR-345-ST")},
        {QStringLiteral("A0106"), QStringLiteral(" "), QStringLiteral("G"), QStringLiteral("CARRO01"),
         QDate(2024, 4, 15), QStringLiteral("Reprise sous garantie du hayon"), 1,
         QStringLiteral("Fourgon 3,5 t"), QStringLiteral("IJ-789-KL")},
        {QStringLiteral("A0107"), QStringLiteral(" "), QStringLiteral("N"), QStringLiteral("TRANS02"),
         QDate(2024, 4, 22), QStringLiteral("Deux caisses mobiles"), 2, QStringLiteral("Porteurs 12 t"),
         QString()},
        {QStringLiteral("A0108"), QStringLiteral(" "), QStringLiteral("N"), QStringLiteral("CARRO01"),
         QDate(2024, 1, 29), QStringLiteral("Habillage intérieur de fourgon"), 1,
         QStringLiteral("Fourgon 3,5 t"), QStringLiteral("UV-678-WX")},
    };
    for (const QVariantList &a : affaires)
        appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                                     "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      a);
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_NomClient = (SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI "
                                 "WHERE TCLI_Code = TAFF_CodCli), TAFF_QTE = COALESCE(TAFF_QTE, 1), "
                                 "TAFF_TypFact = COALESCE(TAFF_TypFact, 'N')"));
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_DatSortieEff = ? WHERE TAFF_Numaff = ?"),
                  {QDate(2024, 4, 30), QStringLiteral("A0106")});

    // The states the demo's jobs went through: A0101's pre-invoice is saved, A0102 and A0108 are
    // invoiced (their state and its history row as the invoice's save writes them).
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_Etat = ? WHERE TAFF_Numaff = ?"),
                  {QStringLiteral("P"), QStringLiteral("A0101")});
    const QVariantList historique[] = {
        {QStringLiteral("A0104"), QStringLiteral(" "), QDate(2023, 12, 20)},
        {QStringLiteral("A0101"), QStringLiteral(" "), QDate(2024, 1, 15)},
        {QStringLiteral("A0108"), QStringLiteral(" "), QDate(2024, 1, 29)},
        {QStringLiteral("A0102"), QStringLiteral(" "), QDate(2024, 2, 3)},
        {QStringLiteral("A0108"), QStringLiteral("F"), QDate(2024, 2, 10)},
        {QStringLiteral("A0103"), QStringLiteral(" "), QDate(2024, 3, 11)},
        {QStringLiteral("A0102"), QStringLiteral("P"), QDate(2024, 3, 18)},
        {QStringLiteral("A0102"), QStringLiteral("V"), QDate(2024, 3, 20)},
        {QStringLiteral("A0103"), QStringLiteral("ATT"), QDate(2024, 3, 22)},
        {QStringLiteral("A0102"), QStringLiteral("F"), QDate(2024, 3, 25)},
        {QStringLiteral("A0101"), QStringLiteral("P"), QDate(2024, 4, 2)},
        {QStringLiteral("A0105"), QStringLiteral(" "), QDate(2024, 4, 8)},
        {QStringLiteral("A0105"), QStringLiteral("P"), QDate(2024, 4, 10)},
        {QStringLiteral("A0105"), QStringLiteral("V"), QDate(2024, 4, 12)},
        {QStringLiteral("A0106"), QStringLiteral(" "), QDate(2024, 4, 15)},
        {QStringLiteral("A0107"), QStringLiteral(" "), QDate(2024, 4, 22)},
    };
    for (const QVariantList &h : historique) {
        if (h.at(1).toString() == QLatin1String("F"))
            invoicing::Facturer_Affaire(appli, h.at(0).toString(), true, h.at(2).toDate());
        else
            jobs::ajouterHistoriqueEtat(appli, h.at(0).toString(), h.at(1).toString(), h.at(2).toDate());
    }

    // The two units of A0107.
    const QVariantList unites[] = {
        {QStringLiteral("A0107"), 1, QStringLiteral("YZ-901-AB"), QDate(2024, 6, 14)},
        {QStringLiteral("A0107"), 2, QStringLiteral("CD-234-EF"), QDate(2024, 6, 28)},
    };
    for (const QVariantList &u : unites)
        appli.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_DatLivrPrev) VALUES (?, ?, ?, ?)"),
                      u);

    // The invoices of their jobs: A0101 has only its pre-invoice; A0108 an invoice, a credit note
    // and a down-payment invoice; A0102 its invoice.
    const std::pair<const char *, const char *> liens[] = {
        {"PF-A0101", "A0101"}, {"F24001", "A0108"}, {"A24001", "A0108"}, {"F24003", "A0102"}};
    for (const auto &[facture, affaire] : liens)
        appli.execute(
            QStringLiteral("UPDATE TFAC SET TFAC_NumAff = ?, TFAC_Acompte = ? WHERE TFAC_NumFact = ?"),
            {QString::fromLatin1(affaire), false, QString::fromLatin1(facture)});
    appli.execute(
        QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                       "TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, "
                       "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff, TFAC_Acompte) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, '1', '1', ?, ?, ?)"),
        {QStringLiteral("F24004"), QStringLiteral("CARRO01"), QDate(2024, 1, 31), QStringLiteral("CHQ"),
         QStringLiteral("CPT"), 500.0, 100.0, 600.0, QStringLiteral("A0108"), true});
}

// The working days of the planning calendar as the calendar's extension lays them out from an
// empty calendar: 1 January of the year before last to today plus four years, each day whose
// weekday rate in the planning TPAR is not 0, with its label and that rate.
void calendrierPlanning(db::Database &planning)
{
    const char *const libelles[7] = {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"};
    const char *const jours[7] = {"LUN", "MAR", "MER", "JEU", "VEN", "SAM", "DIM"};
    std::array<double, 7> taux{};
    for (int i = 0; i < 7; ++i)
        taux[size_t(i)] =
            planning
                .scalar(QStringLiteral("SELECT TPAR_TxActiv_%1 FROM TPAR").arg(QString::fromLatin1(jours[i])))
                .toDouble();
    const QDate aujourdhui = QDate::currentDate();
    QString sql;
    QVariantList valeurs;
    const auto ecrire = [&] {
        if (valeurs.isEmpty())
            return;
        planning.execute(QStringLiteral("INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES ") + sql,
                         valeurs);
        sql.clear();
        valeurs.clear();
    };
    for (QDate jour(aujourdhui.year() - 2, 1, 1); jour <= aujourdhui.addYears(4); jour = jour.addDays(1)) {
        const int n = jour.dayOfWeek() - 1;
        if (taux[size_t(n)] == 0)
            continue;
        sql += valeurs.isEmpty() ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
        valeurs << jour << QString::fromLatin1(libelles[n]) << taux[size_t(n)];
        if (valeurs.size() == 600)
            ecrire();
    }
    ecrire();
}

void demoSuppressionAffaires(schema::Base base, db::Database &module)
{
    switch (base) {
    case schema::Base::Appli: {
        const QVariantList affaires[] = {
            {QStringLiteral("A0110"), QStringLiteral("TRANS02"), QDate(2023, 10, 16),
             QStringLiteral("Plancher bois de porteur"), QStringLiteral("Porteur 12 t"),
             QStringLiteral("GH-456-IJ")},
            {QStringLiteral("A0111"), QStringLiteral("ULTRAFROID"), QDate(2023, 9, 25),
             QStringLiteral("Groupe froid de semi-remorque"), QStringLiteral("Semi-remorque"),
             QStringLiteral("KL-789-MN")},
        };
        for (const QVariantList &a : affaires) {
            module.execute(
                QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                               "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, "
                               "TAFF_NomClient) VALUES (?, ' ', 'N', ?, ?, ?, 1, ?, ?, "
                               "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
                a + QVariantList{a.at(1)});
            module.execute(
                QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                               "VALUES (?, ' ', ?)"),
                {a.at(0), a.at(2)});
        }
        // A0110's bill of materials: one line reserved in stock, and its labour routing.
        module.execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Qte, TNOM_Destocke, "
                                      "TNOM_MultR) VALUES ('A0110', 'TOLE-ALU2', 4, 'R', 0)"));
        module.execute(QStringLiteral(
            "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH) VALUES ('A0110', 'AT1', 18)"));
        break;
    }
    case schema::Base::Stock:
        // The reservation of A0110's line.
        module.execute(QStringLiteral(
            "UPDATE TARTI SET TARTI_QTERES = TARTI_QTERES + 4, TARTI_QTEDISP = TARTI_QTEDISP - 4 "
            "WHERE TARTI_CODART = 'TOLE-ALU2'"));
        module.execute(
            QStringLiteral("INSERT INTO TMVTS_RESERVE (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                           "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature) VALUES (?, 'T', ?, 4, 'A0110', '', 'R')"),
            {QStringLiteral("TOLE-ALU2"), QDate(2023, 10, 16)});
        break;
    case schema::Base::Achats:
        // The purchase request A0110's bill of materials made.
        module.execute(
            QStringLiteral("INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_NumAff, TDEM_Emploi, "
                           "TDEM_ORI, TDEM_DatDem) VALUES ('TOLE-ALU2', 4, 'A0110', 'A0110', 'C', ?)"),
            {QDate(2023, 10, 16)});
        break;
    case schema::Base::Planning: {
        // A0110 planned on working days with a gap on Wednesday 5 March; A0111 with hours recorded
        // on its first day, which refuses its deletion.
        const QVariantList heures[] = {
            {QDate(2025, 3, 3), QStringLiteral("A0110"), 7.0, 0.0},
            {QDate(2025, 3, 4), QStringLiteral("A0110"), 7.0, 0.0},
            {QDate(2025, 3, 6), QStringLiteral("A0110"), 4.0, 0.0},
            {QDate(2025, 2, 3), QStringLiteral("A0111"), 7.0, 6.5},
            {QDate(2025, 2, 4), QStringLiteral("A0111"), 7.0, 0.0},
            {QDate(2025, 2, 5), QStringLiteral("A0111"), 3.0, 0.0},
        };
        for (const QVariantList &h : heures)
            module.execute(
                QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                               "THEU_NbrHPlan, THEU_NbrHRea) VALUES (?, 'SOUD', ?, 'AT1', ?, ?)"),
                h);
        break;
    }
    default:
        break;
    }
}

void demoAffairesPrefacturation(db::Database &appli)
{
    appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                                 "TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_DatSortieEff, TAFF_NomClient) "
                                 "VALUES (?, ' ', 'N', 'VANDAMME', ?, ?, 1, ?, ?, "
                                 "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = 'VANDAMME'))"),
                  {QStringLiteral("A0120"), QDate(2024, 4, 15), QStringLiteral("Plateau porte-engins"),
                   QStringLiteral("Porteur 26 t"), QDate(2024, 6, 28)});
    appli.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                 "VALUES (?, ' ', ?)"),
                  {QStringLiteral("A0120"), QDate(2024, 4, 15)});
}

void completerAffairesDemo(db::Database &appli)
{
    // Warranty work is repair work; the others are new builds, all in the main workshop.
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_LieuR = 'Atelier principal' WHERE TAFF_TypFact = 'G' "
                                 "AND COALESCE(TAFF_LieuN, '') = '' AND COALESCE(TAFF_LieuR, '') = ''"));
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_LieuN = 'Atelier principal' "
                                 "WHERE COALESCE(TAFF_LieuN, '') = '' AND COALESCE(TAFF_LieuR, '') = ''"));
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_Site = 'ATL' WHERE COALESCE(TAFF_Site, '') = ''"));
    appli.execute(
        QStringLiteral("UPDATE TAFF SET TAFF_DetailOpe = TAFF_LibOpe "
                       "WHERE COALESCE(TAFF_DetailOpe, '') = '' AND COALESCE(TAFF_DetailOpeComm, '') = ''"));
    appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_TmpsPrev = 40 WHERE COALESCE(TAFF_TmpsPrev, 0) = 0"));
    // Delivery wished eight weeks after creation, planned a week later; units without a planned
    // delivery take the job's.
    auto rs =
        appli.openRecordset(QStringLiteral("SELECT TAFF_Numaff, TAFF_DatCrea FROM TAFF "
                                           "WHERE TAFF_DatLivrSouh IS NULL OR TAFF_DatLivrPrev IS NULL"));
    QList<std::pair<QString, QDate>> dates;
    for (; !rs->eof(); rs->moveNext())
        dates.append(
            {rs->text(QStringLiteral("TAFF_Numaff")), rs->value(QStringLiteral("TAFF_DatCrea")).toDate()});
    rs.reset();
    for (const auto &[numAff, creation] : dates) {
        const QDate depart = creation.isValid() ? creation : QDate(2024, 1, 2);
        appli.execute(
            QStringLiteral("UPDATE TAFF SET TAFF_DatLivrSouh = COALESCE(TAFF_DatLivrSouh, ?), "
                           "TAFF_DatLivrPrev = COALESCE(TAFF_DatLivrPrev, ?) WHERE TAFF_Numaff = ?"),
            {depart.addDays(56), depart.addDays(63), numAff});
    }
    appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_DatLivrPrev = (SELECT TAFF_DatLivrPrev "
                                 "FROM TAFF WHERE TAFF_Numaff = TAFF_DETAIL_Numaff) "
                                 "WHERE TAFF_DETAIL_DatLivrPrev IS NULL"));
}

} // namespace demo
