// The sales-ledger rows of one invoice on small fixtures, on both engines: the rows written in
// order (kind, account, amount, rate, anomaly flag), each invoice balancing to the cent, the
// refusals with their message and no row of the invoice, and an older database gaining TEXPV.
#include "core/context.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "exchange/ecritures.h"
#include "forms/messages.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace exchange;
namespace T = forms::testing;

namespace {

struct Ligne {
    QVariant imput, pu, qte, pc, code;
    QString typLig = "A";
};

// An invoice of 1000.00 + 200.00 VAT for customer C1 on job A0001 (quote 1020.41), on its
// header's account 706000 and code "1", without carriage, fee or cash discount; `champs` replaces
// fields of it.
QVariantMap facture(const QVariantMap &champs = {})
{
    QVariantMap f{
        {"TFAC_NumFact", "F1"},    {"TFAC_CodCli", "C1"},        {"TFAC_DATFACT", QDate(2026, 1, 15)},
        {"TFAC_NumAff", "A0001"},  {"TFAC_TypAff", "SPE"},       {"TFAC_TxESC", 0.0},
        {"TFAC_FRAISTRANSP", 0.0}, {"TFAC_FRAISFAC", 0.0},       {"TFAC_MtHT", 1000.0},
        {"TFAC_MtTVA", 200.0},     {"TFAC_ImputDef", "706000"},  {"TFAC_CodTVA", "1"},
        {"TFAC_ModRegl", "CHQ"},   {"TFAC_condpaie", QVariant()}};
    for (auto it = champs.begin(); it != champs.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

class Ecritures : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        desktop::RunLog::setFolder(dir.path());
        T::reset();
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("expv"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            d = db::Database::create(dir.path(), "VOLSKAR.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
        const QVariantList tva[] = {{"1", 20.0, "445710", "445719"},
                                    {"2", 5.5, "445712", "445718"},
                                    {"0", 0.0, "445700", "445709"},
                                    {"EX", 0.0, "445701", ""}};
        for (const QVariantList &t : tva)
            d->execute(
                "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES (?, ?, ?, ?)",
                t);
        d->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_USER1) VALUES ('C1', 'Client', 'U1')");
        d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe, TAFF_USER1, TAFF_MONTANT) VALUES "
                   "('A0001', 'Caisse', 'AU1', 1020.41)");
        d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('A0002', 'Réparation')");
        d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('A0003', '')");
        d->execute(
            "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE, TAFS_USER2) VALUES ('S0001', 'Plateau', 'SU2')");
        d->execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES "
                   "('30F', '30 jours fin de mois', 30, ?, 0)",
                   {true});
        core::Context &c = core::ctx();
        c.Tab_TIMP_Code = {"706000", "707000", ""};
        c.Tab_TIMP_Detaille = {false, true, false};
        c.ParamG_ImputESC = "665000";
    }
    void TearDown() override
    {
        d.reset();
        if (!schemaPg.isEmpty())
            testsupport::dropSchema(schemaPg);
        T::reset();
        desktop::RunLog::setFolder(QString());
    }

    // Posts one invoice with its lines as ordinal 7: the rows it wrote, as
    // "kind|account|amount|rate|flag", and the result.
    QStringList poster(const QVariantMap &f, const QList<Ligne> &lignes,
                       Resultat_Ecritures *resultat = nullptr)
    {
        d->execute("DELETE FROM TFAC_DETAIL");
        d->execute("DELETE FROM TFAC");
        d->execute("DELETE FROM TEXPV");
        QStringList noms, marques;
        QVariantList valeurs;
        for (auto it = f.begin(); it != f.end(); ++it) {
            noms << it.key();
            marques << "?";
            valeurs << it.value();
        }
        d->execute("INSERT INTO TFAC (" + noms.join(", ") + ") VALUES (" + marques.join(", ") + ")", valeurs);
        int n = 0;
        for (const Ligne &l : lignes)
            d->execute(
                "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                "TFAC_DETAIL_Imput, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_Qte, TFAC_DETAIL_PCRemise, "
                "TFAC_DETAIL_CodTVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {f.value("TFAC_NumFact"), ++n, l.typLig, l.imput, l.pu, l.qte, l.pc, l.code});
        auto rs = d->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact = ?", {f.value("TFAC_NumFact")});
        Recherches_Ecritures recherches(*d);
        const Resultat_Ecritures r = Ecritures_Facture(*d, *rs, 7, Lire_Table_TVA(*d), recherches);
        if (resultat)
            *resultat = r;
        QStringList out;
        const db::ResultRows rows =
            d->readRows("SELECT TEXPV_CODLIG, TEXPV_COMPTE, TEXPV_MONTANT, TEXPV_TAUX, "
                        "TEXPV_CODANO, TEXPV_NUM FROM TEXPV ORDER BY TEXPV_ID");
        qint64 somme = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const double montant = rows.value(i, 2).toDouble();
            // Whole cents, written without a binary tail.
            EXPECT_EQ(montant, std::round(montant * 100) / 100);
            somme += std::llround(montant * 100);
            EXPECT_EQ(rows.value(i, 5).toInt(), 7);
            out << QString("%1|%2|%3|%4|%5")
                       .arg(rows.value(i, 0).toString(), rows.value(i, 1).toString(),
                            QString::number(montant, 'f', 2), QString::number(rows.value(i, 3).toDouble()),
                            rows.value(i, 4).toString());
        }
        EXPECT_EQ(somme, 0) << "the rows do not balance";
        return out;
    }

    testsupport::TempDir dir;
    QString schemaPg;
    std::unique_ptr<db::Database> d;
};

TEST_P(Ecritures, RowsOfEachKindOfInvoice)
{
    const Ligne l706a{"706000", 100.0, 2.0, 0.0, "1"};
    const Ligne l706b{"706000", 50.0, 1.0, 10.0, "1"};
    struct Cas {
        const char *nom;
        QVariantMap champs;
        QList<Ligne> lignes;
        QStringList attendu;
    };
    const QList<Cas> cas = {
        {"header with cash discount",
         {{"TFAC_TxESC", 2.0}},
         {},
         {"1|706000|1020.41|0|0", "2|445710|204.08|20|0", "3|665000|-20.41|2|0", "2|445719|-4.08|20|0",
          "4||-1200.00|0|0"}},
        {"header without cash discount, job amount different",
         {},
         {},
         {"1|706000|1000.00|0|1", "2|445710|200.00|20|0", "4||-1200.00|0|0"}},
        {"carriage and fee with a rate",
         {{"TFAC_MtHT", 100.0},
          {"TFAC_MtTVA", 20.0},
          {"TFAC_FRAISTRANSP", 15.0},
          {"TFAC_CodTVAport", "1"},
          {"TFAC_ImputPort", "708500"},
          {"TFAC_FRAISFAC", 5.0},
          {"TFAC_CodTVAFraisFac", "2"},
          {"TFAC_ImputFraisFac", "708800"}},
         {},
         {"1|706000|100.00|0|1", "1|708500|15.00|0|0", "1|708800|5.00|0|0", "2|445710|20.00|20|0",
          "2|445710|3.00|20|0", "2|445712|0.28|5.5|0", "4||-143.28|0|0"}},
        {"carriage at a zero rate",
         {{"TFAC_FRAISTRANSP", 15.0}, {"TFAC_CodTVAport", "0"}, {"TFAC_ImputPort", "708500"}},
         {},
         {"1|706000|1000.00|0|1", "1|708500|15.00|0|0", "2|445710|200.00|20|0", "4||-1215.00|0|0"}},
        {"carriage and fee at 0 with empty accounts",
         {{"TFAC_ImputPort", QVariant()}, {"TFAC_CodTVAport", QVariant()}, {"TFAC_FRAISFAC", QVariant()}},
         {},
         {"1|706000|1000.00|0|1", "2|445710|200.00|20|0", "4||-1200.00|0|0"}},
        {"lines of one code",
         {{"TFAC_MtHT", 245.0}, {"TFAC_MtTVA", 49.0}},
         {l706a, l706b},
         {"1|706000|245.00|0|0", "2|445710|49.00|20|0", "4||-294.00|0|0"}},
        {"two codes in code order, a detailed account",
         {{"TFAC_MtHT", 130.0}, {"TFAC_MtTVA", 24.55}},
         {{"707000", 10.0, 1.0, 0.0, "2"}, {"707000", 20.0, 1.0, 0.0, "1"}, {"706000", 100.0, 1.0, 0.0, "1"}},
         {"1|706000|100.00|0|0", "1|707000|10.00|0|0", "1|707000|20.00|0|0", "2|445710|24.00|20|0",
          "2|445712|0.55|5.5|0", "4||-154.55|0|0"}},
        {"lines with cash discount",
         {{"TFAC_MtHT", 989.8}, {"TFAC_TxESC", 2.0}, {"TFAC_MtTVA", 197.96}},
         {{"706000", 500.0, 1.0, 0.0, "1"}, {"706000", 510.0, 1.0, 0.0, "1"}},
         {"1|706000|1010.00|0|0", "3|665000|-20.20|2|0", "2|445710|202.00|20|0", "2|445719|-4.04|20|0",
          "4||-1187.76|0|0"}},
        {"lines missing the net total by a cent",
         {{"TFAC_MtHT", 245.01}, {"TFAC_MtTVA", 49.0}},
         {l706a, l706b},
         {"1|706000|245.01|0|1", "2|445710|49.00|20|0", "4||-294.01|0|0"}},
        {"text lines only",
         {},
         {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "X"}},
         {"1|706000|1000.00|0|1", "2|445710|200.00|20|0", "4||-1200.00|0|0"}},
        {"a padded account joins its run",
         {{"TFAC_MtHT", 245.0}, {"TFAC_MtTVA", 49.0}},
         {{"706000    ", 100.0, 2.0, 0.0, "1"}, l706b},
         {"1|706000|245.00|0|0", "2|445710|49.00|20|0", "4||-294.00|0|0"}},
        {"credit note",
         {{"TFAC_MtHT", -500.0}, {"TFAC_MtTVA", -100.0}},
         {},
         {"1|706000|-500.00|0|1", "2|445710|-100.00|20|0", "4||600.00|0|0"}},
        {"down-payment invoice",
         {{"TFAC_Acompte", true}, {"TFAC_MtHT", 300.0}, {"TFAC_MtTVA", 60.0}},
         {},
         {"1|706000|300.00|0|1", "2|445710|60.00|20|0", "4||-360.00|0|0"}},
        {"custom job at its quote amount",
         {{"TFAC_MtHT", 1020.41}, {"TFAC_MtTVA", 204.08}},
         {},
         {"1|706000|1020.41|0|0", "2|445710|204.08|20|0", "4||-1224.49|0|0"}},
        {"custom job without quote amount",
         {{"TFAC_NumAff", "A0002"}},
         {},
         {"1|706000|1000.00|0|1", "2|445710|200.00|20|0", "4||-1200.00|0|0"}},
        {"custom job without quote amount, nothing invoiced",
         {{"TFAC_NumAff", "A0002"}, {"TFAC_MtHT", 0.0}, {"TFAC_MtTVA", 0.0}},
         {},
         {"1|706000|0.00|0|0", "4||0.00|0|0"}},
        {"standard job without amount",
         {{"TFAC_TypAff", "STD"}, {"TFAC_NumAff", "S0001"}},
         {},
         {"1|706000|1000.00|0|1", "2|445710|200.00|20|0", "4||-1200.00|0|0"}},
        {"direct sale",
         {{"TFAC_TypAff", "***"}, {"TFAC_NumAff", ""}, {"TFAC_MtHT", 245.0}, {"TFAC_MtTVA", 49.0}},
         {l706a, l706b},
         {"1|706000|245.00|0|0", "2|445710|49.00|20|0", "4||-294.00|0|0"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        T::reset();
        Resultat_Ecritures r;
        EXPECT_EQ(poster(facture(c.champs), c.lignes, &r), c.attendu);
        EXPECT_TRUE(r.postee);
        EXPECT_EQ(T::shownMessages(), QStringList());
    }
}

TEST_P(Ecritures, CommonFieldsAndTheDueDate)
{
    poster(facture({{"TFAC_condpaie", "30F"}, {"TFAC_TypAff", "STD"}, {"TFAC_NumAff", "S0001"}}), {});
    const db::ResultRows r = d->readRows(
        "SELECT TEXPV_NumFact, TEXPV_DatFact, TEXPV_CODCLI, TEXPV_NUMAFF, TEXPV_LIBELLE, TEXPV_CLIUSER1, "
        "TEXPV_CLIUSER2, TEXPV_AFFUSER1, TEXPV_AFFUSER2, TEXPV_MODREGL, TEXPV_DATECH FROM TEXPV");
    ASSERT_EQ(r.size(), 3);
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r.value(i, 0).toString(), "F1");
        EXPECT_EQ(r.value(i, 1).toDate(), QDate(2026, 1, 15));
        EXPECT_EQ(r.value(i, 2).toString(), "C1");
        EXPECT_EQ(r.value(i, 3).toString(), "S0001");
        EXPECT_EQ(r.value(i, 4).toString(), "Plateau");
        EXPECT_EQ(r.value(i, 5).toString(), "U1");
        EXPECT_EQ(r.value(i, 6).toString(), "");
        EXPECT_EQ(r.value(i, 7).toString(), "");
        EXPECT_EQ(r.value(i, 8).toString(), "SU2");
        EXPECT_EQ(r.value(i, 9).toString(), "CHQ");
        // 30 days from 15/01, then the end of that month.
        EXPECT_EQ(r.value(i, 10).toDate(), QDate(2026, 2, 28));
    }
    // Without terms, the invoice's date; a direct sale's label stored as it stands.
    poster(facture({{"TFAC_TypAff", "***"}, {"TFAC_condpaie", "ZZ"}}), {});
    EXPECT_EQ(d->scalar("SELECT TEXPV_DATECH FROM TEXPV").toDate(), QDate(2026, 1, 15));
    EXPECT_EQ(d->scalar("SELECT TEXPV_LIBELLE FROM TEXPV").toString(),
              QString::fromUtf8("Vente directe de pièces"));
}

TEST_P(Ecritures, RefusalsWriteNothing)
{
    const QString pf = "La facture (F1)", af = "La facture <F1> est incomplète - Traitement abandonné";
    const QString detail = "Le détail de la facture <F1> est incomplet - Traitement abandonné";
    const Ligne bonne{"706000", 1000.0, 1.0, 0.0, "1"};
    struct Cas {
        const char *nom;
        QVariantMap champs;
        QList<Ligne> lignes;
        QString message;
    };
    const QList<Cas> cas = {
        {"no cash-discount rate",
         {{"TFAC_TxESC", QVariant()}},
         {},
         pf + " est incomplète - Traitement abandonné"},
        {"no customer code",
         {{"TFAC_CodCli", QVariant()}},
         {},
         pf + " est incomplète - Traitement abandonné"},
        {"carriage without account",
         {{"TFAC_FRAISTRANSP", 10.0}, {"TFAC_CodTVAport", "1"}},
         {},
         pf + " a des conditions de Port incomplètes - Traitement abandonné"},
        {"carriage with a code without slot",
         {{"TFAC_FRAISTRANSP", 10.0}, {"TFAC_CodTVAport", "EX"}, {"TFAC_ImputPort", "708500"}},
         {},
         pf + " a des conditions de Port incomplètes - Traitement abandonné"},
        {"fee without code",
         {{"TFAC_FRAISFAC", 5.0}, {"TFAC_ImputFraisFac", "708800"}},
         {},
         pf + " a des frais de facturation incomplets - Traitement abandonné"},
        {"customer gone",
         {{"TFAC_CodCli", "GONE"}},
         {},
         "Le client <GONE> n'existe plus, le traitement ne peut s'effectuer"},
        {"job of no type",
         {{"TFAC_TypAff", "spe"}},
         {},
         "L'affaire <A0001> est de type indéterminé - Traitement interrompu"},
        {"job gone",
         {{"TFAC_NumAff", "A0999"}},
         {},
         "L'affaire <A0999> n'existe plus - Traitement interrompu"},
        {"job without label", {{"TFAC_NumAff", "A0003"}}, {}, af},
        {"line without discount percentage", {}, {bonne, {"706000", 1.0, 1.0, QVariant(), "1"}}, detail},
        {"line without account", {}, {bonne, {"  ", 1.0, 1.0, 0.0, "1"}}, detail},
        {"line without VAT code", {}, {bonne, {"706000", 1.0, 1.0, 0.0, QVariant()}}, detail},
        {"line with a small letter", {}, {bonne, {"706000", 1.0, 1.0, 0.0, "a"}}, detail},
        {"line with two characters", {}, {bonne, {"706000", 1.0, 1.0, 0.0, "EX"}}, detail},
        {"header without default account", {{"TFAC_ImputDef", QVariant()}}, {}, af},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        T::reset();
        Resultat_Ecritures r;
        EXPECT_EQ(poster(facture(c.champs), c.lignes, &r), QStringList());
        EXPECT_FALSE(r.postee);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(T::shownMessages(), QStringList{c.message});
    }
}

TEST_P(Ecritures, AnOlderDatabaseGainsTheLedgerTable)
{
    d->tableDefs().dropTable("TEXPV");
    d->tableDefs().refresh();
    QStringList manque;
    for (const schema::Addition &a : schema::missingFrom(*d, schema::Base::Appli))
        manque.append(a.name.toUpper());
    EXPECT_EQ(manque, QStringList{"TEXPV"});
    EXPECT_FALSE(core::upgradeStructure(*d, schema::Base::Appli).failed);
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TAFF_LibOpe FROM TAFF WHERE TAFF_Numaff = 'A0001'").toString(), "Caisse");
    EXPECT_EQ(poster(facture(), {}).size(), 3);
}

// The ledger rows numbered in the order they are written, so that a definition reads them in that
// order on both engines; a table made before the key gains it at the upgrade, its rows kept in order.
TEST_P(Ecritures, TheRowsAreKeyedInTheOrderWritten)
{
    db::TableDef ancienne = *schema::find(schema::Base::Appli, "TEXPV");
    ancienne.columns.removeIf([](const db::ColumnDef &c) { return c.name == "TEXPV_ID"; });
    ancienne.primaryKey.clear();
    d->tableDefs().dropTable("TEXPV");
    d->tableDefs().createTable(ancienne);
    d->tableDefs().refresh();
    d->execute("INSERT INTO TEXPV (TEXPV_NUM, TEXPV_NumFact) VALUES (0, 'B'), (0, 'A')");
    EXPECT_FALSE(core::upgradeStructure(*d, schema::Base::Appli).failed);
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
    const auto ordre = [&] {
        QStringList r;
        const db::ResultRows rows =
            d->readRows("SELECT TEXPV_NumFact, TEXPV_CODLIG, TEXPV_MONTANT FROM TEXPV ORDER BY TEXPV_ID");
        for (int i = 0; i < rows.size(); ++i)
            r << rows.value(i, 0).toString() + "|" + rows.value(i, 1).toString() + "|" +
                     QString::number(rows.value(i, 2).toDouble());
        return r;
    };
    EXPECT_EQ(ordre(), (QStringList{"B||0", "A||0"}));
    // The rows of an invoice, as written: its lines, its VAT, then the customer's row last.
    QStringList codes;
    for (const QString &l : poster(facture(), {}))
        codes << l.section('|', 0, 0);
    QStringList parId;
    for (const QString &l : ordre())
        parId << l.section('|', 1, 1);
    EXPECT_EQ(parId, codes);
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.last(), "4");
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, Ecritures, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
