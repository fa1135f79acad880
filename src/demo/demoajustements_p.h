#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// A job whose quote is above its pre-invoice's lines (A0121), to bring to the amount agreed: its
// pre-invoice holds labour on two sections, a package block, a supply line with a discount.
void demoAjustementsDevis(schema::Base base, db::Database &module);

} // namespace demo
