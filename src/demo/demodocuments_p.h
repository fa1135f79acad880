#pragma once

#include <QString>

namespace demo {

// The demo job's Word document (A0101_Fiche.Doc, a .docx inside), beside the job templates
// AFFMOD_*.dotx that the demo copies with the other Word templates.
void demoDocumentsAffaires(const QString &data, const QString &templates);

} // namespace demo
