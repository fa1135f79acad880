// The work in progress of the standard jobs on both engines: the valuation panel of the window
// (TMP_ENCOURS and its total) and the rows of the detailed print, over small sets of jobs,
// delivery-note lines and invoice lines.
#include "ventes.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdencours.h"
#include "standard_jobs/faffstdimpr.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTest>

using core::ctx;
using standard_jobs::FAFFSTD;

namespace {

// An invoice line of a delivery-note line: its quantity.
struct LigneBL {
    double qte;
    QList<double> factures;
};

struct LigneAffaire {
    const char *codart;
    QVariant qte, punit, remise;
    QList<LigneBL> livraisons;
};

struct AffaireCas {
    const char *numero, *client, *nom;
    QList<LigneAffaire> lignes;
};

class EnCours : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        vider();
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        w.reset();
        band.reset();
        forms::testing::reset();
        fam.reset();
    }
    void vider()
    {
        for (const char *table : {"TFAC_DETAIL", "TBLI_DETAIL", "TBLI", "TAFS_DETAIL", "TAFS"})
            fam->run(2, QString("DELETE FROM %1").arg(table));
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->Form_Activate();
    }
    // The jobs, their lines, the delivery notes of the lines (one note per line delivered) and
    // the invoice lines of each note line (one invoice per case).
    void poser(const QList<AffaireCas> &affaires)
    {
        vider();
        db::Database &d = *ctx().Db_Appli;
        int bl = 0, facture = 0;
        for (const AffaireCas &a : affaires) {
            d.execute("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_DatCrea) VALUES (?, "
                      "?, ?, ?)",
                      {a.numero, a.client, a.nom, QDate(2025, 3, 1)});
            for (const LigneAffaire &l : a.lignes) {
                d.execute(
                    "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                    "TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, TAFS_DETAIL_DATLIVR, TAFS_DETAIL_NUMCMDE) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {a.numero, l.codart, l.qte, l.punit, l.remise, QDate(2025, 4, 1),
                     QString("CDE-" + QString(a.numero))});
                const QVariant numLig = d.scalar("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL");
                for (const LigneBL &liv : l.livraisons) {
                    const QString numBL = QString("BLT%1").arg(++bl);
                    d.execute("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)", {numBL, a.numero});
                    // The invoice lines name the note in another case: texts match without case.
                    d.execute("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, "
                              "TBLI_DETAIL_CodArt, "
                              "TBLI_DETAIL_Qte) VALUES (?, ?, ?, ?)",
                              {numBL, numLig, QString(l.codart).toLower(), liv.qte});
                    const QVariant ligBL = d.scalar("SELECT MAX(TBLI_DETAIL_NumLig) FROM TBLI_DETAIL");
                    for (double q : liv.factures)
                        d.execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                  "TFAC_DETAIL_Qte, "
                                  "TFAC_DETAIL_NumBL, TFAC_DETAIL_NumLigBL) VALUES ('FT900', ?, ?, ?, ?)",
                                  {++facture, q, numBL.toLower(), ligBL});
                }
            }
        }
    }
    // TMP_ENCOURS, a row per line: "CodCli|RSCli|Numaff|PrixUnit" (two decimals).
    QStringList valorisation()
    {
        auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_ENCOURS ORDER BY CodCli, Numaff");
        QStringList rows;
        for (; !rs->eof(); rs->moveNext())
            rows << rs->text("CodCli") + "|" + rs->text("RSCli") + "|" + rs->text("Numaff") + "|" +
                        QString::number(rs->toDouble("PrixUnit"), 'f', 2);
        return rows;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
};

TEST_P(EnCours, TheValuationWritesOneAmountPerJobAndTheTotal)
{
    const QVariant nul;
    const struct {
        const char *nom;
        QList<AffaireCas> affaires;
        QStringList lignes; // empty with no total: "Aucun en-cours"
        const char *total;
    } cas[] = {
        {"no standard job", {}, {}, nullptr},
        {"a job without lines", {{"S0001", "CARRO01", "Carrosserie", {}}}, {}, "0.00"},
        {"every line invoiced",
         {{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", 10, 20.0, 5.0, {{10, {10}}}}}}},
         {},
         "0.00"},
        // Ordered 10 at 20.00 less 5 %, 4 delivered, 3 invoiced: 7 × 19.00.
        {"delivered and invoiced in part",
         {{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", 10, 20.0, 5.0, {{4, {3}}}}}}},
         {"CARRO01|Carrosserie|S0001|133.00"},
         "133.00"},
        {"invoiced beyond its quantity",
         {{"S0001",
           "CARRO01",
           "Carrosserie",
           {{"VIS-M8", 10, 20.0, 5.0, {{12, {12}}}}, {"RIVET-ALU", 2, 1.5, nul, {}}}}},
         {"CARRO01|Carrosserie|S0001|3.00"},
         "3.00"},
        // One note line invoiced 2 then 3, another note of the line not invoiced: 10 − 5.
        {"invoiced on two invoice lines",
         {{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", 10, 2.0, nul, {{6, {2, 3}}, {4, {}}}}}}},
         {"CARRO01|Carrosserie|S0001|10.00"},
         "10.00"},
        // 12.345 less 10 % is 11.11; no price counts 0; no discount counts 0.
        {"Null price and discount",
         {{"S0001",
           "CARRO01",
           "Carrosserie",
           {{"VIS-M8", 2, 12.345, 10.0, {}},
            {"RIVET-ALU", 5, nul, 10.0, {}},
            {"TOLE-ALU2", 3, 1.1, nul, {}}}}},
         {"CARRO01|Carrosserie|S0001|25.52"},
         "25.52"},
        // A line without a quantity adds nothing, and takes nothing from the job's other lines.
        {"a line without a quantity",
         {{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", nul, 20.0, nul, {}}, {"RIVET-ALU", 2, 1.5, nul, {}}}}},
         {"CARRO01|Carrosserie|S0001|3.00"},
         "3.00"},
        {"a negative line",
         {{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", 1, 30.0, nul, {}}, {"REMISE", 1, -50.0, nul, {}}}}},
         {"CARRO01|Carrosserie|S0001|-20.00"},
         "-20.00"},
        // Two jobs of one customer, and a job of a customer coming first in the order.
        {"two jobs of one customer",
         {{"S0009", "CARRO01", "Carrosserie", {{"VIS-M8", 1, 1000.0, nul, {}}}},
          {"S0002", "CARRO01", "Carrosserie", {{"VIS-M8", 1, 1234567.5, nul, {}}}},
          {"S0005", "ALPHA", "Alpha", {{"VIS-M8", 1, 0.5, nul, {}}}},
          {"S0003", "CARRO01", "Carrosserie", {}}},
         {"ALPHA|Alpha|S0005|0.50", "CARRO01|Carrosserie|S0002|1234567.50",
          "CARRO01|Carrosserie|S0009|1000.00"},
         "1 235 568.00"},
    };
    open();
    FAFFSTD &f = *w;
    auto *panneau = f.Impressions;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        poser(c.affaires);
        // What a previous filler left is replaced.
        ctx().Db_Loc->execute("INSERT INTO TMP_ENCOURS (Numaff, PrixUnit) VALUES ('ANCIEN', 1)");
        f.FRM_EnCours->hide();
        QTest::mouseClick(f.CMD_EnCours, Qt::LeftButton);
        EXPECT_EQ(valorisation(), c.lignes);
        if (!c.total) {
            EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Aucun en-cours"});
            EXPECT_FALSE(f.FRM_EnCours->isVisible());
        } else {
            EXPECT_EQ(forms::testing::shownMessages(), QStringList());
            EXPECT_TRUE(f.FRM_EnCours->isVisible());
            EXPECT_EQ(panneau->DBG_Encours->maxRows(), c.lignes.size());
            // The workstation's decimal mark.
            EXPECT_EQ(panneau->CTX_TotEnCours->text(),
                      QString(c.total).replace('.', core::Virgule_Decimale() ? ',' : '.'));
        }
        forms::testing::reset();
    }
    // Escape in the grid closes the panel, and the list takes the focus.
    ASSERT_TRUE(f.FRM_EnCours->isVisible());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == panneau->DBG_Encours || panneau->DBG_Encours->isAncestorOf(focus)));
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(f.FRM_EnCours->isVisible());
    QTest::mouseClick(f.CMD_EnCours, Qt::LeftButton);
    ASSERT_TRUE(f.FRM_EnCours->isVisible());
    QTest::mouseClick(panneau->Cmd_FermerEncours, Qt::LeftButton);
    EXPECT_FALSE(f.FRM_EnCours->isVisible());
}

TEST_P(EnCours, TheDetailKeepsEachLineStillToInvoiceWithItsLabel)
{
    const QVariant nul;
    poser({{"S0001",
            "CARRO01",
            "Carrosserie",
            {{"VIS-M8", 10, 20.0, 5.0, {{4, {3}}}},
             {"RIVET-ALU", 8, 0.5, nul, {{8, {8}}}},
             {"TOLE-ALU2", 10, 61.0, nul, {{6, {2, 3}}}},
             {"GONE-ART", 3, 4.0, nul, {}},
             {"LONG-ART", 1, 2.0, nul, {{1, {0.5}}}},
             {"CYL-HYD80", 2, 520.0, nul, {{2, {3}}}}}},
           {"S0002", "VOLTRANS", "Voltrans", {}}});
    const QString long50 = QString(50, QChar('L'));
    const auto libelle = [&](const QString &code) {
        if (code == "GONE-ART")
            return QString();
        return code == "LONG-ART" ? long50 : "Libellé " + code;
    };
    const auto lignes = standard_jobs::Lire_Detail_EnCours(*ctx().Db_Appli, libelle);
    ASSERT_TRUE(lignes.has_value());
    QStringList rows;
    for (const standard_jobs::LigneEnCours &l : *lignes)
        rows << QStringList{l.numAff,
                            l.codCli,
                            l.codart,
                            l.libart,
                            QString::number(l.qteCde),
                            QString::number(l.qteFact),
                            QString::number(l.prixNet, 'f', 2)}
                    .join('|');
    // A line invoiced exactly or beyond is left out; one invoiced on two invoice lines keeps
    // the sum of both. Lines come in the order of the job, not of their numbers.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"S0001|CARRO01|GONE-ART||3|0|4.00",
                                 "S0001|CARRO01|LONG-ART|" + long50.left(40) + "|1|0.5|2.00",
                                 "S0001|CARRO01|TOLE-ALU2|Libellé TOLE-ALU2|10|5|61.00",
                                 "S0001|CARRO01|VIS-M8|Libellé VIS-M8|10|3|19.00"}));

    // Written to TMP_ENCOURS with the line's fields and its remainder.
    standard_jobs::Ecrire_Detail_EnCours(*ctx().Db_Loc, *lignes);
    auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_ENCOURS WHERE Codart = 'TOLE-ALU2'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("NumCmde"), "CDE-S0001");
    EXPECT_EQ(rs->toDate("DatLivr"), QDate(2025, 4, 1));
    EXPECT_EQ(rs->text("RSCli"), "Carrosserie");
    EXPECT_DOUBLE_EQ(rs->toDouble("QteLivr"), 5);
    EXPECT_DOUBLE_EQ(rs->toDouble("QteReste"), 5);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_ENCOURS").toInt(), 4);

    // Nothing left to invoice: no rows at all.
    vider();
    poser({{"S0001", "CARRO01", "Carrosserie", {{"VIS-M8", 10, 20.0, 5.0, {{10, {10}}}}}}});
    EXPECT_FALSE(standard_jobs::Lire_Detail_EnCours(*ctx().Db_Appli, libelle).has_value());
}

INSTANTIER_MOTEURS(EnCours);

} // namespace
