#include "reference/numeroannuel.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/sqlquote.h"

#include <algorithm>

namespace reference {

namespace {

// Error numbers of the refusals, apart from the engine's.
constexpr int ErrSequenceAbsente = 3021;
constexpr int ErrDepassementTranche = 6;

QString texteAnnee(const QDate &jour)
{
    return QString::number(jour.year()).rightJustified(4, QLatin1Char('0'));
}

// The prefix of the series, checked: empty, or a plain name followed by a dot.
QString prefixeVerifie(const QString &prefixe)
{
    if (prefixe.isEmpty())
        return prefixe;
    if (!prefixe.endsWith(QLatin1Char('.')))
        throw db::DbError(db::ErrBadName, QStringLiteral("Table prefix without its dot: ") + prefixe);
    return db::checkedName(prefixe.chopped(1)) + QLatin1Char('.');
}

} // namespace

QString Numero_Annuel(const QString &lettre, qint64 compteur, int chiffres)
{
    return lettre + QString(QString(chiffres, QLatin1Char('0')) + QString::number(compteur)).right(chiffres);
}

RefusNumerotation::RefusNumerotation(Motif motif, const QString &message)
    : core::AppError(motif == SequenceAbsente ? ErrSequenceAbsente : ErrDepassementTranche, message)
    , m_motif(motif)
{
}

QString Prendre_Numero_Annuel(db::Database &base, const QDate &jour, const SerieAnnuelle &serie)
{
    if (base.transactionDepth() == 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("Yearly number taken outside a transaction"));
    const QString compteur = db::checkedName(serie.compteur);
    const QString table = db::checkedName(serie.table);
    const QString colonne = db::checkedName(serie.colonne);
    const QString prefixe = prefixeVerifie(serie.prefixe);
    const int chiffres = std::clamp(serie.chiffres, 1, 18);
    const QString annee = texteAnnee(jour);
    const auto absente = [&annee] {
        return RefusNumerotation(RefusNumerotation::SequenceAbsente,
                                 core::TRAD(QStringLiteral("N° de séquence non défini pour l'année ")) +
                                     annee);
    };
    // One locked statement, in the caller's transaction without a level of its own: it moves
    // the counter only when the year has a letter and the number stays within the series' range
    // (a refusal leaves the counter as it was), and gives the letter and whether a row holds the
    // number already (a counter set back by hand) with the new value.
    const bool pg = base.engine() == db::Engine::PostgreSQL;
    const QString zeros = QString(chiffres, QLatin1Char('0'));
    const QString n = QString::number(chiffres);
    const QString numero =
        pg ? QStringLiteral(
                 "CAST(%4 || TRIM(TSEQ.TSEQ_LettreAnnee) || RIGHT('%1' || (TSEQ.%2 - 1), %3) AS citext)")
                 .arg(zeros, compteur, n, db::sqlQuote(serie.avant))
           : QStringLiteral("%4 || TRIM(TSEQ.TSEQ_LettreAnnee) || SUBSTR('%1' || (TSEQ.%2 - 1), -%3)")
                 .arg(zeros, compteur, n, db::sqlQuote(serie.avant));
    const QStringList rendus = {QStringLiteral("TRIM(TSEQ_LettreAnnee)"),
                                QStringLiteral("(SELECT COUNT(*) FROM %1%2 WHERE %3 = %4)")
                                    .arg(prefixe, table, colonne, numero)};
    const QString condition = QStringLiteral("TSEQ_Annee = ? AND TRIM(COALESCE(TSEQ_LettreAnnee, '')) <> '' "
                                             "AND COALESCE(%1, 0) >= ? AND COALESCE(%1, 0) < ?")
                                  .arg(compteur);
    for (;;) {
        QVariantList rendu;
        try {
            rendu = base.incrementCounter(prefixe + QStringLiteral("TSEQ"), compteur, condition,
                                          {annee, qlonglong(serie.debut), qlonglong(serie.fin)}, rendus);
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrNoCurrentRecord)
                throw;
            // Nothing moved: no year or no letter (without one the number would be the digits
            // alone, the same every year), or the counter lies outside the range.
            const QVariant lettre = base.scalar(
                QStringLiteral("SELECT TRIM(COALESCE(TSEQ_LettreAnnee, '')) FROM %1TSEQ WHERE TSEQ_Annee = ?")
                    .arg(prefixe),
                {annee});
            if (lettre.isNull() || lettre.toString().isEmpty())
                throw absente();
            throw RefusNumerotation(
                RefusNumerotation::DepassementTranche,
                core::TRAD(QStringLiteral("Numérotation impossible (dépassement de tranche)")));
        }
        if (rendu.at(2).toLongLong() == 0)
            return serie.avant +
                   Numero_Annuel(rendu.at(1).toString().trimmed(), rendu.at(0).toLongLong() - 1, chiffres);
        // A number some row holds already is passed over; the end of the range bounds the walk.
    }
}

} // namespace reference
