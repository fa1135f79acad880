// The demo family as `volskar --create-demo` makes it: one workshop's year whose rows obey the
// rules the windows check, and the README's account of it.
#include "core/context.h"
#include "db/database.h"
#include "db/savedqueries.h"
#include "demo/demo.h"
#include "exchange/definitions.h"
#include "exchange/ecritures.h"
#include "exchange/engine.h"
#include "forms/values.h"
#include "invoicing/factures.h"
#include "invoicing/numerotationfac.h"
#include "preinvoice/enregistrement.h"
#include "preinvoice/lignes.h"
#include "preinvoice/totaux.h"
#include "receivables/listefactures.h"
#include "receivables/traites.h"
#include "reference/regles.h"
#include "testsupport.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One demo family for the whole program: every check only reads it.
class DemoFamille : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::TempDir;
        QString error;
        s_ok = demo::creerFamilleDemo(s_dir->path() + "demo", &error);
        s_error = error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_ok) << s_error;
        appli = db::Database::open(data(), "VOLSKAR.db", db::OpenMode::ReadOnly);
    }
    static QString data() { return s_dir->path() + "demo/data/"; }

    // Every row the query gives, as "a|b|c" texts: a check lists what breaks its rule.
    static QStringList rows(db::Database &d, const QString &sql)
    {
        const db::ResultRows r = d.readRows(sql);
        QStringList out;
        for (int i = 0; i < r.size(); ++i) {
            QStringList values;
            for (int c = 0; c < r.columns().size(); ++c)
                values << r.value(i, c).toString();
            out << values.join('|');
        }
        return out;
    }

    // The same rows as one text, for a check that expects none.
    static std::string liste(db::Database &d, const QString &sql)
    {
        return rows(d, sql).join("; ").toStdString();
    }

    invoicing::ParametresNumFact parametres()
    {
        return {appli->scalar("SELECT TPAR_NumContinue FROM TPAR").toBool(),
                appli->scalar("SELECT TPAR_SeqFac2 FROM TPAR").toInt(),
                appli->scalar("SELECT TPAR_SeqFac3 FROM TPAR").toInt()};
    }

    std::unique_ptr<db::Database> appli;
    static testsupport::TempDir *s_dir;
    static bool s_ok;
    static std::string s_error;
};

testsupport::TempDir *DemoFamille::s_dir = nullptr;
bool DemoFamille::s_ok = false;
std::string DemoFamille::s_error;

// Every invoice and credit note bears a number of the rule; each series (a year's sequence) runs
// from its first counter without a gap, its dates never going back, and the program's own date
// check accepts each number where it stands.
TEST_F(DemoFamille, ChaqueSerieEstContinueDansLOrdreDesDates)
{
    const invoicing::ParametresNumFact p = parametres();
    ASSERT_TRUE(p.numContinue);
    const db::ResultRows r = appli->readRows(
        "SELECT TFAC_NumFact, TFAC_DATFACT FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%' ORDER BY TFAC_NumFact");
    ASSERT_GT(r.size(), 20);
    QMap<QString, QList<std::pair<qint64, QDate>>> series;
    for (int i = 0; i < r.size(); ++i) {
        const QString numero = r.value(i, 0).toString();
        const QDate date = r.value(i, 1).toDate();
        EXPECT_TRUE(invoicing::Numero_Conforme(numero, true)) << numero.toStdString();
        EXPECT_EQ(numero.left(4).toInt(), date.year()) << numero.toStdString();
        const invoicing::SerieNumFact serie = invoicing::Serie_Du_Numero(numero, p);
        series[serie.premier].append({numero.right(5).toLongLong(), date});
        const auto refus = invoicing::Controle_Date_NumFact(*appli, QString(), numero, date, p);
        EXPECT_FALSE(refus.has_value()) << numero.toStdString() << ": "
                                        << (refus ? refus->description().toStdString() : "");
    }
    ASSERT_GE(series.size(), 3); // two years of the first sequence, one of the second
    for (auto s = series.cbegin(); s != series.cend(); ++s) {
        qint64 attendu = s.key().right(5).toLongLong();
        QDate avant;
        for (const auto &[compteur, date] : s.value()) {
            EXPECT_EQ(compteur, attendu) << "series from " << s.key().toStdString();
            EXPECT_GE(date, avant) << "series from " << s.key().toStdString() << ", counter " << compteur;
            attendu = compteur + 1;
            avant = date;
        }
    }
}

// Each numbered invoice's products and VAT are those of its lines: each priced line's net amount
// to the cent, lowered by the early-payment discount, the VAT of each code's summed base.
TEST_F(DemoFamille, LEnteteDeChaqueFactureEgaleSesLignes)
{
    QMap<QString, double> taux;
    const db::ResultRows t = appli->readRows("SELECT TTVA_Code, TTVA_Taux FROM TTVA");
    for (int i = 0; i < t.size(); ++i)
        taux[t.value(i, 0).toString().trimmed()] = t.value(i, 1).toDouble();
    const db::ResultRows f = appli->readRows(
        "SELECT TFAC_NumFact, TFAC_MtHT, TFAC_MtTVA, TFAC_TxESC FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%'");
    const auto cents = [](double v) { return std::round(v * 100) / 100; };
    for (int i = 0; i < f.size(); ++i) {
        const QString numero = f.value(i, 0).toString();
        const double escompte = 1 - f.value(i, 3).toDouble() / 100;
        const db::ResultRows l = appli->readRows(
            "SELECT TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA "
            "FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? AND UPPER(TFAC_DETAIL_TypLig) <> 'X'",
            {numero});
        EXPECT_GT(l.size(), 0) << numero.toStdString() << " has no priced line";
        QMap<QString, double> bases;
        for (int j = 0; j < l.size(); ++j)
            bases[l.value(j, 3).toString().trimmed()] +=
                cents(l.value(j, 0).toDouble() * l.value(j, 1).toDouble() * (1 - l.value(j, 2).toDouble() / 100));
        double produits = 0, tva = 0;
        for (auto b = bases.cbegin(); b != bases.cend(); ++b) {
            ASSERT_TRUE(taux.contains(b.key())) << numero.toStdString() << ": VAT code " << b.key().toStdString();
            produits += b.value();
            tva += cents(b.value() * escompte * taux.value(b.key()) / 100);
        }
        EXPECT_NEAR(f.value(i, 1).toDouble(), cents(produits * escompte), 0.005) << numero.toStdString();
        EXPECT_NEAR(f.value(i, 2).toDouble(), tva, 0.005) << numero.toStdString();
    }
}

// Every invoice, credit note, down-payment and product invoice of the demo posts into the sales
// ledger by its rules, none refused and each balanced to the cent: the demo's invoices are what an
// office sends its accountant. What the ledger asks of them stands there too: every job with its
// quote amount, VAT codes of one character, priced lines with their discount, a job type on every
// invoice.
TEST_F(DemoFamille, ChaqueFactureSePasseAuLivreDesVentes)
{
    EXPECT_EQ(liste(*appli, "SELECT TAFF_Numaff FROM TAFF WHERE TAFF_MONTANT IS NULL"), "");
    EXPECT_EQ(liste(*appli, "SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_Montant IS NULL"), "");
    EXPECT_EQ(liste(*appli, "SELECT TTVA_Code FROM TTVA WHERE LENGTH(TTVA_Code) <> 1"), "");
    EXPECT_EQ(liste(*appli, "SELECT TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig FROM TFAC_DETAIL WHERE "
                            "UPPER(TFAC_DETAIL_TypLig) <> 'X' AND TFAC_DETAIL_PCRemise IS NULL"),
              "");
    EXPECT_EQ(liste(*appli, "SELECT TFAC_NumFact FROM TFAC WHERE TFAC_TypAff IS NULL OR TFAC_TypAff = ''"),
              "");

    // Posted on the family itself, under a transaction never committed.
    auto d = db::Database::open(data(), "VOLSKAR.db");
    core::Context &c = core::ctx();
    const QStringList codesAvant = c.Tab_TIMP_Code;
    const QVector<bool> detailleAvant = c.Tab_TIMP_Detaille;
    const db::ResultRows imp = d->readRows("SELECT TIMP_CODE, TIMP_Detaille FROM TIMP");
    c.Tab_TIMP_Code.clear();
    c.Tab_TIMP_Detaille.clear();
    for (int i = 0; i < imp.size(); ++i) {
        c.Tab_TIMP_Code << imp.value(i, 0).toString();
        c.Tab_TIMP_Detaille << imp.value(i, 1).toBool();
    }
    c.ParamG_ImputESC = d->scalar("SELECT TPAR_ImputESC FROM TPAR").toString();
    QStringList refusees;
    int postees = 0;
    {
        db::Transaction t(*d);
        d->execute("DELETE FROM TEXPV");
        const exchange::Table_TVA tva = exchange::Lire_Table_TVA(*d);
        exchange::Recherches_Ecritures recherches(*d);
        const auto factures =
            d->openRecordset("SELECT * FROM TFAC WHERE TFAC_NumFact NOT LIKE ? ORDER BY TFAC_NumFact",
                             {QString(invoicing::prefixePrefacture() + '%')}, db::OpenMode::ReadOnly);
        const int colNum = factures->fieldIndex("TFAC_NumFact");
        for (qint32 ordinal = 0; !factures->eof(); factures->moveNext(), ++ordinal) {
            const exchange::Resultat_Ecritures r =
                exchange::Ecritures_Facture(*d, *factures, ordinal, tva, recherches);
            if (r.postee)
                ++postees;
            else
                refusees << factures->value(colNum).toString() + ": " + r.message;
        }
        EXPECT_EQ(refusees.join("\n").toStdString(), "");
        EXPECT_EQ(postees,
                  appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%'").toInt());
        // Each invoice's rows add up to exactly zero, in cents.
        EXPECT_EQ(liste(*d, "SELECT TEXPV_NumFact FROM TEXPV GROUP BY TEXPV_NumFact "
                            "HAVING ABS(SUM(ROUND(TEXPV_MONTANT * 100))) > 0"),
                  "");
    }
    c.Tab_TIMP_Code = codesAvant;
    c.Tab_TIMP_Detaille = detailleAvant;
    c.ParamG_ImputESC.clear();
}

// Every credit note is one its window saves: with its site and the invoice it credits, an
// invoice of the same customer dated before it.
TEST_F(DemoFamille, ChaqueAvoirASonSiteEtSaFactureDOrigine)
{
    EXPECT_EQ(
        liste(*appli,
              "SELECT a.TFAC_NumFact FROM TFAC a LEFT JOIN TFAC f ON f.TFAC_NumFact = a.TFAC_NumFactRef "
              "WHERE a.TFAC_MtHT < 0 AND (a.TFAC_Site IS NULL OR a.TFAC_Site = '' OR "
              "f.TFAC_NumFact IS NULL OR f.TFAC_CodCli <> a.TFAC_CodCli OR f.TFAC_DATFACT > a.TFAC_DATFACT)"),
        "");
    EXPECT_GT(appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_MtHT < 0").toInt(), 0);
}

// Every invoice of a job is billed to that job's customer, as the invoice window takes it from
// the job.
TEST_F(DemoFamille, ChaqueFactureEstAuClientDeSonAffaire)
{
    EXPECT_EQ(liste(*appli, "SELECT TFAC_NumFact FROM TFAC JOIN TAFF ON TAFF_Numaff = TFAC_NumAff "
                            "WHERE TFAC_TypAff = 'SPE' AND TFAC_CodCli <> TAFF_CodCli"),
              "");
    EXPECT_EQ(liste(*appli, "SELECT TFAC_NumFact FROM TFAC JOIN TAFS ON TAFS_NUMAFF = TFAC_NumAff "
                            "WHERE TFAC_TypAff = 'STD' AND TFAC_CodCli <> TAFS_CodCli"),
              "");
}

// Every pre-invoice is one its window saves as it stands: a default VAT code of the table (a
// foreign customer's products and carriage at a 0 % code), priced lines at codes of the table, an
// amount and a VAT that are its lines' totals as the window computes them, and none of the
// questions or refusals of the save (the quote's amount for a quoted job, the lines valued).
TEST_F(DemoFamille, ChaquePrefactureEstCeQueSaFenetreEnregistre)
{
    auto contexte = std::make_unique<core::Context>();
    contexte->Rs_TTVA = appli->openTable("TTVA", db::OpenMode::ReadOnly);
    core::setContext(std::move(contexte));
    QMap<QString, double> taux;
    const db::ResultRows t = appli->readRows("SELECT TTVA_Code, TTVA_Taux FROM TTVA");
    for (int i = 0; i < t.size(); ++i)
        taux[t.value(i, 0).toString()] = t.value(i, 1).toDouble();
    const db::ResultRows f = appli->readRows(
        "SELECT TFAC_NumFact, TFAC_MtHT, TFAC_MtTVA, TFAC_TxESC, TFAC_CodTva, TFAC_CodTVAport, TCLI_Pays, "
        "TAFF_MONTANT, TFAC_OptTextDevis, TFAC_OptCompo3, TFAC_CondPaie, TFAC_ModRegl, TFAC_TypTrait FROM "
        "TFAC "
        "JOIN TCLI ON TCLI_Code = TFAC_CodCli JOIN TAFF ON TAFF_Numaff = TFAC_NumAff "
        "WHERE TFAC_NumFact LIKE 'PF-%'");
    ASSERT_GE(f.size(), 8);
    ASSERT_EQ(f.size(), appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact LIKE 'PF-%'").toInt());
    reference::TauxTVA tva;
    for (int i = 0; i < f.size(); ++i) {
        const QString numero = f.value(i, 0).toString();
        SCOPED_TRACE(numero.toStdString());
        const QString code = f.value(i, 4).toString(), port = f.value(i, 5).toString();
        ASSERT_TRUE(taux.contains(code)) << "default VAT code '" << code.toStdString() << "'";
        EXPECT_TRUE(taux.contains(port)) << "carriage VAT code '" << port.toStdString() << "'";
        const QString pays = f.value(i, 6).toString().trimmed();
        if (!pays.isEmpty() && pays != "F") {
            EXPECT_EQ(taux.value(code), 0.0);
            EXPECT_EQ(taux.value(port), 0.0);
        }
        EXPECT_FALSE(preinvoice::Controle_Entete({numero.mid(3), f.value(i, 10).toString(),
                                                  f.value(i, 11).toString(), f.value(i, 12).toString(), code})
                         .has_value());
        preinvoice::TotauxLignes totaux(taux.keys(), f.value(i, 3).toDouble());
        const db::ResultRows l = appli->readRows(
            "SELECT TFAC_DETAIL_TypLig, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixRevUnitHT, "
            "TFAC_DETAIL_PrixVenUnitHT, "
            "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? "
            "ORDER BY TFAC_DETAIL_NumLig",
            {numero});
        int prixees = 0;
        for (int j = 0; j < l.size(); ++j) {
            const int categorie = preinvoice::Categorie_Ligne(l.value(j, 0).toString().toUpper());
            if (categorie < 0)
                continue;
            ++prixees;
            const QString codeLigne = l.value(j, 5).toString();
            EXPECT_TRUE(taux.contains(codeLigne))
                << "line " << j + 1 << ": VAT code " << codeLigne.toStdString();
            const double qte = l.value(j, 1).toDouble();
            totaux.ajouter(categorie, qte, l.value(j, 2).toDouble(),
                           preinvoice::Total_Ligne(qte, l.value(j, 3).toDouble(), l.value(j, 4).toDouble()),
                           codeLigne);
        }
        EXPECT_GT(prixees, 0) << "no priced line";
        EXPECT_NEAR(f.value(i, 1).toDouble(), totaux.venteTotale(), 0.005);
        EXPECT_NEAR(f.value(i, 2).toDouble(), totaux.tva(tva), 0.005);
        const preinvoice::ControleMontants c = preinvoice::Controle_Montants(
            {forms::numberText(f.value(i, 1).toDouble()),
             f.value(i, 7).isNull() ? QString() : forms::numberText(f.value(i, 7).toDouble()),
             forms::numberText(totaux.venteTotale()), f.value(i, 8).toBool(), f.value(i, 9).toBool()});
        EXPECT_FALSE(c.montantVide || c.questionDevis || c.questionPrixCalcule || c.questionValorisation ||
                     c.decocherValorisation);
    }
    core::setContext(nullptr);
}

// No pre-invoice, invoice, line, unit, down payment, hour or receipt names a job, a customer or an
// invoice that the family does not hold.
TEST_F(DemoFamille, AucuneReferenceNeManque)
{
    const struct {
        const char *quoi;
        const char *base; // the database the query runs on, with the program's attached as "a"
        const char *sql;
    } cas[] = {
        {"invoice or pre-invoice of no job", "VOLSKAR.db",
         "SELECT TFAC_NumFact, TFAC_NumAff FROM TFAC WHERE COALESCE(TFAC_NumAff, '') NOT IN ('', '*') "
         "AND TFAC_NumAff NOT IN (SELECT TAFF_Numaff FROM TAFF)"},
        {"invoice of no customer", "VOLSKAR.db",
         "SELECT TFAC_NumFact, TFAC_CodCli FROM TFAC WHERE TFAC_CodCli NOT IN (SELECT TCLI_Code FROM TCLI)"},
        {"job of no customer", "VOLSKAR.db",
         "SELECT TAFF_Numaff, TAFF_CodCli FROM TAFF WHERE TAFF_CodCli NOT IN (SELECT TCLI_Code FROM TCLI)"},
        {"line of no invoice", "VOLSKAR.db",
         "SELECT DISTINCT TFAC_DETAIL_NumFact FROM TFAC_DETAIL "
         "WHERE TFAC_DETAIL_NumFact NOT IN (SELECT TFAC_NumFact FROM TFAC)"},
        {"credit note of no invoice", "VOLSKAR.db",
         "SELECT TFAC_NumFact, TFAC_NumFactRef FROM TFAC WHERE COALESCE(TFAC_NumFactRef, '') <> '' "
         "AND TFAC_NumFactRef NOT IN (SELECT TFAC_NumFact FROM TFAC)"},
        {"unit of no job", "VOLSKAR.db",
         "SELECT TAFF_DETAIL_Numaff FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff NOT IN (SELECT TAFF_Numaff FROM TAFF)"},
        {"unit invoiced by no invoice", "VOLSKAR.db",
         "SELECT TAFF_DETAIL_Numaff, TAFF_DETAIL_NumFact FROM TAFF_DETAIL "
         "WHERE COALESCE(TAFF_DETAIL_NumFact, '') <> '' AND TAFF_DETAIL_NumFact NOT IN (SELECT TFAC_NumFact FROM TFAC)"},
        {"down payment of no job or invoice", "VOLSKAR.db",
         "SELECT TAFF_ACPTE_NumAff, TAFF_ACPTE_NumFact FROM TAFF_ACPTE "
         "WHERE TAFF_ACPTE_NumAff NOT IN (SELECT TAFF_Numaff FROM TAFF) OR (COALESCE(TAFF_ACPTE_NumFact, '') <> '' "
         "AND TAFF_ACPTE_NumFact NOT IN (SELECT TFAC_NumFact FROM TFAC))"},
        {"standard job of no customer, or not under its name", "VOLSKAR.db",
         "SELECT TAFS_NUMAFF, TAFS_CodCli FROM TAFS LEFT JOIN TCLI ON TCLI_Code = TAFS_CodCli "
         "WHERE TCLI_Code IS NULL OR COALESCE(TAFS_NomClient, '') <> SUBSTR(TCLI_RS, 1, 15)"},
        {"delivery note of no standard job", "VOLSKAR.db",
         "SELECT TBLI_NumBL, TBLI_NumAff FROM TBLI WHERE TBLI_NumAff NOT IN (SELECT TAFS_NUMAFF FROM TAFS)"},
        {"standard job without a site of the stock", "LURIMBAS.db",
         "SELECT TAFS_NUMAFF, TAFS_Site FROM a.TAFS WHERE COALESCE(TAFS_Site, '') NOT IN (SELECT TSITE_CODE "
         "FROM TSITE WHERE TSITE_Inactif = 0)"},
        {"article sold at no price", "LURIMBAS.db",
         "SELECT TARTI_CODART, TARTI_PVU1, TARTI_PVU2 FROM TARTI WHERE (COALESCE(TARTI_PVU1, 0) <= 0 OR "
         "COALESCE(TARTI_PVU2, 0) <= 0) AND TARTI_CODART IN (SELECT TAFS_DETAIL_CODART FROM a.TAFS_DETAIL "
         "UNION SELECT TBLI_DETAIL_CodArt FROM a.TBLI_DETAIL UNION SELECT TFAC_DETAIL_Codart FROM "
         "a.TFAC_DETAIL)"},
        {"hours of no job", "OSKEVARD.db",
         "SELECT THEU_NumAff FROM THEU WHERE SUBSTR(THEU_NumAff, 1, 5) NOT IN (SELECT TAFF_Numaff FROM a.TAFF)"},
        {"receipt of no job or invoice", "ENCAISSE.db",
         "SELECT TENC_DETAIL_NumAff, TENC_DETAIL_NumFact FROM TENC_DETAIL "
         "WHERE TRIM(COALESCE(TENC_DETAIL_NumAff, '')) NOT IN ('', '*') "
         "AND TENC_DETAIL_NumAff NOT IN (SELECT TAFF_Numaff FROM a.TAFF) OR (COALESCE(TENC_DETAIL_NumFact, '') <> '' "
         "AND TENC_DETAIL_NumFact NOT IN (SELECT TFAC_NumFact FROM a.TFAC))"},
    };
    for (const auto &c : cas) {
        auto d = db::Database::open(data(), c.base, db::OpenMode::ReadOnly);
        d->execute("ATTACH DATABASE ? AS a", {QString(data() + "VOLSKAR.db")});
        EXPECT_EQ(rows(*d, c.sql), QStringList()) << c.quoi;
    }
}

// Every delivery note's lines left the stock through the stock engine: for each note and stock
// article, the exits imputed to the note (returns negative) make up its lines' quantity, each
// imputed to the job's customer; the tail lifts' note took them from two batches. Deleting a
// note gives back only what left.
TEST_F(DemoFamille, ChaqueLigneDeBLEstSortieDuStock)
{
    auto stock = db::Database::open(data(), "LURIMBAS.db", db::OpenMode::ReadOnly);
    stock->execute("ATTACH DATABASE ? AS a", {QString(data() + "VOLSKAR.db")});
    const QString livre = "SELECT B.TBLI_DETAIL_NumBL AS N, B.TBLI_DETAIL_CodArt AS A, SUM(B.TBLI_DETAIL_Qte) "
                          "AS Q FROM a.TBLI_DETAIL B JOIN TARTI ON TARTI_CODART = B.TBLI_DETAIL_CodArt "
                          "GROUP BY 1, 2";
    const QString sorti = "SELECT TMVTS_IMP1 AS N, TMVTS_CODART AS A, SUM(TMVTS_QTE) AS Q FROM TMVTS WHERE "
                          "TMVTS_CODMVT = 'S' AND TMVTS_IMP1 IN (SELECT TBLI_NumBL FROM a.TBLI) GROUP BY 1, 2";
    EXPECT_EQ(rows(*stock, QString("SELECT L.N, L.A, L.Q, S.Q FROM (%1) L LEFT JOIN (%2) S ON S.N = L.N AND "
                                   "S.A = L.A WHERE S.Q IS NULL OR ABS(S.Q - L.Q) > 0.0001 UNION ALL "
                                   "SELECT S.N, S.A, NULL, S.Q FROM (%2) S LEFT JOIN (%1) L ON L.N = S.N AND "
                                   "L.A = S.A WHERE L.N IS NULL")
                                   .arg(livre, sorti)),
              QStringList());
    EXPECT_GE(stock->scalar(QString("SELECT COUNT(*) FROM (%1)").arg(sorti)).toInt(), 12);
    EXPECT_EQ(rows(*stock, "SELECT TMVTS_IMP1, TMVTS_IMP2, TAFS_CodCli FROM TMVTS JOIN a.TBLI ON TBLI_NumBL = "
                           "TMVTS_IMP1 JOIN a.TAFS ON TAFS_NUMAFF = TBLI_NumAff WHERE TMVTS_CODMVT = 'S' AND "
                           "COALESCE(TMVTS_IMP2, '') <> TAFS_CodCli"),
              QStringList());
    EXPECT_EQ(stock->scalar("SELECT COUNT(DISTINCT TMVTS_LOT) FROM TMVTS WHERE TMVTS_CODART = 'HAYON-1500' AND "
                            "TMVTS_CODMVT = 'S' AND TMVTS_IMP1 IN (SELECT TBLI_NumBL FROM a.TBLI)")
                  .toInt(),
              2);
}

// A job is invoiced when its invoices are (but for one invoiced unit by unit, or wholly
// credited); pre-invoiced or verified when it has its pre-invoice.
TEST_F(DemoFamille, LEtatDeChaqueAffaireSuitSesFactures)
{
    const db::ResultRows r = appli->readRows("SELECT TAFF_Numaff, TAFF_Etat FROM TAFF");
    for (int i = 0; i < r.size(); ++i) {
        const QString job = r.value(i, 0).toString(), etat = r.value(i, 1).toString().trimmed();
        const db::ResultRows f = appli->readRows(
            "SELECT TFAC_NumFact, TFAC_TypAff, TFAC_MtHT, TFAC_Acompte, TFAC_FRAISTRANSP FROM TFAC WHERE TFAC_NumAff = ?",
            {job});
        int factures = 0;
        bool prefacture = false;
        double net = 0;
        for (int j = 0; j < f.size(); ++j) {
            const auto genre = invoicing::Genre_Facture(f.value(j, 0).toString(), f.value(j, 1).toString(),
                                                        f.value(j, 2).toDouble(), f.value(j, 3).toBool());
            prefacture |= genre == invoicing::GenreFacture::Prefacture;
            factures += genre == invoicing::GenreFacture::FactureAffaire;
            if (genre == invoicing::GenreFacture::FactureAffaire || genre == invoicing::GenreFacture::Avoir)
                net += f.value(j, 2).toDouble() + f.value(j, 4).toDouble();
        }
        const int unitesOuvertes =
            appli->scalar("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? "
                          "AND COALESCE(TAFF_DETAIL_NumFact, '') = ''",
                          {job})
                .toInt();
        if (etat == "F") {
            EXPECT_GT(factures, 0) << job.toStdString() << " invoiced without an invoice";
        } else if (factures > 0) {
            EXPECT_TRUE(unitesOuvertes > 0 || net <= 0)
                << job.toStdString() << " in state '" << etat.toStdString() << "' with its invoices";
        }
        if (etat == "P" || etat == "V") {
            EXPECT_TRUE(prefacture) << job.toStdString() << " in state " << etat.toStdString() << " without pre-invoice";
        }
    }
}

// Every customer a document prints (an invoice's, a job's, a standard job's and its delivery notes')
// has the postal address and the billing name its templates print.
TEST_F(DemoFamille, ChaqueClientDUnDocumentASonAdresse)
{
    EXPECT_EQ(rows(*appli, "SELECT TCLI_Code FROM TCLI WHERE (TCLI_Code IN (SELECT TFAC_CodCli FROM TFAC) "
                           "OR TCLI_Code IN (SELECT TAFF_CodCli FROM TAFF) "
                           "OR TCLI_Code IN (SELECT TAFS_CodCli FROM TAFS)) AND (COALESCE(TCLI_Adr1, '') = '' "
                           "OR COALESCE(TCLI_CodP, '') = '' OR COALESCE(TCLI_Ville, '') = '' "
                           "OR COALESCE(TCLI_RSFact, '') = '' OR COALESCE(TCLI_AdrFact1, '') = '' "
                           "OR COALESCE(TCLI_VilleFact, '') = '')"),
              QStringList());
    // The foreign customers' sales go at a 0 % code, which the VAT table holds.
    EXPECT_GT(appli->scalar("SELECT COUNT(*) FROM TFAC JOIN TTVA ON TTVA_Code = TFAC_CodTVA JOIN TCLI ON "
                            "TCLI_Code = TFAC_CodCli WHERE TTVA_Taux = 0 AND TCLI_Pays <> 'F'")
                  .toInt(),
              0);
}

// The invoice lists find in the demo, whatever day it is made, each case of a customer's account
// their rows and totals tell apart: an invoice overdue, one due today and one settled; terms with
// end of month with and without added days; a paid amount and a fee left Null; and, for the
// outstanding invoices, short payments just above and just below 0.1, and an invoice whose
// carriage VAT alone is unpaid (left out of the outstanding list, still due in the global one).
TEST_F(DemoFamille, LesListesDeFacturesTrouventChaqueCasDuCompteClient)
{
    // An invoice without its paid amount and one without its fee, as a folder of an older program
    // holds them, made on a copy of the program's database.
    testsupport::TempDir copie;
    ASSERT_TRUE(QFile::copy(data() + "VOLSKAR.db", copie.file("VOLSKAR.db")));
    appli.reset();
    appli = db::Database::open(copie.path(), "VOLSKAR.db", db::OpenMode::ReadWrite);
    appli->execute("UPDATE TFAC SET TFAC_REGLE = NULL WHERE TFAC_NumAff = 'A0171'");
    appli->execute("UPDATE TFAC SET TFAC_FRAISFAC = NULL WHERE TFAC_NumAff = 'A0174'");
    auto contexte = std::make_unique<core::Context>();
    contexte->Rs_TTVA = appli->openTable("TTVA", db::OpenMode::ReadOnly);
    core::setContext(std::move(contexte));
    reference::TauxTVA tva;
    const QDate aujourdhui = QDate::currentDate();
    const db::ResultRows r = appli->readRows(receivables::requeteListeFactures());
    const QStringList champs = receivables::champsListe();
    QSet<QString> enCours;
    const db::ResultRows e = appli->readRows(receivables::requeteEnCours());
    for (int i = 0; i < e.size(); ++i)
        enCours.insert(e.value(i, "TFAC_NumFact").toString());
    QSet<QString> trouves;
    for (int i = 0; i < r.size(); ++i) {
        QVariantList v;
        for (const QString &champ : champs)
            v.append(r.value(i, champ));
        receivables::Remplir_Ligne(v, tva);
        const auto at = [&v](int colonne) { return v.at(colonne - 1); };
        const QString numero = at(receivables::ColNumFact).toString();
        const bool du = at(receivables::ColResteCache).toString() != "0";
        const QString echeance = at(receivables::ColEcheance).toString();
        const double stocke = r.value(i, "RESTEDU").toDouble();
        const double port = r.value(i, "TFAC_FRAISTRANSP").toDouble();
        if (du && receivables::Echeance_Depassee(echeance, aujourdhui))
            trouves << "overdue";
        if (du && echeance == forms::dateText(aujourdhui))
            trouves << "due today";
        if (!du && r.value(i, "TFAC_DatFact").toDate() >= aujourdhui.addDays(-100))
            trouves << "settled this season";
        if (r.value(i, "CDP_FDM").toBool())
            trouves << (r.value(i, "CDP_LE").toInt() > 0 ? "end of month and days" : "end of month");
        if (r.value(i, "TFAC_Regle").isNull())
            trouves << "paid amount Null";
        if (r.value(i, "TFAC_FraisFac").isNull())
            trouves << "fee Null";
        if (stocke > 0.105 && stocke < 0.2 && enCours.contains(numero))
            trouves << "just above the threshold";
        if (du && stocke > 0 && stocke < 0.1 && !enCours.contains(numero))
            trouves << "just below the threshold";
        // Owing only its carriage's VAT: due by the one rule, so listed as outstanding.
        if (du && port > 0 && enCours.contains(numero) &&
            std::abs(stocke - tva.montant(port, r.value(i, "TFAC_CodTVAPort").toString())) < 0.005 &&
            std::abs(forms::parseNumber(at(receivables::ColResteCache).toString()).value_or(0) -
                     tva.montant(port, r.value(i, "TFAC_CodTVAPort").toString())) < 0.005)
            trouves << "carriage VAT alone unpaid";
    }
    core::setContext(nullptr);
    for (const char *cas : {"overdue", "due today", "settled this season", "end of month and days",
                            "end of month", "paid amount Null", "fee Null", "just above the threshold",
                            "just below the threshold", "carriage VAT alone unpaid"})
        EXPECT_TRUE(trouves.contains(cas)) << cas;
}

// The bills window finds in the demo what its prints tell apart, each bill with the bank details
// it prints: bills per invoice, one partly paid; bills on statement, one with carriage and fee, a
// credit note among them; magnetic bills over two months beside one already on a printed list,
// and a credit note. Every invoice paid by bill of exchange has the bill type it is found by.
TEST_F(DemoFamille, LesTraitesEtLesLCRDeLaDemoSontImprimablesAvecLeursCoordonnees)
{
    const QStringList sansType = rows(*appli, "SELECT TFAC_NumFact FROM TFAC WHERE TFAC_ModRegl = 'TRT' AND "
                                              "COALESCE(TFAC_TypTrait, '') NOT IN ('F', 'R')");
    EXPECT_TRUE(sansType.isEmpty()) << sansType.join(", ").toStdString();
    const auto coordonnees = [](const QString &banque, const receivables::PartsBancaires &rib) {
        static const QRegularExpression chiffres("^[0-9]+$");
        return !banque.trimmed().isEmpty() && !rib.sansCoordonnees && chiffres.match(rib.rib1).hasMatch() &&
               chiffres.match(rib.rib2).hasMatch() && chiffres.match(rib.rib3).hasMatch() &&
               chiffres.match(rib.rib4).hasMatch();
    };
    QSet<QString> trouves;
    receivables::CriteresTraites parFacture;
    parFacture.premiere = "0";
    parFacture.derniere = "999999999";
    receivables::CriteresTraites surReleve;
    surReleve.surReleve = true;
    surReleve.debut = QDate(2000, 1, 1);
    surReleve.fin = QDate::currentDate();
    surReleve.avoirs = true;
    for (const receivables::CriteresTraites &c : {parFacture, surReleve})
        for (const receivables::LigneTraite &l : receivables::Lire_Traites(*appli, c)) {
            EXPECT_TRUE(coordonnees(l.banque, l.rib)) << l.numFact.toStdString();
            trouves << (c.surReleve ? "on statement" : "per invoice");
            if (l.regle > 0 && l.mtTTC > 0)
                trouves << (c.surReleve ? "part paid on statement" : "part paid per invoice");
            if (c.surReleve && l.port > 0 && l.fraisFac > 0)
                trouves << "carriage and fee on statement";
            if (c.surReleve && l.mtHT < 0)
                trouves << "credit note on statement";
        }
    QSet<QString> mois;
    for (const receivables::LigneLCR &l :
         receivables::Liste_LCR(*appli, QDate(2000, 1, 1), QDate::currentDate(), true)) {
        // Credit notes are listed whatever their payment mode.
        if (l.montant >= 0) {
            EXPECT_TRUE(coordonnees(l.banque, receivables::Parts_IBAN(l.iban))) << l.numFact.toStdString();
            mois << l.datFact.toString("yyyy-MM");
        }
        trouves << (l.montant < 0 ? "magnetic credit note" : "magnetic bill");
    }
    if (mois.size() > 1)
        trouves << "magnetic bills over two months";
    if (appli->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_ModRegl = 'LCR' AND TFAC_LCREdite = ?", {true})
            .toInt() > 0)
        trouves << "already on a printed list";
    for (const char *cas :
         {"per invoice", "part paid per invoice", "on statement", "carriage and fee on statement",
          "credit note on statement", "magnetic bill", "magnetic credit note", "magnetic bills over two months",
          "already on a printed list"})
        EXPECT_TRUE(trouves.contains(cas)) << cas;
}

// The import/export definitions an office has set up: each with its fields and its saved query,
// the customer file written with a line for each customer after its header.
TEST_F(DemoFamille, LesDefinitionsDImportExport)
{
    EXPECT_EQ(rows(*appli, "SELECT TIMEX_NumDef, TIMEX_TypDef, TIMEX_Requete FROM TIMEX ORDER BY TIMEX_NumDef"),
              (QStringList{"1|E|QEXP_CLIENTS", "2|I|QIMP_COMPTES", "3|E|QEXP_VENTES"}));
    for (qint16 num : {1, 2, 3}) {
        bool incomplet = true;
        const std::optional<exchange::Definition> def = exchange::Lire_Definition(*appli, num, &incomplet);
        ASSERT_TRUE(def);
        EXPECT_FALSE(incomplet);
        EXPECT_FALSE(def->champs.isEmpty());
        // Every field but a constant names a column of its saved query.
        QStringList colonnes;
        for (const db::QueryColumn &c : db::queryColumns(*appli, def->requete))
            colonnes << c.name;
        for (const exchange::Champ &c : def->champs)
            EXPECT_TRUE(!exchange::Est_Colonne(c) || colonnes.contains(c.nomChamp, Qt::CaseInsensitive))
                << c.nomChamp.toStdString();
    }
    // The import writes the imputations through its query.
    EXPECT_TRUE(db::openQuery(*db::Database::open(data(), "VOLSKAR.db"), "QIMP_COMPTES")->updatable());

    core::ctx().Rep_Courant = s_dir->path() + "demo/VOLSKAR/";
    const QString chemin = exchange::Executer_Definition(*appli, 1);
    core::ctx().Rep_Courant.clear();
    ASSERT_EQ(chemin, s_dir->path() + "demo/export/CLIENTS.TXT");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    const int clients = appli->scalar("SELECT COUNT(*) FROM TCLI").toInt();
    ASSERT_EQ(lignes.size(), clients + 2); // the header, a line per customer, nothing after the last end
    EXPECT_TRUE(lignes.front().startsWith("CODE;NOM;"));
    for (const QByteArray &l : lignes.mid(0, clients + 1))
        EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
}

// The README's demo paragraph states counts ("8 customers, ...") that are those of the demo.
TEST_F(DemoFamille, LeReadmeDitCeQueLaDemoContient)
{
    QFile readme(QStringLiteral(VOLSKAR_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString texte = QString::fromUtf8(readme.readAll()).simplified();
    const QRegularExpressionMatch phrase =
        QRegularExpression(QStringLiteral("The demo holds ([^.]*)\\.")).match(texte);
    ASSERT_TRUE(phrase.hasMatch()) << "no sentence \"The demo holds ...\" in README.md";
    // "8 customers, 38 custom jobs, 13 standard jobs, ... and 5 credit notes"
    QMap<QString, int> ecrit;
    const QRegularExpression element(QStringLiteral("^(?:and )?(\\d+) (.+)$"));
    for (const QString &e : phrase.captured(1).split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = element.match(e.trimmed());
        EXPECT_TRUE(m.hasMatch()) << "not a count: " << e.toStdString();
        ecrit[m.captured(2)] = m.captured(1).toInt();
    }
    const auto compte = [&](const char *base, const char *sql) {
        auto d = db::Database::open(data(), base, db::OpenMode::ReadOnly);
        return d->scalar(sql).toInt();
    };
    const auto genre = [&](invoicing::GenreFacture g) {
        const db::ResultRows f = appli->readRows("SELECT TFAC_NumFact, TFAC_TypAff, TFAC_MtHT, TFAC_Acompte FROM TFAC");
        int n = 0;
        for (int i = 0; i < f.size(); ++i)
            n += invoicing::Genre_Facture(f.value(i, 0).toString(), f.value(i, 1).toString(),
                                          f.value(i, 2).toDouble(), f.value(i, 3).toBool()) == g;
        return n;
    };
    const QMap<QString, int> demo{
        {"customers", compte("VOLSKAR.db", "SELECT COUNT(*) FROM TCLI")},
        {"custom jobs", compte("VOLSKAR.db", "SELECT COUNT(*) FROM TAFF")},
        {"standard jobs", compte("VOLSKAR.db", "SELECT COUNT(*) FROM TAFS")},
        {"delivery notes", compte("VOLSKAR.db", "SELECT COUNT(*) FROM TBLI")},
        {"quotes", compte("TELUMBRA.db", "SELECT COUNT(*) FROM TDOS")},
        {"articles", compte("LURIMBAS.db", "SELECT COUNT(*) FROM TARTI")},
        {"pre-invoices", genre(invoicing::GenreFacture::Prefacture)},
        {"custom-job invoices", genre(invoicing::GenreFacture::FactureAffaire)},
        {"down-payment invoices", genre(invoicing::GenreFacture::Acompte)},
        {"product invoices", genre(invoicing::GenreFacture::FactureProduits)},
        {"credit notes", genre(invoicing::GenreFacture::Avoir)},
        {"import/export definitions", compte("VOLSKAR.db", "SELECT COUNT(*) FROM TIMEX")},
    };
    EXPECT_EQ(ecrit, demo);
    // "customers ... (..., 6 validated, ...)": the customers whose file is ticked validated.
    const QRegularExpressionMatch valides =
        QRegularExpression(QStringLiteral("(\\d+) validated")).match(texte);
    ASSERT_TRUE(valides.hasMatch()) << "no count of validated customers in README.md";
    EXPECT_EQ(valides.captured(1).toInt(),
              compte("VOLSKAR.db", "SELECT COUNT(*) FROM TCLI WHERE TCLI_Valide = 1"));
}

// The base family holds what an installation leaves (parameters, counters, code tables, VAT
// codes, sections, calendar, the administrator) and none of the story's rows.
TEST(FamilleBase, LesParametresSansLHistoire)
{
    testsupport::TempDir dir;
    QString error;
    ASSERT_TRUE(demo::creerFamilleBase(dir.path() + "base", &error)) << error.toStdString();
    const QString data = dir.path() + "base/data/";
    const struct {
        const char *base, *table;
        bool rempli;
    } cas[] = {
        {"VOLSKAR.db", "TPAR", true},   {"VOLSKAR.db", "TSEQ", true},   {"VOLSKAR.db", "TTVA", true},
        {"VOLSKAR.db", "TETAT", true},  {"VOLSKAR.db", "TZPR", true},   {"OSKEVARD.db", "TSEC", true},
        {"OSKEVARD.db", "TCAL", true},  {"LURIMBAS.db", "TPARA", true}, {"VOLSKAR.db", "TCLI", false},
        {"VOLSKAR.db", "TAFF", false},  {"VOLSKAR.db", "TFAC", false},  {"LURIMBAS.db", "TARTI", false},
        {"LURIMBAS.db", "TMVTS", false}, {"TELUMBRA.db", "TDOS", false}, {"OSKEVARD.db", "THEU", false},
    };
    for (const auto &c : cas) {
        auto d = db::Database::open(data, c.base, db::OpenMode::ReadOnly);
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toInt() > 0, c.rempli)
            << c.base << " " << c.table;
    }
    auto appli = db::Database::open(data, "VOLSKAR.db", db::OpenMode::ReadOnly);
    EXPECT_EQ(appli->scalar("SELECT MAX(TSEQ_NumCourAffFAB) FROM TSEQ").toInt(), 0);
    for (const char *fichier : {"base/DBPATH.db", "base/MAVRILEK.ini", "base/data/BDTRAD.db", "base/data/GRESSAL.db",
                                "base/EvolutionV95.db", "base/VOLSKAR"})
        EXPECT_TRUE(QFile::exists(dir.path() + fichier)) << fichier;
    // A folder that exists is left alone.
    EXPECT_FALSE(demo::creerFamilleBase(dir.path() + "base", &error));
    EXPECT_TRUE(error.contains("existe déjà")) << error.toStdString();
}

} // namespace
