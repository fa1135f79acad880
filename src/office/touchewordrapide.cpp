#include "office/touchewordrapide.h"

namespace office {

void Touche_Word_Rapide()
{
}

} // namespace office
