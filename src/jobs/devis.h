#pragma once

// Quote import into a custom job: the quote's lines read from its Word document into the
// quote buffer (TMP_TNOM / TMP_TGAM of the local work database), the explosion and the
// decomposition of manufactured articles, the options the user ticks, and the move of the
// buffer into the job's TNOM and TAFFGAM at the job's save. Everything here takes its data and
// databases and returns results or throws; the quote panel (devispanneau.h) calls it.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace core {
class BorneNomenclature;
}
namespace db {
class Database;
class Recordset;
} // namespace db
namespace word {
class Document;
}

namespace jobs {

// Quote key 0100123_02 (company, folder on five digits, version on two), the quote document's
// name 00123_02.01 (office::nomDocDevis: empty for a company code that is no plain part of a
// file name), and the key of the quote's workbooks 0100123.
QString cleDevis(const QString &soc, qint64 numDoss, qint64 nseq);
QString nomDocDevis(const QString &soc, qint64 numDoss, qint64 nseq);
QString cleClasseurDevis(const QString &soc, qint64 numDoss);

// The quote list of a customer (one bound value: the code exactly as typed), newest first.
QString requeteListeDevis();

// True when a material line of the job has already been issued from stock ("S").
bool Destockage_Effectue(db::Database &appli, const QString &numAff);

// A row of the materials buffer (the TNOM fields the import writes); Null stays Null.
struct LigneNom {
    QString numAff = QStringLiteral("*");
    QString codart, typart;
    QVariant libart;
    double qte = 0;
    qint64 numTab = 0;
    QString codPere;
    QVariant niv, codPereNiv1, codPereNiv2, numord, tauxTva, codFourn, prixAch, prixVen;
};

// A row of the labour buffer (the TAFFGAM fields the import writes).
struct LigneGam {
    QString numAff = QStringLiteral("*");
    QString codSec;
    QVariant libelle;
    double qteH = 0;
    QVariant codFourn, prix;
    qint64 numTab = 0;
    QVariant ordre;
};

// The bills of materials, articles, routings and sections the explosion reads: the links and
// the articles that are components are read once (as the form keeps its link set open), other
// articles, routings and sections by key as they are met, and kept. Without the stock database nothing
// explodes; without the planning database no labour comes.
class Nomenclatures
{
public:
    struct Lien {
        QString pere, varPere, fils;
        qint64 numOrd = 0;
        QVariant qteUni;
        QDate debut, fin;
    };
    struct Article {
        QString type;
        QVariant sousType;
        bool pasDOF = false;
        QVariant libelle;
        double pmp = 0, coeffRg = 0;
    };
    struct Operation {
        QString codSec;
        QVariant libOpe;
        double tmpPrep = 0, tmpPie = 0;
    };
    struct Section {
        QVariant libelle;
        double coutHeure = 0;
    };

    Nomenclatures(db::Database *stock, db::Database *planning);

    bool stockPresent() const { return m_stock != nullptr; }
    bool planningPresent() const { return m_planning != nullptr; }
    // The links in the order of parent, variant and order number (parents compared without case).
    const std::vector<Lien> &liens();
    // The first link whose parent is the code, found without regard to case; -1 when none.
    int premierLien(const QString &code);
    // nullptr when the article is not in TARTI.
    const Article *article(const QString &code);
    // Reads the articles of these codes in a few queries, for a caller about to ask for many.
    void prechargerArticles(const QStringList &codes);
    // The routing of the article: entries whose article code is exactly the code, in order.
    const QList<Operation> &gamme(const QString &code);
    std::optional<Section> section(const QString &codSec);
    // The day the links are dated against (today unless a test sets it).
    QDate aujourdhui = QDate::currentDate();
    // Whether the link applies on that day (no start: no lower bound; start or end on the day apply).
    bool applicable(const Lien &lien) const;

private:
    db::Database *m_stock;
    db::Database *m_planning;
    bool m_liensLus = false;
    std::vector<Lien> m_liens;
    QHash<QString, std::optional<Article>> m_articles;
    QHash<QString, QList<Operation>> m_gammes;
    QHash<QString, std::optional<Section>> m_sections;
};

// Totals of one explosion.
struct TotauxExplosion {
    double matieres = 0, mainOeuvre = 0, heures = 0;
};

// Explodes `qte` of an article into materials and labour rows (appended to the vectors): its
// routing, then its links walked depth first through the sub-assemblies made without a
// manufacturing order of their own, up to the levels of a walk. `ordre` numbers the materials
// rows and comes back advanced; `numAff` is written into every row. Nothing happens without the
// stock module (the totals stay as given). A looping bill of materials stops the walk with its
// warning; any other failure shows "Proc. ExploseEnTNOM : ..." and ends the walk. The rows
// and totals reached stay, except past the levels or the lines of a walk
// (core/bornesnomenclature.h): then its message shows and the explosion adds nothing.
void ExploseEnTNOM(Nomenclatures &n, std::vector<LigneNom> &matieres, std::vector<LigneGam> &mo,
                   const QString &codart, double qte, qint64 numTab, const QString &codPere, int &ordre,
                   TotauxExplosion &totaux, const QString &numAff);

// Appends the components of `codart` (quantity `qte`) to the buffer rows: manufactured
// components are decomposed in turn and their routing added; a loop stops with its warning.
// Past the levels or the lines of a walk its message shows, nothing is added and false comes back.
bool Decomp_Nomenclature(Nomenclatures &n, const QString &codart, double qte, int profondeur, qint64 numTab,
                         std::vector<LigneNom> &matieres, std::vector<LigneGam> &mo, int &compteurGamme);
// Appends the routing of `codart` for the pieces of `qte` (rounded half to even, 32 bits);
// `compteurGamme` numbers the rows across calls. Inside a walk its rows count in `borne`.
void Decomp_Gamme(Nomenclatures &n, const QString &codart, double qte, std::vector<LigneGam> &mo,
                  int &compteurGamme, core::BorneNomenclature *borne = nullptr);

// A row of the options grid (columns 2 to 11) and the user's tick (column 1).
struct LigneOption {
    bool coche = false;
    QString code, libelle;
    double qte = 0;
    QString unite;
    double montant = 0;
    QString genre;
    qint64 numTab = 0;
    double prixRevient = 0;
    QString codFourn;
    bool memeNiveau = false;
};

// The column bookmarks of a quote document, in the order they are looked up.
QStringList signetsColonnes();

// Which description receives the imported text: 0 the technical one, 1 the commercial one.
struct ChoixImport {
    bool artFabDansTexte = true;
    int typeDescr = 0;
};

// What the reading of a quote document's tables gives.
struct TableauxDevis {
    bool lu = false; // false when neither CODART nor LIBART marks a column
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    QList<LigneOption> options;
    bool optionsTrouvees = false; // an option table was met
    double totMag = 0, totFou = 0, totMo = 0;
    double heures = 0;
    // Lines for the description, each to be appended after a line break.
    QStringList lignesDescription;
};

// Reads the tables of the quote document (Import_tableaux): the header table of the column
// bookmarks, the content tables after it with as many columns, option tables after the totals
// ("SMTBRUT", else "SMTNET"); sub-total tables ("STOT...") are left out. Manufactured articles
// made without a manufacturing order are exploded. The document is only read. Throws on a
// document that breaks the conventions (a "STOT" bookmark outside a table).
TableauxDevis Import_tableaux(word::Document &doc, Nomenclatures &n, const ChoixImport &choix,
                              const QString &numAff, double tauxTvaDefaut);

// Replaces the manufactured stock articles of the buffer (type "F", sub-type neither Null nor
// "FOR" nor "KIT") by their decomposition; returns the hours of the labour buffer.
double Decomposer_ArticlesF(Nomenclatures &n, TableauxDevis &t, int &compteurGamme);

// The quote's text as the import copies it: from the paragraph after "DEBTEXTE" (else after
// the one of "NUMDEV", else the second paragraph) up to "FINTEXTE" or the end, without the
// tables lying at or after "NUMDEV", lines ended by CR LF.
QString texteDevis(word::Document &doc);

// Empties the buffer and writes the rows, in one transaction on the local work database.
void ecrireTampon(db::Database &loc, const std::vector<LigneNom> &matieres, const std::vector<LigneGam> &mo);
// Appends rows to the buffer, in one transaction.
void ajouterTampon(db::Database &loc, const std::vector<LigneNom> &matieres, const std::vector<LigneGam> &mo);

// The outcome of the ticked options (Cmd_ImportOption).
struct ResultatOptions {
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    double heures = 0, montant = 0, totMag = 0, totFou = 0, totMo = 0;
    // Text to append to the chosen description (empty when nothing goes there).
    QString texteDescription;
};
ResultatOptions importerOptions(const QList<LigneOption> &lignes, Nomenclatures &n);

// Moves the quote buffer into the job (the move of importer_données_devis): with `garder` the
// job's materials and labour stay and the buffer is appended; without, they are removed first,
// the "R" reservations released. "$" rows never move. Each database's part is one transaction,
// committed only once every write has been made: on failure nothing has changed and the error
// goes to the caller. Returns the hours of the job's labour after the move, or nothing when the
// job has no labour.
// Without `vider` the buffer is only read: the caller empties it once its own transaction, in
// which the job's part then nests, has committed.
std::optional<double> deplacerTampon(db::Database &appli, db::Database &loc, db::Database *stock,
                                     db::Recordset *articles, const QString &numAff, bool garder,
                                     bool vider = true);
// True when the job already has materials or labour (the question is asked then).
bool affaireADesPrevisions(db::Database &appli, const QString &numAff);

// The quote's workbooks (Rep_Devis, names ending with the key and ".xls") copied into the
// program's folder as prefix + job number + ".xls", replacing a file of that name; returns the
// names written. Throws on a copy that fails.
QStringList copierClasseurs(const QString &repDevis, const QString &repAppli, const QString &cle,
                            const QString &numAff);

// Document links of a quote (project "ZURK-DEVIS", key = the quote key less its version) copied
// to the job (project "ZURK-AFFAIRES-SM") under `numAff`, once each; with an empty `numAff` (a job
// not numbered yet) they wait in the local work database. Files that no longer exist are left
// out. Returns the number of links taken.
int copierLiensDevis(db::Database &gressal, db::Database &loc, const QString &cleDevis,
                     const QString &numAff);
// Forgets the links waiting for a new job's number.
void viderLiensEnAttente(db::Database &loc);
// Gives the waiting links the job number, in one transaction of the document base, and empties
// the waiting list once that is done. Returns the number of links written.
int ecrireLiensEnAttente(db::Database &gressal, db::Database &loc, const QString &numAff);

} // namespace jobs
