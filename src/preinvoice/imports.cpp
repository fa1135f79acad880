// The selections of the pre-invoice imports, each run read-only on its module's database with
// the job, the dates and the unit suffixes as bound values, and the rules of their lines.
#include "preinvoice/imports.h"

#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"

#include <map>

namespace preinvoice {

namespace {

double nombre(const db::Recordset &rs, const QString &champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? 0 : v.toDouble();
}

QString texte(const db::Recordset &rs, const QString &champ)
{
    const QVariant v = rs.value(champ);
    return v.isNull() ? QString() : v.toString();
}

// The unit and period condition on an imputation and a date: with suffixes, the chosen units'
// costs at any date and the job's own within the period; without, every cost of the job. The
// units already billed elsewhere are left out either way.
QString filtreUnites(const QString &imput, const QString &date, const QString &numAff,
                     const QStringList &suffixes, const PeriodeImport &periode, const QStringList &exclus,
                     QVariantList &params)
{
    const auto marques = [&params](const QStringList &valeurs) {
        QString m;
        for (const QString &v : valeurs) {
            m += m.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            params << v;
        }
        return m;
    };
    const QString suffixe = QStringLiteral("SUBSTR(%1, LENGTH(%1) - 2, 3)").arg(imput);
    QString filtre;
    if (!suffixes.isEmpty()) {
        filtre = QStringLiteral(" AND (%1 IN (%2)").arg(suffixe, marques(suffixes));
        params << numAff << periode.debut << periode.fin;
        filtre += QStringLiteral(" OR (%1 = ? AND %2 > ? AND %2 <= ?))").arg(imput, date);
    }
    if (!exclus.isEmpty())
        filtre += QStringLiteral(" AND %1 NOT IN (%2)").arg(suffixe, marques(exclus));
    return filtre;
}

} // namespace

std::optional<PeriodeImport> Periode_Import(const QString &dateArrete, const QString &datFact)
{
    PeriodeImport p;
    p.debut = dateArrete.trimmed().isEmpty() ? QDate(1900, 1, 1) : forms::parseDate(dateArrete.trimmed());
    p.fin = forms::parseDate(datFact.trimmed());
    if (!p.debut.isValid() || !p.fin.isValid())
        return std::nullopt;
    return p;
}

QList<int> Unites_Facturees(db::Database &appli, const QString &numAff, const QString &numFact)
{
    QList<int> unites;
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TAFF_DETAIL_NumSeq, TAFF_DETAIL_NumFact FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? "
                       "ORDER BY TAFF_DETAIL_NumSeq"),
        {numAff}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        const QString lien = texte(*rs, QStringLiteral("TAFF_DETAIL_NumFact")).trimmed();
        if (!lien.isEmpty() && lien != numFact.trimmed())
            unites << rs->value(QStringLiteral("TAFF_DETAIL_NumSeq")).toInt();
    }
    return unites;
}

QStringList Suffixes_Unites(const QList<int> &unites)
{
    QStringList s;
    for (int u : unites)
        s << QStringLiteral("-%1").arg(u, 2, 10, QLatin1Char('0'));
    return s;
}

std::vector<SortieStock> Selection_Stock(db::Database &stock, const QString &numAff,
                                         const QStringList &suffixes, const PeriodeImport &periode,
                                         const QStringList &exclus)
{
    QVariantList params{numAff};
    const QString filtre = filtreUnites(QStringLiteral("m.TMVTS_IMP1"), QStringLiteral("m.TMVTS_DATE"),
                                        numAff, suffixes, periode, exclus, params);
    auto rs = stock.openRecordset(
        QStringLiteral(
            "SELECT m.TMVTS_CODART AS CODART, SUM(m.TMVTS_QTE) AS SommeDeTMVTS_QTE, a.TARTI_LIBART, "
            "a.TARTI_LIBART2, a.TARTI_PMP, a.TARTI_PVU1, a.TARTI_UNST_LIB, "
            "SUM(m.TMVTS_QTE * CASE WHEN m.TMVTS_PU > 0 THEN m.TMVTS_PU "
            "ELSE COALESCE(a.TARTI_PMP, 0) * (1 + COALESCE(a.TARTI_COEFFRG, 0) / 100) END) AS MONTANT, "
            "MIN(a.TARTI_CLREM) AS CLREM, MIN(a.TARTI_SOUS_TYPE) AS SOUSTYPE "
            "FROM TMVTS m INNER JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
            "WHERE m.TMVTS_CODMVT = 'S' AND SUBSTR(m.TMVTS_IMP1, 1, 5) = ?") +
            filtre +
            QStringLiteral(
                " GROUP BY m.TMVTS_CODART, a.TARTI_LIBART, a.TARTI_LIBART2, a.TARTI_PMP, a.TARTI_PVU1, "
                "a.TARTI_UNST_LIB HAVING SUM(m.TMVTS_QTE) <> 0 ORDER BY m.TMVTS_CODART"),
        params, db::OpenMode::ReadOnly);
    std::vector<SortieStock> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        SortieStock l;
        l.codArt = texte(*rs, QStringLiteral("CODART"));
        l.libArt = texte(*rs, QStringLiteral("TARTI_LIBART"));
        l.libArt2 = texte(*rs, QStringLiteral("TARTI_LIBART2"));
        l.unite = texte(*rs, QStringLiteral("TARTI_UNST_LIB"));
        l.classeRemise = texte(*rs, QStringLiteral("CLREM"));
        l.sousType = texte(*rs, QStringLiteral("SOUSTYPE"));
        l.qte = nombre(*rs, QStringLiteral("SommeDeTMVTS_QTE"));
        l.pmp = nombre(*rs, QStringLiteral("TARTI_PMP"));
        l.pvu1 = nombre(*rs, QStringLiteral("TARTI_PVU1"));
        l.montant = nombre(*rs, QStringLiteral("MONTANT"));
        lignes.push_back(l);
    }
    return lignes;
}

std::vector<LigneCommande> Selection_Fournitures(db::Database &achats, const QString &numAff)
{
    auto rs = achats.openRecordset(
        QStringLiteral("SELECT d.TCMD_DETAIL_RefFourn, d.TCMD_DETAIL_LIBART, d.TCMD_DETAIL_Qte, "
                       "d.TCMD_DETAIL_PrixUnit, d.TCMD_DETAIL_PCRemise, d.TCMD_DETAIL_PrixVen "
                       "FROM TCMD c INNER JOIN TCMD_DETAIL d ON d.TCMD_DETAIL_NUMCMDE = c.TCMD_NumCmde "
                       "WHERE c.TCMD_NumAff = ? AND d.TCMD_DETAIL_RefFourn IS NOT NULL "
                       "ORDER BY d.TCMD_DETAIL_NUMCMDE, d.TCMD_DETAIL_NumLig"),
        {numAff}, db::OpenMode::ReadOnly);
    std::vector<LigneCommande> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        LigneCommande l;
        l.refFourn = texte(*rs, QStringLiteral("TCMD_DETAIL_RefFourn"));
        l.libelle = texte(*rs, QStringLiteral("TCMD_DETAIL_LIBART"));
        l.qte = nombre(*rs, QStringLiteral("TCMD_DETAIL_Qte"));
        l.prixUnit = nombre(*rs, QStringLiteral("TCMD_DETAIL_PrixUnit"));
        l.remise = nombre(*rs, QStringLiteral("TCMD_DETAIL_PCRemise"));
        l.prixVen = nombre(*rs, QStringLiteral("TCMD_DETAIL_PrixVen"));
        lignes.push_back(l);
    }
    return lignes;
}

double Qte_Fourniture(double qteCommandee, int qteAffaire, int qteFab, qint16 decimales)
{
    if (qteAffaire <= 1)
        return qteCommandee;
    return core::Arrondi(qteFab * qteCommandee / qteAffaire, decimales);
}

double Cout_Fourniture(double prixUnit, double remise, double coefFraisAffaire)
{
    return core::Arrondi(core::Decimal(prixUnit).remise(remise).remise(-coefFraisAffaire), 2);
}

std::vector<HeuresSection> Selection_Heures(db::Database &planning, const QString &numAff,
                                            const QStringList &suffixes, const PeriodeImport &periode,
                                            const QStringList &exclus)
{
    const QString revient =
        QStringLiteral("CASE WHEN COALESCE(o.TOPE_CoutHRevient, 0) <> 0 THEN o.TOPE_CoutHRevient "
                       "ELSE s.TSEC_CoutHRevient END");
    const QString vente =
        QStringLiteral("CASE WHEN COALESCE(o.TOPE_CoutHVente, 0) <> 0 THEN o.TOPE_CoutHVente "
                       "ELSE s.TSEC_CoutHVente END");
    QVariantList params{numAff};
    const QString filtre = filtreUnites(QStringLiteral("h.THEU_NumAff"), QStringLiteral("h.THEU_DATE"),
                                        numAff, suffixes, periode, exclus, params);
    auto rs = planning.openRecordset(
        QStringLiteral(
            "SELECT h.THEU_NumAff AS IMPUT, h.THEU_CODSEC AS CODSEC, MIN(s.TSEC_LIBSEC) AS LIBSEC, "
            "MIN(s.TSEC_CodSec) AS SECCONNUE, MIN(s.TSEC_Imput) AS IMPUTSEC, "
            "SUM(COALESCE(h.THEU_NbrHRea, 0)) AS NbrHRea, %1 AS CoutHRevient, %2 AS CoutHVente "
            "FROM THEU h LEFT JOIN TSEC s ON s.TSEC_CodSec = h.THEU_CODSEC "
            "LEFT JOIN TOPE o ON o.TOPE_CodOpe = h.THEU_CODOPE "
            "WHERE SUBSTR(TRIM(h.THEU_NumAff), 1, 5) = ?")
                .arg(revient, vente) +
            filtre +
            QStringLiteral(
                " GROUP BY h.THEU_NumAff, h.THEU_CODSEC, %1, %2 ORDER BY h.THEU_CODSEC, h.THEU_NumAff")
                .arg(revient, vente),
        params, db::OpenMode::ReadOnly);
    std::vector<HeuresSection> lignes;
    for (; !rs->eof(); rs->moveNext()) {
        HeuresSection l;
        l.imput = texte(*rs, QStringLiteral("IMPUT"));
        l.codSec = texte(*rs, QStringLiteral("CODSEC"));
        l.libSec = texte(*rs, QStringLiteral("LIBSEC"));
        l.heures = nombre(*rs, QStringLiteral("NbrHRea"));
        l.coutRevient = nombre(*rs, QStringLiteral("CoutHRevient"));
        l.coutVente = nombre(*rs, QStringLiteral("CoutHVente"));
        l.sectionConnue = !rs->value(QStringLiteral("SECCONNUE")).isNull();
        l.imputSection = texte(*rs, QStringLiteral("IMPUTSEC"));
        lignes.push_back(l);
    }
    return lignes;
}

QString Imputation_MO(const HeuresSection &h, const QString &imputDefautMO)
{
    return h.sectionConnue && !h.imputSection.trimmed().isEmpty() ? h.imputSection : imputDefautMO;
}

QString Libelle_Section(const QString &libSec)
{
    return libSec.trimmed().isEmpty() ? QStringLiteral("SECTION INCONNUE") : libSec;
}

double Taux_Vente_MO(double tauxClient, double coutVente)
{
    return tauxClient != 0 ? tauxClient : coutVente;
}

std::vector<Deduction>
Deduction_Forfaits(const std::vector<LigneGrille> &lignes,
                   const std::function<std::optional<HeuresForfait>(const QString &)> &gamme)
{
    const int n = int(lignes.size());
    const auto entete = [&](int i) { return lignes[i].type == u"X" && lignes[i].qte != 0; };
    const auto fermeture = [&](int i) {
        int j = i + 1;
        while (j < n && lignes[j].type != u"X")
            ++j;
        return j;
    };
    // The labour lines of this run outside blocks, and the package headers.
    std::vector<int> libres, entetes;
    for (int i = 0; i < n; ++i) {
        if (entete(i)) {
            entetes.push_back(i);
            i = fermeture(i);
        } else if (lignes[i].type == u"T" && lignes[i].ajoutee) {
            libres.push_back(i);
        }
    }
    std::map<int, double> qtes;
    for (int e : entetes) {
        const std::optional<HeuresForfait> g = gamme(lignes[e].code);
        if (!g)
            continue;
        std::vector<int> cibles;
        for (int i : libres)
            if (lignes[i].code.mid(3) == g->section)
                cibles.push_back(i);
        double reste = lignes[e].qte * g->heuresParPiece;
        for (size_t k = 0; k < cibles.size() && reste != 0; ++k) {
            const int i = cibles[k];
            const double avant = qtes.count(i) ? qtes[i] : lignes[i].qte;
            const double pris = k + 1 == cibles.size() ? reste : std::min(reste, std::max(avant, 0.0));
            qtes[i] = avant - pris;
            reste -= pris;
        }
    }
    std::vector<Deduction> d;
    for (const auto &[i, q] : qtes)
        d.push_back({i, q, q == 0});
    return d;
}

} // namespace preinvoice
