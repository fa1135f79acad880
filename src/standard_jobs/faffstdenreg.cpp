#include "standard_jobs/faffstdenreg.h"

#include "core/context.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/fieldwrites.h"
#include "db/sqlquote.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/numeroannuel.h"
#include "standard_jobs/reservation.h"

#include <QMessageBox>
#include <algorithm>
#include <optional>

namespace standard_jobs {

using core::TRAD;

namespace {

constexpr qint64 FinSerieStandard = 10000;

bool vide(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The same fields with their names in capitals, as the save looks them up, and their values as
// a record control writes them (a text without its control characters).
QMap<QString, QVariant> enCapitales(const QMap<QString, QVariant> &champs)
{
    QMap<QString, QVariant> r;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it)
        r.insert(it.key().toUpper(), forms::storedValue(it.value()));
    return r;
}

bool stockPresent()
{
    const core::Context &c = core::ctx();
    return !c.Rep_Stock.isEmpty() && c.Db_Stock && c.Db_Stock->isOpen();
}

// A line with its defaults and its reservation change worked out before the transaction.
struct LignePreparee {
    QMap<QString, QVariant> champs;
    QString codart;
    double qteRes = 0;
    double change = 0;    // the change to ask of the stock engine
    QDate dateReserve;    // the date the reservation is asked for
    bool retiree = false; // a removed line: released, then deleted
};

const QString F_NUMAFF = QStringLiteral("TAFS_DETAIL_NUMAFF");
const QString F_CODART = QStringLiteral("TAFS_DETAIL_CODART");
const QString F_QTE = QStringLiteral("TAFS_DETAIL_QTE");
const QString F_QTERES = QStringLiteral("TAFS_DETAIL_QTERES");
const QString F_QTELIVR = QStringLiteral("TAFS_DETAIL_QTELIVR");
const QString F_PCREMISE = QStringLiteral("TAFS_DETAIL_PCREMISE");
const QString F_DATLIVR = QStringLiteral("TAFS_DETAIL_DATLIVR");
const QString F_NUMCMDE = QStringLiteral("TAFS_DETAIL_NUMCMDE");
const QString F_DATCMDE = QStringLiteral("TAFS_DETAIL_DATCMDE");
const QString F_FLGATT = QStringLiteral("TAFS_DETAIL_FLGATT");
const QString F_NUMLIG = QStringLiteral("TAFS_DETAIL_NUMLIG");

QDate dateDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return forms::parseDate(v.toString());
}

// The defaults of a line and what its reservation is to change by.
LignePreparee preparer(const LigneStandard &l, const QMap<QString, QVariant> &entete, const QDate &jour)
{
    LignePreparee p;
    p.champs = enCapitales(l.champs);
    QMap<QString, QVariant> &f = p.champs;
    p.codart = f.value(F_CODART).toString().trimmed();
    for (const QString &n : {F_QTE, F_QTELIVR, F_PCREMISE, F_QTERES})
        if (vide(f.value(n)))
            f[n] = 0.0;
    const QVariant souhait = entete.value(QStringLiteral("TAFS_DATLIVRSOUH"));
    if (vide(f.value(F_DATLIVR)) && !vide(souhait))
        f[F_DATLIVR] = dateDe(souhait);
    if (vide(f.value(F_NUMCMDE)))
        f[F_NUMCMDE] = entete.value(QStringLiteral("TAFS_NUMCMDE"));
    const QVariant datCmde = entete.value(QStringLiteral("TAFS_DATCMDE"));
    if (vide(f.value(F_DATCMDE)) && !vide(datCmde))
        f[F_DATCMDE] = dateDe(datCmde);
    p.qteRes = f.value(F_QTERES).toDouble();
    if (f.value(F_FLGATT).toBool()) {
        p.change = -p.qteRes;
        p.dateReserve = jour;
    } else {
        const double reste = core::Maxi(0.0, f.value(F_QTE).toDouble() - f.value(F_QTELIVR).toDouble());
        p.change = reste - p.qteRes;
        p.dateReserve = vide(f.value(F_DATLIVR)) ? QDate() : dateDe(f.value(F_DATLIVR));
    }
    return p;
}

// A failure of one try, once its transaction is gone.
struct Echec {
    EtapeSauvegarde etape;
    core::ErrInfo erreur;
    bool verrou = false;
    bool reservation = false;
};

} // namespace

qint64 debutSerieStandard(int numMinAffSTD)
{
    return std::clamp<qint64>(numMinAffSTD, 0, FinSerieStandard);
}

QString Calcul_NumAff(db::Database &base, const QString &prefixe, const QDate &jour, int numMinAffSTD)
{
    reference::SerieAnnuelle serie;
    serie.compteur = QStringLiteral("TSEQ_NumCourAffSTD");
    serie.debut = debutSerieStandard(numMinAffSTD);
    serie.fin = FinSerieStandard;
    serie.table = QStringLiteral("TAFS");
    serie.colonne = QStringLiteral("TAFS_Numaff");
    serie.prefixe = prefixe;
    return reference::Prendre_Numero_Annuel(base, jour, serie);
}

ParametresSaisieStandard parametresSaisieStandard()
{
    const core::Context &c = core::ctx();
    ParametresSaisieStandard p;
    p.stat1Oblig = c.ParamG_Stat1Oblig;
    p.stat2Oblig = c.ParamG_Stat2Oblig;
    p.stat3Oblig = c.ParamG_Stat3Oblig;
    p.multiSites = c.MultiSites;
    p.tcdpCodes = c.Tab_TCDP_CODE;
    return p;
}

std::optional<QString> controleSaisieStandard(SaisieStandard &s, const ParametresSaisieStandard &p)
{
    if (s.codCli.isEmpty())
        return QStringLiteral("CTX_TAFF_CodCli");
    if (s.condPaie.isEmpty() && s.selectionCondPaie >= 0 && s.selectionCondPaie < p.tcdpCodes.size())
        s.condPaie = p.tcdpCodes.at(s.selectionCondPaie);
    if (s.libOpe.isEmpty())
        return QStringLiteral("CTX_AFF_LibOpe");
    if (s.datLivrSouh.isEmpty())
        return QStringLiteral("CTX_AFF_DatLivrSouh");
    const struct {
        bool oblig;
        const QString &texte;
        const char *controle;
    } stats[] = {{p.stat1Oblig, s.stat1, "DBC_Stat1"},
                 {p.stat2Oblig, s.stat2, "DBC_Stat2"},
                 {p.stat3Oblig, s.stat3, "DBC_Stat3"}};
    for (const auto &st : stats)
        if (st.oblig && st.texte.isEmpty())
            return QString::fromLatin1(st.controle);
    if (p.multiSites && s.site.isEmpty())
        return QStringLiteral("DBC_SITE");
    return std::nullopt;
}

bool Repeter_Sauvegarde(EtapeSauvegarde etape, const core::ErrInfo &erreur)
{
    const QString texte =
        etape == EtapeSauvegarde::Numero
            ? TRAD(QStringLiteral("La table des n° d'affaire est momentanément inaccessible"))
            : QString::number(erreur.number) +
                  TRAD(QStringLiteral(": Le fichier des affaires ne peut être mis à jour"));
    return forms::messageBox(texte, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Warning,
                             QMessageBox::Retry) == QMessageBox::Retry;
}

ResultatSauvegarde enregistrerAffaireStandard(EtatReservation &etat, const AffaireStandard &affaire,
                                              const QDate &jour, const QuestionSauvegarde &repeter)
{
    core::Context &c = core::ctx();
    const bool stock = stockPresent();
    db::Database &base = stock ? *c.Db_Stock : *c.Db_Appli;
    // A transaction of the caller's would keep its locks through the questions.
    if (base.transactionDepth() != 0 || c.Db_Appli->transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("A standard job is saved inside a transaction"));

    // The lines' defaults and changes, and their articles checked, before any lock is taken: an
    // unknown article is told now and its line keeps its reservation.
    QMap<QString, QVariant> valeurs = enCapitales(affaire.valeurs);
    const QMap<QString, QVariant> aEcrire = enCapitales(affaire.entete);
    for (auto it = aEcrire.cbegin(); it != aEcrire.cend(); ++it)
        valeurs.insert(it.key(), it.value());
    QList<LignePreparee> lignes;
    for (const LigneStandard &l : affaire.lignes)
        lignes.append(preparer(l, valeurs, jour));
    for (const LigneStandard &l : affaire.retirees) {
        LignePreparee p;
        p.champs = enCapitales(l.champs);
        p.codart = p.champs.value(F_CODART).toString().trimmed();
        p.qteRes = p.champs.value(F_QTERES).toDouble();
        p.change = -p.qteRes;
        p.dateReserve = jour;
        p.retiree = true;
        lignes.append(p);
    }
    if (stock)
        for (LignePreparee &p : lignes)
            if (p.change != 0 && !articleReservable(p.codart))
                p.change = 0;

    const QString site = valeurs.value(QStringLiteral("TAFS_SITE")).toString();
    for (;;) {
        ResultatSauvegarde r;
        std::optional<Echec> echec;
        // A new job's first lock is the counter's (on SQLite the transaction's start locks the
        // whole program database, its counter with it).
        EtapeSauvegarde etape =
            affaire.numero.isEmpty() ? EtapeSauvegarde::Numero : EtapeSauvegarde::Ecriture;
        bool enReservation = false;
        try {
            TravailReservations travail(etat);
            const QString prefixe = stock ? travail.prefixeAppli() : QString();
            {
                db::Transaction t(base, db::Transaction::Mode::Whole);
                QString numero = affaire.numero;
                QMap<QString, QVariant> entete = aEcrire;
                entete.remove(QStringLiteral("TAFS_NUMAFF"));
                entete.remove(QStringLiteral("TAFS_DATCREA"));
                entete[QStringLiteral("TAFS_DATMAJ")] = jour;
                if (numero.isEmpty()) {
                    numero = Calcul_NumAff(base, prefixe, jour, c.ParamG_NumMinAffSTD);
                    etape = EtapeSauvegarde::Ecriture;
                    entete[QStringLiteral("TAFS_NUMAFF")] = numero;
                    entete[QStringLiteral("TAFS_DATCREA")] = jour;
                    db::insertFields(base, prefixe + QStringLiteral("TAFS"), entete);
                } else if (db::updateFields(base, prefixe + QStringLiteral("TAFS"), entete,
                                            QStringLiteral("TAFS_NUMAFF"), numero) == 0) {
                    // Deleted meanwhile on another workstation: its lines would be left without it.
                    throw db::DbError(db::ErrNoCurrentRecord, TRAD(QStringLiteral("Affaire non trouvée.")));
                }
                for (const LignePreparee &p : std::as_const(lignes)) {
                    QMap<QString, QVariant> f = p.champs;
                    double qteRes = p.qteRes;
                    if (p.change != 0) {
                        double change = p.change;
                        enReservation = true;
                        const double fait = reservation(etat, p.codart, change, numero, p.dateReserve, site);
                        enReservation = false;
                        // A line on hold holds nothing afterwards, whatever was released.
                        qteRes = f.value(F_FLGATT).toBool() && !p.retiree ? 0 : qteRes + fait;
                    } else if (f.value(F_FLGATT).toBool()) {
                        qteRes = 0;
                    }
                    const QVariant numLig = f.value(F_NUMLIG);
                    if (p.retiree) {
                        base.execute(QStringLiteral("DELETE FROM %1TAFS_DETAIL WHERE TAFS_DETAIL_NUMLIG = ?")
                                         .arg(prefixe),
                                     {numLig});
                        continue;
                    }
                    f[F_NUMAFF] = numero;
                    f[F_QTERES] = qteRes;
                    f.remove(F_NUMLIG);
                    if (vide(numLig))
                        db::insertFields(base, prefixe + QStringLiteral("TAFS_DETAIL"), f);
                    else
                        db::updateFields(base, prefixe + QStringLiteral("TAFS_DETAIL"), f, F_NUMLIG, numLig);
                    f[F_NUMLIG] = numLig;
                    LigneStandard ecrite;
                    ecrite.champs = f;
                    r.lignes.append(ecrite);
                }
                t.commit();
                r.numero = numero;
            }
            travail.valider();
            r.issue = IssueSauvegarde::Enregistree;
            return r;
        } catch (const reference::RefusNumerotation &refus) {
            forms::messageBox(refus.description());
            if (refus.motif() == reference::RefusNumerotation::SequenceAbsente)
                forms::messageBox(TRAD(QStringLiteral("Les données sont incompletes.")));
            r.issue = IssueSauvegarde::Refusee;
            return r;
        } catch (...) {
            const core::ErrInfo e = core::currentErrorInfo();
            echec = Echec{etape, e, e.number == db::ErrLocked, enReservation};
        }
        // The transaction is gone here: no lock of ours waits for the answer.
        if (echec->verrou) {
            core::logTrap(echec->erreur);
            if (repeter(echec->etape, echec->erreur))
                continue;
            return {IssueSauvegarde::Annulee, {}, {}};
        }
        core::showTrap(echec->reservation
                           ? texteErreurReservation(echec->erreur)
                           : core::trapText(QStringLiteral("Proc. FAFFSTD/enregistrer"), echec->erreur));
        return {IssueSauvegarde::Echec, {}, {}};
    }
}

} // namespace standard_jobs
