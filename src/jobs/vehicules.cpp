#include "jobs/vehicules.h"

#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"

#include <QMap>
#include <QSet>

#include <optional>

namespace jobs {

namespace {

QString texteErreur(const core::ErrInfo &e)
{
    return QStringLiteral("Proc. Enregistrer_TVEH, Erreur ") + QString::number(e.number) +
           QStringLiteral(" : ") + e.description;
}

// Whether some row of the query matches: the query counts.
bool existe(db::Database &base, const QString &sql, const QVariantList &params)
{
    return base.scalar(sql, params).toLongLong() > 0;
}

QString userField(const QString &prefix, int n)
{
    return prefix + QString::number(n);
}

} // namespace

bool immatUtilisable(const QString &immat)
{
    return immat.size() >= 5;
}

QString cleUniteSansImmat(const QString &numAff, int ligne)
{
    return numAff + QLatin1Char('-') + QString(QLatin1Char('0') + QString::number(ligne)).right(3);
}

namespace {

// The statement that finds a job carrying the vehicle created from the day after `reference`
// on: one branch per key, each answered by an index of its own.
QString plusRecents(const QString &cle, const QString &immat, const QString &chassis, const QDate &reference,
                    QVariantList &params)
{
    // Strictly later than the reference day: from the next day on, whatever the time stored.
    const QDate apres = reference.addDays(1);
    QList<QPair<QString, QString>> criteres = {{QStringLiteral("TAFF_Immatr"), cle}};
    QList<QPair<QString, QString>> unites = {{QStringLiteral("TAFF_DETAIL_Ident"), cle}};
    if (immatUtilisable(immat) && immat.compare(cle, Qt::CaseInsensitive) != 0) {
        criteres.append({QStringLiteral("TAFF_Immatr"), immat});
        unites.append({QStringLiteral("TAFF_DETAIL_Ident"), immat});
    }
    if (!chassis.isEmpty()) {
        criteres.append({QStringLiteral("TAFF_ComplIdent"), chassis});
        unites.append({QStringLiteral("TAFF_DETAIL_ComplIdent"), chassis});
    }
    QStringList branches;
    for (const auto &[champ, valeur] : std::as_const(criteres)) {
        branches << QStringLiteral("SELECT 1 AS n FROM TAFF WHERE ") + champ +
                        QStringLiteral(" = ? AND TAFF_DatCrea >= ?");
        params << valeur << apres;
    }
    for (const auto &[champ, valeur] : std::as_const(unites)) {
        branches << QStringLiteral("SELECT 1 AS n FROM TAFF_DETAIL INNER JOIN TAFF ON TAFF_DETAIL_Numaff = "
                                   "TAFF_Numaff WHERE ") +
                        champ + QStringLiteral(" = ? AND TAFF_DatCrea >= ?");
        params << valeur << apres;
    }
    return branches.join(QStringLiteral(" UNION ALL "));
}

} // namespace

bool VEH_LastAff(db::Database &base, const QString &cle, const QString &immat, const QString &chassis,
                 const QDate &reference)
{
    // A date compared with no date blocks nothing.
    if (!reference.isValid())
        return true;
    try {
        QVariantList params;
        const QString branches = plusRecents(cle, immat, chassis, reference, params);
        return !existe(base,
                       QStringLiteral("SELECT COUNT(*) FROM (") + branches + QStringLiteral(") plus_recents"),
                       params);
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// The statement that gives the key of the existing vehicle row: the key, then the chassis
// number (the first key of that number), then the registration, the first found; each is one
// seek of an index.
QString ligneExistante(const VehiculeAFiler &v, QVariantList &params)
{
    QStringList branches = {QStringLiteral("(SELECT TVEH_IMMAT FROM TVEH WHERE TVEH_IMMAT = ?)")};
    params << v.cleCourte;
    if (!v.complIdent.isEmpty()) {
        branches << QStringLiteral("(SELECT MIN(TVEH_IMMAT) FROM TVEH WHERE TVEH_COMPLIDENT = ?)");
        params << v.complIdent;
    }
    if (immatUtilisable(v.immat)) {
        branches << QStringLiteral("(SELECT TVEH_IMMAT FROM TVEH WHERE TVEH_IMMAT = ?)");
        params << v.immat;
    }
    if (branches.size() == 1)
        return QStringLiteral("SELECT ") + branches.first();
    return QStringLiteral("SELECT COALESCE(") + branches.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The key of the existing vehicle row, empty when none.
QString trouverLigne(db::Database &base, const VehiculeAFiler &v)
{
    QVariantList params;
    const QString sql = ligneExistante(v, params);
    return base.scalar(sql, params).toString();
}

// The units (their index in `vehicules`) that a later job blocks, found for the whole run by
// one statement per reference date: the filing never writes the jobs, so the answer holds for
// the run. Each key is a row of a table of values, sought by the same indexes as the single
// guard.
QSet<int> bloquees(db::Database &base, const QList<VehiculeAFiler> &vehicules)
{
    QMap<QDate, QList<int>> parDate;
    for (int i = 0; i < vehicules.size(); ++i)
        if (vehicules.at(i).reference.isValid())
            parDate[vehicules.at(i).reference].append(i);
    QSet<int> resultat;
    for (auto it = parDate.cbegin(); it != parDate.cend(); ++it) {
        QStringList lignes;
        QVariantList params;
        for (const int i : it.value()) {
            const VehiculeAFiler &v = vehicules.at(i);
            const QString n = QString::number(i);
            lignes << QStringLiteral("(") + n + QStringLiteral(", ?, 'I')");
            params << v.cleCourte;
            if (immatUtilisable(v.immat) && v.immat.compare(v.cleCourte, Qt::CaseInsensitive) != 0) {
                lignes << QStringLiteral("(") + n + QStringLiteral(", ?, 'I')");
                params << v.immat;
            }
            if (!v.complIdent.isEmpty()) {
                lignes << QStringLiteral("(") + n + QStringLiteral(", ?, 'C')");
                params << v.complIdent;
            }
        }
        const QDate apres = it.key().addDays(1);
        params << apres << apres << apres << apres;
        const QString sql =
            QStringLiteral("WITH u(n, v, k) AS (VALUES ") + lignes.join(QStringLiteral(", ")) +
            QStringLiteral(") SELECT ") +
            (base.engine() == db::Engine::PostgreSQL ? QStringLiteral("string_agg(CAST(u.n AS TEXT), ',')")
                                                     : QStringLiteral("group_concat(u.n)")) +
            QStringLiteral(" FROM u WHERE CASE WHEN u.k = 'I' THEN "
                           "EXISTS (SELECT 1 FROM TAFF WHERE TAFF_Immatr = u.v AND TAFF_DatCrea >= ?) OR "
                           "EXISTS (SELECT 1 FROM TAFF_DETAIL INNER JOIN TAFF ON TAFF_DETAIL_Numaff = TAFF_Numaff "
                           "WHERE TAFF_DETAIL_Ident = u.v AND TAFF_DatCrea >= ?) ELSE "
                           "EXISTS (SELECT 1 FROM TAFF WHERE TAFF_ComplIdent = u.v AND TAFF_DatCrea >= ?) OR "
                           "EXISTS (SELECT 1 FROM TAFF_DETAIL INNER JOIN TAFF ON TAFF_DETAIL_Numaff = TAFF_Numaff "
                           "WHERE TAFF_DETAIL_ComplIdent = u.v AND TAFF_DatCrea >= ?) END");
        const QString unites = base.scalar(sql, params).toString();
        for (const QStringView n : QStringView(unites).split(QLatin1Char(','), Qt::SkipEmptyParts))
            resultat.insert(n.toInt());
    }
    return resultat;
}

} // namespace

namespace {

// One pass of the filing. A careful pass writes each vehicle under a savepoint of its own and
// hands its failure to `erreur`; a quick pass has no savepoint and throws at the first failure,
// for its caller to undo the pass and run it again carefully. The run's decision to refresh
// (and the question asked for it) holds across passes.
class Classement
{
public:
    Classement(db::Database &base, const DossierVehicules &dossier, bool actuVeh,
               const std::function<bool()> &question)
        : m_base(base)
        , m_dossier(dossier)
        , m_actuVeh(actuVeh)
        , m_question(question)
    {
        m_colonnesEcrites = {QStringLiteral("TVEH_CODCLI"), QStringLiteral("TVEH_IMMAT"),
                             QStringLiteral("TVEH_MARQUE"), QStringLiteral("TVEH_COMPLIDENT")};
        for (int n = 1; n <= 22; ++n)
            m_colonnesEcrites << userField(QStringLiteral("TVEH_USER"), n);
        // Declined, the filing writes the customer alone; refreshing, every column.
        for (const qsizetype n : {qsizetype(1), m_colonnesEcrites.size()}) {
            QStringList affectations;
            for (const QString &c : m_colonnesEcrites.first(n))
                affectations << c + QStringLiteral(" = ?");
            m_ecritures.append({memesValeurs(n), QStringLiteral("UPDATE TVEH SET ") +
                                                     affectations.join(QStringLiteral(", ")) +
                                                     QStringLiteral(" WHERE TVEH_IMMAT = ?")});
        }
        m_memeVisite = m_base.engine() == db::Engine::PostgreSQL
                           ? QStringLiteral("TVEH_DETAIL_DATVIS IS NOT DISTINCT FROM ?")
                           : QStringLiteral("TVEH_DETAIL_DATVIS IS ?");
        for (int n = 1; n <= 22; ++n) {
            m_donnees +=
                QStringLiteral(", ") + userField(QStringLiteral("TVEH_USER"), n) + QStringLiteral(" = ?");
            m_colonnes += QStringLiteral(", ") + userField(QStringLiteral("TVEH_USER"), n);
            m_marques += QStringLiteral(", ?");
        }
    }

    BilanClassement passe(bool prudente, const std::function<void(const QString &)> &erreur)
    {
        m_bilan = BilanClassement();
        m_bilan.questionPosee = m_questionPosee;
        if (!prudente)
            m_bloquees = bloquees(m_base, m_dossier.vehicules);
        for (int i = 0; i < m_dossier.vehicules.size(); ++i) {
            const VehiculeAFiler &v = m_dossier.vehicules.at(i);
            if (!prudente) {
                filer(v, i, false);
                continue;
            }
            try {
                db::Transaction unite(m_base);
                filer(v, i, true);
                unite.commit();
            } catch (const std::exception &e) {
                if (erreur)
                    erreur(texteErreur(core::errorInfo(e)));
            }
        }
        return m_bilan;
    }

private:
    // Files vehicle `v`, number `i` of the run.
    void filer(const VehiculeAFiler &v, int i, bool prudente)
    {
        const QString cle = v.cle();
        // A date that cannot be read fails the vehicle before anything is written.
        QVariant visite;
        if (!v.dateVisite.trimmed().isEmpty()) {
            const QDate d = forms::parseDate(v.dateVisite.trimmed());
            if (!d.isValid())
                throw core::AppError(13, QStringLiteral("Incompatibilité de type"));
            visite = d;
        }
        const bool inserable = !v.complIdent.isEmpty() || immatUtilisable(v.immat);
        if (prudente || !m_decide) {
            // The guard, then the row: carefully, a guard that fails leaves the vehicle as it is,
            // without a message.
            if (prudente ? !VEH_LastAff(m_base, v.cleCourte, v.immat, v.complIdent, v.reference)
                         : m_bloquees.contains(i)) {
                ++m_bilan.laisses;
                return;
            }
            ecrireLigne(v, trouverLigne(m_base, v), inserable);
            periodique(v, visite);
            return;
        }
        if (m_bloquees.contains(i)) {
            ++m_bilan.laisses;
            return;
        }
        // Decided, quickly: one statement tells whether the periodic row exists and holds the
        // visit date already ("-", "=" or "+"), then whether the vehicle row exists and holds the
        // values to write (nothing, "=", or "+" and its key). What already holds the values is
        // not written again, which spares the upkeep of its indexes. The periodic row is read
        // before the vehicle row is written, which does not touch it.
        QVariantList valeurs = {v.codCli};
        if (m_actualiser) {
            valeurs << cle << m_dossier.natVeh << v.complIdent;
            users(valeurs);
        }
        const Ecriture &ecriture = m_ecritures.at(m_actualiser ? 1 : 0);
        QVariantList params = {visite, cle, m_dossier.typTrav};
        params << valeurs;
        const QString sql = QStringLiteral("SELECT COALESCE((SELECT CASE WHEN ") + m_memeVisite +
                            QStringLiteral(" THEN '=' ELSE '+' END FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ? "
                                           "AND TVEH_DETAIL_TypTrav = ?), '-') || COALESCE((SELECT CASE WHEN ") +
                            ecriture.memes +
                            QStringLiteral(" THEN '=' ELSE '+' || TVEH_IMMAT END FROM TVEH WHERE TVEH_IMMAT = (") +
                            ligneExistante(v, params) + QStringLiteral(")), '')");
        const QString reponse = m_base.scalar(sql, params).toString();
        const QChar etatPeriodique = reponse.isEmpty() ? QLatin1Char('-') : reponse.at(0);
        const QString ligne = reponse.mid(1);
        if (!ligne.isEmpty()) {
            if (ligne != QLatin1String("=")) {
                valeurs << ligne.mid(1);
                m_base.execute(ecriture.miseAJour, valeurs);
            }
            if (m_actualiser)
                ++m_bilan.actualises;
        } else if (inserable) {
            inserer(v);
        }
        if (etatPeriodique == QLatin1Char('-')) {
            creerPeriodique(v, visite);
        } else {
            // A visit date already there, or none to write, leaves the row as it is.
            if (etatPeriodique == QLatin1Char('+') && !visite.isNull())
                m_base.execute(QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_DATVIS = ? "
                                              "WHERE TVEH_DETAIL_Immat = ? AND TVEH_DETAIL_TypTrav = ?"),
                               {visite, cle, m_dossier.typTrav});
            ++m_bilan.periodiques;
        }
    }

    // The condition that the row holds the first `n` values written (customer, key, make,
    // chassis number, free fields), compared exactly: case counts and Null is not empty.
    QString memesValeurs(qsizetype n) const
    {
        QStringList conditions;
        for (qsizetype i = 0; i < n; ++i) {
            const QString &colonne = m_colonnesEcrites.at(i);
            conditions
                << (m_base.engine() == db::Engine::PostgreSQL
                        ? QStringLiteral("CAST(%1 AS TEXT) IS NOT DISTINCT FROM CAST(? AS TEXT)").arg(colonne)
                        : QStringLiteral("%1 IS ? COLLATE BINARY").arg(colonne));
        }
        return conditions.join(QStringLiteral(" AND "));
    }

    // The vehicle row, `existante` being the key of the row found (empty for none).
    void ecrireLigne(const VehiculeAFiler &v, const QString &existante, bool inserable)
    {
        const QString cle = v.cle();
        const bool nouvelle = existante.isEmpty() && inserable;
        if (existante.isEmpty() && !nouvelle)
            return;
        if (!m_decide) {
            if (nouvelle || m_actuVeh) {
                m_actualiser = true;
            } else {
                m_questionPosee = m_bilan.questionPosee = true;
                m_actualiser = m_question();
            }
            m_decide = true;
        }
        if (nouvelle) {
            inserer(v);
        } else if (m_actualiser) {
            QVariantList params = {v.codCli, cle, m_dossier.natVeh, v.complIdent};
            users(params);
            params << existante;
            m_base.execute(QStringLiteral("UPDATE TVEH SET TVEH_CODCLI = ?, TVEH_IMMAT = ?, TVEH_MARQUE = ?, "
                                          "TVEH_COMPLIDENT = ?") +
                               m_donnees + QStringLiteral(" WHERE TVEH_IMMAT = ?"),
                           params);
            ++m_bilan.actualises;
        } else {
            // Declined: the customer follows the job all the same.
            m_base.execute(QStringLiteral("UPDATE TVEH SET TVEH_CODCLI = ? WHERE TVEH_IMMAT = ?"),
                           {v.codCli, existante});
        }
    }

    void inserer(const VehiculeAFiler &v)
    {
        QVariantList params = {v.cle(), v.complIdent, m_dossier.natVeh, v.codCli};
        users(params);
        m_base.execute(
            QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI") +
                m_colonnes + QStringLiteral(") VALUES (?, ?, ?, ?") + m_marques + QStringLiteral(")"),
            params);
        ++m_bilan.crees;
    }

    void periodique(const VehiculeAFiler &v, const QVariant &visite)
    {
        const QString cle = v.cle();
        // The periodic work, whether the vehicle has a row or not: an existing periodic row takes
        // the visit date; otherwise one is made for a periodic type.
        const int dates = m_base.execute(
            QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_DATVIS = COALESCE(?, TVEH_DETAIL_DATVIS) "
                           "WHERE TVEH_DETAIL_Immat = ? AND TVEH_DETAIL_TypTrav = ?"),
            {visite, cle, m_dossier.typTrav});
        if (dates > 0)
            ++m_bilan.periodiques;
        else
            creerPeriodique(v, visite);
    }

    // A periodic row for a vehicle that has none, when the type of work is periodic.
    void creerPeriodique(const VehiculeAFiler &v, const QVariant &visite)
    {
        if (const int periode = periodeDuType(); periode != 0) {
            m_base.execute(QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, "
                                          "TVEH_DETAIL_PERIOD, TVEH_DETAIL_DATVIS) VALUES (?, ?, ?, ?)"),
                           {v.cle(), m_dossier.typTrav, periode, visite});
            ++m_bilan.periodiques;
        }
    }

    // The period of the job's type of work (0 for none), read once per run.
    int periodeDuType()
    {
        if (!m_periode) {
            const QVariant p = m_base.scalar(
                QStringLiteral("SELECT TTYP_PERIOD FROM TTYP WHERE TTYP_Code = ?"), {m_dossier.typTrav});
            m_periode = p.isValid() && !p.isNull() ? p.toInt() : 0;
        }
        return *m_periode;
    }

    void users(QVariantList &params) const
    {
        for (int n = 0; n < 22; ++n)
            params << m_dossier.users.value(n);
    }

    db::Database &m_base;
    const DossierVehicules &m_dossier;
    const bool m_actuVeh;
    const std::function<bool()> &m_question;
    QString m_donnees; // ", TVEH_USER1 = ?, TVEH_USER2 = ? ..."
    QString m_colonnes, m_marques;
    QStringList m_colonnesEcrites; // the columns the filing writes, in the order of its values
    struct Ecriture {
        QString memes;     // the row holds the values already
        QString miseAJour; // the keyed update that writes them
    };
    QList<Ecriture> m_ecritures; // the customer alone, then every column
    QString m_memeVisite; // the periodic row holds the visit date already
    QSet<int> m_bloquees; // the units a later job blocks, for a quick pass
    bool m_decide = false, m_actualiser = false, m_questionPosee = false;
    std::optional<int> m_periode;
    BilanClassement m_bilan;
};

} // namespace

BilanClassement classerVehicules(db::Database &base, const DossierVehicules &dossier, bool actuVeh,
                                 const std::function<bool()> &question,
                                 const std::function<void(const QString &)> &erreur)
{
    // The whole filing in one transaction of the engine. The vehicles go first without a
    // savepoint each; a failure undoes that pass and the filing runs again with one savepoint per
    // vehicle, so that a failed vehicle leaves nothing half-written and the others are kept.
    Classement classement(base, dossier, actuVeh, question);
    try {
        db::Transaction rapide(base, db::Transaction::Mode::Whole);
        const BilanClassement bilan = classement.passe(false, erreur);
        rapide.commit();
        return bilan;
    } catch (const std::exception &) {
        // Undone by the transaction's end; the careful pass tells what failed.
    }
    db::Transaction tout(base);
    const BilanClassement bilan = classement.passe(true, erreur);
    tout.commit();
    return bilan;
}

std::optional<VehiculeTrouve> chercherVehicule(db::Database &base, const QString &immat,
                                               const QString &chassis)
{
    const auto lire = [&base](const QString &champ, const QString &valeur) -> std::optional<VehiculeTrouve> {
        auto rs = base.openRecordset(QStringLiteral("SELECT * FROM TVEH WHERE ") + champ +
                                         QStringLiteral(" = ? ORDER BY TVEH_IMMAT"),
                                     {valeur}, db::OpenMode::ReadOnly);
        if (rs->eof())
            return std::nullopt;
        VehiculeTrouve v;
        v.immat = rs->value(QStringLiteral("TVEH_IMMAT")).toString();
        v.complIdent = rs->value(QStringLiteral("TVEH_COMPLIDENT")).toString();
        v.marque = rs->value(QStringLiteral("TVEH_MARQUE")).toString();
        v.codCli = rs->value(QStringLiteral("TVEH_CODCLI")).toString();
        for (int n = 1; n <= 22; ++n) {
            const QVariant u = rs->value(userField(QStringLiteral("TVEH_USER"), n));
            v.users.append(u.isNull() ? std::nullopt : std::optional<QString>(u.toString()));
        }
        return v;
    };
    std::optional<VehiculeTrouve> v;
    if (!chassis.isEmpty())
        v = lire(QStringLiteral("TVEH_COMPLIDENT"), chassis);
    if (!v && immat.size() > 4)
        v = lire(QStringLiteral("TVEH_IMMAT"), immat);
    return v;
}

} // namespace jobs
