#include "jobs/numerotation.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/messages.h"

#include <algorithm>
#include <optional>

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
    // One locked statement, in the caller's transaction without a level of its own: it moves
    // the counter only when the year has a letter and the number stays within the custom
    // jobs' range (a refusal leaves the counter as it was), and gives the letter and whether
    // a job holds the number already (a counter set back by hand) with the new value.
    const qint64 fin = finTrancheSurMesure(numMinAffSTD);
    const bool pg = appli.engine() == db::Engine::PostgreSQL;
    const QString numero = pg ? QStringLiteral("CAST(TRIM(TSEQ.TSEQ_LettreAnnee) || RIGHT('0000' || "
                                               "(TSEQ.TSEQ_NumCourAffFAB - 1), 4) AS citext)")
                              : QStringLiteral("TRIM(TSEQ.TSEQ_LettreAnnee) || SUBSTR('0000' || "
                                               "(TSEQ.TSEQ_NumCourAffFAB - 1), -4)");
    const QStringList rendus = {QStringLiteral("TRIM(TSEQ_LettreAnnee)"),
                                QStringLiteral("(SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = ") + numero +
                                    QLatin1Char(')')};
    const QString condition = QStringLiteral("TSEQ_Annee = ? AND TRIM(COALESCE(TSEQ_LettreAnnee, '')) <> '' "
                                             "AND COALESCE(TSEQ_NumCourAffFAB, 0) >= 0 AND "
                                             "COALESCE(TSEQ_NumCourAffFAB, 0) < ?");
    for (;;) {
        QVariantList rendu;
        try {
            rendu = appli.incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourAffFAB"), condition,
                                           {annee, qlonglong(fin)}, rendus);
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrNoCurrentRecord)
                throw;
            // Nothing moved: no year or no letter (without one the number would be four digits,
            // the same every year), or the range is spent.
            const QVariant lettre = appli.scalar(
                QStringLiteral("SELECT TRIM(COALESCE(TSEQ_LettreAnnee, '')) FROM TSEQ WHERE TSEQ_Annee = ?"), {annee});
            if (lettre.isNull() || lettre.toString().isEmpty())
                throw absente();
            throw RefusNumerotation(
                RefusNumerotation::DepassementTranche,
                core::TRAD(QStringLiteral("Numérotation impossible (dépassement de tranche)")));
        }
        if (rendu.at(2).toLongLong() == 0)
            return Numero_Affaire(rendu.at(1).toString().trimmed(), rendu.at(0).toLongLong() - 1);
        // A number some job holds already is passed over; the end of the range bounds the walk.
    }
}

bool Repeter_Verrou(EtapeVerrou etape, const core::ErrInfo &erreur)
{
    const QMessageBox::StandardButtons boutons = QMessageBox::Retry | QMessageBox::Cancel;
    if (etape == EtapeVerrou::Numero) {
        const QString texte =
            QStringLiteral("(") + QString::number(erreur.number) +
            core::TRAD(QStringLiteral(") : Une affaire est en train de s'enregistrer sur un autre poste")) +
            QLatin1Char('\n') +
            core::TRAD(QStringLiteral(" Attendez quelques instants puis cliquez sur Répéter")) +
            QLatin1Char('\n') +
            core::TRAD(QStringLiteral("  sinon cliquez sur Annuler pour abandonner votre saisie"));
        return forms::messageBox(texte, boutons, QMessageBox::Warning, QMessageBox::Retry) ==
               QMessageBox::Retry;
    }
    if (forms::messageBox(QString::number(erreur.number) + QStringLiteral(": ") + erreur.description, boutons,
                          QMessageBox::Warning, QMessageBox::Retry) == QMessageBox::Retry)
        return true;
    forms::messageBox(core::TRAD(QStringLiteral("ATTENTION: Votre affaire n'a pas été enregistrée.")));
    return false;
}

namespace {

// A failure of the save, told apart from a lock by where it happened.
struct EchecEtape {
    EtapeVerrou etape;
    core::ErrInfo erreur;
    bool verrou;
};

// One try of the save's transaction; nothing when it committed.
std::optional<EchecEtape> essayer(db::Database &appli, const std::function<void()> &numeroter,
                                  const std::function<void()> &ecrire)
{
    EtapeVerrou etape = numeroter ? EtapeVerrou::Numero : EtapeVerrou::Ecriture;
    try {
        db::Transaction t(appli, db::Transaction::Mode::Whole);
        if (numeroter)
            numeroter();
        etape = EtapeVerrou::Ecriture;
        ecrire();
        t.commit();
        return std::nullopt;
    } catch (const RefusNumerotation &) {
        throw;
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        return EchecEtape{etape, e, e.number == db::ErrLocked};
    }
}

// The transaction, tried again while a lock stops it and the user answers Retry.
IssueEnregistrement enregistrer(db::Database &appli, const std::function<void()> &numeroter,
                                const std::function<void()> &ecrire, const QuestionVerrou &repeter)
{
    // A transaction of the caller's would keep its locks through the questions.
    if (appli.transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("A job is saved outside any transaction"));
    for (;;) {
        std::optional<EchecEtape> echec;
        try {
            echec = essayer(appli, numeroter, ecrire);
        } catch (const RefusNumerotation &refus) {
            forms::messageBox(refus.description());
            return refus.motif() == RefusNumerotation::SequenceAbsente
                       ? IssueEnregistrement::SequenceAbsente
                       : IssueEnregistrement::DepassementTranche;
        }
        if (!echec)
            return IssueEnregistrement::Enregistree;
        // The transaction is gone here: no lock of ours waits for the answer.
        if (echec->verrou) {
            if (repeter(echec->etape, echec->erreur))
                continue;
            return IssueEnregistrement::Annulee;
        }
        if (echec->etape == EtapeVerrou::Numero) {
            forms::messageBox(core::TRAD(QStringLiteral("Erreur à la lecture de la table des séquences")) +
                              QLatin1Char('\n') + QString::number(echec->erreur.number) +
                              QStringLiteral(" : ") + echec->erreur.description);
            return IssueEnregistrement::ErreurSequence;
        }
        forms::messageBox(QString::number(echec->erreur.number) + QStringLiteral(": ") +
                          echec->erreur.description + QLatin1Char('\n') +
                          core::TRAD(QStringLiteral(" (modifiez ou annulez votre saisie)")));
        return IssueEnregistrement::ErreurEcriture;
    }
}

} // namespace

ResultatEnregistrement Enregistrer_Nouvelle_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD,
                                                    const std::function<void(const QString &)> &ecrire,
                                                    const QuestionVerrou &repeter)
{
    QString numero;
    const IssueEnregistrement issue = enregistrer(
        appli, [&] { numero = Prendre_Numero_Affaire(appli, jour, numMinAffSTD); }, [&] { ecrire(numero); },
        repeter);
    return {issue, issue == IssueEnregistrement::Enregistree ? numero : QString()};
}

IssueEnregistrement Enregistrer_Affaire(db::Database &appli, const std::function<void()> &ecrire,
                                        const QuestionVerrou &repeter)
{
    return enregistrer(appli, {}, ecrire, repeter);
}

} // namespace jobs
