#include "docfamily.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "ui/documents.h"
#include "ui/documentservices.h"
#include "ui/f_evolution.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

// The start-up makes the documents folders through the wired services, and the information
// item opens the revision history.
TEST(StartupDocuments, FoldersAndInformationItem)
{
    DocFamily fam;
    ui::installDocumentServices();
    {
        core::MENUVSKR band;
        ASSERT_TRUE(band.load());
        EXPECT_EQ(ui::Rep_Doc(), fam.data() + "DOC_VOLSKAR");
        EXPECT_TRUE(QFileInfo(fam.data() + "DOC_VOLSKAR").isDir());
        EXPECT_TRUE(QFileInfo(fam.data() + "DOC_TELUMBRA").isDir());

        QAction *infos = band.menuItem("M_INFOS");
        ASSERT_TRUE(infos);
        EXPECT_TRUE(infos->isEnabled());
        infos->trigger();
        ui::F_EVOLUTION *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<ui::F_EVOLUTION *>(w); e && e->isVisible())
                window = e;
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        window->close();
        band.quit();
    }
    fam.takeLog();
}

TEST(StartupDocuments, NoQuotesFolderWithoutTheQuotesModule)
{
    DocFamily fam;
    {
        auto routing = db::Database::open(fam.root(), "DBPATH.db");
        routing->execute("DELETE FROM TPATH WHERE TPATH_Code = 4");
    }
    // The demo's quotes folder set aside: the start must not make it again.
    ASSERT_TRUE(QDir(fam.data() + "DOC_TELUMBRA").removeRecursively());
    ui::installDocumentServices();
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    EXPECT_TRUE(core::ctx().Rep_Devis.isEmpty());
    EXPECT_TRUE(QFileInfo(fam.data() + "DOC_VOLSKAR").isDir());
    EXPECT_FALSE(QFileInfo::exists(fam.data() + "DOC_TELUMBRA"));
    EXPECT_FALSE(QFileInfo::exists(fam.work() + "DOC_TELUMBRA"));
    band.quit();
}
