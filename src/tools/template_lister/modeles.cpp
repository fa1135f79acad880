#include "tools/template_lister/modeles.h"

#include "db/database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace lumbrek {

namespace {

struct EntreeCatalogue {
    const char *prefixe;
    const char *module; // empty: listed under no module
    const char *explication;
};

// What each family of templates is for, in the order the explanations are sought.
const EntreeCatalogue catalogueModeles[] = {
    {"FACMAG", "VOLSKAR", "Factures/Avoirs produits (VOLSKAR)"},
    {"FACGEN", "VOLSKAR", "Factures Affaires Sur-mesure (VOLSKAR)"},
    {"AVOIR", "VOLSKAR", "Avoir affaires sur-mesure (VOLSKAR)"},
    {"ACRGEN", "VOLSKAR", "Accusé réception Affaires Sur-mesure (VOLSKAR)"},
    {"ACRSTD", "VOLSKAR", "Accusé réception Affaires standard (VOLSKAR)"},
    {"CMDFOU", "DRAQUINE", "Commande fournisseur (DRAQUINE)"},
    {"RETFOU", "DRAQUINE", "Retours fournisseur (DRAQUINE)"},
    {"BLIVRAIS", "VOLSKAR", "Bons de livraison Affaires standard (VOLSKAR)"},
    {"BLIVRSM", "VOLSKAR", "Bons de livraison affaires sur-mesure (VOLSKAR)"},
    {"RELANCE", "DRAQUINE", "Relances Fournisseurs (DRAQUINE)"},
    {"RELVEH", "QUIBANE", "Relances véhicule (QUIBANE)"},
    {"FACPROF", "TELUMBRA", "Factures PROFORMA (TELUMBRA)"},
    {"CLIMOD", "VOLSKAR", "Documents client (VOLSKAR)"},
    {"AFFMOD", "VOLSKAR", "Documents Afaires (VOLSKAR)"},
    {"VIDE", "", "Base modèle devis (TELUMBRA)"},
};

const char explicationParDefaut[] = "Devis (TELUMBRA) ou Autres";

const char *const extensionsModele[] = {".dot", ".dotx", ".dotm"};

} // namespace

const QStringList &modulesLumbrek()
{
    static const QStringList modules = {QStringLiteral("Tous"), QStringLiteral("VOLSKAR"),
                                        QStringLiteral("DRAQUINE"), QStringLiteral("QUIBANE"),
                                        QStringLiteral("TELUMBRA")};
    return modules;
}

TabPrefixes Init_Prefixes()
{
    TabPrefixes tab;
    std::size_t rang = 0;
    for (const EntreeCatalogue &e : catalogueModeles) {
        if (*e.module == '\0')
            continue;
        tab[rang++] = {QString::fromUtf8(e.prefixe), QString::fromUtf8(e.module)};
    }
    return tab;
}

bool estModele(const QString &fichier)
{
    for (const char *extension : extensionsModele) {
        if (fichier.endsWith(QLatin1String(extension), Qt::CaseInsensitive) &&
            fichier.size() > int(qstrlen(extension)))
            return true;
    }
    return false;
}

QStringList Lister_Modeles(const QStringList &fichiers, int index, const TabPrefixes &prefixes)
{
    QStringList liste;
    if (index < 0 || index >= modulesLumbrek().size())
        return liste;
    const QString module = modulesLumbrek().at(index).toUpper();
    const QString telumbra = QStringLiteral("TELUMBRA");
    for (const QString &fichier : fichiers) {
        if (!estModele(fichier))
            continue;
        const QString nom = fichier.toUpper();
        if (index == 0) {
            liste.append(nom);
            continue;
        }
        // Only the first twenty rows are ever looked at.
        for (std::size_t rang = 0; rang < 20; ++rang) {
            const Prefixe &p = prefixes[rang];
            if (p.prefixe.isEmpty())
                break;
            if (p.module == module && nom.startsWith(p.prefixe))
                liste.append(nom);
        }
        if (module == telumbra && nom.indexOf(QLatin1Char('.')) == 3)
            liste.append(nom);
    }
    return liste;
}

QString Infos_Modele(const QString &nom)
{
    const QString upper = nom.toUpper();
    for (const EntreeCatalogue &e : catalogueModeles) {
        if (upper.startsWith(QLatin1String(e.prefixe)))
            return QString::fromUtf8(e.explication);
    }
    return QString::fromUtf8(explicationParDefaut);
}

bool fichiersDuDossier(const QString &dossier, QStringList *fichiers)
{
    const QDir dir(dossier.isEmpty() ? QDir::currentPath() : dossier);
    if (!dir.exists() || !QFileInfo(dir.absolutePath()).isReadable()) {
        fichiers->clear();
        return false;
    }
    *fichiers = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    return true;
}

QString cheminDans(const QString &dossier, const QString &nom)
{
    if (dossier.isEmpty())
        return QDir::current().absoluteFilePath(nom);
    if (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\')))
        return dossier + nom;
    return dossier + QLatin1Char('/') + nom;
}

QString fichierOuvrable(const QString &nom, const QStringList &fichiers)
{
    if (nom.isEmpty() || nom.contains(QLatin1Char('/')) || nom.contains(QLatin1Char('\\')) ||
        nom.contains(QLatin1String("..")) || !estModele(nom))
        return {};
    for (const QString &fichier : fichiers) {
        if (fichier.compare(nom, Qt::CaseInsensitive) == 0)
            return fichier;
    }
    return {};
}

QList<LigneSignet> lireCatalogue(db::Database &signets)
{
    const db::ResultRows rows = signets.readRows(
        QStringLiteral("SELECT SIGNETS_APPLI, SIGNETS_Nomdot FROM T_SIGNETS "
                       "GROUP BY SIGNETS_APPLI, SIGNETS_Nomdot ORDER BY SIGNETS_APPLI, SIGNETS_Nomdot"));
    QList<LigneSignet> lignes;
    lignes.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        lignes.append({rows.value(i, 0).toInt(), rows.value(i, 1).toString()});
    return lignes;
}

namespace {
// Whether the template `nom` lies in `dossier` under one of the template extensions.
bool modeleExiste(const QString &dossier, const QString &nom)
{
    for (const char *extension : extensionsModele) {
        if (QFileInfo(cheminDans(dossier, nom + QLatin1String(extension))).isFile())
            return true;
    }
    return false;
}
} // namespace

bool Trouver_Appli(const QString &nom, const QList<LigneSignet> &lignes,
                   const std::function<QString(int)> &Dossier_Module, ResultatAppli *resultat,
                   QString *message)
{
    const auto fill = [&](const LigneSignet &ligne) {
        resultat->nomdot = nom;
        resultat->entree = ligne.nomdot;
        resultat->appli = qint16(ligne.appli);
        resultat->dossier = Dossier_Module(ligne.appli);
    };
    for (const LigneSignet &ligne : lignes) {
        if (ligne.nomdot.compare(nom, Qt::CaseInsensitive) != 0)
            continue;
        fill(ligne);
        if (modeleExiste(resultat->dossier, nom))
            return true;
        *message = QStringLiteral("Fichier ") + resultat->dossier + nom + QStringLiteral(".dot introuvable.");
        return false;
    }
    const LigneSignet *trouvee = nullptr;
    for (const LigneSignet &ligne : lignes) {
        if (!ligne.nomdot.isEmpty() && nom.startsWith(ligne.nomdot, Qt::CaseInsensitive)) {
            trouvee = &ligne;
            break;
        }
    }
    if (!trouvee) {
        for (const LigneSignet &ligne : lignes) {
            if (ligne.nomdot == QLatin1String("*")) {
                trouvee = &ligne;
                break;
            }
        }
    }
    if (!trouvee) {
        *message = QStringLiteral("Les modèles de TELUMBRA ne sont pas gérés...");
        return false;
    }
    fill(*trouvee);
    if (modeleExiste(resultat->dossier, nom))
        return true;
    *message = QStringLiteral("Fichier ") + nom + QStringLiteral(".dot introuvable ...");
    return false;
}

QStringList editeurParDefaut()
{
    return {QStringLiteral("soffice"), QStringLiteral("--writer"), QStringLiteral("-o")};
}

QStringList commandeEditeur(const QString &ini)
{
    QSettings reglages(ini, QSettings::IniFormat);
    const QVariant valeur = reglages.value(QStringLiteral("Word/EditeurModeles"));
    if (!valeur.isValid())
        return editeurParDefaut();
    return QProcess::splitCommand(valeur.toString());
}

} // namespace lumbrek
