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

// The tables of the document less the sub-total tables (those holding a "STOT..." bookmark). A
// "STOT" bookmark outside a table throws when `strict`, and is passed over otherwise.
QList<Tableau> sansSousTotaux(word::Document &doc, word::Bookmarks &signets, bool strict)
{
    QList<int> sousTotaux;
    for (const QString &nom : signets.names()) {
        if (nom.left(4).compare(QLatin1String("STOT"), Qt::CaseInsensitive) != 0)
            continue;
        const word::Range s = signets.range(nom);
        if (!s.inTable()) {
            if (strict)
                throw core::AppError(5421,
                                     QStringLiteral("Cette commande n'est disponible que dans un tableau."));
            continue;
        }
        sousTotaux.append(s.table().range().start());
    }
    QList<Tableau> tables = tableaux(doc);
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const Tableau &t) { return sousTotaux.contains(t.debut); }),
                 tables.end());
    return tables;
}

struct FinArticles {
    int limite = 0;
    int tableTotaux = -1; // the start of the totals table when the mark lies in one
};

// The end of the item area: the start of the totals table holding "SMTBRUT" (else "SMTNET"), or
// the end of the last table before that mark outside a table; the end of the document without
// either.
FinArticles finArticles(word::Document &doc, word::Bookmarks &signets, const QList<Tableau> &tables)
{
    FinArticles f;
    f.limite = doc.content().end();
    const QString marque = signets.exists(QStringLiteral("SMTBRUT"))  ? QStringLiteral("SMTBRUT")
                           : signets.exists(QStringLiteral("SMTNET")) ? QStringLiteral("SMTNET")
                                                                      : QString();
    if (marque.isEmpty())
        return f;
    const word::Range m = signets.range(marque);
    if (m.inTable()) {
        f.limite = f.tableTotaux = m.table().range().start();
    } else {
        f.limite = m.start();
        for (const Tableau &t : tables)
            if (t.fin <= m.start())
                f.limite = t.fin;
    }
    return f;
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

    QList<Tableau> tables = sansSousTotaux(doc, signets, true);
    const int limite = finArticles(doc, signets, tables).limite;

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

namespace {

// The text from the paragraph after the one holding `depart` up to `fin`, without the tables
// lying at or after `numDev`, lines ended by CR LF and one more after the last. The text goes
// through the document's own clipboard (never the desktop's), as a copy of each stretch between
// the tables.
QString texteApres(word::Document &doc, int depart, int fin, int numDev)
{
    // Positions count a cell's end mark as one character: texts are read range by range.
    const int finDocument = doc.content().end();
    // One character right, then to the start of the next paragraph.
    int debut = std::min(depart + 1, finDocument);
    const QString suite = doc.range(debut, finDocument).text();
    const qsizetype marque = suite.indexOf(QLatin1Char('\r'));
    debut = marque < 0 ? finDocument : debut + int(suite.left(marque + 1).size());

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

// The bookmark's range in the main text, or none.
std::optional<word::Range> signetPrincipal(word::Bookmarks &signets, const QString &nom)
{
    if (!signets.exists(nom))
        return std::nullopt;
    const word::Range r = signets.range(nom);
    if (r.storyType() != word::StoryType::Main)
        return std::nullopt;
    return r;
}

// The last `n` characters of the padding followed by the number.
QString derniers(const QString &remplissage, qint64 nombre, int n)
{
    return QString(remplissage + QString::number(nombre)).right(n);
}

} // namespace

QString Texte_Devis(word::Document &doc)
{
    word::Bookmarks signets = doc.bookmarks();
    const auto numDev = signetPrincipal(signets, QStringLiteral("NUMDEV"));
    const auto finTexte = signetPrincipal(signets, QStringLiteral("FINTEXTE"));
    const auto debTexte = signetPrincipal(signets, QStringLiteral("DEBTEXTE"));
    const auto depart = debTexte ? debTexte : numDev;
    return texteApres(doc, depart ? depart->start() : 0, finTexte ? finTexte->start() : doc.content().end(),
                      numDev ? numDev->start() : 0);
}

std::optional<QString> Texte_Commercial_Devis(word::Document &doc)
{
    word::Bookmarks signets = doc.bookmarks();
    const auto numDev = signetPrincipal(signets, QStringLiteral("NUMDEV"));
    if (!numDev)
        return std::nullopt;
    return texteApres(doc, numDev->start(), doc.content().end(), numDev->start());
}

QString cleDevis(const QString &soc, qint64 numDoss, qint64 nseq)
{
    return soc + derniers(QStringLiteral("0000"), numDoss, 5) + QLatin1Char('_') +
           derniers(QStringLiteral("0"), nseq, 2);
}

QString nomDocDevis(const QString &soc, qint64 numDoss, qint64 nseq)
{
    const bool controle =
        std::any_of(soc.begin(), soc.end(), [](QChar ch) { return ch.category() == QChar::Other_Control; });
    if (soc.contains(QLatin1Char('/')) || soc.contains(QLatin1Char('\\')) ||
        soc.contains(QStringLiteral("..")) || controle)
        return QString();
    return derniers(QStringLiteral("0000"), numDoss, 5) + QLatin1Char('_') +
           derniers(QStringLiteral("0"), nseq, 2) + QLatin1Char('.') + soc;
}

QString requeteListeDevis()
{
    return QStringLiteral(
        "SELECT * FROM TDEV LEFT JOIN TDOS ON TDEV_SOC = TDOS_Soc AND TDEV_NUMDOSS = TDOS_NumDoss "
        "WHERE TDOS_Client = ? ORDER BY TDEV_NUMDOSS DESC, TDEV_NSEQ DESC");
}

QStringList nomsColonnesDevis()
{
    return {
        QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),   QStringLiteral("UNITE"),
        QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),  QStringLiteral("PUNET"), QStringLiteral("MTNET"),
        QStringLiteral("MTBRUT"), QStringLiteral("MTREM"),  QStringLiteral("USER1"), QStringLiteral("USER2"),
        QStringLiteral("USER3"),  QStringLiteral("USER4"),  QStringLiteral("REMPL"), QStringLiteral("POIDS")};
}

ParcoursDevis Parcourir_Tableaux_Devis(word::Document &doc)
{
    ParcoursDevis r;
    word::Bookmarks signets = doc.bookmarks();
    const QStringList noms = nomsColonnesDevis();

    // The first name that is a bookmark decides: in a table of the text, that table is the
    // header table.
    const auto premier =
        std::find_if(noms.begin(), noms.end(), [&](const QString &n) { return signets.exists(n); });
    if (premier == noms.end())
        return r;
    const word::Range s = signets.range(*premier);
    if (s.storyType() != word::StoryType::Main || !s.inTable() || s.table().nestingLevel() != 1)
        return r;
    const word::Table entete = s.table();
    const int n = entete.columnCount();
    const int finEntete = entete.range().end();
    r.colonnes = QStringList(qsizetype(n), QString());
    for (const QString &nom : noms) {
        if (!signets.exists(nom))
            continue;
        const word::Range b = signets.range(nom);
        if (b.storyType() != word::StoryType::Main || !b.inTable())
            continue;
        const QList<word::Cell> cellules = b.cells();
        if (cellules.isEmpty())
            continue;
        const int colonne = cellules.first().columnIndex();
        if (colonne >= 1 && colonne <= n)
            r.colonnes[colonne - 1] = nom;
    }
    r.lu = true;

    const QList<Tableau> tables = sansSousTotaux(doc, signets, false);
    const FinArticles fin = finArticles(doc, signets, tables);
    const auto lire = [&](const word::Table &table, int ligne) {
        RangeeDevis rangee;
        const int cellules = std::min(n, table.cellCount(ligne));
        for (int c = 1; c <= cellules; ++c)
            if (!r.colonnes.at(c - 1).isEmpty())
                rangee.cellules.insert(r.colonnes.at(c - 1), table.cell(ligne, c).range().text());
        return rangee;
    };
    for (const Tableau &tab : tables) {
        if (tab.debut < finEntete || tab.debut == fin.tableTotaux)
            continue;
        const word::Table table = doc.table(tab.index);
        if (tab.debut < fin.limite) {
            // An item row of another width ends its table.
            for (int ligne = 1; ligne <= table.rowCount() && table.cellCount(ligne) == n; ++ligne)
                r.articles.push_back(lire(table, ligne));
        } else {
            r.tableOptions = true;
            for (int ligne = 1; ligne <= table.rowCount(); ++ligne)
                r.options.push_back(lire(table, ligne));
        }
    }
    return r;
}

} // namespace office
