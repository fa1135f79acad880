#pragma once

// The rules of the customer file, callable without its window: the record checks before a save,
// the number of a new contact, the list query stack, the typed values of the record page, and the
// save of a customer whose code changes.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
}

namespace customers {

// --- Record checks

// What the checks read of the record page: the texts of the fields and whether each code combo
// shows a label.
struct SaisieClient {
    QString code;
    QString rs;
    QString codP, ville;
    bool categAffichee = false, fiabiliteAffichee = false;
    bool valide = false;
    QString codPFact, villeFact;
    QString condPaie;
    bool condPaieAffichee = false;
    QString modPaie;
    bool modPaieAffichee = false;
    QString typTrait;
    QString banque;
    QString iban;
};

// The outcome of the checks: accepted (etape 0), or the first refused step with the control to
// focus, the address page to show first (-1 none), the message (untranslated; empty: a beep only)
// and whether the refusal beeps.
struct ControleClient {
    int etape = 0;
    QString champ;
    int pageAdresse = -1;
    QString message;
    bool bip = false;
    // Accepted for a validated customer without IBAN: the IBAN receives the placeholder (with a beep).
    bool ibanParDefaut = false;
    bool accepte() const { return etape == 0; }
};

// The checks in their fixed order: code, name, delivery postcode and town, category, rating;
// for a validated customer only, then, invoicing postcode and town, payment terms, payment
// mode, bill type when the mode is "TRT", bank name.
ControleClient controleClient(const SaisieClient &saisie);
// The IBAN written for a validated customer saved without one: the layout of a French IBAN.
QString ibanParDefaut();

// --- Contacts

// The number for a new contact, from the numbers of the customer's contacts in ascending order:
// the first gap from 1, otherwise the last number + 1 (1 without contact).
int numeroContactLibre(const QList<int> &numeros);

// --- Typed values of the record page

// The reliability date as the field keeps it once left: today for an empty text, the date
// rewritten dd/mm/yyyy, nothing for a text that is no date.
std::optional<QString> texteDateFiabilite(const QString &text, const QDate &today);
// The labour rate as the field keeps it once left: "0" for an empty text, the number in the
// workstation's format, nothing for a text that is no number.
std::optional<QString> texteTauxMDO(const QString &text);

// --- Saving with a code change

// A module database for the length of a save: the run's own when it is open, otherwise one
// opened for the save; none when the module is absent (empty folder).
class BaseModule
{
public:
    BaseModule(db::Database *ouverte, const QString &dossier, const QString &fichier);
    ~BaseModule();
    db::Database *base() const { return m_base; }

private:
    std::unique_ptr<db::Database> m_propre;
    db::Database *m_base = nullptr;
};

// Saves a customer in one transaction of the program's database. `ecrireFiche` writes the
// customer row (false when it refused to, having said why). When `ancien` is not empty and
// differs from `nouveau`, every reference to the old code is rewritten into the new one in the
// same transaction: the customer's contacts, TAFF_CodCli and TAFS_CodCli; TMVTS_IMP2 when the
// stock module is given; TDOS_Client when the quotes module is given and holds a quote file of the
// old code. The module databases are attached to the program's database for the length of the
// save, so that all of it lands or none does. Returns false when `ecrireFiche` refused; a
// database failure is thrown, nothing written.
bool enregistrerClient(db::Database &appli, db::Database *stock, db::Database *devis, const QString &ancien,
                       const QString &nouveau, const std::function<bool()> &ecrireFiche);

// What still names a customer in the program's database: "affaires", "affaires types",
// "factures", "visites" (in that order) for each kind of row carrying its code; empty when none.
QStringList referencesClient(db::Database &appli, const QString &code);
// Deletes a customer and its contacts, in one transaction, when no job, standard job, invoice or
// visit names it; otherwise deletes nothing and returns what names it (referencesClient).
QStringList supprimerClient(db::Database &appli, const QString &code);

// Whether a customer of that code exists (an exact match on the key, as the key compares).
bool codeClientExiste(db::Database &appli, const QString &code);

} // namespace customers
