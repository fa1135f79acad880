#include "invoicing/numerotationfac.h"

#include "core/context.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/regles.h"

namespace invoicing {

using core::TRAD;

namespace {

// Error numbers of the refusals, apart from the engine's.
constexpr int ErrRefus = 6;
constexpr int ErrDate = 13;

// A duplicate key is tried again this many times with a fresh number.
constexpr int ReprisesDoublon = 3;

constexpr int CompteurMax = 99999;

QString texteAnnee(const QDate &jour)
{
    return QString::number(jour.year()).rightJustified(4, QLatin1Char('0'));
}

QString texteMois(const QDate &jour)
{
    return texteAnnee(jour) + QString::number(jour.month()).rightJustified(2, QLatin1Char('0'));
}

QString cinqChiffres(qint64 compteur)
{
    return QString::number(compteur).rightJustified(5, QLatin1Char('0'));
}

RefusNumFact depassement()
{
    return RefusNumFact(RefusNumFact::Depassement,
                        TRAD(QStringLiteral("Numérotation impossible (dépassement de tranche)")));
}

RefusNumFact calculImpossible()
{
    return RefusNumFact(RefusNumFact::CalculImpossible,
                        TRAD(QStringLiteral("Calcul du n° de facture impossible")));
}

// The counters of a yearly sequence, both ends included; nothing when the parameters give no
// such sequence.
std::optional<std::pair<qint64, qint64>> bornesSequence(int option, const ParametresNumFact &p)
{
    switch (option) {
    case 1:
        return std::pair<qint64, qint64>{1, p.seqFac2 > 0 ? qint64(p.seqFac2) - 1 : CompteurMax};
    case 2:
        if (p.seqFac2 <= 0)
            return std::nullopt;
        return std::pair<qint64, qint64>{p.seqFac2, p.seqFac3 > 0 ? qint64(p.seqFac3) - 1 : CompteurMax};
    case 3:
        if (p.seqFac3 <= 0)
            return std::nullopt;
        return std::pair<qint64, qint64>{p.seqFac3, CompteurMax};
    default:
        return std::nullopt;
    }
}

SerieNumFact serieMois(const QString &mois)
{
    return {mois + QStringLiteral("000"), mois + QStringLiteral("Z99")};
}

SerieNumFact serieAnnee(const QString &annee, qint64 premier, qint64 dernier)
{
    return {annee + cinqChiffres(premier), annee + cinqChiffres(std::min<qint64>(dernier, CompteurMax))};
}

// The row of the series with the highest key below (or lowest above) `numero`, by the key's
// index; with an empty `numero`, the highest of the series. One value read, the key and the
// date joined, as the numbering reads it while it holds the lock.
std::optional<VoisinNumFact> voisin(db::Database &base, const QString &prefixe, const SerieNumFact &serie,
                                    const QString &numero, bool suivant)
{
    QString sql =
        QStringLiteral("SELECT TFAC_NumFact || '|' || COALESCE(CAST(TFAC_DATFACT AS VARCHAR(19)), '') "
                       "FROM ") +
        prefixe + QStringLiteral("TFAC WHERE TFAC_NumFact >= ? AND TFAC_NumFact <= ?");
    QVariantList valeurs{serie.premier, serie.dernier};
    if (!numero.isEmpty()) {
        sql += suivant ? QStringLiteral(" AND TFAC_NumFact > ?") : QStringLiteral(" AND TFAC_NumFact < ?");
        valeurs.append(numero);
    }
    sql += suivant ? QStringLiteral(" ORDER BY TFAC_NumFact LIMIT 1")
                   : QStringLiteral(" ORDER BY TFAC_NumFact DESC LIMIT 1");
    const QVariant v = base.scalar(sql, valeurs);
    if (v.isNull())
        return std::nullopt;
    const QString texte = v.toString();
    const qsizetype barre = texte.lastIndexOf(QLatin1Char('|'));
    return VoisinNumFact{texte.left(barre), QDate::fromString(texte.mid(barre + 1).left(10), Qt::ISODate)};
}

// Takes the lock of the number space: the increment of the lock row, made at its first use.
void verrouiller(db::Database &base, const QString &prefixe)
{
    const QString table = prefixe + QStringLiteral("TVERROU_FAC");
    for (int essai = 0;; ++essai) {
        try {
            base.incrementCounter(table, QStringLiteral("TVERROU_FAC_Compteur"),
                                  QStringLiteral("TVERROU_FAC_Cle = 1"));
            return;
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrNoCurrentRecord || essai > 0)
                throw;
        }
        // Two workstations making the row at once: the engine keeps one, the other waits for it.
        base.execute(
            QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(" (TVERROU_FAC_Cle, TVERROU_FAC_Compteur) VALUES (1, 0) ON CONFLICT DO NOTHING"));
    }
}

// The number after the series' highest one, or the series' first.
QString suivantMensuel(const QString &mois, const std::optional<VoisinNumFact> &dernier)
{
    if (!dernier)
        return mois + QStringLiteral("001");
    const QString t = dernier->numero.right(3).toUpper();
    // The successor of Z99 does not exist: refused here, before any message is shown while the
    // lock is held.
    if (t == QLatin1String("Z99"))
        throw depassement();
    const std::optional<QString> s = reference::Incr_Num_Alpha(t);
    if (!s)
        throw depassement();
    if (!s->isEmpty())
        return mois + *s;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        throw calculImpossible();
    return mois + QString(QStringLiteral("00") + QString::number(n + 1)).right(3);
}

} // namespace

ParametresNumFact ParametresNumFact::duContexte()
{
    const core::Context &c = core::ctx();
    return {c.ParamG_NumContinue, c.ParamG_SeqFac2, c.ParamG_SeqFac3};
}

RefusNumFact::RefusNumFact(Motif motif, const QString &message)
    : core::AppError(motif == DateIncorrecte ? ErrDate : ErrRefus, message)
    , m_motif(motif)
{
}

std::optional<QDate> Date_Facture(const QVariant &date)
{
    QDate d;
    if (date.typeId() == QMetaType::QDate)
        d = date.toDate();
    else if (date.typeId() == QMetaType::QDateTime)
        d = date.toDateTime().date();
    else if (!date.isNull())
        d = forms::parseDate(date.toString().trimmed());
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return std::nullopt;
    return d;
}

int Sequence_Du_Numero(const QString &numero, const ParametresNumFact &p)
{
    const qint64 c = numero.right(5).toLongLong();
    if (c < p.seqFac2)
        return 1;
    if (p.seqFac3 != 0 && c >= p.seqFac3)
        return 3;
    return 2;
}

SerieNumFact Serie_Du_Numero(const QString &numero, const ParametresNumFact &p)
{
    if (!p.numContinue)
        return serieMois(numero.left(6));
    const auto bornes = p.seqFac2 > 0 ? bornesSequence(Sequence_Du_Numero(numero, p), p)
                                      : std::optional<std::pair<qint64, qint64>>({1, CompteurMax});
    const auto [premier, dernier] = bornes.value_or(std::pair<qint64, qint64>{1, CompteurMax});
    return serieAnnee(numero.left(4), premier, dernier);
}

std::optional<RefusNumFact> Controle_Date_NumFact(const QString &numero, const QDate &date, bool mensuel,
                                                  const std::optional<VoisinNumFact> &precedent,
                                                  const std::optional<VoisinNumFact> &suivant)
{
    if (!date.isValid())
        return RefusNumFact(RefusNumFact::DateIncorrecte, TRAD(QStringLiteral("Date incorrecte")));
    const QString periode = mensuel ? texteMois(date) : texteAnnee(date);
    if (!numero.startsWith(periode))
        return RefusNumFact(RefusNumFact::Chronologie,
                            (mensuel
                                 ? TRAD(QStringLiteral("La date n'est pas dans le mois de la facture "))
                                 : TRAD(QStringLiteral("La date n'est pas dans l'année de la facture "))) +
                                numero);
    if (precedent && precedent->date.isValid() && date < precedent->date)
        return RefusNumFact(
            RefusNumFact::Chronologie,
            TRAD(QStringLiteral("Date antérieure à celle de la facture précédente de la série : ")) +
                precedent->numero + TRAD(QStringLiteral(" du ")) + forms::dateText(precedent->date));
    if (suivant && suivant->date.isValid() && date > suivant->date)
        return RefusNumFact(
            RefusNumFact::Chronologie,
            TRAD(QStringLiteral("Date postérieure à celle de la facture suivante de la série : ")) +
                suivant->numero + TRAD(QStringLiteral(" du ")) + forms::dateText(suivant->date));
    return std::nullopt;
}

std::optional<RefusNumFact> Controle_Date_NumFact(db::Database &base, const QString &prefixe,
                                                  const QString &numero, const QDate &date,
                                                  const ParametresNumFact &parametres)
{
    const SerieNumFact serie = Serie_Du_Numero(numero, parametres);
    return Controle_Date_NumFact(numero, date, !parametres.numContinue,
                                 voisin(base, prefixe, serie, numero, false),
                                 voisin(base, prefixe, serie, numero, true));
}

QString Calcul_NumFact(db::Database &base, const QString &prefixe, const QVariant &date,
                       const ChoixSequence &sequence, const ParametresNumFact &parametres)
{
    if (base.transactionDepth() == 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("Invoice number taken outside a transaction"));
    const std::optional<QDate> jour = Date_Facture(date);
    if (!jour)
        throw RefusNumFact(RefusNumFact::DateIncorrecte, TRAD(QStringLiteral("Date incorrecte")));

    // The series, known before the lock is taken.
    SerieNumFact serie;
    qint64 premier = 1, dernier = CompteurMax;
    if (parametres.numContinue) {
        if (sequence.panneauVisible) {
            const auto bornes = bornesSequence(sequence.option, parametres);
            if (!bornes)
                throw calculImpossible();
            premier = bornes->first;
            dernier = std::min<qint64>(bornes->second, CompteurMax);
            if (premier < 1 || premier > dernier)
                throw depassement();
        }
        serie = serieAnnee(texteAnnee(*jour), premier, dernier);
    } else {
        serie = serieMois(texteMois(*jour));
    }

    verrouiller(base, prefixe);
    // Read after the lock: every number committed before it is seen.
    const std::optional<VoisinNumFact> precedent = voisin(base, prefixe, serie, QString(), false);
    QString numero;
    if (parametres.numContinue) {
        qint64 compteur = premier;
        if (precedent) {
            bool ok = false;
            compteur = precedent->numero.right(5).toLongLong(&ok) + 1;
            if (!ok)
                throw calculImpossible();
        }
        if (compteur > dernier)
            throw depassement();
        numero = texteAnnee(*jour) + cinqChiffres(compteur);
    } else {
        numero = suivantMensuel(texteMois(*jour), precedent);
    }
    if (auto refus = Controle_Date_NumFact(numero, *jour, !parametres.numContinue, precedent, std::nullopt))
        throw *refus;
    return numero;
}

bool Repeter_Verrou_Facture(bool numero, const core::ErrInfo &erreur)
{
    const QMessageBox::StandardButtons boutons = QMessageBox::Retry | QMessageBox::Cancel;
    if (numero) {
        const QString texte =
            QStringLiteral("(") + QString::number(erreur.number) +
            TRAD(QStringLiteral(") : Une facture est en train d'être numérotée sur un autre poste")) +
            QLatin1Char('\n') + TRAD(QStringLiteral(" Attendez quelques instants puis cliquez sur Répéter")) +
            QLatin1Char('\n') +
            TRAD(QStringLiteral("  sinon cliquez sur Annuler pour abandonner votre saisie"));
        return forms::messageBox(texte, boutons, QMessageBox::Warning, QMessageBox::Retry) ==
               QMessageBox::Retry;
    }
    if (forms::messageBox(QString::number(erreur.number) + QStringLiteral(": ") + erreur.description, boutons,
                          QMessageBox::Warning, QMessageBox::Retry) == QMessageBox::Retry)
        return true;
    forms::messageBox(TRAD(QStringLiteral("ATTENTION: Votre facture n'a pas été enregistrée.")));
    return false;
}

ResultatNumFact Enregistrer_Numero_Facture(db::Database &base, const QString &prefixe, const QVariant &date,
                                           const ChoixSequence &sequence, const ParametresNumFact &parametres,
                                           const std::function<void(const QString &)> &ecrire,
                                           const QuestionVerrouFacture &repeter)
{
    // A transaction of the caller's would keep its locks through the questions.
    if (base.transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction,
                          QStringLiteral("An invoice is saved inside another transaction"));
    int doublons = 0;
    for (;;) {
        bool etapeNumero = true;
        core::ErrInfo erreur;
        try {
            db::Transaction t(base, db::Transaction::Mode::Whole);
            const QString numero = Calcul_NumFact(base, prefixe, date, sequence, parametres);
            etapeNumero = false;
            ecrire(numero);
            t.commit();
            return {IssueNumFact::Enregistree, numero, {}};
        } catch (const RefusNumFact &refus) {
            // Rolled back already: no lock is held while the message is up.
            forms::messageBox(refus.description());
            return {IssueNumFact::Refusee, QString(), {refus.number(), refus.description()}};
        } catch (...) {
            erreur = core::currentErrorInfo();
        }
        if (erreur.number == db::ErrLocked) {
            if (repeter(etapeNumero, erreur))
                continue;
            return {IssueNumFact::Annulee, QString(), erreur};
        }
        if (erreur.number == db::ErrDuplicateKey && !etapeNumero && doublons++ < ReprisesDoublon)
            continue;
        return {IssueNumFact::Echec, QString(), erreur};
    }
}

} // namespace invoicing
