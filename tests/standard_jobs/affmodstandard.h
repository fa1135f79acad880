#pragma once

// The standard jobs' template (templates/word/AFFMOD_Standard.dotx) and the demo's documents of
// standard job 5001 (templates/word/affaires), built from WordprocessingML snippets. The tool
// standard_jobs_affmod_templates writes them; the tests read the files it wrote, as the demo
// family holds them.

#include "docxbuilder.h"

#include <QString>

namespace affmodstd {

// The order confirmation of a standard job: the job's bookmarks (number, label, customer order
// and its date, the wished delivery date, notes with a placeholder that an empty field keeps),
// the customer's (name, address, town) and the customer's Boolean fields "valid" and "invoicing
// fee" as check boxes.
wordtest::DocxBuilder modeleStandard();
// The demo job's documents: its confirmation made from that template and filled with job 5001
// and its customer, and its fitting plan.
wordtest::DocxBuilder confirmationDemo();
wordtest::DocxBuilder planDemo();

// Writes AFFMOD_Standard.dotx into `modeles` and 5001_Confirmation.Doc and 5001_Plan de pose.Doc
// into `documents` (folders with their final "/"); false with the file that failed.
bool ecrireModeles(const QString &modeles, const QString &documents, QString *error);

} // namespace affmodstd
