#pragma once

#include <QString>

namespace demo {

// Demo rows of the labour routings, once every module database of the family is filled: the
// sections' sale rates and day capacities, the operation numbers of the standard routings and a
// subcontracted operation on a section the planning does not know; the routing of job A0107 (two
// units) with internal and subcontracted lines, one of them ordered, one unnumbered and one
// without label; hours recorded against the job, against one of its units and against another job;
// planned hours: a recorded planning of A0105 from today, a closed row of A0106 (out of the
// workshop) and the planning of A0108, invoiced.
void demoGammes(const QString &data);

} // namespace demo
