#include "jobs/controlesaisie.h"

#include "jobs/faffregles.h"

#include "core/context.h"
#include "core/trad.h"
#include "forms/values.h"
#include "core/valeurs.h"

#include <cmath>

namespace jobs {

namespace {

QString saisieObligatoire()
{
    return core::TRAD(QStringLiteral("Saisie obligatoire"));
}

RefusSaisie alerte(const QString &controle, const QString &message)
{
    return {RefusSaisie::Forme::Alerte, controle, message};
}

bool vide(const QString &texte)
{
    return texte.isEmpty();
}

bool blanc(const QString &texte)
{
    return texte.trimmed().isEmpty();
}

void completerCode(QString &code, int selection, const QStringList &codes)
{
    if (code.isEmpty() && selection >= 0)
        code = codeSelectionne(codes, selection);
}

// The unit checks of a job of other than one unit; nothing when they pass.
std::optional<RefusSaisie> controleUnites(SaisieAffaire &s, const ParametresSaisie &p, double q)
{
    if (s.typFact == codeGarantie())
        return RefusSaisie{
            RefusSaisie::Forme::Message,
            {},
            core::TRAD(QStringLiteral(
                "Les affaires multi-véhicules ne sont pas supportées en mode 'Sous Garantie'"))};
    int ligne = -1, colonne = 0;
    for (int i = 0; i < s.unites.size() && ligne < 0; ++i) {
        const LigneUnite &u = s.unites.at(i);
        if (blanc(u.numero))
            colonne = 1;
        else if (p.immatrOblig && blanc(u.identification))
            colonne = 2;
        else if (blanc(u.dateLivraison))
            colonne = 5;
        if (colonne != 0)
            ligne = i;
    }
    // The job takes the first unit still shown, whether the check stopped or not.
    for (const LigneUnite &u : s.unites) {
        if (u.masquee)
            continue;
        s.immatr = u.identification;
        if (!blanc(u.dateLivraison))
            s.datLivrPrev = u.dateLivraison;
        if (!blanc(u.dateDepot))
            s.datDepot = u.dateDepot;
        break;
    }
    if (ligne < 0)
        return std::nullopt;
    RefusSaisie r{RefusSaisie::Forme::Cellule, QStringLiteral("DBG_Detail"),
                  q < 2 ? saisieObligatoire()
                        : core::TRAD(QStringLiteral("Saisie obligatoire (détail des véhicules)"))};
    r.ligne = ligne;
    r.colonne = colonne;
    return r;
}

} // namespace

ParametresSaisie parametresSaisie()
{
    const core::Context &c = core::ctx();
    ParametresSaisie p;
    p.natVehOblig = c.ParamG_NatVehOblig;
    p.immatrOblig = c.ParamG_ImmatrOblig;
    p.stat1Oblig = c.ParamG_Stat1Oblig;
    p.stat2Oblig = c.ParamG_Stat2Oblig;
    p.stat3Oblig = c.ParamG_Stat3Oblig;
    p.natureAffCodes = c.Tab_NatureAff_Code;
    p.tcdpCodes = c.Tab_TCDP_CODE;
    p.tetatCodes = c.Tab_TETAT_CODE;
    return p;
}

std::optional<RefusSaisie> CONTROL_SAISIE(SaisieAffaire &s, const ParametresSaisie &p)
{
    // The number of units, whole part.
    const std::optional<double> nombre = forms::parseNumber(s.quantite);
    if (!nombre)
        return RefusSaisie{RefusSaisie::Forme::Message, QStringLiteral("CTX_TAFF_QTE"),
                           QStringLiteral("Fonction CONTROL_SAISIE : Incompatibilité de type (13)")};
    const double q = std::floor(*nombre);
    // Empty codes from their combos.
    completerCode(s.typFact, s.selectionTypFact, p.natureAffCodes);
    completerCode(s.condPaie, s.selectionCondPaie, p.tcdpCodes);
    completerCode(s.etat, s.selectionEtat, p.tetatCodes);
    // The customer, the place, the vehicle's nature and the site.
    // A code typed past the look-up must still name a customer.
    if (vide(s.codCli) || s.clientInconnu)
        return alerte(QStringLiteral("CTX_TAFF_CodCli"),
                      core::TRAD(QStringLiteral("Saisie du client obligatoire   ")));
    if (vide(s.lieuN) && vide(s.lieuR))
        return alerte(QStringLiteral("CTX_AFF_LieuN"), saisieObligatoire());
    if (vide(s.natVeh) && p.natVehOblig)
        return alerte(QStringLiteral("CTX_AFF_NatVeh"), saisieObligatoire());
    if (vide(s.site) && s.siteVisible)
        return alerte(QStringLiteral("DBC_SITE"),
                      core::TRAD(QStringLiteral("Saisie du site obligatoire   ")));
    // The unit, or the units.
    if (q == 1) {
        if (vide(s.immatr) && p.immatrOblig)
            return alerte(QStringLiteral("CTX_AFF_Immatr"), saisieObligatoire());
    } else if (auto refus = controleUnites(s, p, q)) {
        return refus;
    }
    // The operation, its detail, the delivery dates and the planned time.
    if (vide(s.libOpe))
        return alerte(QStringLiteral("CTX_AFF_LibOpe"), saisieObligatoire());
    if (vide(s.detailOpe) && vide(s.detailOpeComm))
        return alerte(QStringLiteral("CTX_AFF_DetailOpe"), saisieObligatoire());
    if (blanc(s.datLivrSouh))
        return alerte(QStringLiteral("CTX_AFF_DatLivrSouh"), saisieObligatoire());
    if (vide(s.tmpsPrev))
        s.tmpsPrev = QStringLiteral("0");
    // A text that is no number counts as no time.
    const std::optional<double> temps = forms::parseNumber(s.tmpsPrev);
    if (!temps || *temps == 0)
        return alerte(QStringLiteral("CTX_AFF_TmpsPrev"), saisieObligatoire());
    if (blanc(s.datLivrPrev))
        return alerte(QStringLiteral("CTX_AFF_DatLivrPrev"), saisieObligatoire());
    // Statistic codes, in their order.
    const struct {
        const QString &texte;
        bool obligatoire;
        const char *controle;
    } stats[] = {{s.stat1, p.stat1Oblig, "DBC_Stat1"},
                 {s.stat2, p.stat2Oblig, "DBC_Stat2"},
                 {s.stat3, p.stat3Oblig, "DBC_Stat3"}};
    for (const auto &stat : stats) {
        if (vide(stat.texte) && stat.obligatoire)
            return alerte(QLatin1String(stat.controle), saisieObligatoire());
    }
    return std::nullopt;
}

// --- Date fields

QString nomChampDate(ChampDate champ)
{
    switch (champ) {
    case ChampDate::DatCdeCli:
        return QStringLiteral("CTX_AFF_DatCdeCli");
    case ChampDate::DatLivrSouh:
        return QStringLiteral("CTX_AFF_DatLivrSouh");
    case ChampDate::DatLivrPrev:
        return QStringLiteral("CTX_AFF_DatLivrPrev");
    case ChampDate::DatDepotPrev:
        return QStringLiteral("CTX_AFF_DatDepotPrev");
    case ChampDate::DatDepot:
        return QStringLiteral("CTX_Aff_DatDepot");
    case ChampDate::DatSortieEff:
        return QStringLiteral("CTX_AFF_DatSortieEff");
    }
    return {};
}

LectureDate lireDateSaisie(const QString &texte)
{
    if (blanc(texte))
        return {LectureDate::Vide, texte, {}};
    const QDate date = forms::parseDate(texte.trimmed());
    if (!date.isValid())
        return {LectureDate::Incorrecte, texte, {}};
    const QString normalise = forms::dateText(date);
    if (date.year() < 1950)
        return {LectureDate::Incorrecte, normalise, date};
    return {LectureDate::Valide, normalise, date};
}

SortieDate sortieChampDate(ChampDate champ, const QString &texte, bool modifie, bool calendrierActif,
                           const ContexteDate &c)
{
    SortieDate s;
    s.texte = texte;
    const bool depot = champ == ChampDate::DatDepotPrev || champ == ChampDate::DatDepot;
    s.teste = modifie || !depot;
    if (!s.teste)
        return s;
    const LectureDate lue = lireDateSaisie(texte);
    s.texte = lue.texte;
    s.date = lue.date;
    if (lue.issue == LectureDate::Vide)
        return s;
    if (lue.issue == LectureDate::Incorrecte) {
        // While the picker is open it has the focus; the deposit dates speak up all the same.
        if (depot || !calendrierActif) {
            s.message = core::TRAD(QStringLiteral("Date incorrecte."));
            s.focusRetour = true;
        }
        return s;
    }
    switch (champ) {
    case ChampDate::DatCdeCli:
        break;
    case ChampDate::DatLivrSouh:
        if (c.datLivrPrev.isEmpty())
            s.datLivrPrev = s.texte;
        break;
    case ChampDate::DatLivrPrev:
        if (core::Jour_Semaine(lue.date) == 1) {
            s.bip = true;
            s.message = core::TRAD(QStringLiteral("La date saisie correspond à un dimanche."));
            s.focusRetour = true;
        }
        break;
    case ChampDate::DatDepotPrev:
        s.decalerPlanning = c.datDepot.isEmpty() && c.planningPresent && !c.numAff.isEmpty();
        break;
    case ChampDate::DatDepot:
        s.decalerPlanning = s.texte != c.datDepotPrev && c.planningPresent && !c.numAff.isEmpty();
        break;
    case ChampDate::DatSortieEff:
        s.etatFacture = c.typFact == codeGarantie();
        break;
    }
    return s;
}

bool calendrierOuvrable(bool visible, bool verrouille)
{
    return visible && !verrouille;
}

// --- Invoicing mode

QString codeSelectionne(const QStringList &codes, int selection)
{
    if (selection < 0 || selection >= codes.size())
        return {};
    return codes.at(selection);
}

EffetModeFacturation effetModeFacturation(const QString &code)
{
    const bool assurance = code == QLatin1String("A");
    return {assurance, !assurance};
}

// --- New build or repair

EffetNeufReparation sortieLieuN(const QString &lieuN)
{
    EffetNeufReparation e;
    e.quantiteActive = true;
    if (!lieuN.isEmpty()) {
        e.bip = true;
        e.viderReparation = true;
    }
    return e;
}

EffetNeufReparation sortieLieuR(const QString &lieuR)
{
    EffetNeufReparation e;
    if (lieuR.isEmpty())
        return e;
    // A repair concerns one unit.
    e.bip = true;
    e.viderNeuf = true;
    e.quantite = QStringLiteral("1");
    e.quantiteActive = false;
    return e;
}

QString sortieMontant(const QString &texte)
{
    return blanc(texte) ? QStringLiteral("0") : texte;
}

} // namespace jobs
