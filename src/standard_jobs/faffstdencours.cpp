#include "standard_jobs/faffstdencours.h"

#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

namespace standard_jobs {

namespace {

// Every job with its lines, the delivery-note lines of each job line (by line number and
// article) and the invoice lines of each delivery-note line (by note and note line).
const char *const kSources = " FROM TAFS LEFT JOIN TAFS_DETAIL ON TAFS_NUMAFF = TAFS_DETAIL_NUMAFF"
                             " LEFT JOIN TBLI_DETAIL ON TAFS_DETAIL_NUMLIG = TBLI_DETAIL_NumLigAFS"
                             " AND TAFS_DETAIL_CODART = TBLI_DETAIL_CodArt"
                             " LEFT JOIN TFAC_DETAIL ON TBLI_DETAIL_NumLig = TFAC_DETAIL_NumLigBL"
                             " AND TBLI_DETAIL_NumBL = TFAC_DETAIL_NumBL";

const char *const kColonnesLigne = "TAFS_CodCli, TAFS_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_NUMLIG, "
                                   "TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, TAFS_NomClient, TAFS_DETAIL_QTE";

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

double Prix_Net_EnCours(const QVariant &punit, const QVariant &pcremise)
{
    const double prix = punit.isNull() ? 0 : punit.toDouble();
    const double remise = pcremise.isNull() ? 0 : pcremise.toDouble();
    return core::Arrondi(core::Decimal(prix).remise(core::Decimal(remise)), 2);
}

QString sqlValorisationEnCours()
{
    return QStringLiteral(
               "SELECT TAFS_CodCli AS CodCli, TAFS_NUMAFF AS NumAff, TAFS_DETAIL_CODART AS CODART, "
               "TAFS_DETAIL_NUMLIG AS NUMLIG, TAFS_DETAIL_PUNIT AS PUNIT, "
               "TAFS_DETAIL_PCREMISE AS PCREMISE, TAFS_NomClient AS RSCli, TAFS_DETAIL_QTE AS QTECDE, "
               "SUM(COALESCE(TFAC_DETAIL_Qte, 0)) AS QTEFACT") +
           QLatin1String(kSources) + QStringLiteral(" GROUP BY ") + QLatin1String(kColonnesLigne) +
           QStringLiteral(" ORDER BY TAFS_CodCli, TAFS_NUMAFF, TAFS_DETAIL_NUMLIG");
}

QString sqlDetailEnCours()
{
    // The remainder is tested on the line's sum of invoiced quantities: a line invoiced on two
    // invoice lines is kept or left out as a whole.
    return QStringLiteral(
               "SELECT TAFS_CodCli AS CodCli, TAFS_NUMAFF AS NumAff, TAFS_DETAIL_CODART AS CODART, "
               "TAFS_DETAIL_NUMLIG AS NUMLIG, TAFS_DETAIL_PUNIT AS PUNIT, "
               "TAFS_DETAIL_PCREMISE AS PCREMISE, TAFS_NomClient AS RSCli, TAFS_DETAIL_QTE AS QTECDE, "
               "TAFS_DETAIL_DATLIVR AS DATLIVR, TAFS_DETAIL_NUMCMDE AS NUMCMDE, "
               "SUM(COALESCE(TFAC_DETAIL_Qte, 0)) AS QTEFACT") +
           QLatin1String(kSources) + QStringLiteral(" GROUP BY ") + QLatin1String(kColonnesLigne) +
           QStringLiteral(", TAFS_DETAIL_DATLIVR, TAFS_DETAIL_NUMCMDE"
                          " HAVING TAFS_DETAIL_QTE - SUM(COALESCE(TFAC_DETAIL_Qte, 0)) > 0"
                          " ORDER BY TAFS_CodCli, TAFS_NUMAFF, TAFS_DETAIL_NUMLIG");
}

std::optional<std::vector<ValeurEnCours>> Lire_Valorisation_EnCours(db::Database &appli)
{
    auto rs = appli.openRecordset(sqlValorisationEnCours(), {}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    const int cCli = rs->fieldIndex(QStringLiteral("CodCli")),
              cAff = rs->fieldIndex(QStringLiteral("NumAff")), cRs = rs->fieldIndex(QStringLiteral("RSCli")),
              cPrix = rs->fieldIndex(QStringLiteral("PUNIT")),
              cRemise = rs->fieldIndex(QStringLiteral("PCREMISE")),
              cQte = rs->fieldIndex(QStringLiteral("QTECDE")),
              cFact = rs->fieldIndex(QStringLiteral("QTEFACT"));
    std::vector<ValeurEnCours> valeurs;
    ValeurEnCours groupe;
    core::Decimal montant;
    bool ouvert = false;
    const auto fermer = [&] {
        groupe.montant = montant.valeur();
        if (ouvert && groupe.montant != 0)
            valeurs.push_back(groupe);
    };
    for (; !rs->eof(); rs->moveNext()) {
        const QString codCli = texte(rs->value(cCli)), numAff = texte(rs->value(cAff));
        if (!ouvert || codCli != groupe.codCli || numAff != groupe.numAff) {
            fermer();
            groupe = {codCli, numAff, rs->value(cRs), 0};
            montant = core::Decimal();
            ouvert = true;
        }
        // A job without lines, or a line without a quantity, has nothing in progress.
        const QVariant qte = rs->value(cQte);
        if (qte.isNull())
            continue;
        const double reste = core::Maxi(
            (core::Decimal(qte.toDouble()) - core::Decimal(rs->value(cFact).toDouble())).valeur(), 0.0);
        montant = montant + core::Decimal(Prix_Net_EnCours(rs->value(cPrix), rs->value(cRemise))) *
                                core::Decimal(reste);
    }
    fermer();
    return valeurs;
}

std::optional<std::vector<LigneEnCours>>
Lire_Detail_EnCours(db::Database &appli, const std::function<QString(const QString &)> &libelle)
{
    auto rs = appli.openRecordset(sqlDetailEnCours(), {}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    std::vector<LigneEnCours> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        const double qteCde = rs->toDouble(QStringLiteral("QTECDE"));
        const double qteFact = rs->toDouble(QStringLiteral("QTEFACT"));
        if (core::Arrondi(core::Decimal(qteCde) - core::Decimal(qteFact), 2) <= 0)
            continue;
        LigneEnCours l;
        l.numAff = texte(rs->value(QStringLiteral("NumAff")));
        l.codCli = texte(rs->value(QStringLiteral("CodCli")));
        l.rsCli = rs->value(QStringLiteral("RSCli"));
        l.numCmde = texte(rs->value(QStringLiteral("NUMCMDE")));
        l.codart = texte(rs->value(QStringLiteral("CODART")));
        l.libart = (libelle ? libelle(l.codart) : QString()).left(40);
        l.datLivr = rs->value(QStringLiteral("DATLIVR"));
        l.qteCde = qteCde;
        l.qteFact = qteFact;
        l.prixNet =
            Prix_Net_EnCours(rs->value(QStringLiteral("PUNIT")), rs->value(QStringLiteral("PCREMISE")));
        lignes.push_back(std::move(l));
    }
    return lignes;
}

void Ecrire_Valorisation_EnCours(db::Database &local, const std::vector<ValeurEnCours> &valeurs)
{
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_ENCOURS"));
    const QString insert =
        QStringLiteral("INSERT INTO TMP_ENCOURS (CodCli, RSCli, Numaff, PrixUnit) VALUES (?, ?, ?, ?)");
    for (const ValeurEnCours &v : valeurs)
        local.execute(insert, {v.codCli, v.rsCli, v.numAff, v.montant});
    t.commit();
}

void Ecrire_Detail_EnCours(db::Database &local, const std::vector<LigneEnCours> &lignes)
{
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_ENCOURS"));
    const QString insert = QStringLiteral("INSERT INTO TMP_ENCOURS (Numaff, CodCli, NumCmde, Codart, Libart, "
                                          "DatLivr, QteCde, QteLivr, QteReste, "
                                          "PrixUnit, RSCli) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneEnCours &l : lignes)
        local.execute(insert, {l.numAff, l.codCli, l.numCmde, l.codart, l.libart, l.datLivr, l.qteCde,
                               l.qteFact, l.qteCde - l.qteFact, l.prixNet, l.rsCli});
    t.commit();
}

QString Libelle_Article_Stock(const QString &code)
{
    core::Context &c = core::ctx();
    if (!c.Rs_TARTI || code.isEmpty() || !c.Rs_TARTI->seek(QStringLiteral("="), {code}))
        return QString();
    return c.Rs_TARTI->text(QStringLiteral("TARTI_LIBART"));
}

void requeteImpressionEnCours(const QString &fichier)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    // Nothing of an earlier request redirects this one.
    r.vider();
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    r.Rpt_Fichier = fichier;
    r.Rpt_Valeur(2) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Valeur(3) = QString::number(c.Stock_NBRDEC);
    r.Rpt_Sortie = 1;
}

} // namespace standard_jobs
