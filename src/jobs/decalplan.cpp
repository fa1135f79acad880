#include "jobs/decalplan.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"

#include <algorithm>
#include <vector>

namespace jobs {

namespace {

struct LignePlanning {
    QDate date;
    QString codOpe, numAff, codSec;
};

struct JourCalendrier {
    QDate date;
    bool travaille = false;
};

std::vector<LignePlanning> lignesPlanifiees(db::Database &planning, const QString &numAff)
{
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC FROM THEU "
                       "WHERE THEU_NumAff = ? AND THEU_NbrHPlan <> 0 "
                       "ORDER BY THEU_DATE, THEU_CODOPE, THEU_CODSEC"),
        {numAff}, db::OpenMode::ReadOnly);
    std::vector<LignePlanning> lignes;
    for (; !rs->eof(); rs->moveNext())
        lignes.push_back({rs->toDate(QStringLiteral("THEU_DATE")), rs->text(QStringLiteral("THEU_CODOPE")),
                          rs->text(QStringLiteral("THEU_NumAff")), rs->text(QStringLiteral("THEU_CODSEC"))});
    return lignes;
}

bool aDecaler(const std::vector<LignePlanning> &lignes, const QDate &nouvelleDate)
{
    // The planning is never moved to earlier days.
    return !lignes.empty() && lignes.front().date < nouvelleDate;
}

// The whole calendar, in date order: a few rows per working day over some years.
std::vector<JourCalendrier> calendrier(db::Database &planning)
{
    auto rs =
        planning.openRecordset(QStringLiteral("SELECT TCAL_DATE, TCAL_TxACTIV FROM TCAL ORDER BY TCAL_DATE"),
                               {}, db::OpenMode::ReadOnly);
    std::vector<JourCalendrier> jours;
    for (; !rs->eof(); rs->moveNext())
        jours.push_back(
            {rs->toDate(QStringLiteral("TCAL_DATE")), !rs->isNull(QStringLiteral("TCAL_TxACTIV")) &&
                                                          rs->toDouble(QStringLiteral("TCAL_TxACTIV")) != 0});
    return jours;
}

// Index of the first calendar day on or after `date` (the size when there is none).
qsizetype premierJourApres(const std::vector<JourCalendrier> &jours, const QDate &date)
{
    return std::lower_bound(jours.begin(), jours.end(), date,
                            [](const JourCalendrier &j, const QDate &d) { return j.date < d; }) -
           jours.begin();
}

IssueDecalage deplacer(db::Database &planning, const QString &numAff, const QDate &nouvelleDate)
{
    // The job's rows are locked for the whole move: a write transaction on SQLite, the rows
    // themselves on the server.
    planning.execute(QStringLiteral("UPDATE THEU SET THEU_NbrHPlan = THEU_NbrHPlan WHERE THEU_NumAff = ?"),
                     {numAff});
    const std::vector<LignePlanning> lignes = lignesPlanifiees(planning, numAff);
    if (!aDecaler(lignes, nouvelleDate))
        return IssueDecalage::Inchange;
    const std::vector<JourCalendrier> jours = calendrier(planning);
    const auto n = qsizetype(jours.size());

    // Forward count: the n-th row counts the n-th working day from the new date; d ends one day
    // after it.
    QDate d = nouvelleDate;
    for (size_t k = 0; k < lignes.size(); ++k) {
        qsizetype i = premierJourApres(jours, d);
        while (i < n && !jours[size_t(i)].travaille)
            ++i;
        if (i == n)
            return IssueDecalage::CalendrierTropCourt;
        d = jours[size_t(i)].date.addDays(1);
    }
    if (d <= lignes.back().date)
        return IssueDecalage::NonContigu;

    // Backward placement: each row, from the last, takes the latest working day before the
    // first calendar day after d, then d goes to the day before it.
    for (auto ligne = lignes.rbegin(); ligne != lignes.rend(); ++ligne) {
        qsizetype i = premierJourApres(jours, d.addDays(1));
        if (i == n)
            return IssueDecalage::CalendrierTropCourt;
        do {
            if (--i < 0)
                return IssueDecalage::CalendrierTropCourt;
        } while (!jours[size_t(i)].travaille);
        const QDate w = jours[size_t(i)].date;
        // A row already on its day stays there: it is no clash with itself.
        if (w != ligne->date) {
            const QVariantList cle{w, ligne->codOpe, ligne->numAff, ligne->codSec};
            if (planning
                    .scalar(
                        QStringLiteral("SELECT COUNT(*) FROM THEU WHERE THEU_DATE = ? AND THEU_CODOPE = ? "
                                       "AND THEU_NumAff = ? AND THEU_CODSEC = ?"),
                        cle)
                    .toInt() > 0)
                return IssueDecalage::ErreurDecalage;
            planning.execute(
                QStringLiteral("UPDATE THEU SET THEU_DATE = ? WHERE THEU_DATE = ? AND THEU_CODOPE = ? "
                               "AND THEU_NumAff = ? AND THEU_CODSEC = ?"),
                {w, ligne->date, ligne->codOpe, ligne->numAff, ligne->codSec});
        }
        d = w.addDays(-1);
    }
    return IssueDecalage::Decale;
}

} // namespace

IssueDecalage decalerPlanning(db::Database &planning, const QString &numAff, const QDate &nouvelleDate,
                              const std::function<bool()> &confirmer)
{
    // The question comes before the transaction, so that no lock waits for the answer; the rows
    // are read again under the lock.
    if (!aDecaler(lignesPlanifiees(planning, numAff), nouvelleDate))
        return IssueDecalage::Inchange;
    if (!confirmer())
        return IssueDecalage::Refuse;
    db::Transaction t(planning, db::Transaction::Mode::Whole);
    const IssueDecalage issue = deplacer(planning, numAff, nouvelleDate);
    // Any stop leaves the planning as it was: no half-moved block remains.
    if (issue == IssueDecalage::Decale || issue == IssueDecalage::Inchange)
        t.commit();
    return issue;
}

QString messageDecalage(IssueDecalage issue)
{
    switch (issue) {
    case IssueDecalage::CalendrierTropCourt:
        return core::TRAD(QStringLiteral("Calendrier trop court"));
    case IssueDecalage::NonContigu:
        return core::TRAD(QStringLiteral(
            "Le planning existant n'est pas contigu, il ne peut pas être décalé automatiquement"));
    case IssueDecalage::ErreurDecalage:
        return core::TRAD(QStringLiteral("Erreur de décalage - Refaire la planification"));
    case IssueDecalage::Inchange:
    case IssueDecalage::Refuse:
    case IssueDecalage::Decale:
        break;
    }
    return {};
}

void err_decal_plan(const QString &numAff, const QDate &nouvelleDate)
{
    db::Database *planning = core::ctx().Db_Planning.get();
    if (!planning || !planning->isOpen() || numAff.isEmpty() || !nouvelleDate.isValid())
        return;
    try {
        const IssueDecalage issue = decalerPlanning(*planning, numAff, nouvelleDate, [] {
            return forms::messageBox(
                       core::TRAD(QStringLiteral("Voulez-vous décaler le planning de fabrication ?")),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
        });
        const QString message = messageDecalage(issue);
        if (!message.isEmpty())
            forms::messageBox(message);
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(QStringLiteral("Proc. err_decal_plan  Erreur ") + QString::number(e.number) +
                          QStringLiteral(" : ") + e.description);
    }
}

} // namespace jobs
