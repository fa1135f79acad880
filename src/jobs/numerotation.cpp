#include "jobs/numerotation.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/messages.h"

#include <algorithm>
#include <optional>

namespace jobs {

QString Numero_Affaire(const QString &lettre, qint64 compteur)
{
    return reference::Numero_Annuel(lettre, compteur, 4);
}

qint64 finTrancheSurMesure(int numMinAffSTD)
{
    return numMinAffSTD > 0 ? std::min<qint64>(numMinAffSTD, 10000) : 10000;
}

QString Prendre_Numero_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD)
{
    reference::SerieAnnuelle serie;
    serie.compteur = QStringLiteral("TSEQ_NumCourAffFAB");
    serie.fin = finTrancheSurMesure(numMinAffSTD);
    serie.table = QStringLiteral("TAFF");
    serie.colonne = QStringLiteral("TAFF_Numaff");
    return reference::Prendre_Numero_Annuel(appli, jour, serie);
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
