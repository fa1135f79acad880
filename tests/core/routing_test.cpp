#include "familyfixture.h"

#include "core/context.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/database.h"

#include <QFile>

using core::ctx;

TEST(Routing, RepertPereAndDataFolderName)
{
    const struct {
        const char *path, *parent;
    } parents[] = {
        {"C:\\DATA\\SOC1", "C:\\DATA\\"},
        {"C:\\DATA\\", "C:\\DATA\\"},
        {"C:", "C:"},
        {"abc", ""},
        {"", ""},
        {"/work/fam/VOLSKAR", "/work/fam/"},
        {"/", "/"},
        {"C:\\", "C:\\"},
    };
    for (const auto &p : parents)
        EXPECT_EQ(core::Repert_Pere(p.path), QString(p.parent)) << p.path;

    const struct {
        const char *folder, *name;
    } names[] = {
        {"C:\\DATA\\SOC1\\", "SOC1"}, {"C:\\DATA\\SOC1", "SOC"}, {"C:\\", "C:\\"},
        {"/srv/data/soc1/", "soc1"},  {"soc1/", "soc1/"},
    };
    for (const auto &n : names)
        EXPECT_EQ(core::Calcul_Rep_Donnees(n.folder), QString(n.name)) << n.folder;
}

TEST(Routing, FullFamilyRoutesEveryModule)
{
    Family fam;
    core::Init_Path();
    auto &c = ctx();
    EXPECT_EQ(c.Rep_Appli, fam.data());
    EXPECT_EQ(c.Nom_Appli, "VOLSKAR.db");
    EXPECT_EQ(c.Nom_Stock, "LURIMBAS.db");
    EXPECT_EQ(c.Nom_Devis, "TELUMBRA.db");
    EXPECT_EQ(c.Nom_Achats, "DRAQUINE.db");
    EXPECT_EQ(c.Nom_Planning, "OSKEVARD.db");
    EXPECT_EQ(c.Nom_Encaissement, "ENCAISSE.db");
    EXPECT_EQ(c.Rep_Donnees, "data");
    EXPECT_EQ(c.Rep_Trad, fam.data());
    EXPECT_EQ(c.Nom_Trad, "BDTRAD.db");
    // The demo routes the certificate module.
    EXPECT_TRUE(c.Module_Certificats);
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(Routing, AbsentAndMissingModules)
{
    Family fam;
    fam.setRoute(4, "TELUMBRA.db", "");                    // empty folder: absent, silently
    fam.removeRoute(5);                                    // no row: absent, silently
    fam.setRoute(7, "NOWHERE.db", fam.data());             // file missing: one message
    fam.setRoute(1, "LURIMBAS.db", fam.data().chopped(1)); // folder without its separator
    core::Init_Path();
    auto &c = ctx();
    EXPECT_TRUE(c.Rep_Devis.isEmpty());
    EXPECT_TRUE(c.Rep_Achats.isEmpty());
    EXPECT_TRUE(c.Rep_Encaissement.isEmpty());
    EXPECT_TRUE(c.Nom_Encaissement.isEmpty());
    EXPECT_TRUE(c.Rep_Stock.isEmpty());
    EXPECT_EQ(c.Nom_Appli, "VOLSKAR.db");
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0],
              "(Control Appli.): Base de données " + fam.data().chopped(1) + "LURIMBAS.db introuvable.");
    EXPECT_EQ(messages[1], "(Control Appli.): Base de données " + fam.data() + "NOWHERE.db introuvable.");
}

TEST(Routing, OwnModuleProblemsEndTheProgram)
{
    const struct {
        const char *what;
        std::function<void(Family &)> setup;
        const char *message; // %1 = data folder
    } cases[] = {
        {"own row missing", [](Family &f) { f.removeRoute(2); },
         "Erreur interne. Description de l'application non reconnue (voir DBPATH.MDB)."},
        {"own file missing", [](Family &f) { f.setRoute(2, "GONE.db", f.data()); },
         "Base de données %1GONE.db introuvable."},
        {"own folder without separator", [](Family &f) { f.setRoute(2, "VOLSKAR.db", f.data().chopped(1)); },
         "Base de données %1VOLSKAR.db introuvable."},
    };
    for (const auto &tc : cases) {
        Family fam;
        tc.setup(fam);
        const QString folder = QString(tc.what).contains("separator") ? fam.data().chopped(1) : fam.data();
        EXPECT_THROW(core::Init_Path(), core::EndProgram) << tc.what;
        EXPECT_EQ(fam.takeMessages(), QStringList{QString(tc.message).arg(folder)}) << tc.what;
    }
}

TEST(Routing, EmptyRoutingTable)
{
    Family fam;
    fam.clearRoutes();
    // Nothing can be opened: the program ends on this one message.
    EXPECT_THROW(core::Init_Path(), core::EndProgram);
    EXPECT_TRUE(ctx().Rep_Appli.isEmpty());
    EXPECT_EQ(fam.takeMessages(), QStringList{"La table TPATH est vide. Chemins d'accès non définis"});
}

TEST(Routing, UnreadableRoutingDatabaseEndsTheProgramSayingSo)
{
    const auto write = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    // The fault is said in French, whatever the engine's own text.
    const struct {
        const char *what;
        std::function<void(Family &)> setup;
        const char *fault;
    } cases[] = {
        {"missing", [](Family &f) { QFile::remove(f.root() + "DBPATH.db"); }, "le fichier est introuvable."},
        {"garbage", [&](Family &f) { write(f.root() + "DBPATH.db", QByteArray(4096, '\x5a')); },
         "le fichier n'est pas une base de données."},
        {"empty file", [&](Family &f) { write(f.root() + "DBPATH.db", {}); }, "la table TPATH est absente."},
        {"without its table",
         [](Family &f) { db::Database::open(f.root(), "DBPATH.db")->execute("DROP TABLE TPATH"); },
         "la table TPATH est absente."},
        {"table without its columns",
         [](Family &f) {
             auto d = db::Database::open(f.root(), "DBPATH.db");
             d->execute("DROP TABLE TPATH");
             d->execute("CREATE TABLE TPATH (X INTEGER)");
             d->execute("INSERT INTO TPATH VALUES (1)");
         },
         "la table TPATH n'a pas de clé primaire."},
    };
    for (const auto &tc : cases) {
        Family fam;
        tc.setup(fam);
        EXPECT_THROW(core::Init_Path(), core::EndProgram) << tc.what;
        const QStringList messages = fam.takeMessages();
        ASSERT_EQ(messages.size(), 1) << tc.what << ": " << messages.join('\n').toStdString();
        EXPECT_EQ(messages[0], "La base de routage " + fam.root() + "DBPATH.db ne peut être lue : " + tc.fault)
            << tc.what;
        EXPECT_TRUE(ctx().Rep_Appli.isEmpty()) << tc.what;
    }
}

TEST(Routing, CertificateModuleAndTranslationFolder)
{
    const struct {
        const char *product;
        bool expected;
    } cases[] = {{"KESTRIN", true}, {"kestrin", false}, {nullptr, false}};
    for (const auto &tc : cases) {
        Family fam;
        if (tc.product)
            fam.setRoute(8, "", "", tc.product);
        else
            fam.removeRoute(8);
        // Row 0 is the lowest code: the translation folder comes from it.
        fam.setRoute(0, "X.db", "/srv/trad/");
        core::Init_Path();
        EXPECT_EQ(ctx().Module_Certificats, tc.expected) << (tc.product ? tc.product : "no row 8");
        EXPECT_EQ(ctx().Rep_Trad, "/srv/trad/");
    }
}

TEST(Routing, NullFolderOfAnotherModuleEndsTheProgram)
{
    Family fam;
    fam.setRoute(5, "DRAQUINE.db", QVariant());
    EXPECT_THROW(core::Init_Path(), core::EndProgram);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Procedure Control_Appli  Err. 94 : "));
}

TEST(Settings, FamilySettingsFile)
{
    const struct {
        const char *content;
        bool mire;
        const char *picture, *site;
        int calendar;
        const char *message; // nullptr: none
    } cases[] = {
        {nullptr, true, "", "", 0, nullptr},
        {"MIRE=off\n", false, "", "", 0, nullptr},
        {"mire = ON\nMIRE=OFF\nMIRE=ON\n", false, "", "", 0, nullptr},
        {"MIREVSK=\"/srv/images/home page.png\"\n", true, "/srv/images/home page.png", "", 0, nullptr},
        {"MIREVSK=/srv/images/x.png\n", true, "", "", 0, nullptr},
        {"MIREVSK=\"\"\n", true, "", "", 0, nullptr},
        {"SITE = Atelier 2\nCALENDRIER=1\n", true, "", "Atelier2", 1, nullptr},
        {"   SITE=Nord\n[VOLSKAR]\nDEVCAL=3\nMIRETLM=OFF\n", true, "", "Nord", 0, nullptr},
        {"SITE=Nord\n\nCALENDRIER=1\n", true, "", "Nord", 0, nullptr},
        {"SITE=A\nSITE=B\nCALENDRIER=\n", true, "", "B", 0, nullptr},
        {"CALENDRIER=x\nSITE=Sud\n", true, "", "", 0,
         "Procedure Init_Params_Locaux : Incompatibilité de type"},
    };
    // One family for the whole table: each row writes its own file and reads it afresh.
    Family fam;
    for (const auto &tc : cases) {
        QFile::remove(fam.root() + "MAVRILEK.ini");
        if (tc.content) {
            QFile ini(fam.root() + "MAVRILEK.ini");
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(tc.content);
        }
        ctx().Ini_Site.clear();
        core::Init_Params_Locaux();
        const std::string label = tc.content ? tc.content : "no file";
        EXPECT_EQ(ctx().Ini_Mire, tc.mire) << label;
        EXPECT_EQ(ctx().Ini_Mire_Appli, QString(tc.picture)) << label;
        EXPECT_EQ(ctx().Ini_Site, QString(tc.site)) << label;
        EXPECT_EQ(ctx().Ini_Calendrier, tc.calendar) << label;
        EXPECT_EQ(fam.takeMessages(), tc.message ? QStringList{tc.message} : QStringList{}) << label;
    }
}
