#pragma once

namespace forms {

// While no assistive technology listens, Qt still builds a widget's accessibility interface at
// its first text or cursor change, only to send a notice no one receives (most of what filling a
// text box first costs). Once installed, a widget asked for its interface while accessibility is
// inactive gets a dormant one, which sends nothing; when accessibility becomes active the dormant
// ones are dropped, so that each widget gets its full interface at its next request. Installed
// once for the run; later calls do nothing.
void installQuietAccessibility();

} // namespace forms
