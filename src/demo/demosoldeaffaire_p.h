#pragma once

namespace db {
class Database;
}

namespace demo {

// Demo rows for a credit note cancelling a whole job: job A0138 of VOLTRANS, invoiced by F24151
// and wholly credited by A24052, its 'Facturé' state emptied by that credit note's save.
void demoSoldeAffaire(db::Database &appli);

} // namespace demo
