#pragma once

// The sales-ledger rows of one invoice, credit note, down-payment or product invoice: checked,
// then posted into TEXPV by its lines or by its header, with VAT per code, cash discount,
// carriage, fee and the customer row that balances the rest.

#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace exchange {

// One slot of the VAT code table: a VAT code's rate (to 2 decimals) and its two accounts.
struct Code_TVA {
    bool present = false;
    double taux = 0;
    QString compte;
    QString compteEscompte;
};
// 37 slots, by the base-36 value of a one-character code ("0" to "9", "A" to "Z").
using Table_TVA = std::array<Code_TVA, 37>;

// The slot of a VAT code: its base-36 value for one digit or capital letter, none otherwise (an
// empty code, two characters, a small letter).
std::optional<int> Case_TVA(const QString &code);
// The VAT code table of a run, from every row of TTVA; a code without slot is left out.
Table_TVA Lire_Table_TVA(db::Database &appli);

// The customers, custom jobs, standard jobs and payment terms, sought by key on table record
// sets opened once for a run.
class Recherches_Ecritures
{
public:
    explicit Recherches_Ecritures(db::Database &appli);
    ~Recherches_Ecritures();
    Recherches_Ecritures(const Recherches_Ecritures &) = delete;
    Recherches_Ecritures &operator=(const Recherches_Ecritures &) = delete;

    // Positioned on the row of that key, or null when there is none.
    db::Recordset *client(const QString &code);
    db::Recordset *affaire(const QString &numAff);
    db::Recordset *affaireStandard(const QString &numAff);
    db::Recordset *conditions(const QString &code);

private:
    db::Recordset *trouver(std::unique_ptr<db::Recordset> &rs, const char *table, const QString &key);
    db::Database &m_appli;
    std::unique_ptr<db::Recordset> m_tcli, m_taff, m_tafs, m_tcdp;
};

// What became of one invoice.
struct Resultat_Ecritures {
    bool postee = false;
    QString message; // the refusal, as shown
    int lignes = 0;  // rows written into TEXPV
};

// Posts the invoice `facture` stands on (a TFAC row) as rows of TEXPV numbered `ordinal`, in one
// statement: every check passes before the first row is written, so a
// refused invoice, whose message is shown, writes nothing. Amounts are whole cents, the rows of
// an invoice add up to exactly zero. Failures of the database are thrown to the caller.
Resultat_Ecritures Ecritures_Facture(db::Database &appli, const db::Recordset &facture, qint32 ordinal,
                                     const Table_TVA &tva, Recherches_Ecritures &recherches);

} // namespace exchange
