#pragma once

// The purchase account of an article, as every purchase request and supplier order carries it.

#include <QString>

namespace db {
class Database;
}

namespace reference {

// The account of an article from the prefixes of TARTI_IMPUT (reached as `prefixe` + name) walked
// in ascending order: the first prefix the code begins with; "607000" when none does.
QString compteAchat(db::Database &achats, const QString &codart, const QString &prefixe = {});

} // namespace reference
