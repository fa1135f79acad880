// The rules of the customer file without its window: the record checks, the number of a new
// contact, the typed values, and the save of a changed code across the
// program's, stock and quotes databases on both engines.
#include "customers/clients.h"
#include "db/database.h"
#include "db/dberror.h"
#include "forms/values.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QDate>

using namespace customers;

namespace {

// A validated customer that passes every check.
SaisieClient complet()
{
    SaisieClient s;
    s.code = "C1";
    s.rs = "Carrosserie";
    s.codP = "35000";
    s.ville = "Rennes";
    s.categAffichee = s.fiabiliteAffichee = true;
    s.valide = true;
    s.codPFact = "35000";
    s.villeFact = "Rennes";
    s.condPaie = "30F";
    s.condPaieAffichee = true;
    s.modPaie = "CHQ";
    s.modPaieAffichee = true;
    s.banque = "Crédit";
    s.iban = "FR76";
    return s;
}

struct CasControle {
    const char *nom;
    std::function<void(SaisieClient &)> change;
    int etape;
    const char *champ;
    int page;
    const char *message;
    bool bip;
};

} // namespace

TEST(ControleClient, EachCheckInItsOrderWithItsFieldPageMessageAndBeep)
{
    const CasControle cas[] = {
        {"empty code", [](SaisieClient &s) { s.code.clear(); }, 1, "CTX_CLI_Code", -1, "", true},
        {"empty code before empty name", [](SaisieClient &s) { s.code.clear(), s.rs.clear(); }, 1,
         "CTX_CLI_Code", -1, "", true},
        {"name", [](SaisieClient &s) { s.rs.clear(); }, 2, "CTX_CLI_RS", -1,
         "Saisie de la raison sociale obligatoire.", true},
        {"postcode", [](SaisieClient &s) { s.codP.clear(); }, 4, "CTX_CLI_CodP", 0,
         "Saisie du code postal de livraison obligatoire.", true},
        {"town", [](SaisieClient &s) { s.ville.clear(); }, 5, "CTX_CLI_Ville", 0,
         "Saisie de la ville de livraison obligatoire.", true},
        {"category", [](SaisieClient &s) { s.categAffichee = false; }, 6, "BXC_Categ", -1,
         "Saisie de la catégorie de client obligatoire.", true},
        {"rating", [](SaisieClient &s) { s.fiabiliteAffichee = false; }, 7, "BXC_Fiabilite", -1,
         "Saisie de la côte de fiabilite obligatoire.", true},
        {"invoicing postcode", [](SaisieClient &s) { s.codPFact.clear(); }, 10, "CTX_CLI_CodPFact", 1,
         "Saisie de l'adresse de facturation incomplete (Code postal obligatoire).", true},
        {"invoicing town", [](SaisieClient &s) { s.villeFact.clear(); }, 11, "CTX_CLI_VilleFact", 1,
         "Saisie de l'adresse de facturation incomplete (Ville obligatoire).", true},
        {"terms code", [](SaisieClient &s) { s.condPaie.clear(); }, 12, "BXC_CondPaie", -1,
         "Saisie de la condition de paiement obligatoire.", true},
        {"terms label", [](SaisieClient &s) { s.condPaieAffichee = false; }, 12, "BXC_CondPaie", -1,
         "Saisie de la condition de paiement obligatoire.", true},
        {"mode label", [](SaisieClient &s) { s.modPaieAffichee = false; }, 13, "BXC_ModPaie", -1,
         "Saisie du mode de paiement obligatoire.", true},
        {"mode code", [](SaisieClient &s) { s.modPaie.clear(); }, 13, "BXC_ModPaie", -1,
         "Saisie du mode de paiement obligatoire.", true},
        {"bill of exchange without type", [](SaisieClient &s) { s.modPaie = "TRT"; }, 14, "BXC_TYPTRAIT", -1,
         "Type de traite obligatoire", false},
        {"bank blank even with an IBAN", [](SaisieClient &s) { s.banque = "   "; }, 15, "CTX_CLI_Banque", -1,
         "Saisie des coordonnées bancaires obligatoire.", true},
    };
    for (const CasControle &c : cas) {
        SaisieClient s = complet();
        c.change(s);
        const ControleClient r = controleClient(s);
        EXPECT_EQ(r.etape, c.etape) << c.nom;
        EXPECT_EQ(r.champ, c.champ) << c.nom;
        EXPECT_EQ(r.pageAdresse, c.page) << c.nom;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.nom;
        EXPECT_EQ(r.bip, c.bip) << c.nom;
        EXPECT_FALSE(r.accepte()) << c.nom;
    }
}

TEST(ControleClient, AcceptedCustomers)
{
    // Not validated: nothing beyond the rating is asked.
    SaisieClient nonValide = complet();
    nonValide.valide = false;
    nonValide.codPFact = nonValide.villeFact = nonValide.condPaie = nonValide.modPaie = nonValide.banque = "";
    nonValide.condPaieAffichee = nonValide.modPaieAffichee = false;
    nonValide.modPaie = "TRT";
    const ControleClient a = controleClient(nonValide);
    EXPECT_TRUE(a.accepte());
    EXPECT_FALSE(a.ibanParDefaut);

    SaisieClient traite = complet();
    traite.modPaie = "TRT";
    traite.typTrait = "R";
    EXPECT_TRUE(controleClient(traite).accepte());

    SaisieClient sansIban = complet();
    sansIban.iban = "  ";
    const ControleClient b = controleClient(sansIban);
    EXPECT_TRUE(b.accepte());
    EXPECT_TRUE(b.ibanParDefaut);
    EXPECT_TRUE(b.bip);
    EXPECT_EQ(ibanParDefaut(), "----00000 00000 00000000000 00");
}

TEST(NumeroContactLibre, FirstGapOrOneMoreThanTheLast)
{
    const struct {
        QList<int> numeros;
        int attendu;
    } cas[] = {{{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{1}, 2}, {{5}, 1}, {{1, 3, 4, 7}, 2}};
    for (const auto &c : cas)
        EXPECT_EQ(numeroContactLibre(c.numeros), c.attendu) << c.numeros.size();
}

TEST(ValeursSaisies, ReliabilityDateAndLabourRate)
{
    const QDate today(2024, 6, 14);
    const struct {
        const char *texte;
        std::optional<QString> attendu;
    } dates[] = {{"", "14/06/2024"},
                 {"1/2/24", "01/02/2024"},
                 {"01/02/2024", "01/02/2024"},
                 {"31/02/2024", std::nullopt},
                 {"demain", std::nullopt}};
    for (const auto &d : dates)
        EXPECT_EQ(texteDateFiabilite(d.texte, today), d.attendu) << d.texte;

    forms::setDecimalMarkSetting(QChar(','));
    const struct {
        const char *texte;
        std::optional<QString> attendu;
    } taux[] = {{"", "0"}, {"12,5", "12,5"}, {"12.5", "12,5"}, {"150", "150"}, {"douze", std::nullopt}};
    for (const auto &t : taux)
        EXPECT_EQ(texteTauxMDO(t.texte), t.attendu) << t.texte;
    forms::setDecimalMarkSetting(QChar());
}

// --- The save of a changed code, on both engines

namespace {

class Bases
{
public:
    Bases(db::Engine engine, bool stock, bool devis)
    {
        const auto make = [&](schema::Base base, const char *name) {
            std::unique_ptr<db::Database> d;
            if (engine == db::Engine::PostgreSQL) {
                const QString s = testsupport::uniqueSchemaName(QString::fromLatin1(name));
                m_schemas.append(s);
                d = db::Database::create(testsupport::pgFolder(), s);
            } else {
                d = db::Database::create(m_dir.path(), QString::fromLatin1(name) + ".db");
            }
            schema::createMissingTables(*d, base);
            return d;
        };
        appli = make(schema::Base::Appli, "cli");
        if (stock)
            this->stock = make(schema::Base::Stock, "stk");
        if (devis)
            this->devis = make(schema::Base::Devis, "dev");
    }
    ~Bases()
    {
        appli.reset();
        stock.reset();
        devis.reset();
        for (const QString &s : m_schemas)
            testsupport::dropSchema(s);
    }

    // A customer with two contacts, a custom job, a standard job, a movement and a quote file,
    // and the same of another customer that nothing may touch.
    void remplir(const QString &code)
    {
        for (const QString &c : {code, QStringLiteral("AUTRE")}) {
            appli->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)",
                           {c, QString("Client " + c)});
            for (int n : {1, 2})
                appli->execute(
                    "INSERT INTO TCLI_Contact (TCLI_Contact_Codcli, TCLI_Contact_Num, TCLI_Contact_Nom) "
                    "VALUES (?, ?, ?)",
                    {c, n, QString("Contact %1").arg(n)});
            appli->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli) VALUES (?, ?)",
                           {QString("A" + c), c});
            appli->execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES (?, ?)",
                           {QString("S" + c), c});
            if (stock)
                stock->execute(
                    "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2) "
                    "VALUES ('ART', 'S', 1, 'A1', ?)",
                    {c});
            if (devis)
                devis->execute("INSERT INTO TDOS (TDOS_NumDos, TDOS_Client) VALUES (?, ?)",
                               {QString("D" + c), c});
        }
    }

    // Where the code stands: rows holding it in each table, in the order customer, contacts,
    // custom jobs, standard jobs, movements, quote files (-1 for an absent module).
    QList<int> lignes(const QString &code)
    {
        const auto n = [&](db::Database *d, const char *sql) {
            return d ? d->scalar(QString::fromLatin1(sql), {code}).toInt() : -1;
        };
        return {n(appli.get(), "SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = ?"),
                n(appli.get(), "SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ?"),
                n(appli.get(), "SELECT COUNT(*) FROM TAFF WHERE TAFF_CodCli = ?"),
                n(appli.get(), "SELECT COUNT(*) FROM TAFS WHERE TAFS_CodCli = ?"),
                n(stock.get(), "SELECT COUNT(*) FROM TMVTS WHERE TMVTS_IMP2 = ?"),
                n(devis.get(), "SELECT COUNT(*) FROM TDOS WHERE TDOS_Client = ?")};
    }

    // The customer row's own write, as the window's record control makes it.
    std::function<bool()> fiche(const QString &ancien, const QString &nouveau)
    {
        return [this, ancien, nouveau] {
            appli->execute("UPDATE TCLI SET TCLI_Code = ? WHERE TCLI_Code = ?", {nouveau, ancien});
            return true;
        };
    }

    // Every update of the quote files fails from now on.
    void refuserDevis(db::Engine engine)
    {
        if (engine == db::Engine::SQLite) {
            devis->execute(
                "CREATE TRIGGER refus_tdos BEFORE UPDATE ON TDOS BEGIN SELECT RAISE(ABORT, 'refus'); END");
        } else {
            devis->execute("CREATE FUNCTION refus_tdos() RETURNS trigger AS "
                           "'BEGIN RAISE EXCEPTION ''refus''; END' LANGUAGE plpgsql");
            devis->execute(
                "CREATE TRIGGER refus_tdos BEFORE UPDATE ON TDOS FOR EACH ROW EXECUTE FUNCTION refus_tdos()");
        }
    }

    std::unique_ptr<db::Database> appli, stock, devis;

private:
    testsupport::TempDir m_dir;
    QStringList m_schemas;
};

class ChangementCode : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

} // namespace

TEST_P(ChangementCode, EveryReferenceFollowsInOneSaveWithTheModulesPresentOrAbsent)
{
    // The old code holds a quote; it reaches SQL as a bound value only.
    const QString ancien = "O'NEIL";
    const struct {
        bool stock, devis;
    } cas[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const auto &c : cas) {
        Bases b(GetParam(), c.stock, c.devis);
        b.remplir(ancien);
        ASSERT_TRUE(enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), ancien, "NEUF",
                                      b.fiche(ancien, "NEUF")));
        const int s = c.stock ? 0 : -1, d = c.devis ? 0 : -1;
        EXPECT_EQ(b.lignes(ancien), (QList<int>{0, 0, 0, 0, s, d})) << c.stock << c.devis;
        EXPECT_EQ(b.lignes("NEUF"), (QList<int>{1, 2, 1, 1, c.stock ? 1 : -1, c.devis ? 1 : -1}))
            << c.stock << c.devis;
        EXPECT_EQ(b.lignes("AUTRE"), (QList<int>{1, 2, 1, 1, c.stock ? 1 : -1, c.devis ? 1 : -1}));
    }
}

TEST_P(ChangementCode, AFailureAtTheLastRewriteLeavesEveryDatabaseAsItWas)
{
    Bases b(GetParam(), true, true);
    b.remplir("VIEUX");
    b.refuserDevis(GetParam());
    EXPECT_THROW(
        enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), "VIEUX", "NEUF", b.fiche("VIEUX", "NEUF")),
        db::DbError);
    EXPECT_EQ(b.lignes("VIEUX"), (QList<int>{1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(b.lignes("NEUF"), (QList<int>{0, 0, 0, 0, 0, 0}));
    // The program's database is usable again, its modules detached.
    EXPECT_TRUE(enregistrerClient(*b.appli, nullptr, nullptr, QString(), "VIEUX", [] { return true; }));
}

TEST_P(ChangementCode, ARefusedOrFailedCustomerRowUndoesTheRewrites)
{
    Bases b(GetParam(), true, true);
    b.remplir("VIEUX");
    // The row refused (a read-only window): nothing lands.
    EXPECT_FALSE(
        enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), "VIEUX", "NEUF", [] { return false; }));
    EXPECT_EQ(b.lignes("VIEUX"), (QList<int>{1, 2, 1, 1, 1, 1}));
    // The new code belongs to another customer: the table refuses the row, the rewrites go back.
    EXPECT_THROW(enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), "VIEUX", "AUTRE",
                                   b.fiche("VIEUX", "AUTRE")),
                 db::DbError);
    EXPECT_EQ(b.lignes("VIEUX"), (QList<int>{1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(b.lignes("AUTRE"), (QList<int>{1, 2, 1, 1, 1, 1}));
}

TEST_P(ChangementCode, NoCodeChangeRewritesNothingAndQuotesWithoutTheCodeStayUntouched)
{
    Bases b(GetParam(), true, true);
    b.remplir("VIEUX");
    int ecrit = 0;
    EXPECT_TRUE(enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), QString(), "VIEUX", [&] {
        ++ecrit;
        return true;
    }));
    EXPECT_EQ(ecrit, 1);
    EXPECT_EQ(b.lignes("VIEUX"), (QList<int>{1, 2, 1, 1, 1, 1}));
    // A customer without quote file: the refusing trigger of the quotes is never reached.
    b.appli->execute("INSERT INTO TCLI (TCLI_Code) VALUES ('SEUL')");
    b.refuserDevis(GetParam());
    EXPECT_TRUE(
        enregistrerClient(*b.appli, b.stock.get(), b.devis.get(), "SEUL", "SEUL2", b.fiche("SEUL", "SEUL2")));
    EXPECT_EQ(b.lignes("SEUL2").first(), 1);
}

namespace {
class SuppressionClient : public ChangementCode
{
};
} // namespace

TEST_P(SuppressionClient, ACustomerGoesWithItsContactsOnlyWhenNothingElseNamesIt)
{
    Bases b(GetParam(), false, false);
    b.remplir("CLI1"); // a custom job and a standard job name it
    b.appli->execute("INSERT INTO TCLI (TCLI_Code) VALUES ('FACT')");
    b.appli->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli) VALUES ('F1', 'FACT')");
    b.appli->execute("INSERT INTO TVIS (TVIS_CodCli) VALUES ('FACT')");
    b.appli->execute("INSERT INTO TCLI (TCLI_Code) VALUES ('SEUL')");
    b.appli->execute("INSERT INTO TCLI_Contact (TCLI_Contact_Codcli, TCLI_Contact_Num) VALUES ('SEUL', 1)");
    const struct {
        const char *code;
        QStringList refus;
    } cas[] = {{"CLI1", {"affaires", "affaires types"}}, {"FACT", {"factures", "visites"}}, {"SEUL", {}}};
    for (const auto &c : cas) {
        EXPECT_EQ(supprimerClient(*b.appli, c.code), c.refus) << c.code;
        const int reste = c.refus.isEmpty() ? 0 : 1;
        EXPECT_EQ(b.appli->scalar("SELECT COUNT(*) FROM TCLI WHERE TCLI_Code = ?", {c.code}).toInt(), reste)
            << c.code;
    }
    EXPECT_EQ(b.lignes("CLI1").mid(0, 2), (QList<int>{1, 2})); // its contacts stay with it
    EXPECT_EQ(b.appli->scalar("SELECT COUNT(*) FROM TCLI_Contact WHERE TCLI_Contact_Codcli = 'SEUL'").toInt(), 0);
    EXPECT_EQ(b.lignes("AUTRE").first(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangementCode,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });

INSTANTIATE_TEST_SUITE_P(Engines, SuppressionClient,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
