#pragma once

// Reading a quote's Word document as the imports into a job take it: the rows of its tables,
// their cells read by the column bookmarks of its header table, and its text. What the rows
// become (a bill of materials, a routing, priced lines) is the importer's.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace word {
class Document;
}

namespace office {

// The column bookmarks of a quote document, in the order they are looked up.
QStringList signetsColonnes();

// A row of a content or option table, its cells as the quote holds them.
struct LigneTableauDevis {
    QString celluleCode;         // the code cell as typed: its leading blanks give the level
    int niv = 0, nivSuivant = 0; // the level of the row, and of the next row of the table (its own for the last)
    QString libelle;             // 50 characters up to a paragraph mark; "*" without a LIBART column
    double qte = 0;
    QString unite;               // 4 characters
    double prix = 0;             // the net unit price: PUNET, else PUBRUT less PCREM per cent
    QString codFourn;            // 12 characters
    double prixRevient = 0;
    QString txtva;               // the VAT rate as typed, 5 characters
};

// A table read: its number among the tables read (from 1), its title (the last line of the
// paragraph just above it, 20 characters, empty under another table), whether it lies past the
// totals (an option table), and its rows.
struct TableDevis {
    int numTab = 0;
    QString titre;
    bool option = false;
    std::vector<LigneTableauDevis> lignes;
};

struct TableauxLus {
    bool lu = false;              // false when neither CODART nor LIBART marks a column
    bool optionsTrouvees = false; // a table past the totals was met
    std::vector<TableDevis> tables;
};

// Walks the tables of the quote document: the header table of the column bookmarks, the
// content tables after it with as many columns, option tables after the totals ("SMTBRUT",
// else "SMTNET"); sub-total tables ("STOT...") are left out. An empty number cell reads 0. The
// document is only read. Throws on a document that breaks the conventions (a "STOT" bookmark
// outside a table).
TableauxLus Lire_Tableaux_Devis(word::Document &doc);

// The quote's text as the imports copy it: from the paragraph after "DEBTEXTE" (else after the
// one of "NUMDEV", else the second paragraph) up to "FINTEXTE" or the end, without the tables
// lying at or after "NUMDEV", lines ended by CR LF.
QString Texte_Devis(word::Document &doc);

// The quote's key 0100123_02 (company, file on five digits, version on two) and its document's
// name 00123_02.01 (the company code as the extension): the last five and two characters of the
// numbers padded with zeros. The name is empty when the company code is no plain part of a file
// name (a separator, "..", a control character), so that it never leaves the quotes' folder.
QString cleDevis(const QString &soc, qint64 numDoss, qint64 nseq);
QString nomDocDevis(const QString &soc, qint64 numDoss, qint64 nseq);
// The quotes of a customer (one bound value: the code exactly as typed), TDEV joined to TDOS,
// the highest file first and within a file the highest version.
QString requeteListeDevis();

// --- The walk of the import into a standard job

// The sixteen column names of the header table, in the order they are tried; the first seven
// are read, the others only name their columns.
QStringList nomsColonnesDevis();

// A row of an item or option table: the text of each cell under its column's name (cells of
// unnamed columns are left out), as the cell holds it.
struct RangeeDevis {
    QHash<QString, QString> cellules;
    QString cellule(const QString &nom) const { return cellules.value(nom); }
};

struct ParcoursDevis {
    bool lu = false;             // false: no name is a bookmark, or the first found lies outside a table
    QStringList colonnes;        // the column map: one entry per column of the header table, a name or empty
    bool tableOptions = false;   // a table lies past the totals
    std::vector<RangeeDevis> articles, options;
};

// Walks the tables of the quote: the header table is the one of the first name that is a
// bookmark; each name whose bookmark lies in a table names the column of its cell (a later name
// in the same column replaces an earlier one). Item tables follow the header table up to the end
// of the item area (the totals table holding SMTBRUT, else SMTNET, or the end of the last table
// before that bookmark; the end of the document without either); a row of an item table with
// another cell count than the header table ends that table. Tables holding a "STOT" bookmark
// and the totals table are left out. The tables past the end are option tables, every row
// read. The document is only read.
ParcoursDevis Parcourir_Tableaux_Devis(word::Document &doc);

// The commercial text of a quote: from the paragraph after the one holding NUMDEV to the end of
// the document, without the tables after NUMDEV, lines ended by CR LF and a CR LF after the
// last. None without the bookmark NUMDEV.
std::optional<QString> Texte_Commercial_Devis(word::Document &doc);

} // namespace office
