#pragma once

// The value rules live in the core (core/valeurs.h); the widgets use them under their names here.

#include "core/valeurs.h"

namespace ui {

using core::ErrInvalidCall;
using core::ErrObjectNotSet;
using core::ErrTypeMismatch;

using core::Decimal;

using core::Arrondi;
using core::Decoupe_SQL;
using core::Format_Montant;
using core::Format_Nombre;
using core::Index_Tableau;
using core::Jour_Semaine;
using core::Maxi;
using core::Mini;
using core::Num_Vers_Texte;
using core::Texte_Vers_Num;
using core::Val_Chiffre36;
using core::Val_Decimal;
using core::Virgule_Decimale;

} // namespace ui
