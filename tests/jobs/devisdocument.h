#pragma once

// The quote documents of the tests and of the demo, written after the quotes module's conventions.

#include <QString>
#include <QStringList>

namespace devistest {

// A table row of a quote document: code, label, quantity, unit, gross price, discount, net
// price, amount, supplier, cost price, VAT rate (missing cells empty).
QString ligneDevis(const QStringList &cellules);
// A quote document after the quotes module's conventions: the quote number, the text, the
// header table of the column bookmarks, two titled content tables (a manufactured article with
// its parts, labour lines, a bought line, a repeated bought line), a sub-total table, a table of
// another shape, the totals and an option table, the end of the text and a closing paragraph.
void ecrireDocumentDevis(const QString &path, const QString &numero = QStringLiteral("0100007_02"));

} // namespace devistest
