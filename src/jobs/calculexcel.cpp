// The read-back of a job's calculation sheet into TNOM and TAFFGAM.
#include "jobs/calculexcel.h"

#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "excel/workbook.h"
#include "core/valeurs.h"

#include <cmath>
#include <limits>

namespace jobs {

using core::TRAD;

CasesFeuille casesFeuille(const excel::Sheet &feuille)
{
    CasesFeuille cases;
    for (const excel::CheckBox &c : feuille.checkBoxes()) {
        const QString nom = c.name.toUpper();
        if (nom.startsWith(QLatin1String("CHK_")))
            cases.Feuille_Avec_Cases = true;
        if (!cases.cochees.contains(nom))
            cases.cochees.insert(nom, c.state != excel::CheckBox::State::Unchecked);
    }
    return cases;
}

bool Ligne_Cochee(const CasesFeuille &cases, int ligne)
{
    if (!cases.Feuille_Avec_Cases || ligne < 1 || ligne > 999)
        return false;
    return cases.cochees.value(QStringLiteral("CHK_%1").arg(ligne, 3, 10, QLatin1Char('0')), false);
}

double Prix_Tarif_Fourn(db::Database *achats, const QString &fournisseur, const QString &article)
{
    if (!achats)
        throw core::AppError(core::ErrInvalidUseOfNull,
                             QStringLiteral("La base du module achats n'est pas ouverte"));
    return achats
        ->scalar(QStringLiteral("SELECT TTRF_Punit FROM TTRF WHERE TTRF_CODART = '*' AND TTRF_CODFOURN = ? "
                                "AND TTRF_REFFOURN = ?"),
                 {fournisseur, article})
        .toDouble();
}

ColonnesCalcul colonnesCalcul(const excel::Workbook &classeur)
{
    ColonnesCalcul c;
    const auto colonne = [&](const char *nom) {
        const auto plage = classeur.namedRange(QString::fromLatin1(nom));
        return plage ? plage->range.first.column : 0;
    };
    c.codart = colonne("CODART");
    c.qte = colonne("QTE");
    c.codfourn = colonne("CODFOURN");
    c.prixach = colonne("PRIXACH");
    c.longueur = colonne("LONGUEUR");
    c.largeur = colonne("LARGEUR");
    c.nombre = colonne("NOMBRE");
    for (int i = 0; i < 9; ++i)
        c.libart[i] = colonne(QStringLiteral("LIBART%1").arg(i + 1).toLatin1().constData());
    if (const auto plage = classeur.namedRange(QStringLiteral("CODART")))
        c.premiereLigne = plage->range.first.row;
    return c;
}

namespace {

// The cells of one sheet as the read-back takes them; unreadable numbers are said and count 0.
class Cellules
{
public:
    Cellules(const excel::Sheet &feuille, QStringList &messages)
        : m_feuille(feuille)
        , m_messages(messages)
    {
    }

    // The cell's value as text, untrimmed; empty without the column.
    QString texte(int ligne, int colonne) const
    {
        return colonne > 0 ? m_feuille.cell(ligne, colonne).toString() : QString();
    }

    // A number cell as it is; a text read with either decimal mark; blank is 0.
    double nombre(int ligne, int colonne)
    {
        if (colonne <= 0)
            return 0;
        const excel::CellValue v = m_feuille.cell(ligne, colonne);
        if (v.type() == excel::CellValue::Type::Number) {
            if (std::isfinite(v.toDouble()))
                return v.toDouble();
            signaler(ligne, colonne, QStringLiteral("Dépassement de capacité"));
            return 0;
        }
        if (v.isEmpty())
            return 0;
        try {
            return core::Val_Decimal(v.toString());
        } catch (const std::exception &e) {
            signaler(ligne, colonne, core::errorInfo(e).description);
            return 0;
        }
    }

    // NOMBRE: a whole 16-bit number, halves to the even neighbour.
    qint16 entier(int ligne, int colonne)
    {
        const double x = std::nearbyint(nombre(ligne, colonne));
        if (!(x >= std::numeric_limits<qint16>::min() && x <= std::numeric_limits<qint16>::max())) {
            signaler(ligne, colonne, QStringLiteral("Dépassement de capacité"));
            return 0;
        }
        return qint16(x);
    }

    void signaler(int ligne, int colonne, const QString &description)
    {
        m_messages.append(excel::cellName({ligne, colonne}) + QStringLiteral(" : ") + description);
    }

private:
    const excel::Sheet &m_feuille;
    QStringList &m_messages;
};

} // namespace

LectureCalcul Lire_Calcul(const excel::Workbook &classeur, Nomenclatures &n, db::Database *achats,
                          const QString &numAff)
{
    LectureCalcul l;
    const ColonnesCalcul col = colonnesCalcul(classeur);
    if (!col.deBase()) {
        l.messages.append(TRAD(QStringLiteral("Les colonnes de bases (CODART, QTE, LIBART1) ")) +
                          TRAD(QStringLiteral("ne sont pas identifiées dans votre modèle Excel")));
        return l;
    }
    l.colonnesDeBase = true;
    const excel::Sheet feuille = classeur.sheet(classeur.activeSheetIndex());
    const CasesFeuille cases = casesFeuille(feuille);
    l.Feuille_Avec_Cases = cases.Feuille_Avec_Cases;
    const auto used = feuille.usedRange();
    if (!used)
        return l;

    // First every marked row's cells, then the look-ups, a few queries for the whole sheet.
    struct Ligne {
        int r = 0, bloc = 0;
        QString pere, codart, codfourn, libelle;
        double qte = 0, prixach = 0, longueur = 0, largeur = 0;
        qint16 nombre = 0;
    };
    std::vector<Ligne> lignes;
    QStringList codes;
    {
        Cellules cellules(feuille, l.messages);
        const auto marquee = [&](int ligne) {
            return ligne >= 1 &&
                   (cellules.texte(ligne, 1) == QLatin1String("#") || Ligne_Cochee(cases, ligne));
        };
        QString pere;
        bool precedenteMarquee = marquee(col.premiereLigne - 1);
        for (int r = col.premiereLigne; r <= used->last.row; ++r) {
            const bool marquee_r = marquee(r);
            const bool ouvreBloc = marquee_r && !precedenteMarquee;
            precedenteMarquee = marquee_r;
            if (!marquee_r)
                continue;
            if (ouvreBloc) {
                ++l.blocs;
                pere = r > 1 ? cellules.texte(r - 1, col.libart[0]).left(20) : QString();
            }
            Ligne g;
            g.qte = cellules.nombre(r, col.qte);
            if (g.qte == 0)
                continue; // the block keeps its table number all the same
            g.r = r;
            g.bloc = l.blocs;
            g.pere = pere;
            g.codart = cellules.texte(r, col.codart);
            g.codfourn = cellules.texte(r, col.codfourn);
            g.prixach = cellules.nombre(r, col.prixach);
            g.longueur = cellules.nombre(r, col.longueur);
            g.largeur = cellules.nombre(r, col.largeur);
            g.nombre = cellules.entier(r, col.nombre);
            for (const int c : col.libart)
                g.libelle += cellules.texte(r, c);
            if (!g.codart.startsWith(QLatin1String("MO*")))
                codes.append(g.codart);
            lignes.push_back(std::move(g));
        }
    }
    n.prechargerArticles(codes);

    // The price list is asked once per supplier and article; a failure is said once.
    QHash<QPair<QString, QString>, QVariant> tarifs;
    int ordre = 0;
    for (const Ligne &g : lignes) {
        if (g.codart.startsWith(QLatin1String("MO*"))) {
            if (!n.planningPresent())
                continue;
            const QString section = g.codart.mid(3);
            if (!n.section(section)) {
                l.messages.append(TRAD(QStringLiteral("ATTENTION : la section ")) + section +
                                  TRAD(QStringLiteral(" n'est pas connue dans OSKEVARD")));
                continue;
            }
            LigneGam m;
            m.numAff = numAff;
            m.codSec = section;
            m.libelle = g.libelle;
            m.qteH = g.codfourn.isEmpty() ? g.qte : 0.0;
            m.codFourn = g.codfourn;
            m.prix = g.prixach * g.qte;
            m.numTab = 0; // a labour line of the sheet has no table number
            l.mo.push_back(m);
            l.heures += g.qte;
            continue;
        }

        const Nomenclatures::Article *a = n.article(g.codart);
        if (a && a->type == QLatin1String("F") && a->pasDOF &&
            (a->sousType.isNull() || a->sousType.toString() != QLatin1String("FOR"))) {
            // The links carry the article's code as the stock file writes it, which the
            // explosion compares exactly; an article without links of its own is a line.
            const int premier = n.premierLien(g.codart);
            if (premier >= 0) {
                std::vector<LigneNom> composants;
                TotauxExplosion totaux;
                ExploseEnTNOM(n, composants, l.mo, n.liens()[size_t(premier)].pere, g.qte, g.bloc, g.pere,
                              ordre, totaux, numAff);
                for (LigneNom &c : composants)
                    l.matieres.push_back({std::move(c), {}, {}, {}});
                continue;
            }
        }

        LigneCalculNom ligne;
        LigneNom &t = ligne.ligne;
        t.numAff = numAff;
        t.typart = a ? QStringLiteral("S") : QStringLiteral("A");
        t.codart = g.codart;
        t.qte = g.qte;
        t.libart = g.libelle.left(50);
        t.numTab = g.bloc;
        t.codPere = g.pere;
        if ((g.longueur != 0 || g.largeur != 0) && g.nombre != 0) {
            ligne.lon = g.longueur;
            ligne.larHau = g.largeur;
            ligne.nbrPieces = int(g.nombre);
        }
        t.numord = ++ordre;
        if (!a) {
            if (!g.codfourn.isEmpty())
                t.codFourn = g.codfourn;
            if (g.prixach != 0) {
                t.prixAch = g.prixach;
            } else {
                const QPair<QString, QString> cle(g.codfourn, g.codart);
                auto it = tarifs.find(cle);
                if (it == tarifs.end()) {
                    QVariant prix;
                    try {
                        prix = Prix_Tarif_Fourn(achats, g.codfourn, g.codart);
                    } catch (const std::exception &e) {
                        l.messages.append(excel::cellName({g.r, col.codart}) + QStringLiteral(" : ") +
                                          core::errorInfo(e).description);
                    }
                    it = tarifs.insert(cle, prix);
                }
                t.prixAch = *it;
            }
        }
        l.matieres.push_back(std::move(ligne));
    }
    return l;
}

std::optional<double> Ecrire_Calcul(db::Database &appli, const QString &numAff, const LectureCalcul &lecture)
{
    db::Transaction t(appli);
    const QVariant tmpsPrev =
        appli.scalar(QStringLiteral("SELECT TAFF_TmpsPrev FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    if (appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff = ?"), {numAff})
            .toLongLong() == 0)
        throw core::AppError(3021, QStringLiteral("L'affaire %1 n'existe plus").arg(numAff));
    // The table numbers and the labour as they stand once the job's rows are locked.
    const qint64 tables =
        appli.scalar(QStringLiteral("SELECT MAX(TNOM_NumTab) FROM TNOM WHERE TNOM_NumAff = ?"), {numAff})
            .toLongLong();
    const bool avaitMo =
        appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {numAff})
            .toLongLong() > 0;

    const QString sqlNom = QStringLiteral(
        "INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_TypArt, TNOM_LibArt, TNOM_Qte, TNOM_NumTab, "
        "TNOM_CodPere, TNOM_NIV, TNOM_CodPereNiv1, TNOM_CodPereNiv2, TNOM_NUMORD, TNOM_CodFourn, "
        "TNOM_PrixAch, "
        "TNOM_Lon, TNOM_LarHau, TNOM_NbrPieces) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneCalculNom &m : lecture.matieres) {
        const LigneNom &l = m.ligne;
        appli.execute(sqlNom, {numAff, l.codart, l.typart, l.libart, l.qte, tables + l.numTab, l.codPere,
                               l.niv, l.codPereNiv1, l.codPereNiv2, l.numord, l.codFourn, l.prixAch, m.lon,
                               m.larHau, m.nbrPieces});
    }
    const QString sqlGam = QStringLiteral(
        "INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH, TGAM_CodFourn, TGAM_Prix, "
        "TGAM_NumTab, TGAM_Ordre) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneGam &g : lecture.mo)
        appli.execute(sqlGam, {numAff, g.codSec, g.libelle, g.qteH, g.codFourn, g.prix,
                               g.numTab > 0 ? QVariant(tables + g.numTab) : QVariant(), g.ordre});

    std::optional<double> nouveau;
    if (lecture.heures != 0) {
        nouveau = (avaitMo ? tmpsPrev.toDouble() : 0.0) + lecture.heures;
        appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_TmpsPrev = ? WHERE TAFF_Numaff = ?"),
                      {*nouveau, numAff});
    }
    t.commit();
    return nouveau;
}

} // namespace jobs
