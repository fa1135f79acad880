#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo credit notes as the credit-note window shows them: A24001 of CARRO01 against F24001, a
// second one against F24003 (its document made by demoDocumentsFactures), and the lines of F24001 to credit.
void demoAvoirs(db::Database &appli);

} // namespace demo
