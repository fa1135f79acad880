#include "tools/template_lister/mdppal.h"

#include "db/database.h"
#include "desktop/familyfolder.h"

namespace lumbrek {

MDPPAL MDPPAL::demarrer(const QString &dossierCourant)
{
    MDPPAL m;
    const QString nom = QStringLiteral("DBPATH.db");
    m.dossierFamille = desktop::familyFolderHolding(dossierCourant, nom);
    if (m.dossierFamille.isEmpty()) {
        m.message = QStringLiteral("Fichier ") + nom + QStringLiteral(" introuvable dans ") +
                    desktop::searchedFolder(dossierCourant, false) + QStringLiteral(" ni dans ") +
                    desktop::searchedFolder(dossierCourant, true) + QStringLiteral("...");
        return m;
    }
    try {
        auto routage = db::Database::open(m.dossierFamille, nom, db::OpenMode::ReadOnly);
        const db::ResultRows lignes =
            routage->readRows(QStringLiteral("SELECT TPATH_Code, TPATH_path FROM TPATH ORDER BY TPATH_Code"));
        if (lignes.isEmpty()) {
            m.message = QStringLiteral("La table TPATH est vide. Chemins d'accès non définis");
            return m;
        }
        for (int i = 0; i < lignes.size(); ++i) {
            if (lignes.value(i, 0).toInt() == 2) {
                m.dossierConnu = true;
                m.Rep_Modeles = lignes.value(i, 1).toString();
                break;
            }
        }
    } catch (const db::DbError &e) {
        m.message = QStringLiteral("Fichier ") + m.dossierFamille + nom + QStringLiteral(" illisible : ") +
                    e.description();
        return m;
    }
    m.ok = true;
    return m;
}

QString MDPPAL::Dossier_Module(int code) const
{
    return code == 2 ? Rep_Modeles : QString();
}

} // namespace lumbrek
