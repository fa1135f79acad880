#include "preinvoice/totaux.h"

#include "core/errors.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "reference/regles.h"

#include <cmath>

namespace preinvoice {

namespace {
double nombre(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// An amount kept with four decimals.
qint64 quatreDecimales(double x)
{
    return qint64(std::llround(x * 10000));
}

const QString motifVentes = QStringLiteral("## ##0.00");
const QString motifMarges = QStringLiteral("# ### ##0.00");

QString motif(double valeur, const QString &m)
{
    return core::Format_Nombre(valeur, m).trimmed();
}
} // namespace

// --- Real cost of a job

double PDR_Magasin(db::Database &stock, const QString &numAff)
{
    return nombre(stock.scalar(
        QStringLiteral("SELECT SUM(m.TMVTS_QTE * CASE WHEN m.TMVTS_PU IS NULL THEN NULL WHEN m.TMVTS_PU > 0 "
                       "THEN m.TMVTS_PU "
                       "ELSE a.TARTI_PMP * (1 + a.TARTI_COEFFRG / 100) END) "
                       "FROM TMVTS m INNER JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
                       "WHERE m.TMVTS_CODMVT = 'S' AND m.TMVTS_QTE <> 0 AND SUBSTR(m.TMVTS_IMP1, 1, 5) = ?"),
        {numAff.trimmed()}));
}

double Cout_Ligne_Fourniture(const QVariant &qte, const QVariant &prix, const QVariant &remise,
                             double coefFraisAffaire)
{
    const double q = nombre(qte);
    const double p = prix.isNull() ? 0 : prix.toDouble() * (1 + coefFraisAffaire / 100);
    const double r = nombre(remise);
    return core::Arrondi((1 - r / 100) * (p * q), 2);
}

double PDR_Fournitures(db::Database &achats, const QString &numAff, double coefFraisAffaire)
{
    auto rs = achats.openRecordset(
        QStringLiteral("SELECT d.TCMD_DETAIL_QTE, d.TCMD_DETAIL_PrixUnit, d.TCMD_DETAIL_PCREMISE "
                       "FROM TCMD c INNER JOIN TCMD_DETAIL d ON d.TCMD_DETAIL_NumCmde = c.TCMD_NumCmde "
                       "WHERE c.TCMD_NumAff = ?"),
        {numAff.trimmed()}, db::OpenMode::ReadOnly);
    double total = 0;
    for (; !rs->eof(); rs->moveNext())
        total += Cout_Ligne_Fourniture(rs->value(QStringLiteral("TCMD_DETAIL_QTE")),
                                       rs->value(QStringLiteral("TCMD_DETAIL_PrixUnit")),
                                       rs->value(QStringLiteral("TCMD_DETAIL_PCREMISE")), coefFraisAffaire);
    return total;
}

double PDR_MainOeuvre(db::Database &planning, const QString &numAff)
{
    return nombre(planning.scalar(
        QStringLiteral(
            "SELECT SUM(h.THEU_NbrHRea * CASE WHEN o.TOPE_CoutHRevient <> 0 THEN o.TOPE_CoutHRevient "
            "ELSE s.TSEC_CoutHRevient END) "
            "FROM THEU h LEFT JOIN TSEC s ON s.TSEC_CodSec = h.THEU_CodSec "
            "LEFT JOIN TOPE o ON o.TOPE_CodOpe = h.THEU_CodOpe WHERE TRIM(SUBSTR(h.THEU_NumAff, 1, 5)) = ?"),
        {numAff.trimmed()}));
}

QString Texte_Erreur_PDR(const core::ErrInfo &e)
{
    return QStringLiteral("Procédure Calcul_PDR_Réel     Err. ") + QString::number(e.number) +
           QStringLiteral("  :  ") + e.description;
}

// --- Totals of the lines

int Categorie_Ligne(const QString &type)
{
    if (type == u"M")
        return CAT_MAG;
    if (type == u"F")
        return CAT_FOU;
    if (type == u"T")
        return CAT_MO;
    return -1;
}

TotauxLignes::TotauxLignes(const QStringList &codesTVA, double tauxEscompte)
    : m_codes(codesTVA)
    , m_bases(codesTVA.size(), 0.0)
    , m_escompte(tauxEscompte)
{
}

double TotauxLignes::ajouter(int categorie, double quantite, double coutUnitaire, double venteLigne,
                             const QString &codeTVA)
{
    m_cout[size_t(categorie)] += quatreDecimales(coutUnitaire * quantite);
    if (m_escompte != 0)
        venteLigne = core::Arrondi(core::Decimal(venteLigne).remise(m_escompte), 2);
    if (!codeTVA.isEmpty()) {
        const qsizetype i = m_codes.indexOf(codeTVA);
        if (i >= 0)
            m_bases[i] = (core::Decimal(m_bases[i]) + venteLigne).valeur();
    }
    m_sousTotal = (core::Decimal(m_sousTotal) + venteLigne).valeur();
    m_vente[size_t(categorie)] += quatreDecimales(venteLigne);
    return venteLigne;
}

double TotauxLignes::sousTotal()
{
    return std::exchange(m_sousTotal, 0.0);
}

double TotauxLignes::coutTotal() const
{
    return double(m_cout[0] + m_cout[1] + m_cout[2]) / 10000;
}

double TotauxLignes::venteTotale() const
{
    return double(m_vente[0] + m_vente[1] + m_vente[2]) / 10000;
}

double TotauxLignes::tva(reference::TauxTVA &taux) const
{
    double total = 0;
    for (qsizetype i = 0; i < m_codes.size(); ++i)
        if (m_bases.at(i) != 0)
            total = (core::Decimal(total) + taux.montant(m_bases.at(i), m_codes.at(i))).valeur();
    return total;
}

QString Texte_Pourcentage(double marge, double vente)
{
    return vente == 0 ? QString() : motif(marge / vente * 100, motifMarges);
}

TextesTotaux Textes_Totaux(const TotauxLignes &t, reference::TauxTVA &taux)
{
    TextesTotaux x;
    for (int c = 0; c < NB_CAT; ++c) {
        const size_t i = size_t(c);
        x.cout[i] = motif(t.cout(c), motifVentes);
        x.vente[i] = motif(t.vente(c), motifVentes);
        x.marge[i] = motif(t.vente(c) - t.cout(c), motifMarges);
        x.pcMarge[i] = Texte_Pourcentage(t.vente(c) - t.cout(c), t.vente(c));
    }
    x.coutTotal = motif(t.coutTotal(), motifVentes);
    x.venteTotale = motif(t.venteTotale(), motifVentes);
    x.margeTotale = motif(t.venteTotale() - t.coutTotal(), motifMarges);
    x.tva = forms::numberText(t.tva(taux));
    return x;
}

// --- Realised margins

MargesRealisees Marges_Realisees(const QString &totHT, const QString &port, const QString &totVen,
                                 const std::array<QString, NB_CAT> &ventes,
                                 const std::array<double, NB_CAT> &couts)
{
    MargesRealisees m;
    const double total = core::Val_Decimal(totHT);
    const double marge = total - (couts[0] + couts[1] + couts[2]);
    m.totale = motif(marge, motifMarges);
    // The percentage of the margin as shown.
    if (total != 0)
        m.pcTotale = forms::numberText(core::Arrondi(core::Val_Decimal(m.totale) / total * 100, 2));
    if (totVen.isEmpty() || !Meme_Montant(total, core::Val_Decimal(port) + core::Val_Decimal(totVen)))
        return m;
    m.parCategorie = true;
    for (size_t c = 0; c < size_t(NB_CAT); ++c) {
        const double vente = core::Val_Decimal(ventes[c]);
        const double r = vente - couts[c];
        m.marge[c] = motif(r, motifMarges);
        m.pc[c] = Texte_Pourcentage(r, vente);
    }
    return m;
}

// --- The amount to invoice

bool Meme_Montant(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

Situation Situation_Total(double totalSaisi, double port, double devis, double venteCalculee)
{
    const double h = totalSaisi - port;
    if (Meme_Montant(devis, h))
        return Situation::Devis;
    if (Meme_Montant(venteCalculee, h))
        return Situation::Calcule;
    return Situation::Force;
}

QStringList Options_Exclues(const QString &coche)
{
    if (coche == u"CHK_FAC_OptTextDevis")
        return {QStringLiteral("CHK_FAC_OptCompo1"), QStringLiteral("CHK_FAC_OptCompo2"),
                QStringLiteral("CHK_FAC_OptCompo3"), QStringLiteral("CHK_FAC_OptCompo4")};
    if (coche == u"CHK_FAC_OptCompo1")
        return {QStringLiteral("CHK_FAC_OptTextDevis"), QStringLiteral("CHK_FAC_OptCompo4")};
    if (coche == u"CHK_FAC_OptCompo4")
        return {QStringLiteral("CHK_FAC_OptTextDevis"), QStringLiteral("CHK_FAC_OptCompo1")};
    return {};
}

} // namespace preinvoice
