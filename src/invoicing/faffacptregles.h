#pragma once

// The down payments of a custom job (TAFF_ACPTE) and the invoice made from one of them: the
// record source of a job's list, the entry of a new down payment, the confirmation text, the VAT
// code of a down-payment invoice and the invoice's one transaction.

#include "core/errors.h"
#include "invoicing/numerotationfac.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Database;
}

namespace invoicing {

// Error numbers of a down-payment invoice that could not be made (as core::AppError).
enum : int {
    ErrAcompteDejaFacture = 20301,  // the down payment carries an invoice number already
    ErrAcompteClientAbsent = 20302, // the job's customer is not in TCLI
    ErrAcompteAbsent = 20303,       // the down payment is no longer in the table
};

// The down payments of one job (the job number bound), oldest first.
QString Requete_Acomptes();

// A date of the date box: a date written as the program writes dates, from 1950 on; nothing
// when the text is no date or an earlier one.
std::optional<QDate> Date_Acompte(const QString &texte);

// The VAT code a new down payment takes from the default code of the parameters: Null when that
// code is not a whole number of the field's range.
QVariant Code_TVA_Saisie(const QString &codeTvaDefaut);

// Records a new down payment of the job from the entry panel's texts. Nothing is written, and
// false returned, when the date or the amount is empty or the amount is exactly "0"; a date or
// an amount that cannot be read throws core::AppError with its message (nothing written).
bool Enregistrer_Acompte(db::Database &appli, const QString &numAff, const QString &date,
                         const QString &montant, const QString &codeTvaDefaut);

// The total of a list of amounts, as the total box shows it: the plain number, the program's
// decimal mark, no grouping.
QString Texte_Total_Acomptes(double total);

// The question asked before a down payment is invoiced (shown as it stands).
QString Texte_Confirmation_Acompte(double montant, const QDate &date);

// The VAT code of a down-payment invoice: for a customer of another country (a country code not
// blank and not exactly "F") the first code of rate 0 of the code arrays (elements 0 to the last
// but one), else the default code.
QString Code_TVA_Acompte(const QString &codeTvaDefaut, const QVariant &paysClient, const QStringList &codes,
                         const QVector<float> &taux);

// The job a down payment belongs to, as the job window shows it.
struct AffaireAcompte {
    QString numAff, codCli, site, numCmde, cal, stat1, stat2, stat3;
};

// The sequence a down-payment invoice is numbered in: none asked; with continuous numbering in
// sequences, the first sequence.
ChoixSequence Sequence_Acompte(const ParametresNumFact &parametres);

// How the invoice of a down payment ended; `erreur` holds the refusal or the failure.
struct ResultatAcompte {
    IssueNumFact issue = IssueNumFact::Annulee;
    QString numero;
    core::ErrInfo erreur;
};

// Makes the invoice of down payment `idAcompte` (TAFF_ACPTE_Id), dated `jour`, for `affaire`: the
// TFAC row, its one line and the invoice number written into the down payment, in the one
// transaction that takes the number (no other transaction may be open on `appli`). The down
// payment is marked only while its invoice number is still empty, its date and amount read in
// that transaction; an invoiced one, a missing customer or a missing down payment ends as Echec
// with the matching error number and nothing written. An empty invoice table gives the year
// followed by "00001" in either numbering mode.
ResultatAcompte Facturer_Acompte(db::Database &appli, qint64 idAcompte, const AffaireAcompte &affaire,
                                 const QDate &jour, const ParametresNumFact &parametres,
                                 const QString &codeTvaDefaut,
                                 const QuestionVerrouFacture &repeter = Repeter_Verrou_Facture);

} // namespace invoicing
