#pragma once

// Reading a quote's Word document as the imports into a job take it: the rows of its tables,
// their cells read by the column bookmarks of its header table, and its text. What the rows
// become (a bill of materials, a routing, priced lines) is the importer's.

#include <QString>
#include <QStringList>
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

} // namespace office
