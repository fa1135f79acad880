#pragma once

// The Word document of a custom-job invoice and the Word preview of a pre-invoice: one composer
// for both windows. It opens a "FACGEN" template, fills it bookmark by bookmark in stages that
// hand each other one composition object, and saves it beside the program's database (".FAC"
// for an invoice, ".PREFAC" for a preview), then shows it in the desktop's word processor.

#include "office/gword.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace db {
class Recordset;
}

namespace invoicing {

// --- Rules

// The document's file name: the last seven characters of the invoice number and ".FAC" (the
// whole number when shorter), or the whole pre-invoice number and ".PREFAC".
QString Nom_Document_Facture(const QString &numero, bool apercu);

// The quote document's file name from a quote number (trimmed): its last eight characters, ".",
// then the characters before them. Empty (the quote text is then not found) when the number is
// shorter than nine characters or either part holds anything but letters, digits and "-": the
// name never leaves the quotes' folder.
QString Nom_Fichier_Devis(const QString &numDevis);

// Whether a job of that quantity text has a single unit: its leading number is 1 ("1", " 1 ",
// "1.0"); an empty text counts 0.
bool Unite_Unique(const QString &quantite);

// What the totals stage reads, as numbers (the windows' boxes through Val_Decimal).
struct EntreesTotaux {
    bool apercu = false;
    double port = 0, tauxPort = 0;   // carriage excl. VAT and its VAT percentage
    double frais = 0, tauxFrais = 0; // invoicing fee and its VAT percentage (0 in the preview)
    double produitsHT = 0, produitsTVA = 0;
    double regle = 0;      // paid, VAT included
    double tauxDefaut = 0; // rate of the default VAT code
    // Running values of the detail table.
    double totalBrut = 0;
    // The job's insurance.
    bool assure = false;
    double tauxVetuste = 0, franchise = 0;
    bool tvaClient = false;
};

// The amounts the totals stage prints. The sums are not rounded; each rounding is said.
struct TotauxDocument {
    double tvaPort = 0, tvaFrais = 0; // Arrondi(rate / 100 x amount, 2)
    double totalHT = 0, remise = 0, totalTVA = 0, totalTTC = 0, resteDu = 0;
    // Invoice only.
    double regleHT = 0, regleTVA = 0, resteTVA = 0, resteHT = 0;
    // Insurance split (the shares when insured; the customer's share is the total otherwise).
    double vetuste = 0, franchise = 0, tvaClient = 0, partClient = 0, partAssureur = 0;
};
TotauxDocument Calcul_Totaux_Document(const EntreesTotaux &e);

// An amount in the second currency: Arrondi(coefficient x amount, 2).
double Montant_Devise(double coefficient, double montant);

// "<condition label> par <mode label>", each label at the position of its code in its code array
// (empty for a code that is not in its list).
QString Texte_Conditions(const QString &condition, const QString &mode);

// A rate of the VAT code array at the position of the code (0 for a code that is not in its
// list), as the decimal number its single-precision value prints as.
double Taux_Code_TVA(const QString &code);

// --- The detail table

// A line of the document (TFAC_DETAIL) as the detail table reads it: a Null text is empty, a Null
// number 0; a Null VAT code has no value (the line takes the code of the computed line before).
struct LigneDetail {
    QString typLig, codArt, libArt, imput, unite;
    std::optional<QString> codTVA;
    double pcRemise = 0, prixUnit = 0, qte = 0;
};

// A row of the detail table: the heading of a group, an ordinary line, the summary of a package,
// a bold subtotal or a text. `textes` holds, by column name, the text typed in that column's
// cell; a name without text leaves its cell as it is.
struct RangDetail {
    enum Genre { Entete, Ordinaire, Forfait, SousTotal, Texte };
    Genre genre = Ordinaire;
    QHash<QString, QString> textes;
    bool gras() const { return genre == Entete || genre == SousTotal; }
};

// What the walk of the lines reads besides the lines.
struct ParametresDetail {
    bool valorise = false; // valued print
    double tauxEscompte = 0;
    int nbDecimales = 3;   // Stock_NBRDEC
    QStringList tvaCode;   // the VAT lists' codes, whose bases the walk sums
    // Whether a text line's code names a package article (sub-type "FOR").
    std::function<bool(const QString &)> forfait;
    // The rate printed for a VAT code; none for a code the VAT table does not know.
    std::function<std::optional<double>(const QString &)> taux;
};

// The rows to write and the running values the totals print.
struct ResultatDetail {
    QVector<RangDetail> rangs;
    double totalPieces = 0, totalMO = 0, totalBrut = 0, totalEscompte = 0;
    QString premierCodeTVA;
    QVector<double> bases; // by position of ParametresDetail::tvaCode
};

// The walk of the lines: groups and their headings, pricing rounded line by line, packages (a
// text line naming a package article opens one; its components are summed into one summary row
// written in place of the text line that closes it, or after the last line when none does),
// subtotals and texts.
ResultatDetail Parcours_Detail(const QVector<LigneDetail> &lignes, const ParametresDetail &p);

// --- The composition

// What the composing window gives: its current TFAC row, its job record set and the values of
// its boxes.
struct SourceComposition {
    QWidget *form = nullptr;
    QString formulaire; // "FFACGEN" or "FPREFACT": the failure label and the bookmark catalogue
    QString procedure;  // the click handler's name in failure messages
    bool apercu = false;
    db::Recordset *facture = nullptr; // the TFAC row
    db::Recordset *affaire = nullptr; // TAFF, positioned on the document's job
    QString numFact, codCli, numAff, qteAff;
    QDate datFact;
    // The boxes of the totals, as typed.
    QString port, tauxPort, frais, tauxFrais, produitsHT, produitsTVA;
    // The statistics labels the window's lists hold for the invoice's codes; empty: none held.
    std::optional<QString> libStat[3];
    // Invoice only: the invoice carries a billing address of its own.
    bool adresseFacturation = false;
};

// The working values of one composition, handed from stage to stage.
struct CompositionFacture {
    explicit CompositionFacture(office::WordObject &w)
        : word(w)
    {
    }
    office::WordObject &word;
    QString chemin;     // where the document is saved
    QString dossier;    // the folder beside the program's database (templates, documents)
    QString numDevis;   // TAFF_NUMDEV trimmed
    QString codCliLivr; // the job's customer when not the document's
    bool texteDevis = false;
    QString cheminDevis;
    QString libTypTrav, libCommercial;
    QString modele;
    // The VAT lists: code, rate, base and VAT amount of each VAT code in key order.
    QStringList tvaCode;
    QVector<double> tvaTaux, tvaBase, tvaMontant;
    // The detail table's 13 column bookmarks.
    QStringList colonnes;
    // Running values of the detail table (zero when it is not composed).
    double totalPieces = 0, totalMO = 0, totalBrut = 0, tauxEscompte = 0, totalEscompte = 0;
    QString premierCodeTVA;
};

// The stages, in their order. Preparation: file name, existing document, customer, quote text,
// labels, template and Word; false stops the composition (after its message, if any).
bool Preparer_Composition(CompositionFacture &co, const SourceComposition &src);
// Body bookmarks, the description "DETAIL" and the unit table (the job's units read in their
// order of sequence).
void Compo_Corps(CompositionFacture &co, const SourceComposition &src);
void Compo_Unites(CompositionFacture &co, const SourceComposition &src);
// The detail table of the lines and its running values.
void Compo_Detail(CompositionFacture &co, const SourceComposition &src);
// Customer and job free fields, notes, intra-community VAT number.
void Compo_Client_Affaire(CompositionFacture &co, const SourceComposition &src);
// Carriage, fee, totals, VAT breakdown, payments, insurance, second currency, terms, due date.
void Compo_Totaux(CompositionFacture &co, const SourceComposition &src);
// Page headers and the work sub-type of the header.
void Compo_Entete(CompositionFacture &co, const SourceComposition &src);
// Save and show; false when the save failed (then nothing is shown).
bool Compo_Cloture(CompositionFacture &co, const SourceComposition &src);

// The whole composition after the window's own refusals: true when the document was saved. A
// failure that nothing else reports (a database read, a box that holds no number, the quote's
// paste, a cell of the unit table) is shown as "Proc. <form>/<procedure> : ..." and nothing is
// saved.
bool Composer_Document(office::WordObject &word, const SourceComposition &src);

} // namespace invoicing
