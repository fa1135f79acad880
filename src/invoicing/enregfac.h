#pragma once

// The writes that turn a pre-invoice or a job into a numbered custom-job invoice, apart from the
// window: the take-over of a verified pre-invoice, the creation from a whole pre-invoice, from a
// job or from some of a pre-invoice's lines, and the amounts of such a partial invoice. Each runs
// inside the one transaction of Enregistrer_Numero_Facture with the number it took, the receipts
// database attached to the program's connection when it can be.

#include "core/errors.h"
#include "db/attachments.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db
namespace reference {
class TauxTVA;
}

namespace invoicing {

// The error raised when the pre-invoice to invoice is no longer in TFAC (nothing written).
inline constexpr int ErrPrefactureDisparue = 3021;

// The receipts database reached from the program's connection for as long as this object lives,
// made before the transaction begins (SQLite attaches outside transactions only). A receipts
// database on another engine or server cannot be attached: its writes then go on its own
// connection in a transaction of their own, begun by the writes and committed just after the
// program's transaction (rolled back with it when that fails).
class EncaissementsJoints
{
public:
    // Nothing when `encaissement` is null or closed (no receipts module): present() false.
    EncaissementsJoints(db::Database &appli, db::Database *encaissement);
    ~EncaissementsJoints();
    EncaissementsJoints(const EncaissementsJoints &) = delete;
    EncaissementsJoints &operator=(const EncaissementsJoints &) = delete;

    bool present() const { return m_base != nullptr; }
    // Whether the receipts' writes land in the program's transaction.
    bool joint() const { return !m_prefixe.isEmpty(); }
    // Where the receipts are written, and the prefix of their tables there.
    db::Database &base() const { return *m_base; }
    QString prefixe() const { return m_prefixe; }
    // Called by the writes: the receipts' own transaction when not attached (a former one
    // dropped, for a retry). Then valider() once the program's transaction is committed.
    void commencer();
    void valider();
    void abandonner();

private:
    db::Attachments m_attaches;
    db::Database *m_base = nullptr;
    QString m_prefixe;
    std::unique_ptr<db::Transaction> m_transaction;
};

// The pre-invoice row as the take-over reads it; nothing when there is no such row.
struct PrefactureLue {
    QString numAff, codCli;
    QDate date;
    double mtHT = 0, mtTVA = 0, port = 0, frais = 0;
    QString codTvaPort, codTvaFrais;
};
std::optional<PrefactureLue> Lire_Prefacture(db::Database &appli, const QString &numPrefac);

// The invoicing fee a new invoice gets: with a threshold of 0, no fee at the second VAT code
// (empty when there is a single code); otherwise the customer's fee under the threshold at the
// fee VAT code given (ParamG_CODTVA when empty).
struct FraisFacture {
    double frais = 0;
    QString codTva;
    QString imputation;
};
FraisFacture Frais_Nouvelle_Facture(double seuil, bool clientFacture, double base, double montantFrais,
                                    const QString &codTva, const QString &defautTva, const QString &imputation,
                                    const QStringList &codes);

// The down payments counted on a new invoice: P, capped at the invoice's total T (`plafonne`
// then set, for the warning), and what is left due.
struct ReglePlafonne {
    double regle = 0;
    bool plafonne = false;
    double du = 0;
};
ReglePlafonne Plafonner_Regle(double regle, double total);

// What the take-over writes, decided before the transaction.
struct Reprise {
    QString numPrefac;
    QString numAff, codCli;
    QString codTva;      // the fee VAT code of the renamed row when the fee step leaves none
    FraisFacture frais;
    bool encaissements = false; // receipts module present
    double recu = 0;            // the down payments received
    double regle = 0;           // counted on the invoice (capped)
    QDate datRegl;              // the last one's date; null when none
    double ttc = 0;             // the total the down payments are allocated up to
};
// Inside the numbering's transaction: the pre-invoice renamed with its lines (throws
// ErrPrefactureDisparue when it is gone), its fee and paid fields by the new key, the units of a
// job of several units that carried the pre-invoice number, the job invoiced ("F") with its
// history row, the down payments allocated.
void Ecrire_Reprise(db::Database &appli, EncaissementsJoints &enc, const Reprise &r, const QString &numero);

// A new invoice made by the save.
struct Creation {
    enum class Voie { Prefacture, Affaire, Partielle };
    Voie voie = Voie::Prefacture;
    QString numPrefac; // the pre-invoice (empty for a job)
    QDate date;
    QString numAff, codCli;
    // The customer's order number typed on the sheet; empty keeps the pre-invoice's.
    QString numCmdCli;
    bool unites = false; // the job's units are linked (its quantity's whole part is not 1)
    // A new row: its fields after the number, the date, the job and the customer, in order (the
    // fields read from the previous invoice, TFAC_OptCompo1 and TFAC_CodTVAPort, are read in the
    // transaction).
    QList<QPair<QString, QVariant>> champs;
    // Partial: the pre-invoice's line numbers that move and its remaining totals.
    QList<int> lignes;
    double ht = 0, tva = 0, port = 0;
    double resteHT = 0, resteTVA = 0, restePort = 0;
    bool encaissements = false;
    double regle = 0;
    QDate datRegl;
    double ttc = 0;
    FraisFacture frais;
    // The day of the job's history row "F".
    QDate jour = QDate::currentDate();
};
// Inside the numbering's transaction, after the window's own line changes are written: the row
// (renamed pre-invoice, new row, or the partial invoice with its lines moved and the pre-invoice
// reduced), the down payments allocated, the job invoiced with its history row of `jour` and its
// units linked (not for a partial invoice), the fee by the new key.
void Ecrire_Creation(db::Database &appli, EncaissementsJoints &enc, const Creation &c, const QString &numero);

// The job set invoiced ("F"); a history row "F" of today when `historique`. False when the job
// is not in TAFF.
bool Facturer_Affaire(db::Database &appli, const QString &numAff, bool historique, const QDate &jour);

// A selected line of a partial invoice: the sales total the grid shows and its VAT code.
struct LignePartielle {
    double montant = 0;
    QString codTva;
};
// The amounts of a partial invoice and what the pre-invoice keeps: each line lowered by the
// discount rate and rounded; the product VAT left, never below 0, is product VAT only.
struct MontantsPartiels {
    double ht = 0, tva = 0, port = 0;
    double resteHT = 0, resteTVA = 0, restePort = 0;
    double ttc = 0; // the new invoice's total with VAT, fee apart
};
MontantsPartiels Montants_Partiels(const QList<LignePartielle> &lignes, double tauxEscompte, double port,
                                   double mtHT, double mtTVA, double portPrefacture, const QString &codTvaPort,
                                   reference::TauxTVA &taux);

} // namespace invoicing
