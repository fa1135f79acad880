// The save's pieces that need no window: the job's hours closed and reopened in the save's
// transaction, the unit rows kept, emptied dates.
#include "savefixture.h"

#include "core/context.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "jobs/controlesaisie.h"
#include "jobs/enregistrement.h"
#include "jobs/numerotation.h"

namespace {

class Heures : public SaveTest
{
public:
    // "imputation:closed" of every hours row, in imputation order.
    QStringList clotures() const
    {
        auto d = autrePlanning();
        auto rs =
            d->openRecordset("SELECT THEU_NumAff, THEU_Cloture FROM THEU ORDER BY THEU_NumAff, THEU_DATE", {},
                             db::OpenMode::ReadOnly);
        QStringList l;
        for (; !rs->eof(); rs->moveNext())
            l.append(rs->text("THEU_NumAff") + ":" + (rs->toBool("THEU_Cloture") ? "O" : "N"));
        return l;
    }
    void remplir()
    {
        heures("B0007", QDate(2026, 3, 2), "OP1", "S1");
        heures(" B0007 ", QDate(2026, 3, 3), "OP1", "S1");
        heures("B0007-01", QDate(2026, 3, 2), "OP1", "S1");
        heures("B0008", QDate(2026, 3, 2), "OP1", "S1");
    }
};

TEST_P(Heures, LaDateDeSortieFermeEtRouvreLesHeuresDeLAffaire)
{
    remplir();
    {
        jobs::PlanningAttache planning(appli(), core::ctx().Db_Planning.get());
        ASSERT_TRUE(planning.present());
        db::Transaction t(appli());
        EXPECT_EQ(jobs::Cloture_Heures(appli(), planning.prefixe(), "B0007", true), 2);
        t.commit();
    }
    EXPECT_EQ(clotures(), (QStringList{" B0007 :O", "B0007:O", "B0007-01:N", "B0008:N"}));
    {
        jobs::PlanningAttache planning(appli(), core::ctx().Db_Planning.get());
        db::Transaction t(appli());
        jobs::Cloture_Heures(appli(), planning.prefixe(), "b0007", false);
        t.commit();
    }
    EXPECT_EQ(clotures(), (QStringList{" B0007 :N", "B0007:N", "B0007-01:N", "B0008:N"}));
}

// The closing is part of the save: a failure after it leaves the hours and the job as they were.
TEST_P(Heures, UnePanneDeLEnregistrementLaisseLesHeures)
{
    remplir();
    sequence(2026, "B", 7);
    refuserInsertion("TAFF_DETAIL");
    const QStringList avant = clotures();
    {
        jobs::PlanningAttache planning(appli(), core::ctx().Db_Planning.get());
        const auto r =
            jobs::Enregistrer_Nouvelle_Affaire(appli(), QDate(2026, 6, 15), 0, [&](const QString &n) {
                appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES (?)", {n});
                jobs::Cloture_Heures(appli(), planning.prefixe(), n, true);
                appli().execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_NumAff) VALUES (?)", {n});
            });
        EXPECT_EQ(int(r.issue), int(jobs::IssueEnregistrement::ErreurEcriture));
    }
    EXPECT_EQ(clotures(), avant);
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TAFF").toInt(), 0);
}

TEST_P(Heures, SansModulePlanningRienNEstAttache)
{
    jobs::PlanningAttache planning(appli(), nullptr);
    EXPECT_FALSE(planning.present());
    EXPECT_EQ(planning.prefixe(), "");
}

INSTANTIER_MOTEURS(Heures);

TEST(Unites, LesLignesFinalesSansIdentificationTombent)
{
    const auto u = [](const char *ident) { return jobs::LigneUnite{"1", ident, {}, {}, false}; };
    EXPECT_EQ(jobs::unitesAGarder({}), 0);
    EXPECT_EQ(jobs::unitesAGarder({u("AA-1"), u("AA-2")}), 2);
    EXPECT_EQ(jobs::unitesAGarder({u("AA-1"), u(""), u("")}), 1);
    EXPECT_EQ(jobs::unitesAGarder({u("AA-1"), u(""), u("AA-3")}), 3);
    EXPECT_EQ(jobs::unitesAGarder({u(""), u("")}), 0);
}

TEST(Dates, UneDateVideeEstNull)
{
    EXPECT_TRUE(jobs::valeurDate("").isNull());
    EXPECT_TRUE(jobs::valeurDate("  ").isNull());
    EXPECT_EQ(jobs::valeurDate("03/04/2026").toDate(), QDate(2026, 4, 3));
    EXPECT_EQ(jobs::valeurDate("xx").toString(), "xx");
}

} // namespace
