#include "stock/mvtlots.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "stock/fchxlots.h"
#include "stock/lots.h"
#include "stock/ouvrestock.h"
#include "stock/quantites.h"

#include <QApplication>

namespace stock {

using core::Context;
using core::TRAD;

namespace {

// Entries are walked up to the end mark, at most to slot 99.
constexpr int DerniereEntree = 99;
constexpr int LotMax = 32767;

// A location row of the article as read under the exit's lock.
struct Emplacement {
    qint64 num = 0;
    QString site;
    QVariant allee, poste;
    qint16 lot = 0;
};

QList<Emplacement> lireEmplacements(db::Database &base, const QString &codart)
{
    QList<Emplacement> lignes;
    auto rs = base.openRecordset(QStringLiteral("SELECT TARTI_LOC_NUM, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                                "TARTI_LOC_Poste, TARTI_LOC_lot FROM TARTI_LOC WHERE "
                                                "TARTI_LOC_CODART = ? ORDER BY TARTI_LOC_NUM"),
                                 {codart}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        lignes.append({rs->toInt(QStringLiteral("TARTI_LOC_NUM")), rs->text(QStringLiteral("TARTI_LOC_Site")),
                       rs->value(QStringLiteral("TARTI_LOC_Allee")),
                       rs->value(QStringLiteral("TARTI_LOC_Poste")),
                       qint16(rs->toInt(QStringLiteral("TARTI_LOC_lot")))});
    return lignes;
}

bool memeTexte(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A missing aisle or position matches the empty text only when `manquantVide`.
bool memePlace(const QVariant &valeur, const QString &voulu, bool manquantVide)
{
    if (valeur.isNull())
        return manquantVide && voulu.isEmpty();
    return memeTexte(valeur.toString(), voulu);
}

int chercher(const QList<Emplacement> &lignes, const QString &site, const QString &allee,
             const QString &poste, qint16 lot, bool manquantVide)
{
    for (int i = 0; i < lignes.size(); ++i) {
        const Emplacement &e = lignes.at(i);
        if (e.lot == lot && memeTexte(e.site, site) && memePlace(e.allee, allee, manquantVide) &&
            memePlace(e.poste, poste, manquantVide))
            return i;
    }
    return -1;
}

int premierDuSite(const QList<Emplacement> &lignes, const QString &site)
{
    for (int i = 0; i < lignes.size(); ++i)
        if (memeTexte(lignes.at(i).site, site))
            return i;
    return -1;
}

QVariant dateInventaire(const Context &c)
{
    return c.Sortie_MajInv ? QVariant(c.Sortie_Date) : QVariant();
}

void crediterEmplacement(db::Database &base, qint64 num, double qte, const QVariant &dateInv)
{
    if (dateInv.isNull())
        base.execute(
            QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = COALESCE(TARTI_LOC_QTE, 0) + ? WHERE "
                           "TARTI_LOC_NUM = ?"),
            {qte, num});
    else
        base.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = COALESCE(TARTI_LOC_QTE, 0) + ?, "
                                    "TARTI_LOC_DatDernInv = ? WHERE TARTI_LOC_NUM = ?"),
                     {qte, dateInv, num});
}

void ajouterEmplacement(db::Database &base, const QString &codart, const QString &site, const QString &allee,
                        const QString &poste, qint16 lot, double qte, const QVariant &dateInv)
{
    base.execute(QStringLiteral("INSERT INTO TARTI_LOC (TARTI_LOC_CODART, TARTI_LOC_Site, TARTI_LOC_Allee, "
                                "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE, TARTI_LOC_DatDernInv) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {codart, site, allee, poste, lot, qte, dateInv});
}

// An article without any location row, moved at a site other than its own: its own place
// first receives the stock before the movement (batch 0), so that the rows add up to the
// article's stock; `qte` is then written at the exit site. Nothing at its own site.
// `avant` is the article's stock before the whole movement.
void premiersEmplacements(Context &c, db::Database &base, double avant, qint16 lot, double qte)
{
    const db::Recordset &art = *c.Sortie_Rs_TARTI;
    const QString siteArticle = art.text(QStringLiteral("TARTI_Site"));
    if (memeTexte(siteArticle, c.Sortie_Site))
        return;
    if (arrondiMasque(avant, c.Stock_NBRDEC) != 0)
        ajouterEmplacement(base, c.Sortie_CodArt, siteArticle, art.text(QStringLiteral("TARTI_Allee")),
                           art.text(QStringLiteral("TARTI_Poste")), 0, arrondiMasque(avant, c.Stock_NBRDEC),
                           QVariant());
    ajouterEmplacement(base, c.Sortie_CodArt, c.Sortie_Site, QString(), QString(), lot, qte,
                       dateInventaire(c));
}

double stockArticle(const Context &c)
{
    const db::Recordset &art = *c.Sortie_Rs_TARTI;
    return art.toDouble(QStringLiteral("TARTI_QTEDISP")) + art.toDouble(QStringLiteral("TARTI_QTERES"));
}

void ecrireMouvement(Context &c, double qte, qint16 lot, const QString &site, const QString &magasin,
                     double pu)
{
    db::Recordset &mvt = *c.Sortie_Rs_TMVTS;
    mvt.addNew();
    mvt.setValue(QStringLiteral("TMVTS_CODART"), c.Sortie_CodArt);
    mvt.setValue(QStringLiteral("TMVTS_CODMVT"), QStringLiteral("S"));
    mvt.setValue(QStringLiteral("TMVTS_DATE"), c.Sortie_Date);
    mvt.setValue(QStringLiteral("TMVTS_PU"), pu);
    mvt.setValue(QStringLiteral("TMVTS_IMP1"), c.Sortie_Imp1);
    mvt.setValue(QStringLiteral("TMVTS_IMP2"), c.Sortie_Imp2);
    mvt.setValue(QStringLiteral("TMVTS_QTE"), qte);
    mvt.setValue(QStringLiteral("TMVTS_LOT"), lot);
    mvt.setValue(QStringLiteral("TMVTS_Nature"), c.Sortie_Nature);
    mvt.setValue(QStringLiteral("TMVTS_site1"), site);
    mvt.setValue(QStringLiteral("TMVTS_MAG1"), magasin);
    mvt.setValue(QStringLiteral("TMVTS_Site2"), QString(QLatin1String("")));
    mvt.setValue(QStringLiteral("TMVTS_MAG2"), QString(QLatin1String("")));
    mvt.update();
}

[[noreturn]] void depassementLot(const QString &codart)
{
    throw core::AppError(
        6, TRAD(QStringLiteral("Numéro de lot supérieur à 32767 impossible pour l'article ")) + codart);
}

// Takes q from the article's batch, read again under the lock. A listed batch without a row (the
// cleanup removed it once it held 0, while its place row stays offered) is that batch made again
// at 0 before the exit: the movement, the batch and its place keep one number. Only batch 0,
// listed when the article has no batch at all, becomes a new batch after the article's highest,
// whose number is returned.
qint16 sortirDuLot(Context &c, db::Database &base, qint16 lot, double q)
{
    const QVariant tenu = base.scalar(QStringLiteral("SELECT COALESCE(TARTIS_QTE, 0) FROM TARTIS WHERE "
                                                     "TARTIS_CODART = ? AND TARTIS_LOT = ?") +
                                          db::lockClause(base),
                                      {c.Sortie_CodArt, lot});
    if (!tenu.isNull()) {
        base.execute(
            QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = ? WHERE TARTIS_CODART = ? AND TARTIS_LOT = ?"),
            {core::Arrondi(tenu.toDouble() - q, c.Stock_NBRDEC), c.Sortie_CodArt, lot});
        return lot;
    }
    qint64 numero = lot;
    if (lot == 0) {
        const QVariant plusHaut = base.scalar(
            QStringLiteral("SELECT MAX(TARTIS_LOT) FROM TARTIS WHERE TARTIS_CODART = ?"), {c.Sortie_CodArt});
        numero = plusHaut.isNull() ? 1 : plusHaut.toLongLong() + 1;
        if (numero > LotMax)
            depassementLot(c.Sortie_CodArt);
    }
    base.execute(
        QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
        {c.Sortie_CodArt, qint16(numero), core::Arrondi(-q, c.Stock_NBRDEC)});
    return qint16(numero);
}

void crediterLot(Context &c, db::Database &base, qint16 lot, double r)
{
    if (base.execute(QStringLiteral("UPDATE TARTIS SET TARTIS_QTE = COALESCE(TARTIS_QTE, 0) + ? WHERE "
                                    "TARTIS_CODART = ? AND TARTIS_LOT = ?"),
                     {r, c.Sortie_CodArt, lot}) == 0)
        base.execute(
            QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
            {c.Sortie_CodArt, lot, r});
}

bool sortie(Context &c, db::Database &base, double prix, const RepartitionLots &repartition,
            QStringList &messages)
{
    const int n = qMin(int(repartition.entrees.size()), DerniereEntree);
    for (int i = 0; i < n; ++i) {
        const EntreeLot &e = repartition.entrees.at(i);
        c.Lots_Num[i + 1] = e.num;
        c.Lots_Qte[i + 1] = e.qte;
        c.Lots_Site[i + 1] = e.site;
        c.Lots_Allee[i + 1] = e.allee;
        c.Lots_Poste[i + 1] = e.poste;
        c.Lots_Imp1[i + 1] = e.imp1;
        c.Lots_Imp2[i + 1] = e.imp2;
        c.Lots_Date[i + 1] = e.date;
    }
    c.Lots_Num[n + 1] = -1;

    const bool lots = gestionLots();
    const bool emplacements = gestionEmplacements();
    // The stock before the exit: the article row shows it after.
    const double avant = stockArticle(c) + c.Sortie_Qte;
    QList<Emplacement> lignes;
    if (emplacements)
        lignes = lireEmplacements(base, c.Sortie_CodArt);

    for (int i = 1; i <= DerniereEntree && c.Lots_Num[i] != -1; ++i) {
        const double q = c.Lots_Qte[i];
        if (q == 0)
            continue;
        ecrireMouvement(c, q, c.Lots_Num[i], c.Lots_Site[i],
                        code_emplacement(c.Lots_Allee[i], c.Lots_Poste[i]), prix);
        if (lots)
            c.Lots_Num[i] = sortirDuLot(c, base, c.Lots_Num[i], q);
        if (!emplacements)
            continue;
        if (lignes.isEmpty()) {
            premiersEmplacements(c, base, avant, c.Lots_Num[i], -q);
            lignes = lireEmplacements(base, c.Sortie_CodArt);
            continue;
        }
        int at = chercher(lignes, c.Lots_Site[i], c.Lots_Allee[i], c.Lots_Poste[i], c.Lots_Num[i], true);
        if (at < 0)
            at = chercher(lignes, c.Lots_Site[i], QString(), QString(), c.Lots_Num[i], false);
        if (at >= 0) {
            crediterEmplacement(base, lignes.at(at).num, -q, dateInventaire(c));
        } else {
            // A new row lies where the chooser showed the entry.
            ajouterEmplacement(base, c.Sortie_CodArt, c.Lots_Site[i], c.Lots_Allee[i], c.Lots_Poste[i],
                               c.Lots_Num[i], -q, dateInventaire(c));
            lignes = lireEmplacements(base, c.Sortie_CodArt);
        }
    }
    if (c.Stock_GestLots)
        appelerDELETE_LOT0(c.Sortie_CodArt, &messages);
    return true;
}

// An earlier exit row of the job.
struct SortieAnterieure {
    qint16 lot;
    double qte;
    QString site, magasin;
    double pu;
};

// Credits `r` of batch `lot` back to the place its exit movement names: that row when the article
// has it, else the row of that site without aisle and position the exit took from, else a new
// row at the named place. A movement naming no site goes back to the return's site.
void retourEmplacement(Context &c, db::Database &base, const SortieAnterieure &premiere, double r,
                       double avant)
{
    const QList<Emplacement> lignes = lireEmplacements(base, c.Sortie_CodArt);
    if (lignes.isEmpty()) {
        premiersEmplacements(c, base, avant, premiere.lot, r);
        return;
    }
    QString allee, poste;
    decode_emplacement(premiere.magasin, allee, poste);
    const QString site = premiere.site.isEmpty() ? c.Sortie_Site : premiere.site;
    int at = chercher(lignes, site, allee, poste, premiere.lot, true);
    if (at >= 0) {
        crediterEmplacement(base, lignes.at(at).num, r, QVariant());
        return;
    }
    at = chercher(lignes, site, QString(), QString(), premiere.lot, false);
    if (at >= 0)
        crediterEmplacement(base, lignes.at(at).num, r, dateInventaire(c));
    else
        ajouterEmplacement(base, c.Sortie_CodArt, site, allee, poste, premiere.lot, r, dateInventaire(c));
}

bool retour(Context &c, db::Database &base, QStringList &messages)
{
    const qint16 nbrdec = c.Stock_NBRDEC;
    const double q = -c.Sortie_Qte;
    const bool emplacements = gestionEmplacements();
    // The stock before the return: the article row shows it after.
    const double avant = stockArticle(c) - q;

    // Batches without a number come last on either engine, and count as batch 0.
    auto rs = base.openRecordset(
        QStringLiteral(
            "SELECT TMVTS_LOT, TMVTS_QTE, TMVTS_site1, TMVTS_MAG1, TMVTS_PU FROM TMVTS WHERE "
            "TMVTS_CODART = ? AND TMVTS_CODMVT = 'S' AND TMVTS_IMP1 = ? ORDER BY CASE WHEN TMVTS_LOT "
            "IS NULL THEN 1 ELSE 0 END, TMVTS_LOT DESC, TMVTS_NUM"),
        {c.Sortie_CodArt, c.Sortie_Imp1}, db::OpenMode::ReadOnly);
    QList<SortieAnterieure> anterieures;
    double total = 0;
    for (; !rs->eof(); rs->moveNext()) {
        anterieures.append({qint16(rs->toInt(QStringLiteral("TMVTS_LOT"))),
                            rs->toDouble(QStringLiteral("TMVTS_QTE")),
                            rs->text(QStringLiteral("TMVTS_site1")), rs->text(QStringLiteral("TMVTS_MAG1")),
                            rs->toDouble(QStringLiteral("TMVTS_PU"))});
        total += anterieures.last().qte;
    }
    rs->close();

    if (arrondiMasque(total - q, nbrdec) >= 0) {
        if (anterieures.isEmpty())
            throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours."));
        double reste = q;
        for (int debut = 0; debut < anterieures.size() && reste > 0;) {
            const SortieAnterieure &premiere = anterieures.at(debut);
            double net = 0;
            int fin = debut;
            for (; fin < anterieures.size() && anterieures.at(fin).lot == premiere.lot; ++fin)
                net += anterieures.at(fin).qte;
            net = arrondiMasque(net, nbrdec);
            if (net < 0) {
                messages.append(TRAD(QStringLiteral("Retour impossible : les sorties du lot ")) +
                                QString::number(premiere.lot) + TRAD(QStringLiteral(" pour ")) +
                                c.Sortie_Imp1 +
                                TRAD(QStringLiteral(" ont été reprises au-delà de leur quantité, article ")) +
                                c.Sortie_CodArt);
                return false;
            }
            if (net > 0) {
                const double r = qMin(net, reste);
                reste = arrondiMasque(reste - r, nbrdec);
                QString allee, poste;
                decode_emplacement(premiere.magasin, allee, poste);
                ecrireMouvement(c, -r, premiere.lot, premiere.site, code_emplacement(allee, poste),
                                premiere.pu);
                if (c.Stock_GestLots)
                    crediterLot(c, base, premiere.lot, r);
                if (emplacements)
                    retourEmplacement(c, base, premiere, r, avant);
            }
            debut = fin;
        }
        // A batch brought back to 0 goes as after an exit: the cleanup's rule holds after every
        // movement by batch, and a return undoes its exit row for row.
        if (c.Stock_GestLots)
            appelerDELETE_LOT0(c.Sortie_CodArt, &messages);
        return true;
    }

    // The earlier exits do not cover it: all of it into a new batch.
    qint16 lot = 0;
    if (gestionLots()) {
        const qint16 plusHaut = premier_lot(c.Sortie_CodArt, *c.Sortie_Rs_TARTIS, &messages);
        if (plusHaut >= LotMax)
            depassementLot(c.Sortie_CodArt);
        lot = qint16(plusHaut + 1);
        base.execute(
            QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES (?, ?, ?)"),
            {c.Sortie_CodArt, lot, q});
    }
    QString allee, poste;
    if (emplacements) {
        const QList<Emplacement> lignes = lireEmplacements(base, c.Sortie_CodArt);
        if (lignes.isEmpty()) {
            premiersEmplacements(c, base, avant, lot, q);
        } else {
            int at = c.Stock_MultiEmpl ? chercher(lignes, c.Sortie_Site, QString(), QString(), lot, true)
                                       : premierDuSite(lignes, c.Sortie_Site);
            QVariant dateInv;
            if (at < 0) {
                at = chercher(lignes, c.Sortie_Site, QString(), QString(), lot, false);
                dateInv = dateInventaire(c);
            }
            if (at >= 0) {
                crediterEmplacement(base, lignes.at(at).num, q, dateInv);
                allee = lignes.at(at).allee.toString();
                poste = lignes.at(at).poste.toString();
            } else {
                ajouterEmplacement(base, c.Sortie_CodArt, c.Sortie_Site, QString(), QString(), lot, q,
                                   dateInventaire(c));
            }
        }
    }
    ecrireMouvement(c, -q, lot, c.Sortie_Site, code_emplacement(allee, poste), arrondiMonetaire(c.Sortie_PU));
    return true;
}

void choisirDansFCHXLOTS()
{
    FCHXLOTS fenetre(QApplication::activeWindow());
    fenetre.Form_Load();
    fenetre.exec();
}

} // namespace

EtatLots &etatLots()
{
    return core::ctx().state<EtatLots>();
}

bool demanderRepartition(RepartitionLots &repartition)
{
    Context &c = core::ctx();
    repartition.entrees.clear();
    QString codart = c.Sortie_CodArt;
    std::unique_ptr<db::Recordset> emplacements;
    bool echec = false;
    const qint16 n = Init_Liste_Lots(codart, emplacements, &echec);
    emplacements.reset();
    if (echec)
        return false;
    if (n == 0) {
        c.Lots_Num[1] = 0;
        c.Lots_Site[1] = c.Sortie_Site;
        c.Lots_Allee[1].clear();
        c.Lots_Poste[1].clear();
        c.Lots_Imp1[1].clear();
        c.Lots_Imp2[1].clear();
        c.Lots_Date[1] = QVariant();
    }
    if (n <= 1) {
        c.Lots_Qte[1] = c.Sortie_Qte;
        c.Lots_Num[2] = -1;
    } else if (EtatLots &etat = etatLots(); etat.choixLots) {
        etat.choixLots();
    } else {
        choisirDansFCHXLOTS();
    }
    double somme = 0;
    for (int i = 1; i <= DerniereEntree && c.Lots_Num[i] != -1; ++i) {
        somme += c.Lots_Qte[i];
        repartition.entrees.append({c.Lots_Num[i], c.Lots_Qte[i], c.Lots_Site[i], c.Lots_Allee[i],
                                    c.Lots_Poste[i], c.Lots_Imp1[i], c.Lots_Imp2[i], c.Lots_Date[i]});
    }
    // Nothing to take: the user gave the exit up.
    if (core::Arrondi(somme, c.Stock_NBRDEC) == 0) {
        repartition.entrees.clear();
        return false;
    }
    return true;
}

bool ST_OUT0_MvtLots(double &prixMouvement, const RepartitionLots &repartition, QStringList &messages)
{
    Context &c = core::ctx();
    try {
        if (!c.Db_Stock || !c.Sortie_Rs_TARTI || !c.Sortie_Rs_TMVTS)
            throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        if ((gestionLots() || (c.Stock_GestLots && c.Sortie_Qte <= 0)) && !c.Sortie_Rs_TARTIS)
            throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        if (c.Sortie_Qte > 0)
            return sortie(c, *c.Db_Stock, prixMouvement, repartition, messages);
        return retour(c, *c.Db_Stock, messages);
    } catch (const db::DbError &e) {
        // The exit starts over once the lock is had.
        if (e.number() == db::ErrLocked)
            throw;
        messages.append(QStringLiteral("Procedure ST_OUT0_MvtLots : err. ") + QString::number(e.number()) +
                        QStringLiteral("     ") + e.description());
        core::logTrap({e.number(), e.description()});
        return false;
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        messages.append(QStringLiteral("Procedure ST_OUT0_MvtLots : err. ") + QString::number(e.number) +
                        QStringLiteral("     ") + e.description);
        return false;
    }
}

void appelerDELETE_LOT0(const QString &codart, QStringList *messages)
{
    if (core::services().DELETE_LOT0)
        core::services().DELETE_LOT0(codart, messages);
}

} // namespace stock
