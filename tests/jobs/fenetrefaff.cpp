#include "fenetrefaff.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;

QString versLeServeur(Family &fam, int code, const QString &file, schema::Base base, const QString &product)
{
    const QString nom = testsupport::uniqueSchemaName(QStringLiteral("fam"));
    auto source = db::Database::open(fam.data(), file);
    auto cible = db::Database::create(testsupport::pgFolder(), nom);
    schema::createMissingTables(*cible, base);
    for (const QString &table : source->tableDefs().tables()) {
        if (!cible->tableDefs().exists(table)) {
            db::copyTable(*source, table, *cible);
            continue;
        }
        // The catalogue's table keeps its keys and indexes: the rows go through a copy.
        db::copyTable(*source, table, *cible, QStringLiteral("TMP_COPIE"));
        const db::TableDef def = cible->tableDefs().table(table);
        QStringList colonnes;
        for (const db::ColumnDef &c : source->tableDefs().table(table).columns)
            if (def.column(c.name))
                colonnes.append(c.name);
        cible->execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM TMP_COPIE")
                           .arg(table, colonnes.join(QStringLiteral(", "))));
        cible->execute(QStringLiteral("DROP TABLE TMP_COPIE"));
        for (const db::ColumnDef &c : def.columns)
            if (c.type == db::FieldType::Counter)
                cible->scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                             "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                                  .arg(table.toLower(), c.name.toLower()));
    }
    fam.setRoute(code, nom, testsupport::pgFolder(), product);
    return nom;
}

FenetreFaff::FenetreFaff(const std::function<void(Family &)> &avant)
{
    if (avant)
        avant(fam);
    core::Init_Path();
    if (!core::Ouverture_Bases())
        ADD_FAILURE() << "the family's databases did not open";
    reference::init_tables();
    core::init_paramg();
    core::ouvre_cli();
    ctx().Profil_Courant = "*";
    band = std::make_unique<core::MENUVSKR>();
    forms::testing::reset();
}

FenetreFaff::~FenetreFaff()
{
    w.reset();
    band.reset();
    forms::testing::reset();
    ctx().closeAllDatabases();
}

void FenetreFaff::open()
{
    w = std::make_unique<jobs::FAFF>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        ADD_FAILURE() << "the window did not come up";
}

db::Database &FenetreFaff::appli()
{
    return *ctx().Db_Appli;
}

QVariant FenetreFaff::scalar(const QString &sql, const QVariantList &params)
{
    return appli().scalar(sql, params);
}

int FenetreFaff::count(const QString &sql, const QVariantList &params)
{
    return scalar(sql, params).toInt();
}

QStringList FenetreFaff::messages()
{
    const QStringList shown = forms::testing::shownMessages();
    forms::testing::reset();
    return shown;
}

void FenetreFaff::fiche(const QString &numero)
{
    ctx().Appel_NumAff = numero;
    ctx().Appel_Externe = true;
    w->Form_Activate();
    ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
}
