#include "demo/demogammes_p.h"

#include "db/database.h"
#include "db/recordset.h"

#include <QDate>
#include <QVariantList>

namespace demo {

void demoGammes(const QString &data)
{
    {
        auto planning = db::Database::open(data, QStringLiteral("OSKEVARD.db"));
        db::Transaction t(*planning);
        const QVariantList taux[] = {{65.0, 7.0, QStringLiteral("TOL")},  {60.0, 7.0, QStringLiteral("MON")},
                                     {70.0, 6.0, QStringLiteral("PEI")},  {68.0, 7.0, QStringLiteral("SOUD")},
                                     {72.0, 4.0, QStringLiteral("PEINT")}};
        for (const QVariantList &s : taux)
            planning->execute(
                QStringLiteral("UPDATE TSEC SET TSEC_CoutHVente = ?, TSEC_Capa = ? WHERE TSEC_CodSec = ?"), s);
        planning->execute(QStringLiteral("UPDATE TGAM SET TGAM_NumOpe = TGAM_Ordre"));
        // The hayon's surface treatment is subcontracted, on a section without rate in TSEC.
        planning->execute(
            QStringLiteral("INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, TGAM_Libope, "
                           "TGAM_TmpPrep, TGAM_TmpPie, TGAM_CodFourn) VALUES ('HAYON', 2, 2, 'TRT', "
                           "'Traitement de surface', 0, 1.5, 'HYDROLEV')"));
        // Hours recorded: A0107 on three days (one on a section TSEC lacks), one of its units,
        // and another job.
        const QVariantList heures[] = {
            {QDate(2025, 5, 5), QStringLiteral("A0107"), QStringLiteral("TOL"), 7.5},
            {QDate(2025, 5, 5), QStringLiteral("A0107"), QStringLiteral("MON"), 2.0},
            {QDate(2025, 5, 6), QStringLiteral("A0107"), QStringLiteral("TOL"), 4.0},
            {QDate(2025, 5, 6), QStringLiteral("A0107-01"), QStringLiteral("TOL"), 3.0},
            {QDate(2025, 5, 7), QStringLiteral("A0107"), QStringLiteral("AT1"), 1.5},
            {QDate(2025, 5, 5), QStringLiteral("A0108"), QStringLiteral("SOUD"), 5.0},
        };
        for (const QVariantList &h : heures)
            planning->execute(QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                             "THEU_NbrHRea) VALUES (?, 'POINT', ?, ?, ?)"),
                              h);
        // Planned hours on the first two working days from today: A0105's recorded planning, and
        // a row of A0106, out of the workshop, closed; A0108, invoiced, planned in its time.
        QList<QDate> jours;
        auto rs = planning->openRecordset(
            QStringLiteral("SELECT TCAL_DATE FROM TCAL WHERE TCAL_DATE >= ? AND TCAL_TxACTIV <> 0 ORDER BY TCAL_DATE"),
            {QDate::currentDate()}, db::OpenMode::ReadOnly);
        for (; !rs->eof() && jours.size() < 2; rs->moveNext())
            jours.append(rs->toDate(QStringLiteral("TCAL_DATE")));
        rs.reset();
        if (jours.size() == 2) {
            const QVariantList prevues[] = {
                {jours.at(0), QStringLiteral("A0105"), QStringLiteral("TOL"), 5.0, false},
                {jours.at(1), QStringLiteral("A0105"), QStringLiteral("TOL"), 5.0, false},
                {jours.at(1), QStringLiteral("A0105"), QStringLiteral("MON"), 3.0, false},
                {jours.at(0), QStringLiteral("A0106"), QStringLiteral("TOL"), 4.0, true},
                {QDate(2024, 1, 29), QStringLiteral("A0108"), QStringLiteral("TOL"), 6.0, false},
                {QDate(2024, 1, 30), QStringLiteral("A0108"), QStringLiteral("MON"), 2.0, false},
            };
            for (const QVariantList &h : prevues)
                planning->execute(
                    QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                   "THEU_NbrHPlan, THEU_NbrHRea, THEU_Cloture) VALUES (?, '****', ?, ?, ?, 0, ?)"),
                    h);
        }
        t.commit();
        if (jours.size() == 2) {
            auto appli = db::Database::open(data, QStringLiteral("VOLSKAR.db"));
            appli->execute(QStringLiteral("UPDATE TAFF SET TAFF_DEBFAB = ?, TAFF_FINFAB = ? WHERE TAFF_Numaff = ?"),
                           {jours.at(0), jours.at(1), QStringLiteral("A0105")});
            appli->execute(QStringLiteral("UPDATE TAFF SET TAFF_DEBFAB = ?, TAFF_FINFAB = ? WHERE TAFF_Numaff = ?"),
                           {QDate(2024, 1, 29), QDate(2024, 1, 30), QStringLiteral("A0108")});
        }
    }
    auto appli = db::Database::open(data, QStringLiteral("VOLSKAR.db"));
    db::Transaction t(*appli);
    // A0107's routing: internal lines, a line without label (its section's label is filled when
    // it is shown), an unnumbered line, a subcontracted line ordered and one not yet ordered.
    const QVariantList lignes[] = {
        {QStringLiteral("TOL"), QStringLiteral("Tôlerie de la caisse"), 12.0, QString(), QVariant(), QVariant(),
         false, 1},
        {QStringLiteral("MON"), QVariant(), 6.0, QString(), QVariant(), QVariant(), false, 2},
        {QStringLiteral("PEI"), QStringLiteral("Peinture sous-traitée"), 0.0, QStringLiteral("HYDROLEV"), 450.0, 5,
         true, 3},
        {QStringLiteral("PEINT"), QStringLiteral("Traitement anticorrosion"), 0.0, QStringLiteral("ALUMAX"), 180.0,
         3, false, 4},
        {QStringLiteral("SOUD"), QStringLiteral("Soudure des renforts"), 3.0, QString(), QVariant(), QVariant(),
         false, QVariant()},
    };
    for (const QVariantList &l : lignes)
        appli->execute(QStringLiteral("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH, "
                                      "TGAM_CodFourn, TGAM_Prix, TGAM_Jours, TGAM_CdeOK, TGAM_Ordre) "
                                      "VALUES ('A0107', ?, ?, ?, ?, ?, ?, ?, ?)"),
                       l);
    t.commit();
}

} // namespace demo
