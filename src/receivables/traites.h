#pragma once

// The rules of the bills window FTRAITE: the bills of exchange of the "TRT" invoices, per invoice
// or on statement, written into the work table TMP_TRAITE; the list of the magnetic bills ("LCR")
// of a period, the full print's TMP_TRAITE rows taken from that list, and the marking of the
// invoices of a printed list. The window gathers the choices and shows what these give.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace office {
struct RequeteRpt;
}

namespace receivables {

// The payment modes of the two prints.
inline constexpr auto kModeTraite = "TRT";
inline constexpr auto kModeLCR = "LCR";

// What a bill print takes: per invoice a range of numbers (both ends included, compared as
// texts) of the invoices to bill one by one ("F"); on statement a period of invoice dates (both
// days included) of the invoices billed on statement ("R"), of one customer when given. With
// `avoirs` the credit notes that meet the same conditions are taken whatever their payment mode.
struct CriteresTraites {
    bool surReleve = false;
    QString premiere, derniere;
    QDate debut, fin;
    QString client;
    bool avoirs = false;
};

// The bank parts of a stored IBAN ("----00000 00000 00000000000 00"): bank code, branch code,
// account number and key; dots when the bank code reads "00000" (no bank details), a text too
// short giving what it holds.
struct PartsBancaires {
    QString rib1, rib2, rib3, rib4;
    bool sansCoordonnees = false;
};
PartsBancaires Parts_IBAN(const QString &iban);

// The VAT number less its first four characters: empty when the trimmed number has four
// characters or fewer.
QString Siret_TVAIntra(const QString &tvaIntra);

// One row of TMP_TRAITE as the bill print writes it (the list print fills fewer fields).
struct LigneTraite {
    QString modRegl, condPaie, cdpLibelle;
    bool cdpFdm = false;
    int cdpJours = 0, cdpLe = 0;
    QString numFact, codCli;
    QDate datFact;
    double mtHT = 0, mtTVA = 0, port = 0, fraisFac = 0;
    QString codTVA;
    double tvaPort = 0, tvaFraisFac = 0, txEsc = 0;
    double mtTTC = 0;
    QString cliCode, cliRS, adrFact1, adrFact2, codPFact, villeFact, paysFact, banque;
    PartsBancaires rib;
    double regle = 0;
    QString user1, siret;
    double tauxTVA = 0;
    QDate dateTraite;
};

// Reads the invoices of the criteria from the program's database in one query (numbers, dates
// and customer bound), ordered by customer, terms and number, and computes each bill: the due
// date from the invoice date per invoice or from the end of the period on statement, the amount
// still due with the carriage and fee parts at their VAT codes, the bank parts, the VAT number
// and the rate of the invoice's main VAT code (0 for an unknown code). Pre-invoices are never
// taken; an invoice whose customer is gone is left out. An invoice whose terms are not in TCDP,
// or whose non-zero carriage or fee has a VAT code that TTVA lacks, stops the whole print:
// core::AppError naming the invoice and the missing code.
std::vector<LigneTraite> Lire_Traites(db::Database &appli, const CriteresTraites &criteres);

// Empties TMP_TRAITE of the local work database and writes the rows into it, in one transaction.
void Ecrire_TMP_TRAITE(db::Database &local, const std::vector<LigneTraite> &lignes);

// Empties TMP_TRAITE, then fills it for the criteria; returns the rows written. A failure of
// Lire_Traites leaves the table empty.
int Remplir_TMP_TRAITE(db::Database &appli, db::Database &local, const CriteresTraites &criteres);

// The texts of a statement: "Relevé du " start " au " end (the fields' texts as they stand), and
// the period "dd/mm - dd/mm".
QString Selection_Releve(const QString &debutTexte, const QString &finTexte);
QString Periode_Releve(const QDate &debut, const QDate &fin);

// The report request of a bill print: the local work database for the layout's first table, the
// layout, the company's name and address (blank literals without `nomSociete`) in formulas 4 to 8
// per invoice, or 4 and 9 to 12 with the period and the selection in 5 and 6 on statement, and
// the output mode. The request is emptied first.
void remplirRequeteTraites(office::RequeteRpt &r, const QString &fichier, const QString &baseLocale,
                           bool surReleve, bool nomSociete, const QString &periode, const QString &selection,
                           int sortie);

// --- The magnetic bill list

// A row of the list as the grid shows it: customer code and invoicing name, invoice number and
// date, IBAN as stored, due date, amount still due, bank name.
struct LigneLCR {
    QString code, raisonSociale, numFact;
    QDate datFact;
    QString iban;
    QDate echeance;
    double montant = 0;
    QString banque;
};

// The "LCR" invoices of the period (invoice dates bound, both days included) not yet on a printed
// list, and with `avoirs` every credit note of the period, ordered by customer and number; no
// pre-invoice. An invoice falls due by its terms, with its carriage and fee parts (a fee whose
// VAT code TTVA lacks counts without VAT); a credit note falls due on its own date, without
// them. An invoice whose terms are not in TCDP, or whose non-zero carriage has a VAT code that
// TTVA lacks, stops the build: core::AppError naming the invoice and the code.
std::vector<LigneLCR> Liste_LCR(db::Database &appli, const QDate &debut, const QDate &fin, bool avoirs);

// The title of a list: "Relevé LCR du " start " au " end, the fields' texts as they stand.
QString Titre_LCR(const QString &debutTexte, const QString &finTexte);

// The cells of the grid's columns 1 to 8 for a row, and the amount read back from column 7
// whatever blanks group its digits.
QStringList Cellules_LCR(const LigneLCR &ligne);
double Montant_Cellule_LCR(const QString &texte);

// Empties TMP_TRAITE and writes one row per row of the grid (its 8 cells as they stand), in one
// transaction: customer, name, number, invoice date, due date, amount, bank and the bank parts
// cut from the IBAN (dots without bank details); the other fields stay empty. Returns the
// invoice numbers written, in grid order.
QStringList Remplir_TMP_TRAITE_LCR(db::Database &local, const QList<QStringList> &lignes);

// Marks the invoices of a printed list (TFAC_LCREdite = Yes) in one transaction; returns the
// rows changed. Only a printed full list is marked.
int Marquer_LCR_Editees(db::Database &appli, const QStringList &numeros);

// The report request of the full list: the local work database, the layout, printed after the
// printer dialog.
void remplirRequeteLCR(office::RequeteRpt &r, const QString &fichier, const QString &baseLocale);

} // namespace receivables
