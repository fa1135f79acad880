#include "chainwalk.h"

using core::ctx;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What a window, a display or a program the chain needs lacks: a failure under CI, a skip
// elsewhere.
#define REQUIRE_CHAIN(available, what)                                                                      \
    do {                                                                                                   \
        if (!(available)) {                                                                                \
            if (testsupport::inCi())                                                                       \
                FAIL() << what << " is missing under CI";                                                  \
            GTEST_SKIP() << what << " is missing (scripts/install-deps.sh installs it)";                   \
        }                                                                                                  \
    } while (0)

const QString kClient = QStringLiteral("TRANSOUEST");
const QString kMailFact = QStringLiteral("factures@transouest.example");

// The template chooser of a document: the one named `nom` chosen, "Appliquer" pressed.
static void choisirModele(const QString &nom)
{
    testsupport::whenModal<office::FCHXMODL>([nom](office::FCHXMODL *d) {
        for (int r = 0; r < d->DBG_Liste->rowCount(); ++r)
            if (d->DBG_Liste->item(r, 0) && QFileInfo(d->DBG_Liste->item(r, 0)->text()).completeBaseName() == nom)
                d->DBG_Liste->setCurrentCell(r, 0);
        if (d->DBG_Liste->currentRow() < 0)
            ADD_FAILURE() << nom.toStdString() << " is not among the templates offered";
        QTest::mouseClick(d->Cmd_Ok, Qt::LeftButton);
    });
}

} // namespace

std::vector<Chain::Chiffre> Chain::table()
{
    return {
        {1, "customers in the file", "1", "the family starts with none; FCLIVSK adds one",
         [this] { return lu(2, "SELECT COUNT(*) FROM TCLI"); }},
        {1, "the customer's name", "Transports de l'Ouest", "typed in CTX_CLI_RS",
         [this] { return lu(2, "SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = ?", {client()}); }},
        {1, "its invoicing address", kMailFact, "typed in CTX_CLI_EMAILFACT",
         [this] { return lu(2, "SELECT TCLI_EMAILFACT FROM TCLI WHERE TCLI_Code = ?", {client()}); }},
        {1, "its payment terms", "30N", "\"30 jours net\" chosen: code 30N, 30 days, not end of month",
         [this] { return lu(2, "SELECT TCLI_CondPaie FROM TCLI WHERE TCLI_Code = ?", {client()}); }},
        {1, "its payment mode", "VIR", "\"Virement\" chosen",
         [this] { return lu(2, "SELECT TCLI_ModPaie FROM TCLI WHERE TCLI_Code = ?", {client()}); }},
        {1, "its validation", "1", "CHK_CLI_Valide ticked",
         [this] {
             return QString::number(
                 m_family->scalar(2, "SELECT TCLI_Valide FROM TCLI WHERE TCLI_Code = ?", {client()}).toBool());
         }},
        {1, "its invoicing fee", "1", "CHK_FraisFac ticked",
         [this] {
             return QString::number(
                 m_family->scalar(2, "SELECT TCLI_FraisFac FROM TCLI WHERE TCLI_Code = ?", {client()}).toBool());
         }},
        {2, "the job's number", lettreAnnee() + "0001",
         "the year's letter of TSEQ, then its custom-job counter 1 on four digits",
         [this] { return m_numAff; }},
        {2, "the year's custom-job counter", "2", "1 taken by the job, + 1",
         [this] {
             return lu(2, "SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = ?",
                       {QString::number(QDate::currentDate().year())});
         }},
        {2, "jobs", "1", "one saved by FAFF", [this] { return lu(2, "SELECT COUNT(*) FROM TAFF"); }},
        {2, "the job's quote", "0100001_02", "company 01, folder 00001, version 02",
         [this] { return lu(2, "SELECT TAFF_NumDev FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the job's site", "ATL", "\"Atelier principal\" chosen: the installation's stock has two sites",
         [this] { return lu(2, "SELECT TAFF_Site FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the job's customer and payment terms", "TRANSOUEST 30N", "the customer's own terms",
         [this] {
             return lu(2, "SELECT TAFF_CodCli || ' ' || TAFF_CondPaie FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff});
         }},
        {2, "the job's amount", "19500.00", "TDEV_MONTANT of quote 0100001_02",
         [this] { return montant(2, "SELECT TAFF_MONTANT FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the quote's stock supplies", "1800.00", "PANNEAU 4 × 500,00 × (1 − 10 %) = 1 800,00",
         [this] { return montant(2, "SELECT TAFF_MtDevMAG FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the quote's bought supplies", "9000.00",
         "ACHAT-1 (1 + 2) × 2 000,00 + HAYON 1 × 3 000,00 = 9 000,00",
         [this] { return montant(2, "SELECT TAFF_MtDevFOU FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the quote's labour", "800.00", "TOL 10 h × 50,00 + PEI 5 h × 60,00 = 800,00",
         [this] { return montant(2, "SELECT TAFF_MtDevMO FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the job's forecast time", "10", "TOL 10 h; PEI subcontracted counts 0 h",
         [this] { return lu(2, "SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {2, "the bill of materials", "PANNEAU S 4 20|ACHAT-1 A 3 5.5|HAYON A 1 20",
         "the panel under the case; the cold unit's two lines 1 + 2 = 3 at their 5,5 %; the lines "
         "without a rate at the parameters' code 1, 20 %",
         [this] { return lignes(2, "SELECT TNOM_CodArt, TNOM_TypArt, TNOM_Qte, TNOM_TauxTVA FROM TNOM WHERE "
                                   "TNOM_NumAff = ? ORDER BY TNOM_NUMORD", {m_numAff}); }},
        {2, "the routing", "TOL 10 400|PEI 0 225",
         "TOL 10 h × 40,00 = 400,00; PEI subcontracted to PEINT: 0 h, 5 × 45,00 = 225,00",
         [this] { return lignes(2, "SELECT TGAM_CodSec, TGAM_QteH, TGAM_Prix FROM TAFFGAM WHERE TGAM_NUMAFF = ? "
                                   "ORDER BY TGAM_NumTab, TGAM_Id", {m_numAff}); }},
        {31, "stock reserved", "PANNEAU 4|TOLE-ALU2 6",
         "the quote's 4 panels and the 6 sheets typed, each for the job's one unit",
         [this] { return lignes(1, "SELECT TARTI_CODART, TARTI_QTERES FROM TARTI WHERE TARTI_QTERES <> 0 "
                                   "ORDER BY TARTI_CODART"); }},
        {31, "lines reserved", "PANNEAU R|TOLE-ALU2 R", "both stock lines marked R",
         [this] { return lignes(2, "SELECT TNOM_CodArt, TNOM_Destocke FROM TNOM WHERE TNOM_NumAff = ? AND "
                                   "TNOM_TypArt = 'S' ORDER BY TNOM_CodArt", {m_numAff}); }},
        {32, "the stock exits", "PANNEAU 4 341|TOLE-ALU2 6 48.875",
         "one exit per stock line at its cost with the article's overhead: PANNEAU 310,00 × (1 + 10 %) = "
         "341,00; TOLE-ALU2 42,50 × (1 + 15 %) = 48,875",
         [this] { return lignes(1, "SELECT TMVTS_CODART, TMVTS_QTE, TMVTS_PU FROM TMVTS WHERE TMVTS_CODMVT = 'S' "
                                   "AND TMVTS_IMP1 = ? ORDER BY TMVTS_CODART", {m_numAff}); }},
        {32, "the stock left", "CAISSE 0 0|PANNEAU 16 0|TOLE-ALU2 114 0",
         "PANNEAU 20 − 4 = 16; TOLE-ALU2 120 − 6 = 114; the reservations released",
         [this] { return lignes(1, "SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES FROM TARTI ORDER BY "
                                   "TARTI_CODART"); }},
        {32, "lines issued", "PANNEAU S|TOLE-ALU2 S", "both stock lines marked S",
         [this] { return lignes(2, "SELECT TNOM_CodArt, TNOM_Destocke FROM TNOM WHERE TNOM_NumAff = ? AND "
                                   "TNOM_TypArt = 'S' ORDER BY TNOM_CodArt", {m_numAff}); }},
        {33, "the supplier order", "FRIG",
         "one order for the only bought line with a supplier (the tail lift has none)",
         [this] { return lignes(5, "SELECT TCMD_CodFourn FROM TCMD WHERE TCMD_NumAff = ?", {m_numAff}); }},
        {33, "its line", "ACHAT-1 3 1500", "the cold unit: 1 + 2 = 3 at 1 500,00",
         [this] { return lignes(5, "SELECT TCMD_DETAIL_RefFourn, TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit FROM TCMD_DETAIL "
                                   "WHERE TCMD_DETAIL_NUMCMDE = ?", {numCmde()}); }},
        {33, "the order counter of the job's year", "2", "1 taken, + 1",
         [this] {
             return lu(5, "SELECT TSEQ_NumCourCmde FROM TSEQ WHERE TSEQ_LettreAnnee = ?", {lettreAnnee()});
         }},
        {41, "the routing saved", "TOL 10 400|PEI 0 225|MON 6 |TOL 3 |PEI 2 ",
         "the quote's two lines; POSE-FROID for 1 unit: MON 2 + 4 × 1 = 6 h, TOL 1 + 2 × 1 = 3 h; PEI 2 h typed",
         [this] { return lignes(2, "SELECT TGAM_CodSec, TGAM_QteH, TGAM_Prix FROM TAFFGAM WHERE TGAM_NUMAFF = ? "
                                   "ORDER BY TGAM_Id", {m_numAff}); }},
        {42, "the job's forecast time", "21", "10 + 0 + 6 + 3 + 2 = 21 h (the subcontracted painting counts 0 h)",
         [this] { return lu(2, "SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {42, "the planned hours by section", "MON 6|PEI 2|TOL 13", "MON 6; PEI 2; TOL 10 + 3 = 13",
         [this] { return lignes(3, "SELECT THEU_CODSEC, SUM(THEU_NbrHPlan) FROM THEU WHERE THEU_NumAff = ? "
                                   "GROUP BY THEU_CODSEC ORDER BY THEU_CODSEC", {m_numAff}); }},
        {42, "the planned hours by day", "7|7|7",
         "21 h from the first of the five days chosen, 7 h a working day: 7 + 7 + 7 = 21",
         [this] { return lignes(3, "SELECT SUM(THEU_NbrHPlan) FROM THEU WHERE THEU_NumAff = ? GROUP BY THEU_DATE "
                                   "ORDER BY THEU_DATE", {m_numAff}); }},
        {51, "the expenses on screen: stock, supplies, labour, hours, total",
         "1657,25|4500,00|931,00|19,50|7088,25",
         "stock 4 × 341,00 + 6 × 48,875 = 1 657,25; supplies ordered 3 × 1 500,00 = 4 500,00; labour "
         "(8 + 4) h × 48,00 + 5 h × 45,00 (on the unit 01) + 2,5 h × 52,00 = 931,00 for 19,5 h; "
         "1 657,25 + 4 500,00 + 931,00 = 7 088,25",
         [this] { return m_ecran.join('|'); }},
        {52, "the print's stock lines", "PANNEAU Panneau sandwich 80 mm 4 341.00 1364.00|TOLE-ALU2 Tôle aluminium 2 mm 6 48.88 293.25",
         "4 × 341,00 = 1 364,00; 6 × 48,875 = 293,25 (its price shown to the cent)",
         [this] { return lignesDuTexte(m_texteDepenses, {"PANNEAU", "TOLE-ALU2"}); }},
        {52, "the print's totals: real, job forecast, quote",
         "Valeur magasin 1657.25 1657.25 1800.00|Valeur fournitures 4500.00 4500.00 9000.00|"
         "Valeur main d'oeuvre 931.00 998.00 800.00|Valeur totale 7088.25 7155.25 11600.00",
         "the screen's real figures; forecast labour 13 h × 48,00 + 6 h × 45,00 + 2 h × 52,00 = 998,00; "
         "the quote's 1 800,00, 9 000,00 and 800,00; 1 657,25 + 4 500,00 + 998,00 = 7 155,25",
         [this] { return lignesDuTexte(m_texteDepenses, {"Valeur"}); }},
        {6, "the down payment's invoice number", QString::number(QDate::currentDate().year()) + "00001",
         "the year of its date, then the year's first invoice 00001", [this] { return m_factAcompte; }},
        {6, "the down payment's total on screen", "3000", "one down payment of 3 000,00",
         [this] { return m_ecran.join('|'); }},
        {6, "its invoice: job, customer, amount excl. VAT", "C0001 TRANSOUEST 3000.00",
         "the job's customer; 3 000,00 excl. VAT",
         [this]() -> QString {
             return lu(2, "SELECT TFAC_NumAff || ' ' || TFAC_CodCli FROM TFAC WHERE TFAC_NumFact = ?", {m_factAcompte}) +
                    ' ' + montant(2, "SELECT TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = ?", {m_factAcompte});
         }},
        {6, "it is a down payment's invoice, dated the day it is made", "1 " + QDate::currentDate().toString(Qt::ISODate),
         "TFAC_Acompte set; the window dates the invoice on the run's day, not the down payment's",
         [this]() -> QString {
             auto base = m_family->module(2);
             auto rs = base->openRecordset("SELECT TFAC_Acompte, TFAC_DATFACT FROM TFAC WHERE TFAC_NumFact = ?",
                                           {m_factAcompte});
             return rs->eof() ? QString() : QString::number(rs->toBool("TFAC_Acompte")) + ' ' +
                                                rs->toDate("TFAC_DATFACT").toString(Qt::ISODate);
         }},
        {6, "its line", "ACOMPTE DU " + chain::jourDuMois(15).toString("dd/MM/yyyy"), "the down payment's date",
         [this] { return lignes(2, "SELECT TFAC_DETAIL_Libart FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?",
                                {m_factAcompte}); }},
        {61, "the down payment's files: document, PDF, what the word processor and the mail client were handed, the PDF's text, the attachment",
         m_factAcompte.right(7) + ".FAC|" + m_factAcompte.right(7) + ".PDF|" + m_factAcompte.right(7) +
             ".FAC|the message handed to the client|11|the PDF attached",
         "as any invoice's; its PDF holds the number and the total 3 000,00 × (1 + 20 %) = 3 600,00",
         [this] { return m_fichiers.join('|'); }},
        {61, "its document's header, lines, totals, amount due and due date",
         "FACTURE N° " + m_factAcompte + " du " + QDate::currentDate().toString("dd/MM/yyyy") +
             "|2: Code|Désignation|Qté|Unité|PU brut|% rem.|PU net|Montant|Brut|Remise|TVA|Taux|Imputation|"
             "2: |||||||||||||SHTTOT=3 000,00|STVATOT=600,00|STTC=3 600,00|SREGLE=0,00|SRESTEDU=3 600,00|DATREGL=" +
             QDate::currentDate().addDays(30).toString("dd/MM/yyyy"),
         "an invoice's header, its number and the run's day; no line printed: the composer has no case for a "
         "down payment's invoice and its one line \"ACOMPTE DU …\" is neither supplies nor labour; 3 000,00, VAT "
         "3 000,00 × 20 % = 600,00, 3 600,00 incl. VAT, nothing paid, all due 30 days net from its date",
         [this]() -> QString {
             const QString h = lignesDuTexte(m_facRelue, {"HEADER="}).mid(7);
             return h.left(h.indexOf(" Client")) + "|" +
                    lignesDuTexte(m_facRelue, {"2: ", "SHTTOT=", "STVATOT=", "STTC=", "SREGLE=", "SRESTEDU=", "DATREGL="});
         }},
        {71, "the imported costs: stock, supplies, labour, total", "1 657,28|4 500,00|931,00|7 088,28",
         "stock 4 × 341,00 + 6 × 48,88 (the unit cost to the cent) = 1 364,00 + 293,28 = 1 657,28; supplies "
         "3 × 1 500,00 = 4 500,00; labour 12 h × 48,00 + 5 h × 45,00 + 2,5 h × 52,00 = 931,00",
         [this] { return m_ecran.mid(0, 4).join('|'); }},
        {71, "the imported sales: stock, supplies, labour, total", "0,00|6 000,00|1 255,00|7 255,00",
         "the stock articles have no sale price; supplies 3 × 2 000,00 = 6 000,00; labour 12 h × 65,00 + "
         "5 h × 60,00 + 2,5 h × 70,00 = 1 255,00",
         [this] { return m_ecran.mid(4).join('|'); }},
        {72, "with the typed line: cost, sales, margin, margin rate", "7 133,28|7 315,00|181,72|2,48",
         "cost 7 088,28 + 1 × 45,00 = 7 133,28; sales 7 255,00 + 1 × 60,00 = 7 315,00; margin 7 315,00 − "
         "7 133,28 = 181,72; 181,72 / 7 315,00 = 2,48 %",
         [this] { return m_ecran.join('|'); }},
        {73, "the pre-invoice saved: number, amount, VAT", "PF-C0001 7315 1463",
         "numbered PF- and the job; 7 315,00 computed; VAT 7 315,00 × 20 % = 1 463,00: every line at the "
         "default code 1, the cold units' 5,5 % of the quote and of the order not carried to their line",
         [this] { return lignes(2, "SELECT TFAC_NumFact, TFAC_MtHT, TFAC_MtTVA FROM TFAC WHERE TFAC_NumAff = ? AND "
                                   "TFAC_NumFact LIKE 'PF-%'", {m_numAff}); }},
        {73, "the job's state", "P", "pre-invoiced by the save",
         [this] { return lu(2, "SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {73, "the pre-invoice's lines: code, quantity, unit sale price",
         "PANNEAU 4 0|TOLE-ALU2 6 0|ACHAT-1 3 2000|MO*MON 5 60|MO*PEI 2.5 70|MO*TOL 12 65|MO*MON 1 60",
         "the two exits; the cold units; the hours by section, MON's 5 h booked on the unit 01 among them; "
         "the typed hour",
         [this] { return lignes(2, "SELECT TFAC_DETAIL_CodArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT FROM "
                                   "TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig",
                                {QString("PF-" + m_numAff)}); }},
        {73, "the preview: its file, what the word processor was handed", "PF-" + m_numAff + ".PREFAC|" +
             "PF-" + m_numAff + ".PREFAC", "the pre-invoice's number and .PREFAC, shown as it is",
         [this] { return m_fichiers.join('|'); }},
        {74, "the job's state and its history", "V|P|V",
         "verified; its history: P at the pre-invoice's save, V at the verification",
         [this]() -> QString {
             return lu(2, "SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}) + QStringLiteral("|") +
                    lignes(2, "SELECT TAFF_ETAT_Code FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ? ORDER BY "
                              "TAFF_ETAT_Date, TAFF_ETAT_Code", {m_numAff});
         }},
        {74, "the lines left to issue", "0", "both stock lines were issued in the bill of materials",
         [this] { return lu(2, "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? AND TNOM_TypArt = 'S' AND "
                               "COALESCE(TNOM_Destocke, '') <> 'S'", {m_numAff}); }},
        {75, "the invoice window's take-over: amount, VAT, total incl. VAT", "7 315,00|1 463,00|8 788,20",
         "the verified pre-invoice's 7 315,00 and 1 463,00; the customer's invoicing fee 8,50 (7 315,00 under the "
         "parameters' threshold of 10 000,00) and its VAT 8,50 × 20 % = 1,70; 7 315,00 + 1 463,00 + 8,50 + 1,70 = "
         "8 788,20",
         [this] { return m_ecran.join('|'); }},
        {91, "the credit note: number, lines chosen, put in, amount, VAT, total",
         QDate::currentDate().toString("yyyyMM") + "002|-780|-780|-130|-26|-156",
         "the month's next number after the invoice's; the tinsmiths' line 12 × 65,00 = 780,00 credited; 2 h of "
         "its 12 typed: 2 × 65,00 = 130,00, made negative; VAT −130,00 × 20 % = −26,00; −130,00 − 26,00 = −156,00",
         [this]() -> QString { return m_numAvoir + "|" + m_ecran.join('|'); }},
        {91, "saved: amount, VAT, job, customer; the job's state", "-130 -26 C0001 TRANSOUEST|F",
         "no question on the job's state: the credit note does not settle the job (3 000,00 + 7 473,50 − 130,00 "
         "≠ 0), which stays invoiced",
         [this]() -> QString {
             return lignes(2, "SELECT TFAC_MtHT, TFAC_MtTVA, TFAC_NumAff, TFAC_CodCli FROM TFAC WHERE TFAC_NumFact = ?",
                           {m_numAvoir}) +
                    "|" + lu(2, "SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff});
         }},
        {92, "its files: document, PDF, what the word processor and the mail client were handed, the PDF's text, the attachment",
         m_numAvoir.right(7) + ".FAC|" + m_numAvoir.right(7) + ".PDF|" + m_numAvoir.right(7) +
             ".FAC|the message handed to the client|11|the PDF attached",
         "as the invoice's; its PDF holds the number and the total 156,00",
         [this] { return m_fichiers.join('|'); }},
        {92, "its message: recipient, unsent, subject", "To: " + kMailFact + "|X-Unsent: 1|Facture n° " + m_numAvoir,
         "the customer's invoicing address; a draft; the window's subject \"Facture n° \" and the number",
         [this] { return sujetDuMail(); }},
        {92, "its document: header, reference, totals",
         "AVOIR N° " + m_numAvoir + " du " + QDate::currentDate().toString("dd/MM/yyyy") + "|Sur la facture n° " +
             m_numFact + " du " + QDate::currentDate().toString("dd/MM/yyyy") + "|SHTNET=130,00|SMTTVA=26,00|STTC=156,00 EUR",
         "its number and date; the invoice it credits; 130,00, 26,00 and 156,00 as the document shows them",
         [this]() -> QString {
             const QString h = lignesDuTexte(m_facRelue, {"HEADER="}).mid(7);
             const QString t = lignesDuTexte(m_facRelue, {"TEXT="});
             const qsizetype at = t.indexOf("Sur la facture");
             return h.left(h.indexOf(" Client")) + "|" + (at < 0 ? QString() : t.mid(at, 41)) + "|" +
                    lignesDuTexte(m_facRelue, {"SHTNET=", "SMTTVA=", "STTC="});
         }},
        {11, "the documents LibreOffice opened and converted to PDF",
         "the quote's document: converted|the expenses' print: converted|the down payment's invoice: converted|"
         "its PDF: converted|the pre-invoice's preview: converted|the invoice's document: converted|its PDF: "
         "converted|the credit note's document: converted|its PDF: converted|the compared expenses of the "
         "documents' month: converted|of the run's month: converted",
         "every document of the chain, each converted to a PDF of at least one page holding its own text",
         [this] { return m_ouverts; }},
        {101, "the documents' month: its title", "Dépenses comparées " + QLocale(QLocale::French).standaloneMonthName(chain::jourDuMois(1).month()).toUpper() + " " + QString::number(chain::jourDuMois(1).year()),
         "the month and year typed", [this] { return lignesDuTexte(m_texteDepComp, {"Dépenses comparées"}); }},
        {101, "the documents' month: new build, repair, total",
         "Main d'oeuvre 931,00 0,00 931,00|Pièces 0,00 0,00 0,00|Total dépenses 931,00 0,00 931,00|Facturé 0,00 0,00 0,00",
         "the job is a new build (its delivery place is filled in); its hours of the month, the unit's among "
         "them: 12 h × 48,00 + 5 h × 45,00 + 2,5 h × 52,00 = 931,00; the exits, the order and the invoices are "
         "dated the run's day, not in this month",
         [this] { return lignesDuTexte(m_texteDepComp, {"Main d'oeuvre", "Pièces", "Total dépenses", "Facturé"}); }},
        {102, "the run's month: new build, repair, total",
         "Main d'oeuvre 0,00 0,00 0,00|Pièces 6157,25 0,00 6157,25|Total dépenses 6157,25 0,00 6157,25|"
         "Facturé 10343,50 0,00 10343,50",
         "no hours this month; the exits 4 × 341,00 + 6 × 48,875 = 1 657,25 and the order 3 × 1 500,00 = "
         "4 500,00: 6 157,25; invoiced: the down payment 3 000,00 + the invoice 7 315,00 + 150,00 + 8,50 − the "
         "credit note 130,00 = 10 343,50 (the print groups no thousands)",
         [this] { return lignesDuTexte(m_texteDepComp, {"Main d'oeuvre", "Pièces", "Total dépenses", "Facturé"}); }},
        {81, "the invoice's number", QDate::currentDate().toString("yyyyMM") + "001",
         "numbered by month (the parameters' default), dated the run's day: its year and month, then the "
         "month's first 001; the down payment's invoice took the empty table's first number, year and 00001",
         [this] { return m_numFact; }},
        {81, "the pre-invoice renamed into it, its lines with it", "0 1 7",
         "no PF- row left; one invoice of that number; the pre-invoice's 7 lines under it",
         [this]() -> QString {
             return lu(2, "SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact LIKE 'PF-%'") + ' ' +
                    lu(2, "SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?", {m_numFact}) + ' ' +
                    lu(2, "SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {m_numFact});
         }},
        {81, "the job's state and its history", "F|F|P|V",
         "invoiced; its history by code: F at the take-over, P and V before",
         [this]() -> QString {
             return lu(2, "SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}) + QStringLiteral("|") +
                    lignes(2, "SELECT TAFF_ETAT_Code FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff = ? ORDER BY "
                              "TAFF_ETAT_Code", {m_numAff});
         }},
        {82, "on screen: down payment taken, total excl. VAT, VAT, total, paid, due",
         "3600|7 473,50|1 494,70|8 968,20|3 600,00|5 368,20",
         "the down payment's invoice 3 000,00 × (1 + 20 %) = 3 600,00 taken from the list; 7 315,00 + carriage "
         "150,00 + fee 8,50 = 7 473,50 (7 465,00 still under the fee's threshold); VAT 1 463,00 + 150,00 × 20 % + "
         "8,50 × 20 % = 1 463,00 + 30,00 + 1,70 = 1 494,70; 7 473,50 + 1 494,70 = 8 968,20; paid 3 600,00; due "
         "8 968,20 − 3 600,00 = 5 368,20",
         [this] { return m_ecran.join('|'); }},
        {82, "saved: excl. VAT, VAT, carriage, fee, paid", "7315 1463 150 8.5 3600",
         "the products' 7 315,00 and 1 463,00 (the valued lines give the same: 6 000,00 + 300,00 + 175,00 + "
         "780,00 + 60,00 = 7 315,00); carriage 150,00; fee 8,50; paid 3 600,00",
         [this] { return lignes(2, "SELECT TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE FROM TFAC "
                                   "WHERE TFAC_NumFact = ?", {m_numFact}); }},
        {82, "the job's state after the save", "F", "the save of an invoiced job leaves it so",
         [this] { return lu(2, "SELECT TAFF_Etat FROM TAFF WHERE TAFF_Numaff = ?", {m_numAff}); }},
        {83, "its files: document, PDF, what the word processor and the mail client were handed, the PDF's text, the attachment",
         m_numFact.right(7) + ".FAC|" + m_numFact.right(7) + ".PDF|" + m_numFact.right(7) +
             ".FAC|the message handed to the client|11|the PDF attached",
         "the last seven characters of the number; the PDF beside it; its text holds the number and the amount "
         "due 5 368,20",
         [this] { return m_fichiers.join('|'); }},
        {83, "its message: recipient, unsent, subject",
         "To: " + kMailFact + "|X-Unsent: 1|Facture n° " + m_numFact,
         "the customer's invoicing address; a draft; \"Facture n° \" and the number",
         [this] { return sujetDuMail(); }},
        {83, "its document's header", "FACTURE N° " + m_numFact + " du " + QDate::currentDate().toString("dd/MM/yyyy"),
         "its number and date", [this] {
             const QString h = lignesDuTexte(m_facRelue, {"HEADER="}).mid(7);
             return h.left(h.indexOf(" Client"));
         }},
        {83, "its document's lines",
         "2: Code|Désignation|Qté|Unité|PU brut|% rem.|PU net|Montant|Brut|Remise|TVA|Taux|Imputation|"
         "2: Pièces|||||||||||||"
         "2: PANNEAU|Panneau sandwich 80 mm|4,000|U|0,00||0,00|0,00|0,00||1|20,00|707000|"
         "2: TOLE-ALU2|Tôle aluminium 2 mm|6,000|U|0,00||0,00|0,00|0,00||1|20,00|707000|"
         "2: ACHAT-1|Groupe froid|3,000||2 000,00||2 000,00|6 000,00|6 000,00||1|20,00|707000|"
         "2: Main d'oeuvre|||||||||||||"
         "2: |Montage|5,000||60,00||60,00|300,00|300,00||1|20,00|706000|"
         "2: |Peinture|2,500||70,00||70,00|175,00|175,00||1|20,00|706000|"
         "2: |Tôlerie|12,000||65,00||65,00|780,00|780,00||1|20,00|706000|"
         "2: |Essais du groupe froid|1,000|H|60,00||60,00|60,00|60,00||1|20,00|706000",
         "the stock lines at their sale price 0,00; 3 × 2 000,00 = 6 000,00; 5 × 60,00 = 300,00; 2,5 × 70,00 = "
         "175,00; 12 × 65,00 = 780,00; 1 × 60,00 = 60,00; every line at code 1, 20 %",
         [this] { return lignesDuTexte(m_facRelue, {"2: "}); }},
        {83, "its VAT table", "3: Code TVA|Base|TVA|Taux|3: 1|7 315,00|1 463,00|20,00%",
         "one code: 7 315,00 × 20 % = 1 463,00",
         [this] {
             return lignesDuTexte(m_facRelue, {"3: "}).remove(QRegularExpression("(\\|3: \\|\\|\\|)+$"));
         }},
        {83, "its totals, deducted down payment, amount due, due date",
         "SHTTOT=7 473,50|STVATOT=1 494,70|STTC=8 968,20|SREGLE=3 600,00|SRESTEDU=5 368,20|DATREGL=" +
             QDate::currentDate().addDays(30).toString("dd/MM/yyyy"),
         "as on screen; paid 3 600,00 (3 000,00 excl. VAT and 600,00 of VAT); 8 968,20 − 3 600,00 = 5 368,20; "
         "due 30 days net from the invoice's date",
         [this] { return lignesDuTexte(m_facRelue, {"SHTTOT=", "STVATOT=", "STTC=", "SREGLE=", "SRESTEDU=", "DATREGL="}); }},
        {83, "its carriage and fee", "MTHTPORT=150,00|MTTVAPORT=30,00|MTHTFRFAC=8,50|MTTVAFRFAC=1,70",
         "150,00 × 20 % = 30,00; 8,50 × 20 % = 1,70",
         [this] { return lignesDuTexte(m_facRelue, {"MTHTPORT=", "MTTVAPORT=", "MTHTFRFAC=", "MTTVAFRFAC="}); }},
    };
}

// The customer: the window from M_SAICLI, a new record, the entry, the save through the record
// checks, the window closed.
void Chain::etapeClient()
{
    auto *w = ouvrir<customers::FCLIVSK>("M_SAICLI", "FCLIVSK");
    ASSERT_TRUE(w);
    // An empty file opens on a new record already; the Add button starts one all the same.
    if (w->Cmd_ADD->isEnabled())
        presser(w->Cmd_ADD);
    taper(w->CTX_CLI_Code, client());
    taper(w->CTX_CLI_RS, "Transports de l'Ouest");
    taper(w->CTX_CLI_Adr1, "4 quai des Chalutiers");
    taper(w->CTX_CLI_CodP, "56100");
    taper(w->CTX_CLI_Ville, "Lorient");
    choisir(w->BXC_Categ, "Transporteurs");
    choisir(w->BXC_Fiabilite, "Bon payeur");
    taper(w->CTX_CLI_EMAILFACT, kMailFact);
    choisir(w->BXC_CondPaie, "30 jours net");
    // A validated customer: ticked (a new record starts greyed), with the invoicing address,
    // the payment mode and the bank a validated file asks for.
    for (int i = 0; i < 3 && w->CHK_CLI_Valide->value() != 1; ++i)
        QTest::mouseClick(w->CHK_CLI_Valide, Qt::LeftButton);
    ASSERT_EQ(w->CHK_CLI_Valide->value(), 1);
    // Its invoices bear the invoicing fee of the parameters.
    for (int i = 0; i < 3 && w->CHK_FraisFac->value() != 1; ++i)
        QTest::mouseClick(w->CHK_FraisFac, Qt::LeftButton);
    ASSERT_EQ(w->CHK_FraisFac->value(), 1);
    choisir(w->BXC_ModPaie, "Virement");
    taper(w->CTX_CLI_Banque, "Banque de Bretagne");
    onglet(w->SST_Adresse, 1);
    taper(w->CTX_CLI_AdrFact1, "4 quai des Chalutiers");
    taper(w->CTX_CLI_CodPFact, "56100");
    taper(w->CTX_CLI_VilleFact, "Lorient");
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    fermerFenetres();
    verifier(1);
}

// The quote as the quotes module leaves it: its file and version for the customer, and its
// document, the project's sample quote, where the program looks for it. The articles, links and
// operations its lines name are the stock's and the workshop's own.
void Chain::devisExterne()
{
    m_family->exec(4,
                   "INSERT INTO TDOS (TDOS_NumDos, TDOS_Soc, TDOS_NumDoss, TDOS_Client, TDOS_RESUME, TDOS_TYPE, "
                   "TDOS_CAL, TDOS_IMMAT, TDOS_NATVEH, TDOS_CONTACT) VALUES (?, '01', ?, ?, ?, 'FAB', "
                   "'JD', ?, 'Porteur 19 t', 'M. Kerbrat')",
                   {QString("01" + dossierDevis()), m_tour + 1, client(), "Caisse frigorifique sur porteur 19 t",
                    QStringLiteral("GH-%1-JK").arg(456 + m_tour)});
    m_family->exec(4,
                   "INSERT INTO TDEV (TDEV_SOC, TDEV_NUMDOSS, TDEV_NSEQ, TDEV_DATE, TDEV_MONTANT, TDEV_TEMPS) "
                   "VALUES ('01', ?, 2, ?, 19500, 28)",
                   {m_tour + 1, chain::jourDuMois(2)});
    // Beside a quotes database that is a file; with the program's files for one on the server.
    const QString dossier = m_family->isPg() ? core::Rep_Fichiers_Appli() : m_family->data();
    const QString document = dossier + dossierDevis() + "_02.01";
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOLSKAR_TEMPLATES_DIR "/devis/00001_02.01"), document));
    garderDocument("the quote's document", document, "Devis n° 0100001_02");
    // The articles of the stock, once: in stock for every run the family is walked.
    if (m_tour == 0) {
        m_family->exec(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PMP, "
                          "TARTI_COEFFRG, TARTI_UNST_LIB) VALUES ('CAISSE', 'Caisse isotherme', 'F', 'STD', 6500, 10, 'U')");
        m_family->exec(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, "
                          "TARTI_UNST_LIB, TARTI_QTEDISP) VALUES ('PANNEAU', 'Panneau sandwich 80 mm', 'A', 310, 10, 'U', ?)",
                       {20 * m_tours});
    }
}

// The custom job from the quote: the window from M_SAIAFF, a new job for the customer, the quote
// chosen in its panel, the save numbering the job and moving the quote in.
void Chain::etapeAffaire()
{
    devisExterne();
    auto *w = ouvrir<jobs::FAFF>("M_SAIAFF", "FAFF");
    ASSERT_TRUE(w);
    presser(w->Cmd_ADD);
    ASSERT_TRUE(w->Mode_Ajout);
    taper(w->CTX_TAFF_CodCli, client());
    QTest::keyClick(w->CTX_TAFF_CodCli, Qt::Key_Return);
    EXPECT_EQ(w->CTX_RSClient->text(), "Transports de l'Ouest");
    presser(w->Cmd_Devis);
    jobs::FRM_DEVIS *p = jobs::FRM_DEVIS::of(w);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->isVisible());
    ASSERT_EQ(p->DBG_DEVIS->maxRows(), 1);
    p->DBG_DEVIS->setActiveCell(1, 1);
    forms::testing::queueAnswer(QMessageBox::No); // "Importer des options du devis?"
    QTest::keyClick(p->DBG_DEVIS->view(), Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{"Importer des options du devis?"});
    EXPECT_EQ(w->CTX_AFF_NUMDEV->text(), "01" + dossierDevis() + "_02");
    taper(w->CTX_AFF_LieuN, "Lorient");
    taper(w->CTX_AFF_DatLivrSouh, chain::jourDuMois(28).toString("dd/MM/yyyy"));
    // The stock has sites: the job is built at the main workshop.
    choisir(w->DBC_SITE, "Atelier principal");
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    m_numAff = w->CTX_AFF_Numaff->text();
    fermerFenetres();
    verifier(2);
}

// The bill of materials and the stock: the job window from M_SAIAFF (the job its last save
// showed), its bill of materials from "Détail pièces", a stock line typed and saved, every line
// reserved and issued, the supplier order made from the bought lines; then the reception of part
// of that order, written as the purchasing module writes it.
void Chain::etapeNomenclature()
{
    if (m_tour == 0)
        m_family->exec(1, "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_PMP, TARTI_COEFFRG, "
                          "TARTI_UNST_LIB, TARTI_QTEDISP) VALUES ('TOLE-ALU2', 'Tôle aluminium 2 mm', 'M', 42.5, 15, "
                          "'U', ?)",
                       {120 * m_tours});
    auto *job = ouvrir<jobs::FAFF>("M_SAIAFF", "FAFF");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->CTX_AFF_Numaff->text(), m_numAff);
    // The record page, where the job's buttons are.
    if (job->SST_Onglet->currentIndex() != 1)
        onglet(job->SST_Onglet, 1);
    presser(job->Cmd_DetPiece);
    auto *w = attendre<bom::FAFFNOM>("FAFFNOM");
    ASSERT_TRUE(w);
    forms::BoundGrid *g = w->DBG_NOM;
    ASSERT_TRUE(QTest::qWaitFor([g] { return g->maxRows() > 0; }, 2000)) << "the bill of materials shows no line";
    const int r = g->maxRows();
    ASSERT_TRUE(g->typeCellText(r, bom::COL_TYPE, "S")) << messages().join('/').toStdString();
    ASSERT_TRUE(g->typeCellText(r, bom::COL_CODE, "TOLE-ALU2"));
    ASSERT_TRUE(g->typeCellText(r, bom::COL_QTE, "6"));
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    forms::testing::queueAnswer(QMessageBox::Ok);
    presser(w->Cmd_Reserver);
    EXPECT_EQ(messages(), QStringList{"Confirmer la réservation de tous les articles non encore réservés."});
    verifier(31);
    forms::testing::queueAnswer(QMessageBox::Ok);
    presser(w->Cmd_Stock(0));
    messages();
    verifier(32);
    forms::testing::queueAnswer(QMessageBox::Ok);
    presser(w->CMD_CdeFourn);
    const QStringList commandes = messages();
    ASSERT_EQ(commandes.size(), 2) << commandes.join('\n').toStdString();
    EXPECT_EQ(commandes.at(0), "Confirmer la génération des commandes fournisseur.");
    EXPECT_EQ(commandes.at(1), "1 commande a été générée:\n " + numCmde() + " - FRIG\n");
    fermerFenetres();
    verifier(33);
    // Two of the three cold units delivered, on the 6th.
    m_family->exec(5, "INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                      "TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_Date, TCMD_DETAIL_BL_Qte) VALUES (?, 'ACHAT-1', 'BL-881', ?, 2)",
                   {numCmde(), chain::jourDuMois(6)});
    m_family->exec(5, "UPDATE TCMD_DETAIL SET TCMD_DETAIL_QteLivr = 2 WHERE TCMD_DETAIL_NUMCMDE = ?", {numCmde()});
}

// A row header of a grid clicked with the mouse, brought into view first.
static void cliquerEntete(forms::SpreadGrid *g, int row)
{
    QTableView *view = g->view();
    view->scrollTo(view->model()->index(row - 1, 0));
    QHeaderView *rows = view->verticalHeader();
    const QPoint at(rows->width() / 2, rows->sectionViewportPosition(row - 1) + rows->sectionSize(row - 1) / 2);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
}

// The routing and its planning: the job window from M_SAIAFF, its routing from "Détail MO", the
// standard routing POSE-FROID imported, a line typed, the save writing the forecast time; the
// planning from the first working day to the fifth, spread and recorded; then the hours worked,
// on the job and on its unit 01, written as the time-recording module writes them.
void Chain::etapeGamme()
{
    auto *job = ouvrir<jobs::FAFF>("M_SAIAFF", "FAFF");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->CTX_AFF_Numaff->text(), m_numAff);
    if (job->SST_Onglet->currentIndex() != 1)
        onglet(job->SST_Onglet, 1);
    presser(job->Cmd_DetMDO);
    auto *w = attendre<routing::FAFFGAM>("FAFFGAM");
    ASSERT_TRUE(w);
    forms::BoundGrid *g = w->DBG_GAM;
    ASSERT_TRUE(QTest::qWaitFor([g] { return g->maxRows() > 0; }, 2000)) << "the routing shows no line";
    presser(w->Cmd_Import);
    taper(w->CTX_CODARTF, "POSE-FROID");
    taper(w->CTX_QTEF, "1");
    presser(w->Cmd_OKImport);
    EXPECT_EQ(messages(), QStringList());
    const int r = g->maxRows();
    ASSERT_TRUE(g->typeCellText(r, routing::COL_SECTION, "PEI")) << messages().join('/').toStdString();
    ASSERT_TRUE(g->typeCellText(r, routing::COL_LIBELLE, "Retouches peinture"));
    ASSERT_TRUE(g->typeCellText(r, routing::COL_HEURES, "2"));
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    verifier(41);
    presser(w->Cmd_Planifier);
    EXPECT_EQ(messages(), QStringList());
    ASSERT_TRUE(w->FRM_Planif->isVisible());
    const int sections = 3; // one row per section and day
    cliquerEntete(w->DBG_Planif, 1);
    cliquerEntete(w->DBG_Planif, 4 * sections + 1);
    presser(w->Cmd_LancerPlanif);
    presser(w->Cmd_OKPlanif);
    EXPECT_EQ(messages(), QStringList());
    // The forecast time the routing wrote in the job window is saved with the job.
    w->close();
    forms::testing::queueAnswer(QMessageBox::No); // "Voulez-vous actualiser le fichier des véhicules"
    presser(job->Cmd_Update);
    EXPECT_EQ(messages(), QStringList{"Voulez-vous actualiser le fichier des véhicules"});
    fermerFenetres();
    verifier(42);
    // The hours worked: the job's tinsmiths, and the fitting booked on the unit 01.
    const struct {
        const char *imput, *section;
        int jour;
        double heures;
    } heures[] = {{"", "TOL", 9, 8}, {"", "TOL", 10, 4}, {"-01", "MON", 12, 5}, {"", "PEI", 13, 2.5}};
    for (const auto &h : heures)
        m_family->exec(3, "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES (?, 'FAB', ?, ?, ?)",
                       {chain::jourDuMois(h.jour), QString(m_numAff + QString::fromLatin1(h.imput)),
                        QString::fromLatin1(h.section), h.heures});
}

QString Chain::pdfDuRapport(const QString &nom)
{
    // A file of its own for each run: the dialog would ask before writing over an earlier one.
    const QString pdf = m_family->root() + nom + (m_tour > 0 ? "-" + QString::number(m_tour) : QString()) + ".pdf";
    testsupport::whenModal<office::F_RPT>([pdf](office::F_RPT *rapport) {
        testsupport::whenModal<QFileDialog>([pdf](QFileDialog *d) {
            // The file chosen, then the dialog's Save button pressed.
            d->selectFile(pdf);
            QDialogButtonBox *boutons = d->findChild<QDialogButtonBox *>();
            QPushButton *enregistrer = nullptr;
            if (boutons)
                for (QAbstractButton *b : boutons->buttons())
                    if (boutons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        enregistrer = qobject_cast<QPushButton *>(b);
            if (!enregistrer) {
                ADD_FAILURE() << "the save dialog has no Save button";
                d->reject();
                return;
            }
            QTest::mouseClick(enregistrer, Qt::LeftButton);
        });
        QAction *action = nullptr;
        for (QAction *a : rapport->findChildren<QAction *>())
            if (a->text().contains("PDF", Qt::CaseInsensitive))
                action = a;
        if (action)
            action->trigger();
        rapport->close();
    });
    return pdf;
}

QString Chain::texteDuPdf(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The expenses of the job: the window from the job window's "Dépenses", its three grids and
// totals; its print previewed and written to PDF, read back.
void Chain::etapeDepenses()
{
    auto *job = ouvrir<jobs::FAFF>("M_SAIAFF", "FAFF");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->CTX_AFF_Numaff->text(), m_numAff);
    if (job->SST_Onglet->currentIndex() != 1)
        onglet(job->SST_Onglet, 1);
    presser(job->CMD_DEPENSES);
    auto *w = attendre<routing::FDEPENSE>("FDEPENSE");
    ASSERT_TRUE(w);
    m_ecran = {w->CTX_TOTMAGF->text(), w->CTX_TOTFOUF->text(), w->CTX_TotMDOF->text(), w->CTX_TotMDOH->text(),
               w->CTX_TOTGEN->text()};
    verifier(51);
    const QString pdf = pdfDuRapport("depenses");
    presser(w->Cmd_Imprimer[0]);
    EXPECT_EQ(messages(), QStringList{"Confirmation"});
    ASSERT_TRUE(QFile::exists(pdf));
    if (m_controles)
        m_texteDepenses = texteDuPdf(pdf).replace(',', '.');
    verifier(52);
    garderDocument("the expenses' print", pdf, "Valeur totale");
    fermerFenetres();
}

// The down payment: the window from the job window's "Acompte(s)", one down payment typed and
// saved, its invoice made with "Créer une facture".
void Chain::etapeAcompte()
{
    auto *job = ouvrir<jobs::FAFF>("M_SAIAFF", "FAFF");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->CTX_AFF_Numaff->text(), m_numAff);
    if (job->SST_Onglet->currentIndex() != 1)
        onglet(job->SST_Onglet, 1);
    presser(job->CMD_Acompte);
    auto *w = attendre<invoicing::FAFFACPT>("FAFFACPT");
    ASSERT_TRUE(w);
    taper(w->CTX_DateAcpte, chain::jourDuMois(15).toString("dd/MM/yyyy"));
    taper(w->CTX_MTHT, "3000");
    presser(w->CMD_OKAcpt);
    EXPECT_EQ(messages(), QStringList());
    w->DBG_Detail->setActiveCell(1, invoicing::FAFFACPT::ColDate);
    forms::testing::queueAnswer(QMessageBox::Ok);
    presser(w->Cmd_Editer);
    EXPECT_EQ(messages(), QStringList{"Acompte: 3 000" + forms::decimalMark() + "00 du " + chain::jourDuMois(15).toString("dd/MM/yyyy") +
                                      "\r\nConfirmer la création d'une facture pour cet acompte ?"});
    m_factAcompte = lu(2, "SELECT TAFF_ACPTE_NumFact FROM TAFF_ACPTE WHERE TAFF_ACPTE_NumAff = ?", {m_numAff});
    m_ecran = {w->CTX_TotAcpte->text()};
    fermerFenetres();
    verifier(6);
}

// The pre-invoice: the window from M_PREFACGEN, a new pre-invoice for the job, the stock exits,
// the received supplies and the hours imported with their buttons, a labour line typed, the save.
void Chain::etapePrefacture()
{
    auto *w = ouvrir<preinvoice::FPREFACT>("M_PREFACGEN", "FPREFACT");
    ASSERT_TRUE(w);
    EXPECT_EQ(messages(), QStringList());
    // With no pre-invoice yet the window shows its record page: "Nouveau" is on the list's.
    if (w->SST_Onglet->currentIndex() != 0)
        onglet(w->SST_Onglet, 0);
    presser(w->Cmd_ADD);
    ASSERT_TRUE(w->Mode_Creation) << messages().join('|').toStdString();
    int ligne = -1;
    for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
        if (w->DBC_FAC_NumAff->columnText(r, 0) == m_numAff)
            ligne = r;
    ASSERT_GE(ligne, 0) << "the job is not among those the pre-invoice offers";
    w->DBC_FAC_NumAff->setFocus();
    w->DBC_FAC_NumAff->setCurrentIndex(ligne);
    w->DBC_FAC_NumAff_LostFocus();
    EXPECT_EQ(messages(), QStringList{"ATTENTION : Cette affaire n'est pas clôturée (sortie effective non renseignée)"});
    presser(w->Cmd_Mag);
    EXPECT_EQ(messages(), QStringList());
    presser(w->Cmd_Fou);
    EXPECT_EQ(messages(), QStringList());
    presser(w->Cmd_MDO);
    EXPECT_EQ(messages(), QStringList());
    m_ecran = {w->CTX_TotRevMAG->text(), w->CTX_TotRevFOU->text(), w->CTX_TotRevMDO->text(), w->CTX_TotRev->text(),
               w->CTX_TotVenMAG->text(), w->CTX_TotVenFOU->text(), w->CTX_TotVenMDO->text(), w->CTX_TotVen->text()};
    verifier(71);
    // A labour line typed at the end of the grid: an hour of cold tests.
    forms::BoundGrid *g = w->DBG_Detail;
    g->setActiveCell(g->maxRows(), preinvoice::COL_TYPE);
    const int r = g->maxRows();
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_TYPE, "T")) << messages().join('/').toStdString();
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_CODE, "MON"));
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_LIBELLE, "Essais du groupe froid"));
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_QTE, "1"));
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_PRIXREV, "45"));
    ASSERT_TRUE(g->typeCellText(r, preinvoice::COL_PRIXVEN, "60"));
    messages();
    m_ecran = {w->CTX_TotRev->text(), w->CTX_TotVen->text(), w->CTX_Marge->text(), w->CTX_PCMarge->text()};
    verifier(72);
    // A new pre-invoice bills the quote's amount: the total typed and left, the computed one, the
    // billed amount and its VAT realign on it.
    taper(w->CTX_TotHT, "7315");
    w->CTX_FAC_CodCli->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Votre pré-facture se réaligne sur le montant calculé"});
    presser(w->Cmd_Update);
    // Said, not asked: the amount differs from the quote's, the lines are not valued on the print.
    EXPECT_EQ(messages(), (QStringList{"Le montant facturé est différent du montant devis",
                                       "La valorisation des lignes détail est désactivée ??"}));
    // The preview of the invoice the pre-invoice makes, handed to the word processor.
    programmesDeCopie();
    choisirModele(QStringLiteral("FACGEN"));
    presser(w->CMD_ApercuFacture);
    EXPECT_EQ(messages(), QStringList());
    QString erreur;
    const QString apercu = ui::Rech_Doc(core::Rep_Fichiers_Appli(&erreur), "PF-" + m_numAff + ".PREFAC");
    ASSERT_TRUE(QFile::exists(apercu)) << apercu.toStdString();
    // The word processor is started on its own: its copy comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !QDir(montres()).isEmpty(QDir::Files); }, 5000));
    m_fichiers = {QFileInfo(apercu).fileName(), QDir(montres()).entryList(QDir::Files).join(',')};
    verifier(73);
    garderDocument("the pre-invoice's preview", apercu, "PF-" + m_numAff);
    // "&Vérifier": confirmed; nothing left to issue; Yes to the invoice at once, which takes the
    // pre-invoice over in the invoice window.
    forms::testing::queueAnswer(QMessageBox::Ok);
    forms::testing::queueAnswer(QMessageBox::Yes);
    presser(w->Cmd_Verif);
    EXPECT_EQ(messages(),
              (QStringList{"Confirmer le passage de l'affaire à l'état 'Vérifié'\n(La préfacture ne sera plus modifiable)",
                           "Le passage en vérifié a été effectué - Voulez-vous facturer immédiatement ?"}));
    verifier(74);
    auto *facture = attendre<invoicing::FFACGEN>("FFACGEN");
    EXPECT_TRUE(facture);
    if (facture)
        m_ecran = {facture->CTX_FAC_MtHT->text().trimmed(), facture->CTX_FAC_MtTVA->text(), facture->CTX_MtTTC->text()};
    verifier(75);
}


QString Chain::relireFac(const QString &docx)
{
    word::Application app;
    word::Document *doc = app.open(docx, true);
    if (!doc)
        return QStringLiteral("<not opened>");
    QStringList parts;
    for (int t = 1; t <= doc->tableCount(); ++t) {
        const word::Table table = doc->table(t);
        for (int r = 1; r <= table.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= table.cellCount(r); ++c)
                cells << table.cell(r, c).range().text().simplified();
            parts << QString::number(t) + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    }
    for (const char *nom : {"SHTNET", "SMTTVA", "MTHTPORT", "MTTVAPORT", "MTHTFRFAC", "MTTVAFRFAC", "SHTTOT",
                            "STVATOT", "STTC", "SREGLE", "SRESTEDU", "SCOND", "DATREGL", "STCODTVA", "STBASTVA",
                            "STTXTVA", "STMTTVA"})
        parts << QString::fromLatin1(nom) + QStringLiteral("=") +
                     (doc->bookmarks().exists(QString::fromLatin1(nom))
                          ? doc->bookmarks().range(QString::fromLatin1(nom)).text().simplified()
                          : QStringLiteral("<none>"));
    parts << QStringLiteral("HEADER=") + doc->header(1, word::HeaderFooterKind::FirstPage).text().simplified();
    parts << QStringLiteral("TEXT=") + doc->content().text().simplified();
    return parts.join(QLatin1Char('\n'));
}

void Chain::programmesDeCopie()
{
    const QString client = m_family->root() + "client/", brouillons = m_family->root() + "brouillons/";
    for (const QString &d : {montres(), client, brouillons}) {
        QDir(d).removeRecursively();
        QDir().mkpath(d);
    }
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString("cp -t " + montres()));
    core::setReglage(QString::fromLatin1(office::cleVisionneusePdf), QString("cp -t " + montres()));
    core::setReglage(QString::fromLatin1(office::cleClientMail), QString("cp -t " + client));
    core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons);
}

void Chain::garderDocument(const QString &quoi, const QString &fichier, const QString &texte)
{
    if (!m_avecDocuments)
        return;
    const QString dossier = m_family->root() + "documents/";
    QDir().mkpath(dossier);
    const QString copie = dossier + QString::number(m_documents.size()) + '-' + QFileInfo(fichier).fileName();
    ASSERT_TRUE(QFile::copy(fichier, copie)) << quoi.toStdString() << ": " << fichier.toStdString();
    // A PDF is handed over as one; the quote's and the invoices' documents are .docx under other names.
    const bool pdf = fichier.endsWith(".pdf", Qt::CaseInsensitive);
    m_documents.push_back({quoi, copie, pdf ? QStringLiteral("pdf") : QStringLiteral("docx"), texte});
}

void Chain::etapeLibreOffice()
{
    QList<word::LibreOffice::Job> jobs;
    for (const Document &d : m_documents)
        jobs.append({d.copie, d.copie + ".lo.pdf", d.suffixe});
    QString erreur;
    QStringList echecs;
    word::LibreOffice().exportPdfs(jobs, &erreur, &echecs);
    QStringList ouverts;
    for (const Document &d : m_documents) {
        const QString pdf = d.copie + ".lo.pdf";
        // A PDF with a page, and the document's own text in it (a file LibreOffice cannot read as
        // what it is would come out as its bytes taken for text, or not at all).
        QFile f(pdf);
        const QByteArray octets = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const bool converti = !octets.isEmpty() && word::LibreOffice::countPdfPages(octets) > 0;
        const bool texte = converti && texteDuPdf(pdf).simplified().contains(d.texte);
        ouverts << d.quoi + (!converti ? QStringLiteral(": not converted")
                             : texte    ? QStringLiteral(": converted")
                                        : QStringLiteral(": converted without \"") + d.texte + '"');
    }
    m_ouverts = ouverts.join('|');
    EXPECT_TRUE(echecs.isEmpty()) << erreur.toStdString();
    verifier(11);
}

// The down payment's invoice, opened in the invoice window from M_FACGEN like any invoice: its
// document made with the invoices' template, its PDF and its message.
void Chain::etapeDocumentAcompte()
{
    auto *w = ouvrir<invoicing::FFACGEN>("M_FACGEN", "FFACGEN");
    ASSERT_TRUE(w);
    messages();
    // The only invoice yet, on the record page.
    if (w->SST_Onglet->currentIndex() != 1)
        onglet(w->SST_Onglet, 1);
    ASSERT_EQ(w->CTX_FAC_NumFact->text(), m_factAcompte);
    documentEtMail(w->Cmd_Editer, w->Cmd_Mail, m_factAcompte, QStringLiteral("FACGEN"),
                   {QStringLiteral("Visualiser le fichier PDF avant l'envoi ?")}, QStringLiteral("3 600,00"));
    if (HasFatalFailure())
        return;
    const QString document = invoicing::Document_Facture(m_factAcompte);
    garderDocument("the down payment's invoice", document, m_factAcompte);
    garderDocument("its PDF", office::cheminPdf(document), m_factAcompte);
    verifier(61);
    fermerFenetres();
}

void Chain::documentEtMail(QPushButton *editer, QPushButton *mail, const QString &numero, const QString &modele,
                           const QStringList &questions, const QString &dansLePdf)
{
    programmesDeCopie();
    const QString montres = this->montres(), client = m_family->root() + "client/",
                  brouillons = m_family->root() + "brouillons/";
    if (!modele.isEmpty())
        choisirModele(modele);
    presser(editer);
    EXPECT_EQ(messages(), QStringList());
    const QString document = invoicing::Document_Facture(numero);
    ASSERT_TRUE(QFile::exists(document)) << numero.toStdString();
    for (int i = 0; i < questions.size(); ++i)
        forms::testing::queueAnswer(QMessageBox::No);
    presser(mail);
    EXPECT_EQ(messages(), questions);
    const QString pdf = office::cheminPdf(document);
    ASSERT_TRUE(QFileInfo(pdf).size() > 0) << pdf.toStdString();
    const QStringList mails = QDir(brouillons).entryList({"*.eml"}, QDir::Files);
    // The client is started on its own: its copy comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([client] { return !QDir(client).isEmpty(QDir::Files); }, 5000));
    ASSERT_EQ(mails.size(), 1);
    QFile eml(brouillons + mails.first());
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    m_mail = QString::fromUtf8(eml.readAll());
    m_fichiers = {QFileInfo(document).fileName(), QFileInfo(pdf).fileName(),
                  QDir(montres).entryList(QDir::Files).join(','), QDir(client).entryList(QDir::Files).join(',') ==
                  mails.first() ? QStringLiteral("the message handed to the client") : QStringLiteral("<none>")};
    m_facRelue = relireFac(document);
    // The PDF as a reader sees it: the number and the amount due in its text.
    const QString texte = texteDuPdf(pdf).simplified();
    m_fichiers << QString::number(texte.contains(numero)) + QString::number(texte.contains(dansLePdf));
    // The attachment of the message: the PDF itself.
    const qsizetype at = m_mail.indexOf("filename=\"" + QFileInfo(pdf).fileName() + '"');
    QFile lu(pdf);
    QByteArray joint;
    if (at >= 0 && lu.open(QIODevice::ReadOnly)) {
        const qsizetype debut = m_mail.indexOf("\r\n\r\n", at) + 4, fin = m_mail.indexOf("\r\n--", debut);
        QByteArray base64 = m_mail.mid(debut, fin - debut).toLatin1();
        base64.replace("\r\n", "");
        joint = QByteArray::fromBase64(base64);
        m_fichiers << (joint == lu.readAll() ? QStringLiteral("the PDF attached") : QStringLiteral("another attachment"));
    } else {
        m_fichiers << QStringLiteral("no attachment");
    }
}

// The month's compared expenses: the window from M_DEPCOMP, the month and year of the documents
// typed, its print previewed and written to PDF, read back.
void Chain::etapeDepensesComparees()
{
    auto *w = ouvrir<routing::FIMDCOMP>("M_DEPCOMP", "FIMDCOMP");
    ASSERT_TRUE(w);
    messages();
    // The documents' month, then the run's, where the windows dated what they wrote.
    const QDate mois[] = {chain::jourDuMois(1), QDate::currentDate()};
    for (int i = 0; i < 2; ++i) {
        taper(w->CTX_Mois, QString::number(mois[i].month()));
        taper(w->CTX_ANNEE, QString::number(mois[i].year()));
        const QString pdf = pdfDuRapport("depcomp" + QString::number(i));
        presser(w->Cmd_Imprimer[0]);
        EXPECT_EQ(messages(), QStringList{"Confirmation"});
        ASSERT_TRUE(QFile::exists(pdf));
        if (m_controles)
            m_texteDepComp = texteDuPdf(pdf);
        verifier(101 + i);
        garderDocument(i == 0 ? "the compared expenses of the documents' month" : "of the run's month", pdf,
                       "Dépenses comparées");
    }
    fermerFenetres();
}

// The credit note: the window from M_AVOIR, a new one for the customer against the invoice, the
// tinsmiths' line chosen among the invoice's and credited for 2 h of its 12, the save; its
// document, PDF and mail.
void Chain::etapeAvoir()
{
    auto *w = ouvrir<invoicing::FAVOIR>("M_AVOIR", "FAVOIR");
    ASSERT_TRUE(w);
    messages();
    if (!w->Mode_Ajout)
        presser(w->Cmd_ADD);
    ASSERT_TRUE(w->Mode_Ajout);
    int ligneClient = -1;
    for (int i = 0; i < w->DBC_CLI->rowCount(); ++i)
        if (w->DBC_CLI->columnText(i, 0) == client())
            ligneClient = i;
    ASSERT_GE(ligneClient, 0);
    w->DBC_CLI->setFocus();
    w->DBC_CLI->setListIndex(ligneClient);
    w->DBC_CLI->setEditText(client());
    w->DBC_CLI_LostFocus();
    EXPECT_EQ(messages(), QStringList());
    // The reference invoice chosen in the customer's list.
    forms::DataGrid *factures = w->DBG_RECHFAC;
    factures->fetchAll();
    int ligne = -1;
    for (int r = 1; r <= factures->maxRows(); ++r)
        if (factures->cellText(r, 1) == m_numFact)
            ligne = r;
    ASSERT_GT(ligne, 0) << "the invoice is not among those the credit note offers";
    QTableView *vue = factures->view();
    vue->scrollTo(vue->model()->index(ligne - 1, 0));
    ASSERT_TRUE(w->FRM_RECHFAC->isVisible());
    // The row clicked, then Enter, as the list takes it.
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, vue->visualRect(vue->model()->index(ligne - 1, 0)).center());
    QTest::keyClick(vue, Qt::Key_Return);
    ASSERT_EQ(w->CTX_FAC_Numaff->text(), m_numAff) << messages().join('|').toStdString();
    ASSERT_EQ(w->CTX_NumFact->text(), m_numFact);
    // Its lines: the tinsmiths' ticked and put in, then the amount of 2 h of them typed.
    presser(w->CMD_DetailFactRef);
    ASSERT_TRUE(w->FRM_DetailFactRef->isVisible());
    int tolerie = -1;
    for (int r = 1; r <= w->DBG_Detail->maxRows(); ++r)
        if (w->DBG_Detail->cellText(r, 3) == QStringLiteral("Tôlerie"))
            tolerie = r;
    ASSERT_GT(tolerie, 0);
    w->DBG_Detail->setCellValue(tolerie, 8, true);
    w->Total_Selection();
    m_ecran = {w->CTX_MtSelection->text()};
    presser(w->CMD_InsererLigne);
    m_ecran << w->CTX_FAC_MtHT->text();
    taper(w->CTX_FAC_MtHT, "130");
    w->CTX_FAC_DatFact->setFocus();
    QApplication::processEvents();
    messages();
    // The stock has sites: the credit note is the main workshop's, as its job.
    int site = -1;
    for (int i = 0; i < w->DBC_SITE->rowCount(); ++i)
        if (w->DBC_SITE->columnText(i, 0) == "ATL")
            site = i;
    ASSERT_GE(site, 0);
    w->DBC_SITE->setFocus();
    w->DBC_SITE->setListIndex(site);
    w->DBC_SITE->setEditText("ATL");
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    m_numAvoir = w->CTX_FAC_NumFact->text();
    m_ecran << w->CTX_FAC_MtHT->text() << w->CTX_FAC_MtTVA->text() << w->CTX_MtTTC->text();
    verifier(91);
    if (!m_avecDocuments) {
        fermerFenetres();
        return;
    }
    documentEtMail(w->Cmd_Editer, w->CMD_Mail, m_numAvoir, QString(), {}, QStringLiteral("Total TTC 156,00"));
    verifier(92);
    garderDocument("the credit note's document", invoicing::Document_Facture(m_numAvoir), m_numAvoir);
    garderDocument("its PDF", office::cheminPdf(invoicing::Document_Facture(m_numAvoir)), m_numAvoir);
    fermerFenetres();
}

// The invoice: the window the take-over brought up on the new invoice, the carriage typed, the
// job's down payment taken from its list as the payment, the save; its document, PDF and mail.
void Chain::etapeFacture()
{
    auto *w = attendre<invoicing::FFACGEN>("FFACGEN");
    ASSERT_TRUE(w);
    m_numFact = w->CTX_FAC_NumFact->text();
    verifier(81);
    taper(w->CTX_MtPortHT, "150");
    w->CTX_FAC_NumCmdCli->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList());
    // The lines on the document, valued: its options, "OUI" typed in both and each left.
    presser(w->Cmd_Options);
    taper(w->CTX_Option2, "OUI");
    w->CTX_Option3->setFocus();
    taper(w->CTX_Option3, "OUI");
    forms::testing::queueAnswer(QMessageBox::Ok);
    w->CTX_Option2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Attention : le total facture va être recalculé en fonction des lignes détail"});
    presser(w->Cmd_FermerOption);
    presser(w->Cmd_Reglement);
    presser(w->CMD_ListeAcpte);
    forms::testing::queueAnswer(QMessageBox::Ok);
    presser(w->CMD_ImportAcompte);
    // The down payment's invoice in full: 3 000,00 and its VAT.
    EXPECT_EQ(messages(), QStringList{"Total des acomptes : 3600\nIntégrer ce montant au réglement de la facture ?"});
    m_ecran = {w->CTX_NEWREGL->text()};
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    m_ecran += {w->CTX_TotHT->text(), w->CTX_TotTVA->text(), w->CTX_MtTTC->text(), w->CTX_FAC_Regle->text(),
                w->CTX_DU->text()};
    verifier(82);
    if (!m_avecDocuments) {
        fermerFenetres();
        return;
    }
    documentEtMail(w->Cmd_Editer, w->Cmd_Mail, m_numFact, QStringLiteral("FACGEN"),
                   {QStringLiteral("Visualiser le fichier PDF avant l'envoi ?")}, QStringLiteral("Reste dû 5 368,20"));
    verifier(83);
    garderDocument("the invoice's document", invoicing::Document_Facture(m_numFact), m_numFact);
    garderDocument("its PDF", office::cheminPdf(invoicing::Document_Facture(m_numFact)), m_numFact);
    fermerFenetres();
}

QString Chain::client() const
{
    return m_tour == 0 ? kClient : QStringLiteral("TOUEST%1").arg(m_tour, 4, 10, QLatin1Char('0'));
}

void Chain::etapes()
{
    using Etape = void (Chain::*)();
    const std::pair<const char *, Etape> etapes[] = {
        {"customer", &Chain::etapeClient},
        {"job", &Chain::etapeAffaire},
        {"bill of materials", &Chain::etapeNomenclature},
        {"routing", &Chain::etapeGamme},
        {"expenses", &Chain::etapeDepenses},
        {"down payment", &Chain::etapeAcompte},
        {"down payment's document", &Chain::etapeDocumentAcompte},
        {"pre-invoice", &Chain::etapePrefacture},
        {"invoice", &Chain::etapeFacture},
        {"credit note", &Chain::etapeAvoir},
        {"compared expenses", &Chain::etapeDepensesComparees},
    };
    for (const auto &[nom, etape] : etapes) {
        if (etape == &Chain::etapeDocumentAcompte && !m_avecDocuments)
            continue;
        (this->*etape)();
        if (m_apresEtape)
            m_apresEtape(nom);
        if (HasFatalFailure())
            return;
    }
}

void Chain::parcourir(db::Engine engine)
{
    REQUIRE_CHAIN(qEnvironmentVariableIsEmpty("VOLSKAR_SANS_XVFB") &&
                      QGuiApplication::platformName() == QLatin1String("xcb"),
                  "An X display (Xvfb, xvfb-run and xauth)");
    REQUIRE_CHAIN(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    demarrer(engine);
    if (HasFatalFailure())
        return;
    etapes();
    if (HasFatalFailure())
        return;
    etapeLibreOffice();
}
