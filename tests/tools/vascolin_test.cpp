#include "familyfixture.h"
#include "testsupport.h"

#include "db/database.h"
#include "tools/db_compactor/compactage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace vascolin;

namespace {

// A small base with `n` rows of some width in T, the rows past the tenth deleted so that the
// compaction has room to give back.
void base(const QString &chemin, int n = 40)
{
    const QFileInfo info(chemin);
    QDir().mkpath(info.absolutePath());
    auto d = db::Database::create(info.absolutePath() + "/", info.fileName());
    d->execute("CREATE TABLE T (T_Id INTEGER PRIMARY KEY, T_Texte TEXT)");
    db::Transaction t(*d);
    for (int i = 1; i <= n; ++i)
        d->execute("INSERT INTO T (T_Id, T_Texte) VALUES (?, ?)", {i, QString(500, QChar('a' + i % 26))});
    t.commit();
    d->execute("DELETE FROM T WHERE T_Id > 10");
}

// Every row of every table of an SQLite file, read by the driver alone.
QStringList contenu(const QString &chemin)
{
    QStringList lignes;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "lecture");
        c.setDatabaseName(chemin);
        c.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!c.open())
            return {"cannot open " + chemin};
        QStringList tables;
        QSqlQuery q(c);
        q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (q.next())
            tables.append(q.value(0).toString());
        for (const QString &table : tables) {
            QSqlQuery r(c);
            r.exec("SELECT * FROM \"" + table + "\"");
            QStringList rows;
            while (r.next()) {
                QStringList values;
                for (int i = 0; i < r.record().count(); ++i)
                    values.append(r.value(i).isNull() ? "<null>" : r.value(i).toString());
                rows.append(values.join('|'));
            }
            rows.sort();
            lignes.append(table + ": " + QString::number(rows.size()));
            lignes.append(rows);
        }
    }
    QSqlDatabase::removeDatabase("lecture");
    return lignes;
}

QByteArray empreinte(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                       : QByteArray();
}

// The boxes of a run, answered as told: the confirmation by `reponse`.
struct Reponses {
    bool reponse = true;
    QStringList avertissements, questions, erreurs, progression;
    Appels appels()
    {
        Appels a;
        a.avertir = [this](const QString &t) { avertissements.append(t); };
        a.confirmer = [this](const QString &t) {
            questions.append(t);
            return reponse;
        };
        a.erreur = [this](const QString &t) { erreurs.append(t); };
        a.progression = [this](const QString &t) { progression.append(t); };
        a.delaiVerrouMs = 300;
        return a;
    }
};

const QString avertissement = "Cette opération ne peut être effectuée pendant l'utilisation des modules de "
                              "MAVRILEK.\r\nIl convient de faire "
                              "quitter tous les utilisateurs de MAVRILEK pour ce traitement ...";

} // namespace

TEST(VascolinNoms, DerivedFromTheFileNameOnly)
{
    const struct {
        const char *chemin, *copie, *sauvegarde;
    } cas[] = {
        {"/f/VOLSKAR.db", "/f/VOLSKAR_NEW.db", "/f/VOLSKAR.BAKDB"},
        {"/f/volskar.DB", "/f/volskar_NEW.db", "/f/volskar.BAKDB"},
        {"/bases.db/x/ARCHIVE.db", "/bases.db/x/ARCHIVE_NEW.db", "/bases.db/x/ARCHIVE.BAKDB"},
        {"/f/a.db.db", "/f/a.db_NEW.db", "/f/a.db.BAKDB"},
    };
    for (const auto &c : cas) {
        const NomsDerives n = nomsDerives(c.chemin);
        EXPECT_EQ(n.copie, c.copie);
        EXPECT_EQ(n.sauvegarde, c.sauvegarde);
    }
    for (const char *nom :
         {"LURIMBAS.db", "volskar.db", "Draquine.DB", "TELUMBRA.db", "OSKEVARD.db", "FORNAXEL.db"})
        EXPECT_TRUE(estBaseModule(nom)) << nom;
    for (const char *nom : {"ENCAISSE.db", "ARCHIVE.db", "VOLSKAR_NEW.db", "VOLSKAR.BAKDB", "DBPATH.db"})
        EXPECT_FALSE(estBaseModule(nom)) << nom;
    EXPECT_EQ(avecSeparateur("/a/b"), "/a/b/");
    EXPECT_EQ(avecSeparateur("/a/b/"), "/a/b/");
}

// The runs of the folder's edge cases: which bases are taken, what is asked and said, which
// files are rewritten.
TEST(VascolinRun, WhatIsTakenAskedAndSaid)
{
    enum Choix { Modules, Toutes };
    const struct {
        const char *nom;
        QStringList fichiers; // bases made in the folder ("/" ends a subfolder; "*" a plain file)
        Choix choix;
        bool reponse;
        QStringList bases;      // taken, in order
        QStringList compactees; // with a backup beside them afterwards
        Bilan::Fin fin;
        const char *statut; // the status at the end, "%" for the folder
        int questions;
    } cas[] = {
        {"the module databases only",
         {"VOLSKAR.db", "ARCHIVE.db", "lurimbas.db"},
         Modules,
         true,
         {"lurimbas.db", "VOLSKAR.db"},
         {"lurimbas.db", "VOLSKAR.db"},
         Bilan::Terminee,
         "%VOLSKAR.DB compactée\r\n%LURIMBAS.DB compactée\r\n",
         1},
        {"every base",
         {"VOLSKAR.db", "ARCHIVE.db"},
         Toutes,
         true,
         {"ARCHIVE.db", "VOLSKAR.db"},
         {"ARCHIVE.db", "VOLSKAR.db"},
         Bilan::Terminee,
         "%VOLSKAR.DB compactée\r\n%ARCHIVE.DB compactée\r\n",
         1},
        {"only other bases", {"ARCHIVE.db", "AUTRE.db"}, Modules, true, {}, {}, Bilan::Terminee, "", 0},
        {"cancelled",
         {"VOLSKAR.db", "DRAQUINE.db"},
         Modules,
         false,
         {"DRAQUINE.db", "VOLSKAR.db"},
         {},
         Bilan::Annulee,
         "Bases trouvées: \r\nDRAQUINE.DB\r\nVOLSKAR.DB\r\n",
         1},
        {"a leftover compacted copy",
         {"ARCHIVE.db", "VOLSKAR.db", "VOLSKAR_NEW.db"},
         Modules,
         true,
         {"VOLSKAR.db"},
         {},
         Bilan::Echec,
         "Base <%VOLSKAR.DB> : traitement impossible...\r\n",
         1},
        {"a leftover copy, every base",
         {"ARCHIVE.db", "VOLSKAR.db", "VOLSKAR_NEW.db"},
         Toutes,
         true,
         {"ARCHIVE.db", "VOLSKAR.db", "VOLSKAR_NEW.db"},
         {"ARCHIVE.db"},
         Bilan::Echec,
         "Base <%VOLSKAR.DB> : traitement impossible...\r\n%ARCHIVE.DB compactée\r\n",
         1},
        {"the second of three failing",
         {"A.db", "B.db", "B_NEW.db*", "C.db"},
         Toutes,
         true,
         {"A.db", "B.db", "B_NEW.db", "C.db"},
         {"A.db"},
         Bilan::Echec,
         "Base <%B.DB> : traitement impossible...\r\n%A.DB compactée\r\n",
         1},
        {"subfolders, links and other files left out",
         {"SOUS.db/", "VOLSKAR.db", "notes.txt*", "VOLSKAR.BAKDB*"},
         Toutes,
         true,
         {"VOLSKAR.db"},
         {"VOLSKAR.db"},
         Bilan::Terminee,
         "%VOLSKAR.DB compactée\r\n",
         1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        testsupport::TempDir tmp;
        const QString dossier = tmp.file("bases.db"); // typed without its separator
        QDir().mkpath(dossier);
        for (const QString &f : c.fichiers) {
            if (f.endsWith('/'))
                base(dossier + "/" + f + "DEDANS.db");
            else if (f.endsWith('*')) {
                QFile plain(dossier + "/" + f.chopped(1));
                ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
                plain.write("pas une base");
            } else
                base(dossier + "/" + f);
        }
        if (QString(c.nom).contains("links")) {
            base(tmp.file("ailleurs.db"));
            ASSERT_TRUE(QFile::link(tmp.file("ailleurs.db"), dossier + "/LIEN.db"));
        }
        QMap<QString, QByteArray> avant;
        for (const QString &f : QDir(dossier).entryList(QDir::Files))
            avant[f] = empreinte(dossier + "/" + f);

        Reponses r;
        r.reponse = c.reponse;
        const Bilan b = Executer(dossier, c.choix == Toutes, r.appels());
        const QString d = dossier + "/";
        EXPECT_EQ(b.dossier, d);
        EXPECT_EQ(b.fin, c.fin);
        QStringList bases;
        for (const QString &f : c.bases)
            bases.append(d + f);
        EXPECT_EQ(b.bases, bases);
        EXPECT_EQ(b.compactees, c.compactees.size());
        EXPECT_EQ(b.statut, QString::fromUtf8(c.statut).replace("%", d));
        EXPECT_EQ(r.questions.size(), c.questions);
        ASSERT_GE(r.avertissements.size(), 1);
        EXPECT_EQ(r.avertissements.front(), avertissement);
        if (c.fin == Bilan::Terminee || c.fin == Bilan::Echec) {
            const QString final = c.fin == Bilan::Terminee ? "Traitement terminé..."
                                                           : "Le traitement n'a pas pu être effectué ...";
            EXPECT_EQ(b.message, final + QString(" (%1 base(s) compactée(s))").arg(c.compactees.size()));
            EXPECT_EQ(r.avertissements.last(), b.message);
        }
        EXPECT_EQ(r.erreurs.size(), c.fin == Bilan::Echec ? 1 : 0) << r.erreurs.join('\n').toStdString();
        // Bases compacted get their backup; every other file is as it was.
        for (const QString &f : QDir(dossier).entryList(QDir::Files)) {
            if (f.endsWith(".BAKDB") && (!avant.contains(f) || c.compactees.contains(f.chopped(6) + ".db"))) {
                EXPECT_TRUE(c.compactees.contains(f.chopped(6) + ".db")) << f.toStdString();
                continue;
            }
            if (c.compactees.contains(f))
                EXPECT_NE(empreinte(d + f), avant.value(f)) << f.toStdString();
            else
                EXPECT_EQ(empreinte(d + f), avant.value(f)) << f.toStdString();
        }
        for (const QString &f : c.compactees)
            EXPECT_TRUE(QFile::exists(nomsDerives(d + f).sauvegarde)) << f.toStdString();
    }
}

TEST(VascolinRun, NothingToDoOrNotHere)
{
    testsupport::TempDir tmp;
    Reponses r;
    Bilan b = Executer(tmp.path(), true, r.appels());
    EXPECT_EQ(b.fin, Bilan::Aucune);
    EXPECT_EQ(b.message, "Aucune base trouvée !!!");
    EXPECT_TRUE(r.avertissements.isEmpty());

    b = Executer("postgresql://127.0.0.1:5432/famille/", true, r.appels());
    EXPECT_EQ(b.fin, Bilan::Serveur);
    EXPECT_EQ(r.erreurs,
              QStringList{"Ces bases sont sur un serveur : leur compactage est l'affaire du serveur."});
    EXPECT_TRUE(r.avertissements.isEmpty());

    b = Executer(tmp.file("absent"), true, r.appels());
    EXPECT_EQ(b.fin, Bilan::Illisible);
    EXPECT_TRUE(r.avertissements.isEmpty());
}

// Each base keeps its rows and its backup holds the state before the run; two runs in a row
// keep the state before the second; a connection open across the run reads and writes the
// compacted file.
TEST(VascolinSurete, RowsKeptBackupAndOpenConnection)
{
    testsupport::TempDir tmp;
    const QString d = tmp.path();
    base(d + "VOLSKAR.db", 200);
    base(d + "LURIMBAS.db", 30);
    const QStringList volskar = contenu(d + "VOLSKAR.db");
    const qint64 taille = QFileInfo(d + "VOLSKAR.db").size();
    auto ouverte = db::Database::open(d, "VOLSKAR.db");
    EXPECT_EQ(ouverte->scalar("SELECT COUNT(*) FROM T").toInt(), 10);

    Reponses r;
    Bilan b = Executer(d, false, r.appels());
    ASSERT_EQ(b.fin, Bilan::Terminee) << r.erreurs.join('\n').toStdString();
    EXPECT_EQ(contenu(d + "VOLSKAR.db"), volskar);
    EXPECT_EQ(contenu(d + "VOLSKAR.BAKDB"), volskar);
    EXPECT_LT(QFileInfo(d + "VOLSKAR.db").size(), taille);
    EXPECT_FALSE(QFile::exists(d + "VOLSKAR_NEW.db"));
    EXPECT_EQ(r.progression.first(), "Traitement: \r\n" + d + "LURIMBAS.DB en cours...");

    EXPECT_EQ(ouverte->scalar("SELECT COUNT(*) FROM T").toInt(), 10);
    ouverte->execute("INSERT INTO T (T_Id, T_Texte) VALUES (999, 'entre deux')");
    const QStringList entre = contenu(d + "VOLSKAR.db");
    EXPECT_EQ(entre.size(), volskar.size() + 1);

    b = Executer(d, false, r.appels());
    ASSERT_EQ(b.fin, Bilan::Terminee) << r.erreurs.join('\n').toStdString();
    EXPECT_EQ(contenu(d + "VOLSKAR.BAKDB"), entre);
    EXPECT_EQ(contenu(d + "VOLSKAR.db"), entre);
}

// A workstation writing in a base (another process): the base fails untouched, said as in use,
// and the run stops there.
TEST(VascolinSurete, ABaseInUseIsLeftAlone)
{
    testsupport::TempDir tmp;
    const QString d = tmp.path();
    for (const char *nom : {"DRAQUINE.db", "LURIMBAS.db", "VOLSKAR.db"})
        base(d + nom);
    const QByteArray avant = empreinte(d + "LURIMBAS.db");
    QProcess poste;
    poste.start(TOOLS_LOCK_HOLDER, {d + "LURIMBAS.db"});
    ASSERT_TRUE(poste.waitForReadyRead(10000)) << poste.readAllStandardError().toStdString();
    ASSERT_EQ(poste.readLine().trimmed(), "held");

    Reponses r;
    const Bilan b = Executer(d, false, r.appels());
    poste.closeWriteChannel();
    poste.waitForFinished(10000);
    EXPECT_EQ(b.fin, Bilan::Echec);
    EXPECT_EQ(b.compactees, 1);
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_EQ(r.erreurs[0], "Base <" + d + "LURIMBAS.DB> : \r\nbase en cours d'utilisation");
    EXPECT_EQ(empreinte(d + "LURIMBAS.db"), avant);
    EXPECT_FALSE(QFile::exists(d + "LURIMBAS.BAKDB"));
    EXPECT_FALSE(QFile::exists(d + "VOLSKAR.BAKDB"));
    EXPECT_TRUE(QFile::exists(d + "DRAQUINE.BAKDB"));
    EXPECT_EQ(contenu(d + "LURIMBAS.db"), contenu(d + "DRAQUINE.db")); // the holder's writes never landed
}

// A failure after the compaction puts the base back as its backup holds it; a damaged base is
// refused before anything is written.
TEST(VascolinSurete, FailureAfterCompactionAndDamagedBase)
{
    testsupport::TempDir tmp;
    const QString d = tmp.path();
    base(d + "VOLSKAR.db", 50);
    base(d + "TELUMBRA.db", 50);
    const QStringList avant = contenu(d + "VOLSKAR.db");
    Reponses r;
    Appels a = r.appels();
    a.apresCompactage = [](db::Database &base) {
        base.execute("DELETE FROM T");
        throw db::DbError(db::ErrSql, "écriture refusée");
    };
    Bilan b = Executer(d, false, a);
    EXPECT_EQ(b.fin, Bilan::Echec);
    EXPECT_EQ(b.compactees, 0);
    EXPECT_EQ(contenu(d + "TELUMBRA.db").mid(0, 1), QStringList{"T: 10"});
    EXPECT_FALSE(QFile::exists(d + "VOLSKAR.BAKDB")); // the run stopped at the first base
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_TRUE(
        r.erreurs[0].startsWith("Base <" + d + "TELUMBRA.DB> : \r\nécriture refusée ; la base a été remise"))
        << r.erreurs[0].toStdString();
    EXPECT_EQ(b.statut, "Base <" + d + "TELUMBRA.DB> : traitement impossible...\r\n");

    // Bytes overwritten in the middle of the file.
    QFile::remove(d + "TELUMBRA.db");
    QFile::remove(d + "TELUMBRA.BAKDB");
    {
        auto grande = db::Database::open(d, "VOLSKAR.db");
        grande->execute("CREATE INDEX IdxTexte ON T (T_Texte)");
        db::Transaction t(*grande);
        for (int i = 100; i < 600; ++i)
            grande->execute("INSERT INTO T (T_Id, T_Texte) VALUES (?, ?)", {i, QString(300, QChar('k'))});
        t.commit();
    }
    {
        QFile f(d + "VOLSKAR.db");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(3 * 4096, '\x5a'));
    }
    const QByteArray abimee = empreinte(d + "VOLSKAR.db");
    Reponses r2;
    b = Executer(d, false, r2.appels());
    EXPECT_EQ(b.fin, Bilan::Echec);
    ASSERT_EQ(r2.erreurs.size(), 1);
    EXPECT_TRUE(r2.erreurs[0].startsWith("Base <" + d + "VOLSKAR.DB> : \r\n")) << r2.erreurs[0].toStdString();
    EXPECT_GT(r2.erreurs[0].size(), QString("Base <" + d + "VOLSKAR.DB> : \r\n").size());
    EXPECT_EQ(empreinte(d + "VOLSKAR.db"), abimee);
    EXPECT_FALSE(QFile::exists(d + "VOLSKAR.BAKDB"));
}

// On a copy of the demo family: the folder proposed is its data folder, and every table of every
// module database holds the same rows after the run, each backup those before it.
TEST(VascolinDemo, EveryRowKept)
{
    const QString root = sharedDemoFamily("vascolin");
    ASSERT_FALSE(root.isEmpty());
    QString propose;
    ASSERT_TRUE(dossierPropose(root + "VOLSKAR/", &propose));
    EXPECT_EQ(propose, root + "data/");
    const QStringList modules = {"DRAQUINE.db", "LURIMBAS.db", "OSKEVARD.db", "TELUMBRA.db", "VOLSKAR.db"};
    QMap<QString, QStringList> avant;
    for (const QString &m : modules) {
        avant[m] = contenu(propose + m);
        EXPECT_GT(avant[m].size(), 10) << m.toStdString();
    }
    const QByteArray encaisse = empreinte(propose + "ENCAISSE.db");
    Reponses r;
    const Bilan b = Executer(propose, false, r.appels());
    EXPECT_EQ(b.fin, Bilan::Terminee) << r.erreurs.join('\n').toStdString();
    EXPECT_EQ(b.compactees, 5);
    EXPECT_EQ(b.message, "Traitement terminé... (5 base(s) compactée(s))");
    for (const QString &m : modules) {
        EXPECT_EQ(contenu(propose + m), avant[m]) << m.toStdString();
        EXPECT_EQ(contenu(propose + nomsDerives(propose + m).sauvegarde.mid(propose.size())), avant[m])
            << m.toStdString();
    }
    EXPECT_EQ(empreinte(propose + "ENCAISSE.db"), encaisse);
    releaseDemoFamily("vascolin");
}
