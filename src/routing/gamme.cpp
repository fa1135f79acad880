#include "routing/gamme.h"

#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"

#include <cmath>
#include <limits>

namespace routing {

double totalPrevu(const QList<LigneTotal> &lignes)
{
    double total = 0;
    for (const LigneTotal &l : lignes) {
        if (l.section.isEmpty())
            break;
        if (l.sousTraitant.trimmed().isEmpty())
            total += l.heures;
    }
    return total;
}

QString avancement(const QString &prevu, const QString &realise, int qteFab)
{
    if (prevu.isEmpty() || realise.isEmpty() || qteFab == 0)
        return QString();
    double p = 0, r = 0;
    try {
        p = core::Val_Decimal(prevu);
        r = core::Val_Decimal(realise);
    } catch (const std::exception &) {
        return QString();
    }
    if (p == 0)
        return QString();
    // The quotient of two decimal totals lands a hair below a whole percent at times.
    const double taux = r / p / qteFab * 100;
    return QString::number(qlonglong(std::floor(taux + 1e-9)));
}

QList<HeuresJour> heuresRealisees(db::Database &planning, const QString &numAff)
{
    QList<HeuresJour> out;
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT THEU_DATE, THEU_CODSEC, SUM(THEU_NbrHRea) AS heures FROM THEU "
                       "WHERE UPPER(TRIM(THEU_NumAff)) = ? AND THEU_NbrHRea <> 0 "
                       "GROUP BY THEU_DATE, THEU_CODSEC ORDER BY THEU_DATE, THEU_CODSEC"),
        {numAff.trimmed().toUpper()}, db::OpenMode::ReadOnly);
    QHash<QString, QString> libelles;
    for (; !rs->eof(); rs->moveNext()) {
        HeuresJour h;
        h.date = rs->toDate(QStringLiteral("THEU_DATE"));
        h.section = rs->text(QStringLiteral("THEU_CODSEC"));
        h.heures = rs->toDouble(QStringLiteral("heures"));
        const QString cle = h.section.toCaseFolded();
        auto it = libelles.constFind(cle);
        if (it == libelles.constEnd())
            it = libelles.insert(cle, libelleSection(planning, h.section).value_or(QString()));
        h.libelle = *it;
        out.append(h);
    }
    return out;
}

std::optional<QString> libelleSection(db::Database &planning, const QString &codSec)
{
    auto rs = planning.openRecordset(QStringLiteral("SELECT TSEC_LIBSEC FROM TSEC WHERE TSEC_CodSec = ?"),
                                     {codSec}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    return rs->text(QStringLiteral("TSEC_LIBSEC"));
}

std::optional<qint16> quantiteImport(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        return qint16(1);
    double q = 0;
    try {
        q = core::Val_Decimal(texte);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    q = std::nearbyint(q); // halves to the even neighbour in the default rounding mode
    if (!std::isfinite(q) || q < std::numeric_limits<qint16>::min() || q > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(q);
}

QList<OperationStandard> gammeStandard(db::Database &planning, const QString &codArt)
{
    QList<OperationStandard> out;
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, TGAM_TmpPie, TGAM_CodFourn FROM TGAM "
                       "WHERE TGAM_Codart = ? ORDER BY COALESCE(TGAM_NumOpe, TGAM_Ordre), TGAM_Ordre"),
        {codArt}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out.append({rs->text(QStringLiteral("TGAM_CodSec")), rs->text(QStringLiteral("TGAM_Libope")),
                    rs->text(QStringLiteral("TGAM_CodFourn")), rs->toDouble(QStringLiteral("TGAM_TmpPrep")),
                    rs->toDouble(QStringLiteral("TGAM_TmpPie"))});
    return out;
}

QList<LigneImportee> lignesImportees(db::Database &planning, const QList<OperationStandard> &operations,
                                     int qteFab, qint16 quantite)
{
    QList<LigneImportee> out;
    const int unites = std::max(qteFab, 1);
    for (const OperationStandard &o : operations) {
        LigneImportee l;
        l.section = o.section;
        l.libelle = o.libelle;
        l.sousTraitant = o.sousTraitant;
        double h = o.preparation + o.piece * qteFab;
        if (quantite != 1)
            h = quantite * h;
        l.heures = h / unites;
        if (!l.sousTraitant.isEmpty()) {
            auto rs = planning.openRecordset(
                QStringLiteral("SELECT TSEC_CoutHVente FROM TSEC WHERE TSEC_CodSec = ?"), {o.section},
                db::OpenMode::ReadOnly);
            if (!rs->eof())
                l.prix = rs->toDouble(QStringLiteral("TSEC_CoutHVente")) * l.heures;
        }
        out.append(l);
    }
    return out;
}

QString sourceArticlesGamme(const QString &prefixePlanning)
{
    return QStringLiteral("SELECT DISTINCT TARTI_Codart, TARTI_Libart FROM TARTI INNER JOIN %1TGAM "
                          "ON TARTI_CODART = TGAM_CodArt WHERE TARTI_TYPE = 'F' AND TGAM_CodArt IS NOT NULL "
                          "ORDER BY TARTI_Codart")
        .arg(prefixePlanning);
}

} // namespace routing
