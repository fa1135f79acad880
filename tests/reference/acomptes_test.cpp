// Down payments received for a job, their allocation to an invoice, and a customer's
// outstanding and overdue amounts.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "reference/acomptes.h"
#include "reference/regles.h"

using reference::DateAcomptes;

namespace {

struct Part {
    int piece;
    int lig;
    const char *type;
    const char *numAff;
    double montant;
    const char *numFact = "";
};

class Acomptes : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::testing::reset();
    }
    void TearDown() override { fam.reset(); }

    // Receipts 1 to 9 of CARRO01, 20 to 29 of TRANS02, dated from the receipt number.
    void remplir(const QList<Part> &parts)
    {
        fam->run(7, "DELETE FROM TENC_DETAIL");
        fam->run(7, "DELETE FROM TENC");
        QList<int> vus;
        for (const Part &p : parts) {
            if (!vus.contains(p.piece) && p.piece < 90) {
                vus.append(p.piece);
                fam->run(7, "INSERT INTO TENC (TENC_NUMPIECE, TENC_TIERS, TENC_DatCrea) VALUES (?, ?, ?)",
                         {p.piece, p.piece < 20 ? "CARRO01" : "TRANS02", dateDe(p.piece)});
            }
            fam->run(7,
                     "INSERT INTO TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, TENC_DETAIL_TYPE, "
                     "TENC_DETAIL_NumAff, TENC_DETAIL_NumFact, TENC_DETAIL_Montant, TENC_DETAIL_CodTvaFact) "
                     "VALUES (?, ?, ?, ?, ?, ?, '1')",
                     {p.piece, p.lig, p.type, p.numAff, p.numFact, p.montant});
        }
    }
    static QDate dateDe(int piece) { return QDate(2024, 1, 1).addDays(40 - piece); }
    // The shares as "piece/line TYPE job invoice amount", by key.
    QStringList parts() const
    {
        QStringList l;
        auto d = fam->autreConnexion(7);
        auto rs =
            d->openRecordset("SELECT * FROM TENC_DETAIL ORDER BY TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig");
        for (; !rs->eof(); rs->moveNext())
            l.append(QString("%1/%2 %3 %4 %5 %6")
                         .arg(rs->toInt("TENC_DETAIL_NumPiece"))
                         .arg(rs->toInt("TENC_DETAIL_NumLig"))
                         .arg(rs->text("TENC_DETAIL_TYPE"), rs->text("TENC_DETAIL_NumAff"),
                              rs->text("TENC_DETAIL_NumFact"))
                         .arg(rs->toDouble("TENC_DETAIL_Montant"), 0, 'g', 17));
        return l;
    }
    std::unique_ptr<VentesFamily> fam;
};

QString montant(double m)
{
    return QString::number(m, 'g', 17);
}

} // namespace

TEST_P(Acomptes, TotalAndDateOfTheDownPayments)
{
    const struct {
        const char *nom;
        QList<Part> parts;
        const char *numAff;
        double total;
        DateAcomptes::Etat etat;
        QDate date;
    } cas[] = {
        {"no down payment", {{1, 1, "F", "J0001", 100, "F1"}}, "J0001", 0, DateAcomptes::Etat::Vide, {}},
        {"a refund brings the total to 0",
         {{1, 1, "A", "J0001", 100}, {2, 1, "A", "J0001", -100}},
         "J0001",
         0,
         DateAcomptes::Etat::Nulle,
         {}},
        // The job's shares come first, then the customer's "*" ones: the date is the last one
        // read (receipt 3, of the "*" group), not the latest.
        {"the job's then the customer's",
         {{3, 1, "A", "*", 200},
          {5, 1, "A", "J0001", 300},
          {6, 1, "F", "J0001", 50, "F1"},
          {7, 1, "A", "J0002", 70},
          {20, 1, "A", "*", 900}},
         "J0001",
         500,
         DateAcomptes::Etat::Date,
         dateDe(3)},
        {"the total is not rounded",
         {{1, 1, "A", "J0001", 0.125}, {2, 1, "A", "J0001", 0.5}},
         "J0001",
         0.625,
         DateAcomptes::Etat::Date,
         dateDe(2)},
        {"no job: the customer's only",
         {{1, 1, "A", "", 40}, {2, 1, "A", "*", 60}, {3, 1, "A", "J0001", 80}},
         "",
         60,
         DateAcomptes::Etat::Date,
         dateDe(2)},
        {"a share without its receipt has no date",
         {{2, 1, "A", "J0001", 60}, {95, 1, "A", "J0001", 40}},
         "J0001",
         100,
         DateAcomptes::Etat::Nulle,
         {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        remplir(c.parts);
        double total = -1;
        DateAcomptes date{DateAcomptes::Etat::Date, QDate(1999, 1, 1)};
        EXPECT_EQ(reference::Calcul_Acptes_Recus(c.numAff, "CARRO01", total, date), c.total);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(int(date.etat), int(c.etat));
        EXPECT_EQ(date.date, c.date);
    }
}

TEST_P(Acomptes, AllocationToAnInvoice)
{
    const struct {
        const char *nom;
        QList<Part> parts;
        double montant;
        QStringList apres;
    } cas[] = {
        {"short: the customer's share is split",
         {{1, 1, "A", "J0001", 300}, {2, 1, "A", "*", 200}},
         400,
         {"1/1 F J0001 F9 300", "2/1 F J0001 F9 100", "2/2 A *  100"}},
        {"exact",
         {{1, 1, "A", "J0001", 300}, {2, 1, "A", "*", 200}},
         500,
         {"1/1 F J0001 F9 300", "2/1 F J0001 F9 200"}},
        {"larger",
         {{1, 1, "A", "J0001", 300}, {2, 1, "A", "*", 200}},
         900,
         {"1/1 F J0001 F9 300", "2/1 F J0001 F9 200"}},
        {"the remainder is not rounded",
         {{1, 1, "A", "J0001", 100.10}},
         50.05,
         {"1/1 F J0001 F9 50.049999999999997", "1/2 A J0001  " + montant(100.10 - 50.05)}},
        {"another customer's share is never taken",
         {{20, 1, "A", "*", 500}, {1, 1, "A", "J0001", 80}},
         100,
         {"1/1 F J0001 F9 80", "20/1 A *  500"}},
        {"the job's shares first, by receipt",
         {{1, 1, "A", "*", 50}, {4, 1, "A", "J0001", 30}, {3, 1, "A", "J0001", 20}},
         60,
         {"1/1 F J0001 F9 10", "1/2 A *  40", "3/1 F J0001 F9 20", "4/1 F J0001 F9 30"}},
        {"the new share takes the receipt's next line",
         {{1, 1, "F", "J0007", 10, "F3"}, {1, 3, "A", "J0001", 90}, {1, 2, "F", "J0008", 10, "F4"}},
         40,
         {"1/1 F J0007 F3 10", "1/2 F J0008 F4 10", "1/3 F J0001 F9 40", "1/4 A J0001  50"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        remplir(c.parts);
        double montantAffecte = c.montant;
        reference::Affecter_Acptes_Recus("J0001", "CARRO01", "F9", montantAffecte);
        EXPECT_EQ(montantAffecte, c.montant);
        EXPECT_EQ(parts(), c.apres);
    }
}

// A failure between the two writes of a split (the remainder refused) leaves every share as it
// was: the used part is not saved without its remainder.
TEST_P(Acomptes, AFailedSplitChangesNothing)
{
    remplir({{1, 1, "A", "J0001", 300}, {2, 1, "A", "*", 200}});
    const QStringList avant = parts();
    fam->refuserEcriture(7, "TENC_DETAIL", "INSERT");
    EXPECT_ANY_THROW(reference::Affecter_Acptes_Recus("J0001", "CARRO01", "F9", 400));
    EXPECT_EQ(parts(), avant);
    EXPECT_EQ(core::ctx().Db_Encaissement->transactionDepth(), 0);
}

namespace {

struct Facture {
    const char *num;
    const char *client;
    int jours; // invoice date: today plus this
    const char *mode;
    const char *condition;
    double ht, transport, frais, tva, regle;
};

} // namespace

// The outstanding counts what is left on each invoice, VAT of carriage and fee included; the
// overdue part what fell due before today. A bill of exchange falls due by its condition.
TEST_P(Acomptes, OutstandingAndOverdue)
{
    const QDate today = QDate::currentDate();
    const QDate effet = reference::Calcul_Date_Regl(today.addDays(-5), 30, true, 10);
    ASSERT_GT(effet, today);
    const struct {
        const char *nom;
        QList<Facture> factures;
        int resultat;
        double encours, echu;
    } cas[] = {
        {"VAT of carriage and fee", {{"F1", "C1", -3, "CHQ", "45N", 500, 50, 10, 100, 300}}, 1, 372, 372},
        {"credit notes, zero documents and pre-invoices left out",
         {{"A1", "C1", -9, "CHQ", "", -200, 0, 0, -40, 0},
          {"F0", "C1", -9, "CHQ", "", 0, 50, 0, 10, 0},
          {"PF-J0001", "C1", -9, "CHQ", "", 800, 0, 0, 160, 0},
          {"pf-J0002", "C1", -9, "CHQ", "", 800, 0, 0, 160, 0}},
         0,
         -1,
         -1},
        {"paid in full or overpaid counts for nothing",
         {{"F1", "C1", -40, "CHQ", "", 100, 0, 0, 20, 120},
          {"F2", "C1", -40, "CHQ", "", 100, 0, 0, 20, 500},
          {"F3", "C1", -40, "CHQ", "", 100, 0, 0, 20, 20}},
         1,
         100,
         100},
        {"a bill of exchange falls due by its condition",
         {{"F1", "C1", -5, "TRT", "30F", 100, 0, 0, 0, 0},
          {"F2", "C1", -5, "CHQ", "30F", 200, 0, 0, 0, 0},
          {"F3", "C1", -200, "TRT", "30F", 400, 0, 0, 0, 0},
          {"F4", "C1", -5, "TRT", "ZZZ", 800, 0, 0, 0, 0}},
         1,
         1500,
         1400},
        {"due on its date: overdue from the next day",
         {{"F1", "C1", 0, "CHQ", "", 10, 0, 0, 0, 0}, {"F2", "C1", -1, "CHQ", "", 20, 0, 0, 0, 0}},
         1,
         30,
         20},
        {"other customers' invoices", {{"F1", "C2", -9, "CHQ", "", 10, 0, 0, 0, 0}}, 0, -1, -1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(2, "DELETE FROM TFAC");
        for (const Facture &f : c.factures)
            fam->run(
                2,
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, TFAC_condpaie, "
                "TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, TFAC_CodTVAport, "
                "TFAC_CodTVAFraisFac, TFAC_REGLE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1', '1', ?)",
                {f.num, f.client, today.addDays(f.jours), f.mode, f.condition, f.ht, f.transport, f.frais,
                 f.tva, f.regle});
        double encours = -1, echu = -1;
        EXPECT_EQ(reference::Calcul_Encours_Cli("C1", encours, echu), c.resultat);
        EXPECT_DOUBLE_EQ(encours, c.encours);
        EXPECT_DOUBLE_EQ(echu, c.echu);
    }
    double encours = -1, echu = -1;
    EXPECT_EQ(reference::Calcul_Encours_Cli("", encours, echu), 0);
    EXPECT_EQ(encours, -1);
}

INSTANTIER_MOTEURS(Acomptes);
