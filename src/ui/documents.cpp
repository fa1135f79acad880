// Documents folders and the link to the document base.
#include "ui/documents.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "desktop/programs.h"
#include "desktop/runlog.h"
#include "forms/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ui {

namespace {

// The document folder of this run (Init_Repert_Doc).
struct RepertoireDocuments {
    QString folder;
};

QString &repDoc()
{
    return core::ctx().state<RepertoireDocuments>().folder;
}

// A path of the program as it is used: one relative to nothing lies in the working folder, so
// that the result does not hang on the process's current folder.
QString inWorkingFolder(const QString &path)
{
    if (db::Database::isServerFolder(path))
        return path;
    if (path.isEmpty())
        return core::ctx().Rep_Courant;
    if (QDir::isRelativePath(path))
        return core::ctx().Rep_Courant + path;
    return path;
}

// A folder on a database server has no place for documents: nothing is made.
bool createFolder(const QString &path)
{
    if (db::Database::isServerFolder(path))
        return false;
    const QString full = inWorkingFolder(path);
    if (QFileInfo::exists(full))
        return false;
    return QDir().mkdir(full);
}

void checkFileName(const QString &file)
{
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..") ||
        file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.contains(QChar(0)))
        throw core::AppError(52, QStringLiteral("Nom de fichier incorrect : ") + file);
}

QString findDocument(const QString &folder, const QString &file, const QString &documents)
{
    try {
        checkFileName(file);
        const QString inFolder = inWorkingFolder(folder + file);
        if (QFileInfo(inFolder).isFile())
            return inFolder;
        if (!documents.isEmpty() && QFileInfo(inWorkingFolder(documents)).isDir())
            return inWorkingFolder(documents) + QLatin1Char('/') + file;
        return inFolder;
    } catch (...) {
        core::showTrap(QStringLiteral("Rech. doc: ") + core::currentErrorInfo().description);
        return QString();
    }
}

// An argument given to the document-base program: a value it cannot take for an option and
// that stays one line.
bool isArgument(const QString &value, int maxSize)
{
    if (value.isEmpty() || value.size() > maxSize || value.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : value) {
        const QChar::Category cat = c.category();
        if (!c.isPrint() || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

struct Projet {
    const char *key;
    bool achats; // the linked table lies in the purchasing database, else in the program's
    const char *table, *champ, *champ2, *champ3;
};

const Projet projets[] = {
    {"ZURK-CLIENTS", false, "TCLI", "TCLI_CODE", "TCLI_RS", "TCLI_Ville"},
    {"ZURK-AFFAIRES-SM", false, "TAFF", "TAFF_NUMAFF", "TAFF_CODCLI", "TAFF_LIBOPE"},
    {"ZURK-AFFAIRES-STD", false, "TAFS", "TAFS_NUMAFF", "TAFS_CODCLI", "TAFS_LIBOPE"},
    {"ZURK-BLSTD", false, "TBLI", "TBLI_NUMBL", "TBLI_NUMAFF", "TBLI_NOMCLIENT"},
    {"ZURK-CMDES", true, "TCMD", "TCMD_NUMCMDE", "TCMD_NUMAFF", "TCMD_CODFOURN"},
};

} // namespace

QString Rep_Doc()
{
    return repDoc();
}

bool Init_Repert_Doc(const QString &folder, const QString &module)
{
    repDoc() = folder + QStringLiteral("DOC_") + module;
    return createFolder(repDoc());
}

bool Init_Repert_Doc_Devis(const QString &folder, const QString &module)
{
    if (folder.isEmpty())
        return false;
    return createFolder(folder + QStringLiteral("DOC_") + module);
}

QString Dossier_Fichiers_Appli()
{
    QString erreur;
    const QString dossier = core::Rep_Fichiers_Appli(&erreur);
    if (!erreur.isEmpty()) {
        forms::messageBox(erreur, QMessageBox::Ok, QMessageBox::Warning);
        return QString();
    }
    return dossier;
}

QString Rech_Doc(const QString &folder, const QString &file)
{
    return findDocument(folder, file, repDoc());
}

QString Rech_Doc_Devis(const QString &folder, const QString &file)
{
    // A quotes database on a server has no folder: its documents lie with the program's files.
    const QString dossier = db::Database::isServerFolder(folder) ? core::Rep_Fichiers_Appli() : folder;
    return findDocument(dossier, file, dossier.isEmpty() ? QString() : dossier + QStringLiteral("DOC_TELUMBRA"));
}

namespace {
// The folder of the read-only copies, for the run.
struct CopiesLecture {
    std::unique_ptr<QTemporaryDir> dossier;
};
} // namespace

QString Copie_Lecture(const QString &fichier)
{
    CopiesLecture &copies = core::ctx().state<CopiesLecture>();
    if (!copies.dossier || !copies.dossier->isValid())
        copies.dossier = std::make_unique<QTemporaryDir>();
    if (!copies.dossier->isValid())
        return {};
    const QString copie = copies.dossier->filePath(QFileInfo(fichier).fileName());
    if (QFileInfo::exists(copie)) {
        QFile::setPermissions(copie, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(copie);
    }
    if (!QFile::copy(fichier, copie))
        return {};
    QFile::setPermissions(copie, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return copie;
}

QStringList projetsDoc()
{
    QStringList keys;
    for (const Projet &p : projets)
        keys.append(QString::fromLatin1(p.key));
    return keys;
}

bool Init_Projets_Doc(const QString &folder, const QString &file, const QString &projet)
{
    if (!db::Database::isServerFolder(folder) &&
        QDir(inWorkingFolder(folder)).entryList(QDir::Files).isEmpty())
        return false;
    auto base = db::Database::open(inWorkingFolder(folder), file);
    auto rs = base->openRecordset(QStringLiteral("SELECT * FROM TPROJ WHERE PROJET = ?"), {projet});
    if (!rs->eof())
        return true;
    const core::Context &c = core::ctx();
    for (const Projet &p : projets) {
        if (projet != QLatin1String(p.key))
            continue;
        rs->addNew();
        rs->setValue(QStringLiteral("PROJET"), projet);
        rs->setValue(QStringLiteral("PATHBASE"), folder);
        rs->setValue(QStringLiteral("NOMBASE"), p.achats ? c.Nom_Achats : c.Nom_Appli);
        rs->setValue(QStringLiteral("NomTable"), QString::fromLatin1(p.table));
        rs->setValue(QStringLiteral("NOMCHAMP"), QString::fromLatin1(p.champ));
        rs->setValue(QStringLiteral("NOMCHAMP2"), QString::fromLatin1(p.champ2));
        rs->setValue(QStringLiteral("NOMCHAMP3"), QString::fromLatin1(p.champ3));
        rs->update();
        return true;
    }
    return false;
}

QString programmeLiensDoc()
{
    QVariant setting = core::reglage(QString::fromLatin1(cleProgrammeLiensDoc));
    // An INI value with commas reads back as a list.
    QString command = setting.typeId() == QMetaType::QStringList
                          ? setting.toStringList().join(QLatin1Char(','))
                          : setting.toString();
    if (command.isEmpty())
        command = core::repertFamille() + QStringLiteral("Quillomar");
    if (!command.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(command);
    if (QDir::isRelativePath(command))
        command = core::repertFamille() + command;
    const QFileInfo program(command);
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

void Appel_Liens_Doc(const QString &projet, const QString &cle)
{
    const core::Context &c = core::ctx();
    const QString program = programmeLiensDoc();
    const QString stock = inWorkingFolder(c.Rep_Stock);
    if (program.isEmpty() || !db::Database::exists(stock, QString::fromLatin1(nomBaseLiensDoc))) {
        desktop::msgBox(core::TRAD(QStringLiteral(
            "Cette fonction nécessite le module de gestion des liens documentaire (contacter BORLENATH)")));
        return;
    }
    if (!isArgument(projet, 50))
        throw core::AppError(5, QStringLiteral("Projet de liens documentaires incorrect : ") + projet);
    if (!isArgument(cle, 255))
        throw core::AppError(5,
                             QStringLiteral("Clé d'enregistrement incorrecte pour les liens documentaires"));
    // Known by the project key, so that the forms can close the viewers of a project.
    const QString label = QStringLiteral("Quillomar ") + projet + QLatin1Char(' ') + cle;
    const QStringList arguments = {stock, projet, cle};
    desktop::RunLog::append(QStringLiteral("[documents] ") + program + QLatin1Char(' ') +
                            arguments.join(QStringLiteral(" | ")));
    QString error;
    if (!desktop::startProgram(program, arguments, label, &error))
        throw core::AppError(core::ErrFileNotFoundApp, QStringLiteral("Impossible de lancer ") + program +
                                                           QStringLiteral(" : ") + error);
}

} // namespace ui
