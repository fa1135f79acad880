#include "invoicing/compofac.h"

namespace invoicing {

// The detail table of the invoice lines is not composed yet: its running values stay at zero,
// as for a document whose detail print is not asked.
void Compo_Detail(CompositionFacture &, const SourceComposition &)
{
}

} // namespace invoicing
