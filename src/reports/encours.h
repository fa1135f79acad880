#pragma once

// What is still open: the custom jobs of a customer not invoiced, the standard-job lines of a
// customer not fully delivered, and the looks of the remaining deliveries list.

#include "forms/datagrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace reports {

struct RequeteEnCours {
    QString sql;
    QVariantList params;
};

// Every field of the customer's jobs whose state is not "F" (a job without state is not listed
// either), newest creation first; the code is bound.
RequeteEnCours requeteAffairesEnCours(const QString &codeCli);

// Every field of the lines of the customer's standard jobs whose delivered quantity is below the
// ordered one, a line never delivered (no delivered quantity) counting 0, highest job first.
RequeteEnCours requeteProduitsEnCours(const QString &codeCli);

// The looks of a row of the remaining deliveries (the grid's twelve columns): the promised date
// (column 6) white on red once before `aujourdhui`, else black on white; the physical stock
// (column 10) on green when it covers what is left of the order (column 7 less column 8), else
// black on white.
QList<forms::DataGrid::CellLook> Couleurs_EnCours(const QVariantList &valeurs, const QDate &aujourdhui);

} // namespace reports
