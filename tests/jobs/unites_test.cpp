// The rules of the units of a job: quantity changes, date cells, the unit designation.
#include "testsupport.h"

#include "core/context.h"
#include "jobs/unites.h"

using namespace jobs;
