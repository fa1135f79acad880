#pragma once

// The print of a job's forecast bill of materials: the report request of the window's three
// print buttons.

#include <QString>

namespace bom {

// Fills the run's report request for the job's lines, through the layout `fichier` (the
// sort "par type / code article" chose its prefix), and the output mode `sortie`.
void requeteImpressionNom(const QString &fichier, const QString &numAff, int sortie);

// The layout prefix of the order shown: "IMPNOMART" sorted by type and code, "IMPNOM" otherwise.
QString prefixeImpressionNom(bool parTypeCode);

} // namespace bom
