// Reading a quote's Word document: the rows of its tables and its text.
#include "office/tableauxdevis.h"

#include "core/errors.h"
#include "core/valeurs.h"
#include "word/application.h"
#include "word/document.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace office {

namespace {

enum Col { CODART, LIBART, QTE, UNITE, PUBRUT, PCREM, PUNET, MTNET, CODFOURN, PDR, TXTVA, NbCol };

// Tables of the document in order, with their start and end positions.
struct Tableau {
    int index = 0;
    int debut = 0, fin = 0;
};

QList<Tableau> tableaux(word::Document &doc)
{
    QList<Tableau> t;
    for (int i = 1; i <= doc.tableCount(); ++i) {
        const word::Range r = doc.table(i).range();
        t.append({i, r.start(), r.end()});
    }
    return t;
}

QString texteCellule(const word::Table &table, int ligne, int colonne)
{
    if (colonne <= 0 || colonne > table.cellCount(ligne))
        return QString();
    // The cell's range leaves its end-of-cell mark out already.
    return table.cell(ligne, colonne).range().text();
}

int niveau(const QString &texte)
{
    return int(std::lround(double(texte.size() - texte.trimmed().size()) / 3.0));
}

// A number of a cell: an empty cell keeps the start value.
double nombre(const QString &texte, double depart)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return depart;
    return core::Texte_Vers_Num(t).toDouble();
}

// The last line of the paragraph just above the table, less its paragraph mark, 20 characters.
QString titre(word::Document &doc, int debutTableau)
{
    if (debutTableau <= 0)
        return QString();
    QString avant = doc.range(0, debutTableau).text();
    if (avant.endsWith(QLatin1Char('\r')))
        avant.chop(1);
    if (avant.endsWith(QLatin1Char('\a')))
        return QString(); // a table right above: no title line
    // After a paragraph mark, a line break or the end mark of a table's last row.
    const qsizetype coupure =
        std::max({avant.lastIndexOf(QLatin1Char('\r')), avant.lastIndexOf(QLatin1Char('\v')),
                  avant.lastIndexOf(QLatin1Char('\a'))});
    return avant.mid(coupure + 1).left(20);
}

} // namespace

QStringList signetsColonnes()
{
    return {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
            QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
            QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("CODFOURN"),
            QStringLiteral("PDR"),    QStringLiteral("TXTVA")};
}

TableauxLus Lire_Tableaux_Devis(word::Document &doc)
{
    TableauxLus r;
    word::Bookmarks signets = doc.bookmarks();

    // The columns, from the bookmarks of the header table.
    int colonne[NbCol] = {};
    int colonnesEntete = 0, finEntete = 0;
    const QStringList noms = signetsColonnes();
    for (int c = 0; c < NbCol; ++c) {
        if (!signets.exists(noms[c]))
            continue;
        const word::Range s = signets.range(noms[c]);
        if (s.storyType() != word::StoryType::Main || !s.inTable())
            continue;
        const QList<word::Cell> cellules = s.cells();
        if (cellules.isEmpty())
            continue;
        colonne[c] = cellules.first().columnIndex();
        const word::Table t = s.table();
        colonnesEntete = t.columnCount();
        finEntete = t.range().end();
    }
    if (!colonne[CODART] && !colonne[LIBART])
        return r;
    r.lu = true;

    // Sub-total tables are left out of the walk.
    QList<int> sousTotaux;
    for (const QString &nom : signets.names()) {
        if (nom.left(4).compare(QLatin1String("STOT"), Qt::CaseInsensitive) != 0)
            continue;
        const word::Range s = signets.range(nom);
        if (!s.inTable())
            throw core::AppError(5421,
                                 QStringLiteral("Cette commande n'est disponible que dans un tableau."));
        sousTotaux.append(s.table().range().start());
    }
    QList<Tableau> tables = tableaux(doc);
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const Tableau &t) { return sousTotaux.contains(t.debut); }),
                 tables.end());

    // The options boundary: at the totals table's start, or after the last table before the
    // totals; without totals, the end of the document.
    int limite = doc.content().end();
    const QString marque = signets.exists(QStringLiteral("SMTBRUT"))  ? QStringLiteral("SMTBRUT")
                           : signets.exists(QStringLiteral("SMTNET")) ? QStringLiteral("SMTNET")
                                                                      : QString();
    if (!marque.isEmpty()) {
        const word::Range m = signets.range(marque);
        if (m.inTable()) {
            limite = m.table().range().start();
        } else {
            limite = m.start();
            for (const Tableau &t : tables)
                if (t.fin <= m.start())
                    limite = t.fin;
        }
    }

    bool options = false;
    int numTab = 0;
    for (const Tableau &tab : tables) {
        if (tab.debut < finEntete)
            continue;
        if (!options && tab.debut > limite) {
            options = true;
            r.optionsTrouvees = true;
        }
        const word::Table table = doc.table(tab.index);
        if (table.columnCount() != colonnesEntete)
            continue;
        TableDevis lue;
        lue.numTab = ++numTab;
        lue.titre = titre(doc, tab.debut);
        lue.option = options;
        const int lignes = table.rowCount();
        for (int ligne = 1; ligne <= lignes; ++ligne) {
            LigneTableauDevis l;
            l.celluleCode = texteCellule(table, ligne, colonne[CODART]);
            l.niv = niveau(l.celluleCode);
            l.nivSuivant = ligne < lignes ? niveau(texteCellule(table, ligne + 1, colonne[CODART])) : l.niv;
            const auto cellule = [&](Col c) { return texteCellule(table, ligne, colonne[c]); };
            l.libelle = QStringLiteral("*");
            if (colonne[LIBART]) {
                l.libelle = cellule(LIBART).trimmed().left(50);
                l.libelle = l.libelle.left(l.libelle.indexOf(QLatin1Char('\r')));
            }
            l.qte = nombre(cellule(QTE), 0);
            l.unite = cellule(UNITE).trimmed().left(4);
            l.prix = nombre(cellule(PUBRUT), 0);
            if (!cellule(PCREM).trimmed().isEmpty())
                l.prix = l.prix * (1 - nombre(cellule(PCREM), 0) / 100);
            if (!cellule(PUNET).trimmed().isEmpty())
                l.prix = nombre(cellule(PUNET), 0);
            l.codFourn = cellule(CODFOURN).trimmed().left(12);
            l.prixRevient = nombre(cellule(PDR), 0);
            l.txtva = cellule(TXTVA).trimmed().left(5);
            lue.lignes.push_back(l);
        }
        r.tables.push_back(std::move(lue));
    }
    return r;
}

QString Texte_Devis(word::Document &doc)
{
    word::Bookmarks signets = doc.bookmarks();
    const auto position = [&](const QString &nom) -> std::optional<word::Range> {
        if (!signets.exists(nom))
            return std::nullopt;
        const word::Range r = signets.range(nom);
        if (r.storyType() != word::StoryType::Main)
            return std::nullopt;
        return r;
    };
    // Positions count a cell's end mark as one character: texts are read range by range.
    const int finDocument = doc.content().end();
    const int numDev = position(QStringLiteral("NUMDEV")) ? position(QStringLiteral("NUMDEV"))->start() : 0;
    int fin = finDocument;
    if (const auto f = position(QStringLiteral("FINTEXTE")))
        fin = f->start();
    const auto depart = position(QStringLiteral("DEBTEXTE")) ? position(QStringLiteral("DEBTEXTE"))
                                                             : position(QStringLiteral("NUMDEV"));
    // One character right, then to the start of the next paragraph.
    int debut = std::min((depart ? depart->start() : 0) + 1, finDocument);
    const QString suite = doc.range(debut, finDocument).text();
    const qsizetype marque = suite.indexOf(QLatin1Char('\r'));
    debut =
        marque < 0 ? finDocument : debut + int(doc.range(debut, finDocument).text().left(marque + 1).size());

    // The tables at or after the quote number are left out; the text goes through the word
    // processor's own clipboard, as a copy of each stretch between them.
    const auto copier = [&](int a, int b) {
        doc.range(a, b).copy();
        return doc.application()->clipboardText();
    };
    QString texte;
    int p = debut;
    for (const Tableau &t : tableaux(doc)) {
        if (t.debut < numDev || t.fin <= p)
            continue;
        if (t.debut >= fin)
            break;
        if (t.debut > p)
            texte += copier(p, t.debut);
        p = t.fin;
    }
    if (p < fin)
        texte += copier(p, fin);
    texte.replace(QLatin1Char('\v'), QLatin1Char('\r'));
    texte.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    return texte + QStringLiteral("\r\n");
}

} // namespace office
