#include "receivables/listefactures.h"

#include "core/valeurs.h"
#include "customers/panneaux.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "invoicing/reglementfac.h"
#include "reference/regles.h"

#include <QStringList>
#include <cmath>

namespace receivables {

namespace {

double nombre(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return forms::parseNumber(v.toString()).value_or(0);
    return v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate dateDe(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default: {
        const QString t = v.toString().trimmed();
        // The due date as the list's rows hold it ("dd/MM/yyyy"), read without the general
        // reading of typed dates; any other text goes through it.
        if (t.size() == 10 && t.at(2) == u'/' && t.at(5) == u'/') {
            const auto chiffres = [&t](int debut, int n) {
                int r = 0;
                for (int i = debut; i < debut + n; ++i) {
                    const char16_t c = t.at(i).unicode();
                    if (c < u'0' || c > u'9')
                        return -1;
                    r = r * 10 + (c - u'0');
                }
                return r;
            };
            const int jour = chiffres(0, 2), mois = chiffres(3, 2), annee = chiffres(6, 4);
            if (jour >= 0 && mois >= 0 && annee > 0) {
                const QDate d(annee, mois, jour);
                if (d.isValid())
                    return d;
            }
        }
        const QDate d = forms::parseDate(t);
        return d.isValid() ? d : QDate::fromString(t.left(10), Qt::ISODate);
    }
    }
}

// The stored sums of the query, a Null term counting 0.
const char *const kTTC = "(COALESCE(TFAC.TFAC_MtHT, 0) + COALESCE(TFAC.TFAC_MtTVA, 0) + "
                         "COALESCE(TFAC.TFAC_FraisFac, 0) + COALESCE(TFAC.TFAC_FraisTransp, 0))";

std::optional<QString> libelle(db::Recordset &rs, const QString &cle, const QString &champ)
{
    if (cle.isEmpty())
        return std::nullopt;
    rs.seek(QStringLiteral("="), {cle});
    if (rs.noMatch())
        return std::nullopt;
    return texte(rs.value(champ));
}

} // namespace

QStringList champsListe()
{
    return {QStringLiteral("TFAC_NumFact"),
            QStringLiteral("TFAC_DatFact"),
            QStringLiteral("TFAC_NumAff"),
            QStringLiteral("TFAC_CodCli"),
            QStringLiteral("TFAC_MtHT"),
            QStringLiteral("FAC_HTFRAIS"),
            QStringLiteral("FAC_TOTHT"),
            QStringLiteral("TFAC_MtTVA"),
            QStringLiteral("FAC_TOTTVA"),
            QStringLiteral("FAC_TTC"),
            QStringLiteral("FAC_RESTE"),
            QStringLiteral("FAC_ECHEANCE"),
            QStringLiteral("TFAC_FRAISTRANSP"),
            QStringLiteral("TFAC_FraisFac"),
            QStringLiteral("TFAC_CodTVAPort"),
            QStringLiteral("TFAC_CodTVAFraisFac"),
            QStringLiteral("TFAC_Regle"),
            QStringLiteral("TFAC_Site"),
            QStringLiteral("FAC_OBJET"),
            QStringLiteral("TFAC_NumCmdCli"),
            QStringLiteral("TFAC_Acompte"),
            QStringLiteral("REGLE"),
            QStringLiteral("RESTEDU"),
            QStringLiteral("TFAC_CondPaie"),
            QStringLiteral("NUMFACT"),
            QStringLiteral("CDP_CODE"),
            QStringLiteral("CDP_JOURS"),
            QStringLiteral("CDP_FDM"),
            QStringLiteral("CDP_LE")};
}

QString requeteListeFactures()
{
    // The computed columns are filled as each row is read; the second invoice number and paid
    // amount are columns of their own, so that each keeps its own width and visibility. The jobs
    // and the terms are joined on their keys: one statement for the list, never one per row.
    return QStringLiteral("SELECT TFAC.*, NULL AS FAC_HTFRAIS, NULL AS FAC_TOTHT, NULL AS FAC_TOTTVA, "
                          "NULL AS FAC_TTC, NULL AS FAC_RESTE, NULL AS FAC_ECHEANCE, "
                          "CASE WHEN TFAC.TFAC_NumAff = '*' THEN CAST(TFAC.TFAC_Detail AS TEXT) "
                          "WHEN TAFF.TAFF_Numaff IS NOT NULL THEN CAST(TAFF.TAFF_LibOpe AS TEXT) "
                          "ELSE CAST(TAFS.TAFS_LIBOPE AS TEXT) END AS FAC_OBJET, ") +
           QLatin1String(kTTC) + QStringLiteral(" AS TTC, TFAC.TFAC_Regle AS REGLE, ") +
           customers::Reste_Du_SQL(QStringLiteral("TFAC")) +
           QStringLiteral(
               " AS RESTEDU, TFAC.TFAC_NumFact AS NUMFACT, "
               "TCDP.TCDP_CODE AS CDP_CODE, TCDP.TCDP_Jours AS CDP_JOURS, TCDP.TCDP_FDM AS CDP_FDM, "
               "TCDP.TCDP_le AS CDP_LE FROM TFAC "
               "LEFT JOIN TAFS ON TAFS.TAFS_NUMAFF = TFAC.TFAC_NumAff "
               "LEFT JOIN TAFF ON TAFF.TAFF_Numaff = TFAC.TFAC_NumAff "
               "LEFT JOIN TCDP ON TCDP.TCDP_CODE = TFAC.TFAC_CondPaie "
               "WHERE (UPPER(SUBSTR(TFAC.TFAC_NumFact, 1, 3)) <> 'PF-') "
               "ORDER BY TFAC.TFAC_NumFact DESC");
}

QString requeteEnCours()
{
    QString requete = requeteListeFactures();
    // The amount still due is rounded to the cent, so "above 0.1" is 0.11 or more.
    const qsizetype ordre = requete.lastIndexOf(QStringLiteral("ORDER BY"));
    requete.insert(ordre, QStringLiteral("AND (") + customers::Reste_Du_SQL(QStringLiteral("TFAC")) +
                              QStringLiteral(" > 0.1) "));
    return requete;
}

// --- Look-ups

RecherchesTables::RecherchesTables(db::Database &appli)
    : m_appli(appli)
{
}

RecherchesTables::~RecherchesTables() = default;

std::optional<QString> RecherchesTables::libelleAffaireStandard(const QString &numAff)
{
    if (!m_tafs)
        m_tafs = m_appli.openTable(QStringLiteral("TAFS"), db::OpenMode::ReadOnly);
    return libelle(*m_tafs, numAff, QStringLiteral("TAFS_LibOpe"));
}

std::optional<QString> RecherchesTables::libelleAffaireSurMesure(const QString &numAff)
{
    if (!m_taff)
        m_taff = m_appli.openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
    return libelle(*m_taff, numAff, QStringLiteral("TAFF_LibOpe"));
}

std::optional<ConditionsPaiement> RecherchesTables::conditions(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    if (!m_tcdp)
        m_tcdp = m_appli.openTable(QStringLiteral("TCDP"), db::OpenMode::ReadOnly);
    m_tcdp->seek(QStringLiteral("="), {code});
    if (m_tcdp->noMatch())
        return std::nullopt;
    ConditionsPaiement c;
    c.jours = int(nombre(m_tcdp->value(QStringLiteral("TCDP_Jours"))));
    c.fdm = m_tcdp->value(QStringLiteral("TCDP_FDM")).toBool();
    c.le = int(nombre(m_tcdp->value(QStringLiteral("TCDP_le"))));
    return c;
}

// --- Row fill

void Remplir_Ligne(QVariantList &v, reference::TauxTVA &tva)
{
    if (v.size() < NombreColonnes)
        v.resize(NombreColonnes);
    const auto at = [&v](int col) -> QVariant & { return v[col - 1]; };
    const invoicing::CellulesFacture c =
        invoicing::Calcul_Ligne_Liste(at(ColHTProduits), at(ColTVAProduits), at(ColHTPort), at(ColCodTvaPort),
                                      at(ColFraisFac), at(ColCodTvaFrais), at(ColRegleCache), tva);
    at(ColHTFrais) = c.htFrais;
    at(ColTotalHT) = c.totalHT;
    at(ColTotalTVA) = c.totalTVA;
    at(ColTTC) = c.ttc;
    at(ColResteCache) = c.solde ? QStringLiteral("0") : core::Format_Montant(c.resteDu);
    at(ColObjet) = texte(at(ColObjet));

    const QDate date = dateDe(at(ColDate));
    if (!date.isValid())
        return;
    QDate echeance = date;
    if (!at(ColCdpCode).isNull())
        echeance = reference::Calcul_Date_Regl(date, qint16(nombre(at(ColCdpJours))), at(ColCdpFdm).toBool(),
                                               qint16(nombre(at(ColCdpLe))));
    at(ColEcheance) = forms::dateText(echeance);
}

bool Echeance_Depassee(const QVariant &echeance, const QDate &aujourdhui)
{
    const QDate d = dateDe(echeance);
    return d.isValid() && d < aujourdhui;
}

// --- Due date of a bill of exchange

QDate B_calcul_date_traite(const QDate &date, int jours, bool fdm, int le)
{
    if (!date.isValid())
        return QDate();
    if (!fdm && le == 0)
        return date.addDays(jours);
    // Days to whole months, halves to the even number (the default rounding mode).
    const int mois = int(std::nearbyint(jours / 30.0));
    QDate d = date.addMonths(mois);
    if (fdm) {
        d = QDate(d.year(), d.month(), d.daysInMonth());
        return le != 0 ? d.addDays(le) : d;
    }
    // No month holds that day: the date stays at the months added.
    if (le < 1 || le > 31)
        return d;
    // Any day from 1 to 31 comes within two months.
    for (int n = 0; n < 62 && d.day() != le; ++n)
        d = d.addDays(1);
    return d;
}

// --- Totals

TotauxRestantDu calcul_restant_du(db::Recordset &rs, Recherches &recherches, reference::TauxTVA &tva,
                                  const QDate &aujourdhui)
{
    TotauxRestantDu t;
    if (rs.bof() && rs.eof())
        return t;
    t.vide = false;
    const auto champ = [&rs](const char *nom) { return rs.value(QLatin1String(nom)); };
    const bool conditionsLues = rs.fieldIndex(QStringLiteral("CDP_CODE")) >= 0;
    const auto conditions = [&]() -> std::optional<ConditionsPaiement> {
        if (!conditionsLues)
            return recherches.conditions(texte(champ("TFAC_CondPaie")));
        if (champ("CDP_CODE").isNull())
            return std::nullopt;
        return ConditionsPaiement{int(nombre(champ("CDP_JOURS"))), champ("CDP_FDM").toBool(),
                                  int(nombre(champ("CDP_LE")))};
    };
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const double reste =
            customers::Calcul_Montants_Facture(
                nombre(champ("TFAC_MtHT")), nombre(champ("TFAC_MtTVA")), nombre(champ("TFAC_FRAISTRANSP")),
                texte(champ("TFAC_CodTVAPort")), nombre(champ("TFAC_FraisFac")),
                texte(champ("TFAC_CodTVAFraisFac")), nombre(champ("TFAC_Regle")), tva)
                .resteDu;
        if (reste <= 0)
            continue;
        t.du += reste;
        const QDate date = dateDe(champ("TFAC_DatFact"));
        if (!date.isValid())
            continue;
        QDate echeance = date;
        if (const auto c = conditions())
            echeance = B_calcul_date_traite(date, c->jours, c->fdm, c->le);
        if (echeance.isValid() && echeance < aujourdhui)
            t.retard += reste;
    }
    // Sums in cents, without the binary leftovers of the additions.
    t.du = core::Arrondi(t.du, 2);
    t.retard = core::Arrondi(t.retard, 2);
    return t;
}

TotauxListe Totaux_Liste(db::Database &appli, const QString &requete, const QVariantList &parametres,
                         const QDate &aujourdhui)
{
    // The list tools' variants end with a ";", which a subquery cannot hold; the order of the
    // rows is of no use to the sums and would have the engine sort them all.
    QString liste = requete.trimmed();
    while (liste.endsWith(QLatin1Char(';')))
        liste = liste.chopped(1).trimmed();
    const qsizetype ordre = liste.lastIndexOf(QLatin1String("ORDER BY"), -1, Qt::CaseInsensitive);
    if (ordre > 0) {
        const QStringView avant = QStringView(liste).left(ordre);
        // Outside any text and parenthesis: the query's own order.
        if (avant.count(QLatin1Char('\'')) % 2 == 0 &&
            avant.count(QLatin1Char('(')) == avant.count(QLatin1Char(')')))
            liste.truncate(ordre);
    }
    const db::ResultRows groupes = appli.readRows(
        QStringLiteral(
            "SELECT L.TFAC_DatFact AS D, L.CDP_CODE AS C, L.CDP_JOURS AS J, L.CDP_FDM AS F, "
            "L.CDP_LE AS E, COUNT(*) AS N, SUM(CASE WHEN L.RESTEDU > 0 THEN L.RESTEDU ELSE 0 END) AS R "
            "FROM (") +
            liste +
            QStringLiteral(") L GROUP BY L.TFAC_DatFact, L.CDP_CODE, L.CDP_JOURS, L.CDP_FDM, L.CDP_LE"),
        parametres);
    TotauxListe t;
    for (int i = 0; i < groupes.size(); ++i) {
        t.nombre += groupes.value(i, 5).toInt();
        const double reste = nombre(groupes.value(i, 6));
        if (reste <= 0)
            continue;
        t.totaux.du += reste;
        const QDate date = dateDe(groupes.value(i, 0));
        if (!date.isValid())
            continue;
        QDate echeance = date;
        if (!groupes.value(i, 1).isNull())
            echeance = B_calcul_date_traite(date, int(nombre(groupes.value(i, 2))),
                                            groupes.value(i, 3).toBool(), int(nombre(groupes.value(i, 4))));
        if (echeance.isValid() && echeance < aujourdhui)
            t.totaux.retard += reste;
    }
    t.totaux.vide = t.nombre == 0;
    t.totaux.du = core::Arrondi(t.totaux.du, 2);
    t.totaux.retard = core::Arrondi(t.totaux.retard, 2);
    return t;
}

QString Texte_Total(double montant)
{
    return core::Format_Nombre(montant, QStringLiteral("### ### ##0.00")).trimmed();
}

// --- Hand-off

FenetreFacture Fenetre_Facture(const QString &numAff, double totalHT, Recherches &recherches)
{
    const QString j = numAff.trimmed();
    if (j == QLatin1String("*") || recherches.libelleAffaireStandard(j))
        return FenetreFacture::Produits;
    if (recherches.libelleAffaireSurMesure(j))
        return totalHT >= 0 ? FenetreFacture::SurMesure : FenetreFacture::Avoir;
    return FenetreFacture::Aucune;
}

} // namespace receivables
