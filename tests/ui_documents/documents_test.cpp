#include "docfamily.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"
#include "ui/documents.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

using core::ctx;

namespace {

void makeDocumentBase(const QString &folder)
{
    auto base = db::Database::create(folder, ui::nomBaseLiensDoc);
    for (const db::TableDef &def : schema::tablesOf(schema::Base::Gressal))
        base->tableDefs().createTable(def);
}

} // namespace

TEST(DocumentFolders, MadeOnceAndNotForAnAbsentQuotesModule)
{
    DocFamily fam;
    // The demo keeps an invoice's document there: the folder is made again from nothing.
    ASSERT_TRUE(QDir(fam.data() + "DOC_VOLSKAR").removeRecursively());
    EXPECT_TRUE(ui::Init_Repert_Doc(fam.data(), "VOLSKAR"));
    EXPECT_EQ(ui::Rep_Doc(), fam.data() + "DOC_VOLSKAR");
    EXPECT_TRUE(QFileInfo(fam.data() + "DOC_VOLSKAR").isDir());
    EXPECT_FALSE(ui::Init_Repert_Doc(fam.data(), "VOLSKAR"));

    // The demo keeps a quote's document in the quotes folder: made again from nothing too.
    ASSERT_TRUE(QDir(fam.data() + "DOC_TELUMBRA").removeRecursively());
    EXPECT_TRUE(ui::Init_Repert_Doc_Devis(fam.data(), "TELUMBRA"));
    EXPECT_TRUE(QFileInfo(fam.data() + "DOC_TELUMBRA").isDir());
    EXPECT_FALSE(ui::Init_Repert_Doc_Devis(fam.data(), "TELUMBRA"));
    EXPECT_EQ(ui::Rep_Doc(), fam.data() + "DOC_VOLSKAR"); // the quotes folder is not kept

    // The quotes module absent: nothing in the working folder.
    EXPECT_FALSE(ui::Init_Repert_Doc_Devis("", "TELUMBRA"));
    EXPECT_FALSE(QFileInfo::exists(fam.work() + "DOC_TELUMBRA"));

    // A file of that name, or a folder that cannot be made: false, silently.
    touch(fam.root() + "DOC_FICHIER");
    EXPECT_FALSE(ui::Init_Repert_Doc(fam.root(), "FICHIER"));
    EXPECT_FALSE(ui::Init_Repert_Doc(fam.root() + "absent/", "VOLSKAR"));
    EXPECT_EQ(ui::Rep_Doc(), fam.root() + "absent/DOC_VOLSKAR");
    EXPECT_TRUE(fam.takeLog().isEmpty());
}

TEST(DocumentFolders, LookUpOrder)
{
    DocFamily fam;
    const QString folder = fam.data();
    struct Finder {
        const char *name;
        QString docs;
        std::function<bool()> init;
        std::function<QString(const QString &)> find;
    };
    const Finder finders[] = {
        {"Rech_Doc", folder + "DOC_VOLSKAR", [&] { return ui::Init_Repert_Doc(folder, "VOLSKAR"); },
         [&](const QString &f) { return ui::Rech_Doc(folder, f); }},
        {"Rech_Doc_Devis", folder + "DOC_TELUMBRA",
         [&] { return ui::Init_Repert_Doc_Devis(folder, "TELUMBRA"); },
         [&](const QString &f) { return ui::Rech_Doc_Devis(folder, f); }},
    };
    for (const Finder &finder : finders) {
        SCOPED_TRACE(finder.name);
        // No documents folder yet: the database folder, whether the file is there or not.
        QDir(finder.docs).removeRecursively();
        EXPECT_EQ(finder.find("new.docx"), folder + "new.docx");
        touch(folder + "old.docx");
        EXPECT_EQ(finder.find("old.docx"), folder + "old.docx");

        ASSERT_TRUE(finder.init());
        touch(finder.docs + "/old.docx");
        touch(finder.docs + "/moved.docx");
        const struct {
            const char *file;
            QString expected;
        } cases[] = {
            {"old.docx", folder + "old.docx"},           // in both: the database folder wins
            {"moved.docx", finder.docs + "/moved.docx"}, // only in the documents folder
            {"new.docx", finder.docs + "/new.docx"},     // in neither: a new one goes there
        };
        for (const auto &c : cases)
            EXPECT_EQ(finder.find(c.file), c.expected) << c.file;

        // Names that would leave the folder are refused with the message.
        for (const char *bad : {"../VOLSKAR.db", "sub/x.docx", "..", ""}) {
            EXPECT_EQ(finder.find(bad), QString()) << bad;
            const QStringList messages = fam.takeLog();
            ASSERT_EQ(messages.size(), 1) << bad;
            EXPECT_TRUE(messages[0].startsWith("Rech. doc: Nom de fichier incorrect"))
                << messages[0].toStdString();
        }
    }
    // The quotes module absent: the working folder.
    EXPECT_EQ(ui::Rech_Doc_Devis("", "q.docx"), fam.work() + "q.docx");
}

TEST(DocumentBase, ProjectRowsCreatedOnce)
{
    DocFamily fam;
    ctx().Nom_Appli = "VOLSKAR.db";
    ctx().Nom_Achats = "DRAQUINE.db";
    makeDocumentBase(fam.data());
    auto base = db::Database::open(fam.data(), ui::nomBaseLiensDoc);
    base->execute(
        "INSERT INTO TPROJ (PROJET, PATHBASE, NOMBASE) VALUES ('ZURK-BLSTD', 'ailleurs', 'AUTRE.db')");

    for (int round = 0; round < 2; ++round)
        for (const QString &key : ui::projetsDoc())
            EXPECT_TRUE(ui::Init_Projets_Doc(fam.data(), ui::nomBaseLiensDoc, key)) << key.toStdString();
    EXPECT_FALSE(ui::Init_Projets_Doc(fam.data(), ui::nomBaseLiensDoc, "ZURK-DEVIS"));
    EXPECT_FALSE(ui::Init_Projets_Doc(fam.data(), ui::nomBaseLiensDoc, "AUTRE"));
    // A folder without any file: nothing is opened.
    QDir().mkpath(fam.root() + "vide");
    EXPECT_FALSE(ui::Init_Projets_Doc(fam.root() + "vide/", ui::nomBaseLiensDoc, "ZURK-CLIENTS"));

    const QStringList fields = {"PATHBASE", "NOMBASE", "NomTable", "NOMCHAMP", "NOMCHAMP2", "NOMCHAMP3"};
    const struct {
        const char *key;
        QStringList row;
    } expected[] = {
        {"ZURK-CLIENTS", {fam.data(), "VOLSKAR.db", "TCLI", "TCLI_CODE", "TCLI_RS", "TCLI_Ville"}},
        {"ZURK-AFFAIRES-SM", {fam.data(), "VOLSKAR.db", "TAFF", "TAFF_NUMAFF", "TAFF_CODCLI", "TAFF_LIBOPE"}},
        {"ZURK-AFFAIRES-STD",
         {fam.data(), "VOLSKAR.db", "TAFS", "TAFS_NUMAFF", "TAFS_CODCLI", "TAFS_LIBOPE"}},
        {"ZURK-BLSTD", {"ailleurs", "AUTRE.db", "", "", "", ""}}, // was there: left as it was
        {"ZURK-CMDES", {fam.data(), "DRAQUINE.db", "TCMD", "TCMD_NUMCMDE", "TCMD_NUMAFF", "TCMD_CODFOURN"}},
    };
    EXPECT_EQ(base->scalar("SELECT COUNT(*) FROM TPROJ").toInt(), 5);
    for (const auto &e : expected) {
        auto rs = base->openRecordset("SELECT * FROM TPROJ WHERE PROJET = ?", {QString(e.key)});
        ASSERT_FALSE(rs->eof()) << e.key;
        QStringList row;
        for (const QString &f : fields)
            row.append(rs->text(f));
        EXPECT_EQ(row, e.row) << e.key;
    }
}

TEST(DocumentBase, ViewerStartedWithAnArgumentVector)
{
    DocFamily fam;
    ctx().Rep_Stock = fam.data();
    makeDocumentBase(fam.data());
    const QString program = fam.tmp() + "mon viewer, v2";
    const QString record = fam.writeRecorder(program);
    core::setReglage(ui::cleProgrammeLiensDoc, program);

    ui::Appel_Liens_Doc("ZURK-AFFAIRES-SM", "A 12,3 #TMPAFF#");
    const QStringList args = waitForRecord(record);
    EXPECT_EQ(args, QStringList({fam.data(), "ZURK-AFFAIRES-SM", "A 12,3 #TMPAFF#"}));
    EXPECT_TRUE(fam.takeLog().isEmpty());
}

TEST(DocumentBase, ViewerOrBaseMissing)
{
    DocFamily fam;
    const QString message =
        "Cette fonction nécessite le module de gestion des liens documentaire (contacter BORLENATH)";
    // The default program: "Quillomar" in the family folder, only when it can be run.
    EXPECT_EQ(ui::programmeLiensDoc(), QString());
    touch(fam.root() + "Quillomar");
    EXPECT_EQ(ui::programmeLiensDoc(), QString());
    const QString record = fam.writeRecorder(fam.root() + "Quillomar");
    EXPECT_EQ(ui::programmeLiensDoc(), fam.root() + "Quillomar");

    ctx().Rep_Stock = fam.data();
    ui::Appel_Liens_Doc("ZURK-CLIENTS", "CARRO01"); // no document base in the stock folder
    EXPECT_EQ(fam.takeLog(), QStringList{message});

    // The stock module absent: the document base is looked for in the working folder.
    makeDocumentBase(fam.data());
    ctx().Rep_Stock.clear();
    ui::Appel_Liens_Doc("ZURK-CLIENTS", "CARRO01");
    EXPECT_EQ(fam.takeLog(), QStringList{message});

    core::setReglage(ui::cleProgrammeLiensDoc, QString(fam.tmp() + "absent"));
    makeDocumentBase(fam.work());
    ui::Appel_Liens_Doc("ZURK-CLIENTS", "CARRO01");
    EXPECT_EQ(fam.takeLog(), QStringList{message});
    EXPECT_TRUE(fam.takeLog("[documents] ").isEmpty()); // nothing was started

    core::setReglage(ui::cleProgrammeLiensDoc, QVariant());
    ui::Appel_Liens_Doc("ZURK-CLIENTS", "CARRO01");
    EXPECT_EQ(waitForRecord(record), QStringList({fam.work(), "ZURK-CLIENTS", "CARRO01"}));
}

TEST(DocumentBase, KeysThatCannotBeArgumentsRaise)
{
    DocFamily fam;
    ctx().Rep_Stock = fam.data();
    makeDocumentBase(fam.data());
    fam.writeRecorder(fam.root() + "Quillomar");
    const struct {
        const char *projet;
        QString cle;
    } cases[] = {
        {"ZURK-CLIENTS", ""},     {"ZURK-CLIENTS", "--help"},
        {"ZURK-CLIENTS", "A\nB"}, {"ZURK-CLIENTS", QString(256, 'A')},
        {"-x", "CARRO01"},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(ui::Appel_Liens_Doc(c.projet, c.cle), core::AppError)
            << c.projet << " " << c.cle.toStdString();
    }
    EXPECT_TRUE(fam.takeLog("[documents] ").isEmpty());
}
