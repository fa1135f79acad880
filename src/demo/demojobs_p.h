#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// The working days of the planning calendar from the weekday rates of the planning parameters.
void calendrierPlanning(db::Database &planning);

// Demo rows of the custom jobs: jobs in each fixed state and a user state with their state
// history, a warranty job, a job of two units, and the links of the invoices to their jobs.
void demoAffaires(db::Database &appli);

// Demo rows of two more jobs in a module database: A0110, which can be deleted (planned hours
// with a gap, a reserved line, a purchase request, a routing), and A0111, whose recorded hours
// refuse its deletion; the planning calendar they are planned on.
void demoSuppressionAffaires(schema::Base base, db::Database &module);

// A job of a foreign customer (A0120), whose pre-invoice takes the first zero VAT rate (the
// default code while the VAT table has none); with the other demo jobs, the pre-invoice's
// refusals and warnings show: A0106 under warranty, A0108 invoiced in a state that blocks
// invoicing, A0104 without its exit date.
void demoAffairesPrefacturation(db::Database &appli);

// Completes every demo job with what its entry requires (new build or repair, the workshop site,
// the work's detail, the delivery dates and a forecast time), so that each one can be saved again
// as it stands.
void completerAffairesDemo(db::Database &appli);

} // namespace demo
