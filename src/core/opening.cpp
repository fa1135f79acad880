#include "core/opening.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>
#include <cstdio>

namespace core {

QString nomBaseLocale()
{
    return QStringLiteral("BDLOC.db");
}

namespace {

struct Module {
    qint16 code;
    QString *folder;
    QString *file;
    std::unique_ptr<db::Database> *handle;
};

// The local work database is private to its working folder. On this system an open file can
// be deleted under another process, so a second copy started from the same folder is told
// apart by an explicit lock held for the whole run.
void lockWorkFolder(Context &c)
{
    auto lock = std::make_unique<QLockFile>(c.Rep_Courant + QStringLiteral("BDLOC.lck"));
    lock->setStaleLockTime(0); // only a lock left by a dead process is stale
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            throw AppError(3045, QStringLiteral("Fichier en cours d'utilisation"));
        // Not another copy: a lock file that cannot be written or read.
        throw AppError(70, TRAD(QStringLiteral("Le verrou ")) + c.Rep_Courant + QStringLiteral("BDLOC.lck") +
                               TRAD(QStringLiteral(" ne peut être pris.")));
    }
    c.Verrou_Loc = std::move(lock);
}

// The working folder receives the engine check's log, the lock and the local work database: one
// that cannot be written ends the program, saying so. Its run log lies there too, so a run without
// a window also says it on its error output.
void verifierDossierTravail(const Context &c)
{
    QTemporaryFile probe(c.Rep_Courant + QStringLiteral("volskar_XXXXXX.tmp"));
    if (probe.open())
        return;
    const QString text =
        TRAD(QStringLiteral("Le dossier de travail ")) + c.Rep_Courant +
        TRAD(QStringLiteral(" n'est pas accessible en écriture : le programme ne peut démarrer."));
    if (desktop::isHeadless())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    desktop::msgBox(text);
    throw EndProgram{1};
}

} // namespace

bool Ouverture_Bases(const std::function<void()> &appliOuverte)
{
    Context &c = ctx();
    QString currentFolder, currentFile;

    verifierDossierTravail(c);
    try {
        // The components are checked before any database is written: when the program's database
        // is opened first for the login's check started ahead, right after it, so that the check
        // runs meanwhile; otherwise before any database is opened.
        bool composantsVerifies = false;
        const auto controlerComposants = [&] {
            if (composantsVerifies)
                return;
            // A failure here names no database, as before any was opened.
            currentFolder.clear();
            currentFile.clear();
            Controle_Version_Moteur();
            composantsVerifies = true;
        };
        if (!appliOuverte)
            controlerComposants();
        const QList<Module> modules = {{2, &c.Rep_Appli, &c.Nom_Appli, &c.Db_Appli},
                                       {1, &c.Rep_Stock, &c.Nom_Stock, &c.Db_Stock},
                                       {4, &c.Rep_Devis, &c.Nom_Devis, &c.Db_Devis},
                                       {5, &c.Rep_Achats, &c.Nom_Achats, &c.Db_Achats},
                                       {3, &c.Rep_Planning, &c.Nom_Planning, &c.Db_Planning},
                                       {6, &c.Rep_Planning, &c.Nom_Planning, &c.Db_Planning},
                                       {7, &c.Rep_Encaissement, &c.Nom_Encaissement, &c.Db_Encaissement}};
        for (int i = 0; i < c.Tab_Modules.size() - 1; ++i) {
            for (const Module &m : modules) {
                if (m.code != c.Tab_Modules.at(i) || m.folder->isEmpty())
                    continue;
                if (m.handle != &c.Db_Appli)
                    controlerComposants();
                currentFolder = *m.folder;
                currentFile = *m.file;
                *m.handle = db::Database::open(*m.folder, *m.file);
                if (m.handle == &c.Db_Appli && appliOuverte) {
                    appliOuverte();
                    controlerComposants();
                }
            }
        }
        controlerComposants();
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        logTrap(currentErrorInfo());
        desktop::msgBox(QStringLiteral("(Ouverture Bases): La base de données ") + currentFolder +
                        currentFile + QStringLiteral(" n'a pu être ouverte !"));
        return false;
    }

    const QString locPath = c.Rep_Courant + nomBaseLocale();
    // What the rebuild was doing, for its failure message; empty while the lock is taken.
    QString etape;
    try {
        if (!c.Verrou_Loc) {
            try {
                lockWorkFolder(c);
            } catch (const AppError &e) {
                if (e.number() != 3045)
                    etape = TRAD(QStringLiteral("verrouillage du dossier de travail"));
                throw;
            }
        }
        c.Db_Loc.reset();
        etape = TRAD(QStringLiteral("suppression du fichier"));
        if (QFileInfo::exists(locPath)) {
            QFile old(locPath);
            if (!old.remove())
                throw AppError(70, old.errorString());
        }
        // The local database is made again at every start: its writes need not reach the disk.
        etape = TRAD(QStringLiteral("création du fichier"));
        c.Db_Loc = db::Database::create(c.Rep_Courant, nomBaseLocale());
        c.Db_Loc->setDurable(false);

        if (!c.Db_Appli) {
            desktop::msgBox(QStringLiteral("(Ouverture Bases): La base de données ") + c.Rep_Appli +
                            c.Nom_Appli + QStringLiteral(" n'a pu être ouverte !"));
            throw EndProgram{1};
        }

        // Copies of the program's work tables, columns and rows, without their indexes. On a
        // server database names are case-insensitive, so "tmp_" and "TMP_" are the same name there.
        const Qt::CaseSensitivity prefixCase =
            c.Db_Appli->engine() == db::Engine::SQLite ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (const QString &table : c.Db_Appli->tableDefs().tables()) {
            if (table.startsWith(QLatin1String("TMP_"), prefixCase)) {
                // Keep the catalogue's spelling of the name (a server gives names back in lower case).
                const db::TableDef *def = schema::find(schema::Base::Appli, table);
                etape = TRAD(QStringLiteral("copie de la table ")) + table;
                db::copyTable(*c.Db_Appli, table, *c.Db_Loc, def ? def->name : table);
            }
        }
        // The local work tables of the catalogue that are no copies (the CAD work table).
        etape = TRAD(QStringLiteral("création des tables de travail"));
        schema::createMissingTables(*c.Db_Loc, schema::Base::Loc);
        c.Db_Loc->tableDefs().refresh();
        c.Db_Loc.reset();
        etape = TRAD(QStringLiteral("ouverture du fichier"));
        c.Db_Loc = db::Database::open(c.Rep_Courant, nomBaseLocale());
        c.Db_Loc->setDurable(false);
        Ouvre_Trad();
    } catch (const EndProgram &) {
        throw;
    } catch (...) {
        const ErrInfo e = currentErrorInfo();
        logTrap(e);
        // Only another copy of the program holding the working folder is "already open"; any
        // other failure says what failed and why.
        if (etape.isEmpty())
            desktop::msgBox(TRAD(QStringLiteral("Cette application est déjà ouverte !")));
        else
            desktop::msgBox(TRAD(QStringLiteral("La base de travail ")) + locPath +
                            TRAD(QStringLiteral(" n'a pu être reconstruite (")) + etape +
                            QStringLiteral(") : ") + e.description);
        return false;
    }
    return true;
}

} // namespace core
