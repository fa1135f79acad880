// The reservation of a standard-job line and the job's purchase request, on both engines: the
// stock change and the request land together, the request follows the projected stock.
#include "reservationfixture.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "forms/messages.h"
#include "standard_jobs/reservation.h"

#include <QProcess>

using core::ctx;
using standard_jobs::reservation;

namespace {

struct Cas {
    const char *nom;
    ArticleCas article;
    double change = 12;
    double demandeAvant = 0; // the job's request before (0: none)
    QStringList prefixes;    // TARTI_IMPUT rows, "prefix=account"
    bool sansStock = false, sansAchats = false, refus = false;
    // Expected.
    double resultat = 12, changeApres = 12;
    double dispApres = -7, resApres = 12;
    QString demande; // TdemRow text of the job's request, or empty for none
};

const QString Fourn = "FRSV"; // a supplier with a tariff for RSV-A (delay 3) and none for RSV-B
const QString Vide = "";

// Each case names only what differs from the defaults above (GCC warns of the others).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::vector<Cas> cas()
{
    const auto art = [](auto f) {
        ArticleCas a;
        f(a);
        return a;
    };
    return {
        {.nom = "ZeroChange", .change = 0, .resultat = 0, .changeApres = 0, .dispApres = 5, .resApres = 0},
        {.nom = "StockModuleAbsent", .sansStock = true, .resultat = 0, .dispApres = 5, .resApres = 0},
        {.nom = "UnknownArticle",
         .article = art([](ArticleCas &a) { a.code = "RSV-X"; }),
         .resultat = 0,
         .dispApres = 5,
         .resApres = 0},
        {.nom = "BoughtShortageCreates", .demande = demandeTexte("RSV-A", 7, "", "", 0, "607000", -4)},
        {.nom = "SubcontractedCreates",
         .article = art([](ArticleCas &a) { a.type = "F", a.sousType = "STT"; }),
         .demande = demandeTexte("RSV-A", 7, "", "", 0, "607000", -4)},
        {.nom = "MadeNoRequest", .article = art([](ArticleCas &a) { a.type = "F", a.sousType = "KIT"; })},
        {.nom = "OtherKindNoRequest", .article = art([](ArticleCas &a) { a.type = "X"; })},
        {.nom = "PurchasingAbsent", .sansAchats = true},
        {.nom = "ProjectedExactlyZeroCreatesNothing",
         .article = art([](ArticleCas &a) { a.disp = 12; }),
         .dispApres = 0},
        {.nom = "ProjectedExactlyZeroKeepsTheRequest",
         .demandeAvant = 7,
         .demande = demandeTexte("RSV-A", 7, Fourn, "ANC", 1, "601", -30)},
        {.nom = "SupplierMissingFromTfou",
         .article = art([](ArticleCas &a) { a.fourn = "NOBODY"; }),
         .demande = demandeTexte("RSV-A", 7, "", "", 0, "607000", -4)},
        {.nom = "SupplierWithTariff",
         .article = art([](ArticleCas &a) { a.fourn = Fourn; }),
         .demande = demandeTexte("RSV-A", 7, Fourn, "REF-A", 2.5, "607000", -3)},
        {.nom = "TariffDelayZeroTakesTheLeadTime",
         .article = art([](ArticleCas &a) { a.code = "RSV-Z", a.fourn = Fourn; }),
         .demande = demandeTexte("RSV-Z", 7, Fourn, "REF-Z", 4, "607000", -4)},
        {.nom = "SupplierWithoutTariffTakesTheAverageCost",
         .article = art([](ArticleCas &a) { a.code = "RSV-B", a.fourn = Fourn; }),
         .demande = demandeTexte("RSV-B", 7, Fourn, "", 6, "607000", -4)},
        {.nom = "Coefficient10",
         .article = art([](ArticleCas &a) { a.unAch = "BTE", a.coef = 10; }),
         .change = 30,
         .resultat = 30,
         .changeApres = 30,
         .dispApres = -25,
         .resApres = 30,
         .demande = demandeTexte("RSV-A", 2.5, "", "", 0, "607000", -4)},
        {.nom = "Coefficient10Un",
         .article = art([](ArticleCas &a) { a.unAch = "UN", a.coef = 10; }),
         .change = 30,
         .resultat = 30,
         .changeApres = 30,
         .dispApres = -25,
         .resApres = 30,
         .demande = demandeTexte("RSV-A", 3, "", "", 0, "607000", -4)},
        {.nom = "Coefficient10SameUnitCountsOne",
         .article = art([](ArticleCas &a) { a.unAch = "U", a.coef = 10; }),
         .change = 30,
         .resultat = 30,
         .changeApres = 30,
         .dispApres = -25,
         .resApres = 30,
         .demande = demandeTexte("RSV-A", 25, "", "", 0, "607000", -4)},
        {.nom = "Coefficient1UnRoundsDown",
         .article = art([](ArticleCas &a) { a.disp = 0, a.unAch = "UN", a.unSt = "UN"; }),
         .change = 2.4,
         .resultat = 2.4,
         .changeApres = 2.4,
         .dispApres = -2.4,
         .resApres = 2.4,
         .demande = demandeTexte("RSV-A", 2, "", "", 0, "607000", -4)},
        {.nom = "Coefficient1UnRoundsHalfUp",
         .article = art([](ArticleCas &a) { a.disp = 0, a.unAch = "UN", a.unSt = "UN"; }),
         .change = 2.5,
         .resultat = 2.5,
         .changeApres = 2.5,
         .dispApres = -2.5,
         .resApres = 2.5,
         .demande = demandeTexte("RSV-A", 3, "", "", 0, "607000", -4)},
        {.nom = "PrefixesNestedTheShorterWins",
         .article = art([](ArticleCas &a) { a.code = "ABC12"; }),
         .prefixes = {"AB=601100", "ABC=601200"},
         .demande = demandeTexte("ABC12", 7, "", "", 0, "601100", -4)},
        {.nom = "PrefixesDisjointStopAtTheNextOne",
         .article = art([](ArticleCas &a) { a.code = "A1"; }),
         .prefixes = {"AB=601100", "B=601300"},
         .demande = demandeTexte("A1", 7, "", "", 0, "607000", -4)},
        {.nom = "PrefixEmptyMatchesEveryArticle",
         .article = art([](ArticleCas &a) { a.code = "ABC12"; }),
         .prefixes = {"=601000", "AB=601100"},
         .demande = demandeTexte("ABC12", 7, "", "", 0, "601000", -4)},
        // The four cases of the request: none or one, shortage or surplus.
        {.nom = "ReleaseCreatesNothing",
         .article = art([](ArticleCas &a) { a.disp = -7, a.res = 12; }),
         .change = -4,
         .resultat = -4,
         .changeApres = -4,
         .dispApres = -3,
         .resApres = 8},
        {.nom = "ShortageRaises",
         .article = art([](ArticleCas &a) { a.disp = -7, a.res = 12; }),
         .change = 3,
         .demandeAvant = 7,
         .resultat = 3,
         .changeApres = 3,
         .dispApres = -10,
         .resApres = 15,
         .demande = demandeTexte("RSV-A", 10, Fourn, "ANC", 0, "601", -30)},
        {.nom = "ShortageRaisesAtTheBandPrice",
         .article = art([](ArticleCas &a) { a.disp = -7, a.res = 12, a.fourn = Fourn; }),
         .change = 3,
         .demandeAvant = 7,
         .resultat = 3,
         .changeApres = 3,
         .dispApres = -10,
         .resApres = 15,
         .demande = demandeTexte("RSV-A", 10, Fourn, "ANC", 2, "601", -30)},
        {.nom = "ShortageLowers",
         .article = art([](ArticleCas &a) { a.disp = -10, a.res = 15; }),
         .change = -2,
         .demandeAvant = 7,
         .resultat = -2,
         .changeApres = -2,
         .dispApres = -8,
         .resApres = 13,
         .demande = demandeTexte("RSV-A", 5, Fourn, "ANC", 0, "601", -30)},
        {.nom = "ShortageReleaseBeyondTheRequestDeletes",
         .article = art([](ArticleCas &a) { a.disp = -20, a.res = 25; }),
         .change = -5,
         .demandeAvant = 2,
         .resultat = -5,
         .changeApres = -5,
         .dispApres = -15,
         .resApres = 20},
        {.nom = "SurplusLowers",
         .article = art([](ArticleCas &a) { a.disp = -7, a.res = 12; }),
         .change = -4,
         .demandeAvant = 7,
         .resultat = -4,
         .changeApres = -4,
         .dispApres = -3,
         .resApres = 8,
         .demande = demandeTexte("RSV-A", 3, Fourn, "ANC", 0, "601", -30)},
        {.nom = "SurplusDeletes",
         .article = art([](ArticleCas &a) { a.disp = -3, a.res = 8; }),
         .change = -8,
         .demandeAvant = 3,
         .resultat = -8,
         .changeApres = -8,
         .dispApres = 5,
         .resApres = 0},
        // The stock engine releases only the 3 reserved: the request drops by 3, not by 8.
        {.nom = "ReleaseLoweredByTheStockEngine",
         .article = art([](ArticleCas &a) { a.disp = 2, a.res = 3; }),
         .change = -8,
         .demandeAvant = 4,
         .resultat = -8,
         .changeApres = -3,
         .dispApres = 5,
         .resApres = 0,
         .demande = demandeTexte("RSV-A", 1, Fourn, "ANC", 0, "601", -30)},
        {.nom = "RefusedReservationTouchesNoRequest",
         .demandeAvant = 7,
         .refus = true,
         .resultat = 0,
         .dispApres = 5,
         .resApres = 0,
         .demande = demandeTexte("RSV-A", 7, Fourn, "ANC", 1, "601", -30)},
    };
}
#pragma GCC diagnostic pop

void PrintTo(const Cas &k, std::ostream *os)
{
    *os << k.nom;
}

class ReservationCas : public ReservationFixture,
                       public ::testing::WithParamInterface<std::tuple<db::Engine, Cas>>
{
protected:
    db::Engine moteur() const override { return std::get<0>(GetParam()); }
};

TEST_P(ReservationCas, StockAndRequest)
{
    const Cas &k = std::get<1>(GetParam());
    const ArticleCas &a = k.article;
    article("RSV-A", a.code == "RSV-A" ? a : ArticleCas{});
    if (a.code != "RSV-A" && a.code != "RSV-X")
        article(a.code, a);
    for (const QString &p : k.prefixes)
        fam->run(5, "INSERT INTO TARTI_IMPUT (TARTI_IMPUT_CODART, TARTI_IMPUT_COMPTE) VALUES (?, ?)",
                 {p.section('=', 0, 0), p.section('=', 1)});
    if (k.demandeAvant != 0)
        demandeExistante(a.code, k.demandeAvant);
    if (k.refus)
        fam->refuserEcriture(1, "TARTI", "UPDATE");
    if (k.sansStock)
        ctx().Rep_Stock.clear();
    if (k.sansAchats)
        ctx().Rep_Achats.clear();
    const QString code = a.code;
    double change = k.change;
    const double r = reservation(etat, code, change, Job, Souhait, "ATL");
    ctx().Rep_Stock = repStock;
    EXPECT_DOUBLE_EQ(r, k.resultat);
    EXPECT_DOUBLE_EQ(change, k.changeApres);
    EXPECT_EQ(stockDe(a.code == "RSV-X" ? "RSV-A" : a.code), stockTexte(k.dispApres, k.resApres));
    EXPECT_EQ(demandes(a.code == "RSV-X" ? "RSV-A" : a.code),
              k.demande.isEmpty() ? QStringList{} : QStringList{k.demande});
    // Inside the caller's work nothing is shown but the stock engine's own refusal.
    EXPECT_EQ(forms::testing::shownMessages().size(), k.refus ? 1 : 0)
        << forms::testing::shownMessages().join("\n").toStdString();
}

std::string nomCas(const ::testing::TestParamInfo<std::tuple<db::Engine, Cas>> &info)
{
    return std::string(std::get<1>(info.param).nom) +
           (std::get<0>(info.param) == db::Engine::PostgreSQL ? "_PostgreSQL" : "_SQLite");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReservationCas,
                         ::testing::Combine(::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                                            ::testing::ValuesIn(cas())),
                         nomCas);

class Reservation : public ReservationFixture, public ::testing::WithParamInterface<db::Engine>
{
protected:
    db::Engine moteur() const override { return GetParam(); }
};

// The line's road: 12 ordered with 5 available, lowered to 8, deleted; the request after each.
TEST_P(Reservation, SequenceOfOneLineKeepsTheRequestInStep)
{
    article("RSV-A", {});
    double change = 12;
    EXPECT_DOUBLE_EQ(reservation(etat, "RSV-A", change, Job, Souhait, "ATL"), 12);
    EXPECT_EQ(quantites(), (QStringList{"-7|12", "7"}));
    change = -4;
    EXPECT_DOUBLE_EQ(reservation(etat, "RSV-A", change, Job, Souhait, "ATL"), -4);
    EXPECT_EQ(quantites(), (QStringList{"-3|8", "3"}));
    change = -8;
    EXPECT_DOUBLE_EQ(reservation(etat, "RSV-A", change, Job, Souhait, "ATL"), -8);
    EXPECT_EQ(quantites(), (QStringList{"5|0"}));

    // From 0 to 12 with 10 available: 2 asked.
    ArticleCas b;
    b.code = "RSV-B";
    b.disp = 10;
    article("RSV-B", b);
    change = 12;
    reservation(etat, "RSV-B", change, Job, Souhait, "ATL");
    EXPECT_EQ(demandes("RSV-B"), QStringList{demandeTexte("RSV-B", 2, "", "", 0, "607000", -4)});
}

// A failure after the stock change (the request refused by the purchasing database) undoes
// both; the caller shows the trap after its rollback.
TEST_P(Reservation, FailureAfterTheStockChangeUndoesBoth)
{
    article("RSV-A", {});
    demandeExistante("RSV-A", 7);
    ArticleCas b;
    b.code = "RSV-B";
    article("RSV-B", b);
    fam->refuserEcriture(5, "TDEM", "INSERT");
    fam->refuserEcriture(5, "TDEM", "UPDATE");
    const QStringList avant = fam->etat(1, {"TARTI"}) + fam->etat(5, {"TDEM"});
    for (const QString &code : {QString("RSV-B"), QString("RSV-A")}) {
        SCOPED_TRACE(code.toStdString());
        QString trap;
        try {
            standard_jobs::TravailReservations travail(etat);
            db::Transaction t(*ctx().Db_Stock);
            double change = code == "RSV-A" ? 3 : 12;
            reservation(etat, code, change, Job, Souhait, "ATL");
            t.commit();
            travail.valider();
        } catch (const std::exception &) {
            trap = standard_jobs::texteErreurReservation(core::currentErrorInfo());
        }
        EXPECT_TRUE(trap.startsWith("Proc. FAFFSTD/reservation : ")) << trap.toStdString();
        EXPECT_EQ(fam->etat(1, {"TARTI"}) + fam->etat(5, {"TDEM"}), avant);
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    }
}

// Two lines of one article in one save: the second sizes the request on what the first wrote.
TEST_P(Reservation, TwoLinesOfOneArticleInOneTransaction)
{
    article("RSV-A", {});
    {
        standard_jobs::TravailReservations travail(etat);
        EXPECT_TRUE(travail.achatsDansLaTransaction());
        db::Transaction t(*ctx().Db_Stock);
        double premiere = 12, seconde = 3;
        reservation(etat, "RSV-A", premiere, Job, Souhait, "ATL");
        reservation(etat, "RSV-A", seconde, Job, Souhait, "ATL");
        // The program's tables are reached on the same connection, for the job's own rows.
        EXPECT_GT(ctx()
                      .Db_Stock->scalar(QString("SELECT COUNT(*) FROM %1TAFF").arg(travail.prefixeAppli()))
                      .toInt(),
                  0);
        t.commit();
        travail.valider();
    }
    EXPECT_EQ(quantites(), (QStringList{"-10|15", "10"}));
}

// Two workstations reserving for the same job's request at once: every change counted.
TEST_P(Reservation, TwoProcessesAtOnceCountBothChanges)
{
    ArticleCas a;
    a.disp = 0;
    article("RSV-A", a);
    constexpr int Chacun = 10;
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(RESERVATION_WORKER));
        p->setArguments({fam->dossier(1), fam->fichier(1), fam->dossier(5), fam->fichier(5), fam->dossier(2),
                         fam->fichier(2), "RSV-A", QString::number(Chacun), Job});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(quantites(), (QStringList{"-20|20", "20"}));
}

// The unknown-article message comes from the check the callers make before their transaction.
TEST_P(Reservation, UnknownArticleIsToldBeforeTheTransaction)
{
    EXPECT_FALSE(standard_jobs::articleReservable("RSV-X"));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Article <RSV-X> inconnu."});
    article("RSV-A", {});
    EXPECT_TRUE(standard_jobs::articleReservable("RSV-A"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Reservation, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

TEST(Reservation, TrapTextNamesTheProcedure)
{
    EXPECT_EQ(standard_jobs::texteErreurReservation({3021, QStringLiteral("Aucun enregistrement")}),
              QStringLiteral("Proc. FAFFSTD/reservation : Aucun enregistrement (3021)"));
}

} // namespace
