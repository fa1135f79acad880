#include "jobs/enregistrement.h"

#include "db/database.h"
#include "forms/values.h"
#include "jobs/controlesaisie.h"

namespace jobs {

namespace {

const QString Alias = QStringLiteral("PLANNING");

} // namespace

PlanningAttache::PlanningAttache(db::Database &appli, db::Database *planning)
    : m_attaches(appli)
{
    if (planning && planning->isOpen())
        m_prefixe = m_attaches.attach(*planning, Alias);
}

PlanningAttache::~PlanningAttache() = default;

int Cloture_Heures(db::Database &base, const QString &prefixe, const QString &numAff, bool cloturer)
{
    // The trimmed imputation loses the column's case-blind comparison: both sides in capitals.
    return base.execute(
        QStringLiteral("UPDATE %1THEU SET THEU_Cloture = ? WHERE UPPER(TRIM(THEU_NumAff)) = ?").arg(prefixe),
        {cloturer, numAff.trimmed().toUpper()});
}

int unitesAGarder(const QList<LigneUnite> &unites)
{
    int n = int(unites.size());
    while (n > 0 && unites.at(n - 1).identification.isEmpty())
        --n;
    return n;
}

QVariant valeurDate(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        return QVariant();
    const QDate date = forms::parseDate(texte.trimmed());
    return date.isValid() ? QVariant(date) : QVariant(texte);
}

} // namespace jobs
