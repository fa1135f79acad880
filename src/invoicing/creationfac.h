#pragma once

// What a new custom-job invoice starts from: the pending pre-invoices, the jobs invoiced without
// one, and the fee VAT code of a foreign customer.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace invoicing {

// The pre-invoices ("PF-" and the job number) whose job exists and is verified ("V"); the prefix
// is bound to its '?'.
QString requetePrefacturesEnAttente();
QVariantList parametresPrefacturesEnAttente();
// The jobs neither verified ("V"), pre-invoiced ("P") nor closed ("S"), newest first.
QString requeteAffairesDirectes();

// The VAT code of a customer of that country: the first code of rate 0 for a country neither
// blank nor "F", else (or without such a rate) `defaut`. The code arrays end with a spare entry.
QString Code_TVA_Pays(const QString &pays, const QString &defaut, const QList<float> &taux,
                      const QStringList &codes);

} // namespace invoicing
