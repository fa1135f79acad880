#pragma once

// The project's own Word templates (templates/word), built from WordprocessingML snippets. The
// tool office_word_templates writes them; the tests read the files it wrote.

#include "docxbuilder.h"

#include <QString>
#include <QStringList>

namespace wordtest {

// A check-box content control named by its tag.
QString caseACocher(const QString &tag, bool checked = false);

// The invoice of a custom job: first-page header with the "_P1" bookmarks, following pages'
// header without suffix (identity, billing and delivery names), the body's job bookmarks, a detail table
// whose last row carries the column bookmarks, totals, customer and job free fields, two check boxes, and a
// footer whose first 20 characters ("Document provisoire ") the header fill removes. `paysage`:
// on a landscape page, its detail columns the wider (the one the program ships).
DocxBuilder modeleFacgen(bool paysage = false);
// The short invoice of the template chooser: the job, the lines, the totals and the terms.
DocxBuilder modeleFacgenSimple();
// The grouped invoice: the same header, a table of one invoice a row under a heading row whose
// second row holds the ten column bookmarks, then the sums, the payment terms and the customer's
// free fields.
DocxBuilder modeleFacgenMult();
// The credit note: the invoice's two headers titled "AVOIR N° ", the reference invoice, the job's
// fields, the totals, the second currency, and the customer's and job's free fields.
DocxBuilder modeleAvoir();

// The delivery note: first-page header with the "_P1" bookmarks and the following pages' header
// with plain ones (the note, the customer's addresses and phones, the job, shipping), a detail
// table whose last row carries the line bookmarks (code, label, quantity, unit, batch, prices,
// amounts, ordered and remaining quantities), the shipping footer, the totals, the terms and the
// customer's and job's free fields, and a footer whose first 20 characters the header fill removes.
DocxBuilder modeleBlivrais();
// The plain delivery note of the template chooser: no price, the ordered and remaining quantities.
DocxBuilder modeleBlivraisSimple();

// The custom job's delivery note: both headers (the "_P1" bookmarks and the plain ones), the job's
// body fields, a work table (code, label, quantity, prices), a units table (identification,
// complement, deposit and exit dates), the totals, the free fields and notes, and a footer whose
// first 20 characters the header fill removes.
DocxBuilder modeleBlivrsm();
// The plain note of the template chooser: no price and no totals.
DocxBuilder modeleBlivrsmSimple();
// The custom job's order acknowledgement: first-page header with the "_P1" bookmarks (the
// customer's address block, the job's identity and dates) and a following pages' header with the
// plain ones, the job's body bookmarks, a unit table whose last row carries the four unit
// bookmarks, the description, the notes and free fields, the totals, the terms, the insurance
// split, and a footer whose first 20 characters the header fill removes.
DocxBuilder modeleAcrgen();
// The short acknowledgement of the template chooser: no unit table, no insurance.
DocxBuilder modeleAcrgenSimple();
// The standard job's order acknowledgement: the same headers with the customer's order date, the
// job's body bookmarks, the description switch, a line table whose last row carries the line
// bookmarks, the totals, the terms and the customer's free fields.
DocxBuilder modeleAcrstd();
// The short one of the chooser: code, label, quantity, unit and amount.
DocxBuilder modeleAcrstdSimple();

// The template as the program ships it: every bookmark's placeholder text taken out (its
// formatting kept), so that a place the composition leaves alone prints nothing.
DocxBuilder sansReperes(DocxBuilder b);

// Names and builders of every template of templates/word, as shipped: without placeholders.
struct Modele {
    QString fichier;
    DocxBuilder (*construire)();
};
QList<Modele> modeles();
// The same templates with their placeholders ("XXXX", "adresse 1" ...), which tell a place left
// alone from one written empty.
QList<Modele> modelesReperes();
// Writes them all into `folder` (with its final "/"), with their placeholders when `reperes`;
// false with the file that failed.
bool ecrireModeles(const QString &folder, QString *error = nullptr, bool reperes = false);

} // namespace wordtest
