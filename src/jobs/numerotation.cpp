#include "jobs/numerotation.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/messages.h"

namespace jobs {

namespace {

// Error numbers of the refusals, apart from the engine's.
constexpr int ErrSequenceAbsente = 3021;
constexpr int ErrDepassementTranche = 6;

QString texteAnnee(const QDate &jour)
{
    return QString::number(jour.year()).rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString Numero_Affaire(const QString &lettre, qint64 compteur)
{
    return lettre + QString(QStringLiteral("0000") + QString::number(compteur)).right(4);
}

RefusNumerotation::RefusNumerotation(Motif motif, const QString &message)
    : core::AppError(motif == SequenceAbsente ? ErrSequenceAbsente : ErrDepassementTranche, message)
    , m_motif(motif)
{
}

qint64 finTrancheSurMesure(int numMinAffSTD)
{
    return numMinAffSTD > 0 ? std::min<qint64>(numMinAffSTD, 10000) : 10000;
}

QString Prendre_Numero_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD)
{
    if (appli.transactionDepth() == 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("Job number taken outside a transaction"));
    const QString annee = texteAnnee(jour);
    const auto absente = [&annee] {
        return RefusNumerotation(RefusNumerotation::SequenceAbsente,
                                 core::TRAD(QStringLiteral("N° de séquence non défini pour l'année ")) +
                                     annee);
    };
    // A level of its own, so that a refusal gives the counter back while the caller's
    // transaction goes on.
    db::Transaction t(appli, db::Transaction::Mode::Whole);
    qint64 suivant = 0;
    try {
        // The increment is the locked read: the row stays locked until the caller commits.
        suivant = appli.incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourAffFAB"),
                                         QStringLiteral("TSEQ_Annee = ?"), {annee});
    } catch (const db::DbError &e) {
        if (e.number() == db::ErrNoCurrentRecord)
            throw absente();
        throw;
    }
    const qint64 compteur = suivant - 1;
    const QString lettre =
        appli.scalar(QStringLiteral("SELECT TSEQ_LettreAnnee FROM TSEQ WHERE TSEQ_Annee = ?"), {annee})
            .toString()
            .trimmed();
    // Without a letter the number would be four digits, the same every year.
    if (lettre.isEmpty())
        throw absente();
    // Beyond four digits, or into the standard jobs' series, a number would be given twice.
    if (compteur < 0 || compteur >= finTrancheSurMesure(numMinAffSTD))
        throw RefusNumerotation(
            RefusNumerotation::DepassementTranche,
            core::TRAD(QStringLiteral("Numérotation impossible (dépassement de tranche)")));
    t.commit();
    return Numero_Affaire(lettre, compteur);
}

bool Repeter_Verrou_Numerotation(int numero)
{
    const QString texte =
        QStringLiteral("(") + QString::number(numero) +
        core::TRAD(QStringLiteral(") : Une affaire est en train de s'enregistrer sur un autre poste")) +
        QLatin1Char('\n') +
        core::TRAD(QStringLiteral(" Attendez quelques instants puis cliquez sur Répéter")) +
        QLatin1Char('\n') +
        core::TRAD(QStringLiteral("  sinon cliquez sur Annuler pour abandonner votre saisie"));
    return forms::messageBox(texte, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Warning,
                             QMessageBox::Retry) == QMessageBox::Retry;
}

ResultatNumerotation Enregistrer_Nouvelle_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD,
                                                  const std::function<void(const QString &)> &ecrire,
                                                  const std::function<bool(int)> &repeter)
{
    // A transaction of the caller's would keep its locks through the question.
    if (appli.transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("A new job is saved outside any transaction"));
    for (;;) {
        int verrou = 0;
        try {
            db::Transaction t(appli, db::Transaction::Mode::Whole);
            const QString numero = Prendre_Numero_Affaire(appli, jour, numMinAffSTD);
            ecrire(numero);
            t.commit();
            return {IssueNumerotation::Enregistree, numero};
        } catch (const RefusNumerotation &refus) {
            forms::messageBox(refus.description());
            return {refus.motif() == RefusNumerotation::SequenceAbsente
                        ? IssueNumerotation::SequenceAbsente
                        : IssueNumerotation::DepassementTranche,
                    {}};
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrLocked)
                throw;
            verrou = e.number();
        }
        // The transaction is gone here: no lock of ours waits for the answer.
        if (!repeter(verrou))
            return {IssueNumerotation::Annulee, {}};
    }
}

} // namespace jobs
