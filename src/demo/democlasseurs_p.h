#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// The demo's calculation workbook template: CALCUL.xltx in the family's folder "Modeles Excel",
// which the general parameters name as the template folder. Its sheet "Calcul" holds the job's
// named cells and the calculation table (its column names, "#" marks and CHK_ boxes), its sheet
// "Tarifs" the workshop's rate.
void demoClasseurs(db::Database &appli, const QString &famille);
// Price-list rows of articles that the stock does not hold (article code "*", the supplier's
// reference being the article), where a calculation's bought lines find their price.
void demoTarifsHorsStock(db::Database &achats);

} // namespace demo
