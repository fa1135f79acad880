// Explosion and decomposition of manufactured articles through the stock module's links and
// the planning module's routings.
#include "jobs/devis.h"

#include "core/bornesnomenclature.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"

#include <QApplication>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace jobs {

using core::TRAD;

namespace {

// Levels the explosion walks: those of every walk of a bill of materials.
constexpr int NiveauxMax = core::NomenclatureNiveauxMax;

QDate dateDe(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool estFabrique(const Nomenclatures::Article &a)
{
    return a.type == QLatin1String("F");
}

QString sousType(const Nomenclatures::Article &a)
{
    return a.sousType.isNull() ? QString() : a.sousType.toString();
}

void avertirBoucle(const QString &composant, const QString &parent)
{
    QApplication::beep();
    forms::messageBox(TRAD(QStringLiteral("Attention, nomenclature bouclante entre ")) + composant +
                      TRAD(QStringLiteral(" et ")) + parent);
}

} // namespace

Nomenclatures::Nomenclatures(db::Database *stock, db::Database *planning)
    : m_stock(stock)
    , m_planning(planning)
{
}

const std::vector<Nomenclatures::Lien> &Nomenclatures::liens()
{
    if (m_liensLus || !m_stock)
        return m_liens;
    // Each link comes with its component's article, so that the walk needs no look-up of its own.
    auto rs = m_stock->openRecordset(
        QStringLiteral(
            "SELECT TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, "
            "TLIEN_FinApplic, TARTI_CODART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PasDOF, TARTI_LIBART, "
            "TARTI_PMP, TARTI_COEFFRG FROM TLIEN LEFT JOIN TARTI ON TARTI_CODART = TLIEN_FILS "
            "ORDER BY TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD"),
        {}, db::OpenMode::ReadOnly);
    // Read by position: the columns are those of the query, in its order.
    for (; !rs->eof(); rs->moveNext()) {
        Lien l;
        l.pere = rs->value(0).toString();
        l.varPere = rs->value(1).toString();
        l.numOrd = rs->value(2).toLongLong();
        l.fils = rs->value(3).toString();
        l.qteUni = rs->value(4);
        l.debut = dateDe(rs->value(5));
        l.fin = dateDe(rs->value(6));
        if (!m_articles.contains(l.fils)) {
            std::optional<Article> a;
            if (!rs->value(7).isNull())
                a = Article{rs->value(8).toString(),  rs->value(9),
                            rs->value(10).toBool(),   rs->value(11),
                            rs->value(12).toDouble(), rs->value(13).toDouble()};
            m_articles.insert(l.fils, a);
        }
        m_liens.push_back(std::move(l));
    }
    // The order of the link query, text compared without regard to case as the engine does; the
    // engine gives it already, which is only checked.
    const auto avant = [](const Lien &a, const Lien &b) {
        if (const int c = a.pere.compare(b.pere, Qt::CaseInsensitive))
            return c < 0;
        if (const int c = a.varPere.compare(b.varPere, Qt::CaseInsensitive))
            return c < 0;
        return a.numOrd < b.numOrd;
    };
    if (!std::is_sorted(m_liens.begin(), m_liens.end(), avant))
        std::stable_sort(m_liens.begin(), m_liens.end(), avant);
    m_liensLus = true;
    return m_liens;
}

int Nomenclatures::premierLien(const QString &code)
{
    const std::vector<Lien> &l = liens();
    const auto it = std::lower_bound(l.begin(), l.end(), code, [](const Lien &a, const QString &c) {
        return a.pere.compare(c, Qt::CaseInsensitive) < 0;
    });
    if (it == l.end() || it->pere.compare(code, Qt::CaseInsensitive) != 0)
        return -1;
    return int(it - l.begin());
}

namespace {

const QString ColonnesArticle =
    QStringLiteral("SELECT TARTI_CODART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PasDOF, "
                   "TARTI_LIBART, TARTI_PMP, TARTI_COEFFRG FROM TARTI ");

// Read by position, in the order of ColonnesArticle.
Nomenclatures::Article lireArticle(const db::Recordset &rs)
{
    return {rs.value(1).toString(), rs.value(2),           rs.value(3).toBool(), rs.value(4),
            rs.value(5).toDouble(), rs.value(6).toDouble()};
}

} // namespace

const Nomenclatures::Article *Nomenclatures::article(const QString &code)
{
    if (!m_stock)
        return nullptr;
    liens(); // the components' articles come with the links
    auto it = m_articles.find(code);
    if (it == m_articles.end()) {
        std::optional<Article> a;
        auto rs = m_stock->openRecordset(ColonnesArticle + QStringLiteral("WHERE TARTI_CODART = ?"), {code},
                                         db::OpenMode::ReadOnly);
        if (!rs->eof())
            a = lireArticle(*rs);
        it = m_articles.insert(code, a);
    }
    return it->has_value() ? &**it : nullptr;
}

void Nomenclatures::prechargerArticles(const QStringList &codes)
{
    if (!m_stock)
        return;
    liens();
    QStringList manquants;
    QSet<QString> vus;
    for (const QString &code : codes)
        if (!m_articles.contains(code) && !vus.contains(code)) {
            vus.insert(code);
            manquants.append(code);
        }
    // Codes compare without regard to case, as the engine finds them.
    constexpr int Paquet = 500;
    for (int debut = 0; debut < manquants.size(); debut += Paquet) {
        const QStringList paquet = manquants.mid(debut, Paquet);
        QStringList marques;
        QVariantList valeurs;
        for (const QString &code : paquet) {
            marques.append(QStringLiteral("?"));
            valeurs.append(code);
        }
        QHash<QString, Article> trouves;
        auto rs = m_stock->openRecordset(
            ColonnesArticle +
                QStringLiteral("WHERE TARTI_CODART IN (%1)").arg(marques.join(QStringLiteral(", "))),
            valeurs, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            trouves.insert(rs->value(0).toString().toCaseFolded(), lireArticle(*rs));
        for (const QString &code : paquet) {
            const auto it = trouves.constFind(code.toCaseFolded());
            m_articles.insert(code, it == trouves.constEnd() ? std::optional<Article>() : *it);
        }
    }
}

const QList<Nomenclatures::Operation> &Nomenclatures::gamme(const QString &code)
{
    auto it = m_gammes.find(code);
    if (it != m_gammes.end())
        return *it;
    QList<Operation> ops;
    if (m_planning) {
        auto rs = m_planning->openRecordset(
            QStringLiteral(
                "SELECT TGAM_Codart, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, TGAM_TmpPie FROM TGAM "
                "WHERE TGAM_Codart = ? ORDER BY TGAM_Codart, TGAM_Ordre"),
            {code}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            // The key finds the code without regard to case; the entries taken carry it exactly.
            if (rs->text(QStringLiteral("TGAM_Codart")) != code)
                continue;
            ops.append({rs->text(QStringLiteral("TGAM_CodSec")), rs->value(QStringLiteral("TGAM_Libope")),
                        rs->toDouble(QStringLiteral("TGAM_TmpPrep")),
                        rs->toDouble(QStringLiteral("TGAM_TmpPie"))});
        }
    }
    return *m_gammes.insert(code, ops);
}

std::optional<Nomenclatures::Section> Nomenclatures::section(const QString &codSec)
{
    if (!m_planning)
        return std::nullopt;
    auto it = m_sections.find(codSec);
    if (it == m_sections.end()) {
        std::optional<Section> s;
        auto rs = m_planning->openRecordset(
            QStringLiteral("SELECT TSEC_LIBSEC, TSEC_CoutHRevient FROM TSEC WHERE TSEC_CodSec = ?"), {codSec},
            db::OpenMode::ReadOnly);
        if (!rs->eof())
            s = Section{rs->value(QStringLiteral("TSEC_LIBSEC")),
                        rs->toDouble(QStringLiteral("TSEC_CoutHRevient"))};
        it = m_sections.insert(codSec, s);
    }
    return *it;
}

bool Nomenclatures::applicable(const Lien &lien) const
{
    if (lien.debut.isValid() && lien.debut > aujourdhui)
        return false;
    return !(lien.fin.isValid() && lien.fin < aujourdhui);
}

namespace {

// The routing of an article for a quantity, appended as labour rows with its costs and hours.
void ajouterGamme(Nomenclatures &n, std::vector<LigneGam> &mo, const QString &codart, double qte,
                  qint64 numTab, const QString &numAff, TotauxExplosion &totaux, core::BorneNomenclature &borne)
{
    for (const Nomenclatures::Operation &op : n.gamme(codart)) {
        borne.ajouter(codart);
        const double heures = op.tmpPrep + op.tmpPie * qte;
        LigneGam g;
        g.numAff = numAff;
        g.codSec = op.codSec;
        g.qteH = heures;
        g.numTab = numTab;
        if (const auto s = n.section(op.codSec)) {
            totaux.mainOeuvre += heures * s->coutHeure;
            g.libelle = s->libelle;
        }
        mo.push_back(g);
        totaux.heures += heures;
    }
}

} // namespace

void ExploseEnTNOM(Nomenclatures &n, std::vector<LigneNom> &matieres, std::vector<LigneGam> &mo,
                   const QString &codart, double qte, qint64 numTab, const QString &codPere, int &ordre,
                   TotauxExplosion &totaux, const QString &numAff)
{
    if (!n.stockPresent())
        return;
    totaux = {};
    core::BorneNomenclature borne(codart);
    const size_t avantMatieres = matieres.size(), avantMo = mo.size();
    const int avantOrdre = ordre;
    try {
        QString chemin[NiveauxMax + 1];
        int position[NiveauxMax + 1] = {};
        double cumul[NiveauxMax + 1] = {};
        chemin[1] = codart;

        const std::vector<Nomenclatures::Lien> &liens = n.liens();
        const int premier = n.premierLien(codart);
        if (premier < 0 || liens[premier].pere != codart)
            return;
        if (n.planningPresent())
            ajouterGamme(n, mo, codart, qte, numTab, numAff, totaux, borne);

        cumul[0] = qte;
        int niveau = 1;
        QString parent = codart;
        position[1] = premier;
        int i = premier;
        const int nombre = int(liens.size());
        while (true) {
            const bool fin = i >= nombre;
            if (fin)
                parent.clear();
            else if (!parent.isEmpty() && !n.applicable(liens[i])) {
                ++i;
                continue;
            }
            if (fin || liens[i].pere != parent) {
                // The current parent's links are done: back to the link that led to it.
                --niveau;
                if (niveau == 0)
                    return;
                i = position[niveau];
                parent = liens[i].pere;
                ++i;
                continue;
            }
            const Nomenclatures::Lien &lien = liens[i];
            if (lien.qteUni.isNull())
                throw core::AppError(94, QStringLiteral("Utilisation incorrecte de Null"));
            cumul[niveau] = cumul[niveau - 1] * lien.qteUni.toDouble();
            position[niveau] = i;
            const Nomenclatures::Article *a = n.article(lien.fils);
            if (a && estFabrique(*a) && sousType(*a) != QLatin1String("FOR")) {
                if (n.planningPresent())
                    ajouterGamme(n, mo, lien.fils, cumul[niveau], numTab, numAff, totaux, borne);
                const int sien = a->pasDOF ? n.premierLien(lien.fils) : -1;
                if (sien >= 0 && liens[sien].pere == lien.fils) {
                    for (int k = 1; k <= niveau; ++k) {
                        if (chemin[k] == lien.fils) {
                            if (niveau >= 2)
                                avertirBoucle(lien.fils, parent);
                            return;
                        }
                    }
                    borne.descendre(niveau + 1, lien.fils);
                    borne.ajouter(lien.fils);
                    ++niveau;
                    parent = lien.fils;
                    chemin[niveau] = lien.fils;
                    position[niveau] = sien;
                    i = sien;
                    continue;
                }
            }
            // Listed as a row; a component missing from the articles has no label and no cost.
            borne.ajouter(parent);
            LigneNom l;
            l.numAff = numAff;
            l.codart = lien.fils;
            l.typart = QStringLiteral("S");
            l.libart = a ? a->libelle : QVariant();
            l.qte = cumul[niveau];
            l.numTab = numTab;
            l.codPere = codPere.isEmpty() ? codart : codPere;
            l.niv = niveau;
            l.codPereNiv1 = niveau >= 2 ? chemin[2] : QString();
            l.codPereNiv2 = niveau >= 3 ? chemin[3] : QString();
            l.numord = ordre;
            matieres.push_back(l);
            ++ordre;
            if (a)
                totaux.matieres += cumul[niveau] * a->pmp * (1 + a->coeffRg / 100);
            ++i;
        }
    } catch (const core::NomenclatureHorsBornes &e) {
        // Past a bound of the walk nothing of this explosion stays.
        matieres.resize(avantMatieres);
        mo.resize(avantMo);
        ordre = avantOrdre;
        totaux = {};
        forms::messageBox(e.message());
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. ExploseEnTNOM"), core::currentErrorInfo()));
    }
}

namespace {

void decomposer(Nomenclatures &n, const QString &codart, double qte, int profondeur, qint64 numTab,
                std::vector<LigneNom> &matieres, std::vector<LigneGam> &mo, int &compteurGamme,
                QStringList &chemin, core::BorneNomenclature &borne)
{
    borne.ajouter(codart);
    const std::vector<Nomenclatures::Lien> &liens = n.liens();
    int i = n.premierLien(codart);
    if (i < 0) {
        forms::messageBox(QStringLiteral("<") + codart + TRAD(QStringLiteral("> sans décomposition!")));
        return;
    }
    // A chain deeper than the levels of a walk is refused rather than walked without bound.
    borne.descendre(int(chemin.size()) + 1, codart);
    chemin.append(codart);
    for (; i < int(liens.size()) && liens[i].pere == codart; ++i) {
        const Nomenclatures::Lien &lien = liens[i];
        try {
            if (!n.applicable(lien))
                continue;
            const Nomenclatures::Article *a = n.article(lien.fils);
            if (!a)
                continue;
            const double q = lien.qteUni.toDouble() * qte;
            if (estFabrique(*a)) {
                if (chemin.contains(lien.fils)) {
                    avertirBoucle(lien.fils, codart);
                    continue;
                }
                decomposer(n, lien.fils, q, profondeur + 1, numTab, matieres, mo, compteurGamme, chemin, borne);
                Decomp_Gamme(n, lien.fils, q, mo, compteurGamme, &borne);
                continue;
            }
            borne.ajouter(codart);
            LigneNom l;
            l.codart = lien.fils;
            l.typart = QStringLiteral("S");
            l.libart = a->libelle;
            l.qte = q;
            l.codPere = codart;
            l.numord = profondeur;
            l.numTab = numTab;
            matieres.push_back(l);
        } catch (const core::NomenclatureHorsBornes &) {
            throw; // ends the whole walk
        } catch (const std::exception &) {
            core::showTrap(
                core::trapText(QStringLiteral("Proc. FAFF/Decomp_Nomenclature"), core::currentErrorInfo()));
        }
    }
    chemin.removeLast();
}

} // namespace

bool Decomp_Nomenclature(Nomenclatures &n, const QString &codart, double qte, int profondeur, qint64 numTab,
                         std::vector<LigneNom> &matieres, std::vector<LigneGam> &mo, int &compteurGamme)
{
    QStringList chemin;
    core::BorneNomenclature borne(codart);
    const size_t avantMatieres = matieres.size(), avantMo = mo.size();
    const int avantCompteur = compteurGamme;
    try {
        decomposer(n, codart, qte, profondeur, numTab, matieres, mo, compteurGamme, chemin, borne);
    } catch (const core::NomenclatureHorsBornes &e) {
        matieres.resize(avantMatieres);
        mo.resize(avantMo);
        compteurGamme = avantCompteur;
        forms::messageBox(e.message());
        return false;
    }
    return true;
}

void Decomp_Gamme(Nomenclatures &n, const QString &codart, double qte, std::vector<LigneGam> &mo,
                  int &compteurGamme, core::BorneNomenclature *borne)
{
    if (!n.planningPresent())
        return;
    qint32 pieces = 0;
    try {
        const double arrondi = std::nearbyint(qte); // half to even, the default rounding mode
        if (!(arrondi >= double(std::numeric_limits<qint32>::min()) &&
              arrondi <= double(std::numeric_limits<qint32>::max())))
            throw core::AppError(6, QStringLiteral("Dépassement de capacité"));
        pieces = qint32(arrondi);
    } catch (const core::AppError &e) {
        forms::messageBox(QStringLiteral("Decomp. gamme: ") + core::errorInfo(e).description);
    }
    const QList<Nomenclatures::Operation> &ops = n.gamme(codart);
    if (borne)
        borne->ajouter(codart, ops.size());
    for (const Nomenclatures::Operation &op : ops) {
        ++compteurGamme;
        LigneGam g;
        g.codSec = op.codSec;
        g.qteH = op.tmpPrep + op.tmpPie * pieces;
        g.libelle = op.libOpe.isNull() ? QString() : op.libOpe.toString();
        g.ordre = compteurGamme;
        mo.push_back(g);
    }
}

} // namespace jobs
