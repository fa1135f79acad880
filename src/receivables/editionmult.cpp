#include "receivables/editionmult.h"

#include "db/database.h"
#include "db/recordset.h"
#include "invoicing/mailfac.h"

#include <QFileInfo>
#include <QVariant>

namespace receivables {

namespace {

QDate dateDe(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

} // namespace

QList<FactureEditee> Liste_Edition_Mult(db::Database &db, const QString &codeCli, const QDate &debut,
                                        const QDate &fin)
{
    QString sql = QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT, TFAC_CodCli "
                                 "FROM TFAC WHERE UPPER(SUBSTR(TFAC_NumFact, 1, 2)) <> ?");
    QVariantList params = {QStringLiteral("PF")};
    if (!codeCli.isEmpty()) {
        sql += QStringLiteral(" AND TFAC_CodCli = ?");
        params << codeCli;
    }
    if (debut.isValid()) {
        sql += QStringLiteral(" AND TFAC_DatFact >= ?");
        params << debut;
    }
    if (fin.isValid()) {
        // The whole last day, should a date carry a time.
        sql += QStringLiteral(" AND TFAC_DatFact < ?");
        params << fin.addDays(1);
    }
    sql += QStringLiteral(" ORDER BY TFAC_DatFact DESC, TFAC_NumFact DESC");
    QList<FactureEditee> liste;
    for (auto rs = db.openRecordset(sql, params, db::OpenMode::ReadOnly); !rs->eof(); rs->moveNext()) {
        FactureEditee f;
        f.numFact = rs->text(QStringLiteral("TFAC_NumFact"));
        f.document = invoicing::Document_Facture(f.numFact);
        if (f.document.isEmpty() || !QFileInfo::exists(f.document))
            continue;
        f.datFact = dateDe(rs->value(QStringLiteral("TFAC_DatFact")));
        f.numAff = rs->text(QStringLiteral("TFAC_NumAff"));
        const QVariant ht = rs->value(QStringLiteral("TFAC_MtHT"));
        f.mtHT = ht.isNull() ? 0.0 : ht.toDouble();
        f.codCli = rs->text(QStringLiteral("TFAC_CodCli"));
        liste.append(f);
    }
    return liste;
}

QStringList Documents_A_Imprimer(const QList<LigneMult> &lignes)
{
    QStringList documents;
    for (const LigneMult &l : lignes)
        if (l.coche && l.editee && !l.document.isEmpty())
            documents << l.document;
    return documents;
}

QStringList Factures_A_Envoyer(const QList<LigneMult> &lignes, QStringList *nonEditees)
{
    QStringList numeros;
    for (const LigneMult &l : lignes) {
        if (!l.coche)
            continue;
        if (l.editee)
            numeros << l.numFact;
        else if (nonEditees)
            *nonEditees << l.numFact;
    }
    return numeros;
}

} // namespace receivables
