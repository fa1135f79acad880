#include "bom/nomenclature.h"

#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"

namespace bom {

QString sourceNomenclature(OrdreNomenclature ordre, const QString &prefixeStock)
{
    const QString base = QStringLiteral("SELECT * FROM TNOM WHERE TNOM_NumAff = ? ORDER BY ");
    switch (ordre) {
    case OrdreNomenclature::TypeCode:
        return base + QStringLiteral("TNOM_TypArt, TNOM_CodFourn, TNOM_CodArt");
    case OrdreNomenclature::AlleePoste:
        if (!prefixeStock.isEmpty()) {
            // The article's place, read beside each line; a line whose article is not in the
            // stock file has none and comes first within its type.
            const QString tarti = prefixeStock + QStringLiteral("TARTI");
            return base + QStringLiteral("TNOM_TypArt, (SELECT TARTI_ALLEE FROM %1 WHERE TARTI_CODART = "
                                         "TNOM_CodArt), (SELECT TARTI_POSTE FROM %1 WHERE TARTI_CODART = "
                                         "TNOM_CodArt), TNOM_Id")
                              .arg(tarti);
        }
        break;
    case OrdreNomenclature::Blocs:
        break;
    }
    return base + QStringLiteral("TNOM_NumTab, TNOM_NUMORD, TNOM_CodFourn, TNOM_CodArt");
}

double Deja_Destocke(db::Database &stock, const QString &numAff, const QString &codArt, int decimales)
{
    auto rs = stock.openRecordset(QStringLiteral("SELECT TMVTS_QTE FROM TMVTS WHERE TMVTS_IMP1 = ? AND "
                                                 "TMVTS_CODART = ? AND TMVTS_CODMVT = 'S'"),
                                  {numAff, codArt}, db::OpenMode::ReadOnly);
    double somme = 0;
    for (; !rs->eof(); rs->moveNext())
        somme += core::Arrondi(rs->toDouble(QStringLiteral("TMVTS_QTE")), qint16(decimales));
    return somme;
}

QHash<QString, double> Deja_Destocke_Affaire(db::Database &stock, const QString &numAff, int decimales)
{
    auto rs =
        stock.openRecordset(QStringLiteral("SELECT TMVTS_CODART, TMVTS_QTE FROM TMVTS WHERE TMVTS_IMP1 = ? "
                                           "AND TMVTS_CODMVT = 'S'"),
                            {numAff}, db::OpenMode::ReadOnly);
    QHash<QString, double> sommes;
    for (; !rs->eof(); rs->moveNext())
        sommes[rs->value(0).toString().toCaseFolded()] +=
            core::Arrondi(rs->value(1).toDouble(), qint16(decimales));
    return sommes;
}

namespace {
double poidsArticle(const ArticleStock &a, double qte)
{
    return core::Arrondi(qte * a.poids.toDouble(), 3);
}
} // namespace

double poidsLigne(const QHash<QString, ArticleStock> &articles, const QString &type, const QString &code,
                  double qte)
{
    if (type != u"S" || code.isEmpty())
        return 0;
    const auto a = articles.constFind(code.toCaseFolded());
    return a == articles.constEnd() ? 0 : poidsArticle(*a, qte);
}

QHash<QString, ArticleStock> articlesStock(db::Database &stock, QStringList codes)
{
    codes.removeDuplicates();
    QHash<QString, ArticleStock> articles;
    constexpr int paquet = 200;
    for (int debut = 0; debut < codes.size(); debut += paquet) {
        const QStringList part = codes.mid(debut, paquet);
        QStringList marques;
        QVariantList valeurs;
        for (const QString &code : part) {
            marques.append(QStringLiteral("?"));
            valeurs.append(code);
        }
        auto rs =
            stock.openRecordset(QStringLiteral("SELECT TARTI_CODART, TARTI_DestockManu, TARTI_QTEDISP, "
                                               "TARTI_QTERES, TARTI_POIDS, TARTI_UNST_LIB, TARTI_Allee, "
                                               "TARTI_Poste FROM TARTI WHERE TARTI_CODART IN (") +
                                    marques.join(QStringLiteral(", ")) + QStringLiteral(")"),
                                valeurs, db::OpenMode::ReadOnly);
        // The fields by their place in the statement: a lookup by name per value cost more than
        // the read.
        for (; !rs->eof(); rs->moveNext()) {
            ArticleStock a;
            a.manu = rs->toBool(QStringLiteral("TARTI_DestockManu"));
            a.dispo = rs->value(2).toDouble();
            a.reserve = rs->value(3).toDouble();
            a.poids = rs->value(4);
            a.unite = rs->value(5).toString();
            a.allee = rs->value(6).toString();
            a.poste = rs->value(7).toString();
            articles.insert(rs->value(0).toString().toCaseFolded(), a);
        }
    }
    return articles;
}

ArticlesAffaire articlesAffaire(db::Database &appli, db::Database &stock, const QString &numAff,
                                int decimales)
{
    // The job's stock lines by article and quantity (on SQLite an index gives them in that
    // order): the articles to read, then the weight of each group.
    struct Groupe {
        QString code;
        double qte;
        qint64 lignes;
    };
    QList<Groupe> groupes;
    QStringList codes;
    {
        // On PostgreSQL the article is grouped as plain text: hashing the case-blind type folds
        // each value, and codes differing only by case weigh alike (their article is looked up
        // folded) and find the same article.
        const QString article = appli.engine() == db::Engine::PostgreSQL
                                    ? QStringLiteral("CAST(TNOM_CodArt AS TEXT)")
                                    : QStringLiteral("TNOM_CodArt");
        auto rs = appli.openRecordset(
            QStringLiteral("SELECT %1, TNOM_Qte, COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? "
                           "AND TNOM_TypArt = 'S' GROUP BY %1, TNOM_Qte")
                .arg(article),
            {numAff}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            const QVariant code = rs->value(0);
            if (code.isNull())
                continue; // a line without article weighs nothing
            groupes.append({code.toString(), core::Arrondi(rs->value(1).toDouble(), qint16(decimales)),
                            rs->value(2).toLongLong()});
            if (codes.isEmpty() || codes.constLast() != groupes.constLast().code)
                codes.append(groupes.constLast().code);
        }
    }
    ArticlesAffaire out;
    out.articles = articlesStock(stock, codes);
    // The groups of an article mostly follow each other: its unit weight is looked up once for them.
    QString code;
    const ArticleStock *article = nullptr;
    for (const Groupe &g : std::as_const(groupes)) {
        if (g.code != code || g.code.isEmpty()) {
            code = g.code;
            const auto a = out.articles.constFind(code.toCaseFolded());
            article = code.isEmpty() || a == out.articles.constEnd() ? nullptr : &*a;
        }
        if (article)
            out.poidsStocke += double(g.lignes) * poidsArticle(*article, g.qte);
    }
    return out;
}

std::optional<bool> quantiteBloquee(db::Database &appli, const QString &numAff, double unites)
{
    if (appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?"), {numAff})
            .toLongLong() == 0)
        return std::nullopt;
    const QString condition =
        unites == 1 ? QStringLiteral("TRIM(COALESCE(TNOM_Destocke, '')) <> ''")
                    : QStringLiteral("(COALESCE(TNOM_MultR, 0) <> 0 OR COALESCE(TNOM_MultS, 0) <> 0)");
    return appli
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? AND ") + condition,
                       {numAff})
               .toLongLong() > 0;
}

Debit Calcul_Qte_Debit(const QString &longueur, const QString &largeur, const QString &pieces,
                       const QString &unite)
{
    Debit d;
    const bool lon = !longueur.trimmed().isEmpty();
    const bool lar = !largeur.trimmed().isEmpty();
    if (pieces.trimmed().isEmpty() || (!lon && !lar))
        return d;
    const QString u = unite.trimmed().toUpper();
    if (!u.isEmpty()) {
        if (lon && lar)
            d.avertissement = u != u"M2" && u != u"M²";
        else
            d.avertissement = u != u"M" && u != u"ML";
    }
    try {
        const double l = lon ? core::Val_Decimal(longueur) : 1.0;
        const double h = lar ? core::Val_Decimal(largeur) : 1.0;
        const double n = core::Val_Decimal(pieces);
        const double q = l * h * n;
        if (!std::isfinite(q)) {
            d.erreur = true;
            return d;
        }
        d.nouvelleQte = QString::number(q, 'g', 15).replace(QLatin1Char('.'), forms::decimalMark());
    } catch (const std::exception &) {
        d.erreur = true;
        d.nouvelleQte.clear();
    }
    return d;
}

Tarif Recherche_Tarif(db::Recordset &ttrf, const QString &fournisseur, const QString &reference)
{
    Tarif t;
    ttrf.setIndex(QStringLiteral("NTX_TRF_REF"));
    if (!ttrf.seek(QStringLiteral(">="), {QStringLiteral("*"), fournisseur, reference}) || ttrf.eof())
        return t;
    if (ttrf.text(QStringLiteral("TTRF_CODART")) != u"*" ||
        ttrf.text(QStringLiteral("TTRF_CODFOURN")) != fournisseur)
        return t;
    const QString ref = ttrf.text(QStringLiteral("TTRF_REFFOURN"));
    if (ref == reference)
        t.trouve = Tarif::Trouve::Exact;
    else if (ref.startsWith(reference))
        t.trouve = Tarif::Trouve::Partiel;
    else
        return t;
    t.libelle = ttrf.text(QStringLiteral("TTRF_LIBART"));
    t.unite = ttrf.text(QStringLiteral("TTRF_UN"));
    t.prixAchat = ttrf.toDouble(QStringLiteral("TTRF_Punit"));
    t.prixVente = ttrf.toDouble(QStringLiteral("TTRF_PrixVen"));
    return t;
}

double tauxTVADefaut()
{
    const core::Context &c = core::ctx();
    if (c.Tab_TTVA_Taux.isEmpty())
        return 0;
    const int i = core::Index_Tableau(c.ParamG_CODTVA, c.Tab_TTVA_Code);
    return i >= 0 && i < c.Tab_TTVA_Taux.size() ? double(c.Tab_TTVA_Taux.at(i))
                                                : double(c.Tab_TTVA_Taux.at(0));
}

QString textePoids(double poids)
{
    const QString chiffres = QString::number(std::abs(poids), 'f', 3);
    QString entier = chiffres.left(chiffres.size() - 4);
    for (int i = int(entier.size()) - 3; i > 0; i -= 3)
        entier.insert(i, QLatin1Char(' '));
    return (poids < 0 && chiffres != u"0.000" ? QStringLiteral("-") : QString()) + entier +
           forms::decimalMark() + chiffres.right(3);
}

} // namespace bom
