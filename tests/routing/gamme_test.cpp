// The routing's rules without the window: the forecast total, the progress, the import quantity,
// the hours recorded against a job and the scaling of a standard routing.
#include "gammefixture.h"

#include "core/context.h"
#include "routing/gamme.h"

using namespace routing;
using core::ctx;

TEST(GammeRegles, ForecastTotal)
{
    struct Cas {
        const char *nom;
        QList<LigneTotal> lignes;
        double total;
    } cas[] = {
        {"internal lines", {{"TOL", 12, ""}, {"MON", 6.5, "  "}}, 18.5},
        {"all subcontracted", {{"TOL", 12, "ALUMAX"}, {"PEI", 3, "HYDROLEV"}}, 0},
        {"an empty section stops the walk", {{"TOL", 8, ""}, {"", 5, ""}, {"MON", 4, ""}}, 8},
        {"no line", {}, 0},
    };
    for (const Cas &c : cas)
        EXPECT_DOUBLE_EQ(totalPrevu(c.lignes), c.total) << c.nom;
}

TEST(GammeRegles, Progress)
{
    struct Cas {
        const char *prevu, *realise;
        int qteFab;
        const char *attendu;
    } cas[] = {
        {"21", "15.00", 2, "35"}, {"5", "15", 1, "300"}, {"21", "15", 0, ""},    {"0", "15", 1, ""},
        {"21", "", 1, ""},        {"", "3", 1, ""},      {"4,5", "4.5", 1, "100"}, {"3", "0", 1, "0"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(avancement(c.prevu, c.realise, c.qteFab), QString(c.attendu))
            << c.prevu << " " << c.realise << " " << c.qteFab;
}

TEST(GammeRegles, ImportQuantity)
{
    const std::pair<const char *, std::optional<qint16>> cas[] = {
        {"", 1},    {"  ", 1}, {"2.5", 2}, {"3,5", 4}, {"0", 0},  {"-2.5", -2}, {"7", 7}, {"32767", 32767},
        {"32768", std::nullopt}, {"-40000", std::nullopt}, {"deux", std::nullopt}, {"1e9", std::nullopt},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(quantiteImport(texte), attendu) << texte;
}

TEST_P(Gamme, RecordedHoursOfTheJobByDayAndSection)
{
    // The demo's A0107: three days, a section TSEC lacks; its unit's hours and another job's
    // are left out. Imputations compare trimmed and without regard to case.
    fam->run(3, "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                "VALUES (?, 'X', ' a0107 ', 'TOL', 0.5), (?, 'Y', 'A0107', 'MON', 0)",
             {QDate(2025, 5, 6), QDate(2025, 5, 8)});
    QStringList out;
    for (const HeuresJour &h : heuresRealisees(*ctx().Db_Planning, "A0107"))
        out.append(h.date.toString("dd/MM") + " " + h.section + " " + h.libelle + " " + QString::number(h.heures));
    EXPECT_EQ(out, QStringList({"05/05 MON Montage 2", "05/05 TOL Tôlerie 7.5", "06/05 TOL Tôlerie 4.5",
                                "07/05 AT1  1.5"}));
    EXPECT_TRUE(heuresRealisees(*ctx().Db_Planning, "A0101").isEmpty());
}

TEST_P(Gamme, AStandardRoutingScaledToOneUnitOfTheJob)
{
    // A subcontracted operation on a section with a sale rate (PEI, 70 an hour), one on a
    // section TSEC lacks, and empty times.
    fam->run(3, "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, "
                "TGAM_TmpPie, TGAM_CodFourn) VALUES ('ESSAI', 1, 3, 'PEI', 'Peinture', 1, 0.5, 'ALUMAX'), "
                "('ESSAI', 2, 1, 'TOL', 'Découpe', 2, 3, NULL), ('ESSAI', 3, 2, 'TRT', 'Traitement', 0, 1.5, 'HYDROLEV')");
    db::Database &plan = *ctx().Db_Planning;
    const QList<OperationStandard> ops = gammeStandard(plan, "ESSAI");
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops.at(0).section, "TOL"); // in order of operation number
    auto texte = [&](int qteFab, qint16 q) {
        QStringList out;
        for (const LigneImportee &l : lignesImportees(plan, ops, qteFab, q))
            out.append(l.section + " " + QString::number(l.heures) + " " +
                       (l.prix.isNull() ? QString("-") : QString::number(l.prix.toDouble())));
        return out;
    };
    // One unit, quantity 1: preparation + piece time.
    EXPECT_EQ(texte(1, 1), QStringList({"TOL 5 -", "TRT 1.5 -", "PEI 1.5 105"}));
    // Ten units, quantity 2: 2 × (preparation + 10 × piece), per unit made.
    EXPECT_EQ(texte(10, 2), QStringList({"TOL 6.4 -", "TRT 3 -", "PEI 1.2 84"}));
    // Quantity 0: no hours, and a price of 0; no unit counts as one.
    EXPECT_EQ(texte(2, 0), QStringList({"TOL 0 -", "TRT 0 -", "PEI 0 0"}));
    EXPECT_EQ(texte(0, 1), QStringList({"TOL 2 -", "TRT 0 -", "PEI 1 70"}));
    EXPECT_TRUE(gammeStandard(plan, "INCONNU").isEmpty());
}

INSTANTIER_MOTEURS(Gamme);
