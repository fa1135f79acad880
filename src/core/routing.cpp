#include "core/routing.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/trad.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Folder + file joined directly, as the routing table means them.
bool databaseExists(const QString &folder, const QString &file)
{
    return db::Database::exists(folder, file);
}

// A missing value read from the routing table counts as an empty text.
QString textOrEmpty(db::Recordset &rs, const QString &field)
{
    return rs.isNull(field) ? QString() : rs.text(field);
}

// Reads a text the old way: a missing value is an error.
QString textOrFail(db::Recordset &rs, const QString &field)
{
    if (rs.isNull(field))
        throw AppError(ErrInvalidUseOfNull, QStringLiteral("Utilisation incorrecte de Null"));
    return rs.text(field);
}

struct ModuleVars {
    qint16 code;
    QString *folder;
    QString *file;
};

} // namespace

QString Repert_Pere(const QString &path)
{
    for (int i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (isSeparator(c) || c == QLatin1Char(':'))
            return path.left(i + 1);
    }
    return QString();
}

QString repertFamille()
{
    // The working folder as the system names it: without its final separator, but for the root.
    QString workdir = ctx().Rep_Courant;
    if (workdir.size() > 1 && workdir.endsWith(QLatin1Char('/')))
        workdir.chop(1);
    return Repert_Pere(workdir);
}

QString cheminBaseEvolution()
{
    QString path = reglage(QString::fromLatin1(cleBaseEvolution)).toString();
    if (path.isEmpty())
        return repertFamille() + QStringLiteral("EvolutionV95.db");
    if (QDir::isRelativePath(path))
        path = repertFamille() + path;
    return path;
}

QString Rep_Fichiers_Appli(QString *erreur)
{
    const QString appli = ctx().Rep_Appli;
    QString dossier = appli;
    if (appli.isEmpty() || db::Database::isServerFolder(appli)) {
        const QString famille = repertFamille();
        dossier = reglage(QString::fromLatin1(cleDossierFichiersAppli)).toString().trimmed();
        if (dossier.isEmpty())
            dossier = famille;
        else if (QDir::isRelativePath(dossier))
            dossier = famille + dossier;
        if (!isSeparator(dossier.back()))
            dossier += QLatin1Char('/');
    }
    if (erreur) {
        const QFileInfo info(dossier);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            *erreur = TRAD(QStringLiteral("Le dossier des fichiers de l'application est inaccessible : ")) +
                      QDir::toNativeSeparators(dossier);
        else
            erreur->clear();
    }
    return dossier;
}

QString Calcul_Rep_Donnees(const QString &folder)
{
    // Scan from the second-to-last character back: the text after the first separator found,
    // without the last character.
    for (int i = folder.size() - 2; i >= 0; --i) {
        if (isSeparator(folder.at(i)))
            return folder.mid(i + 1, folder.size() - 1 - (i + 1));
    }
    return folder;
}

bool Control_Appli(db::Recordset &rsTpath, qint16 code, QString &folder, QString &file)
{
    try {
        rsTpath.seek(QStringLiteral("="), {code});
        if (rsTpath.noMatch()) {
            folder.clear();
            file.clear();
            return true;
        }
        file = textOrFail(rsTpath, QStringLiteral("TPATH_NOMMDB"));
        folder = textOrFail(rsTpath, QStringLiteral("TPATH_path"));
        if (folder.isEmpty())
            return true;
        if (databaseExists(folder, file))
            return true;
        desktop::msgBox(QStringLiteral("(Control Appli.): Base de données ") + folder + file +
                        TRAD(QStringLiteral(" introuvable.")));
        return false;
    } catch (...) {
        showTrap(
            trapTextOld(QStringLiteral("Procedure Control_Appli"), QStringLiteral("  "), currentErrorInfo()));
        throw EndProgram{1};
    }
}

void Init_Path()
{
    Context &c = ctx();
    const auto report = [](const ErrInfo &e) {
        showTrap(trapTextOld(QStringLiteral("Procedure Init_Path"), QStringLiteral("   "), e));
    };
    // Runs one step; a failure is reported and counts as the step's condition being met.
    const auto guarded = [&](const std::function<bool()> &step) -> bool {
        try {
            return step();
        } catch (const EndProgram &) {
            throw;
        } catch (...) {
            report(currentErrorInfo());
            return true;
        }
    };

    const std::initializer_list<QString *> vars = {
        &c.Rep_Appli, &c.Nom_Appli, &c.Rep_Stock,  &c.Nom_Stock,  &c.Rep_Planning,     &c.Nom_Planning,
        &c.Rep_Devis, &c.Nom_Devis, &c.Rep_Achats, &c.Nom_Achats, &c.Rep_Encaissement, &c.Nom_Encaissement};
    for (QString *v : vars)
        v->clear();

    // A routing database that cannot be read (missing, not a database, without its table) ends
    // the program with the reason: without routing nothing can be opened.
    const QString family = repertFamille();
    std::unique_ptr<db::Database> dbPath;
    std::unique_ptr<db::Recordset> rs;
    int rows = 0;
    // What is wrong, in the user's words, by the step that failed: the engine's text is logged.
    QString fault = TRAD(QStringLiteral("le fichier est introuvable."));
    try {
        dbPath = db::Database::open(family, QStringLiteral("DBPATH.db"));
        fault = TRAD(QStringLiteral("le fichier n'est pas une base de données."));
        fault = dbPath->tableDefs().exists(QStringLiteral("TPATH"))
                    ? TRAD(QStringLiteral("la table TPATH n'a pas de clé primaire."))
                    : TRAD(QStringLiteral("la table TPATH est absente."));
        rs = dbPath->openTable(QStringLiteral("TPATH"), db::OpenMode::ReadOnly);
        rs->setIndex(QStringLiteral("PrimaryKey"));
        fault = TRAD(QStringLiteral("la table TPATH ne peut être lue."));
        rows = rs->recordCount();
    } catch (...) {
        const ErrInfo e = currentErrorInfo();
        logTrap(e);
        rs.reset();
        dbPath.reset();
        if (e.number == db::ErrCannotOpen)
            fault = TRAD(QStringLiteral("le fichier n'est pas une base de données."));
        desktop::msgBox(TRAD(QStringLiteral("La base de routage ")) + family + QStringLiteral("DBPATH.db") +
                        TRAD(QStringLiteral(" ne peut être lue : ")) + fault);
        throw EndProgram{1};
    }
    if (rows == 0) {
        // Nothing is routed: the program cannot open its own database, and ends on this message.
        desktop::msgBox(TRAD(QStringLiteral("La table TPATH est vide. Chemins d'accès non définis")));
        rs.reset();
        dbPath.reset();
        throw EndProgram{1};
    }

    const auto closeRouting = [&] {
        rs.reset();
        dbPath.reset();
    };

    guarded([&] {
        rs->moveFirst();
        c.Nom_Trad = QStringLiteral("BDTRAD.db");
        if (c.Rep_Trad.isEmpty())
            c.Rep_Trad = textOrEmpty(*rs, QStringLiteral("TPATH_path"));
        return true;
    });

    const bool ownMissing = guarded([&] {
        rs->seek(QStringLiteral("="), {c.Code_Appli});
        return rs->noMatch();
    });
    if (ownMissing) {
        desktop::msgBox(TRAD(
            QStringLiteral("Erreur interne. Description de l'application non reconnue (voir DBPATH.MDB).")));
        closeRouting();
        throw EndProgram{1};
    }

    const bool ownFileMissing = guarded([&] {
        c.Nom_Appli = textOrEmpty(*rs, QStringLiteral("TPATH_NOMMDB"));
        c.Rep_Appli = textOrEmpty(*rs, QStringLiteral("TPATH_path"));
        return !databaseExists(c.Rep_Appli, c.Nom_Appli);
    });
    if (ownFileMissing) {
        desktop::msgBox(TRAD(QStringLiteral("Base de données ")) + c.Rep_Appli + c.Nom_Appli +
                        TRAD(QStringLiteral(" introuvable.")));
        closeRouting();
        throw EndProgram{1};
    }

    guarded([&] {
        c.Rep_Donnees = Calcul_Rep_Donnees(c.Rep_Appli);
        return true;
    });

    c.Module_Certificats = false;
    const bool certificates = guarded([&] {
        rs->seek(QStringLiteral("="), {qint16(8)});
        return !rs->noMatch() && rs->text(QStringLiteral("TPATH_PROD")) == QLatin1String("KESTRIN");
    });
    if (certificates)
        c.Module_Certificats = true;

    const QList<ModuleVars> modules = {{1, &c.Rep_Stock, &c.Nom_Stock},
                                       {2, &c.Rep_Appli, &c.Nom_Appli},
                                       {3, &c.Rep_Planning, &c.Nom_Planning},
                                       {4, &c.Rep_Devis, &c.Nom_Devis},
                                       {5, &c.Rep_Achats, &c.Nom_Achats},
                                       {6, &c.Rep_Planning, &c.Nom_Planning},
                                       {7, &c.Rep_Encaissement, &c.Nom_Encaissement}};
    guarded([&] {
        rs->moveFirst();
        return true;
    });
    for (int i = 0; i < c.Tab_Modules.size() - 1; ++i) {
        const qint16 code = c.Tab_Modules.at(i);
        for (const ModuleVars &m : modules) {
            if (m.code != code)
                continue;
            const bool ok = Control_Appli(*rs, code, *m.folder, *m.file);
            if (!ok) {
                m.folder->clear();
                m.file->clear();
            }
        }
    }
    closeRouting();
}

} // namespace core
