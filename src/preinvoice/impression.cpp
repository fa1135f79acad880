#include "preinvoice/impression.h"

#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "report/formulaliteral.h"

#include <QRegularExpression>
#include <QStringList>

namespace preinvoice {

int Remplir_Lignes_Impression(db::Database &loc, db::Database &appli, const QString &numFact)
{
    auto source = appli.openRecordset(
        QStringLiteral(
            "SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? AND "
            "(TFAC_DETAIL_TypLig IS NULL OR TFAC_DETAIL_TypLig <> 'X') ORDER BY TFAC_DETAIL_NumLig"),
        {numFact}, db::OpenMode::ReadOnly);
    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_FAC_DETAIL"));
    auto cible = loc.openTable(QStringLiteral("TMP_FAC_DETAIL"));
    // The columns both tables have, matched once.
    QList<std::pair<int, int>> colonnes;
    for (int i = 0; i < source->fieldCount(); ++i) {
        const int j = cible->fieldIndex(source->fieldName(i));
        if (j >= 0)
            colonnes.append({i, j});
    }
    int n = 0;
    for (; !source->eof(); source->moveNext(), ++n) {
        cible->addNew();
        for (const auto &[i, j] : std::as_const(colonnes))
            cible->setValue(j, source->value(i));
        cible->setValue(QStringLiteral("QteInitMDO"), source->value(QStringLiteral("TFAC_DETAIL_Qte")));
        cible->update();
    }
    // The layout prints its header from a row: an empty pre-invoice gets one.
    if (n == 0) {
        cible->addNew();
        cible->setValue(QStringLiteral("TFAC_DETAIL_NumFact"), numFact);
        cible->update();
    }
    cible.reset();
    t.commit();
    return n;
}

QMap<QString, double> Heures_Sections(db::Database &planning, const QString &numAff, int qteAffaire,
                                      const QDate &arrete, const QDate &datFact)
{
    QString sql = QStringLiteral("SELECT THEU_CodSec, SUM(THEU_NbrHRea) AS NbrHRea FROM THEU WHERE "
                                 "TRIM(THEU_NumAff) = ?");
    QVariantList params{numAff.trimmed()};
    if (qteAffaire != 1) {
        sql += QStringLiteral(" AND THEU_Date > ? AND THEU_Date <= ?");
        params << arrete << datFact;
    }
    sql += QStringLiteral(" GROUP BY THEU_CodSec ORDER BY THEU_CodSec");
    auto rs = planning.openRecordset(sql, params, db::OpenMode::ReadOnly);
    QMap<QString, double> heures;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant h = rs->value(QStringLiteral("NbrHRea"));
        heures[rs->text(QStringLiteral("THEU_CodSec"))] += h.isNull() ? 0.0 : h.toDouble();
    }
    return heures;
}

void Appliquer_Heures(db::Database &loc, const QMap<QString, double> &heures)
{
    db::Transaction t(loc);
    for (auto it = heures.cbegin(); it != heures.cend(); ++it) {
        const QVariant premiere = loc.scalar(
            QStringLiteral("SELECT MIN(TFAC_DETAIL_NumLig) FROM TMP_FAC_DETAIL WHERE TFAC_DETAIL_Codart = ?"),
            {QVariant(QStringLiteral("MO*") + it.key())});
        if (premiere.isNull())
            continue;
        loc.execute(
            QStringLiteral("UPDATE TMP_FAC_DETAIL SET QteInitMDO = ? WHERE TFAC_DETAIL_Codart = ? AND "
                           "TFAC_DETAIL_NumLig = ?"),
            {it.value(), QVariant(QStringLiteral("MO*") + it.key()), premiere});
    }
    t.commit();
}

void Ecrire_Entete_Impression(db::Database &loc, const EnteteImpression &e)
{
    const std::pair<const char *, QVariant> valeurs[] = {
        {"TMP_NumFact", e.numFact}, {"TMP_DETAIL", e.detail},   {"TMP_LIBOPE", e.libOpe},
        {"TMP_NATVEH", e.natVeh},   {"TMP_IMMATR", e.immatr},   {"TMP_USER1", e.user1},
        {"TMP_USER2", e.user2},     {"TMP_NUMCMDE", e.numCmde}, {"TMP_RS", e.rs},
        {"TMP_ADR1", e.adr1},       {"TMP_ADR2", e.adr2},       {"TMP_ADR3", e.adr3},
        {"TMP_CODP", e.codp},       {"TMP_VILLE", e.ville},     {"TMP_TXTVADEF", e.txTvaDef}};
    QStringList colonnes, marques;
    QVariantList params;
    for (const auto &[nom, valeur] : valeurs) {
        colonnes.append(QString::fromLatin1(nom));
        marques.append(QStringLiteral("?"));
        params.append(valeur);
    }
    // The table has no key: its one row is replaced.
    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_FAC_ENTETEAFF"));
    loc.execute(QStringLiteral("INSERT INTO TMP_FAC_ENTETEAFF (%1) VALUES (%2)")
                    .arg(colonnes.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                params);
    t.commit();
}

namespace {

// A field's text read as a number, written with "." and, as the report's numbers are, a blank
// before a positive one unless trimmed.
QString nombre(const QString &texte, bool rogne)
{
    const double v = core::Val_Decimal(texte);
    const QString s = core::Num_Vers_Texte(v);
    return rogne || v < 0 ? s : QLatin1Char(' ') + s;
}

QString nombreOuZero(const QString &texte)
{
    return texte.trimmed().isEmpty() ? QStringLiteral("0") : nombre(texte, false);
}

} // namespace

QList<FormuleImpression> Formules_Impression(const ChampsImpression &c)
{
    // The default VAT code goes as it stands when it is a plain number, as the layouts expect;
    // any other code goes as a text literal, so that no field becomes formula code.
    static const QRegularExpression nombreSimple(QStringLiteral("^\\s*\\d+(\\.\\d+)?\\s*$"));
    const QString tauxTva =
        nombreSimple.match(c.codTvaDef).hasMatch() ? c.codTvaDef : report::formulaLiteral(c.codTvaDef);
    QString txTvaPort, mtTvaPort, mtHtPort;
    if (!c.fraisTransp.trimmed().isEmpty()) {
        mtHtPort = nombre(c.fraisTransp, false);
        if (c.codTvaPort.trimmed().isEmpty()) {
            txTvaPort = mtTvaPort = QStringLiteral("0");
        } else {
            txTvaPort = nombre(c.tauxPortAffiche, true);
            mtTvaPort = nombre(core::Num_Vers_Texte(c.mtTvaPort), false);
        }
    }
    return {
        {4, QStringLiteral("{@MTHT}"), nombre(c.mtHT, true)},
        {7, QStringLiteral("{@MTTVA}"), nombre(c.mtTVA, true)},
        {8, QStringLiteral("{@MTTTC}"), nombre(c.mtTTC, false)},
        {15, QStringLiteral("{@MTDEVIS}"), nombreOuZero(c.mtDevis)},
        {16, QStringLiteral("{@TAUXTVA}"), tauxTva},
        {17, QStringLiteral("{@NUMAFF}"), report::formulaLiteral(c.numAff)},
        {19, QStringLiteral("{@TITRESOC}"), report::formulaLiteral(c.titreSoc)},
        {20, QStringLiteral("{@TXESC}"), nombreOuZero(c.txEsc)},
        {22, QStringLiteral("{@TXTVAPORT}"), txTvaPort},
        {23, QStringLiteral("{@MTTVAPORT}"), mtTvaPort},
        {24, QStringLiteral("{@MTHTPORT}"), mtHtPort},
        {25, QStringLiteral("{@ARRETEAU}"), report::formulaLiteral(c.arreteAu)},
        {26, QStringLiteral("{@LIBSITE}"), report::formulaLiteral(c.libSite)},
    };
}

} // namespace preinvoice
