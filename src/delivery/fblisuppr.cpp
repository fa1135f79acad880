// The deletion of a delivery note, and of stored lines of one, with their stock and job-line
// reversal; the window's delete command.
#include "delivery/fblisuppr.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "delivery/fbli.h"
#include "delivery/fblirestes.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "stock/reservation.h"
#include "stock/sortie.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QDate>
#include <QMessageBox>
#include <QSet>
#include <algorithm>
#include <optional>

namespace delivery {

using core::TRAD;

double reservation_reprise(double commandee, double reservee, double livreeApres, double q)
{
    if (q >= 0)
        return std::min(reservee + q, commandee);
    return std::min(reservee, std::max(0.0, commandee - livreeApres));
}

namespace {

// The name the program's database takes on the stock database's connection for a deletion.
const QString AliasAppli = QStringLiteral("bli_appli");

struct Note {
    bool trouvee = false;
    QString numAff, site, numFact, codCli;
};

struct Ligne {
    qint64 numLig = 0;
    QString codArt;
    double qte = 0, punit = 0;
    qint64 numLigAfs = 0;

    bool operator==(const Ligne &) const = default;
};

Note lireNote(db::Database &base, const QString &prefixe, const QString &numBL, bool verrouiller)
{
    const db::ResultRows r = base.readRows(
        QStringLiteral("SELECT TBLI_NumAff, TBLI_Site, TBLI_NumFact FROM %1TBLI WHERE TBLI_NumBL = ?")
                .arg(prefixe) +
            (verrouiller ? db::lockClause(base) : QString()),
        {numBL});
    Note n;
    if (r.isEmpty())
        return n;
    n.trouvee = true;
    n.numAff = r.value(0, 0).toString();
    n.site = r.value(0, 1).toString();
    n.numFact = r.value(0, 2).toString();
    return n;
}

// The note's stored lines in their order: all of them, or those of `numLigs` not invoiced.
QList<Ligne> lireLignes(db::Database &base, const QString &prefixe, const QString &numBL,
                        const std::optional<QSet<qint64>> &numLigs, bool verrouiller)
{
    QString choix;
    QVariantList valeurs{numBL};
    if (numLigs) {
        // The lines taken off only: their numbers bound, one mark each.
        QList<qint64> numeros(numLigs->begin(), numLigs->end());
        std::sort(numeros.begin(), numeros.end());
        QStringList marques;
        for (qint64 n : std::as_const(numeros)) {
            marques.append(QStringLiteral("?"));
            valeurs.append(n);
        }
        choix = QStringLiteral(" AND TBLI_DETAIL_NumLig IN (%1)").arg(marques.join(QStringLiteral(", ")));
    }
    const db::ResultRows r = base.readRows(
        QStringLiteral(
            "SELECT TBLI_DETAIL_NumLig, TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, "
            "TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_FACTURE FROM %1TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ?%2 "
            "ORDER BY TBLI_DETAIL_NumLig")
                .arg(prefixe, choix) +
            (verrouiller ? db::lockClause(base) : QString()),
        valeurs);
    QList<Ligne> lignes;
    for (int i = 0; i < r.size(); ++i) {
        if (numLigs && r.value(i, 5).toBool())
            continue;
        lignes.append({r.value(i, 0).toLongLong(), r.value(i, 1).toString(), r.value(i, 2).toDouble(),
                       r.value(i, 3).toDouble(), r.value(i, 4).toLongLong()});
    }
    return lignes;
}

// The stock-exit request that takes line `l` back: -q, today, imputed to the note and the job's
// customer, on the note's site, no location, no nature, the inventory date left.
void demande(core::Context &c, const Ligne &l, const QString &numBL, const Note &n)
{
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_CodArt = l.codArt;
    c.Sortie_Site = n.site;
    c.Sortie_Emplacement[0] = QString();
    c.Sortie_Emplacement[1] = QString();
    c.Sortie_Date = QDate::currentDate();
    c.Sortie_Imp1 = numBL;
    c.Sortie_Imp2 = n.codCli;
    c.Sortie_Nature = QString();
    c.Sortie_PU = l.punit;
    c.Sortie_Qte = -l.qte;
    c.Sortie_QteDisp = 0;
    c.Sortie_MajInv = false;
}

void messageFacture()
{
    forms::beep();
    forms::messageBox(TRAD(QStringLiteral("Ce bon de livraison a été facturé. Suppression impossible.")));
}

// Recomputes the job line that stored line `l` delivered, once the line's row is gone: its
// delivered quantity and reference from the lines that remain, its reservation by the reversal
// rule, and the article's stock reservation by as much. False when the stock engine refused the
// reservation (after its message).
bool reprendreLigneAffaire(core::Context &c, db::Database &stock, const QString &appli, const Note &n,
                           const Ligne &l)
{
    const db::ResultRows r = stock.readRows(
        QStringLiteral(
            "SELECT TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES FROM %1TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? "
            "AND TAFS_DETAIL_NUMLIG = ? AND TAFS_DETAIL_CODART = ?")
                .arg(appli) +
            db::lockClause(stock),
        {n.numAff, l.numLigAfs, l.codArt});
    // A job line gone: the line is reversed in stock only.
    if (r.isEmpty())
        return true;
    const int dec = c.Stock_NBRDEC;
    const double commandee = r.value(0, 0).toDouble();
    const double reservee = r.value(0, 1).toDouble();
    const double livree =
        core::Arrondi(std::max(0.0, maj_qtelivr(stock, n.numAff, l.codArt, l.numLigAfs, appli)), dec);
    const double reservation = core::Arrondi(reservation_reprise(commandee, reservee, livree, l.qte), dec);
    // The line's own row is gone already: the reference names the notes that remain.
    const QString reference = rech_numbl(stock, n.numAff, l.codArt, QString(), appli);
    stock.execute(QStringLiteral("UPDATE %1TAFS_DETAIL SET TAFS_DETAIL_NUMBL = ?, TAFS_DETAIL_QTERES = ?, "
                                 "TAFS_DETAIL_QTELIVR = ? WHERE TAFS_DETAIL_NUMLIG = ?")
                      .arg(appli),
                  {reference, reservation, livree, l.numLigAfs});
    double change = core::Arrondi(reservation - reservee, dec);
    if (change == 0)
        return true;
    double disponible = 0, reserveStock = 0;
    return stock::ST_res0(*c.Rs_TARTI, l.codArt, change, disponible, reserveStock);
}

// The one reversal of stored lines: `numLigs` of the note, or the whole note with all its lines.
IssueSuppression reprendre(const QString &numBL, const std::optional<QSet<qint64>> &numLigs)
{
    core::Context &c = core::ctx();
    if (!c.Db_Appli || !c.Db_Stock || !c.Rs_TARTI || !c.Rs_TMVTS)
        throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    db::Database &appli = *c.Db_Appli;
    db::Database &stock = *c.Db_Stock;

    // What is to take back, read and prepared before any lock: the lot split of an exit is the
    // user's answer.
    Note note = lireNote(appli, QString(), numBL, false);
    if (!note.trouvee)
        return IssueSuppression::Faite;
    if (!note.numFact.trimmed().isEmpty()) {
        messageFacture();
        return IssueSuppression::Refusee;
    }
    note.codCli =
        appli.scalar(QStringLiteral("SELECT TAFS_CodCli FROM TAFS WHERE TAFS_NUMAFF = ?"), {note.numAff})
            .toString();
    const QList<Ligne> lignes = lireLignes(appli, QString(), numBL, numLigs, false);
    if (lignes.isEmpty() && numLigs)
        return IssueSuppression::Faite;
    QList<Ligne> mouvements;
    for (const Ligne &l : lignes)
        if (l.qte != 0)
            mouvements.append(l);
    // Only an exit (a return line's goods going out again) has a split to ask; a delivered
    // line's goods come back without a question. Drops the splits prepared for the exits of
    // mouvements[debut, fin) that no exit took.
    const auto sortie = [](const Ligne &l) { return l.qte < 0; };
    const auto oublier = [&](qsizetype debut, qsizetype fin) {
        for (qsizetype i = debut; i < fin; ++i) {
            if (!sortie(mouvements.at(i)))
                continue;
            demande(c, mouvements.at(i), numBL, note);
            stock::oublierSortie();
        }
    };
    for (qsizetype i = 0; i < mouvements.size(); ++i) {
        const Ligne &l = mouvements.at(i);
        // The stock engine says nothing of an article it does not hold.
        if (stock.scalar(QStringLiteral("SELECT COUNT(*) FROM TARTI WHERE TARTI_CODART = ?"), {l.codArt})
                .toInt() == 0) {
            oublier(0, i);
            forms::messageBox(TRAD(QStringLiteral("L'article <")) + l.codArt +
                              TRAD(QStringLiteral("> n'existe plus")));
            return IssueSuppression::Refusee;
        }
        if (!sortie(l))
            continue;
        demande(c, l, numBL, note);
        if (!stock::preparerSortie()) {
            oublier(0, i);
            return IssueSuppression::Refusee;
        }
    }

    // The exits taken so far: the splits of the others are dropped when the work stops.
    qsizetype pris = 0;
    try {
        db::Attachments attaches(stock);
        const QString prefixe = attaches.attach(appli, AliasAppli);
        db::Transaction t(stock, db::Transaction::Mode::Whole);
        // The note and its lines again, under the transaction's locks: changed meanwhile by
        // another workstation, nothing is done.
        const Note n = lireNote(stock, prefixe, numBL, true);
        if (!n.trouvee || n.numFact != note.numFact || n.numAff != note.numAff || n.site != note.site ||
            lireLignes(stock, prefixe, numBL, numLigs, true) != lignes) {
            if (!n.numFact.trimmed().isEmpty()) {
                oublier(0, mouvements.size());
                pris = mouvements.size();
                messageFacture();
                return IssueSuppression::Refusee;
            }
            throw core::AppError(core::ErrInvalidCall,
                                 QStringLiteral("Le bon de livraison ") + numBL +
                                     QStringLiteral(" vient d'être modifié sur un autre poste"));
        }
        // The rows go first: the delivered quantities and references that follow count only
        // the lines that remain.
        if (!numLigs)
            stock.execute(
                QStringLiteral("DELETE FROM %1TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ?").arg(prefixe),
                {numBL});
        else
            for (const Ligne &l : lignes)
                stock.execute(
                    QStringLiteral(
                        "DELETE FROM %1TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? AND TBLI_DETAIL_NumLig = ?")
                        .arg(prefixe),
                    {numBL, l.numLig});
        for (; pris < mouvements.size();) {
            const Ligne &l = mouvements.at(pris);
            if (l.numLigAfs != 0 && !reprendreLigneAffaire(c, stock, prefixe, note, l)) {
                oublier(pris, mouvements.size());
                pris = mouvements.size();
                return IssueSuppression::Refusee;
            }
            demande(c, l, numBL, note);
            ++pris;
            // The stock engine's refusal or failure (its message shown) undoes all of it.
            if (!stock::ST_OUTO()) {
                oublier(pris, mouvements.size());
                pris = mouvements.size();
                return IssueSuppression::Refusee;
            }
        }
        if (!numLigs)
            stock.execute(QStringLiteral("DELETE FROM %1TBLI WHERE TBLI_NumBL = ?").arg(prefixe), {numBL});
        t.commit();
    } catch (...) {
        oublier(pris, mouvements.size());
        throw;
    }
    return IssueSuppression::Faite;
}

} // namespace

IssueSuppression supprimer_lignes_bl(const QString &numBL, const QList<qint64> &numLigs)
{
    if (numLigs.isEmpty())
        return IssueSuppression::Faite;
    return reprendre(numBL, QSet<qint64>(numLigs.begin(), numLigs.end()));
}

IssueSuppression supprimer_bl(const QString &numBL)
{
    return reprendre(numBL, std::nullopt);
}

// --- The window's command

void FBLI::Cmd_Delete_Click()
{
    try {
        // A note being entered is no note to delete yet: a beep only.
        if (Mode_Creation || enAjout()) {
            forms::beep();
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez votre saisie")));
            return;
        }
        Enreg_En_Cours = false;
        const int onglet = SST_Onglet->tab();
        affiche_onglet(onglet);
        if (listeVide()) {
            forms::beep();
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        if (!CTX_BLI_NumFact->text().trimmed().isEmpty()) {
            messageFacture();
            return;
        }
        const QString numero = DBD_BLI->value(QStringLiteral("TBLI_NumBL")).toString();
        if (forms::messageBox(TRAD(QStringLiteral("Confirmer la suppression")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;
        // From the list, the note's lines are shown first; the deletion itself takes them as
        // the database holds them.
        if (onglet == 0)
            refresh_sources();
        const int position = DBD_BLI->absolutePosition();
        try {
            forms::WaitCursor attente;
            if (supprimer_bl(numero) != IssueSuppression::Faite)
                return;
        } catch (const std::exception &) {
            // Nothing of the note changed: the transaction rolled back; the window stays on it.
            piege("cmd_delete_click");
            return;
        }
        CTX_DatAff->clear();
        CTX_Resume->clear();
        DBG_Detail->setChangeMade(false);
        DBD_BLI->refresh();
        if (listeVide()) {
            // No note left: a new one is started.
            Cmd_ADD_Click();
        } else {
            // The next note takes the deleted one's place; after the last, the one before it.
            const int n = DBD_BLI->recordset()->recordCount();
            if (position >= 0)
                DBD_BLI->moveTo(std::min(position, n - 1));
            refresh_sources();
        }
        affiche_onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

} // namespace delivery
