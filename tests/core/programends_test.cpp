// The real program, started headless in a family folder, for each way its start-up can end:
// every end returns its status, none by a signal.
#include "familyfixture.h"

#include "db/database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <functional>
#include <unistd.h>

namespace {

struct ProgramRun {
    QProcess::ExitStatus exit = QProcess::CrashExit;
    int status = -1;
    QString log;
    QString errors;
};

// Starts the program in the family's working folder as ADMIN with this password (none: empty).
ProgramRun runProgram(const Family &fam, const QString &password = "DEMO")
{
    QProcess p;
    p.setWorkingDirectory(fam.work());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VOLSKAR_HEADLESS", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VOLSKAR_PROFIL", "ADMIN");
    if (password.isEmpty())
        env.remove("VOLSKAR_MDP");
    else
        env.insert("VOLSKAR_MDP", password);
    p.setProcessEnvironment(env);
    p.start(VOLSKAR_EXE, {});
    ProgramRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the program did not end";
        return run;
    }
    run.exit = p.exitStatus();
    run.status = p.exitCode();
    run.errors = QString::fromUtf8(p.readAllStandardError());
    QFile log(fam.work() + "volskar.log");
    if (log.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(log.readAll());
    return run;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Makes a folder unwritable for the length of a scope: by its permissions, or for the
// superuser (whom permissions do not stop) by the file system's immutable flag.
class Unwritable
{
public:
    explicit Unwritable(const QString &folder)
        : m_folder(folder)
    {
        if (geteuid() == 0)
            QProcess::execute("chattr", {"+i", m_folder});
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~Unwritable()
    {
        if (geteuid() == 0)
            QProcess::execute("chattr", {"-i", m_folder});
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool holds() const
    {
        QFile probe(m_folder + "probe");
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_folder;
};

} // namespace

TEST(ProgramEnds, EachEndExitsWithItsStatusAndNoSignal)
{
    const struct {
        const char *what;
        std::function<void(Family &)> setup;
        const char *password;
        int status;
        const char *logged; // %1 = family folder
    } cases[] = {
        {"login granted", [](Family &) {}, "DEMO", 0, "[startup] menu band shown"},
        {"password in small letters", [](Family &) {}, "demo", 0, "[startup] menu band shown"},
        {"password refused", [](Family &) {}, "ABCD", 1, "[login] connexion refusée"},
        {"login abandoned", [](Family &) {}, "", 1, "connexion abandonnée"},
        {"password longer than four letters", [](Family &) {}, "DEMO123", 1,
         "[message] 4 lettres majuscules pour le mot de passe !"},
        {"password of other characters", [](Family &) {}, "DEM1", 1,
         "[message] 4 lettres majuscules pour le mot de passe !"},
        {"database of another version",
         [](Family &f) {
             f.exec("VOLSKAR.db", "DELETE FROM TPAR");
             f.exec("VOLSKAR.db", "INSERT INTO TPAR (TPAR_Ver) VALUES ('0.9')");
         },
         "DEMO", 1, "et la base de données en version 0.9"},
        {"structure upgraded", [](Family &f) { f.exec("VOLSKAR.db", "DROP TABLE TAFF_ACPTE"); }, "DEMO", 1,
         "- Ajout Table TAFF_ACPTE"},
        {"routing database of garbage",
         [](Family &f) { writeFile(f.root() + "DBPATH.db", QByteArray(4096, '\x5a')); }, "DEMO", 1,
         "[message] La base de routage %1DBPATH.db ne peut être lue : "},
        {"routing database empty", [](Family &f) { writeFile(f.root() + "DBPATH.db", {}); }, "DEMO", 1,
         "[message] La base de routage %1DBPATH.db ne peut être lue : "},
        {"routing database without its table",
         [](Family &f) {
             auto d = db::Database::open(f.root(), "DBPATH.db");
             d->execute("DROP TABLE TPATH");
         },
         "DEMO", 1, "[message] La base de routage %1DBPATH.db ne peut être lue : "},
    };
    for (const auto &tc : cases) {
        Family fam;
        tc.setup(fam);
        const ProgramRun run = runProgram(fam, tc.password);
        EXPECT_EQ(run.exit, QProcess::NormalExit) << tc.what;
        EXPECT_EQ(run.status, tc.status) << tc.what << "\n" << run.log.toStdString();
        const QString logged = QString::fromUtf8(tc.logged).replace("%1", fam.root());
        EXPECT_TRUE(run.log.contains(logged)) << tc.what << "\n" << run.log.toStdString();
        EXPECT_EQ(run.log.contains("[startup] menu band shown"), tc.status == 0) << tc.what;
        EXPECT_FALSE(run.log.contains("La table TPATH est vide")) << tc.what;
        EXPECT_FALSE(run.log.contains("DEMO")) << tc.what; // no password reaches the log
    }
}

// Faults of the files the start needs, each said once, in French, naming the file; the working
// folder and the run log on the error output, since no log can hold them.
TEST(ProgramEnds, StartUpFilesAtFault)
{
    {
        Family fam;
        fam.clearRoutes();
        const ProgramRun run = runProgram(fam);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.log.count("[message] "), 1) << run.log.toStdString();
        EXPECT_TRUE(run.log.contains("[message] La table TPATH est vide. Chemins d'accès non définis"))
            << run.log.toStdString();
    }
    {
        Family fam;
        QFile::remove(fam.root() + "DBPATH.db");
        const ProgramRun run = runProgram(fam);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.log.contains("[message] La base de routage " + fam.root() +
                                     "DBPATH.db ne peut être lue : le fichier est introuvable."))
            << run.log.toStdString();
        EXPECT_EQ(run.log.count("[message] "), 1) << run.log.toStdString(); // the engine's text is only logged
    }
    {
        // A folder where the run log should be.
        Family fam;
        ASSERT_TRUE(QDir(fam.work()).mkdir("volskar.log"));
        const ProgramRun run = runProgram(fam);
        EXPECT_EQ(run.exit, QProcess::NormalExit);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains("Le journal " + fam.work() +
                                        "volskar.log ne peut être ouvert : le programme ne peut démarrer."))
            << run.errors.toStdString();
    }
    {
        // The working folder deleted once the program is in it.
        Family fam;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VOLSKAR_HEADLESS", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start("/bin/sh", {"-c", "cd \"$1\" && rm -rf \"$1\" && exec \"$2\"", "sh", fam.work(), VOLSKAR_EXE});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(errors.contains("Le dossier de travail ")) << errors.toStdString();
        EXPECT_TRUE(errors.contains(" est introuvable : le programme ne peut démarrer.")) << errors.toStdString();
    }
}

TEST(ProgramEnds, SecondCopyInTheSameWorkingFolder)
{
    Family fam;
    // The first copy holds the working folder's lock for its whole run.
    QLockFile first(fam.work() + "BDLOC.lck");
    ASSERT_TRUE(first.tryLock(0));
    const ProgramRun run = runProgram(fam);
    EXPECT_EQ(run.exit, QProcess::NormalExit);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.log.contains("[message] Cette application est déjà ouverte !")) << run.log.toStdString();
    first.unlock();
    EXPECT_EQ(runProgram(fam).status, 0);
}

TEST(ProgramEnds, WorkingFolderThatCannotBeWritten)
{
    Family fam;
    writeFile(fam.work() + "volskar.log", {}); // a log left by an earlier run can still be written
    const QString message = "Le dossier de travail " + fam.work() +
                            " n'est pas accessible en écriture : le programme ne peut démarrer.";
    {
        Unwritable locked(fam.work());
        if (!locked.holds())
            GTEST_SKIP() << "this file system cannot make a folder unwritable to the superuser";
        const ProgramRun run = runProgram(fam);
        EXPECT_EQ(run.exit, QProcess::NormalExit);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.log.contains("[message] " + message)) << run.log.toStdString();
        EXPECT_TRUE(run.errors.contains(message)) << run.errors.toStdString();
    }
    EXPECT_EQ(runProgram(fam).status, 0);
}
