#pragma once

#include "familyfixture.h"

#include "db/database.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A demo family opened as the start-up opens it, with Rs_TTVA open. On PostgreSQL the stock,
// program, planning, purchasing and receipts modules are routed to fresh schemas of the test server holding
// the catalogue's tables and a copy of the demo's rows. The stock module manages no site, so
// that an exit is a plain movement.
class VentesFamily : public Family
{
public:
    explicit VentesFamily(db::Engine engine);
    ~VentesFamily();

    bool isPg() const { return m_engine == db::Engine::PostgreSQL; }
    // A connection of its own (as another workstation's) to a module's database: 1 stock, 2 the
    // program, 3 planning, 5 purchasing, 7 receipts; it sees only what was committed.
    std::unique_ptr<db::Database> autreConnexion(int module) const;
    QString dossier(int module) const;
    QString fichier(int module) const;
    // Runs a statement on the module's database through the run's connection.
    void run(int module, const QString &sql, const QVariantList &params = {});
    // Every row of the tables, as text ("TABLE|v1|v2..."), read on connections of their own.
    QStringList etat(int module, const QStringList &tables) const;
    // Makes the engine refuse, at its commit, any transaction that writes a stock movement.
    void refuserAuCommit();
    // Makes the engine refuse every write of `operation` ("INSERT", "UPDATE") to the table.
    void refuserEcriture(int module, const QString &table, const QString &operation);

private:
    db::Engine m_engine;
    QStringList m_schemas;
};

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info);

// Takes the demo's account of the last months (jobs A0170 to A0175, their invoices dated back
// from the day the demo was made, and the terms "45M") out of the copy, and closes up each yearly
// series after them: the copy's numbers are then those the demo gave before that account,
// whatever the day. retirerFacturesAnnexes and numerosAnterieurs begin with it.
void retirerCompteClients(db::Database &appli);

// Removes the invoices and credit notes other demo steps add beside the invoice window's own
// cases (those of jobs A0108 and A0102, the direct sales of CARRO01 and VOLTRANS), whose lists
// those cases check row by row.
void retirerFacturesAnnexes(db::Database &appli);

#define INSTANTIER_MOTEURS(Suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),  \
                             nomMoteur)

// The demo's invoices and credit notes of 2024 under the keys they bore before the demo numbered
// them ("F24001", "A24002"...), for the cases written against a 2024 series of their own: the
// copy's 2024 series is then empty, as those cases make it. Their lines, credit notes, units,
// down payments, receipts and documents follow.
void numerosAnterieurs(VentesFamily &fam);
