#pragma once

// The permanent bills of materials of the stock module (TLIEN) as the forecast bill of materials
// uses them: saving chosen lines as a manufactured head and its links, exploding a head into
// lines, and turning a CAD assembly handed over in TMP_CAO into lines.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace core {
class BorneNomenclature;
}
namespace db {
class Database;
}

namespace bom {

// A line chosen for the permanent bill of materials: its type ("S", "A"), code and quantity.
struct LigneExport {
    QString type, code;
    double qte = 0;
};

// Creates in `stock`, in one transaction, the manufactured head `nom` (at most 20 characters)
// and one link per distinct stock article of `lignes` (quantities of one article added, ranks
// counting every stock line). False with `message` set when an article of that code exists,
// even when it was created by another workstation meanwhile: nothing is then written.
bool Enregistrer_Nomenclature(db::Database &stock, const QString &nom, const QList<LigneExport> &lignes,
                              QString *message);

// A line that an import adds to the grid.
struct LigneImport {
    QString type = QStringLiteral("S"), code, libelle, unite;
    double qte = 0, dispo = 0, poidsUn = 0;
    bool manu = false;
    qint64 numTab = 0;
    QString codPere, codPereNiv1, codPereNiv2;
    int niv = 0, numOrd = 0;
};

// The explosion of heads into their components, over the links read once from `stock` (every
// variant of a parent, in the order variant, rank) and the articles read as they are met.
class ExplosionNomenclature
{
public:
    explicit ExplosionNomenclature(db::Database &stock);

    // Adds to `lignes` the components of `code` valid on `reference`, quantities multiplied by
    // `multiplicateur`: with `premierNiveau` its direct components, otherwise the leaves under
    // its sub-assemblies, depth first. `dernierNumTab` is the block number of the grid's last
    // line with an article code (nullopt-like -1 when none): each head or sub-assembly read
    // opens a block after the last line then present. A sub-assembly that leads back to an
    // article of its own path is not followed; its warning names both articles. Past the levels
    // or the lines of a walk (core/bornesnomenclature.h) nothing is added and the one message
    // says where the walk stopped.
    void Exploser_Nomenclature(const QString &code, double multiplicateur, bool premierNiveau,
                               qint64 dernierNumTab, const QDate &reference, QList<LigneImport> &lignes,
                               QStringList &messages);

private:
    struct Lien {
        QString fils, cle; // the component's code, and that code folded to one case
        double qte = 0;
        QVariant debut, fin;
    };
    struct Article {
        bool trouve = false;
        QString libelle, type, unite;
        double dispo = 0, poids = 0;
        bool manu = false;
    };
    void charger();
    const Article &article(const QString &cle) const;
    void exploser(const QString &code, double multiplicateur, int niveau, bool premierNiveau,
                  qint64 dernierNumTab, const QDate &reference, QList<LigneImport> &lignes,
                  QStringList &messages, QStringList &chemin, core::BorneNomenclature &borne);

    db::Database &m_stock;
    bool m_charge = false;
    QHash<QString, QList<Lien>> m_liens; // by parent code folded to one case
    QHash<QString, Article> m_articles;
};

// A row of the CAD work table, in the order it was appended.
struct LigneCAO {
    int niveau = 0;
    QString fichier, codart, libart, codPere;
    double qte = 0;
    bool existe = false;
};

// The processing numbers TMP_CAO_NUMLIG of the rows, in their order: 0 for depth 0, 1, 2 ... for
// the first-level sub-assemblies, then the row count plus 1, plus 2 ... for all the others.
QList<qint64> numerotationCAO(const QList<LigneCAO> &rows);

// The grid lines of a CAD assembly: one per part, in processing order; each part records its
// own first- and second-level sub-assemblies, taken from the path above it in the table's order.
// `dernierNumTab` as for the explosion; the parts of one import share one new block. A row whose
// level lies outside 0 to the levels of a walk throws core::NomenclatureHorsBornes, with the
// message naming it.
QList<LigneImport> lignesCAO(db::Database &stock, const QList<LigneCAO> &rows, const QString &numAff,
                             qint64 dernierNumTab);

} // namespace bom
