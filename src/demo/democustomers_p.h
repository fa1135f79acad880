#pragma once

#include <QString>

namespace demo {

// Demo rows of the customer file, in the family's data folder once its databases are made:
// invoices of one customer covering the cases of its invoice list, a map position, a customer
// document copied from the project's templates. False with the reason when a row cannot be written.
bool demoClients(const QString &data, const QString &templates, QString *error);

} // namespace demo
