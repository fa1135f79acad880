#include "fenetrefaff.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;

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
