#include "routing/depenses.h"

#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "core/context.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

#include <QHash>
#include <QLocale>

namespace routing {

namespace {

// The job number an imputation or an order number begins with.
QString debut(const QString &numAff)
{
    return numAff.trimmed().left(5);
}

// The supplies query: the lines of the orders whose number begins with the job's, with the
// order's supplier, date, author, site and expected delivery, in (supplier, order, reference)
// order so that the receptions of one line follow each other.
std::unique_ptr<db::Recordset> requeteFournitures(db::Database &achats, const QString &numAff, bool lignesAZero,
                                                  bool toutesColonnes)
{
    const QString colonnes = toutesColonnes
                                 ? QStringLiteral("d.*")
                                 : QStringLiteral("d.TCMD_DETAIL_NUMCMDE, d.TCMD_DETAIL_RefFourn, d.TCMD_DETAIL_LIBART, "
                                                  "d.TCMD_DETAIL_Qte, d.TCMD_DETAIL_PrixUnit, d.TCMD_DETAIL_PCRemise, "
                                                  "d.TCMD_DETAIL_QteLivr, d.TCMD_DETAIL_DatConfirm");
    return achats.openRecordset(
        QStringLiteral("SELECT %1, c.TCMD_CodFourn, c.TCMD_DATCMDE, c.TCMD_InitOper, c.TCMD_Site, "
                       "c.TCMD_DATLIVRSOUH FROM TCMD c INNER JOIN TCMD_DETAIL d "
                       "ON d.TCMD_DETAIL_NUMCMDE = c.TCMD_NumCmde WHERE SUBSTR(c.TCMD_NumCmde, 1, 5) = ?%2 "
                       "ORDER BY c.TCMD_CodFourn, d.TCMD_DETAIL_NUMCMDE, d.TCMD_DETAIL_RefFourn, "
                       "d.TCMD_DETAIL_NumLig")
            .arg(colonnes, lignesAZero ? QString() : QStringLiteral(" AND d.TCMD_DETAIL_PrixUnit <> 0")),
        {debut(numAff)}, db::OpenMode::ReadOnly);
}

} // namespace

QList<LigneMag> lignesMagasin(db::Database &stock, const QString &numAff)
{
    QList<LigneMag> out;
    auto rs = stock.openRecordset(
        QStringLiteral("SELECT m.TMVTS_CODART AS codart, MAX(a.TARTI_LIBART) AS libart, SUM(m.TMVTS_QTE) AS qte, "
                       "SUM(m.TMVTS_QTE * CASE WHEN m.TMVTS_PU <= 0 OR m.TMVTS_PU IS NULL "
                       "THEN COALESCE(a.TARTI_PMP, 0) * (1 + COALESCE(a.TARTI_COEFFRG, 0) / 100) "
                       "ELSE m.TMVTS_PU END) AS montant "
                       "FROM TMVTS m INNER JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
                       "WHERE m.TMVTS_CODMVT = 'S' AND m.TMVTS_QTE <> 0 AND SUBSTR(m.TMVTS_IMP1, 1, 5) = ? "
                       "AND NOT (COALESCE(a.TARTI_TYPE, '') = 'F' AND COALESCE(a.TARTI_SOUS_TYPE, '') = 'FOR') "
                       "GROUP BY m.TMVTS_CODART HAVING SUM(m.TMVTS_QTE) <> 0 ORDER BY m.TMVTS_CODART"),
        {debut(numAff)}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        out.append({rs->text(QStringLiteral("codart")), rs->text(QStringLiteral("libart")),
                    rs->toDouble(QStringLiteral("qte")), rs->toDouble(QStringLiteral("montant"))});
    return out;
}

double prevuMagasin(db::Database &appli, db::Database &stock, const QString &numAff, double qteAff)
{
    auto nom = appli.openRecordset(
        QStringLiteral("SELECT TNOM_CodArt, SUM(TNOM_Qte) AS qte FROM TNOM WHERE TNOM_NumAff = ? "
                       "AND TNOM_TypArt = 'S' GROUP BY TNOM_CodArt"),
        {numAff.trimmed()}, db::OpenMode::ReadOnly);
    double total = 0;
    for (; !nom->eof(); nom->moveNext()) {
        auto art = stock.openRecordset(
            QStringLiteral("SELECT TARTI_PMP, TARTI_COEFFRG FROM TARTI WHERE TARTI_CODART = ?"),
            {nom->text(QStringLiteral("TNOM_CodArt"))}, db::OpenMode::ReadOnly);
        if (!art->eof())
            total += nom->toDouble(QStringLiteral("qte")) * art->toDouble(QStringLiteral("TARTI_PMP"))
                     * (1 + art->toDouble(QStringLiteral("TARTI_COEFFRG")) / 100);
    }
    return total * qteAff;
}

QList<LigneFou> lignesFournitures(db::Database &achats, const QString &numAff, bool lignesAZero)
{
    QList<LigneFou> out;
    auto rs = requeteFournitures(achats, numAff, lignesAZero, false);
    for (; !rs->eof(); rs->moveNext()) {
        LigneFou l;
        l.numCmde = rs->text(QStringLiteral("TCMD_DETAIL_NUMCMDE"));
        l.refFourn = rs->text(QStringLiteral("TCMD_DETAIL_RefFourn"));
        l.libArt = rs->text(QStringLiteral("TCMD_DETAIL_LIBART"));
        l.codFourn = rs->text(QStringLiteral("TCMD_CodFourn"));
        l.initOper = rs->text(QStringLiteral("TCMD_InitOper"));
        l.site = rs->text(QStringLiteral("TCMD_Site"));
        l.qte = rs->toDouble(QStringLiteral("TCMD_DETAIL_Qte"));
        l.prixUnit = rs->toDouble(QStringLiteral("TCMD_DETAIL_PrixUnit"));
        l.pcRemise = rs->toDouble(QStringLiteral("TCMD_DETAIL_PCRemise"));
        l.qteLivr = rs->toDouble(QStringLiteral("TCMD_DETAIL_QteLivr"));
        l.datCmde = rs->toDate(QStringLiteral("TCMD_DATCMDE"));
        l.datLivrSouh = rs->isNull(QStringLiteral("TCMD_DETAIL_DatConfirm"))
                            ? rs->toDate(QStringLiteral("TCMD_DATLIVRSOUH"))
                            : rs->toDate(QStringLiteral("TCMD_DETAIL_DatConfirm"));
        out.append(l);
    }
    return out;
}

double totalFournitures(const QList<LigneFou> &lignes, double coefFRG)
{
    double total = 0;
    for (const LigneFou &l : lignes)
        total += l.montant(coefFRG);
    return total;
}

double prevuFournitures(db::Database &appli, const QString &numAff, double qteAff)
{
    const QVariant v = appli.scalar(QStringLiteral("SELECT SUM(TNOM_PrixAch * TNOM_Qte) FROM TNOM WHERE TNOM_NumAff = ? "
                                                   "AND TNOM_TypArt = 'A' AND TNOM_PrixAch IS NOT NULL"),
                                    {numAff.trimmed()});
    return v.toDouble() * qteAff;
}

QList<Reception> receptions(db::Database &achats, const QString &numCmde, const QString &refFourn)
{
    QList<Reception> out;
    auto rs = achats.openRecordset(
        QStringLiteral("SELECT TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_IdLot, TCMD_DETAIL_BL_Date, TCMD_DETAIL_BL_Qte, "
                       "TCMD_DETAIL_BL_NUMFACT FROM TCMD_DETAIL_BL WHERE TCMD_DETAIL_BL_NumCmde = ? "
                       "AND TCMD_DETAIL_BL_RefFourn = ? ORDER BY TCMD_DETAIL_BL_Id"),
        {numCmde, refFourn}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        const QString lot = rs->text(QStringLiteral("TCMD_DETAIL_BL_IdLot"));
        out.append({lot.isEmpty() ? rs->text(QStringLiteral("TCMD_DETAIL_BL_NumBL")) : lot,
                    rs->toDate(QStringLiteral("TCMD_DETAIL_BL_Date")), rs->toDouble(QStringLiteral("TCMD_DETAIL_BL_Qte")),
                    rs->text(QStringLiteral("TCMD_DETAIL_BL_NUMFACT"))});
    }
    return out;
}

QList<LigneMdo> lignesMdo(db::Database &planning, const QString &numAff, bool parDates)
{
    // The hours of the job and of each of its units apart, per date when detailed, per section
    // and per hourly cost (the operation's when it has one, else the section's).
    const QString cout = QStringLiteral("CASE WHEN COALESCE(o.TOPE_CoutHRevient, 0) <> 0 THEN o.TOPE_CoutHRevient "
                                        "ELSE s.TSEC_CoutHRevient END");
    const QString date = parDates ? QStringLiteral("h.THEU_DATE, ") : QString();
    auto rs = planning.openRecordset(
        QStringLiteral("SELECT h.THEU_NumAff AS numaff, %1h.THEU_CODSEC AS codsec, SUM(h.THEU_NbrHRea) AS heures, "
                       "%2 AS cout, MAX(s.TSEC_LIBSEC) AS libsec, MAX(s.TSEC_CodSec) AS sec "
                       "FROM THEU h LEFT JOIN TSEC s ON s.TSEC_CodSec = h.THEU_CODSEC "
                       "LEFT JOIN TOPE o ON o.TOPE_CodOpe = h.THEU_CODOPE "
                       "WHERE TRIM(SUBSTR(h.THEU_NumAff, 1, 5)) = ? "
                       "GROUP BY h.THEU_NumAff, %1h.THEU_CODSEC, %2 HAVING SUM(h.THEU_NbrHRea) <> 0 "
                       "ORDER BY %1h.THEU_CODSEC, h.THEU_NumAff, cout")
            .arg(date, cout),
        {debut(numAff)}, db::OpenMode::ReadOnly);
    QList<LigneMdo> out;
    for (; !rs->eof(); rs->moveNext()) {
        LigneMdo l;
        l.numAff = rs->text(QStringLiteral("numaff"));
        l.codSec = rs->text(QStringLiteral("codsec"));
        // The section's code and label, empty when TSEC lacks the section.
        if (!rs->isNull(QStringLiteral("sec")))
            l.libSec = rs->text(QStringLiteral("sec")) + QStringLiteral(": ") + rs->text(QStringLiteral("libsec"));
        if (parDates)
            l.date = rs->toDate(QStringLiteral("THEU_DATE"));
        l.heures = rs->toDouble(QStringLiteral("heures"));
        l.cout = rs->toDouble(QStringLiteral("cout"));
        out.append(l);
    }
    return out;
}

Totaux totalMdo(const QList<LigneMdo> &lignes)
{
    Totaux t;
    for (const LigneMdo &l : lignes) {
        t.heures += l.heures;
        t.montant += l.heures * l.cout;
    }
    return t;
}

Totaux prevuMdo(db::Database &appli, db::Database &planning, const QString &numAff, double qteAff)
{
    // The routing is the program's, the sections' costs the planning module's: summed per
    // section here, costed there.
    auto rs = appli.openRecordset(QStringLiteral("SELECT TGAM_CodSec, SUM(TGAM_QteH) AS h FROM TAFFGAM "
                                                 "WHERE TGAM_NUMAFF = ? GROUP BY TGAM_CodSec"),
                                  {numAff.trimmed()}, db::OpenMode::ReadOnly);
    Totaux t;
    for (; !rs->eof(); rs->moveNext()) {
        const double h = rs->toDouble(QStringLiteral("h"));
        t.heures += h;
        const QVariant c = planning.scalar(QStringLiteral("SELECT TSEC_CoutHRevient FROM TSEC WHERE TSEC_CodSec = ?"),
                                           {rs->text(QStringLiteral("TGAM_CodSec"))});
        t.montant += h * c.toDouble();
    }
    t.heures *= qteAff;
    t.montant *= qteAff;
    return t;
}

void remplirEdition(db::Database &loc, const QList<LigneMag> &mag, db::Database *achats, const QString &numAff,
                    bool lignesAZero, double coefFRG, const QList<LigneMdo> &mdo)
{
    db::Transaction tr(loc);
    for (const char *table : {"TMP_DEP_MAG", "TMP_DEP_FOU", "TMP_DEP_MDO"})
        loc.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));

    auto rsMag = loc.openTable(QStringLiteral("TMP_DEP_MAG"));
    for (const LigneMag &l : mag) {
        rsMag->addNew();
        rsMag->setValue(QStringLiteral("TMVTS_CODART"), l.codArt);
        rsMag->setValue(QStringLiteral("TMVTS_QTE"), l.qte);
        rsMag->setValue(QStringLiteral("TARTI_PMP"), l.montant);
        rsMag->setValue(QStringLiteral("TARTI_LIBART"), l.libArt);
        rsMag->update();
    }

    if (achats) {
        // One row per reception (one for a line never received); a line's raised price on its
        // first row only, so that the table adds up to the supplies total.
        auto rsFou = loc.openTable(QStringLiteral("TMP_DEP_FOU"));
        auto src = requeteFournitures(*achats, numAff, lignesAZero, true);
        for (; !src->eof(); src->moveNext()) {
            const QString numCmde = src->text(QStringLiteral("TCMD_DETAIL_NUMCMDE"));
            QList<Reception> recus = receptions(*achats, numCmde, src->text(QStringLiteral("TCMD_DETAIL_RefFourn")));
            if (recus.isEmpty())
                recus.append(Reception{});
            bool premier = true;
            for (const Reception &r : recus) {
                rsFou->addNew();
                for (int i = 0; i < src->fieldCount(); ++i) {
                    const int j = rsFou->fieldIndex(src->fieldName(i));
                    if (j >= 0 && rsFou->fieldUpdatable(j))
                        rsFou->setValue(j, src->value(i));
                }
                rsFou->setValue(QStringLiteral("TCMD_DETAIL_PrixUnit"),
                                premier ? src->toDouble(QStringLiteral("TCMD_DETAIL_PrixUnit")) * (1 + coefFRG / 100)
                                        : 0.0);
                rsFou->setValue(QStringLiteral("IdLot"), r.bl);
                rsFou->update();
                premier = false;
            }
        }
    }

    auto rsMdo = loc.openTable(QStringLiteral("TMP_DEP_MDO"));
    for (const LigneMdo &l : mdo) {
        rsMdo->addNew();
        rsMdo->setValue(QStringLiteral("THEU_CodSec"), l.codSec);
        rsMdo->setValue(QStringLiteral("NbrHrea"), l.heures);
        rsMdo->setValue(QStringLiteral("CoutRevient"), l.cout);
        rsMdo->setValue(QStringLiteral("LibSec"), l.libSec);
        if (l.date.isValid())
            rsMdo->setValue(QStringLiteral("THEU_DATE"), l.date);
        rsMdo->update();
    }
    tr.commit();
}

void requeteDepenses(const QString &fichier, const QString &numAff, const MontantsEdition &m, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.Rpt_Fichier = fichier;
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    r.Rpt_Sortie = qint16(sortie);
    const QString titre = report::formulaLiteral(c.ParamG_TITRESOC);
    const QString selection = report::formulaLiteral(QString(QStringLiteral("Affaire: ") + numAff));
    const QString nbrDec = QString::number(c.Stock_NBRDEC);
    auto n = [](double v) { return core::Num_Vers_Texte(v); };
    auto mettre = [&](int i, const char *formule, const QString &valeur) {
        r.Rpt_Formule(i) = QString::fromLatin1(formule);
        r.Rpt_Valeur(i) = valeur;
    };
    const QString nom = fichier.toUpper();
    if (nom.startsWith(QLatin1String("IMDEPMAG"))) {
        mettre(3, "{@SELECTION}", selection);
        mettre(6, "{@TITRESOC}", titre);
        mettre(7, "{@NBRDEC}", nbrDec);
        mettre(9, "{@PREVAFF}", n(m.prevMag));
        mettre(10, "{@PREVDEV}", n(m.devMag));
    } else if (nom.startsWith(QLatin1String("IMDEPFOU"))) {
        mettre(3, "{@SELECTION}", selection);
        mettre(5, "{@TITRESOC}", titre);
        mettre(7, "{@NBRDEC}", nbrDec);
        mettre(9, "{@PREVAFF}", n(m.prevFou));
        mettre(10, "{@PREVDEV}", n(m.devFou));
    } else if (nom.startsWith(QLatin1String("IMDEPMDO"))) {
        mettre(1, "{@SELECTION}", selection);
        mettre(3, "{@TITRESOC}", titre);
        mettre(4, "{@AFFDEB}", report::formulaLiteral(QStringLiteral(" ")));
        mettre(5, "{@AFFFIN}", report::formulaLiteral(QStringLiteral(" ")));
        mettre(6, "{@PREVDEV}", n(m.devMdo));
        mettre(7, "{@PREVAFF}", n(m.prevMdo));
    } else {
        mettre(1, "{@01TITRESOC}", titre);
        mettre(2, "{@02NBRDEC}", nbrDec);
        mettre(3, "{@03SELECTION}", selection);
        mettre(4, "{@04MAGAFF}", n(m.prevMag));
        mettre(5, "{@05MAGDEV}", n(m.devMag));
        mettre(6, "{@06FOUAFF}", n(m.prevFou));
        mettre(7, "{@07FOUDEV}", n(m.devFou));
        mettre(8, "{@08MDOAFF}", n(m.prevMdo));
        mettre(9, "{@09MDODEV}", n(m.devMdo));
        mettre(10, "{@10REELMAG}", n(m.reelMag));
        mettre(11, "{@11REELFOU}", n(m.reelFou));
        mettre(12, "{@12REELMDO}", n(m.reelMdo));
    }
}

namespace {

// The class of every custom job, by number.
QHash<QString, bool> classesAffaires(db::Database &appli)
{
    QHash<QString, bool> neuves;
    auto rs = appli.openRecordset(QStringLiteral("SELECT TAFF_NUMAFF, TAFF_LieuN FROM TAFF"), {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        neuves.insert(rs->text(QStringLiteral("TAFF_NUMAFF")).trimmed(),
                      !rs->text(QStringLiteral("TAFF_LieuN")).isEmpty());
    return neuves;
}

} // namespace

TotauxCompares depensesComparees(db::Database &appli, db::Database *stock, db::Database *planning,
                                 db::Database *achats, int mois, int annee)
{
    TotauxCompares t;
    const QDate debutMois(annee, mois, 1);
    const QDate finMois = debutMois.addMonths(1);
    const QHash<QString, bool> neuves = classesAffaires(appli);
    // Adds an amount to its job's class; `sansAffaire` says where one of no job goes (nowhere
    // when null).
    auto ajouter = [&](double *n, double *r, const QString &numAff, double v, bool sansAffaire) {
        const auto it = neuves.constFind(numAff.trimmed());
        if (it == neuves.constEnd()) {
            if (sansAffaire)
                *r += v;
        } else
            *(*it ? n : r) += v;
    };
    if (planning) {
        auto rs = planning->openRecordset(
            QStringLiteral("SELECT SUBSTR(h.THEU_NumAff, 1, 5) AS numaff, SUM(COALESCE(h.THEU_NbrHRea, 0) * "
                           "CASE WHEN COALESCE(o.TOPE_CoutHRevient, 0) <> 0 THEN o.TOPE_CoutHRevient "
                           "ELSE COALESCE(s.TSEC_CoutHRevient, 0) END) AS total "
                           "FROM THEU h LEFT JOIN TSEC s ON s.TSEC_CodSec = h.THEU_CODSEC "
                           "LEFT JOIN TOPE o ON o.TOPE_CodOpe = h.THEU_CODOPE "
                           "WHERE h.THEU_DATE >= ? AND h.THEU_DATE < ? GROUP BY SUBSTR(h.THEU_NumAff, 1, 5)"),
            {debutMois, finMois}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            ajouter(&t.mdoN, &t.mdoR, rs->text(QStringLiteral("numaff")), rs->toDouble(QStringLiteral("total")), true);
    }
    if (stock) {
        auto rs = stock->openRecordset(
            QStringLiteral("SELECT SUBSTR(TMVTS_IMP1, 1, 5) AS numaff, SUM(COALESCE(TMVTS_QTE, 0) * "
                           "COALESCE(TMVTS_PU, 0)) AS total FROM TMVTS WHERE TMVTS_CODMVT = 'S' "
                           "AND TMVTS_DATE >= ? AND TMVTS_DATE < ? GROUP BY SUBSTR(TMVTS_IMP1, 1, 5)"),
            {debutMois, finMois}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            ajouter(&t.pieN, &t.pieR, rs->text(QStringLiteral("numaff")), rs->toDouble(QStringLiteral("total")), false);
    }
    if (achats) {
        auto rs = achats->openRecordset(
            QStringLiteral("SELECT c.TCMD_NumAff AS numaff, SUM(COALESCE(d.TCMD_DETAIL_Qte, 0) * "
                           "COALESCE(d.TCMD_DETAIL_PrixUnit, 0) * (1 - COALESCE(d.TCMD_DETAIL_PCRemise, 0) / 100)) "
                           "AS total FROM TCMD c LEFT JOIN TCMD_DETAIL d ON d.TCMD_DETAIL_NUMCMDE = c.TCMD_NumCmde "
                           "WHERE c.TCMD_DATCMDE >= ? AND c.TCMD_DATCMDE < ? GROUP BY c.TCMD_NumAff"),
            {debutMois, finMois}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            ajouter(&t.pieN, &t.pieR, rs->text(QStringLiteral("numaff")), rs->toDouble(QStringLiteral("total")), false);
    }
    // Invoices, credit notes and down payments of custom jobs: pre-invoices ("PF-") and the
    // invoices of other kinds left out; a row written before invoices recorded their kind counts
    // as a custom job's, as it did then.
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TFAC_NumAff AS numaff, SUM(COALESCE(TFAC_MtHT, 0) + COALESCE(TFAC_FRAISTRANSP, 0) + "
                       "COALESCE(TFAC_FRAISFAC, 0)) AS total FROM TFAC WHERE TFAC_DATFACT >= ? AND TFAC_DATFACT < ? "
                       "AND SUBSTR(TFAC_NumFact, 1, 3) <> 'PF-' AND COALESCE(TFAC_TypAff, 'SPE') = 'SPE' "
                       "GROUP BY TFAC_NumAff"),
        {debutMois, finMois}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        ajouter(&t.facN, &t.facR, rs->text(QStringLiteral("numaff")), rs->toDouble(QStringLiteral("total")), false);
    return t;
}

QString moisEnLettres(int mois, int annee)
{
    return (QLocale(QLocale::French).standaloneMonthName(mois) + QLatin1Char(' ') + QString::number(annee)).toUpper();
}

std::optional<int> moisSaisi(const QString &texte)
{
    bool ok = false;
    const int m = texte.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return std::nullopt;
    return m;
}

void requeteDepensesComparees(const QString &fichier, const TotauxCompares &t, int mois, int annee, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.Rpt_Fichier = fichier;
    r.Rpt_Sortie = qint16(sortie);
    auto mettre = [&](int i, const char *formule, const QString &valeur) {
        r.Rpt_Formule(i) = QString::fromLatin1(formule);
        r.Rpt_Valeur(i) = valeur;
    };
    auto n = [](double v) -> QString { return QStringLiteral("ToNumber(") + core::Num_Vers_Texte(v) + QLatin1Char(')'); };
    mettre(1, "{@TOTFACN}", n(t.facN));
    mettre(2, "{@TOTFACR}", n(t.facR));
    mettre(3, "{@TOTHEUN}", n(t.mdoN));
    mettre(4, "{@TOTHEUR}", n(t.mdoR));
    mettre(6, "{@TOTPIEN}", n(t.pieN));
    mettre(8, "{@TOTPIER}", n(t.pieR));
    mettre(12, "{@SELECTION}", report::formulaLiteral(moisEnLettres(mois, annee)));
    mettre(20, "{@TITRESOC}", report::formulaLiteral(c.ParamG_TITRESOC));
}

} // namespace routing
