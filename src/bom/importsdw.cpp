#include "bom/importsdw.h"

#include "core/reglages.h"
#include "core/routing.h"
#include "core/trad.h"
#include "vault/vault.h"

#include <QDir>

namespace bom {

namespace {

const QString kAssemblage = QStringLiteral("sldasm");
const QString kPiece = QStringLiteral("sldprt");
// An assembly of a workshop has a few hundred components; a vault whose shared sub-assemblies
// multiply far beyond that is not walked to the end.
constexpr int maxLignes = 20000;

void ajouterCriteres(vault::SearchOptions &options)
{
    options.addCriterion(0, 2, QString(), 2, kAssemblage);
    options.addCriterion(0, 2, QString(), 2, kPiece);
}

// Fills the component columns of a row from a document and the parent code.
void remplir(LigneSDW &l, const vault::Document &d, const QString &codPere, const RechercheArticle &article)
{
    l.codart = d.number();
    const std::optional<QString> libelle = article(l.codart);
    l.existe = bool(libelle);
    l.bleu = !libelle;
    l.libart = libelle ? *libelle : d.description();
    l.qte = d.property(QStringLiteral("Qte"));
    if (l.qte.isEmpty())
        l.qte = QStringLiteral("0");
    l.codPere = codPere;
}

bool estAssemblage(const QString &fichier)
{
    return fichier.right(6).toUpper() == u"SLDASM";
}

} // namespace

QColor fondNiveau(int niveau)
{
    switch (niveau) {
    case 0:
        return QColor(192, 192, 192);
    case 1:
        return QColor(226, 226, 226);
    case 2:
        return QColor(238, 238, 238);
    default:
        return QColor(255, 255, 255);
    }
}

void parcourirProjet(vault::Connection &connexion, int position, const RechercheArticle &article,
                     ParcoursSDW &out)
{
    // Stage 1: the top-level document.
    const QList<vault::Project> projets = connexion.projects();
    vault::SearchOptions options = connexion.newSearchOptions();
    ajouterCriteres(options);
    if (position < 0 || position >= projets.size())
        throw vault::VaultError(core::TRAD(QStringLiteral("Projet absent du coffre")));
    const vault::Project &projet = projets.at(position);
    QString fichierHaut = projet.ownText();
    QString codPere = projet.ownText();
    out.grilleVidee = true;
    out.lignes.clear();
    out.boucle.clear();
    LigneSDW haut;
    haut.qte = QStringLiteral("1");
    haut.fond = fondNiveau(0);
    out.lignes.append(haut);
    for (int i = 0; i < projet.documentCount(); ++i) {
        const vault::Document &d = projet.document(i);
        if (!d.IsTopLevel())
            continue;
        LigneSDW &l = out.lignes.first();
        l.fichier = d.fileName();
        l.libart = d.description();
        l.codart = d.number();
        l.existe = bool(article(l.codart));
        l.bleu = !l.existe;
        fichierHaut = d.fileName();
        codPere = l.codart;
    }
    options.subject = fichierHaut;
    options.flag = false;
    const QList<vault::SearchItem> resultats = connexion.search(options);

    // The assemblies above each row, for the check of an assembly found inside itself.
    QList<QStringList> dessus{QStringList()};

    // Stage 2: the direct components of the top-level document.
    const QString chemin = QLatin1Char('/') + fichierHaut;
    for (int i = 1; i < resultats.size(); ++i) {
        const vault::SearchItem &item = resultats.at(i);
        if (item.ParentPath != chemin)
            continue;
        LigneSDW l;
        l.niveau = 1;
        l.fichier = item.Name;
        l.fond = fondNiveau(1);
        try {
            remplir(l, item.Document(), codPere, article);
        } catch (const std::exception &) {
            // The row keeps its level and file; its empty quantity stops the confirmation.
        }
        out.lignes.append(l);
        dessus.append(QStringList{fichierHaut});
    }

    // Stage 3: each pass expands the sub-assemblies of one level, directly under their row.
    vault::SearchOptions profondes = connexion.newSearchOptions();
    for (int niveau = 1;; ++niveau) {
        bool sousEnsemble = false;
        for (int r = 0; r < out.lignes.size(); ++r) {
            const LigneSDW ligne = out.lignes.at(r);
            if (ligne.niveau != niveau || !estAssemblage(ligne.fichier))
                continue;
            sousEnsemble = true;
            profondes.flag = false;
            ajouterCriteres(profondes);
            profondes.subject = ligne.fichier;
            QList<vault::SearchItem> composants;
            try {
                composants = connexion.search(profondes);
            } catch (const std::exception &) {
                continue;
            }
            const QStringList audessus = dessus.at(r) + QStringList{ligne.fichier};
            int insertion = r + 1;
            for (int i = 0; i < composants.size(); ++i) {
                const vault::SearchItem &item = composants.at(i);
                if (i == 0 && item.Name == ligne.fichier)
                    continue;
                if (audessus.contains(item.Name, Qt::CaseInsensitive)) {
                    out.boucle = core::TRAD(QStringLiteral("L'ensemble ")) + item.Name +
                                 core::TRAD(QStringLiteral(" se contient lui-même : l'analyse s'arrête."));
                    return;
                }
                LigneSDW l;
                l.niveau = niveau + 1;
                l.fichier = item.Name;
                l.fond = fondNiveau(niveau + 1);
                bool echec = false;
                try {
                    remplir(l, item.Document(), ligne.codart, article);
                } catch (const std::exception &) {
                    echec = true;
                }
                if (out.lignes.size() >= maxLignes) {
                    out.boucle =
                        core::TRAD(QStringLiteral("Nomenclature trop grande : l'analyse s'arrête après ")) +
                        QString::number(maxLignes) + core::TRAD(QStringLiteral(" lignes."));
                    return;
                }
                out.lignes.insert(insertion, l);
                dessus.insert(insertion, audessus);
                ++insertion;
                if (echec)
                    break;
            }
        }
        if (!sousEnsemble)
            break;
    }
}

QString dossierCoffre(const QString &serveur)
{
    QString dossier = serveur;
    if (!serveur.contains(QLatin1Char('/')) && !serveur.contains(QLatin1Char('\\'))) {
        const QString nomme = core::reglage(QStringLiteral("Coffre/") + serveur).toString();
        if (!nomme.isEmpty())
            dossier = nomme;
    }
    if (QDir::isRelativePath(dossier))
        dossier = QDir(core::repertFamille()).filePath(dossier);
    return QDir::cleanPath(dossier);
}

} // namespace bom
