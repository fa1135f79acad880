#pragma once

// The rules of the product-invoice header apart from its window: what a customer taken brings
// into the header (name, alert, the creation's defaults, the foreign customer's VAT code, the
// discount and category, the switch to a direct sale), and the standard job of a new invoice
// looked up and refused.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace product_invoices {

// The customer as the header reads it (TCLI).
struct ClientLu {
    QString code, raisonSociale, alerte, pays, modPaie, typTrait, condPaie, categ;
    QVariant valide;   // a Null validation counts as validated
    QVariant pcRemise; // Null: no discount
};
// The current record of a customers record set (Rs_TCLI positioned by its caller).
ClientLu Lire_Client(const db::Recordset &rs);

// What the header holds when a customer is taken.
struct EtatEntete {
    bool creation = false; // a new document is being entered
    bool direct = false;   // during a creation, the job list left empty: a direct sale
    QString modPaie, condPaie;
};

// What taking the customer writes into the header. An empty optional leaves the field as it is.
struct PriseClientFacture {
    bool valide = true;
    QString code, raisonSociale, alerte;
    std::optional<QString> codeTVA; // the three VAT codes of a foreign customer, at a creation
    std::optional<QString> modPaie, typTrait, condPaie;
    double remise = 0;
    std::optional<QString> categ;
    bool direct = false; // job "*", type "***"
};
// A customer not validated brings nothing but its alert. At a creation a foreign customer
// (country neither blank nor "F") gets the first zero-rate VAT code, `codTvaDefaut` when none
// has a zero rate; the mode and the terms fill only empty fields, the grouping always; a direct
// sale takes the customer's mode whatever the field held.
PriseClientFacture Prise_Client_Facture(const ClientLu &client, const EtatEntete &etat,
                                        const QString &codTvaDefaut, const QList<float> &taux,
                                        const QStringList &codes);

// The standard job of an invoice (TAFS), sought by its number as a bound key.
struct AffaireLue {
    bool trouvee = false;
    QString site, condPaie, cal, codCli, nomClient, numCmde, stat1, stat2, stat3;
};
AffaireLue Lire_Affaire(db::Database &appli, const QString &numAff);

enum class RefusAffaire {
    Aucun,
    Etoile,   // "*" typed: a direct sale is made by leaving the job empty
    Inconnue, // no such job
    SansSite  // no site while the stock manages several
};
RefusAffaire Refus_Affaire(const QString &numAff, const AffaireLue &affaire, bool multiSites);

} // namespace product_invoices
