#include "tools/db_compactor/compactage.h"

#include "db/database.h"
#include "desktop/familyfolder.h"

#include <QDir>
#include <QFileInfo>

namespace vascolin {

namespace {

const char *const basesModules[] = {"LURIMBAS.db", "VOLSKAR.db",  "DRAQUINE.db",
                                    "TELUMBRA.db", "OSKEVARD.db", "FORNAXEL.db"};

const QLatin1String extension(".db");

// The file name as the status shows it: upper-cased, in its folder as typed.
QString affiche(const QString &dossier, const QString &fichier)
{
    return dossier + fichier.toUpper();
}

// Checks, backs up and compacts one base; the reason it failed, or the empty text. The base is
// left as it was on any failure: untouched before its backup, written back from it after.
QString traiterBase(const QString &dossier, const QString &fichier, const Appels &appels)
{
    const QString chemin = dossier + fichier;
    const NomsDerives noms = nomsDerives(chemin);
    if (QFileInfo::exists(noms.copie))
        return QStringLiteral("le fichier ") + noms.copie +
               QStringLiteral(" existe déjà : un traitement précédent a été interrompu.");
    std::unique_ptr<db::Database> base;
    try {
        base = db::Database::open(dossier, fichier);
        base->setLockTimeout(appels.delaiVerrouMs);
        base->lockExclusive();
    } catch (const db::DbError &e) {
        if (e.number() == db::ErrLocked)
            return QStringLiteral("base en cours d'utilisation");
        return e.description();
    }
    bool sauvegardee = false;
    try {
        const QString avant = base->integrityProblem();
        if (!avant.isEmpty())
            return avant;
        base->copyTo(noms.sauvegarde);
        sauvegardee = true;
        base->vacuum();
        if (appels.apresCompactage)
            appels.apresCompactage(*base);
        const QString apres = base->integrityProblem();
        if (!apres.isEmpty())
            throw db::DbError(db::ErrSql, apres);
        base->close(); // which lets go of the lock
        return {};
    } catch (const std::exception &e) {
        const db::DbError *erreur = dynamic_cast<const db::DbError *>(&e);
        QString raison = erreur ? erreur->description() : QString::fromLocal8Bit(e.what());
        if (sauvegardee) {
            try {
                base->copyFrom(noms.sauvegarde);
                raison += QStringLiteral(" ; la base a été remise dans son état d'avant le traitement.");
            } catch (const db::DbError &remise) {
                raison += QStringLiteral(" ; la base n'a pas pu être remise dans son état d'avant (") +
                          remise.description() + QStringLiteral(") : sa copie est ") + noms.sauvegarde;
            }
        }
        return raison;
    }
}

} // namespace

bool estBaseModule(const QString &fichier)
{
    for (const char *nom : basesModules) {
        if (fichier.compare(QLatin1String(nom), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

NomsDerives nomsDerives(const QString &chemin)
{
    const QFileInfo info(chemin);
    QString base = info.fileName();
    if (base.endsWith(extension, Qt::CaseInsensitive))
        base.chop(extension.size());
    const QString dossier = chemin.left(chemin.size() - info.fileName().size());
    return {dossier + base + QStringLiteral("_NEW.db"), dossier + base + QStringLiteral(".BAKDB")};
}

QString avecSeparateur(const QString &dossier)
{
    if (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\')))
        return dossier;
    return dossier + QLatin1Char('/');
}

bool basesDuDossier(const QString &dossier, QStringList *fichiers)
{
    fichiers->clear();
    const QDir dir(dossier);
    if (dossier.isEmpty() || !dir.exists() || !QFileInfo(dir.absolutePath()).isReadable())
        return false;
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase)) {
        if (!f.isSymLink())
            fichiers->append(f.fileName());
    }
    return true;
}

bool dossierPropose(const QString &dossierCourant, QString *dossier)
{
    const QString nom = QStringLiteral("DBPATH.db");
    const QString famille = desktop::familyFolderHolding(dossierCourant, nom);
    if (famille.isEmpty())
        return false;
    try {
        auto routage = db::Database::open(famille, nom, db::OpenMode::ReadOnly);
        const db::ResultRows lignes =
            routage->readRows(QStringLiteral("SELECT TPATH_path FROM TPATH LIMIT 1"));
        if (lignes.isEmpty())
            return false;
        *dossier = lignes.value(0, 0).toString();
        return true;
    } catch (const db::DbError &) {
        // A routing file that cannot be read proposes nothing: the box keeps its text.
        return false;
    }
}

Bilan Executer(const QString &dossierSaisi, bool toutes, const Appels &demandes)
{
    Appels appels = demandes;
    if (!appels.avertir)
        appels.avertir = [](const QString &) {};
    if (!appels.erreur)
        appels.erreur = [](const QString &) {};
    if (!appels.confirmer)
        appels.confirmer = [](const QString &) { return false; };
    Bilan bilan;
    const auto message = [&](const QString &texte) {
        bilan.message = texte;
        if (appels.progression)
            appels.progression(texte);
    };
    const auto statut = [&](const QString &texte) {
        bilan.statut = texte;
        if (appels.statut)
            appels.statut(texte);
    };
    bilan.dossier = avecSeparateur(dossierSaisi);
    const QString &dossier = bilan.dossier;
    if (db::Database::isServerFolder(dossier)) {
        bilan.fin = Bilan::Serveur;
        message(QStringLiteral("Ces bases sont sur un serveur : leur compactage est l'affaire du serveur."));
        appels.erreur(bilan.message);
        return bilan;
    }
    QStringList fichiers;
    if (!basesDuDossier(dossier, &fichiers)) {
        bilan.fin = Bilan::Illisible;
        message(QStringLiteral("Le dossier ") + dossier + QStringLiteral(" est introuvable ou illisible."));
        return bilan;
    }
    if (fichiers.isEmpty()) {
        message(QStringLiteral("Aucune base trouvée !!!"));
        return bilan;
    }
    appels.avertir(
        QStringLiteral("Cette opération ne peut être effectuée pendant l'utilisation des modules de "
                       "MAVRILEK.\r\nIl convient de faire quitter tous les utilisateurs de MAVRILEK "
                       "pour ce traitement ..."));

    QStringList prises;
    QString liste = QStringLiteral("Bases trouvées: \r\n");
    for (const QString &fichier : fichiers) {
        if (!toutes && !estBaseModule(fichier))
            continue;
        prises.append(fichier);
        bilan.bases.append(dossier + fichier);
        liste += fichier.toUpper() + QStringLiteral("\r\n");
    }
    statut(liste);
    if (!prises.isEmpty() && !appels.confirmer(QStringLiteral("Effectuer l'opération de compactage ?"))) {
        bilan.fin = Bilan::Annulee;
        return bilan;
    }

    statut(QString());
    bool echec = false;
    for (const QString &fichier : prises) {
        const QString nom = affiche(dossier, fichier);
        message(QStringLiteral("Traitement: \r\n") + nom + QStringLiteral(" en cours..."));
        if (appels.arreter && appels.arreter()) {
            bilan.fin = Bilan::Arretee;
            return bilan;
        }
        const QString raison = traiterBase(dossier, fichier, appels);
        if (!raison.isEmpty()) {
            statut(QStringLiteral("Base <") + nom + QStringLiteral("> : traitement impossible...\r\n") +
                   bilan.statut);
            appels.erreur(QStringLiteral("Base <") + nom + QStringLiteral("> : \r\n") + raison);
            echec = true;
            break;
        }
        ++bilan.compactees;
        statut(nom + QStringLiteral(" compactée\r\n") + bilan.statut);
    }
    const QString compte = QStringLiteral(" (%1 base(s) compactée(s))").arg(bilan.compactees);
    bilan.fin = echec ? Bilan::Echec : Bilan::Terminee;
    message((echec ? QStringLiteral("Le traitement n'a pas pu être effectué ...")
                   : QStringLiteral("Traitement terminé...")) +
            compte);
    appels.avertir(bilan.message);
    return bilan;
}

} // namespace vascolin
