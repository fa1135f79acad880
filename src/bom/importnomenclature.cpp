#include "bom/importnomenclature.h"

#include "core/bornesnomenclature.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"

namespace bom {

using core::TRAD;

namespace {

double nombre(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool articleExiste(db::Database &stock, const QString &code)
{
    return stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = ?"), {code}).toInt() >
           0;
}

} // namespace

bool Enregistrer_Nomenclature(db::Database &stock, const QString &nom, const QList<LigneExport> &lignes,
                              QString *message)
{
    const QString refus = TRAD(QStringLiteral("Un article <")) + nom +
                          TRAD(QStringLiteral("> existe déjà - Création impossible"));
    if (articleExiste(stock, nom)) {
        *message = refus;
        return false;
    }
    // The links, one per distinct article in the order of its first line; the rank counts every
    // stock line met.
    struct Lien {
        QString code;
        int rang = 0;
        double qte = 0;
    };
    QList<Lien> liens;
    QHash<QString, int> index;
    int rang = 0;
    for (const LigneExport &l : lignes) {
        if (l.type.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0)
            continue;
        ++rang;
        const QString cle = l.code.toLower();
        if (index.contains(cle)) {
            liens[index.value(cle)].qte += l.qte;
        } else {
            index.insert(cle, int(liens.size()));
            liens.append({l.code, rang, l.qte});
        }
    }
    try {
        db::Transaction t(stock);
        // Checked again under the write lock: another workstation may have taken the name.
        if (articleExiste(stock, nom)) {
            *message = refus;
            return false;
        }
        stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                           "TARTI_UNST_LIB, TARTI_UNACH_LIB, TARTI_UNACH_COEF, TARTI_FOURN) "
                           "VALUES (?, ?, 'F', 'SEM', 'UN', 'UN', 1, 'INTERNE')"),
            {nom, TRAD(QStringLiteral("Tête de nomenclature"))});
        for (const Lien &l : liens)
            stock.execute(
                QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                               "TLIEN_NUMORD, TLIEN_QTEUNI) VALUES (?, '00', ?, '00', ?, ?)"),
                {nom, l.code, l.rang, l.qte});
        t.commit();
    } catch (const db::DbError &) {
        // A head of that code written by another workstation between the two checks.
        if (articleExiste(stock, nom)) {
            *message = refus;
            return false;
        }
        throw;
    }
    return true;
}

ExplosionNomenclature::ExplosionNomenclature(db::Database &stock)
    : m_stock(stock)
{
}

void ExplosionNomenclature::charger()
{
    if (m_charge)
        return;
    auto rs =
        m_stock.openRecordset(QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, "
                                             "TLIEN_FinApplic FROM TLIEN ORDER BY TLIEN_PERE, "
                                             "TLIEN_VARPERE, TLIEN_NUMORD"),
                              {}, db::OpenMode::ReadOnly);
    QString pere;
    QList<Lien> *liste = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString p = texte(rs->value(QStringLiteral("TLIEN_PERE")));
        if (!liste || p != pere) {
            pere = p;
            liste = &m_liens[p.toLower()];
        }
        const QString fils = texte(rs->value(QStringLiteral("TLIEN_FILS")));
        liste->append({fils, fils.toLower(), nombre(rs->value(QStringLiteral("TLIEN_QTEUNI"))),
                       rs->value(QStringLiteral("TLIEN_DebApplic")),
                       rs->value(QStringLiteral("TLIEN_FinApplic"))});
    }
    // The components' articles, in one read.
    auto arts = m_stock.openRecordset(
        QStringLiteral(
            "SELECT TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_UNST_LIB, TARTI_QTEDISP, TARTI_POIDS, "
            "TARTI_DestockManu FROM TARTI WHERE TARTI_CODART IN (SELECT TLIEN_FILS FROM TLIEN)"),
        {}, db::OpenMode::ReadOnly);
    for (; !arts->eof(); arts->moveNext()) {
        Article a;
        a.trouve = true;
        a.libelle = texte(arts->value(QStringLiteral("TARTI_LIBART")));
        a.type = texte(arts->value(QStringLiteral("TARTI_TYPE")));
        a.unite = texte(arts->value(QStringLiteral("TARTI_UNST_LIB")));
        a.dispo = nombre(arts->value(QStringLiteral("TARTI_QTEDISP")));
        a.poids = nombre(arts->value(QStringLiteral("TARTI_POIDS")));
        a.manu = arts->toBool(QStringLiteral("TARTI_DestockManu"));
        m_articles.insert(texte(arts->value(QStringLiteral("TARTI_CODART"))).toLower(), a);
    }
    m_charge = true;
}

const ExplosionNomenclature::Article &ExplosionNomenclature::article(const QString &cle) const
{
    static const Article absent;
    auto it = m_articles.constFind(cle);
    return it == m_articles.constEnd() ? absent : *it;
}

void ExplosionNomenclature::Exploser_Nomenclature(const QString &code, double multiplicateur,
                                                  bool premierNiveau, qint64 dernierNumTab,
                                                  const QDate &reference, QList<LigneImport> &lignes,
                                                  QStringList &messages)
{
    charger();
    QStringList chemin;
    core::BorneNomenclature borne(code);
    const qsizetype avantLignes = lignes.size(), avantMessages = messages.size();
    try {
        exploser(code, multiplicateur, 0, premierNiveau, dernierNumTab, reference, lignes, messages, chemin,
                 borne);
    } catch (const core::NomenclatureHorsBornes &e) {
        // Past a bound the explosion adds nothing: its lines and warnings give way to the reason.
        lignes.resize(avantLignes);
        messages.resize(avantMessages);
        messages << e.message();
    }
}

void ExplosionNomenclature::exploser(const QString &code, double multiplicateur, int niveau,
                                     bool premierNiveau, qint64 dernierNumTab, const QDate &reference,
                                     QList<LigneImport> &lignes, QStringList &messages, QStringList &chemin,
                                     core::BorneNomenclature &borne)
{
    // A new block after the last line present at this moment; 0 when there is none.
    const qint64 dernier = lignes.isEmpty() ? dernierNumTab : lignes.last().numTab;
    const qint64 numTab = dernier < 0 ? 0 : dernier + 1;
    borne.ajouter(code);
    const auto it = m_liens.constFind(code.toLower());
    if (it == m_liens.constEnd()) {
        messages << QStringLiteral("<") + code + TRAD(QStringLiteral("> sans décomposition!"));
        return;
    }
    chemin.append(code.toLower());
    for (const Lien &l : *it) {
        if (!l.debut.isNull() && l.debut.toDate() > reference)
            continue;
        if (!l.fin.isNull() && l.fin.toDate() < reference)
            continue;
        const Article &a = article(l.cle);
        if (!a.trouve)
            continue;
        const double qte = l.qte * multiplicateur;
        if (a.type.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 && !premierNiveau) {
            if (chemin.contains(l.cle)) {
                messages << TRAD(QStringLiteral("Nomenclature en boucle : ")) + code +
                                TRAD(QStringLiteral(" contient ")) + l.fils +
                                TRAD(QStringLiteral(
                                    ", qui le contient déjà. Ce composant n'est pas importé."));
                continue;
            }
            // Its components would lie at the level after the next (level 1 holds this call's).
            borne.descendre(niveau + 2, l.fils);
            exploser(l.fils, qte, niveau + 1, false, dernierNumTab, reference, lignes, messages, chemin, borne);
            continue;
        }
        borne.ajouter(code);
        LigneImport ligne;
        ligne.code = l.fils;
        ligne.libelle = a.libelle;
        ligne.unite = a.unite;
        ligne.qte = qte;
        ligne.dispo = a.dispo;
        ligne.poidsUn = a.poids;
        ligne.manu = a.manu;
        ligne.numTab = numTab;
        ligne.codPere = code;
        ligne.niv = niveau;
        ligne.numOrd = niveau;
        lignes.append(ligne);
    }
    chemin.removeLast();
}

namespace {

bool sousEnsemble(const QString &fichier)
{
    return fichier.right(6).compare(QLatin1String("SLDASM"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<qint64> numerotationCAO(const QList<LigneCAO> &rows)
{
    QList<qint64> numeros;
    qint64 premiers = 0, autres = rows.size();
    for (const LigneCAO &r : rows) {
        if (r.niveau == 0)
            numeros.append(0);
        else if (r.niveau == 1 && sousEnsemble(r.fichier))
            numeros.append(++premiers);
        else
            numeros.append(++autres);
    }
    return numeros;
}

QList<LigneImport> lignesCAO(db::Database &stock, const QList<LigneCAO> &rows, const QString &numAff,
                             qint64 dernierNumTab)
{
    Q_UNUSED(numAff);
    // The levels come from another program: one outside 0 to the levels of a walk refuses the
    // assembly before anything is built from it (the stack below is as deep as the level).
    for (const LigneCAO &r : rows)
        if (r.niveau < 0 || r.niveau > core::NomenclatureNiveauxMax)
            throw core::NomenclatureHorsBornes(core::messageNiveauHorsBornes(r.codart, r.niveau));
    // The sub-assemblies above each row, from a stack kept over the table's order.
    QList<QPair<QString, QString>> peres;
    QStringList pile; // pile[d] = the sub-assembly open at depth d
    for (const LigneCAO &r : rows) {
        const int d = r.niveau;
        while (pile.size() > d)
            pile.removeLast();
        while (pile.size() < d)
            pile.append(QString());
        peres.append({d > 1 ? pile.value(1) : QString(), d > 2 ? pile.value(2) : QString()});
        if (sousEnsemble(r.fichier))
            pile.append(r.codart);
    }
    const QList<qint64> numeros = numerotationCAO(rows);
    QList<int> ordre;
    for (int i = 0; i < rows.size(); ++i)
        ordre.append(i);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return numeros.at(a) < numeros.at(b); });

    qint64 numTab = dernierNumTab < 0 ? 0 : dernierNumTab;
    QString titre;
    bool premierNiveau = false;
    int rang = 0;
    QList<LigneImport> lignes;
    for (int i : ordre) {
        const LigneCAO &r = rows.at(i);
        if (r.niveau == 0)
            continue;
        if (r.niveau == 1 && !premierNiveau) {
            premierNiveau = true;
            titre = r.codPere;
            ++numTab;
        }
        if (sousEnsemble(r.fichier))
            continue;
        LigneImport l;
        l.code = r.codart;
        l.qte = r.qte;
        l.numTab = numTab;
        l.codPere = titre;
        l.niv = r.niveau;
        l.codPereNiv1 = peres.at(i).first;
        l.codPereNiv2 = peres.at(i).second;
        l.numOrd = ++rang;
        auto art =
            r.existe
                ? stock.openRecordset(QStringLiteral("SELECT TARTI_LIBART, TARTI_UNST_LIB, TARTI_QTEDISP, "
                                                     "TARTI_POIDS, TARTI_DestockManu FROM TARTI WHERE "
                                                     "TARTI_CODART = ?"),
                                      {r.codart}, db::OpenMode::ReadOnly)
                : nullptr;
        if (art && !art->eof()) {
            l.type = QStringLiteral("S");
            l.libelle = texte(art->value(QStringLiteral("TARTI_LIBART")));
            l.unite = texte(art->value(QStringLiteral("TARTI_UNST_LIB")));
            l.dispo = nombre(art->value(QStringLiteral("TARTI_QTEDISP")));
            l.poidsUn = nombre(art->value(QStringLiteral("TARTI_POIDS")));
            l.manu = art->toBool(QStringLiteral("TARTI_DestockManu"));
        } else {
            l.type = QStringLiteral("A");
            l.libelle = r.libart;
            l.unite = QStringLiteral("UN");
        }
        lignes.append(l);
    }
    return lignes;
}

} // namespace bom
