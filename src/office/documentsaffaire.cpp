#include "office/documentsaffaire.h"

#include "word/application.h"
#include "word/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <optional>

namespace office {

namespace {

const QString kPrefixeModele = QStringLiteral("AFFMOD_");

QString dossierFinal(const QString &dossier)
{
    return dossier.isEmpty() || dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))
               ? dossier
               : dossier + QLatin1Char('/');
}

// The folder's files in name order; no name filter, since a job number or a typed name may hold
// characters a filter would read as a pattern.
QStringList fichiers(const QString &dossier)
{
    return QDir(dossier.isEmpty() ? QStringLiteral(".") : dossier).entryList(QDir::Files, QDir::Name);
}

// The document name of a job's file ("<job>_<name>.doc" or ".docx"), with its extension; empty
// when the file is no document of that job.
QString nomDocument(const QString &fichier, const QString &numAff, QString *extension = nullptr)
{
    const QString prefixe = numAff + QLatin1Char('_');
    if (numAff.isEmpty() || !fichier.startsWith(prefixe, Qt::CaseInsensitive))
        return {};
    for (const QString &ext : {QStringLiteral(".docx"), QStringLiteral(".doc")}) {
        if (fichier.size() > prefixe.size() + ext.size() && fichier.endsWith(ext, Qt::CaseInsensitive)) {
            if (extension)
                *extension = ext;
            return fichier.mid(prefixe.size(), fichier.size() - prefixe.size() - ext.size());
        }
    }
    return {};
}

} // namespace

// --- Files

QString Fichier_Document_Affaire(const QString &dossier, const QString &numAff, const QString &nom)
{
    return dossierFinal(dossier) + numAff + QLatin1Char('_') + nom + QStringLiteral(".Doc");
}

QString Document_Affaire_Existant(const QString &dossier, const QString &numAff, const QString &nom,
                                  const QString &extension)
{
    const QString cherche = numAff + QLatin1Char('_') + nom + QLatin1Char('.') + extension;
    for (const QString &f : fichiers(dossier))
        if (f.compare(cherche, Qt::CaseInsensitive) == 0)
            return dossierFinal(dossier) + f;
    return {};
}

QStringList Documents_Affaire(const QString &dossier, const QString &numAff)
{
    QStringList r;
    for (const QString &f : fichiers(dossier))
        if (!nomDocument(f, numAff).isEmpty())
            r << f;
    return r;
}

QStringList Liste_Documents_Affaire(const QString &dossier, const QString &numAff, bool renommer)
{
    QMap<QString, QString> noms; // by name in capitals, as the folder compares them
    const QString d = dossierFinal(dossier);
    for (const QString &f : Documents_Affaire(dossier, numAff)) {
        QString ext;
        const QString nom = nomDocument(f, numAff, &ext);
        if (renommer && ext == QLatin1String(".docx") &&
            Document_Affaire_Existant(dossier, numAff, nom).isEmpty())
            QFile::rename(d + f, d + f.left(f.size() - 1)); // ".docx" becomes ".doc"
        if (!noms.contains(nom.toUpper()))
            noms.insert(nom.toUpper(), nom);
    }
    return noms.values();
}

// --- Templates

QStringList Liste_Modeles_Affaire(const QString &dossier)
{
    QMap<QString, bool> noms;
    for (const QString &f : fichiers(dossier)) {
        if (!f.startsWith(kPrefixeModele, Qt::CaseInsensitive))
            continue;
        for (const QString &ext :
             {QStringLiteral(".dotx"), QStringLiteral(".dotm"), QStringLiteral(".dot")}) {
            if (f.size() > kPrefixeModele.size() + ext.size() && f.endsWith(ext, Qt::CaseInsensitive)) {
                noms.insert(
                    f.mid(kPrefixeModele.size(), f.size() - kPrefixeModele.size() - ext.size()).toUpper(),
                    true);
                break;
            }
        }
    }
    return noms.keys();
}

QString Chemin_Modele_Affaire(const QString &dossier, const QString &nom)
{
    const QString d = dossierFinal(dossier);
    // The Word opening tries the extensions in lower case, as the templates are written.
    for (const QString &f : fichiers(dossier)) {
        for (const QString &ext :
             {QStringLiteral(".dot"), QStringLiteral(".dotm"), QStringLiteral(".dotx")}) {
            if (!f.endsWith(ext))
                continue;
            const QString base = f.left(f.size() - ext.size());
            if (base.compare(kPrefixeModele + nom, Qt::CaseInsensitive) == 0)
                return d + base;
        }
    }
    return d + kPrefixeModele + nom;
}

namespace {
// The bookmark names of a template in the Open XML format, none when it cannot be read.
std::optional<QStringList> signetsModele(const QString &chemin)
{
    for (const QString &ext : {QStringLiteral(".dotx"), QStringLiteral(".dotm")}) {
        if (!QFileInfo::exists(chemin + ext))
            continue;
        try {
            word::Application lecteur;
            word::Document *doc = lecteur.open(chemin + ext, true);
            return doc->bookmarks().names();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool nommeTable(const QStringList &signets, const QString &table)
{
    const QString prefixe = table + QLatin1Char('_');
    return std::any_of(signets.cbegin(), signets.cend(),
                       [&](const QString &s) { return s.startsWith(prefixe, Qt::CaseInsensitive); });
}
} // namespace

QStringList Liste_Modeles_Affaire(const QString &dossier, const QString &table, const QString &autreTable)
{
    QStringList r;
    for (const QString &nom : Liste_Modeles_Affaire(dossier)) {
        const std::optional<QStringList> signets = signetsModele(Chemin_Modele_Affaire(dossier, nom));
        if (!signets || nommeTable(*signets, table) || !nommeTable(*signets, autreTable))
            r << nom;
    }
    return r;
}

// --- Names

QString Refus_Nom_Document(const QString &name)
{
    const QString interdits = QStringLiteral("<>:\"/\\|?*");
    bool refuse = name.contains(QLatin1String("..")) || name.trimmed().isEmpty() ||
                  name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '));
    for (const QChar c : name)
        refuse = refuse || interdits.contains(c) || c.unicode() < 32 || c.category() == QChar::Other_Control;
    if (!refuse)
        return {};
    return QStringLiteral("Nom de document incorrect : un nom de document ne contient ni \"..\" ni aucun des "
                          "caractères < > : \" / \\ | ? * et ne finit ni par un point ni par un blanc.");
}

QString Refus_Nom_Document_Affaire(const QString &dossier, const QString &numAff, const QString &nom)
{
    if (const QString refus = Refus_Nom_Document(nom); !refus.isEmpty())
        return refus;
    const QString fichier = Fichier_Document_Affaire(dossier, numAff, nom);
    const QFileInfo info(fichier);
    // Most file systems take 255 bytes for one file name.
    if (info.fileName().toUtf8().size() > 255)
        return QStringLiteral("Nom de document incorrect : le nom est trop long.");
    const QString lieu =
        QDir::cleanPath(QFileInfo(dossier.isEmpty() ? QStringLiteral(".") : dossier).absoluteFilePath());
    if (QDir::cleanPath(info.absolutePath()) != lieu)
        return Refus_Nom_Document(QStringLiteral(".."));
    return {};
}

} // namespace office
