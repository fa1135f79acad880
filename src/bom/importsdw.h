#pragma once

// The walk of a CAD vault project into the rows of the import grid, and the vault named by the
// identification.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vault {
class Connection;
class Document;
} // namespace vault

namespace bom {

// One row of the import grid: level, file, article code, designation, quantity (as shown),
// parent code, whether the code is a stock article, and the row's background by its level.
struct LigneSDW {
    int niveau = 0;
    QString fichier, codart, libart, qte, codPere;
    bool existe = false;
    bool bleu = false; // the code is not a stock article
    QColor fond;
};

// The designation of a stock article by its code; no value when the code is not an article.
using RechercheArticle = std::function<std::optional<QString>(const QString &code)>;

// The background of a row made at a level: silver, light grey, lighter grey, then white.
QColor fondNiveau(int niveau);

// What a walk gave: whether it reached the emptying of the grid (the rows then replace it), the
// rows, and the message of an assembly found inside itself, which stopped the walk.
struct ParcoursSDW {
    bool grilleVidee = false;
    QList<LigneSDW> lignes;
    QString boucle;
};

// Walks the project at `position` of the vault's project list, the connection just logged in:
// the top-level row, its direct components, then each sub-assembly's components directly under
// it, level after level. Throws (vault::VaultError or the look-up's error) when the top-level
// part fails; the later stages skip what fails.
void parcourirProjet(vault::Connection &connexion, int position, const RechercheArticle &article,
                     ParcoursSDW &out);

// The vault's folder: a name of the [Coffre] group of VOLSKAR.ini, or the text itself as a
// folder (relative to the family folder).
QString dossierCoffre(const QString &serveur);

} // namespace bom
