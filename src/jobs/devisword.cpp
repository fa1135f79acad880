// Reading a quote's Word document: its tables into the quote buffer and its text (the tables
// and the text as office/tableauxdevis.h reads them).
#include "jobs/devis.h"

#include "core/errors.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "office/tableauxdevis.h"
#include "core/valeurs.h"
#include "word/application.h"
#include "word/document.h"

#include <algorithm>
#include <cmath>

namespace jobs {

QStringList signetsColonnes()
{
    return office::signetsColonnes();
}

TableauxDevis Import_tableaux(word::Document &doc, Nomenclatures &n, const ChoixImport &choix,
                              const QString &numAff, double tauxTvaDefaut)
{
    TableauxDevis r;
    const office::TableauxLus lus = office::Lire_Tableaux_Devis(doc);
    if (!lus.lu)
        return r;
    r.lu = true;
    r.optionsTrouvees = lus.optionsTrouvees;

    QString niv1, niv2;
    for (const office::TableDevis &tab : lus.tables) {
        const bool options = tab.option;
        const int numTab = tab.numTab;
        QString titreTable = tab.titre;
        for (const office::LigneTableauDevis &lue : tab.lignes) {
            const QString &celluleCode = lue.celluleCode;
            QString code = celluleCode.trimmed();
            const int niv = lue.niv;
            const int nivSuivant = lue.nivSuivant;
            const QString &libelle = lue.libelle;
            const double qte = lue.qte;
            const QString &unite = lue.unite;
            const double prix = lue.prix;
            const QString &codFourn = lue.codFourn;
            const double prixRevient = lue.prixRevient;
            const QString &txtva = lue.txtva;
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
            const QVariant tauxTva = txtva.isEmpty() ? QVariant(tauxTvaDefaut) : core::Texte_Vers_Num(txtva);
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
    return office::Texte_Devis(doc);
}

} // namespace jobs
