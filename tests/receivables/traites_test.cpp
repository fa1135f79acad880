// The rules of the bills window on a demo family whose invoices are replaced by small cases, on
// both engines: the bills per invoice and on statement as TMP_TRAITE receives them, the stops on
// missing terms and VAT codes, the report request, the magnetic list, its rows in TMP_TRAITE and
// the marking of a printed list.
#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "office/rpt_requete.h"
#include "receivables/traites.h"
#include "ventes.h"

#include <QDate>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using core::ctx;
namespace R = receivables;

namespace {

const QString kIban = QStringLiteral("FR7630004 00823 00012345678 42");
const QString kMasque = QStringLiteral("----00000 00000 00000000000 00");

class Traites : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        forms::setDecimalMarkSetting('.');
        db::Database &d = *ctx().Db_Appli;
        d.execute("DELETE FROM TFAC_DETAIL");
        d.execute("DELETE FROM TFAC");
        d.execute("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES "
                  "('30N', '30 jours net', 30, ?, 10)",
                  {false});
        const QVariantList clients[] = {
            {"TT1", "Transports Un", "Transports Un Facturation", "1 rue A", "Bât. B", "35000", "Rennes", "F",
             "Banque Un", kIban, "Libre 1", "FR12345678901"},
            {"TT2", "Transports Deux", "Transports Deux", "2 rue B", "", "56000", "Vannes", "F",
             "Banque Deux", kMasque, "", "FR12"},
        };
        for (const QVariantList &c : clients)
            d.execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_RSFact, TCLI_AdrFact1, TCLI_AdrFact2, "
                      "TCLI_CodPFact, TCLI_VilleFact, TCLI_PaysFact, TCLI_Banque, TCLI_IBAN, TCLI_USER1, "
                      "TCLI_TVAIntra) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      c);
    }
    void TearDown() override
    {
        fam.reset();
        forms::setDecimalMarkSetting(QChar());
    }

public:
    struct Facture {
        const char *num, *cli;
        QDate date;
        const char *mode, *cond;
        double ht, tva, port;
        const char *codPort;
        double frais;
        const char *codFrais;
        double regle;
        const char *typ;
        bool edite = false;
    };
    void factures(std::initializer_list<Facture> liste)
    {
        for (const Facture &f : liste)
            ctx().Db_Appli->execute(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, TFAC_condpaie, "
                "TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, TFAC_FRAISFAC, "
                "TFAC_CodTVAFraisFac, "
                "TFAC_REGLE, TFAC_TypTrait, TFAC_CodTVA, TFAC_TxESC, TFAC_LCREdite) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2', 1.5, ?)",
                {f.num, f.cli, f.date, f.mode, f.cond, f.ht, f.tva, f.port, f.codPort, f.frais, f.codFrais,
                 f.regle, f.typ, f.edite});
    }

protected:
    // TMP_TRAITE as "number|due date|amount|..." per row, in table order.
    QStringList tmp(const QStringList &champs) const
    {
        QStringList l;
        auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_TRAITE", {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (const QString &c : champs) {
                const QVariant x = rs->value(c);
                v << (x.typeId() == QMetaType::QDate || x.typeId() == QMetaType::QDateTime
                          ? x.toDate().toString("dd/MM/yyyy")
                          : x.toString());
            }
            l << v.join('|');
        }
        return l;
    }

    std::unique_ptr<VentesFamily> fam;
};

// Cases of the bills per invoice: partly paid, carriage and fee at known codes, zero carriage
// and fee at unknown codes, an "R" invoice, another mode, a credit note, a negative pre-invoice,
// an amount of 0, a customer gone, the empty mask and a short VAT number.
void facturesParFacture(std::function<void(std::initializer_list<Traites::Facture>)> ajouter)
{
    const QDate j15(2024, 1, 15);
    ajouter({
        {"T9001", "TT1", j15, "TRT", "30F", 1000, 200, 0, nullptr, 0, nullptr, 200, "F"},
        {"T9002", "TT1", j15, "TRT", "30N", 1000, 200, 10, "1", 5, "2", 0, "F"},
        {"T9003", "TT1", QDate(2024, 1, 20), "TRT", "30F", 500, 100, 0, "9", 0, "9", 0, "F"},
        {"T9004", "TT1", j15, "TRT", "30F", 300, 60, 0, nullptr, 0, nullptr, 0, "R"},
        {"T9005", "TT1", j15, "CHQ", "30F", 300, 60, 0, nullptr, 0, nullptr, 0, "F"},
        {"T9006", "TT1", QDate(2024, 1, 18), "CHQ", "CPT", -100, -20, 0, nullptr, 0, nullptr, 0, "F"},
        {"PF-T9007", "TT1", j15, "TRT", "30F", -50, -10, 0, nullptr, 0, nullptr, 0, "F"},
        {"T9008", "TT1", j15, "TRT", "30F", 0, 0, 0, nullptr, 0, nullptr, 0, "F"},
        {"T9009", "PARTI", j15, "TRT", "30F", 100, 20, 0, nullptr, 0, nullptr, 0, "F"},
        {"T9010", "TT2", j15, "TRT", "45N", 100, 20, 0, nullptr, 0, nullptr, 0, "F"},
    });
}

TEST_P(Traites, BillsPerInvoiceAreTheRangesTRTInvoicesWithTheirDueDateAmountAndBankParts)
{
    facturesParFacture([this](auto l) { factures(l); });
    const QStringList champs{"TFAC_NumFact", "DateTraite",  "MtTTC",     "TFAC_TVAPort", "TFAC_TVAFraisFac",
                             "TCLI_RS",      "TCLI_Banque", "TCLI_RIB1", "TCLI_RIB2",    "TCLI_RIB3",
                             "TCLI_RIB4",    "TCLI_SIRET",  "TTVA_Taux", "TCDP_Libelle"};
    const struct {
        const char *cas;
        const char *premiere, *derniere;
        bool avoirs;
        QStringList attendu;
    } cas[] = {
        {"range",
         "T9001",
         "T9010",
         false,
         {"T9001|10/03/2024|1000|0|0|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|5.5|30 "
          "jours FDM le 10",
          "T9003|10/03/2024|600|0|0|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|5.5|30 "
          "jours FDM le 10",
          "T9002|14/02/2024|1217.28|2|0.28|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|"
          "5.5|30 jours net",
          "T9010|29/02/2024|120|0|0|Transports Deux||.....|.....|...........|..||5.5|45 jours net"}},
        {"credit notes",
         "T9001",
         "T9010",
         true,
         {"T9001|10/03/2024|1000|0|0|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|5.5|30 "
          "jours FDM le 10",
          "T9003|10/03/2024|600|0|0|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|5.5|30 "
          "jours FDM le 10",
          "T9002|14/02/2024|1217.28|2|0.28|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|"
          "5.5|30 jours net",
          "T9006|18/01/2024|-120|0|0|Transports Un Facturation|Banque "
          "Un|30004|00823|00012345678|42|345678901|5.5|"
          "Comptant",
          "T9010|29/02/2024|120|0|0|Transports Deux||.....|.....|...........|..||5.5|45 jours net"}},
        {"reversed range", "T9010", "T9001", true, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        R::CriteresTraites k;
        k.premiere = c.premiere;
        k.derniere = c.derniere;
        k.avoirs = c.avoirs;
        EXPECT_EQ(R::Remplir_TMP_TRAITE(*ctx().Db_Appli, *ctx().Db_Loc, k), c.attendu.size());
        EXPECT_EQ(tmp(champs), c.attendu);
    }
    // The whole row of a bill: the invoice's own fields beside the computed ones.
    R::CriteresTraites k;
    k.premiere = "T9001";
    k.derniere = "T9001";
    R::Remplir_TMP_TRAITE(*ctx().Db_Appli, *ctx().Db_Loc, k);
    EXPECT_EQ(
        tmp({"TFAC_ModRegl",  "TFAC_CondPaie", "TCDP_FDM",       "TCDP_Jours",    "TCDP_Le",
             "TFAC_CodCli",   "TFAC_DatFact",  "TFAC_MtHT",      "TFAC_MtTVA",    "TFAC_FRAISTRANSP",
             "TFAC_FraisFac", "TFAC_CodTVA",   "TFAC_TxESC",     "TCLI_Code",     "TCLI_AdrFact1",
             "TCLI_AdrFact2", "TCLI_CodPFact", "TCLI_VilleFact", "TCLI_PaysFact", "TFAC_Regle",
             "TCLI_USER1"}),
        QStringList{"TRT|30F|true|30|10|TT1|15/01/2024|1000|200|0|0|2|1.5|TT1|1 rue A|Bât. B|35000|Rennes|F|"
                    "200|Libre 1"});
}

TEST_P(Traites, BillsOnStatementFallDueFromThePeriodsEndForOneCustomerOrAll)
{
    factures({
        {"R9101", "TT1", QDate(2024, 3, 5), "TRT", "30N", 200, 40, 0, nullptr, 0, nullptr, 0, "R"},
        {"R9102", "TT1", QDate(2024, 3, 20), "TRT", "30F", 100, 20, 0, nullptr, 0, nullptr, 0, "R"},
        {"R9103", "TT2", QDate(2024, 3, 31), "TRT", "45N", 50, 10, 0, nullptr, 0, nullptr, 0, "R"},
        {"R9104", "TT1", QDate(2024, 4, 1), "TRT", "30N", 70, 14, 0, nullptr, 0, nullptr, 0, "R"},
        {"R9105", "TT1", QDate(2024, 3, 15), "TRT", "30N", 80, 16, 0, nullptr, 0, nullptr, 0, "F"},
        {"R9106", "TT1", QDate(2024, 3, 1), "TRT", "30N", 90, 18, 0, nullptr, 0, nullptr, 0, "R"},
    });
    const struct {
        const char *client;
        QStringList attendu;
    } cas[] = {
        {"", {"R9102|10/05/2024|120", "R9101|30/04/2024|240", "R9106|30/04/2024|108", "R9103|15/05/2024|60"}},
        {"TT2", {"R9103|15/05/2024|60"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.client);
        R::CriteresTraites k;
        k.surReleve = true;
        k.debut = QDate(2024, 3, 1);
        k.fin = QDate(2024, 3, 31);
        k.client = c.client;
        R::Remplir_TMP_TRAITE(*ctx().Db_Appli, *ctx().Db_Loc, k);
        EXPECT_EQ(tmp({"TFAC_NumFact", "DateTraite", "MtTTC"}), c.attendu);
    }
}

TEST_P(Traites, MissingTermsOrVATCodeOfACarriageStopThePrintNamingTheInvoiceAndTheCode)
{
    factures({
        {"U9201", "TT1", QDate(2024, 1, 15), "TRT", "ZZZ", 100, 20, 0, nullptr, 0, nullptr, 0, "F"},
        {"U9202", "TT1", QDate(2024, 1, 15), "TRT", "30F", 100, 20, 10, "9", 0, nullptr, 0, "F"},
        {"U9203", "TT1", QDate(2024, 1, 15), "TRT", "30F", 100, 20, 0, nullptr, 4, "8", 0, "F"},
    });
    for (const auto &[num, code] : {std::pair{"U9201", "ZZZ"}, {"U9202", "9"}, {"U9203", "8"}}) {
        SCOPED_TRACE(num);
        R::CriteresTraites k;
        k.premiere = k.derniere = num;
        try {
            R::Remplir_TMP_TRAITE(*ctx().Db_Appli, *ctx().Db_Loc, k);
            ADD_FAILURE() << "no stop";
        } catch (const core::AppError &e) {
            EXPECT_TRUE(e.description().contains(num)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("\"%1\"").arg(code)))
                << e.description().toStdString();
        }
        EXPECT_EQ(tmp({"TFAC_NumFact"}), QStringList());
    }
}

TEST_P(Traites, TheRequestCarriesTheCompanyOrBlanksAndThePeriodOnStatement)
{
    core::Context &c = ctx();
    c.ParamG_TITRESOC = "Ateliers \"Kerlo\"";
    c.ParamG_ADR1 = "1 quai";
    c.ParamG_ADR2 = QVariant();
    c.ParamG_CODP = "29000";
    c.ParamG_VILLE = "Quimper";
    office::RequeteRpt r;
    r.Rpt_Table(2) = "RESTE";
    const auto slots = [&r] {
        QStringList l;
        for (int i = 1; i <= 12; ++i)
            if (!r.Rpt_Formule(i).isEmpty())
                l << QString::number(i) + " " + r.Rpt_Formule(i) + "=" + r.Rpt_Valeur(i);
        return l;
    };
    R::remplirRequeteTraites(r, "IMPTRAIT.RPT", "/loc/BDLOC.db", false, true, {}, {}, 2);
    EXPECT_EQ(r.Rpt_Fichier, "IMPTRAIT.RPT");
    EXPECT_EQ(r.Rpt_Base(1), "/loc/BDLOC.db");
    EXPECT_EQ(r.Rpt_Table(2), "");
    EXPECT_EQ(r.Rpt_Sortie, 2);
    EXPECT_EQ(slots(),
              (QStringList{"4 {@TITRESOC}=\"Ateliers \"\"Kerlo\"\"\"", "5 {@ADR1SOC}=\"1 quai\"",
                           "6 {@ADR2SOC}=\"\"", "7 {@CODPSOC}=\"29000\"", "8 {@VILLESOC}=\"Quimper\""}));
    R::remplirRequeteTraites(r, "IMPTRTRL.RPT", "/loc/BDLOC.db", true, false,
                             R::Periode_Releve(QDate(2024, 3, 1), QDate(2024, 3, 31)),
                             R::Selection_Releve("01/03/2024", "31/03/2024"), 0);
    EXPECT_EQ(r.Rpt_Sortie, 0);
    EXPECT_EQ(slots(),
              (QStringList{"4 {@TITRESOC}=' '", "5 {@PERIODE}=\"01/03 - 31/03\"",
                           "6 {@SELECTION}=\"Relevé du 01/03/2024 au 31/03/2024\"", "9 {@ADR1SOC}=' '",
                           "10 {@ADR2SOC}=' '", "11 {@CODPSOC}=' '", "12 {@VILLESOC}=' '"}));
}

TEST(TraitesRegles, BankPartsAndVATNumberAreCutFromTheStoredTexts)
{
    const struct {
        QString iban;
        QStringList parts;
    } cas[] = {
        {kIban, {"30004", "00823", "00012345678", "42", "0"}},
        {kMasque, {".....", ".....", "...........", "..", "1"}},
        {"", {"", "", "", "", "0"}},
    };
    for (const auto &c : cas) {
        const R::PartsBancaires p = R::Parts_IBAN(c.iban);
        EXPECT_EQ((QStringList{p.rib1, p.rib2, p.rib3, p.rib4, QString::number(p.sansCoordonnees)}), c.parts)
            << c.iban.toStdString();
    }
    for (const auto &[tva, siret] :
         {std::pair{" FR12345678901 ", "345678901"}, {"FR12", ""}, {"FR1", ""}, {"", ""}})
        EXPECT_EQ(R::Siret_TVAIntra(tva), siret) << tva;
    // The amount shown in the list's column, read back whatever blanks group its digits.
    for (const auto &[texte, montant] :
         {std::pair{"1 234 567.89", 1234567.89}, {"-120.00", -120.0}, {"1\u00a0217,28", 1217.28}})
        EXPECT_DOUBLE_EQ(R::Montant_Cellule_LCR(QString::fromUtf8(texte)), montant) << texte;
}

// --- The magnetic list

void facturesLCR(std::function<void(std::initializer_list<Traites::Facture>)> ajouter)
{
    ajouter({
        {"L9301", "TT1", QDate(2024, 2, 10), "LCR", "45N", 300, 60, 15, "1", 4, "9", 0, "F"},
        {"L9302", "TT2", QDate(2024, 3, 5), "LCR", "30F", 100, 20, 0, nullptr, 0, nullptr, 0, "F"},
        {"L9303", "TT1", QDate(2024, 2, 15), "LCR", "45N", 200, 40, 0, nullptr, 0, nullptr, 0, "F", true},
        {"L9304", "TT1", QDate(2024, 2, 20), "TRT", "45N", 200, 40, 0, nullptr, 0, nullptr, 0, "F"},
        {"L9305", "TT1", QDate(2024, 1, 31), "LCR", "45N", 200, 40, 0, nullptr, 0, nullptr, 0, "F"},
        {"A9306", "TT1", QDate(2024, 3, 1), "CHQ", "ZZZ", -100, -20, 10, "1", 0, nullptr, 0, "F", true},
        {"PF-L9307", "TT1", QDate(2024, 3, 1), "LCR", "45N", -50, -10, 0, nullptr, 0, nullptr, 0, "F"},
    });
}

QStringList grille(const std::vector<R::LigneLCR> &lignes)
{
    QStringList l;
    for (const R::LigneLCR &x : lignes)
        l << R::Cellules_LCR(x).join('|');
    return l;
}

TEST_P(Traites, TheMagneticListTakesTheUnmarkedLCRInvoicesOfThePeriodAndTheCreditNotes)
{
    facturesLCR([this](auto l) { factures(l); });
    const QString l1 =
        "TT1|Transports Un Facturation|L9301|10/02/2024|" + kIban + "|26/03/2024|382.00|Banque Un";
    const QString l2 = "TT2|Transports Deux|L9302|05/03/2024|" + kMasque + "|10/05/2024|120.00|Banque Deux";
    const QString a =
        "TT1|Transports Un Facturation|A9306|01/03/2024|" + kIban + "|01/03/2024|-120.00|Banque Un";
    const QDate debut(2024, 2, 1), fin(2024, 3, 31);
    EXPECT_EQ(grille(R::Liste_LCR(*ctx().Db_Appli, debut, fin, false)), (QStringList{l1, l2}));
    EXPECT_EQ(grille(R::Liste_LCR(*ctx().Db_Appli, debut, fin, true)), (QStringList{a, l1, l2}));
    EXPECT_EQ(grille(R::Liste_LCR(*ctx().Db_Appli, QDate(2024, 3, 5), QDate(2024, 3, 5), false)),
              QStringList{l2});
    EXPECT_TRUE(R::Liste_LCR(*ctx().Db_Appli, QDate(2023, 1, 1), QDate(2023, 12, 31), true).empty());

    // An invoice whose terms are missing stops the build, naming it.
    factures({{"L9308", "TT1", QDate(2025, 1, 10), "LCR", "ZZZ", 10, 2, 0, nullptr, 0, nullptr, 0, "F"}});
    EXPECT_THROW(R::Liste_LCR(*ctx().Db_Appli, QDate(2025, 1, 1), QDate(2025, 1, 31), false), core::AppError);
}

TEST_P(Traites, TheFullListsRowsGoToTMP_TRAITEAndItsMarkingLeavesThemOutOfLaterLists)
{
    facturesLCR([this](auto l) { factures(l); });
    const QDate debut(2024, 2, 1), fin(2024, 3, 31);
    QList<QStringList> cellules;
    for (const R::LigneLCR &l : R::Liste_LCR(*ctx().Db_Appli, debut, fin, true))
        cellules << R::Cellules_LCR(l);
    // The cells as they stand: an amount grouped by blanks.
    cellules[1][6] = "1 382.00";
    const QStringList numeros = R::Remplir_TMP_TRAITE_LCR(*ctx().Db_Loc, cellules);
    EXPECT_EQ(numeros, (QStringList{"A9306", "L9301", "L9302"}));
    EXPECT_EQ(
        tmp({"TCLI_Code", "TCLI_RS", "TFAC_NumFact", "TFAC_DatFact", "DateTraite", "MtTTC", "TCLI_Banque",
             "TCLI_RIB1", "TCLI_RIB2", "TCLI_RIB3", "TCLI_RIB4", "TFAC_ModRegl"}),
        (QStringList{"TT1|Transports Un Facturation|A9306|01/03/2024|01/03/2024|-120|Banque Un|30004|00823|"
                     "00012345678|42|",
                     "TT1|Transports Un Facturation|L9301|10/02/2024|26/03/2024|1382|Banque Un|30004|00823|"
                     "00012345678|42|",
                     "TT2|Transports Deux|L9302|05/03/2024|10/05/2024|120|Banque Deux|.....|.....|..........."
                     "|..|"}));

    EXPECT_EQ(R::Marquer_LCR_Editees(*ctx().Db_Appli, numeros), 3);
    EXPECT_EQ(R::Liste_LCR(*ctx().Db_Appli, debut, fin, false).size(), 0u);
    // The credit notes come again whatever their mark.
    EXPECT_EQ(grille(R::Liste_LCR(*ctx().Db_Appli, debut, fin, true)).size(), 1);
    auto autre = fam->autreConnexion(2);
    EXPECT_EQ(autre->scalar("SELECT COUNT(*) FROM TFAC WHERE TFAC_LCREdite = ?", {true}).toInt(), 4);
    EXPECT_EQ(R::Marquer_LCR_Editees(*ctx().Db_Appli, {}), 0);
}

INSTANTIER_MOTEURS(Traites);

} // namespace
