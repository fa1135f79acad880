#include "standard_jobs/faffstdlignes.h"

#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "reference/prix.h"
#include "ui/listops.h"

#include <cmath>

namespace standard_jobs {

bool Article_Achete(const QString &type, const QString &sousType)
{
    return type == u"A" || (type == u"F" && sousType == u"STT");
}

bool Article_Fabrique(const QString &type, const QString &sousType)
{
    return type == u"F" && sousType != u"STT" && sousType != u"FOR";
}

VerrousLigne Verrous_Ligne_Chargee(bool planning, bool connu, const QString &type, const QString &sousType,
                                   bool lance, bool ordre)
{
    VerrousLigne v;
    if (!planning || !connu)
        return v;
    if (Article_Fabrique(type, sousType))
        v.lance = !(lance && !ordre);
    else
        v.enAttente = true;
    return v;
}

QHash<QString, Article_Ligne> Articles_Lignes(db::Database &stock, const QStringList &codes)
{
    QHash<QString, Article_Ligne> articles;
    constexpr int kParLot = 500;
    for (int debut = 0; debut < codes.size(); debut += kParLot) {
        const QStringList lot = codes.mid(debut, kParLot);
        QVariantList valeurs;
        for (const QString &code : lot)
            valeurs.append(code);
        const QString marques = QStringList(lot.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        const db::ResultRows rows = stock.readRows(
            QStringLiteral(
                "SELECT TARTI_CODART, TARTI_TYPE, TARTI_SOUS_TYPE FROM TARTI WHERE TARTI_CODART IN (") +
                marques + QLatin1Char(')'),
            valeurs);
        for (int i = 0; i < rows.size(); ++i)
            articles.insert(rows.value(i, 0).toString().toUpper(),
                            {rows.value(i, 1).toString(), rows.value(i, 2).toString()});
    }
    return articles;
}

QString Cle_Ordre(const QString &codart, qint64 numLig)
{
    return codart.toUpper() + QLatin1Char('\n') + QString::number(numLig);
}

QSet<QString> Ordres_Fabrication(db::Database &planning, const QString &numAff)
{
    QSet<QString> cles;
    if (numAff.isEmpty())
        return cles;
    // The rows whose imputation begins with the number, then those whose first five characters
    // are the number (a number shorter than five matches that imputation only).
    const db::ResultRows rows = planning.readRows(
        QStringLiteral("SELECT TOFA_Codart, TOFA_Imput, TOFA_AffNumLig FROM TOFA WHERE TOFA_Imput LIKE ? "
                       "ESCAPE '!'"),
        {QString(ui::echapperLike(numAff) + QLatin1Char('%'))});
    for (int i = 0; i < rows.size(); ++i) {
        const QString imput = rows.value(i, 1).toString();
        if (imput.left(5).compare(numAff, Qt::CaseInsensitive) != 0)
            continue;
        const QVariant ligne = rows.value(i, 2);
        if (ligne.isNull())
            continue;
        cles.insert(Cle_Ordre(rows.value(i, 0).toString(), ligne.toLongLong()));
    }
    return cles;
}

double Nouveau_Prix(const QString &base, const QString &coefficient)
{
    double k = 0, b = 0;
    try {
        k = core::Val_Decimal(coefficient);
        b = core::Val_Decimal(base);
    } catch (const std::exception &) {
        return 0;
    }
    const core::Decimal p = core::Decimal(b) * core::Decimal(k);
    return core::Arrondi(p, 2);
}

QList<LivraisonLigne> Livraisons_Ligne(db::Database &appli, const QString &numAff, qint64 numLig,
                                       const QString &codart)
{
    const db::ResultRows rows = appli.readRows(
        QStringLiteral("SELECT TBLI_NumBL, TBLI_DatBL, TBLI_DETAIL_Qte FROM TBLI_DETAIL "
                       "INNER JOIN TAFS_DETAIL ON TBLI_DETAIL_NUMLIGAFS = TAFS_DETAIL_NUMLIG "
                       "INNER JOIN TBLI ON TBLI_DETAIL_NumBL = TBLI_NumBL "
                       "WHERE TAFS_DETAIL_NUMAFF = ? AND TAFS_DETAIL_CODART = ? AND TAFS_DETAIL_NUMLIG = ?"),
        {numAff, codart, numLig});
    QList<LivraisonLigne> livraisons;
    for (int i = 0; i < rows.size(); ++i)
        livraisons.append({rows.value(i, 0).toString(), rows.value(i, 1), rows.value(i, 2).toDouble()});
    return livraisons;
}

} // namespace standard_jobs
