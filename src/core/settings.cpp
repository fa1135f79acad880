// Start-up steps of the application core whose full rules are still to come; each does the
// least the start-up needs of it.
#include "core/settings.h"

#include "core/context.h"

namespace core {

bool Controle_Mdp(db::Database *)
{
    ctx().Profil_Courant = QStringLiteral("*");
    return true;
}

} // namespace core
