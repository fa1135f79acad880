#pragma once

#include <QString>

namespace demo {

// The standard jobs of the demo's customers over last year and this one, saved by the standard
// jobs' own save: numbered by the yearly counter, their lines' reservations taken from the stock
// and the purchase requests of a bought article made as its projected stock requires. Among the
// lines, one carries a delivery-note number and one is on hold. Runs on the family's databases
// once the story's rows are committed, in a run context of its own; throws on a failure.
void demoAffairesStandard(const QString &data);

} // namespace demo
