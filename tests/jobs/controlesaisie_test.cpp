// The entry checks of a custom job and the rules of its fields, without the window.
#include "jobs/controlesaisie.h"

#include "core/context.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using jobs::RefusSaisie;
using Forme = RefusSaisie::Forme;

jobs::ParametresSaisie parametres()
{
    jobs::ParametresSaisie p;
    p.natureAffCodes = {"N", "A", "G", "C", ""};
    p.tcdpCodes = {"30J", "CPT", ""};
    p.tetatCodes = {"S", " ", "P", "V", "F", ""};
    return p;
}

// An entry that passes every check: one unit, every mandatory field filled.
jobs::SaisieAffaire valide()
{
    jobs::SaisieAffaire s;
    s.quantite = "1";
    s.typFact = "N";
    s.condPaie = "30J";
    s.etat = "S";
    s.codCli = "CARRO01";
    s.lieuN = "Plateau";
    s.natVeh = "Porteur";
    s.immatr = "AB-123-CD";
    s.libOpe = "Carrosserie plateau";
    s.detailOpe = "Détail";
    s.datLivrSouh = "15/06/2026";
    s.tmpsPrev = "12";
    s.datLivrPrev = "12/06/2026";
    return s;
}

jobs::LigneUnite unite(const QString &num, const QString &ident, const QString &livr, bool masquee = false,
                       const QString &depot = {})
{
    return {num, ident, depot, livr, masquee};
}

struct Cas {
    const char *nom;
    std::function<void(jobs::SaisieAffaire &, jobs::ParametresSaisie &)> changer;
    // Expected failure; an empty message: the entry passes.
    Forme forme;
    const char *controle;
    const char *message;
    int ligne = -1, colonne = 0;
};

const char *const Oblig = "Saisie obligatoire";

const Cas Tous[] = {
    {"EntreeValide", [](auto &, auto &) {}, Forme::Alerte, "", ""},
    {"QuantiteNonNumerique", [](auto &s, auto &) { s.quantite = "deux"; }, Forme::Message, "CTX_TAFF_QTE",
     "Fonction CONTROL_SAISIE : Incompatibilité de type (13)"},
    {"SansClient", [](auto &s, auto &) { s.codCli.clear(); }, Forme::Alerte, "CTX_TAFF_CodCli",
     "Saisie du client obligatoire   "},
    {"ClientInconnu", [](auto &s, auto &) { s.clientInconnu = true; }, Forme::Alerte, "CTX_TAFF_CodCli",
     "Saisie du client obligatoire   "},
    // The customer comes first: with everything empty, its check is the one shown.
    {"ToutVideLeClientDAbord",
     [](auto &s, auto &) {
         s = jobs::SaisieAffaire{};
         s.quantite = "1";
     },
     Forme::Alerte, "CTX_TAFF_CodCli", "Saisie du client obligatoire   "},
    {"NiNeufNiReparation", [](auto &s, auto &) { s.lieuN.clear(); }, Forme::Alerte, "CTX_AFF_LieuN", Oblig},
    {"ReparationSeuleSuffit",
     [](auto &s, auto &) {
         s.lieuN.clear();
         s.lieuR = "Choc avant";
     },
     Forme::Alerte, "", ""},
    {"NatureObligatoireAvantLeSite",
     [](auto &s, auto &) {
         s.natVeh.clear();
         s.siteVisible = true;
     },
     Forme::Alerte, "CTX_AFF_NatVeh", Oblig},
    {"NatureFacultative",
     [](auto &s, auto &p) {
         s.natVeh.clear();
         p.natVehOblig = false;
     },
     Forme::Alerte, "", ""},
    {"SiteAffiche", [](auto &s, auto &) { s.siteVisible = true; }, Forme::Alerte, "DBC_SITE",
     "Saisie du site obligatoire   "},
    {"SiteCacheNonDemande", [](auto &s, auto &) { s.site.clear(); }, Forme::Alerte, "", ""},
    {"ImmatriculationObligatoire", [](auto &s, auto &) { s.immatr.clear(); }, Forme::Alerte, "CTX_AFF_Immatr",
     Oblig},
    {"ImmatriculationFacultative",
     [](auto &s, auto &p) {
         s.immatr.clear();
         p.immatrOblig = false;
     },
     Forme::Alerte, "", ""},
    {"QuantiteDecimaleArrondieEnDessous",
     [](auto &s, auto &) {
         s.quantite = "1,7";
         s.immatr.clear();
     },
     Forme::Alerte, "CTX_AFF_Immatr", Oblig},
    {"MultiVehiculesSousGarantie",
     [](auto &s, auto &) {
         s.quantite = "3";
         s.typFact = "G";
     },
     Forme::Message, "", "Les affaires multi-véhicules ne sont pas supportées en mode 'Sous Garantie'"},
    {"ModeGarantiePrisDuCombo",
     [](auto &s, auto &) {
         s.quantite = "3";
         s.typFact.clear();
         s.selectionTypFact = 2;
     },
     Forme::Message, "", "Les affaires multi-véhicules ne sont pas supportées en mode 'Sous Garantie'"},
    {"TroisUnitesGrilleVidePasse", [](auto &s, auto &) { s.quantite = "3"; }, Forme::Alerte, "", ""},
    {"TroisUnitesSansDateDeLivraison",
     [](auto &s, auto &) {
         s.quantite = "3";
         s.unites = {unite("1", "AA-1", "10/06/2026"), unite("2", "AA-2", " ")};
     },
     Forme::Cellule, "DBG_Detail", "Saisie obligatoire (détail des véhicules)", 1, 5},
    {"QuantiteZeroMemeLigne",
     [](auto &s, auto &) {
         s.quantite = "0";
         s.unites = {unite("1", "AA-1", "10/06/2026"), unite("2", "AA-2", "")};
     },
     Forme::Cellule, "DBG_Detail", Oblig, 1, 5},
    {"NumeroDUniteAvantIdentification",
     [](auto &s, auto &) {
         s.quantite = "2";
         s.unites = {unite("", "", "")};
     },
     Forme::Cellule, "DBG_Detail", "Saisie obligatoire (détail des véhicules)", 0, 1},
    {"IdentificationDUnite",
     [](auto &s, auto &) {
         s.quantite = "2";
         s.unites = {unite("1", "", "")};
     },
     Forme::Cellule, "DBG_Detail", "Saisie obligatoire (détail des véhicules)", 0, 2},
    {"IdentificationDUniteFacultative",
     [](auto &s, auto &p) {
         s.quantite = "2";
         p.immatrOblig = false;
         s.unites = {unite("1", "", "10/06/2026"), unite("2", "", "11/06/2026")};
     },
     Forme::Alerte, "", ""},
    // A row deleted in this entry (hidden) is examined all the same.
    {"LigneMasqueeExaminee",
     [](auto &s, auto &) {
         s.quantite = "2";
         s.unites = {unite("1", "AA-1", "", true), unite("2", "AA-2", "11/06/2026")};
     },
     Forme::Cellule, "DBG_Detail", "Saisie obligatoire (détail des véhicules)", 0, 5},
    {"SansResume", [](auto &s, auto &) { s.libOpe.clear(); }, Forme::Alerte, "CTX_AFF_LibOpe", Oblig},
    {"SansDetail", [](auto &s, auto &) { s.detailOpe.clear(); }, Forme::Alerte, "CTX_AFF_DetailOpe", Oblig},
    {"DetailCommercialSeulSuffit",
     [](auto &s, auto &) {
         s.detailOpe.clear();
         s.detailOpeComm = "Offre";
     },
     Forme::Alerte, "", ""},
    {"SansDateSouhaitee", [](auto &s, auto &) { s.datLivrSouh.clear(); }, Forme::Alerte,
     "CTX_AFF_DatLivrSouh", Oblig},
    {"TempsVideDevientZeroEtRefuse", [](auto &s, auto &) { s.tmpsPrev.clear(); }, Forme::Alerte,
     "CTX_AFF_TmpsPrev", Oblig},
    {"TempsZero", [](auto &s, auto &) { s.tmpsPrev = "0,00"; }, Forme::Alerte, "CTX_AFF_TmpsPrev", Oblig},
    {"TempsNegatifPasse", [](auto &s, auto &) { s.tmpsPrev = "-1"; }, Forme::Alerte, "", ""},
    {"SansDatePrevue", [](auto &s, auto &) { s.datLivrPrev.clear(); }, Forme::Alerte, "CTX_AFF_DatLivrPrev",
     Oblig},
    {"DatePrevuePriseDeLaPremiereUnite",
     [](auto &s, auto &) {
         s.quantite = "2";
         s.datLivrPrev.clear();
         s.unites = {unite("1", "AA-1", "10/06/2026"), unite("2", "AA-2", "11/06/2026")};
     },
     Forme::Alerte, "", ""},
    {"Stat1Obligatoire",
     [](auto &, auto &p) {
         p.stat1Oblig = true;
         p.stat2Oblig = true;
     },
     Forme::Alerte, "DBC_Stat1", Oblig},
    {"Stat2Obligatoire",
     [](auto &s, auto &p) {
         s.stat1 = "X";
         p.stat2Oblig = true;
         p.stat3Oblig = true;
     },
     Forme::Alerte, "DBC_Stat2", Oblig},
    {"Stat3Obligatoire", [](auto &, auto &p) { p.stat3Oblig = true; }, Forme::Alerte, "DBC_Stat3", Oblig},
    {"StatsChoisies",
     [](auto &s, auto &p) {
         s.stat1 = s.stat2 = s.stat3 = "X";
         p.stat1Oblig = p.stat2Oblig = p.stat3Oblig = true;
     },
     Forme::Alerte, "", ""},
};

TEST(ControleSaisie, ChaqueControleDansSonOrdre)
{
    core::setContext(std::make_unique<core::Context>());
    for (const Cas &c : Tous) {
        SCOPED_TRACE(c.nom);
        jobs::SaisieAffaire s = valide();
        jobs::ParametresSaisie p = parametres();
        c.changer(s, p);
        const std::optional<RefusSaisie> r = jobs::CONTROL_SAISIE(s, p);
        if (QString(c.message).isEmpty()) {
            EXPECT_FALSE(r.has_value()) << (r ? r->message.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(int(r->forme), int(c.forme));
        EXPECT_EQ(r->controle, QString(c.controle));
        EXPECT_EQ(r->message, QString(c.message));
        if (c.forme == Forme::Cellule) {
            EXPECT_EQ(r->ligne, c.ligne);
            EXPECT_EQ(r->colonne, c.colonne);
        }
    }
    core::setContext(nullptr);
}

TEST(ControleSaisie, CeQueLesControlesEcrivent)
{
    core::setContext(std::make_unique<core::Context>());
    // Codes from their combos, kept even when a later check fails.
    jobs::SaisieAffaire s = valide();
    s.typFact.clear();
    s.selectionTypFact = 1;
    s.condPaie.clear();
    s.selectionCondPaie = 1;
    s.etat.clear();
    s.selectionEtat = 3;
    s.libOpe.clear();
    s.tmpsPrev.clear();
    ASSERT_TRUE(jobs::CONTROL_SAISIE(s, parametres()).has_value());
    EXPECT_EQ(s.typFact, "A");
    EXPECT_EQ(s.condPaie, "CPT");
    EXPECT_EQ(s.etat, "V");
    EXPECT_EQ(s.tmpsPrev, ""); // not reached

    // A code already there is kept; no selection leaves it empty.
    s = valide();
    s.selectionTypFact = 2;
    s.condPaie.clear();
    s.tmpsPrev.clear();
    ASSERT_TRUE(jobs::CONTROL_SAISIE(s, parametres()).has_value());
    EXPECT_EQ(s.typFact, "N");
    EXPECT_EQ(s.condPaie, "");
    EXPECT_EQ(s.tmpsPrev, "0");

    // The first unit shown gives its identification and dates to the job, even when a check of
    // the grid fails; a hidden first row is passed over.
    s = valide();
    s.quantite = "3";
    s.datDepot.clear();
    s.unites = {unite("1", "HID-1", "01/06/2026", true, "01/05/2026"),
                unite("2", "VIS-2", "02/06/2026", false, "02/05/2026"), unite("3", "", "03/06/2026")};
    const auto r = jobs::CONTROL_SAISIE(s, parametres());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->ligne, 2);
    EXPECT_EQ(s.immatr, "VIS-2");
    EXPECT_EQ(s.datLivrPrev, "02/06/2026");
    EXPECT_EQ(s.datDepot, "02/05/2026");

    // Blank dates of the first unit leave the job's.
    s = valide();
    s.quantite = "2";
    s.datDepot = "01/04/2026";
    s.unites = {unite("1", "AA-1", " "), unite("2", "AA-2", "02/06/2026")};
    ASSERT_TRUE(jobs::CONTROL_SAISIE(s, parametres()).has_value());
    EXPECT_EQ(s.datLivrPrev, "12/06/2026");
    EXPECT_EQ(s.datDepot, "01/04/2026");
    EXPECT_EQ(s.immatr, "AA-1");
    core::setContext(nullptr);
}

TEST(ControleSaisie, LesParametresDuRun)
{
    core::setContext(std::make_unique<core::Context>());
    core::ctx().ParamG_NatVehOblig = true;
    core::ctx().ParamG_Stat2Oblig = true;
    core::ctx().Tab_NatureAff_Code = {"N", "A", "G", "C", ""};
    const jobs::ParametresSaisie p = jobs::parametresSaisie();
    EXPECT_TRUE(p.natVehOblig);
    EXPECT_FALSE(p.stat1Oblig);
    EXPECT_TRUE(p.stat2Oblig);
    EXPECT_EQ(p.natureAffCodes.size(), 5);
    core::setContext(nullptr);
}

// --- Date fields

TEST(ChampsDate, Lecture)
{
    const struct {
        const char *saisi;
        jobs::LectureDate::Issue issue;
        const char *texte;
    } cas[] = {
        {"", jobs::LectureDate::Vide, ""},
        {"  ", jobs::LectureDate::Vide, "  "},
        {"3/4/26", jobs::LectureDate::Valide, "03/04/2026"},
        {"03/04/2026", jobs::LectureDate::Valide, "03/04/2026"},
        {"1/1/1950", jobs::LectureDate::Valide, "01/01/1950"},
        {"31/12/1949", jobs::LectureDate::Incorrecte, "31/12/1949"},
        {"31/02/2026", jobs::LectureDate::Incorrecte, "31/02/2026"},
        {"demain", jobs::LectureDate::Incorrecte, "demain"},
    };
    for (const auto &c : cas) {
        const jobs::LectureDate l = jobs::lireDateSaisie(c.saisi);
        EXPECT_EQ(l.issue, c.issue) << c.saisi;
        EXPECT_EQ(l.texte, c.texte) << c.saisi;
    }
}

TEST(ChampsDate, SortieDeChaqueChamp)
{
    using jobs::ChampDate;
    jobs::ContexteDate contexte;
    contexte.numAff = "B0007";
    contexte.planningPresent = true;
    contexte.datDepotPrev = "02/03/2026";
    contexte.typFact = "N";

    const struct {
        const char *nom;
        ChampDate champ;
        const char *saisi;
        bool modifie, calendrier;
        std::function<void(jobs::ContexteDate &)> changer;
        bool teste;
        const char *texte, *message;
        bool bip, focus, decaler, facture;
        const char *livrPrev; // nullptr: unchanged
    } cas[] = {
        {"CommandeNormalisee",
         ChampDate::DatCdeCli,
         "3/4/26",
         true,
         false,
         {},
         true,
         "03/04/2026",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"Avant1950",
         ChampDate::DatCdeCli,
         "3/4/1949",
         true,
         false,
         {},
         true,
         "03/04/1949",
         "Date incorrecte.",
         false,
         true,
         false,
         false,
         nullptr},
        {"IllisiblePendantLeCalendrierSansMessage",
         ChampDate::DatCdeCli,
         "xx",
         true,
         true,
         {},
         true,
         "xx",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"VideAccepte",
         ChampDate::DatLivrPrev,
         "",
         true,
         false,
         {},
         true,
         "",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"SouhaiteeRemplitLaPrevueVide", ChampDate::DatLivrSouh, "5/6/26", true, false,
         [](auto &c) { c.datLivrPrev.clear(); }, true, "05/06/2026", "", false, false, false, false,
         "05/06/2026"},
        {"SouhaiteeLaissePrevueRemplie", ChampDate::DatLivrSouh, "5/6/26", true, false,
         [](auto &c) { c.datLivrPrev = "01/06/2026"; }, true, "05/06/2026", "", false, false, false, false,
         nullptr},
        {"PrevueUnDimanche",
         ChampDate::DatLivrPrev,
         "7/6/26",
         true,
         true,
         {},
         true,
         "07/06/2026",
         "La date saisie correspond à un dimanche.",
         true,
         true,
         false,
         false,
         nullptr},
        {"PrevueUnLundi",
         ChampDate::DatLivrPrev,
         "8/6/26",
         true,
         false,
         {},
         true,
         "08/06/2026",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"DepotReelDifferentDuPrevuDecale",
         ChampDate::DatDepot,
         "9/3/26",
         true,
         false,
         {},
         true,
         "09/03/2026",
         "",
         false,
         false,
         true,
         false,
         nullptr},
        {"DepotReelEgalAuPrevuRien",
         ChampDate::DatDepot,
         "2/3/26",
         true,
         false,
         {},
         true,
         "02/03/2026",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"DepotReelNonModifieNonTeste",
         ChampDate::DatDepot,
         "xx",
         false,
         false,
         {},
         false,
         "xx",
         "",
         false,
         false,
         false,
         false,
         nullptr},
        {"DepotReelSansPlanning", ChampDate::DatDepot, "9/3/26", true, false,
         [](auto &c) { c.planningPresent = false; }, true, "09/03/2026", "", false, false, false, false,
         nullptr},
        {"DepotReelSansNumero", ChampDate::DatDepot, "9/3/26", true, false, [](auto &c) { c.numAff.clear(); },
         true, "09/03/2026", "", false, false, false, false, nullptr},
        {"DepotIllisibleMemePendantLeCalendrier",
         ChampDate::DatDepot,
         "xx",
         true,
         true,
         {},
         true,
         "xx",
         "Date incorrecte.",
         false,
         true,
         false,
         false,
         nullptr},
        {"DepotPrevuSansReelDecale", ChampDate::DatDepotPrev, "9/3/26", true, false,
         [](auto &c) { c.datDepot.clear(); }, true, "09/03/2026", "", false, false, true, false, nullptr},
        {"DepotPrevuAvecReelRien", ChampDate::DatDepotPrev, "9/3/26", true, false,
         [](auto &c) { c.datDepot = "10/03/2026"; }, true, "09/03/2026", "", false, false, false, false,
         nullptr},
        {"SortieGarantieFacturee", ChampDate::DatSortieEff, "9/3/26", true, false,
         [](auto &c) { c.typFact = "G"; }, true, "09/03/2026", "", false, false, false, true, nullptr},
        {"SortieNormale",
         ChampDate::DatSortieEff,
         "9/3/26",
         true,
         false,
         {},
         true,
         "09/03/2026",
         "",
         false,
         false,
         false,
         false,
         nullptr},
    };
    core::setContext(std::make_unique<core::Context>());
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        jobs::ContexteDate ctxDate = contexte;
        if (c.changer)
            c.changer(ctxDate);
        const jobs::SortieDate s = jobs::sortieChampDate(c.champ, c.saisi, c.modifie, c.calendrier, ctxDate);
        EXPECT_EQ(s.teste, c.teste);
        EXPECT_EQ(s.texte, c.texte);
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.bip, c.bip);
        EXPECT_EQ(s.focusRetour, c.focus);
        EXPECT_EQ(s.decalerPlanning, c.decaler);
        EXPECT_EQ(s.etatFacture, c.facture);
        EXPECT_EQ(s.datLivrPrev.has_value(), c.livrPrev != nullptr);
        if (c.livrPrev && s.datLivrPrev) {
            EXPECT_EQ(*s.datLivrPrev, c.livrPrev);
        }
    }
    core::setContext(nullptr);
}

TEST(ChampsDate, NomsEtCalendrier)
{
    EXPECT_EQ(jobs::nomChampDate(jobs::ChampDate::DatDepot), "CTX_Aff_DatDepot");
    EXPECT_EQ(jobs::nomChampDate(jobs::ChampDate::DatSortieEff), "CTX_AFF_DatSortieEff");
    EXPECT_TRUE(jobs::calendrierOuvrable(true, false));
    EXPECT_FALSE(jobs::calendrierOuvrable(true, true));
    EXPECT_FALSE(jobs::calendrierOuvrable(false, false));
}

// --- Invoicing mode, new build or repair, amount

TEST(ReglesChamps, ModeDeFacturation)
{
    const QStringList codes{"N", "A", "G", "C", ""};
    EXPECT_EQ(jobs::codeSelectionne(codes, 1), "A");
    EXPECT_EQ(jobs::codeSelectionne(codes, -1), "");
    EXPECT_EQ(jobs::codeSelectionne(codes, 9), "");
    const auto assurance = jobs::effetModeFacturation("A");
    EXPECT_TRUE(assurance.optFacVisible);
    EXPECT_FALSE(assurance.decocherPriseEnCharge);
    for (const char *code : {"N", "G", "C", ""}) {
        const auto autre = jobs::effetModeFacturation(code);
        EXPECT_FALSE(autre.optFacVisible) << code;
        EXPECT_TRUE(autre.decocherPriseEnCharge) << code;
    }
}

TEST(ReglesChamps, NeufOuReparation)
{
    // A repair typed: beep, new build emptied, one unit, locked.
    auto r = jobs::sortieLieuR("Choc avant");
    EXPECT_TRUE(r.bip);
    EXPECT_TRUE(r.viderNeuf);
    EXPECT_FALSE(r.viderReparation);
    EXPECT_EQ(r.quantite.value_or(""), "1");
    EXPECT_EQ(r.quantiteActive, std::optional<bool>(false));
    // An empty repair changes nothing.
    r = jobs::sortieLieuR("");
    EXPECT_FALSE(r.bip);
    EXPECT_FALSE(r.viderNeuf);
    EXPECT_FALSE(r.quantite.has_value());
    EXPECT_FALSE(r.quantiteActive.has_value());
    // A new build typed afterwards: beep, repair emptied, quantity editable again.
    r = jobs::sortieLieuN("Plateau");
    EXPECT_TRUE(r.bip);
    EXPECT_TRUE(r.viderReparation);
    EXPECT_EQ(r.quantiteActive, std::optional<bool>(true));
    EXPECT_FALSE(r.quantite.has_value());
    // Leaving it empty: quantity editable, nothing emptied.
    r = jobs::sortieLieuN("");
    EXPECT_FALSE(r.bip);
    EXPECT_FALSE(r.viderReparation);
    EXPECT_EQ(r.quantiteActive, std::optional<bool>(true));
}

TEST(ReglesChamps, Montant)
{
    EXPECT_EQ(jobs::sortieMontant(""), "0");
    EXPECT_EQ(jobs::sortieMontant("   "), "0");
    EXPECT_EQ(jobs::sortieMontant("1250,50"), "1250,50");
}

} // namespace
