// The rules of the custom-job window on a fresh database of the program: state colours, the
// manual choice of "F", the invoiced-job guard, the state step of a save, the customer of a job,
// the invoices shown and the quantity lock.
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "jobs/faffregles.h"
#include "schema/catalogue.h"
#include "ui/valuehelpers.h"

#include <QDate>

using namespace jobs;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A fresh program database on each engine.
struct FaffBase : ::testing::TestWithParam<db::Engine> {
    testsupport::TempDir dir;
    QString schemaName;
    std::unique_ptr<db::Database> d;
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        core::setContext(std::make_unique<core::Context>());
        forms::testing::reset();
        if (GetParam() == db::Engine::PostgreSQL) {
            schemaName = testsupport::uniqueSchemaName("faff");
            d = db::Database::create(testsupport::pgFolder(), schemaName);
        } else {
            d = db::Database::create(dir.path(), "APPLI.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
    }
    void TearDown() override
    {
        d.reset();
        if (!schemaName.isEmpty())
            testsupport::dropSchema(schemaName);
        forms::testing::reset();
        core::setContext(nullptr);
    }
    void facture(const QString &numero, const QString &affaire, double ht, const QVariant &acompte,
                 double regle = 0)
    {
        d->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DatFact, TFAC_MtHT, TFAC_FRAISTRANSP, "
                   "TFAC_FraisFac, TFAC_MtTVA, TFAC_Regle, TFAC_NumAff, TFAC_Acompte) "
                   "VALUES (?, 'C1', ?, ?, 10, 5, ?, ?, ?, ?)",
                   {numero, QDate(2024, 3, 1), ht, ht * 0.2, regle, affaire, acompte});
    }
    void client(const QString &code, const QString &rs, const QVariant &valide, const QString &cond,
                const QString &alerte = {})
    {
        d->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Valide, TCLI_CondPaie, TCLI_Alerte) "
                   "VALUES (?, ?, ?, ?, ?)",
                   {code, rs, valide, cond, alerte});
    }
};

QStringList shown()
{
    return forms::testing::shownMessages();
}

} // namespace

TEST(FaffRegles, AStateColourIsAColourNumberOfTheFormCode)
{
    const struct {
        QVariant value;
        QColor expected;
    } cases[] = {
        {QString("255"), QColor(255, 0, 0)},
        {QString(" 65280 "), QColor(0, 255, 0)},
        {QString("16711680"), QColor(0, 0, 255)},
        {QString("0"), QColor(0, 0, 0)},
        {QVariant(), QColor()},
        {QString(), QColor()},
        {QString("rouge"), QColor()},
        {QString("-1"), QColor()},
        {QString("16777216"), QColor()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(couleurEtat(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_P(FaffBase, TheStateColoursAreReadOnceByCode)
{
    d->execute(
        "INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Couleur) VALUES ('att', 'Attente', '255')");
    d->execute(
        "INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Couleur) VALUES ('P', 'Préfacturée', NULL)");
    d->execute("INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Couleur) VALUES ('X', 'Faux', 'bleu')");
    const QHash<QString, QColor> couleurs = lireCouleursEtats(*d);
    EXPECT_EQ(couleurs.size(), 1);
    EXPECT_EQ(couleurs.value("ATT"), QColor(255, 0, 0));
}

TEST(FaffRegles, InvoicedByHandOnlyUnderWarranty)
{
    const struct {
        const char *initial, *nouveau, *typFact;
        bool refuse;
    } cases[] = {
        {" ", "F", "N", true},                          // normal mode
        {" ", "F", "", true},                           // no mode
        {"V", "F", "A", true},                          // another mode
        {" ", "F", "G", false},                         // warranty, whatever its label says
        {" ", "F", "g", false}, {"F", "F", "N", false}, // remembered as invoiced: the save's guard decides
        {" ", "V", "N", false}, {"P", "ATT", "N", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passageFactureRefuse(c.initial, c.nouveau, c.typFact), c.refuse)
            << c.initial << " -> " << c.nouveau << " " << c.typFact;
}

TEST_P(FaffBase, TheInvoicedJobGuardReadsTheJobsInvoices)
{
    facture("F1", "A1", 100, false);
    facture("PF-A2", "A2", 100, false);
    facture("AC1", "A3", 50, true);
    facture("AC2", "A4", 50, QVariant());
    facture("AC3", "A5", 50, true);
    facture("AV1", "A5", -20, false);
    facture("AC4", "O'7", 50, true);
    const struct {
        const char *affaire, *initial;
        bool modifie;
        GardeFacture expected;
    } cases[] = {
        {"A1", "F", true, GardeFacture::Refuser},    // an invoice
        {"A2", "F", true, GardeFacture::Refuser},    // a pre-invoice
        {"A5", "F", true, GardeFacture::Refuser},    // a credit note beside a down payment
        {"A3", "F", true, GardeFacture::Confirmer},  // only a down payment
        {"A4", "F", true, GardeFacture::Confirmer},  // a Null mark does not count
        {"A6", "F", true, GardeFacture::Confirmer},  // no invoice at all
        {"O'7", "F", true, GardeFacture::Confirmer}, // the number is a bound value
        {"A1", "F", false, GardeFacture::Libre},     // state not changed
        {"A1", "V", true, GardeFacture::Libre},      // not remembered as invoiced
    };
    for (const auto &c : cases)
        EXPECT_EQ(gardeAffaireFacturee(*d, c.affaire, c.initial, c.modifie), c.expected) << c.affaire;
}

TEST_P(FaffBase, ADownPaymentOnlyAsksTwiceAndAnInvoiceRefuses)
{
    facture("AC1", "A3", 50, true);
    facture("F1", "A1", 100, false);

    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Ok);
    EXPECT_TRUE(Garde_Affaire_Facturee(*d, "A3", "F", true));
    EXPECT_EQ(shown().size(), 2);
    EXPECT_TRUE(shown().at(1).startsWith("Confirmez de nouveau"));
    forms::testing::reset();

    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(Garde_Affaire_Facturee(*d, "A3", "F", true));
    forms::testing::reset();

    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(Garde_Affaire_Facturee(*d, "A3", "F", true));
    EXPECT_EQ(shown().size(), 1);
    forms::testing::reset();

    const int beeps = forms::beepCount();
    EXPECT_FALSE(Garde_Affaire_Facturee(*d, "A1", "F", true));
    EXPECT_EQ(
        shown(),
        (QStringList{"ATTENTION: Cette affaire est déjà facturée, vous ne pouvez plus en changer l'état",
                     "La mise à jour n'a pas été effectuée"}));
    EXPECT_EQ(forms::beepCount(), beeps + 1);
}

TEST_P(FaffBase, TheStateStepOfASave)
{
    const struct {
        const char *name;
        const char *etat;
        bool modifie;
        const char *initial;
        bool ajout;
        QList<QMessageBox::StandardButton> reponses;
        int destocker; // -1 not called, 0 False, 1 True
        IssueEtape issue;
        bool historique;
        int messages;
    } cases[] = {
        {"V confirmed, stock issued",
         "V",
         true,
         " ",
         false,
         {QMessageBox::Ok},
         1,
         IssueEtape::Continuer,
         true,
         1},
        {"V confirmed, issue refused",
         "V",
         true,
         " ",
         false,
         {QMessageBox::Ok},
         0,
         IssueEtape::Arreter,
         false,
         2},
        {"V cancelled",
         "V",
         true,
         "P",
         false,
         {QMessageBox::Cancel},
         -1,
         IssueEtape::AnnulerSaisie,
         false,
         2},
        {"leaving V", " ", true, "V", false, {}, -1, IssueEtape::Continuer, true, 1},
        {"another state", "ATT", true, " ", false, {}, -1, IssueEtape::Continuer, true, 0},
        {"same state saved again", "ATT", false, "ATT", false, {}, -1, IssueEtape::Continuer, false, 0},
        {"a new job", " ", true, "S", true, {}, -1, IssueEtape::Continuer, false, 0},
    };
    for (const auto &c : cases) {
        forms::testing::reset();
        for (QMessageBox::StandardButton b : c.reponses)
            forms::testing::queueAnswer(b);
        int appels = 0;
        const EtapeEtat e = Etape_Etat(c.etat, c.modifie, c.initial, c.ajout, [&] {
            ++appels;
            return c.destocker == 1;
        });
        EXPECT_EQ(e.issue, c.issue) << c.name;
        EXPECT_EQ(e.historique, c.historique) << c.name;
        EXPECT_EQ(appels, c.destocker < 0 ? 0 : 1) << c.name;
        EXPECT_EQ(shown().size(), c.messages) << c.name << ": " << shown().join(" | ").toStdString();
    }
    forms::testing::reset();
    Etape_Etat(" ", true, "V", false, {});
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(
        shown().first(),
        "ATTENTION : Si vous abandonnez l'état <Vérifié>, la préfacture n'est pas supprimée pour autant\n\r"
        "  Vous pouvez donc éventuellement la modifier, MAIS SURTOUT PAS LA RECREER");
}

TEST_P(FaffBase, HistoryRowsAreAppendedInOrder)
{
    ajouterHistoriqueEtat(*d, "A1", " ", QDate(2024, 1, 2));
    ajouterHistoriqueEtat(*d, "A1", "V", QDate(2024, 1, 3));
    ajouterHistoriqueEtat(*d, "O'2", "P", QDate(2024, 1, 4));
    auto rs =
        d->openRecordset("SELECT TAFF_ETAT_Code, TAFF_ETAT_Date FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ? "
                         "ORDER BY TAFF_ETAT_Ordre",
                         {"A1"});
    QStringList codes;
    for (; !rs->eof(); rs->moveNext())
        codes << rs->text("TAFF_ETAT_Code") + rs->toDate("TAFF_ETAT_Date").toString("dd");
    EXPECT_EQ(codes, (QStringList{" 02", "V03"}));
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ?", {"O'2"}).toInt(), 1);
}

TEST(FaffRegles, TheStateFollowsTheCustomerCode)
{
    const struct {
        const char *etat, *code;
        bool modifie, ajout;
        const char *expected;
    } cases[] = {
        {"S", "CARRO01", true, true, " "},  {"S", "CARRO01", true, false, " "},
        {" ", "", true, true, "S"},         {" ", "", true, false, " "},
        {"P", "CARRO01", true, false, "P"}, {"S", "CARRO01", false, true, "S"},
        {"S", "", false, true, "S"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(etatApresCodeClient(c.etat, c.code, c.modifie, c.ajout), QString(c.expected))
            << c.etat << "/" << c.code;
}

TEST_P(FaffBase, ChoosingTheCustomerOfAJob)
{
    EXPECT_EQ(choixClient(*d, "CARRO01", 0).issue, ChoixClient::TableVide);
    client("CARRO01", "Carrosserie Martin SARL", QVariant(), "30F");
    client("TRANS02", "Transports Lefèvre & Fils", true, "45N");
    client("ZOE'S", "Zoé", true, "CPT");
    const struct {
        const char *saisi;
        int mode;
        ChoixClient::Issue issue;
        const char *code;
    } cases[] = {
        {"CARRO01", 0, ChoixClient::Exact, "CARRO01"},
        {"carro01", 0, ChoixClient::Exact, "CARRO01"}, // the key ignores case
        {"CARRO01", 1, ChoixClient::Liste, "CARRO01"}, // the list forced
        {"TRA", 0, ChoixClient::Liste, "TRANS02"},     // a prefix
        {"D", 0, ChoixClient::Liste, "TRANS02"},       // between two codes
        {"", 0, ChoixClient::Liste, "CARRO01"},
        {"ZZZ", 0, ChoixClient::Liste, "ZOE'S"},   // past the last code: the last
        {"ZOE'S", 0, ChoixClient::Exact, "ZOE'S"}, // a bound value
    };
    for (const auto &c : cases) {
        const ChoixClient r = choixClient(*d, c.saisi, c.mode);
        EXPECT_EQ(r.issue, c.issue) << c.saisi;
        EXPECT_EQ(r.code, QString(c.code)) << c.saisi;
    }
}

TEST_P(FaffBase, TakingACustomerIntoAJob)
{
    client("CARRO01", "Carrosserie Martin SARL", QVariant(), "30F", "  Payer d'avance  ");
    client("BLOQUE", "Client bloqué", false, "45N");
    client("TRANS02", "Transports", true, "45N");

    PriseClient p = priseClient(*d, "carro01", true);
    EXPECT_TRUE(p.trouve);
    EXPECT_TRUE(p.valide); // a Null validation counts as validated
    EXPECT_EQ(p.code, "CARRO01");
    EXPECT_EQ(p.raisonSociale, "Carrosserie Martin SARL");
    EXPECT_EQ(p.nomClient, "Carrosserie Mar");
    EXPECT_TRUE(p.reprendreConditions);
    EXPECT_EQ(p.condPaie, "30F");
    EXPECT_EQ(p.alerte, "Payer d'avance");

    EXPECT_FALSE(priseClient(*d, "CARRO01", false).reprendreConditions);
    EXPECT_EQ(priseClient(*d, "TRANS02", true).nomClient, "Transports");

    p = priseClient(*d, "BLOQUE", true);
    EXPECT_TRUE(p.trouve);
    EXPECT_FALSE(p.valide);
    EXPECT_TRUE(p.raisonSociale.isEmpty());
    EXPECT_FALSE(priseClient(*d, "ABSENT", true).trouve);
}

TEST_P(FaffBase, TheInvoicesARecordShows)
{
    facture("PF-A1", "A1", 1890, false);
    facture("F24001", "A2", 2400, false, 500);
    facture("A24001", "A2", -150, false);
    facture("F24004", "A2", 500, true, 600);
    facture("F24009", "A3", 1234567.5, false);
    facture("F24010", "A9", 300, false);

    FacturesAffaire f = facturesAffaire(*d, "A9", "G", "F", false);
    EXPECT_TRUE(f.masque);
    EXPECT_EQ(f.derniereFacture, "*********");
    EXPECT_TRUE(f.montantDerniere.isEmpty());
    EXPECT_TRUE(f.lignes.isEmpty());
    // A warranty job not invoiced yet shows its invoices.
    EXPECT_EQ(facturesAffaire(*d, "A9", "G", "V", false).lignes.size(), 1);

    f = facturesAffaire(*d, "A1", "N", "P", false);
    ASSERT_EQ(f.lignes.size(), 1);
    EXPECT_EQ(f.lignes.first().numFact, "PF-A1");
    EXPECT_TRUE(f.derniereFacture.isEmpty());
    EXPECT_TRUE(f.montantDerniere.isEmpty());

    f = facturesAffaire(*d, "A2", "N", "F", false);
    ASSERT_EQ(f.lignes.size(), 3);
    EXPECT_EQ(f.lignes.at(0).numFact, "F24004");
    EXPECT_EQ(f.lignes.at(1).numFact, "F24001");
    EXPECT_EQ(f.lignes.at(2).numFact, "A24001");
    EXPECT_TRUE(f.lignes.at(0).acompte);
    EXPECT_DOUBLE_EQ(f.lignes.at(1).totalHT, 2415);
    EXPECT_DOUBLE_EQ(f.lignes.at(1).totalTVA, 480);
    EXPECT_DOUBLE_EQ(f.lignes.at(1).ttc, 2895);
    EXPECT_DOUBLE_EQ(f.lignes.at(1).resteDu, 2395);
    EXPECT_DOUBLE_EQ(f.lignes.at(2).totalHT, -135); // the credit note, negative
    // The last real invoice in number order: the down-payment invoice comes after F24001.
    EXPECT_EQ(f.derniereFacture, "F24004");
    EXPECT_EQ(f.montantDerniere, ui::Format_Montant(500));

    EXPECT_TRUE(facturesAffaire(*d, "A2", "N", "F", true).lignes.isEmpty());
    EXPECT_EQ(facturesAffaire(*d, "A3", "N", " ", false).montantDerniere,
              "1 234 567" + QString(forms::decimalMark()) + "50");
}

TEST_P(FaffBase, TheNumberOfUnitsLocks)
{
    const auto ligne = [&](const QString &affaire, const QVariant &destocke, const QVariant &multR,
                           const QVariant &multS) {
        d->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Destocke, TNOM_MultR, TNOM_MultS) "
                   "VALUES (?, 'ART', ?, ?, ?)",
                   {affaire, destocke, multR, multS});
    };
    ligne("A1", "O", 0, 0);
    ligne("A2", " ", 0, 0);
    ligne("A2", QVariant(), QVariant(), QVariant());
    ligne("A3", QVariant(), 2, 0);
    ligne("A4", QVariant(), 0, 3);
    const struct {
        const char *affaire;
        int quantite;
        bool verrou;
    } cases[] = {
        {"A1", 1, true},                    // one unit, a line issued
        {"A2", 1, false},                   // one unit, blank marks only
        {"A3", 1, false},                   // a multiplier does not lock one unit
        {"A3", 2, true},                    // several units, a multiplier
        {"A4", 3, true},  {"A1", 2, false}, // several units, an issued line without multiplier
        {"A9", 1, false},                   // no bill of materials
    };
    for (const auto &c : cases)
        EXPECT_EQ(quantiteVerrouillee(*d, c.affaire, c.quantite), c.verrou)
            << c.affaire << " x" << c.quantite;
}

INSTANTIATE_TEST_SUITE_P(Engines, FaffBase, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
