// The delivery-note tables on both engines: a note's lines go with it, whatever connection
// deletes it, and an older database gains the tables and their relation at the structure upgrade,
// its rows kept.
#include "testsupport.h"

#include "core/settings.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>

namespace {

using Kind = schema::Addition::Kind;

class StructureBL : public ::testing::TestWithParam<db::Engine>
{
public:
    void SetUp() override
    {
        desktop::RunLog::setFolder(dir.path());
        if (serveur()) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("bli"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            for (const char *suffixe : {"", "-wal", "-shm", "-journal"})
                QFile::remove(dir.file(QStringLiteral("APPLI.db") + QLatin1String(suffixe)));
            d = db::Database::create(dir.path(), "APPLI.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
    }
    void TearDown() override
    {
        d.reset();
        for (const QString &s : {schemaPg, autrePg})
            if (!s.isEmpty())
                testsupport::dropSchema(s);
        desktop::RunLog::setFolder(QString());
    }
    bool serveur() const { return GetParam() == db::Engine::PostgreSQL; }

    void note(const QString &numBL, const QStringList &articles)
    {
        d->execute("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_DatBL) VALUES (?, 'A0001', ?)",
                   {numBL, QDate(2026, 12, 1)});
        for (const QString &a : articles)
            ligne(numBL, a);
    }
    void ligne(const QVariant &numBL, const QString &article)
    {
        d->execute("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte) "
                   "VALUES (?, ?, 1)",
                   {numBL, article});
    }
    // The articles of the lines left, by line number.
    QStringList lignes()
    {
        QStringList result;
        const db::ResultRows rows = d->readRows("SELECT TBLI_DETAIL_CodArt FROM TBLI_DETAIL ORDER BY TBLI_DETAIL_NumLig");
        for (int i = 0; i < rows.size(); ++i)
            result.append(rows.value(i, 0).toString());
        return result;
    }
    void dropRelation()
    {
        d->execute(serveur() ? "DROP TRIGGER tbli_suppr_detail ON tbli" : "DROP TRIGGER TBLI_SUPPR_DETAIL");
    }

    testsupport::TempDir dir;
    QString schemaPg;
    QString autrePg;
    std::unique_ptr<db::Database> d;
};

TEST_P(StructureBL, DeletingANoteTakesItsLinesOnly)
{
    note("BLA000001", {"ART-1", "ART-2"});
    note("BLA000002", {"ART-3"});
    ligne("bla000001", "ART-4"); // the keys ignore case, as every text key
    ligne("", "EN-COURS");       // a line of a note not yet numbered
    ligne(QVariant(), "SANS-BL");
    EXPECT_EQ(d->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000001'"), 1);
    EXPECT_EQ(lignes(), (QStringList{"ART-3", "EN-COURS", "SANS-BL"}));
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TBLI").toInt(), 1);

    // Deleting lines or a note without lines deletes nothing else.
    d->execute("DELETE FROM TBLI_DETAIL WHERE TBLI_DETAIL_CodArt = 'EN-COURS'");
    note("BLA000003", {});
    d->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000003'");
    EXPECT_EQ(lignes(), (QStringList{"ART-3", "SANS-BL"}));

    // Changing a note is no deletion: its lines stay.
    d->execute("UPDATE TBLI SET TBLI_Notes = 'vu' WHERE TBLI_NumBL = 'BLA000002'");
    EXPECT_EQ(lignes(), (QStringList{"ART-3", "SANS-BL"}));

    // A deletion rolled back keeps the lines.
    {
        db::Transaction t(*d);
        d->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000002'");
        EXPECT_EQ(lignes(), QStringList{"SANS-BL"});
    }
    EXPECT_EQ(lignes(), (QStringList{"ART-3", "SANS-BL"}));
}

// The lines deleted are those of the note's own database, when the note is deleted through
// another database that reaches it (the stock withdrawal's work across modules).
TEST_P(StructureBL, DeletedThroughAnotherDatabase)
{
    note("BLA000001", {"ART-1"});
    std::unique_ptr<db::Database> autre;
    if (serveur()) {
        autrePg = testsupport::uniqueSchemaName(QStringLiteral("stk"));
        autre = db::Database::create(testsupport::pgFolder(), autrePg);
    } else {
        autre = db::Database::create(dir.path(), "STOCK.db");
    }
    // A table of the same name in the other database is not touched.
    autre->execute("CREATE TABLE TBLI_DETAIL (TBLI_DETAIL_NumBL VARCHAR(9))");
    autre->execute("INSERT INTO TBLI_DETAIL VALUES ('BLA000001')");
    const QString appli = autre->attach(*d, "appli");
    autre->execute("DELETE FROM " + appli + "TBLI WHERE TBLI_NumBL = ?", {"BLA000001"});
    autre->detach("appli");
    EXPECT_EQ(lignes(), QStringList());
    EXPECT_EQ(autre->scalar("SELECT COUNT(*) FROM TBLI_DETAIL").toInt(), 1);
}

// An older database: what it lacks, what the upgrade makes of it, and its rows kept.
TEST_P(StructureBL, OlderDatabasesGainTheTablesAndTheRelation)
{
    struct Cas {
        const char *nom;
        std::function<void(StructureBL &)> vieillir;
        QList<std::pair<Kind, QString>> manque;
        QStringList lignesGardees;
    };
    const QList<Cas> cas = {
        {"made before the notes",
         [](StructureBL &t) {
             t.d->tableDefs().dropTable("TBLI_DETAIL");
             t.d->tableDefs().dropTable("TBLI");
         },
         {{Kind::Table, "TBLI"}, {Kind::Table, "TBLI_DETAIL"}, {Kind::Relation, "TBLI_SUPPR_DETAIL"}},
         {}},
        {"tables without the relation",
         [](StructureBL &t) {
             t.note("BLA000001", {"ART-1", "ART-2"});
             t.dropRelation();
         },
         {{Kind::Relation, "TBLI_SUPPR_DETAIL"}},
         {"ART-1", "ART-2"}},
        {"lines without their counter, notes without their key",
         [](StructureBL &t) {
             t.d->tableDefs().dropTable("TBLI_DETAIL");
             t.d->tableDefs().dropTable("TBLI");
             db::TableDef notes = *schema::find(schema::Base::Appli, "TBLI");
             notes.primaryKey.clear();
             notes.indexes.clear();
             t.d->tableDefs().createTable(notes);
             db::TableDef lignes = *schema::find(schema::Base::Appli, "TBLI_DETAIL");
             lignes.primaryKey.clear();
             lignes.indexes.clear();
             lignes.columns[1].type = db::FieldType::Long;
             t.d->tableDefs().createTable(lignes);
             t.d->execute("INSERT INTO TBLI (TBLI_NumBL) VALUES ('BLA000001')");
             for (const auto &[num, art] : {std::pair{7, "ART-7"}, std::pair{3, "ART-3"}})
                 t.d->execute("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLig, "
                              "TBLI_DETAIL_CodArt) VALUES ('BLA000001', ?, ?)",
                              {num, art});
         },
         {{Kind::Rebuild, "TBLI"},
          {Kind::Index, "NTX_NUMAFF"},
          {Kind::Rebuild, "TBLI_DETAIL"},
          {Kind::Index, "NTX_LIGNE"},
          {Kind::Index, "NTX_LIGAFS"},
          {Kind::Relation, "TBLI_SUPPR_DETAIL"}},
         {"ART-3", "ART-7"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        c.vieillir(*this);
        d->tableDefs().refresh();
        QList<std::pair<Kind, QString>> manque;
        for (const schema::Addition &a : schema::missingFrom(*d, schema::Base::Appli))
            manque.append({a.kind, a.name.toUpper()});
        EXPECT_EQ(manque, c.manque);

        const core::StructureUpgrade u = core::upgradeStructure(*d, schema::Base::Appli);
        EXPECT_TRUE(u.changed);
        EXPECT_FALSE(u.failed) << u.changes.toStdString();
        EXPECT_TRUE(u.changes.contains("- Ajout relation TBLI_SUPPR_DETAIL - Table : TBLI")) << u.changes.toStdString();
        EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
        EXPECT_EQ(lignes(), c.lignesGardees);

        // The upgraded database deletes a note's lines with it and numbers new lines on.
        const int plusHaut = d->scalar("SELECT MAX(TBLI_DETAIL_NumLig) FROM TBLI_DETAIL").toInt();
        note("BLA000009", {"NEUF"});
        d->execute("DELETE FROM TBLI WHERE TBLI_NumBL = 'BLA000001'");
        EXPECT_EQ(lignes(), QStringList{"NEUF"});
        EXPECT_GT(d->scalar("SELECT TBLI_DETAIL_NumLig FROM TBLI_DETAIL").toInt(), plusHaut);
        EXPECT_FALSE(core::upgradeStructure(*d, schema::Base::Appli).changed);
    }
}

// An older database's yearly counters gain the notes' counter, from 0, their rows kept.
TEST_P(StructureBL, OlderYearCountersGainTheNotesCounter)
{
    d->execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffSTD) VALUES ('2026', 'A', 41)");
    d->execute("ALTER TABLE TSEQ DROP COLUMN TSEQ_NumCourBL");
    d->tableDefs().refresh();
    const QList<schema::Addition> manque = schema::missingFrom(*d, schema::Base::Appli);
    ASSERT_EQ(manque.size(), 1);
    EXPECT_EQ(manque.front().kind, Kind::Column);
    EXPECT_EQ(manque.front().name.toUpper(), "TSEQ_NUMCOURBL");
    EXPECT_FALSE(core::upgradeStructure(*d, schema::Base::Appli).failed);
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TSEQ_NumCourAffSTD FROM TSEQ WHERE TSEQ_Annee = '2026'").toInt(), 41);
    // The next note of the year takes its number from it.
    EXPECT_EQ(d->incrementCounter("TSEQ", "TSEQ_NumCourBL", "TSEQ_Annee = ?", {"2026"}), 1);
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, StructureBL, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
