#include "reference/calendrier.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "core/valeurs.h"

#include <array>

namespace reference {

namespace {

// Weekdays numbered from Sunday, as Jour_Semaine numbers them.
const char *const Jours[7] = {"DIM", "LUN", "MAR", "MER", "JEU", "VEN", "SAM"};
const char *const NomsJours[7] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};

// Rows per INSERT statement: few round trips, well below either engine's parameter limit.
constexpr int LignesParInsertion = 200;

std::array<double, 7> tauxJours(db::Database &planning)
{
    QStringList champs;
    for (const char *jour : Jours)
        champs.append(QStringLiteral("TPAR_TxActiv_") + QLatin1String(jour));
    auto tpar = planning.openRecordset(
        QStringLiteral("SELECT %1 FROM TPAR ORDER BY TPAR_Cle").arg(champs.join(QStringLiteral(", "))), {},
        db::OpenMode::ReadOnly);
    if (tpar->eof())
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours (TPAR)"));
    std::array<double, 7> taux{};
    for (int i = 0; i < 7; ++i) {
        if (tpar->isNull(champs.at(i)))
            throw core::AppError(core::ErrInvalidUseOfNull,
                                 QStringLiteral("Utilisation incorrecte de Null (%1)").arg(champs.at(i)));
        taux[size_t(i)] = tpar->toDouble(champs.at(i));
    }
    return taux;
}

struct Jour {
    QDate date;
    QString libelle;
    double taux;
};

// One statement for a run of days; a day already in the calendar is left as it is.
int inserer(db::Database &planning, const QList<Jour> &jours)
{
    QString sql = QStringLiteral("INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES ");
    QVariantList valeurs;
    valeurs.reserve(jours.size() * 3);
    for (int i = 0; i < jours.size(); ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
        valeurs << jours.at(i).date << jours.at(i).libelle << jours.at(i).taux;
    }
    sql += QStringLiteral(" ON CONFLICT (TCAL_DATE) DO NOTHING");
    return planning.execute(sql, valeurs);
}

} // namespace

int prolongerCalendrier(db::Database &planning, const std::optional<QDate> &fin, const QDate &aujourdhui)
{
    db::Transaction t(planning, db::Transaction::Mode::Whole);
    const std::array<double, 7> taux = tauxJours(planning);
    const QVariant dernier = planning.scalar(QStringLiteral("SELECT MAX(TCAL_DATE) AS TCAL_DATE FROM TCAL"));
    const QDate debut =
        dernier.isNull() ? QDate(aujourdhui.year() - 2, 1, 1) : dernier.toDateTime().date().addDays(1);
    const QDate dernierJour = fin ? *fin : aujourdhui.addYears(4);

    int ajoutes = 0;
    QList<Jour> lot;
    for (QDate jour = debut; jour.isValid() && jour <= dernierJour; jour = jour.addDays(1)) {
        const int n = core::Jour_Semaine(jour) - 1;
        if (taux[size_t(n)] == 0)
            continue;
        lot.append({jour, QString::fromUtf8(NomsJours[n]).left(3), taux[size_t(n)]});
        if (lot.size() == LignesParInsertion) {
            ajoutes += inserer(planning, lot);
            lot.clear();
        }
    }
    if (!lot.isEmpty())
        ajoutes += inserer(planning, lot);
    t.commit();
    return ajoutes;
}

void Init_Calendrier_Travail(const std::optional<QDate> &fin)
{
    try {
        db::Database *planning = core::ctx().Db_Planning.get();
        if (!planning)
            throw core::AppError(core::ErrObjectNotSet,
                                 QStringLiteral("Variable objet non définie (Db_Planning)"));
        prolongerCalendrier(*planning, fin, QDate::currentDate());
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(e.description);
    }
}

} // namespace reference
