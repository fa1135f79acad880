#pragma once

#include "schema/catalogue.h"
#include "testsupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

// A family folder as the first demo install made it (famille_ancienne.sql: the tables, keys,
// indexes and rows of that build), in a temporary folder, with a fresh run context whose working
// folder is the family's VOLSKAR folder. On a server the module databases are schemas of the
// test database; the routing, translation, document-base and revision databases stay files.
class AncienneFamille
{
public:
    explicit AncienneFamille(bool serveur = false);
    ~AncienneFamille();

    QString root() const { return m_root; }
    QString work() const { return m_root + "VOLSKAR/"; }
    QString data() const { return m_root + "data/"; }

    // Every database of the family, where the program finds it.
    struct Base {
        schema::Base base;
        QString folder;
        QString file;
    };
    const QList<Base> &bases() const { return m_bases; }
    std::unique_ptr<db::Database> open(schema::Base base) const;

    // Messages shown (and logged) since the fixture was made or since the last call.
    QStringList takeMessages();

private:
    testsupport::TempDir m_tmp;
    QString m_root;
    QList<Base> m_bases;
    QStringList m_schemas;
    qint64 m_logRead = 0;
};

// What a database lacks of its catalogue, one line each ("TABLE", "TABLE.COLUMN", ...).
QStringList manques(db::Database &database, schema::Base base);
