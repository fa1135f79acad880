// The sales-ledger extraction run on a program database of its own, on both engines: the inputs,
// the VAT table, the selection by period, sequence and export state, the refused invoice that
// leaves everything as it was, the accounting file balancing per invoice, the customer file of
// the period, the marks, the export-only definitions and one run at a time.
#include "core/context.h"
#include "db/database.h"
#include "db/savedqueries.h"
#include "desktop/runlog.h"
#include "exchange/definitions.h"
#include "exchange/extraction.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <algorithm>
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

class Extraction : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("VOLSKAR");
        core::ctx().Rep_Courant = dir.path() + "VOLSKAR/";
        desktop::RunLog::setFolder(dir.path());
        forms::setDecimalMarkSetting('.');
        T::reset();
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaPg = testsupport::uniqueSchemaName(QStringLiteral("extr"));
            d = db::Database::create(testsupport::pgFolder(), schemaPg);
        } else {
            d = db::Database::create(dir.path(), "VOLSKAR.db");
        }
        schema::createMissingTables(*d, schema::Base::Appli);
        d->execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES ('1', 20, "
                   "'445710', '445719')");
        d->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_DatMaj) VALUES ('C1', 'Client un', ?)",
                   {QDateTime(QDate(2026, 1, 31), QTime(17, 30))});
        d->execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_DatMaj) VALUES ('C2', 'Client deux', ?)",
                   {QDate(2025, 6, 1)});
        d->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe, TAFF_MONTANT) VALUES ('A0001', 'Caisse', 0)");
        for (const auto &[num, date, exporte] : {std::tuple{"202600001", QDate(2026, 1, 5), false},
                                                 std::tuple{"202600002", QDate(2026, 1, 6), true},
                                                 std::tuple{"202600501", QDate(2026, 1, 7), false},
                                                 std::tuple{"202600801", QDate(2026, 1, 31), false},
                                                 std::tuple{"PF-A0001", QDate(2026, 1, 8), false},
                                                 std::tuple{"202500009", QDate(2025, 12, 31), false}})
            facture(num, date, exporte);
        Definition ventes{1, "Ventes", "E", ";", "QVENTES", "VENTES.TXT", "", "", {}};
        for (qint32 r = 1; r <= 4; ++r)
            ventes.champs += {{r, 1, "TEXPV_NumFact", "C", 0, ""}, {r, 2, "TEXPV_MONTANT", "N", 0, "0.00"}};
        Enregistrer_Definition(
            *d, ventes,
            "SELECT TEXPV_CODLIG AS CODLIG, TEXPV_NumFact, TEXPV_MONTANT FROM TEXPV ORDER BY TEXPV_ID");
        Definition clients{
            2, "Clients", "E", ";", "QCLIENTS", "CLIENTS.TXT", "", "", {{1, 1, "TCLI_Code", "C", 0, ""}}};
        Enregistrer_Definition(*d, clients,
                               "SELECT '1' AS CODLIG, TCLI_Code, TCLI_DatMaj FROM TCLI ORDER BY TCLI_Code");
        Definition import{
            3, "Import", "I", ";", "QCLIENTS", "CLIENTS.TXT", "", "", {{1, 1, "TCLI_Code", "C", 0, ""}}};
        Enregistrer_Definition(*d, import);
        // A row of an earlier run.
        d->execute("INSERT INTO TEXPV (TEXPV_NUM, TEXPV_NumFact) VALUES (0, 'ANCIEN')");
        core::ctx().ParamG_SeqFac2 = 501;
        core::ctx().ParamG_SeqFac3 = 801;
        core::ctx().Tab_TIMP_Code = {"706000", ""};
        core::ctx().Tab_TIMP_Detaille = {false, false};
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
        core::ctx().ParamG_SeqFac2 = core::ctx().ParamG_SeqFac3 = 0;
    }
    void facture(const QString &num, const QDate &date, bool exporte, const QString &client = "C1")
    {
        d->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, TFAC_TypAff, "
                   "TFAC_TxESC, "
                   "TFAC_FRAISTRANSP, TFAC_MtHT, TFAC_MtTVA, TFAC_ImputDef, TFAC_CodTVA, TFAC_EXPORTE) "
                   "VALUES (?, ?, ?, 'A0001', 'SPE', 0, 0, 100.5, 20.1, '706000', '1', ?)",
                   {num, client, date, exporte});
    }
    Resultat_Extraction lancer(const QString &sequence = {}, bool force = false, qint16 defFactures = 1)
    {
        return Extraction_Ventes(*d,
                                 {QDate(2026, 1, 1), QDate(2026, 1, 31), sequence, defFactures, 2, force});
    }
    QStringList posees()
    {
        QStringList r;
        const db::ResultRows rows =
            d->readRows("SELECT DISTINCT TEXPV_NumFact FROM TEXPV ORDER BY TEXPV_NumFact");
        for (int i = 0; i < rows.size(); ++i)
            r << rows.value(i, 0).toString();
        return r;
    }
    QStringList marquees()
    {
        QStringList r;
        const db::ResultRows rows =
            d->readRows("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_EXPORTE = ? ORDER BY TFAC_NumFact", {true});
        for (int i = 0; i < rows.size(); ++i)
            r << rows.value(i, 0).toString();
        return r;
    }
    QByteArray contenu(const QString &nom) const
    {
        QFile f(dir.path() + nom);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    testsupport::TempDir dir;
    QString schemaPg;
    std::unique_ptr<db::Database> d;
};

TEST_P(Extraction, MissingInputsInOrder)
{
    struct Cas {
        Parametres_Extraction p;
        const char *manque;
    };
    const QList<Cas> cas = {
        {{QDate(), QDate(), "", 0, 0, false}, "CTX_DATDEB"},
        {{QDate(2026, 1, 1), QDate(), "", 0, 0, false}, "CTX_DATFIN"},
        {{QDate(2026, 1, 1), QDate(2026, 1, 31), "", 0, 2, false}, "DBC_Factures"},
        {{QDate(2026, 1, 1), QDate(2026, 1, 31), "", 1, 0, false}, "DBC_Client"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(Extraction_Ventes(*d, c.p).manque, c.manque);
        EXPECT_EQ(posees(), QStringList{"ANCIEN"});
    }
    EXPECT_EQ(T::shownMessages(), QStringList());
}

TEST_P(Extraction, SelectionBySequenceAndExportState)
{
    struct Cas {
        QString sequence;
        bool force;
        QStringList posees;
    };
    const QList<Cas> cas = {
        {"", false, {"202600001", "202600501", "202600801"}},
        {"1", false, {"202600001"}},
        {"1", true, {"202600001", "202600002"}},
        {"2", false, {"202600501"}},
        {"3", false, {"202600801"}},
        {"x", false, {"202600001", "202600501", "202600801"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.sequence.toStdString() + (c.force ? " force" : ""));
        d->execute("UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact <> '202600002'", {false});
        T::reset();
        const Resultat_Extraction r = lancer(c.sequence, c.force);
        EXPECT_TRUE(r.termine);
        EXPECT_EQ(r.traitees, c.posees.size());
        EXPECT_EQ(posees(), c.posees);
        // The ordinals follow each other without gaps.
        EXPECT_EQ(d->scalar("SELECT MAX(TEXPV_NUM) FROM TEXPV").toInt(), c.posees.size() - 1);
        EXPECT_EQ(T::shownMessages().back(), "Traitement terminé.");
    }
    // With a single sequence the text is ignored; a third sequence's absence widens the second.
    core::ctx().ParamG_SeqFac3 = 0;
    d->execute("UPDATE TFAC SET TFAC_EXPORTE = ?", {false});
    lancer("2");
    EXPECT_EQ(posees(), (QStringList{"202600501", "202600801"}));
    core::ctx().ParamG_SeqFac2 = 0;
    d->execute("UPDATE TFAC SET TFAC_EXPORTE = ?", {false});
    lancer("3");
    EXPECT_EQ(posees(), (QStringList{"202600001", "202600002", "202600501", "202600801"}));
}

TEST_P(Extraction, TheFilesAndTheMarks)
{
    const Resultat_Extraction r = lancer();
    ASSERT_TRUE(r.termine);
    EXPECT_EQ(r.fichierFactures, dir.path() + "VENTES.TXT");
    // Every invoice of the selection marked, the one already exported included; never a pre-invoice.
    EXPECT_EQ(marquees(), (QStringList{"202600001", "202600002", "202600501", "202600801"}));
    // The accounting file: CR LF after every line, each invoice's rows adding up to zero.
    const QByteArray fichier = contenu("VENTES.TXT");
    EXPECT_TRUE(fichier.endsWith("\r\n"));
    EXPECT_EQ(fichier.count('\n'), fichier.count("\r\n"));
    QMap<QString, qint64> soldes;
    for (const QByteArray &l : fichier.split('\n')) {
        if (l.isEmpty())
            continue;
        const QList<QByteArray> champs = l.trimmed().split(';');
        ASSERT_EQ(champs.size(), 2) << l.toStdString();
        soldes[QString::fromLatin1(champs.at(0))] += std::llround(champs.at(1).toDouble() * 100);
    }
    EXPECT_EQ(soldes.keys(), (QStringList{"202600001", "202600501", "202600801"}));
    for (auto it = soldes.begin(); it != soldes.end(); ++it)
        EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    // The customers changed in the period, its last day included.
    EXPECT_EQ(contenu("CLIENTS.TXT"), "C1\r\n");

    // Everything exported now: nothing posted, no accounting file, the customer file all the same.
    QFile::remove(dir.path() + "CLIENTS.TXT");
    T::reset();
    const Resultat_Extraction encore = lancer();
    EXPECT_TRUE(encore.termine);
    EXPECT_EQ(encore.traitees, 0);
    EXPECT_EQ(encore.fichierFactures, "");
    EXPECT_EQ(contenu("CLIENTS.TXT"), "C1\r\n");
    EXPECT_EQ(T::shownMessages(), QStringList{"Traitement terminé."});
}

TEST_P(Extraction, AnEmptyPeriod)
{
    const Resultat_Extraction r =
        Extraction_Ventes(*d, {QDate(2027, 1, 1), QDate(2027, 1, 31), "", 1, 2, false});
    EXPECT_TRUE(r.termine);
    EXPECT_EQ(r.traitees, 0);
    EXPECT_EQ(T::shownMessages(),
              (QStringList{"Aucune facture à traiter sur cette période", "Traitement terminé."}));
    EXPECT_EQ(posees(), QStringList());
    EXPECT_EQ(marquees(), QStringList{"202600002"});
    EXPECT_EQ(contenu("VENTES.TXT"), "");
    // No customer changed then: the customer file holds its header alone (here none).
    EXPECT_EQ(contenu("CLIENTS.TXT"), "");
}

TEST_P(Extraction, ARefusalLeavesEverythingAsItWas)
{
    QFile ancien(dir.path() + "VENTES.TXT");
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ANCIEN\r\n");
    ancien.close();
    d->execute("UPDATE TFAC SET TFAC_CodCli = 'PARTI' WHERE TFAC_NumFact = '202600501'");
    const Resultat_Extraction r = lancer();
    EXPECT_FALSE(r.termine);
    EXPECT_EQ(r.traitees, -1);
    EXPECT_EQ(T::shownMessages(),
              QStringList{"Le client <PARTI> n'existe plus, le traitement ne peut s'effectuer"});
    EXPECT_EQ(posees(), QStringList{"ANCIEN"});
    EXPECT_EQ(marquees(), QStringList{"202600002"});
    EXPECT_EQ(contenu("VENTES.TXT"), "ANCIEN\r\n");

    // An incomplete VAT table stops the run before TEXPV is touched.
    d->execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('2', 5.5, '445712')");
    T::reset();
    EXPECT_FALSE(lancer().termine);
    EXPECT_EQ(T::shownMessages(), QStringList{"Votre table TVA est incomplète - Traitement abandonné"});
    EXPECT_EQ(posees(), QStringList{"ANCIEN"});

    // An import definition is no accounting file.
    T::reset();
    EXPECT_FALSE(lancer("", false, 3).termine);
    EXPECT_EQ(T::shownMessages(), QStringList{"Le format choisi n'est pas un format d'export."});
}

// The file and the marks land together: a rename refused, or a commit the engine refuses, leaves
// the invoices unmarked, TEXPV and the earlier file as they were, and nothing beside the file.
TEST_P(Extraction, FailuresAtTheRenameAndAtTheCommit)
{
    const auto ancien = [&] {
        QFile f(dir.path() + "VENTES.TXT");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANCIEN\r\n");
    };
    const auto commeAvant = [&](const char *message) {
        EXPECT_EQ(T::shownMessages(), QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(marquees(), QStringList{"202600002"});
        EXPECT_EQ(posees(), QStringList{"ANCIEN"});
        EXPECT_EQ(contenu("VENTES.TXT"), "ANCIEN\r\n");
        EXPECT_EQ(QDir(dir.path()).entryList({"VENTES.TXT*"}, QDir::Files | QDir::Hidden),
                  QStringList{"VENTES.TXT"});
    };
    ancien();
    exchange::testing::refuserRenommage(true);
    Resultat_Extraction r = lancer();
    exchange::testing::refuserRenommage(false);
    EXPECT_FALSE(r.termine);
    EXPECT_EQ(r.fichierFactures, "");
    EXPECT_EQ(r.marquees, 0);
    commeAvant("Le fichier d'export n'a pu être écrit : aucune facture n'est marquée.");

    // The engine refuses the marking at its commit (a deferred check that nothing satisfies).
    if (GetParam() == db::Engine::PostgreSQL) {
        d->execute("CREATE FUNCTION vsk_refus() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$ BEGIN RAISE EXCEPTION 'refus au commit'; END $$");
        d->execute("CREATE CONSTRAINT TRIGGER vsk_refus AFTER UPDATE ON TFAC DEFERRABLE INITIALLY DEFERRED "
                   "FOR EACH ROW EXECUTE FUNCTION vsk_refus()");
    } else {
        d->execute("PRAGMA foreign_keys = ON");
        d->execute("CREATE TABLE vsk_parent (id INTEGER PRIMARY KEY)");
        d->execute("CREATE TABLE vsk_enfant (pid INTEGER REFERENCES vsk_parent (id) DEFERRABLE INITIALLY "
                   "DEFERRED)");
        d->execute(
            "CREATE TRIGGER vsk_refus AFTER UPDATE ON TFAC BEGIN INSERT INTO vsk_enfant VALUES (1); END");
    }
    T::reset();
    r = lancer();
    EXPECT_FALSE(r.termine);
    EXPECT_EQ(r.marquees, 0);
    commeAvant("Le fichier d'export ne doit pas être importé : les factures n'ont pas été marquées.");

    // Once the engine takes it, the next run marks the invoices with their file.
    d->execute(GetParam() == db::Engine::PostgreSQL ? "DROP TRIGGER vsk_refus ON TFAC"
                                                    : "DROP TRIGGER vsk_refus");
    T::reset();
    r = lancer();
    EXPECT_TRUE(r.termine);
    EXPECT_EQ(marquees(), (QStringList{"202600001", "202600002", "202600501", "202600801"}));
    EXPECT_NE(contenu("VENTES.TXT"), "ANCIEN\r\n");
}

TEST_P(Extraction, OneRunAtATime)
{
    std::unique_ptr<db::Database> autre;
    std::unique_ptr<QLockFile> verrou;
    if (GetParam() == db::Engine::PostgreSQL) {
        autre = db::Database::open(testsupport::pgFolder(), schemaPg);
        ASSERT_TRUE(autre->scalar("SELECT pg_try_advisory_lock(hashtext(current_schema() || '/extraction'))")
                        .toBool());
    } else {
        verrou = std::make_unique<QLockFile>(d->path() + ".extraction.lock");
        ASSERT_TRUE(verrou->tryLock(0));
    }
    EXPECT_FALSE(lancer().termine);
    EXPECT_EQ(T::shownMessages(), QStringList{"Une extraction est déjà en cours sur un autre poste."});
    EXPECT_EQ(posees(), QStringList{"ANCIEN"});
    // The other run ends (its lock released at once, not when its connection is gone).
    if (autre)
        autre->scalar("SELECT pg_advisory_unlock(hashtext(current_schema() || '/extraction'))");
    verrou.reset();
    T::reset();
    EXPECT_TRUE(lancer().termine);
}

// Two workstations start the run at the same moment, each in a process of its own: one posts,
// writes and marks, the other is refused before touching anything; every invoice is posted once.
TEST_P(Extraction, TwoWorkstationsAtOnce)
{
    {
        db::Transaction t(*d);
        for (int i = 0; i < 1500; ++i)
            facture(QString("2026%1").arg(10000 + i), QDate(2026, 1, 10), false);
        t.commit();
    }
    const QString go = dir.path() + "GO";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VOLSKAR_HEADLESS", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QStringList args{pg ? testsupport::pgFolder() : dir.path(), pg ? schemaPg : QString("VOLSKAR.db"),
                           core::ctx().Rep_Courant, go};
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(EXTRACTION_WORKER, args);
        ASSERT_TRUE(p->waitForStarted());
        postes.push_back(std::move(p));
    }
    QFile(go).open(QIODevice::WriteOnly);
    QList<int> codes;
    QStringList refus;
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        codes << p->exitCode();
        const QString sortie = QString::fromUtf8(p->readAllStandardOutput());
        if (p->exitCode() == 3)
            refus << sortie.trimmed();
    }
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(codes, (QList<int>{0, 3}));
    EXPECT_EQ(refus, QStringList{"Une extraction est déjà en cours sur un autre poste."});
    // One run's work: each invoice posted once, all marked, each in the file once.
    EXPECT_EQ(d->scalar("SELECT COUNT(DISTINCT TEXPV_NumFact) FROM TEXPV").toInt(), 1503);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM (SELECT TEXPV_NumFact FROM TEXPV GROUP BY TEXPV_NumFact "
                        "HAVING COUNT(DISTINCT TEXPV_NUM) > 1) x")
                  .toInt(),
              0);
    EXPECT_EQ(marquees().size(), 1504);
    QSet<QByteArray> dansLeFichier;
    for (const QByteArray &l : contenu("VENTES.TXT").split('\n'))
        if (!l.isEmpty())
            dansLeFichier.insert(l.split(';').at(0));
    EXPECT_EQ(dansLeFichier.size(), 1503);
}

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

INSTANTIATE_TEST_SUITE_P(Engines, Extraction, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
