// The folder vault on small vault folders made by the tests.
#include "vault/vault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vault;

namespace {

// One hash for the whole run: the slow hash is the slow part of every log-in test.
const QString &hashDemo()
{
    static const QString hash = passwordHash(QStringLiteral("DEMO"));
    return hash;
}

class VaultTest : public ::testing::Test
{
protected:
    void write(const QByteArray &body)
    {
        QFile f(dir.filePath(vaultFileName()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    void writeVault(const QString &projects)
    {
        write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<coffre version=\"1\">\n"
                             "<utilisateur nom=\"ADMIN\" mdp=\"%1\"/>\n%2</coffre>\n")
                  .arg(hashDemo(), projects)
                  .toUtf8());
    }
    void login() { c.login(QStringLiteral("admin"), QStringLiteral("DEMO"), dir.path(), 40000, 30000); }
    QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const VaultError &e) {
            return e.message();
        }
        return QStringLiteral("accepted");
    }

    QTemporaryDir dir;
    Connection c;
};

const QString kCaisse = QStringLiteral(
    "<projet nom=\"Caisse\" texte=\"PRJ-CAISSE\">\n"
    " <document fichier=\"CAISSE.SLDASM\" description=\"Caisse isotherme\" numero=\"GR-CAISSE\" "
    "racine=\"1\">\n"
    "  <propriete nom=\"Qte\" valeur=\"1\"/>\n"
    "  <composant fichier=\"PAROI.sldasm\"/><composant fichier=\"VIS.SLDPRT\"/>\n"
    "  <composant fichier=\"NOTE.DOC\"/><composant fichier=\"VIS.SLDPRT\"/>\n"
    "  <composant fichier=\"ABSENT.SLDPRT\"/>\n"
    " </document>\n"
    " <document fichier=\"PAROI.sldasm\" numero=\"PAROI\"><propriete nom=\"QTE\" valeur=\"2\"/>\n"
    "  <composant fichier=\"TOLE.SLDPRT\"/></document>\n"
    " <document fichier=\"VIS.SLDPRT\" description=\"Vis\" numero=\"VIS-M8\"><propriete nom=\"Qte\" "
    "valeur=\"8\"/></document>\n"
    " <document fichier=\"TOLE.SLDPRT\" numero=\"TOLE\"/>\n"
    "</projet>\n"
    "<projet nom=\"Brouillon\" texte=\"PRJ-BROUILLON\"><document fichier=\"ESSAI.SLDPRT\"/></projet>\n");

} // namespace

TEST_F(VaultTest, LogInIsCheckedAgainstTheFile)
{
    writeVault(kCaisse);
    EXPECT_EQ(refusal([&] { login(); }), "accepted");
    EXPECT_TRUE(c.loggedIn());
    c.logout();
    EXPECT_FALSE(c.loggedIn());
    EXPECT_EQ(refusal([&] { c.projects(); }), "Connexion au coffre non ouverte");
    const struct {
        const char *user, *password;
    } refused[] = {{"ADMIN", "demo"}, {"ADMIN", ""}, {"BOB", "DEMO"}, {"", "DEMO"}};
    for (const auto &r : refused) {
        EXPECT_EQ(refusal([&] { c.login(r.user, r.password, dir.path(), 40000, 30000); }),
                  "Identification refusée par le coffre")
            << r.user << "/" << r.password;
        EXPECT_FALSE(c.loggedIn());
    }
    // A refusal ends an earlier log-in too.
    login();
    EXPECT_NE(refusal([&] { c.login("ADMIN", "NON", dir.path(), 0, 0); }), "accepted");
    EXPECT_FALSE(c.loggedIn());
    EXPECT_TRUE(refusal([&] {
                    c.login("ADMIN", "DEMO", dir.filePath("ailleurs"), 0, 0);
                }).startsWith("Coffre introuvable"));
}

TEST_F(VaultTest, ProjectsAndDocumentsInTheFileOrder)
{
    writeVault(kCaisse);
    login();
    const QList<Project> projects = c.projects();
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(projects[0].name(), "Caisse");
    EXPECT_EQ(projects[0].ownText(), "PRJ-CAISSE");
    EXPECT_EQ(projects[1].name(), "Brouillon");
    ASSERT_EQ(projects[0].documentCount(), 4);
    const Document &top = projects[0].document(0);
    EXPECT_TRUE(top.IsTopLevel());
    EXPECT_EQ(top.fileName(), "CAISSE.SLDASM");
    EXPECT_EQ(top.Name(), "CAISSE.SLDASM");
    EXPECT_EQ(top.description(), "Caisse isotherme");
    EXPECT_EQ(top.number(), "GR-CAISSE");
    EXPECT_FALSE(projects[0].document(1).IsTopLevel());
    EXPECT_EQ(projects[0].document(1).property("Qte"), "2"); // any case
    EXPECT_EQ(projects[0].document(3).property("Qte"), "");
    EXPECT_NE(refusal([&] { projects[0].document(4); }), "accepted");
    EXPECT_FALSE(projects[1].document(0).IsTopLevel());
}

TEST_F(VaultTest, ASearchGivesTheAssemblyThenItsDirectComponentsWithTheirPaths)
{
    writeVault(kCaisse);
    login();
    SearchOptions o = c.newSearchOptions();
    o.addCriterion(0, 2, QString(), 2, "sldasm");
    o.addCriterion(0, 2, QString(), 2, "sldprt");
    o.subject = "CAISSE.SLDASM";
    QList<SearchItem> items = c.search(o);
    QStringList names, paths;
    for (const SearchItem &i : items) {
        names << i.Name;
        paths << i.ParentPath;
    }
    // The note is no CAD file; the screw used twice comes twice; a file missing from the vault
    // comes without a document.
    EXPECT_EQ(names,
              (QStringList{"CAISSE.SLDASM", "PAROI.sldasm", "VIS.SLDPRT", "VIS.SLDPRT", "ABSENT.SLDPRT"}));
    EXPECT_EQ(paths,
              (QStringList{"", "/CAISSE.SLDASM", "/CAISSE.SLDASM", "/CAISSE.SLDASM", "/CAISSE.SLDASM"}));
    EXPECT_EQ(items[2].Document().property("Qte"), "8");
    EXPECT_NE(refusal([&] { items[4].Document(); }), "accepted");
    // One level down: the path names the assemblies above.
    o.subject = "PAROI.sldasm";
    items = c.search(o);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].ParentPath, "/CAISSE.SLDASM");
    EXPECT_EQ(items[1].Name, "TOLE.SLDPRT");
    EXPECT_EQ(items[1].ParentPath, "/CAISSE.SLDASM/PAROI.sldasm");
    // Only the extensions of the criteria, in any case.
    SearchOptions parts = c.newSearchOptions();
    parts.addCriterion(0, 2, QString(), 2, "SLDASM");
    parts.subject = "CAISSE.SLDASM";
    EXPECT_EQ(c.search(parts).size(), 2);
    // A subject that is no document, or a part: nothing below it.
    o.subject = "PRJ-BROUILLON";
    EXPECT_TRUE(c.search(o).isEmpty());
    o.subject = "TOLE.SLDPRT";
    EXPECT_EQ(c.search(o).size(), 1);
}

TEST_F(VaultTest, AnAssemblyHoldingItselfEndsThePathSearch)
{
    writeVault("<projet nom=\"Boucle\"><document fichier=\"A.SLDASM\" racine=\"1\"><composant "
               "fichier=\"B.SLDASM\"/></document>"
               "<document fichier=\"B.SLDASM\"><composant fichier=\"A.SLDASM\"/><composant "
               "fichier=\"C.SLDPRT\"/></document>"
               "<document fichier=\"C.SLDPRT\"/><document fichier=\"D.SLDASM\"><composant "
               "fichier=\"D.SLDASM\"/></document></projet>");
    login();
    SearchOptions o;
    o.addCriterion(0, 2, QString(), 2, "sldasm");
    o.addCriterion(0, 2, QString(), 2, "sldprt");
    o.subject = "B.SLDASM";
    const QList<SearchItem> items = c.search(o);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].Name, "A.SLDASM");
    EXPECT_EQ(items[2].ParentPath, "/A.SLDASM/B.SLDASM");
    o.subject = "D.SLDASM";
    EXPECT_EQ(c.search(o).size(), 2);
}

TEST_F(VaultTest, CraftedFilesAreRefused)
{
    const QByteArray deep = "<coffre><projet nom=\"p\"><document fichier=\"a\"><composant fichier=\"b\">"
                            "<x/></composant></document></projet></coffre>";
    QByteArray nested = "<coffre>";
    for (int i = 0; i < 100000; ++i)
        nested += "<projet nom=\"p\">";
    const struct {
        QByteArray body;
        const char *problem;
    } cases[] = {
        {"", "fichier vide"},
        {"<?xml version=\"1.0\"?>", "ligne 1"},
        {"<coffre><projet nom=\"p\">", "ligne 1"},
        {"<autre/>", "l'élément racine doit être <coffre>"},
        {"<coffre version=\"2\"/>", "version 2 inconnue"},
        {deep, "imbrication trop profonde"},
        {nested, "élément <projet> inattendu dans <projet>"},
        {"<!DOCTYPE coffre [<!ENTITY a \"aaaa\">]><coffre/>", "déclaration de document refusée"},
        {"<coffre><projet/></coffre>", "attribut nom absent de <projet>"},
        {"<coffre><projet nom=\"p\"><document fichier=\"A\"/><document fichier=\"a\"/></projet></coffre>",
         "document a en double"},
        {"<coffre><projet nom=\"p\"><document fichier=\"A\" racine=\"oui\"/></projet></coffre>",
         "racine doit valoir 0 ou 1"},
        {"<coffre>texte</coffre>", "texte inattendu"},
        {"<coffre><projet nom=\"" + QByteArray(2000, 'x') + "\"/></coffre>", "attribut nom trop long"},
    };
    for (const auto &k : cases) {
        write(k.body);
        const QString message = refusal([&] { login(); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(k.problem))) << message.toStdString();
        EXPECT_FALSE(c.loggedIn());
    }
    // A file far larger than a vault is refused before it is read.
    QFile big(dir.filePath(vaultFileName()));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(9) << 20));
    big.close();
    EXPECT_TRUE(refusal([&] { login(); }).contains("fichier trop volumineux"));
}
