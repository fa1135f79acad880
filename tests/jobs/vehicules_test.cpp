// The vehicle file on a fresh program database: filing a job's vehicles (keys, chassis numbers,
// the guard on later jobs, the one question of a run, the refresh setting, periodic work) and
// the look-up by chassis number or registration.
#include "baseappli.h"
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "forms/messages.h"
#include "jobs/vehicules.h"
#include "schema/catalogue.h"

#include <QDate>

using namespace jobs;

namespace {

struct Vehicules : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<db::Database> d;
    int questions = 0;
    QList<bool> reponses; // answers to the question, in order (Yes when none left)
    QStringList erreurs;

    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        d = db::Database::create(dir.path(), "APPLI.db");
        schema::createMissingTables(*d, schema::Base::Appli);
        d->execute("INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES ('VGP', 'Visite', 12)");
        d->execute("INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES ('REP', 'Réparation', 0)");
    }
    void TearDown() override
    {
        d.reset();
        core::setContext(nullptr);
    }
    void job(const QString &numAff, const QString &immat, const QString &chassis, const QDate &creation)
    {
        d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Immatr, TAFF_ComplIdent, TAFF_DatCrea, TAFF_QTE) "
                   "VALUES (?, ?, ?, ?, 1)",
                   {numAff, immat, chassis, creation});
    }
    void unit(const QString &numAff, int seq, const QString &ident, const QString &chassis)
    {
        d->execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                   "TAFF_DETAIL_ComplIdent) VALUES (?, ?, ?, ?)",
                   {numAff, seq, ident, chassis});
    }
    void vehicle(const QString &immat, const QString &chassis, const QString &marque, const QString &cli)
    {
        d->execute(
            "INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI) VALUES (?, ?, ?, ?)",
            {immat, chassis, marque, cli});
    }
    static VehiculeAFiler seul(const QString &numAff, const QString &immat, const QString &chassis,
                               const QString &visite = {})
    {
        return {immat, chassis, numAff, QDate::currentDate(), QStringLiteral("CLI1"), visite};
    }
    BilanClassement classer(const QList<VehiculeAFiler> &vehicules, const QString &typTrav = "VGP",
                            bool actuVeh = false, const QString &marque = "RENAULT")
    {
        DossierVehicules dossier{typTrav, marque, {}, vehicules};
        for (int n = 1; n <= 22; ++n)
            dossier.users << QStringLiteral("U%1").arg(n);
        return classerVehicules(
            *d, dossier, actuVeh,
            [this] {
                ++questions;
                return reponses.isEmpty() ? true : reponses.takeFirst();
            },
            [this](const QString &e) { erreurs << e; });
    }
    // "key|chassis|make|customer" of every vehicle, by key.
    QStringList fichier()
    {
        QStringList rows;
        auto rs = d->openRecordset("SELECT * FROM TVEH ORDER BY TVEH_IMMAT");
        for (; !rs->eof(); rs->moveNext())
            rows << QStringList{rs->value("TVEH_IMMAT").toString(), rs->value("TVEH_COMPLIDENT").toString(),
                                rs->value("TVEH_MARQUE").toString(), rs->value("TVEH_CODCLI").toString()}
                        .join('|');
        return rows;
    }
    // "key|type|period|visit" of every periodic row.
    QStringList periodiques()
    {
        QStringList rows;
        auto rs =
            d->openRecordset("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav");
        for (; !rs->eof(); rs->moveNext())
            rows << QStringList{rs->value("TVEH_DETAIL_Immat").toString(),
                                rs->value("TVEH_DETAIL_TypTrav").toString(),
                                rs->value("TVEH_DETAIL_PERIOD").toString(),
                                rs->value("TVEH_DETAIL_DATVIS").toDate().toString("dd/MM/yyyy")}
                        .join('|');
        return rows;
    }
};

} // namespace

TEST(VehiculeCles, AUnitWithoutRegistrationIsKeyedByTheJobAndItsRow)
{
    const struct {
        int row;
        const char *key;
    } cases[] = {{1, "A0012-01"}, {9, "A0012-09"}, {10, "A0012-010"}, {99, "A0012-099"}, {100, "A0012-100"}};
    for (const auto &c : cases)
        EXPECT_EQ(cleUniteSansImmat("A0012", c.row), QString::fromLatin1(c.key)) << c.row;
    EXPECT_FALSE(immatUtilisable("AB12"));
    EXPECT_TRUE(immatUtilisable("AB123"));
}

TEST_F(Vehicules, ANewSingleVehicleIsFiledUnderItsRegistrationWithItsPeriodicWork)
{
    job("A0001", "AB123CD", "", QDate::currentDate());
    const BilanClassement b = classer({seul("A0001", "AB123CD", "", "15/03/2024")});
    EXPECT_EQ(fichier(), QStringList{"AB123CD||RENAULT|CLI1"});
    EXPECT_EQ(periodiques(), QStringList{"AB123CD|VGP|12|15/03/2024"});
    EXPECT_EQ(b.crees, 1);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    EXPECT_EQ(d->scalar("SELECT TVEH_USER22 FROM TVEH").toString(), "U22");
}

TEST_F(Vehicules, AnExistingVehicleIsRefreshedAsTheAnswerOrTheSettingSays)
{
    const struct {
        bool actuVeh;
        QList<bool> answers;
        int questions;
        const char *row;
    } cases[] = {
        {false, {false}, 1, "AB123CD|CH1|PEUGEOT|CLI1"}, // No: the customer follows, nothing else
        {false, {true}, 1, "AB123CD||RENAULT|CLI1"},     // Yes: make, chassis and free fields
        {true, {}, 0, "AB123CD||RENAULT|CLI1"},          // the setting: no question
    };
    for (const auto &c : cases) {
        d->execute("DELETE FROM TVEH");
        vehicle("AB123CD", "CH1", "PEUGEOT", "OLD");
        reponses = c.answers;
        questions = 0;
        classer({seul("A0001", "AB123CD", "")}, "VGP", c.actuVeh);
        EXPECT_EQ(fichier(), QStringList{QString::fromLatin1(c.row)}) << c.actuVeh;
        EXPECT_EQ(questions, c.questions);
    }
}

TEST_F(Vehicules, AShortRegistrationKeysByTheJobUntilAJobGivesAUsableOne)
{
    classer({seul("A0001", "AB1", "VF123")});
    EXPECT_EQ(fichier(), QStringList{"A0001|VF123|RENAULT|CLI1"});
    // A later job of the same chassis with a real registration re-keys the row.
    classer({seul("A0002", "AB-123-CDE", "VF123")});
    EXPECT_EQ(fichier(), QStringList{"AB-123-CDE|VF123|RENAULT|CLI1"});
}

TEST_F(Vehicules, AVehicleWithoutKeyGetsOnlyItsPeriodicRowOnce)
{
    classer({seul("A0001", "", "", "01/02/2024")});
    classer({seul("A0001", "", "", "01/03/2024")});
    EXPECT_TRUE(fichier().isEmpty());
    EXPECT_EQ(periodiques(), QStringList{"A0001|VGP|12|01/03/2024"});
}

TEST_F(Vehicules, APeriodicRowIsMadeOnlyForAPeriodicTypeButAlwaysDated)
{
    classer({seul("A0001", "AB123CD", "", "01/02/2024")}, "REP");
    classer({seul("A0001", "AB123CD", "", "01/02/2024")}, "XXX");
    EXPECT_TRUE(periodiques().isEmpty());
    d->execute("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, TVEH_DETAIL_PERIOD) "
               "VALUES ('AB123CD', 'REP', 6)");
    classer({seul("A0001", "AB123CD", "", "05/02/2024")}, "REP", true);
    EXPECT_EQ(periodiques(), QStringList{"AB123CD|REP|6|05/02/2024"});
}

TEST_F(Vehicules, ALaterJobOfTheVehicleBlocksTheFiling)
{
    const QDate creation(2024, 1, 10);
    job("A0001", "AB123CD", "", creation);
    const struct {
        const char *laterJob;
        QDate laterCreation;
        bool byUnit;
        bool filed;
    } cases[] = {
        {"A0002", creation, false, true},             // the same day does not block
        {"A0003", creation.addDays(1), false, false}, // a later job does
        {"A0004", creation.addDays(1), true, false},  // so does a later job's unit
    };
    for (const auto &c : cases) {
        d->execute("DELETE FROM TVEH");
        d->execute("DELETE FROM TAFF WHERE TAFF_Numaff <> 'A0001'");
        d->execute("DELETE FROM TAFF_DETAIL");
        if (c.byUnit) {
            job(c.laterJob, "", "", c.laterCreation);
            unit(c.laterJob, 1, "AB123CD", "");
        } else {
            job(c.laterJob, "AB123CD", "", c.laterCreation);
        }
        VehiculeAFiler v = seul("A0001", "AB123CD", "");
        v.reference = creation;
        classer({v});
        EXPECT_EQ(fichier().size(), c.filed ? 1 : 0) << c.laterJob;
        EXPECT_EQ(VEH_LastAff(*d, "A0001", "AB123CD", "", creation), c.filed) << c.laterJob;
    }
    EXPECT_TRUE(VEH_LastAff(*d, "A0001", "AB123CD", "", QDate()));
}

TEST_F(Vehicules, AMultiUnitJobFilesEachUnitAndAsksOnce)
{
    vehicle("EXIST-02", "", "OLD", "OLD");
    vehicle("EXIST-03", "", "OLD", "OLD");
    QList<VehiculeAFiler> unites;
    for (int r = 1; r <= 12; ++r) {
        VehiculeAFiler v{QString(), QString(), cleUniteSansImmat("A0010", r), QDate::currentDate(),
                         "CLI1",    {}};
        if (r == 1 || r == 10)
            v.complIdent = QStringLiteral("CH%1").arg(r);
        unites << v;
    }
    unites[1].immat = "EXIST-02";
    unites[2].immat = "EXIST-03";
    // The first unit is new: the run refreshes the existing ones without asking.
    classer(unites);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(fichier(), (QStringList{"A0010-01|CH1|RENAULT|CLI1", "A0010-010|CH10|RENAULT|CLI1",
                                      "EXIST-02||RENAULT|CLI1", "EXIST-03||RENAULT|CLI1"}));
    // An existing one first: one question, its No kept for the others, new ones filled all the same.
    d->execute("UPDATE TVEH SET TVEH_MARQUE = 'OLD'");
    reponses = {false};
    classer({unites[1], unites[2], seul("A0010", "NEW-12345", "")}, "VGP", false, "IVECO");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fichier(), (QStringList{"A0010-01|CH1|OLD|CLI1", "A0010-010|CH10|OLD|CLI1",
                                      "EXIST-02||OLD|CLI1", "EXIST-03||OLD|CLI1", "NEW-12345||IVECO|CLI1"}));
}

TEST_F(Vehicules, AnEmptyChassisNeverMatchesAndQuotesAreValues)
{
    vehicle("OTHER-1", "", "OLD", "OLD");
    classer({seul("A0001", "O'NEIL-7", "")});
    EXPECT_EQ(fichier(), (QStringList{"O'NEIL-7||RENAULT|CLI1", "OTHER-1||OLD|OLD"}));
}

TEST_F(Vehicules, AFailingVehicleIsReportedAndTheOthersFiled)
{
    VehiculeAFiler mauvais = seul("A0001", "AB123CD", "", "31/02/2024");
    classer({mauvais, seul("A0002", "XY987ZZ", "")});
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs.first().startsWith("Proc. Enregistrer_TVEH, Erreur 13 : "))
        << erreurs.first().toStdString();
    // The failed vehicle left nothing half-written.
    EXPECT_EQ(fichier(), QStringList{"XY987ZZ||RENAULT|CLI1"});
}

// A vehicle whose periodic row fails after its vehicle row was written: that row is undone with
// it alone, the others are filed, and the run's one question is not asked again.
TEST_F(Vehicules, AFailureAfterTheVehicleRowUndoesThatVehicleAlone)
{
    vehicle("AB123CD", "", "OLD", "OLD");
    d->execute("CREATE TRIGGER panne_periodique BEFORE INSERT ON TVEH_DETAIL WHEN NEW.TVEH_DETAIL_Immat = "
               "'XY987ZZ' BEGIN SELECT RAISE(ABORT, 'panne simulée'); END");
    const BilanClassement b =
        classer({seul("A0001", "AB123CD", ""), seul("A0002", "XY987ZZ", ""), seul("A0003", "QR456ST", "")});
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs.first().startsWith("Proc. Enregistrer_TVEH, Erreur "))
        << erreurs.first().toStdString();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fichier(), (QStringList{"AB123CD||RENAULT|CLI1", "QR456ST||RENAULT|CLI1"}));
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TVEH_DETAIL").toInt(), 2);
    EXPECT_EQ(b.actualises, 1);
    EXPECT_EQ(b.periodiques, 2);
}

TEST_F(Vehicules, TheLookUpTakesTheChassisFirstThenAUsableRegistration)
{
    vehicle("AB123CD", "CH1", "RENAULT", "C1");
    vehicle("XY987ZZ", "CH2", "IVECO", "C2");
    d->execute("UPDATE TVEH SET TVEH_USER1 = 'un', TVEH_USER2 = '' WHERE TVEH_IMMAT = 'XY987ZZ'");
    const struct {
        const char *immat, *chassis, *found;
    } cases[] = {{"AB123CD", "CH2", "XY987ZZ"},
                 {"AB123CD", "", "AB123CD"},
                 {"AB123CD", "NONE", "AB123CD"},
                 {"AB12", "", ""},
                 {"", "", ""},
                 {"ZZ999ZZ", "", ""}};
    for (const auto &c : cases) {
        const auto v = chercherVehicule(*d, c.immat, c.chassis);
        EXPECT_EQ(v ? v->immat : QString(), QString::fromLatin1(c.found)) << c.immat << " " << c.chassis;
    }
    const auto v = chercherVehicule(*d, "", "CH2");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->users.value(0), std::optional<QString>("un"));
    EXPECT_EQ(v->users.value(1), std::optional<QString>(""));
    EXPECT_EQ(v->users.value(2), std::nullopt);
}

namespace {

// The refresh of an existing vehicle on each engine: a row that already holds the values is left
// as it is, and one that differs from them only by case or by Null is written all the same.
class VehiculesMoteurs : public BaseAppliMoteurs
{
};

} // namespace

TEST_P(VehiculesMoteurs, ARefreshWritesEveryValueThatDiffersEvenByCaseOrNull)
{
    // The column altered in the stored row, and its stored value; a Null QVariant stores Null.
    const struct {
        const char *colonne;
        QVariant stockee;
    } cas[] = {{nullptr, {}},
               {"TVEH_MARQUE", "renault"},
               {"TVEH_CODCLI", "cli1"},
               {"TVEH_COMPLIDENT", "ch2"},
               {"TVEH_USER5", QVariant()},
               {"TVEH_USER5", ""},
               {"TVEH_USER22", "u22"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.colonne ? c.colonne : "identical");
        d->execute("DELETE FROM TVEH");
        d->execute("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI) VALUES "
                   "('EXIST-02', 'CH2', 'RENAULT', 'CLI1')");
        for (int n = 1; n <= 22; ++n)
            d->execute(QStringLiteral("UPDATE TVEH SET TVEH_USER%1 = ?").arg(n),
                       {QStringLiteral("U%1").arg(n)});
        if (c.colonne)
            d->execute(QStringLiteral("UPDATE TVEH SET %1 = ?").arg(c.colonne), {c.stockee});
        // A new vehicle first decides the refresh; the existing one is then refreshed quickly.
        DossierVehicules dossier{"REP", "RENAULT", {}, {}};
        for (int n = 1; n <= 22; ++n)
            dossier.users << QStringLiteral("U%1").arg(n);
        const QDate jour = QDate::currentDate();
        dossier.vehicules = {{"NEW-00001", "", "A0001", jour, "CLI1", {}},
                             {"EXIST-02", "CH2", "A0001", jour, "CLI1", {}}};
        const BilanClassement b = classerVehicules(*d, dossier, false, [] { return true; }, {});
        EXPECT_EQ(b.crees, 1);
        EXPECT_EQ(b.actualises, 1);
        auto rs = d->openRecordset("SELECT * FROM TVEH WHERE TVEH_IMMAT = 'EXIST-02'");
        ASSERT_FALSE(rs->eof());
        QStringList valeurs;
        for (const char *col : {"TVEH_COMPLIDENT", "TVEH_MARQUE", "TVEH_CODCLI", "TVEH_USER5", "TVEH_USER22"})
            valeurs << (rs->value(col).isNull() ? QStringLiteral("<null>") : rs->value(col).toString());
        EXPECT_EQ(valeurs, (QStringList{"CH2", "RENAULT", "CLI1", "U5", "U22"}));
    }
}

// After the decision, the quick pass: a later job (by chassis number, or by a unit's
// registration) leaves its unit alone; a periodic row already dated so, or given no date, is
// left; one dated otherwise takes the visit date; a missing one is made.
TEST_P(VehiculesMoteurs, AQuickPassKeepsTheGuardAndThePeriodicRowOfEachUnit)
{
    const QDate jour(2025, 3, 10), visite(2025, 6, 3), ancienne(2024, 6, 3);
    d->execute("INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES ('REP', 'Revision', 6)");
    for (const char *immat : {"EXIST-02", "EXIST-03", "EXIST-05", "EXIST-06"})
        d->execute("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI) VALUES "
                   "(?, ?, 'OLD', 'OLD')",
                   {immat, QString::fromLatin1(immat) == "EXIST-03" ? QVariant("CH3") : QVariant()});
    const struct {
        const char *immat;
        QDate date;
    } dates[] = {{"EXIST-02", visite}, {"EXIST-05", ancienne}, {"EXIST-06", ancienne}};
    for (const auto &p : dates)
        d->execute("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, TVEH_DETAIL_PERIOD, "
                   "TVEH_DETAIL_DATVIS) VALUES (?, 'REP', 6, ?)",
                   {p.immat, p.date});
    d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_ComplIdent, TAFF_DatCrea) VALUES ('A0002', 'CH3', ?)",
               {jour.addDays(1)});
    d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_DatCrea) VALUES ('A0003', ?)", {jour.addDays(1)});
    d->execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident) "
               "VALUES ('A0003', 1, 'BLK-00004')");
    DossierVehicules dossier{"REP", "RENAULT", {}, {}};
    const QString date = QStringLiteral("03/06/2025");
    dossier.vehicules = {{"NEW-00001", "", "A0001-01", jour, "CLI1", date},
                         {"EXIST-02", "", "A0001-02", jour, "CLI1", date},
                         {"EXIST-03", "CH3", "A0001-03", jour, "CLI1", date},
                         {"BLK-00004", "", "A0001-04", jour, "CLI1", date},
                         {"EXIST-05", "", "A0001-05", jour, "CLI1", date},
                         {"EXIST-06", "", "A0001-06", jour, "CLI1", {}}};
    const BilanClassement b = classerVehicules(*d, dossier, false, [] { return true; }, {});
    EXPECT_EQ(b.laisses, 2);
    EXPECT_EQ(b.crees, 1);
    EXPECT_EQ(b.actualises, 3);
    EXPECT_EQ(b.periodiques, 4);
    QStringList fichier;
    for (auto rs = d->openRecordset("SELECT * FROM TVEH ORDER BY TVEH_IMMAT"); !rs->eof(); rs->moveNext())
        fichier << rs->value("TVEH_IMMAT").toString() + "|" + rs->value("TVEH_CODCLI").toString();
    EXPECT_EQ(fichier, (QStringList{"EXIST-02|CLI1", "EXIST-03|OLD", "EXIST-05|CLI1", "EXIST-06|CLI1",
                                    "NEW-00001|CLI1"}));
    QStringList periodiques;
    for (auto rs = d->openRecordset("SELECT * FROM TVEH_DETAIL ORDER BY TVEH_DETAIL_Immat"); !rs->eof();
         rs->moveNext())
        periodiques << rs->value("TVEH_DETAIL_Immat").toString() + "|" +
                           rs->value("TVEH_DETAIL_DATVIS").toDate().toString(Qt::ISODate);
    EXPECT_EQ(periodiques, (QStringList{"EXIST-02|2025-06-03", "EXIST-05|2025-06-03", "EXIST-06|2024-06-03",
                                        "NEW-00001|2025-06-03"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, VehiculesMoteurs,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);
