// The shift of a job's planned hours along the planning calendar.
#include "savefixture.h"

#include "core/context.h"
#include "forms/messages.h"
#include "jobs/decalplan.h"

#include <QMessageBox>

namespace {

using jobs::IssueDecalage;

// Days of March 2026: Monday 2 to Sunday 8, then Monday 9 ...; the week before starts Monday 23
// February.
QDate mars(int jour)
{
    return QDate(2026, 3, jour);
}
QDate fev(int jour)
{
    return QDate(2026, 2, jour);
}

struct Ligne {
    QDate date;
    QString op = QStringLiteral("OP1"), sec = QStringLiteral("S1");
    double plan = 8;
};

struct Cas {
    const char *nom;
    QList<Ligne> lignes; // the rows of job A0101
    QDate nouvelleDate;
    QList<QDate> feries; // working days made non-working
    QDate finCalendrier; // the calendar's last day
    IssueDecalage attendu;
    QStringList apres; // the rows of A0101 afterwards; empty: as they were
};

QString ligneA(const Ligne &l)
{
    return QStringLiteral("A0101 %1 %2 %3").arg(l.op, l.sec, l.date.toString(Qt::ISODate));
}

class Decalage : public SaveBase, public ::testing::TestWithParam<std::tuple<db::Engine, bool>>
{
protected:
    void SetUp() override { monter(std::get<0>(GetParam())); }
    void TearDown() override { demonter(); }
};

const Cas Tous[] = {
    {"ExempleTroisJoursDeLaSemainePrecedente",
     {{fev(23)}, {fev(24)}, {fev(25)}},
     mars(2),
     {},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-03", "A0101 OP1 S1 2026-03-04", "A0101 OP1 S1 2026-03-05"}},
    {"LeWeekEndEstSaute",
     {{fev(23)}, {fev(24)}},
     mars(6),
     {},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-09", "A0101 OP1 S1 2026-03-10"}},
    {"DernierJourUnVendrediLeBlocCommenceALaNouvelleDate",
     {{fev(23)}, {fev(24)}, {fev(25)}},
     mars(4),
     {},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-04", "A0101 OP1 S1 2026-03-05", "A0101 OP1 S1 2026-03-06"}},
    {"DeuxSectionsLeMemeJourPrennentDeuxJours",
     {{fev(24), "OP1", "S1"}, {fev(24), "OP1", "S2"}},
     mars(2),
     {},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-03", "A0101 OP1 S2 2026-03-04"}},
    {"UnJourChomeEstSauteDansLesDeuxPasses",
     {{fev(23)}, {fev(24)}, {fev(25)}},
     mars(2),
     {mars(4)},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-03", "A0101 OP1 S1 2026-03-05", "A0101 OP1 S1 2026-03-06"}},
    {"UneLigneDejaASaPlaceYReste",
     {{mars(4)}, {mars(6)}},
     mars(5),
     {},
     mars(31),
     IssueDecalage::Decale,
     {"A0101 OP1 S1 2026-03-05", "A0101 OP1 S1 2026-03-06"}},
    {"UnTrouPlusLongQueLeRetardNeBougeRien",
     {{fev(23)}, {mars(6)}},
     mars(2),
     {},
     mars(31),
     IssueDecalage::NonContigu,
     {}},
    {"CalendrierFiniAvantLeDernierJourCompte",
     {{fev(23)}, {fev(24)}, {fev(25)}},
     mars(2),
     {},
     mars(3),
     IssueDecalage::CalendrierTropCourt,
     {}},
    {"CalendrierFiniAvantLeJourApresLeBloc",
     {{fev(23)}, {fev(24)}, {fev(25)}},
     mars(2),
     {},
     mars(4),
     IssueDecalage::CalendrierTropCourt,
     {}},
    {"PlanningCommencantALaNouvelleDateLaisseSeul",
     {{mars(2)}, {mars(3)}},
     mars(2),
     {},
     mars(31),
     IssueDecalage::Inchange,
     {}},
    {"SansLignePlanifiee", {}, mars(2), {}, mars(31), IssueDecalage::Inchange, {}},
    {"LesLignesSansHeuresNeComptentPas",
     {{fev(20), "OP1", "S1", 0}, {mars(3)}},
     mars(2),
     {},
     mars(31),
     IssueDecalage::Inchange,
     {}},
};

TEST_P(Decalage, CasDuCalendrier)
{
    const bool weekEnds = std::get<1>(GetParam());
    for (const Cas &cas : Tous) {
        SCOPED_TRACE(cas.nom);
        planning().execute("DELETE FROM THEU");
        planning().execute("DELETE FROM TCAL");
        calendrier(fev(2), cas.finCalendrier, weekEnds);
        for (const QDate &f : cas.feries)
            planning().execute("UPDATE TCAL SET TCAL_TxACTIV = 0 WHERE TCAL_DATE = ?", {f});
        QStringList avant;
        for (const Ligne &l : cas.lignes) {
            heures("A0101", l.date, l.op, l.sec, l.plan);
            avant.append(ligneA(l));
        }
        avant.sort();
        // Another job's rows and the job's units' rows never move.
        heures("A0102", fev(23), "OP1", "S1");
        heures("A0101-01", fev(23), "OP1", "S1");
        int questions = 0;
        const IssueDecalage issue =
            jobs::decalerPlanning(planning(), "A0101", cas.nouvelleDate, [&] { return ++questions, true; });
        EXPECT_EQ(int(issue), int(cas.attendu));
        EXPECT_EQ(questions, cas.attendu == IssueDecalage::Inchange ? 0 : 1);
        QStringList attendu = cas.apres.isEmpty() ? avant : cas.apres;
        attendu.append("A0101-01 OP1 S1 2026-02-23");
        attendu.append("A0102 OP1 S1 2026-02-23");
        QStringList obtenu = lignesHeures();
        attendu.sort();
        obtenu.sort();
        EXPECT_EQ(obtenu, attendu);
        EXPECT_EQ(planning().transactionDepth(), 0);
    }
}

// The first rows are moved before a stop: the stop leaves every row on its former day.
TEST_P(Decalage, UnArretEnCoursDePlacementLaisseLePlanningCommeIlEtait)
{
    calendrier(fev(2), mars(31), std::get<1>(GetParam()));
    heures("A0101", fev(23), "OP1", "S1");
    heures("A0101", fev(24), "OP1", "S1");
    heures("A0101", fev(25), "OP1", "S1");
    // A row without hours on the day the second row is to take.
    heures("A0101", mars(4), "OP1", "S1", 0);
    const QStringList avant = lignesHeures();
    EXPECT_EQ(int(jobs::decalerPlanning(planning(), "A0101", mars(2), [] { return true; })),
              int(IssueDecalage::ErreurDecalage));
    EXPECT_EQ(lignesHeures(), avant);
}

TEST_P(Decalage, UnePanneEnCoursDePlacementLaisseLePlanningCommeIlEtait)
{
    calendrier(fev(2), mars(31), std::get<1>(GetParam()));
    heures("A0101", fev(23), "BOOM", "S1");
    heures("A0101", fev(24), "OP1", "S1");
    heures("A0101", fev(25), "OP1", "S1");
    refuserDeplacement("BOOM");
    const QStringList avant = lignesHeures();
    forms::testing::queueAnswer(QMessageBox::Yes);
    jobs::err_decal_plan("A0101", mars(2));
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 2);
    EXPECT_TRUE(vus.at(1).startsWith("Proc. err_decal_plan  Erreur ")) << vus.at(1).toStdString();
    EXPECT_EQ(lignesHeures(), avant);
    EXPECT_EQ(planning().transactionDepth(), 0);
}

TEST_P(Decalage, LaQuestionEtLesMessages)
{
    calendrier(fev(2), mars(31), std::get<1>(GetParam()));
    heures("A0101", fev(23), "OP1", "S1");
    heures("A0101", fev(24), "OP1", "S1");
    const QStringList avant = lignesHeures();

    // No: nothing moves.
    forms::testing::queueAnswer(QMessageBox::No);
    jobs::err_decal_plan("A0101", mars(2));
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Voulez-vous décaler le planning de fabrication ?"});
    EXPECT_EQ(lignesHeures(), avant);

    // Yes: moved, without a further message.
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    jobs::err_decal_plan("A0101", mars(2));
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_EQ(lignesHeures(), (QStringList{"A0101 OP1 S1 2026-03-03", "A0101 OP1 S1 2026-03-04"}));

    // Already on or after the date: no question.
    forms::testing::reset();
    jobs::err_decal_plan("A0101", mars(2));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());

    // A gap: the stop's message after the question.
    heures("A0101", mars(20), "OP2", "S1");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Yes);
    jobs::err_decal_plan("A0101", mars(9));
    EXPECT_EQ(
        forms::testing::shownMessages(),
        (QStringList{"Voulez-vous décaler le planning de fabrication ?",
                     "Le planning existant n'est pas contigu, il ne peut pas être décalé automatiquement"}));
}

TEST_P(Decalage, SansModulePlanningRienNeSePasse)
{
    core::ctx().Db_Planning.reset();
    jobs::err_decal_plan("A0101", mars(2));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Engines, Decalage,
    ::testing::Combine(::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<db::Engine, bool>> &info) {
        return std::string(std::get<0>(info.param) == db::Engine::SQLite ? "SQLite" : "PostgreSQL") +
               (std::get<1>(info.param) ? "_AvecWeekEnds" : "_JoursOuvresSeuls");
    });

} // namespace
