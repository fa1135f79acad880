#include "invoicing/ffacgen.h"

namespace invoicing {

// stand-in until the payments panel's check is built.
bool FFACGEN::Valider_Reglement()
{
    return true;
}

} // namespace invoicing
