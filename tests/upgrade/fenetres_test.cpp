// Every window built so far opens on a family folder of the first demo install once its first
// start has upgraded it, and reads its tables: no table or column is missing.
#include "anciennefamille.h"

#include "bom/faffnom.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "customers/fvisit.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "jobs/faff.h"
#include "office/fmacro.h"
#include "reference/codetables.h"
#include "reference/fcompart.h"
#include "reference/fparvskr.h"
#include "reference/fpersvsk.h"
#include "reference/fprix.h"
#include "reference/fremi.h"
#include "reference/ftabvskr.h"
#include "standard_jobs/faffstd.h"
#include "ui/f_evolution.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using core::ctx;

namespace {

// The errors the run log holds from `*from` on.
QStringList erreurs(qint64 *from)
{
    QFile log(desktop::RunLog::filePath());
    QStringList result;
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    log.seek(*from);
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).trimmed();
        if (line.contains("[error] "))
            result.append(line);
    }
    *from = log.pos();
    return result;
}

// The error traps the windows showed ("Proc. FPRIX/form_load : no such table: TPRIX"); the
// messages a nearly empty family calls for (a code list without its definition) are not.
QStringList pieges()
{
    QStringList result;
    for (const QString &m : forms::testing::shownMessages())
        if (m.startsWith("Proc"))
            result.append(m);
    return result;
}

template <typename W, typename... Args> void ouvrir(const char *name, qint64 *from, Args &&...args)
{
    SCOPED_TRACE(name);
    auto w = std::make_unique<W>();
    // A window that loads itself when it is shown has no load of its own to call.
    if constexpr (requires { w->Form_Load(std::forward<Args>(args)...); })
        w->Form_Load(std::forward<Args>(args)...);
    w->show();
    QApplication::setActiveWindow(w.get());
    QTest::qWait(20);
    EXPECT_EQ(erreurs(from).join("\n").toStdString(), "");
    EXPECT_EQ(pieges().join("\n").toStdString(), "");
    forms::testing::reset();
}

void lesFenetres(bool serveur)
{
    AncienneFamille fam(serveur);
    {
        // The first start upgrades the family and ends.
        core::Init_Path();
        ASSERT_TRUE(core::Ouverture_Bases());
        ASSERT_TRUE(core::Maj_Structure());
        ctx().closeAllDatabases();
    }
    qint64 from = 0;
    erreurs(&from);
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    EXPECT_FALSE(core::Maj_Structure());
    reference::init_tables();
    core::init_paramg();
    core::ouvre_cli();
    ctx().Profil_Courant = "*";
    auto band = std::make_unique<core::MENUVSKR>();
    EXPECT_EQ(erreurs(&from).join("\n").toStdString(), "");
    EXPECT_EQ(pieges().join("\n").toStdString(), "");
    forms::testing::reset();

    ouvrir<customers::FCLIVSK>("FCLIVSK", &from);
    ouvrir<customers::FVISIT>("FVISIT", &from);
    {
        SCOPED_TRACE("FAFF, FAFFNOM");
        auto faff = std::make_unique<jobs::FAFF>();
        faff->Form_Load();
        faff->show();
        QApplication::setActiveWindow(faff.get());
        QTest::qWait(20);
        EXPECT_EQ(erreurs(&from).join("\n").toStdString(), "");
        ctx().Appel_NumAff = "A0101";
        ctx().Appel_Externe = true;
        faff->Form_Activate();
        EXPECT_EQ(erreurs(&from).join("\n").toStdString(), "");
        EXPECT_EQ(pieges().join("\n").toStdString(), "");
        ouvrir<bom::FAFFNOM>("FAFFNOM", &from, faff.get());
        forms::testing::reset();
    }
    ouvrir<reference::FTABVSKR>("FTABVSKR", &from);
    ouvrir<reference::FPARVSKR>("FPARVSKR", &from);
    ouvrir<reference::FPERSVSK>("FPERSVSK", &from);
    ouvrir<reference::FPRIX>("FPRIX", &from);
    ouvrir<reference::FREMI>("FREMI", &from);
    ouvrir<reference::FCOMPART>("FCOMPART", &from);
    ouvrir<office::FMACRO>("FMACRO", &from);
    ouvrir<standard_jobs::FAFFSTD>("FAFFSTD", &from);
    ouvrir<ui::F_EVOLUTION>("F_EVOLUTION", &from);
    band.reset();
    ctx().closeAllDatabases();
}

} // namespace

TEST(AncienneFamille, LesFenetresOuvrentApresLaMiseAJour)
{
    lesFenetres(false);
}

TEST(AncienneFamille, LesFenetresOuvrentApresLaMiseAJourSurServeur)
{
    REQUIRE_PG();
    lesFenetres(true);
}
