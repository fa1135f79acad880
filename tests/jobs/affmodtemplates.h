#pragma once

// The project's job templates (templates/word/AFFMOD_*.dotx) and the demo's job document
// (templates/word/affaires), built from WordprocessingML snippets. The tool jobs_affmod_templates
// writes them; the tests read the files it wrote, as the demo family holds them.

#include "docxbuilder.h"

#include <QString>

namespace affmodtest {

// The work sheet of a job: the job's bookmarks (number, label, unit, identification and
// complement, creation date, notes with a placeholder that an empty field keeps), the customer's,
// four numbered contacts, the first invoice's and two check boxes (a free box and "planned").
wordtest::DocxBuilder modeleFiche();
// The delivery report of one unit: the job number, the unit's identification and complement, the
// customer and the invoice number.
wordtest::DocxBuilder modelePV();
// The demo job's document, made from the work sheet and filled with the demo job A0101.
wordtest::DocxBuilder documentDemo();

// Writes AFFMOD_Fiche.dotx and AFFMOD_PV.dotx into `modeles` and A0101_Fiche.Doc into
// `documents` (folders with their final "/"); false with the file that failed.
bool ecrireModeles(const QString &modeles, const QString &documents, QString *error);

} // namespace affmodtest
