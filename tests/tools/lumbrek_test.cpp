#include "outilsfixture.h"
#include "testsupport.h"

#include "db/database.h"
#include "tools/template_lister/mdppal.h"
#include "tools/template_lister/modeles.h"

#include <QDir>
#include <QFile>
#include <QSettings>

using namespace lumbrek;

namespace {

// A routing database in `dossier` holding the rows (code, folder) given.
void routage(const QString &dossier, const QList<std::pair<int, QVariant>> &lignes, bool table = true)
{
    QDir().mkpath(dossier);
    auto d = db::Database::create(dossier, "DBPATH.db");
    if (!table) {
        d->execute("CREATE TABLE AUTRE (X INTEGER)");
        return;
    }
    d->execute("CREATE TABLE TPATH (TPATH_Code INTEGER PRIMARY KEY, TPATH_NOMMDB TEXT, TPATH_path TEXT, "
               "TPATH_PROD TEXT)");
    for (const auto &[code, dossierModule] : lignes)
        d->execute("INSERT INTO TPATH (TPATH_Code, TPATH_NOMMDB, TPATH_path) VALUES (?, 'X.db', ?)",
                   {code, dossierModule});
}

} // namespace

// DBPATH sought in the current folder, then in its parent; what the routing table gives.
TEST(LumbrekDemarrage, FolderFoundAndRoutingRead)
{
    enum Ou { Courant, Parent, Aucun };
    const struct {
        const char *nom;
        Ou ou;
        QList<std::pair<int, QVariant>> lignes;
        bool table;
        bool ok;
        bool dossierConnu;
        const char *modeles; // relative to the family folder; "-" for none
        const char *message; // a part of the message
    } cas[] = {
        {"in the current folder", Courant, {{1, "stock/"}, {2, "@data/"}}, true, true, true, "data/", ""},
        {"in the parent", Parent, {{2, "@data/"}}, true, true, true, "data/", ""},
        {"in neither", Aucun, {}, true, false, false, "-", "DBPATH.db introuvable dans "},
        {"TPATH empty",
         Parent,
         {},
         true,
         false,
         false,
         "-",
         "La table TPATH est vide. Chemins d'accès non définis"},
        {"no row for code 2", Parent, {{1, "@data/"}, {3, "@data/"}}, true, true, false, "", ""},
        {"code 2 with a Null folder", Parent, {{2, QVariant()}}, true, true, true, "", ""},
        {"DBPATH without TPATH", Parent, {}, false, false, false, "-", "DBPATH.db illisible : "},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        testsupport::TempDir tmp;
        const QString famille = tmp.file("famille/");
        const QString travail = famille + "VOLSKAR/";
        QDir().mkpath(travail);
        QList<std::pair<int, QVariant>> lignes;
        for (auto [code, dossier] : c.lignes) {
            if (dossier.toString().startsWith('@'))
                dossier = QString(famille + dossier.toString().mid(1));
            lignes.append({code, dossier});
        }
        if (c.ou != Aucun)
            routage(c.ou == Courant ? travail : famille, lignes, c.table);
        const MDPPAL m = MDPPAL::demarrer(travail);
        EXPECT_EQ(m.ok, c.ok);
        EXPECT_EQ(m.dossierConnu, c.dossierConnu);
        EXPECT_TRUE(m.message.contains(QString::fromUtf8(c.message))) << m.message.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(m.message.isEmpty());
            continue;
        }
        EXPECT_EQ(m.dossierFamille, c.ou == Courant ? travail : famille);
        const QString attendu = QString::fromUtf8(c.modeles);
        EXPECT_EQ(m.Rep_Modeles, attendu.isEmpty() ? QString() : famille + attendu);
        EXPECT_EQ(m.Dossier_Module(2), m.Rep_Modeles);
        EXPECT_EQ(m.Dossier_Module(4), QString());
    }
}

// The message of a folder that holds none names both folders searched; a file that is no
// database is named in the message.
TEST(LumbrekDemarrage, MessagesNameTheFiles)
{
    testsupport::TempDir tmp;
    const QString travail = tmp.file("famille/VOLSKAR/");
    QDir().mkpath(travail);
    MDPPAL m = MDPPAL::demarrer(travail);
    EXPECT_TRUE(m.message.contains(travail)) << m.message.toStdString();
    EXPECT_TRUE(m.message.contains(tmp.file("famille/"))) << m.message.toStdString();

    ecrireFichier(tmp.file("famille/DBPATH.db"), QByteArray(4096, 'z'));
    m = MDPPAL::demarrer(travail);
    EXPECT_FALSE(m.ok);
    EXPECT_TRUE(m.message.startsWith("Fichier " + tmp.file("famille/DBPATH.db") + " illisible : "))
        << m.message.toStdString();
}

// The templates listed under each module choice, from one folder listing.
TEST(LumbrekListe, EachModuleListsItsPrefixes)
{
    const QStringList fichiers = {
        "acrstd_x.dot",   "ABC.DOT",      "VIDE.DOT",     "AVOIRS.dotx",    "AVOI.dot",     "FACGEN01.dotm",
        "BLIVRAIS2.dotx", "BLIVRAI.dot",  "BLIVRSM1.dot", "BLIVRS.dot",     "RELANCE1.dot", "RELANC.dot",
        "CMDFOU.Dot",     "FACPROF1.dot", "FACPRO.dot",   "RELVEH.DOT",     "notes.txt",    "FACGEN.docx",
        "XY.dot",         "ABCD.dot",     ".dot",         "FACMAG.dotx.bak"};
    const TabPrefixes prefixes = Init_Prefixes();
    const struct {
        int index;
        QStringList attendus;
    } cas[] = {
        {0,
         {"ACRSTD_X.DOT", "ABC.DOT", "VIDE.DOT", "AVOIRS.DOTX", "AVOI.DOT", "FACGEN01.DOTM", "BLIVRAIS2.DOTX",
          "BLIVRAI.DOT", "BLIVRSM1.DOT", "BLIVRS.DOT", "RELANCE1.DOT", "RELANC.DOT", "CMDFOU.DOT",
          "FACPROF1.DOT", "FACPRO.DOT", "RELVEH.DOT", "XY.DOT", "ABCD.DOT"}},
        {1, {"ACRSTD_X.DOT", "AVOIRS.DOTX", "FACGEN01.DOTM", "BLIVRAIS2.DOTX", "BLIVRSM1.DOT"}},
        {2, {"RELANCE1.DOT", "CMDFOU.DOT"}},
        {3, {"RELVEH.DOT"}},
        {4, {"ABC.DOT", "FACPROF1.DOT"}},
        {5, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Lister_Modeles(fichiers, c.index, prefixes), c.attendus);
    }
}

// The prefix table is scanned from its first row to the first empty one, never past the
// twentieth; a name matching two rows is listed twice.
TEST(LumbrekListe, PrefixTableScan)
{
    const QStringList fichiers = {"FACGEN1.dot", "ZZTOP.dot"};
    TabPrefixes tab;
    tab[0] = {"FAC", "VOLSKAR"};
    tab[1] = {"FACGEN", "VOLSKAR"};
    EXPECT_EQ(Lister_Modeles(fichiers, 1, tab), (QStringList{"FACGEN1.DOT", "FACGEN1.DOT"}));

    TabPrefixes trou;
    trou[0] = {"FAC", "VOLSKAR"};
    trou[2] = {"ZZ", "VOLSKAR"}; // after the empty row: never looked at
    EXPECT_EQ(Lister_Modeles(fichiers, 1, trou), QStringList{"FACGEN1.DOT"});

    TabPrefixes plein;
    for (std::size_t i = 0; i < plein.size(); ++i)
        plein[i] = {"Q" + QString::number(i), "VOLSKAR"};
    plein[19] = {"FAC", "VOLSKAR"};
    plein[20] = {"ZZ", "VOLSKAR"}; // the twenty-first row
    EXPECT_EQ(Lister_Modeles(fichiers, 1, plein), QStringList{"FACGEN1.DOT"});
}

TEST(LumbrekInfos, FirstPrefixOfTheCatalogue)
{
    const struct {
        const char *nom;
        const char *infos;
    } cas[] = {
        {"ACRSTD_X.DOT", "Accusé réception Affaires standard (VOLSKAR)"},
        {"acrgen.dotx", "Accusé réception Affaires Sur-mesure (VOLSKAR)"},
        {"ABC.DOT", "Devis (TELUMBRA) ou Autres"},
        {"VIDE.DOT", "Base modèle devis (TELUMBRA)"},
        {"avoir2.dotx", "Avoir affaires sur-mesure (VOLSKAR)"},
        {"BLIVRAISSimple.dotx", "Bons de livraison Affaires standard (VOLSKAR)"},
        {"BLIVRSM.dot", "Bons de livraison affaires sur-mesure (VOLSKAR)"},
        {"FACPROF.dot", "Factures PROFORMA (TELUMBRA)"},
        {"FACMAG.dot", "Factures/Avoirs produits (VOLSKAR)"},
        {"RELVEH.dot", "Relances véhicule (QUIBANE)"},
        {"AFFMOD_PV.dotx", "Documents Afaires (VOLSKAR)"},
        {"", "Devis (TELUMBRA) ou Autres"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Infos_Modele(c.nom), QString::fromUtf8(c.infos)) << c.nom;
}

// Only a template of the folder, named without a separator or "..", is opened, under its own
// letter case.
TEST(LumbrekOuverture, OnlyAListedTemplateOfTheFolder)
{
    const QStringList fichiers = {"FACGEN.dotx", "acrstd_x.dot", "notes.txt", "..x.dotx"};
    const struct {
        const char *nom;
        const char *fichier;
    } cas[] = {
        {"FACGEN.DOTX", "FACGEN.dotx"},
        {"ACRSTD_X.DOT", "acrstd_x.dot"},
        {"", ""},
        {"AUTRE.DOTX", ""},
        {"../FACGEN.dotx", ""},
        {"data/FACGEN.dotx", ""},
        {"..\\FACGEN.dotx", ""},
        {"NOTES.TXT", ""},
        {"..x.dotx", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(fichierOuvrable(c.nom, fichiers), QString(c.fichier)) << c.nom;
    EXPECT_EQ(cheminDans("/a/b/", "X.dot"), "/a/b/X.dot");
    EXPECT_EQ(cheminDans("/a/b", "X.dot"), "/a/b/X.dot");
}

TEST(LumbrekOuverture, EditorCommandFromTheSettings)
{
    testsupport::TempDir tmp;
    const QString ini = tmp.file("VOLSKAR.ini");
    EXPECT_EQ(commandeEditeur(ini), (QStringList{"soffice", "--writer", "-o"}));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Word/EditeurModeles", "\"/opt/mon editeur/bin\" --modele");
    }
    EXPECT_EQ(commandeEditeur(ini), (QStringList{"/opt/mon editeur/bin", "--modele"}));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Word/EditeurModeles", "");
    }
    EXPECT_TRUE(commandeEditeur(ini).isEmpty());
}

// The catalogue read as distinct rows by module code; the module of a template found by its
// whole name, then its first prefix in that order, then "*".
TEST(LumbrekTrouverAppli, WholeNamePrefixOrStar)
{
    testsupport::TempDir tmp;
    const QString modeles = tmp.file("data/");
    ecrireFichier(modeles + "FACGEN01.dotx");
    ecrireFichier(modeles + "CMD7.dotm");
    ecrireFichier(modeles + "VIEUX.dot");
    {
        auto d = db::Database::create(tmp.path(), "SIGNETS.db");
        d->execute("CREATE TABLE T_SIGNETS (SIGNETS_APPLI INTEGER, SIGNETS_Nomdot TEXT)");
        for (const auto &[appli, nom] : QList<std::pair<int, QString>>{{5, "FAC"}, {2, "FACGEN"}, {5, "FAC"}})
            d->execute("INSERT INTO T_SIGNETS VALUES (?, ?)", {appli, nom});
        const QList<LigneSignet> lus = lireCatalogue(*d);
        ASSERT_EQ(lus.size(), 2);
        EXPECT_EQ(lus[0].appli, 2);
        EXPECT_EQ(lus[0].nomdot, "FACGEN");
        EXPECT_EQ(lus[1].appli, 5);
    }
    const auto dossier = [&](int code) { return code == 2 ? modeles : QString(); };
    using L = QList<LigneSignet>;
    const struct {
        const char *nom;
        L lignes;
        bool ok;
        const char *entree;
        int appli;
        bool dossierModeles;
        QString message;
    } cas[] = {
        {"FACGEN01", {{2, "FACGEN"}, {5, "FAC"}}, true, "FACGEN", 2, true, ""},
        {"FACGEN01", {{2, "FA"}, {5, "FACGEN"}}, true, "FA", 2, true, ""},
        {"FACGEN01",
         {{2, "FAC"}, {5, "FACGEN01"}},
         false,
         "FACGEN01",
         5,
         false,
         "Fichier FACGEN01.dot introuvable."},
        {"FACGEN01", {{4, "*"}}, false, "*", 4, false, "Fichier FACGEN01.dot introuvable ..."},
        {"FACGEN01", {{2, "*"}, {5, "CMD"}}, true, "*", 2, true, ""},
        {"CMD7", {{2, "CMD7"}}, true, "CMD7", 2, true, ""},
        {"VIEUX", {{2, "VI"}}, true, "VI", 2, true, ""},
        {"MANQUE",
         {{2, "MANQUE"}},
         false,
         "MANQUE",
         2,
         true,
         "Fichier " + modeles + "MANQUE.dot introuvable."},
        {"FACGEN01", {{5, "CMD"}}, false, "", 0, false, "Les modèles de TELUMBRA ne sont pas gérés..."},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.nom) + " " + c.entree);
        ResultatAppli r;
        QString message;
        EXPECT_EQ(Trouver_Appli(c.nom, c.lignes, dossier, &r, &message), c.ok);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(r.entree, QString(c.entree));
        EXPECT_EQ(r.appli, c.appli);
        EXPECT_EQ(r.nomdot, QString(*c.entree ? c.nom : ""));
        EXPECT_EQ(r.dossier, c.dossierModeles ? modeles : QString());
    }
}
