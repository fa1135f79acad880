// The import/export engine on a family folder of its own, on both engines: the files written
// byte for byte, the refusals and their messages, the path corrected or refused, imports of the
// three line ends and an import failing halfway, the saved queries refused, and an older program
// database gaining the definition tables at the structure upgrade.
#include "core/context.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/savedqueries.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "exchange/definitions.h"
#include "exchange/engine.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace exchange;
namespace T = forms::testing;

namespace {

class Moteur : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("VOLSKAR");
        QDir(dir.path()).mkpath("export");
        core::ctx().Rep_Courant = dir.path() + "VOLSKAR/";
        desktop::RunLog::setFolder(dir.path());
        forms::setDecimalMarkSetting(',');
        T::reset();
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("imex"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            d = db::Database::create(dir.path(), "VOLSKAR.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
        db::TableDef essai{"TESSAI",
                           {schema::text("E_Code", 10, true), schema::text("E_Nom", 40),
                            schema::column("E_Montant", db::FieldType::Double),
                            schema::column("E_Date", db::FieldType::Date), schema::text("E_Ligne", 2)},
                           {"E_Code"},
                           {}};
        d->tableDefs().createTable(essai);
        db::createQuery(
            *d, "QESSAI",
            "SELECT E_Ligne AS CODLIG, E_Code, E_Nom, E_Montant, E_Date FROM TESSAI ORDER BY E_Code");
    }
    void TearDown() override
    {
        d.reset();
        if (!schemaPg.isEmpty())
            testsupport::dropSchema(schemaPg);
        forms::setDecimalMarkSetting(QChar());
        T::reset();
        desktop::RunLog::setFolder(QString());
        core::ctx().Rep_Courant.clear();
    }

    void ligne(const QString &code, const QVariant &nom, const QVariant &montant, const QVariant &date,
               const QString &codlig = "1")
    {
        d->execute("INSERT INTO TESSAI (E_Code, E_Nom, E_Montant, E_Date, E_Ligne) VALUES (?, ?, ?, ?, ?)",
                   {code, nom, montant, date, codlig});
    }
    // The fixed-width definition 1: a line of record 1 for code "1", of record 2 for code "2".
    void definitionFixe(const QString &fichier = "export/fixe.txt",
                        const QString &entete = "  ENTETE  \nSUITE", const QString &pied = "   ")
    {
        Definition def{1, "Fixe", "E", "", "QESSAI", fichier, entete, pied, {}};
        def.champs = {{1, 1, "E_Code", "C", 6, ""},
                      {1, 7, "E_Nom", "C", 10, ""},
                      {1, 17, "E_Montant", "N", 0, "000000.00"},
                      {1, 26, "E_Date", "D", 0, "ddmmyyyy"},
                      {2, 1, "\"FIN\"", "C", 0, ""},
                      {2, 10, "$CPT", "", 0, "000"}};
        Enregistrer_Definition(*d, def);
    }
    QByteArray contenu(const QString &relatif) const
    {
        QFile f(dir.path() + relatif);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    void ecrire(const QString &relatif, const QByteArray &octets) const
    {
        QFile f(dir.path() + relatif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    QString executer(qint16 num, const QList<Condition> &filtre = {})
    {
        return Executer_Definition(*d, num, filtre);
    }
    QString chemin(const QString &relatif) const { return dir.path() + relatif; }
    int lignes(const QString &table) { return d->scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    testsupport::TempDir dir;
    QString schemaPg;
    std::unique_ptr<db::Database> d;
};

TEST_P(Moteur, FixedWidthFileByteForByte)
{
    ligne("A1", QString::fromUtf8("Café €"), 12.5, QDate(2026, 3, 5));
    ligne("B2", QString("Ж long name"), 1234.5, QVariant());
    ligne("C3", "", QVariant(), QVariant(), "2");
    ligne("D4", "sans ligne", 1, QVariant(), "7");
    ligne("E5", "", QVariant(), QVariant(), "2");
    definitionFixe();
    EXPECT_EQ(executer(1), chemin("export/fixe.txt"));
    EXPECT_EQ(T::shownMessages(), QStringList());
    const QByteArray attendu = "  ENTETE  \r\nSUITE\r\n"
                               "A1    Caf\xE9 \x80    000012,5005032026\r\n"
                               "B2    ? long nam001234,50\r\n"
                               "FIN      003\r\n"
                               "FIN      005\r\n";
    EXPECT_EQ(contenu("export/fixe.txt"), attendu);
}

TEST_P(Moteur, SeparatedFileByteForByte)
{
    ligne("A1", "Un", 1234567.5, QDate(2026, 12, 31));
    ligne("B2", "Deux", QVariant(), QVariant(), "9");
    ligne("C3", QString::fromUtf8("Trois éà"), -0.5, QDate(2026, 1, 2));
    Definition def{2, "Séparé", "E", ";", "QESSAI", "export\\separe.csv", "", "FIN\r\nDU FICHIER", {}};
    def.champs = {{1, 1, "$CPT", "", 0, ""},
                  {1, 2, "E_Code", "C", 0, ""},
                  {1, 3, "E_Montant", "N", 0, "#,##0.00"},
                  {1, 4, "E_Date", "D", 0, "dd/mm/yyyy"},
                  {1, 5, "\"X\"", "C", 0, ""},
                  {1, 6, "E_Nom", "C", 4, ""}};
    Enregistrer_Definition(*d, def);
    EXPECT_EQ(executer(2), chemin("export/separe.csv"));
    EXPECT_EQ(contenu("export/separe.csv"), QByteArray("1;A1;1\xA0"
                                                       "234\xA0"
                                                       "567,50;31/12/2026;X;Un  \r\n"
                                                       "3;C3;-0,50;02/01/2026;X;Troi\r\n"
                                                       "FIN\r\nDU FICHIER\r\n"));
}

TEST_P(Moteur, DefinitionsThatRunNothing)
{
    ligne("A1", "Un", 1, QVariant());
    definitionFixe();
    Definition sansChamps{3, "Vide", "E", "", "QESSAI", "export/vide.txt", "", "", {}};
    Enregistrer_Definition(*d, sansChamps);
    Definition autreType{
        4, "Autre", "X", "", "QESSAI", "export/autre.txt", "", "", {{1, 1, "E_Code", "C", 0, ""}}};
    Enregistrer_Definition(*d, autreType);
    Definition sansRequete{
        5, "Sans requête", "E", "", "QABSENTE", "export/absente.txt", "", "", {{1, 1, "E_Code", "C", 0, ""}}};
    Enregistrer_Definition(*d, sansRequete);
    struct Cas {
        qint16 num;
        QStringList messages;
        const char *fichier;
    };
    const QList<Cas> cas = {
        {99, {"N° de définition non trouvée."}, "export/fixe.txt"},
        {3, {"Détail de la définition incomplete."}, "export/vide.txt"},
        {4, {}, "export/autre.txt"},
        {5, {"Def. 5: Requête « QABSENTE » introuvable"}, "export/absente.txt"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.num);
        T::reset();
        EXPECT_EQ(executer(c.num), "");
        EXPECT_EQ(T::shownMessages(), c.messages);
        EXPECT_FALSE(QFile::exists(chemin(c.fichier)));
    }
}

TEST_P(Moteur, AColumnMissingKeepsTheEarlierFile)
{
    ligne("A1", "Un", 1, QVariant());
    ligne("B2", "Deux", 2, QVariant());
    ecrire("export/fixe.txt", "ANCIEN\r\n");
    Definition def{1, "Fixe", "E", "", "QESSAI", "export/fixe.txt", "ENTETE", "", {}};
    def.champs = {{1, 1, "E_Code", "C", 6, ""}, {1, 7, "E_Absente", "C", 6, ""}};
    Enregistrer_Definition(*d, def);
    EXPECT_EQ(executer(1), "");
    ASSERT_EQ(T::shownMessages().size(), 1);
    EXPECT_TRUE(T::shownMessages().front().startsWith("Def. 1: "))
        << T::shownMessages().front().toStdString();
    EXPECT_TRUE(T::shownMessages().front().contains("E_Absente"));
    EXPECT_EQ(contenu("export/fixe.txt"), "ANCIEN\r\n");
    EXPECT_EQ(QDir(chemin("export")).entryList(QDir::Files), QStringList{"fixe.txt"});
}

TEST_P(Moteur, EmptySourceGivesTheHeaderAlone)
{
    ligne("A1", "Un", 1, QVariant());
    ligne("B2", "Deux", 2, QDate(2026, 5, 1));
    definitionFixe();
    // A filter matching nothing, then a source without rows.
    EXPECT_EQ(executer(1, {{"E_Montant", ">", 100}}), "");
    EXPECT_EQ(contenu("export/fixe.txt"), "  ENTETE  \r\nSUITE\r\n");
    // A header of blanks is not written.
    definitionFixe("export/fixe.txt", "   ");
    EXPECT_EQ(executer(1, {{"E_Code", "=", "ZZ"}}), "");
    EXPECT_EQ(contenu("export/fixe.txt"), "");
    EXPECT_EQ(T::shownMessages(), QStringList());

    // A filter of two conditions; a text compared without regard to case.
    EXPECT_EQ(executer(1, {{"e_code", ">=", "b"}, {"E_Date", "<", QDate(2026, 5, 2)}}),
              chemin("export/fixe.txt"));
    EXPECT_EQ(contenu("export/fixe.txt"), "B2    Deux      000002,0001052026\r\n");

    // A filter naming no column of the query, or with another operator, is refused.
    for (const Condition &c : {Condition{"E_Code = E_Code OR 1", "=", 1}, Condition{"TCLI_Code", "=", 1},
                               Condition{"E_Code", "<>", 1}, Condition{"E_Code", "= 1 OR", 1}}) {
        T::reset();
        EXPECT_EQ(executer(1, {c}), "");
        ASSERT_EQ(T::shownMessages().size(), 1);
        EXPECT_TRUE(T::shownMessages().front().startsWith("Def. 1: "));
    }
}

TEST_P(Moteur, ABadPathCorrectedOrNot)
{
    ligne("A1", "Un", 1, QVariant());
    const QString question = " n'est pas valide, voulez-vous le rectifier ?";
    // No: nothing written.
    definitionFixe("absent/fixe.txt");
    T::queueAnswer(QMessageBox::No);
    EXPECT_EQ(executer(1), "");
    EXPECT_EQ(T::shownMessages(), QStringList{"Le chemin absent/fixe.txt" + question});
    EXPECT_FALSE(QDir(chemin("absent")).exists());

    // Yes twice: a path leaving the family folder is asked again, the good one returned.
    T::reset();
    T::queueAnswer(QMessageBox::Yes);
    T::queueInput("../dehors.txt");
    T::queueAnswer(QMessageBox::Yes);
    T::queueInput("export\\corrige.txt");
    EXPECT_EQ(executer(1), chemin("export/corrige.txt"));
    EXPECT_EQ(T::shownMessages(),
              (QStringList{"Le chemin absent/fixe.txt" + question, "Chemin & nom de fichier",
                           "Le chemin ../dehors.txt" + question, "Chemin & nom de fichier"}));
    EXPECT_TRUE(contenu("export/corrige.txt").startsWith("  ENTETE  \r\n"));
    EXPECT_FALSE(QFile::exists(dir.path() + "../dehors.txt"));

    // A stored path with ".." is refused as well; an absolute path is used as written.
    for (const QString &mauvais : {QString("export/../../x.txt"), QString("..\\x.txt")}) {
        definitionFixe(mauvais);
        T::reset();
        T::queueAnswer(QMessageBox::No);
        EXPECT_EQ(executer(1), "");
        EXPECT_EQ(T::shownMessages(), QStringList{"Le chemin " + mauvais + question});
    }
    definitionFixe(chemin("export/absolu.txt"));
    EXPECT_EQ(executer(1), chemin("export/absolu.txt"));
}

// An import definition: three fields of a work table, cut by ";".
class Import : public Moteur
{
protected:
    void SetUp() override
    {
        Moteur::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Definition def{10, "Import", "I", ";", "QESSAI_IMP", "import.txt", "", "", {}};
        def.champs = {
            {1, 1, "E_Code", "C", 0, ""}, {1, 2, "E_Nom", "C", 0, ""}, {1, 3, "E_Montant", "N", 0, ""}};
        Enregistrer_Definition(*d, def, "SELECT E_Code, E_Nom, E_Montant FROM TESSAI");
    }
    QStringList rangees()
    {
        QStringList r;
        const db::ResultRows rows =
            d->readRows("SELECT E_Code, E_Nom, E_Montant FROM TESSAI ORDER BY E_Code");
        for (int i = 0; i < rows.size(); ++i)
            r.append(QString("%1|%2|%3")
                         .arg(rows.value(i, 0).toString(),
                              rows.value(i, 1).isNull() ? "<nul>" : rows.value(i, 1).toString(),
                              rows.value(i, 2).toString()));
        return r;
    }
};

TEST_P(Import, TheThreeLineEndsGiveTheSameRows)
{
    const QStringList attendu = {"A1|Caf\u00e9|12.5", "B2|<nul>|3", "C3|Trois|-1"};
    for (const QByteArray &fin : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        SCOPED_TRACE(fin.toHex().toStdString());
        d->execute("DELETE FROM TESSAI");
        QByteArray fichier =
            "A1;Caf\xE9;12,5" + fin + "B2;   ;3" + fin + "C3; Trois ;" + fin + "-1" + fin + fin + fin;
        ecrire("import.txt", fichier);
        EXPECT_EQ(executer(10), chemin("import.txt"));
        EXPECT_EQ(T::shownMessages(), QStringList());
        EXPECT_EQ(rangees(), attendu);
    }
    // Without its last line end.
    d->execute("DELETE FROM TESSAI");
    ecrire("import.txt", "A1;Caf\xE9;12,5\r\nB2;;3\r\nC3;Trois;-1");
    EXPECT_EQ(executer(10), chemin("import.txt"));
    EXPECT_EQ(rangees(), attendu);
}

TEST_P(Import, AFailureHalfwayAddsNothing)
{
    ligne("A0", "Avant", 1, QVariant());
    struct Cas {
        const char *nom;
        QByteArray fichier;
        const char *message; // what the message holds after "Def. 10: "
    };
    const QList<Cas> cas = {
        {"unreadable number", "A1;Un;1\r\nA2;Deux;deux\r\nA3;Trois;3\r\n", "deux"},
        {"empty number", "A1;Un;1\r\nA2;Deux;\r\n", "fin du fichier"},
        {"file ending inside a row", "A1;Un;1\r\nA2;Deux\r\n", "fin du fichier"},
        {"key taken", "A1;Un;1\r\nA0;Encore;2\r\n", ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        T::reset();
        ecrire("import.txt", c.fichier);
        EXPECT_EQ(executer(10), "");
        ASSERT_EQ(T::shownMessages().size(), 1);
        EXPECT_TRUE(T::shownMessages().front().startsWith("Def. 10: "))
            << T::shownMessages().front().toStdString();
        EXPECT_TRUE(T::shownMessages().front().contains(c.message))
            << T::shownMessages().front().toStdString();
        EXPECT_EQ(rangees(), QStringList{"A0|Avant|1"});
    }
    // A missing file asks for its path.
    QFile::remove(chemin("import.txt"));
    T::reset();
    T::queueAnswer(QMessageBox::No);
    EXPECT_EQ(executer(10), "");
    EXPECT_EQ(T::shownMessages(),
              QStringList{"Le chemin import.txt n'est pas valide, voulez-vous le rectifier ?"});
}

TEST_P(Import, OnlyThroughAQueryOfOneTable)
{
    db::createQuery(
        *d, "QGROUPE",
        "SELECT E_Code, MAX(E_Nom) AS E_Nom, SUM(E_Montant) AS E_Montant FROM TESSAI GROUP BY E_Code");
    Definition def = *Lire_Definition(*d, 10);
    def.requete = "QGROUPE";
    Enregistrer_Definition(*d, def);
    ecrire("import.txt", "A1;Un;1\r\n");
    EXPECT_EQ(executer(10), "");
    ASSERT_EQ(T::shownMessages().size(), 1);
    EXPECT_TRUE(T::shownMessages().front().startsWith("Def. 10: "));
    EXPECT_EQ(lignes("TESSAI"), 0);
}

TEST_P(Moteur, SavedQueriesThatWouldWriteAreRefused)
{
    definitionFixe();
    for (const QString &sql : {QString("SELECT E_Ligne AS CODLIG, E_Code FROM TESSAI; DELETE FROM TESSAI"),
                               QString("UPDATE TESSAI SET E_Nom = 'x'"), QString("DELETE FROM TESSAI"),
                               QString("DROP TABLE TESSAI"), QString("CREATE TABLE TAUTRE (A INTEGER)")}) {
        SCOPED_TRACE(sql.toStdString());
        try {
            Definition def = *Lire_Definition(*d, 1);
            Enregistrer_Definition(*d, def, sql);
            ADD_FAILURE() << "stored";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrSql);
            EXPECT_TRUE(e.description().startsWith("Erreur expression SQL: "))
                << e.description().toStdString();
        }
        EXPECT_EQ(db::querySql(*d, "QESSAI").left(22), "SELECT E_Ligne AS CODL");
    }
    // A text written into the table by other means is refused when the definition runs.
    ligne("A1", "Un", 1, QVariant());
    d->execute("UPDATE VSK_QUERIES SET Query_Sql = 'DELETE FROM TESSAI' WHERE Query_Name = 'QESSAI'");
    EXPECT_EQ(executer(1), "");
    ASSERT_EQ(T::shownMessages().size(), 1);
    EXPECT_TRUE(T::shownMessages().front().startsWith("Def. 1: Erreur expression SQL: "));
    EXPECT_EQ(lignes("TESSAI"), 1);
    EXPECT_FALSE(QFile::exists(chemin("export/fixe.txt")));
}

TEST_P(Moteur, OlderDatabasesGainTheDefinitionTables)
{
    definitionFixe();
    d->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('C1', 'Client un')");
    for (const char *t : {"TIMEX_DETAIL", "TIMEX", db::SavedQueriesTableName})
        d->tableDefs().dropTable(t);
    d->tableDefs().refresh();
    QStringList manque;
    for (const schema::Addition &a : schema::missingFrom(*d, schema::Base::Appli))
        manque.append(a.name.toUpper());
    EXPECT_EQ(manque, (QStringList{"TIMEX", "TIMEX_DETAIL", "VSK_QUERIES"}));
    const core::StructureUpgrade u = core::upgradeStructure(*d, schema::Base::Appli);
    EXPECT_TRUE(u.changed);
    EXPECT_FALSE(u.failed) << u.changes.toStdString();
    EXPECT_TRUE(schema::missingFrom(*d, schema::Base::Appli).isEmpty());
    EXPECT_EQ(d->scalar("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'C1'").toString(), "Client un");
    // The upgraded database stores and runs a definition.
    db::createQuery(*d, "QESSAI", "SELECT E_Ligne AS CODLIG, E_Code, E_Nom, E_Montant, E_Date FROM TESSAI");
    definitionFixe();
    ligne("A1", "Un", 1, QVariant());
    EXPECT_EQ(executer(1), chemin("export/fixe.txt"));
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, Moteur, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);
INSTANTIATE_TEST_SUITE_P(Engines, Import, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
