#include "jobs/vehicules.h"

#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"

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

bool VEH_LastAff(db::Database &base, const QString &cle, const QString &immat, const QString &chassis,
                 const QDate &reference)
{
    // A date compared with no date blocks nothing.
    if (!reference.isValid())
        return true;
    try {
        // Strictly later than the reference day: from the next day on, whatever the time stored.
        const QDate apres = reference.addDays(1);
        // One statement per key, each answered by an index of its own.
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
        // One statement: each branch is answered by an index of its own.
        QStringList branches;
        QVariantList params;
        for (const auto &[champ, valeur] : std::as_const(criteres)) {
            branches << QStringLiteral("SELECT 1 AS n FROM TAFF WHERE ") + champ +
                            QStringLiteral(" = ? AND TAFF_DatCrea >= ?");
            params << valeur << apres;
        }
        for (const auto &[champ, valeur] : std::as_const(unites)) {
            branches << QStringLiteral(
                            "SELECT 1 AS n FROM TAFF_DETAIL INNER JOIN TAFF ON TAFF_DETAIL_Numaff = "
                            "TAFF_Numaff WHERE ") +
                            champ + QStringLiteral(" = ? AND TAFF_DatCrea >= ?");
            params << valeur << apres;
        }
        if (existe(base,
                   QStringLiteral("SELECT COUNT(*) FROM (") + branches.join(QStringLiteral(" UNION ALL ")) +
                       QStringLiteral(") plus_recents"),
                   params))
            return false;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

// The key of the existing vehicle row, empty when none.
QString trouverLigne(db::Database &base, const VehiculeAFiler &v)
{
    // The key, then the chassis number, then the registration: one statement, the first found.
    QStringList branches = {QStringLiteral("SELECT TVEH_IMMAT, 1 AS ordre FROM TVEH WHERE TVEH_IMMAT = ?")};
    QVariantList params = {v.cleCourte};
    if (!v.complIdent.isEmpty()) {
        branches << QStringLiteral("SELECT TVEH_IMMAT, 2 AS ordre FROM TVEH WHERE TVEH_COMPLIDENT = ?");
        params << v.complIdent;
    }
    if (immatUtilisable(v.immat)) {
        branches << QStringLiteral("SELECT TVEH_IMMAT, 3 AS ordre FROM TVEH WHERE TVEH_IMMAT = ?");
        params << v.immat;
    }
    return base
        .scalar(QStringLiteral("SELECT TVEH_IMMAT FROM (") + branches.join(QStringLiteral(" UNION ALL ")) +
                    QStringLiteral(") trouves ORDER BY ordre, TVEH_IMMAT LIMIT 1"),
                params)
        .toString();
}

} // namespace

BilanClassement classerVehicules(db::Database &base, const DossierVehicules &dossier, bool actuVeh,
                                 const std::function<bool()> &question,
                                 const std::function<void(const QString &)> &erreur)
{
    BilanClassement bilan;
    bool decide = false;
    bool actualiser = false;
    QString donnees; // "TVEH_MARQUE = ?, TVEH_COMPLIDENT = ?, TVEH_USER1 = ? ..."
    for (int n = 1; n <= 22; ++n)
        donnees += QStringLiteral(", ") + userField(QStringLiteral("TVEH_USER"), n) + QStringLiteral(" = ?");
    QString colonnes, marques;
    for (int n = 1; n <= 22; ++n) {
        colonnes += QStringLiteral(", ") + userField(QStringLiteral("TVEH_USER"), n);
        marques += QStringLiteral(", ?");
    }
    const auto users = [&dossier](QVariantList &params) {
        for (int n = 0; n < 22; ++n)
            params << dossier.users.value(n);
    };

    // The whole filing in one transaction of the engine, each vehicle under its own savepoint so
    // that a failed vehicle leaves nothing half-written and the others are kept.
    db::Transaction tout(base);
    for (const VehiculeAFiler &v : dossier.vehicules) {
        const QString cle = v.cle();
        try {
            db::Transaction unite(base);
            if (!VEH_LastAff(base, v.cleCourte, v.immat, v.complIdent, v.reference)) {
                ++bilan.laisses;
                continue;
            }
            // The vehicle row.
            const QString existante = trouverLigne(base, v);
            const bool nouvelle =
                existante.isEmpty() && (!v.complIdent.isEmpty() || immatUtilisable(v.immat));
            if (!existante.isEmpty() || nouvelle) {
                if (!decide) {
                    if (nouvelle || actuVeh) {
                        actualiser = true;
                    } else {
                        bilan.questionPosee = true;
                        actualiser = question();
                    }
                    decide = true;
                }
                if (nouvelle) {
                    QVariantList params = {cle, v.complIdent, dossier.natVeh, v.codCli};
                    users(params);
                    base.execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, "
                                                "TVEH_CODCLI") +
                                     colonnes + QStringLiteral(") VALUES (?, ?, ?, ?") + marques +
                                     QStringLiteral(")"),
                                 params);
                    ++bilan.crees;
                } else if (actualiser) {
                    QVariantList params = {v.codCli, cle, dossier.natVeh, v.complIdent};
                    users(params);
                    params << existante;
                    base.execute(
                        QStringLiteral("UPDATE TVEH SET TVEH_CODCLI = ?, TVEH_IMMAT = ?, TVEH_MARQUE = ?, "
                                       "TVEH_COMPLIDENT = ?") +
                            donnees + QStringLiteral(" WHERE TVEH_IMMAT = ?"),
                        params);
                    ++bilan.actualises;
                } else {
                    // Declined: the customer follows the job all the same.
                    base.execute(QStringLiteral("UPDATE TVEH SET TVEH_CODCLI = ? WHERE TVEH_IMMAT = ?"),
                                 {v.codCli, existante});
                }
            }

            // The periodic work, whether the vehicle has a row or not.
            QVariant visite;
            if (!v.dateVisite.trimmed().isEmpty()) {
                const QDate d = forms::parseDate(v.dateVisite.trimmed());
                if (!d.isValid())
                    throw core::AppError(13, QStringLiteral("Incompatibilité de type"));
                visite = d;
            }
            // An existing periodic row takes the visit date; otherwise one is made for a periodic type.
            const int dates = base.execute(
                QStringLiteral("UPDATE TVEH_DETAIL SET TVEH_DETAIL_DATVIS = COALESCE(?, TVEH_DETAIL_DATVIS) "
                               "WHERE TVEH_DETAIL_Immat = ? AND TVEH_DETAIL_TypTrav = ?"),
                {visite, cle, dossier.typTrav});
            if (dates > 0) {
                ++bilan.periodiques;
            } else {
                const QVariant periode = base.scalar(
                    QStringLiteral("SELECT TTYP_PERIOD FROM TTYP WHERE TTYP_Code = ?"), {dossier.typTrav});
                if (periode.isValid() && !periode.isNull() && periode.toInt() != 0) {
                    base.execute(
                        QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, "
                                       "TVEH_DETAIL_PERIOD, TVEH_DETAIL_DATVIS) VALUES (?, ?, ?, ?)"),
                        {cle, dossier.typTrav, periode.toInt(), visite});
                    ++bilan.periodiques;
                }
            }
            unite.commit();
        } catch (const std::exception &e) {
            if (erreur)
                erreur(texteErreur(core::errorInfo(e)));
        }
    }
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
