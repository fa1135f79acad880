// The extension of the planning module's working calendar.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "reference/calendrier.h"

#include <QProcess>

using core::ctx;

namespace {

class Calendrier : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::testing::reset();
        fam->run(3, "DELETE FROM TCAL");
        taux({0, 1, 1, 1, 1, 0.5, 0});
    }
    void TearDown() override
    {
        fam.reset();
        forms::testing::reset();
    }

    // The weekday rates, Sunday first.
    void taux(const QList<double> &t)
    {
        fam->run(3, "DELETE FROM TPAR");
        fam->run(3,
                 "INSERT INTO TPAR (TPAR_TxActiv_DIM, TPAR_TxActiv_LUN, TPAR_TxActiv_MAR, TPAR_TxActiv_MER, "
                 "TPAR_TxActiv_JEU, TPAR_TxActiv_VEN, TPAR_TxActiv_SAM) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {t[0], t[1], t[2], t[3], t[4], t[5], t[6]});
    }
    void jour(const QDate &d, const QString &lib = "Ven", double taux = 0.5)
    {
        fam->run(3, "INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES (?, ?, ?)", {d, lib, taux});
    }
    // The calendar as "yyyy-MM-dd Lib rate", in date order.
    QStringList jours() const
    {
        QStringList l;
        auto d = fam->autreConnexion(3);
        auto rs = d->openRecordset("SELECT * FROM TCAL ORDER BY TCAL_DATE");
        for (; !rs->eof(); rs->moveNext())
            l.append(rs->toDate("TCAL_DATE").toString(Qt::ISODate) + " " + rs->text("TCAL_LIB") + " " +
                     QString::number(rs->toDouble("TCAL_TxACTIV")));
        return l;
    }
    int prolonger(const std::optional<QDate> &fin, const QDate &aujourdhui = QDate(2024, 3, 15))
    {
        return reference::prolongerCalendrier(*ctx().Db_Planning, fin, aujourdhui);
    }

    std::unique_ptr<VentesFamily> fam;
};

// The working days from `debut` to `fin`, Monday to Friday, as the calendar lists them.
QStringList ouvres(const QDate &debut, const QDate &fin)
{
    const char *libelles[] = {"Lun", "Mar", "Mer", "Jeu", "Ven"};
    QStringList l;
    for (QDate d = debut; d <= fin; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            l.append(d.toString(Qt::ISODate) + " " + libelles[d.dayOfWeek() - 1] + " " +
                     (d.dayOfWeek() == 5 ? "0.5" : "1"));
    return l;
}

} // namespace

// An empty calendar starts on 1 January of the year before last and, without an end date,
// goes up to today plus four years; a second call finds nothing to add.
TEST_P(Calendrier, AnEmptyCalendarAndASecondCall)
{
    const QStringList attendus = ouvres(QDate(2022, 1, 1), QDate(2028, 3, 15));
    EXPECT_EQ(prolonger(std::nullopt), attendus.size());
    const QStringList faits = jours();
    EXPECT_EQ(faits, attendus);
    EXPECT_EQ(faits.first(), "2022-01-03 Lun 1");
    EXPECT_EQ(faits.last(), "2028-03-15 Mer 1");

    EXPECT_EQ(prolonger(std::nullopt), 0);
    EXPECT_EQ(jours(), attendus);
    // A day later the limit moves by one day: Thursday 16 March 2028.
    EXPECT_EQ(prolonger(std::nullopt, QDate(2024, 3, 16)), 1);
    EXPECT_EQ(jours().last(), "2028-03-16 Jeu 1");
}

// Through the procedure, today being today.
TEST_P(Calendrier, TheProcedureExtendsUpToTodayPlusFourYears)
{
    const QDate today = QDate::currentDate();
    reference::Init_Calendrier_Travail();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(jours(), ouvres(QDate(today.year() - 2, 1, 1), today.addYears(4)));
}

TEST_P(Calendrier, ContinuingFromTheLastDay)
{
    const struct {
        const char *nom;
        QDate dernier;
        std::optional<QDate> fin;
        QStringList ajoutes;
    } cas[] = {
        {"over a weekend", QDate(2021, 12, 31), QDate(2022, 1, 3), {"2022-01-03 Lun 1"}},
        {"an earlier end date", QDate(2024, 5, 10), QDate(2024, 5, 1), {}},
        {"the end date is the last day", QDate(2024, 5, 10), QDate(2024, 5, 10), {}},
        {"a weekend only", QDate(2024, 5, 10), QDate(2024, 5, 12), {}},
        {"without an end date", QDate(2028, 3, 10), std::nullopt,
         ouvres(QDate(2028, 3, 11), QDate(2028, 3, 15))},
        {"already beyond today plus four years", QDate(2029, 1, 5), std::nullopt, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(3, "DELETE FROM TCAL");
        jour(c.dernier.addDays(-7));
        jour(c.dernier);
        const QStringList avant = jours();
        EXPECT_EQ(prolonger(c.fin), c.ajoutes.size());
        EXPECT_EQ(jours(), avant + c.ajoutes);
    }
}

// The rates apply to the days appended; the days already there keep theirs.
TEST_P(Calendrier, RatesOfEachWeekday)
{
    jour(QDate(2024, 5, 3), "Ven", 0.5);
    taux({0.25, 0, 0.75, 1, 1, 2, 0.1});
    EXPECT_EQ(prolonger(QDate(2024, 5, 12)), 8);
    EXPECT_EQ(jours(), (QStringList{"2024-05-03 Ven 0.5", "2024-05-04 Sam 0.1", "2024-05-05 Dim 0.25",
                                    "2024-05-07 Mar 0.75", "2024-05-08 Mer 1", "2024-05-09 Jeu 1",
                                    "2024-05-10 Ven 2", "2024-05-11 Sam 0.1", "2024-05-12 Dim 0.25"}));
}

// A failure shows its description alone and appends nothing.
TEST_P(Calendrier, AFailureShowsItsDescriptionAndAppendsNothing)
{
    const struct {
        const char *nom;
        const char *sql;
    } cas[] = {
        {"no parameter row", "DELETE FROM TPAR"},
        {"an empty rate", "UPDATE TPAR SET TPAR_TxActiv_MER = NULL"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        taux({0, 1, 1, 1, 1, 0.5, 0});
        fam->run(3, c.sql);
        forms::testing::reset();
        reference::Init_Calendrier_Travail(QDate(2024, 1, 1));
        const QStringList vus = forms::testing::shownMessages();
        ASSERT_EQ(vus.size(), 1);
        EXPECT_FALSE(vus.at(0).isEmpty());
        EXPECT_FALSE(vus.at(0).startsWith("Proc")) << vus.at(0).toStdString();
        EXPECT_TRUE(jours().isEmpty());
    }
    ctx().Db_Planning.reset();
    forms::testing::reset();
    reference::Init_Calendrier_Travail();
    EXPECT_EQ(forms::testing::shownMessages().size(), 1);
}

// Two workstations extending the calendar at once, step after step: no day is written twice
// and none is missing.
TEST_P(Calendrier, TwoProcessesExtendingAtOnce)
{
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(CALENDRIER_WORKER);
        p->setArguments({fam->dossier(3), fam->fichier(3), "40"});
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        postes.push_back(std::move(p));
    }
    for (auto &p : postes)
        p->start();
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(jours(), ouvres(QDate(2022, 1, 1), QDate(2022, 1, 1).addDays(40 * 9)));
}

INSTANTIER_MOTEURS(Calendrier);
