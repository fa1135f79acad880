#pragma once

// A family folder made as the program's installation makes one (demo::creerFamilleBase: the
// routing database, every module database from the catalogue, the project's templates and
// layouts, the parameters, code tables, VAT codes, the calendar and one administrator profile,
// none of the demo's customers, jobs or documents), with what the office and its purchasing
// module set after it: the payment terms and invoicing fee it bills with, its first job number of
// the year, its workshop's sections and week, a standard routing, the purchasing parameters and
// the supplier of the cold units; without the receipts program, so that the office enters its
// payments and down payments in the invoice window. On the server every module database is moved to a fresh schema
// of the test database; the work database stays a local file.

#include "db/database.h"
#include "testsupport.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace chain {

// The administrator the family's login accepts.
inline const QString kProfil = QStringLiteral("ADMIN");
inline const QString kMotDePasse = QStringLiteral("DEMO");

class ChainFamily
{
public:
    explicit ChainFamily(db::Engine engine);
    ~ChainFamily();
    ChainFamily(const ChainFamily &) = delete;
    ChainFamily &operator=(const ChainFamily &) = delete;

    bool made() const { return m_made; }
    bool isPg() const { return m_engine == db::Engine::PostgreSQL; }
    QString root() const { return m_root; }                // with its final "/"
    QString work() const { return m_root + "VOLSKAR/"; }   // the working folder of the run
    QString data() const { return m_root + "data/"; }      // the local files' folder
    // A connection of its own to a module's database (1 stock, 2 program, 3 planning, 4 quotes,
    // 5 purchasing): it sees what the run committed.
    std::unique_ptr<db::Database> module(int code) const;
    QVariant scalar(int code, const QString &sql, const QVariantList &params = {}) const;
    void exec(int code, const QString &sql, const QVariantList &params = {}) const;

private:
    db::Engine m_engine;
    testsupport::TempDir m_tmp;
    QString m_root;
    QMap<int, QString> m_schemas; // by module code, on the server
    bool m_made = false;
};

// The day of the chain's documents: a fixed day of the month two months before the run's.
QDate jourDuMois(int day);

} // namespace chain
