#pragma once

// The rules behind the side panels of the customer record, callable without the window: the
// amounts of an invoice row and their display, the customer documents and templates kept beside
// the program's database, and the files handed to the map program.

#include "office/documentsaffaire.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/valeurs.h"

namespace db {
class Database;
class Recordset;
} // namespace db
namespace reference {
class TauxTVA;
}

namespace customers {

// --- Invoices

// An amount as the documents show it: the one number-pattern helper's, "# ### ##0.00" trimmed.
using core::Format_Montant;

// The amounts of an invoice row computed for the list: the VAT of its transport and fees at
// their VAT codes (an unknown code counts no VAT), the total VAT, the total including tax and
// what is left to pay, rounded to 2 decimals.
struct MontantsFacture {
    double totalTva = 0;
    double ttc = 0;
    double resteDu = 0;
};
MontantsFacture Calcul_Montants_Facture(double htProduits, double tvaProduits, double port,
                                        const QString &codTvaPort, double fraisFac,
                                        const QString &codTvaFrais, double regle, reference::TauxTVA &tva);
// The same amount still due as an SQL expression over the columns of `table` (TFAC or its alias)
// with TTVA of the same database, for a query's column, condition or aggregate on either engine:
// each VAT at its code's rate rounded to the cent, an unknown code or a Null term counting 0, the
// total less what is paid rounded to the cent, halves away from zero. A double precision number.
QString Reste_Du_SQL(const QString &table);

// The query of a customer's invoices, newest first, the code as its one parameter; and the
// query of their number.
QString requeteFacturesClient();
QString requeteNombreFacturesClient();

// --- Documents

// The documents of a customer in the folder: "<code>_<name>.docx" and older "<code>_<name>.doc"
// files (extension letter case ignored), one name each even when both exist, in name order.
QStringList Liste_Documents_Client(const QString &folder, const QString &code);
// The file of a customer's document: the .docx when it exists, else the older .doc, else the
// .docx a new document is saved as.
QString Fichier_Document_Client(const QString &folder, const QString &code, const QString &name);
// Whether the customer has that document already (either extension).
bool Document_Client_Existe(const QString &folder, const QString &code, const QString &name);
// The customer templates of the folder: the names of the "CLIMOD_<name>" files with an
// extension the template opening tries (.dotx, .dot, .dotm), once each, in name order.
QStringList Liste_Modeles_Client(const QString &folder);
// Why a typed document name cannot be a file name (office::Refus_Nom_Document).
using office::Refus_Nom_Document;
// The customer's row with its delivery country's (TCLI left joined to TPAYS), the code bound.
QString requeteClientPays();

// --- Map hand-off

// The texts searched: the country name (a blank country code is "France"; an unknown code an
// empty name), then the town and the first address line, or the postal code.
QString Nom_Pays_Carte(db::Database &appli, const QString &codePays);
QString Recherche_Adresse(const QString &pays, const QString &ville, const QString &adresse1);
QString Recherche_CodePostal(const QString &pays, const QString &codePostal);

// A text in the Windows-1252 code page the map program reads (core::Texte_Cp1252).
QByteArray Texte_Cp1252(const QString &text);
// The point file TMP_MAPS.TXT: its header and the customer's line, CR LF ended, in Windows-1252.
QByteArray Contenu_Points_Carte(const QString &ville, const QString &rs, const QString &coordonnees,
                                const QString &adresse1);
// The settings file Config.ini written for a program folder that has none.
QByteArray Contenu_Config_Carte(const QString &programFolder);

// The map program and its own arguments: the command setting "Programmes/Wendibrok" split as a
// command line is split, by default the file "WENDIBROK" of the family folder (one element,
// blanks in the folder included).
inline constexpr auto cleProgrammeCarte = "Programmes/Wendibrok";
QStringList Commande_Carte(const QString &familyFolder);

} // namespace customers
