// Every window the menu band opens, opened from its menu item on the demo family: it comes up
// and shows no message at its opening, so that the demo holds nothing a window has to complain
// about.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "forms/messages.h"
#include "reference/codetables.h"
#include "ventes.h"
#include "wiring.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using core::ctx;

namespace {

class FenetresDemo : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        // What the start-up loads after it opened the databases.
        reference::init_tables();
        core::init_paramg();
        ASSERT_TRUE(core::ouvre_cli());
        // The services the program installs before it makes the band.
        app::installServices();
        band = std::make_unique<core::MENUVSKR>();
        band->refreshActions();
        band->show();
        forms::testing::reset();
    }
    void TearDown() override
    {
        fermerFenetres();
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    // Closes and deletes every window shown but the band (its menus stay).
    void fermerFenetres()
    {
        if (!band)
            return;
        for (QWidget *w : band->autresFenetres()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->close();
            w->deleteLater();
        }
        QApplication::processEvents();
    }

    // The visible windows titled by an object name, other than the band.
    QStringList fenetres() const
    {
        QStringList names;
        for (QWidget *w : band->autresFenetres())
            names.append(w->objectName());
        return names;
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
};

TEST_P(FenetresDemo, ChaqueFenetreDuBandeauSOuvreSansMessage)
{
    // The menu item and the window it opens (its object name).
    const std::pair<const char *, const char *> items[] = {
        {"M_SAICLI", "FCLIVSK"},    {"M_SUIVIS", "FVISIT"},      {"M_SAIAFF", "FAFF"},
        {"M_DEPCOMP", "FIMDCOMP"},  {"M_PREFACGEN", "FPREFACT"}, {"M_FACGEN", "FFACGEN"},
        {"M_AVOIR", "FAVOIR"},      {"M_TAB", "FTABVSKR"},       {"M_PRIX", "FPRIX"},
        {"M_TABREMI", "FREMI"},     {"M_PARAMG", "FPARVSKR"},    {"M_PERSO", "FPERSVSK"},
        {"M_SECUR", "F_INIMDP"},    {"M_INFOS", "F_EVOLUTION"},  {"M_COUVDOSS", "FCOUVDOS"},
        {"M_MACROS", "FMACRO"},     {"M_FAFS", "FAFFSTD"},       {"M_LSTFACT", "FLSTFACT"},
        {"M_EDITRAITE", "FTRAITE"}, {"M_ENCCLI", "FENCCLI"},     {"M_SAIBL", "FBLI"},
        {"M_CHIFAFF", "FCHIFFAFF"}, {"M_TIMEX", "FTIMEX"},       {"M_SAIBLSM", "FBLISM"},
    };
    for (const auto &[item, fenetre] : items) {
        SCOPED_TRACE(item);
        QAction *action = band->menuItem(QString::fromLatin1(item));
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->isEnabled());
        // A window the item shows as a modal dialog is looked at, then closed, from its own loop.
        QStringList ouvertes;
        QStringList messages;
        bool vu = false;
        const auto regarder = [&] {
            if (vu)
                return;
            vu = true;
            ouvertes = fenetres();
            messages = forms::testing::shownMessages();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        };
        QTimer::singleShot(100, band.get(), regarder);
        action->trigger();
        QTest::qWait(150);
        regarder();
        EXPECT_TRUE(ouvertes.contains(QString::fromLatin1(fenetre))) << ouvertes.join(' ').toStdString();
        EXPECT_EQ(messages.join('\n').toStdString(), "");
        forms::testing::reset();
        fermerFenetres();
    }
}

INSTANTIER_MOTEURS(FenetresDemo);

} // namespace
