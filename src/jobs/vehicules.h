#pragma once

// The vehicle file of the custom jobs: TVEH, one row per vehicle that a saved job carried, and
// TVEH_DETAIL, the periodic work of each vehicle by type of work. The job window gathers the
// job's vehicles (the job itself, or each row of its unit grid) and files them after the job's
// save; the same file answers the look-up of a vehicle by chassis number or registration.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

// A registration that names a vehicle by itself: 5 characters or more.
bool immatUtilisable(const QString &immat);

// The key of the vehicle on row `ligne` (1 and up) of a job's unit grid when it has no usable
// registration: the job number, "-" and the row number after a "0", on its last three
// characters (01 to 09, 010 to 099, 100 to 999).
QString cleUniteSansImmat(const QString &numAff, int ligne);

// One vehicle to file.
struct VehiculeAFiler {
    QString immat;      // registration as typed
    QString complIdent; // chassis number, empty for none
    QString cleCourte;  // the key used when the registration is not usable
    QDate reference;    // a job of the vehicle created after this date blocks the filing
    QString codCli;     // the vehicle's customer
    QString dateVisite; // exit date, else planned delivery date, as shown (empty for none)
    // The key the vehicle is filed under.
    QString cle() const { return immatUtilisable(immat) ? immat : cleCourte; }
};

// What a job gives all its vehicles.
struct DossierVehicules {
    QString typTrav;   // the type of work, "XXX" when the job has none
    QString natVeh;    // the make (the job's vehicle nature)
    QStringList users; // the 22 typed free fields, as shown
    QList<VehiculeAFiler> vehicules;
};

// True when no job carrying the vehicle (by key, registration or chassis number, in TAFF and in
// TAFF_DETAIL) was created strictly after `reference`; false as well when the look-up fails.
bool VEH_LastAff(db::Database &base, const QString &cle, const QString &immat, const QString &chassis,
                 const QDate &reference);

// What one run of the filing did.
struct BilanClassement {
    int crees = 0, actualises = 0, laisses = 0, periodiques = 0;
    bool questionPosee = false;
};

// Files the vehicles: the guard, the vehicle row (found by key, chassis number or registration;
// made when the vehicle has a chassis number or a usable registration), its customer, its data
// when the run decides to refresh (a new row decides so, then `actuVeh`, else `question` is
// asked once per run), and its periodic-work row. Each vehicle is written on its own; a failure
// is handed to `erreur` ("Proc. Enregistrer_TVEH, Erreur n : description") and the next vehicle
// goes on. The job's own row is already stored.
BilanClassement classerVehicules(db::Database &base, const DossierVehicules &dossier, bool actuVeh,
                                 const std::function<bool()> &question,
                                 const std::function<void(const QString &)> &erreur);

// The vehicle the look-up takes: the first by chassis number when one is given, else the first
// by registration when it is usable.
struct VehiculeTrouve {
    QString immat, complIdent, marque, codCli;
    // Free field n at n - 1; a stored Null is absent (leaves the job's field as it is).
    QList<std::optional<QString>> users;
};
std::optional<VehiculeTrouve> chercherVehicule(db::Database &base, const QString &immat,
                                               const QString &chassis);

} // namespace jobs
