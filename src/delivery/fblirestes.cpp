#include "delivery/fblirestes.h"

#include "db/database.h"
#include "db/recordset.h"

#include <QDate>
#include <algorithm>

namespace delivery {

namespace {

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

double nombre(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

QString requete_lignes_a_livrer()
{
    // The delivered sum is one indexed read per line (TBLI_DETAIL by job line and article).
    return QStringLiteral(
        "SELECT TAFS.TAFS_Numaff, D.TAFS_DETAIL_NUMLIG, D.TAFS_DETAIL_CODART, D.TAFS_DETAIL_Libart, "
        "D.TAFS_DETAIL_Unite, D.TAFS_DETAIL_PUNIT, D.TAFS_DETAIL_PCREMISE, "
        "COALESCE(D.TAFS_DETAIL_QTE, 0) AS QteAfs, "
        "(SELECT COALESCE(SUM(COALESCE(B.TBLI_DETAIL_Qte, 0)), 0) FROM TBLI_DETAIL B "
        "WHERE B.TBLI_DETAIL_NumLigAFS = D.TAFS_DETAIL_NUMLIG AND B.TBLI_DETAIL_CodArt = "
        "D.TAFS_DETAIL_CODART) "
        "AS QteBli, "
        "D.TAFS_DETAIL_NUMCMDE, D.TAFS_DETAIL_DATCMDE, D.TAFS_DETAIL_DATLIVR "
        "FROM TAFS INNER JOIN TAFS_DETAIL D ON TAFS.TAFS_Numaff = D.TAFS_DETAIL_NUMAFF "
        "WHERE TAFS.TAFS_Numaff = ? AND D.TAFS_DETAIL_FLGATT = ? "
        "ORDER BY TAFS.TAFS_Numaff, D.TAFS_DETAIL_NUMLIG");
}

QList<LigneALivrer> lignes_a_livrer(db::Database &appli, const QString &numAff, bool enAttente)
{
    QList<LigneALivrer> lignes;
    const auto rs =
        appli.openRecordset(requete_lignes_a_livrer(), {numAff, enAttente}, db::OpenMode::ReadOnly);
    const int cNumLig = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_NUMLIG"));
    const int cCodArt = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_CODART"));
    const int cLibArt = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_Libart"));
    const int cUnite = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_Unite"));
    const int cPUnit = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_PUNIT"));
    const int cRemise = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_PCREMISE"));
    const int cQteAfs = rs->fieldIndex(QStringLiteral("QteAfs"));
    const int cQteBli = rs->fieldIndex(QStringLiteral("QteBli"));
    const int cNumCmde = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_NUMCMDE"));
    const int cDatCmde = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_DATCMDE"));
    const int cDatLivr = rs->fieldIndex(QStringLiteral("TAFS_DETAIL_DATLIVR"));
    for (; !rs->eof(); rs->moveNext()) {
        const double qteAfs = nombre(rs->value(cQteAfs));
        const double qteBli = nombre(rs->value(cQteBli));
        if (!(qteAfs > qteBli))
            continue;
        LigneALivrer l;
        l.numLigAfs = rs->value(cNumLig).toLongLong();
        l.codArt = texte(rs->value(cCodArt));
        l.libArt = texte(rs->value(cLibArt));
        l.unite = texte(rs->value(cUnite));
        l.numCmde = texte(rs->value(cNumCmde));
        l.qteAfs = qteAfs;
        l.qteBli = qteBli;
        l.punit = nombre(rs->value(cPUnit));
        l.pcremise = nombre(rs->value(cRemise));
        l.datCmde = rs->value(cDatCmde);
        l.datLivr = rs->value(cDatLivr);
        lignes.append(l);
    }
    return lignes;
}

QString rech_numbl(db::Database &appli, const QString &numAff, const QString &codArt, const QString &numBL,
                   const QString &prefixe)
{
    // The notes of the rows in the order the engine gives them; only their count and, for two
    // rows, the one that differs from the current note matter.
    const db::ResultRows rows = appli.readRows(
        QStringLiteral("SELECT B.TBLI_DETAIL_NumBL FROM %1TBLI_DETAIL B INNER JOIN %1TAFS_DETAIL D "
                       "ON B.TBLI_DETAIL_NumLigAFS = D.TAFS_DETAIL_NUMLIG AND B.TBLI_DETAIL_CodArt = "
                       "D.TAFS_DETAIL_CODART "
                       "WHERE D.TAFS_DETAIL_NUMAFF = ? AND D.TAFS_DETAIL_CODART = ? "
                       "ORDER BY B.TBLI_DETAIL_NumLig")
            .arg(prefixe),
        {numAff, codArt});
    const int n = rows.size();
    if (numBL.isEmpty()) {
        if (n == 0)
            return QString();
        return n == 1 ? texte(rows.value(0, 0)) : QStringLiteral("*");
    }
    if (n <= 1)
        return QString();
    if (n >= 3)
        return QStringLiteral("*");
    for (int i = 0; i < n; ++i) {
        const QString note = texte(rows.value(i, 0));
        if (note != numBL)
            return note;
    }
    return QString();
}

double maj_qtelivr(db::Database &appli, const QString &numAff, const QString &codArt, qint64 numLigAfs,
                   const QString &prefixe)
{
    return appli
        .scalar(QStringLiteral(
                    "SELECT COALESCE(SUM(D.TBLI_DETAIL_Qte), 0) FROM %1TBLI T INNER JOIN %1TBLI_DETAIL D "
                    "ON T.TBLI_NumBL = D.TBLI_DETAIL_NumBL WHERE T.TBLI_NumAff = ? AND "
                    "D.TBLI_DETAIL_CodArt = ? AND D.TBLI_DETAIL_NumLigAFS = ?")
                    .arg(prefixe),
                {numAff, codArt, numLigAfs})
        .toDouble();
}

int remplir_encours(db::Database &appli, db::Database *stock, db::Database &loc)
{
    struct Ligne {
        QVariant numAff, codCli, numCmde, codArt, datLivr;
        double qte = 0, livre = 0;
    };
    QList<Ligne> lignes;
    {
        const auto rs = appli.openRecordset(
            QStringLiteral(
                "SELECT TAFS.TAFS_Numaff, TAFS.TAFS_CodCli, D.TAFS_DETAIL_NUMCMDE, D.TAFS_DETAIL_CODART, "
                "D.TAFS_DETAIL_DATLIVR, D.TAFS_DETAIL_QTE, D.TAFS_DETAIL_QTELIVR "
                "FROM TAFS INNER JOIN TAFS_DETAIL D ON TAFS.TAFS_Numaff = D.TAFS_DETAIL_NUMAFF "
                "ORDER BY D.TAFS_DETAIL_NUMLIG"),
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            Ligne l{rs->value(0), rs->value(1),         rs->value(2),        rs->value(3),
                    rs->value(4), nombre(rs->value(5)), nombre(rs->value(6))};
            if (l.qte > l.livre)
                lignes.append(l);
        }
    }
    // By requested delivery date (none first), then customer, as both engines would not agree
    // on where an empty date sorts.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne &a, const Ligne &b) {
        const QDate da = a.datLivr.toDate(), db = b.datLivr.toDate();
        if (da != db)
            return !da.isValid() || (db.isValid() && da < db);
        return texte(a.codCli).compare(texte(b.codCli), Qt::CaseInsensitive) < 0;
    });

    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_ENCOURS"));
    for (const Ligne &l : std::as_const(lignes)) {
        QVariant libArt, stkPhys;
        if (stock && !texte(l.codArt).isEmpty()) {
            const db::ResultRows article = stock->readRows(
                QStringLiteral(
                    "SELECT TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?"),
                {l.codArt});
            if (!article.isEmpty()) {
                libArt = article.value(0, 0);
                stkPhys = nombre(article.value(0, 1)) + nombre(article.value(0, 2));
            }
        }
        loc.execute(
            QStringLiteral("INSERT INTO TMP_ENCOURS (Numaff, CodCli, NumCmde, Codart, Libart, DatLivr, "
                           "QteCde, QteLivr, QteReste, StkPhys) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.numAff, l.codCli, l.numCmde, l.codArt, libArt, l.datLivr, l.qte, l.livre, l.qte - l.livre,
             stkPhys});
    }
    t.commit();
    return int(lignes.size());
}

} // namespace delivery
