// The reservation of a standard-job line and the job's purchase request, on both engines.
#include "ventes.h"

#include "core/errors.h"
#include "standard_jobs/reservation.h"

TEST(Reservation, TrapTextNamesTheProcedure)
{
    EXPECT_EQ(standard_jobs::texteErreurReservation({3021, QStringLiteral("Aucun enregistrement")}),
              QStringLiteral("Proc. FAFFSTD/reservation : Aucun enregistrement (3021)"));
}
