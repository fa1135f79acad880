// Reading a quote's Word document: its tables into the quote buffer and its text.
#include "jobs/devis.h"

#include "core/errors.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "ui/valuehelpers.h"
#include "word/application.h"
#include "word/document.h"

#include <algorithm>
#include <cmath>

namespace jobs {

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
    return ui::Texte_Vers_Num(t).toDouble();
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

TableauxDevis Import_tableaux(word::Document &doc, Nomenclatures &n, const ChoixImport &choix,
                              const QString &numAff, double tauxTvaDefaut)
{
    TableauxDevis r;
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
    QString niv1, niv2;
    for (const Tableau &tab : tables) {
        if (tab.debut < finEntete)
            continue;
        if (!options && tab.debut > limite) {
            options = true;
            r.optionsTrouvees = true;
            r.options.clear();
        }
        const word::Table table = doc.table(tab.index);
        if (table.columnCount() != colonnesEntete)
            continue;
        ++numTab;
        QString titreTable = titre(doc, tab.debut);
        const int lignes = table.rowCount();
        for (int ligne = 1; ligne <= lignes; ++ligne) {
            const QString celluleCode = texteCellule(table, ligne, colonne[CODART]);
            QString code = celluleCode.trimmed();
            const int niv = niveau(celluleCode);
            const int nivSuivant =
                ligne < lignes ? niveau(texteCellule(table, ligne + 1, colonne[CODART])) : niv;
            const auto cellule = [&](Col c) { return texteCellule(table, ligne, colonne[c]); };
            QString libelle = QStringLiteral("*");
            if (colonne[LIBART]) {
                libelle = cellule(LIBART).trimmed().left(50);
                libelle = libelle.left(libelle.indexOf(QLatin1Char('\r')));
            }
            const double qte = nombre(cellule(QTE), 0);
            const QString unite = cellule(UNITE).trimmed().left(4);
            double prix = nombre(cellule(PUBRUT), 0);
            if (!cellule(PCREM).trimmed().isEmpty())
                prix = prix * (1 - nombre(cellule(PCREM), 0) / 100);
            if (!cellule(PUNET).trimmed().isEmpty())
                prix = nombre(cellule(PUNET), 0);
            const QString codFourn = cellule(CODFOURN).trimmed().left(12);
            const double prixRevient = nombre(cellule(PDR), 0);
            const QString txtva = cellule(TXTVA).trimmed().left(5);
            const double montant = qte * prix;

            QString genre, type, sType;
            bool pasDOF = false;
            if (!code.isEmpty()) {
                if (code.left(3) == QLatin1String("MO*")) {
                    genre = QStringLiteral("M");
                    code = code.mid(3);
                } else {
                    genre = QStringLiteral("A");
                    if (const Nomenclatures::Article *a = n.stockPresent() ? n.article(code) : nullptr) {
                        genre = QStringLiteral("S");
                        type = a->type;
                        sType = a->sousType.isNull() ? QString() : a->sousType.toString();
                        pasDOF = a->pasDOF;
                    }
                }
            }

            // Parent codes of the levels; any row at level 0 clears them.
            const bool parentFabrique =
                genre == QLatin1String("S") && type == QLatin1String("F") && sType != QLatin1String("FOR");
            if (niv <= 0) {
                niv1.clear();
                niv2.clear();
            } else if (niv == 1) {
                niv1 = parentFabrique ? code : QString();
                niv2.clear();
            } else if (niv == 2) {
                niv2 = parentFabrique ? code : QString();
            }
            if (parentFabrique && niv == 0 && titreTable.isEmpty())
                titreTable = code;

            if (options) {
                LigneOption o;
                o.code = code;
                o.libelle = libelle;
                o.qte = qte;
                o.unite = unite;
                o.montant = montant;
                o.genre = genre;
                o.numTab = numTab;
                if (genre == QLatin1String("A")) {
                    o.prixRevient = prixRevient;
                    o.codFourn = codFourn;
                }
                o.memeNiveau = nivSuivant == niv;
                r.options.append(o);
                continue;
            }
            const QVariant tauxTva = txtva.isEmpty() ? QVariant(tauxTvaDefaut) : ui::Texte_Vers_Num(txtva);
            if (genre == QLatin1String("M")) {
                LigneGam g;
                g.codSec = code;
                g.qteH = codFourn.isEmpty() ? qte : 0.0;
                g.libelle = libelle;
                g.numTab = numTab;
                g.codFourn = codFourn;
                g.prix = qte * prixRevient;
                g.numAff = QString(); // the reader leaves the job number of labour rows unset
                r.mo.push_back(g);
                r.totMo += montant;
                r.heures += qte;
            } else if (genre == QLatin1String("S")) {
                const bool feuille = nivSuivant == niv;
                const bool FOR = sType == QLatin1String("FOR");
                LigneNom l;
                l.codart = code;
                l.typart = QStringLiteral("S");
                l.libart = libelle;
                l.qte = qte;
                l.numTab = numTab;
                l.codPere = titreTable;
                l.niv = niv;
                l.codPereNiv1 = niv1;
                l.codPereNiv2 = niv2;
                l.tauxTva = tauxTva;
                if (type == QLatin1String("A")) {
                    r.matieres.push_back(l);
                    r.totMag += montant;
                } else if (type == QLatin1String("F") && FOR) {
                    if (!pasDOF)
                        r.matieres.push_back(l);
                    r.totMag += montant;
                } else if (type == QLatin1String("F") && feuille) {
                    if (!pasDOF) {
                        r.matieres.push_back(l);
                    } else {
                        int ordre = 0;
                        TotauxExplosion tot;
                        ExploseEnTNOM(n, r.matieres, r.mo, code, qte, numTab, QString(), ordre, tot, numAff);
                        if (tot.matieres + tot.mainOeuvre != 0) {
                            const double partMag = montant * tot.matieres / (tot.matieres + tot.mainOeuvre);
                            r.totMag += partMag;
                            r.totMo += montant - partMag;
                        } else {
                            r.totMag += montant;
                        }
                        r.heures += tot.heures;
                    }
                }
                if (type == QLatin1String("F") && !FOR && niv == 0 && choix.artFabDansTexte)
                    r.lignesDescription.append(celluleCode + QLatin1Char(' ') + libelle +
                                               QStringLiteral(" [") + forms::numberText(qte) +
                                               QLatin1Char(']'));
            } else if (genre == QLatin1String("A")) {
                const auto deja = std::find_if(r.matieres.begin(), r.matieres.end(), [&](const LigneNom &l) {
                    return l.codart.compare(code, Qt::CaseInsensitive) == 0;
                });
                if (deja != r.matieres.end() && code != QLatin1String("*")) {
                    deja->qte += qte;
                } else {
                    QString c = code;
                    if (c.size() > 20) {
                        forms::messageBox(
                            QStringLiteral("Cod article '") + c +
                            QStringLiteral("' trop long dans le tableau du devis ...\r\n"
                                           "Ce code va être ajusté en longueur (20 caractères maxi)"));
                        c = c.trimmed().left(20);
                    }
                    LigneNom l;
                    l.codart = c;
                    l.typart = QStringLiteral("A");
                    l.libart = libelle;
                    l.qte = qte;
                    l.numTab = numTab;
                    l.codPere = QString();
                    l.codFourn = codFourn;
                    l.prixAch = prixRevient;
                    l.prixVen = prix;
                    l.tauxTva = tauxTva;
                    r.matieres.push_back(l);
                }
                r.totFou += montant;
            }
        }
    }
    return r;
}

double Decomposer_ArticlesF(Nomenclatures &n, TableauxDevis &t, int &compteurGamme)
{
    std::vector<LigneNom> resultat;
    for (const LigneNom &l : t.matieres) {
        const Nomenclatures::Article *a =
            !l.codart.isEmpty() && l.typart == QLatin1String("S") ? n.article(l.codart) : nullptr;
        const QString st = a && !a->sousType.isNull() ? a->sousType.toString() : QString();
        if (!a || a->type != QLatin1String("F") || a->sousType.isNull() || st == QLatin1String("FOR") ||
            st == QLatin1String("KIT")) {
            resultat.push_back(l);
            continue;
        }
        // The article gives way to its components. A decomposition that fails, or gives nothing
        // at all, gives the row back without any of its parts: an article and its parts never
        // both reach the job, and an article never vanishes.
        std::vector<LigneNom> parties;
        std::vector<LigneGam> mo;
        try {
            if (!Decomp_Nomenclature(n, l.codart, l.qte, 0, l.numTab, parties, mo, compteurGamme)) {
                resultat.push_back(l);
                continue;
            }
            Decomp_Gamme(n, l.codart, l.qte, mo, compteurGamme);
        } catch (const std::exception &) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FAFF/Decomposer_ArticlesF"), core::currentErrorInfo()));
            resultat.push_back(l);
            continue;
        }
        if (parties.empty() && mo.empty()) {
            resultat.push_back(l);
            continue;
        }
        resultat.insert(resultat.end(), parties.begin(), parties.end());
        t.mo.insert(t.mo.end(), mo.begin(), mo.end());
    }
    t.matieres = std::move(resultat);
    double heures = 0;
    for (const LigneGam &g : t.mo)
        heures += g.qteH;
    return heures;
}

QString texteDevis(word::Document &doc)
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

} // namespace jobs
