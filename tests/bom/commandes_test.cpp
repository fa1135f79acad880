// Supplier orders, tariffs, counters and permanent bills of materials on each engine, without
// the window: a program database with the purchasing one attached, as the window joins them.
#include "bom/commandes.h"
#include "bom/importnomenclature.h"
#include "core/bornesnomenclature.h"
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/messages.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QSet>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace bom;

namespace {

const QDate kToday(2026, 3, 10);

class Achats : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        core::setContext(std::make_unique<core::Context>());
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            for (QString *s : {&schemaAppli, &schemaAchats, &schemaStock})
                *s = testsupport::uniqueSchemaName("cmd");
            folder = testsupport::pgFolder();
            fileAppli = schemaAppli;
            fileAchats = schemaAchats;
            fileStock = schemaStock;
        } else {
            folder = tmp.path() + "/";
            fileAppli = "A.db";
            fileAchats = "C.db";
            fileStock = "S.db";
        }
        appli = db::Database::create(folder, fileAppli);
        achats = db::Database::create(folder, fileAchats);
        stock = db::Database::create(folder, fileStock);
        appli->tableDefs().createTable(*schema::find(schema::Base::Appli, "TNOM"));
        // A stand-in of the routing table: its key and ordered mark.
        appli->tableDefs().createTable(
            db::TableDef{"TAFFGAM",
                         {schema::column("TGAM_Id", db::FieldType::Long, true),
                          schema::column("TGAM_CdeOK", db::FieldType::Boolean, false, false)},
                         {"TGAM_Id"},
                         {}});
        schema::createMissingTables(*achats, schema::Base::Achats);
        schema::createMissingTables(*stock, schema::Base::Stock);
        prefix = appli->attach(*achats, "ach");

        ach("INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSFourn, TFOU_ModRegl, TFOU_CONDREGL, TFOU_Valide) VALUES "
            "('ALUMAX', 'Alumax', 'VIR', '30F', ?), ('FRIGOTEC', 'Frigotec', 'CHQ', NULL, ?), "
            "('HYDROLEV', 'Hydrolev', 'VIR', '60F', ?), ('VISSERIE', 'Visserie', 'VIR', '30F', ?)",
            {true, true, true, false});
        ach("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourCmde) VALUES ('2026', 'C', 12), "
            "('2027', 'D', 1)");
        ach("INSERT INTO TPAR (TPAR_TarAAuto, TPAR_IMPUTFOU, TPAR_CODTVA) VALUES (?, '601000', '3')", {true});
        ach("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5), ('3', 10)");
        ach("INSERT INTO TLIV (TLIV_AdrLivr1, TLIV_AdrLivr2, TLIV_CodPLivr, TLIV_VilleLivr) VALUES "
            "('Atelier', 'ZA du Pont', '56000', 'Vannes')");
        job.numAff = "C0001";
        job.codCli = "CARRO01";
        job.numCmdCli = "BC-77";
        job.site = "ATL";
        job.datDepot = "15/01/2026";
        job.datLivrPrev = "20/02/2026";
        job.unites = 2;
    }
    void TearDown() override
    {
        appli.reset();
        achats.reset();
        stock.reset();
        for (const QString &s : {schemaAppli, schemaAchats, schemaStock})
            if (!s.isEmpty())
                testsupport::dropSchema(s);
        core::setContext(nullptr);
    }
    void ach(const QString &sql, const QVariantList &p = {}) { achats->execute(sql, p); }
    QVariant av(const QString &sql, const QVariantList &p = {}) { return achats->scalar(sql, p); }
    void ligne(const QString &type, const QString &fourn, const QString &code, double qte, double prixAch,
               const QVariant &taux = QVariant(), bool commande = false, const QString &numAff = "C0001")
    {
        appli->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodFourn, TNOM_CodArt, TNOM_LibArt, "
                       "TNOM_Qte, TNOM_PrixAch, TNOM_PrixVen, TNOM_TauxTVA, TNOM_Commande, TNOM_Notes) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {numAff, type, fourn, code, QString("Lib " + code), qte, prixAch, prixAch * 1.5, taux,
                        commande, QString("note " + code)});
    }
    QStringList detail(const QString &numero)
    {
        QStringList out;
        auto rs = achats->openRecordset("SELECT * FROM TCMD_DETAIL WHERE TCMD_DETAIL_NUMCMDE = ? ORDER BY "
                                        "TCMD_DETAIL_NumLig",
                                        {numero});
        for (; !rs->eof(); rs->moveNext())
            out << QString("%1 %2 x%3 tva%4")
                       .arg(rs->value("TCMD_DETAIL_RefFourn").toString(),
                            rs->value("TCMD_DETAIL_CodArt").toString())
                       .arg(rs->value("TCMD_DETAIL_Qte").toDouble())
                       .arg(rs->value("TCMD_DETAIL_CodTVA").toString());
        return out;
    }
    int ordered()
    {
        return appli->scalar("SELECT COUNT(*) FROM TNOM WHERE TNOM_Commande = ?", {true}).toInt();
    }

    testsupport::TempDir tmp;
    QString folder, fileAppli, fileAchats, fileStock, schemaAppli, schemaAchats, schemaStock, prefix;
    std::unique_ptr<db::Database> appli, achats, stock;
    JobCommande job;
};

} // namespace

TEST_P(Achats, OrdersOnePerSupplierWithVatQuantitiesAndAddress)
{
    ligne("A", "ALUMAX", "P1", 1.5, 10, 20.0);
    ligne("A", "ALUMAX", "P2", 2, 0);              // no rate: the purchasing default
    ligne("A", "FRIGOTEC", "G1", 1, 100, 5.5);     // 5.5 is code 2
    ligne("A", "frigotec", "G2", 1, 50, 7.0);      // 7 is not in TTVA: the default, not the last code found
    ligne("A", "", "X1", 1, 10);                   // no supplier: left out
    ligne("A", "ALUMAX", "P0", 1, 10, 20.0, true); // ordered already
    ligne("S", "ALUMAX", "TOLE", 1, 10);           // a stock line
    ligne("A", "ALUMAX", "AUTRE", 1, 10, 20.0, false, "C0002");

    const ResultatCommandes r = CMD_CdeFourn(*appli, prefix, job, kToday);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("|").toStdString();
    EXPECT_FALSE(r.arrete);
    EXPECT_EQ(r.commandes, QStringList({"C0001-0012 - ALUMAX", "C0001-0013 - FRIGOTEC"}));
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 14);
    EXPECT_EQ(detail("C0001-0012"), QStringList({"P1 * x3 tva1", "P2 * x4 tva3"}));
    EXPECT_EQ(detail("C0001-0013"), QStringList({"G1 * x2 tva2", "G2 * x2 tva3"}));

    auto cmd = achats->openRecordset("SELECT * FROM TCMD WHERE TCMD_NumCmde = 'C0001-0013'");
    ASSERT_FALSE(cmd->eof());
    EXPECT_EQ(cmd->value("TCMD_TYPCMDE").toString(), "A");
    EXPECT_EQ(cmd->value("TCMD_NumAff").toString(), "C0001");
    EXPECT_EQ(cmd->value("TCMD_CODCLI").toString(), "CARRO01");
    EXPECT_EQ(cmd->value("TCMD_DATCMDE").toDate(), kToday);
    EXPECT_EQ(cmd->value("TCMD_DATLIVRSOUH").toDate(), QDate(2026, 1, 15));
    EXPECT_EQ(cmd->value("TCMD_CONDPAIE").toString(), "");
    EXPECT_EQ(cmd->value("TCMD_MODREGL").toString(), "CHQ");
    EXPECT_EQ(cmd->value("TCMD_NumCmdCli").toString(), "BC-77");
    EXPECT_EQ(cmd->value("TCMD_InitOper").toString(), "**");
    EXPECT_EQ(cmd->value("TCMD_Site").toString(), "ATL");
    EXPECT_EQ(cmd->value("TCMD_AdrLivr2").toString(), "ZA du Pont");
    EXPECT_EQ(cmd->value("TCMD_VilleLivr").toString(), "Vannes");
    EXPECT_EQ(av("SELECT TCMD_DETAIL_Imput FROM TCMD_DETAIL WHERE TCMD_DETAIL_RefFourn = 'G1'").toString(),
              "601000");
    EXPECT_EQ(av("SELECT TCMD_DETAIL_Notes FROM TCMD_DETAIL WHERE TCMD_DETAIL_RefFourn = 'G1'").toString(),
              "note G1");
    EXPECT_DOUBLE_EQ(
        av("SELECT TCMD_DETAIL_PrixVen FROM TCMD_DETAIL WHERE TCMD_DETAIL_RefFourn = 'G1'").toDouble(), 150);
    EXPECT_EQ(ordered(), 5); // the four ordered now and the one ordered before
    // Tariffs of the lines with a price: P2 (price 0) gets none.
    EXPECT_EQ(av("SELECT COUNT(*) FROM TTRF").toInt(), 3);
    EXPECT_DOUBLE_EQ(av("SELECT TTRF_Punit FROM TTRF WHERE TTRF_REFFOURN = 'P1'").toDouble(), 10);
    EXPECT_DOUBLE_EQ(av("SELECT TTRF_PrixVen FROM TTRF WHERE TTRF_REFFOURN = 'P1'").toDouble(), 0);

    // A second run finds nothing left to order.
    const ResultatCommandes again = CMD_CdeFourn(*appli, prefix, job, kToday);
    EXPECT_TRUE(again.arrete);
    EXPECT_TRUE(again.commandes.isEmpty());
    EXPECT_EQ(resumeCommandes(r).section('\n', 0, 0), "2 commandes ont été générées:");
}

TEST_P(Achats, RefusalsAndStops)
{
    const struct {
        const char *name;
        QList<QStringList> lines; // supplier, code
        QString lettre;
        QStringList commandes;
        QString message;
        bool arrete;
    } cases[] = {
        {"duplicate references skip their supplier only",
         {{"ALUMAX", "P1"}, {"ALUMAX", "p1"}, {"FRIGOTEC", "G1"}},
         "C",
         {"C0001-0012 - FRIGOTEC"},
         "Plusieurs références identiques pour le fournisseur <ALUMAX> : Commande impossible",
         false},
        {"an unknown supplier stops the run, keeping the earlier orders",
         {{"ALUMAX", "P1"}, {"BIDON", "B1"}, {"FRIGOTEC", "G1"}},
         "C",
         {"C0001-0012 - ALUMAX"},
         "Fournisseur <BIDON> inconnu !!!",
         true},
        {"a supplier not validated stops the run",
         {{"VISSERIE", "V1"}, {"ALUMAX", "P1"}},
         "C",
         {"C0001-0012 - ALUMAX"},
         "Ce fournisseur n'est pas validé",
         true},
        {"no counter for the year letter",
         {{"ALUMAX", "P1"}},
         "Q",
         {},
         "N° de séquence non défini pour la lettre année Q",
         true},
        {"no bought line with a supplier",
         {{"", "P1"}},
         "C",
         {},
         "La génération des commandes n'a pu être effectuée "
         "(Le fournisseur doit être renseigné).",
         true},
    };
    for (const auto &c : cases) {
        appli->execute("DELETE FROM TNOM");
        ach("DELETE FROM TCMD");
        ach("DELETE FROM TCMD_DETAIL");
        ach("UPDATE TSEQ SET TSEQ_NumCourCmde = 12 WHERE TSEQ_Annee = '2026'");
        for (const QStringList &l : c.lines)
            ligne("A", l.at(0), l.at(1), 1, 0, QVariant(), false, c.lettre + "0001");
        JobCommande j = job;
        j.numAff = c.lettre + "0001";
        const ResultatCommandes r = CMD_CdeFourn(*appli, prefix, j, kToday);
        EXPECT_EQ(r.commandes, c.commandes) << c.name;
        EXPECT_EQ(r.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(r.arrete, c.arrete) << c.name;
        EXPECT_EQ(av("SELECT COUNT(*) FROM TCMD").toInt(), c.commandes.size()) << c.name;
        // No gap: the counter moved once per order made.
        EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(),
                  12 + c.commandes.size())
            << c.name;
    }
}

TEST_P(Achats, AFailedOrderLeavesNoPartOrderAndNoGap)
{
    ligne("A", "ALUMAX", "P1", 1, 10, 20.0);
    ligne("A", "ALUMAX", "P2", 1, 10, 20.0);
    // A second line of that number already there: the order fails on its second line.
    ach("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig) VALUES ('C0001-0012', 2)");
    const ResultatCommandes r = CMD_CdeFourn(*appli, prefix, job, kToday);
    EXPECT_TRUE(r.arrete);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages.at(0).startsWith("Cde_four : ")) << r.messages.at(0).toStdString();
    EXPECT_EQ(av("SELECT COUNT(*) FROM TCMD").toInt(), 0);
    EXPECT_EQ(av("SELECT COUNT(*) FROM TCMD_DETAIL").toInt(), 1);
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 12);
    EXPECT_EQ(ordered(), 0);
    EXPECT_EQ(av("SELECT COUNT(*) FROM TTRF").toInt(), 0);
    // Once the obstacle is gone, the same number is taken.
    ach("DELETE FROM TCMD_DETAIL");
    EXPECT_EQ(CMD_CdeFourn(*appli, prefix, job, kToday).commandes, QStringList{"C0001-0012 - ALUMAX"});
}

TEST_P(Achats, TariffTranchesAndDates)
{
    const struct {
        double borne1, borne2, qte;
        QDate date;
        double prixVente;
        const char *punit, *punit2, *punit3;
        double vente;
    } cases[] = {
        {10, 50, 10, kToday, 0, "9", "2", "3", 7}, // first tranche, sale price kept
        {10, 50, 11, kToday, 8, "1", "9", "3", 8}, // second
        {10, 50, 51, kToday, 0, "1", "2", "9", 7}, // third
        {0, 50, 60, kToday, 0, "1", "2", "9", 7},  // no first bound
        {0, 50, 40, kToday, 0, "9", "2", "3", 7},
        {10, 50, 5, kToday.addDays(-1), 8, "1", "2", "3", 7}, // updated later than the order: unchanged
    };
    for (const auto &c : cases) {
        ach("DELETE FROM TTRF");
        ach("INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_LIBART, "
            "TTRF_Punit, "
            "TTRF_Punit2, TTRF_Punit3, TTRF_maxtranche1, TTRF_maxtranche2, TTRF_DatMaj, TTRF_PrixVen, "
            "TTRF_DELAI) "
            "VALUES ('*', 'ALUMAX', 'R', 'R', 'Lib', 1, 2, 3, ?, ?, ?, 7, 4)",
            {c.borne1, c.borne2, kToday});
        Maj_tarif(*achats, QString(), "ALUMAX", "R", "Autre", 9, c.qte, c.date, c.prixVente);
        auto rs = achats->openRecordset("SELECT * FROM TTRF");
        EXPECT_EQ(rs->value("TTRF_Punit").toString(), c.punit) << c.qte;
        EXPECT_EQ(rs->value("TTRF_Punit2").toString(), c.punit2) << c.qte;
        EXPECT_EQ(rs->value("TTRF_Punit3").toString(), c.punit3) << c.qte;
        EXPECT_DOUBLE_EQ(rs->value("TTRF_PrixVen").toDouble(), c.vente) << c.qte;
        EXPECT_EQ(rs->value("TTRF_LIBART").toString(), "Lib");
        EXPECT_EQ(rs->value("TTRF_DELAI").toInt(), 4);
    }
    // A new reference: a row of its own, first tranche only, sale price 0.
    Maj_tarif(*achats, QString(), "ALUMAX", "NEUVE", "Neuve", 4.5, 3, kToday, 9);
    auto rs = achats->openRecordset("SELECT * FROM TTRF WHERE TTRF_REFFOURN = 'NEUVE'");
    ASSERT_FALSE(rs->eof());
    EXPECT_DOUBLE_EQ(rs->value("TTRF_Punit").toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(rs->value("TTRF_Punit2").toDouble() + rs->value("TTRF_Punit3").toDouble() +
                         rs->value("TTRF_maxtranche1").toDouble() + rs->value("TTRF_PrixVen").toDouble(),
                     0);
    EXPECT_EQ(rs->value("TTRF_DatMaj").toDate(), kToday);
    Maj_tarif(*achats, QString(), "ALUMAX", "", "Vide", 4.5, 3, kToday, 9);
    EXPECT_EQ(av("SELECT COUNT(*) FROM TTRF").toInt(), 2);
}

TEST_P(Achats, CounterKeepsFourDigits)
{
    EXPECT_EQ(numeroCompteur(7), "0007");
    EXPECT_EQ(numeroCompteur(9999), "9999");
    EXPECT_EQ(numeroCompteur(10000), "0000");
    ach("UPDATE TSEQ SET TSEQ_NumCourCmde = 9999 WHERE TSEQ_Annee = '2026'");
    EXPECT_EQ(prendreCompteur(*achats, QString(), "2026"), "9999");
    EXPECT_EQ(prendreCompteur(*achats, QString(), "2026"), "0000");
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 10001);
    EXPECT_THROW(prendreCompteur(*achats, QString(), "2031"), db::DbError);
}

TEST_P(Achats, CounterOfADatesYear)
{
    forms::testing::reset();
    EXPECT_EQ(Calcul_numCmde(QDate(2026, 5, 1)), "");
    ASSERT_EQ(forms::testing::shownMessages().size(), 1);
    EXPECT_TRUE(forms::testing::shownMessages().at(0).startsWith("(Calcul_numCmde): "));
    forms::testing::reset();
    core::ctx().Db_Achats = db::Database::open(folder, fileAchats);
    EXPECT_EQ(Calcul_numCmde(QDate(2026, 5, 1)), "0012");
    EXPECT_EQ(Calcul_numCmde(QDate(2026, 12, 31)), "0013");
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    EXPECT_EQ(Calcul_numCmde(QDate(2031, 1, 1)), "");
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"N° de séquence non défini pour l'année 2031"});
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 14);
    core::ctx().Db_Achats.reset();
    forms::testing::reset();
}

TEST_P(Achats, EightWorkstationsGetDistinctNumbers)
{
    achats.reset(); // every workstation opens its own connection
    appli->detach("ach");
    QSet<QString> numbers;
    std::mutex m;
    std::vector<std::thread> threads;
    int failures = 0;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            try {
                auto own = db::Database::open(folder, fileAchats);
                for (int k = 0; k < 10; ++k) {
                    db::Transaction t(*own);
                    const QString n = prendreCompteur(*own, QString(), "2026");
                    t.commit();
                    std::lock_guard<std::mutex> g(m);
                    numbers.insert(n);
                }
            } catch (const std::exception &) {
                std::lock_guard<std::mutex> g(m);
                ++failures;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(numbers.size(), 80);
    achats = db::Database::open(folder, fileAchats);
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 92);
}

TEST_P(Achats, SubcontractingOrdersOnePerRoutingLine)
{
    appli->execute("INSERT INTO TAFFGAM (TGAM_Id, TGAM_CdeOK) VALUES (1, ?), (2, ?), (3, ?), (4, ?), (5, ?)",
                   {false, false, false, false, false});
    QList<LigneGamme> lignes = {
        {1, "Peinture", "HYDROLEV", "120,5", "3", false},
        {2, "", "HYDROLEV", "80", "", false},           // no label, no days
        {3, "Sablage", "BIDON", "50", "2", false},      // unknown subcontractor
        {4, "Soudure", "", "10", "1", false},           // not subcontracted
        {5, "Traitement", "ALUMAX", "40", "2.5", false} // 2.5 days: 2 (a half goes to the even one)
    };
    const ResultatCommandes r = CMD_CdesSTT(*appli, prefix, "C0001", "CARRO01", lignes, kToday);
    EXPECT_EQ(r.commandes,
              QStringList({"C0001-0012 - HYDROLEV", "C0001-0013 - HYDROLEV", "C0001-0014 - ALUMAX"}));
    EXPECT_EQ(r.messages, QStringList({"Le fournisseur <BIDON> n'existe plus !!!", "3 commandes créées"}));
    EXPECT_EQ(detail("C0001-0012"), QStringList({"* * x1 tva"}));
    EXPECT_EQ(
        av("SELECT TCMD_DETAIL_LIBART FROM TCMD_DETAIL WHERE TCMD_DETAIL_NUMCMDE = 'C0001-0013'").toString(),
        "*");
    EXPECT_DOUBLE_EQ(
        av("SELECT TCMD_DETAIL_PrixUnit FROM TCMD_DETAIL WHERE TCMD_DETAIL_NUMCMDE = 'C0001-0012'")
            .toDouble(),
        120.5);
    EXPECT_EQ(av("SELECT TCMD_DATLIVRSOUH FROM TCMD WHERE TCMD_NumCmde = 'C0001-0012'").toDate(),
              kToday.addDays(3));
    EXPECT_EQ(av("SELECT TCMD_DATLIVRSOUH FROM TCMD WHERE TCMD_NumCmde = 'C0001-0013'").toDate(), kToday);
    EXPECT_EQ(av("SELECT TCMD_DATLIVRSOUH FROM TCMD WHERE TCMD_NumCmde = 'C0001-0014'").toDate(),
              kToday.addDays(2));
    EXPECT_EQ(av("SELECT TCMD_CONDPAIE FROM TCMD WHERE TCMD_NumCmde = 'C0001-0012'").toString(), "60F");
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_CdeOK = ?", {true}).toInt(), 3);
    EXPECT_TRUE(lignes.at(0).commande);
    EXPECT_FALSE(lignes.at(2).commande);

    // A second run orders nothing again; a routing without subcontracting says 0.
    const ResultatCommandes again = CMD_CdesSTT(*appli, prefix, "C0001", "CARRO01", lignes, kToday);
    EXPECT_EQ(again.messages,
              QStringList({"Le fournisseur <BIDON> n'existe plus !!!", "0 commandes créées"}));
    EXPECT_EQ(av("SELECT COUNT(*) FROM TCMD").toInt(), 3);
}

TEST_P(Achats, SubcontractingStopsAtAFailureKeepingWhatWasDone)
{
    QList<LigneGamme> lignes = {{QVariant(), "A", "ALUMAX", "10", "", false},
                                {QVariant(), "B", "ALUMAX", "dix", "", false},
                                {QVariant(), "C", "ALUMAX", "30", "", false}};
    ResultatCommandes r = CMD_CdesSTT(*appli, prefix, "C0001", "CARRO01", lignes, kToday);
    EXPECT_TRUE(r.arrete);
    EXPECT_EQ(r.commandes.size(), 1);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages.at(0).startsWith("Proc. FAFFGAM/cmd_cdesstt_click : "))
        << r.messages.at(0).toStdString();
    EXPECT_EQ(av("SELECT COUNT(*) FROM TCMD").toInt(), 1);
    EXPECT_EQ(av("SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 13);
    // A year without counter row stops the run with its message.
    QList<LigneGamme> later = {{QVariant(), "A", "ALUMAX", "10", "", false}};
    r = CMD_CdesSTT(*appli, prefix, "C0001", "CARRO01", later, QDate(2030, 1, 1));
    EXPECT_EQ(r.messages, QStringList{"N° de séquence commandes fournisseurs non défini pour l'année 2030"});
}

TEST_P(Achats, PermanentBillOfMaterials)
{
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART) VALUES ('X', 'X'), ('Z', 'Z'), ('PRIS', 'Pris')");
    const struct {
        const char *name;
        QList<LigneExport> lignes;
        QStringList liens; // code rank quantity
        bool ok;
    } cases[] = {
        {"TETE1", {{"S", "X", 2}, {"A", "Y", 5}, {"S", "Z", 0.5}}, {"X 1 2", "Z 2 0.5"}, true},
        {"TETE2", {{"S", "X", 2}, {"s", "x", 3}, {"S", "Z", 1}}, {"X 1 5", "Z 3 1"}, true},
        {"TETE3", {{"A", "Y", 5}}, {}, true},
        {"PRIS", {{"S", "X", 2}}, {}, false},
        {"pris", {{"S", "X", 2}}, {}, false}, // codes compare without case
    };
    for (const auto &c : cases) {
        QString message;
        EXPECT_EQ(Enregistrer_Nomenclature(*stock, c.name, c.lignes, &message), c.ok) << c.name;
        QStringList liens;
        auto rs =
            stock->openRecordset("SELECT * FROM TLIEN WHERE TLIEN_PERE = ? ORDER BY TLIEN_NUMORD", {c.name});
        for (; !rs->eof(); rs->moveNext())
            liens << QString("%1 %2 %3")
                         .arg(rs->value("TLIEN_FILS").toString())
                         .arg(rs->value("TLIEN_NUMORD").toInt())
                         .arg(rs->value("TLIEN_QTEUNI").toDouble());
        EXPECT_EQ(liens, c.liens) << c.name;
        if (c.ok) {
            auto head = stock->openRecordset("SELECT * FROM TARTI WHERE TARTI_CODART = ?", {c.name});
            ASSERT_FALSE(head->eof());
            EXPECT_EQ(head->value("TARTI_TYPE").toString(), "F");
            EXPECT_EQ(head->value("TARTI_SOUS_TYPE").toString(), "SEM");
            EXPECT_EQ(head->value("TARTI_FOURN").toString(), "INTERNE");
            EXPECT_EQ(head->value("TARTI_LIBART").toString(), "Tête de nomenclature");
        } else {
            EXPECT_EQ(message, QString("Un article <%1> existe déjà - Création impossible").arg(c.name));
        }
    }
    EXPECT_EQ(stock->scalar("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = 'PRIS'").toInt(), 1);
}

TEST_P(Achats, StockExplosion)
{
    const QDate ref = kToday;
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB, TARTI_QTEDISP, "
        "TARTI_POIDS, TARTI_DestockManu) VALUES ('H', 'Tête', 'F', 'UN', 0, 0, ?), "
        "('A', 'Art A', 'A', 'M', 7, 2, ?), ('B', 'Sous B', 'F', 'UN', 1, 0, ?), "
        "('C', 'Art C', 'A', 'U', 3, 0.5, ?), ('L1', 'Boucle 1', 'F', 'UN', 0, 0, ?), "
        "('L2', 'Boucle 2', 'F', 'UN', 0, 0, ?), ('V', 'Vide', 'F', 'UN', 0, 0, ?)",
        {false, true, false, false, false, false, false});
    auto lien = [&](const char *pere, const char *var, const char *fils, int ord, double q, QVariant deb = {},
                    QVariant fin = {}) {
        stock->execute(
            "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_NUMORD, "
            "TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic) VALUES (?, ?, ?, '00', ?, ?, ?, ?)",
            {pere, var, fils, ord, q, deb, fin});
    };
    lien("H", "00", "A", 1, 2);
    lien("H", "00", "B", 2, 1.5);
    lien("H", "00", "GONE", 3, 1);                           // not an article: skipped
    lien("H", "00", "C", 4, 1, ref.addDays(1));              // starts tomorrow
    lien("H", "01", "A", 0, 9, QVariant(), ref.addDays(-1)); // ended yesterday
    lien("H", "01", "C", 1, 1, ref.addDays(-30));            // another variant, valid
    lien("B", "00", "C", 1, 3);
    lien("B", "00", "V", 2, 1); // a sub-assembly without links
    lien("L1", "00", "L2", 1, 1);
    lien("L2", "00", "L1", 1, 1);
    lien("L2", "00", "A", 2, 1);

    auto run = [&](const QString &code, double mult, bool premier, qint64 dernier, QStringList *messages) {
        ExplosionNomenclature e(*stock);
        QList<LigneImport> lignes;
        QStringList m;
        e.Exploser_Nomenclature(code, mult, premier, dernier, ref, lignes, m);
        QStringList out;
        for (const LigneImport &l : lignes)
            out << QString("%1 %2 tab%3 pere%4 niv%5 ord%6")
                       .arg(l.code)
                       .arg(l.qte)
                       .arg(l.numTab)
                       .arg(l.codPere)
                       .arg(l.niv)
                       .arg(l.numOrd);
        if (messages)
            *messages = m;
        return out;
    };
    QStringList m;
    EXPECT_EQ(run("H", 2, false, 4, &m), QStringList({"A 4 tab5 pereH niv0 ord0", "C 9 tab6 pereB niv1 ord1",
                                                      "C 2 tab5 pereH niv0 ord0"}));
    EXPECT_EQ(m, QStringList{"<V> sans décomposition!"});
    // First level: the sub-assembly is a line of the head's block.
    EXPECT_EQ(
        run("H", 1, true, -1, &m),
        QStringList({"A 2 tab0 pereH niv0 ord0", "B 1.5 tab0 pereH niv0 ord0", "C 1 tab0 pereH niv0 ord0"}));
    EXPECT_EQ(run("B", 1, false, -1, &m), QStringList({"C 3 tab0 pereB niv0 ord0"}));
    EXPECT_EQ(run("GONE", 1, false, 2, &m), QStringList());
    EXPECT_EQ(m, QStringList{"<GONE> sans décomposition!"});
    // A loop stops with a warning naming both articles; the rest is imported.
    EXPECT_EQ(run("L1", 1, false, -1, &m), QStringList({"A 1 tab0 pereL2 niv1 ord1"}));
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.at(0).contains("L2") && m.at(0).contains("L1")) << m.at(0).toStdString();
}

// The explosion takes the levels and the lines of a walk: past either it adds nothing and says
// where it stopped. A chain of 30,000 sub-assemblies, and 25 sub-assemblies each used twice.
TEST_P(Achats, ExplosionStopsAtTheLevelsAndTheLinesAddingNothing)
{
    const QString suite =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29999) ";
    stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) " + suite +
                   "SELECT 'C' || CAST(i AS VARCHAR(12)), 'Chaine', 'F', 'UN' FROM n");
    stock->execute("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, TLIEN_NUMORD, "
                   "TLIEN_QTEUNI) " +
                   suite + "SELECT 'C' || CAST(i AS VARCHAR(12)), '00', 'C' || CAST(i + 1 AS VARCHAR(12)), '00', "
                           "1, 1 FROM n");
    stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) VALUES "
                   "('C30000', 'Bout', 'A', 'UN'), ('D25', 'Bout', 'A', 'UN')");
    for (int i = 0; i < 25; ++i) {
        stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB) VALUES "
                       "(?, 'Double', 'F', 'UN')",
                       {QString("D%1").arg(i)});
        for (int ord : {1, 2})
            stock->execute("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                           "TLIEN_NUMORD, TLIEN_QTEUNI) VALUES (?, '00', ?, '00', ?, 1)",
                           {QString("D%1").arg(i), QString("D%1").arg(i + 1), ord});
    }
    ExplosionNomenclature e(*stock);
    LigneImport avant;
    avant.code = "AVANT";
    const auto run = [&](const QString &code, QStringList &m) {
        QList<LigneImport> lignes{avant};
        m = QStringList{"plus tôt"};
        e.Exploser_Nomenclature(code, 1, false, 4, kToday, lignes, m);
        QStringList out;
        for (const LigneImport &l : lignes)
            out << QString("%1 niv%2").arg(l.code).arg(l.niv);
        return out;
    };
    const QString niveaux = "Explosion de %1 arrêtée à l'article %2 : la nomenclature a plus de 32 niveaux. "
                            "Aucune ligne n'est ajoutée.";
    QStringList m;
    EXPECT_EQ(run("C0", m), QStringList{"AVANT niv0"});
    EXPECT_EQ(m, QStringList({"plus tôt", niveaux.arg("C0", "C32")}));
    EXPECT_EQ(run("C29967", m), QStringList{"AVANT niv0"});
    EXPECT_EQ(m, QStringList({"plus tôt", niveaux.arg("C29967", "C29999")}));
    // Thirty-two levels are walked whole.
    EXPECT_EQ(run("C29968", m), QStringList({"AVANT niv0", "C30000 niv31"}));
    EXPECT_EQ(m, QStringList{"plus tôt"});
    EXPECT_EQ(run("D0", m), QStringList{"AVANT niv0"});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m.at(1).startsWith("Explosion de D0 arrêtée à l'article D")) << m.at(1).toStdString();
    EXPECT_TRUE(m.at(1).endsWith("la nomenclature donne plus de 100000 lignes. Aucune ligne n'est ajoutée."))
        << m.at(1).toStdString();
}

TEST_P(Achats, CadAssemblyLines)
{
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB, TARTI_QTEDISP, TARTI_POIDS) "
        "VALUES ('P1', 'Pièce stock', 'KG', 5, 2)");
    // Table order: the assembly, a part, sub-assembly S1 with P2 and S11 (holding P3), sub-assembly S2 with
    // P4.
    const QList<LigneCAO> rows = {
        {0, "ENS.SLDASM", "ENS", "Ensemble", "", 1, false},
        {1, "p1.sldprt", "P1", "CAO P1", "ENS", 2, true},
        {1, "s1.sldasm", "S1", "Sous 1", "ENS", 1, false},
        {2, "p2.sldprt", "P2", "CAO P2", "S1", 3, true},
        {2, "s11.SLDASM", "S11", "Sous 11", "S1", 1, false},
        {3, "p3.sldprt", "P3", "CAO P3", "S11", 4, false},
        {1, "s2.SLDASM", "S2", "Sous 2", "ENS", 1, false},
        {2, "p4.sldprt", "P4", "CAO P4", "S2", 5, false},
    };
    EXPECT_EQ(numerotationCAO(rows), QList<qint64>({0, 9, 1, 10, 11, 12, 2, 13}));
    QStringList out;
    for (const LigneImport &l : lignesCAO(*stock, rows, "C0001", 3))
        out << QString("%1 %2 %3 %4 %5 tab%6 %7 niv%8 [%9|%10] ord%11")
                   .arg(l.type, l.code, l.libelle, l.unite)
                   .arg(l.qte)
                   .arg(l.numTab)
                   .arg(l.codPere)
                   .arg(l.niv)
                   .arg(l.codPereNiv1, l.codPereNiv2)
                   .arg(l.numOrd);
    EXPECT_EQ(out, QStringList({"S P1 Pièce stock KG 2 tab4 ENS niv1 [|] ord1",
                                "A P2 CAO P2 UN 3 tab4 ENS niv2 [S1|] ord2",
                                "A P3 CAO P3 UN 4 tab4 ENS niv3 [S1|S11] ord3",
                                "A P4 CAO P4 UN 5 tab4 ENS niv2 [S2|] ord4"}));
    // A part flagged as existing that the stock file no longer holds becomes a bought line.
    const QList<LigneImport> gone = lignesCAO(
        *stock, {{0, "E.SLDASM", "E", "", "", 1, false}, {1, "x.sldprt", "GONE", "Gone", "E", 1, true}},
        "C0001", -1);
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone.at(0).type, "A");
    EXPECT_EQ(gone.at(0).numTab, 1);

    // A level outside 0 to the levels of a walk refuses the whole assembly, naming its part.
    for (const int niveau : {2000000000, 33, -1}) {
        const QList<LigneCAO> hors = {{0, "E.SLDASM", "E", "", "", 1, false},
                                      {1, "p.sldprt", "P1", "", "E", 1, true},
                                      {niveau, "x.sldprt", "LOIN", "", "E", 1, false}};
        try {
            lignesCAO(*stock, hors, "C0001", -1);
            ADD_FAILURE() << niveau;
        } catch (const core::NomenclatureHorsBornes &e) {
            EXPECT_EQ(e.message(), QString("Assemblage refusé : l'article LOIN a le niveau %1, hors de 0 à 32. "
                                           "Rien n'est importé.")
                                       .arg(niveau));
        }
    }
    EXPECT_EQ(lignesCAO(*stock, {{0, "E.SLDASM", "E", "", "", 1, false}, {32, "x.sldprt", "BAS", "", "E", 1, false}},
                        "C0001", -1)
                  .size(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Achats, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
