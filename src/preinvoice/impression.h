#pragma once

// The pre-invoice print: its two work tables of the local work database and the formula values
// of its report.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace preinvoice {

// TMP_FAC_DETAIL refilled with the stored lines of `numFact` but its text lines ("X"), in line
// order, every column copied and QteInitMDO = the quantity; an empty pre-invoice gets one row
// holding only its number. One transaction on `loc`: nothing of it stays on a failure. Returns
// the number of lines copied.
int Remplir_Lignes_Impression(db::Database &loc, db::Database &appli, const QString &numFact);

// The realised hours imputed to the job itself (the trimmed imputation equal to `numAff`: the
// hours of its units are not counted), summed by section over every operation and rate. A job of
// one unit counts all its hours; another only those dated after `arrete` up to `datFact`.
QMap<QString, double> Heures_Sections(db::Database &planning, const QString &numAff, int qteAffaire,
                                      const QDate &arrete, const QDate &datFact);

// Each section's hours into QteInitMDO of the first TMP_FAC_DETAIL row (in line order) whose
// article code is "MO*" followed by the section code.
void Appliquer_Heures(db::Database &loc, const QMap<QString, double> &heures);

// The one row of TMP_FAC_ENTETEAFF: the pre-invoice number, the job's and the customer's fields,
// the rate of the default VAT code; the row there before is replaced.
struct EnteteImpression {
    QString numFact;
    QVariant detail, libOpe, natVeh, immatr, user1, user2, numCmde;
    QVariant rs, adr1, adr2, adr3, codp, ville;
    double txTvaDef = 0;
};
void Ecrire_Entete_Impression(db::Database &loc, const EnteteImpression &e);

// What the report's formulas are made of: the header fields as shown.
struct ChampsImpression {
    QString mtHT, mtTVA, mtTTC, mtDevis, codTvaDef, numAff, titreSoc, txEsc;
    QString fraisTransp, codTvaPort, tauxPortAffiche;
    // The carriage's VAT amount (Montant_TVA), used when carriage and its code are given.
    double mtTvaPort = 0;
    // The stop-date caption; empty when none was prepared (a job of one unit, no planning).
    QString arreteAu;
    QString libSite;
};
struct FormuleImpression {
    int position;
    QString nom;
    QString valeur;
};
// The thirteen formula values, in their positions. Texts are formula literals; numbers are
// written with "." and, unless trimmed, a blank before a positive one. Throws AppError when a
// number field holds no number.
QList<FormuleImpression> Formules_Impression(const ChampsImpression &champs);

} // namespace preinvoice
