// The rules of the custom jobs' delivery note: jobs and units still to deliver, the work table,
// the valuation, the file names and the exit.
#include "delivery/fblismregles.h"

#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "invoicing/enregfac.h"
#include "invoicing/factures.h"
#include "jobs/enregistrement.h"
#include "jobs/faffregles.h"
#include "reference/regles.h"
#include "ui/documents.h"

#include <QDir>
#include <QFileInfo>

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

// A job number as it stands in a file name: a plain name, nothing that leaves the folder.
bool nomFichierSur(const QString &numAff)
{
    const QString n = numAff.trimmed();
    return !n.isEmpty() && n != u"." && n != u".." && !n.contains(QLatin1Char('/')) &&
           !n.contains(QLatin1Char('\\')) && !n.contains(QChar(0));
}

// The rows of one source, read before anything is written.
void lire(db::Database &base, const QString &sql, const QVariantList &params, const QString &ordre,
          const QString &typFact, QList<LigneTravailBLS> &lignes)
{
    const db::ResultRows rows = base.readRows(sql, params);
    for (int i = 0; i < rows.size(); ++i) {
        LigneTravailBLS l;
        l.ordre = ordre;
        l.typFact = typFact;
        l.code = texte(rows.value(i, 0));
        l.lib = texte(rows.value(i, 1));
        l.qte = nombre(rows.value(i, 2));
        lignes << l;
    }
}

// The job's billing type; nothing when TAFF does not hold the job.
std::optional<QString> typeFacturation(db::Database &appli, const QString &numAff)
{
    const db::ResultRows r =
        appli.readRows(QStringLiteral("SELECT TAFF_TypFact FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    if (r.isEmpty())
        return std::nullopt;
    return texte(r.value(0, 0));
}

void ecrire(db::Database &loc, const QList<LigneTravailBLS> &lignes, bool avecType)
{
    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_FTRAV"));
    for (const LigneTravailBLS &l : lignes)
        loc.execute(QStringLiteral(
                        "INSERT INTO TMP_FTRAV (Ordre, TAFF_TypFact, Code, Lib, Qte) VALUES (?, ?, ?, ?, ?)"),
                    {l.ordre, avecType ? QVariant(l.typFact) : QVariant(), l.code, l.lib, l.qte});
    t.commit();
}

// The table emptied after a failure; a failure of that too is only said.
void vider(db::Database &loc)
{
    try {
        loc.execute(QStringLiteral("DELETE FROM TMP_FTRAV"));
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLISM/vider_tmp"), core::currentErrorInfo()));
    }
}

// The common start: the job read, or false after its message with the table emptied.
std::optional<QString> debut(db::Database &appli, db::Database &loc, const QString &numAff)
{
    const std::optional<QString> type = typeFacturation(appli, numAff);
    if (!type) {
        vider(loc);
        forms::beep();
        forms::messageBox(core::TRAD(QStringLiteral("Sélection incorrecte...")));
    }
    return type;
}

// A text that is Null or empty shows as one blank.
QString blancSiVide(const QString &expr)
{
    return QStringLiteral("CASE WHEN COALESCE(%1, '') = '' THEN ' ' ELSE %1 END").arg(expr);
}

} // namespace

QString Source_Affaires_BLS(bool nonLivrees)
{
    return QStringLiteral("SELECT * FROM TAFF ") +
           (nonLivrees ? QStringLiteral("WHERE TAFF_DatSortieEff IS NULL ") : QString()) +
           QStringLiteral("ORDER BY TAFF_DatCrea DESC, TAFF_Numaff DESC");
}

QList<UniteBLS> Unites_A_Livrer(db::Database &appli, const QString &numAff)
{
    const db::ResultRows r = appli.readRows(
        QStringLiteral(
            "SELECT TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, "
            "TAFF_DETAIL_DatLivrPrev, TAFF_DETAIL_DatSortieEff FROM TAFF_DETAIL WHERE "
            "TAFF_DETAIL_Numaff = ? AND TAFF_DETAIL_DatSortieEff IS NULL ORDER BY TAFF_DETAIL_NumSeq"),
        {numAff});
    QList<UniteBLS> unites;
    for (int i = 0; i < r.size(); ++i) {
        UniteBLS u;
        u.numSeq = r.value(i, 0).toInt();
        u.ident = texte(r.value(i, 1));
        u.complIdent = texte(r.value(i, 2));
        u.dateDepot = r.value(i, 3);
        u.datLivrPrev = r.value(i, 4);
        u.datSortieEff = r.value(i, 5);
        unites << u;
    }
    return unites;
}

bool preparer_tmp(db::Database &appli, const ModulesBLS &modules, db::Database &loc, const QString &numAff,
                  bool gamme, bool nomenc)
{
    if (numAff.trimmed().isEmpty())
        return false;
    try {
        const std::optional<QString> type = debut(appli, loc, numAff);
        if (!type)
            return false;
        const QString cle = numAff.trimmed().toUpper();
        QList<LigneTravailBLS> lignes;
        // Hours by section over the whole imputation: a unit's hours are not the job's.
        if (modules.planning && gamme)
            lire(*modules.planning,
                 QStringLiteral(
                     "SELECT %1 AS CODE, %2 AS LIB, SUM(COALESCE(h.THEU_NbrHRea, 0)) AS QTE FROM THEU h "
                     "LEFT JOIN TSEC s ON s.TSEC_CodSec = h.THEU_CodSec "
                     "WHERE UPPER(TRIM(h.THEU_NumAff)) = ? GROUP BY %1, %2 ORDER BY 1")
                     .arg(blancSiVide(QStringLiteral("h.THEU_CodSec")),
                          blancSiVide(QStringLiteral("s.TSEC_LibSec"))),
                 {cle}, QStringLiteral("0"), *type, lignes);
        // Issues by article over the imputation's first five characters: the units' count too.
        if (modules.stock && nomenc)
            lire(*modules.stock,
                 QStringLiteral(
                     "SELECT m.TMVTS_CODART AS CODE, %1 AS LIB, SUM(COALESCE(m.TMVTS_QTE, 0)) AS QTE "
                     "FROM TMVTS m LEFT JOIN TARTI a ON a.TARTI_CODART = m.TMVTS_CODART "
                     "WHERE UPPER(SUBSTR(m.TMVTS_IMP1, 1, 5)) = ? AND m.TMVTS_CODMVT = 'S' "
                     "AND COALESCE(m.TMVTS_CODART, '') <> '' GROUP BY m.TMVTS_CODART, %1 ORDER BY 1")
                     .arg(blancSiVide(QStringLiteral("a.TARTI_LIBART"))),
                 {cle}, QStringLiteral("1"), *type, lignes);
        if (modules.achats && nomenc)
            lire(*modules.achats,
                 QStringLiteral(
                     "SELECT d.TCMD_DETAIL_RefFourn, d.TCMD_DETAIL_LIBART, d.TCMD_DETAIL_Qte "
                     "FROM TCMD_DETAIL d LEFT JOIN TCMD c ON d.TCMD_DETAIL_NUMCMDE = c.TCMD_NumCmde "
                     "WHERE c.TCMD_NumAff = ? ORDER BY d.TCMD_DETAIL_NUMCMDE, d.TCMD_DETAIL_NumLig"),
                 {numAff.trimmed()}, QStringLiteral("1"), *type, lignes);
        ecrire(loc, lignes, true);
        return true;
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        vider(loc);
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLISM/preparer_tmp"), e));
        return false;
    }
}

bool preparer_tmp_prefact(db::Database &appli, db::Database &loc, const QString &numAff)
{
    if (numAff.trimmed().isEmpty())
        return false;
    try {
        if (!debut(appli, loc, numAff))
            return false;
        const db::ResultRows r = appli.readRows(
            QStringLiteral("SELECT TFAC_DETAIL_Codart, TFAC_DETAIL_Libart, TFAC_DETAIL_Qte FROM TFAC_DETAIL "
                           "WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
            {invoicing::Numero_Prefacture(numAff.trimmed())});
        QList<LigneTravailBLS> lignes;
        for (int i = 0; i < r.size(); ++i) {
            LigneTravailBLS l;
            l.code = texte(r.value(i, 0));
            l.ordre = l.code.left(3).toUpper() == u"MO*" ? QStringLiteral("0") : QStringLiteral("1");
            l.lib = texte(r.value(i, 1));
            l.qte = nombre(r.value(i, 2));
            lignes << l;
        }
        ecrire(loc, lignes, false);
        return true;
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        vider(loc);
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLISM/preparer_tmp_prefact"), e));
        return false;
    }
}

QList<LigneTravailBLS> Lire_Travail_BLS(db::Database &loc)
{
    // The rows' own order within each kind: the table's rowid on SQLite, insertion order being
    // what the grouped queries gave.
    const db::ResultRows r =
        loc.readRows(QStringLiteral("SELECT Ordre, TAFF_TypFact, Code, Lib, Qte FROM TMP_FTRAV"));
    QList<LigneTravailBLS> lignes;
    for (int i = 0; i < r.size(); ++i) {
        LigneTravailBLS l;
        l.ordre = texte(r.value(i, 0));
        l.typFact = texte(r.value(i, 1));
        l.code = texte(r.value(i, 2));
        l.lib = texte(r.value(i, 3));
        l.qte = nombre(r.value(i, 4));
        lignes << l;
    }
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const LigneTravailBLS &a, const LigneTravailBLS &b) { return a.ordre < b.ordre; });
    return lignes;
}

std::optional<ValorisationBLS> Valorisation_BLS(db::Database &appli, const QString &numAff)
{
    const std::optional<invoicing::PrefactureLue> p =
        invoicing::Lire_Prefacture(appli, invoicing::Numero_Prefacture(numAff.trimmed()));
    if (!p)
        return std::nullopt;
    ValorisationBLS v;
    v.ht = (core::Decimal(p->mtHT) + p->port).valeur();
    v.tva = (core::Decimal(p->mtTVA) + reference::Montant_TVA(p->port, p->codTvaPort)).valeur();
    return v;
}

QString Texte_Montant_BLS(double montant)
{
    QString s = QString::number(montant, 'g', 15);
    if (core::Virgule_Decimale())
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString Dernier_BLS(const QString &dossier, const QString &numAff)
{
    if (!nomFichierSur(numAff))
        return QString();
    const QString job = numAff.trimmed();
    QString dernier;
    // Both places a note may stand: beside the program's database, and its documents folder.
    QStringList dossiers{dossier};
    if (!ui::Rep_Doc().isEmpty())
        dossiers << ui::Rep_Doc() + QLatin1Char('/');
    for (const QString &d : std::as_const(dossiers)) {
        QDir dir(d);
        QStringList noms =
            dir.entryList({QStringLiteral("*.BLS"), QStringLiteral("*.bls")}, QDir::Files, QDir::Name);
        noms.removeDuplicates();
        for (const QString &n : std::as_const(noms))
            if (n.startsWith(job, Qt::CaseInsensitive) &&
                n.endsWith(QStringLiteral(".BLS"), Qt::CaseInsensitive))
                dernier = dir.filePath(n);
        if (!dernier.isEmpty())
            return dernier;
    }
    return dernier;
}

std::optional<CheminBLS> Chemin_BLS(const QString &dossier, const QString &numAff, bool multiUnites)
{
    if (!nomFichierSur(numAff))
        return std::nullopt;
    const QString job = numAff.trimmed();
    if (!multiUnites) {
        const QString c = ui::Rech_Doc(dossier, job + QStringLiteral(".BLS"));
        if (c.isEmpty())
            return std::nullopt;
        return CheminBLS{c, QString()};
    }
    const QString base = ui::Rech_Doc(dossier, job);
    if (base.isEmpty())
        return std::nullopt;
    for (int n = 0; n <= 99; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString c = base + QLatin1Char('_') + nn + QStringLiteral(".BLS");
        if (!QFileInfo::exists(c))
            return CheminBLS{c, QLatin1Char('/') + nn};
    }
    return std::nullopt;
}

ResultatSortieBLS Enregistrer_Sortie_BLS(db::Database &appli, db::Database *planning, const SortieBLS &s)
{
    ResultatSortieBLS r;
    // Attached before the transaction begins, detached after it ends.
    jobs::PlanningAttache heures(appli, planning);
    db::Transaction t(appli);
    if (!s.multiUnites) {
        const db::ResultRows job = appli.readRows(
            QStringLiteral("SELECT TAFF_ETAT, TAFF_TypFact FROM TAFF WHERE TAFF_Numaff = ?"), {s.numAff});
        if (job.isEmpty())
            throw core::AppError(3021, core::TRAD(QStringLiteral("Sélection incorrecte...")));
        appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_DatSortieEff = ? WHERE TAFF_Numaff = ?"),
                      {s.dateBL, s.numAff});
        if (texte(job.value(0, 1)).trimmed().compare(jobs::codeGarantie(), Qt::CaseInsensitive) == 0) {
            const bool change =
                texte(job.value(0, 0)).trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) != 0;
            invoicing::Facturer_Affaire(appli, s.numAff, change, s.jour);
        }
        r.affaireSortie = true;
    } else {
        for (int u : s.unites)
            appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_DatSortieEff = ? WHERE "
                                         "TAFF_DETAIL_Numaff = ? AND TAFF_DETAIL_NumSeq = ? AND "
                                         "TAFF_DETAIL_DatSortieEff IS NULL"),
                          {s.dateBL, s.numAff, u});
        r.unitesRestantes =
            appli
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? "
                                       "AND TAFF_DETAIL_DatSortieEff IS NULL"),
                        {s.numAff})
                .toInt();
        r.affaireSortie = r.unitesRestantes == 0;
    }
    if (r.affaireSortie && heures.present()) {
        jobs::Cloture_Heures(appli, heures.prefixe(), s.numAff, true);
        r.heuresCloturees = true;
    }
    t.commit();
    return r;
}

} // namespace delivery
