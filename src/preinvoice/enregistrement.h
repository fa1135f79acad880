#pragma once

// The rules of a pre-invoice's record commands, kept beside their window: the header check of a
// save, the tests of the job chosen for a new pre-invoice, the amount and margin checks of the
// save command, and the writes of a save and of a delete (each within one transaction).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace db {
class Database;
}

namespace preinvoice {

// --- Header check of a save

// The stored codes behind the header's combos, as shown.
struct EnteteSaisie {
    QString numAff, condPaie, modPaie, typTrait, codTVADef;
};
enum class ChampEntete { NumAff, CondPaie, ModPaie, TypTrait, CodTVADef };
struct RefusEntete {
    ChampEntete champ;
    QString message; // not translated yet
};
// The first missing entry, in the order job, payment terms, payment mode, bill grouping (only
// for the payment mode "TRT"), default VAT code; none when the header may be saved.
std::optional<RefusEntete> Controle_Entete(const EnteteSaisie &s);

// --- The job of a new pre-invoice

enum class RefusAffaire {
    Aucun,
    PrefactureExistante, // a "PF-" row exists for the job
    Garantie,            // the job is under warranty
    EtatBloquant,        // its state forbids invoicing
    HorsListe            // not one of the jobs offered
};
// The message of a refusal, not translated yet (empty for Aucun).
QString Message_Refus(RefusAffaire refus);
// The number of the pre-invoice of a job.
QString Numero_Prefacture(const QString &numAff);
bool Prefacture_Existe(db::Database &appli, const QString &numAff);
// Whether the first state row of that code forbids invoicing (no row, or a Null flag, does not).
bool Etat_Bloque_Facturation(db::Database &appli, const QString &etat);
// The tests of a job's choice, in their order: existing pre-invoice, warranty, blocking state.
RefusAffaire Refus_Affaire(db::Database &appli, const QString &numAff, const QString &typFact,
                           const QString &etat);
// The VAT code of a customer's country: none for a home customer (blank or "F") or a customer
// not found (Null); otherwise the code of the first 0 % rate of the list, or `defaut` without one.
std::optional<QString> Code_TVA_Pays(const QVariant &pays, const QStringList &codes,
                                     const QVector<float> &taux, const QString &defaut);
// The warnings of an accepted job, in their order, not translated yet: already invoiced ("F"),
// a single-unit job without its exit date.
QStringList Avertissements_Affaire(const QString &etat, const QVariant &datSortieEff, int quantite);

// --- Amount checks of the save command

struct MontantsSaisis {
    QString montantHT, montantDevis, totalVente; // as typed or shown
    bool texteDevis = false;                     // "Editer le texte devis"
    bool valoriser = false;                      // "Valoriser les lignes détail de la facture"
};
struct ControleMontants {
    bool montantVide = false;          // refused before anything else
    bool questionDevis = false;        // "Le montant facturé est différent du montant devis"
    bool questionPrixCalcule = false;  // "... différent du prix de vente calculé"
    bool questionValorisation = false; // "La valorisation des lignes détail est désactivée ??"
    bool decocherValorisation = false; // the valuation option is unticked when the save goes on
};
// The amounts compared exactly as read by Val_Decimal (an empty quote or total counts as 0).
// Throws core::AppError for an amount that is no number.
ControleMontants Controle_Montants(const MontantsSaisis &m);

struct LigneMarge {
    QString type, libelle;
    double prixRevient = 0, prixVente = 0;
    bool masquee = false;
};
// The first line (from 0) whose sale price does not exceed its cost, text lines, lines without
// type, hidden lines and lines labelled from "Arrondi" apart; -1 when none.
int Ligne_Sans_Marge(const QList<LigneMarge> &lignes);

// --- Writes (within the caller's transaction unless said)

// Links the units of the job (by TAFF_DETAIL_NumSeq) to the pre-invoice.
void Lier_Unites(db::Database &appli, const QString &numAff, const QList<int> &unites,
                 const QString &numFact);
// The job goes to "P", with a history row of that day unless it was "P" already (returned).
// Throws DbError when the job is gone.
bool Passer_Affaire_Prefacturee(db::Database &appli, const QString &numAff, const QDate &jour);
// Deletes a pre-invoice in one transaction of its own: its header, its lines, the links of the
// units of a multi-unit job to it; the job goes to "F" when another document of the job exists
// (an invoice, a credit note, a down-payment invoice), " " otherwise, with a history row.
// Returns the job's new state. Throws DbError, nothing written.
QString Supprimer_Prefacture(db::Database &appli, const QString &numFact, const QString &numAff,
                             const QDate &jour);

} // namespace preinvoice
